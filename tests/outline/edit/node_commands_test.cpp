// Node commands: retracting handles and duplicating a node.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/glyph/glyph.h"
#include "model/glyph/viewport.h"
#include "tests/model/iterators/outline_builder.h"

namespace {

using namespace iterator_test;
using Nodes_ = std::vector<std::string>;

// The points of every node in one master, without the headers.
Nodes_ Points(const CONTOUR& c, int32_t master) {
  // Each string from Nodes starts with a 4-digit header and a colon. Dropping those 5 characters
  // compares points only.
  Nodes_ out = Nodes(c, master);
  for (std::string& s : out) s = s.substr(5);
  return out;
}

// A closed contour of two curves meeting smoothly at (100, 0); the first
// curve's handle at (0, 0) and the second's at (0, 0) already retracted.
void TwoCurves(CONTOUR& c) {
  // Node 1's curve has handles (0, 0) and (50, -50) and ends at (100, 0). Node 2's curve has
  // handles (150, 50) and (0, 0) and ends back at (0, 0).
  M(c, 0, 0);
  C(c, 0, 0, 50, -50, 100, 0);
  C(c, 150, 50, 0, 0, 0, 0);
  c.GetNode(1)->header |= nSMOOTH;
}

TEST(RetractHandles, BothHandlesOfASmoothNodeMakeLinesOfRetractedCurves) {
  CONTOUR c(2);
  TwoCurves(c);
  // Mode 0 only asks: it returns 1 because something could be retracted. which 3 means both
  // handles.
  EXPECT_EQ(c.RetractHandles(nullptr, 1, 3, 0), 1);
  EXPECT_EQ(c.GetNode(1)->IsType(nCURVE), 1);  // testing changes nothing
  VIEWPORT every(-1, nullptr, 0, nullptr, 0, 0);
  // A blend view without weights retracts in every master. Master 1 keeps its own offset (1000,
  // -300), and both curves become lines.
  EXPECT_EQ(c.RetractHandles(&every, 1, 3, 1), 1);
  EXPECT_EQ(Nodes(c), (Nodes_{"0011:0,0", "0001:100,0", "0001:0,0"}));
  EXPECT_EQ(Nodes(c, 1), (Nodes_{"0011:1000,-300", "0001:1100,-300", "0001:1000,-300"}));
  // With both handles already on their nodes, a second attempt finds nothing and returns 0.
  EXPECT_EQ(c.RetractHandles(&every, 1, 3, 0), 0);
}

TEST(RetractHandles, OneHandleInTheViewsMaster) {
  struct Case {
    int32_t which;
    Nodes_ master0;
  };
  const std::vector<Case> cases = {
      {1, {"0011:0,0", "0023:100,0;0,0;100,0", "0023:0,0;150,50;0,0"}},
      {2, {"0011:0,0", "0023:100,0;0,0;50,-50", "0023:0,0;100,0;0,0"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.which);
    CONTOUR c(2);
    TwoCurves(c);
    const Nodes_ other = Points(c, 1);
    VIEWPORT first(0, nullptr, 0, nullptr, 0, 0);
    EXPECT_EQ(c.RetractHandles(&first, 1, k.which, 1), 1);
    EXPECT_EQ(Nodes(c), k.master0);
    EXPECT_EQ(c.GetNode(1)->header & nALIGNMENT, 0);
    EXPECT_EQ(Points(c, 1), other);
  }
}

TEST(RetractHandles, TheStartOfAClosedContourUsesItsClosingCurve) {
  CONTOUR c(1);
  M(c, 0, 0);
  C(c, 30, 0, 100, 70, 100, 100);
  C(c, 100, 130, 0, 30, 0, 0);
  // Node 0's in-handle is the closing curve's second handle (0, 30), and its out-handle is node
  // 1's first handle (30, 0). Both go to (0, 0).
  EXPECT_EQ(c.RetractHandles(nullptr, 0, 3, 1), 1);
  EXPECT_EQ(Nodes(c), (Nodes_{"0011:0,0", "0023:100,100;0,0;100,70", "0023:0,0;100,130;0,0"}));
}

TEST(RetractHandles, ALineBetweenLinesHasNothingToRetract) {
  CONTOUR c(1);
  M(c, 0, 0);
  L(c, 100, 0);
  L(c, 100, 100);
  for (int32_t n : {0, 1, 2}) {
    EXPECT_EQ(c.RetractHandles(nullptr, n, 3, 1), 0);
  }
  // Index 3 is past the last node, so there is nothing to retract.
  EXPECT_EQ(c.RetractHandles(nullptr, 3, 3, 1), 0);
  EXPECT_EQ(Nodes(c), (Nodes_{"0011:0,0", "0001:100,0", "0001:100,100"}));
}

TEST(MakeCorner, TurnsTheLeavingDirectionSquare) {
  struct Case {
    const char* name;
    SHORTPOINT after;   // node 2's point, or a curve's first handle
    bool curve;
    int32_t answer;
    SHORTPOINT moved;   // where that point goes
  };
  // The point leaving node 1 (100, 0) turns to the perpendicular and keeps its distance. (200,
  // 100) is 141.4 away and goes to (100, 141); the handle (150, 50) is 70.7 away and goes to (100,
  // 71). Nearly straight, nearly back or already square gives 0.
  const std::vector<Case> cases = {
      {"a left turn of 45 degrees", {200, 100}, false, 1, {100, 141}},
      {"a right turn", {200, -100}, false, 1, {100, -141}},
      {"a curve's handle", {150, 50}, true, 1, {100, 71}},
      {"nearly straight on", {200, 10}, false, 0, {200, 10}},
      {"nearly back", {0, 5}, false, 0, {0, 5}},
      {"already square", {100, 100}, false, 0, {100, 100}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    GLYPH g(2);
    M(g, 0, 0);
    L(g, 100, 0);
    if (k.curve)
      C(g, k.after.x, k.after.y, 300, 100, 300, 200);
    else
      L(g, k.after.x, k.after.y);
    // Index 1 is a curve's first handle; index 0 is a line node's point.
    const int32_t point = k.curve ? 1 : 0;
    const Nodes_ before = Nodes(g);
    const Nodes_ other = Points(g, 1);
    VIEWPORT view(0, nullptr, 0, nullptr, 0, 0);
    // The last argument 0 only asks, so the nodes must stay byte-equal to before.
    EXPECT_EQ(g.MakeCorner(&view, 1, 0), k.answer);
    EXPECT_EQ(Nodes(g), before);
    EXPECT_EQ(g.MakeCorner(&view, 1, 1), k.answer);
    EXPECT_EQ(g.GetNode(2)->Point(2, point, 0), k.moved);
    EXPECT_EQ(Points(g, 1), other);
    EXPECT_EQ(g.GetNode(1)->Point(2, 0, 0), SHORTPOINT(100, 0));
  }
}

TEST(MakeCorner, ABlendViewOrAMissingNodeDoesNothing) {
  GLYPH g(2);
  M(g, 0, 0);
  L(g, 100, 0);
  L(g, 200, 100);
  const Nodes_ before = Nodes(g);
  VIEWPORT blend(-1, nullptr, 0, nullptr, 0, 0);
  EXPECT_EQ(g.MakeCorner(&blend, 1, 1), 0);
  VIEWPORT view(0, nullptr, 0, nullptr, 0, 0);
  // Node 3 is past the three nodes and -1 is before them, so both return 0.
  EXPECT_EQ(g.MakeCorner(&view, 3, 1), 0);
  EXPECT_EQ(g.MakeCorner(&view, -1, 1), 0);
  EXPECT_EQ(Nodes(g), before);
}

TEST(DuplicateNode, AZeroLengthLineAfterTheNode) {
  GLYPH g(2);
  M(g, 0, 0);
  C(g, 30, 0, 100, 70, 100, 100);
  M(g, 500, 500);
  g.currentKind = 1;
  g.currentIndex = 2;
  // Node 1 gets a copy after it as a zero-length line at its own point in each master. The
  // following move node shifts to index 3.
  g.DuplicateNode(nullptr, 1);
  EXPECT_EQ(Nodes(g), (Nodes_{"0011:0,0", "0023:100,100;30,0;100,70", "0001:100,100", "0011:500,500"}));
  EXPECT_EQ(Nodes(g, 1)[2], "0001:1100,-200");
  // The current item was node 2 (the move), so after the insertion it follows that node to 3.
  EXPECT_EQ(g.currentIndex, 3);
  // Index 4 equals the node count after the insertion, so no node is duplicated.
  g.DuplicateNode(nullptr, 4);  // outside: nothing
  EXPECT_EQ(g.nodeCount, 4);
}

}  // namespace
