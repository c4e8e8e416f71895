/*
 * Converts one contour of a quadratic outline into lines and cubics for `target`. Start opens the
 * run at an on-curve point; AddPoint buffers off-curve points in `points` and, on the next
 * on-curve point, picks the output by run size (a line, an exactly raised quadratic, FitTwo or
 * FitLeastSquares) and restarts the run at that point. A fit that fails CheckChain goes to
 * FitFallback, which may split the run and feed both halves back through AddPoint. Close ends a
 * pending run at `startPoint`.
 */
#include "model/fitting/bspline_to_curve.h"

#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>

#include "model/fitting/accurate_fitter.h"
#include "model/fitting/dcurve.h"
#include "model/geometry/rounding.h"

namespace {

using IPoint = __POINT<int32_t, int32_t>;
using DPoint = __POINT<double, double>;

constexpr int32_t kGrowth = 256;
// The largest capacity, 0x1FFFFFFF points; once reached, Grow throws 10004.
constexpr int32_t kLimit = int32_t(0xFFFFFFFFu >> 3);

DPoint D(const IPoint& p) { return {double(p.x), double(p.y)}; }

// Sums and differences of outline points, formed in 64 bits and kept
// within 32 (outline points are 16-bit, so nothing is lost).
IPoint Add(const IPoint& a, const IPoint& b) {
  return {int32_t(int64_t(a.x) + b.x), int32_t(int64_t(a.y) + b.y)};
}
IPoint Sub(const IPoint& a, const IPoint& b) {
  return {int32_t(int64_t(a.x) - b.x), int32_t(int64_t(a.y) - b.y)};
}
IPoint Times(const IPoint& a, int32_t k) { return {int32_t(int64_t(a.x) * k), int32_t(int64_t(a.y) * k)}; }

double Dot(const IPoint& a, const IPoint& b) {
  return double(int64_t(a.x) * b.x + int64_t(a.y) * b.y);
}
double Dot(const IPoint& a, const DPoint& b) { return a.x * b.x + a.y * b.y; }

// (a + b) * 0.5 from the integer sum.
DPoint Mid(const IPoint& a, const IPoint& b) {
  return {double(int64_t(a.x) + b.x) * 0.5, double(int64_t(a.y) + b.y) * 0.5};
}

}  // namespace

// Defaults to std::realloc, which allocates afresh on the first Grow, when `points` is null.
void* (*BSPLINE_TO_CURVE::reallocate)(void*, size_t) = std::realloc;

BSPLINE_TO_CURVE::BSPLINE_TO_CURVE() { Grow(); }

BSPLINE_TO_CURVE::~BSPLINE_TO_CURVE() { std::free(points); }

void BSPLINE_TO_CURVE::Grow() {
  if (capacity >= kLimit) throw 10004;
  int32_t wanted = capacity + kGrowth;
  // The second test catches signed overflow; either way the capacity is clamped, so a capacity of
  // kLimit - 100 grows to exactly kLimit.
  if (wanted > kLimit || wanted < capacity) wanted = kLimit;
  void* block = reallocate(points, size_t(wanted) * sizeof(IPoint));
  // The old buffer stays as it was when the block cannot grow.
  if (block == nullptr) throw 10001;
  points = static_cast<IPoint*>(block);
  capacity = wanted;
}

void BSPLINE_TO_CURVE::Start(const IPoint& point, uint16_t mark) {
  count = 1;
  points[0] = point;
  startPoint = point;
  if (target != nullptr) target->MoveTo(&point, mark);
}

void BSPLINE_TO_CURVE::AddPoint(const IPoint& point, int32_t onCurve) {
  // Growing first keeps points[count] writable, including the end point stored below.
  if (count >= capacity) Grow();
  if (!onCurve) {
    points[count++] = point;
    return;
  }
  if (count == 1) {
    // A repeated on-curve point produces no zero-length line.
    if (!(point == points[0]) && target != nullptr) target->LineTo(&point);
  } else if (count == 2) {
    const IPoint s = points[0], c = points[1];
    // Degree elevation of the single quadratic: s = (0, 0), c = (3, 6), end (6, 0) give control
    // points (2, 4) and (4, 4).
    const CURVE cubic(s, Add(s, Times(c, 2)).Scaled(0.3333333333333333),
                      Add(Times(c, 2), point).Scaled(0.3333333333333333), point);
    if (target != nullptr) target->Curve(&cubic);
  } else if (count == 3) {
    // The end point sits at points[count] without raising count, so m = count - 1 is the number of
    // off-curve points and of quadratic pieces.
    points[3] = point;
    if (!FitTwo()) FitFallback();
  } else {
    points[count] = point;
    if (!FitLeastSquares()) FitFallback();
  }
  // The end point becomes the next run's start.
  count = 1;
  points[0] = point;
}

