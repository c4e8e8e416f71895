/*
 * Tests the segment primitives with small worked cases. HIT_RECORD gathers a query point's nearest
 * match across hit tests, VECTOR evaluates, splits, bounds and intersects straight segments, and
 * the solvers find quadratic roots and compare directions. Table cases preset outputs to sentinel
 * values, so each test can tell which outputs a call writes and which it leaves alone.
 */
#include "model/geometry/segment.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/model/geometry/segment_print.h"

namespace {

using IP = __POINT<int32_t, int32_t>;
using DP = __POINT<double, double>;

TEST(HitRecord, ConstructionAndTakeIfCloser) {
  // The tolerance is stored squared, 5 * 5 = 25; 50000 squared, 2.5e9, does not fit in 32 bits.
  HIT_RECORD best(3, 4, 5);
  EXPECT_EQ(best.toleranceSquared, 25);
  EXPECT_EQ(best.tests, 0);
  EXPECT_EQ(best.nearest, DP(0.0, 0.0));
  // A huge tolerance saturates instead of overflowing.
  EXPECT_EQ(HIT_RECORD(0, 0, 50000).toleranceSquared, INT32_MAX);

  HIT_RECORD a(3, 4, 5);
  PointHitTest(IP(3, 6), a);  // distance 4
  best.TakeIfCloser(a);
  EXPECT_EQ(best.distanceSquared, 4.0);
  HIT_RECORD b(3, 4, 5);
  PointHitTest(IP(3, 7), b);  // farther: not taken
  best.TakeIfCloser(b);
  EXPECT_EQ(best.distanceSquared, 4.0);
  EXPECT_EQ(best.nearest, DP(3, 6));
  HIT_RECORD c(3, 4, 5);
  PointHitTest(IP(3, 6), c);  // equal: not strictly closer
  c.tests = 99;
  // A tie is not taken, so best keeps the count 1 copied from a and ignores c's 99; the earlier
  // take copied the whole record, count included.
  best.TakeIfCloser(c);
  EXPECT_EQ(best.tests, 1);
}

TEST(HitRecord, PointHitTest) {
  HIT_RECORD hit(10, 10, 3);
  // The bound is inclusive: (13, 10) is 3 away and 9 <= 9, a hit. (13, 11) gives 9 + 1 = 10, a
  // miss whose distance and nearest point are still written.
  EXPECT_EQ(PointHitTest(IP(13, 10), hit), 1);
  EXPECT_EQ(hit.tests, 1);
  EXPECT_EQ(hit.distanceSquared, 9.0);
  EXPECT_EQ(hit.t, 0.0);
  EXPECT_EQ(PointHitTest(IP(13, 11), hit), 0);
  EXPECT_EQ(hit.tests, 2);
  EXPECT_EQ(hit.distanceSquared, 10.0);
  EXPECT_EQ(hit.nearest, DP(13, 11));
}

TEST(Vector, EvaluationAndSplitting) {
  VECTOR v(IP(0, 0), IP(5, -3));
  EXPECT_EQ(v.PointAt(0.5), DP(2.5, -1.5));
  EXPECT_EQ(v.XAt(0.5), 2.5);
  EXPECT_EQ(v.YAt(0.5), -1.5);
  // Halves round toward negative infinity: (2.5, -1.5) gives (2, -2).
  EXPECT_EQ(v.SplitLeft(0.5), VECTOR(IP(0, 0), IP(2, -2)));
  EXPECT_EQ(v.SplitRight(0.5), VECTOR(IP(2, -2), IP(5, -3)));
  // At 0.2 and 0.8 the ends are (1, -0.6) and (4, -2.4), which round to (1, -1) and (4, -2).
  EXPECT_EQ(v.SubVector(0.2, 0.8), VECTOR(IP(1, -1), IP(4, -2)));
  EXPECT_EQ(v.Delta(), IP(5, -3));
  EXPECT_EQ(v.ReverseDelta(), IP(-5, 3));
  // The unit normal of the delta (0, 10) is (1, 0); a zero-length segment gives (0, 0).
  EXPECT_EQ(VECTOR(IP(0, 0), IP(0, 10)).Normal(), DP(1, 0));
  EXPECT_EQ(VECTOR(IP(4, 4), IP(4, 4)).Normal(), DP(0, 0));
  EXPECT_EQ(v.GetBounds(), LONGRECT(0, -3, 5, 0));
  EXPECT_EQ(v.IsOutOfRange(), 0);
  EXPECT_EQ(VECTOR(IP(0, 0), IP(0, -2097152)).IsOutOfRange(), 1);
  EXPECT_EQ(VECTOR(IP(2097151, 0), IP(0, -2097151)).IsOutOfRange(), 0);
}

TEST(Vector, Parameters) {
  VECTOR v(IP(0, 0), IP(10, 0));
  EXPECT_DOUBLE_EQ(v.ParameterOf(DP(5, 0)), 0.5);
  EXPECT_EQ(VECTOR(IP(3, 3), IP(3, 3)).ParameterOf(DP(5, 0)), 0.0);
  // The integer form takes the square root of a whole-number quotient.
  EXPECT_EQ(v.ParameterOfPoint(IP(5, 0)), 0.0);
  EXPECT_EQ(v.ParameterOfPoint(IP(10, 0)), 1.0);
  // The distance from p0 counts, not the projection: (5, 0) gives 25 / 100 = 0, and (20, 0) gives
  // 400 / 100 = 4, whose root is 2.
  EXPECT_EQ(v.ParameterOfPoint(IP(20, 0)), 2.0);
  EXPECT_EQ(v.ParameterOfPoint(IP(0, 15)), std::sqrt(2.0));  // 225 / 100 = 2
  EXPECT_EQ(VECTOR(IP(3, 3), IP(3, 3)).ParameterOfPoint(IP(5, 0)), 0.0);
}

// XAtY answers 1 only when y lies within the segment's y span, ends included; a horizontal segment
// matches only its own y and reports p0.x.
TEST(Vector, XAtY) {
  struct Case {
    VECTOR v;
    int32_t y;
    int32_t answer;
    int32_t x;
  } cases[] = {
      {{IP(0, 5), IP(10, 5)}, 5, 1, 0},  // horizontal: p0.x
      {{IP(0, 5), IP(10, 5)}, 4, 0, 0},
      {{IP(0, 5), IP(10, 5)}, 6, 0, 0},
      {{IP(0, 0), IP(10, 10)}, 5, 1, 5},
      {{IP(10, 10), IP(0, 0)}, 5, 1, 5},
      {{IP(0, 0), IP(10, 10)}, 11, 0, 0},
      {{IP(0, 0), IP(10, 10)}, -1, 0, 0},
      {{IP(0, 0), IP(10, 10)}, 10, 1, 10},
      {{IP(0, 0), IP(1, 2)}, 1, 1, 0},     // 0.5 rounds down
      {{IP(0, 0), IP(-1, 2)}, 1, 1, -1},   // -0.5 rounds down too
      {{IP(7, 0), IP(7, 100)}, 33, 1, 7},  // vertical
  };
  for (const Case& c : cases) {
    int32_t x = 0;
    EXPECT_EQ(c.v.XAtY(c.y, x), c.answer) << c.y;
    if (c.answer) {
      EXPECT_EQ(x, c.x) << c.y;
    }
  }
}

// Touching at an end counts as a crossing with s = 1, while collinear, parallel, degenerate and
// out-of-reach pairs answer 0; s is the parameter along a.
TEST(Vector, Intersect) {
  struct Case {
    VECTOR a, b;
    int32_t answer;
    DP at;
    double s;
  } cases[] = {
      {{IP(0, 0), IP(10, 10)}, {IP(0, 10), IP(10, 0)}, 1, DP(5, 5), 0.5},
      {{IP(0, 0), IP(10, 0)}, {IP(10, 0), IP(10, 10)}, 1, DP(10, 0), 1.0},  // meet at ends
      {{IP(0, 0), IP(10, 0)}, {IP(5, 0), IP(15, 0)}, 0, DP(), 0},          // collinear overlap
      {{IP(0, 0), IP(10, 0)}, {IP(0, 1), IP(10, 1)}, 0, DP(), 0},          // parallel
      {{IP(0, 0), IP(1, 1)}, {IP(0, 10), IP(10, 0)}, 0, DP(), 0},          // bounds apart
      {{IP(0, 0), IP(4, 4)}, {IP(0, 10), IP(10, 0)}, 0, DP(), 0},          // lines meet beyond
      {{IP(0, 0), IP(0, 0)}, {IP(0, 0), IP(1, 1)}, 0, DP(), 0},            // degenerate
  };
  for (const Case& c : cases) {
    DP at(-7, -7);
    double s = -7;
    EXPECT_EQ(c.a.Intersect(c.b, at, &s), c.answer);
    if (c.answer) {
      EXPECT_EQ(at, c.at);
      EXPECT_EQ(s, c.s);
    } else {
      EXPECT_EQ(s, -7);
    }
  }
  // The parameters are stored even when the crossing lies beyond an end.
  double s = 0, u = 0;
  EXPECT_EQ(VECTOR(IP(0, 0), IP(4, 4)).IntersectParameters(VECTOR(IP(0, 10), IP(10, 0)), s, u), 0);
  EXPECT_DOUBLE_EQ(s, 1.25);
  EXPECT_DOUBLE_EQ(u, 0.5);
  EXPECT_EQ(VECTOR(IP(0, 0), IP(10, 10)).IntersectParameters(VECTOR(IP(0, 10), IP(10, 0)), s, u), 1);
  EXPECT_DOUBLE_EQ(s, 0.5);
  EXPECT_DOUBLE_EQ(u, 0.5);
  // Far-apart segments give exact results where 32-bit products would wrap.
  DP at;
  // Coordinate differences of 4000000 multiply to 1.6e13, far past 32 bits, and the crossing still
  // comes out exactly at the origin.
  EXPECT_EQ(VECTOR(IP(-2000000, -2000000), IP(2000000, 2000000))
                .Intersect(VECTOR(IP(-2000000, 2000000), IP(2000000, -2000000)), at),
            1);
  EXPECT_EQ(at, DP(0, 0));
}

TEST(Vector, HitTest) {
  VECTOR v(IP(0, 0), IP(10, 0));
  HIT_RECORD near(5, 1, 1);
  EXPECT_EQ(v.HitTest(near), 1);
  EXPECT_EQ(near.tests, 1);
  // The foot of (5, 1) on the segment is (5, 0), halfway along, at squared distance 1, which meets
  // the tolerance of 1.
  EXPECT_EQ(near.t, 0.5);
  EXPECT_EQ(near.nearest, DP(5, 0));
  EXPECT_EQ(near.distanceSquared, 1.0);

  HIT_RECORD far(5, 2, 1);
  EXPECT_EQ(v.HitTest(far), 0);
  EXPECT_EQ(far.distanceSquared, 4.0);

  // A foot at or beyond an end answers 0 and writes nothing but the count.
  for (IP q : {IP(0, 0), IP(-1, 0), IP(10, 0), IP(12, 1)}) {
    HIT_RECORD hit(q.x, q.y, 5);
    EXPECT_EQ(v.HitTest(hit), 0);
    EXPECT_EQ(hit.tests, 1);
    EXPECT_EQ(hit.distanceSquared, 2147483647.0);
    EXPECT_EQ(hit.nearest, DP(0, 0));
  }
}

// Roots come back ascending, and unused outputs are set to 0, as the preset 9s show; with a = 0
// the root is -c / b = 0.5.
TEST(Solvers, SolveQuadratic) {
  struct Case {
    double a, b, c;
    int32_t count;
    double r0, r1;
  } cases[] = {
      {1, -1.5, 0.5, 2, 0.5, 1.0},
      {1, 0, -0.25, 2, -0.5, 0.5},
      {1, -2, 1, 1, 1.0, 0.0},   // double root
      {1, 0, 1, 0, 0.0, 0.0},    // none
      {0, 2, -1, 1, 0.5, 0.0},   // linear
      {0, 0, 1, 0, 0.0, 0.0},    // constant
      {-2, 0, 8, 2, -2.0, 2.0},  // ascending even for a negative a
  };
  for (const Case& c : cases) {
    double r0 = 9, r1 = 9;
    EXPECT_EQ(SolveQuadratic(c.a, c.b, c.c, r0, r1), c.count) << c.a << " " << c.b << " " << c.c;
    EXPECT_DOUBLE_EQ(r0, c.r0);
    EXPECT_DOUBLE_EQ(r1, c.r1);
  }
}

// Only roots in [0, 1], ends included, are kept, and a kept root moves into r0 when the other is
// dropped.
TEST(Solvers, SolveQuadraticInUnit) {
  struct Case {
    double a, b, c;
    int32_t count;
    double r0;
  } cases[] = {
      {1, -1.5, 0.5, 2, 0.5},   // roots 0.5 and 1.0
      {1, 0, -0.25, 1, 0.5},    // -0.5 and 0.5: 0.5 moves first
      {1, -1.5, -1, 0, 0.0},    // -0.5 and 2.0: none
      {1, -2.5, 1, 1, 0.5},     // 0.5 and 2.0
      {0, 2, -3, 0, 0.0},       // 1.5
      {0, 2, 0, 1, 0.0},        // 0
  };
  for (const Case& c : cases) {
    double r0 = 9, r1 = 9;
    EXPECT_EQ(SolveQuadraticInUnit(c.a, c.b, c.c, r0, r1), c.count) << c.b << " " << c.c;
    if (c.count) {
      EXPECT_DOUBLE_EQ(r0, c.r0);
    }
  }
  double r0, r1;
  // Both 0.5 and 1.0 lie in the unit range, so r1 holds the upper end 1.0.
  EXPECT_EQ(SolveQuadraticInUnit(1, -1.5, 0.5, r0, r1), 2);
  EXPECT_DOUBLE_EQ(r1, 1.0);
}

// Only c and e on opposite sides of ref answer nonzero, with the sign following c's side; pairs
// pointing back, or a c along ref or almost square to it, answer 0.
TEST(Solvers, DirectionBetween) {
  struct Case {
    DP ref, c, e;
    int32_t answer;
  } cases[] = {
      {{1, 0}, {1, 1}, {1, -1}, -1},   // c to the left
      {{1, 0}, {1, -1}, {1, 1}, 1},    // c to the right
      {{1, 0}, {1, 1}, {2, 1}, 0},     // both on one side
      {{1, 0}, {-1, 1}, {-1, -1}, 0},  // both pointing back
      {{1, 0}, {1, 0}, {1, -1}, 0},    // c along the reference
      {{1, 0}, {0.05, 1}, {1, -1}, 0}, // c almost square to it
  };
  for (const Case& c : cases) {
    DP withC(-1, -1), withE(-1, -1);
    EXPECT_EQ(DirectionBetween(c.ref.x, c.ref.y, c.c.x, c.c.y, c.e.x, c.e.y, withC, withE),
              c.answer)
        << c.c.x << " " << c.c.y;
  }
  DP withC, withE;
  // For c = (3, 2) against ref (1, 0), the dot is 3 and the cross is 2; for e = (1, -1), the dot
  // is 1 and the cross is -1.
  DirectionBetween(1, 0, 3, 2, 1, -1, withC, withE);
  EXPECT_EQ(withC, DP(3, 2));
  EXPECT_EQ(withE, DP(1, 1));  // absolute values of the cross products
  DirectionBetween(1, 0, 1, 2, 1, 3, withC, withE);  // same side: signed, dots untouched
  EXPECT_EQ(withC.y, 2);
  EXPECT_EQ(withE.y, 3);
}

}  // namespace
