// The node-move rules: what happens to the outline on each pointer move of a
// drag started by CONTOUR::MoveNode. The dragged point goes to the pointer
// (or slides to the nearest point of its line), and the control points that
// must follow are moved or turned so that smooth connections stay smooth.
//
// Nodes are fetched by index at every move; a point a node does not have is
// neither read nor written.
#include <cmath>
#include <cstdint>

#include "model/geometry/rounding.h"
#include "model/glyph/glyph.h"
#include "model/glyph/node_move_state.h"
#include "model/glyph/viewport.h"
#include "model/options/options.h"
#include "model/outline/contour.h"

namespace {

using DPoint = __POINT<double, double>;

// Rounds each coordinate with RoundToInt; the rules work in double and round only here, once per
// coordinate.
SHORTPOINT Round(double x, double y) { return SHORTPOINT(RoundToInt(x), RoundToInt(y)); }

// round(u x f).
SHORTPOINT Times(const DPoint& u, double f) { return Round(u.x * f, u.y * f); }
// Same for a direction held as a two-element array such as dirA or dirB, with element 0 as x and
// element 1 as y.
SHORTPOINT Times(const double* u, double f) { return Round(u[0] * f, u[1] * f); }

DPoint Unit(const SHORTPOINT& v) { return v.UnitVector(); }

// The differences are taken in double, so no integer overflow arises however far apart the points
// are.
double Length(const SHORTPOINT& a, const SHORTPOINT& b) {
  return std::hypot(double(b.x) - a.x, double(b.y) - a.y);
}

// The tangent at p of the circle through a, p and b (the line's direction
// when the three are in line), as a unit vector or zero.
DPoint ArcTangent(const SHORTPOINT& a, const SHORTPOINT& p, const SHORTPOINT& b) {
  // The centre c solves 2c·(p−a) = c1 and 2c·(b−a) = c2, where c1 = |p|²−|a|² and c2 = |b|²−|a|²;
  // det is twice the cross product of p−a and b−a.
  const double d1x = double(p.x) - a.x, d1y = double(p.y) - a.y;
  const double d2x = double(b.x) - a.x, d2y = double(b.y) - a.y;
  const double c1 = (double(a.y) + p.y) * d1y + (double(a.x) + p.x) * d1x;
  const double c2 = (double(a.y) + b.y) * d2y + (double(a.x) + b.x) * d2x;
  const double det = 2 * ((double(b.y) - p.y) * d1x - (double(b.x) - p.x) * d1y);
  DPoint t;
  // With integer coordinates det is an exact even integer, so this test only separates three
  // points in line from the rest.
  if (std::fabs(det) >= 0.001) {
    const double cx = (d2y * c1 - d1y * c2) / det;
    const double cy = (d1x * c2 - d2x * c1) / det;
    // The orientation of the three points, formed in 64 bits.
    const int64_t o = (int64_t(b.x) - a.x) * (int64_t(p.y) - a.y) -
                      (int64_t(b.y) - a.y) * (int64_t(p.x) - a.x);
    // The radius p−c turned a quarter turn, times the orientation, so the tangent follows the
    // travel from a to b: a=(0,0), b=(2,0) and p=(1,1) or p=(1,−1) both give centre (1,0) and
    // tangent (1,0).
    t = DPoint((p.y - cy) * double(o), -(p.x - cx) * double(o));
  } else {
    // k is (p−b)·(p−a): negative when p lies between a and b, so t points from a to b, and zero
    // when p is on a or b. For a=(0,0), b=(4,0), p=(1,0): k=−3, t=(12,0), unit (1,0).
    const double k = (double(p.x) - b.x) * (double(p.x) - a.x) + (double(p.y) - b.y) * (double(p.y) - a.y);
    t = DPoint((double(a.x) - b.x) * k, (double(a.y) - b.y) * k);
  }
  return t.UnitVectorD();
}

// Index-checked access to one glyph's nodes in one master: a read or write of a node or point that
// does not exist is skipped, so the rules can name neighbours such as prevIndex without testing
// them.
class Outline {
 public:
  Outline(GLYPH& g, int32_t master) : g_(g), mc_(g.masterCount), m_(master) {}

