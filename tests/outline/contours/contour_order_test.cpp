// Contour order and direction commands: reversing with references,
// reordering, closing, deleting, finding and restarting contours.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/glyph/glyph.h"
#include "model/glyph/viewport.h"
#include "model/options/options.h"
#include "tests/model/iterators/outline_builder.h"

namespace {

using namespace iterator_test;
using Nodes_ = std::vector<std::string>;

// A closed square with its lower-left corner at (x, y) and the given side. It has four nodes and
// no closing line.
void Square(CONTOUR& c, int32_t x, int32_t y, int32_t side) {
  M(c, x, y);
  L(c, x + side, y);
  L(c, x + side, y + side);
  L(c, x, y + side);
}

// The x of each contour's move node, in order.
std::vector<int32_t> ContourIds(const CONTOUR& c) {
  // Each contour is identified by its move node's x in master 0. The builder sets each contour
  // apart by x, so the list shows the contour order.
  std::vector<int32_t> ids;
  for (int32_t i = 0; i < c.nodeCount; i++)
    if (c.GetNode(i)->IsType(nMOVE)) ids.push_back(c.GetNode(i)->Point(c.masterCount, 0, 0).x);
  return ids;
}

// Contours 0..3 at x = 0, 10, 20, 30, of 1, 2, 3 and 1 nodes, each node at
// the contour's x.
void FourContours(CONTOUR& c) {
  // The contours start at nodes 0, 1, 3 and 6, for seven nodes in all.
  const int32_t sizes[] = {1, 2, 3, 1};
  for (int32_t k = 0; k < 4; k++) {
    M(c, 10 * k, 0);
    for (int32_t j = 1; j < sizes[k]; j++) L(c, 10 * k, j);
  }
}

TEST(ReorderContour, MovesAContourToAPosition) {
  struct Case {
    int32_t contour;
    int32_t position;
    int32_t result;
    std::vector<int32_t> order;
  };
  // Position -1 gives the same order as the last position. Position 7, past the end, gives the
  // same order as 0. A move to where the contour already stands returns 0.
  const std::vector<Case> cases = {
      {1, 3, 1, {0, 20, 30, 10}}, {3, 1, 1, {0, 30, 10, 20}}, {1, -1, 1, {0, 20, 30, 10}},
      {2, 0, 1, {20, 0, 10, 30}}, {0, 2, 1, {10, 20, 0, 30}}, {2, 2, 0, {0, 10, 20, 30}},
      {3, -1, 0, {0, 10, 20, 30}}, {2, 7, 1, {20, 0, 10, 30}},
  };
  for (const Case& k : cases) {
    for (int32_t masters : {1, 2}) {
      SCOPED_TRACE(std::to_string(k.contour) + " to " + std::to_string(k.position));
      GLYPH g(masters);
      FourContours(g);
      const int32_t n = g.FindContourStart(k.contour);
      // The current node is the moved contour's last node: it follows.
      g.currentKind = 1;
      g.currentIndex = g.GetContourEnd(n);
      // Remembers the current node's point in the last master, to check afterwards that
      // currentIndex was moved along with its contour.
      const SHORTPOINT current = g.GetNode(g.currentIndex)->Point(masters, 0, masters - 1);
      EXPECT_EQ(g.ReorderContour(n, k.position), k.result);
      EXPECT_EQ(ContourIds(g), k.order);
      EXPECT_EQ(g.nodeCount, 7);
      EXPECT_EQ(g.GetNode(g.currentIndex)->Point(masters, 0, masters - 1), current);
    }
  }
}

TEST(ReorderContour, ANodeOutsideTheOutlineChangesNothing) {
  GLYPH g(1);
  FourContours(g);
  // Node 7 equals the node count and -1 is below zero; neither names a contour.
  EXPECT_EQ(g.ReorderContour(7, 0), 0);
  EXPECT_EQ(g.ReorderContour(-1, 0), 0);
  EXPECT_EQ(ContourIds(g), (std::vector<int32_t>{0, 10, 20, 30}));
}

TEST(FindContourStart, CountsMoveNodes) {
  CONTOUR empty(1);
  // On an empty outline, contour 0 starts at the node count 0, while contour 1 does not exist.
  EXPECT_EQ(empty.FindContourStart(0), 0);
  EXPECT_EQ(empty.FindContourStart(1), -1);
  CONTOUR c(1);
  FourContours(c);
  EXPECT_EQ(c.FindContourStart(2), 3);
  EXPECT_EQ(c.FindContourStart(3), 6);
  EXPECT_EQ(c.FindContourStart(5), -1);
}

TEST(ReverseContour, TheReferencesFollowTheirPoints) {
  GLYPH g(2);
  Square(g, 0, 0, 100);
  L(g, 0, 0);  // the closing line, dropped by the reversal
  Square(g, 200, 0, 100);
  g.currentKind = 1;
  g.currentIndex = 6;  // (300, 0)
  g.handleNode = 1;    // (100, 0)
  // The closing line back to (0, 0) is dropped, and the call returns -1 here. The node after it,
  // (300, 0), shifts from 6 to 5.
  EXPECT_EQ(g.ReverseContour(0), -1);
  EXPECT_EQ(g.GetNode(g.handleNode)->Point(2, 0, 0), SHORTPOINT(100, 0));
  EXPECT_EQ(g.currentIndex, 5);
  // Index 8 is past the seven nodes left, and -1 is below zero, so both return 0.
  EXPECT_EQ(g.ReverseContour(8), 0);
  EXPECT_EQ(g.ReverseContour(-1), 0);
  g.ReverseAll();
  // Master 1 shows the handle still on its point: (100, 0) plus MasterOffset(1) gives (1100,
  // -300).
  EXPECT_EQ(g.GetNode(g.handleNode)->Point(2, 0, 1), SHORTPOINT(1100, -300));
  EXPECT_EQ(g.GetNode(g.currentIndex)->Point(2, 0, 0), SHORTPOINT(300, 0));
}

TEST(ReverseSelectedContours, OnlyWhollySelectedContoursTurn) {
  GLYPH g(1);
  Square(g, 0, 0, 100);
  L(g, 0, 0);
  Square(g, 200, 0, 100);
  Square(g, 400, 0, 100);
  EXPECT_EQ(g.ReverseSelectedContours(), 0);
  // The first and the third: the first loses its closing line, which the
  // third's index must allow for; the second has one node unselected.
  for (int32_t i : {0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12}) g.GetNode(i)->header |= nSELECTED;
  const bool first = g.isContourClockwise(0, 0);
  EXPECT_EQ(g.ReverseSelectedContours(), 1);
  EXPECT_EQ(ContourIds(g), (std::vector<int32_t>{0, 200, 400}));
  EXPECT_EQ(g.nodeCount, 12);
  EXPECT_EQ(g.isContourClockwise(0, 0), !first);
  EXPECT_EQ(g.isContourClockwise(4, 0), first);
  EXPECT_EQ(g.isContourClockwise(8, 0), !first);
  // After the first square lost a node, the third contour starts at index 8, and its reversed move
  // node holds (400, 100).
  EXPECT_EQ(Nodes(g)[8], "0411:400,100");
}

TEST(CloseAtNode, ClosesOpenContoursAndPullsANearCurveOntoTheStart) {
  const int32_t reach = GlobalOptions().EditHitDistance;
  ASSERT_GE(reach, 2);
  CONTOUR c(2);
  M(c, 0, 0, nOPEN);
  C(c, 0, 50, 50, 100, 100, 100);
  // This curve ends at (0, 2), within reach of the start (0, 0), so in master 0 it is pulled onto
  // the start.
  C(c, 150, 100, 0, 50, 0, 2);
  // Master 1 ends farther from its start.
  c.GetNode(2)->Point(2, 0, 1) = SHORTPOINT(1000, -300 + reach + 1);
  EXPECT_EQ(c.CloseAtNode(1), 1);
  EXPECT_EQ(c.GetNode(0)->header, nMOVE);
  EXPECT_EQ(c.GetNode(2)->Point(2, 0, 0), SHORTPOINT(0, 0));
  EXPECT_EQ(c.GetNode(2)->Point(2, 0, 1), SHORTPOINT(1000, -300 + reach + 1));
  EXPECT_EQ(c.GetNode(2)->Point(2, 1, 0), SHORTPOINT(150, 100));  // handles stay
  const Nodes_ closed = Nodes(c);
  // The contour is already closed, so a second call neither changes it nor reports a change.
  EXPECT_EQ(c.CloseAtNode(1), 0);
  EXPECT_EQ(Nodes(c), closed);
  // Lines are not pulled.
  CONTOUR d(1);
  M(d, 0, 0, nOPEN);
  L(d, 100, 0);
  // The line ends 1 unit from the start, but a line end is never pulled onto it; the contour only
  // closes.
  L(d, 0, 1);
  EXPECT_EQ(d.CloseAtNode(2), 1);
  EXPECT_EQ(Nodes(d), (Nodes_{"0011:0,0", "0001:100,0", "0001:0,1"}));
}

TEST(DeleteContourAt, RemovesTheContourAndShiftsReferences) {
  GLYPH g(1);
  Square(g, 0, 0, 100);
  Square(g, 200, 0, 100);
  g.currentKind = 1;
  g.currentIndex = 6;
  g.handleNode = 2;
  // Node 1 lies in the first square, which goes. The current node 6, in the second square, shifts
  // down by four to 2.
  g.DeleteContourAt(1);
  EXPECT_EQ(ContourIds(g), (std::vector<int32_t>{200}));
  EXPECT_EQ(g.currentIndex, 2);
  // Index 4 equals the remaining node count.
  g.DeleteContourAt(4);  // outside: nothing
  EXPECT_EQ(g.nodeCount, 4);
}

TEST(FindNearestContour, TheNearestWithinReach) {
  GLYPH g(1);
  Square(g, 0, 0, 100);
  Square(g, 300, 0, 100);
  VIEWPORT view(0, nullptr, 0, nullptr, 0, 0);
  struct Case {
    SHORTPOINT p;
    int32_t contour;
  };
  // Distance is measured to the squares' edges: (190, 100) is 90 from the first square and 110
  // from the second. (350, 278) lies 178 above the second square's top, which is within reach in
  // this viewport; (350, 290), 190 above, is not.
  for (const Case& k : {Case{{50, 50}, 0}, Case{{250, 50}, 1}, Case{{190, 100}, 0},
                        Case{{350, 290}, -1}, Case{{350, 278}, 1}}) {
    SCOPED_TRACE(std::to_string(k.p.x) + "," + std::to_string(k.p.y));
    EXPECT_EQ(g.FindNearestContour(&view, k.p), k.contour);
  }
  // A single contour is measured as well.
  GLYPH one(1);
  Square(one, 0, 0, 100);
  EXPECT_EQ(one.FindNearestContour(&view, {50, 120}), 0);
  EXPECT_EQ(one.FindNearestContour(&view, {50, 400}), -1);
  GLYPH empty(1);
  // With no contour at all, the search returns -1.
  EXPECT_EQ(empty.FindNearestContour(&view, {0, 0}), -1);
}

TEST(RelocateStartPoints, StartsGoToTheCornerOfEachContoursBox) {
  for (int32_t masters : {1, 2}) {
    SCOPED_TRACE(masters);
    CONTOUR c(masters);
    Square(c, 0, 0, 100);
    M(c, 500, 0, nOPEN);  // open: kept
    L(c, 600, 0);
    L(c, 600, 100);
    M(c, 700, 0);  // two nodes: kept
    L(c, 800, 100);
    // Curves only, the one corner at (1100, 100).
    M(c, 1000, 0);
    C(c, 1050, 0, 1100, 50, 1100, 100);
    C(c, 1100, 150, 1050, 200, 1000, 200);
    C(c, 950, 200, 900, 150, 900, 100);
    C(c, 900, 50, 950, 0, 1000, 0);
    for (int32_t i : {11, 12, 13}) c.GetNode(i)->header |= nSMOOTH;
    // Moves node 11's first handle so the curve leaves node 10 sideways, keeping that node a real
    // corner.
    c.GetNode(11)->Point(masters, 1, 0) = SHORTPOINT(1150, 100);  // leaves node 10 sideways
    const Nodes_ before = Nodes(c);
    // With 1 as the last argument the call reports that starts would move while leaving the nodes
    // unchanged; with 0 it moves them.
    EXPECT_EQ(c.RelocateStartPoints(0, 1, 1, 1), 1);
    EXPECT_EQ(Nodes(c), before);
    EXPECT_EQ(c.RelocateStartPoints(0, 1, 1, 0), 1);
    const Nodes_ after = Nodes(c);
    EXPECT_EQ(after[0], "0011:100,100");
    // The open contour and the two-node contour keep their nodes unchanged.
    EXPECT_EQ(Nodes_(after.begin() + 4, after.begin() + 9),
              Nodes_(before.begin() + 4, before.begin() + 9));
    EXPECT_EQ(after[9], "0011:1100,100");
    EXPECT_EQ(c.RelocateStartPoints(0, 1, 1, 1), 0);
    // Bottom left brings the square back to (0, 0); without all and with
    // nothing selected nothing takes part.
    EXPECT_EQ(c.RelocateStartPoints(0, 3, 0, 0), 0);
    // Selecting node 1 lets the square take part, so its start moves to the bottom-left corner (0,
    // 0).
    c.GetNode(1)->header |= nSELECTED;
    EXPECT_EQ(c.RelocateStartPoints(0, 3, 0, 0), 1);
    EXPECT_EQ(Nodes(c)[0].substr(4), ":0,0");
  }
}

TEST(StartsToSelection, WrappingAndNot) {
  struct Case {
    int32_t wrapping;
    std::vector<int32_t> selected;
    std::string start;
  };
  const std::vector<Case> cases = {
      {1, {0, 3}, ":0,100"},         // the run 3, 0 starts at 3
      {1, {0, 2, 3}, ":100,100"},    // the run 2, 3, 0 starts at 2
      {1, {0, 1, 2, 3}, ":0,0"},     // everything: stays
      {1, {1, 2}, ":0,0"},           // no run through the start
      {0, {2, 3}, ":100,100"},       // the first selected before the last
      {0, {3}, ":0,0"},              // only the last: stays
      {0, {0, 2}, ":0,0"},           // the start is selected: stays
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.start);
    CONTOUR c(1);
    Square(c, 0, 0, 100);
    Square(c, 200, 0, 100);
    // The same indices are selected in both squares, so both starts must move alike, checked below
    // by the 200-unit shift in x.
    for (int32_t i : k.selected) {
      c.GetNode(i)->header |= nSELECTED;
      c.GetNode(i + 4)->header |= nSELECTED;
    }
    c.StartsToSelection(k.wrapping);
    const Nodes_ nodes = Nodes(c);
    EXPECT_EQ(nodes[0].substr(4), k.start);
    ASSERT_EQ(c.nodeCount, 8);
    const SHORTPOINT second = c.GetNode(4)->Point(1, 0, 0);
    const SHORTPOINT first = c.GetNode(0)->Point(1, 0, 0);
    EXPECT_EQ(second, SHORTPOINT(first.x + 200, first.y));
  }
}

}  // namespace
