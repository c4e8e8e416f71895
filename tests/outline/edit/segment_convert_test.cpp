// Segment conversions: lines to curves, quadratic runs to cubics, arc handles.
#include <gtest/gtest.h>

#include <vector>

#include "model/fitting/bspline_to_curve.h"
#include "model/glyph/viewport.h"
#include "tests/outline/edit/outline_fixture.h"

namespace {

using edit_test::Add;
using edit_test::Pt;
using edit_test::Types;

// Copies the used bytes of the contour's node storage, so a test can show that a refused call left
// the whole outline byte for byte as it was, not just that it returned 0.
std::vector<uint8_t> Bytes(const CONTOUR& c) { return std::vector<uint8_t>(c.data, c.data + c.used); }

// Worked numbers for the 30000-unit line: mode 0 gives 30000 × 0.3333 = 9999 and 30000 × 0.6666 =
// 19998 on the chord, while mode 1 puts the handles on the two end points (0, 0) and (30000, 0).
TEST(LineToCurve, HandlesOnTheChordOrOnTheEnds) {
  // The factors are 0.3333 and 0.6666, not thirds; master 1 lies 1000 to the right.
  struct Case {
    int32_t mode;
    SHORTPOINT p1, p2;
  } cases[] = {{0, {9999, 0}, {19998, 0}}, {1, {0, 0}, {30000, 0}}};
  for (const Case& c : cases) {
    GLYPH g(2);
    Add(g, nMOVE, {{0, 0}});
    Add(g, nLINE | nSELECTED, {{30000, 0}});
    Add(g, nLINE, {{30000, 500}});
    // LineToCurve takes the node index by reference; converting node 1 in place leaves it at 1,
    // while converting a closing segment moves it to the new curve's index.
    int32_t i = 1;
    ASSERT_EQ(g.LineToCurve(nullptr, i, c.mode), 1);
    EXPECT_EQ(i, 1);
    EXPECT_EQ(Types(g), "MCL");
    // The node keeps its selection mark while its type turns from line to curve.
    EXPECT_EQ(g.GetNode(1)->header, nCURVE | nSELECTED);
    // Point 0 of a curve node is its on-curve end, and points 1 and 2 are its handles, in master 0
    // or 1 as the last argument says.
    EXPECT_EQ(Pt(g, 1, 0, 0), SHORTPOINT(30000, 0));
    EXPECT_EQ(Pt(g, 1, 1, 0), c.p1) << c.mode;
    EXPECT_EQ(Pt(g, 1, 2, 0), c.p2) << c.mode;
    EXPECT_EQ(Pt(g, 1, 1, 1), SHORTPOINT(c.p1.x + 1000, 0)) << c.mode;
    EXPECT_EQ(Pt(g, 1, 2, 1), SHORTPOINT(c.p2.x + 1000, 0)) << c.mode;
  }
}

TEST(LineToCurve, RefusesWhatHasNoStraightSegment) {
  GLYPH g(2);
  Add(g, nMOVE | nOPEN, {{0, 0}});
  Add(g, nLINE, {{0, 0}});  // length 0
  Add(g, nCURVE, {{90, 0}, {30, 10}, {60, 10}});
  Add(g, nMOVE, {{500, 500}});  // a contour of one node: closing segment of length 0
  const std::vector<uint8_t> before = Bytes(g);
  // Each index is refused for its own reason: -1 and 4 lie outside the four nodes, node 0 starts
  // an open contour with no closing segment, node 1 has zero length, node 2 is already a curve,
  // and node 3's closing segment has zero length.
  for (int32_t node : {-1, 0, 1, 2, 3, 4}) {
    int32_t i = node;
    EXPECT_EQ(g.LineToCurve(nullptr, i, 0), 0) << node;
    EXPECT_EQ(Bytes(g), before) << node;
  }
}

// Index 0 names the closing segment from (300, 300) back to (0, 0); the contour is rotated so that
// node 1 becomes the move node and the closing segment becomes an explicit curve at its end.
TEST(LineToCurve, ClosingSegmentAfterALineMovesTheStart) {
  GLYPH g(2);
  Add(g, nMOVE | nSELECTED, {{0, 0}});
  Add(g, nLINE, {{300, 0}});
  Add(g, nLINE, {{300, 300}});
  Add(g, nMOVE, {{900, 900}});
  Add(g, nLINE, {{950, 900}});
  // The handle node sits in the second contour, so the rotation inside the first contour must not
  // shift it.
  g.handleNode = 4;
  int32_t i = 0;
  ASSERT_EQ(g.LineToCurve(nullptr, i, 0), 1);
  // The index follows the conversion to the new curve, now the third node of the rotated contour.
  EXPECT_EQ(i, 2);
  EXPECT_EQ(Types(g), "MLCML");
  EXPECT_EQ(g.GetNode(0)->header, nMOVE);
  EXPECT_EQ(Pt(g, 0), SHORTPOINT(300, 0));
  EXPECT_EQ(Pt(g, 1), SHORTPOINT(300, 300));
  EXPECT_EQ(g.GetNode(2)->header, nCURVE | nSELECTED);
  EXPECT_EQ(Pt(g, 2, 0, 1), SHORTPOINT(1000, 0));  // ends at the old start
  // The handles lie on the chord from (300, 300) to (0, 0): 300 − 0.3333 × 300 ≈ 200 and 300 −
  // 0.6666 × 300 ≈ 100.
  EXPECT_EQ(Pt(g, 2, 1, 0), SHORTPOINT(200, 200));
  EXPECT_EQ(Pt(g, 2, 2, 0), SHORTPOINT(100, 100));
  EXPECT_EQ(g.handleNode, 4);  // the other contour's node keeps its index
}

// With a curve after the move node, the contour is not rotated; instead a curve node is added at
// its end, so the node count grows from two to three.
TEST(LineToCurve, ClosingSegmentBeforeACurveKeepsTheMoveNode) {
  GLYPH g(1);
  Add(g, nMOVE, {{0, 0}});
  Add(g, nCURVE, {{300, 300}, {100, 0}, {300, 100}});
  int32_t i = 0;
  ASSERT_EQ(g.LineToCurve(nullptr, i, 1), 1);
  EXPECT_EQ(i, 2);
  EXPECT_EQ(Types(g), "MCC");
  EXPECT_EQ(Pt(g, 0), SHORTPOINT(0, 0));
  EXPECT_EQ(Pt(g, 2), SHORTPOINT(0, 0));
  // Mode 1 puts the handles on the ends: (300, 300), the last node, and (0, 0), the start.
  EXPECT_EQ(Pt(g, 2, 1), SHORTPOINT(300, 300));
  EXPECT_EQ(Pt(g, 2, 2), SHORTPOINT(0, 0));
}

TEST(SplineRunToCurves, OneOffCurvePointGivesTheExactCubicInEachMaster) {
  GLYPH g(2);
  Add(g, nMOVE, {{0, 0}});
  Add(g, nOFF, {{300, 600}});
  Add(g, nLINE | nSELECTED, {{600, 0}});
  // Master 1 has its own control point.
  g.GetNode(1)->Point(2, 0, 1) = SHORTPOINT(1300, 900);
  // The line after the run converts the run.
  int32_t i = 2;
  // Index 2 is the line that ends the run, and converting it turns the quadratic run before it
  // into one cubic in every master.
  ASSERT_EQ(g.LineToCurve(nullptr, i, 0), 1);
  EXPECT_EQ(Types(g), "MC");
  EXPECT_EQ(g.GetNode(1)->header, nCURVE | nSELECTED);
  // The exact cubic of a quadratic puts each handle two thirds of the way toward the control
  // point: (0, 0) + 2/3 × (300, 600) = (200, 400) and (600, 0) + 2/3 × (−300, 600) = (400, 400).
  EXPECT_EQ(Pt(g, 1, 1, 0), SHORTPOINT(200, 400));
  EXPECT_EQ(Pt(g, 1, 2, 0), SHORTPOINT(400, 400));
  EXPECT_EQ(Pt(g, 1, 0, 0), SHORTPOINT(600, 0));
  // Master 1 runs from (1000, 0) through its own control point (1300, 900) to (1600, 0), giving
  // handles at (1200, 600) and (1400, 600).
  EXPECT_EQ(Pt(g, 1, 1, 1), SHORTPOINT(1200, 600));
  EXPECT_EQ(Pt(g, 1, 2, 1), SHORTPOINT(1400, 600));
  EXPECT_EQ(Pt(g, 1, 0, 1), SHORTPOINT(1600, 0));
}

TEST(SplineRunToCurves, ARunThatClosesAtTheMoveNode) {
  // One on-curve point and off-curve points only; the implied midpoints lie
  // above 16383, where a 16-bit sum would wrap.
  GLYPH g(1);
  Add(g, nMOVE, {{20000, 0}});
  Add(g, nOFF, {{30000, 0}});
  Add(g, nOFF, {{30000, 30000}});
  Add(g, nOFF, {{20000, 30000}});
  Add(g, nMOVE, {{0, 0}});
  Add(g, nLINE, {{10, 0}});
  g.handleNode = 5;
  // Index 2 names an off-curve point inside the run; the three off-curve points yield three curves
  // that meet at the implied midpoints (30000, 15000) and (25000, 30000), and the last closes on
  // the start.
  ASSERT_EQ(g.SplineRunToCurves(nullptr, 2), 1);
  EXPECT_EQ(Types(g), "MCCCML");
  EXPECT_EQ(Pt(g, 1), SHORTPOINT(30000, 15000));
  EXPECT_EQ(Pt(g, 2), SHORTPOINT(25000, 30000));
  EXPECT_EQ(Pt(g, 3), SHORTPOINT(20000, 0));  // closes on the start point
  // First curve: (20000, 0) + 2/3 × (10000, 0) = (26667, 0), and (30000, 15000) + 2/3 × (0,
  // −15000) = (30000, 5000).
  EXPECT_EQ(Pt(g, 1, 1), SHORTPOINT(26667, 0));
  EXPECT_EQ(Pt(g, 1, 2), SHORTPOINT(30000, 5000));
  // Three off-curve nodes became three curve nodes, so the second contour's indices stay the same.
  EXPECT_EQ(g.handleNode, 5);
  // Not an off-curve point: nothing.
  EXPECT_EQ(g.SplineRunToCurves(nullptr, 1), 0);
}

// For an off-curve node, the start is the on-curve node before its run and the end is the run's
// last off-curve node; an on-curve node gives itself for both. Index 9, past the five nodes, is
// pinned at start 3 and end 9.
TEST(SplineRunToCurves, RunBounds) {
  GLYPH g(1);
  Add(g, nMOVE, {{0, 0}});
  Add(g, nOFF, {{10, 10}});
  Add(g, nOFF, {{20, 10}});
  Add(g, nLINE, {{30, 0}});
  Add(g, nOFF, {{40, 10}});
  struct Case {
    int32_t i, start, end;
  } cases[] = {{0, 0, 0}, {1, 0, 2}, {2, 0, 2}, {3, 3, 3}, {4, 3, 4}, {9, 3, 9}};
  for (const Case& c : cases) {
    EXPECT_EQ(g.GetSplineRunStart(c.i), c.start) << c.i;
    EXPECT_EQ(g.GetSplineRunEnd(c.i), c.end) << c.i;
  }
}

TEST(SplineRunToCurves, AContourInItsErrorStateChangesNothing) {
  GLYPH g(1);
  Add(g, nMOVE, {{0, 0}});
  Add(g, nOFF, {{10, 10}});
  Add(g, nOFF, {{20, 10}});
  Add(g, nLINE, {{30, 0}});
  const std::vector<uint8_t> before = Bytes(g);
  // With the contour's error set, the conversion returns 0 and writes nothing.
  g.error = CONTOUR_NO_MEMORY;
  EXPECT_EQ(g.SplineRunToCurves(nullptr, 1), 0);
  EXPECT_EQ(Bytes(g), before);
}

TEST(SplineRunToCurves, MastersThatFitDifferentlyOrNoMemoryChangeNothing) {
  // Master 0 is one quadratic split in two (one cubic); master 1 zigzags
  // and needs more cubics: the masters cannot match node for node.
  GLYPH g(2);
  Add(g, nMOVE, {{0, 0}});
  Add(g, nOFF, {{100, 100}});
  Add(g, nOFF, {{300, 100}});
  Add(g, nLINE, {{400, 0}});
  // Master 1's control points zigzag far from master 0's, so its fit needs a different number of
  // cubics.
  g.GetNode(1)->Point(2, 0, 1) = SHORTPOINT(2000, 3000);
  g.GetNode(2)->Point(2, 0, 1) = SHORTPOINT(1000, -3000);
  const std::vector<uint8_t> before = Bytes(g);
  EXPECT_EQ(g.SplineRunToCurves(nullptr, 1), 0);
  EXPECT_EQ(Bytes(g), before);

  // Masters that match each keep their own fitted cubic.
  GLYPH h(2);
  Add(h, nMOVE, {{0, 0}});
  Add(h, nOFF, {{100, 100}});
  Add(h, nOFF, {{300, 100}});
  Add(h, nLINE, {{400, 0}});
  const std::vector<uint8_t> fits = Bytes(h);
  struct NoMemory {
    static void* Realloc(void*, size_t) { return nullptr; }
  };
  // The static reallocate hook is swapped for one that always fails, and restored before any
  // check, so later tests see the real allocator.
  auto* saved = BSPLINE_TO_CURVE::reallocate;
  BSPLINE_TO_CURVE::reallocate = NoMemory::Realloc;
  const int32_t starved = h.SplineRunToCurves(nullptr, 2);
  BSPLINE_TO_CURVE::reallocate = saved;
  EXPECT_EQ(starved, 0);
  // A failed allocation also leaves the bytes unchanged, and the same call then succeeds once
  // memory is back.
  EXPECT_EQ(Bytes(h), fits);
  ASSERT_EQ(h.SplineRunToCurves(nullptr, 2), 1);
  EXPECT_EQ(Types(h), "MC");
  for (int32_t k = 0; k < 2; k++) {
    // The two quadratics through the implied midpoint (200, 100) fit one cubic with handles at 400
    // / 3 ≈ 133 and 800 / 3 ≈ 267 along x; each master is offset by 1000 × k.
    EXPECT_EQ(Pt(h, 1, 1, k), SHORTPOINT(133 + 1000 * k, 133)) << k;
    EXPECT_EQ(Pt(h, 1, 2, k), SHORTPOINT(267 + 1000 * k, 133)) << k;
    EXPECT_EQ(Pt(h, 1, 0, k), SHORTPOINT(400 + 1000 * k, 0)) << k;
  }
}

TEST(FitArcHandles, ReshapesTowardAnArcOrRefuses) {
  GLYPH g(2);
  Add(g, nMOVE, {{0, 0}});
  // From (0, 0), the start tangent points up toward (0, 100) and the end tangent arrives level
  // from (900, 1000): a quarter of radius 1000.
  Add(g, nCURVE, {{1000, 1000}, {0, 100}, {900, 1000}});   // a quarter, handles too short
  Add(g, nCURVE, {{2000, 1000}, {1000, 1100}, {2000, 1100}});  // parallel end tangents
  VIEWPORT view(1, nullptr, 0x3, nullptr, 0, 0);
  const std::vector<uint8_t> before = Bytes(g);
  // Node 2 is refused because its two handles point the same way and give no arc.
  EXPECT_EQ(g.FitArcHandles(&view, 2), 0);
  EXPECT_EQ(Bytes(g), before);
  // A viewport built with −1 instead of 1 as its first argument is refused, and the outline is
  // left unchanged.
  VIEWPORT blend(-1, nullptr, 0x3, nullptr, 0, 0);
  EXPECT_EQ(g.FitArcHandles(&blend, 1), 0);
  EXPECT_EQ(Bytes(g), before);
  ASSERT_EQ(g.FitArcHandles(&view, 1), 1);
  // Only master 1 changes: 0.55197 of the radius along each tangent.
  EXPECT_EQ(Pt(g, 1, 1, 1), SHORTPOINT(1000, 552));
  // In master 1, the end (2000, 1000) minus 552 gives 1448.
  EXPECT_EQ(Pt(g, 1, 2, 1), SHORTPOINT(1448, 1000));
  EXPECT_EQ(Pt(g, 1, 1, 0), SHORTPOINT(0, 100));
  EXPECT_EQ(Pt(g, 1, 2, 0), SHORTPOINT(900, 1000));
}

}  // namespace
