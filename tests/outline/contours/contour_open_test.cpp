// Opening, closing and joining contours.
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
using Build = void (*)(CONTOUR&);

// A closed square of side 100 from (0, 0), made of a move and three lines with no closing node
// back to the start. The cases index its nodes 0 to 3 in that order.
void Square(CONTOUR& c) {
  M(c, 0, 0);
  L(c, 100, 0);
  L(c, 100, 100);
  L(c, 0, 100);
}

// An open path of two lines along the x axis: 0,0 to 100,0 to 200,0.
void OpenLine(CONTOUR& c) {
  // nOPEN on the move node marks the path as open, so deleting a node inside it splits the path
  // instead of reopening a loop.
  M(c, 0, 0, nOPEN);
  L(c, 100, 0);
  L(c, 200, 0);
}

// Every point of master 1 is master 0's moved by MasterOffset(1), and every
// node has the size its header gives (walking them ends at `used`).
void ExpectSound(const CONTOUR& c) {
  // Adds up the size that every node's header claims for this master count. If a node's stored
  // size disagrees with its header, the sum misses c.used at the end.
  uint32_t bytes = 0;
  for (int32_t i = 0; i < c.nodeCount; i++) {
    const NODE* node = c.GetNode(i);
    bytes += uint32_t(node->Size(c.masterCount));
    // Deleting, joining or reversing must leave only these four kinds of node; a header with any
    // other type bits fails here.
    EXPECT_TRUE(node->IsType(nMOVE) || node->IsType(nLINE) || node->IsType(nCURVE) ||
                node->IsType(nOFF))
        << "node " << i;
    // With one master there is nothing to compare between masters, but the size and kind checks
    // above still ran.
    if (c.masterCount < 2) continue;
    for (int32_t j = 0; j < node->PointCount(); j++) {
      const SHORTPOINT a = node->Point(c.masterCount, j, 0);
      // The builder places master 1 at master 0 plus MasterOffset(1). An operation that takes a
      // point or a midpoint from the wrong master breaks this equality.
      const IP d = MasterOffset(1);
      EXPECT_EQ(node->Point(c.masterCount, j, 1), SHORTPOINT(a.x + d.x, a.y + d.y))
          << "node " << i << " point " << j;
    }
  }
  EXPECT_EQ(bytes, c.used);
  if (c.nodeCount > 0) {
    // Any outline that is not empty must begin with a move node, including one left after its
    // first contour was deleted.
    EXPECT_TRUE(c.GetNode(0)->IsType(nMOVE));
  }
}

// node is the index to delete within the built contour and answer is the expected return value,
// both counted from the contour's first node. after lists the nodes expected to remain there.
struct DeleteCase {
  const char* name;
  Build build;
  int32_t node;
  int32_t answer;
  Nodes_ after;
};

