// The contour strokers: the contours of a one-master outline as GDI lines
// (StrokeContourPen) or anti-aliased into the canvas's pixel buffer
// (StrokeContourBlended), with closing segments, selection colouring,
// direction arrows, closepath marks and open-end crosses; and
// PaintGlyphContours, the anti-aliased painter of a glyph's contours.
#pragma once

#include <cstdint>
#include <memory>

#include "model/containers/exarray.h"
#include "model/glyph/viewport.h"
#include "model/outline/contour.h"
#include "platform/gdi/gdi.h"
#include "render/canvas.h"
#include "render/glyph_rasterizer.h"

// The painters' private one-master copy of a glyph's outline: every node
// with its points for the view's master (or the blend by the view's weights
// for master -1), in design units, each x grown by ceil(slant y - 0.5);
// headers unchanged.
std::unique_ptr<CONTOUR> MakeWorkingCopy(const CONTOUR& outline, const VIEWPORT& view, double slant);

// The weight of the view's master in its weight vector that decides the
// grey preview outline: 1 without a weight vector.
double ViewMasterWeight(const VIEWPORT& view);

void StrokeContourPen(const VIEWPORT& view, CANVAS& canvas, const CONTOUR& outline, HPEN openPen,
                      HPEN selectedPen, HPEN closedPen);
int32_t StrokeContourBlended(const VIEWPORT& view, CANVAS& canvas, const CONTOUR& outline, COLORREF normal,
                             COLORREF selected, COLORREF open);
void PaintGlyphContours(const GLYPH_RASTERIZER& glyph, const VIEWPORT& view, CANVAS& canvas, HPEN pen,
                        const EXARRAY<GLYPH*>* glyphs, double slant);

// The colour of a pen (0 for no pen).
COLORREF PenColor(HPEN pen);
