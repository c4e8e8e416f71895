/*
 * Three contour iterators cut outline segments and pass the pieces on to a next iterator and, when
 * given, to one receiver per master. Cubic and quadratic pieces leave through the shared piece
 * callbacks, which cut every master's version of the segment at the same parameter interval and
 * flag each piece that ends at a cut with 1. MAKE_EXTREMES_ITERATOR sends moves, lines, closes and
 * ends through its RENDER_CONTOUR_ITERATOR base before feeding the master targets.
 * NO_PEREGIB_ITERATOR overrides only curves and quadratics, which reach its target alone.
 * INTERSECT_ITERATOR tracks the contour's start and current point itself, so that straight
 * segments, including the implied closing one, can be cut against the knife line.
 */
#include "model/iterators/split_iterators.h"

#include "model/geometry/rounding.h"

namespace {

using IPoint = __POINT<int32_t, int32_t>;

// Halving rounds toward zero.
IPoint Half(const IPoint& p) { return {p.x / 2, p.y / 2}; }

// The 2D cross product of two integer vectors, exact, as a double.
double Cross(const IPoint& a, const IPoint& b) {
  // Both products are formed in 64 bits, so 32-bit coordinates do not overflow before the
  // subtraction.
  return double(int64_t(a.x) * b.y - int64_t(a.y) * b.x);
}

// The difference is taken in 64 bits and then narrowed back to 32 bits.
IPoint Minus(const IPoint& a, const IPoint& b) {
  return {int32_t(int64_t(a.x) - b.x), int32_t(int64_t(a.y) - b.y)};
}

}  // namespace

// With a cut at 0.3, the callback runs for (0, 0.3) with flags 1 and then for (0.3, 1) with flags
// 0. Master m's piece comes from the iterator's curves[m] cut at the same interval, so every
// master gets the same number of pieces. Every path returns 1.
int ForwardCurvePiece(const SPLIT_CONTEXT& context, double t0, double t1) {
  const uint32_t flags = t1 != 1.0 ? 1 : 0;
  const CURVE piece = context.curve.SubCurve(t0, t1);
  if (context.target != nullptr) context.target->CurveWithFlags(&piece, flags);
  if (context.masterTargets != nullptr && context.iterator != nullptr) {
    for (int32_t m = 0; m < context.iterator->masterCount; m++) {
      const CURVE other = context.iterator->curves[m].SubCurve(t0, t1);
      context.masterTargets[m]->CurveWithFlags(&other, flags);
    }
  }
  return 1;
}

int ForwardSplinePiece(const SPLIT_CONTEXT& context, double t0, double t1) {
  const uint32_t flags = t1 != 1.0 ? 1 : 0;
  // An inner piece ends at a cut and therefore at a real node; only the piece that reaches 1.0
  // keeps the segment's own endsAtNode.
  const int32_t endsAtNode = t1 == 1.0 ? context.endsAtNode : 1;
  const SHORTSPLINE piece = context.spline.Segment(t0, t1);
  if (context.target != nullptr) context.target->SplineWithFlags(&piece, endsAtNode, flags);
  if (context.masterTargets != nullptr && context.iterator != nullptr) {
    for (int32_t m = 0; m < context.iterator->masterCount; m++) {
      const SHORTSPLINE other = context.iterator->splines[m].Segment(t0, t1);
      context.masterTargets[m]->SplineWithFlags(&other, endsAtNode, flags);
    }
  }
  return 1;
}

// The values are compacted in place. For example, {0.02, 0.5, 0.97} with margin 0.05 becomes {0.5}
// at the front, and the function returns 1. Both bounds are strict, so a value exactly at the
// margin is dropped.
int32_t KeepInnerParameters(int32_t count, double* values, double margin) {
  int32_t kept = 0;
  for (int32_t i = 0; i < count; i++)
    if (values[i] > margin && values[i] < 1 - margin) values[kept++] = values[i];
  return kept;
}

// MAKE_EXTREMES_ITERATOR

MAKE_EXTREMES_ITERATOR::MAKE_EXTREMES_ITERATOR(CONTOUR_ITERATOR* next,
                                               CONTOUR_ITERATOR* const* targets)
    : masterTargets(targets) {
  // target is the member inherited from the base, so it is set in the body rather than in the
  // initializer list.
  target = next;
}

void MAKE_EXTREMES_ITERATOR::Begin() { RENDER_CONTOUR_ITERATOR::Begin(); }

