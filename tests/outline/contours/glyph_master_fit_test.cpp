// One master of a glyph taking another outline's shape: contour matching to
// the reference's order and starts, node-for-node replacement with lines
// and curves meeting, the mask fallback, and zero-length segments.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "model/glyph/glyph.h"
#include "tests/outline/contours/boolean_fixture.h"

using namespace boolean_test;
using overlap_test::AddNodes;
using overlap_test::Rect;
using overlap_test::RectCw;

namespace {

SHORTPOINT P(const CONTOUR& c, int32_t i, int32_t j, int32_t m) {
  return c.GetNode(i)->Point(c.masterCount, j, m);
}

TEST(GlyphMasterFit, CurveMeetingALineGetsHandlesAtThirds) {
  GLYPH g(2);
  AddNodes(g, "M 0 0, C 100 100 200 100 300 0, L 300 -100,", 2);
  CONTOUR c(1);
  AddNodes(c, "M 0 0, L 30000 0, L 30000 -100,");
  ASSERT_EQ(g.SetMasterFromOutline(&c, SHORTPOINT(500, 0), 1, 0x01), 1);
  EXPECT_EQ(P(g, 1, 1, 1), SHORTPOINT(9999, 0));
  EXPECT_EQ(P(g, 1, 2, 1), SHORTPOINT(19998, 0));
  EXPECT_EQ(P(g, 1, 0, 1), SHORTPOINT(30000, 0));
  EXPECT_EQ(P(g, 1, 1, 0), SHORTPOINT(100, 100));  // master 0 keeps its curve
  EXPECT_EQ(g.advance[1].x, 500);
  EXPECT_EQ(g.advance[0].x, 0);
}

TEST(GlyphMasterFit, LineMeetingACurveBecomesACurveInEveryMaster) {
  GLYPH g(2);
  AddNodes(g, "M 0 0, L 600 0, L 600 -100,", 2);
  CONTOUR c(1);
  // Handles at a tenth and two thirds of the control polygon's length.
  AddNodes(c, "M 0 0, C 30 0 200 0 300 0, L 300 -100,");
  ASSERT_EQ(g.SetMasterFromOutline(&c, SHORTPOINT(GLYPH_NO_MASK_METRICS, 0), 1, 0x01), 1);
  ASSERT_TRUE(g.GetNode(1)->IsType(nCURVE));
  EXPECT_EQ(P(g, 1, 1, 1), SHORTPOINT(30, 0));
  EXPECT_EQ(P(g, 1, 2, 1), SHORTPOINT(200, 0));
  EXPECT_EQ(P(g, 1, 0, 1), SHORTPOINT(300, 0));
  EXPECT_EQ(P(g, 1, 1, 0), SHORTPOINT(60, 0));
  EXPECT_EQ(P(g, 1, 2, 0), SHORTPOINT(400, 0));
  EXPECT_EQ(P(g, 1, 0, 0), SHORTPOINT(600, 0));
  EXPECT_EQ(P(g, 2, 0, 1), SHORTPOINT(300, -100));
}

// The nodes of every contour of master m as sets of points, in contour
// order.
std::vector<std::set<std::pair<int, int>>> ContourPoints(const CONTOUR& c, int32_t m) {
  std::vector<std::set<std::pair<int, int>>> out;
  for (int32_t i = 0; i < c.nodeCount; i++) {
    if (c.GetNode(i)->IsType(nMOVE)) out.emplace_back();
    const SHORTPOINT p = P(c, i, 0, m);
    out.back().insert({p.x, p.y});
  }
  return out;
}

TEST(GlyphMasterFit, MatchingReordersAndRestartsTheContours) {
  GLYPH g(2);
  // The right square has a node midway along its foot, so that the two
  // outlines' nodes differ in order.
  AddNodes(g, Rect(0, 0, 100, 100) + "M 300 0, L 350 0, L 400 0, L 400 100, L 300 100,", 2);
  g.mask = std::make_unique<CONTOUR>(2);
  const auto before = ContourPoints(g, 0);
  // The other outline: the right square first, both larger and started at
  // another corner.
  CONTOUR c(1);
  AddNodes(c, "M 450 150, L 300 150, L 300 0, L 375 0, L 450 0, M 150 150, L 0 150, L 0 0, L 150 0,");
  ASSERT_EQ(g.SetMasterFromOutline(&c, SHORTPOINT(GLYPH_NO_MASK_METRICS, 0), 1, 0x02), 1);
  ASSERT_EQ(g.nodeCount, c.nodeCount);
  for (int32_t i = 0; i < c.nodeCount; i++) EXPECT_EQ(P(g, i, 0, 1), P(c, i, 0, 0)) << "node " << i;
  // Master 0 follows the new order with its own squares.
  const auto after = ContourPoints(g, 0);
  ASSERT_EQ(after.size(), 2u);
  EXPECT_EQ(after[0], before[1]);
  EXPECT_EQ(after[1], before[0]);
  EXPECT_EQ(g.mask->nodeCount, 0);
}

TEST(GlyphMasterFit, OutlinesThatCannotBeMatched) {
  struct Case {
    const char* name;
    int32_t flags;
    int32_t answer;
    bool toMask;
    int32_t advance;
  };
  const std::vector<Case> cases = {
      // Matching fails and the contours do not pair for blending either:
      // c goes to the mask, the advance is set.
      {"matching", 0x02 | 0x04, 0, true, 321},
      // Accepting a compatible outline only: c goes to the mask.
      {"accepting", 0x01 | 0x04, 0, true, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    GLYPH g(2);
    AddNodes(g, Rect(0, 0, 100, 100), 2);
    g.mark = 7;
    CONTOUR c(1);
    AddNodes(c, Rect(0, 0, 100, 100) + Rect(300, 0, 400, 100));
    const auto nodes = NodeBytes(g, 0, g.nodeCount - 1);
    EXPECT_EQ(g.SetMasterFromOutline(&c, SHORTPOINT(321, 0), 1, k.flags), k.answer);
    EXPECT_EQ(NodeBytes(g, 0, g.nodeCount - 1), nodes);
    EXPECT_EQ(g.advance[1].x, k.advance);
    if (k.toMask) {
      ASSERT_NE(g.mask, nullptr);
      EXPECT_EQ(g.mask->masterCount, 2);
      EXPECT_EQ(g.mask->nodeCount, 8);
      EXPECT_EQ(P(*g.mask, 4, 0, 1), SHORTPOINT(300, 0));
      EXPECT_EQ(g.maskMetrics[1].x, 321);
      EXPECT_EQ(g.mark, 245);
    } else {
      EXPECT_EQ(g.mask, nullptr);
      EXPECT_EQ(g.mark, 0);
    }
  }
}

TEST(GlyphMasterFit, OneMasterAndEmptyOutlines) {
  GLYPH one(1);
  AddNodes(one, Rect(0, 0, 10, 10));
  CONTOUR c(2);
  AddMasters(c, {Rect(5, 5, 50, 50), Rect(7, 7, 70, 70)});
  ASSERT_EQ(one.SetMasterFromOutline(&c, SHORTPOINT(600, 0), 0, 0), 1);
  EXPECT_EQ(one.masterCount, 1);
  EXPECT_EQ(P(one, 2, 0, 0), SHORTPOINT(50, 50));
  EXPECT_EQ(one.advance[0].x, 600);

  GLYPH empty(2);
  CONTOUR none(1);
  ASSERT_EQ(empty.SetMasterFromOutline(&none, SHORTPOINT(400, 0), 1, 0x04), 1);
  EXPECT_EQ(empty.advance[1].x, 400);
  EXPECT_EQ(empty.mark, 100);
}

TEST(GlyphMasterFit, MatchToReferenceFailsWhenNoStartFits) {
  GLYPH g(1);
  AddNodes(g, "M 0 0, L 100 0, L 100 100, L 0 100,");
  g.GetNode(2)->header |= nSELECTED;
  CONTOUR reference(1);
  // One node more: no start of the glyph's contour pairs with it.
  AddNodes(reference, "M 0 0, L 50 0, L 100 0, L 100 100, L 0 100,");
  const auto nodes = NodeBytes(g, 0, g.nodeCount - 1);
  EXPECT_EQ(g.MatchToReference(&reference, 0, 3), 0);
  EXPECT_EQ(NodeBytes(g, 0, g.nodeCount - 1), nodes);
}

TEST(GlyphMasterFit, ZeroLengthSegmentsGo) {
  struct Case {
    const char* name;
    std::vector<std::string> masters;
    int32_t removed;
    int32_t nodesAfter;
  };
  const std::vector<Case> cases = {
      {"line on its predecessor", {"M 0 0, L 10 0, L 10 0, L 10 10,"}, 1, 3},
      {"zero line in one master only", {"M 0 0, L 10 0, L 10 0,", "M 0 0, L 10 0, L 20 0,"}, 0, 3},
      {"curve of no length", {"M 0 0, L 10 0, C 10 0 10 0 10 0,"}, 1, 2},
      {"curve back to its start", {"M 0 0, L 10 0, C 20 5 20 5 10 0,"}, 0, 3},
      {"line after an off-curve point", {"M 0 0, Q 10 0, L 10 0, L 0 10,"}, 0, 4},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    CONTOUR c(int32_t(k.masters.size()));
    AddMasters(c, k.masters);
    EXPECT_EQ(c.RemoveZeroSegments(), k.removed);
    EXPECT_EQ(c.nodeCount, k.nodesAfter);
  }
}

}  // namespace

namespace {

TEST(GlyphMasterFit, AnOutlineThatCannotBeMatchedIsFittedByBlending) {
  struct Case {
    const char* name;
    int32_t masters;
    int32_t m;
    std::string outline;
  };
  const std::vector<Case> cases = {
      // Another start, an extra node, a curve: no node-for-node match.
      {"2 masters, master 1", 2, 1, "M 300 160, L 0 160, L 0 0, L 150 0, C 250 0 300 50 300 80,"},
      {"4 masters, master 2", 4, 2, "M 300 160, L 0 160, L 0 0, L 150 0, C 250 0 300 50 300 80,"},
      // Drawn the other way round: turned to the glyph's direction first.
      {"2 masters, reversed", 2, 1, RectCw(0, 0, 300, 160)},
      {"4 masters, master 0", 4, 0, "M 150 160, L 0 160, L 0 80, L 0 0, L 150 0,"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    GLYPH g(k.masters);
    AddNodes(g, Rect(0, 0, 100, 100), k.masters);
    const bool clockwise = g.IsTopmostContourClockwise(k.m);
    CONTOUR c(1);
    AddNodes(c, k.outline);
    SHORTRECT want;
    c.GetBounds(&want, 0);
    ASSERT_EQ(g.SetMasterFromOutline(&c, SHORTPOINT(640, 0), k.m, 0x02 | 0x04), 1);
    EXPECT_EQ(g.error, 0);
    EXPECT_EQ(g.mask, nullptr);
    EXPECT_EQ(g.advance[k.m].x, 640);
    for (int32_t m = 0; m < k.masters; ++m) {
      SCOPED_TRACE(m);
      SHORTRECT box;
      g.GetBounds(&box, m);
      EXPECT_EQ(box.left, m == k.m ? want.left : 0);
      EXPECT_EQ(box.right, m == k.m ? want.right : 100);
      EXPECT_EQ(box.bottom, m == k.m ? want.bottom : 100);
      EXPECT_EQ(g.IsTopmostContourClockwise(m), clockwise);
    }
  }
}

}  // namespace

namespace {

// An outline with the glyph's very nodes (quadratic runs among them, and
// shapes far from the glyph's) is taken node for node whatever the flags:
// no contour reordered or restarted, no point dropped or added, the other
// masters untouched and nothing put into the mask.
TEST(GlyphMasterFit, AnOutlineWithTheGlyphsNodesIsTakenNodeForNode) {
  const std::string quadratic =
      "M 0 0, Q 100 -20, L 200 0, Q 220 100, L 200 200, Q 100 220, L 0 200, Q -20 100,"
      "M 50 50, L 50 150, L 150 150, C 160 120 160 80 150 50,";
  const std::string heavier =
      "M 0 0, Q 300 -100, L 600 0, Q 700 300, L 600 600, Q 300 700, L 0 600, Q -100 300,"
      "M 280 280, L 280 320, L 320 320, C 321 310 321 290 320 280,";
  struct Case {
    const char* name;
    int32_t masters;
    int32_t m;
    int32_t flags;
    std::string glyph, outline;
  };
  const std::vector<Case> cases = {
      {"matching asked", 2, 1, 0x02 | 0x04, quadratic, heavier},
      {"fitting asked", 2, 1, 0x00, quadratic, heavier},
      {"compatible only", 2, 1, 0x01, quadratic, heavier},
      {"no matching", 2, 1, 0x20, quadratic, heavier},
      {"4 masters, master 2", 4, 2, 0x02, quadratic, heavier},
      // Its first node where the glyph has its third: as it stands all the
      // same, though matching would start it elsewhere.
      {"another first node", 2, 1, 0x02, Rect(0, 0, 100, 100), "M 300 300, L 0 300, L 0 0, L 300 0,"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    GLYPH g(k.masters);
    AddNodes(g, k.glyph, k.masters);
    const GLYPH before(&g);
    CONTOUR c(1);
    AddNodes(c, k.outline);
    EXPECT_EQ(g.SetMasterFromOutline(&c, SHORTPOINT(640, 0), k.m, k.flags), 1);
    EXPECT_EQ(g.mask, nullptr);
    EXPECT_EQ(g.advance[k.m].x, 640);
    EXPECT_EQ(g.nodeCount, c.nodeCount);
    for (int32_t i = 0; i < std::min(g.nodeCount, c.nodeCount); i++) {
      SCOPED_TRACE(i);
      EXPECT_EQ(g.GetNode(i)->Type(), c.GetNode(i)->Type());
      if (g.GetNode(i)->Type() != c.GetNode(i)->Type()) break;
      for (int32_t j = 0; j < g.GetNode(i)->PointCount(); j++)
        for (int32_t m = 0; m < k.masters; m++)
          EXPECT_EQ(P(g, i, j, m), m == k.m ? P(c, i, j, 0) : P(before, i, j, m));
    }
  }
}

}  // namespace
