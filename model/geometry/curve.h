// The cubic Bezier segment of the outline model: evaluation, derivatives,
// splitting, bounds, length, straightness and arc handles (curve.cpp),
// flattening (flatten.cpp), and hit testing and cutting into pieces
// (curve_split.cpp). A cut where a line crosses is placed where the
// flattened curve crosses it and then moved onto the curve's own crossing.
//
// Every derived point is computed in doubles and rounded with RoundToPoint,
// so that results are reproducible to the unit.
#pragma once

#include <cstdint>
#include <functional>

#include "model/geometry/flatten.h"
#include "model/geometry/point.h"
#include "model/geometry/rect.h"
#include "model/geometry/segment.h"

// B(t) = (1-t)^3 p0 + 3t(1-t)^2 p1 + 3t^2(1-t) p2 + t^3 p3, t in 0..1.
struct CURVE {
  __POINT<int32_t, int32_t> p0;
  __POINT<int32_t, int32_t> p1;
  __POINT<int32_t, int32_t> p2;
  __POINT<int32_t, int32_t> p3;

  constexpr CURVE() = default;
  constexpr CURVE(const __POINT<int32_t, int32_t>& a, const __POINT<int32_t, int32_t>& b,
                  const __POINT<int32_t, int32_t>& c, const __POINT<int32_t, int32_t>& d)
      : p0(a), p1(b), p2(c), p3(d) {}
  // From a start point and the three points that follow it (first control
  // point, second control point, end point).
  CURVE(const __POINT<int32_t, int32_t>& start, const __POINT<int32_t, int32_t>* rest)
      : p0(start), p1(rest[0]), p2(rest[1]), p3(rest[2]) {}
  bool operator==(const CURVE&) const = default;

  // Inline: the curve walks evaluate it at every step.
  __POINT<double, double> PointAt(double t) const {
    const double u = 1 - t;
    const double c0 = u * u * u, c1 = 3 * t * u * u, c2 = 3 * t * t * u, c3 = t * t * t;
    return __POINT<double, double>(((p0.x * c0 + p1.x * c1) + p2.x * c2) + p3.x * c3,
                                   ((p0.y * c0 + p1.y * c1) + p2.y * c2) + p3.y * c3);
  }
  double XAt(double t) const;
  double YAt(double t) const;
  // Unit vectors along and across B'(t); (0, 0) where B'(t) is zero. The
  // normal is (B'.y, -B'.x) normalised.
  __POINT<double, double> TangentAt(double t) const;
  __POINT<double, double> NormalAt(double t) const;
  // The first non-zero of p1 - p0, p2 - p0, p3 - p0; the last of
  // p2 - p3, p1 - p3, p0 - p3.
  __POINT<int32_t, int32_t> StartDirection() const;
  __POINT<int32_t, int32_t> EndDirection() const;

  // The parts from 0 to t and from t to 1. Both share the rounded split
  // point; the handles beside it are rounded as offsets from it.
  CURVE SplitLeft(double t) const;
  CURVE SplitRight(double t) const;
  // The part from t1 to t2 (reversed when t1 > t2).
  CURVE SubCurve(double t1, double t2) const;
  // The parts from 0 to t and from t to 1 (SplitLeft and SplitRight).
  CURVE PartTo(double t) const { return SplitLeft(t); }
  CURVE PartFrom(double t) const { return SplitRight(t); }

  // The box of the four points.
  LONGRECT ControlBounds() const;
  // The exact bounds, widened to whole units.
  LONGRECT GetBounds() const;
  // A cheaper integer bound that is never larger than the control box.
  LONGRECT EstimateBounds() const;
  // The arc length by Simpson's rule over n intervals (raised to an even
  // count, at least 2).
  double Length(int32_t n) const;
  // 1 when the curve can stand for its chord: both handles lie within half a
  // unit of the chord, with their feet strictly inside it.
  int32_t IsStraight() const;
  // Moves both control points to make a circular-looking arc between the
  // end tangents; 1 when done, 0 and no change when the tangents do not meet
  // ahead of both ends or the move would be too large.
  int32_t SetArcHandles();
  // (x, y, z): the inflection parameters are the roots of
  // x t^2 - y t + z = 0; all zero when the four points are collinear.
  void InflectionCoefficients(double& x, double& y, double& z) const;
  int32_t IsOutOfRange() const;

