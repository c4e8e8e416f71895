// Copying the selection out of an outline, rebuilding an outline from its
// segments, and duplicating the selection in a glyph.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/glyph/glyph.h"
#include "model/options/options.h"
#include "model/outline/outline_segment.h"
#include "tests/model/iterators/outline_builder.h"
#include "tests/support/options_guard.h"

namespace {

using namespace iterator_test;
using Nodes_ = std::vector<std::string>;

// Adds a closed 100-unit square from (x, y) as a move and three lines. The side back to (x, y) has
// no node of its own; CollectSegments still counts it as the closing segment.
void Square(CONTOUR& c, int32_t x, int32_t y) {
  M(c, x, y);
  L(c, x + 100, y);
  L(c, x + 100, y + 100);
  L(c, x, y + 100);
}

// Sets nSELECTED on each listed node. Every index must name an existing node of c.
void Select(CONTOUR& c, std::initializer_list<int32_t> nodes) {
  for (int32_t i : nodes) c.GetNode(i)->header |= nSELECTED;
}

TEST(CopySelection, PiecesOfTheSelection) {
  struct Case {
    const char* name;
    std::function<void(CONTOUR&)> build;
    std::vector<int32_t> selected;
    // Passed to CopySelection. With 1, the selected run 3, 0, 1 that crosses the contour's start
    // comes out as one piece; with 0 it splits into two pieces at the start.
    int32_t wrapping;
    Nodes_ expected;  // empty: no copy
  } cases[] = {
      {"a whole closed contour stays closed", [](CONTOUR& c) { Square(c, 0, 0); }, {0, 1, 2, 3}, 1,
       {"0011:0,0", "0001:100,0", "0001:100,100", "0001:0,100"}},
      {"two adjacent nodes give one open segment", [](CONTOUR& c) { Square(c, 0, 0); }, {1, 2}, 1,
       {"8011:100,0", "0001:100,100"}},
      {"a run through the start is one piece", [](CONTOUR& c) { Square(c, 0, 0); }, {3, 0, 1}, 1,
       {"8011:0,100", "0001:0,0", "0001:100,0"}},
      {"without wrapping it is two", [](CONTOUR& c) { Square(c, 0, 0); }, {3, 0, 1}, 0,
       {"8011:0,0", "0001:100,0", "8011:0,100", "0001:0,0"}},
      {"a quadratic run keeps no implied midpoint",
       [](CONTOUR& c) {
         // nOPEN leaves this contour open, so copying all four nodes gives an open piece. That
         // piece starts 8011, like the other open pieces, not 0011 like the closed ones. The two O
         // points stay as they are, with no midpoint node inserted between them.
         M(c, 0, 0, nOPEN);
         O(c, 50, 100);
         O(c, 150, 100);
         L(c, 200, 0);
       },
       {0, 1, 2, 3}, 1, {"8011:0,0", "0041:50,100", "0041:150,100", "0001:200,0"}},
      {"a curve closing on the start closes the copy",
       [](CONTOUR& c) {
         // The last node is a curve that ends back on (0, 0). Selecting all three nodes therefore
         // yields a closed copy whose header starts 0011.
         M(c, 0, 0);
         L(c, 100, 0);
         C(c, 100, 50, 50, 100, 0, 0);
       },
       {0, 1, 2}, 1, {"0011:0,0", "0001:100,0", "0023:0,0;100,50;50,100"}},
      {"single nodes copy nothing", [](CONTOUR& c) { Square(c, 0, 0); }, {0, 2}, 1, {}},
      {"nothing selected", [](CONTOUR& c) { Square(c, 0, 0); }, {}, 1, {}},
      {"an empty outline", [](CONTOUR&) {}, {}, 1, {}},
  };
  for (const Case& k : cases) {
    // Each case runs with one and with four masters, so the per-master offsets the builder applies
    // are checked as well.
    for (int32_t masters : {1, 4}) {
      SCOPED_TRACE(std::string(k.name) + ", masters " + std::to_string(masters));
      CONTOUR c(masters);
      k.build(c);
      for (int32_t i : k.selected) c.GetNode(i)->header |= nSELECTED;
      const Nodes_ before = Nodes(c);
      std::unique_ptr<CONTOUR> copy = c.CopySelection(k.wrapping);
      if (k.expected.empty()) {
        // An empty result may come back either as null or as a contour with no nodes.
        EXPECT_TRUE(copy == nullptr || copy->nodeCount == 0);
      } else {
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->masterCount, masters);
        EXPECT_EQ(Nodes(*copy), k.expected);
        // Every master moved as the builder moved it.
        const IP d = MasterOffset(masters - 1);
        // Node 0's first and last masters must differ by exactly MasterOffset(masters - 1). With
        // one master, a and b are the same point, so the check holds only if that offset is zero.
        const SHORTPOINT a = copy->GetNode(0)->Point(masters, 0, 0);
        const SHORTPOINT b = copy->GetNode(0)->Point(masters, 0, masters - 1);
        EXPECT_EQ(b.x - a.x, d.x);
        EXPECT_EQ(b.y - a.y, d.y);
      }
      // The outline copied from is left as it was.
      EXPECT_EQ(Nodes(c), before);
    }
  }
}

