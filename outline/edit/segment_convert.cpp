// Changing the kind of one segment in place: a straight segment becomes a
// curve, a run of quadratic off-curve points becomes cubic curves, and a
// curve's handles are reshaped toward a circular arc. Node references follow
// through OnNodesInserted and OnNodesDeleted before the outline changes.
#include <cstdint>

#include "model/geometry/curve.h"
#include "model/geometry/rounding.h"
#include "model/glyph/glyph.h"
#include "model/glyph/viewport.h"

namespace {

using LongPoint = __POINT<int32_t, int32_t>;

LongPoint Long(const SHORTPOINT& p) { return {p.x, p.y}; }

// from + (to - from) x t, the difference formed in 32 bits and rounded.
SHORTPOINT Between(const SHORTPOINT& from, const SHORTPOINT& to, double t) {
  const int32_t dx = RoundToInt((int32_t(to.x) - from.x) * t);
  const int32_t dy = RoundToInt((int32_t(to.y) - from.y) * t);
  return SHORTPOINT(from.x + dx, from.y + dy);
}

// The midpoint of two points, the sum formed in 32 bits.
SHORTPOINT Midpoint(const SHORTPOINT& a, const SHORTPOINT& b) {
  return SHORTPOINT(RoundToInt((int32_t(a.x) + b.x) / 2.0), RoundToInt((int32_t(a.y) + b.y) / 2.0));
}

void Repaint(VIEWPORT* view, const GLYPH& g, int32_t i) {
  if (view != nullptr && i >= 0 && i < g.nodeCount)
    view->ExtendBoundsByNode(g.GetNode(i), g.masterCount, 0.0);
}

}  // namespace

int32_t CONTOUR::GetSplineRunStart(int32_t i) const {
  if (nodeCount <= 0) return 0;
  if (i < 0 || i >= nodeCount) i = nodeCount - 1;
  for (; i >= 0; i--)
    if (!GetNode(i)->IsType(nOFF)) return i;
  return 0;
}

int32_t CONTOUR::GetSplineRunEnd(int32_t i) const {
  if (i < 0 || i >= nodeCount || !GetNode(i)->IsType(nOFF)) return i;
  while (i + 1 < nodeCount && GetNode(i + 1)->IsType(nOFF)) i++;
  return i;
}

int32_t GLYPH::LineToCurve(VIEWPORT* view, int32_t& i, int32_t mode) {
  if (i < 0 || i >= nodeCount) return 0;
  if (!indexValid) BuildIndex();
  const int32_t m = masterCount;
  const NODE* n = GetNode(i);
  // An off-curve point has no segment of its own to turn into a curve.
  if (n->IsType(nCURVE) || n->IsType(nOFF)) return 0;
  const bool isMove = n->IsType(nMOVE);
  if (isMove && (n->header & nOPEN)) return 0;
  if (n->IsType(nLINE)) {
    if (i == 0) return 0;
    if (GetNode(i - 1)->IsType(nOFF)) return SplineRunToCurves(view, i - 1);
  }
  const int32_t last = GetContourEnd(i);
  const int32_t b = isMove ? last : i - 1;
  if (GetNode(b)->SamePosition(m, n)) return 0;

  NODE_BUFFER curve;
  curve->Set(m, uint16_t(nCURVE | (n->header & nSELECTED)), nullptr);
  for (int32_t k = 0; k < m; k++) {
    const SHORTPOINT from = GetNode(b)->Point(m, 0, k);
    const SHORTPOINT to = n->Point(m, 0, k);
    curve->Point(m, 0, k) = to;
    if (mode & 0x1) {
      curve->Point(m, 1, k) = from;
      curve->Point(m, 2, k) = to;
    } else {
      curve->Point(m, 1, k) = Between(from, to, 0.3333);
      curve->Point(m, 2, k) = Between(from, to, 0.6666);
    }
  }
  // Room first, so that a failed allocation leaves the outline as it was.
  Grow(uint32_t(curve->Size(m)));
  if (error != CONTOUR_NO_ERROR) return 0;
  if (!indexValid) BuildIndex();
  n = GetNode(i);
  FreeCaches();
  Repaint(view, *this, i - 1);
  Repaint(view, *this, b);
  if (!isMove) {
    CONTOUR::DeleteNode(i);
    CONTOUR::InsertNode(curve.Node(), i);
    return error == CONTOUR_NO_ERROR ? 1 : 0;
  }
  // The closing segment becomes a curve ending at the old start.
  if (GetNode(i + 1)->IsType(nLINE)) {
    // The next node starts the contour and the move node goes.
    OnNodesDeleted(view, i, 1);
    GetNode(i + 1)->header = nMOVE;
    CONTOUR::DeleteNode(i);
    OnNodesInserted(view, last, 1);
    CONTOUR::InsertNode(curve.Node(), last);
    i = last;
  } else {
    // A start leaving through a curve keeps its move node, which a shift of
    // the start would turn into an on-curve point without a segment; the
    // new curve closes the contour on it.
    OnNodesInserted(view, last + 1, 1);
    CONTOUR::InsertNode(curve.Node(), last + 1);
    i = last + 1;
  }
  Repaint(view, *this, i);
  return error == CONTOUR_NO_ERROR ? 1 : 0;
}