TEST(DeleteNodeAndOpen, LeavesTheContourOpenWhereTheNodeWas) {
  const std::vector<DeleteCase> cases = {
      {"the middle of an open path: two lone ends", OpenLine, 1, 1, {"8011:0,0", "8011:200,0"}},
      {"the end of an open path", OpenLine, 2, 2, {"8011:0,0", "0001:100,0"}},
      {"the start of an open path", [](CONTOUR& c) {
         // Deleting the move node also drops the curve that leaves it, so the path restarts at the
         // curve's end (100, 0).
         M(c, 0, 0, nOPEN);
         C(c, 20, 20, 80, 20, 100, 0);
         L(c, 200, 0);
       },
       0, 0, {"8011:100,0", "0001:200,0"}},
      {"a corner of a closed square", [](CONTOUR& c) { Square(c); }, 2, 0,
       {"8011:0,100", "0001:0,0", "0001:100,0"}},
      {"the start of a closed square", [](CONTOUR& c) { Square(c); }, 0, 0,
       {"8011:100,0", "0001:100,100", "0001:0,100"}},
      {"a closed contour's last node on its start goes too", [](CONTOUR& c) {
         // The last line ends on the start point (0, 0), so it goes together with the deleted
         // corner, and the open result has three nodes, not four.
         Square(c);
         L(c, 0, 0);
       },
       2, 0, {"8011:0,100", "0001:0,0", "0001:100,0"}},
      {"an off-curve point of an open path before another", [](CONTOUR& c) {
         // Deleting the first off-curve point (200, 0) leaves its neighbour (200, 100) as a
         // handle. The path restarts at the midpoint (200, 50) of the two off-curve points.
         M(c, 0, 0, nOPEN);
         L(c, 100, 0);
         O(c, 200, 0);
         O(c, 200, 100);
         L(c, 100, 100);
       },
       2, 2, {"8011:0,0", "0001:100,0", "8011:200,50", "0041:200,100", "0001:100,100"}},
      {"an off-curve point of an open path after another", [](CONTOUR& c) {
         // Deleting (200, 0) cuts the off-curve run at its second point. The left part ends at the
         // midpoint of (100, 0) and (200, 0), which is (150, 0).
         M(c, 0, 0, nOPEN);
         O(c, 100, 0);
         O(c, 200, 0);
         L(c, 200, 100);
       },
       2, 3, {"8011:0,0", "0041:100,0", "0001:150,0"}},
      {"an on-curve node between off-curve runs of an open path", [](CONTOUR& c) {
         // Each off-curve run is cut at its own midpoint. (50, 50) and (100, 100) give (75, 75) as
         // the left end, and (200, 50) and (250, 0) give (225, 25) as the right start.
         M(c, 0, 0, nOPEN);
         O(c, 50, 50);
         O(c, 100, 100);
         L(c, 150, 100);
         O(c, 200, 50);
         O(c, 250, 0);
         L(c, 300, 0);
       },
       3, 3, {"8011:0,0", "0041:50,50", "0001:75,75", "8011:225,25", "0041:250,0", "0001:300,0"}},
      {"midpoints of large coordinates do not wrap", [](CONTOUR& c) {
         // The expected end is the exact midpoint (25000, 25000). The result must reach it without
         // the 50000 sum wrapping.
         M(c, 0, 0, nOPEN);
         O(c, 20000, 20000);
         O(c, 30000, 30000);
         L(c, 30000, 0);
       },
       2, 3, {"8011:0,0", "0041:20000,20000", "0001:25000,25000"}},
      {"an off-curve point followed by a curve", [](CONTOUR& c) {
         // The off-curve point and the curve after it form one stretch, so the path restarts at
         // the curve's end (100, 0) and the answer is node 0.
         M(c, 0, 0, nOPEN);
         O(c, 50, 50);
         C(c, 60, 60, 90, 60, 100, 0);
         L(c, 200, 0);
       },
       1, 0, {"8011:100,0", "0001:200,0"}},
      {"an off-curve point ending an open path", [](CONTOUR& c) {
         // A trailing off-curve point has no on-curve node after it, so it is dropped and the path
         // ends at (100, 0).
         M(c, 0, 0, nOPEN);
         L(c, 100, 0);
         O(c, 150, 50);
       },
       2, 2, {"8011:0,0", "0001:100,0"}},
      {"an open path of a move and an off-curve point", [](CONTOUR& c) {
         // Nothing on-curve remains besides the move, so the contour disappears: the before and
         // after contours become neighbours.
         M(c, 0, 0, nOPEN);
         O(c, 150, 50);
       },
       1, 0, {}},
      {"an off-curve point of a closed contour", [](CONTOUR& c) {
         // The closed contour reopens at the midpoint (200, 50) of the off-curve pair and runs
         // round through (0, 0) back to (100, 0).
         M(c, 0, 0);
         L(c, 100, 0);
         O(c, 200, 0);
         O(c, 200, 100);
         L(c, 100, 100);
       },
       2, 0, {"8011:200,50", "0041:200,100", "0001:100,100", "0001:0,0", "0001:100,0"}},
      {"an on-curve node between off-curve runs of a closed contour", [](CONTOUR& c) {
         // Only the lone point (0, 0) remains of this four-node contour.
         M(c, 0, 0);
         O(c, 100, 0);
         L(c, 100, 100);
         O(c, 0, 100);
       },
       2, 0, {"8011:0,0"}},
      {"a lone move node", [](CONTOUR& c) { M(c, 0, 0); }, 0, 0, {}},
  };
  // Every case runs with one and with two masters, so each midpoint and each move is also checked
  // on master 1.
  for (const DeleteCase& k : cases) {
    for (int32_t masters : {1, 2}) {
      SCOPED_TRACE(std::string(k.name) + (masters == 2 ? ", two masters" : ""));
      CONTOUR c(masters);
      // The contour in front shifts every index by two, which is why the call adds 2 to k.node and
      // the answer is compared as 2 + k.answer.
      M(c, 900, 900);  // a contour before, which must not change
      L(c, 950, 900);
      k.build(c);
      // A trailing open contour checks that the operation does not spill into the next contour.
      M(c, 990, 990, nOPEN);  // and one after
      const int32_t answer = c.DeleteNodeAndOpen(2 + k.node);
      Nodes_ expected{"0011:900,900", "0001:950,900"};
      expected.insert(expected.end(), k.after.begin(), k.after.end());
      expected.push_back("8011:990,990");
      EXPECT_EQ(Nodes(c), expected);
      EXPECT_EQ(answer, 2 + k.answer);
      ExpectSound(c);
    }
  }
}

