#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <utility>
#include <vector>

#include "model/geometry/curve.h"
#include "model/geometry/rounding.h"
#include "tests/model/geometry/segment_print.h"

namespace {

using IP = __POINT<int32_t, int32_t>;
using DP = __POINT<double, double>;
using Pieces = std::vector<std::pair<double, double>>;

const CURVE kArch(IP(0, 0), IP(0, 100), IP(100, 100), IP(100, 0));

CURVE_PIECE_CALLBACK Collect(Pieces& pieces) {
  return [&pieces](double t0, double t1) {
    pieces.emplace_back(t0, t1);
    return 0;
  };
}

// Pieces run from 0 to 1 without gaps.
void ExpectCover(const Pieces& pieces) {
  ASSERT_FALSE(pieces.empty());
  EXPECT_EQ(pieces.front().first, 0.0);
  EXPECT_EQ(pieces.back().second, 1.0);
  for (size_t i = 1; i < pieces.size(); i++) EXPECT_EQ(pieces[i].first, pieces[i - 1].second);
}

TEST(CurveHitTest, NearTheTop) {
  HIT_RECORD hit(50, 77, 2);
  EXPECT_EQ(kArch.HitTest(hit, 40), 1);
  EXPECT_EQ(hit.distanceSquared, 4.0);
  EXPECT_NEAR(hit.t, 0.5, 0.01);
  EXPECT_NEAR(hit.nearest.x, 50, 1.0);
  EXPECT_NEAR(hit.nearest.y, 75, 0.1);
  HIT_RECORD miss(50, 78, 2);
  EXPECT_EQ(kArch.HitTest(miss, 40), 0);
  EXPECT_EQ(miss.distanceSquared, 9.0);
}

TEST(CurveHitTest, OutsideTheGrownControlBox) {
  HIT_RECORD hit(50, 105, 4);
  EXPECT_EQ(kArch.HitTest(hit, 40), 0);
  EXPECT_EQ(hit.tests, 1);
  EXPECT_EQ(hit.distanceSquared, 2147483647.0);  // untouched
  // Inside the box grown by the tolerance, sampling happens.
  HIT_RECORD inside(50, 103, 4);
  kArch.HitTest(inside, 40);
  EXPECT_EQ(inside.distanceSquared, 784.0);  // 28 above the top at (50, 75)
}

TEST(CurveHitTest, EndsCountOnlyThroughAPerpendicularFoot) {
  // The nearest inner samples, (0, 7) and (100, 7), lie beyond the tolerance.
  for (IP q : {kArch.p0, kArch.p3, IP(-1, -1)}) {
    HIT_RECORD hit(q.x, q.y, 5);
    EXPECT_EQ(kArch.HitTest(hit, 40), 0) << q.x << " " << q.y;
  }
  // Beside the first sample segment, the foot falls inside it.
  HIT_RECORD side(1, 2, 2);
  EXPECT_EQ(kArch.HitTest(side, 40), 1);
  EXPECT_EQ(side.tests, 0);  // the index of the first segment
}

TEST(CurveHitTest, FarFromTheOrigin) {
  IP shift(1800000, -1900000);
  CURVE far(kArch.p0 + shift, kArch.p1 + shift, kArch.p2 + shift, kArch.p3 + shift);
  HIT_RECORD a(50, 77, 2), b(50 + shift.x, 77 + shift.y, 2);
  EXPECT_EQ(kArch.HitTest(a, 40), far.HitTest(b, 40));
  EXPECT_EQ(a.distanceSquared, b.distanceSquared);
  EXPECT_EQ(a.t, b.t);
}

TEST(CurveHitTest, NearestOnSamples) {
  const FLATTEN_SAMPLE samples[] = {{0, 0, 0}, {10, 0, 5}, {20, 0, 10}};
  CURVE line(IP(0, 0), IP(0, 0), IP(20, 0), IP(20, 0));
  struct Case {
    IP q;
    double distanceSquared, t;
    int32_t tests, answer;
  } cases[] = {
      {IP(5, 3), 9, 0.25, 0, 1},      // a foot inside the first segment
      {IP(15, -2), 4, 0.75, 1, 1},    // inside the second
      {IP(10, 4), 16, 0.5, 0, 0},     // at the inner sample
      {IP(21, 0), 121, 0.5, 0, 0},    // beyond the end: the inner sample
      {IP(-3, 0), 2147483647.0, 0, 7, 0},  // before the start: nothing
  };
  for (const Case& c : cases) {
    HIT_RECORD hit(c.q.x, c.q.y, 3);
    hit.tests = 7;
    EXPECT_EQ(line.NearestOnSamples(hit, samples, 2), c.answer) << c.q.x;
    EXPECT_EQ(hit.distanceSquared, c.distanceSquared) << c.q.x;
    EXPECT_DOUBLE_EQ(hit.t, c.t) << c.q.x;
    EXPECT_EQ(hit.tests, c.tests) << c.q.x;
  }
  // The squared perpendicular distance is rounded, halves down: 1 / 2 -> 0.
  const FLATTEN_SAMPLE diagonal[] = {{0, 0, 0}, {10, 10, 1}, {20, 20, 2}};
  HIT_RECORD hit(4, 5, 0);
  EXPECT_EQ(line.NearestOnSamples(hit, diagonal, 2), 1);
  EXPECT_EQ(hit.distanceSquared, 0.0);
}

TEST(SplitAtExtremes, Pieces) {
  struct Case {
    CURVE c;
    int32_t flags;
    Pieces expected;
  } cases[] = {
      {kArch, 0, {{0, 1}}},
      {kArch, 2, {{0, 0.5}, {0.5, 1}}},
      // x has its extremes at t = 0 and 1: the first is the start point,
      // the second the end point.
      {kArch, 1, {{0, 1}}},
      {kArch, 3, {{0, 0.5}, {0.5, 1}}},
  };
  for (const Case& c : cases) {
    Pieces pieces;
    c.c.SplitAtExtremes(Collect(pieces), c.flags);
    EXPECT_EQ(pieces, c.expected) << c.flags;
  }
}

TEST(SplitAtExtremes, MergingCloseCuts) {
  // x extremes at t = 0.356 (85.4, 68.8) and t = 0.591 (79.2, 72.5), 52
  // apart in squared distance.
  CURVE c(IP(0, 0), IP(200, 100), IP(-50, 100), IP(200, 0));
  Pieces pieces;
  c.SplitAtExtremes(Collect(pieces), 1);
  ASSERT_EQ(pieces.size(), 3u);
  EXPECT_NEAR(pieces[0].second, 0.356, 0.001);
  EXPECT_NEAR(pieces[1].second, 0.591, 0.001);
  ExpectCover(pieces);
  // With 0x1000 the first cut moves on to the second.
  pieces.clear();
  c.SplitAtExtremes(Collect(pieces), 0x1001);
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_NEAR(pieces[0].second, 0.591, 0.001);
  ExpectCover(pieces);
  // A small wave: both cuts lie within 28 units of the start and of each
  // other, so nothing is cut.
  CURVE wave(IP(0, 0), IP(10, 10), IP(20, -10), IP(30, 0));
  pieces.clear();
  wave.SplitAtExtremes(Collect(pieces), 0x1002);
  EXPECT_EQ(pieces, (Pieces{{0, 1}}));
  pieces.clear();
  wave.SplitAtExtremes(Collect(pieces), 2);
  EXPECT_EQ(pieces.size(), 3u);
}

TEST(SplitAtExtremes, DropsCutsThatRoundOntoTheEnd) {
  // y peaks at t = 0.995, at a point that rounds onto p3: no cut.
  CURVE c(IP(0, 0), IP(0, 100), IP(100, 201), IP(100, 200));
  ASSERT_EQ(RoundToPoint(c.PointAt(0.99512)), c.p3);
  Pieces pieces;
  c.SplitAtExtremes(Collect(pieces), 2);
  EXPECT_EQ(pieces, (Pieces{{0, 1}}));
  // A peak away from the end (t = 0.809) keeps its cut.
  CURVE d(IP(0, 0), IP(0, 100), IP(100, 300), IP(100, 200));
  pieces.clear();
  d.SplitAtExtremes(Collect(pieces), 2);
  EXPECT_EQ(pieces.size(), 2u);
}

TEST(SplitAtExtremes, ClosedCurveStillCovered) {
  // A closed hairline whose only x extreme rounds onto p0 = p3: the walk
  // would report nothing; the whole curve comes back as one piece.
  CURVE c(IP(0, 0), IP(1, 0), IP(-1, 0), IP(0, 0));
  Pieces pieces;
  c.SplitAtExtremes(Collect(pieces), 1);
  EXPECT_EQ(pieces, (Pieces{{0, 1}}));
}

TEST(SplitAtExtremes, RandomCurvesAreCoveredAndMonotonic) {
  std::mt19937 rng(21);
  std::uniform_int_distribution<int32_t> d(-500, 500);
  for (int i = 0; i < 2000; i++) {
    CURVE c(IP(d(rng), d(rng)), IP(d(rng), d(rng)), IP(d(rng), d(rng)), IP(d(rng), d(rng)));
    for (int32_t flags : {1, 2, 3, 0x1003}) {
      Pieces pieces;
      c.SplitAtExtremes(Collect(pieces), flags);
      ExpectCover(pieces);
      if (flags == 3) {
        // Each piece is monotonic in x and y (up to the rounding of cuts).
        for (const auto& p : pieces) {
          CURVE piece = c.SubCurve(p.first, p.second);
          double x0 = piece.p0.x, x3 = piece.p3.x;
          for (int k = 1; k < 10; k++) {
            double x = c.XAt(p.first + (p.second - p.first) * k / 10);
            EXPECT_GE(x, std::min(x0, x3) - 1.0);
            EXPECT_LE(x, std::max(x0, x3) + 1.0);
          }
        }
      }
    }
  }
}

TEST(SplitAtLine, Pieces) {
  Pieces pieces;
  EXPECT_EQ(kArch.SplitAtLine(Collect(pieces), IP(500, 500), IP(600, 600), 40), 0);
  EXPECT_EQ(pieces, (Pieces{{0, 1}}));

  // x = 50 crosses the sample segment (46, 75) at step 19 to (54, 75) at
  // step 21; the cut moves onto the curve's own crossing, t = 0.5 (the
  // middle of the symmetric arch), not merely near the flattened one.
  pieces.clear();
  EXPECT_EQ(kArch.SplitAtLine(Collect(pieces), IP(50, -10), IP(50, 200), 40), 1);
  EXPECT_EQ(pieces, (Pieces{{0, 0.5}, {0.5, 1}}));

  // A line inside the control box that misses the curve: one piece.
  pieces.clear();
  EXPECT_EQ(kArch.SplitAtLine(Collect(pieces), IP(40, 10), IP(60, 20), 40), 0);
  EXPECT_EQ(pieces, (Pieces{{0, 1}}));

  // A horizontal line crossing both legs of the arch.
  pieces.clear();
  EXPECT_EQ(kArch.SplitAtLine(Collect(pieces), IP(-10, 40), IP(110, 40), 40), 1);
  ExpectCover(pieces);
  ASSERT_EQ(pieces.size(), 3u);
  EXPECT_NEAR(kArch.YAt(pieces[0].second), 40, 1.0);
  EXPECT_NEAR(kArch.YAt(pieces[1].second), 40, 1.0);
}

}  // namespace

