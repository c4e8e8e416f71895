// The reference layers of the glyph view: the background image, the grid,
// the font's vertical metrics with the measurement line, the alignment
// zones, the ideographic em box and the glyph's metric lines. Each painter
// tests its own view flag, returns at once when it is clear, and leaves the
// DC's state as it found it. Client rectangles are the view's, in pixels.
#pragma once

#include <cstdint>

#include "model/glyph/viewport.h"
#include "render/canvas.h"
#include "render/glyph_rasterizer.h"

class FONT;

// VF_BITMAP: the glyph's one-bit image stretched over its rectangle.
void PaintBackgroundImage(const GLYPH_RASTERIZER& glyph, const VIEWPORT& view, CANVAS& canvas);
// VF_GRID: lines at multiples of the view's grid step, at least about ten
// pixels apart.
void PaintGrid(const GLYPH_RASTERIZER& glyph, const VIEWPORT& view, CANVAS& canvas, const RECT& client);
// VF_VERTICAL_METRICS: x height, ascender, descender and caps height of
// the view's master (or blend) with their marks; the measurement line.
void PaintVerticalMetrics(const VIEWPORT& view, CANVAS& canvas, const FONT& font, const RECT& client);
// VF_BLUES: the blue value and other blue zones as half-tone bands.
void PaintAlignmentZones(const VIEWPORT& view, CANVAS& canvas, const FONT& font, const RECT& client);
// VF_METRICS: the ideographic em box (the window calls it only with the
// option PaintJapanese).
void PaintEmBox(const GLYPH_RASTERIZER& glyph, const VIEWPORT& view, CANVAS& canvas, const RECT& client,
                int32_t unitsPerEm);
// VF_METRICS: origin, advance, baseline, advance height, vertical value
// and reference point, less what the glyph reference's hide flags leave
// out; the other shown masters' advances.
void PaintGlyphMetrics(const GLYPH_RASTERIZER& glyph, const VIEWPORT& view, CANVAS& canvas, const RECT& client);

// The grid spacing for a step and a scale: k = round(10 / (|scale| x
// step)), k x step when k > 0, else the step (a step of 0 or less is 1).
int32_t GridSpacing(int32_t step, double scale);
