#include "model/geometry/curve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "model/geometry/rounding.h"
#include "tests/model/geometry/segment_print.h"

namespace {

using IP = __POINT<int32_t, int32_t>;
using DP = __POINT<double, double>;

const CURVE kArch(IP(0, 0), IP(0, 100), IP(100, 100), IP(100, 0));
const CURVE kStraight(IP(0, 0), IP(10, 0), IP(20, 0), IP(30, 0));

CURVE Random(std::mt19937& rng, int32_t span) {
  std::uniform_int_distribution<int32_t> d(-span, span);
  return CURVE(IP(d(rng), d(rng)), IP(d(rng), d(rng)), IP(d(rng), d(rng)), IP(d(rng), d(rng)));
}

TEST(Curve, Construction) {
  EXPECT_EQ(CURVE(), CURVE(IP(), IP(), IP(), IP()));
  IP rest[3] = {IP(1, 2), IP(3, 4), IP(5, 6)};
  EXPECT_EQ(CURVE(IP(9, 9), rest), CURVE(IP(9, 9), IP(1, 2), IP(3, 4), IP(5, 6)));
  EXPECT_TRUE(kArch != kStraight);
}

TEST(Curve, Evaluation) {
  EXPECT_EQ(kArch.PointAt(0), DP(0, 0));
  EXPECT_EQ(kArch.PointAt(1), DP(100, 0));
  EXPECT_EQ(kArch.PointAt(0.5), DP(50, 75));
  EXPECT_EQ(kArch.XAt(0.5), 50);
  EXPECT_EQ(kArch.YAt(0.5), 75);
  // At the top the tangent runs along +x and the normal is (B'.y, -B'.x).
  EXPECT_EQ(kArch.TangentAt(0.5), DP(1, 0));
  EXPECT_EQ(kArch.NormalAt(0.5), DP(0, -1));
  EXPECT_EQ(kArch.TangentAt(0), DP(0, 1));
  // B'(0) vanishes when p1 = p0.
  CURVE cusp(IP(0, 0), IP(0, 0), IP(10, 10), IP(20, 0));
  EXPECT_EQ(cusp.TangentAt(0), DP(0, 0));
  EXPECT_EQ(cusp.NormalAt(0), DP(0, 0));
}

TEST(Curve, Directions) {
  struct Case {
    CURVE c;
    IP start, end;
  } cases[] = {
      {kArch, IP(0, 100), IP(0, 100)},
      {CURVE(IP(0, 0), IP(0, 0), IP(5, 5), IP(9, 0)), IP(5, 5), IP(-4, 5)},
      {CURVE(IP(0, 0), IP(0, 0), IP(0, 0), IP(9, 1)), IP(9, 1), IP(-9, -1)},
      {CURVE(IP(0, 0), IP(3, 3), IP(9, 1), IP(9, 1)), IP(3, 3), IP(-6, 2)},
      {CURVE(IP(4, 4), IP(4, 4), IP(4, 4), IP(4, 4)), IP(0, 0), IP(0, 0)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.c.StartDirection(), c.start) << ::testing::PrintToString(c.c);
    EXPECT_EQ(c.c.EndDirection(), c.end) << ::testing::PrintToString(c.c);
  }
}

TEST(Curve, SplitAtEnds) {
  CURVE c(IP(3, -7), IP(40, 90), IP(-20, 55), IP(61, 8));
  EXPECT_EQ(c.SplitLeft(0), CURVE(c.p0, c.p0, c.p0, c.p0));
  EXPECT_EQ(c.SplitLeft(-0.5), CURVE(c.p0, c.p0, c.p0, c.p0));
  EXPECT_EQ(c.SplitRight(1), CURVE(c.p3, c.p3, c.p3, c.p3));
  EXPECT_EQ(c.SplitRight(1.5), CURVE(c.p3, c.p3, c.p3, c.p3));
  EXPECT_EQ(c.SplitLeft(1), c);
  EXPECT_EQ(c.SplitRight(0), c);
}

TEST(Curve, SplitRoundsTheHandleAsAnOffset) {
  CURVE c(IP(0, 0), IP(0, 1), IP(1, 1), IP(1, 0));
  // m = (0.5, 0.75) rounds to (0, 1); both halves share it.
  EXPECT_EQ(c.SplitLeft(0.5), CURVE(IP(0, 0), IP(0, 0), IP(0, 1), IP(0, 1)));
  EXPECT_EQ(c.SplitRight(0.5), CURVE(IP(0, 1), IP(0, 1), IP(1, 0), IP(1, 0)));
  // m = (3.5, 4.5) rounds to (3, 4); p123 = (5, 4.5) is taken as the offset
  // (1.5, 0) -> (1, 0), giving (4, 4) where rounding p123 itself would give
  // (5, 4). The outer handle p23 = (6.5, 3) is rounded directly.
  CURVE d(IP(0, 0), IP(1, 6), IP(6, 6), IP(7, 0));
  EXPECT_EQ(d.SplitRight(0.5), CURVE(IP(3, 4), IP(4, 4), IP(6, 3), IP(7, 0)));
}

TEST(Curve, SubCurve) {
  CURVE c(IP(3, -7), IP(40, 90), IP(-20, 55), IP(61, 8));
  IP q = RoundToPoint(c.PointAt(0.3));
  EXPECT_EQ(c.SubCurve(0.3, 0.3), CURVE(q, q, q, q));
  EXPECT_EQ(c.SubCurve(0, 1), c);
  EXPECT_EQ(c.SubCurve(0, 0.5).p3, c.SplitLeft(0.5).p3);
  // The reversed piece runs from B(t1) back to B(t2).
  CURVE forward = c.SubCurve(0.2, 0.7);
  CURVE backward = c.SubCurve(0.7, 0.2);
  EXPECT_EQ(backward.p0, forward.p3);
  EXPECT_EQ(backward.p3, forward.p0);
  // The middle of a piece is the middle of that range of the curve.
  std::mt19937 rng(7);
  for (int i = 0; i < 200; i++) {
    CURVE r = Random(rng, 5000);
    CURVE piece = r.SubCurve(0.25, 0.75);
    DP mid = piece.PointAt(0.5), expected = r.PointAt(0.5);
    EXPECT_LE(std::hypot(mid.x - expected.x, mid.y - expected.y), 1.5);
  }
}

TEST(Curve, Bounds) {
  EXPECT_EQ(kArch.GetBounds(), LONGRECT(0, 0, 100, 75));
  EXPECT_EQ(kArch.ControlBounds(), LONGRECT(0, 0, 100, 100));
  // Control points inside the box of the ends: that box exactly.
  CURVE inside(IP(0, 0), IP(10, 20), IP(30, 5), IP(50, 40));
  EXPECT_EQ(inside.GetBounds(), LONGRECT(0, 0, 50, 40));
  EXPECT_EQ(inside.EstimateBounds(), LONGRECT(0, 0, 50, 40));
  // Extremes widen to whole units: floor below, ceil above.
  CURVE s(IP(0, 0), IP(-10, 33), IP(40, 66), IP(30, 100));
  LONGRECT b = s.GetBounds();
  EXPECT_EQ(b.top, 0);
  EXPECT_EQ(b.bottom, 100);
  EXPECT_EQ(b.left, -2);  // x reaches about -1.33 at t = 0.092
  EXPECT_EQ(b.right, 32); // and about 31.33 at t = 0.908

  // The estimate lies between the exact bounds and the control box.
  std::mt19937 rng(11);
  for (int i = 0; i < 2000; i++) {
    CURVE r = Random(rng, 20000);
    LONGRECT exact = r.GetBounds(), estimate = r.EstimateBounds(), box = r.ControlBounds();
    EXPECT_TRUE(estimate.left <= exact.left && estimate.right >= exact.right &&
                estimate.top <= exact.top && estimate.bottom >= exact.bottom)
        << ::testing::PrintToString(r);
    EXPECT_TRUE(estimate.left >= box.left && estimate.right <= box.right &&
                estimate.top >= box.top && estimate.bottom <= box.bottom);
    // Every point of the curve lies inside the exact bounds.
    for (int k = 0; k <= 16; k++) {
      DP p = r.PointAt(k / 16.0);
      EXPECT_TRUE(p.x >= exact.left && p.x <= exact.right && p.y >= exact.top &&
                  p.y <= exact.bottom);
    }
  }
}

TEST(Curve, EstimateBoundsOfTheArch) {
  // x: C = 10 * 100 + 6 * 100 = 1600, R = 0 + 100 + 1500 -> [0, 100] after
  // clipping; y: S = 0, T = 200, C = 1200, R = 1200 + 0 + 0 -> [0, 75].
  EXPECT_EQ(kArch.EstimateBounds(), LONGRECT(0, 0, 100, 75));
}

TEST(Curve, Length) {
  EXPECT_DOUBLE_EQ(kStraight.Length(10), 30.0);
  EXPECT_EQ(kStraight.Length(9), kStraight.Length(10));
  EXPECT_EQ(kArch.Length(5), kArch.Length(6));
  // A semicircle-like arch: close to the true length at 20 steps.
  double fine = kArch.Length(2000);
  EXPECT_NEAR(kArch.Length(20), fine, fine * 1e-4);
  // Degenerate step counts still give a finite answer.
  EXPECT_DOUBLE_EQ(kStraight.Length(0), 30.0);
  EXPECT_EQ(CURVE().Length(20), 0.0);
}

TEST(Curve, IsStraight) {
  struct Case {
    CURVE c;
    int32_t answer;
  } cases[] = {
      {CURVE(IP(5, 5), IP(5, 5), IP(5, 5), IP(5, 5)), 0},  // closed
      {CURVE(IP(0, 0), IP(9, 3), IP(2, 8), IP(0, 0)), 0},  // closed
      {kStraight, 1},
      {CURVE(IP(0, 0), IP(0, 0), IP(20, 0), IP(30, 0)), 0},  // handle on the start
      {CURVE(IP(0, 0), IP(10, 1), IP(20, 0), IP(30, 0)), 0},  // a unit off the chord
      {CURVE(IP(0, 0), IP(10, 3), IP(20, 7), IP(30, 10)), 1}, // within half a unit
      {CURVE(IP(0, 0), IP(10, 0), IP(20, 7), IP(30, 10)), 0}, // flat handle on a slant
      {CURVE(IP(0, 0), IP(3, 10), IP(7, 20), IP(10, 30)), 1}, // near vertical
      {CURVE(IP(0, 0), IP(0, 10), IP(7, 20), IP(10, 30)), 0}, // vertical handle on a slant
      {CURVE(IP(0, 0), IP(40, 0), IP(20, 0), IP(30, 0)), 0},  // handle beyond the end
  };
  for (const Case& c : cases) EXPECT_EQ(c.c.IsStraight(), c.answer) << ::testing::PrintToString(c.c);
}

TEST(Curve, SetArcHandles) {
  CURVE c(IP(0, 0), IP(0, 10), IP(90, 100), IP(100, 100));
  EXPECT_EQ(c.SetArcHandles(), 1);
  EXPECT_EQ(c, CURVE(IP(0, 0), IP(0, 55), IP(45, 100), IP(100, 100)));

  struct Refused {
    CURVE c;
  } refused[] = {
      {CURVE(IP(0, 0), IP(10, 0), IP(20, 0), IP(30, 0))},     // parallel tangents
      {CURVE(IP(0, 0), IP(0, -10), IP(90, 100), IP(100, 100))}, // tangents meet behind
      // The handles would move too far for the chord: |c|^2 = 2 is below
      // 2.25 times the move.
      {CURVE(IP(0, 0), IP(0, 40), IP(-39, 1), IP(1, 1))},
  };
  for (const Refused& r : refused) {
    CURVE copy = r.c;
    EXPECT_EQ(copy.SetArcHandles(), 0) << ::testing::PrintToString(r.c);
    EXPECT_EQ(copy, r.c);
  }
}

TEST(Curve, InflectionCoefficients) {
  double x, y, z;
  kStraight.InflectionCoefficients(x, y, z);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  EXPECT_EQ(z, 0);
  // An S curve inflects in its middle by symmetry.
  CURVE s(IP(0, 0), IP(100, 100), IP(0, 100), IP(100, 200));
  s.InflectionCoefficients(x, y, z);
  double r0, r1;
  ASSERT_GE(SolveQuadraticInUnit(x, -y, z, r0, r1), 1);
  EXPECT_NEAR(r0, 0.5, 1e-12);
  // The arch turns one way throughout.
  kArch.InflectionCoefficients(x, y, z);
  EXPECT_EQ(SolveQuadraticInUnit(x, -y, z, r0, r1), 0);
}

TEST(Curve, IsOutOfRange) {
  EXPECT_EQ(kArch.IsOutOfRange(), 0);
  for (int i = 0; i < 4; i++) {
    CURVE c = kArch;
    IP* points[] = {&c.p0, &c.p1, &c.p2, &c.p3};
    points[i]->y = -2097152;
    EXPECT_EQ(c.IsOutOfRange(), 1) << i;
  }
}

}  // namespace
