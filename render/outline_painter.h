// PaintGlyphOutline: a glyph's editable outline on a canvas, for a master
// or a blend: contours, control vectors, node and control-point marks,
// connection ticks, the current node, components, the echo of the outline
// before an edit and coordinate labels.
#pragma once

#include <cstdint>

#include "model/containers/exarray.h"
#include "model/glyph/viewport.h"
#include "model/outline/contour.h"
#include "render/canvas.h"
#include "render/glyph_rasterizer.h"

// Columns of the node mark sheet (7 x 7 cells; rows in image/mask pairs).
enum : int32_t {
  kMarkCorner = 0,
  kMarkStart = 1,
  kMarkSmooth = 2,
  kMarkControl = 3,
  kMarkSpline = 4,
  kMarkTickSmooth = 5,
  kMarkTickCorner = 6,
  kMarkSelected = 8,  // added to columns 0-4
  kMarkTangent = 14,
  kMarkOpenSmoothStart = 15,
  kMarkTriangleSelected = 16,
};

// The painter's answer is not used by its callers.
int32_t PaintGlyphOutline(const GLYPH_RASTERIZER& glyph, const VIEWPORT& view, CANVAS& canvas, HPEN pen,
                          const EXARRAY<GLYPH*>* glyphs, int32_t active, double slant);

// The connection ticks of one curve segment: its start point, end point,
// first and second control point (design points), the start and end
// headers. smallMarks picks the small node sheet.
void PaintConnectionTicks(const VIEWPORT& view, const SHORTPOINT* points, CANVAS& canvas, uint16_t startHeader,
                          uint16_t endHeader, int32_t smallMarks);

// The "%d,%d" label of a design point.
void PaintPositionLabel(const GLYPH_RASTERIZER& glyph, const VIEWPORT& view, CANVAS& canvas,
                        const SHORTPOINT& design, COLORREF color);

// One control-vector line in device pixels.
void DrawVectorLine(CANVAS& canvas, int32_t x1, int32_t y1, int32_t x2, int32_t y2, COLORREF color);

// The sheet column of a node's mark in the default style (the glyph's last
// node takes the first node as its next) and in the simple style.
int32_t NodeMarkColumn(const CONTOUR& copy, int32_t index);
int32_t NodeMarkColumnByType(uint16_t header);
// The default-style column with a selection offset (0 or 8) and the next
// node given.
int32_t NodeMarkColumnFor(const CONTOUR& copy, int32_t index, const NODE* next, int32_t selectedOffset);
