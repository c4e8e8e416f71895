// Outline approximation: least-squares cubics through runs of points.

#include "outline/fitting/approximation.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "model/geometry/rounding.h"
#include "model/outline/contour.h"
#include "model/outline/node.h"

namespace {

using DP = FIT_DPOINT;

double Dot(DP a, DP b) { return a.x * b.x + a.y * b.y; }
// Only v's direction is kept; the vector is rescaled to length len.
DP Scaled(DP v, double len) {
  const DP u = v.UnitVectorD();
  return u * len;
}

// These are the four cubic Bernstein weights, which sum to 1 for any t.
double B0(double t) { return (1 - t) * (1 - t) * (1 - t); }
double B1(double t) { return 3 * t * (1 - t) * (1 - t); }
double B2(double t) { return 3 * t * t * (1 - t); }
double B3(double t) { return t * t * t; }

// De Casteljau evaluation of degree at most 3. It serves the curve itself (3) and its first (2)
// and second (1) derivatives.
DP Eval(int32_t degree, const DP* v, double t) {
  DP w[4];
  for (int32_t i = 0; i <= degree; i++) w[i] = v[i];
  for (int32_t k = 1; k <= degree; k++)
    for (int32_t j = 0; j <= degree - k; j++) w[j] = w[j] * (1 - t) + w[j + 1] * t;
  return w[0];
}

// Chord-length parameters of first..last; answers the total length.
double ChordParameters(const DP* p, int32_t first, int32_t last, std::vector<double>& u) {
  // Each u is the cumulative chord length divided by the total. For (0,0), (3,4), (6,8): lengths 5
  // and 5, total 10, u = 0, 0.5, 1. A zero total leaves every u at 0.
  u.assign(size_t(last - first + 1), 0.0);
  for (int32_t i = first + 1; i <= last; i++)
    u[size_t(i - first)] = u[size_t(i - first - 1)] + p[i].DistanceD(p[i - 1]);
  const double total = u.back();
  if (total > 0)
    for (size_t i = 1; i < u.size(); i++) u[i] /= total;
  return total;
}

// Solves for the two handle lengths along the fixed tangents by least squares, using the 2×2
// normal equations and Cramer's rule. r is each point minus the curve whose handles sit on its
// ends.
void FitHandles(const DP* p, int32_t first, int32_t last, const std::vector<double>& u, DP t1,
                DP t2, DP* c) {
  const int32_t n = last - first + 1;
  double c11 = 0, c12 = 0, c22 = 0, x1 = 0, x2 = 0;
  const DP p0 = p[first], p3 = p[last];
  for (int32_t i = 0; i < n; i++) {
    const double t = u[size_t(i)];
    const DP a1 = Scaled(t1, B1(t)), a2 = Scaled(t2, B2(t));
    const DP r = p[first + i] - (p0 * (B0(t) + B1(t)) + p3 * (B2(t) + B3(t)));
    c11 += Dot(a1, a1);
    c12 += Dot(a1, a2);
    c22 += Dot(a2, a2);
    x1 += Dot(a1, r);
    x2 += Dot(a2, r);
  }
  const double det = c11 * c22 - c12 * c12;
  double al1 = 0, al2 = 0;
  // A zero determinant leaves both lengths at 0, which the fallback below replaces.
  if (det != 0) {
    al1 = (x1 * c22 - x2 * c12) / det;
    al2 = (c11 * x2 - c12 * x1) / det;
  }
  const double seg = p0.DistanceD(p3);
  // Lengths below 1e-6, including negative ones that would point a handle backward, fall back to a
  // third of the chord. So do lengths above 0.7 of the chord when only three points are fitted.
  if ((n == 3 && (al1 > 0.7 * seg || al2 > 0.7 * seg)) || al1 < 1e-6 || al2 < 1e-6)
    al1 = al2 = seg / 3;
  c[0] = p0;
  c[1] = p0 + Scaled(t1, al1);
  // t2 points from p3 toward the inside, so adding it keeps the second handle between the ends.
  c[2] = p3 + Scaled(t2, al2);
  c[3] = p3;
}

double MaxDeviation(const DP* p, int32_t first, int32_t last, const DP* c,
                    const std::vector<double>& u, int32_t& split) {
  double worst = 0;
  split = (first + last) / 2;
  for (int32_t i = first + 1; i < last; i++) {
    const DP q = Eval(3, c, u[size_t(i - first)]);
    const double d = q.DistanceSquaredD(p[i]);
    if (d >= worst) {
      worst = d;
      split = i;
    }
  }
  return worst;
}

// Performs one Newton step toward the t where (Q(t) − P)·Q′(t) = 0. d1 and d2 hold the derivative
// control points; a zero denominator keeps t.
double NewtonParameter(const DP* c, DP p, double t) {
  const DP q = Eval(3, c, t);
  DP d1[3], d2[2];
  for (int32_t k = 0; k < 3; k++) d1[k] = (c[k + 1] - c[k]) * 3;
  for (int32_t k = 0; k < 2; k++) d2[k] = (d1[k + 1] - d1[k]) * 2;
  const DP q1 = Eval(2, d1, t), q2 = Eval(1, d2, t);
  const double num = Dot(q - p, q1);
  const double den = Dot(q1, q1) + Dot(q - p, q2);
  if (den == 0) return t;
  return t - num / den;
}

void Report(const DP* c, CONTOUR_ITERATOR* sink) {
  // Rounds the control points to integers before the sink sees them.
  const CURVE curve(RoundToPoint(c[0]), RoundToPoint(c[1]), RoundToPoint(c[2]), RoundToPoint(c[3]));
  sink->Curve(&curve);
}

// Unit vector pointing from b toward a.
DP UnitOf(DP a, DP b) { return (a - b).UnitVectorD(); }

}  // namespace

