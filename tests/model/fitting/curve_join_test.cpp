#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "model/geometry/curve.h"
#include "tests/model/geometry/segment_print.h"

namespace {

using IP = __POINT<int32_t, int32_t>;

const CURVE kArch(IP(0, 0), IP(0, 100), IP(100, 100), IP(100, 0));

TEST(CurveJoin, Examples) {
  struct Case {
    CURVE first;
    CURVE other;
    int32_t useStart, useEnd;
    CURVE joined;
  } cases[] = {
      // Halves of a cubic whose speed is uniform, and halves of equal length
      // of a quarter circle, give back the whole.
      {CURVE(IP(0, 0), IP(50, 0), IP(100, 0), IP(150, 0)),
       CURVE(IP(150, 0), IP(200, 0), IP(250, 0), IP(300, 0)), 0, 0,
       CURVE(IP(0, 0), IP(100, 0), IP(200, 0), IP(300, 0))},
      {CURVE(IP(0, 0), IP(0, 276), IP(112, 526), IP(293, 707)),
       CURVE(IP(293, 707), IP(474, 888), IP(724, 1000), IP(1000, 1000)), 0, 0,
       CURVE(IP(0, 0), IP(0, 552), IP(448, 1000), IP(1000, 1000))},
      {CURVE(IP(0, 0), IP(0, 276), IP(112, 526), IP(293, 707)),
       CURVE(IP(293, 707), IP(474, 888), IP(724, 1000), IP(1000, 1000)), 1, 1,
       CURVE(IP(0, 0), IP(0, 552), IP(448, 1000), IP(1000, 1000))},
      // An arch followed by a trough: free handles, then the arch's start
      // direction and the trough's end direction (least-squares handles
      // (71.875, 271.875), (-71.875, -271.875) and 271.875 along the
      // tangents, found by numerical minimisation).
      {kArch, CURVE(IP(100, 0), IP(100, -100), IP(200, -100), IP(200, 0)), 0, 0,
       CURVE(IP(0, 0), IP(72, 272), IP(128, -272), IP(200, 0))},
      {kArch, CURVE(IP(100, 0), IP(100, -100), IP(200, -100), IP(200, 0)), 1, 1,
       CURVE(IP(0, 0), IP(0, 272), IP(200, -272), IP(200, 0))},
  };
  for (const Case& c : cases) {
    CURVE joined = c.first;
    joined.Join(c.other, c.useStart, c.useEnd);
    EXPECT_EQ(joined, c.joined) << ::testing::PrintToString(c.first) << " + "
                                << ::testing::PrintToString(c.other);
  }
}

TEST(CurveJoin, Vector) {
  struct Case {
    CURVE first;
    VECTOR other;
    int32_t useStart, useEnd;
    CURVE joined;
  } cases[] = {
      {CURVE(IP(0, 0), IP(50, 0), IP(100, 0), IP(150, 0)), VECTOR(IP(150, 0), IP(300, 0)), 0, 0,
       CURVE(IP(0, 0), IP(100, 0), IP(200, 0), IP(300, 0))},
      // Handles (92.535, 215.799), (20.660, 77.257) free; 215.799 and
      // 77.257 along the tangents (numerical minimisation).
      {kArch, VECTOR(IP(100, 0), IP(100, -200)), 0, 0,
       CURVE(IP(0, 0), IP(93, 216), IP(121, -123), IP(100, -200))},
      {kArch, VECTOR(IP(100, 0), IP(100, -200)), 1, 1,
       CURVE(IP(0, 0), IP(0, 216), IP(100, -123), IP(100, -200))},
  };
  for (const Case& c : cases) {
    CURVE joined = c.first;
    joined.JoinVector(c.other, c.useStart, c.useEnd);
    EXPECT_EQ(joined, c.joined) << ::testing::PrintToString(c.first);
  }
  // Only the end direction kept: the end handle is vertical, the start
  // handle free.
  CURVE joined = kArch;
  joined.JoinVector(VECTOR(IP(100, 0), IP(100, -200)), 0, 1);
  EXPECT_EQ(joined.p2.x, joined.p3.x);
  EXPECT_NE(joined.p1.x, joined.p0.x);
}

// The join that can fail: it answers a cubic only when that stays within
// the tolerance of both curves.
TEST(CurveJoin, FitsWithinTheToleranceOrFails) {
  const CURVE whole(IP(0, 0), IP(30, 400), IP(600, 500), IP(900, 100));
  struct Case {
    const char* what;
    CURVE first, second;
    int32_t keepStart, keepEnd;
    int32_t joins;
  } cases[] = {
      {"halves of one cubic", whole.SplitLeft(0.5), whole.SplitRight(0.5), 0, 0, 1},
      {"unequal parts, tangents kept", whole.SplitLeft(0.3), whole.SplitRight(0.3), 1, 1, 1},
      {"a straight line in two", CURVE(IP(0, 0), IP(50, 0), IP(100, 0), IP(150, 0)),
       CURVE(IP(150, 0), IP(200, 0), IP(250, 0), IP(300, 0)), 0, 0, 1},
      {"an arch and a trough", kArch, CURVE(IP(100, 0), IP(100, -100), IP(200, -100), IP(200, 0)), 0, 0, 0},
      {"a corner", CURVE(IP(0, 0), IP(0, 50), IP(0, 100), IP(0, 150)),
       CURVE(IP(0, 150), IP(50, 150), IP(100, 150), IP(150, 150)), 0, 0, 0},
      {"out of range", CURVE(IP(0, 0), IP(0, 50), IP(0, 100), IP(0, 0x400000)), kArch, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const CURVE untouched(IP(1, 2), IP(3, 4), IP(5, 6), IP(7, 8));
    CURVE out = untouched;
    EXPECT_EQ(CURVE::Join(c.first, c.second, out, c.keepStart, c.keepEnd), c.joins) << c.what;
    if (!c.joins) {
      EXPECT_EQ(out, untouched) << c.what;
      continue;
    }
    EXPECT_EQ(out.p0, c.first.p0) << c.what;
    EXPECT_EQ(out.p3, c.second.p3) << c.what;
    // Every point of both curves lies near the joined one.
    for (const CURVE* part : {&c.first, &c.second}) {
      for (int32_t k = 0; k <= 20; k++) {
        const __POINT<double, double> q = part->PointAt(k / 20.0);
        double best = 1e18;
        for (int32_t j = 0; j <= 2000; j++) {
          const __POINT<double, double> p = out.PointAt(j / 2000.0);
          best = std::min(best, (p.x - q.x) * (p.x - q.x) + (p.y - q.y) * (p.y - q.y));
        }
        EXPECT_LE(std::sqrt(best), CURVE_JOIN_TOLERANCE + 0.05) << c.what << " k " << k;
      }
    }
    if (c.keepStart) {
      // The start leg keeps its direction: cross product with the original
      // leg within rounding.
      const IP a = c.first.p1 - c.first.p0, b = out.p1 - out.p0;
      EXPECT_LE(std::abs(double(a.x) * b.y - double(a.y) * b.x),
                (std::abs(a.x) + std::abs(a.y)) * 1.0) << c.what;
    }
  }
}

}  // namespace
