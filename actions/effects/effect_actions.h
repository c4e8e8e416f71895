// The effect actions: college, shadow, 3D extrusion, 3D rotation,
// gradient, random moves, envelope and added nodes. Most hand their
// parameters to an outline effect (outline_effects.h).
#pragma once

#include <cstdint>

#include "actions/core/action_base.h"
#include "model/geometry/point.h"

class ACTION_COLLEGE : public ACTION_BASE {
 public:
  int32_t distance = 10;
  int32_t weight = 10;
  explicit ACTION_COLLEGE(CWnd* ownerWindow);
  QV_ACTION_PARAMETER_OPERATIONS
};

// Shadow (24) and 3D extrusion (25) share their fields and page.
class ACTION_SHADOW : public ACTION_BASE {
 public:
  int16_t dx = 50;
  int16_t dy = -50;
  int32_t weight = 10;
  explicit ACTION_SHADOW(CWnd* ownerWindow, int32_t typeId = kActionShadow);
  QV_ACTION_PARAMETER_OPERATIONS
};

class ACTION_3DROTATE : public ACTION_BASE {
 public:
  double distance = 1000.0;
  double angleY = 0.5235987755982988;  // radians
  double angleZ = 0.5235987755982988;
  explicit ACTION_3DROTATE(CWnd* ownerWindow);
  QV_ACTION_PARAMETER_OPERATIONS
};

class ACTION_GRADIENT : public ACTION_BASE {
 public:
  int32_t outlineWidth = 10;
  int32_t direction = 0;
  int32_t start;
  int32_t finish;
  int32_t stripes = 40;
  explicit ACTION_GRADIENT(CWnd* ownerWindow);
  QV_ACTION_PARAMETER_OPERATIONS
};

// Each node moves at random by up to a share of the segment ending at it.
// The generator is seeded when the action is made, not per glyph, so that
// a run draws one sequence (tests fix the seed).
class ACTION_RANDOM : public ACTION_BASE {
 public:
  int16_t amountX = 5;  // percent of the segment length
  int16_t amountY = 5;
  explicit ACTION_RANDOM(CWnd* ownerWindow);
  QV_ACTION_PARAMETER_OPERATIONS
};

// The glyph's box mapped onto an envelope of eight cubics: a frame of 24
// points moved by one of eight shapes, by the force in percent (each move
// scaled by a random factor when randomize is set).
class ACTION_ENVELOPE : public ACTION_BASE {
 public:
  int32_t effect = 0;  // shape 0..7
  int32_t force = 100;
  int32_t randomize = 0;
  explicit ACTION_ENVELOPE(CWnd* ownerWindow);
  QV_ACTION_PARAMETER_OPERATIONS
  // The 24 moved frame points of the box (x0, y0) .. (x1, y1), clockwise
  // from the top-left corner.
  void BuildFrame(int32_t x0, int32_t y0, int32_t x1, int32_t y1, __POINT<int32_t, int32_t>* points) const;
};

class ACTION_ADDNODES : public ACTION_BASE {
 public:
  int32_t segmentLength = 100;  // 1 or more
  int32_t randomize = 0;
  int32_t toLines = 1;
  explicit ACTION_ADDNODES(CWnd* ownerWindow);
  QV_ACTION_PARAMETER_OPERATIONS
};

// Limits of the effect values typed or read.
inline constexpr int32_t kActionEffectLimit = 16000;
inline constexpr int32_t kActionStripeLimit = 1000;
