// What compiling a glyph's visual hinting commands into TrueType
// instructions shares with its tests and the pre-program: the encoding of a
// delta step and the round state of a command's rounding value. The
// compilation itself is TT_HINTING_BUILDER::BuildGlyphProgram
// (tt_font_program.h).
#pragma once

#include <cstdint>

// The 4-bit selector of a DELTA entry for a step of -8..-1 or 1..8 eighths
// (0 stands for -8, so 0 has none of its own: a step of 0 is never emitted).
inline int32_t TTDeltaSelector(int32_t step) { return step < 0 ? step + 8 : step + 7; }

// The round state (TT_ROUND_*) of a command's rounding value: 0 grid,
// 1 down, 2 up, 3 half grid, 4 double grid; -1 for any other value, which
// keeps the current state.
int32_t TTRoundStateOf(int32_t rounding);
