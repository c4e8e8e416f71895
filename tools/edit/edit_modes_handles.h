// The handles an add-point mode gives a new curve point placed in empty
// space after the end of an open contour: the first leaves the previous
// point along the direction in which the contour arrives there, the second
// comes into the new point, both sized from the chord so that the new
// curve continues the contour smoothly.
#pragma once

#include "model/geometry/point.h"

namespace edit_modes {

// For one master: P the previous node's position, q the new point, w the
// unit direction in which the contour arrives at P. c1 leaves P, c2 enters q.
// Coordinates are rounded as the model rounds (ceil(v - 0.5)).
void AddCurveHandles(__POINT<double, double> w, SHORTPOINT P, SHORTPOINT q, SHORTPOINT* c1, SHORTPOINT* c2);

}  // namespace edit_modes