// offsets must hold one entry per master of the target.
APPROX_ITERATOR::APPROX_ITERATOR(CONTOUR* target, const SHORTPOINT* offsets)
    : target(target), offsets(offsets), masterCountOfTarget(target->masterCount) {}

void APPROX_ITERATOR::Append(uint16_t header, const SHORTPOINT* pts, int32_t count) {
  const int32_t mc = masterCountOfTarget;
  NODE_BUFFER b;
  b->Set(mc, header, nullptr);
  for (int32_t j = 0; j < count; j++)
    for (int32_t m = 0; m < mc; m++) b->Point(mc, j, m) = pts[j] + offsets[m];
  lastNode = target->AddNode(b.Node());
}

void APPROX_ITERATOR::Curve(const CURVE* curve) {
  const SHORTPOINT p1(curve->p1.x, curve->p1.y), p2(curve->p2.x, curve->p2.y),
      p3(curve->p3.x, curve->p3.y);
  const int32_t mc = masterCountOfTarget;
  // The join with the previous curve uses master 0. Collinear handles mark it fixed when the
  // incoming handle is horizontal or vertical, or smooth when both handles are longer than one
  // unit.
  if (lastNode != nullptr && lastNode->IsType(nCURVE)) {
    const SHORTPOINT end = lastNode->Point(mc, 0, 0);
    const SHORTPOINT a = end - lastNode->Point(mc, 2, 0);
    const SHORTPOINT b = (p1 + offsets[0]) - end;
    if (a.IsCollinearWith(b)) {
      if ((a.x == 0) != (a.y == 0)) {
        lastNode->header |= nFIXED;
      } else if (int32_t(a.x) * a.x + int32_t(a.y) * a.y > 1 &&
                 int32_t(b.x) * b.x + int32_t(b.y) * b.y > 1) {
        lastNode->header |= nSMOOTH;
      }
    }
  }
  // Point 0 is the on-curve end and points 1 and 2 are the handles.
  const SHORTPOINT pts[3] = {p3, p1, p2};
  Append(nCURVE, pts, 3);
}

void APPROX_ITERATOR::Spline(const SHORTSPLINE* spline, int32_t endsAtNode) {
  const SHORTPOINT c(spline->p1.x, spline->p1.y);
  Append(nOFF, &c, 1);
  // The on-curve point after an off-curve one is added only when the spline ends at a node.
  if (endsAtNode) {
    const SHORTPOINT e(spline->p2.x, spline->p2.y);
    Append(nLINE, &e, 1);
  }
}

void FitPointRun(const FIT_DPOINT* points, int32_t count, double error, CONTOUR_ITERATOR* sink) {
  if (count < 2) return;
  // The end tangent points from the last point back toward its neighbour.
  FitPointRange(points, 0, count - 1, UnitOf(points[1], points[0]),
                UnitOf(points[count - 2], points[count - 1]), error, sink);
}