  NODE* At(int32_t i) const { return i >= 0 && i < g_.nodeCount ? g_.GetNode(i) : nullptr; }
  // Point j of node i in master k (the edited one by default), or null.
  SHORTPOINT* P(int32_t i, int32_t j) const { return P(i, j, m_); }
  // Null also when the node has no point j; masterCount lets Point find master k's copy.
  SHORTPOINT* P(int32_t i, int32_t j, int32_t k) const {
    NODE* n = At(i);
    return n != nullptr && j < n->PointCount() ? &n->Point(mc_, j, k) : nullptr;
  }
  SHORTPOINT Get(int32_t i, int32_t j) const {
    const SHORTPOINT* p = P(i, j);
    return p != nullptr ? *p : SHORTPOINT();
  }
  void Set(int32_t i, int32_t j, const SHORTPOINT& v) const {
    if (SHORTPOINT* p = P(i, j)) *p = v;
  }
  void Add(int32_t i, int32_t j, const SHORTPOINT& d) const {
    if (SHORTPOINT* p = P(i, j)) *p = *p + d;
  }
  // False for an out-of-range index, so rules that need a curve neighbour then do nothing.
  bool IsCurve(int32_t i) const { return At(i) != nullptr && At(i)->IsType(nCURVE); }
  bool IsSmooth(int32_t i) const { return At(i) != nullptr && (At(i)->header & nSMOOTH); }
  int32_t masters() const { return mc_; }
  int32_t master() const { return m_; }

 private:
  GLYPH& g_;
  int32_t mc_;
  int32_t m_;
};

}  // namespace

// Places the dragged point; answers nothing, d(N) is read by the callers
// from the point before and after.
void NODE_MOVE_STATE::MovePoint(SHORTPOINT& d) {
  // The target depends only on d and fields MovePoint does not change, so calling it again with
  // the same d lands on the same spot.
  const Outline o(*glyph, master);
  SHORTPOINT to = d;
  // A segment grab moves the point from base1 by the pointer's travel since grabPoint, scaled by
  // segmentFactor; an end grab keeps the offset base2 between pointer and point.
  if (segmentGrab)
    to = base1 + (d - grabPoint).Scaled(segmentFactor);
  else if (endGrab)
    to = d + base2;
  o.Set(nodeIndex, pointIndex, to);
}

namespace {

// Runs place on the state and answers d(N), the displacement of point 0 of
// the dragged node.
template <class F>
SHORTPOINT Displacement(const Outline& o, int32_t node, F place) {
  // Point 0 is read before and after rather than taken from d, so dn includes any grab offset and
  // is zero when the dragged point is a handle.
  const SHORTPOINT before = o.Get(node, 0);
  place();
  return o.Get(node, 0) - before;
}

}  // namespace

// Point 2 of the node and point 1 of node afterIndex shift by dn, keeping their offsets to the
// node.
void NODE_MOVE_STATE::MoveWithHandles(SHORTPOINT& d) {
  const Outline o(*glyph, master);
  const SHORTPOINT dn = Displacement(o, nodeIndex, [&] { MovePoint(d); });
  o.Add(nodeIndex, 2, dn);
  o.Add(afterIndex, 1, dn);
}

void NODE_MOVE_STATE::MoveWithInHandle(SHORTPOINT& d) {
  const Outline o(*glyph, master);
  const SHORTPOINT dn = Displacement(o, nodeIndex, [&] { MovePoint(d); });
  o.Add(nodeIndex, 2, dn);
}

void NODE_MOVE_STATE::MoveWithOutHandle(SHORTPOINT& d) {
  const Outline o(*glyph, master);
  const SHORTPOINT dn = Displacement(o, nodeIndex, [&] { MovePoint(d); });
  o.Add(afterIndex, 1, dn);
}

// Point 0 of node prevIndex follows by dn so the closed contour stays joined; the handles on both
// sides follow unless Alt is held on a node without a smooth connection.
void NODE_MOVE_STATE::MoveClosedStart(SHORTPOINT& d) {
  const Outline o(*glyph, master);
  const SHORTPOINT dn = Displacement(o, nodeIndex, [&] { MovePoint(d); });
  if (o.IsSmooth(nodeIndex) || !(flags & MOVE_ALT)) {
    o.Add(nextIndex, 1, dn);
    o.Add(prevIndex, 2, dn);
  }
  o.Add(prevIndex, 0, dn);
}

