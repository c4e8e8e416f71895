// Outline overlays the editing tools draw over the glyph view: contour
// directions (the reverse-contour and hint replacement tools), a stretch of
// outline and the contour starts (the start-point and hint replacement
// tools). Each leaves the DC's state as it found it.
#pragma once

#include <cstdint>

#include "model/glyph/viewport.h"
#include "render/canvas.h"
#include "render/glyph_rasterizer.h"

// An arrow head on every segment, closing segments of closed contours
// included; pen none: view pen 7.
void PaintContourDirections(const GLYPH_RASTERIZER& glyph, const VIEWPORT& view, CANVAS& canvas, HPEN pen);
// The outline from node first to node last (kept to the glyph's last node),
// moved by (dx, dy) pixels; pen none: view pen 16. A first node outside the
// outline draws nothing.
void PaintContourRange(const GLYPH_RASTERIZER& glyph, const VIEWPORT& view, CANVAS& canvas, int32_t first,
                       int32_t last, int32_t dx, int32_t dy, HPEN pen);
// A circle and the contour number at every contour start; with node
// numbers, every node's index under it. VF_NO_LABELS leaves the circles
// alone.
void PaintStartPoints(const GLYPH_RASTERIZER& glyph, const VIEWPORT& view, CANVAS& canvas, int32_t withNumbers);
