// Every quadratic run of the outline becomes cubic curves, one exact cubic
// per quadratic piece in every master, so that each master keeps its own
// geometry node for node.
#include "model/geometry/rounding.h"
#include "model/glyph/glyph.h"

namespace {

SHORTPOINT Midpoint(SHORTPOINT a, SHORTPOINT b) {
  return SHORTPOINT(RoundToInt((double(a.x) + b.x) / 2), RoundToInt((double(a.y) + b.y) / 2));
}

// The point two thirds of the way from a to q.
SHORTPOINT TwoThirds(SHORTPOINT a, SHORTPOINT q) {
  return SHORTPOINT(RoundToInt(a.x + (double(q.x) - a.x) * 2.0 / 3.0),
                    RoundToInt(a.y + (double(q.y) - a.y) * 2.0 / 3.0));
}

}  // namespace

int32_t GLYPH::ConvertToCurves() {
  if (!HasSplineNodes()) return 0;
  const int32_t m = masterCount;
  if (!indexValid) BuildIndex();
  CONTOUR made(m);
  made.Reserve(nodeCount * 2);
  int32_t contourStart = 0;
  int32_t i = 0;
  while (i < nodeCount) {
    const NODE* node = GetNode(i);
    if (node->IsType(nMOVE)) contourStart = i;
    if (!node->IsType(nOFF) || i == 0 || i == contourStart) {
      made.AddNode(node);
      i++;
      continue;
    }
    // The run i .. l after on-curve node f ends at e: the next node, or the
    // contour's start for a run that closes the contour.
    const int32_t f = i - 1;
    int32_t l = i;
    while (l + 1 < nodeCount && GetNode(l + 1)->IsType(nOFF)) l++;
    const bool closing = l == nodeCount - 1 || GetNode(l + 1)->IsType(nMOVE);
    const int32_t e = closing ? contourStart : l + 1;
    if (!closing && GetNode(e)->IsType(nCURVE)) {
      // No quadratic run ends in a cubic's point: the run is kept as lines.
      for (int32_t k = i; k <= l; k++) {
        NODE_BUFFER line;
        line->Set(m, uint16_t((GetNode(k)->header & ~nTYPE) | nLINE), GetNode(k)->Points());
        made.AddNode(line.Node());
      }
      i = l + 1;
      continue;
    }
    const int32_t pieces = l - f;
    for (int32_t p = 1; p <= pieces; p++) {
      NODE_BUFFER b;
      const uint16_t header =
          uint16_t(nCURVE | (p == pieces && !closing ? (GetNode(e)->header & nALIGNMENT) : nSMOOTH));
      b->Set(m, header, nullptr);
      for (int32_t k = 0; k < m; k++) {
        const SHORTPOINT q = GetNode(f + p)->Point(m, 0, k);
        const SHORTPOINT s = p == 1 ? GetNode(f)->Point(m, 0, k)
                                    : Midpoint(GetNode(f + p - 1)->Point(m, 0, k), q);
        const SHORTPOINT t = p == pieces ? GetNode(e)->Point(m, 0, k)
                                         : Midpoint(q, GetNode(f + p + 1)->Point(m, 0, k));
        b->Point(m, 0, k) = t;
        b->Point(m, 1, k) = TwoThirds(s, q);
        b->Point(m, 2, k) = TwoThirds(t, q);
      }
      made.AddNode(b.Node());
    }
    i = closing ? l + 1 : l + 2;
  }
  if (made.error != CONTOUR_NO_ERROR) return 0;
  CONTOUR::TakeOver(&made);
  growStep = uint32_t(m) * 32 + 8;
  OnOutlineChanged();
  return 1;
}
