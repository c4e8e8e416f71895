// The point functions of the node transformations. r is twice the centre
// (the move takes it whole as its offset); results are rounded with halves
// down (the slant truncates) and kept inside the 16-bit range.
#pragma once

#include "model/geometry/point.h"

// params: sx, sy.
SHORTPOINT ScalePoint(SHORTPOINT p, const double* params, SHORTPOINT r);
// params unused; p + r.
SHORTPOINT MovePoint(SHORTPOINT p, const double* params, SHORTPOINT r);
// params: the mirror line's direction as a unit vector.
SHORTPOINT MirrorPoint(SHORTPOINT p, const double* params, SHORTPOINT r);
// params: kx, ky.
SHORTPOINT SlantPoint(SHORTPOINT p, const double* params, SHORTPOINT r);
// params: sine, cosine.
SHORTPOINT RotatePoint(SHORTPOINT p, const double* params, SHORTPOINT r);
