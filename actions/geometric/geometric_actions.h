// The geometric actions: shift, mirror, scale, rotate and slant of a
// glyph's outline through the glyph's transform operations. The centres
// they pass are doubled points (the sum of a box's minimum and maximum).
#pragma once

#include <cstdint>

#include "actions/core/action_base.h"

class ACTION_SHIFT : public ACTION_BASE {
 public:
  int16_t dx = 0;
  int16_t dy = 0;
  int32_t shiftMask = 0;

  explicit ACTION_SHIFT(CWnd* ownerWindow);
  QV_ACTION_PARAMETER_OPERATIONS
};

class ACTION_MIRROR : public ACTION_BASE {
 public:
  int32_t horizontal = 1;
  int32_t vertical = 0;
  int32_t mirrorMetrics = 0;

  explicit ACTION_MIRROR(CWnd* ownerWindow);
  QV_ACTION_PARAMETER_OPERATIONS
};

class ACTION_SCALE : public ACTION_BASE {
 public:
  double scaleX = 0.8;
  double scaleY = 1.0;
  int32_t scaleHints = 1;
  int32_t scaleMetrics = 1;
  int32_t center = 0;  // 0 origin, 1 box centre, 2 reference point

  explicit ACTION_SCALE(CWnd* ownerWindow);
  QV_ACTION_PARAMETER_OPERATIONS
};

class ACTION_ROTATE : public ACTION_BASE {
 public:
  double angle = 0.2617993877991494;  // radians
  int32_t clockwise = 1;
  int32_t center = 0;  // 0 origin, 1 box centre, 2 reference point, 3 (x, y)
  int16_t x = 0;
  int16_t y = 0;

  explicit ACTION_ROTATE(CWnd* ownerWindow);
  QV_ACTION_PARAMETER_OPERATIONS
};

class ACTION_SLANT : public ACTION_BASE {
 public:
  double angle = 0.20943951023931953;  // radians
  int32_t left = 0;
  int32_t center = 0;  // 0 origin, 1 box centre, 2 reference point

  explicit ACTION_SLANT(CWnd* ownerWindow);
  QV_ACTION_PARAMETER_OPERATIONS
};

// Limits of the values typed into the pages and read from texts.
inline constexpr int32_t kActionShiftLimit = 16000;
inline constexpr double kActionAngleLimit = 1000.0;  // degrees
inline constexpr double kActionScaleLimit = 1000.0;  // factor
// A slant steeper than this is applied as this (radians of 85 degrees).
inline constexpr double kActionSlantMax = 1.4835298641951802;
