// TO_BSPLINE: turns cubic segments into the points of a quadratic outline,
// in which two consecutive off-curve points imply an on-curve point midway
// between them (the TrueType convention).
//
// For each cubic it tries, in order, one quadratic (the control point where
// the end tangents meet), two (control points at a fixed fraction along the
// handles) and chains of n whose implied on-curve points lie on the cubic at
// t = i / n, until every piece lies within the squared tolerance 2.0 of the
// cubic (about 1.41 units); a chain of 10 is taken untested. Cubics with a
// retracted handle are halved and their halves treated on their own. The
// decisions for several masters are taken once for all of them, so that
// every master gets the same number of points.
//
// Subclasses store the points: AddPoint receives one point, AddPoints one
// point per master. Nothing here allocates; the subclass may.
#pragma once

#include <cstdint>

#include "model/geometry/curve.h"
#include "model/geometry/point.h"

class TO_BSPLINE {
 public:
  // The last point reported on-curve through Start or AddOnCurve.
  __POINT<int32_t, int32_t> lastPoint;

  // One point: onCurve is 1 for an on-curve point, 0 for an off-curve one.
  virtual void AddPoint(const __POINT<int32_t, int32_t>& point, int32_t onCurve) = 0;
  // One point per master with the same meaning; the base does nothing.
  virtual void AddPoints(const __POINT<int32_t, int32_t>* points, int32_t onCurve,
                         int32_t masterCount);

  // Reports the curve's p0 on-curve and records it.
  void Start(const CURVE& curve);
  // Reports and records the point on-curve unless it is `lastPoint`.
  void AddOnCurve(const __POINT<int32_t, int32_t>& point);

  // 1 when the quadratic (a, c, b) lies within the squared tolerance 2.0 of
  // the curve between t0 and t1.
  int32_t CheckPiece(const CURVE& curve, double t0, double t1, const __POINT<double, double>& a,
                     const __POINT<int32_t, int32_t>& c, const __POINT<double, double>& b);

  // The fits answer 1 on success and 0 on failure. The plain forms report
  // the control points off-curve on success; the To forms write them to
  // `out` instead (nothing when `out` is null). None reports the end point.
  int32_t FitOne(const CURVE& curve);
  int32_t FitOneTo(const CURVE& curve, __POINT<int32_t, int32_t>* out);
  int32_t FitTwo(const CURVE& curve);
  int32_t FitTwoTo(const CURVE& curve, __POINT<int32_t, int32_t>* out);
  int32_t FitMany(const CURVE& curve, int32_t n);
  // `out` has room for n points. An odd n succeeds only when a handle is
  // retracted; n of 10 or more is not tested and always succeeds.
  int32_t FitManyTo(const CURVE& curve, int32_t n, __POINT<int32_t, int32_t>* out);

  // Reports the quadratic points of one cubic, ending with its end point
  // on-curve. The caller reports the contour's first point itself (Start)
  // and then calls AddCurve for each cubic in order.
  void AddCurve(const CURVE& curve);
  // The same for one cubic per master (1 to 16 masters), through AddPoints;
  // nothing is reported for the start points.
  void AddCurves(const CURVE* curves, int32_t masterCount);

 protected:
  TO_BSPLINE() = default;
  // Not virtual: receivers are never destroyed through this base.
  ~TO_BSPLINE() = default;
  TO_BSPLINE(const TO_BSPLINE&) = default;
  TO_BSPLINE& operator=(const TO_BSPLINE&) = default;
};
