// The stroke and weight actions: bold or outline versions of a glyph,
// parallel contours, brush expansion and the blend of a glyph with its
// mask.
#pragma once

#include <cstdint>

#include "actions/core/action_base.h"

class ACTION_BOLD : public ACTION_BASE {
 public:
  int16_t weightH = 20;
  int16_t weightV = 20;
  int32_t keepDimensions = 1;
  int32_t roundCorners = 0;
  int32_t mode = 0;  // 0 change the weight, 1 outline version

  explicit ACTION_BOLD(CWnd* ownerWindow);
  QV_ACTION_PARAMETER_OPERATIONS
  // The hints of master k widened by the weights (ghost hints moved).
  void AdjustHints(GLYPH* glyph, int32_t k) const;
  // The factors that bring a bolded glyph back to its height in master e:
  // capitals by the cap height, lowercase by the x-height (estimates of
  // the em when the font has none or one far off). False when a height
  // plus twice the vertical weight is not above 0.
  bool ScaleFactors(const FONT* font, int32_t e, double& capital, double& lowercase) const;
};

class ACTION_PARALLEL : public ACTION_BASE {
 public:
  int16_t offset1 = 10;
  int16_t offset2 = 10;
  int32_t side = 2;  // 0 left, 1 right, 2 both
  int32_t closed = 1;
  int32_t removeOriginal = 0;

  explicit ACTION_PARALLEL(CWnd* ownerWindow);
  QV_ACTION_PARAMETER_OPERATIONS
};

// The brush expansion keeps, reads and writes its pen; applying refuses
// until the brush path builder is in the program.
class ACTION_EXPAND : public ACTION_BASE {
 public:
  int32_t width = 40;
  int32_t roundness = 100;
  int32_t cap = 0;   // 0..3
  int32_t join = 0;  // 0..2
  int32_t angle = 0;
  int32_t body = 0;  // 0..6

  explicit ACTION_EXPAND(CWnd* ownerWindow);
  QV_ACTION_PARAMETER_OPERATIONS
};

class ACTION_BLEND : public ACTION_BASE {
 public:
  int32_t amount = 50;  // percent

  explicit ACTION_BLEND(CWnd* ownerWindow);
  QV_ACTION_PARAMETER_OPERATIONS
};

// Limits of the weights, offsets and pen values typed or read.
inline constexpr int32_t kActionStrokeLimit = 16000;
inline constexpr int32_t kActionBlendLimit = 1000;  // percent