void BSPLINE_TO_CURVE::Close() {
  // Only off-curve points pending at the contour's end need a closing run.
  if (count > 1) AddPoint(startPoint, 1);
  if (target != nullptr) target->ClosePath();
  if (capacity > kGrowth) {
    // Back to the first block's size; a buffer that cannot shrink stays.
    if (void* block = reallocate(points, size_t(kGrowth) * sizeof(IPoint))) {
      points = static_cast<IPoint*>(block);
      capacity = kGrowth;
    }
  }
}

int32_t BSPLINE_TO_CURVE::CheckPiece(const CURVE& curve, double t0, double t1, const DPoint& a,
                                     const IPoint& c, const DPoint& b) const {
  return QuadraticPieceWithin(curve, t0, t1, a, c, b, kTolerance);
}

int32_t BSPLINE_TO_CURVE::CheckChain(const CURVE& curve) const {
  const int32_t m = count - 1;
  DPoint a = D(points[0]);
  // Each piece ends at the implied on-curve point midway between two off-curve points; the last
  // one ends at the curve's p3 instead.
  for (int32_t i = 1; i <= m - 1; i++) {
    const DPoint mid = Mid(points[i], points[i + 1]);
    if (!CheckPiece(curve, double(i - 1) / m, double(i) / m, a, points[i], mid)) return 0;
    a = mid;
  }
  return CheckPiece(curve, double(m - 1) / m, 1.0, a, points[m], D(curve.p3));
}

int32_t BSPLINE_TO_CURVE::FitTwo() {
  const IPoint s = points[0], c1 = points[1], c2 = points[2], e = points[3];
  // Handles run from each end toward its off-curve point, 4/3 as far; both pieces meet at the
  // midpoint of c1 and c2, checked against t = 0.5.
  const CURVE cubic(s, Add(s, Sub(c1, s).Scaled(1.3333333333333333)),
                    Add(e, Sub(c2, e).Scaled(1.3333333333333333)), e);
  const DPoint mid = Mid(c1, c2);
  if (!CheckPiece(cubic, 0.0, 0.5, D(s), c1, mid) || !CheckPiece(cubic, 0.5, 1.0, mid, c2, D(e)))
    return 0;
  if (target != nullptr) target->Curve(&cubic);
  return 1;
}

