/*
 * Builds one single-master outline per master, each with its own SIMPLE_ITERATOR. Targets exposes
 * those builders so that a splitting walk can write every master separately. MergeInto first
 * checks that every master's outline matches the merged outline node for node. Only then does it
 * copy each master's points into the matching master slot.
 */
#include "model/iterators/master_targets.h"

MASTER_TARGETS::MASTER_TARGETS(int32_t masterCount)
    : count_(masterCount < 0 ? 0 : masterCount),
      outlines_(new std::unique_ptr<CONTOUR>[size_t(count_)]),
      builders_(new std::unique_ptr<SIMPLE_ITERATOR>[size_t(count_)]),
      pointers_(new CONTOUR_ITERATOR*[size_t(count_)]) {
  for (int32_t m = 0; m < count_; m++) {
    // Each builder writes into its own one-master outline.
    outlines_[m] = std::make_unique<CONTOUR>(1);
    builders_[m] = std::make_unique<SIMPLE_ITERATOR>(outlines_[m].get());
    builders_[m]->straightCheck = 0;
    pointers_[m] = builders_[m].get();
  }
}

int32_t MASTER_TARGETS::MergeInto(CONTOUR& merged) const {
  // Every check is made before any point is written, so a failure leaves merged unchanged.
  if (merged.masterCount != count_ || merged.error != CONTOUR_NO_ERROR) return 0;
  for (int32_t m = 0; m < count_; m++) {
    const CONTOUR& own = *outlines_[m];
    if (own.error != CONTOUR_NO_ERROR || own.nodeCount != merged.nodeCount) return 0;
    for (int32_t i = 0; i < own.nodeCount; i++)
      if (own.GetNode(i)->Type() != merged.GetNode(i)->Type()) return 0;
  }
  for (int32_t m = 0; m < count_; m++) {
    const CONTOUR& own = *outlines_[m];
    for (int32_t i = 0; i < merged.nodeCount; i++) {
      NODE* node = merged.GetNode(i);
      const NODE* from = own.GetNode(i);
      for (int32_t j = 0; j < node->PointCount(); j++)
        node->Point(merged.masterCount, j, m) = from->Point(1, j, 0);
    }
  }
  return 1;
}
