// The curve operations built on flattening: hit testing and cutting a curve
// into pieces at its extremes or where it crosses a line.
#include <cmath>

#include "model/geometry/curve.h"
#include "model/geometry/rounding.h"

using geom::Diff;
using geom::DPoint;
using geom::IPoint;
using geom::Wide;

namespace {

IPoint SamplePoint(const FLATTEN_SAMPLE& s) { return IPoint(s.x, s.y); }

double RoundDouble(double v) { return std::ceil(v - 0.5); }

// (x, y) lies within the box grown by the tolerance on each side. Formed in
// 64 bits, so that a box near the 32-bit limits cannot wrap; a negative
// tolerance that empties the box contains nothing.
bool InflatedContains(const LONGRECT& r, int32_t tolerance, int32_t x, int32_t y) {
  return int64_t(r.left) - tolerance <= x && x <= int64_t(r.right) + tolerance &&
         int64_t(r.top) - tolerance <= y && y <= int64_t(r.bottom) + tolerance;
}

Wide DistanceSquared(const IPoint& a, const IPoint& b) { return geom::LengthSquared(Diff(a, b)); }

}  // namespace

int32_t CrossingBetween(const std::function<DPoint(double)>& at, const VECTOR& line, double ta,
                        double tb, double& t) {
  const double dx = double(int64_t(line.p1.x) - line.p0.x);
  const double dy = double(int64_t(line.p1.y) - line.p0.y);
  auto side = [&](double u) {
    const DPoint p = at(u);
    return dx * (p.y - line.p0.y) - dy * (p.x - line.p0.x);
  };
  double fa = side(ta), fb = side(tb);
  if (fa == 0) {
    t = ta;
    return 1;
  }
  if (fb == 0) {
    t = tb;
    return 1;
  }
  if ((fa > 0) == (fb > 0)) return 0;
  for (int32_t k = 0; k < 60; k++) {
    const double tm = ta + (tb - ta) / 2;
    const double fm = side(tm);
    if (fm == 0) {
      ta = tb = tm;
      break;
    }
    if ((fm > 0) == (fa > 0)) {
      ta = tm;
      fa = fm;
    } else {
      tb = tm;
    }
  }
  t = ta + (tb - ta) / 2;
  return 1;
}

int32_t CURVE::NearestOnSamples(HIT_RECORD& hit, const FLATTEN_SAMPLE* samples,
                                int32_t count) const {
  hit.t = 0.0;
  hit.distanceSquared = 2147483647.0;
  bool found = false;
  int32_t bestStep = 0;
  double bestOffset = 0.0;
  IPoint query(hit.x, hit.y);
  for (int32_t i = 1; i <= count; i++) {
    const FLATTEN_SAMPLE& p = samples[i - 1];
    const FLATTEN_SAMPLE& k = samples[i];
    Diff v(SamplePoint(k), SamplePoint(p));
    Diff w(SamplePoint(k), query);
    Wide e = geom::Dot(v, w);
    Wide lengthSquared = geom::LengthSquared(v);
    double d;
    double offset;
    if (e > 0 && e < lengthSquared) {
      double cross = double(geom::Cross(v, w));
      d = RoundDouble(cross * cross / double(lengthSquared));
      offset = double(e) / double(lengthSquared) * (double(k.step) - p.step);
    } else if (e <= 0 && i < count) {
      // The foot lies beyond K: K itself, never the last sample.
      d = double(geom::LengthSquared(w));
      offset = 0.0;
    } else {
      continue;
    }
    if (d < hit.distanceSquared) {
      hit.distanceSquared = d;
      hit.tests = i - 1;
      bestStep = k.step;
      bestOffset = offset;
      found = true;
    }
  }
  if (found) {
    hit.t = (bestStep - bestOffset) / samples[count].step;
    hit.nearest = PointAt(hit.t);
  }
  return hit.toleranceSquared >= hit.distanceSquared;
}

int32_t CURVE::HitTest(HIT_RECORD& hit, int32_t n) const {
  hit.tests++;
  if (!InflatedContains(ControlBounds(), hit.tolerance, hit.x, hit.y)) return 0;
  FLATTEN_SAMPLE samples[kMaxFlattenSteps + 1];
  samples[0] = FLATTEN_SAMPLE{p0.x, p0.y, 0};
  int32_t count = FlattenSamples(samples + 1, n);
  return NearestOnSamples(hit, samples, count);
}

