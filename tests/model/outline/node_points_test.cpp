#include <gtest/gtest.h>

#include "model/outline/node.h"
#include "model/outline/node_points_scratch.h"
#include "tests/model/outline/contour_fixture.h"

using namespace contour_test;

namespace {

bool AllZeroFrom(const NODE_BUFFER& b, int32_t first) {
  for (int32_t k = first; k < NODE_MAX_POINTS; k++)
    if (!(b.points[k] == SHORTPOINT())) return false;
  return true;
}

TEST(NodePoints, SetClearsEveryPointSlot) {
  NODE_BUFFER b = Flat(16, nCURVE, 9, 9);
  b->Set(2, nMOVE | nSELECTED, nullptr);
  EXPECT_EQ(b.node.header, nMOVE | nSELECTED);
  EXPECT_TRUE(AllZeroFrom(b, 0));

  SHORTPOINT data[6];
  for (int32_t k = 0; k < 6; k++) data[k] = SHORTPOINT(k + 1, -k - 1);
  b = Flat(16, nCURVE, 9, 9);
  b->Set(2, nCURVE, data);
  for (int32_t k = 0; k < 6; k++) EXPECT_EQ(b.points[k], data[k]);
  EXPECT_TRUE(AllZeroFrom(b, 6)) << "the other 42 slots are zero";
}

TEST(NodePoints, SamePositionComparesPointZeroOfEveryMaster) {
  NODE_BUFFER a = MakeNode(2, nCURVE, 10, 20);
  NODE_BUFFER b = MakeNode(2, nCURVE, 10, 20);
  b.points[2] = SHORTPOINT(999, 999);  // a control point
  b.points[5] = SHORTPOINT(-1, -1);
  EXPECT_EQ(a->SamePosition(2, b.Node()), 1);
  b.points[1] = SHORTPOINT(0, 0);  // point 0 of master 1
  EXPECT_EQ(a->SamePosition(2, b.Node()), 0);
  EXPECT_EQ(a->SamePosition(1, b.Node()), 1) << "only masters below m count";
  EXPECT_EQ(a->SamePosition(2, nullptr), 0);
  NODE_BUFFER none;
  none.node.header = 0x00;  // a node without points has no position
  EXPECT_EQ(none->SamePosition(1, none.Node()), 0);
}

TEST(NodePoints, SetPointAllMasters) {
  NODE_BUFFER b = MakeNode(4, nCURVE, 0, 0);
  b->SetPointAllMasters(4, SHORTPOINT(-5, 6), 2);
  for (int32_t m = 0; m < 4; m++) {
    EXPECT_EQ(b.points[8 + m], SHORTPOINT(-5, 6));
    EXPECT_EQ(b.points[4 + m], SHORTPOINT(100 + m, 100 - m)) << "other points stay";
  }
}

TEST(NodePoints, DoubleMastersRepeatsTheFirstHalf) {
  NODE_BUFFER line = Flat(1, nLINE, 10, 20);
  NODE_BUFFER wide;
  wide->DoubleMasters(1, line.Node());
  EXPECT_EQ(wide.node.header, nLINE);
  EXPECT_EQ(wide.points[0], SHORTPOINT(10, 20));
  EXPECT_EQ(wide.points[1], SHORTPOINT(10, 20));

  for (bool inPlace : {false, true}) {
    SCOPED_TRACE(inPlace ? "in place" : "into another buffer");
    NODE_BUFFER source = MakeNode(8, nCURVE | nSMOOTH, 0, 0);
    NODE_BUFFER target;
    NODE_BUFFER& out = inPlace ? source : target;
    const NODE_BUFFER original = source;
    out->DoubleMasters(8, source.Node());
    EXPECT_EQ(out.node.header, nCURVE | nSMOOTH);
    for (int32_t j = 0; j < 3; j++)
      for (int32_t i = 0; i < 8; i++) {
        EXPECT_EQ(out.points[j * 16 + i], original.points[j * 8 + i]);
        EXPECT_EQ(out.points[j * 16 + 8 + i], original.points[j * 8 + i]);
      }
  }
  NODE_BUFFER untouched = Flat(1, nLINE, 3, 3);
  untouched->DoubleMasters(1, nullptr);
  EXPECT_EQ(untouched.points[0], SHORTPOINT(3, 3));
}

TEST(NodePoints, ScratchStartsAtZero) {
  NODE_POINTS_SCRATCH scratch;
  for (auto& slot : scratch.points)
    for (const SHORTPOINT& p : slot) EXPECT_EQ(p, SHORTPOINT());
}

}  // namespace
