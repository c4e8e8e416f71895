/*
 * Pure functions from the pointer's offset to the centre to the Scale, Rotate and Slant parameters
 * and to the values the panel shows.
 */
#include "tools/edit/edit_transform_params.h"

#include <cmath>
#include <cstdlib>

#include "model/geometry/rounding.h"

namespace edit_transform {

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;

}  // namespace

void ScaleFactors(int32_t dx, int32_t dy, double* sx, double* sy) {
  *sx = 1.0 + kScalePerUnit * dx;
  *sy = 1.0 + kScalePerUnit * dy;
}

// Sine and cosine of the angle difference: base (0, 1) and offset (0, 5) give sine 1, cosine 0, a
// quarter turn.
void RotationOf(int32_t dx, int32_t dy, double s0, double c0, double* sine, double* cosine) {
  __POINT<double, double> v = __POINT<double, double>(double(dx), double(dy)).UnitVectorD();
  if (dx == 0 && dy == 0) v = {1.0, 0.0};
  *sine = c0 * v.y - s0 * v.x;
  *cosine = s0 * v.y + c0 * v.x;
}

void ShearOf(int32_t dx, int32_t dy, int32_t unitsPerEm, double* a, double* b) {
  // With upm 1000, k is 333.33, so an offset of 333 units gives a shear of about 1.
  const double k = unitsPerEm > 0 ? unitsPerEm / 3.0 : 333.33;
  *a = dx / k;
  *b = dy / k;
}

double SlantAngleDegrees(double a) {
  double whole = 0;
  // Past 1 only the fractional part is turned into an angle: a 1.5 gives 90 plus atan 0.5, about
  // 116.6 degrees.
  if (a > 1) return 90.0 + std::atan(std::modf(a, &whole)) * kDegreesPerRadian;
  if (a < -1) return -90.0 + std::atan(-std::modf(-a, &whole)) * kDegreesPerRadian;
  return std::atan(a) * kDegreesPerRadian;
}

// Offset 300 gives 1.2, rounded to 1, then 250 units.
SHORTPOINT WholeFactorOffset(SHORTPOINT offset) {
  return SHORTPOINT(int16_t(RoundToInt(offset.x * kScalePerUnit) * 250),
                    int16_t(RoundToInt(offset.y * kScalePerUnit) * 250));
}

SHORTPOINT ProportionalOffset(SHORTPOINT offset) {
  // Offset (30, -80) gives (-80, -80); equal magnitudes keep x.
  if (std::abs(int32_t(offset.x)) < std::abs(int32_t(offset.y))) return SHORTPOINT(offset.y, offset.y);
  return SHORTPOINT(offset.x, offset.x);
}

}  // namespace edit_transform
