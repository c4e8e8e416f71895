#pragma once
// The rasterisers under the drawing calls: polygon scan conversion (28.4
// fixed point, pixel centres, top-left rule), cosmetic lines with GDI's
// pixel rule and styles, geometric strokes, and the pen and brush painting
// that the shape calls share.

#include "platform/gdi/dc.h"

#include <functional>
#include <vector>

namespace gdi {

using SpanFn = std::function<void(int32_t y, int32_t x0, int32_t x1)>;
using Polygons = std::vector<std::vector<FixPoint>>;

// Calls span(y, x0, x1) for the inside of the polygons on each row of
// [rowTop, rowBottom), rows in increasing order, spans of a row increasing
// and disjoint. A pixel is inside when its centre is; a centre on an edge
// belongs to the side on its right or below.
void ScanPolygons(const Polygons& polygons, bool winding, int32_t rowTop, int32_t rowBottom, const SpanFn& span);

// Fills polygons with the DC's selected brush (or the given one) in its mix
// mode and fill mode.
void FillPolygons(Dc& dc, const Polygons& polygons, bool winding, const Brush* brush);
// Strokes one figure (device 28.4 points) with the DC's pen. A cosmetic
// pen's style starts again unless `continueStyle` (the calls that go on from
// the current position), so that drawing a figure twice paints the same.
void StrokeFigure(Dc& dc, const FixPoint* points, size_t count, bool closed, bool continueStyle = false);
inline void StrokeFigure(Dc& dc, const std::vector<FixPoint>& points, bool closed, bool continueStyle = false) {
  StrokeFigure(dc, points.data(), points.size(), closed, continueStyle);
}
// One cosmetic line between device pixels with the DC's pen, excluding the
// end point; the style position carries on.
void CosmeticLine(Dc& dc, const Target& t, POINT a, POINT b);
// The outline polygons of a stroked figure (geometric pen of the given
// width, style, caps and joins), for filling with the winding rule.
Polygons StrokeOutline(const std::vector<FixPoint>& points, bool closed, double width, DWORD style,
                       const std::vector<DWORD>& dashes);

// Flattens a cubic Bezier (28.4 points) into `out` (the start point not
// included, the end point exactly).
void FlattenBezier(FixPoint p0, FixPoint p1, FixPoint p2, FixPoint p3, std::vector<FixPoint>& out);

}  // namespace gdi
