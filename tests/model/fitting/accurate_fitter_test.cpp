#include "model/fitting/accurate_fitter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "model/geometry/rounding.h"
#include "tests/model/geometry/segment_print.h"

namespace {

using IP = __POINT<int32_t, int32_t>;
using DP = __POINT<double, double>;

// Cubics whose speed is far from uniform.
const CURVE kSkewed(IP(0, 0), IP(0, 500), IP(0, 500), IP(800, 0));
const CURVE kLopsided(IP(0, 0), IP(0, 300), IP(100, 300), IP(400, 0));

// How far the curve strays from the reference: the largest distance from a
// point of the reference to the fitted curve, both sampled finely.
// Different handles can trace nearly the same shape, so the shape is what
// is compared.
double Deviation(const CURVE& c, const CURVE& reference = kSkewed) {
  std::vector<DP> on;
  for (int i = 0; i <= 2000; i++) on.push_back(c.PointAt(i / 2000.0));
  double worst = 0;
  for (int i = 0; i <= 400; i++) {
    DP p = reference.PointAt(i / 400.0);
    double best = 1e300;
    for (const DP& q : on) best = std::min(best, p.DistanceSquaredD(q));
    worst = std::max(worst, best);
  }
  return std::sqrt(worst);
}

// kSkewed cut at t = 0.4 into two curve pieces whose lengths do not split
// the path where the parameter does, so the plain fit by arc length
// misplaces the joint; the refit finds the curve again.
TEST(AccurateFitter, RefitConvergesOnTheCurve) {
  const CURVE left = kSkewed.SplitLeft(0.4), right = kSkewed.SplitRight(0.4);
  CURVE_FITTER plain(left);
  plain.AddCurve(left);
  plain.AddCurve(right);
  const CURVE plainCurve = plain.GetCurve(IP(), IP());

  ACCURATE_FITTER fitter(left);
  fitter.AddCurve(left);
  fitter.AddCurve(right);
  const CURVE refit = fitter.GetAccurateCurve(IP(), IP(), 40);
  EXPECT_GT(Deviation(plainCurve), 5) << ::testing::PrintToString(plainCurve);
  EXPECT_LT(Deviation(refit), 1.0) << ::testing::PrintToString(refit);
  EXPECT_EQ(refit.p0, kSkewed.p0);
  EXPECT_EQ(refit.p3, kSkewed.p3);

  // The loop stopped because the curve stopped changing: a higher limit
  // gives the same curve, and the fitter's moments are those that produced
  // it, over positions from 0 to 1.
  EXPECT_EQ(fitter.GetCurve(IP(), IP()), refit);
  EXPECT_EQ(fitter.length, 1.0);
  ACCURATE_FITTER more(left);
  more.AddCurve(left);
  more.AddCurve(right);
  EXPECT_EQ(more.GetAccurateCurve(IP(), IP(), 1000), refit);
  // Each round improves on the last, so fewer rounds stay farther off.
  ACCURATE_FITTER fewer(left);
  fewer.AddCurve(left);
  fewer.AddCurve(right);
  const CURVE once = fewer.GetAccurateCurve(IP(), IP(), 1);
  EXPECT_LT(Deviation(once), Deviation(plainCurve));
  EXPECT_GT(Deviation(once), Deviation(refit));

  // Points on a curve, evenly spaced in its parameter, and vectors.
  ACCURATE_FITTER points(kLopsided);
  CURVE_FITTER plainPoints(kLopsided);
  for (int i = 1; i <= 40; i++) {
    DP p = kLopsided.PointAt(i / 40.0);
    points.LineTo(p);
    plainPoints.LineTo(p);
  }
  EXPECT_GT(Deviation(plainPoints.GetCurve(IP(), IP()), kLopsided), 5);
  EXPECT_LT(Deviation(points.GetAccurateCurve(IP(), IP(), 40), kLopsided), 2.5);

  ACCURATE_FITTER vectors(kLopsided);
  IP previous = kLopsided.p0;
  for (int i = 1; i <= 20; i++) {
    IP p = RoundToPoint(kLopsided.PointAt(i / 20.0));
    vectors.AddVector(VECTOR(previous, p));
    previous = p;
  }
  EXPECT_LT(Deviation(vectors.GetAccurateCurve(IP(), IP(), 40), kLopsided), 2.5);

  // With the end tangents given, the handles stay on them.
  ACCURATE_FITTER tangents(left);
  tangents.AddCurve(left);
  tangents.AddCurve(right);
  const CURVE withTangents = tangents.GetAccurateCurve(IP(0, 1), IP(-8, 5), 40);
  EXPECT_EQ(withTangents.p1.x, 0);
  const IP h = withTangents.p2 - withTangents.p3;
  EXPECT_LE(std::abs(h.x * 5 + h.y * 8), 7) << h.x << ", " << h.y;  // on the line, up to rounding
  EXPECT_LT(Deviation(withTangents), 1.5);
}

// Where no refit runs, the plain fit comes back and the items are freed.
TEST(AccurateFitter, PlainFitWhereNoRefitRuns) {
  const CURVE left = kSkewed.SplitLeft(0.4), right = kSkewed.SplitRight(0.4);
  CURVE_FITTER plain(left);
  plain.AddCurve(left);
  plain.AddCurve(right);
  const CURVE plainCurve = plain.GetCurve(IP(), IP());

  // A single piece.
  ACCURATE_FITTER one(kSkewed);
  one.AddCurve(kSkewed);
  EXPECT_EQ(one.GetAccurateCurve(IP(), IP(), 40), kSkewed);

  // No iterations.
  ACCURATE_FITTER none(left);
  none.AddCurve(left);
  none.AddCurve(right);
  EXPECT_EQ(none.GetAccurateCurve(IP(), IP(), 0), plainCurve);
  EXPECT_EQ(none.firstItem, nullptr);
  EXPECT_EQ(none.nextLink, nullptr);
  EXPECT_EQ(none.pool.currentBlock, nullptr);

  // A path of length 0.
  ACCURATE_FITTER empty(CURVE(IP(5, 5), IP(), IP(), IP()));
  empty.LineTo(DP(5, 5));
  empty.LineTo(DP(5, 5));
  EXPECT_EQ(empty.GetAccurateCurve(IP(), IP(), 40), CURVE(IP(5, 5), IP(5, 5), IP(5, 5), IP(5, 5)));
  EXPECT_EQ(empty.pool.currentBlock, nullptr);

  // A second call without a new Begin: the same curve, no refit.
  ACCURATE_FITTER twice(left);
  twice.AddCurve(left);
  twice.AddCurve(right);
  const CURVE first = twice.GetAccurateCurve(IP(), IP(), 40);
  EXPECT_NE(first, plainCurve);
  EXPECT_EQ(twice.GetAccurateCurve(IP(), IP(), 40), first);
  // Begin records again.
  twice.Begin(DP(0, 0));
  twice.AddCurve(left);
  twice.AddCurve(right);
  EXPECT_EQ(twice.GetAccurateCurve(IP(), IP(), 40), first);

  // Pieces already exact by arc length: the first refit changes nothing.
  ACCURATE_FITTER exact(CURVE(IP(0, 0), IP(), IP(), IP()));
  exact.LineTo(DP(100, 0));
  exact.LineTo(DP(200, 0));
  exact.LineTo(DP(300, 0));
  EXPECT_EQ(exact.GetAccurateCurve(IP(), IP(), 40), CURVE(IP(0, 0), IP(100, 0), IP(200, 0), IP(300, 0)));
}

// When the pool cannot take an item, recording stops and the plain fit of
// every piece remains.
TEST(AccurateFitter, FallsBackWhenThePoolFails) {
  const CURVE left = kSkewed.SplitLeft(0.4), right = kSkewed.SplitRight(0.4);
  ACCURATE_FITTER fitter(left);
  fitter.pool.usableBytes = 8;  // every request is now larger than a block
  fitter.AddCurve(left);
  EXPECT_EQ(fitter.nextLink, nullptr);
  EXPECT_EQ(fitter.firstItem, nullptr);
  fitter.AddCurve(right);
  CURVE_FITTER plain(left);
  plain.AddCurve(left);
  plain.AddCurve(right);
  EXPECT_EQ(fitter.GetAccurateCurve(IP(), IP(), 40), plain.GetCurve(IP(), IP()));
}

TEST(AccurateFitter, ItemsRecordTheirPieces) {
  ACCURATE_FITTER fitter(CURVE(IP(0, 0), IP(), IP(), IP()));
  fitter.LineTo(DP(10.7, -3.2));
  fitter.AddVector(VECTOR(IP(20, 0), IP(20, 30)));
  fitter.AddCurve(CURVE(IP(20, 30), IP(20, 40), IP(30, 50), IP(40, 50)));
  ACCURATE_ITEM* item = fitter.firstItem;
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->GetEnd(), IP(10, -3));  // truncated, not rounded
  EXPECT_DOUBLE_EQ(item->param, std::sqrt(10.7 * 10.7 + 3.2 * 3.2));
  item = item->next;
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->GetEnd(), IP(20, 30));
  EXPECT_DOUBLE_EQ(item->param, std::sqrt(10.7 * 10.7 + 3.2 * 3.2) + 30);
  item = item->next;
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->GetEnd(), IP(40, 50));
  EXPECT_EQ(item->param, fitter.length);
  EXPECT_EQ(item->next, nullptr);
  EXPECT_EQ(fitter.nextLink, &item->next);

  // Replaying the items into a fitter rebuilds the same moments.
  CURVE_FITTER replay;
  replay.Begin(DP(0, 0));
  for (ACCURATE_ITEM* i = fitter.firstItem; i != nullptr; i = i->next) i->Replay(replay);
  for (int k = 0; k < 5; k++) EXPECT_EQ(replay.moments[k], fitter.moments[k]) << k;
}

