// Blending two outlines that were not drawn compatibly: the contours are
// paired (MatchContours), each pair's correspondence found (path_finder.h),
// both contours cut at the corresponding places and blended piece by
// piece. The second outline is rewritten compatibly: contours in the first
// outline's order, each starting at the node matching the first's start,
// cut into the same pieces, and its master `master2` replaced by the first
// outline's geometry. Only outlines take part.
#pragma once

#include <cstdint>
#include <memory>

#include "model/geometry/curve.h"
#include "model/outline/contour.h"

// The blend at rx, ry (0 the first outline, 1 the second) as a new
// one-master outline when rx >= 0 (empty when the contours do not pair),
// none for rx < 0. ok is 1 when the contours paired; outline2 is rewritten
// only then. outline1 never changes. A pair with a contour of length 0 (or
// no correspondence) adds nothing and keeps that contour of outline2.
std::unique_ptr<CONTOUR> BlendGlyphs(int32_t& ok, const CONTOUR* outline1, CONTOUR* outline2, int32_t master1,
                                     int32_t master2, double rx, double ry);
std::unique_ptr<CONTOUR> BlendGlyphsUniform(int32_t& ok, const CONTOUR* outline1, CONTOUR* outline2,
                                            int32_t master1, int32_t master2, double ratio);
// One pair of single contours; contour2 is rewritten unless the pair has
// no correspondence.
std::unique_ptr<CONTOUR> BlendContour(const CONTOUR* contour1, CONTOUR* contour2, int32_t master1, int32_t master2,
                                      double rx, double ry);
// Each point F + r (G - F), truncated toward zero.
CURVE BlendCurve(const CURVE& f, const CURVE& g, double rx, double ry);