// Three of the nodes selected here come from two different contours. The call returns 1 when
// anything changed and 0 when nothing was selected.
TEST(DeleteSelectedAndOpen, EverySelectedNodeGoes) {
  CONTOUR c(2);
  Square(c);
  M(c, 200, 0, nOPEN);
  L(c, 300, 0);
  L(c, 400, 0);
  L(c, 500, 0);
  EXPECT_EQ(c.DeleteSelectedAndOpen(nullptr), 0);
  // Node 2 is the square's (100, 100), so the square reopens just after it at (0, 100). Nodes 5
  // and 6 are the path's middle points (300, 0) and (400, 0).
  for (int32_t i : {2, 5, 6}) c.GetNode(i)->header |= nSELECTED;
  EXPECT_EQ(c.DeleteSelectedAndOpen(nullptr), 1);
  // The path loses (300, 0) and (400, 0) with their segments: its ends stay
  // as lone points.
  EXPECT_EQ(Nodes(c), (Nodes_{"8011:0,100", "0001:0,0", "0001:100,0", "8011:200,0", "8011:500,0"}));
  ExpectSound(c);
}

// k.node is the node at which the removed segment ends; the answer field is unused here.
TEST(DeleteSegmentAndOpen, TheSegmentEndingAtTheNodeGoes) {
  const std::vector<DeleteCase> cases = {
      {"the closing segment of a closed contour", [](CONTOUR& c) { Square(c); }, 0, 0,
       {"8011:0,0", "0001:100,0", "0001:100,100", "0001:0,100"}},
      {"inside an open path", [](CONTOUR& c) {
         // Removing the segment from (100, 0) to (200, 0) splits the path into two open two-node
         // paths.
         M(c, 0, 0, nOPEN);
         L(c, 100, 0);
         L(c, 200, 0);
         L(c, 300, 0);
       },
       2, 0, {"8011:0,0", "0001:100,0", "8011:200,0", "0001:300,0"}},
      {"the first segment of an open path", OpenLine, 1, 0, {"8011:100,0", "0001:200,0"}},
      {"the last segment of an open path", OpenLine, 2, 0, {"8011:0,0", "0001:100,0"}},
      {"a line of a closed square", [](CONTOUR& c) { Square(c); }, 2, 0,
       {"8011:100,100", "0001:0,100", "0001:0,0", "0001:100,0"}},
      {"a curve of a closed contour", [](CONTOUR& c) {
         // Node 1 ends the curve from (0, 0), so after the curve goes the path runs from (100, 0)
         // round to (0, 0).
         M(c, 0, 0);
         C(c, 20, 20, 80, 20, 100, 0);
         L(c, 100, 100);
       },
       1, 0, {"8011:100,0", "0001:100,100", "0001:0,0"}},
  };
  for (const DeleteCase& k : cases) {
    for (int32_t masters : {1, 2}) {
      SCOPED_TRACE(std::string(k.name) + (masters == 2 ? ", two masters" : ""));
      CONTOUR c(masters);
      k.build(c);
      c.DeleteSegmentAndOpen(nullptr, k.node);
      EXPECT_EQ(Nodes(c), k.after);
      ExpectSound(c);
    }
  }
}

