// The brush stroke builder and its drivers, Expand Stroke and Parallel Path.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "model/options/options.h"
#include "model/outline/node.h"
#include "outline/stroke/brush_stroke.h"
#include "outline/stroke/expand_stroke.h"
#include "tests/support/options_guard.h"

namespace {

void AddNode(CONTOUR& c, uint16_t header, std::initializer_list<SHORTPOINT> pts) {
  NODE_BUFFER b;
  b->Set(c.masterCount, header, nullptr);
  int32_t j = 0;
  for (SHORTPOINT p : pts) {
    for (int32_t m = 0; m < c.masterCount; m++) b->Point(c.masterCount, j, m) = p;
    j++;
  }
  ASSERT_NE(c.AddNode(b.Node()), nullptr);
}

// "M x y" / "L x y" / "C x1 y1 x2 y2 x y" per node, ';' between; an open
// move node is "m".
std::string Text(const CONTOUR& c) {
  std::string s;
  for (int32_t i = 0; i < c.nodeCount; i++) {
    const NODE* n = c.GetNode(i);
    auto p = [&](int32_t j) {
      const SHORTPOINT q = n->Point(c.masterCount, j, 0);
      return std::to_string(q.x) + " " + std::to_string(q.y);
    };
    if (!s.empty()) s += ";";
    switch (n->Type()) {
      case nMOVE: s += ((n->header & nOPEN) ? "m " : "M ") + p(0); break;
      case nLINE: s += "L " + p(0); break;
      case nCURVE: s += "C " + p(1) + " " + p(2) + " " + p(0); break;
      default: s += "?"; break;
    }
  }
  return s;
}

// The counter-clockwise square of 100 units (y up): its right side is out.
void Square(CONTOUR& c) {
  AddNode(c, nMOVE, {SHORTPOINT(0, 0)});
  AddNode(c, nLINE, {SHORTPOINT(100, 0)});
  AddNode(c, nLINE, {SHORTPOINT(100, 100)});
  AddNode(c, nLINE, {SHORTPOINT(0, 100)});
}

std::string Stroked(const CONTOUR& c, double w, double h, int32_t style, int32_t close = 1) {
  BRUSH_STROKE b(&c, 0);
  b.width = w;
  b.height = h;
  b.style = style;
  b.closeContours = close;
  b.Build(0);
  EXPECT_EQ(b.width, w);  // the caller's sizes come back
  return Text(*b.result);
}

TEST(BrushStroke, SquareWithEachJoin) {
  CONTOUR sq(1);
  Square(sq);
  struct Case {
    const char* name;
    double size;
    int32_t style;
    const char* want;
  };
  const Case cases[] = {
      {"round: quarter arcs with arms of 6", 10, 1,
       "M -10 0;C -10 -6 -6 -10 0 -10;L 100 -10;C 106 -10 110 -6 110 0;L 110 100;"
       "C 110 106 106 110 100 110;L 0 110;C -6 110 -10 106 -10 100"},
      {"square by extensions meeting at the corner", 10, 2, "M -10 -10;L 110 -10;L 110 110;L -10 110"},
      {"miter", 10, 3, "M -10 -10;L 110 -10;L 110 110;L -10 110"},
      {"both sizes negative: inside, in the source's direction", -10, 1,
       "M 10 10;L 90 10;L 90 90;L 10 90"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Stroked(sq, c.size, c.size, c.style), c.want);
  }
}

// A closed contour whose last node lies on its start is joined at its start
// corner as well: the same outline as without the closing node.
TEST(BrushStroke, ClosingNodeOnTheStartIsJoinedThere) {
  CONTOUR sq(1), closed(1);
  Square(sq);
  Square(closed);
  AddNode(closed, nLINE, {SHORTPOINT(0, 0)});
  for (int32_t style = 1; style <= 3; style++) {
    SCOPED_TRACE(style);
    for (double size : {10.0, -10.0}) EXPECT_EQ(Stroked(closed, size, size, style), Stroked(sq, size, size, style));
  }
  // The same with curves: a circle of four arcs ending on its start keeps
  // its offset round at the start too.
  CONTOUR circle(1);
  AddNode(circle, nMOVE, {SHORTPOINT(100, 0)});
  AddNode(circle, nCURVE, {SHORTPOINT(0, 100), SHORTPOINT(100, 55), SHORTPOINT(55, 100)});
  AddNode(circle, nCURVE, {SHORTPOINT(-100, 0), SHORTPOINT(-55, 100), SHORTPOINT(-100, 55)});
  AddNode(circle, nCURVE, {SHORTPOINT(0, -100), SHORTPOINT(-100, -55), SHORTPOINT(-55, -100)});
  AddNode(circle, nCURVE, {SHORTPOINT(100, 0), SHORTPOINT(55, -100), SHORTPOINT(100, -55)});
  BRUSH_STROKE b(&circle, 0);
  b.width = b.height = 10;
  b.Build(0);
  ASSERT_EQ(b.result->nodeCount, 5);
  EXPECT_EQ(b.result->GetNode(0)->Point(1, 0, 0), SHORTPOINT(110, 0));
  EXPECT_EQ(b.result->GetNode(4)->Point(1, 0, 0), SHORTPOINT(110, 0));
}

// Straight curves whose handles lie on their nodes, at inward corners: the
// cut offset keeps a direction, so the next corner meets at the crossing.
TEST(BrushStroke, InwardCornerAfterACutCurveWithAHandleOnItsEnd) {
  CONTOUR tri(1);
  AddNode(tri, nMOVE, {SHORTPOINT(158, 532)});
  AddNode(tri, nCURVE, {SHORTPOINT(787, 1164), SHORTPOINT(577, 953), SHORTPOINT(787, 1164)});
  AddNode(tri, nCURVE, {SHORTPOINT(787, -100), SHORTPOINT(787, 321), SHORTPOINT(787, -100)});
  AddNode(tri, nCURVE, {SHORTPOINT(158, 532), SHORTPOINT(368, 321), SHORTPOINT(158, 532)});
  BRUSH_STROKE b(&tri, 0);  // clockwise: the right side is inside
  b.width = b.height = 10;
  b.style = 3;
  b.Build(0);
  std::vector<SHORTPOINT> corners;
  for (int32_t i = 0; i < b.result->nodeCount; i++) corners.push_back(b.result->GetNode(i)->Point(1, 0, 0));
  ASSERT_EQ(corners.size(), 4u);
  // The offset lines cross at (777, 1139.8) and (777, -75.8).
  EXPECT_EQ(corners[1].x, 777);
  EXPECT_NEAR(corners[1].y, 1140, 1);
  EXPECT_EQ(corners[2].x, 777);
  EXPECT_NEAR(corners[2].y, -76, 1);
  EXPECT_EQ(corners[0], corners[3]);  // the start corner joined too
}

// An open path along x that turns left (outward for its right side) by
// the angle at (100, 0).
TEST(BrushStroke, OutwardTurnsByStyle) {
  struct Case {
    int32_t degrees, style;
    const char* kinds;  // node kinds of the result
    int32_t cornerX;    // x of the first side's end at the corner
  };
  const Case cases[] = {
      {30, 1, "mLL", 103}, {30, 2, "mLL", 103}, {30, 3, "mLL", 103},
      {60, 1, "mLCL", 100}, {60, 2, "mLL", 106}, {60, 3, "mLL", 106},
      {120, 1, "mLCL", 100}, {120, 2, "mLLL", 109}, {120, 3, "mLL", 118},
      {160, 1, "mLCL", 100}, {160, 2, "mLLL", 103}, {160, 3, "mLLL", 103},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.degrees) + " degrees, style " + std::to_string(c.style));
    const double a = c.degrees * M_PI / 180;
    CONTOUR path(1);
    AddNode(path, uint16_t(nMOVE | nOPEN), {SHORTPOINT(0, 0)});
    AddNode(path, nLINE, {SHORTPOINT(100, 0)});
    AddNode(path, nLINE,
            {SHORTPOINT(int32_t(std::lround(100 + 200 * std::cos(a))), int32_t(std::lround(200 * std::sin(a))))});
    BRUSH_STROKE b(&path, 0);
    b.width = b.height = 10;
    b.style = c.style;
    b.closeContours = 0;
    b.Build(0);
    std::string kinds;
    for (int32_t i = 0; i < b.result->nodeCount; i++) {
      const NODE* n = b.result->GetNode(i);
      kinds += n->IsType(nMOVE) ? ((n->header & nOPEN) ? 'm' : 'M') : n->IsType(nLINE) ? 'L' : 'C';
    }
    EXPECT_EQ(kinds, c.kinds);
    ASSERT_GE(b.result->nodeCount, 2);
    EXPECT_EQ(b.result->GetNode(0)->Point(1, 0, 0), SHORTPOINT(0, -10));
    const SHORTPOINT corner = b.result->GetNode(1)->Point(1, 0, 0);
    EXPECT_EQ(corner.x, c.cornerX);
    EXPECT_EQ(corner.y, -10);
  }
}