int32_t GLYPH::SplineRunToCurves(VIEWPORT* view, int32_t i) {
  if (i <= 0 || i >= nodeCount || !GetNode(i)->IsType(nOFF)) return 0;
  if (!indexValid) BuildIndex();
  const int32_t m = masterCount;
  const int32_t f = GetSplineRunStart(i);
  const int32_t l = GetSplineRunEnd(i);
  if (GetNode(f)->IsType(nOFF)) return 0;
  const bool closing = l == nodeCount - 1 || GetNode(l + 1)->IsType(nMOVE);
  const int32_t e = closing ? GetContourStart(l) : l + 1;
  // A quadratic run cannot end in a cubic's on-curve point.
  if (!closing && GetNode(e)->IsType(nCURVE)) return 0;
  const int32_t pieces = l - f;

  // Every master's own run becomes exact cubics, one for each quadratic
  // piece (the ends of the pieces become on-curve nodes), so that masters
  // keep their own geometry node for node.
  CONTOUR made(m);
  const uint16_t endBits = closing ? 0 : uint16_t(GetNode(e)->header & (nSELECTED | nALIGNMENT));
  for (int32_t p = 1; p <= pieces; p++) {
    NODE_BUFFER b;
    const uint16_t header = uint16_t(nCURVE | (p == pieces ? endBits : nSMOOTH));
    b->Set(m, header, nullptr);
    for (int32_t k = 0; k < m; k++) {
      const SHORTPOINT q = GetNode(f + p)->Point(m, 0, k);
      const SHORTPOINT s = p == 1 ? GetNode(f)->Point(m, 0, k)
                                  : Midpoint(GetNode(f + p - 1)->Point(m, 0, k), q);
      const SHORTPOINT t = p == pieces ? GetNode(e)->Point(m, 0, k)
                                       : Midpoint(q, GetNode(f + p + 1)->Point(m, 0, k));
      b->Point(m, 0, k) = t;
      b->Point(m, 1, k) = Between(s, q, 2.0 / 3.0);
      b->Point(m, 2, k) = Between(t, q, 2.0 / 3.0);
    }
    if (made.AddNode(b.Node()) == nullptr) return 0;
  }
  // Room first, so that a failed allocation leaves the outline as it was.
  Grow(made.used);
  if (error != CONTOUR_NO_ERROR) return 0;
  if (!indexValid) BuildIndex();

  FreeCaches();
  if (view != nullptr) {
    view->ResetBounds();
    view->ExtendBoundsByNodes(this, f, l);
    Repaint(view, *this, e);
  }
  const int32_t n = closing ? pieces : pieces + 1;
  OnNodesDeleted(view, f + 1, n);
  CONTOUR::DeleteNodes(f + 1, n);
  OnNodesInserted(view, f + 1, made.nodeCount);
  CONTOUR::InsertNodes(&made, f + 1, 0, made.nodeCount);
  if (view != nullptr) view->ExtendBoundsByNodes(this, f, f + made.nodeCount);
  return 1;
}

int32_t GLYPH::FitArcHandles(VIEWPORT* view, int32_t i) {
  if (i <= 0 || i >= nodeCount || !GetNode(i)->IsType(nCURVE)) return 0;
  const int32_t k = view == nullptr ? 0 : view->masterIndex;
  // A view of a blend has no master whose handles could change.
  if (k < 0 || k >= masterCount) return 0;
  const int32_t m = masterCount;
  if (view != nullptr) view->ResetBounds();
  Repaint(view, *this, i - 1);
  Repaint(view, *this, i);
  NODE* n = GetNode(i);
  CURVE c(Long(GetNode(i - 1)->Point(m, 0, k)), Long(n->Point(m, 1, k)), Long(n->Point(m, 2, k)),
          Long(n->Point(m, 0, k)));
  const int32_t r = c.SetArcHandles();
  if (r == 1) {
    n->Point(m, 1, k) = SHORTPOINT(c.p1.x, c.p1.y);
    n->Point(m, 2, k) = SHORTPOINT(c.p2.x, c.p2.y);
    FreeCaches();
    Repaint(view, *this, i);
  }
  return r;
}