void FitPointRange(const FIT_DPOINT* points, int32_t first, int32_t last, FIT_DPOINT startTan,
                   FIT_DPOINT endTan, double error, CONTOUR_ITERATOR* sink) {
  const int32_t n = last - first + 1;
  if (n < 2) return;
  const DP p0 = points[first], p3 = points[last];
  if (n == 2) {
    if (p0 == p3) return;  // one point: nothing to draw
    // For two points, each handle is a third of the chord along its tangent.
    const double d = p0.DistanceD(p3) / 3;
    const DP c[4] = {p0, p0 + Scaled(startTan, d), p3 + Scaled(endTan, d), p3};
    Report(c, sink);
    return;
  }
  std::vector<double> u;
  if (ChordParameters(points, first, last, u) == 0) return;  // every point the same
  DP c[4];
  FitHandles(points, first, last, u, startTan, endTan, c);
  int32_t split;
  double e = MaxDeviation(points, first, last, c, u, split);
  // e is a squared distance compared with error as given. The Newton rounds below run only when e
  // is under error squared, for at most four rounds.
  if (e < error) {
    Report(c, sink);
    return;
  }
  if (e < error * error) {
    for (int32_t round = 0; round < 4; round++) {
      std::vector<double> v(u.size());
      for (int32_t i = first; i <= last; i++)
        v[size_t(i - first)] = NewtonParameter(c, points[i], u[size_t(i - first)]);
      FitHandles(points, first, last, v, startTan, endTan, c);
      e = MaxDeviation(points, first, last, c, v, split);
      if (e < error) {
        Report(c, sink);
        return;
      }
      u.swap(v);
    }
  }
  // The split is always interior, so both neighbours exist. The tangent there is half of the chord
  // from split + 1 back to split − 1; the left half ends along it and the right half starts along
  // its negation.
  const DP t = ((points[split - 1] - points[split]) + (points[split] - points[split + 1])) * 0.5;
  const DP tu = t.UnitVectorD();
  FitPointRange(points, first, split, startTan, tu, error, sink);
  FitPointRange(points, split, last, tu * -1.0, endTan, error, sink);
}

int32_t ApproximateNodes(CONTOUR* contour, int32_t master, const SHORTPOINT* offsets, int32_t first,
                         int32_t last, const SHORTPOINT* startDir, const SHORTPOINT* endDir,
                         double error) {
  // Every refusal still answers 1, and so does success.
  if (contour == nullptr || first < 0 || first >= contour->nodeCount || master < 0 ||
      master >= contour->masterCount)
    return 1;
  if (first >= last) return 1;
  last = std::min(last, contour->nodeCount - 1);
  // The range never runs past the end of the first node's contour.
  last = std::min(last, contour->GetContourEnd(first));
  if (first >= last) return 1;
  CONTOUR temp(contour->masterCount);
  APPROX_ITERATOR it(&temp, offsets);
  std::vector<FIT_DPOINT> pts;
  pts.reserve(size_t(last - first + 1));
  const int32_t mc = contour->masterCount;
  for (int32_t i = first; i <= last; i++) {
    const SHORTPOINT p = contour->GetNode(i)->Point(mc, 0, master);
    pts.emplace_back(p.x, p.y);
  }
  const int32_t n = int32_t(pts.size());
  const DP st = startDir != nullptr ? startDir->UnitVector() : UnitOf(pts[1], pts[0]);
  const DP en = endDir != nullptr ? endDir->UnitVector() : UnitOf(pts[size_t(n - 2)], pts[size_t(n - 1)]);
  FitPointRange(pts.data(), 0, n - 1, st, en, error, &it);
  // The nodes after first through last are replaced only when the fit built without error; node
  // first stays.
  if (temp.error != 0) return 1;
  contour->DeleteNodes(first + 1, last - first);
  contour->InsertNodes(&temp, first + 1, 0, temp.nodeCount);
  return 1;
}

void STROKE_APPROXIMATOR::Start(const __POINT<int32_t, int32_t>& point,
                                const __POINT<int32_t, int32_t>* startDir,
                                const __POINT<int32_t, int32_t>* endDir) {
  // A null direction keeps the tangent from before.
  if (startDir != nullptr) startTangent = *startDir;
  if (endDir != nullptr) endTangent = *endDir;
  fitter.Begin(FIT_DPOINT(point.x, point.y));
  current = CURVE(point, point, point, point);
  curveCount = 0;
}

void STROKE_APPROXIMATOR::Restart(const __POINT<int32_t, int32_t>& point) {
  // A new piece starts at the end of the current curve and takes the new point as its first step.
  // The placeholder has handles on its ends.
  const __POINT<int32_t, int32_t> p3 = current.p3;
  fitter.Begin(FIT_DPOINT(p3.x, p3.y));
  fitter.LineTo(FIT_DPOINT(point.x, point.y));
  curveCount++;
  current = CURVE(p3, p3, point, point);
}

void STROKE_APPROXIMATOR::AddPoint(const __POINT<int32_t, int32_t>& point, int32_t last) {
  fitter.LineTo(FIT_DPOINT(point.x, point.y));
  trial = fitter;
  // Only the first piece uses startTangent, and endTangent applies only at the last point.
  candidate = trial.GetCurve(curveCount == 0 ? startTangent : freeTangent,
                             last ? endTangent : freeTangent);
  const double l = trial.fitLength;
  // The allowed error grows with the fitted length. For l = 10, it is 10 + 1/12 ≈ 10.08 times
  // tolerance.
  if (trial.error <= (l + 1 / (l + 2)) * tolerance) {
    current = candidate;
  } else {
    // A fit that fails emits the last accepted curve and restarts from its end.
    target->Curve(&current);
    Restart(point);
  }
  if (last) {
    target->Curve(&current);
    Restart(point);
  }
}
