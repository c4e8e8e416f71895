// The outline optimiser: straightening, node removal, curve merging,
// tangent alignment and quadratic outlines.
#include "outline/fitting/outline_optimizer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "model/glyph/glyph.h"
#include "model/glyph/hints.h"
#include "tests/outline/edit/outline_fixture.h"

namespace {

using edit_test::Add;
using edit_test::Pt;
using edit_test::Types;

std::vector<uint8_t> Bytes(const CONTOUR& c) { return std::vector<uint8_t>(c.data, c.data + c.used); }

// Optimises master 0 with the Optimize command's default levels.
int32_t RunCommand(GLYPH& g, int32_t reduce = 2, int32_t align = 2) {
  OUTLINE_OPTIMIZER o;
  o.params = OPTIMIZER_PARAMS::FromLevels(reduce, align);
  EXPECT_EQ(o.SetGlyph(&g), 1);
  return o.Optimize(0);
}

TEST(OutlineOptimizer, LevelsGiveTheCommandSettings) {
  const OPTIMIZER_PARAMS p = OPTIMIZER_PARAMS::FromLevels(2, 2);
  EXPECT_DOUBLE_EQ(p.tolerance, 10.0);
  EXPECT_EQ(p.pointTolerance, 3);
  EXPECT_NEAR(p.maxSlope, 0.06, 1e-12);
  EXPECT_EQ(OPTIMIZER_PARAMS::FromLevels(0, 0).pointTolerance, 0);
  EXPECT_DOUBLE_EQ(OPTIMIZER_PARAMS::ForBlending().maxSlope, 0.0);
}

struct StraightenCase {
  const char* name;
  SHORTPOINT a, b;        // the nearly horizontal line A -> B
  int32_t hintPosition;   // a horizontal hint from here, width 100 (0: none)
  double maxSlope;        // < 0: the command's default
  SHORTPOINT wantA, wantB;
};

TEST(OutlineOptimizer, StraightensNearlyHorizontalLines) {
  const StraightenCase cases[] = {
      {"slope 0.025 ends on the baseline", {0, 0}, {400, 10}, 0, -1, {0, 0}, {400, 0}},
      {"the baseline end stays put", {400, 10}, {0, 0}, 0, -1, {400, 0}, {0, 0}},
      {"the far end takes the near end", {100, 300}, {500, 310}, 0, -1, {100, 300}, {500, 300}},
      {"a hint's top edge is kept", {100, 300}, {500, 310}, 210, -1, {100, 310}, {500, 310}},
      {"too short a run", {100, 300}, {112, 301}, 0, -1, {100, 300}, {112, 301}},
      {"too steep", {100, 300}, {500, 330}, 0, -1, {100, 300}, {500, 330}},
      {"maximum slope 0", {0, 0}, {400, 10}, 0, 0.0, {0, 0}, {400, 10}},
  };
  for (const StraightenCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A, B, then a box far above so that the other segments are exact.
    GLYPH g(1);
    Add(g, nMOVE, {c.a});
    Add(g, nLINE, {c.b});
    Add(g, nLINE, {{c.b.x, 2000}});
    Add(g, nLINE, {{c.a.x, 2000}});
    if (c.hintPosition != 0) {
      g.hints = std::make_unique<GLYPH_HINTS>(1);
      const SHINT hint(c.hintPosition, 100);
      g.hints->horizontalHints->Append(&hint, 1);
    }
    OUTLINE_OPTIMIZER o;
    o.params = OPTIMIZER_PARAMS::FromLevels(2, 2);
    if (c.maxSlope >= 0) o.params.maxSlope = c.maxSlope;
    ASSERT_EQ(o.SetGlyph(&g), 1);
    o.Optimize(0);
    ASSERT_EQ(Types(g), "MLLL");
    EXPECT_EQ(Pt(g, 0), c.wantA);
    EXPECT_EQ(Pt(g, 1), c.wantB);
  }
}

TEST(OutlineOptimizer, ClosingSegmentIsStraightenedToo) {
  // The closing segment from (0, 1000) back to (8, 0) is nearly vertical.
  GLYPH g(1);
  Add(g, nMOVE, {{8, 0}});
  Add(g, nLINE, {{500, 0}});
  Add(g, nLINE, {{500, 1000}});
  Add(g, nLINE, {{0, 1000}});
  RunCommand(g);
  EXPECT_EQ(Pt(g, 0), SHORTPOINT(0, 0));
  EXPECT_EQ(Pt(g, 3), SHORTPOINT(0, 1000));
}

TEST(OutlineOptimizer, OneWalkRemovesTheFirstAndThirdOfThreeCollinearNodes) {
  GLYPH g(1);
  Add(g, nMOVE, {{0, 0}});
  Add(g, nLINE, {{100, 0}});
  Add(g, nLINE, {{200, 0}});
  Add(g, nLINE, {{300, 0}});
  Add(g, nLINE, {{400, 0}});
  Add(g, nLINE, {{400, 100}});
  Add(g, nLINE, {{0, 100}});
  RunCommand(g);
  ASSERT_EQ(Types(g), "MLLLL");
  EXPECT_EQ(Pt(g, 1), SHORTPOINT(200, 0));
  EXPECT_EQ(Pt(g, 2), SHORTPOINT(400, 0));
}

TEST(OutlineOptimizer, LineNodeOffTheLineInOneMasterStays) {
  // Master 1 (1000 to the right) bends at the middle node by 40 units.
  GLYPH g(2);
  Add(g, nMOVE, {{0, 0}});
  Add(g, nLINE, {{200, 0}});
  Add(g, nLINE, {{400, 0}});
  Add(g, nLINE, {{400, 100}});
  g.GetNode(1)->Point(2, 0, 1) = SHORTPOINT(1200, 40);
  RunCommand(g);
  EXPECT_EQ(Types(g), "MLLL");
}

SHORTPOINT S(const IPoint& p) { return SHORTPOINT(int16_t(p.x), int16_t(p.y)); }

CURVE Arc() { return CURVE({0, 0}, {0, 300}, {100, 500}, {400, 500}); }

TEST(OutlineOptimizer, TwoHalvesOfOneCurveMergeInEveryMaster) {
  const CURVE left = Arc().SplitLeft(0.5), right = Arc().SplitRight(0.5);
  GLYPH g(2);
  Add(g, nMOVE, {{0, 0}});
  Add(g, nCURVE, {S(left.p3), S(left.p1), S(left.p2)});
  Add(g, nCURVE, {{400, 500}, S(right.p1), S(right.p2)});
  Add(g, nLINE, {{400, 0}});
  OUTLINE_OPTIMIZER o;
  o.params = OPTIMIZER_PARAMS::ForBlending();
  ASSERT_EQ(o.SetGlyph(&g), 1);
  o.Optimize(0);
  ASSERT_EQ(Types(g), "MCL");
  for (int32_t m = 0; m < 2; m++) {
    SCOPED_TRACE(m);
    EXPECT_EQ(Pt(g, 1, 0, m), SHORTPOINT(400 + 1000 * m, 500));
    // The handles keep the arc's directions and come near its own.
    EXPECT_EQ(Pt(g, 1, 1, m).x, 1000 * m);
    EXPECT_EQ(Pt(g, 1, 2, m).y, 500);
    EXPECT_NEAR(Pt(g, 1, 1, m).y, 300, 25);
    EXPECT_NEAR(Pt(g, 1, 2, m).x, 100 + 1000 * m, 25);
  }
}

TEST(OutlineOptimizer, CurvesTurningBackAreNotMerged) {
  // Up and right, then down and right: y turns back at the shared node.
  GLYPH g(1);
  Add(g, nMOVE, {{0, 0}});
  Add(g, nCURVE, {{200, 300}, {0, 200}, {100, 300}});
  Add(g, nCURVE, {{400, 0}, {300, 300}, {400, 200}});
  RunCommand(g);
  EXPECT_EQ(Types(g), "MCC");
  EXPECT_EQ(Pt(g, 1), SHORTPOINT(200, 300));
}

TEST(OutlineOptimizer, CurveAfterALineTurnsToContinueIt) {
  // The curve leaves the vertical line with a handle 1 unit off its direction.
  GLYPH g(1);
  Add(g, nMOVE, {{0, 0}});
  Add(g, nLINE, {{0, 400}});
  Add(g, nCURVE, {{200, 700}, {1, 600}, {100, 700}});
  Add(g, nLINE, {{200, 0}});
  RunCommand(g);
  ASSERT_EQ(Types(g), "MLCL");
  EXPECT_EQ(Pt(g, 2, 1).x, 0);
  EXPECT_EQ(Pt(g, 2), SHORTPOINT(200, 700));
  EXPECT_NEAR(Pt(g, 2, 1).y, 600, 4);
}

TEST(OutlineOptimizer, QuadraticOutlinesComeBackQuadraticOnOneMasterAndUntouchedOnTwo) {
  for (int32_t masters : {1, 2}) {
    SCOPED_TRACE(masters);
    GLYPH g(masters);
    Add(g, nMOVE, {{0, 0}});
    Add(g, nLINE, {{400, 6}});
    Add(g, nLINE, {{400, 100}});
    Add(g, nOFF, {{400, 400}});
    Add(g, nLINE, {{0, 400}});
    const std::vector<uint8_t> before = Bytes(g);
    RunCommand(g);
    if (masters == 2) {
      EXPECT_EQ(Bytes(g), before);
      continue;
    }
    EXPECT_TRUE(g.HasSplineNodes());
    EXPECT_FALSE(g.HasCurveNodes());
    // The nearly flat bottom became exact on the way.
    EXPECT_EQ(Pt(g, 1).y, 0);
  }
}

TEST(OutlineOptimizer, AnswersWhetherNodesWereAddedAtExtrema) {
  GLYPH g(1);
  Add(g, nMOVE, {{0, 0}});
  Add(g, nCURVE, {{400, 0}, {0, 400}, {400, 400}});
  EXPECT_EQ(RunCommand(g), 1);
  EXPECT_EQ(g.nodeCount, 3);
  GLYPH empty(1);
  OUTLINE_OPTIMIZER o;
  EXPECT_EQ(o.SetGlyph(nullptr), 0);
  EXPECT_EQ(o.Optimize(0), 0);
  ASSERT_EQ(o.SetGlyph(&empty), 1);
  EXPECT_EQ(o.Optimize(0), 0);
}

TEST(OutlineOptimizer, LargeCoordinatesDoNotWrap) {
  // Four times 9000 does not fit in 16 bits; the outline must survive.
  GLYPH g(1);
  Add(g, nMOVE, {{9000, 9000}});
  Add(g, nLINE, {{9400, 9010}});
  Add(g, nLINE, {{9400, 9600}});
  Add(g, nLINE, {{9000, 9600}});
  RunCommand(g);
  ASSERT_EQ(Types(g), "MLLL");
  EXPECT_EQ(Pt(g, 0), SHORTPOINT(9000, 9000));
  EXPECT_EQ(Pt(g, 1), SHORTPOINT(9400, 9000));
  EXPECT_EQ(Pt(g, 2), SHORTPOINT(9400, 9600));
}

}  // namespace