TEST(BrushStroke, InwardTurnMeetsAtTheCrossing) {
  // Turning right by 90 degrees: the right side is inside; the two offset
  // lines are cut where they cross, at (90, -10).
  CONTOUR path(1);
  AddNode(path, uint16_t(nMOVE | nOPEN), {SHORTPOINT(0, 0)});
  AddNode(path, nLINE, {SHORTPOINT(100, 0)});
  AddNode(path, nLINE, {SHORTPOINT(100, -100)});
  EXPECT_EQ(Stroked(path, 10, 10, 1, 0), "m 0 -10;L 90 -10;L 90 -100");
}

TEST(BrushStroke, ContoursThatWriteNothing) {
  CONTOUR c(1);
  AddNode(c, nMOVE, {SHORTPOINT(500, 500)});  // a move node alone
  Square(c);
  AddNode(c, nLINE, {SHORTPOINT(1, 101)});  // within distance^2 9 of (0, 100): dropped
  EXPECT_EQ(Stroked(c, 10, 10, 3), "M -10 -10;L 110 -10;L 110 110;L -10 110");
}

TEST(BrushStroke, OpenContoursByModeAndOption) {
  OptionsGuard guard;
  GlobalOptions().EditNotFillOpen = 1;
  CONTOUR c(1);
  AddNode(c, uint16_t(nMOVE | nOPEN), {SHORTPOINT(0, 0)});
  AddNode(c, nLINE, {SHORTPOINT(100, 0)});
  BRUSH_STROKE skip(&c, 0);
  skip.Build(1);
  EXPECT_EQ(skip.result->nodeCount, 0);
  BRUSH_STROKE keep(&c, 0);
  keep.width = keep.height = 10;
  keep.Build(0);
  EXPECT_EQ(Text(*keep.result), "m 0 -10;L 100 -10");
}

