// Contour direction and interval overlap.
#include <gtest/gtest.h>

#include "model/outline/contour.h"

namespace {

// Appends a node; master 1 mirrors master 0 in x, so its direction flips.
void Add(CONTOUR& c, uint16_t header, std::initializer_list<SHORTPOINT> points) {
  NODE_BUFFER b;
  b->Set(c.masterCount, header, nullptr);
  int32_t j = 0;
  for (const SHORTPOINT& p : points) {
    for (int32_t k = 0; k < c.masterCount; k++)
      b->Point(c.masterCount, j, k) = SHORTPOINT(k == 0 ? p.x : -p.x, p.y);
    j++;
  }
  c.AddNode(b.Node());
}

TEST(ContourDirection, SquaresEachWayAndByControlPolygon) {
  CONTOUR c(2);
  Add(c, nMOVE, {{0, 0}});  // (0,0) (0,100) (100,100) (100,0): clockwise
  Add(c, nLINE, {{0, 100}});
  Add(c, nLINE, {{100, 100}});
  Add(c, nLINE, {{100, 0}});
  Add(c, nMOVE, {{0, 0}});  // the other way
  Add(c, nLINE, {{100, 0}});
  Add(c, nLINE, {{100, 100}});
  Add(c, nLINE, {{0, 100}});
  // By its chords this one runs clockwise like the first square, but the
  // curve's control polygon crosses below and turns it round.
  Add(c, nMOVE, {{0, 0}});
  Add(c, nLINE, {{0, 100}});
  Add(c, nCURVE, {{100, 100}, {-200, -200}, {300, -200}});
  Add(c, nMOVE, {{5, 5}});  // one node
  EXPECT_TRUE(c.isContourClockwise(2, 0));
  EXPECT_FALSE(c.isContourClockwise(2, 1));
  EXPECT_FALSE(c.isContourClockwise(5, 0));
  EXPECT_TRUE(c.isContourClockwise(5, 1));
  EXPECT_FALSE(c.isContourClockwise(9, 0));
  EXPECT_FALSE(c.isContourClockwise(11, 0));
  EXPECT_FALSE(c.isContourClockwise(99, 0));
  EXPECT_FALSE(c.isContourClockwise(0, 2));
}

TEST(ContourDirection, TopmostContourDecides) {
  CONTOUR c(1);
  Add(c, nMOVE, {{0, 0}});  // outer, counter-clockwise
  Add(c, nLINE, {{500, 0}});
  Add(c, nLINE, {{500, 500}});
  Add(c, nLINE, {{0, 500}});
  Add(c, nMOVE, {{100, 100}});  // inner, clockwise
  Add(c, nLINE, {{100, 400}});
  Add(c, nLINE, {{400, 400}});
  Add(c, nLINE, {{400, 100}});
  EXPECT_FALSE(c.IsTopmostContourClockwise(0));
  // A control point of the inner contour rises above everything.
  Add(c, nCURVE, {{100, 100}, {300, 900}, {200, 100}});
  EXPECT_TRUE(c.IsTopmostContourClockwise(0));
  EXPECT_FALSE(CONTOUR(1).IsTopmostContourClockwise(0));
}

TEST(RangesOverlap, ClosedIntervalsInAnyOrder) {
  struct Case {
    int32_t a, b, c, d;
    bool overlap;
  } cases[] = {{0, 10, 10, 20, true}, {0, 10, 11, 20, false}, {10, 0, 20, 5, true},
               {20, 11, 0, 10, false}, {5, 5, 0, 10, true}, {0, 10, 10, 0, true}};
  for (const Case& c : cases)
    EXPECT_EQ(RangesOverlap(c.a, c.b, c.c, c.d), c.overlap) << c.a << ' ' << c.b << ' ' << c.c << ' ' << c.d;
}

}  // namespace
