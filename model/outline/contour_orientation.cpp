// Contour orientation by nesting: each contour flattened in master 0, its
// nesting found by testing two of its points against the other polygons.
#include "model/outline/contour_orientation.h"

#include <cmath>
#include <cstddef>
#include <vector>

#include "model/geometry/curve.h"
#include "model/outline/contour.h"

namespace {

using DPoint = __POINT<double, double>;

struct POLYGON {
  int32_t start = 0;  // the contour's move node
  bool marked = false;
  std::vector<DPoint> points;
};

// Enough steps that the flattened curve stays within a small fraction of
// a unit of the curve for any curve of 16-bit coordinates.
int32_t CurveSteps(const CURVE& c) {
  const double length = c.ControlPolygonLength();
  const int32_t steps = int32_t(length / 4) + 4;
  return steps > 256 ? 256 : steps;
}

void AddCurve(std::vector<DPoint>& out, const CURVE& c) {
  const int32_t steps = CurveSteps(c);
  for (int32_t k = 1; k <= steps; k++) out.push_back(c.PointAt(double(k) / steps));
}

void AddQuadratic(std::vector<DPoint>& out, DPoint p0, DPoint q, DPoint p2) {
  const double length = std::abs(q.x - p0.x) + std::abs(q.y - p0.y) + std::abs(p2.x - q.x) + std::abs(p2.y - q.y);
  int32_t steps = int32_t(length / 4) + 4;
  if (steps > 256) steps = 256;
  for (int32_t k = 1; k <= steps; k++) {
    const double t = double(k) / steps, u = 1 - t;
    out.push_back({u * u * p0.x + 2 * u * t * q.x + t * t * p2.x, u * u * p0.y + 2 * u * t * q.y + t * t * p2.y});
  }
}

DPoint D(const SHORTPOINT& p) { return {double(p.x), double(p.y)}; }

// Contour s..e of master 0 as a closed polygon (its last point its first).
POLYGON Flatten(const CONTOUR& c, int32_t s, int32_t e) {
  const int32_t m = c.masterCount;
  POLYGON polygon;
  polygon.start = s;
  const NODE* node = c.GetNode(s);
  polygon.marked = (node->header & nOPEN) != 0;
  const DPoint start = D(node->Point(m, 0, 0));
  std::vector<DPoint>& out = polygon.points;
  out.push_back(start);
  DPoint current = start;  // the last on-curve point
  std::vector<DPoint> offs;  // the pending off-curve points
  auto flushTo = [&](DPoint end) {
    // A quadratic run from current through the off-curve points to end.
    for (size_t k = 0; k < offs.size(); k++) {
      const DPoint to = k + 1 < offs.size() ? DPoint((offs[k].x + offs[k + 1].x) / 2, (offs[k].y + offs[k + 1].y) / 2) : end;
      AddQuadratic(out, current, offs[k], to);
      current = to;
    }
    offs.clear();
    if (current != end) out.push_back(end);
    current = end;
  };
  for (int32_t i = s + 1; i <= e; i++) {
    node = c.GetNode(i);
    const DPoint p = D(node->Point(m, 0, 0));
    if (node->IsType(nOFF)) {
      offs.push_back(p);
    } else if (node->IsType(nCURVE)) {
      flushTo(current);
      const SHORTPOINT c1 = node->Point(m, 1, 0), c2 = node->Point(m, 2, 0), p0 = node->Point(m, 0, 0);
      AddCurve(out, CURVE({int32_t(current.x), int32_t(current.y)}, {c1.x, c1.y}, {c2.x, c2.y}, {p0.x, p0.y}));
      current = p;
    } else {
      flushTo(p);
    }
  }
  flushTo(start);
  return polygon;
}

// Twice the signed area, y up: negative for a clockwise polygon.
double SignedArea(const std::vector<DPoint>& p) {
  double sum = 0;
  for (size_t i = 1; i < p.size(); i++) sum += p[i - 1].x * p[i].y - p[i].x * p[i - 1].y;
  return sum;
}

// Even-odd test of a point against a closed polygon.
bool Inside(const std::vector<DPoint>& polygon, DPoint p) {
  bool inside = false;
  for (size_t i = 1; i < polygon.size(); i++) {
    const DPoint& a = polygon[i - 1];
    const DPoint& b = polygon[i];
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
  }
  return inside;
}

}  // namespace

void CorrectContourDirections(CONTOUR* outline, int32_t outerClockwise) {
  if (outline == nullptr || outline->nodeCount <= 0 || outline->data == nullptr) return;
  std::vector<POLYGON> polygons;
  for (int32_t s = 0; s < outline->nodeCount;) {
    const int32_t e = outline->GetContourEnd(s);
    if (outline->GetNode(s)->IsType(nMOVE)) {
      POLYGON polygon = Flatten(*outline, s, e);
      if (polygon.points.size() >= 2) polygons.push_back(std::move(polygon));
    }
    s = e + 1;
  }
  const bool outer = outerClockwise != 0;
  if (polygons.size() <= 1) {
    if (outline->IsTopmostContourClockwise(0) != outer) outline->ReverseAllContours(nullptr);
    return;
  }
  const size_t n = polygons.size();
  std::vector<bool> wanted(n, outer);
  std::vector<bool> clockwise(n);
  for (size_t i = 0; i < n; i++) clockwise[i] = SignedArea(polygons[i].points) < 0;
  for (size_t j = 0; j < n; j++) {
    const std::vector<DPoint>& pj = polygons[j].points;
    const DPoint first = pj[0];
    const DPoint middle = pj[pj.size() / 2];
    for (size_t i = 0; i < n; i++) {
      if (i == j) continue;
      if (Inside(polygons[i].points, first) && Inside(polygons[i].points, middle)) wanted[j] = !wanted[j];
    }
  }
  // From the last contour back, so that the earlier starts stay where they are.
  for (size_t k = n; k-- > 0;)
    if (!polygons[k].marked && wanted[k] != clockwise[k]) outline->ReverseContourNodes(polygons[k].start, nullptr);
}
