// The direction of a contour, and of the contour that reaches highest (the
// outline's direction convention); the overlap of two closed intervals.
#include <algorithm>

#include "model/outline/contour.h"

namespace {

// Z component of the cross product of two position vectors, in doubles; summed around a closed
// polygon it gives twice the signed area (the shoelace formula).
double Cross(const SHORTPOINT& a, const SHORTPOINT& b) {
  return double(a.x) * b.y - double(a.y) * b.x;
}

}  // namespace

// n may be any node of the contour, since its start and end are looked up from it. Sums Cross over
// the polygon of on-curve points and curve handles in master m, closing back to the start; a
// negative sum means clockwise with y up. Example: (0,0),(0,10),(10,10),(10,0) gives 0 - 100 - 100
// + 0 = -200, so true. Bad indices or a one-node contour give false.
bool CONTOUR::isContourClockwise(int32_t n, int32_t m) const {
  if (n < 0 || n >= nodeCount || m < 0 || m >= masterCount) return false;
  const int32_t s = GetContourStart(n);
  const int32_t e = GetContourEnd(n);
  if (s == e) return false;
  const SHORTPOINT start = GetNode(s)->Point(masterCount, 0, m);
  SHORTPOINT prev = start;
  double sum = 0;
  for (int32_t i = s + 1; i <= e; i++) {
    const NODE* node = GetNode(i);
    const SHORTPOINT p = node->Point(masterCount, 0, m);
    if (node->IsType(nLINE) || node->IsType(nOFF)) {
      sum += Cross(prev, p);
    } else if (node->IsType(nCURVE)) {
      // The control polygon stands for the curve.
      const SHORTPOINT c1 = node->Point(masterCount, 1, m);
      const SHORTPOINT c2 = node->Point(masterCount, 2, m);
      sum += Cross(prev, c1) + Cross(c1, c2) + Cross(c2, p);
    }
    prev = p;
  }
  // The closing edge from the last point back to the start point.
  sum += Cross(prev, start);
  return sum < 0;
}

// Picks the node holding the highest y among all points, handles included, in master m; on ties
// the earliest node wins because only a strictly greater y replaces it. That node's contour
// decides the answer.
bool CONTOUR::IsTopmostContourClockwise(int32_t m) const {
  if (nodeCount <= 0 || m < 0 || m >= masterCount) return false;
  int32_t top = 0;
  int32_t best = GetNode(0)->Point(masterCount, 0, m).y;
  for (int32_t i = 0; i < nodeCount; i++) {
    const NODE* node = GetNode(i);
    for (int32_t j = 0; j < node->PointCount(); j++) {
      const int32_t y = node->Point(masterCount, j, m).y;
      if (y > best) {
        best = y;
        top = i;
      }
    }
  }
  return isContourClockwise(top, m);
}

// Endpoints may come in either order, and touching counts. Example: (5,1) and (9,5) give [1,5] and
// [5,9]; lo2 is not below lo1, so hi1 5 >= lo2 5 is true.
bool RangesOverlap(int32_t a, int32_t b, int32_t c, int32_t d) {
  const int32_t lo1 = std::min(a, b), hi1 = std::max(a, b);
  const int32_t lo2 = std::min(c, d), hi2 = std::max(c, d);
  return lo2 < lo1 ? hi2 >= lo1 : hi1 >= lo2;
}
