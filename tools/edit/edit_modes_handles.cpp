/*
 * Computes the two handles for a curve appended after an open contour's end. k1 and k2 scale the
 * chord length L according to how far the arrival direction w, the chord E and the direction D
 * from q towards the tangent point T turn from each other. Offset then rounds each handle into
 * short coordinates.
 */
#include "tools/edit/edit_modes_handles.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "model/geometry/rounding.h"

namespace edit_modes {

namespace {

using DPOINT = __POINT<double, double>;

// For unit vectors this is the sine of the signed angle between them.
double Cross(DPOINT a, DPOINT b) { return a.x * b.y - a.y * b.x; }

// R: each coordinate rounded.
SHORTPOINT Offset(SHORTPOINT from, double dx, double dy) {
  return SHORTPOINT(int16_t(int32_t(from.x) + RoundToInt(dx)), int16_t(int32_t(from.y) + RoundToInt(dy)));
}

}  // namespace

void AddCurveHandles(__POINT<double, double> w, SHORTPOINT P, SHORTPOINT q, SHORTPOINT* c1, SHORTPOINT* c2) {
  const int64_t ex = int64_t(q.x) - P.x;
  const int64_t ey = int64_t(q.y) - P.y;
  const double L = std::sqrt(double(ex * ex + ey * ey));
  const DPOINT E = DPOINT(double(ex), double(ey)).UnitVectorD();
  const SHORTPOINT T = Offset(P, w.x * L / 2, w.y * L / 2);
  const DPOINT D = DPOINT(double(int32_t(T.x) - q.x), double(int32_t(T.y) - q.y)).UnitVectorD();
  // Each factor is floored at 0, so any cross product under 0.33/0.55197, about 0.598, leaves that
  // handle at 0.33 of the chord.
  const double a = std::max(0.0, std::fabs(Cross(D, E)) * 0.55197 - 0.33);
  const double b = std::max(0.0, std::fabs(Cross(w, E)) * 0.55197 - 0.33);
  const double s = std::fabs(Cross(w, D));
  const double k1 = (a * s + 0.33) * L;
  const double k2 = (b * s + 0.33) * L;
  *c1 = Offset(P, w.x * k1, w.y * k1);
  *c2 = Offset(q, D.x * k2, D.y * k2);
}

}  // namespace edit_modes