namespace {

// Every operation on points at the ends of the 32-bit range: nothing may
// overflow (the sanitizer build checks), flattening refuses the range and
// answers the end point, and the pieces still cover 0..1.
TEST(ExtremeCoordinates, EveryOperationIsSafe) {
  const int32_t lo = INT32_MIN, hi = INT32_MAX;
  const CURVE curves[] = {
      CURVE(IP(lo, lo), IP(hi, lo), IP(lo, hi), IP(hi, hi)),
      CURVE(IP(hi, hi), IP(lo, lo), IP(hi, hi), IP(lo, lo)),
      CURVE(IP(lo, 0), IP(0, hi), IP(hi, 0), IP(0, lo)),
      CURVE(IP(0, 0), IP(hi, hi), IP(hi, hi), IP(1, 1)),
  };
  for (CURVE c : curves) {
    IP points[kMaxFlattenSteps];
    FLATTEN_SAMPLE samples[kMaxFlattenSteps];
    EXPECT_EQ(c.Flatten(points, 40), 1);
    EXPECT_EQ(points[0], c.p3);
    EXPECT_EQ(c.FlattenSamples(samples, 40), 1);
    c.PointAt(0.3);
    c.TangentAt(0.3);
    c.NormalAt(0.7);
    c.StartDirection();
    c.EndDirection();
    c.SplitLeft(0.4);
    c.SplitRight(0.4);
    c.SubCurve(0.2, 0.9);
    c.ControlBounds();
    c.GetBounds();
    c.EstimateBounds();
    EXPECT_TRUE(std::isfinite(c.Length(20)));
    c.Length(INT32_MAX);
    c.IsStraight();
    double x, y, z;
    c.InflectionCoefficients(x, y, z);
    for (int32_t tolerance : {0, 5, INT32_MAX, INT32_MIN}) {
      HIT_RECORD hit(hi, lo, tolerance);
      c.HitTest(hit, 40);
    }
    Pieces pieces;
    c.SplitAtExtremes(Collect(pieces), 0x1003);
    ExpectCover(pieces);
    pieces.clear();
    c.SplitAtLine(Collect(pieces), IP(lo, hi), IP(hi, lo), 40);
    ExpectCover(pieces);
    CURVE arc = c;
    arc.SetArcHandles();
    VECTOR v(c.p0, c.p3), w(c.p1, c.p2);
    DP at;
    double s, u;
    v.Intersect(w, at, &s);
    v.IntersectParameters(w, s, u);
    int32_t xAt;
    v.XAtY(0, xAt);
    v.ParameterOf(DP(0, 0));
    v.ParameterOfPoint(IP(hi, lo));
    v.Normal();
    v.Delta();
    HIT_RECORD hit(lo, hi, 3);
    v.HitTest(hit);
    PointHitTest(c.p1, hit);
    IP out[kMaxFlattenSteps];
    FlattenCubic(out, c.p0, DP(1e300, -1e300), DP(-1e300, 1e300), c.p3, 40);
    FlattenCubic(out, IP(0, 0), DP(std::nan(""), 0), DP(0, 0), IP(1, 1), 40);
  }
}

}  // namespace