// p and q are the two end nodes to join. answer is the expected return, and joint is the value p
// must hold after the call.
struct JoinCase {
  const char* name;
  Build build;
  int32_t p;
  int32_t q;
  int32_t answer;
  int32_t joint;
  Nodes_ after;  // empty: unchanged
};

TEST(JoinEnds, OneOpenContourFromTwoOrAClosedOneFromOne) {
  const std::vector<JoinCase> cases = {
      {"last to first", [](CONTOUR& c) {
         // The first path's last point and the second's move coincide at (100, 0), so they merge
         // into one node.
         M(c, 0, 0, nOPEN);
         L(c, 100, 0);
         M(c, 100, 0, nOPEN);
         L(c, 200, 0);
       },
       1, 2, 1, 1, {"8011:0,0", "0001:100,0", "0001:200,0"}},
      {"first to last", [](CONTOUR& c) {
         M(c, 0, 0, nOPEN);
         L(c, 100, 0);
         M(c, 100, 0, nOPEN);
         L(c, 200, 0);
       },
       2, 1, 1, 1, {"8011:0,0", "0001:100,0", "0001:200,0"}},
      {"last to last reverses the second", [](CONTOUR& c) {
         // Joining last to last reverses the second contour, so the curve's control points appear
         // in reverse order, ending at (200, 0).
         M(c, 0, 0, nOPEN);
         L(c, 100, 0);
         M(c, 200, 0, nOPEN);
         C(c, 170, 30, 130, 30, 100, 0);
       },
       1, 3, 1, 1, {"8011:0,0", "0001:100,0", "0023:200,0;130,30;170,30"}},
      {"first to first", [](CONTOUR& c) {
         // Here the first contour is the one reversed, so the joined path starts at (200, 0) and
         // runs to (0, 0).
         M(c, 100, 0, nOPEN);
         L(c, 0, 0);
         M(c, 100, 0, nOPEN);
         L(c, 200, 0);
       },
       0, 2, 1, 1, {"8011:200,0", "0001:100,0", "0001:0,0"}},
      {"a later contour joined to an earlier one moves up", [](CONTOUR& c) {
         // The contour at (500, 500) sits between the two that are joined. The later contour's
         // nodes are moved up to follow the earlier one, and the (500, 500) contour comes after
         // them.
         M(c, 0, 0, nOPEN);
         L(c, 100, 0);
         M(c, 500, 500);
         L(c, 600, 500);
         M(c, 100, 0, nOPEN);
         L(c, 200, 0);
       },
       1, 4, 1, 1, {"8011:0,0", "0001:100,0", "0001:200,0", "0011:500,500", "0001:600,500"}},
      {"both ends of one contour, the last line merging", [](CONTOUR& c) {
         // The last line ends on the start, so it merges with it and the contour closes with three
         // nodes.
         M(c, 0, 0, nOPEN);
         L(c, 100, 0);
         L(c, 100, 100);
         L(c, 0, 0);
       },
       3, 0, 1, 0, {"0011:0,0", "0001:100,0", "0001:100,100"}},
      {"both ends of one contour, a curve arriving", [](CONTOUR& c) {
         // The curve arriving at (0, 0) takes the start's place, and the closed contour begins at
         // (100, 0).
         M(c, 0, 0, nOPEN);
         L(c, 100, 0);
         C(c, 100, 50, 50, 100, 0, 0);
       },
       0, 2, 1, 0, {"0011:100,0", "0023:0,0;100,50;50,100"}},
      {"both ends of one contour apart", [](CONTOUR& c) {
         // Ends that lie apart still close the contour, here with an implied segment from (100,
         // 100) back to (0, 0).
         M(c, 0, 0, nOPEN);
         L(c, 100, 0);
         L(c, 100, 100);
       },
       0, 2, 1, 0, {"0011:0,0", "0001:100,0", "0001:100,100"}},
      {"the same node", [](CONTOUR& c) {
         // Joining a node with itself is refused; p keeps its value.
         M(c, 0, 0, nOPEN);
         L(c, 100, 0);
       },
       1, 1, 0, 1, {}},
      {"an inner node", [](CONTOUR& c) {
         // Node 1 is inside a three-node path, not at an end, so nothing is joined.
         M(c, 0, 0, nOPEN);
         L(c, 100, 0);
         L(c, 200, 0);
         M(c, 300, 0, nOPEN);
         L(c, 400, 0);
       },
       1, 3, 0, 1, {}},
      {"a closed contour", [](CONTOUR& c) {
         // Node 3 belongs to a closed contour, which has no ends to join.
         Square(c);
         M(c, 300, 0, nOPEN);
         L(c, 400, 0);
       },
       3, 4, 0, 3, {}},
  };
  for (const JoinCase& k : cases) {
    for (int32_t masters : {1, 2}) {
      SCOPED_TRACE(std::string(k.name) + (masters == 2 ? ", two masters" : ""));
      CONTOUR c(masters);
      k.build(c);
      const Nodes_ before = Nodes(c);
      // p and q are passed by reference because JoinEnds rewrites p to the joint.
      int32_t p = k.p, q = k.q;
      // Passing 1 as the last argument must return the same answer while leaving the nodes
      // untouched; passing 0 then performs the join.
      EXPECT_EQ(c.JoinEnds(nullptr, p, q, 1), k.answer);
      EXPECT_EQ(Nodes(c), before);
      EXPECT_EQ(c.JoinEnds(nullptr, p, q, 0), k.answer);
      EXPECT_EQ(Nodes(c), k.after.empty() ? before : k.after);
      EXPECT_EQ(p, k.joint);
      ExpectSound(c);
    }
  }
}

