// Whether two outlines can be blended: by contour count, by node kinds, or
// by the shape of every segment and tangent in every common master.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "model/outline/contour_reverse.h"

namespace {

using DPoint = __POINT<double, double>;

constexpr int32_t kMaxMasters = 16;

DPoint D(const SHORTPOINT& p) { return {double(p.x), double(p.y)}; }

double Cross(const DPoint& a, const DPoint& b) { return a.x * b.y - a.y * b.x; }

// One outline's side of the walk.
struct Side {
  const CONTOUR& c;
  int32_t mc;
  // The on-curve bounds of the current contour per master.
  int32_t minX[kMaxMasters], minY[kMaxMasters], maxX[kMaxMasters], maxY[kMaxMasters];

  explicit Side(const CONTOUR& contour) : c(contour), mc(contour.masterCount) { ResetBounds(); }
  const NODE* Node(int32_t i) const { return c.GetNode(i); }
  SHORTPOINT Pt(const NODE* node, int32_t j, int32_t k) const { return node->Point(mc, j, k); }
  void ResetBounds() {
    for (int32_t k = 0; k < kMaxMasters; k++) {
      minX[k] = minY[k] = INT32_MAX;
      maxX[k] = maxY[k] = INT32_MIN;
    }
  }
  void Extend(int32_t k, const SHORTPOINT& p) {
    minX[k] = std::min<int32_t>(minX[k], p.x);
    minY[k] = std::min<int32_t>(minY[k], p.y);
    maxX[k] = std::max<int32_t>(maxX[k], p.x);
    maxY[k] = std::max<int32_t>(maxY[k], p.y);
  }
  // The segment that ends at node c: straight with its handles on its ends
  // unless c is a curve.
  void Segment(const NODE* prev, const NODE* cur, int32_t k, DPoint q[4]) const {
    q[0] = D(Pt(prev, 0, k));
    q[3] = D(Pt(cur, 0, k));
    if (cur->IsType(nCURVE)) {
      q[1] = D(Pt(cur, 1, k));
      q[2] = D(Pt(cur, 2, k));
    } else {
      q[1] = q[0];
      q[2] = q[3];
    }
  }
  // The unit tangents into and out of node i (of the contour starting at
  // first); a move node's incoming tangent is zero.
  double Turn(int32_t i, int32_t first, const NODE* prev, const NODE* cur, int32_t k) const {
    DPoint in;
    const DPoint at = D(Pt(cur, 0, k));
    if (cur->IsType(nLINE))
      in = at - D(Pt(prev, 0, k));
    else if (cur->IsType(nCURVE))
      in = at - D(Pt(cur, 2, k));
    const NODE* next = i + 1 < c.nodeCount ? Node(i + 1) : nullptr;
    if (next == nullptr || next->IsType(nMOVE)) next = Node(first);
    const DPoint out = (next->IsType(nCURVE) ? D(Pt(next, 1, k)) : D(Pt(next, 0, k))) - at;
    return Cross(in.UnitVectorD(), out.UnitVectorD());
  }
};

double PolygonLength(const DPoint q[4]) {
  return q[0].DistanceD(q[1]) + q[1].DistanceD(q[2]) + q[2].DistanceD(q[3]);
}

// Twice the signed area of the closed control polygon.
double PolygonArea(const DPoint q[4]) {
  double area = 0.0;
  for (int32_t j = 0; j < 4; j++) area += Cross(q[j], q[(j + 1) % 4]);
  return area;
}

// Nodes first .. end - 1 of both outlines placed alike within their
// contours' bounds, in every common master.
bool SamePlacement(const Side& a, const Side& b, int32_t first, int32_t end, int32_t masters) {
  int64_t sum = 0;
  int64_t counter = 0;
  for (int32_t i = first; i < end; i++) {
    const NODE* n1 = a.Node(i);
    const NODE* n2 = b.Node(i);
    for (int32_t k = 0; k < masters; k++) {
      const int16_t w1 = int16_t((a.maxX[k] - a.minX[k]) / 3), h1 = int16_t((a.maxY[k] - a.minY[k]) / 3);
      const int16_t w2 = int16_t((b.maxX[k] - b.minX[k]) / 3), h2 = int16_t((b.maxY[k] - b.minY[k]) / 3);
      // Offsets in 32 bits: a contour may span more than 32767 units.
      const __POINT<int32_t, int32_t> d1(a.Pt(n1, 0, k).x - a.minX[k], a.Pt(n1, 0, k).y - a.minY[k]);
      const __POINT<int32_t, int32_t> d2(b.Pt(n2, 0, k).x - b.minX[k], b.Pt(n2, 0, k).y - b.minY[k]);
      if (w1 != 0 && w2 != 0) sum += std::abs(d1.x / w1 - d2.x / w2);
      if (h1 != 0 && h2 != 0) sum += std::abs(d1.y / h1 - d2.y / h2);
      counter++;
    }
  }
  return !(sum > 0 && double(counter) / double(sum) < 1.5);
}

// The segments ending at c1 and c2 and the tangents there agree in master k.
bool SameShape(const Side& a, const Side& b, int32_t i, int32_t first, const NODE* p1,
               const NODE* c1, const NODE* p2, const NODE* c2, int32_t k) {
  DPoint s1[4], s2[4];
  a.Segment(p1, c1, k, s1);
  b.Segment(p2, c2, k, s2);
  const double chord1 = s1[0].DistanceD(s1[3]), chord2 = s2[0].DistanceD(s2[3]);
  if ((chord1 < 5 && chord2 > 40) || (chord2 < 5 && chord1 > 40)) return false;
  const double poly1 = PolygonLength(s1), poly2 = PolygonLength(s2);
  if ((poly1 < 5 && poly2 > 30) || (poly2 < 5 && poly1 > 30)) return false;
  if (poly1 < 3 && poly2 < 3) return true;
  const double r1 = poly1 > 0 ? PolygonArea(s1) / poly1 : 0.0;
  const double r2 = poly2 > 0 ? PolygonArea(s2) / poly2 : 0.0;
  if (std::fabs(r1) > 100 || std::fabs(r2) > 100) {
    if ((r1 < -50 && r2 > 50) || (r2 < -50 && r1 > 50)) return false;
    if (std::fabs(r1) - std::fabs(r2) > std::min(std::fabs(r1), std::fabs(r2))) return false;
  }
  const double t1 = a.Turn(i, first, p1, c1, k), t2 = b.Turn(i, first, p2, c2, k);
  if ((std::fabs(t1) < 0.17 && std::fabs(t2) > 0.8) || (std::fabs(t2) < 0.17 && std::fabs(t1) > 0.8))
    return false;
  if (std::fabs(t1) < 0.17 && std::fabs(t2) < 0.17) return true;
  if ((t1 < -0.17 && t2 > 0.17) || (t2 < -0.17 && t1 > 0.17)) return false;
  return true;
}

}  // namespace

