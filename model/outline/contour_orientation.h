// Giving each contour of an outline the direction its nesting calls for.
#pragma once

#include <cstdint>

class CONTOUR;

// Outer contours run clockwise (outerClockwise 1, y up) or counter-
// clockwise (0); a contour inside an odd number of others runs the other
// way. Master 0 decides. Each contour is flattened on its own, so that a
// contour that flattens to nothing leaves the others matched to their own
// shapes. A contour whose move node bears the open mark is never reversed
// but still counts for the nesting of the others. The owner's node
// references follow. A null outline changes nothing.
void CorrectContourDirections(CONTOUR* outline, int32_t outerClockwise);
