// Outline fragments: the selected run, signatures and their positions,
// and a piece inserted in the place of the selected run.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/glyph/glyph.h"
#include "outline/contours/outline_fragments.h"
#include "tests/model/iterators/outline_builder.h"

namespace {

using namespace iterator_test;
using Nodes_ = std::vector<std::string>;

void Square(CONTOUR& c, int32_t x, int32_t y, int32_t side = 100) {
  M(c, x, y);
  L(c, x + side, y);
  L(c, x + side, y + side);
  L(c, x, y + side);
}

void Select(CONTOUR& c, const std::vector<int32_t>& nodes) {
  for (int32_t i : nodes) c.GetNode(i)->header |= nSELECTED;
}

TEST(ExtractSelectedRun, TheFirstRunOfTwoOrMore) {
  struct Case {
    const char* name;
    std::vector<int32_t> selected;
    Nodes_ expected;  // empty: none
  } cases[] = {
      {"one node", {1}, {}},
      {"single nodes only", {1, 3, 5}, {}},
      {"the first run of two or more", {1, 3, 4, 6, 7}, {"0011:0,100", "0411:500,0"}},
      {"a run ending at the last node", {6, 7}, {"0011:600,100", "0401:500,100"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    CONTOUR c(2);
    Square(c, 0, 0);
    Square(c, 500, 0);
    Select(c, k.selected);
    std::unique_ptr<CONTOUR> run = ExtractSelectedRun(&c);
    if (k.expected.empty()) {
      EXPECT_EQ(run, nullptr);
      continue;
    }
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->masterCount, 2);
    EXPECT_EQ(Nodes(*run), k.expected);
  }
  CONTOUR empty(1);
  EXPECT_EQ(ExtractSelectedRun(&empty), nullptr);
  EXPECT_EQ(ExtractSelectedRun(nullptr), nullptr);
}

TEST(OutlineSignature, TextsAndPositions) {
  CONTOUR square(1);
  Square(square, 0, 0);
  std::unique_ptr<char[]> text = OutlineSignature(&square, 2);
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text.get(), "m0,0!l50,0!l0,50!l-49,0!");
  // Moved copies differ only in the first node.
  CONTOUR moved(1);
  Square(moved, 333, -77);
  std::unique_ptr<char[]> other = OutlineSignature(&moved, 2);
  const char* tail = std::strchr(text.get(), 'l');
  EXPECT_STREQ(std::strchr(other.get(), 'l'), tail);
  // Moves of -3 and 3 on grid 2; a curve writes its control points first;
  // every master in turn; halves truncate toward zero.
  CONTOUR c(2);
  M(c, 0, 0);
  L(c, -3, 3);
  C(c, 1, 1, 2, 2, 4, 4);
  std::unique_ptr<char[]> two = OutlineSignature(&c, 2);
  // Master 1 is master 0 moved by (1000, -300).
  EXPECT_STREQ(two.get(), "m0,0!500,-149!l-1,2!-1,2!c2,0!2,0!1,1!1,1!1,1!1,1!");
  EXPECT_EQ(OutlineSignature(&c, 0), nullptr);
  EXPECT_EQ(OutlineSignature(nullptr, 2), nullptr);

  // Moves far beyond 16 bits on grid 1 are written whole.
  CONTOUR far(1);
  M(far, -32000, -32000);
  L(far, 32000, 32000);
  EXPECT_STREQ(OutlineSignature(&far, 1).get(), "m-32000,-32000!l64000,64000!");
  // A curve writes three points: far more than a node's share of a text
  // sized by nodes alone.
  CONTOUR curve(1);
  M(curve, -32000, -32000);
  C(curve, 32000, 32000, -32000, -32000, 32000, 32000);
  EXPECT_STREQ(OutlineSignature(&curve, 1).get(), "m-32000,-32000!c64000,64000!-64000,-64000!64000,64000!");

  const char* s = "m0,0!l50,0!l0,50!";
  struct Position {
    int32_t position, count;
  } positions[] = {{0, 0}, {1, 1}, {5, 1}, {6, 2}, {8, 2}, {16, 3}, {17, -1}, {-1, -1}};
  for (const Position& p : positions) {
    SCOPED_TRACE(p.position);
    EXPECT_EQ(SignatureNodeCount(s, p.position), p.count);
  }
  EXPECT_EQ(SignaturePosition(s, 0), 0);
  EXPECT_EQ(SignaturePosition(s, 1), 1);
  EXPECT_EQ(SignaturePosition(s, 2), 6);
  EXPECT_EQ(SignaturePosition(s, 3), 12);
  EXPECT_EQ(SignaturePosition(s, 4), -1);
  EXPECT_EQ(SignaturePosition(s, -1), -1);
}

TEST(InsertOutlineAtSelection, ThePieceTakesTheRunsPlace) {
  // A piece of three nodes at a run of four: three go, two come.
  GLYPH g(1);
  M(g, 0, 0);
  L(g, 100, 0);
  L(g, 200, 0);
  L(g, 300, 0);
  L(g, 400, 0);
  L(g, 400, 400);
  Select(g, {1, 2, 3, 4});
  g.handleNode = 5;
  CONTOUR piece(1);
  M(piece, 1000, 1000);
  L(piece, 1050, 1100);
  L(piece, 1100, 1000);
  ASSERT_TRUE(InsertOutlineAtSelection(&g, &piece));
  EXPECT_EQ(Nodes(g), (Nodes_{"0011:0,0", "0401:100,0", "0401:150,100", "0401:200,0", "0001:400,400"}));
  EXPECT_EQ(g.handleNode, 4);

  // A selection that wraps around a contour's start is one run.
  GLYPH w(1);
  Square(w, 0, 0);
  Select(w, {3, 0, 1});
  ASSERT_TRUE(InsertOutlineAtSelection(&w, &piece));
  ASSERT_EQ(w.nodeCount, 4);
  EXPECT_EQ(Nodes(w)[0].substr(4), ":0,100");
  EXPECT_EQ(Nodes(w)[1], "0401:50,200");
  EXPECT_EQ(Nodes(w)[2], "0401:100,100");

  // Refusals change nothing.
  GLYPH two(1);
  Square(two, 0, 0);
  Square(two, 500, 0);
  Select(two, {1, 2, 5});
  const Nodes_ before = Nodes(two);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(InsertOutlineAtSelection(&two, &piece));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Different contours\n");
  EXPECT_EQ(Nodes(two), before);
  CONTOUR lone(1);
  M(lone, 0, 0);
  EXPECT_FALSE(InsertOutlineAtSelection(&g, &lone));
  CONTOUR otherMasters(2);
  Square(otherMasters, 0, 0);
  EXPECT_FALSE(InsertOutlineAtSelection(&g, &otherMasters));
  GLYPH unselected(1);
  Square(unselected, 0, 0);
  EXPECT_FALSE(InsertOutlineAtSelection(&unselected, &piece));
}

}  // namespace
