// The mask layer of a font's glyphs taken from another open font, glyph by
// glyph through equal names.
#pragma once

#include <cstdint>
#include <functional>

class FONT;
class WEIGHTVECTOR;

// Flag of AssignFontMask: every glyph of the font, adding the glyphs the
// font lacks as glyphs with only a mask.
inline constexpr int32_t ASSIGN_MASK_WHOLE_FONT = 0x1;

// Called with the source glyph reached and the source's glyph count; false
// ends the work there (a cancel).
using ASSIGN_MASK_PROGRESS = std::function<bool(int32_t done, int32_t total)>;

// The masks of target's glyphs become the source's outlines of the same
// names, scaled by the ratio of the two units per em and blended by the
// weights when given (without weights, a source of several masters must
// have the target's master count). Whole font: every glyph loses its mask
// first and the source's glyphs the target lacks are added with only a
// mask, the source's advance and the Unicode values the target does not
// use yet. Otherwise only the glyphs of the selected cells (one bit per
// cell, 32 cells a word, bits for cells 0 .. cellCount - 1; none: every
// glyph), a glyph without a source of its name losing its mask. Composite
// source glyphs are decomposed first; one that decomposes to nothing sets
// no mask. 0 when nothing could be done, else 1.
int32_t AssignFontMask(FONT& target, const FONT* source, const WEIGHTVECTOR* weights, int32_t flags,
                       const uint32_t* selection, int32_t cellCount, const ASSIGN_MASK_PROGRESS& progress);
