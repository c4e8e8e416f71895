// DCURVE: a cubic segment in doubles, for the tolerance tests of the
// quadratic conversions, which must compare against the unrounded curve.
#pragma once

#include <cstdint>

#include "model/geometry/curve.h"
#include "model/geometry/point.h"

struct DCURVE {
  __POINT<double, double> P0;
  __POINT<double, double> P1;
  __POINT<double, double> P2;
  __POINT<double, double> P3;

  DCURVE() = default;
  explicit DCURVE(const CURVE& c);

  // (1-t)^3 P0 + 3t(1-t)^2 P1 + 3t^2(1-t) P2 + t^3 P3.
  __POINT<double, double> PointAt(double t) const;
  // The part between t0 and t1, unrounded: its control points are the
  // blossom values B(t0,t0,t0), B(t0,t0,t1), B(t0,t1,t1), B(t1,t1,t1).
  DCURVE SubCurve(double t0, double t1) const;
};

// The piece test of the quadratic conversions: 1 when the quadratic from a
// over the control point c to b lies within the squared tolerance of the
// curve between t0 and t1. It measures the control points of the
// difference between the curve's part and the quadratic raised to a cubic:
// the ends directly, the inner ones blended three quarters toward them from
// the neighbouring end difference; each squared length must be at most the
// tolerance (exactly the tolerance passes).
int32_t QuadraticPieceWithin(const CURVE& curve, double t0, double t1,
                             const __POINT<double, double>& a,
                             const __POINT<int32_t, int32_t>& c,
                             const __POINT<double, double>& b, double tolerance);