// For the closing node, point 0 of node nextIndex follows, and so do its own point 2 and point 1
// of node afterNextIndex.
void NODE_MOVE_STATE::MoveClosingNode(SHORTPOINT& d) {
  const Outline o(*glyph, master);
  const SHORTPOINT dn = Displacement(o, nodeIndex, [&] { MovePoint(d); });
  if (o.IsSmooth(nodeIndex) || !(flags & MOVE_ALT)) {
    o.Add(nodeIndex, 2, dn);
    o.Add(afterNextIndex, 1, dn);
  }
  o.Add(nextIndex, 0, dn);
}

// Point 2 of node prevIndex goes on the line from the dragged point through anchorA, lenB beyond
// it: anchorA=(100,0), point at (0,0), lenB=30 give (130,0). Within tolerance there is no
// direction, so it only shifts by dn.
void NODE_MOVE_STATE::TurnPrevInHandle(SHORTPOINT& d) {
  const Outline o(*glyph, master);
  const SHORTPOINT dn = Displacement(o, nodeIndex, [&] { MovePoint(d); });
  const SHORTPOINT p = o.Get(nodeIndex, pointIndex);
  if (!p.IsNear(anchorA, int16_t(tolerance)))
    o.Set(prevIndex, 2, anchorA + Times(Unit(anchorA - p), lenB));
  else
    o.Add(prevIndex, 2, dn);
}

// Point 1 of node afterIndex is put lenA from point 0, in the direction from anchorA to the
// dragged point.
void NODE_MOVE_STATE::TurnOutHandle(SHORTPOINT& d) {
  const Outline o(*glyph, master);
  const SHORTPOINT dn = Displacement(o, nodeIndex, [&] { MovePoint(d); });
  const SHORTPOINT p = o.Get(nodeIndex, pointIndex);
  if (!p.IsNear(anchorA, int16_t(tolerance)))
    o.Set(afterIndex, 1, o.Get(nodeIndex, 0) + Times(Unit(p - anchorA), lenA));
  else
    o.Add(afterIndex, 1, dn);
}

// Point 2 goes lenB from the dragged point, on the side away from anchorB.
void NODE_MOVE_STATE::TurnInHandle(SHORTPOINT& d) {
  const Outline o(*glyph, master);
  const SHORTPOINT dn = Displacement(o, nodeIndex, [&] { MovePoint(d); });
  const SHORTPOINT p = o.Get(nodeIndex, pointIndex);
  if (!anchorB.IsNear(p, int16_t(tolerance)))
    o.Set(nodeIndex, 2, p + Times(Unit(p - anchorB), lenB));
  else
    o.Add(nodeIndex, 2, dn);
}

// Within tolerance of anchorB nothing follows: point 1 of node nextIndex keeps its place.
void NODE_MOVE_STATE::TurnNextOutHandle(SHORTPOINT& d) {
  const Outline o(*glyph, master);
  MovePoint(d);
  const SHORTPOINT p = o.Get(nodeIndex, pointIndex);
  if (!anchorB.IsNear(p, int16_t(tolerance)))
    o.Set(nextIndex, 1, anchorB + Times(Unit(anchorB - p), lenA));
}

// Mirrors point 2's direction through anchorB: point 2 at (90,0), anchorB=(100,0), lenB=20 put
// point 1 of node nextIndex at (120,0), keeping both handles and anchorB in line.
void NODE_MOVE_STATE::AlignNextOutHandle() {
  const Outline o(*glyph, master);
  const SHORTPOINT h = o.Get(nodeIndex, 2);
  if (!h.IsNear(anchorB, int16_t(tolerance)))
    o.Set(nextIndex, 1, anchorB + Times(Unit(anchorB - h), lenB));
}

void NODE_MOVE_STATE::AlignPrevInHandle() {
  const Outline o(*glyph, master);
  const SHORTPOINT h = o.Get(nodeIndex, 1);
  if (!h.IsNear(anchorA, int16_t(tolerance)))
    o.Set(prevIndex, 2, anchorA + Times(Unit(anchorA - h), lenA));
}

