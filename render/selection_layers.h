// The highlight of the glyph's selected element (its current kind, index
// and point) in the glyph view, and the highlights the hint replacement
// tool draws itself. Most are drawn in XOR so that a second paint takes
// them away. An index outside the current counts of its element draws
// nothing. Each painter leaves the DC's state as it found it.
#pragma once

#include <cstdint>

#include "model/glyph/viewport.h"
#include "render/canvas.h"
#include "render/glyph_rasterizer.h"

class FONT;

// By the glyph's selection kind: node (1), guide (2, 3), hint (4, 5), link
// (12, 13), point of a node (17), segment (18), anchor (19), vertical metric
// line (23, not in a blended view).
void PaintSelection(const GLYPH_RASTERIZER& glyph, const VIEWPORT& view, CANVAS& canvas, const RECT& client,
                    const FONT* font);
void PaintNodeHighlight(const GLYPH_RASTERIZER& glyph, const VIEWPORT& view, CANVAS& canvas, int32_t node);
void PaintAnchorHighlight(const GLYPH_RASTERIZER& glyph, const VIEWPORT& view, CANVAS& canvas, int32_t anchor);
// Direction 1 horizontal, 2 vertical.
void PaintGuideHighlight(const GLYPH_RASTERIZER& glyph, const VIEWPORT& view, CANVAS& canvas, int32_t direction,
                         int32_t index, const RECT& client);
void PaintHintHighlight(const GLYPH_RASTERIZER& glyph, const VIEWPORT& view, CANVAS& canvas, int32_t direction,
                        int32_t index, const RECT& client);
void PaintLinkHighlight(const GLYPH_RASTERIZER& glyph, const VIEWPORT& view, CANVAS& canvas, int32_t direction,
                        int32_t index, const RECT& client);
// A hatched band between the screen coordinates a and b across the client
// rectangle, with a line on each side, all in XOR.
void PaintXorBand(const GLYPH_RASTERIZER& glyph, const VIEWPORT& view, CANVAS& canvas, int32_t direction,
                  int32_t a, int32_t b, const RECT& client);
