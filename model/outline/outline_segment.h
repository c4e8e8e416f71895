// OUTLINE_SEGMENT: one segment of an outline with its points in every
// master, the form in which a selection is taken out of an outline and an
// outline is rebuilt from the segments it keeps (outline/contours/
// selection_copy.cpp).
#pragma once

#include <cstdint>

#include "model/geometry/point.h"

inline constexpr int32_t SEGMENT_LINE = 1;
inline constexpr int32_t SEGMENT_CURVE = 35;
inline constexpr int32_t SEGMENT_QUADRATIC = 65;  // control: the off-curve point

struct OUTLINE_SEGMENT {
  SHORTPOINT start[16];
  SHORTPOINT end[16];
  SHORTPOINT control1[16];  // a curve's first control point; a quadratic's off-curve point
  SHORTPOINT control2[16];
  int32_t type;      // SEGMENT_LINE, _CURVE or _QUADRATIC
  int32_t selected;  // 1 when the segment counts as selected
  int32_t implied;   // 1 when the end is the implied midpoint of two off-curve points
  int32_t open;      // the open mark of the contour the segment came from
};
