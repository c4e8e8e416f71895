// Whether a screen point lies inside a glyph as it is painted: its outline
// with its components, filled by the alternate (even-odd) rule, or by the
// winding (non-zero) rule when asked.
#pragma once

#include "model/geometry/point.h"
#include "model/glyph/glyph.h"

class VIEWPORT;

// The point is a screen pixel of the view; it counts as inside when its
// centre is, a centre on an edge going to the shape on its right or below
// (the fill rule of the program's regions). False for a glyph without
// nodes once its components are resolved, or when the outline cannot be
// flattened.
bool PointInGlyph(VIEWPORT* view, const GLYPH* glyph, SHORTPOINT point, const GLYPH_LIST* glyphs,
                  bool winding = false);

// The same test on polygons already flattened: `polygons` point counts
// (a single polygon when counts is null, of `total` points).
bool PointInPolygons(const __POINT<int32_t, int32_t>* points, const int32_t* counts,
                     int32_t polygons, int32_t total, SHORTPOINT point, bool winding = false);
