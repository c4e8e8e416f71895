// The filled glyph painters: PaintGlyphFilled through GDI (one path of lines
// and Bezier curves, or polygons from the outline flattener),
// PaintGlyphAntialiased through FreeType's grey scan converter into the
// canvas's pixel buffer, and DrawCharSubpixel, one character of the DC's
// installed font with colour fringes. The glyph painters paint a private
// copy and never change the glyph.
#pragma once

#include <cstdint>
#include <memory>

#include "model/geometry/point.h"
#include "model/geometry/rect.h"
#include "model/glyph/glyph.h"
#include "platform/gdi/gdi.h"
#include "render/canvas.h"
#include "render/glyph_rasterizer.h"

class VIEWPORT;

// Flags of PaintGlyphFilled.
inline constexpr int32_t FILL_REMOVE_OVERLAP = 1;  // remove overlaps, fill without stroke

// The overlap-removed outline a plain fill painted last, kept for the next
// paint of the same window. It is used again only while the outline it was
// made from (the glyph's prepared copy: the mask being edited, components
// decomposed, ends joined) is the same byte for byte, for the same master
// and the same open-contour option; anything else makes it afresh, so a
// changed glyph never shows a stale fill.
class FILL_CACHE {
 public:
  FILL_CACHE();
  ~FILL_CACHE();
  FILL_CACHE(const FILL_CACHE&) = delete;
  FILL_CACHE& operator=(const FILL_CACHE&) = delete;
  void Clear();

 private:
  friend struct FILL_CACHE_ACCESS;
  std::unique_ptr<GLYPH> source_;  // the prepared copy before the overlaps went
  int32_t master_ = 0;
  int32_t notFillOpen_ = 0;
  std::unique_ptr<GLYPH> result_;  // null when the removal failed with failure_
  int32_t failure_ = 0;
};

// Fills the glyph on the canvas's current DC with the brush (stock black
// when none) and the pen (by the options when none). With
// FILL_REMOVE_OVERLAP a failed overlap removal is thrown as its integer
// code after the copy is gone; a cache, when given, keeps the removal's
// result (or its failure) for the next paint.
void PaintGlyphFilled(const GLYPH_RASTERIZER& ref, const VIEWPORT& view, CANVAS& canvas, HPEN pen, HBRUSH brush,
                      const GLYPH_LIST* glyphs, double slant, int32_t flags, FILL_CACHE* cache = nullptr);
// Blends the glyph rendered anti-aliased into the pixel buffer (loaded on
// need) in the colour at opacity 0..100; without a buffer onto the DC at
// full opacity. The reference's raster option 1 makes each pixel ink or
// none (one-bit).
void PaintGlyphAntialiased(const GLYPH_RASTERIZER& ref, const VIEWPORT& view, CANVAS& canvas, COLORREF color,
                           const GLYPH_LIST* glyphs, double slant, int32_t opacity);
// The buffered anti-aliased fill keeps the coverage it converted last and
// mixes it again for the same outline in the same place; after this the
// next fill converts anew.
void ForgetFillCoverage();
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
