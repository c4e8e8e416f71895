#include "model/geometry/spline.h"

#include <cmath>

#include "model/geometry/rounding.h"

using geom::Diff;
using geom::DPoint;
using geom::IPoint;
using geom::ToDouble;
using geom::Wide;

namespace {

double RoundDouble(double v) { return std::ceil(v - 0.5); }

IPoint SamplePoint(const FLATTEN_SAMPLE& s) { return IPoint(s.x, s.y); }

// (a + 2 b) / 3 per coordinate, truncating toward zero; the result lies
// between a and b, so only the sum needs the wider type.
IPoint Third(const IPoint& a, const IPoint& b) {
  return IPoint(int32_t((int64_t(a.x) + 2 * int64_t(b.x)) / 3),
                int32_t((int64_t(a.y) + 2 * int64_t(b.y)) / 3));
}

// The de Casteljau points of a split at t: q0 on the first leg, q1 on the
// second, r on the curve.
struct Split {
  DPoint q0, q1, r;
  Split(const SHORTSPLINE& s, double t) {
    double u = 1 - t;
    q0 = ToDouble(s.p0) * u + ToDouble(s.p1) * t;
    q1 = ToDouble(s.p1) * u + ToDouble(s.p2) * t;
    r = q0 * u + q1 * t;
  }
};

}  // namespace

DPoint SHORTSPLINE::PointAt(double t) const {
  double u = 1 - t;
  double c0 = u * u, c1 = u * (2 * t), c2 = t * t;
  return DPoint((p0.x * c0 + p1.x * c1) + p2.x * c2, (p0.y * c0 + p1.y * c1) + p2.y * c2);
}

SHORTSPLINE SHORTSPLINE::SplitFirst(double t) const {
  Split s(*this, t);
  return SHORTSPLINE(p0, RoundToPoint(s.q0), RoundToPoint(s.r));
}

SHORTSPLINE SHORTSPLINE::SplitSecond(double t) const {
  Split s(*this, t);
  return SHORTSPLINE(RoundToPoint(s.r), RoundToPoint(s.q1), p2);
}

SHORTSPLINE SHORTSPLINE::Segment(double a, double b) const {
  double lo = a < b ? a : b;
  double hi = a < b ? b : a;
  SHORTSPLINE result = SplitFirst(hi);
  if (hi != 0) result = result.SplitSecond(lo / hi);
  if (a > b) {
    IPoint start = result.p0;
    result.p0 = result.p2;
    result.p2 = start;
  }
  return result;
}

LONGRECT SHORTSPLINE::GetControlBounds() const {
  LONGRECT r(p0, p2);
  r.Extend(p1);
  return r;
}

DPoint SHORTSPLINE::NormalAt(double t) const {
  Split s(*this, t);
  DPoint d = s.q1 - s.q0;
  return DPoint(d.y, -d.x).UnitVectorD();
}

int32_t SHORTSPLINE::IsOutOfRange() const {
  return p0.IsOutOfRange() || p1.IsOutOfRange() || p2.IsOutOfRange();
}

CURVE SHORTSPLINE::ToCubic() const { return CURVE(p0, Third(p0, p1), Third(p2, p1), p2); }

int32_t SHORTSPLINE::Flatten(IPoint* points, int32_t n) const {
  return ToCubic().Flatten(points, n);
}

int32_t SHORTSPLINE::FlattenSamples(FLATTEN_SAMPLE* samples, int32_t n) const {
  return ToCubic().FlattenSamples(samples, n);
}

int32_t SHORTSPLINE::FlattenDoubled(IPoint* points, int32_t n) const {
  auto half = [](const IPoint& p) { return IPoint(p.x / 2, p.y / 2); };
  return SHORTSPLINE(half(p0), half(p1), half(p2)).Flatten(points, n);
}

