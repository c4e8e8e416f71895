// The eraser: nodes and visible control points inside a screen rectangle.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "model/glyph/hints.h"
#include "model/glyph/viewport.h"
#include "tests/outline/edit/outline_fixture.h"

namespace {

using edit_test::Add;
using edit_test::Pt;
using edit_test::Types;

std::vector<uint8_t> Bytes(const CONTOUR& c) { return {c.data, c.data + c.used}; }

// Master k of each point lies (1000 k, 0) right of master 0. An open
// contour with a curve, then a closed square.
void Shapes(GLYPH& g) {
  Add(g, nMOVE | nOPEN, {{0, 0}});
  Add(g, nCURVE, {{300, 0}, {100, 100}, {200, 100}});
  Add(g, nLINE, {{300, 200}});
  Add(g, nMOVE, {{400, 0}});
  Add(g, nLINE, {{600, 0}});
  Add(g, nLINE, {{600, 200}});
  Add(g, nLINE, {{400, 200}});
}

TEST(DeletePointsInRect, NothingInsideLeavesTheOutlineByteForByte) {
  for (int32_t masters : {1, 2, 4, 16}) {
    SCOPED_TRACE(masters);
    GLYPH g(masters);
    Shapes(g);
    const std::vector<uint8_t> before = Bytes(g);
    for (int32_t m = 0; m < masters; m += 3) {
      VIEWPORT view(m, nullptr, 0x1 | 0x2, nullptr, 0, 0);
      // Between the shapes of the view's master, and where master 0's nodes
      // lie when m is not 0.
      g.DeletePointsInRect(&view, SHORTRECT(1000 * m + 320, -50, 1000 * m + 380, 300));
      if (m > 0) g.DeletePointsInRect(&view, SHORTRECT(390, -10, 610, 210));
      EXPECT_EQ(g.nodeCount, 7);
      EXPECT_EQ(Bytes(g), before);
    }
  }
}

TEST(DeletePointsInRect, NodesOfTheViewsMasterGoWithNeighboursReexamined) {
  GLYPH g(2);
  Shapes(g);
  VIEWPORT view(1, nullptr, 0x1, nullptr, 0, 0);
  // Master 1's right side of the square: two adjacent nodes.
  g.DeletePointsInRect(&view, SHORTRECT(1590, -10, 1610, 210));
  EXPECT_EQ(Types(g), "MCLML");
  EXPECT_EQ(Pt(g, 3, 0, 0), SHORTPOINT(400, 0));
  EXPECT_EQ(Pt(g, 4, 0, 0), SHORTPOINT(400, 200));
  EXPECT_EQ(Pt(g, 4, 0, 1), SHORTPOINT(1400, 200));
  // The view collected the area to repaint.
  EXPECT_FALSE(view.bounds.IsEmpty());

  // Every node of a contour: the contour goes.
  g.DeletePointsInRect(&view, SHORTRECT(1390, -10, 1410, 210));
  EXPECT_EQ(Types(g), "MCL");
}

TEST(DeletePointsInRect, ControlPointsOnlyWhereTheViewShowsThem) {
  struct Case {
    const char* name;
    uint32_t layers;
    int32_t handleNode, handlePart;
    SHORTRECT rect;
    const char* types;
  };
  const SHORTRECT first(90, 90, 110, 110), second(190, 90, 210, 110);
  const Case cases[] = {
      {"hidden control points stay", 0x1, -1, 0, first, "MCLMLLL"},
      {"shown: the first straightens the curve", 0x1 | 0x2, -1, 0, first, "MLLMLLL"},
      {"shown: the second too", 0x1 | 0x2, -1, 0, second, "MLLMLLL"},
      // The handle leaving the handle node lives in the node after it.
      {"first after the handle node", 0x1, 0, 0, first, "MLLMLLL"},
      {"second of the handle node", 0x1, 1, 0, second, "MLLMLLL"},
      {"first of the handle node with part 3", 0x1, 1, 3, first, "MLLMLLL"},
      {"first of the handle node, other part", 0x1, 1, 0, first, "MCLMLLL"},
      {"second after the handle node", 0x1, 0, 0, second, "MCLMLLL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GLYPH g(1);
    Shapes(g);
    g.handleNode = c.handleNode;
    g.handlePart = c.handlePart;
    VIEWPORT view(0, nullptr, c.layers, nullptr, 0, 0);
    g.DeletePointsInRect(&view, c.rect);
    EXPECT_EQ(Types(g), c.types);
    // The straightened curve keeps its node.
    EXPECT_EQ(Pt(g, 1), SHORTPOINT(300, 0));
  }
}

TEST(DeletePointsInRect, LinksFollowTheRenumberedNodes) {
  GLYPH g(1);
  Shapes(g);
  g.hints = std::make_unique<GLYPH_HINTS>(1);
  g.hints->verticalLinks = std::make_unique<EXARRAY<HLINK>>();
  const HLINK link(3, 4);  // the square's width: x 400 to 600
  g.hints->verticalLinks->Append(&link, 1);
  VIEWPORT view(0, nullptr, 0x1, nullptr, 0, 0);
  // The open contour's last node goes: the square's nodes move down by one.
  g.DeletePointsInRect(&view, SHORTRECT(290, 190, 310, 210));
  ASSERT_EQ(Types(g), "MCMLLL");
  ASSERT_EQ(g.hints->verticalLinks->count, 1);
  const HLINK& after = g.hints->verticalLinks->data[0];
  ASSERT_TRUE(after.first >= 0 && after.first < g.nodeCount) << after.first;
  ASSERT_TRUE(after.second >= 0 && after.second < g.nodeCount) << after.second;
  EXPECT_EQ(Pt(g, after.first).x, 400);
  EXPECT_EQ(Pt(g, after.second).x, 600);
  EXPECT_GE(after.first, 2);
  EXPECT_GE(after.second, 2);
  ASSERT_NE(g.hints->verticalHints, nullptr);
  EXPECT_EQ(g.hints->verticalHints->count, 0);
}

}  // namespace
