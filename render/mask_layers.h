// The mask layers of the glyph view (the font's global mask, the glyph's
// own mask) and the layers of the other masters of a multiple-master glyph.
// A mask contour is painted through a temporary glyph that borrows its
// node block and always gives it back. Each painter leaves the DC's state
// as it found it; those that blend load the canvas's pixel buffer.
#pragma once

#include <cstdint>

#include "model/containers/exarray.h"
#include "model/glyph/viewport.h"
#include "model/outline/contour.h"
#include "render/canvas.h"
#include "render/glyph_rasterizer.h"

// The fixed colour of master i (0 to 15); 0 outside.
COLORREF MasterColor(int32_t i);
// Each channel less 40, and 0 below 40 (low 24 bits).
COLORREF DarkerMaskColor(uint32_t color);
// Smooth mode of the glyph window: the options EditSmoothOutline and
// EditAllSmooth both set.
bool SmoothViewMode();

// VF_TEMPLATE: the global mask's contours, anti-aliased (smooth mode).
void PaintGlobalMask(const GLYPH_RASTERIZER& glyph, const VIEWPORT& view, CANVAS& canvas, CONTOUR* contour);
// VF_TEMPLATE, plain mode only: the global mask as polylines.
void PaintGlobalMaskLines(const GLYPH_RASTERIZER& glyph, const VIEWPORT& view, CANVAS& canvas, CONTOUR* contour);
// VF_MASK: the glyph's mask, anti-aliased (smooth mode).
void PaintMask(const GLYPH_RASTERIZER& glyph, const VIEWPORT& view, CANVAS& canvas);
// VF_MASK: in plain mode the mask as polylines; in both modes its node
// marks and contour numbers.
void PaintMaskLines(const GLYPH_RASTERIZER& glyph, const VIEWPORT& view, CANVAS& canvas);
// The other shown masters' outlines in their colours (plain mode), then the
// glyph's own outline with its nodes.
void PaintMasterOutlines(const GLYPH_RASTERIZER& glyph, const VIEWPORT& view, CANVAS& canvas,
                         const EXARRAY<GLYPH*>* glyphs, double slant);
// The selected points of the view's master (a master the window shows
// besides its own) as crosses, and the lines joining them across the shown
// masters, by the options EditShowMasterPoints and EditConnectMasters.
void PaintMasterPoints(const GLYPH_RASTERIZER& glyph, const VIEWPORT& view, CANVAS& canvas, COLORREF color,
                       int32_t withControlPoints);
