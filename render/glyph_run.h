// The glyph run painters: PaintGlyphPreview lays out and paints a run of
// glyph items (offsets, kerning, advance overrides, line breaks, right to
// left, vertical, flipped) and records where each went; PaintTextString
// paints a sample text in one row with kerning.
#pragma once

#include <cstdint>

#include "model/geometry/rect.h"
#include "platform/gdi/gdi.h"

class CANVAS;
class FONT;
class VIEWPORT;

inline constexpr int32_t kRunLineBreak = -2;    // the line-break placeholder item
inline constexpr int32_t kRunNoKerning = 22222; // an item's kerning x: no pair
inline constexpr int32_t kRunNotMeasured = 0xFFFFF;  // a sidebearing not measured

// One input item.
struct GLYPH_RUN_ITEM {
  int32_t glyphIndex = -1;   // -2 line break; outside the list: no glyph
  int32_t offsetX = 0;       // font units, before the glyph and removed after it
  int32_t offsetY = 0;
  int32_t kernX = kRunNoKerning;  // after the glyph
  int32_t kernY = 0;
  int32_t reserved1 = 0;
  int32_t reserved2 = 0;
  int32_t advance = 0;       // replaces the glyph's own with flag 8
  uint16_t flags = 0;        // 4 highlighted, 8 advance override, 0x10 line break
};

// One output record per item, and one after the last.
struct GLYPH_RUN_LAYOUT {
  int32_t glyphIndex = 0;
  int32_t originX = 0;       // device pixels
  int32_t endX = 0;          // where the advance ends (PaintTextString: the next glyph's x)
  int32_t leftSidebearing = 0;   // font units, kRunNotMeasured when not measured
  int32_t rightSidebearing = 0;
  int32_t advance = 0;       // font units
  int32_t kernX = 0;
  int32_t baseline = 0;      // device pixels
  int32_t ascenderY = 0;
  int32_t descenderY = 0;
  int32_t line = 0;
  SHORTRECT bounds;          // the glyph's screen bounds
  int32_t adjustX = 0;       // replayed layouts (option 0x1000); written 0
  int32_t adjustY = 0;
};

// Options of PaintGlyphPreview.
enum : uint32_t {
  RUN_BASELINES = 0x1,
  RUN_ORIGIN_CROSSES = 0x2,
  RUN_KERNING_ARROWS = 0x4,
  RUN_RIGHT_TO_LEFT = 0x8,
  RUN_VERTICAL_WHEN_TALL = 0x10,
  RUN_MARKS_NO_ADVANCE = 0x20,
  RUN_MEASURE_AT_LINE = 0x40,
  RUN_VERTICAL = 0x80,
  RUN_HIGHLIGHT = 0x100,
  RUN_LINE_BREAKS = 0x200,
  RUN_WRAP = 0x400,
  RUN_REPLAY = 0x1000,
  RUN_FLIP_VERTICAL = 0x2000,
  RUN_FLIP_HORIZONTAL = 0x4000,
  RUN_LAYOUT_ONLY = 0x8000,
};

struct GLYPH_RUN_OPTIONS {
  uint32_t flags = 0;
  int32_t skipIndex = -1;      // the item laid out but not painted
  COLORREF highlightColor = 0x0000FF;
  COLORREF normalColor = 0;
};

// The pen's total advance in font units (y in vertical layout); 0 without a
// font, items or count. layout (when given) has room for layoutCapacity
// records: count + 1 holds every item and the position after the run;
// nothing is written beyond the capacity.
int32_t PaintGlyphPreview(const VIEWPORT& view, CANVAS& canvas, const LONGRECT& rect, const GLYPH_RUN_ITEM* items,
                          int32_t count, const FONT* font, GLYPH_RUN_LAYOUT* layout, int32_t layoutCapacity,
                          const GLYPH_RUN_OPTIONS& options);

// The number of glyphs of the 8-bit text (at most 512); 0 without a font or
// text. Records go to layout up to layoutCapacity.
int32_t PaintTextString(const VIEWPORT& view, CANVAS& canvas, const char* text, const LONGRECT& rect, const FONT* font,
                        GLYPH_RUN_LAYOUT* layout, int32_t layoutCapacity, int32_t kerning, int32_t skipIndex,
                        int32_t layoutOnly, COLORREF color);
