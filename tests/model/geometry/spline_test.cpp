#include "model/geometry/spline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <utility>
#include <vector>

#include "tests/model/geometry/segment_print.h"

namespace {

using IP = __POINT<int32_t, int32_t>;
using DP = __POINT<double, double>;
using Pieces = std::vector<std::pair<double, double>>;

TEST(Spline, Evaluation) {
  SHORTSPLINE s(IP(3, -7), IP(40, 90), IP(-20, 55));
  EXPECT_EQ(s.PointAt(0), DP(3, -7));
  EXPECT_EQ(s.PointAt(1), DP(-20, 55));
  EXPECT_EQ(SHORTSPLINE(IP(0, 0), IP(1, 1), IP(2, 0)).PointAt(0.5), DP(1, 0.5));
  EXPECT_EQ(SHORTSPLINE(), SHORTSPLINE(IP(), IP(), IP()));
  EXPECT_EQ(s.GetControlBounds(), LONGRECT(-20, -7, 40, 90));
  EXPECT_EQ(SHORTSPLINE(IP(0, 0), IP(1, 1), IP(2, 0)).NormalAt(0.5), DP(0, -1));
  EXPECT_EQ(SHORTSPLINE(IP(4, 4), IP(4, 4), IP(4, 4)).NormalAt(0.3), DP(0, 0));
  EXPECT_EQ(s.IsOutOfRange(), 0);
  EXPECT_EQ(SHORTSPLINE(IP(0, 0), IP(2097152, 0), IP(0, 0)).IsOutOfRange(), 1);
  EXPECT_EQ(SHORTSPLINE(IP(0, 0), IP(0, 0), IP(0, -2097152)).IsOutOfRange(), 1);
  EXPECT_EQ(SHORTSPLINE(IP(2097151, -2097151), IP(0, 0), IP(0, 0)).IsOutOfRange(), 0);
}

TEST(Spline, Splitting) {
  SHORTSPLINE s(IP(0, 0), IP(1, 1), IP(3, 0));
  // q0 = (0.5, 0.5) and r = (1.25, 0.5): halves round down.
  EXPECT_EQ(s.SplitFirst(0.5), SHORTSPLINE(IP(0, 0), IP(0, 0), IP(1, 0)));
  EXPECT_EQ(s.SplitSecond(0.5), SHORTSPLINE(IP(1, 0), IP(2, 0), IP(3, 0)));

  SHORTSPLINE big(IP(0, 0), IP(500, 900), IP(1000, -300));
  SHORTSPLINE forward = big.Segment(0.25, 0.75);
  SHORTSPLINE backward = big.Segment(0.75, 0.25);
  EXPECT_EQ(backward, SHORTSPLINE(forward.p2, forward.p1, forward.p0));
  EXPECT_EQ(big.Segment(0, 0), big.SplitFirst(0));
  EXPECT_EQ(big.Segment(0, 0), SHORTSPLINE(IP(0, 0), IP(0, 0), IP(0, 0)));
  EXPECT_EQ(big.Segment(0, 1), big);
  // Exactly so anywhere in the range (the overlap engine writes a whole
  // quadratic without splitting it on that account).
  std::mt19937 rng(11);
  std::uniform_int_distribution<int32_t> any(-2097151, 2097151);
  for (int i = 0; i < 2000; i++) {
    SHORTSPLINE r(IP(any(rng), any(rng)), IP(any(rng), any(rng)), IP(any(rng), any(rng)));
    ASSERT_EQ(r.Segment(0, 1), r) << ::testing::PrintToString(r);
  }
  // The piece follows the curve: its middle is the curve at 0.5.
  DP mid = forward.PointAt(0.5), expected = big.PointAt(0.5);
  EXPECT_NEAR(mid.x, expected.x, 1.0);
  EXPECT_NEAR(mid.y, expected.y, 1.0);
}

TEST(Spline, RaisingToACubic) {
  // (0 + 2) / 3 = 0 and (2 + 2) / 3 = 1 for x; (0 + 2) / 3 = 0 and
  // (2 + 0) / 3 = 0 for y.
  EXPECT_EQ(SHORTSPLINE(IP(0, 0), IP(1, 1), IP(2, 0)).ToCubic(),
            CURVE(IP(0, 0), IP(0, 0), IP(1, 0), IP(2, 0)));
  // Truncation toward zero for negative sums: -2 / 3 = 0, -4 / 3 = -1.
  EXPECT_EQ(SHORTSPLINE(IP(0, 0), IP(-1, -1), IP(-2, 0)).ToCubic(),
            CURVE(IP(0, 0), IP(0, 0), IP(-1, 0), IP(-2, 0)));
  std::mt19937 rng(1);
  std::uniform_int_distribution<int32_t> d(-3000, 3000);
  for (int i = 0; i < 300; i++) {
    SHORTSPLINE s(IP(d(rng), d(rng)), IP(d(rng), d(rng)), IP(d(rng), d(rng)));
    CURVE c = s.ToCubic();
    // The raised cubic follows the quadratic to within the truncation.
    for (int k = 0; k <= 8; k++) {
      DP a = s.PointAt(k / 8.0), b = c.PointAt(k / 8.0);
      EXPECT_NEAR(a.x, b.x, 1.0);
      EXPECT_NEAR(a.y, b.y, 1.0);
    }
    IP p[kMaxFlattenSteps], q[kMaxFlattenSteps];
    int32_t n = s.Flatten(p, 40);
    ASSERT_EQ(n, c.Flatten(q, 40));
    for (int32_t j = 0; j < n; j++) EXPECT_EQ(p[j], q[j]);
  }
}

TEST(Spline, FlattenDoubled) {
  IP a[kMaxFlattenSteps], b[kMaxFlattenSteps];
  // -3 and 3 halve to -1 and 1.
  int32_t n = SHORTSPLINE(IP(-3, -3), IP(3, -3), IP(3, 3)).FlattenDoubled(a, 40);
  int32_t m = SHORTSPLINE(IP(-1, -1), IP(1, -1), IP(1, 1)).Flatten(b, 40);
  ASSERT_EQ(n, m);
  for (int32_t i = 0; i < n; i++) EXPECT_EQ(a[i], b[i]);
  EXPECT_EQ(a[n - 1], IP(1, 1));
  n = SHORTSPLINE(IP(0, 0), IP(200, 400), IP(400, 0)).FlattenDoubled(a, 40);
  EXPECT_EQ(a[n - 1], IP(200, 0));
}

TEST(Spline, HitTest) {
  SHORTSPLINE s(IP(0, 0), IP(100, 200), IP(200, 0));  // top at (100, 100)
  HIT_RECORD hit(100, 102, 2);
  EXPECT_EQ(s.HitTest(hit, 40), 1);
  EXPECT_EQ(hit.tests, 1);
  EXPECT_EQ(hit.distanceSquared, 4.0);
  EXPECT_NEAR(hit.t, 0.5, 0.01);
  EXPECT_NEAR(hit.nearest.y, 100, 0.1);
  // Outside the grown control bounds: 0 without sampling, the call counted.
  HIT_RECORD outside(100, 205, 4);
  outside.t = 0.7;
  EXPECT_EQ(s.HitTest(outside, 40), 0);
  EXPECT_EQ(outside.tests, 1);
  EXPECT_EQ(outside.t, 0.7);
  EXPECT_EQ(outside.distanceSquared, 2147483647.0);
  // Beyond the end point: not matched at that vertex.
  HIT_RECORD beyond(201, -2, 3);
  EXPECT_EQ(s.HitTest(beyond, 40), 0);
}

TEST(Spline, NearestOnSamples) {
  const FLATTEN_SAMPLE samples[] = {{0, 0, 0}, {10, 0, 5}, {20, 0, 10}};
  SHORTSPLINE line(IP(0, 0), IP(10, 0), IP(20, 0));
  struct Case {
    IP q;
    double distanceSquared, t;
    int32_t answer;
  } cases[] = {
      {IP(5, 3), 9, 0.25, 1},
      {IP(15, -2), 4, 0.75, 1},
      {IP(10, 4), 16, 0.5, 0},
      {IP(21, 0), 121, 0.5, 0},  // the end sample is never a vertex
      {IP(-3, 0), 2147483647.0, 0, 0},
  };
  for (const Case& c : cases) {
    HIT_RECORD hit(c.q.x, c.q.y, 3);
    hit.tests = 7;
    EXPECT_EQ(line.NearestOnSamples(hit, samples, 2), c.answer) << c.q.x;
    EXPECT_EQ(hit.distanceSquared, c.distanceSquared) << c.q.x;
    EXPECT_DOUBLE_EQ(hit.t, c.t) << c.q.x;
    EXPECT_EQ(hit.tests, 7);  // the quadratic search leaves the counter alone
  }
}

TEST(Spline, SplitAtLine) {
  auto collect = [](Pieces& pieces) {
    return [&pieces](double t0, double t1) {
      pieces.emplace_back(t0, t1);
      return 0;
    };
  };
  // Doubled coordinates: the arch (0, 0), (100, 200), (200, 0).
  SHORTSPLINE s(IP(0, 0), IP(200, 400), IP(400, 0));
  Pieces pieces;
  EXPECT_EQ(s.SplitAtLine(collect(pieces), VECTOR(IP(500, 0), IP(600, 100)), 40), 0);
  EXPECT_EQ(pieces, (Pieces{{0, 1}}));
  // One crossing, at x = 101 (doubled 202), just after the middle.
  pieces.clear();
  EXPECT_EQ(s.SplitAtLine(collect(pieces), VECTOR(IP(101, -10), IP(101, 300)), 40), 1);
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_NEAR(pieces[0].second, 0.505, 0.001);
  EXPECT_EQ(pieces[0].first, 0.0);
  EXPECT_EQ(pieces[1], std::make_pair(pieces[0].second, 1.0));
  // A line through a sample point crosses the edges on both sides of it,
  // which gives an empty piece there, as at the start.
  pieces.clear();
  EXPECT_EQ(s.SplitAtLine(collect(pieces), VECTOR(IP(100, -10), IP(100, 300)), 40), 1);
  EXPECT_EQ(pieces, (Pieces{{0, 0.5}, {0.5, 0.5}, {0.5, 1}}));
  // A crossing at the start gives a first piece (0, 0).
  pieces.clear();
  EXPECT_EQ(s.SplitAtLine(collect(pieces), VECTOR(IP(-10, 0), IP(10, 0)), 40), 1);
  ASSERT_GE(pieces.size(), 1u);
  EXPECT_EQ(pieces[0], std::make_pair(0.0, 0.0));
  EXPECT_EQ(pieces.back().second, 1.0);
}

TEST(Spline, ExtremeCoordinatesAreSafe) {
  const int32_t lo = INT32_MIN, hi = INT32_MAX;
  for (SHORTSPLINE s : {SHORTSPLINE(IP(lo, lo), IP(hi, lo), IP(lo, hi)),
                        SHORTSPLINE(IP(hi, hi), IP(lo, lo), IP(hi, hi)),
                        SHORTSPLINE(IP(0, 0), IP(hi, hi), IP(1, 1))}) {
    IP out[kMaxFlattenSteps];
    EXPECT_EQ(s.Flatten(out, 40), s.p2 == s.p0 ? 0 : 1);  // out of range: the end alone
    EXPECT_EQ(out[0], s.p2);
    s.FlattenDoubled(out, 40);
    s.Segment(0.8, 0.1);
    s.NormalAt(0.5);
    s.GetControlBounds();
    HIT_RECORD hit(hi, lo, 7);
    s.HitTest(hit, 40);
    Pieces pieces;
    s.SplitAtLine([&](double a, double b) { pieces.emplace_back(a, b); return 0; },
                  VECTOR(IP(lo, hi), IP(hi, lo)), 40);
    ASSERT_FALSE(pieces.empty());
    EXPECT_EQ(pieces.back().second, 1.0);
  }
}

TEST(RotateAround, Table) {
  const double r = std::sqrt(0.5);
  struct Case {
    DP p, sc, centre, expected;
  } cases[] = {
      {{10, 0}, {1, 0}, {0, 0}, {0, 10}},       // a quarter turn
      {{10, 0}, {r, r}, {0, 0}, {7, 7}},        // 7.07 rounds to 7
      {{1, 0}, {0.5, 0.5}, {0, 0}, {0, 0}},     // halves go down
      {{-1, 0}, {0.5, 0.5}, {0, 0}, {-1, -1}},  // -0.5 goes down too
      {{15, 5}, {1, 0}, {5, 5}, {5, 15}},       // about a centre
  };
  for (const Case& c : cases) EXPECT_EQ(RotateAround(c.p, c.sc, c.centre), c.expected) << c.p.x;
}

}  // namespace
