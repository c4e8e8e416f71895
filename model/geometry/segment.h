// Straight segments, the hit record shared by every hit test, and the small
// solvers that the curve code builds on.
//
// Coordinates are design units or screen pixels; work beyond 0x1fffff counts
// as out of range. Integer cross products, dot products and squared lengths
// are formed exactly (see geom below), so they equal the 32-bit results
// wherever those do not overflow. Derived points are rounded with
// RoundToPoint, halves toward negative infinity.
#pragma once

#include <cstdint>

#include "model/geometry/point.h"
#include "model/geometry/rect.h"

// Integer helpers of the segment code. Differences of two 32-bit points need
// 33 bits and their products 66, so cross and dot products of arbitrary
// points are formed in 128 bits; inside the range of screen work they equal
// the 32-bit results exactly.
namespace geom {
using IPoint = __POINT<int32_t, int32_t>;
using DPoint = __POINT<double, double>;
__extension__ typedef __int128 Wide;

// The difference b - a, exact.
struct Diff {
  int64_t x;
  int64_t y;
  Diff(const IPoint& a, const IPoint& b) : x(int64_t(b.x) - a.x), y(int64_t(b.y) - a.y) {}
  Diff(int64_t x, int64_t y) : x(x), y(y) {}
};
inline Wide Cross(const Diff& a, const Diff& b) { return Wide(a.x) * b.y - Wide(a.y) * b.x; }
inline Wide Dot(const Diff& a, const Diff& b) { return Wide(a.x) * b.x + Wide(a.y) * b.y; }
inline Wide LengthSquared(const Diff& a) { return Dot(a, a); }
inline DPoint ToDouble(const IPoint& p) { return {double(p.x), double(p.y)}; }
inline DPoint ToDouble(const SHORTPOINT& p) { return {double(p.x), double(p.y)}; }
}  // namespace geom

// One hit query (the tested point and a tolerance) and its answer: the
// nearest point found, its parameter on the tested segment and its squared
// distance. `tests` counts the tests made with the record; the curve hit
// test overwrites it with the index of the nearest flattening segment.
struct HIT_RECORD {
  int32_t x;
  int32_t y;
  int32_t tolerance;
  int32_t toleranceSquared;
  int32_t tests;
  __POINT<double, double> nearest;
  double t;
  double distanceSquared;

  // The squared tolerance saturates at INT32_MAX. Until a test writes them,
  // t is 0 and distanceSquared is the "nothing found" value 2147483647.0, so
  // that TakeIfCloser keeps any real answer.
  HIT_RECORD(int32_t x, int32_t y, int32_t tolerance);

  // Copies tests, nearest, t and distanceSquared from a record whose
  // distanceSquared is strictly smaller than this one's.
  void TakeIfCloser(const HIT_RECORD& other);
};

// The hit test of a single point: counts the test, answers the point itself
// at t = 0 with its integer squared distance; 1 when within tolerance.
int32_t PointHitTest(const __POINT<int32_t, int32_t>& p, HIT_RECORD& hit);

// A line segment from p0 to p1.
struct VECTOR {
  __POINT<int32_t, int32_t> p0;
  __POINT<int32_t, int32_t> p1;

  constexpr VECTOR() = default;
  constexpr VECTOR(const __POINT<int32_t, int32_t>& a, const __POINT<int32_t, int32_t>& b)
      : p0(a), p1(b) {}
  bool operator==(const VECTOR&) const = default;

  __POINT<double, double> PointAt(double t) const;
  double XAt(double t) const;
  double YAt(double t) const;
  VECTOR SplitLeft(double t) const;
  VECTOR SplitRight(double t) const;
  VECTOR SubVector(double t0, double t1) const;
  // p1 - p0 and p0 - p1, wrapping at 32 bits.
  __POINT<int32_t, int32_t> Delta() const;
  __POINT<int32_t, int32_t> ReverseDelta() const;
  // The unit normal (p1.y - p0.y, p0.x - p1.x) / length; (0, 0) when p0 = p1.
  __POINT<double, double> Normal() const;
  LONGRECT GetBounds() const;
  int32_t IsOutOfRange() const;
  // The fraction of the length at which q lies from p0 (q is taken to lie on
  // the segment); 0 for a zero-length segment.
  double ParameterOf(const __POINT<double, double>& q) const;
  // The same for an integer point, from the whole-number quotient of the
  // squared distances.
  double ParameterOfPoint(const __POINT<int32_t, int32_t>& q) const;
  // 1 and the x at height y when the segment reaches that height, else 0.
  int32_t XAtY(int32_t y, int32_t& x) const;
  // 1 when the two segments meet (end points included; parallel and
  // collinear segments never do); the crossing point and, when asked, its
  // parameter on this segment.
  int32_t Intersect(const VECTOR& other, __POINT<double, double>& at, double* s = nullptr) const;
  // The parameters of the crossing of the two lines, s on this segment and u
  // on the other, stored whenever the lines are not parallel and the bounds
  // overlap; 1 when both lie in 0..1.
  int32_t IntersectParameters(const VECTOR& other, double& s, double& u) const;
  // 1 when the query point's perpendicular foot lies strictly inside the
  // segment and the point is within tolerance of it.
  int32_t HitTest(HIT_RECORD& hit) const;
};

// The real roots of a t^2 + b t + c = 0, ascending; answers their count.
int32_t SolveQuadratic(double a, double b, double c, double& r0, double& r1);

// The same, keeping only the roots in 0..1 (moved to the front).
int32_t SolveQuadraticInUnit(double a, double b, double c, double& r0, double& r1);

// Whether the reference direction (ax, ay) lies strictly inside the angle
// between the forward directions (cx, cy) and (ex, ey): 0 when not, else -1
// when c lies to the left of the reference (positive cross product) and 1
// when it lies to the right. The out pairs receive (dot, |cross|) of the
// reference with c and with e as far as the test got.
int32_t DirectionBetween(double ax, double ay, double cx, double cy, double ex, double ey,
                         __POINT<double, double>& withC, __POINT<double, double>& withE);
