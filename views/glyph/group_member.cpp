/*
 * Builds a temporary view of a group member: the constructor records its editing state and, for
 * SHOW_MASK or SHOW_OUTLINE, swaps outline and mask when the wanted shape is not current. The
 * destructor swaps back and restores each recorded field, so the object must outlive the paint or
 * hit test using the member.
 */
#include "views/glyph/group_member.h"

#include <algorithm>

#include "model/glyph/glyph.h"

GROUP_MEMBER_SHAPE::GROUP_MEMBER_SHAPE(GLYPH* member, SHOW show)
    : member_(member),
      wasEditingMask_(member->maskEditing),
      handleNode_(member->handleNode),
      handlePart_(member->handlePart),
      currentIndex_(member->currentIndex),
      currentKind_(member->currentKind) {
  std::copy(member->maskMetrics, member->maskMetrics + 16, maskMetrics_);
  if (show == SHOW_MASK) {
    // A member already editing its mask already shows it, and one without a mask has nothing to
    // swap; either way only the flag is cleared.
    if (!wasEditingMask_ && member->mask != nullptr) {
      member->SwapWithMask(0);
      swapped_ = true;
    }
    member->maskEditing = 0;
  } else if (show == SHOW_OUTLINE && wasEditingMask_) {
    member->SwapWithMask(0);
    swapped_ = true;
    member->maskEditing = 0;
  }
}

GROUP_MEMBER_SHAPE::~GROUP_MEMBER_SHAPE() {
  if (swapped_) {
    // The swap toggles the flag: set it to the other state first.
    member_->maskEditing = wasEditingMask_ ? 0 : 1;
    member_->SwapWithMask(0);
  }
  member_->maskEditing = wasEditingMask_;
  member_->handleNode = handleNode_;
  member_->handlePart = handlePart_;
  member_->currentKind = currentKind_;
  member_->currentIndex = currentIndex_;
  std::copy(maskMetrics_, maskMetrics_ + 16, member_->maskMetrics);
}