int32_t SHORTSPLINE::NearestOnSamples(HIT_RECORD& hit, const FLATTEN_SAMPLE* samples,
                                      int32_t count) const {
  double total = count >= 0 ? samples[count].step : 0;
  hit.distanceSquared = 2147483647.0;
  hit.t = 0;
  int32_t bestStep = 0;
  double bestOffset = 0.0;
  IPoint query(hit.x, hit.y);
  for (int32_t i = 1; i <= count; i++) {
    const FLATTEN_SAMPLE& a = samples[i - 1];
    const FLATTEN_SAMPLE& b = samples[i];
    Diff e(SamplePoint(b), SamplePoint(a));
    Diff q(SamplePoint(b), query);
    Wide w = geom::Dot(e, q);
    Wide lengthSquared = geom::LengthSquared(e);
    if (w <= 0) {
      // The foot lies at b or beyond; the segment's end is never a vertex.
      double d = double(geom::LengthSquared(q));
      if (d < hit.distanceSquared && i < count) {
        hit.distanceSquared = d;
        bestStep = b.step;
        bestOffset = 0.0;
      }
    } else if (w < lengthSquared) {
      double cross = double(geom::Cross(e, q));
      double d = RoundDouble(cross * cross / double(lengthSquared));
      if (d < hit.distanceSquared) {
        hit.distanceSquared = d;
        bestStep = b.step;
        bestOffset = double(w) / double(lengthSquared) * (double(b.step) - a.step);
      }
    }
  }
  if (hit.distanceSquared < 2147483647.0) {
    hit.t = (bestStep - bestOffset) / total;
    hit.nearest = PointAt(hit.t);
  }
  return hit.distanceSquared <= hit.toleranceSquared;
}

int32_t SHORTSPLINE::HitTest(HIT_RECORD& hit, int32_t n) const {
  FLATTEN_SAMPLE samples[kMaxFlattenSteps + 1] = {};
  hit.tests++;
  LONGRECT r = GetControlBounds();
  // The grown box, formed in 64 bits so that it cannot wrap.
  int64_t tol = hit.tolerance;
  if (!(int64_t(r.left) - tol <= hit.x && hit.x <= int64_t(r.right) + tol &&
        int64_t(r.top) - tol <= hit.y && hit.y <= int64_t(r.bottom) + tol))
    return 0;
  samples[0] = FLATTEN_SAMPLE{p0.x, p0.y, 0};
  int32_t count = FlattenSamples(samples + 1, n);
  return NearestOnSamples(hit, samples, count);
}

int32_t SHORTSPLINE::SplitAtLine(const CURVE_PIECE_CALLBACK& callback, const VECTOR& line,
                                 int32_t n) const {
  VECTOR doubled(2 * line.p0, 2 * line.p1);
  if (doubled.GetBounds().GetIntersection(GetControlBounds()).IsEmpty()) {
    callback(0.0, 1.0);
    return 0;
  }
  FLATTEN_SAMPLE samples[kMaxFlattenSteps + 1] = {};
  samples[0] = FLATTEN_SAMPLE{p0.x, p0.y, 0};
  int32_t count = FlattenSamples(samples + 1, n);
  double total = samples[count].step;
  int32_t found = 0;
  double previous = 0.0;
  for (int32_t i = 1; i <= count; i++) {
    const FLATTEN_SAMPLE& a = samples[i - 1];
    const FLATTEN_SAMPLE& b = samples[i];
    VECTOR edge(SamplePoint(a), SamplePoint(b));
    DPoint crossing;
    if (!edge.Intersect(doubled, crossing)) continue;
    double p;
    auto at = [this](double v) { return PointAt(v); };
    const double ta = a.step / total, tb = b.step / total;
    // As for cubics: the neighbouring steps when the samples straddle the
    // line but the segment crosses just beyond them.
    const bool own = CrossingBetween(at, doubled, ta, tb, p) != 0;
    const bool near =
        !own && ((i < count && CrossingBetween(at, doubled, tb, samples[i + 1].step / total, p)) ||
                 (i > 1 && CrossingBetween(at, doubled, samples[i - 2].step / total, ta, p)));
    // Where only the rounded samples cross (the curve comes within
    // rounding of the line and turns back) there is no cut.
    if (!own && !near) continue;
    // A crossing a neighbouring step found already is not cut again.
    if (p < previous || (near && p <= previous)) continue;
    found = 1;
    callback(previous, p);
    previous = p;
  }
  if (previous < 1.0) callback(previous, 1.0);
  return found;
}

DPoint RotateAround(const DPoint& p, const DPoint& sc, const DPoint& centre) {
  double s = sc.x, c = sc.y;
  double dx = p.x - centre.x, dy = p.y - centre.y;
  return DPoint(RoundDouble((c * dx + centre.x) - s * dy), RoundDouble(s * dx + (c * dy + centre.y)));
}