void NODE_MOVE_STATE::MoveInHandleTurnOut(SHORTPOINT& d) {
  MovePoint(d);
  if (Outline(*glyph, master).IsCurve(nextIndex)) AlignNextOutHandle();
}

void NODE_MOVE_STATE::MoveOutHandleTurnIn(SHORTPOINT& d) {
  MovePoint(d);
  if (Outline(*glyph, master).IsCurve(prevIndex)) AlignPrevInHandle();
}

// With MOVE_ALL_MASTERS every master's copy of the dragged point is set to d itself.
void NODE_MOVE_STATE::MoveInHandleMirror(SHORTPOINT& d) {
  const Outline o(*glyph, master);
  MovePoint(d);
  const bool all = (flags & MOVE_ALL_MASTERS) != 0;
  for (int32_t k = 0; all && k < o.masters(); k++)
    if (SHORTPOINT* p = o.P(nodeIndex, pointIndex, k)) *p = d;
  // When point 2 ends within tolerance of anchorB there is no direction to mirror, so the opposite
  // handle stays.
  if (anchorB.IsNear(o.Get(nodeIndex, 2), int16_t(tolerance))) return;
  // Point reflection of d through anchorB: anchorB=(100,100), d=(80,90) give (120,110).
  o.Set(nextIndex, 1, anchorB + anchorB - d);
  // Other masters reflect d through their own copy of the node's point 0; the edited master used
  // anchorB above.
  for (int32_t k = 0; all && k < o.masters(); k++) {
    SHORTPOINT* p = o.P(nextIndex, 1, k);
    const SHORTPOINT* on = o.P(nodeIndex, 0, k);
    if (k != o.master() && p != nullptr && on != nullptr) *p = *on + *on - d;
  }
}

// Mirrors into point 2 of node prevIndex through anchorA, and in other masters through that node's
// point 0.
void NODE_MOVE_STATE::MoveOutHandleMirror(SHORTPOINT& d) {
  const Outline o(*glyph, master);
  MovePoint(d);
  const bool all = (flags & MOVE_ALL_MASTERS) != 0;
  for (int32_t k = 0; all && k < o.masters(); k++)
    if (SHORTPOINT* p = o.P(nodeIndex, pointIndex, k)) *p = d;
  if (anchorA.IsNear(o.Get(nodeIndex, 1), int16_t(tolerance))) return;
  o.Set(prevIndex, 2, anchorA + anchorA - d);
  for (int32_t k = 0; all && k < o.masters(); k++) {
    SHORTPOINT* p = o.P(prevIndex, 2, k);
    const SHORTPOINT* on = o.P(prevIndex, 0, k);
    if (k != o.master() && p != nullptr && on != nullptr) *p = *on + *on - d;
  }
}

// A dragged point 1 aligns point 2 of node prevIndex, a dragged point 2 aligns point 1 of node
// nextIndex, any other point moves alone.
void NODE_MOVE_STATE::MovePointOrHandle(SHORTPOINT& d) {
  if (pointIndex == 1)
    MoveOutHandleTurnIn(d);
  else if (pointIndex == 2)
    MoveInHandleTurnOut(d);
  else
    MovePoint(d);
}

void NODE_MOVE_STATE::SlideOnLine(SHORTPOINT& d) {
  // Projects d on the line through anchorA along dirA: anchorA=(0,0), dirA=(1,0), d=(50,20) give
  // (50,0). d is replaced, so Apply reports the constrained position.
  const double along = (double(d.x) - anchorA.x) * dirA[0] + (double(d.y) - anchorA.y) * dirA[1];
  d = anchorA + Times(dirA, along);
  Outline(*glyph, master).Set(nodeIndex, pointIndex, d);
}

// The distance from anchorA is clamped to 0..lenB: a projection of 130 with lenB=100 stops at 100.
void NODE_MOVE_STATE::SlideBetweenHandles(SHORTPOINT& d) {
  MovePoint(d);
  double p = (double(d.x) - anchorA.x) * dirA[0] + (double(d.y) - anchorA.y) * dirA[1];
  if (p < 0) p = 0;
  if (p > lenB) p = lenB;
  d = anchorA + Times(dirA, p);
  Outline(*glyph, master).Set(nodeIndex, pointIndex, d);
}

