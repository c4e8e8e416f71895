/*
 * Implements the hit record, segment geometry and the root and direction solvers. Integer work
 * goes through geom::Diff, with 64-bit differences and 128-bit cross and dot products that turn
 * into doubles only for the final division. Each hit test writes its answer into the caller's
 * HIT_RECORD and returns whether that answer lies within tolerance. TakeIfCloser lets a caller
 * keep the best of several records. Intersect and IntersectParameters share CrossingParameters,
 * which rejects disjoint bounds and parallel lines before solving.
 */
#include "model/geometry/segment.h"

#include <cmath>

#include "model/geometry/rounding.h"

using geom::Diff;
using geom::DPoint;
using geom::IPoint;
using geom::ToDouble;
using geom::Wide;

// HIT_RECORD

HIT_RECORD::HIT_RECORD(int32_t x, int32_t y, int32_t tolerance)
    : x(x), y(y), tolerance(tolerance), tests(0), nearest(0.0, 0.0), t(0.0),
      distanceSquared(2147483647.0) {
  int64_t squared = int64_t(tolerance) * tolerance;
  // A tolerance of 50000 squares to 2500000000, past INT32_MAX, so it saturates.
  toleranceSquared = squared > INT32_MAX ? INT32_MAX : int32_t(squared);
}

void HIT_RECORD::TakeIfCloser(const HIT_RECORD& other) {
  // Strict comparison: on a tie the existing answer stays, and the query point and tolerance are
  // never copied.
  if (other.distanceSquared < distanceSquared) {
    tests = other.tests;
    nearest = other.nearest;
    t = other.t;
    distanceSquared = other.distanceSquared;
  }
}

int32_t PointHitTest(const IPoint& p, HIT_RECORD& hit) {
  hit.tests++;
  hit.nearest = ToDouble(p);
  hit.t = 0.0;
  hit.distanceSquared = double(geom::LengthSquared(Diff(p, IPoint(hit.x, hit.y))));
  return hit.toleranceSquared >= hit.distanceSquared;
}

// VECTOR

DPoint VECTOR::PointAt(double t) const {
  return {p0.x * (1 - t) + t * p1.x, p0.y * (1 - t) + t * p1.y};
}

double VECTOR::XAt(double t) const { return PointAt(t).x; }

double VECTOR::YAt(double t) const { return PointAt(t).y; }

VECTOR VECTOR::SplitLeft(double t) const { return {p0, RoundToPoint(PointAt(t))}; }

VECTOR VECTOR::SplitRight(double t) const { return {RoundToPoint(PointAt(t)), p1}; }

VECTOR VECTOR::SubVector(double t0, double t1) const {
  return {RoundToPoint(PointAt(t0)), RoundToPoint(PointAt(t1))};
}

IPoint VECTOR::Delta() const { return p1 - p0; }

IPoint VECTOR::ReverseDelta() const { return p0 - p1; }

DPoint VECTOR::Normal() const {
  return DPoint(double(p1.y) - p0.y, double(p0.x) - p1.x).UnitVectorD();
}

LONGRECT VECTOR::GetBounds() const { return LONGRECT(p0, p1); }

int32_t VECTOR::IsOutOfRange() const { return p0.IsOutOfRange() || p1.IsOutOfRange(); }

double VECTOR::ParameterOf(const DPoint& q) const {
  if (p0 == p1) return 0.0;
  return std::sqrt(ToDouble(p0).DistanceSquaredD(q) / double(geom::LengthSquared(Diff(p0, p1))));
}

double VECTOR::ParameterOfPoint(const IPoint& q) const {
  if (p0 == p1) return 0.0;
  // The 128-bit division truncates, so a q nearer to p0 than p1 is gives 0, and one at exactly
  // p1's distance gives 1.
  Wide quotient = geom::LengthSquared(Diff(q, p0)) / geom::LengthSquared(Diff(p0, p1));
  return std::sqrt(double(quotient));
}

int32_t VECTOR::XAtY(int32_t y, int32_t& x) const {
  if (y == p0.y) {
    x = p0.x;
    return 1;
  }
  if (y == p1.y) {
    x = p1.x;
    return 1;
  }
  if (p0.y == p1.y) return 0;
  const IPoint& lo = p0.y < p1.y ? p0 : p1;
  const IPoint& hi = p0.y < p1.y ? p1 : p0;
  if (y < lo.y || y > hi.y) return 0;
  // With lo (0, 0) and hi (10, 4), y = 2 gives offset 5, and y = 1 gives 2.5, rounded to 2.
  double offset = (double(y) - lo.y) * (double(hi.x) - lo.x) / (double(hi.y) - lo.y);
  // The offset lies between 0 and hi.x - lo.x, so the sum fits.
  x = int32_t(int64_t(lo.x) + RoundToInt(offset));
  return 1;
}

