#include "model/fitting/point_fitter.h"
#include "model/geometry/segment.h"

#include <cmath>

#include "model/geometry/rounding.h"

using DPoint = __POINT<double, double>;
using IPoint = __POINT<int32_t, int32_t>;

namespace {

double Dot(const DPoint& a, const DPoint& b) { return a.x * b.x + a.y * b.y; }

using geom::ToDouble;

}  // namespace

void POINT_FITTER::Begin(const DPoint& p) {
  CURVE_FITTER::Begin(p);
  pointCount = 0;
  sumS = 0.0;
  sumS2 = 0.0;
}

void POINT_FITTER::LineTo(const DPoint& p) {
  const DPoint a = end;
  const double s0 = length;
  const double s1 = length + std::sqrt(end.DistanceSquaredD(p));
  DPoint added[5];
  AddLine(s1, a, p, added);
  // Closed forms of 5040 times the integrals of s |P|^2 and s^2 |P|^2 over
  // the piece, partly through what the piece added to M0 and M1.
  const double d = s1 - s0;
  const DPoint dd = p - a;
  const DPoint t = a + p;
  const DPoint along = dd * (s0 + s1);
  const DPoint scaled = dd * d;
  sumS += 210.0 * (d * Dot(dd, along + t * d) + 2.0 * Dot(added[0], t));
  sumS2 += d * (105.0 * Dot(along, along) - 7.0 * Dot(scaled, scaled)) +
           140.0 * Dot(added[0], scaled) + 210.0 * Dot(added[1], t);
  pointCount++;
}

void POINT_FITTER::AddVector(const VECTOR& v) {
  LineTo(ToDouble(v.p0));
  LineTo(ToDouble(v.p1));
}

CURVE POINT_FITTER::GetCurve(const IPoint& t1, const IPoint& t2) {
  const double l = length;
  fitLength = l;
  if (l == 0.0) {
    error = 0.0;
    IPoint s = RoundToPoint(start), e = RoundToPoint(end);
    return CURVE(s, s, e, e);
  }
  error = (sumS - sumS2 / l) / (l * l);
  startHandle = endHandle = DPoint();
  fitted = 1;
  DPoint n[5];
  Solve(t1, t2, n);
  CURVE c = RoundedCurve();
  // The cross term and the square of the rounded curve, in the power
  // basis C(u) = p0 + 3 d1 u + 3 e u^2 + k u^3.
  const DPoint p0 = ToDouble(c.p0), p1 = ToDouble(c.p1), p2 = ToDouble(c.p2),
               p3 = ToDouble(c.p3);
  const DPoint d1 = p1 - p0, d2 = p2 - p1, d3 = p3 - p2;
  const DPoint e = d2 - d1;
  const DPoint k = d3 - d2 * 2.0 + d1;
  error += -1680.0 * Dot(p0, n[0]) + Dot(p0 * 840.0 - d1 * 2520.0, n[1]) +
           1512.0 * Dot(d1 - e, n[2]) + Dot(e * 1008.0 - k * 336.0, n[3]) + 240.0 * Dot(k, n[4]);
  const DPoint chord = p3 - p0, sum = p3 + p0;
  const DPoint mid = (p0 + p3) * 5.0 + (p1 + p2) * 9.0;
  const DPoint slope = chord * 5.0 + (p2 - p1) * 3.0;
  error += 6.0 * Dot(chord, chord) + 14.0 * Dot(sum, sum) + Dot(mid, mid) + Dot(slope, slope);
  return c;
}