namespace {

TEST(OptimizeGlyph, OnlyContoursWithASelectedNodeChange) {
  // Two equal boxes with a nearly flat bottom; a node of the second is selected.
  GLYPH g(1);
  for (int32_t x : {0, 1000}) {
    Add(g, nMOVE, {{int16_t(x), 0}});
    Add(g, nLINE, {{int16_t(x + 400), 10}});
    Add(g, nLINE, {{int16_t(x + 400), 500}});
    Add(g, nLINE, {{int16_t(x), 500}});
  }
  g.GetNode(5)->header |= nSELECTED;
  OptimizeGlyph(g, 0, OPTIMIZER_PARAMS::FromLevels(2, 2));
  ASSERT_EQ(Types(g), "MLLLMLLL");
  EXPECT_EQ(Pt(g, 1), SHORTPOINT(400, 10));
  EXPECT_EQ(Pt(g, 5), SHORTPOINT(1400, 0));
  // Without a selection every contour takes part, in every master for -1.
  GLYPH two(2);
  Add(two, nMOVE, {{0, 0}});
  Add(two, nLINE, {{400, 10}});
  Add(two, nLINE, {{400, 500}});
  Add(two, nLINE, {{0, 500}});
  OptimizeGlyph(two, -1, OPTIMIZER_PARAMS::FromLevels(2, 2));
  EXPECT_EQ(Pt(two, 1, 0, 0), SHORTPOINT(400, 0));
  EXPECT_EQ(Pt(two, 1, 0, 1), SHORTPOINT(1400, 0));
}

}  // namespace
