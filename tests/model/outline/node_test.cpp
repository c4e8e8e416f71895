/*
 * Tests NODE's per-master transforms (scale, scale x and y, offset, copy one master to all) on
 * 4-master and 1-master buffers. The checks are that only the named master changes, that halves
 * round toward negative infinity, and that results wrap to 16 bits.
 */
#include "model/outline/node.h"

#include <gtest/gtest.h>

#include "model/geometry/rounding.h"
#include "tests/model/outline/contour_fixture.h"

using namespace contour_test;

namespace {

// A curve of 4 masters: point j of master m is (10 * j + m, -10 * j - m) +
// (5, 5); only master 2 is touched by the per-master helpers.
NODE_BUFFER Curve4() {
  NODE_BUFFER b;
  b.node.header = nCURVE;
  // Slot j * 4 + m holds point j of master m.
  for (int32_t j = 0; j < 3; j++)
    for (int32_t m = 0; m < 4; m++) b.points[j * 4 + m] = SHORTPOINT(5 + 10 * j + m, 5 - 10 * j - m);
  return b;
}

TEST(Node, PerMasterHelpersTouchOnlyTheirMaster) {
  struct Case {
    const char* name;
    void (*apply)(NODE*);
    SHORTPOINT (*expect)(SHORTPOINT);
  };
  // Each case pairs an edit of master 2 with the value it should leave in each of that master's
  // points.
  const Case cases[] = {
      {"ScaleMaster by 0.5 rounds halves down",
       [](NODE* n) { n->ScaleMaster(4, 2, 0.5); },
       [](SHORTPOINT p) { return SHORTPOINT(RoundToInt(p.x * 0.5), RoundToInt(p.y * 0.5)); }},
      {"ScaleMasterXY",
       [](NODE* n) { n->ScaleMasterXY(4, 2, 3.0, -0.5); },
       [](SHORTPOINT p) { return SHORTPOINT(p.x * 3, RoundToInt(p.y * -0.5)); }},
      {"OffsetMaster",
       [](NODE* n) { n->OffsetMaster(4, 2, SHORTPOINT(-7, 1000)); },
       [](SHORTPOINT p) { return SHORTPOINT(p.x - 7, p.y + 1000); }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    NODE_BUFFER before = Curve4(), after = Curve4();
    k.apply(after.Node());
    for (int32_t j = 0; j < 3; j++)
      for (int32_t m = 0; m < 4; m++) {
        const SHORTPOINT p = before.points[j * 4 + m];
        // Every master other than 2 must keep its original values.
        EXPECT_EQ(after.points[j * 4 + m], m == 2 ? k.expect(p) : p) << "point " << j << " master " << m;
      }
  }
}

TEST(Node, ScalingRoundsHalvesTowardNegativeInfinity) {
  NODE_BUFFER b = Flat(1, nLINE, 5, -5);
  // 5 * 0.5 = 2.5 rounds to 2 and -5 * 0.5 = -2.5 rounds to -3.
  b->ScaleMaster(1, 0, 0.5);
  EXPECT_EQ(b.points[0], SHORTPOINT(2, -3));
  b = Flat(1, nLINE, 5, -5);
  b->ScaleMasterXY(1, 0, 0.5, 0.5);
  EXPECT_EQ(b.points[0], SHORTPOINT(2, -3));
}

TEST(Node, ScalingAndOffsettingWrapAtSixteenBits) {
  NODE_BUFFER b = Flat(1, nLINE, 30000, -30000);
  b->OffsetMaster(1, 0, SHORTPOINT(10000, -10000));
  // 30000 + 10000 = 40000, which wraps to 40000 - 65536 = -25536. The y value wraps the same way
  // in the other direction.
  EXPECT_EQ(b.points[0], SHORTPOINT(int16_t(40000), int16_t(-40000)));
  b = Flat(1, nLINE, 30000, 2);
  b->ScaleMasterXY(1, 0, 2.0, 1e300);  // far beyond 32 bits: no undefined conversion
  EXPECT_EQ(b.points[0].x, int16_t(60000));
}

TEST(Node, CopyMasterToAll) {
  NODE_BUFFER b = Curve4();
  // Master 1 of point j is (6 + 10j, 4 - 10j), and every master of that point is set to this
  // value.
  b->CopyMasterToAll(4, 1);
  for (int32_t j = 0; j < 3; j++)
    for (int32_t m = 0; m < 4; m++) EXPECT_EQ(b.points[j * 4 + m], SHORTPOINT(6 + 10 * j, 4 - 10 * j));
}

}  // namespace
