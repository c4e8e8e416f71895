// The knife: cutting a glyph's outline along a straight segment, and on
// request opening, separating or joining the contours at the cuts.
#include <memory>

#include "model/glyph/glyph.h"
#include "model/glyph/hints.h"
#include "model/iterators/break_iterator.h"
#include "model/iterators/master_targets.h"
#include "model/iterators/split_iterators.h"

namespace {

// Marks the nodes made at the cuts while the contours are opened: the
// opening renumbers and copies nodes, and a node keeps this bit wherever it
// goes. The bit is kept in memory only and is cleared before the knife
// returns.
constexpr uint16_t kCutMark = nFLAG3;

// A line node at point 0 of node i in every master, carrying none of its
// marks.
NODE_BUFFER LineAt(const CONTOUR& c, int32_t i) {
  NODE_BUFFER b;
  const NODE* node = c.GetNode(i);
  b->Set(c.masterCount, nLINE, nullptr);
  for (int32_t m = 0; m < c.masterCount; m++) b->Point(c.masterCount, 0, m) = node->Point(c.masterCount, 0, m);
  return b;
}

bool EndsAt(const CONTOUR& c, int32_t last, const NODE* point) {
  return c.GetNode(last)->Point(c.masterCount, 0, 0) == point->Point(c.masterCount, 0, 0);
}

}  // namespace

// Flag 1: every cut contour opened at each of its cuts. The cuts are found
// again by their marks, not by their coordinates, so that a point elsewhere
// on the same coordinates is left alone.
void GLYPH::OpenAtCuts(VIEWPORT* view, const EXARRAY<int32_t>& cuts) {
  for (int32_t k = 0; k < cuts.count; k++)
    if (cuts.data[k] >= 0 && cuts.data[k] < nodeCount) GetNode(cuts.data[k])->header |= kCutMark;
  for (int32_t guard = 0; guard <= cuts.count; guard++) {
    int32_t at = -1;
    for (int32_t i = 0; i < nodeCount && at < 0; i++)
      if (GetNode(i)->header & kCutMark) at = i;
    if (at < 0) break;
    GetNode(at)->header &= uint16_t(~kCutMark);
    BreakAtNode(view, at, 0);
  }
  for (int32_t i = 0; i < nodeCount; i++) GetNode(i)->header &= uint16_t(~kCutMark);
}

// Flag 2 with two cuts c0 < c1: a contour cut twice becomes two closed
// contours meeting along the knife; two closed contours cut once each
// become one, joined along the knife.
void GLYPH::SeparateAtCuts(VIEWPORT* view, int32_t c0, int32_t c1) {
  if (!InDifferentContours(c0, c1)) {
    const int32_t s = GetContourStart(c0);
    const bool wasOpen = (GetNode(s)->header & nOPEN) != 0;
    NODE_BUFFER p = LineAt(*this, c0);
    if (!SetStartNode(c0, nullptr)) return;
    int32_t k;
    if (!wasOpen) {
      k = c1 - (c0 - s);
      const int32_t last = GetContourEnd(k);
      // The contour ends explicitly at the first cut point.
      if (!EndsAt(*this, last, p.Node())) {
        OnNodesInserted(view, last + 1, 1);
        CONTOUR::InsertNode(p.Node(), last + 1);
      }
    } else {
      k = c1 + 1;  // the start node's split put a move node after c0
    }
    GetNode(s)->header |= nOPEN;
    BreakAtNode(view, k, 0);
    if (!wasOpen) {
      GetNode(s)->header &= uint16_t(~nOPEN);
      if (k + 1 < nodeCount) GetNode(k + 1)->header &= uint16_t(~nOPEN);
    }
    return;
  }
  const int32_t first = GetContourStart(c0);
  const int32_t second = GetContourStart(c1);
  if ((GetNode(first)->header & nOPEN) || (GetNode(second)->header & nOPEN)) return;
  NODE_BUFFER p = LineAt(*this, c0);
  NODE_BUFFER q = LineAt(*this, c1);
  int32_t change = 0;
  SetStartNode(c0, &change);
  c1 += change;
  SetStartNode(c1, nullptr);
  const int32_t s0 = first;
  const int32_t s1 = GetContourStart(c1);
  const int32_t e0 = GetContourEnd(s0);
  int32_t e1 = GetContourEnd(s1);
  GetNode(s0)->header |= nOPEN;
  GetNode(s1)->header |= nOPEN;
  if (!EndsAt(*this, e0, p.Node())) {
    OnNodesInserted(view, e0 + 1, 1);
    CONTOUR::InsertNode(p.Node(), e0 + 1);
    e1++;
  }
  if (!EndsAt(*this, e1, q.Node())) {
    OnNodesInserted(view, e1 + 1, 1);
    CONTOUR::InsertNode(q.Node(), e1 + 1);
    e1++;
  }
  OnNodesInserted(view, e1 + 1, 1);
  CONTOUR::InsertNode(p.Node(), e1 + 1);
  int32_t a = s0, b = e1 + 1;
  if (JoinEnds(view, a, b, 0)) {
    const int32_t start = GetContourStart(a);
    GetNode(start)->header &= uint16_t(~nOPEN);
  }
}

int32_t GLYPH::Knife(VIEWPORT* view, VECTOR knife, int32_t master, uint16_t flags) {
  CONTOUR made(masterCount);
  BREAK_ITERATOR breaker(&made);
  // With several masters every master is cut at the walked master's
  // parameters into its own outline; the results are merged node for node,
  // so the walked master's outline is built the same way (no straightening).
  std::unique_ptr<MASTER_TARGETS> targets;
  if (masterCount > 1) {
    targets = std::make_unique<MASTER_TARGETS>(masterCount);
    breaker.straightCheck = 0;
  }
  INTERSECT_ITERATOR cutter(&knife, &breaker, targets ? targets->Targets() : nullptr);
  if (!Iterate(&cutter, master, 0, 0) || !cutter.found) return 0;
  if (made.error != CONTOUR_NO_ERROR) return 0;
  if (targets && !targets->MergeInto(made)) return 0;

  if (hints) hints->BeginLinksAsHints(this);
  const int32_t changed = made.nodeCount != nodeCount ? 1 : 0;
  OnOutlineChanged();
  TakeOver(&made);
  BuildIndex();
  if (flags & 1) {
    OpenAtCuts(view, breaker.breaks);
  } else if ((flags & 2) && breaker.breaks.count == 2) {
    SeparateAtCuts(view, breaker.breaks.data[0], breaker.breaks.data[1]);
  }
  CheckConnection(nullptr);
  if (hints) hints->EndLinksAsHints(this);
  return changed;
}
