// Warp iterators: sampling, mapping, refitting, and the envelope's mapping.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "model/iterators/simple_iterator.h"
#include "model/outline/contour.h"
#include "model/outline/node.h"
#include "outline/warp/warp_iterators.h"

namespace {

using P = __POINT<int32_t, int32_t>;

// Builds a one-master node with the given header and writes the listed points in order, as point
// 0, 1 and so on; a failed add ends only this helper, not the calling test.
void AddNode(CONTOUR& c, uint16_t header, std::initializer_list<SHORTPOINT> pts) {
  NODE_BUFFER b;
  b->Set(1, header, nullptr);
  int32_t j = 0;
  for (SHORTPOINT p : pts) b->Point(1, j++, 0) = p;
  ASSERT_NE(c.AddNode(b.Node()), nullptr);
}

// A move node and three lines; the fourth side comes from the contour being closed, and passing
// nOPEN as mark leaves it open.
void Square(CONTOUR& c, int32_t x, int32_t y, int32_t s, uint16_t mark = 0) {
  AddNode(c, uint16_t(nMOVE | mark), {SHORTPOINT(x, y)});
  AddNode(c, nLINE, {SHORTPOINT(x + s, y)});
  AddNode(c, nLINE, {SHORTPOINT(x + s, y + s)});
  AddNode(c, nLINE, {SHORTPOINT(x, y + s)});
}

// Gives the warp its rectangle and the eight curves built from the 24 default points of that
// rectangle.
struct ENVELOPE {
  CURVE curves[8];
  LONGRECT bounds;
  ENVELOPE(int32_t x0, int32_t y0, int32_t x1, int32_t y1) : bounds(x0, y0, x1, y1) {
    P pts[24];
    WARP_ENVELOPE::DefaultPoints(x0, y0, x1, y1, pts);
    WARP_ENVELOPE::PointsToCurves(curves, pts);
  }
};

TEST(WarpEnvelope, UndistortedSquareComesBackAsFourCurvesOnItsSides) {
  CONTOUR in(1), out(1);
  Square(in, 0, 0, 600);
  ENVELOPE env(0, 0, 600, 600);
  SIMPLE_ITERATOR build(&out);
  // Set to 0 before iterating; the checks below expect every warped side as an nCURVE node.
  build.straightCheck = 0;
  WARP_ENVELOPE warp(&build, &env.bounds, env.curves);
  in.Iterate(&warp, 0, 0, 0);
  // One move node plus four curves, the closing side included.
  ASSERT_EQ(out.nodeCount, 5);
  // Sides end in contour order from the move at (0, 0), so the last curve closes back onto it.
  const SHORTPOINT corners[4] = {SHORTPOINT(600, 0), SHORTPOINT(600, 600), SHORTPOINT(0, 600), SHORTPOINT(0, 0)};
  for (int32_t i = 1; i < 5; i++) {
    SCOPED_TRACE(i);
    const NODE* n = out.GetNode(i);
    EXPECT_TRUE(n->IsType(nCURVE));
    // A tolerance of 1 absorbs rounding of the mapped points.
    EXPECT_NEAR(n->Point(1, 0, 0).x, corners[i - 1].x, 1);
    EXPECT_NEAR(n->Point(1, 0, 0).y, corners[i - 1].y, 1);
  }
}

TEST(WarpEnvelope, MapsOnlyInsideAndNeverDividesByAnEmptySide) {
  ENVELOPE env(0, 0, 600, 600);
  env.curves[0].p1.y += 120;  // pull the top edge up near its left end
  SIMPLE_ITERATOR none(nullptr);
  WARP_ENVELOPE warp(&none, &env.bounds, env.curves);
  EXPECT_EQ(warp.Map(P(700, 300)).x, 700);  // outside: unchanged
  EXPECT_GT(warp.Map(P(100, 590)).y, 600);   // near the pulled edge: moved up
  struct Case {
    const char* name;
    LONGRECT bounds;
    P point;
  };
  // Bounds zero or one unit wide or high; each point must come back exactly as given.
  const Case cases[] = {
      {"no width", LONGRECT(50, 0, 50, 600), P(50, 300)},
      {"one unit wide", LONGRECT(50, 0, 51, 600), P(50, 300)},
      {"no height", LONGRECT(0, 70, 600, 70), P(300, 70)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Same curves as above, only the bounds differ.
    WARP_ENVELOPE flat(&none, &c.bounds, env.curves);
    const auto q = flat.Map(c.point);
    EXPECT_EQ(q.x, c.point.x);
    EXPECT_EQ(q.y, c.point.y);
  }
}

// A contour of a move node alone gives nothing, and the contours after it
// start where they start, with their own marks.
TEST(WarpBase, LoneMoveNodeKeepsTheOthersAligned) {
  CONTOUR in(1), out(1);
  // A contour of this move node alone; the output must hold no contour for it.
  AddNode(in, nMOVE, {SHORTPOINT(900, 900)});
  AddNode(in, uint16_t(nMOVE | nOPEN), {SHORTPOINT(0, 0)});
  AddNode(in, nLINE, {SHORTPOINT(300, 0)});
  Square(in, 500, 500, 100);
  SIMPLE_ITERATOR build(&out);
  WARP_BASE warp(&build);
  in.Iterate(&warp, 0, 0, 0);
  // Only the open line and the square remain.
  ASSERT_EQ(out.CountContours(-1), 2);
  // Only the type and open bits are compared.
  EXPECT_EQ(out.GetNode(0)->header & (nTYPE | nOPEN), nMOVE | nOPEN);
  EXPECT_EQ(out.GetNode(0)->Point(1, 0, 0), SHORTPOINT(0, 0));
  // The second contour starts at the node after the first one's end.
  const int32_t second = out.GetContourEnd(0) + 1;
  EXPECT_EQ(out.GetNode(second)->header & (nTYPE | nOPEN), nMOVE);
  EXPECT_EQ(out.GetNode(second)->Point(1, 0, 0), SHORTPOINT(500, 500));
}

TEST(WarpBase, SamplesAndClosing) {
  struct Case {
    const char* name;
    uint16_t mark;
    size_t segments;
  };
  // An open square gets no closing segment; a closed one does.
  const Case cases[] = {{"closed", 0, 4}, {"open", nOPEN, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CONTOUR in(1), out(1);
    Square(in, 0, 0, 100, c.mark);
    SIMPLE_ITERATOR build(&out);
    WARP_BASE warp(&build);
    in.Iterate(&warp, 0, 0, 0);
    // Closed gives 4 + 1 = 5 entries, open 3 + 1 = 4.
    EXPECT_EQ(warp.segmentStarts.size(), c.segments + 1);  // with the closing entry
  }
  // A line shorter than 10 units: its two ends only.
  CONTOUR in(1), out(1);
  AddNode(in, uint16_t(nMOVE | nOPEN), {SHORTPOINT(0, 0)});
  AddNode(in, nLINE, {SHORTPOINT(6, 0)});
  SIMPLE_ITERATOR build(&out);
  WARP_BASE warp(&build);
  in.Iterate(&warp, 0, 0, 0);
  // The 6-unit line yields just its two end points.
  EXPECT_EQ(warp.samples.size(), 2u);
  ASSERT_EQ(out.nodeCount, 2);
  // The end point survives the round trip exactly.
  EXPECT_EQ(out.GetNode(1)->Point(1, 0, 0), SHORTPOINT(6, 0));
}

TEST(WarpWave, ShiftsAlongASine) {
  SIMPLE_ITERATOR none(nullptr);
  WARP_WAVE wave(&none, 20);
  // With 20, a point at y 5 moves right by 20 and one at y 15 moves left by 20; y is kept.
  EXPECT_NEAR(wave.Map(P(100, 5)).x, 120, 1e-9);
  EXPECT_NEAR(wave.Map(P(100, 15)).x, 80, 1e-9);
  EXPECT_EQ(wave.Map(P(100, 15)).y, 15);
}

}  // namespace