// The walked master goes through the base handler first; each master target then gets its own
// point from points[m].
void MAKE_EXTREMES_ITERATOR::MoveTo(const IPoint* point, uint16_t mark) {
  RENDER_CONTOUR_ITERATOR::MoveTo(point, mark);
  if (masterTargets != nullptr)
    for (int32_t m = 0; m < masterCount; m++) masterTargets[m]->MoveTo(&points[m], mark);
}

void MAKE_EXTREMES_ITERATOR::LineTo(const IPoint* point) {
  RENDER_CONTOUR_ITERATOR::LineTo(point);
  if (masterTargets != nullptr)
    for (int32_t m = 0; m < masterCount; m++) masterTargets[m]->LineTo(&vectors[m].p1);
}

void MAKE_EXTREMES_ITERATOR::Segment(const VECTOR* vector) {
  RENDER_CONTOUR_ITERATOR::Segment(vector);
  if (masterTargets != nullptr)
    for (int32_t m = 0; m < masterCount; m++) masterTargets[m]->Segment(&vectors[m]);
}

// Quadratics bypass the base and are not cut; each master gets its own splines[m].
void MAKE_EXTREMES_ITERATOR::Spline(const SHORTSPLINE* spline, int32_t endsAtNode) {
  if (target != nullptr) target->Spline(spline, endsAtNode);
  if (masterTargets != nullptr)
    for (int32_t m = 0; m < masterCount; m++) masterTargets[m]->Spline(&splines[m], endsAtNode);
}

void MAKE_EXTREMES_ITERATOR::Curve(const CURVE* curve) {
  SPLIT_CONTEXT context;
  context.target = target;
  context.masterTargets = masterTargets;
  context.iterator = this;
  context.curve = *curve;
  // Only whether tolerance is zero matters here: a non-zero tolerance adds 0x1000 to the mode, and
  // its value is not passed on.
  const int32_t mode = 1 | 2 | (tolerance != 0 ? 0x1000 : 0);
  // The base Curve is not called; every piece reaches target and the master targets through
  // ForwardCurvePiece.
  context.curve.SplitAtExtremes(
      [&context](double t0, double t1) { return ForwardCurvePiece(context, t0, t1); }, mode);
}

void MAKE_EXTREMES_ITERATOR::ClosePath() {
  RENDER_CONTOUR_ITERATOR::ClosePath();
  if (masterTargets != nullptr)
    for (int32_t m = 0; m < masterCount; m++) masterTargets[m]->ClosePath();
}

void MAKE_EXTREMES_ITERATOR::End() {
  RENDER_CONTOUR_ITERATOR::End();
  if (masterTargets != nullptr)
    for (int32_t m = 0; m < masterCount; m++) masterTargets[m]->End();
}

// NO_PEREGIB_ITERATOR

void NO_PEREGIB_ITERATOR::Spline(const SHORTSPLINE* spline, int32_t endsAtNode) {
  if (target != nullptr) target->Spline(spline, endsAtNode);
}

// a, b and d are the control-polygon legs. With B = b - a and C = d - 2b + a, the cross product of
// the first and second derivatives is proportional to cross(a,B) + cross(a,C)·t + cross(B,C)·t²,
// so its roots in the unit interval are the inflections. A null target drops the curve entirely.
void NO_PEREGIB_ITERATOR::Curve(const CURVE* c) {
  if (target == nullptr) return;
  const IPoint a = Minus(c->p1, c->p0);
  const IPoint b = Minus(c->p2, c->p1);
  const IPoint d = Minus(c->p3, c->p2);
  const IPoint B = Minus(b, a);
  const IPoint C = Minus(Minus(d, b), B);
  double roots[2];
  int32_t count = SolveQuadraticInUnit(Cross(B, C), Cross(a, C), Cross(a, B), roots[0], roots[1]);
  count = KeepInnerParameters(count, roots, 0.05);
  // When no inflection survives the 0.05 margin, the curve goes on as received.
  if (count == 0) {
    target->Curve(c);
    return;
  }
  // One inflection yields two pieces and two inflections yield three; the outer pieces are cut at
  // roots[0] and roots[count-1].
  const CURVE first = c->SplitLeft(roots[0]);
  target->Curve(&first);
  if (count == 2) {
    const CURVE middle = c->SubCurve(roots[0], roots[1]);
    target->Curve(&middle);
  }
  const CURVE last = c->SplitRight(roots[count - 1]);
  target->Curve(&last);
}

