// Adding nodes at the extremes of a glyph's curves.
#include "model/glyph/glyph.h"
#include "model/glyph/hints.h"
#include "model/iterators/master_targets.h"
#include "model/iterators/split_iterators.h"

int32_t GLYPH::AddExtremes(int32_t master, double tolerance) {
  CONTOUR made(masterCount);
  SIMPLE_ITERATOR builder(&made);
  builder.straightCheck = 0;
  // With several masters each master is cut at the walked master's
  // parameters into its own outline, and the results are merged.
  std::unique_ptr<MASTER_TARGETS> targets;
  if (masterCount > 1) targets = std::make_unique<MASTER_TARGETS>(masterCount);
  MAKE_EXTREMES_ITERATOR extremes(&builder, targets ? targets->Targets() : nullptr);
  extremes.tolerance = tolerance;
  if (!Iterate(&extremes, master, 0, 0)) return 0;
  if (made.error != CONTOUR_NO_ERROR) return 0;
  if (targets && !targets->MergeInto(made)) return 0;

  const int32_t changed = made.nodeCount != nodeCount ? 1 : 0;
  OnOutlineChanged();
  if (hints) hints->BeginLinksAsHints(this);
  TakeOver(&made);
  if (hints) hints->EndLinksAsHints(this);
  CheckConnection(nullptr);
  return changed;
}