// Point 0 of node prevIndex, the closing point, takes the same position.
void NODE_MOVE_STATE::SlideClosedStart(SHORTPOINT& d) {
  SlideBetweenHandles(d);
  Outline(*glyph, master).Set(prevIndex, 0, d);
}

// Both control points are recomputed from base1, base2 and grabPoint on each move, so rounding
// does not build up over the drag.
void NODE_MOVE_STATE::DragCurveFree(SHORTPOINT& d) {
  const Outline o(*glyph, master);
  const SHORTPOINT delta = d - grabPoint;
  o.Set(nodeIndex, 1, base1 + delta.Scaled(shareFirst));
  o.Set(nodeIndex, 2, base2 + delta.Scaled(shareSecond));
}

namespace {

// q put on the line through p along u.
SHORTPOINT OnLine(const SHORTPOINT& p, const double* u, const SHORTPOINT& q) {
  // The foot of the perpendicular from q when u is a unit vector.
  const double along = (double(q.x) - p.x) * u[0] + (double(q.y) - p.y) * u[1];
  return p + Times(u, along);
}

}  // namespace

// Point 2 is held on the line through anchorB along dirB; point 1 takes the pointer travel
// weighted by invWeightFirst, less compFirst times how far point 2 actually moved.
void NODE_MOVE_STATE::DragCurveEndFixed(SHORTPOINT& d) {
  const Outline o(*glyph, master);
  const SHORTPOINT delta = d - grabPoint;
  const SHORTPOINT second = OnLine(anchorB, dirB, base2 + delta.Scaled(shareSecond));
  o.Set(nodeIndex, 2, second);
  const SHORTPOINT moved = second - base2;
  o.Set(nodeIndex, 1, base1 + delta.Scaled(invWeightFirst) - moved.Scaled(compFirst));
}

void NODE_MOVE_STATE::DragCurveStartFixed(SHORTPOINT& d) {
  const Outline o(*glyph, master);
  const SHORTPOINT delta = d - grabPoint;
  const SHORTPOINT first = OnLine(anchorA, dirA, base1 + delta.Scaled(shareFirst));
  o.Set(nodeIndex, 1, first);
  const SHORTPOINT moved = first - base1;
  o.Set(nodeIndex, 2, base2 + delta.Scaled(invWeightSecond) - moved.Scaled(compSecond));
}

void NODE_MOVE_STATE::DragCurveBothFixed(SHORTPOINT& d) {
  const Outline o(*glyph, master);
  const double dx = double(d.x) - grabPoint.x, dy = double(d.y) - grabPoint.y;
  // The numerators are cross products of the travel with dirB and dirA, Cramer's rule for
  // splitting it along the two tangents; as cross nears zero the parts grow without bound, so at
  // 0.08 or less the other branch is used.
  if (std::fabs(cross) > 0.08) {
    const double alpha = ((dx * dirB[1] - dy * dirB[0]) * invWeightFirst) / cross;
    const double beta = ((dx * dirA[1] - dy * dirA[0]) * invWeightSecond) / cross;
    o.Set(nodeIndex, 1, base1 + Times(dirA, alpha));
    o.Set(nodeIndex, 2, base2 - Times(dirB, beta));
  } else {
    // Nearly parallel tangents: each control point takes its share along
    // its own tangent.
    const double alongA = dx * dirA[0] + dy * dirA[1];
    const double alongB = dx * dirB[0] + dy * dirB[1];
    o.Set(nodeIndex, 1, base1 + Times(dirA, alongA * shareFirst));
    o.Set(nodeIndex, 2, base2 + Times(dirB, alongB * shareSecond));
  }
}

// The node stays on the arc through anchorA and anchorB: both adjacent handles lie on the circle's
// tangent, each 0.39 of its chord long, so a chord of 100 gives 39. With Ctrl the outer handles
// are also reset along dirA and dirB.
void NODE_MOVE_STATE::ArcThroughNode(SHORTPOINT& d) {
  const Outline o(*glyph, master);
  MovePoint(d);
  const SHORTPOINT p = o.Get(nodeIndex, 0);
  const DPoint t = ArcTangent(anchorA, p, anchorB);
  const double la = 0.39 * Length(p, anchorA), lb = 0.39 * Length(p, anchorB);
  o.Set(afterIndex, 1, p + Times(t, lb));
  o.Set(nodeIndex, 2, p - Times(t, la));
  if (flags & MOVE_CTRL) {
    o.Set(nodeIndex, 1, anchorA + Times(dirA, la));
    o.Set(afterIndex, 2, anchorB + Times(dirB, lb));
  }
}

