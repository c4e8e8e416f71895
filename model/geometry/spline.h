// The quadratic Bezier segment of the outline model.
//
// Which scale a SHORTSPLINE carries is the caller's convention: the contour
// iterator hands out quadratic segments in doubled coordinates, so that the
// implied on-curve point between two control points stays integral.
// FlattenDoubled and SplitAtLine assume doubled coordinates; everything else
// works in whatever scale the segment has.
#pragma once

#include <cstdint>

#include "model/geometry/curve.h"
#include "model/geometry/flatten.h"
#include "model/geometry/point.h"
#include "model/geometry/rect.h"
#include "model/geometry/segment.h"

// B(t) = (1 - t)^2 p0 + 2t(1 - t) p1 + t^2 p2, t in 0..1.
struct SHORTSPLINE {
  __POINT<int32_t, int32_t> p0;
  __POINT<int32_t, int32_t> p1;
  __POINT<int32_t, int32_t> p2;

  constexpr SHORTSPLINE() = default;
  constexpr SHORTSPLINE(const __POINT<int32_t, int32_t>& a, const __POINT<int32_t, int32_t>& b,
                        const __POINT<int32_t, int32_t>& c)
      : p0(a), p1(b), p2(c) {}
  bool operator==(const SHORTSPLINE&) const = default;

  __POINT<double, double> PointAt(double t) const;
  // The parts from 0 to t and from t to 1; the kept end point is copied.
  SHORTSPLINE SplitFirst(double t) const;
  SHORTSPLINE SplitSecond(double t) const;
  // The part between parameters a and b, reversed when a > b.
  SHORTSPLINE Segment(double a, double b) const;
  LONGRECT GetControlBounds() const;
  // The tangent turned a quarter clockwise (y up), unit length; (0, 0)
  // where the tangent vanishes.
  __POINT<double, double> NormalAt(double t) const;
  int32_t IsOutOfRange() const;

  // The same curve as a cubic: control points (p0 + 2 p1) / 3 and
  // (2 p1 + p2) / 3, truncated toward zero.
  CURVE ToCubic() const;
  // Flattening of that cubic (see CURVE::Flatten).
  int32_t Flatten(__POINT<int32_t, int32_t>* points, int32_t n) const;
  int32_t FlattenSamples(FLATTEN_SAMPLE* samples, int32_t n) const;
  // Halves the doubled coordinates (toward zero) and flattens.
  int32_t FlattenDoubled(__POINT<int32_t, int32_t>* points, int32_t n) const;

  // The nearest point to the query among samples[0..count] (samples[0] is
  // p0 at step 0); 1 when within tolerance. The end sample is never taken
  // as a vertex.
  int32_t NearestOnSamples(HIT_RECORD& hit, const FLATTEN_SAMPLE* samples, int32_t count) const;
  int32_t HitTest(HIT_RECORD& hit, int32_t n) const;
  // Cuts where the segment (doubled coordinates) crosses the line (single
  // scale), as CURVE::SplitAtLine does; 1 when it cut.
  int32_t SplitAtLine(const CURVE_PIECE_CALLBACK& callback, const VECTOR& line, int32_t n) const;
};

// p turned about the centre: sc = (sine, cosine) of the angle,
// counter-clockwise with y up; each coordinate rounded (halves toward
// negative infinity) but kept as a double.
__POINT<double, double> RotateAround(const __POINT<double, double>& p,
                                     const __POINT<double, double>& sc,
                                     const __POINT<double, double>& centre);
