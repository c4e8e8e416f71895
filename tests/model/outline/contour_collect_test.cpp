/*
 * Checks that CollectPoints replaces its output with point 0 of each node, taken from one master
 * or from a weighted blend, and that the VIEWPORT overload picks between the two by the view's
 * master index.
 */
#include <gtest/gtest.h>

#include "model/geometry/weights.h"
#include "model/glyph/viewport.h"
#include "model/outline/contour.h"
#include "tests/model/outline/contour_fixture.h"

using namespace contour_test;

namespace {

TEST(ContourCollectPoints, PointZeroOfEveryNodeForAMasterOrTheBlend) {
  CONTOUR c(2);
  NODE_BUFFER move = MakeNode(2, nMOVE, 0, 0), curve = MakeNode(2, nCURVE, 10, 10),
              line = MakeNode(2, nLINE, -5, 7);
  c.AddNode(move.Node());
  c.AddNode(curve.Node());
  c.AddNode(line.Node());

  EXARRAY<SHORTPOINT> points;
  // At(40) grows the array to hold old data; CollectPoints must reset the count and shrink it.
  points.At(40)->x = 99;  // old contents go
  c.CollectPoints(1, nullptr, &points);
  ASSERT_EQ(points.count, 3);
  // MakeNode puts master 1's point 0 at (x + 1, y - 1), so (0, 0) gives (1, -1).
  EXPECT_EQ(points.data[0], SHORTPOINT(1, -1));
  EXPECT_EQ(points.data[1], SHORTPOINT(11, 9)) << "point 0, not a control point";
  EXPECT_EQ(points.data[2], SHORTPOINT(-4, 6));
  EXPECT_LE(points.capacity, 3 + points.step) << "compacted";

  WEIGHTVECTOR half(2);
  half.SetEqual();
  c.CollectPoints(-1, &half, &points);
  ASSERT_EQ(points.count, 3);
  // Masters differ by (1, -1): the blend lands on halves, rounded down.
  EXPECT_EQ(points.data[1], SHORTPOINT(10, 9));
  EXPECT_EQ(points.data[2], SHORTPOINT(-5, 6));

  // Master index 1 makes this view read master 1 and leave the weights unused.
  VIEWPORT view(1, &half, 0, nullptr, 0, 0);
  c.CollectPoints(view, &points);
  EXPECT_EQ(points.data[1], SHORTPOINT(11, 9)) << "the view's master";
  view.masterIndex = -1;
  c.CollectPoints(view, &points);
  EXPECT_EQ(points.data[1], SHORTPOINT(10, 9)) << "the view's blend";

  CONTOUR empty(2);
  // A contour with no nodes leaves an empty array.
  empty.CollectPoints(-1, &half, &points);
  EXPECT_EQ(points.count, 0);
}

}  // namespace