// Point 0 of node prevIndex, the closing point, goes to d, and that node carries the handles the
// dragged node would otherwise have.
void NODE_MOVE_STATE::ArcThroughStart(SHORTPOINT& d) {
  const Outline o(*glyph, master);
  MovePoint(d);
  o.Set(prevIndex, 0, d);
  const SHORTPOINT p = o.Get(nodeIndex, 0);
  const DPoint t = ArcTangent(anchorA, p, anchorB);
  const double la = 0.39 * Length(p, anchorA), lb = 0.39 * Length(p, anchorB);
  o.Set(afterIndex, 1, p + Times(t, lb));
  o.Set(prevIndex, 2, p - Times(t, la));
  if (flags & MOVE_CTRL) {
    o.Set(prevIndex, 1, anchorA + Times(dirA, la));
    o.Set(afterIndex, 2, anchorB + Times(dirB, lb));
  }
}

void NODE_MOVE_STATE::ArcNewCurve(SHORTPOINT& d) {
  const Outline o(*glyph, master);
  MovePoint(d);
  const int32_t q = beforeIndex;
  const SHORTPOINT p0 = o.Get(q, 0);
  // For the first two nodes, or after a non-curve, handles go 0.39 of the chord from each end, so
  // a chord of 200 gives 78; after a smooth node the first follows dirA instead.
  if (nodeIndex < 2 || !o.IsCurve(q)) {
    if (!o.IsSmooth(q))
      o.Set(nodeIndex, 1, p0 + (d - p0).Scaled(0.39));
    else
      o.Set(nodeIndex, 1, p0 + Times(dirA, 0.39 * Length(p0, d)));
    o.Set(nodeIndex, 2, d - (d - p0).Scaled(0.39));
    return;
  }
  const SHORTPOINT a = o.Get(before2Index, 0);
  // The tangent at p0 of the circle through the previous curve's start, p0 and d sets both handles
  // at p0; the new curve's point 2 points straight back to p0.
  const DPoint t = ArcTangent(a, p0, d);
  const double la = 0.39 * Length(p0, a), ld = 0.39 * Length(p0, d);
  const DPoint u = Unit(d - p0);
  o.Set(nodeIndex, 1, p0 + Times(t, ld));
  o.Set(q, 2, p0 - Times(t, la));
  o.Set(q, 1, a + Times(dirA, la));
  o.Set(nodeIndex, 2, d - Times(u, ld));
}