namespace {

// The crossing of the lines through a and b: s on a, u on b. 0 when the
// bounds of the segments do not overlap (touching counts) or the lines are
// parallel; then s and u are left alone.
int32_t CrossingParameters(const VECTOR& a, const VECTOR& b, double& s, double& u) {
  if (a.GetBounds().GetIntersection(b.GetBounds()).IsEmpty()) return 0;
  Diff dA(a.p0, a.p1);
  Diff dB(b.p0, b.p1);
  Wide den = geom::Cross(dA, dB);
  if (den == 0) return 0;
  Diff between(a.p0, b.p0);
  // For a from (0, 0) to (10, 0) and b from (5, -5) to (5, 5), den is 100 and both crosses are 50,
  // so s = u = 0.5.
  s = double(geom::Cross(between, dB)) / double(den);
  u = double(geom::Cross(between, dA)) / double(den);
  return 1;
}

bool InUnit(double v) { return v >= 0.0 && v <= 1.0; }

}  // namespace

int32_t VECTOR::Intersect(const VECTOR& other, DPoint& at, double* s) const {
  double sa = 0.0;
  double ub = 0.0;
  if (!CrossingParameters(*this, other, sa, ub)) return 0;
  if (!InUnit(sa) || !InUnit(ub)) return 0;
  at = DPoint(p0.x + sa * (double(p1.x) - p0.x), p0.y + sa * (double(p1.y) - p0.y));
  if (s) *s = sa;
  return 1;
}

int32_t VECTOR::IntersectParameters(const VECTOR& other, double& s, double& u) const {
  if (!CrossingParameters(*this, other, s, u)) return 0;
  // s and u keep their solved values even when 0 is returned because one of them lies outside
  // 0..1.
  return InUnit(s) && InUnit(u);
}

int32_t VECTOR::HitTest(HIT_RECORD& hit) const {
  hit.tests++;
  Diff d(p0, p1);
  Diff w(p0, IPoint(hit.x, hit.y));
  Wide e = geom::Dot(d, w);
  Wide lengthSquared = geom::LengthSquared(d);
  // A zero-length segment has lengthSquared 0 and is always rejected here; a rejected test changes
  // nothing in the record but tests.
  if (e <= 0 || e >= lengthSquared) return 0;
  hit.t = double(e) / double(lengthSquared);
  hit.nearest = PointAt(hit.t);
  hit.distanceSquared = hit.nearest.DistanceSquaredD(DPoint(hit.x, hit.y));
  return hit.toleranceSquared >= hit.distanceSquared;
}

// Solvers

int32_t SolveQuadratic(double a, double b, double c, double& r0, double& r1) {
  r0 = 0.0;
  r1 = 0.0;
  if (a != 0.0) {
    // With a = 1, b = -3 and c = 2: f = 1.5 and disc = 0.25, giving roots 1 and 2.
    double f = -b / (2 * a);
    double disc = f * f - c / a;
    if (disc > 0) {
      double root = std::sqrt(disc);
      r0 = f - root;
      r1 = f + root;
      return 2;
    }
    if (disc == 0) {
      r0 = f;
      return 1;
    }
    return 0;
  }
  if (b == 0.0) return 0;
  r0 = -c / b;
  return 1;
}

int32_t SolveQuadraticInUnit(double a, double b, double c, double& r0, double& r1) {
  int32_t count = SolveQuadratic(a, b, c, r0, r1);
  // Roots -0.5 and 0.5 keep the count at 2 after the first test, then drop it to 1 with 0.5 moved
  // into r0.
  if (count == 2 && !InUnit(r1)) count--;
  if (count > 0 && !InUnit(r0)) {
    count--;
    if (count > 0) r0 = r1;
  }
  return count;
}

int32_t DirectionBetween(double ax, double ay, double cx, double cy, double ex, double ey,
                         DPoint& withC, DPoint& withE) {
  double m = ax * cy - ay * cx;
  double l = ax * ey - ay * ex;
  withC.y = m;
  withE.y = l;
  // Cross products of the same sign put c and e on the same side of the reference; at this return
  // the out pairs hold the signed values.
  if (m * l > 0) return 0;
  withC.y = std::fabs(m);
  withE.y = std::fabs(l);
  if (withC.y < 0.0015 || withE.y < 0.0015) return 0;
  withC.x = ax * cx + ay * cy;
  withE.x = ax * ex + ay * ey;
  if (withC.x < 0.1 || withE.x < 0.1) return 0;
  // For a = (1, 0), c = (1, 1) and e = (1, -1): m = 1, l = -1 and both dots are 1, so the answer
  // is -1.
  return m > 0 ? -1 : 1;
}
