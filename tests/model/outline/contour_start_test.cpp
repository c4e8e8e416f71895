// Reversing contours in place, moving a contour's start and breaking
// contours, on one and two masters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/glyph/viewport.h"
#include "tests/model/iterators/outline_builder.h"

namespace {

using namespace iterator_test;
using Nodes_ = std::vector<std::string>;
using Build = void (*)(CONTOUR&);

// Every point of master 1 is master 0's moved by MasterOffset(1): the
// operations treated the masters alike.
void ExpectMastersAlike(const CONTOUR& c) {
  // With fewer than two masters there is nothing to compare, so single-master runs pass at once;
  // only master 1 is checked against master 0, never any higher master.
  if (c.masterCount < 2) return;
  for (int32_t i = 0; i < c.nodeCount; i++) {
    const NODE* node = c.GetNode(i);
    for (int32_t j = 0; j < node->PointCount(); j++) {
      // Point takes the contour's master count, the point's index within the node and the master,
      // so a and b are the same point in masters 0 and 1.
      const SHORTPOINT a = node->Point(c.masterCount, j, 0);
      const SHORTPOINT b = node->Point(c.masterCount, j, 1);
      const IP d = MasterOffset(1);
      EXPECT_EQ(b, SHORTPOINT(a.x + d.x, a.y + d.y)) << "node " << i << " point " << j;
    }
  }
}

// A move at the origin and three lines. The fourth side, from (0,100) back to (0,0), is left
// implied; cases that append L(c, 0, 0) make that closing segment explicit instead.
void Square(CONTOUR& c) {
  M(c, 0, 0);
  L(c, 100, 0);
  L(c, 100, 100);
  L(c, 0, 100);
}

// ---- reversing one contour ----

struct ReverseCase {
  const char* name;
  Build build;
  // Index of any node of the contour to reverse; the three-contour case passes node 4 to pick the
  // middle contour.
  int32_t node;
  // Expected Nodes() strings of the whole outline after the reversal.
  Nodes_ reversed;
  // Expected old-to-new node indices: in the first case old node 4, the explicit closing point
  // (0,0), maps to 0 together with old node 0.
  std::vector<int32_t> map;
  // Expected return value, the change in node count: -1 where an explicit closing line on the
  // start is dropped, as 5 nodes become 4.
  int32_t change;
};

TEST(ReverseContourNodes, KeepsTheShapeAndMapsEveryNode) {
  // Nodes outside the turned contour map too: in the last case later contours shift down by the
  // change, so old nodes 7 and 8 become 6 and 7.
  const std::vector<ReverseCase> cases = {
      {"a closing line on the start becomes implied", [](CONTOUR& c) {
         Square(c);
         L(c, 0, 0);
       },
       0, {"0011:0,0", "0001:0,100", "0001:100,100", "0001:100,0"}, {0, 3, 2, 1, 0}, -1},
      {"an implied closing segment stays implied", Square, 2,
       {"0011:0,100", "0001:100,100", "0001:100,0", "0001:0,0"}, {3, 2, 1, 0}, 0},
      {"a closing curve on the start is kept, the handles swap", [](CONTOUR& c) {
         // The closing curve ends on the start (0,0), so it stays an explicit curve, and its
         // handles (70,40),(30,40) come back as (30,40),(70,40) on the node at (100,0).
         M(c, 0, 0);
         C(c, 30, -40, 70, -40, 100, 0);
         C(c, 70, 40, 30, 40, 0, 0);
       },
       1, {"0011:0,0", "0023:100,0;30,40;70,40", "0023:0,0;70,-40;30,-40"}, {2, 1, 0}, 0},
      {"a quadratic contour ending off the curve starts again at its start", [](CONTOUR& c) {
         // Ends on two off-curve points that close back to (0,0); (0,0) stays node 0 (map 0 to 0)
         // while the other nodes turn order.
         M(c, 0, 0);
         L(c, 100, 0);
         O(c, 100, 100);
         O(c, 0, 100);
       },
       3, {"0011:0,0", "0041:0,100", "0041:100,100", "0001:100,0"}, {0, 3, 2, 1}, 0},
      {"an open contour whose ends meet keeps its first segment", [](CONTOUR& c) {
         // Although the last line returns to (0,0), the open contour keeps all four nodes and
         // change stays 0, unlike the closed first case.
         M(c, 0, 0, nOPEN);
         L(c, 100, 0);
         L(c, 100, 100);
         L(c, 0, 0);
       },
       1, {"8011:0,0", "0001:100,100", "0001:100,0", "0001:0,0"}, {3, 2, 1, 0}, 0},
      {"only the contour holding the node turns", [](CONTOUR& c) {
         // Three contours: nodes 0-1, the square with an explicit close at 2-6, and a curve at
         // 7-8; node 4 lies in the square, so only it turns.
         M(c, 500, 500);
         L(c, 600, 500);
         Square(c);
         L(c, 0, 0);
         M(c, 900, 900);
         C(c, 910, 910, 920, 920, 930, 900);
       },
       4,
       {"0011:500,500", "0001:600,500", "0011:0,0", "0001:0,100", "0001:100,100",
        "0001:100,0", "0011:900,900", "0023:930,900;910,910;920,920"},
       {0, 1, 2, 5, 4, 3, 2, 6, 7}, -1},
  };
  for (const ReverseCase& k : cases) {
    for (int32_t masters : {1, 2}) {
      SCOPED_TRACE(std::string(k.name) + (masters == 2 ? ", two masters" : ""));
      CONTOUR c(masters);
      k.build(c);
      // Two spare slots past the node count, each slot preset to -7, so an entry the call leaves
      // unwritten shows as -7 once the vector is cut back to the expected length.
      std::vector<int32_t> map(size_t(c.nodeCount) + 2, -7);
      EXPECT_EQ(c.ReverseContourNodes(k.node, map.data()), k.change);
      EXPECT_EQ(Nodes(c), k.reversed);
      map.resize(k.map.size());
      EXPECT_EQ(map, k.map);
      ExpectMastersAlike(c);
    }
  }
}

TEST(ReverseContourNodes, SelectionAndConnectionGoWithThePoint) {
  CONTOUR c(1);
  Square(c);
  // Marks go on the nodes at (100,0) and (100,100); after reversal those points are nodes 2 and 1,
  // and the expected strings show which mark each carries. A null map is accepted.
  c.GetNode(1)->header |= nSELECTED;
  c.GetNode(2)->header |= nSMOOTH;
  c.ReverseContourNodes(0, nullptr);
  EXPECT_EQ(Nodes(c), (Nodes_{"0011:0,100", "1001:100,100", "0401:100,0", "0001:0,0"}));
}

TEST(ReverseContourNodes, ANodeOutsideTheOutlineChangesNothing) {
  // A contour with no nodes: any index lies outside it, and the answer is 0.
  CONTOUR c(1);
  EXPECT_EQ(c.ReverseContourNodes(0, nullptr), 0);
  Square(c);
  const Nodes_ before = Nodes(c);
  // Index 4 is one past the square's last node and -1 is before its first; both are refused
  // without touching any node.
  EXPECT_EQ(c.ReverseContourNodes(4, nullptr), 0);
  EXPECT_EQ(c.ReverseContourNodes(-1, nullptr), 0);
  EXPECT_EQ(Nodes(c), before);
}

// ---- reversing every contour ----

TEST(ReverseAllContours, EveryContourTurnsInItsPlace) {
  // Three contours: an open two-node line, the square with an explicit closing line (5 nodes), and
  // a move with two off-curve points, 10 nodes in all.
  for (int32_t masters : {1, 2}) {
    SCOPED_TRACE(masters);
    CONTOUR c(masters);
    M(c, 0, 0, nOPEN);
    L(c, 10, 0);
    Square(c);
    L(c, 0, 0);
    M(c, 0, 0);
    O(c, 50, 0);
    O(c, 50, 50);
    std::vector<int32_t> map(size_t(c.nodeCount) + 2, -7);
    c.ReverseAllContours(map.data());
    EXPECT_EQ(Nodes(c), (Nodes_{"8011:10,0", "0001:0,0", "0011:0,0", "0001:0,100",
                                "0001:100,100", "0001:100,0", "0011:0,0", "0041:50,50",
                                "0041:50,0"}));
    // The map keeps all 10 old indices although 9 nodes remain: the square drops its closing line,
    // so old nodes 2 and 6 both map to 2, and the open line swaps its ends.
    map.resize(10);
    EXPECT_EQ(map, (std::vector<int32_t>{1, 0, 2, 5, 4, 3, 2, 6, 8, 7}));
    ExpectMastersAlike(c);
    // Reversing again gives the same shape back in the first direction.
    c.ReverseAllContours(nullptr);
    // The square now has an implied close, so this time it starts at its last node (100,0), as in
    // the second reverse case, and keeps 4 nodes; the other two contours come back exactly.
    EXPECT_EQ(Nodes(c), (Nodes_{"8011:0,0", "0001:10,0", "0011:100,0", "0001:100,100",
                                "0001:0,100", "0001:0,0", "0011:0,0", "0041:50,0",
                                "0041:50,50"}));
  }
}

TEST(ReverseAllContours, FlipsTheDirectionOfEveryContour) {
  CONTOUR c(1);
  Square(c);
  // The inner square goes up first from (20,20) where the outer one goes right first, so the two
  // turn opposite ways; the ASSERT guards that premise before the flip is checked.
  M(c, 20, 20);
  L(c, 20, 80);
  L(c, 80, 80);
  L(c, 80, 20);
  const bool outer = c.isContourClockwise(0, 0);
  const bool inner = c.isContourClockwise(4, 0);
  ASSERT_NE(outer, inner);
  c.ReverseAllContours(nullptr);
  EXPECT_EQ(c.isContourClockwise(0, 0), !outer);
  EXPECT_EQ(c.isContourClockwise(4, 0), !inner);
}

// ---- the start node ----

struct StartCase {
  const char* name;
  Build build;
  // Index inside the built contour; the test adds the offset of the contour placed before it.
  int32_t node;
  // Expected return value: 1 where the start moved or an open contour split, 0 where nothing
  // changed.
  int32_t result;
  // Expected value written through the change pointer, the change in node count.
  int32_t change;
  Nodes_ after;  // empty: unchanged
};

TEST(SetStartNode, RotatesClosedContoursAndSplitsOpenOnes) {
  const std::vector<StartCase> cases = {
      {"an implied closing segment becomes a line", Square, 2, 1, 0,
       {"0011:100,100", "0001:0,100", "0001:0,0", "0001:100,0"}},
      {"a last node on the start carries the start", [](CONTOUR& c) {
         // With the explicit closing line, 5 nodes become 4, so change is -1, and the result
         // equals the implied case above.
         Square(c);
         L(c, 0, 0);
       },
       2, 1, -1, {"0011:100,100", "0001:0,100", "0001:0,0", "0001:100,0"}},
      {"a curve's segment now closes the contour", [](CONTOUR& c) {
         // Starting at node 1 makes the curve's end point (100,0) the start, and the curve is
         // appended as a last node ending there, so 3 nodes become 4.
         M(c, 0, 0);
         C(c, 30, -40, 70, -40, 100, 0);
         L(c, 100, 100);
       },
       1, 1, 1,
       {"0011:100,0", "0001:100,100", "0001:0,0", "0023:100,0;30,-40;70,-40"}},
      {"the second of two off-curve points starts at their midpoint", [](CONTOUR& c) {
         // The off-curve points (100,0) and (100,102) give a new on-curve start at (100,51); that
         // added node is why change is 1.
         M(c, 0, 0);
         O(c, 100, 0);
         O(c, 100, 102);
         L(c, 0, 100);
       },
       2, 1, 1,
       {"0011:100,51", "0041:100,102", "0001:0,100", "0001:0,0", "0041:100,0"}},
      {"an off-curve point after an on-curve one starts there", [](CONTOUR& c) {
         // Node 2 is the off-curve point after (100,0), so the start moves back to that on-curve
         // point and no node is added.
         M(c, 0, 0);
         L(c, 100, 0);
         O(c, 100, 100);
       },
       2, 1, 0, {"0011:100,0", "0041:100,100", "0001:0,0"}},
      {"the node that starts its contour", Square, 0, 0, 0, {}},
      {"an off-curve point after the move node", [](CONTOUR& c) {
         // The on-curve point before node 1 is the move node that already starts the contour; the
         // call answers 0 and the outline stays as it was.
         M(c, 0, 0);
         O(c, 100, 0);
         L(c, 100, 100);
       },
       1, 0, 0, {}},
      {"a node past the end", Square, 4, 0, 0, {}},
      {"a negative node", Square, -1, 0, 0, {}},
      {"an open contour splits at an inner node", [](CONTOUR& c) {
         // Starting at the inner node (100,0) splits the open contour into two open contours that
         // both hold that point, 3 nodes becoming 4.
         M(c, 0, 0, nOPEN);
         L(c, 100, 0);
         L(c, 100, 100);
       },
       1, 1, 1, {"8011:0,0", "0001:100,0", "8011:100,0", "0001:100,100"}},
      {"the end of an open contour", [](CONTOUR& c) {
         // Node 2 is the open contour's last point; the call answers 0 and nothing changes.
         M(c, 0, 0, nOPEN);
         L(c, 100, 0);
         L(c, 100, 100);
       },
       2, 0, 0, {}},
  };
  for (const StartCase& k : cases) {
    for (int32_t masters : {1, 2}) {
      SCOPED_TRACE(std::string(k.name) + (masters == 2 ? ", two masters" : ""));
      CONTOUR c(masters);
      M(c, 500, 500);  // a contour before, which must not move
      L(c, 600, 500);
      const int32_t first = c.nodeCount;
      k.build(c);
      M(c, 900, 900);  // and one after
      const Nodes_ before = Nodes(c);
      // 99 is none of the expected values, so the check below proves the change is written even
      // when the call refuses.
      int32_t change = 99;
      // Negative indices are passed as they are. With the contour before at index 0, the square's
      // index 4 lands on the trailing move node, which starts its own contour.
      EXPECT_EQ(c.SetStartNode(k.node < 0 ? k.node : first + k.node, &change), k.result);
      EXPECT_EQ(change, k.change);
      // An empty after list means the whole outline must match the snapshot; otherwise the
      // expectation is the leading contour, the case's nodes, then the trailing move node.
      Nodes_ expected = k.after.empty() ? before : Nodes_{"0011:500,500", "0001:600,500"};
      if (!k.after.empty()) {
        expected.insert(expected.end(), k.after.begin(), k.after.end());
        expected.push_back("0011:900,900");
      }
      EXPECT_EQ(Nodes(c), expected);
      ExpectMastersAlike(c);
    }
  }
}

TEST(SetStartNode, MidpointsOfLargeAndNegativeCoordinatesDoNotWrap) {
  CONTOUR c(1);
  // The off-curve points (20000,-3) and (30000,0) sum to 50000 in x, beyond the 16-bit range, so
  // the midpoint must be formed in a wider type to give 25000; y gives -1.5, expected as -1.
  M(c, -30000, -30000);
  O(c, 20000, -3);
  O(c, 30000, 0);
  L(c, -30000, 30000);
  EXPECT_EQ(c.SetStartNode(2, nullptr), 1);
  EXPECT_EQ(Nodes(c)[0], "0011:25000,-1");
}

TEST(SetStartNode, TheMidpointIsSelectedOnlyWhenBothNeighboursAre) {
  // Node 1 is always selected and node 2 only on the second pass; starting at node 2 adds a
  // midpoint node at index 0, selected only when both off-curve points are.
  for (uint16_t second : {uint16_t(0), nSELECTED}) {
    CONTOUR c(1);
    M(c, 0, 0);
    O(c, 100, 0);
    O(c, 100, 100);
    c.GetNode(1)->header |= nSELECTED;
    c.GetNode(2)->header |= second;
    c.SetStartNode(2, nullptr);
    EXPECT_EQ(c.GetNode(0)->header & nSELECTED, second);
  }
}

// ---- breaking ----

TEST(BreakAtNode, AClosedSquareOpensAtACornerOnce) {
  for (int32_t masters : {1, 2}) {
    SCOPED_TRACE(masters);
    CONTOUR c(masters);
    Square(c);
    // Breaking the closed square at (100,100) opens it there: n comes back as 0 because that point
    // is now the open contour's start, and it is repeated as the last node, giving 5 nodes.
    int32_t n = 2;
    EXPECT_EQ(c.BreakAtNode(nullptr, n, 0), 1);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(Nodes(c), (Nodes_{"8011:100,100", "0001:0,100", "0001:0,0", "0001:100,0",
                                "0001:100,100"}));
    ExpectMastersAlike(c);
    // Both ends of the now open contour are refused, with a last argument of 0 and in test mode
    // (1), and the node count stays 5.
    for (int32_t end : {0, 4}) {
      n = end;
      EXPECT_EQ(c.BreakAtNode(nullptr, n, 0), 0);
      EXPECT_EQ(c.BreakAtNode(nullptr, n, 1), 0);
    }
    EXPECT_EQ(c.nodeCount, 5);
  }
}

TEST(BreakAtNode, EndsOfAClosedContour) {
  struct Case {
    const char* name;
    Build build;
    int32_t node;
    int32_t nodeAfter;  // where n is left
    Nodes_ after;
  };
  // Breaking at the start appends an explicit closing line to (0,0); breaking at the last node
  // (0,100) rotates it to index 0, so n becomes 0, and repeats it at the end.
  const std::vector<Case> cases = {
      {"at the start, the closing segment becomes a line", Square, 0, 0,
       {"8011:0,0", "0001:100,0", "0001:100,100", "0001:0,100", "0001:0,0"}},
      {"at the last node", Square, 3, 0,
       {"8011:0,100", "0001:0,0", "0001:100,0", "0001:100,100", "0001:0,100"}},
      {"a last node on the start: only the mark", [](CONTOUR& c) {
         // The explicit closing line already ends on the start, so breaking at it only marks the
         // contour open: 5 nodes stay and n stays 4.
         Square(c);
         L(c, 0, 0);
       },
       4, 4, {"8011:0,0", "0001:100,0", "0001:100,100", "0001:0,100", "0001:0,0"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // Two masters throughout, so ExpectMastersAlike checks every added node in master 1 as well.
    CONTOUR c(2);
    k.build(c);
    int32_t n = k.node;
    EXPECT_EQ(c.BreakAtNode(nullptr, n, 0), 1);
    EXPECT_EQ(n, k.nodeAfter);
    EXPECT_EQ(Nodes(c), k.after);
    ExpectMastersAlike(c);
  }
}

TEST(BreakAtNode, AnOpenContourSplitsIntoTwoSharingThePoint) {
  CONTOUR c(2);
  M(c, 0, 0, nOPEN);
  C(c, 10, 10, 20, 10, 30, 0);
  C(c, 40, -10, 50, -10, 60, 0);
  L(c, 90, 0);
  // Smooth marks on nodes 0, 1 and 3 and a selection on node 1, the break point (30,0); the
  // expected strings show which marks each copy of (30,0) carries.
  for (int32_t i : {0, 1, 3}) c.GetNode(i)->header |= nSMOOTH;
  c.GetNode(1)->header |= nSELECTED;
  int32_t n = 1;
  EXPECT_EQ(c.BreakAtNode(nullptr, n, 0), 1);
  // n stays 1: the first part ends at (30,0), and the second part starts at index 2 with a copy of
  // that point, so 4 nodes become 5.
  EXPECT_EQ(n, 1);
  EXPECT_EQ(Nodes(c), (Nodes_{"8011:0,0", "0423:30,0;10,10;20,10", "8411:30,0",
                              "0023:60,0;40,-10;50,-10", "0001:90,0"}));
  ExpectMastersAlike(c);
}

TEST(BreakAtNode, TestModeChangesNothing) {
  struct Case {
    const char* name;
    Build build;
    int32_t node;
    // Expected answer in test mode: 1 where a break is possible.
    int32_t answer;
  };
  // Open contours refuse their start, their end and an inner off-curve point; the closed square
  // accepts its start, an inner node and its last node.
  const std::vector<Case> cases = {
      {"closed, inner", Square, 2, 1},
      {"closed, start", Square, 0, 1},
      {"closed, last", Square, 3, 1},
      {"open, inner", [](CONTOUR& c) {
         M(c, 0, 0, nOPEN);
         L(c, 10, 0);
         L(c, 20, 0);
       },
       1, 1},
      {"open, start", [](CONTOUR& c) {
         M(c, 0, 0, nOPEN);
         L(c, 10, 0);
       },
       0, 0},
      {"open, end", [](CONTOUR& c) {
         M(c, 0, 0, nOPEN);
         L(c, 10, 0);
       },
       1, 0},
      {"open, inner off-curve point", [](CONTOUR& c) {
         M(c, 0, 0, nOPEN);
         O(c, 10, 10);
         L(c, 20, 0);
       },
       1, 0},
      {"past the end", Square, 4, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    CONTOUR c(1);
    k.build(c);
    const Nodes_ before = Nodes(c);
    int32_t n = k.node;
    EXPECT_EQ(c.BreakAtNode(nullptr, n, 1), k.answer);
    EXPECT_EQ(Nodes(c), before);
    // Where test mode answers 0, acting for real must refuse as well and leave the nodes alone.
    if (k.answer == 0) {
      EXPECT_EQ(c.BreakAtNode(nullptr, n, 0), 0);
      EXPECT_EQ(Nodes(c), before);
    }
  }
}

// ---- connections ----

TEST(CheckConnection, TakesTheViewsMasterAndLeavesABlendAlone) {
  // The join at node 1 is smooth in master 0 only; master 1 has a corner.
  CONTOUR c(2);
  // Node 1 at (100,0) joins a line running along x to a curve whose first handle (150,0) carries
  // on along x, so the join is straight in master 0.
  M(c, 0, 0);
  L(c, 100, 0);
  C(c, 150, 0, 200, 50, 200, 100);
  // Only master 1's copy of node 1 moves; the next check confirms the two masters now differ at
  // that point.
  c.GetNode(1)->Point(2, 0, 1) = SHORTPOINT(1100, -200);
  EXPECT_NE(c.GetNode(1)->Point(2, 0, 1), c.GetNode(1)->Point(2, 0, 0));
  // With no viewport, master 0 decides and sets the smooth alignment.
  c.CheckConnection(nullptr);
  EXPECT_EQ(c.GetNode(1)->header & nALIGNMENT, nSMOOTH);
  // A viewport built with 1 makes master 1 decide, which clears the alignment.
  VIEWPORT second(1, nullptr, 0, nullptr, 0, 0);
  c.CheckConnection(&second);
  EXPECT_EQ(c.GetNode(1)->header & nALIGNMENT, 0);
  c.GetNode(1)->header |= nSMOOTH;
  // A viewport built with -1, the blend, leaves the smooth mark set just before untouched.
  VIEWPORT blend(-1, nullptr, 0, nullptr, 0, 0);
  c.CheckConnection(&blend);
  EXPECT_EQ(c.GetNode(1)->header & nALIGNMENT, nSMOOTH);
}

}  // namespace
