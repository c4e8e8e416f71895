#include <gtest/gtest.h>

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

}  // namespace
