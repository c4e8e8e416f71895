// Changing the kind of one segment in place: a straight segment becomes a
// curve, a run of quadratic off-curve points becomes cubic curves (as few
// as keep within the quadratic-to-cubic tolerance, each master fitted on its
// own and refused when the masters' results differ), and a
// curve's handles are reshaped toward a circular arc. Node references follow
// through OnNodesInserted and OnNodesDeleted before the outline changes.
#include <cstdint>
#include <new>

#include "model/fitting/bspline_to_curve.h"
#include "model/geometry/curve.h"
#include "model/geometry/rounding.h"
#include "model/glyph/glyph.h"
#include "model/glyph/viewport.h"
#include "model/iterators/master_targets.h"

namespace {

using LongPoint = __POINT<int32_t, int32_t>;

LongPoint Long(const SHORTPOINT& p) { return {p.x, p.y}; }

// from + (to - from) x t, the difference formed in 32 bits and rounded.
SHORTPOINT Between(const SHORTPOINT& from, const SHORTPOINT& to, double t) {
  const int32_t dx = RoundToInt((int32_t(to.x) - from.x) * t);
  const int32_t dy = RoundToInt((int32_t(to.y) - from.y) * t);
  return SHORTPOINT(from.x + dx, from.y + dy);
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
  if (error != CONTOUR_NO_ERROR) return 0;
  if (!indexValid) BuildIndex();
  const int32_t m = masterCount;
  const int32_t f = GetSplineRunStart(i);
  const int32_t l = GetSplineRunEnd(i);
  if (GetNode(f)->IsType(nOFF)) return 0;
  const bool closing = l == nodeCount - 1 || GetNode(l + 1)->IsType(nMOVE);
  const int32_t e = closing ? GetContourStart(l) : l + 1;
  // A quadratic run cannot end in a cubic's on-curve point.
  if (!closing && GetNode(e)->IsType(nCURVE)) return 0;

  // The run of one master through the quadratic-to-cubic fitting.
  auto convert = [&](CONTOUR_ITERATOR* target, int32_t k) {
    BSPLINE_TO_CURVE converter;
    converter.target = target;
    converter.Start(Long(GetNode(f)->Point(m, 0, k)), 0);
    for (int32_t n = f + 1; n <= l; n++) converter.AddPoint(Long(GetNode(n)->Point(m, 0, k)), 0);
    converter.AddPoint(Long(GetNode(e)->Point(m, 0, k)), 1);
  };
  CONTOUR made(m);
  // The fitting throws when its buffer cannot be had: nothing changes.
  try {
    if (m == 1) {
      SIMPLE_ITERATOR builder(&made);
      convert(&builder, 0);
    } else {
      // Every master fits its own run; the results must match node for node.
      MASTER_TARGETS targets(m);
      for (int32_t k = 0; k < m; k++) convert(targets.Targets()[k], k);
      made.CopyFromMaster(&targets.Outline(0), 0);
      if (!targets.MergeInto(made)) return 0;
    }
  } catch (int) {
    return 0;
  } catch (const std::bad_alloc&) {
    return 0;
  }
  if (made.error != CONTOUR_NO_ERROR || made.nodeCount < 2) return 0;
  // The last new node ends where the run did and keeps that node's marks.
  if (!closing)
    made.GetNode(made.nodeCount - 1)->header |= uint16_t(GetNode(e)->header & (nSELECTED | nALIGNMENT));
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
  const int32_t k = made.nodeCount;
  const int32_t n = (closing ? l : e) - f;
  OnNodesDeleted(view, f + 1, n);
  CONTOUR::DeleteNodes(f + 1, n);
  OnNodesInserted(view, f + 1, k - 1);
  CONTOUR::InsertNodes(&made, f + 1, 1, k - 1);
  if (view != nullptr) view->ExtendBoundsByNodes(this, f, f + k - 1);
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
