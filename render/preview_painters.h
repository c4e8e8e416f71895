// The font preview's painters besides the text run: a size waterfall of one
// glyph, a strip of one glyph interpolated across the design space, and mark
// glyphs attached to a base glyph at their anchors. Each paints filled,
// anti-aliased glyphs inside a rectangle (left to right, right to left or
// vertically) from the view's mapping, and answers how far it got so that
// the preview can size its scroll range.
#pragma once

#include <cstdint>

#include "model/geometry/rect.h"
#include "render/glyph_run.h"

class CANVAS;
class FONT;
class VIEWPORT;

// Flags of the three painters (the preview's own, passed through).
enum : uint32_t {
  PREVIEW_BASELINE = 0x1,          // dotted baseline (horizontal layout only)
  PREVIEW_RIGHT_TO_LEFT = 0x8,
  PREVIEW_VERTICAL_WHEN_TALL = 0x10,  // vertical when width < height / 2
  PREVIEW_VERTICAL = 0x80,
  PREVIEW_SECOND_PASS = 0x8000,    // numbers of the waterfall; extent only; nothing
  PREVIEW_INVERSE = 0x10000,       // white glyphs
};

// One glyph at every point size of the list (the em at 96 pixels per inch).
// The second pass draws the sizes under the glyphs instead. The pen position
// after the last size (y in vertical layout, else x); 0 without font, glyph,
// sizes or count.
int32_t PaintSizeWaterfall(const VIEWPORT& view, CANVAS& canvas, const LONGRECT& rect, const FONT* font,
                           int32_t glyphIndex, const uint8_t* sizes, int32_t sizeCount, uint32_t flags);

// One glyph at evenly spaced positions of the design space, from the first
// point of every axis map to the last, as many as fit (at most 100). The
// rectangle's height in vertical layout, else its width; 0 without font or
// glyph.
int32_t PaintInterpolationStrip(const VIEWPORT& view, CANVAS& canvas, const LONGRECT& rect, const FONT* font,
                                int32_t glyphIndex, uint32_t flags);

// The run's items attached to the base glyph at its anchor anchorIndex: a
// mark (the glyph whose anchor name starts with "_") is moved so that its
// anchor lands on its partner's, and drawn in dark blue. Layout records, when
// given, take index, origin, end, advance, kerning and the ascender and
// descender lines of each item. The pen x after the last item in font
// units; 0 when the font, items, count, base glyph or anchor is missing.
int32_t PaintAnchorPreview(const VIEWPORT& view, CANVAS& canvas, const LONGRECT& rect, const GLYPH_RUN_ITEM* items,
                           int32_t count, const FONT* font, int32_t baseIndex, int32_t anchorIndex, uint32_t flags,
                           GLYPH_RUN_LAYOUT* layout);