// A square corner of samples with the query equally far from both edges:
// the candidate nearer to the previous parameter wins, and one that is only
// as near is not taken. Zero coefficients keep the Newton step out.
TEST(CurveSamples, EqualDistancesGoToThePreviousParameter) {
  CURVE_SAMPLES s;
  s.samples[0] = {0, 0, 0};
  s.samples[1] = {10, 0, 1};
  s.samples[2] = {10, 10, 2};
  s.count = 2;
  s.steps = 2;
  const IP q(5, 5);
  EXPECT_EQ(s.NearestParameter(q, 0.9), 0.75);
  EXPECT_EQ(s.NearestParameter(q, 0.1), 0.25);
  EXPECT_EQ(s.NearestParameter(q, 0.5), 0.25);  // equally near: the first stays
  // Beyond the last sample: the end itself, at its step.
  EXPECT_EQ(s.NearestParameter(IP(12, 14), 0.0), 1.0);
  // Edges the query lies behind are skipped: only the start sample is left.
  EXPECT_EQ(s.NearestParameter(IP(-3, -4), 0.5), 0.0);
}

TEST(CurveSamples, NewtonStepIsGuarded) {
  auto table = [](const CURVE& c) {
    CURVE_SAMPLES s;
    s.samples[0] = {c.p0.x, c.p0.y, 0};
    DP d1(c.p1.x - c.p0.x, c.p1.y - c.p0.y), d2(c.p2.x - c.p1.x, c.p2.y - c.p1.y),
        d3(c.p3.x - c.p2.x, c.p3.y - c.p2.y);
    s.c1 = d1 * 3.0;
    s.c2 = (d2 - d1) * 3.0;
    s.c3 = (d3 - d2) - (d2 - d1);
    return s;
  };
  CURVE_SAMPLES line = table(CURVE(IP(0, 0), IP(100, 0), IP(200, 0), IP(300, 0)));
  EXPECT_DOUBLE_EQ(line.RefineParameter(IP(150, 0), 0.9), 0.5);   // one step lands exactly
  EXPECT_EQ(line.RefineParameter(IP(400, 0), 0.9), 0.9);           // would leave 0..1
  EXPECT_EQ(line.RefineParameter(IP(-50, 0), 0.1), 0.1);
  CURVE_SAMPLES arch = table(CURVE(IP(0, 0), IP(0, 100), IP(100, 100), IP(100, 0)));
  EXPECT_EQ(arch.RefineParameter(IP(50, 20), 0.4), 0.4);  // would move farther away
  double t = arch.RefineParameter(IP(10, 60), 0.3);         // a step that helps is taken
  EXPECT_NE(t, 0.3);
  CURVE_SAMPLES point = table(CURVE(IP(7, 7), IP(7, 7), IP(7, 7), IP(7, 7)));
  EXPECT_EQ(point.RefineParameter(IP(50, 20), 0.4), 0.4);  // no slope, no curvature
  EXPECT_EQ(point.c0, DP(-43, -13));
}

}  // namespace
