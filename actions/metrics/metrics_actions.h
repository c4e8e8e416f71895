// The metrics actions: fixed advance width, sidebearings, centring in the
// width, automatic spacing and adjusting sidebearings, width and kerning
// by an amount. Those that move the outline compensate the composite
// glyphs that use it when a font is given and report each of them to the
// main window (QVGLYPH_UPDATE) after the last master.
#pragma once

#include <cstdint>

#include "actions/core/action_base.h"

class ACTION_WIDTH : public ACTION_BASE {
 public:
  int32_t alignment = 0;  // 0 centre, 1 left sidebearing 0, 2 right sidebearing 0, 3 keep
  int32_t width = 600;
  int32_t shiftMask = 0;

  explicit ACTION_WIDTH(CWnd* ownerWindow);
  QV_ACTION_PARAMETER_OPERATIONS
};

class ACTION_BEARING : public ACTION_BASE {
 public:
  int32_t leftValue = 50;
  int32_t rightValue = 50;
  int32_t leftMode = 0;  // 0 set, 1 increase, 2 decrease, 3 keep
  int32_t rightMode = 0;
  int32_t bottom = 0;
  int32_t top = 0;
  int32_t limitBox = 0;
  int32_t shiftMask = 0;
  int32_t affectComposites = 1;

  explicit ACTION_BEARING(CWnd* ownerWindow);
  QV_ACTION_PARAMETER_OPERATIONS
};

class ACTION_ALIGNWIDTH : public ACTION_BASE {
 public:
  explicit ACTION_ALIGNWIDTH(CWnd* ownerWindow);
  int32_t Apply(GLYPH* glyph, FONT* font, int32_t master) override;
};

class ACTION_AUTOSPACING : public ACTION_BASE {
 public:
  int32_t space = 2;  // levels 0..4
  int32_t shape = 2;

  explicit ACTION_AUTOSPACING(CWnd* ownerWindow);
  QV_ACTION_PARAMETER_OPERATIONS
  // The space asked for on each side of master's glyphs: the base width
  // (capitals' average, else every glyph's, else half the em; 500 without
  // a font) over the divisor of the space level, rounded.
  int32_t SideSpace(const FONT* font, int32_t master) const;
};

// Bits of ACTION_ADJUST::targets.
inline constexpr uint16_t kAdjustLeft = 1;
inline constexpr uint16_t kAdjustRight = 2;
inline constexpr uint16_t kAdjustWidth = 4;
inline constexpr uint16_t kAdjustKerning = 8;

class ACTION_ADJUST : public ACTION_BASE {
 public:
  uint16_t targets = 0;
  int32_t amount = 0;
  int32_t shiftMask = 0;
  int32_t useMeasurementLine = 0;
  int32_t percent = 0;
  int32_t affectComposites = 1;

  explicit ACTION_ADJUST(CWnd* ownerWindow);
  QV_ACTION_PARAMETER_OPERATIONS
  // v adjusted by the amount: in units v + amount, in percent
  // v + trunc(|v| * amount / 100); saturated to 32 bits.
  int32_t Adjusted(int32_t v) const;
};

// Limit of the sidebearing values and band heights typed or read.
inline constexpr int32_t kActionMetricsLimit = 16000;