TEST(BrushStroke, OneNegativeSizeMirrorsOneAxis) {
  CONTOUR sq(1);
  Square(sq);
  // x offsets inward, y offsets outward; the style becomes 3.
  BRUSH_STROKE b(&sq, 0);
  b.width = -10;
  b.height = 10;
  b.Build(0);
  EXPECT_EQ(b.style, 3);
  EXPECT_EQ(Text(*b.result), "M 10 -10;L 90 -10;L 90 110;L 10 110");
}

TEST(BrushStroke, CurvesAreOffsetAlongTheirNormals) {
  // A quarter circle of radius 100 about the origin, counter-clockwise:
  // its right side lies outside, at radius 110.
  CONTOUR c(1);
  AddNode(c, uint16_t(nMOVE | nOPEN), {SHORTPOINT(100, 0)});
  AddNode(c, nCURVE, {SHORTPOINT(0, 100), SHORTPOINT(100, 55), SHORTPOINT(55, 100)});
  BRUSH_STROKE b(&c, 0);
  b.width = b.height = 10;
  b.closeContours = 0;
  b.Build(0);
  ASSERT_EQ(b.result->nodeCount, 2);
  const NODE* n = b.result->GetNode(1);
  ASSERT_TRUE(n->IsType(nCURVE));
  const CURVE k(__POINT<int32_t, int32_t>(110, 0),
                __POINT<int32_t, int32_t>(n->Point(1, 1, 0).x, n->Point(1, 1, 0).y),
                __POINT<int32_t, int32_t>(n->Point(1, 2, 0).x, n->Point(1, 2, 0).y),
                __POINT<int32_t, int32_t>(n->Point(1, 0, 0).x, n->Point(1, 0, 0).y));
  EXPECT_EQ(k.p3, (__POINT<int32_t, int32_t>(0, 110)));
  for (int32_t i = 0; i <= 10; i++) {
    const auto p = k.PointAt(i / 10.0);
    EXPECT_NEAR(std::hypot(p.x, p.y), 110, 1.5) << i;
  }
}

