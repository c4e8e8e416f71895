// Points on the segment that ends at a node, for a view's master or blend:
// what the editing tools, the hit tests and the painters place on a segment.
#include <cmath>

#include "model/geometry/curve.h"
#include "model/geometry/rounding.h"
#include "model/geometry/segment.h"
#include "model/geometry/spline.h"
#include "model/glyph/viewport.h"
#include "model/outline/contour.h"

namespace {

using LongPoint = __POINT<int32_t, int32_t>;
using DoublePoint = __POINT<double, double>;

LongPoint Long(const SHORTPOINT& p) { return {p.x, p.y}; }

SHORTPOINT Rounded(const DoublePoint& p) {
  const LongPoint r = RoundToPoint(p);
  return SHORTPOINT(r.x, r.y);
}

// Point 0 of node i for a master or blend.
SHORTPOINT PointZero(const CONTOUR& outline, int32_t i, int32_t master, const WEIGHTVECTOR* weights) {
  SHORTPOINT points[NODE_MAX_POINTS];
  outline.GetNode(i)->GetPoints(points, outline.masterCount, master, weights);
  return points[0];
}

SHORTPOINT Midpoint(const SHORTPOINT& a, const SHORTPOINT& b) {
  return Rounded(DoublePoint((double(a.x) + b.x) * 0.5, (double(a.y) + b.y) * 0.5));
}

// The chord's unit normal (dy, -dx) / length; (0, 0) for a chord of no length.
void ChordNormal(const SHORTPOINT& from, const SHORTPOINT& to, double* normal) {
  if (normal == nullptr) return;
  const double dx = double(to.x) - from.x;
  const double dy = double(to.y) - from.y;
  const double length = std::sqrt(dx * dx + dy * dy);
  normal[0] = length > 0 ? dy / length : 0.0;
  normal[1] = length > 0 ? -dx / length : 0.0;
}

void SetNormal(const DoublePoint& n, double* normal) {
  if (normal == nullptr) return;
  normal[0] = n.x;
  normal[1] = n.y;
}

}  // namespace

int32_t CONTOUR::GetSplineSegment(SHORTSPLINE& out, int32_t n, int32_t master,
                                  const WEIGHTVECTOR* weights) const {
  // Only an off-curve node with a node before it forms a quadratic spline; node 0, an index past
  // the end or any other node type returns 0 and leaves out untouched.
  if (n <= 0 || n >= nodeCount || !GetNode(n)->IsType(nOFF)) return 0;
  const SHORTPOINT q = PointZero(*this, n, master, weights);
  SHORTPOINT p = PointZero(*this, n - 1, master, weights);
  int32_t next = n + 1;
  // Past the last node, or at the next contour's move node, the spline wraps round to its own
  // contour's start.
  if (next >= nodeCount || GetNode(next)->IsType(nMOVE)) next = GetContourStart(n);
  const NODE* after = GetNode(next);
  // An off-curve point followed by a cubic curve node forms no spline, so this returns 0.
  if (after == nullptr || after->IsType(nCURVE)) return 0;
  SHORTPOINT r = PointZero(*this, next, master, weights);
  // Two off-curve points in a row imply an on-curve point halfway between them, e.g. off-curve p
  // (0, 0) and q (10, 20) start the spline at (5, 10).
  if (GetNode(n - 1)->IsType(nOFF)) p = Midpoint(p, q);
  if (after->IsType(nOFF)) r = Midpoint(q, r);
  out = SHORTSPLINE(Long(p), Long(q), Long(r));
  return 1;
}

SHORTPOINT& CONTOUR::GetSegmentPoint(SHORTPOINT& out, const VIEWPORT* view, int32_t i, int32_t part,
                                     double t, double* normal) const {
  // Cleared first, so an out-of-range index returns the zero point.
  out = SHORTPOINT();
  if (i < 0 || i >= nodeCount) return out;
  const int32_t master = view != nullptr ? view->masterIndex : 0;
  const WEIGHTVECTOR* weights = view != nullptr ? view->weights : nullptr;
  const NODE* node = GetNode(i);
  SHORTPOINT points[NODE_MAX_POINTS];
  node->GetPoints(points, masterCount, master, weights);
  // Node 0 has no node before it, so its start stays the zero point unless it is a move node.
  SHORTPOINT start = i > 0 ? PointZero(*this, i - 1, master, weights) : SHORTPOINT();
  // A move node's segment is the contour's closing one, running from the contour's last node.
  if (node->IsType(nMOVE)) start = PointZero(*this, GetContourEnd(i), master, weights);

  if (part == 3) {
    // The straight chord, whatever the segment's kind.
    out = Rounded(VECTOR(Long(start), Long(points[0])).PointAt(t));
    ChordNormal(start, points[0], normal);
    return out;
  }
  // At t = 1 the segment ends on the node itself: part picks which of its points, and a part the
  // node lacks gives point 0.
  if (t == 1.0) {
    out = part >= 0 && part < node->PointCount() ? points[part] : points[0];
    return out;
  }
  switch (node->Type()) {
    case nMOVE:
    case nLINE:
      out = Rounded(VECTOR(Long(start), Long(points[0])).PointAt(t));
      ChordNormal(start, points[0], normal);
      break;
    case nCURVE: {
      // The node's point 0 is the curve's end and points 1 and 2 its handles, so they are passed
      // in control order.
      const CURVE curve(Long(start), Long(points[1]), Long(points[2]), Long(points[0]));
      out = Rounded(curve.PointAt(t));
      SetNormal(curve.NormalAt(t), normal);
      break;
    }
    case nOFF: {
      SHORTSPLINE spline;
      // Where no spline forms, the node's own point stands in for the whole segment.
      if (!GetSplineSegment(spline, i, master, weights)) {
        out = points[0];
        break;
      }
      out = Rounded(spline.PointAt(t));
      SetNormal(spline.NormalAt(t), normal);
      break;
    }
    default:
      out = points[0];
      break;
  }
  return out;
}
