// The outline, hint and TrueType actions: each wraps one operation of the
// glyph (remove hints, autohint, decompose, curve kinds, contour
// directions, extremes, remove overlap, make master, clean up, the
// TrueType program's steps) so that it runs over many glyphs.
#pragma once

#include <cstdint>

#include "actions/core/action_base.h"

// An action without parameters: its Apply is the operation of its id.
class ACTION_SIMPLE : public ACTION_BASE {
 public:
  ACTION_SIMPLE(int32_t typeId, CWnd* ownerWindow);
  int32_t Apply(GLYPH* glyph, FONT* font, int32_t master) override;
};

// Bits of ACTION_REMOVE::flags.
inline constexpr uint16_t kRemoveHorizontalHints = 0x01;
inline constexpr uint16_t kRemoveVerticalHints = 0x02;
inline constexpr uint16_t kRemoveLinks = 0x04;
inline constexpr uint16_t kRemoveHorizontalGuides = 0x10;
inline constexpr uint16_t kRemoveVerticalGuides = 0x20;

class ACTION_REMOVE : public ACTION_BASE {
 public:
  uint16_t flags = 7;

  explicit ACTION_REMOVE(CWnd* ownerWindow);
  QV_ACTION_PARAMETER_OPERATIONS
};

class ACTION_REVERSE_ALL : public ACTION_BASE {
 public:
  int32_t direction = 2;  // 0 reverse every contour, 1 TrueType, 2 PostScript

  explicit ACTION_REVERSE_ALL(CWnd* ownerWindow);
  QV_ACTION_PARAMETER_OPERATIONS
};

class ACTION_CLEANUP : public ACTION_BASE {
 public:
  int32_t extremes = 1;
  int32_t simplify = 1;
  int32_t level = 4;  // 1..5

  explicit ACTION_CLEANUP(CWnd* ownerWindow);
  QV_ACTION_PARAMETER_OPERATIONS
};

// The optimiser's levels are kept, read and written; applying refuses
// until the outline optimiser is in the program.
class ACTION_OPTIMIZE : public ACTION_BASE {
 public:
  int32_t simplify = 2;  // 0..4
  int32_t align = 2;     // 0..4

  explicit ACTION_OPTIMIZE(CWnd* ownerWindow);
  QV_ACTION_PARAMETER_OPERATIONS
};

// Make Master on a four-master glyph: the master at the opposite corner of
// the design square from m (the first two axes), or -1.
int32_t OppositeMaster(int32_t m, int32_t masterCount);