// The second contour is reversed and moved by the join. currentIndex and handleNode must be
// rewritten so they still name the nodes at (0, 0) and (500, 500).
TEST(JoinEnds, TheGlyphsReferencesFollow) {
  GLYPH g(1);
  M(g, 500, 500, nOPEN);
  L(g, 600, 500);
  M(g, 0, 0, nOPEN);
  L(g, 100, 0);
  g.currentKind = 1;
  g.currentIndex = 2;  // (0, 0), which the reversal of its contour moves
  g.handleNode = 0;    // (500, 500)
  int32_t p = 1, q = 3;
  ASSERT_EQ(g.JoinEnds(nullptr, p, q, 0), 1);
  EXPECT_EQ(g.GetNode(g.currentIndex)->Point(1, 0, 0), SHORTPOINT(0, 0));
  EXPECT_EQ(g.GetNode(g.handleNode)->Point(1, 0, 0), SHORTPOINT(500, 500));
  EXPECT_EQ(g.nodeCount, 3);
}

TEST(JoinAll, JoinsCoincidentEndsWithinLimits) {
  VIEWPORT view(0, nullptr, 0, nullptr, 0, 0);
  GLYPH g(2);
  // Three open paths whose ends meet pairwise in a triangle, from (0, 0) to (100, 0), (100, 100)
  // and back.
  M(g, 0, 0, nOPEN);
  L(g, 100, 0);
  M(g, 100, 0, nOPEN);
  L(g, 100, 100);
  M(g, 100, 100, nOPEN);
  L(g, 0, 0);
  M(g, 500, 0, nOPEN);  // apart: stays
  L(g, 600, 0);
  // The triangle becomes one closed contour starting at (100, 100), and the separate path at (500,
  // 0) stays open.
  EXPECT_EQ(g.JoinAll(&view, 0), 1);
  EXPECT_EQ(Nodes(g), (Nodes_{"0011:100,100", "0001:0,0", "0001:100,0", "8011:500,0", "0001:600,0"}));
  ExpectSound(g);
  // A second pass finds no coincident ends left.
  EXPECT_EQ(g.JoinAll(&view, 0), 0);

  // 101 open ends, or more than 1000 nodes: nothing changes.
  GLYPH many(1);
  // Fifty two-node paths give 100 ends, and the lone move below adds the 101st.
  for (int32_t k = 0; k < 50; k++) {
    M(many, 10 * k, 0, nOPEN);
    L(many, 10 * k + 10, 0);
  }
  M(many, 0, 50, nOPEN);
  const Nodes_ manyBefore = Nodes(many);
  EXPECT_EQ(many.JoinAll(&view, 0), 0);
  EXPECT_EQ(Nodes(many), manyBefore);
  GLYPH big(1);
  M(big, 0, 0, nOPEN);
  L(big, 10, 0);
  M(big, 10, 0, nOPEN);
  // The 998 lines plus the three nodes above make 1001 nodes.
  for (int32_t k = 0; k < 998; k++) L(big, 20 + k, 0);
  ASSERT_EQ(big.nodeCount, 1001);
  EXPECT_EQ(big.JoinAll(&view, 0), 0);
  EXPECT_EQ(big.nodeCount, 1001);
}