  // Flattening: at most min(n, 40) entries, the last exactly p3; answers the
  // count written. Out-of-range and tiny curves write p3 alone and answer 1
  // when it differs from p0, else 0.
  int32_t Flatten(__POINT<int32_t, int32_t>* points, int32_t n) const;
  int32_t FlattenSamples(FLATTEN_SAMPLE* samples, int32_t n) const;
  // The sum of the three leg lengths p0-p1, p1-p2, p2-p3.
  double ControlPolygonLength() const;

  // The nearest point to the query among samples[0..count] (samples[0] is
  // p0 at step 0); 1 when it is within tolerance. Neither end sample is
  // taken as a vertex: the ends count only through a perpendicular foot.
  int32_t NearestOnSamples(HIT_RECORD& hit, const FLATTEN_SAMPLE* samples, int32_t count) const;
  // The hit test on the curve flattened with n steps (40 in the glyph hit
  // test).
  int32_t HitTest(HIT_RECORD& hit, int32_t n) const;

  // Cuts at the parameters where x (flags 1) and/or y (flags 2) has an
  // extreme; 0x1000 merges cuts closer than about 28 units. Pieces whose
  // end rounds to their start are merged with the next.
  void SplitAtExtremes(const CURVE_PIECE_CALLBACK& callback, int32_t flags) const;
  // Cuts where the curve, flattened with n steps, crosses the line segment
  // from a to b, each cut moved onto the curve's own crossing of the line;
  // where only the rounded flattening crosses, no cut. 1 when it cut.
  int32_t SplitAtLine(const CURVE_PIECE_CALLBACK& callback, const __POINT<int32_t, int32_t>& a,
                      const __POINT<int32_t, int32_t>& b, int32_t n) const;

  // Joining (model/fitting/curve_join.cpp): this curve becomes one cubic
  // fitted to it followed by the other segment, leaving in this curve's
  // start direction when useStart is set and arriving in the other's end
  // direction when useEnd is set (otherwise that end is free).
  void Join(const CURVE& other, int32_t useStart, int32_t useEnd);
  void JoinVector(const VECTOR& other, int32_t useStart, int32_t useEnd);
  // One cubic for the two consecutive ones, fitted to samples of both
  // (each flattened at ten times the scale): 1 and the cubic in out when it
  // stays within CURVE_JOIN_TOLERANCE of every sample, else 0 and out
  // unchanged. keepStart and keepEnd hold the first curve's start leg and
  // the second's end leg; a free end takes the direction the fit finds.
  static int32_t Join(const CURVE& first, const CURVE& second, CURVE& out, int32_t keepStart,
                      int32_t keepEnd);
};

// The parameter in ta..tb where the curve `at` crosses the line through
// the segment: where the side of the line changes, found by halving. 0 when
// the curve is on the same side at both ends.
int32_t CrossingBetween(const std::function<__POINT<double, double>(double)>& at,
                        const VECTOR& line, double ta, double tb, double& t);

// The most, in font units, a cubic that replaces two may stray from them
// (CURVE::Join with an out curve).
inline constexpr double CURVE_JOIN_TOLERANCE = 1.0;

// The quadratic start, control, end raised to the cubic with inner points
// (start + 2 control) / 3 and (end + 2 control) / 3 (integer division), then
// flattened as CURVE::Flatten.
int32_t FlattenQuadratic(__POINT<int32_t, int32_t>* points, const __POINT<int32_t, int32_t>& start,
                         const __POINT<int32_t, int32_t>& control, const __POINT<int32_t, int32_t>& end,
                         int32_t n);
