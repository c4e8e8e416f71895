// The direction of a contour, and of the contour that reaches highest (the
// outline's direction convention); the overlap of two closed intervals.
#include <algorithm>
#include <cmath>
#include <vector>

#include "model/outline/contour.h"
#include "model/iterators/contour_iterator.h"

namespace {

double Cross(const SHORTPOINT& a, const SHORTPOINT& b) {
  return double(a.x) * b.y - double(a.y) * b.x;
}

}  // namespace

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
  sum += Cross(prev, start);
  return sum < 0;
}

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

bool RangesOverlap(int32_t a, int32_t b, int32_t c, int32_t d) {
  const int32_t lo1 = std::min(a, b), hi1 = std::max(a, b);
  const int32_t lo2 = std::min(c, d), hi2 = std::max(c, d);
  return lo2 < lo1 ? hi2 >= lo1 : hi1 >= lo2;
}

namespace {

using DPoint = __POINT<double, double>;

// Each contour of one master as a polygon: on-curve points, and curves and
// quadratic pieces cut into eight chords each.
class POLYGON_COLLECTOR : public CONTOUR_ITERATOR {
 public:
  struct SHAPE {
    int32_t start = 0;  // the move node
    bool open = false;
    std::vector<DPoint> points;
  };
  std::vector<SHAPE> shapes;

  void Begin() override {}
  void MoveTo(const __POINT<int32_t, int32_t>* p, uint16_t mark) override {
    SHAPE shape;
    shape.open = mark != 0;
    shape.points.push_back({double(p->x), double(p->y)});
    shapes.push_back(std::move(shape));
  }
  void Spline(const SHORTSPLINE* s, int32_t) override {
    for (int32_t k = 1; k <= kSteps; k++) {
      const double t = double(k) / kSteps, u = 1 - t;
      Add(0.5 * (u * u * s->p0.x + 2 * u * t * s->p1.x + t * t * s->p2.x),
          0.5 * (u * u * s->p0.y + 2 * u * t * s->p1.y + t * t * s->p2.y));
    }
  }
  void Curve(const CURVE* c) override {
    for (int32_t k = 1; k <= kSteps; k++) {
      const double t = double(k) / kSteps, u = 1 - t;
      const double a = u * u * u, b = 3 * u * u * t, d = 3 * u * t * t, e = t * t * t;
      Add(a * c->p0.x + b * c->p1.x + d * c->p2.x + e * c->p3.x, a * c->p0.y + b * c->p1.y + d * c->p2.y + e * c->p3.y);
    }
  }
  void Segment(const VECTOR* v) override { Add(v->p1.x, v->p1.y); }
  void LineTo(const __POINT<int32_t, int32_t>* p) override { Add(p->x, p->y); }
  void ClosePath() override {}
  void End() override {}

 private:
  static constexpr int32_t kSteps = 8;
  void Add(double x, double y) {
    if (!shapes.empty()) shapes.back().points.push_back({x, y});
  }
};

// Twice the signed area, y up: negative for a clockwise polygon.
double SignedArea(const std::vector<DPoint>& points) {
  double sum = 0;
  for (size_t i = 0; i < points.size(); i++) {
    const DPoint& a = points[i];
    const DPoint& b = points[(i + 1) % points.size()];
    sum += a.x * b.y - a.y * b.x;
  }
  return sum;
}

// Even-odd crossing test of a point against a polygon.
bool Inside(const std::vector<DPoint>& polygon, DPoint p) {
  bool inside = false;
  for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
    const DPoint& a = polygon[i];
    const DPoint& b = polygon[j];
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
  }
  return inside;
}

}  // namespace

int32_t CONTOUR::CorrectContourDirections(int32_t mode, int32_t m) {
  if (mode != 1 || nodeCount <= 0 || m < 0 || m >= masterCount) return 0;
  POLYGON_COLLECTOR collector;
  Iterate(&collector, m, 0, 0);
  // The collector sees the contours in node order: give each its move node.
  int32_t k = 0;
  for (int32_t i = 0; i < nodeCount && k < int32_t(collector.shapes.size()); i++)
    if (GetNode(i)->IsType(nMOVE)) collector.shapes[size_t(k++)].start = i;
  const int32_t count = k;
  std::vector<double> area(size_t(count), 0.0);
  for (int32_t a = 0; a < count; a++) area[size_t(a)] = SignedArea(collector.shapes[size_t(a)].points);
  std::vector<int32_t> reverse;
  for (int32_t a = 0; a < count; a++) {
    const auto& shape = collector.shapes[size_t(a)];
    if (shape.open || shape.points.size() < 3 || area[size_t(a)] == 0) continue;
    // The test point: the middle of the first chord, off the corners that
    // touching contours share.
    const DPoint p{(shape.points[0].x + shape.points[1].x) / 2, (shape.points[0].y + shape.points[1].y) / 2};
    int32_t depth = 0;
    for (int32_t b = 0; b < count; b++) {
      const auto& other = collector.shapes[size_t(b)];
      if (b == a || other.open || other.points.size() < 3) continue;
      // Only a larger contour can hold this one.
      if (std::abs(area[size_t(b)]) <= std::abs(area[size_t(a)])) continue;
      if (Inside(other.points, p)) depth++;
    }
    const bool clockwise = area[size_t(a)] < 0;
    if (clockwise != (depth % 2 == 0)) reverse.push_back(shape.start);
  }
  // From the last contour back, so that the earlier starts stay where they are.
  for (auto it = reverse.rbegin(); it != reverse.rend(); ++it) ReverseContourNodes(*it, nullptr);
  return reverse.empty() ? 0 : 1;
}
