// MASTER_TARGETS: one one-master outline and builder per master of a glyph,
// for the rewrites that walk one master and hand every other master's
// segments, cut at the same places, to its own builder. Afterwards the
// masters' results are merged node for node into one outline.
#pragma once

#include <cstdint>
#include <memory>

#include "model/iterators/simple_iterator.h"

class MASTER_TARGETS {
 public:
  // Builders with straightCheck 0, so that a segment stays a segment of
  // its kind in every master.
  explicit MASTER_TARGETS(int32_t masterCount);
  MASTER_TARGETS(const MASTER_TARGETS&) = delete;
  MASTER_TARGETS& operator=(const MASTER_TARGETS&) = delete;

  // The receivers, one per master, to hand to a splitting iterator.
  CONTOUR_ITERATOR* const* Targets() const { return pointers_.get(); }
  const CONTOUR& Outline(int32_t m) const { return *outlines_[m]; }

  // Gives every node of `merged` (an outline of this many masters) master
  // m's points from master m's outline. 1 when done; 0 and `merged`
  // unchanged when some master's outline differs from it in node count or
  // in the type of a node, or holds an error.
  int32_t MergeInto(CONTOUR& merged) const;

 private:
  int32_t count_;
  std::unique_ptr<std::unique_ptr<CONTOUR>[]> outlines_;
  std::unique_ptr<std::unique_ptr<SIMPLE_ITERATOR>[]> builders_;
  std::unique_ptr<CONTOUR_ITERATOR*[]> pointers_;
};