// INTERSECT_ITERATOR

INTERSECT_ITERATOR::INTERSECT_ITERATOR(const VECTOR* cut, CONTOUR_ITERATOR* next,
                                       CONTOUR_ITERATOR* const* targets)
    : cutLine(*cut), target(next), masterTargets(targets) {
  // The per-master loops run masterCount times, and that count starts at 0 here.
  masterCount = 0;
}

void INTERSECT_ITERATOR::Begin() {
  if (target != nullptr) target->Begin();
}

void INTERSECT_ITERATOR::MoveTo(const IPoint* point, uint16_t newMark) {
  // The start is kept so that ClosePath can cut the implied closing segment, and current is kept
  // so that the next straight segment has its start.
  contourStart = *point;
  current = *point;
  mark = newMark;
  if (target != nullptr) target->MoveTo(point, newMark);
  if (masterTargets != nullptr)
    for (int32_t m = 0; m < masterCount; m++) masterTargets[m]->MoveTo(&points[m], newMark);
}

int32_t INTERSECT_ITERATOR::CutStraight(const IPoint& to) {
  __POINT<double, double> at;
  double t = 0.0;
  // t is the crossing's parameter along the segment from current to to. It is reused for every
  // master, so each master's crossing falls at the same relative place on its own segment.
  if (!VECTOR(current, to).Intersect(cutLine, at, &t)) return 0;
  found = 1;
  // The crossing is rounded to integer coordinates before it is passed on.
  const IPoint cut = RoundToPoint(at);
  if (target != nullptr) target->LineToWithFlags(&cut, 1);
  if (masterTargets != nullptr) {
    for (int32_t m = 0; m < masterCount; m++) {
      const IPoint other = RoundToPoint(vectors[m].PointAt(t));
      masterTargets[m]->LineToWithFlags(&other, 1);
    }
  }
  return 1;
}

void INTERSECT_ITERATOR::LineTo(const IPoint* point) {
  // The crossing must go on before the segment's end, so that the two nodes arrive in path order.
  CutStraight(*point);
  if (target != nullptr) target->LineTo(point);
  if (masterTargets != nullptr)
    for (int32_t m = 0; m < masterCount; m++) masterTargets[m]->LineTo(&vectors[m].p1);
  // current is updated only after forwarding, because CutStraight measures from the old current.
  current = *point;
}

// The vector's start is ignored; the cut is measured from current.
void INTERSECT_ITERATOR::Segment(const VECTOR* vector) { LineTo(&vector->p1); }

void INTERSECT_ITERATOR::Curve(const CURVE* c) {
  SPLIT_CONTEXT context;
  context.target = target;
  context.masterTargets = masterTargets;
  context.iterator = this;
  context.curve = *c;
  if (context.curve.SplitAtLine(
          [&context](double t0, double t1) { return ForwardCurvePiece(context, t0, t1); },
          cutLine.p0, cutLine.p1, 40))
    found = 1;
  current = c->p3;
}

void INTERSECT_ITERATOR::Spline(const SHORTSPLINE* s, int32_t endsAtNode) {
  SPLIT_CONTEXT context;
  context.target = target;
  context.masterTargets = masterTargets;
  context.iterator = this;
  context.spline = *s;
  context.endsAtNode = endsAtNode;
  if (context.spline.SplitAtLine(
          [&context](double t0, double t1) { return ForwardSplinePiece(context, t0, t1); },
          cutLine, 40))
    found = 1;
  // Quadratic coordinates are doubled, so the end is halved toward zero: p2 (201, -7) gives
  // current (100, -3).
  current = Half(s->p2);
}

void INTERSECT_ITERATOR::ClosePath() {
  // An open contour's implied closing segment is never cut, and neither is a closed contour that
  // already ends at its start.
  if (mark != nOPEN && !(current == contourStart)) CutStraight(contourStart);
  if (target != nullptr) target->ClosePath();
  if (masterTargets != nullptr)
    for (int32_t m = 0; m < masterCount; m++) masterTargets[m]->ClosePath();
}

void INTERSECT_ITERATOR::End() {
  if (target != nullptr) target->End();
  if (masterTargets != nullptr)
    for (int32_t m = 0; m < masterCount; m++) masterTargets[m]->End();
}