namespace contour_ops {

int32_t IsCompatible(const CONTOUR& contour, const CONTOUR* other, uint32_t flags) {
  if (other == nullptr) return 0;
  const int32_t n = contour.data != nullptr ? contour.nodeCount : 0;
  const int32_t n2 = other->data != nullptr ? other->nodeCount : 0;
  if (n == 0 && n2 == 0) return 1;
  if ((flags & 1) == 0)
    return contour.CountContours(-1) == other->CountContours(-1) ? 1 : 0;
  if (n != n2) return 0;
  const bool geometry = (flags & 2) != 0;
  Side a(contour), b(*other);
  const int32_t masters = std::min({a.mc, b.mc, kMaxMasters});
  const NODE* p1 = a.Node(a.c.GetContourEnd(0));
  const NODE* p2 = b.Node(b.c.GetContourEnd(0));
  int32_t first = 0;
  for (int32_t i = 0; i <= n; i++) {
    const NODE* c1 = i < n ? a.Node(i) : nullptr;
    const NODE* c2 = i < n ? b.Node(i) : nullptr;
    if (i < n) {
      if (c1->IsType(nOFF) || c2->IsType(nOFF)) return 0;
      if (c1->IsType(nMOVE) != c2->IsType(nMOVE)) return 0;
      if (c1->PointCount() == 0 || c2->PointCount() == 0) return 0;
    }
    if (!geometry) continue;
    if (i == n || c1->IsType(nMOVE)) {
      if (i - first > 1 && !SamePlacement(a, b, first, i, masters)) return 0;
      if (i == n) return 1;
      a.ResetBounds();
      b.ResetBounds();
      first = i;
      p1 = a.Node(a.c.GetContourEnd(i));
      p2 = b.Node(b.c.GetContourEnd(i));
    }
    for (int32_t k = 0; k < masters; k++) {
      a.Extend(k, a.Pt(c1, 0, k));
      b.Extend(k, b.Pt(c2, 0, k));
      if (!SameShape(a, b, i, first, p1, c1, p2, c2, k)) return 0;
    }
    p1 = c1;
    p2 = c2;
  }
  return 1;
}

}  // namespace contour_ops