TEST(ExpandStroke, ClosedGivesTwoContoursOpenGivesOne) {
  CONTOUR sq(1);
  Square(sq);
  auto closed = ExpandStrokeContours(sq, 0, PackStrokeSize(10, 10), 1);
  // The outer square counter-clockwise, the inner one clockwise.
  EXPECT_EQ(Text(*closed), "M -10 -10;L 110 -10;L 110 110;L -10 110;"
                           "M 10 90;L 90 90;L 90 10;L 10 10");
  CONTOUR line(1);
  AddNode(line, uint16_t(nMOVE | nOPEN), {SHORTPOINT(0, 0)});
  AddNode(line, nLINE, {SHORTPOINT(100, 0)});
  auto open = ExpandStrokeContours(line, 0, PackStrokeSize(10, 10), 1);
  EXPECT_EQ(Text(*open), "M 0 -10;L 100 -10;L 100 10;L 0 10");
}

TEST(ExpandStroke, OnlySelectedContoursAndSinglesKept) {
  CONTOUR c(1);
  AddNode(c, nMOVE, {SHORTPOINT(900, 900)});  // a single node: kept at the end
  Square(c);
  AddNode(c, nMOVE, {SHORTPOINT(300, 0)});
  AddNode(c, nLINE, {SHORTPOINT(400, 0)});
  AddNode(c, nLINE, {SHORTPOINT(400, 100)});
  c.GetNode(6)->header |= nSELECTED;  // the second square only
  auto out = ExpandStrokeContours(c, 0, PackStrokeSize(5, 5), 0);
  EXPECT_EQ(out->CountContours(-1), 3);
  // The triangle's outer side starts at the miter of its sharp first corner.
  EXPECT_EQ(out->GetNode(0)->Point(1, 0, 0), SHORTPOINT(287, -5));
  EXPECT_EQ(out->GetNode(out->nodeCount - 1)->Point(1, 0, 0), SHORTPOINT(900, 900));
}

TEST(ParallelPath, EachSide) {
  CONTOUR sq(1);
  Square(sq);
  auto right = ParallelPathContour(sq, 0, 2, PackStrokeSize(10, 10), 0);
  EXPECT_EQ(Text(*right), "M -10 -10;L 110 -10;L 110 110;L -10 110");
  auto left = ParallelPathContour(sq, 0, 2, PackStrokeSize(10, 10), 2);
  EXPECT_EQ(Text(*left), "M 10 90;L 90 90;L 90 10;L 10 10");
  EXPECT_EQ(ParallelPathContour(sq, 0, 9, PackStrokeSize(10, 10), 0), nullptr);
}

}  // namespace
