/*
 * Tests how NODE stores its points, using NODE_BUFFER: a header plus NODE_MAX_POINTS slots, where
 * point j of master m sits at index j * masters + m. Set fills or clears the slots; SamePosition
 * compares the on-curve point of each master. GetPoints returns one master or a weighted blend of
 * all of them. SetPointAllMasters, DoubleMasters and the scratch buffer are checked directly
 * against that layout.
 */
#include <gtest/gtest.h>

#include "model/geometry/weights.h"
#include "model/outline/node.h"
#include "model/outline/node_points_scratch.h"
#include "tests/model/outline/contour_fixture.h"

using namespace contour_test;

namespace {

// True when every slot from `first` up to NODE_MAX_POINTS is still the default SHORTPOINT.
bool AllZeroFrom(const NODE_BUFFER& b, int32_t first) {
  for (int32_t k = first; k < NODE_MAX_POINTS; k++)
    if (!(b.points[k] == SHORTPOINT())) return false;
  return true;
}

TEST(NodePoints, SetClearsEveryPointSlot) {
  NODE_BUFFER b = Flat(16, nCURVE, 9, 9);
  // Without data, Set sets the header and zeroes every slot, not only the slots that 2 masters
  // would use.
  b->Set(2, nMOVE | nSELECTED, nullptr);
  EXPECT_EQ(b.node.header, nMOVE | nSELECTED);
  EXPECT_TRUE(AllZeroFrom(b, 0));

  SHORTPOINT data[6];
  for (int32_t k = 0; k < 6; k++) data[k] = SHORTPOINT(k + 1, -k - 1);
  b = Flat(16, nCURVE, 9, 9);
  // A curve has 3 points across 2 masters, so 6 points are copied.
  b->Set(2, nCURVE, data);
  for (int32_t k = 0; k < 6; k++) EXPECT_EQ(b.points[k], data[k]);
  EXPECT_TRUE(AllZeroFrom(b, 6)) << "the other 42 slots are zero";
}

TEST(NodePoints, SamePositionComparesPointZeroOfEveryMaster) {
  NODE_BUFFER a = MakeNode(2, nCURVE, 10, 20);
  NODE_BUFFER b = MakeNode(2, nCURVE, 10, 20);
  // Index 2 is point 1 of master 0 and index 5 is point 2 of master 1; neither is an on-curve
  // point, so SamePosition ignores both.
  b.points[2] = SHORTPOINT(999, 999);  // a control point
  b.points[5] = SHORTPOINT(-1, -1);
  EXPECT_EQ(a->SamePosition(2, b.Node()), 1);
  b.points[1] = SHORTPOINT(0, 0);  // point 0 of master 1
  EXPECT_EQ(a->SamePosition(2, b.Node()), 0);
  EXPECT_EQ(a->SamePosition(1, b.Node()), 1) << "only masters below m count";
  // A null node is never at the same position.
  EXPECT_EQ(a->SamePosition(2, nullptr), 0);
  NODE_BUFFER none;
  none.node.header = 0x00;  // a node without points has no position
  EXPECT_EQ(none->SamePosition(1, none.Node()), 0);
}

TEST(NodePoints, GetPointsForAMasterOrTheBlend) {
  NODE_BUFFER b;
  b.node.header = nCURVE;
  // 2 masters: point j of master 0 is (10j + 10, 1), of master 1 (10j + 21, -2).
  for (int32_t j = 0; j < 3; j++) {
    b.points[j * 2] = SHORTPOINT(10 * j + 10, 1);
    b.points[j * 2 + 1] = SHORTPOINT(10 * j + 21, -2);
  }
  SHORTPOINT out[NODE_MAX_POINTS];

  // Master 1 reads the odd slots, giving (10j + 21, -2) for each point j.
  b->GetPoints(out, 2, 1, nullptr);
  for (int32_t j = 0; j < 3; j++) EXPECT_EQ(out[j], SHORTPOINT(10 * j + 21, -2));

  WEIGHTVECTOR half(2);
  half.SetEqual();
  b->GetPoints(out, 2, -1, &half);
  // (10 + 21) / 2 = 15.5 rounds to 15; (1 - 2) / 2 = -0.5 rounds to -1.
  EXPECT_EQ(out[0], SHORTPOINT(15, -1));
  EXPECT_EQ(out[2], SHORTPOINT(35, -1));

  // Master -1 without weights, and master 2 (equal to the master count), are both out of range.
  // Only the first m entries are cleared.
  for (int32_t k : {-1, 2}) {
    for (SHORTPOINT& p : out) p = SHORTPOINT(7, 7);
    b->GetPoints(out, 2, k, nullptr);
    EXPECT_EQ(out[0], SHORTPOINT());
    EXPECT_EQ(out[1], SHORTPOINT()) << "the first m entries are cleared";
    EXPECT_EQ(out[2], SHORTPOINT(7, 7)) << "nothing more is written";
  }

  // Weights for more masters than the node has do not read past it.
  WEIGHTVECTOR wide(16);
  wide.SetEqual();
  NODE_BUFFER one = Flat(1, nLINE, 160, -32);
  // Only the node's one master is read, with its 1/16 share of the weights: 160 / 16 = 10 and -32
  // / 16 = -2.
  one->GetPoints(out, 1, -1, &wide);
  EXPECT_EQ(out[0], SHORTPOINT(10, -2));
}

TEST(NodePoints, SetPointAllMasters) {
  NODE_BUFFER b = MakeNode(4, nCURVE, 0, 0);
  // Writes point 2 for every master, which is slots 8 to 11 when there are 4 masters.
  b->SetPointAllMasters(4, SHORTPOINT(-5, 6), 2);
  for (int32_t m = 0; m < 4; m++) {
    EXPECT_EQ(b.points[8 + m], SHORTPOINT(-5, 6));
    EXPECT_EQ(b.points[4 + m], SHORTPOINT(100 + m, 100 - m)) << "other points stay";
  }
}

TEST(NodePoints, DoubleMastersRepeatsTheFirstHalf) {
  NODE_BUFFER line = Flat(1, nLINE, 10, 20);
  NODE_BUFFER wide;
  // Going from 1 master to 2, each point is written to both new masters.
  wide->DoubleMasters(1, line.Node());
  EXPECT_EQ(wide.node.header, nLINE);
  EXPECT_EQ(wide.points[0], SHORTPOINT(10, 20));
  EXPECT_EQ(wide.points[1], SHORTPOINT(10, 20));

  for (bool inPlace : {false, true}) {
    SCOPED_TRACE(inPlace ? "in place" : "into another buffer");
    NODE_BUFFER source = MakeNode(8, nCURVE | nSMOOTH, 0, 0);
    NODE_BUFFER target;
    NODE_BUFFER& out = inPlace ? source : target;
    // A copy is kept because, when the call works in place, the doubled layout overwrites the
    // source as it is read.
    const NODE_BUFFER original = source;
    out->DoubleMasters(8, source.Node());
    EXPECT_EQ(out.node.header, nCURVE | nSMOOTH);
    for (int32_t j = 0; j < 3; j++)
      for (int32_t i = 0; i < 8; i++) {
        // Point j of source master i goes to master i and to master 8 + i of the 16-master layout.
        EXPECT_EQ(out.points[j * 16 + i], original.points[j * 8 + i]);
        EXPECT_EQ(out.points[j * 16 + 8 + i], original.points[j * 8 + i]);
      }
  }
  NODE_BUFFER untouched = Flat(1, nLINE, 3, 3);
  // A null source leaves the node unchanged.
  untouched->DoubleMasters(1, nullptr);
  EXPECT_EQ(untouched.points[0], SHORTPOINT(3, 3));
}

TEST(NodePoints, ScratchStartsAtZero) {
  // A newly made scratch buffer must have every slot at the default SHORTPOINT.
  NODE_POINTS_SCRATCH scratch;
  for (auto& slot : scratch.points)
    for (const SHORTPOINT& p : slot) EXPECT_EQ(p, SHORTPOINT());
}

}  // namespace
