#include "model/fitting/curve_fitter.h"
#include "model/geometry/segment.h"

#include <cmath>

#include "model/geometry/rounding.h"

using DPoint = __POINT<double, double>;
using IPoint = __POINT<int32_t, int32_t>;

namespace {

double Dot(const DPoint& a, const DPoint& b) { return a.x * b.x + a.y * b.y; }

using geom::ToDouble;

// Adds to the moments the piece whose points are P(u) = sum of a[m] u^m
// (m = 0..degree) for u from 0 at position s0 to 1 at s1. With s = s0 + d u
// (d = s1 - s0), the integral of s^k P(s) ds is d times the sum over m of
// a[m] times the integral over u of (s0 + d u)^k u^m, and that one is the
// sum over j of C(k, j) s0^(k - j) d^j / (j + m + 1). For an increasing
// piece all its terms share a sign, so nothing cancels when the piece is
// short and far along the path. Every term carries d: a piece of zero
// extent adds nothing.
void AddPolynomial(DPoint* moments, double s0, double s1, const DPoint* a, int32_t degree,
                   DPoint* added) {
  static constexpr double kBinomial[6][6] = {
      {1, 0, 0, 0, 0, 0},  {1, 1, 0, 0, 0, 0},   {1, 2, 1, 0, 0, 0},
      {1, 3, 3, 1, 0, 0},  {1, 4, 6, 4, 1, 0},   {1, 5, 10, 10, 5, 1},
  };
  const double d = s1 - s0;
  double s0Power[6], dPower[6];
  s0Power[0] = dPower[0] = 1.0;
  for (int32_t j = 1; j < 6; j++) {
    s0Power[j] = s0Power[j - 1] * s0;
    dPower[j] = dPower[j - 1] * d;
  }
  for (int32_t i = 0; i < 5; i++) {
    const int32_t k = i + 1;
    DPoint sum;
    for (int32_t m = 0; m <= degree; m++) {
      double integral = 0.0;
      for (int32_t j = 0; j <= k; j++)
        integral += kBinomial[k][j] * s0Power[k - j] * dPower[j] / double(j + m + 1);
      sum = sum + a[m] * integral;
    }
    DPoint add = sum * (double((i + 2) * (i + 3)) * d);
    moments[i] = moments[i] + add;
    if (added != nullptr) added[i] = add;
  }
}

}  // namespace

CURVE_FITTER::CURVE_FITTER() : fitted(0), length(0.0) {}

CURVE_FITTER::CURVE_FITTER(const CURVE& curve) : CURVE_FITTER() { Begin(ToDouble(curve.p0)); }

void CURVE_FITTER::Begin(const DPoint& p) {
  start = p;
  end = p;
  length = 0.0;
  for (DPoint& m : moments) m = DPoint();
}

void CURVE_FITTER::LineTo(const DPoint& p) {
  LineToAt(length + std::sqrt(end.DistanceSquaredD(p)), p);
}

void CURVE_FITTER::AddVector(const VECTOR& v) { VectorAt(length + v.p0.Distance(v.p1), v); }

void CURVE_FITTER::AddCurve(const CURVE& c) { CurveAt(length + c.Length(20), c); }

void CURVE_FITTER::AddLine(double s1, const DPoint& a, const DPoint& b, DPoint* added) {
  const DPoint poly[2] = {a, b - a};
  AddPolynomial(moments, length, s1, poly, 1, added);
  length = s1;
  end = b;
}

void CURVE_FITTER::LineToAt(double s1, const DPoint& p) { AddLine(s1, end, p, nullptr); }

void CURVE_FITTER::VectorAt(double s1, const VECTOR& v) {
  AddLine(s1, ToDouble(v.p0), ToDouble(v.p1), nullptr);
}

void CURVE_FITTER::CurveAt(double s1, const CURVE& c) {
  // The power basis: P(u) = p0 + 3 d1 u + 3 (d2 - d1) u^2 + (d3 - 2 d2 + d1) u^3.
  DPoint p0 = ToDouble(c.p0), p1 = ToDouble(c.p1), p2 = ToDouble(c.p2), p3 = ToDouble(c.p3);
  DPoint d1 = p1 - p0, d2 = p2 - p1, d3 = p3 - p2;
  const DPoint poly[4] = {p0, d1 * 3.0, (d2 - d1) * 3.0, (d3 - d2) - (d2 - d1)};
  AddPolynomial(moments, length, s1, poly, 3, nullptr);
  length = s1;
  end = p3;
}

void CURVE_FITTER::Fit(const IPoint& t1, const IPoint& t2) {
  endHandle = startHandle = DPoint();
  fitted = 1;
  if (length != 0.0) {
    DPoint normalised[5];
    Solve(t1, t2, normalised);
  }
}

void CURVE_FITTER::Solve(const IPoint& t1, const IPoint& t2, DPoint* n) {
  double f = 1.0 / length;
  for (int32_t i = 0; i < 5; i++) {
    f /= length;
    n[i] = moments[i] * f;
  }
  const DPoint& s = start;
  const DPoint& e = end;
  DPoint x = n[1] * 210.0 - n[2] * 378.0 + n[3] * 252.0 - n[4] * 60.0 - (s * 25.0 + e * 17.0);
  DPoint y = n[2] * 126.0 - n[3] * 168.0 + n[4] * 60.0 - (s * 17.0 + e * 25.0);
  // Formed in doubles: exact for any tangent a 32-bit product could hold.
  DPoint u = ToDouble(t1), v = ToDouble(t2);
  double a = u.x * u.x + u.y * u.y;
  double b = v.x * v.x + v.y * v.y;
  double c = u.x * v.x + u.y * v.y;
  constexpr double kFiveTwentySevenths = 5.0 / 27.0;
  constexpr double kFourTwentySevenths = 4.0 / 27.0;
  constexpr double kOneFifteenth = 1.0 / 15.0;
  if (a == 0.0 && b == 0.0) {
    startHandle = x * kFiveTwentySevenths - y * kFourTwentySevenths;
    endHandle = y * kFiveTwentySevenths - x * kFourTwentySevenths;
  } else if (a == 0.0) {
    double beta = (15.0 * Dot(y, v) - 12.0 * Dot(x, v)) / (81.0 * b);
    endHandle = v * beta;
    startHandle = (x - endHandle * 12.0) * kOneFifteenth;
  } else if (b == 0.0) {
    double alpha = (15.0 * Dot(x, u) - 12.0 * Dot(y, u)) / (81.0 * a);
    startHandle = u * alpha;
    endHandle = (y - startHandle * 12.0) * kOneFifteenth;
  } else {
    // At least 81 a b by the Cauchy-Schwarz inequality: never 0.
    double det = 225.0 * a * b - 144.0 * c * c;
    double alpha = (15.0 * b * Dot(x, u) - 12.0 * c * Dot(y, v)) / det;
    double beta = (15.0 * a * Dot(y, v) - 12.0 * c * Dot(x, u)) / det;
    startHandle = u * alpha;
    endHandle = v * beta;
  }
}

CURVE CURVE_FITTER::RoundedCurve() const {
  IPoint p0 = RoundToPoint(start);
  IPoint p3 = RoundToPoint(end);
  return CURVE(p0, p0 + RoundToPoint(startHandle), p3 + RoundToPoint(endHandle), p3);
}

CURVE CURVE_FITTER::GetCurve(const IPoint& t1, const IPoint& t2) {
  Fit(t1, t2);
  return RoundedCurve();
}
