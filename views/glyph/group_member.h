// A member of the glyph's group, shown as its outline or as its mask for
// the time of one paint or one hit test. The glyph is the font's own: the
// destructor puts it back exactly as it was (outline, mask, mask-editing
// flag, current element and the mask's advances).
#pragma once

#include <cstdint>

#include "model/geometry/point.h"

class GLYPH;

class GROUP_MEMBER_SHAPE {
 public:
  enum SHOW {
    SHOW_OUTLINE,  // the outline, a member editing its mask switched back
    SHOW_MASK,     // the mask, the mask-editing flag reading 0 meanwhile
    SHOW_AS_IS,    // the member in its present state
  };
  GROUP_MEMBER_SHAPE(GLYPH* member, SHOW show);
  ~GROUP_MEMBER_SHAPE();
  GROUP_MEMBER_SHAPE(const GROUP_MEMBER_SHAPE&) = delete;
  GROUP_MEMBER_SHAPE& operator=(const GROUP_MEMBER_SHAPE&) = delete;

 private:
  GLYPH* member_;
  int32_t wasEditingMask_;
  bool swapped_ = false;
  int32_t handleNode_, handlePart_, currentIndex_;
  int16_t currentKind_;
  SHORTPOINT maskMetrics_[16];  // a swap there and back may fill them in
};