int32_t BSPLINE_TO_CURVE::FitLeastSquares() {
  const int32_t m = count - 1;
  const IPoint s = points[0], e = points[count];
  const double d = double(m) * m;
  const double K1 = (10 * d - 25) * d + 10;
  double K2 = (4 * d + 4) * d - 10;
  double K3 = (3 * d + 3) * d + 10;
  auto w = [m](int32_t i) { return i == 0 ? 0.0 : double(i) * i * (m - i); };
  DPoint A(0, 0), B(0, 0);
  for (int32_t i = 1; i <= m; i++) {
    const double g = w(i) + w(i - 1);
    A = A + D(points[m + 1 - i]) * g;
    B = B + D(points[i]) * g;
  }
  // Only reached with m of at least 3, so d is at least 9 and d - 1 is never zero.
  const double F = 210 * d / (d - 1);
  A = A * F - (D(e) * K2 + D(s) * K1);
  B = B * F - (D(e) * K1 + D(s) * K2);
  // From here K2 and K3 are three times the values used in A and B, serving both solves below.
  K2 = 3 * K2;
  K3 = 3 * K3;

  // With the end tangents of the run held.
  const IPoint u = Sub(points[1], s), v = Sub(points[m], e);
  const double r0 = Dot(u, A) - Dot(u, s) * K2 - Dot(u, e) * K3;
  const double r1 = Dot(v, B) - Dot(v, s) * K3 - Dot(v, e) * K2;
  const double a11 = Dot(u, u) * K2, a12 = Dot(u, v) * K3, a22 = Dot(v, v) * K2;
  const double det = a11 * a22 - a12 * a12;
  // A near-singular system, such as u and v parallel, skips the tangent-held fit.
  if (std::abs(det) >= 0.01) {
    const double alpha = (a22 * r0 - a12 * r1) / det;
    const double beta = (a11 * r1 - a12 * r0) / det;
    const CURVE cubic(s, Add(s, u.Scaled(alpha)), Add(e, v.Scaled(beta)), e);
    if (CheckChain(cubic)) {
      if (target != nullptr) target->Curve(&cubic);
      return 1;
    }
  }

  // Free control points.
  const double Dn = K2 * K2 - K3 * K3;
  // Solves the 2 by 2 system with K2 on the diagonal; for m = 3, K2 = 1050 and K3 = 840, so Dn =
  // 396900 and stays non-zero as m grows.
  const IPoint p1 = RoundToPoint(A * (K2 / Dn) - B * (K3 / Dn));
  const IPoint p2 = RoundToPoint(B * (K2 / Dn) - A * (K3 / Dn));
  const CURVE cubic(s, p1, p2, e);
  if (!CheckChain(cubic)) return 0;
  if (target != nullptr) target->Curve(&cubic);
  return 1;
}

void BSPLINE_TO_CURVE::FitFallback() {
  const int32_t m = count - 1;
  const IPoint s = points[0], e = points[count];
  // The run's pieces raised to cubics, in six-fold coordinates.
  auto c = [&](int32_t i) {
    // Reflecting the first and last off-curve points through s and e makes the first piece start
    // at 6s and the last end at 6e.
    if (i == 0) return Sub(Times(s, 2), points[1]);
    if (i == m + 1) return Sub(Times(e, 2), points[m]);
    return points[i];
  };
  CURVE cubic;
  {
    // The fitter and its pool are released before the split below calls AddPoint again.
    ACCURATE_FITTER fitter{CURVE()};
    fitter.Begin(D(Times(s, 6)));
    for (int32_t i = 1; i <= m; i++) {
      const IPoint before = c(i - 1), here = c(i), after = c(i + 1);
      // Each quadratic from the midpoint of before and here via here, raised and times six: the
      // inner control point is 2 mid + 4 here = before + 5 here.
      const CURVE piece(i == 1 ? Times(s, 6) : Times(Add(before, here), 3),
                        Add(before, Times(here, 5)), Add(after, Times(here, 5)),
                        Times(Add(here, after), 3));
      fitter.AddCurve(piece);
    }
    const CURVE fit = fitter.GetAccurateCurve(Sub(points[1], s), Sub(points[m], e), 7);
    // Dividing the handles by 6 returns to outline units while the ends stay exactly s and e.
    cubic = CURVE(s, Add(s, Sub(fit.p1, fit.p0).Scaled(0.16666666666666666)),
                  Add(e, Sub(fit.p2, fit.p3).Scaled(0.16666666666666666)), e);
  }
  if (CheckChain(cubic)) {
    if (target != nullptr) target->Curve(&cubic);
    return;
  }

  // Two halves, split at the midpoint of the two middle points.
  const int32_t N = count + 1;
  const int32_t h = N / 2;
  // AddPoint rewrites `points`, so the run is copied out first.
  std::unique_ptr<IPoint[]> q(new (std::nothrow) IPoint[size_t(N)]);
  if (!q) throw 10001;
  for (int32_t i = 0; i < N; i++) q[i] = points[i];
  const IPoint mid(int32_t((int64_t(q[h - 1].x) + q[h].x) / 2),
                   int32_t((int64_t(q[h - 1].y) + q[h].y) / 2));
  count = 1;
  // For count 4: N = 5 and h = 2, so the first half is one off-curve point (raised exactly) and
  // the second half has two (FitTwo).
  for (int32_t i = 1; i <= h - 1; i++) AddPoint(q[i], 0);
  AddPoint(mid, 1);
  for (int32_t i = h; i <= N - 2; i++) AddPoint(q[i], 0);
  AddPoint(q[N - 1], 1);
}