void CURVE::SplitAtExtremes(const CURVE_PIECE_CALLBACK& callback, int32_t flags) const {
  // Room for two roots per axis and the closing 1.0.
  double splits[5];
  int32_t count = 0;
  auto collect = [&](double c0, double c1, double c2, double c3) {
    double d1 = c1 - c0, d2 = c2 - c1, d3 = c3 - c2;
    double a = d3 - 2 * d2 + d1;
    count += SolveQuadraticInUnit(a, 2 * (d2 - d1), d1, splits[count], splits[count + 1]);
  };
  if (flags & 1) collect(p0.x, p1.x, p2.x, p3.x);
  if (flags & 2) collect(p0.y, p1.y, p2.y, p3.y);
  if (count == 0) {
    callback(0.0, 1.0);
    return;
  }
  for (int32_t i = 1; i < count; i++) {
    double v = splits[i];
    int32_t j = i;
    for (; j > 0 && splits[j - 1] > v; j--) splits[j] = splits[j - 1];
    splits[j] = v;
  }
  auto pointAt = [&](double t) { return RoundToPoint(PointAt(t)); };
  while (count > 0 && pointAt(splits[count - 1]) == p3) count--;
  splits[count++] = 1.0;

  IPoint previous = p0;
  double previousT = 0.0;
  for (int32_t i = 0; i < count; i++) {
    double t = splits[i];
    IPoint point = pointAt(t);
    if (point == previous) continue;
    if ((flags & 0x1000) && t < 1) {
      if (DistanceSquared(point, previous) < 800) continue;
      while (i + 1 < count) {
        IPoint following = pointAt(splits[i + 1]);
        if (DistanceSquared(following, point) >= 800) break;
        t = splits[++i];
        point = following;
      }
    }
    callback(previousT, t);
    previousT = t;
    previous = point;
  }
  // A last piece whose end rounds to its start (a closed curve whose every
  // cut was dropped) is still reported, so that the pieces cover 0..1.
  if (previousT < 1.0) callback(previousT, 1.0);
}

int32_t CURVE::SplitAtLine(const CURVE_PIECE_CALLBACK& callback, const IPoint& a, const IPoint& b,
                           int32_t n) const {
  if (LONGRECT(a, b).GetIntersection(ControlBounds()).IsEmpty()) {
    callback(0.0, 1.0);
    return 0;
  }
  FLATTEN_SAMPLE samples[kMaxFlattenSteps + 1];
  samples[0] = FLATTEN_SAMPLE{p0.x, p0.y, 0};
  int32_t count = FlattenSamples(samples + 1, n);
  double total = samples[count].step;
  VECTOR line(a, b);
  int32_t found = 0;
  double previous = 0.0;
  for (int32_t i = 1; i <= count; i++) {
    IPoint pa = SamplePoint(samples[i - 1]);
    IPoint pb = SamplePoint(samples[i]);
    DPoint crossing;
    if (!VECTOR(pa, pb).Intersect(line, crossing)) continue;
    double ta = samples[i - 1].step / total;
    double tb = samples[i].step / total;
    double t;
    auto at = [this](double u) { return PointAt(u); };
    // The rounded samples may straddle the line where the curve itself
    // crosses it just beyond them: the neighbouring steps are tried next.
    const bool own = CrossingBetween(at, line, ta, tb, t) != 0;
    const bool near =
        !own && ((i < count && CrossingBetween(at, line, tb, samples[i + 1].step / total, t)) ||
                 (i > 1 && CrossingBetween(at, line, samples[i - 2].step / total, ta, t)));
    // Where only the rounded samples cross (the curve comes within
    // rounding of the line and turns back) there is no cut.
    if (!own && !near) continue;
    // A crossing a neighbouring step found already is not cut again.
    if (t < previous || (near && t <= previous)) continue;
    found = 1;
    callback(previous, t);
    previous = t;
  }
  if (previous < 1.0) callback(previous, 1.0);
  return found;
}
