// Deleting the selected nodes, segments and contours of a glyph.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/geometry/curve.h"
#include "model/glyph/glyph.h"
#include "model/glyph/hints.h"
#include "model/glyph/viewport.h"
#include "tests/model/iterators/outline_builder.h"

namespace {

using namespace iterator_test;
using Nodes_ = std::vector<std::string>;

// Adds a closed square of side 100 with its move node at (x, y) and three line nodes; the fourth
// side is the implied closing segment.
void Square(CONTOUR& c, int32_t x, int32_t y) {
  M(c, x, y);
  L(c, x + 100, y);
  L(c, x + 100, y + 100);
  L(c, x, y + 100);
}

// Each case builds an outline in two masters, selects some nodes, and checks the return value and
// the node list in master 0.
TEST(DeleteSelectedNodes, NodesGoAndContoursStayWhole) {
  struct Case {
    const char* name;
    std::function<void(CONTOUR&)> build;
    std::vector<int32_t> selected;
    int32_t result;
    Nodes_ expected;
  } cases[] = {
      {"a line node is dropped", [](CONTOUR& c) { Square(c, 0, 0); }, {2}, 1,
       {"0011:0,0", "0001:100,0", "0001:0,100"}},
      {"the move node of an open contour passes on the open mark",
       [](CONTOUR& c) {
         M(c, 0, 0, nOPEN);
         L(c, 100, 0);
         L(c, 100, 100);
       },
       {0}, 1, {"8011:100,0", "0001:100,100"}},
      {"the move node of a closed contour", [](CONTOUR& c) { Square(c, 0, 0); }, {0}, 1,
       {"0011:100,0", "0001:100,100", "0001:0,100"}},
      {"every node of a contour removes it",
       [](CONTOUR& c) {
         Square(c, 0, 0);
         Square(c, 500, 0);
       },
       {0, 1, 2, 3}, 1, {"0011:500,0", "0001:600,0", "0001:600,100", "0001:500,100"}},
      {"a curve after the dropped node is kept as it is",
       [](CONTOUR& c) {
         M(c, 0, 0);
         L(c, 100, 0);
         C(c, 100, 50, 50, 100, 0, 100);
       },
       {1}, 1, {"0011:0,0", "0023:0,100;100,50;50,100"}},
      {"nothing selected", [](CONTOUR& c) { Square(c, 0, 0); }, {}, 0,
       {"0011:0,0", "0001:100,0", "0001:100,100", "0001:0,100"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    GLYPH g(2);
    k.build(g);
    // Selection is marked by setting nSELECTED in each node header.
    for (int32_t i : k.selected) g.GetNode(i)->header |= nSELECTED;
    EXPECT_EQ(g.DeleteSelectedNodes(nullptr), k.result);
    EXPECT_EQ(Nodes(g), k.expected);
    // The second master follows the first.
    const IP d = MasterOffset(1);
    // Deletion must move every master's nodes together, so each remaining node keeps the builder's
    // master-1 x offset.
    for (int32_t i = 0; i < g.nodeCount; i++)
      EXPECT_EQ(g.GetNode(i)->Point(2, 0, 1).x - g.GetNode(i)->Point(2, 0, 0).x, d.x);
  }
}

// A curve node between two curves leaves one curve close to both.
TEST(DeleteSelectedNodes, TwoCurvesBecomeOneFittedCurve) {
  // Deleting the top node at (100, 100) merges the two quarters into one curve from (0, 0) to
  // (200, 0).
  GLYPH g(2);
  // A half circle of radius 100 over (0, 0) .. (200, 0), in two quarters.
  M(g, 0, 0);
  C(g, 0, 55, 45, 100, 100, 100);
  C(g, 155, 100, 200, 55, 200, 0);
  L(g, 100, -50);
  g.GetNode(1)->header |= nSELECTED;
  g.handleNode = 3;
  ASSERT_EQ(g.DeleteSelectedNodes(nullptr), 1);
  ASSERT_EQ(g.nodeCount, 3);
  // One node before the handle node was removed, so its index drops from 3 to 2.
  EXPECT_EQ(g.handleNode, 2);
  for (int32_t k = 0; k < 2; k++) {
    SCOPED_TRACE(k);
    const NODE* n = g.GetNode(1);
    ASSERT_TRUE(n->IsType(nCURVE));
    const IP o = MasterOffset(k);
    const SHORTPOINT start = g.GetNode(0)->Point(2, 0, k);
    CURVE curve(IP(start.x, start.y), IP(n->Point(2, 1, k).x, n->Point(2, 1, k).y),
                IP(n->Point(2, 2, k).x, n->Point(2, 2, k).y), IP(n->Point(2, 0, k).x, n->Point(2, 0, k).y));
    EXPECT_EQ(curve.p3, IP(200, 0) + o);  // the end stays
    const auto top = curve.PointAt(0.5);
    // At t = 0.5 the merged curve still passes within 3 units of the old top in each master.
    EXPECT_NEAR(top.x, 100 + o.x, 3);
    EXPECT_NEAR(top.y, 100 + o.y, 3);
  }
}

TEST(DeleteSelectedContours, ContoursGoAndReferencesFollow) {
  GLYPH g(1);
  // Three squares take nodes 0–3, 4–7 and 8–11.
  Square(g, 0, 0);
  Square(g, 500, 0);
  Square(g, 1000, 0);
  // A link inside the last contour and one inside the first.
  g.hints = std::make_unique<GLYPH_HINTS>(1);
  g.hints->verticalLinks = std::make_unique<EXARRAY<HLINK>>();
  HLINK last(8, 9), first(0, 1);
  g.hints->verticalLinks->Append(&last, 1);
  g.hints->verticalLinks->Append(&first, 1);
  g.handleNode = 10;
  g.currentKind = 1;
  g.currentIndex = 2;  // in the deleted contour
  // Selecting one node of the first square is enough to remove that whole contour, dropping four
  // nodes.
  g.GetNode(1)->header |= nSELECTED;  // the first contour goes
  EXPECT_EQ(g.DeleteSelectedContours(), 1);
  ASSERT_EQ(g.nodeCount, 8);
  EXPECT_EQ(g.GetNode(4)->Point(1, 0, 0), SHORTPOINT(1000, 0));
  // Indices after the deleted contour drop by four, so 10 becomes 6.
  EXPECT_EQ(g.handleNode, 6);
  EXPECT_EQ(g.currentKind, 0);  // its node went
  // The link in the deleted contour went; the other follows its nodes.
  ASSERT_EQ(g.hints->verticalLinks->count, 1);
  // The link on nodes 0 and 1 was inside the deleted contour and is gone; the link (8, 9) is
  // renumbered to (4, 5).
  EXPECT_EQ(g.hints->verticalLinks->data[0], HLINK(4, 5));

  // No selection: nothing changes.
  const Nodes_ before = Nodes(g);
  // With nothing selected, the call returns 0 and leaves the nodes and the handle node unchanged.
  EXPECT_EQ(g.DeleteSelectedContours(), 0);
  EXPECT_EQ(Nodes(g), before);
  EXPECT_EQ(g.handleNode, 6);
}

TEST(CutSelection, TheUnselectedSegmentsStay) {
  GLYPH g(2);
  Square(g, 0, 0);
  Square(g, 500, 0);
  // The segment from node 1 to node 2 of the first square.
  g.GetNode(1)->header |= nSELECTED;
  g.GetNode(2)->header |= nSELECTED;
  g.CutSelection(nullptr);
  // Cutting that segment opens the first square, which now starts at (100, 100) and runs around to
  // (100, 0); the second square is left as it was.
  EXPECT_EQ(Nodes(g), (Nodes_{"8011:100,100", "0001:0,100", "0001:0,0", "0001:100,0", "0011:500,0",
                              "0001:600,0", "0001:600,100", "0001:500,100"}));
  // The first node of master 1 shows that the cut was made in the second master too.
  EXPECT_EQ(Nodes(g, 1)[0], "8011:1100,-200");
}

}  // namespace
