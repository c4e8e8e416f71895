// Untouched nodes following the moved ones.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/outline/contour.h"
#include "model/outline/node_interpolate.h"
#include "tests/model/iterators/outline_builder.h"

namespace {

using namespace iterator_test;

constexpr uint16_t kFree = nFLAG1 | nFLAG2;  // untouched in x and y

void Flag(CONTOUR& c, std::initializer_list<int32_t> nodes) {
  for (int32_t i : nodes) c.GetNode(i)->header |= kFree;
}

SHORTPOINT P(const CONTOUR& c, int32_t i, int32_t j = 0) { return c.GetNode(i)->Point(c.masterCount, j, 0); }

TEST(InterpolateNodes, EveryPointTouchedMovesNothing) {
  CONTOUR before(1), after(1);
  for (CONTOUR* c : {&before, &after}) {
    M(*c, 0, 0);
    L(*c, 100, 0);
    L(*c, 100, 100);
  }
  after.GetNode(1)->Point(1, 0, 0) = SHORTPOINT(150, 0);
  SHORTRECT changed(1, 2, 3, 4);
  EXPECT_EQ(InterpolateNodes(0, &before, &after, changed, INTERPOLATE_FLAGS_ONLY), 0);
  EXPECT_TRUE(changed.IsEmpty());
  EXPECT_EQ(P(after, 1), SHORTPOINT(150, 0));
  EXPECT_EQ(P(after, 2), SHORTPOINT(100, 100));

  SHORTRECT kept(1, 2, 3, 4);
  EXPECT_EQ(InterpolateNodes(0, nullptr, &after, kept, INTERPOLATE_FLAGS_ONLY), 0);
  EXPECT_EQ(InterpolateNodes(0, &before, nullptr, kept, INTERPOLATE_FLAGS_ONLY), 0);
  EXPECT_EQ(kept, SHORTRECT(1, 2, 3, 4));
}

// One node dragged (named by the mode), the start node touched, the rest
// free: the nodes between follow in proportion; a contour without a
// touched point stays.
TEST(InterpolateNodes, FreeNodesFollowTheDraggedOne) {
  CONTOUR before(2), after(2);
  for (CONTOUR* c : {&before, &after}) {
    M(*c, 0, 0);
    L(*c, 100, 0);
    L(*c, 200, 0);
    L(*c, 300, 0);
    L(*c, 300, 100);
    L(*c, 0, 100);
    M(*c, 1000, 1000);
    L(*c, 1100, 1000);
    Flag(*c, {1, 2, 3, 4, 5, 6, 7});
  }
  after.GetNode(3)->Point(2, 0, 0) = SHORTPOINT(600, 0);
  after.GetNode(7)->Point(2, 0, 0) = SHORTPOINT(1150, 1000);  // free, in a contour with none touched
  SHORTRECT changed;
  ASSERT_EQ(InterpolateNodes(0, &before, &after, changed, 3), 1);
  const SHORTPOINT expected[] = {{0, 0}, {200, 0}, {400, 0}, {600, 0}, {600, 100}, {0, 100}, {1000, 1000}, {1150, 1000}};
  for (int32_t i = 0; i < 8; i++) {
    SCOPED_TRACE(i);
    EXPECT_EQ(P(after, i), expected[i]);
  }
  // The moved points and their neighbours.
  EXPECT_EQ(changed, SHORTRECT(0, 0, 600, 100));
  // Master 1 was not asked for.
  EXPECT_EQ(after.GetNode(1)->Point(2, 0, 1), before.GetNode(1)->Point(2, 0, 1));
}

// A curve whose first control point follows while its end, touched, stays.
TEST(InterpolateNodes, ACurveChangesAtItsControlPointsOnly) {
  CONTOUR before(1), after(1);
  for (CONTOUR* c : {&before, &after}) {
    M(*c, 0, 0);
    L(*c, 100, 0);
    C(*c, 150, 0, 250, 0, 300, 0);
    L(*c, 300, 100);
    Flag(*c, {1, 3});
  }
  after.GetNode(0)->Point(1, 0, 0) = SHORTPOINT(-100, 0);
  SHORTRECT changed;
  ASSERT_EQ(InterpolateNodes(0, &before, &after, changed, INTERPOLATE_FLAGS_ONLY), 1);
  EXPECT_EQ(P(after, 1), SHORTPOINT(40, 0));
  EXPECT_EQ(P(after, 2, 1), SHORTPOINT(110, 0));
  EXPECT_EQ(P(after, 2, 2), SHORTPOINT(250, 0));
  EXPECT_EQ(P(after, 2, 0), SHORTPOINT(300, 0));
  EXPECT_EQ(P(after, 3), SHORTPOINT(300, 100));
}

TEST(CollectHintPoints, OrderKindsAndTouches) {
  CONTOUR c(1);
  M(c, 0, 0);
  C(c, 1, 1, 2, 2, 3, 3);
  O(c, 4, 4);
  L(c, 5, 5);
  c.GetNode(0)->header |= nFLAG1;     // free in x
  c.GetNode(1)->header |= kFree;      // free
  c.GetNode(3)->header |= kFree | nSELECTED;
  std::vector<TTH_POINT> points;
  CollectHintPoints(0, c, points, INTERPOLATE_FLAGS_ONLY);
  struct Want {
    int32_t x;
    uint16_t mode, state;
  } want[] = {{0, 17, 2}, {1, 2, 2}, {2, 2, 0}, {3, 1, 0}, {4, 2, 3}, {5, 1, 0}};
  ASSERT_EQ(points.size(), 6u);
  for (size_t k = 0; k < 6; k++) {
    SCOPED_TRACE(k);
    EXPECT_EQ(points[k].x, want[k].x);
    EXPECT_EQ(points[k].mode, want[k].mode);
    EXPECT_EQ(points[k].state, want[k].state);
  }
  CollectHintPoints(0, c, points, INTERPOLATE_SELECTION);
  EXPECT_EQ(points[5].state, 3);
  CollectHintPoints(0, c, points, 1);
  EXPECT_EQ(points[2].state, 3);
  EXPECT_EQ(points[1].state, 2);  // the first control point keeps the move node's touches
}

}  // namespace
