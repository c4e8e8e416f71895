// The filled glyph painters: PaintGlyphFilled through GDI (one path of lines
// and Bezier curves, or polygons from the outline flattener),
// PaintGlyphAntialiased through FreeType's grey scan converter into the
// canvas's pixel buffer, and DrawCharSubpixel, one character of the DC's
// installed font with colour fringes. The glyph painters paint a private
// copy and never change the glyph.
#pragma once

#include <cstdint>

#include "model/geometry/point.h"
#include "model/geometry/rect.h"
#include "model/glyph/glyph.h"
#include "platform/gdi/gdi.h"
#include "render/canvas.h"
#include "render/glyph_rasterizer.h"

class VIEWPORT;

// Flags of PaintGlyphFilled.
inline constexpr int32_t FILL_REMOVE_OVERLAP = 1;  // remove overlaps, fill without stroke

// Fills the glyph on the canvas's current DC with the brush (stock black
// when none) and the pen (by the options when none). With
// FILL_REMOVE_OVERLAP a failed overlap removal is thrown as its integer
// code after the copy is gone.
void PaintGlyphFilled(const GLYPH_RASTERIZER& ref, const VIEWPORT& view, CANVAS& canvas, HPEN pen, HBRUSH brush,
                      const GLYPH_LIST* glyphs, double slant, int32_t flags);
// Blends the glyph rendered anti-aliased into the pixel buffer (loaded on
// need) in the colour at opacity 0..100; without a buffer onto the DC at
// full opacity. The reference's raster option 1 makes each pixel ink or
// none (one-bit).
void PaintGlyphAntialiased(const GLYPH_RASTERIZER& ref, const VIEWPORT& view, CANVAS& canvas, COLORREF color,
                           const GLYPH_LIST* glyphs, double slant, int32_t opacity);
// One character of the DC's font at the pen position (x, baseline y) in
// black, with colour fringes of strength 0..100.
void DrawCharSubpixel(CANVAS& canvas, int32_t x, int32_t y, uint32_t ch, int32_t fringe);

// A quadratic segment from the DC's current position raised to a cubic:
// controls (P0 + 2C) / 3 and (E + 2C) / 3 with integer division.
void QuadToOnDC(HDC dc, const POINT& control, const POINT& end);
// Whether any part of the rectangle is visible on the DC.
int32_t RectVisibleOnDC(const LONGRECT& rect, HDC dc);

// The box of the glyph's outline in the view's screen coordinates, control
// points included, in 32 bits (exact at any zoom).
LONGRECT GlyphScreenBox(const VIEWPORT& view, const CONTOUR& outline, double slant);
