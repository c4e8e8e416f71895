// The joins of CURVE (CURVE::Join, its form that can fail, and
// CURVE::JoinVector), declared with the curve, live with the fitters they
// are built on.
#include <algorithm>

#include "model/fitting/accurate_fitter.h"
#include "model/fitting/curve_fitter.h"
#include "model/geometry/curve.h"
#include "model/geometry/rounding.h"

using IPoint = __POINT<int32_t, int32_t>;

void CURVE::Join(const CURVE& other, int32_t useStart, int32_t useEnd) {
  CURVE_FITTER fitter(*this);
  fitter.AddCurve(*this);
  fitter.AddCurve(other);
  *this = fitter.GetCurve(useStart ? StartDirection() : IPoint(),
                          useEnd ? other.EndDirection() : IPoint());
}

void CURVE::JoinVector(const VECTOR& other, int32_t useStart, int32_t useEnd) {
  CURVE_FITTER fitter(*this);
  fitter.AddCurve(*this);
  fitter.AddVector(other);
  *this = fitter.GetCurve(useStart ? StartDirection() : IPoint(),
                          useEnd ? other.ReverseDelta() : IPoint());
}

namespace {

// Samples are taken at this many times the outline's scale.
constexpr int32_t kJoinScale = 10;
// Steps per sampled curve, and per measured fitted curve.
constexpr int32_t kJoinSamples = 40;
constexpr int32_t kJoinProbeSteps = 200;
// Refitting passes of the accurate fitter.
constexpr int32_t kJoinPasses = 30;

IPoint Scaled(const IPoint& p) { return {p.x * kJoinScale, p.y * kJoinScale}; }

CURVE Scaled(const CURVE& c) { return CURVE(Scaled(c.p0), Scaled(c.p1), Scaled(c.p2), Scaled(c.p3)); }

// The squared distance from q to the segment from a to b.
double SegmentDistanceSquared(const __POINT<double, double>& q, const __POINT<double, double>& a,
                              const __POINT<double, double>& b) {
  const __POINT<double, double> ab = b - a, aq = q - a;
  const double l2 = ab.x * ab.x + ab.y * ab.y;
  double t = l2 > 0 ? (aq.x * ab.x + aq.y * ab.y) / l2 : 0.0;
  t = t < 0 ? 0 : (t > 1 ? 1 : t);
  const __POINT<double, double> d = aq - ab * t;
  return d.x * d.x + d.y * d.y;
}

}  // namespace

int32_t CURVE::Join(const CURVE& first, const CURVE& second, CURVE& out, int32_t keepStart,
                    int32_t keepEnd) {
  if (first.IsOutOfRange() || second.IsOutOfRange()) return 0;
  const CURVE a = Scaled(first), b = Scaled(second);
  IPoint samples[2 * kJoinSamples + 1];
  int32_t count = 0;
  samples[count++] = a.p0;
  count += a.Flatten(samples + count, kJoinSamples);
  // The second curve starts where the first ends, as outlines join them.
  const CURVE b2(a.p3, b.p1, b.p2, b.p3);
  count += b2.Flatten(samples + count, kJoinSamples);
  if (count < 2) return 0;

  // The fit follows the two curves themselves; the samples measure it.
  ACCURATE_FITTER fitter(a);
  fitter.AddCurve(a);
  fitter.AddCurve(b2);
  const CURVE fitted = fitter.GetAccurateCurve(keepStart ? a.StartDirection() : IPoint(),
                                               keepEnd ? b2.EndDirection() : IPoint(), kJoinPasses);

  // Back at the outline's scale, the ends the original ones exactly; every
  // sample must lie near that curve.
  auto down = [](const IPoint& p) {
    return IPoint(RoundToInt(p.x / double(kJoinScale)), RoundToInt(p.y / double(kJoinScale)));
  };
  const CURVE joined(first.p0, down(fitted.p1), down(fitted.p2), second.p3);
  const CURVE measured = Scaled(joined);
  __POINT<double, double> probe[kJoinProbeSteps + 1];
  for (int32_t k = 0; k <= kJoinProbeSteps; k++) probe[k] = measured.PointAt(double(k) / kJoinProbeSteps);
  const double bound = CURVE_JOIN_TOLERANCE * kJoinScale;
  for (int32_t i = 0; i < count; i++) {
    const __POINT<double, double> q(samples[i].x, samples[i].y);
    double best = bound * bound + 1;
    for (int32_t k = 0; k < kJoinProbeSteps && best > bound * bound; k++)
      best = std::min(best, SegmentDistanceSquared(q, probe[k], probe[k + 1]));
    if (best > bound * bound) return 0;
  }
  out = joined;
  return 1;
}
