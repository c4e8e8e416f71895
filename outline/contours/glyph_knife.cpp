// The knife: cutting a glyph's outline along a straight segment, and on
// request opening, separating or joining the contours at the cuts.
#include <memory>

#include "model/glyph/glyph.h"
#include "model/glyph/hints.h"
#include "model/iterators/break_iterator.h"
#include "model/iterators/master_targets.h"
#include "model/iterators/split_iterators.h"

int32_t GLYPH::Knife(VIEWPORT* view, VECTOR knife, int32_t master, uint16_t flags) {
  (void)view;
  (void)flags;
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
  DetectAlignment(0);
  if (hints) hints->EndLinksAsHints(this);
  return changed;
}