// Rule 29 is handled by Apply; codes not listed change nothing.
void NODE_MOVE_STATE::RunRule(SHORTPOINT& d) {
  const bool alt = (flags & MOVE_ALT) != 0;
  switch (rule) {
    // With Alt, rule 1 also aligns the neighbour's opposite handle.
    case 1: alt ? MovePointOrHandle(d) : MovePoint(d); break;
    case 2: DragCurveFree(d); break;
    case 3: DragCurveEndFixed(d); break;
    case 4: DragCurveStartFixed(d); break;
    case 5: DragCurveFree(d); AlignPrevInHandle(); break;
    case 6: DragCurveEndFixed(d); AlignPrevInHandle(); break;
    case 7: DragCurveBothFixed(d); break;
    case 8: DragCurveStartFixed(d); AlignNextOutHandle(); break;
    case 9: DragCurveFree(d); AlignPrevInHandle(); AlignNextOutHandle(); break;
    // For rules 10 to 12 Alt moves the point without its handles.
    case 10: alt ? MovePoint(d) : MoveWithHandles(d); break;
    case 11: alt ? MovePoint(d) : MoveWithInHandle(d); break;
    case 12: alt ? MovePoint(d) : MoveWithOutHandle(d); break;
    case 13: TurnPrevInHandle(d); break;
    // In paired cases the second rule calls MovePoint again with the same d, so any displacement
    // it measures is zero and only its turning step acts.
    case 14: MoveWithOutHandle(d); TurnPrevInHandle(d); break;
    case 15: TurnOutHandle(d); break;
    case 16: TurnOutHandle(d); TurnPrevInHandle(d); break;
    case 17: TurnInHandle(d); break;
    case 18: TurnNextOutHandle(d); break;
    case 19: MoveWithInHandle(d); TurnNextOutHandle(d); break;
    case 20: TurnNextOutHandle(d); TurnPrevInHandle(d); break;
    case 21: TurnNextOutHandle(d); TurnInHandle(d); break;
    case 22: SlideOnLine(d); break;
    // Alt or MOVE_ALL_MASTERS choose mirroring the opposite handle over turning it.
    case 23:
    case 28:
      (alt || (flags & MOVE_ALL_MASTERS)) ? MoveInHandleMirror(d) : MoveInHandleTurnOut(d);
      break;
    case 24:
    case 27:
      (alt || (flags & MOVE_ALL_MASTERS)) ? MoveOutHandleMirror(d) : MoveOutHandleTurnIn(d);
      break;
    case 25: DragCurveFree(d); AlignNextOutHandle(); break;
    case 26: SlideBetweenHandles(d); break;
    case 30: ArcThroughNode(d); break;
    case 32: MoveClosedStart(d); break;
    case 33: MoveClosingNode(d); break;
    case 34: ArcNewCurve(d); break;
    case 35: SlideClosedStart(d); break;
    case 36: ArcThroughStart(d); break;
    case 37:
      SlideOnLine(d);
      if (GlobalOptions().EditSmoothIsSmooth) AlignPrevInHandle();
      break;
    case 38:
      SlideOnLine(d);
      if (GlobalOptions().EditSmoothIsSmooth) AlignNextOutHandle();
      break;
    default: break;
  }
}

SHORTPOINT& NODE_MOVE_STATE::Apply(SHORTPOINT& out, VIEWPORT* view, SHORTPOINT d) {
  // out starts as the unchanged pointer, which the stale path returns as it came.
  out = d;
  // Bounds restart here; the repaint calls below grow them before and after the rule, covering old
  // and new outlines.
  if (view != nullptr) view->ResetBounds();
  if (!StillValid()) {
    stale = 1;
    return out;
  }
  CONTOUR& outline = *glyph;
  if (!outline.indexValid) outline.BuildIndex();
  if (rule == 29) {
    // The whole segment: its two end nodes move with their handles as a
    // selection of the edited master.
    VIEWPORT edited = view != nullptr ? *view : VIEWPORT(master, nullptr, 0, nullptr, 0, 0);
    // A copy of the view forced to the edited master, so the move changes that master whatever the
    // view shows.
    edited.masterIndex = master;
    // Only the two segment ends are selected for the move, and the selection is cleared
    // afterwards; earlier selection is not restored.
    for (int32_t i = 0; i < outline.nodeCount; i++) outline.GetNode(i)->header &= ~nSELECTED;
    outline.GetNode(nodeIndex)->header |= nSELECTED;
    outline.GetNode(prevIndex)->header |= nSELECTED;
    outline.MoveSelectionInView(&edited, d - grabPoint, 0);
    // grabPoint advances each move, since MoveSelectionInView takes a relative offset.
    grabPoint = d;
    for (int32_t i = 0; i < outline.nodeCount; i++) outline.GetNode(i)->header &= ~nSELECTED;
    if (view != nullptr) view->bounds = edited.bounds;
    return out;
  }
  auto repaint = [&] {
    if (view == nullptr) return;
    // Extra nodes are checked against nodeCount; the range repaintFirst..repaintLast is used only
    // when both are non-negative.
    for (int32_t extra : {repaintExtra1, repaintExtra2})
      if (extra >= 0 && extra < outline.nodeCount)
        view->ExtendBoundsByNode(outline.GetNode(extra), outline.masterCount, 0.0);
    if (repaintFirst >= 0 && repaintLast >= 0) view->ExtendBoundsByNodes(&outline, repaintFirst, repaintLast);
    view->ExtendBoundsByNode(outline.GetNode(nodeIndex), outline.masterCount, 0.0);
  };
  repaint();
  RunRule(d);
  repaint();
  // The rule may have replaced d with a constrained position; the caller gets that.
  out = d;
  return out;
}