// The implied midpoint of two far off-curve points is summed in 32 bits.
TEST(CollectSegments, MidpointsOfFarOffCurvePointsDoNotWrap) {
  struct Case {
    int32_t x1, x2;
    int16_t mid;
  } cases[] = {{30000, 32000, 31000}, {-30001, -30002, -30001}, {-32000, 32000, 0}, {3, 4, 3}};
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.x1) + " " + std::to_string(k.x2));
    CONTOUR c(1);
    M(c, 0, 0, nOPEN);
    O(c, k.x1, 100);
    O(c, k.x2, 100);
    L(c, 0, 200);
    EXARRAY<OUTLINE_SEGMENT> list;
    c.CollectSegments(&list);
    // An open contour gets no closing segment. The move runs to the implied midpoint, then through
    // the second O point to the line's end, so there are two segments.
    ASSERT_EQ(list.count, 2);
    EXPECT_EQ(list.data[0].type, SEGMENT_QUADRATIC);
    EXPECT_EQ(list.data[0].implied, 1);
    EXPECT_EQ(list.data[0].end[0], SHORTPOINT(k.mid, 100));
    EXPECT_EQ(list.data[1].start[0], SHORTPOINT(k.mid, 100));
    EXPECT_EQ(list.data[1].open, 1);
  }
}

// Segments not selected rebuild the outline they came from.
TEST(FromSegments, UnselectedSegmentsRebuildTheOutline) {
  CONTOUR c(2);
  Square(c, 0, 0);
  M(c, 300, 0, nOPEN);
  C(c, 300, 50, 350, 100, 400, 100);
  M(c, 500, 0);
  O(c, 600, 0);
  O(c, 600, 100);
  L(c, 500, 100);
  EXARRAY<OUTLINE_SEGMENT> list;
  c.CollectSegments(&list);
  // Square: four, the closing one included; curve: one; quadratic: two and
  // the closing line.
  EXPECT_EQ(list.count, 4 + 1 + 3);
  // None of the nodes is selected. With 0 as the last argument, every collected segment is taken
  // back. With 1, as checked below, none qualifies and the result has no nodes.
  std::unique_ptr<CONTOUR> rebuilt = CONTOUR::FromSegments(2, list, 0);
  ASSERT_NE(rebuilt, nullptr);
  EXPECT_EQ(Nodes(*rebuilt), Nodes(c));
  // Master 1 is compared too, so both masters survive the round trip.
  EXPECT_EQ(Nodes(*rebuilt, 1), Nodes(c, 1));
  EXPECT_EQ(CONTOUR::FromSegments(2, list, 1)->nodeCount, 0);
}

TEST(DuplicateSelection, TheCopyComesFirstSelectedAtTheOffset) {
  OptionsGuard options;
  options->DuplicateX = 30;
  options->DuplicateY = -20;
  for (int32_t masters : {1, 2}) {
    SCOPED_TRACE(masters);
    GLYPH g(masters);
    // Nodes 0-3 form the first square and nodes 4-7 the second. Only the second square is
    // selected.
    Square(g, 0, 0);
    Square(g, 500, 0);
    Select(g, {4, 5, 6, 7});
    // Node 5 belongs to the selected square. The four copied nodes are inserted in front of the
    // originals, so this node moves to index 9.
    g.handleNode = 5;
    ASSERT_EQ(g.DuplicateSelection(), 1);
    ASSERT_EQ(g.nodeCount, 12);
    // The copy, shifted by (30, -20), fills the first four places with headers 0411/0401. The
    // square that was selected now carries the same headers as the unselected one.
    EXPECT_EQ(Nodes(g), (Nodes_{"0411:530,-20", "0401:630,-20", "0401:630,80", "0401:530,80",
                                "0011:0,0", "0001:100,0", "0001:100,100", "0001:0,100",
                                "0011:500,0", "0001:600,0", "0001:600,100", "0001:500,100"}));
    EXPECT_EQ(g.handleNode, 9);  // the handle stays on its node
    GLYPH none(masters);
    Square(none, 0, 0);
    // With no node selected, nothing is duplicated: the call returns 0 and the glyph keeps its
    // four nodes.
    EXPECT_EQ(none.DuplicateSelection(), 0);
    EXPECT_EQ(none.nodeCount, 4);
  }
}

}  // namespace
