// POINT_FITTER: a CURVE_FITTER for runs of points that also measures how far
// the fitted curve lies from them, for the callers that must decide whether
// one curve is good enough (the outline approximation, the warps).
//
// The measure is the one the fit minimises, taken after rounding: 5040
// times the integral over u of u (1 - u) |C(u) - P(uL)|^2 for the rounded
// curve C. It is not divided by the number of points or by the length;
// callers compare it with their own thresholds.
//
// The CURVE_FITTER operations remain available but do not keep the sums
// that the measure needs: build a run only with Begin, LineTo and
// AddVector of this class.
#pragma once

#include <cstdint>

#include "model/fitting/curve_fitter.h"

class POINT_FITTER : public CURVE_FITTER {
 public:
  double error = 0.0;      // last GetCurve: the weighted squared deviation, times 5040
  double fitLength = 0.0;  // `length` at the last GetCurve
  int32_t pointCount = 0;  // LineTo calls since Begin
  double sumS = 0.0;       // 5040 x the integral of s |P(s)|^2 ds
  double sumS2 = 0.0;      // 5040 x the integral of s^2 |P(s)|^2 ds

  void Begin(const __POINT<double, double>& p);
  void LineTo(const __POINT<double, double>& p);
  // LineTo v.p0, then LineTo v.p1.
  void AddVector(const VECTOR& v);
  // The rounded fitted curve; sets `fitLength` and `error`. A path of
  // length 0 gives (start, start, end, end) rounded, error 0, and leaves
  // the handles and `fitted` alone.
  CURVE GetCurve(const __POINT<int32_t, int32_t>& t1, const __POINT<int32_t, int32_t>& t2);
};
