// The scale of the glyph window's rulers: how far apart the numbers and the
// ticks stand for a view mapping, and which tick indices a ruler draws.
// Indices count tens of font units (index i stands for 10 i units).
#pragma once

#include <cstdint>
#include <vector>

struct SCALEMAP;

// labelStep and tickStep in tick indices.
struct RULER_STEPS {
  int32_t labelStep;
  int32_t tickStep;
};

// The steps of the horizontal (vertical false) or vertical ruler. The
// horizontal ruler measures what 23 pixels cover when ticks get dense, the
// vertical one 16 pixels.
RULER_STEPS RulerSteps(const SCALEMAP& map, bool vertical);

enum RULER_TICK_KIND : int32_t { RULER_TICK_SHORT = 0, RULER_TICK_MEDIUM = 1, RULER_TICK_LONG = 2 };

struct RULER_TICK {
  int32_t index;
  RULER_TICK_KIND kind;  // long ticks carry the number 10 * index
};

RULER_TICK_KIND RulerTickKind(int32_t index, int32_t labelStep);

// The ticks of a horizontal ruler spanning font x from left to right,
// rising.
std::vector<RULER_TICK> HorizontalRulerTicks(int32_t left, int32_t right, const RULER_STEPS& steps);
// The ticks of a vertical ruler spanning font y from low to high, falling
// (top first).
std::vector<RULER_TICK> VerticalRulerTicks(int32_t low, int32_t high, const RULER_STEPS& steps);
