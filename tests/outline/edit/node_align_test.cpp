// Align Points and nodes following a moved hint or guide edge: several
// nodes moved by drags, their handles following by the node-move rules.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "model/glyph/hints.h"
#include "model/glyph/viewport.h"
#include "model/options/options.h"
#include "tests/outline/edit/outline_fixture.h"

namespace {

using edit_test::Add;
using edit_test::Pt;

// A line square with a curve: (0, 0) (100, 10) curve to (120, 300) (10, 290).
std::unique_ptr<GLYPH> Shape(int32_t masters = 1) {
  // The fixture's Add places master k 1000 units right of master 0, as the expectations below read
  // it.
  auto g = std::make_unique<GLYPH>(masters);
  Add(*g, nMOVE, {{0, 0}});
  Add(*g, nLINE, {{100, 10}});
  Add(*g, nCURVE, {{120, 300}, {150, 100}, {140, 250}});
  Add(*g, nLINE, {{10, 290}});
  return g;
}

void Select(GLYPH& g, std::initializer_list<int32_t> nodes) {
  for (int32_t i : nodes) g.GetNode(i)->header |= nSELECTED;
}

// The selection's box picks the axis. Nodes 1 and 2 span x 100..120 and y 10..300, so the box is
// tall and x goes to 100. Nodes 0 and 1 span 100 by 10, so the box is wide and y goes to 0. Nodes
// 2 and 3 have a lowest y of 290.
TEST(AlignPoints, TallSelectionsTakeTheLeftEdgeWideOnesTheBottom) {
  struct Case {
    const char* what;
    std::vector<int32_t> selected;
    std::vector<SHORTPOINT> expected;  // nodes 0 to 3 after aligning
  } cases[] = {
      {"tall: left x", {1, 2}, {{0, 0}, {100, 10}, {100, 300}, {10, 290}}},
      {"wide: bottom y", {0, 1}, {{0, 0}, {100, 0}, {120, 300}, {10, 290}}},
      {"wide at the top", {2, 3}, {{0, 0}, {100, 10}, {120, 290}, {10, 290}}},
  };
  for (const Case& c : cases) {
    for (int32_t masters : {1, 2}) {
      auto g = Shape(masters);
      for (int32_t i : c.selected) g->GetNode(i)->header |= nSELECTED;
      // The view shows the last master, so only that master is aligned. With two masters, master 0
      // is checked unchanged.
      VIEWPORT view(masters - 1, nullptr, 0x3, nullptr, 0, 0);
      EXPECT_EQ(g->AlignPoints(&view), 1);
      const int32_t k = masters - 1;
      for (int32_t i = 0; i < 4; i++)
        EXPECT_EQ(Pt(*g, i, 0, k), SHORTPOINT(c.expected[i].x + 1000 * k, c.expected[i].y))
            << c.what << " node " << i << " masters " << masters;
      if (masters == 2) EXPECT_EQ(Pt(*g, 2, 0, 0), SHORTPOINT(120, 300)) << "master 0 stays";
    }
  }
}

TEST(AlignPoints, AMovedCurveNodeTakesItsHandleAlong) {
  auto g = Shape();
  Select(*g, {1, 2});
  VIEWPORT view(0, nullptr, 0x3, nullptr, 0, 0);
  g->AlignPoints(&view);
  EXPECT_EQ(Pt(*g, 2, 2), SHORTPOINT(120, 250));  // moved by (-20, 0) with its node
  EXPECT_EQ(Pt(*g, 2, 1), SHORTPOINT(150, 100));  // the out-handle of node 1 stays
  // Aligning also records the area to repaint in the view's bounds.
  EXPECT_FALSE(view.GetBounds()->IsEmpty());
}

TEST(AlignPoints, NothingSelectedNothingDone) {
  auto g = Shape();
  VIEWPORT view(0, nullptr, 0x3, nullptr, 0, 0);
  EXPECT_EQ(g->AlignPoints(&view), 0);
  EXPECT_EQ(Pt(*g, 1), SHORTPOINT(100, 10));
}

TEST(AlignPoints, ABlendViewAlignsMasterZero) {
  auto g = Shape(2);
  Select(*g, {0, 1});
  WEIGHTVECTOR weights;
  VIEWPORT view(-1, &weights, 0x3, nullptr, 0, 0);
  // With master -1, master 0 is aligned. Master 1's node 1 keeps (1100, 10).
  EXPECT_EQ(g->AlignPoints(&view), 1);
  EXPECT_EQ(Pt(*g, 1, 0, 0), SHORTPOINT(100, 0));
  EXPECT_EQ(Pt(*g, 1, 0, 1), SHORTPOINT(1100, 10));
}

TEST(MoveNodesWithEdge, NodesOnTheOldEdgeFollowIt) {
  // Nodes at y 100, 101, 99 and 102 along x, and one on a vertical edge.
  auto build = [] {
    auto g = std::make_unique<GLYPH>(1);
    Add(*g, nMOVE, {{0, 100}});
    Add(*g, nLINE, {{100, 101}});
    Add(*g, nCURVE, {{200, 99}, {150, 200}, {180, 150}});
    Add(*g, nLINE, {{300, 102}});
    Add(*g, nLINE, {{400, 500}});
    return g;
  };
  struct Case {
    const char* what;
    SHINT from, to;
    int32_t axis, tolerance, apply;
    int32_t result;
    std::vector<SHORTPOINT> expected;
  } cases[] = {
      {"a horizontal guide up by 10", {100, 0}, {110, 0}, 1, 20, 1, 1,
       {{0, 110}, {100, 110}, {200, 110}, {300, 102}, {400, 500}}},
      {"a move past the tolerance", {100, 0}, {110, 0}, 1, 5, 1, 0,
       {{0, 100}, {100, 101}, {200, 99}, {300, 102}, {400, 500}}},
      {"asking only", {100, 0}, {110, 0}, 1, 20, 0, 1,
       {{0, 100}, {100, 101}, {200, 99}, {300, 102}, {400, 500}}},
      {"the same edges", {100, 10}, {110, -10}, 1, 20, 1, 0,
       {{0, 100}, {100, 101}, {200, 99}, {300, 102}, {400, 500}}},
      {"a vertical guide", {400, 0}, {390, 0}, 2, 20, 1, 1,
       {{0, 100}, {100, 101}, {200, 99}, {300, 102}, {390, 500}}},
      // Slanted by 1/100: at x = 300 the old line lies at 103, the new at 113.
      {"a slanted guide", {100, 100}, {110, 100}, 1, 20, 1, 1,
       {{0, 110}, {100, 111}, {200, 99}, {300, 113}, {400, 500}}},
  };
  for (const Case& c : cases) {
    auto g = build();
    VIEWPORT view(0, nullptr, 0x3, nullptr, 0, 0);
    EXPECT_EQ(g->MoveNodesWithEdge(&view, c.from, c.to, c.axis, c.tolerance, c.apply), c.result) << c.what;
    for (int32_t i = 0; i < 5; i++) EXPECT_EQ(Pt(*g, i), c.expected[i]) << c.what << " node " << i;
    // Moving nodes with an edge leaves the glyph's constraints null.
    EXPECT_EQ(g->constraints, nullptr) << c.what;
  }
  // The curve node's in-handle comes along.
  auto g = build();
  VIEWPORT view(0, nullptr, 0x3, nullptr, 0, 0);
  g->MoveNodesWithEdge(&view, SHINT(100, 0), SHINT(110, 0), 1, 20, 1);
  // Node 2 moves from y 99 to 110, which is +11. Its in-handle (180, 150) moves with it to (180,
  // 161).
  EXPECT_EQ(Pt(*g, 2, 2), SHORTPOINT(180, 161));
}

}  // namespace
