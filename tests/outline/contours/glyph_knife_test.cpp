// The knife: cutting outlines along a segment.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/glyph/glyph.h"
#include "model/glyph/hints.h"
#include "model/iterators/break_iterator.h"
#include "model/iterators/split_iterators.h"
#include "tests/outline/edit/outline_fixture.h"

namespace {

using edit_test::Add;
using edit_test::Pt;
using edit_test::Types;
using IP = __POINT<int32_t, int32_t>;

std::vector<uint8_t> Bytes(const CONTOUR& c) { return std::vector<uint8_t>(c.data, c.data + c.used); }

// A closed rectangle 0..200 x 0..100; master k lies 1000 k to the right.
void Rectangle(GLYPH& g) {
  Add(g, nMOVE, {{0, 0}});
  Add(g, nLINE, {{200, 0}});
  Add(g, nLINE, {{200, 100}});
  Add(g, nLINE, {{0, 100}});
}

// The cut indexes the break iterator records for the outline.
std::vector<int32_t> Breaks(const CONTOUR& c, const VECTOR& knife) {
  CONTOUR made(c.masterCount);
  BREAK_ITERATOR breaker(&made);
  INTERSECT_ITERATOR cutter(&knife, &breaker, nullptr);
  c.Iterate(&cutter, 0, 0, 0);
  return std::vector<int32_t>(breaker.breaks.data, breaker.breaks.data + breaker.breaks.count);
}

TEST(Knife, AcrossARectangleWithoutFlagsAddsTwoNodes) {
  GLYPH g(1);
  Rectangle(g);
  EXPECT_EQ(g.Knife(nullptr, VECTOR(IP(50, -20), IP(50, 120)), 0, 0), 1);
  EXPECT_EQ(Types(g), "MLLLLL");
  EXPECT_EQ(Pt(g, 1), SHORTPOINT(50, 0));
  EXPECT_EQ(Pt(g, 4), SHORTPOINT(50, 100));
  EXPECT_EQ(g.GetNode(0)->header & nOPEN, 0);
}

TEST(Knife, MissingTheOutlineChangesNothing) {
  GLYPH g(1);
  Rectangle(g);
  g.hints = std::make_unique<GLYPH_HINTS>(1);
  HLINK link;
  link.first = 1;
  link.second = 2;
  g.hints->horizontalLinks = std::make_unique<EXARRAY<HLINK>>();
  g.hints->horizontalLinks->Append(&link, 1);
  const std::vector<uint8_t> before = Bytes(g);
  EXPECT_EQ(g.Knife(nullptr, VECTOR(IP(300, -20), IP(300, 120)), 0, 2), 0);
  EXPECT_EQ(Bytes(g), before);
  ASSERT_EQ(g.hints->horizontalLinks->count, 1);
  EXPECT_EQ(g.hints->horizontalLinks->data[0].first, 1);
  EXPECT_EQ(g.hints->horizontalHints->count + g.hints->verticalHints->count, 0);
}

TEST(Knife, OneCutWithFlag2OnlyInsertsTheNode) {
  GLYPH g(1);
  Rectangle(g);
  EXPECT_EQ(g.Knife(nullptr, VECTOR(IP(50, -20), IP(50, 50)), 0, 2), 1);
  EXPECT_EQ(Types(g), "MLLLL");
  EXPECT_EQ(Pt(g, 1), SHORTPOINT(50, 0));
}

TEST(Knife, CutsAreRecordedOnceAtTheNodesTheyMade) {
  GLYPH g(1);
  Rectangle(g);
  struct Case {
    VECTOR knife;
    std::vector<int32_t> breaks;
  } cases[] = {
      // Two sides: the new line nodes.
      {VECTOR(IP(50, -20), IP(50, 120)), {1, 4}},
      // Through the corner (200, 100): one node there, named once.
      {VECTOR(IP(150, 150), IP(250, 50)), {2}},
      // Through the start point: the closing segment's cut is the move node.
      {VECTOR(IP(-50, 50), IP(50, -50)), {0}},
  };
  for (const Case& c : cases) EXPECT_EQ(Breaks(g, c.knife), c.breaks);
  // Through the corner the outline keeps its node count.
  EXPECT_EQ(g.Knife(nullptr, VECTOR(IP(150, 150), IP(250, 50)), 0, 0), 0);
  EXPECT_EQ(Types(g), "MLLL");
}

TEST(Knife, OtherMastersAreCutAtTheirOwnSegments) {
  // Master 1 is wider: its cut lies at the same parameter of its own side,
  // not where the knife meets it.
  GLYPH g(2);
  Rectangle(g);
  g.GetNode(1)->Point(2, 0, 1) = SHORTPOINT(1400, 0);
  g.GetNode(2)->Point(2, 0, 1) = SHORTPOINT(1400, 100);
  EXPECT_EQ(g.Knife(nullptr, VECTOR(IP(50, -20), IP(50, 120)), 0, 0), 1);
  EXPECT_EQ(Types(g), "MLLLLL");
  EXPECT_EQ(Pt(g, 1, 0, 0), SHORTPOINT(50, 0));
  EXPECT_EQ(Pt(g, 1, 0, 1), SHORTPOINT(1100, 0));  // a quarter of 1000..1400
  EXPECT_EQ(Pt(g, 4, 0, 1), SHORTPOINT(1100, 100));
}

TEST(Knife, CurvesAreCutInEveryMaster) {
  GLYPH g(2);
  Add(g, nMOVE, {{0, 0}});
  Add(g, nCURVE, {{200, 0}, {0, 200}, {200, 200}});
  EXPECT_EQ(g.Knife(nullptr, VECTOR(IP(-50, 100), IP(300, 100)), 0, 0), 1);
  EXPECT_EQ(Types(g), "MCCC");
  // The true crossings (23, 100) and (177, 100), rounded.
  for (int32_t k = 0; k < 2; k++) {
    EXPECT_EQ(Pt(g, 1, 0, k), SHORTPOINT(1000 * k + 23, 100));
    EXPECT_EQ(Pt(g, 2, 0, k), SHORTPOINT(1000 * k + 177, 100));
  }
}

// The contours of an outline as strings of node types, one per contour,
// "o" after an open one.
std::vector<std::string> Contours(const CONTOUR& c) {
  std::vector<std::string> out;
  const std::string types = Types(c);
  for (int32_t i = 0; i < c.nodeCount; i++) {
    if (types[size_t(i)] == 'M') out.push_back((c.GetNode(i)->header & nOPEN) ? "o" : "");
    out.back() += types[size_t(i)];
  }
  return out;
}

// Point 0 of every node in master 0, in order.
std::vector<SHORTPOINT> Points(const CONTOUR& c) {
  std::vector<SHORTPOINT> out;
  for (int32_t i = 0; i < c.nodeCount; i++) out.push_back(Pt(c, i));
  return out;
}

TEST(Knife, Flag2SeparatesARectangleCutTwice) {
  for (int32_t masters : {1, 2}) {
    GLYPH g(masters);
    Rectangle(g);
    EXPECT_EQ(g.Knife(nullptr, VECTOR(IP(50, -20), IP(50, 120)), 0, 2), 1);
    // (50,0) to (200,0), (200,100), (50,100), closed back along the knife;
    // and (50,100), (0,100), (0,0), (50,0), closed back along the knife.
    EXPECT_EQ(Contours(g), (std::vector<std::string>{"MLLL", "MLLL"}));
    EXPECT_EQ(Points(g), (std::vector<SHORTPOINT>{{50, 0}, {200, 0}, {200, 100}, {50, 100},
                                                    {50, 100}, {0, 100}, {0, 0}, {50, 0}}));
    // The other master is cut and separated the same way, 1000 units on.
    for (int32_t i = 0; i < g.nodeCount && masters == 2; i++)
      EXPECT_EQ(Pt(g, i, 0, 1), SHORTPOINT(Pt(g, i).x + 1000, Pt(g, i).y)) << i;
  }
}

TEST(Knife, Flag1OpensTheRectangleAtBothCuts) {
  GLYPH g(1);
  Rectangle(g);
  EXPECT_EQ(g.Knife(nullptr, VECTOR(IP(50, -20), IP(50, 120)), 0, 1 | 2), 1);
  // Opened at the first cut, then split at the second: two open contours.
  EXPECT_EQ(Contours(g), (std::vector<std::string>{"oMLLL", "oMLLL"}));
  EXPECT_EQ(Points(g), (std::vector<SHORTPOINT>{{50, 0}, {200, 0}, {200, 100}, {50, 100},
                                                  {50, 100}, {0, 100}, {0, 0}, {50, 0}}));
  for (int32_t i = 0; i < g.nodeCount; i++) EXPECT_EQ(g.GetNode(i)->header & nFLAG3, 0);
}

TEST(Knife, Flag1LeavesACoincidentPointElsewhereWhole) {
  // An earlier contour has its control point on the first cut point
  // (50, 0), though its curve stays left of the knife: finding the cuts
  // again by coordinates would break that contour instead.
  GLYPH g(1);
  Add(g, nMOVE, {{-100, -50}});
  Add(g, nOFF, {{50, 0}});
  Add(g, nLINE, {{-100, 50}});
  Rectangle(g);
  ASSERT_EQ(g.Knife(nullptr, VECTOR(IP(50, -20), IP(50, 120)), 0, 1), 1);
  EXPECT_EQ(Contours(g), (std::vector<std::string>{"MOL", "oMLLL", "oMLLL"}));
}

TEST(Knife, Flag2JoinsARing) {
  // An outer and an inner square, cut once each by a knife that starts
  // inside the hole.
  GLYPH g(1);
  Add(g, nMOVE, {{0, 0}});
  Add(g, nLINE, {{0, 300}});
  Add(g, nLINE, {{300, 300}});
  Add(g, nLINE, {{300, 0}});
  Add(g, nMOVE, {{100, 100}});
  Add(g, nLINE, {{200, 100}});
  Add(g, nLINE, {{200, 200}});
  Add(g, nLINE, {{100, 200}});
  EXPECT_EQ(g.Knife(nullptr, VECTOR(IP(150, 150), IP(150, 400)), 0, 2), 1);
  const std::vector<std::string> contours = Contours(g);
  ASSERT_EQ(contours.size(), 1u);
  EXPECT_EQ(contours[0][0], 'M');  // closed
  // Both cut points, (150, 300) and (150, 200), are on it, each twice:
  // the way in and the way out along the knife.
  int32_t outer = 0, inner = 0;
  for (const SHORTPOINT& p : Points(g)) {
    outer += p == SHORTPOINT(150, 300);
    inner += p == SHORTPOINT(150, 200);
  }
  EXPECT_EQ(outer, 2);
  EXPECT_EQ(inner, 2);
  EXPECT_EQ(g.nodeCount, 12);
}

TEST(Knife, Flag2OnOpenContours) {
  // An open contour cut twice gives three open pieces.
  GLYPH g(1);
  Add(g, nMOVE | nOPEN, {{0, 0}});
  Add(g, nLINE, {{200, 0}});
  Add(g, nLINE, {{200, 100}});
  Add(g, nLINE, {{0, 100}});
  EXPECT_EQ(g.Knife(nullptr, VECTOR(IP(50, -20), IP(50, 120)), 0, 2), 1);
  EXPECT_EQ(Contours(g), (std::vector<std::string>{"oML", "oMLLL", "oML"}));
  EXPECT_EQ(Points(g), (std::vector<SHORTPOINT>{{0, 0}, {50, 0}, {50, 0}, {200, 0}, {200, 100},
                                                  {50, 100}, {50, 100}, {0, 100}}));
  // Two contours cut once each, one of them open: only the nodes go in.
  GLYPH h(1);
  Add(h, nMOVE | nOPEN, {{0, 0}});
  Add(h, nLINE, {{100, 0}});
  Add(h, nMOVE, {{0, 100}});
  Add(h, nLINE, {{100, 100}});
  Add(h, nLINE, {{100, 200}});
  EXPECT_EQ(h.Knife(nullptr, VECTOR(IP(50, -20), IP(50, 120)), 0, 2), 1);
  EXPECT_EQ(Contours(h), (std::vector<std::string>{"oMLL", "MLLL"}));
}

}  // namespace
