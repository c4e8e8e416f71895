// The parameters of the edit tool's Scale, Rotate and Slant drags, from the
// pointer's offset to the centre in font units. The drag rebuilds the
// outline from its copy with these on every move, so they never
// accumulate.
#pragma once

#include "model/geometry/point.h"

namespace edit_transform {

// 250 font units of offset add a factor of 1.
inline constexpr double kScalePerUnit = 0.004;

// sx = 1 + 0.004 dx, sy = 1 + 0.004 dy.
void ScaleFactors(int32_t dx, int32_t dy, double* sx, double* sy);

// The turn from the base direction (s0, c0) (sine, cosine) to the offset's
// direction ((1, 0) for no offset).
void RotationOf(int32_t dx, int32_t dy, double s0, double c0, double* sine, double* cosine);

// Shear factors dx / k, dy / k with k a third of the units per em (333.33
// without a font: unitsPerEm 0).
void ShearOf(int32_t dx, int32_t dy, int32_t unitsPerEm, double* a, double* b);

// The slant angle in degrees the transformation panel shows for the
// horizontal shear a: past 1 or -1 it runs on from 90 and -90 degrees.
double SlantAngleDegrees(double a);

// Scale with Shift and Ctrl: the offset in whole multiples of 250 units.
SHORTPOINT WholeFactorOffset(SHORTPOINT offset);

// Scale with Shift and Alt: the shorter axis takes the longer one's offset,
// value and sign.
SHORTPOINT ProportionalOffset(SHORTPOINT offset);

}  // namespace edit_transform
