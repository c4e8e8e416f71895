/*
 * Computes the geometry of one cubic Bézier segment with integer points p0..p3. It covers normals
 * and tangents, splits and sub-curves rounded back to integer points, exact and estimated bounds,
 * arc length, a straightness test and arc-handle fitting. Per-axis Legs feed the derivative-based
 * methods, and Combine evaluates weighted sums of the four points. Casteljau holds the
 * intermediate points of a split.
 */
#include "model/geometry/curve.h"

#include <cmath>

#include "model/geometry/rounding.h"

using geom::Diff;
using geom::DPoint;
using geom::IPoint;
using geom::ToDouble;
using geom::Wide;

namespace {

// The legs of the control polygon and the cubic coefficient of one axis,
// exact in doubles: d1 = p1 - p0, d2 = p2 - p1, d3 = p3 - p2,
// a = d3 - 2 d2 + d1.
struct Legs {
  double d1, d2, d3, a;
  // Members are declared d1, d2, d3, a, so a is computed from legs that are already set.
  Legs(double c0, double c1, double c2, double c3)
      : d1(c1 - c0), d2(c2 - c1), d3(c3 - c2), a(d3 - 2 * d2 + d1) {}
};

Legs LegsX(const CURVE& c) { return Legs(c.p0.x, c.p1.x, c.p2.x, c.p3.x); }
Legs LegsY(const CURVE& c) { return Legs(c.p0.y, c.p1.y, c.p2.y, c.p3.y); }

// ((p0 c0 + p1 c1) + p2 c2) + p3 c3, coordinate-wise.
DPoint Combine(const CURVE& c, double c0, double c1, double c2, double c3) {
  return DPoint(((c.p0.x * c0 + c.p1.x * c1) + c.p2.x * c2) + c.p3.x * c3,
                ((c.p0.y * c0 + c.p1.y * c1) + c.p2.y * c2) + c.p3.y * c3);
}

// t a + (1 - t) b.
DPoint Mix(double t, const DPoint& a, const DPoint& b) { return a * t + b * (1 - t); }

// B'(t) / 3.
DPoint Derivative(const CURVE& c, double t) {
  double u = 1 - t;
  // These are the Bernstein weights of the derivative divided by 3: -(1-t)² for p0, (1-t)(1-3t)
  // for p1, t(2-3t) for p2 and t² for p3.
  return Combine(c, -(u * u), u * (1 - 3 * t), t * (2 - 3 * t), t * t);
}

bool Within(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

int64_t Abs64(int64_t v) { return v < 0 ? -v : v; }

// The estimate of one axis: (lo, hi) from the sums and differences of the
// end and control coordinates.
void EstimateAxis(int64_t c0, int64_t c1, int64_t c2, int64_t c3, int64_t& lo, int64_t& hi) {
  int64_t s = c0 + c3;
  int64_t t = c1 + c2;
  int64_t u = c0 - c3;
  int64_t v = c1 - c2;
  int64_t centre = 10 * s + 6 * t;
  int64_t radius = Abs64(6 * s - 6 * t) + Abs64(u - 3 * v) + Abs64(15 * u + 3 * v);
  lo = (centre - radius) >> 5;
  hi = (centre + radius + 31) >> 5;
}

int32_t Clamp32(int64_t v) {
  return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : int32_t(v);
}

}  // namespace

double CURVE::XAt(double t) const { return PointAt(t).x; }

double CURVE::YAt(double t) const { return PointAt(t).y; }

DPoint CURVE::NormalAt(double t) const {
  DPoint d = Derivative(*this, t);
  return DPoint(d.y, -d.x).UnitVectorD();
}

DPoint CURVE::TangentAt(double t) const {
  DPoint n = NormalAt(t);
  return DPoint(-n.y, n.x);
}

IPoint CURVE::StartDirection() const {
  // The first control point that differs from p0 gives the direction, so a handle sitting on its
  // end still yields a usable direction. When all four points are equal the result is a zero
  // vector.
  if (!(p1 == p0)) return p1 - p0;
  if (!(p2 == p0)) return p2 - p0;
  return p3 - p0;
}

IPoint CURVE::EndDirection() const {
  if (!(p2 == p3)) return p2 - p3;
  if (!(p1 == p3)) return p1 - p3;
  return p0 - p3;
}

namespace {

// The de Casteljau points of a split at t.
struct Casteljau {
  DPoint p01, p12, p23, p012, p123, m;
  Casteljau(const CURVE& c, double t) {
    DPoint a = ToDouble(c.p0), b = ToDouble(c.p1), d = ToDouble(c.p2), e = ToDouble(c.p3);
    p01 = Mix(t, b, a);
    p12 = Mix(t, d, b);
    p23 = Mix(t, e, d);
    p012 = Mix(t, p12, p01);
    p123 = Mix(t, p23, p12);
    m = Mix(t, p123, p012);
  }
};

}  // namespace

CURVE CURVE::SplitLeft(double t) const {
  if (t <= 0) return CURVE(p0, p0, p0, p0);
  Casteljau k(*this, t);
  IPoint r = RoundToPoint(k.m);
  // The inner handle is its exact offset from the split point, rounded and added to the rounded
  // point r. This keeps that offset, and the left half ends at r, the same point SplitRight starts
  // from.
  return CURVE(p0, RoundToPoint(k.p01), r + RoundToPoint(k.p012 - k.m), r);
}

CURVE CURVE::SplitRight(double t) const {
  if (t >= 1) return CURVE(p3, p3, p3, p3);
  Casteljau k(*this, t);
  IPoint r = RoundToPoint(k.m);
  return CURVE(r, r + RoundToPoint(k.p123 - k.m), RoundToPoint(k.p23), p3);
}

CURVE CURVE::SubCurve(double t1, double t2) const {
  // Equal parameters give one rounded point repeated four times.
  if (t1 == t2) {
    IPoint q = RoundToPoint(PointAt(t1));
    return CURVE(q, q, q, q);
  }
  double u = 1 - t1;
  double v = 1 - t2;
  // b112 and b122 are the blossom values B(t1,t1,t2) and B(t1,t2,t2), the inner control points of
  // the piece from t1 to t2. They are rounded as offsets from the rounded ends, as in the splits.
  DPoint b112 = Combine(*this, (v * u) * u, u * (2 * v * t1 + t2 * u), t1 * (2 * t2 * u + v * t1),
                        (t2 * t1) * t1);
  DPoint b122 = Combine(*this, (v * u) * v, v * (2 * t2 * u + v * t1), t2 * (2 * v * t1 + t2 * u),
                        (t2 * t1) * t2);
  DPoint q0 = PointAt(t1);
  DPoint q3 = PointAt(t2);
  IPoint r0 = RoundToPoint(q0);
  IPoint r3 = RoundToPoint(q3);
  return CURVE(r0, r0 + RoundToPoint(b112 - q0), r3 + RoundToPoint(b122 - q3), r3);
}

LONGRECT CURVE::ControlBounds() const { return LONGRECT(p1, p2).GetUnion(LONGRECT(p0, p3)); }

LONGRECT CURVE::GetBounds() const {
  LONGRECT r(p0, p3);
  // The curve can leave the end box in x only when a control x lies outside it. The roots of the x
  // derivative a t² + 2(d2 − d1) t + d1 then give the extremes, widened outward to whole units.
  if (!Within(p1.x, r.left, r.right) || !Within(p2.x, r.left, r.right)) {
    Legs k = LegsX(*this);
    double roots[2];
    int32_t count = SolveQuadraticInUnit(k.a, 2 * (k.d2 - k.d1), k.d1, roots[0], roots[1]);
    for (int32_t i = 0; i < count; i++) {
      double x = XAt(roots[i]);
      if (x < r.left) r.left = TruncateToInt(std::floor(x));
      if (x > r.right) r.right = TruncateToInt(std::ceil(x));
    }
  }
  if (!Within(p1.y, r.top, r.bottom) || !Within(p2.y, r.top, r.bottom)) {
    Legs k = LegsY(*this);
    double roots[2];
    int32_t count = SolveQuadraticInUnit(k.a, 2 * (k.d2 - k.d1), k.d1, roots[0], roots[1]);
    for (int32_t i = 0; i < count; i++) {
      double y = YAt(roots[i]);
      if (y < r.top) r.top = TruncateToInt(std::floor(y));
      if (y > r.bottom) r.bottom = TruncateToInt(std::ceil(y));
    }
  }
  return r;
}

LONGRECT CURVE::EstimateBounds() const {
  LONGRECT r(p0, p3);
  // Controls inside the end box keep the whole curve inside it, so that box is exact.
  if (r.Contains(p1) && r.Contains(p2)) return r;
  r.Extend(p1);
  r.Extend(p2);
  int64_t left, right, top, bottom;
  // Each axis estimate is at 32 times the coordinate scale, and the shifts divide back, flooring
  // lo and rounding hi up. For example, with all four coordinates 5: centre 160, radius 0, lo = hi
  // = 5.
  EstimateAxis(p0.x, p1.x, p2.x, p3.x, left, right);
  EstimateAxis(p0.y, p1.y, p2.y, p3.y, top, bottom);
  // Clamping changes nothing once clipped by the control box.
  r.Intersect(LONGRECT(Clamp32(left), Clamp32(top), Clamp32(right), Clamp32(bottom)));
  return r;
}

double CURVE::Length(int32_t n) const {
  // At least 2 intervals; a count beyond any use is capped so that raising
  // it to even cannot overflow.
  if (n < 2) n = 2;
  if (n > 1000000) n = 1000000;
  if (n & 1) n++;
  // Applies Simpson's rule over n even intervals. B'/3 = d1 + 2t(d2 − d1) + t² a is stepped by
  // forward differences: v is the value, f the first difference and s the constant second
  // difference.
  double h = 1.0 / n;
  Legs kx = LegsX(*this);
  Legs ky = LegsY(*this);
  double vx = kx.d1, vy = ky.d1;
  double fx = 2 * h * (kx.d2 - kx.d1) + h * h * kx.a;
  double fy = 2 * h * (ky.d2 - ky.d1) + h * h * ky.a;
  double sx = 2 * h * h * kx.a;
  double sy = 2 * h * h * ky.a;
  double sum = 0.0;
  for (int32_t k = 0; k <= n; k++) {
    double weight = (k == 0 || k == n) ? 1.0 : (k & 1) ? 4.0 : 2.0;
    sum += weight * std::sqrt(vx * vx + vy * vy);
    vx += fx;
    vy += fy;
    fx += sx;
    fy += sy;
  }
  // Simpson's h/3 factor and the speed 3|v| cancel, leaving sum × h. For example,
  // (0,0),(1,0),(2,0),(3,0) with n = 2 keeps v at 1, so the sum is 1+4+1 = 6 and the length 6 ×
  // 0.5 = 3.
  return sum * h;
}

int32_t CURVE::IsStraight() const {
  if (p3 == p0) return 0;
  // In doubled coordinates a tolerance of 1 is half a unit.
  VECTOR chord(2 * p0, 2 * p3);
  IPoint c1 = 2 * p1;
  IPoint c2 = 2 * p2;
  HIT_RECORD h1(c1.x, c1.y, 1);
  HIT_RECORD h2(c2.x, c2.y, 1);
  if (!chord.HitTest(h1) || !chord.HitTest(h2)) return 0;
  // A handle exactly along an axis on a slanted chord keeps the curve bent.
  Diff chordDelta(p0, p3);
  bool horizontal = Abs64(chordDelta.y) < Abs64(chordDelta.x);
  int32_t start1 = horizontal ? p1.y : p1.x, start0 = horizontal ? p0.y : p0.x;
  int32_t end2 = horizontal ? p2.y : p2.x, end3 = horizontal ? p3.y : p3.x;
  // For example, with p0 (0,0), p1 (30,0), p2 (70,0), p3 (100,0), both handles share their ends' y
  // and the chord is level, so the result is 1. A handle on its end's line alone gives 0.
  if (start1 == start0 && end2 == end3) return start0 == end3;
  if (start1 == start0 || end2 == end3) return 0;
  return 1;
}

int32_t CURVE::SetArcHandles() {
  Diff d0(IPoint(), StartDirection());
  Diff d1(IPoint(), EndDirection());
  Diff c(p0, p3);
  // The tangent lines p0 + s·d0 and p3 + r·d1 meet where s = Cross(c, d1)/den and r = Cross(c,
  // d0)/den, and g and h are fixed fractions of those. Parallel tangents (den 0), or a meeting
  // point behind either end (g or h ≤ 0), leave the curve unchanged with result 0.
  Wide den = geom::Cross(d0, d1);
  if (den == 0) return 0;
  double g = 0.55197 * double(geom::Cross(c, d1)) / double(den);
  double h = 0.55197 * double(geom::Cross(c, d0)) / double(den);
  if (g <= 0 || h <= 0) return 0;
  DPoint q1(p0.x + g * double(d0.x), p0.y + g * double(d0.y));
  DPoint q2(p3.x + h * double(d1.x), p3.y + h * double(d1.y));
  DPoint oldSum = ToDouble(p1) + ToDouble(p2);
  // Also refused, with the handles kept, when the new handle sum lies too far from the old one
  // compared with the chord length.
  if (double(geom::LengthSquared(c)) < 2.25 * oldSum.DistanceSquaredD(q1 + q2)) return 0;
  p1 = RoundToPoint(q1);
  p2 = RoundToPoint(q2);
  return 1;
}

void CURVE::InflectionCoefficients(double& x, double& y, double& z) const {
  Legs kx = LegsX(*this);
  Legs ky = LegsY(*this);
  double ex = kx.d2 - kx.d1, ey = ky.d2 - ky.d1;
  x = ex * ky.a - ey * kx.a;
  y = ky.d1 * kx.a - kx.d1 * ky.a;
  z = kx.d1 * ey - ex * ky.d1;
}

int32_t CURVE::IsOutOfRange() const {
  return p0.IsOutOfRange() || p1.IsOutOfRange() || p2.IsOutOfRange() || p3.IsOutOfRange();
}
