// A glyph's node references follow the contour operations that renumber
// its nodes: the start node, reversal and breaking.
#include <gtest/gtest.h>

#include <memory>

#include "model/glyph/glyph.h"
#include "model/glyph/hints.h"
#include "tests/model/glyph/glyph_fixture.h"

namespace {

using glyph_test::AddSquare;
using glyph_test::P;

// Two squares: nodes 0-3 at (0, 0) and 4-7 at (200, 0), side 100. The
// handle is on node 6 (300, 100), the current node is node 7 (200, 100).
std::unique_ptr<GLYPH> TwoSquares() {
  auto g = std::make_unique<GLYPH>(2);
  AddSquare(*g, 0, 0, 100);
  AddSquare(*g, 200, 0, 100);
  g->handleNode = 6;
  g->currentKind = 1;
  g->currentIndex = 7;
  g->ttData = std::make_unique<GLYPH_TTDATA>();
  return g;
}

TEST(GlyphContourOrder, SetStartNodeRenumbersTheHandleCurrentNodeAndReplacementTable) {
  auto g = TwoSquares();
  g->hints = std::make_unique<GLYPH_HINTS>(2);
  REPLACERECORD r[] = {{1, 0}, {255, 6}, {2, 0}, {255, -7}};
  g->hints->replaceTable.Append(r, 4);
  ASSERT_EQ(g->SetStartNode(6, nullptr), 1);
  // New order of the second square: old 6, 7, then the start as a line, 5.
  EXPECT_EQ(P(*g, 4, 0), SHORTPOINT(300, 100));
  EXPECT_EQ(g->handleNode, 4);
  EXPECT_EQ(g->currentIndex, 5);
  EXPECT_EQ(g->hints->replaceTable.data[1], REPLACERECORD(255, 4));
  EXPECT_EQ(g->hints->replaceTable.data[3], REPLACERECORD(255, -5));
  EXPECT_EQ(g->ttData, nullptr);
  // Nodes of the first square kept their numbers.
  ASSERT_EQ(g->SetStartNode(1, nullptr), 1);
  EXPECT_EQ(g->handleNode, 4);
  EXPECT_EQ(g->currentIndex, 5);
}

TEST(GlyphContourOrder, LinksStayOnTheSameEdgesAcrossAStartChange) {
  auto g = TwoSquares();
  g->hints = std::make_unique<GLYPH_HINTS>(2);
  g->hints->horizontalLinks = std::make_unique<EXARRAY<HLINK>>();
  HLINK link(4, 6);  // y 0 to y 100 of the second square
  g->hints->horizontalLinks->Append(&link, 1);
  SHINT before[16];
  ASSERT_EQ(link.ToHints(g.get(), before, 1), 1);
  ASSERT_EQ(g->SetStartNode(6, nullptr), 1);
  ASSERT_NE(g->hints->horizontalLinks, nullptr);
  ASSERT_EQ(g->hints->horizontalLinks->count, 1);
  EXPECT_EQ(g->hints->horizontalHints->count, 0);
  SHINT after[16];
  ASSERT_EQ(g->hints->horizontalLinks->data[0].ToHints(g.get(), after, 1), 1);
  for (int32_t m = 0; m < 2; m++) EXPECT_EQ(after[m], before[m]) << m;
  EXPECT_EQ(g->hints->nestingDepth, 0);
}

TEST(GlyphContourOrder, ReversingFollowsEveryNodeReference) {
  auto g = TwoSquares();
  // One contour: 4 (200, 0), 5, 6, 7 becomes 7 (200, 100), 6, 5, 4.
  EXPECT_EQ(g->ReverseContourNodes(5, nullptr), 0);
  EXPECT_EQ(P(*g, 4, 0), SHORTPOINT(200, 100));
  EXPECT_EQ(g->handleNode, 5);
  EXPECT_EQ(g->currentIndex, 4);
  // Every contour: the numbers go back.
  g->ReverseAllContours(nullptr);
  EXPECT_EQ(g->handleNode, 6);
  EXPECT_EQ(g->currentIndex, 7);
  EXPECT_EQ(P(*g, g->currentIndex, 1), SHORTPOINT(210, 110));
}

TEST(GlyphContourOrder, BreakingAnOpenContourShiftsLaterReferences) {
  auto g = TwoSquares();
  g->GetNode(4)->header |= nOPEN;
  int32_t n = 5;
  ASSERT_EQ(g->BreakAtNode(nullptr, n, 0), 1);
  EXPECT_EQ(g->nodeCount, 9);
  EXPECT_EQ(g->handleNode, 7);
  EXPECT_EQ(g->currentIndex, 8);
  EXPECT_EQ(P(*g, g->handleNode, 0), SHORTPOINT(300, 100));
}

}  // namespace
