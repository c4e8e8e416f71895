/*
 * Converts an integer CURVE to doubles, evaluates it, cuts out any parameter range unrounded, and
 * tests a quadratic against such a range. QuadraticPieceWithin builds the DCURVE, takes
 * SubCurve(t0, t1), then checks end and inner control-point differences in turn, returning 0 at
 * the first whose squared length exceeds the tolerance.
 */
#include "model/fitting/dcurve.h"

#include "model/geometry/segment.h"

using DPoint = __POINT<double, double>;
using IPoint = __POINT<int32_t, int32_t>;

namespace {

using geom::ToDouble;

double LengthSquared(const DPoint& p) { return p.x * p.x + p.y * p.y; }

}  // namespace

DCURVE::DCURVE(const CURVE& c)
    : P0(ToDouble(c.p0)), P1(ToDouble(c.p1)), P2(ToDouble(c.p2)), P3(ToDouble(c.p3)) {}

DPoint DCURVE::PointAt(double t) const {
  const double u = 1 - t;
  return P0 * (u * u * u) + P1 * (3 * t * u * u) + P2 * (3 * t * t * u) + P3 * (t * t * t);
}

DCURVE DCURVE::SubCurve(double t0, double t1) const {
  const double s = 1 - t0;
  const double r = 1 - t1;
  DCURVE out;
  out.P0 = PointAt(t0);
  // With t0 = 0 and t1 = 1, s = 1 and r = 0, so out.P1 reduces to P1 and out.P2 to P2, giving back
  // the whole curve.
  out.P1 = P0 * (s * s * r) + P1 * (s * (2 * t0 * r + t1 * s)) + P2 * (t0 * (2 * t1 * s + t0 * r)) +
           P3 * (t0 * t0 * t1);
  out.P2 = P0 * (s * r * r) + P1 * (r * (2 * t1 * s + t0 * r)) + P2 * (t1 * (2 * t0 * r + t1 * s)) +
           P3 * (t0 * t1 * t1);
  out.P3 = PointAt(t1);
  return out;
}

int32_t QuadraticPieceWithin(const CURVE& curve, double t0, double t1, const DPoint& a,
                             const IPoint& c, const DPoint& b, double tolerance) {
  constexpr double kThird = 0.3333333333333333;
  const DCURVE s = DCURVE(curve).SubCurve(t0, t1);
  const DPoint e0 = s.P0 - a;
  if (LengthSquared(e0) > tolerance) return 0;
  const DPoint e3 = s.P3 - b;
  if (LengthSquared(e3) > tolerance) return 0;
  const DPoint c2 = ToDouble(c) * 2.0;
  // (a + 2c) / 3 is the quadratic's first control point raised to a cubic; e1 moves three quarters
  // from e0 toward that inner difference.
  const DPoint e1 = e0 + ((s.P1 - (a + c2) * kThird) - e0) * 0.75;
  if (LengthSquared(e1) > tolerance) return 0;
  const DPoint e2 = e3 + ((s.P2 - (b + c2) * kThird) - e3) * 0.75;
  if (LengthSquared(e2) > tolerance) return 0;
  return 1;
}