// The second argument acts as a reach: (100, 0) and (102, 1) join with 3 but not with 1. Without a
// selected end nothing joins.
TEST(JoinSelectedEnds, ASelectedEndJoinsAnUnselectedOneNearIt) {
  VIEWPORT view(0, nullptr, 0, nullptr, 0, 0);
  CONTOUR c(1);
  M(c, 0, 0, nOPEN);
  L(c, 100, 0);
  M(c, 102, 1, nOPEN);
  L(c, 200, 0);
  EXPECT_EQ(c.JoinSelectedEnds(&view, 3), 0);
  c.GetNode(1)->header |= nSELECTED;
  EXPECT_EQ(c.JoinSelectedEnds(&view, 1), 0);
  EXPECT_EQ(c.nodeCount, 4);
  EXPECT_EQ(c.JoinSelectedEnds(&view, 3), 1);
  // The selected end (100, 0) survives the join, and the unselected (102, 1) is absorbed.
  EXPECT_EQ(Nodes(c), (Nodes_{"8011:0,0", "0401:100,0", "0001:200,0"}));
}

TEST(CloseAll, ClosesOpenContoursOfMoreThanTwoNodes) {
  // The reach must be at least 2 so that (1, 1) counts as near the start (0, 0) below.
  const int32_t reach = GlobalOptions().EditHitDistance;
  ASSERT_GE(reach, 2);
  CONTOUR c(2);
  M(c, 0, 0, nOPEN);
  L(c, 100, 0);
  L(c, 1, 1);  // within reach of the start: pulled onto it
  M(c, 300, 0, nOPEN);
  L(c, 400, 0);  // two nodes: stays open
  M(c, 500, 0, nOPEN);
  L(c, 600, 0);
  L(c, 500, 50);  // far: closes by a segment
  // Only the first and third contours close, and the call reports a change with 1.
  EXPECT_EQ(c.CloseAll(0), 1);
  EXPECT_EQ(Nodes(c), (Nodes_{"0011:0,0", "0001:100,0", "0001:0,0", "8011:300,0", "0001:400,0",
                              "0011:500,0", "0001:600,0", "0001:500,50"}));
  ExpectSound(c);
  // Everything eligible is already closed, so the second call returns 0.
  EXPECT_EQ(c.CloseAll(0), 0);
  // With a selection only the contours holding selected nodes close.
  CONTOUR d(1);
  M(d, 0, 0, nOPEN);
  L(d, 100, 0);
  L(d, 100, 100);
  M(d, 300, 0, nOPEN);
  L(d, 400, 0);
  L(d, 400, 100);
  // Node 4 lies in the second contour, which is the only one holding a selected node.
  d.GetNode(4)->header |= nSELECTED;
  EXPECT_EQ(d.CloseAll(0), 1);
  EXPECT_EQ(d.GetNode(0)->header & nOPEN, nOPEN);
  EXPECT_EQ(d.GetNode(3)->header & nOPEN, 0);
  // With 1 the selection is not consulted, so the first contour closes too.
  EXPECT_EQ(d.CloseAll(1), 1);
  EXPECT_EQ(d.GetNode(0)->header & nOPEN, 0);
}

}  // namespace
