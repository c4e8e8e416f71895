// Inserting and deleting nodes, and straightening curves.
#include <gtest/gtest.h>

#include <cmath>

#include "model/geometry/curve.h"
#include "model/glyph/glyph_program.h"
#include "model/glyph/hints.h"
#include "model/glyph/viewport.h"
#include "tests/outline/edit/outline_fixture.h"

namespace {

using edit_test::Add;
using edit_test::L;
using edit_test::Pt;
using edit_test::Types;

// Two masters; per the note below, master 1 sits a thousand units to the right. Halving (0, 0) to
// (5, 3) gives (2.5, 1.5), stored as (2, 1). Master 1 gives (1002.5, 1.5), stored as (1002, 1). So
// halves round down in each master.
TEST(InsertNode, OnALineInEveryMasterRoundingHalvesDown) {
  GLYPH g(2);
  Add(g, nMOVE, {{0, 0}});
  Add(g, nLINE | nSELECTED, {{5, 3}});
  Add(g, nLINE, {{5, 100}});
  // Segment 1 ends at node 1, so the new node takes index 1 and the old node 1 moves to index 2.
  ASSERT_EQ(g.InsertNode(nullptr, 1, 0.5, 0), 1);
  EXPECT_EQ(Types(g), "MLLL");
  EXPECT_EQ(Pt(g, 1, 0, 0), SHORTPOINT(2, 1));     // (2.5, 1.5)
  EXPECT_EQ(Pt(g, 1, 0, 1), SHORTPOINT(1002, 1));  // master 1: (1000, 0) to (1005, 3)
  // The inserted node carries the line type and the selected mark.
  EXPECT_EQ(g.GetNode(1)->header, nLINE | nSELECTED);
  EXPECT_EQ(Pt(g, 2), SHORTPOINT(5, 3));
  // A segment index past the last node is refused with -1.
  EXPECT_EQ(g.InsertNode(nullptr, 9, 0.5, 0), -1);
}

TEST(InsertNode, OnTheClosingSegment) {
  // Segment 0 is the closing line from (100, 100) back to the start (0, 0). Since t counts from
  // (100, 100), 0.7 gives (30, 30) and 0.3 gives (70, 70).
  for (double t : {0.7, 0.3}) {
    GLYPH g(1);
    Add(g, nMOVE | nSELECTED | nSMOOTH, {{0, 0}});
    Add(g, nLINE, {{100, 0}});
    Add(g, nLINE, {{100, 100}});
    Add(g, nMOVE, {{500, 500}});
    Add(g, nLINE, {{600, 500}});
    // Above one half the new point lies nearer the start and becomes the move node at index 0.
    // Otherwise it is appended as the first contour's last node, at index 3.
    if (t > 0.5) {
      // The new node starts the contour; the old start becomes a plain line.
      ASSERT_EQ(g.InsertNode(nullptr, 0, t, 0), 0);
      EXPECT_EQ(Types(g), "MLLLML");
      EXPECT_EQ(Pt(g, 0), SHORTPOINT(30, 30));
      // Only nMOVE and nSELECTED pass to the new start; the old start's nSMOOTH mark does not.
      EXPECT_EQ(g.GetNode(0)->header, nMOVE | nSELECTED);
      EXPECT_EQ(g.GetNode(1)->header, 0x0001);
    } else {
      ASSERT_EQ(g.InsertNode(nullptr, 0, t, 0), 3);
      EXPECT_EQ(Types(g), "MLLLML");
      EXPECT_EQ(Pt(g, 3), SHORTPOINT(70, 70));
    }
  }
  // A move node that is the outline's last node has no segment.
  GLYPH lone(1);
  Add(lone, nMOVE, {{0, 0}});
  EXPECT_EQ(lone.InsertNode(nullptr, 0, 0.5, 0), -1);
}

TEST(InsertNode, OnACurveKeepsTheShape) {
  GLYPH g(1);
  Add(g, nMOVE, {{0, 0}});
  Add(g, nCURVE, {{300, 0}, {0, 200}, {300, 200}});
  // Keeps the unsplit cubic so that each half can be checked against it.
  const CURVE before(L(Pt(g, 0)), L(Pt(g, 1, 1)), L(Pt(g, 1, 2)),
                     L(Pt(g, 1)));
  ASSERT_EQ(g.InsertNode(nullptr, 1, 0.5, 0), 1);
  EXPECT_EQ(Types(g), "MCC");
  EXPECT_EQ(g.GetNode(1)->header, 0x1023);
  auto curve = [&](int32_t i) {
    return CURVE(L(Pt(g, i - 1)), L(Pt(g, i, 1)), L(Pt(g, i, 2)),
                 L(Pt(g, i)));
  };
  // Twenty-one samples: half 1 at u must match the old curve at u/2, and half 2 must match it at
  // 0.5 + u/2, each within one unit.
  for (int32_t s = 0; s <= 20; s++) {
    const double u = s / 20.0;
    const auto a = curve(1).PointAt(u);
    const auto b = before.PointAt(u / 2);
    EXPECT_NEAR(a.x, b.x, 1.0) << u;
    EXPECT_NEAR(a.y, b.y, 1.0) << u;
    const auto c = curve(2).PointAt(u);
    const auto d = before.PointAt(0.5 + u / 2);
    EXPECT_NEAR(c.x, d.x, 1.0) << u;
    EXPECT_NEAR(c.y, d.y, 1.0) << u;
  }
}

TEST(InsertNode, OnAQuadraticRun) {
  // An on-curve point, two off-curve points, then `after`: two implied quadratics meeting at (100,
  // 50), the midpoint of (100, 0) and (100, 100).
  auto build = [](GLYPH& g, uint16_t after) {
    Add(g, nMOVE, {{0, 0}});
    Add(g, nOFF, {{100, 0}});
    Add(g, nOFF, {{100, 100}});
    Add(g, after, {{0, 100}});
  };
  {
    // Near the end with another off-curve point next: the implied midpoint.
    GLYPH g(1);
    build(g, nLINE);
    // t = 0.97 lies near the segment's end, so no split is made. Instead the implied midpoint
    // (100, 50) becomes an explicit line node at index 2.
    ASSERT_EQ(g.InsertNode(nullptr, 1, 0.97, 0), 2);
    EXPECT_EQ(Types(g), "MOLOL");
    EXPECT_EQ(Pt(g, 2), SHORTPOINT(100, 50));
  }
  {
    // Near the end before a line: nothing to make explicit.
    GLYPH g(1);
    build(g, nLINE);
    // The index still comes back although the outline is unchanged.
    EXPECT_EQ(g.InsertNode(nullptr, 2, 0.97, 0), 2);
    EXPECT_EQ(Types(g), "MOOL");
  }
  {
    // Inside: new off-curve point, new on-curve point, the old one.
    GLYPH g(1);
    build(g, nLINE);
    // Splitting the first quadratic at 0.5 puts new off-curve points at its legs' midpoints, (50,
    // 0) and (100, 25), with the on-curve point between them.
    ASSERT_EQ(g.InsertNode(nullptr, 1, 0.5, 0), 2);
    EXPECT_EQ(Types(g), "MOLOOL");
    EXPECT_EQ(Pt(g, 1), SHORTPOINT(50, 0));
    EXPECT_EQ(Pt(g, 2), SHORTPOINT(75, 12));  // (0,0) (100,0) (100,50) at 0.5: (75, 12.5)
    EXPECT_EQ(Pt(g, 3), SHORTPOINT(100, 25));
  }
  {
    // A leg of the control polygon (mode 3): an off-curve point on it.
    GLYPH g(1);
    build(g, nLINE);
    // Mode 3 places the point on the leg from (100, 0) to (100, 100); a quarter along is (100,
    // 25).
    ASSERT_EQ(g.InsertNode(nullptr, 2, 0.25, 3), 2);
    EXPECT_EQ(Types(g), "MOOOL");
    EXPECT_EQ(Pt(g, 2), SHORTPOINT(100, 25));
    // The closing leg runs from (0, 100) back to (0, 0), so 0.5 gives (0, 50).
    ASSERT_EQ(g.InsertNode(nullptr, 0, 0.5, 3), 5);  // the closing leg, after the last node
    EXPECT_EQ(Pt(g, 5), SHORTPOINT(0, 50));
  }
  {
    // A run ending in a curve forms no quadratic: nothing is inserted.
    GLYPH g(1);
    Add(g, nMOVE, {{0, 0}});
    Add(g, nOFF, {{100, 0}});
    Add(g, nCURVE, {{0, 100}, {100, 100}, {50, 100}});
    // The index is returned even though nothing is inserted.
    EXPECT_EQ(g.InsertNode(nullptr, 1, 0.5, 0), 1);
    EXPECT_EQ(Types(g), "MOC");
  }
}

TEST(InsertNode, ReferencesFollowAndTheProgramIsRenumbered) {
  GLYPH g(1);
  Add(g, nMOVE, {{0, 0}});
  Add(g, nLINE, {{100, 0}});
  Add(g, nLINE, {{100, 100}});
  // The handle, the link and the program command below all name node 2, so each must move past the
  // node inserted at index 2.
  g.handleNode = 2;
  g.hints = std::make_unique<GLYPH_HINTS>(1);
  g.hints->verticalLinks = std::make_unique<EXARRAY<HLINK>>();
  HLINK link(0, 2);
  g.hints->verticalLinks->Append(&link, 1);
  REPLACERECORD r(255, 1);
  g.hints->replaceTable.Append(&r, 1);
  TTH_BASIC_INTERPRETER program;
  program.commands.push_back(program.NewCommand(7));
  program.commands[0]->params[0] = 2;
  program.commands[0]->params[1] = -1;
  g.ttProgram.reset(program.WriteProgram(g.ttProgramLength));
  // With a viewport passed, the insertion also widens its bounds, as checked at the end.
  VIEWPORT view(0, nullptr, 0x3, nullptr, 0, 0);
  view.ResetBounds();
  ASSERT_EQ(g.InsertNode(&view, 2, 0.5, 0), 2);
  EXPECT_EQ(g.handleNode, 3);
  EXPECT_EQ(g.hints->verticalLinks->data[0], HLINK(0, 3));
  // The insertion empties the replace table rather than renumbering its record.
  EXPECT_EQ(g.hints->replaceTable.count, 0);
  TTH_BASIC_INTERPRETER after;
  // Reads the rewritten program back to see the node number inside the command renumbered.
  after.ReadProgram(g.ttProgram.get(), g.ttProgramLength, 0);
  ASSERT_EQ(after.commands.size(), 1u);
  EXPECT_EQ(after.commands[0]->params[0], 3);
  EXPECT_FALSE(view.GetBounds()->IsEmpty());
}

TEST(DeleteNode, ACurveBetweenTwoCurvesBecomesOneCurve) {
  GLYPH g(1);
  Add(g, nMOVE, {{0, 0}});
  Add(g, nCURVE, {{100, 100}, {0, 55}, {45, 100}});
  Add(g, nCURVE | nSMOOTH, {{200, 0}, {155, 100}, {200, 55}});
  Add(g, nLINE, {{100, -50}});
  // Deleting node 1 joins its curve with node 2's into one curve that ends at (200, 0) and keeps
  // node 2's header, smooth mark included.
  g.DeleteNode(nullptr, 1, 0);
  EXPECT_EQ(Types(g), "MCL");
  EXPECT_EQ(Pt(g, 1), SHORTPOINT(200, 0));
  EXPECT_EQ(g.GetNode(1)->header, nCURVE | nSMOOTH);
  // The joined curve passes near the deleted node's point.
  const CURVE joined(L(Pt(g, 0)), L(Pt(g, 1, 1)), L(Pt(g, 1, 2)),
                     L(Pt(g, 1)));
  const auto mid = joined.PointAt(0.5);
  // The 8-unit tolerance allows for the joined cubic being fitted to the two curves rather than
  // matching them exactly.
  EXPECT_NEAR(mid.x, 100, 8);
  EXPECT_NEAR(mid.y, 100, 8);
}

TEST(DeleteNode, ANodeInsertedAndDeletedGivesTheCurveBack) {
  // The split halves of one cubic join back into it (within a unit) in
  // every master; the plain fit alone misses by tens of units here.
  for (double t : {0.3, 0.5}) {
    GLYPH g(2);
    Add(g, nMOVE, {{0, 0}});
    Add(g, nCURVE, {{900, 100}, {30, 400}, {600, 500}});
    Add(g, nLINE, {{900, -100}});
    // Splits at t, then deletes the new node 1. The join must restore (30, 400) and (600, 500),
    // shifted by 1000 in x in master 1.
    ASSERT_EQ(g.InsertNode(nullptr, 1, t, 0), 1);
    ASSERT_EQ(Types(g), "MCCL");
    g.DeleteNode(nullptr, 1, 0);
    ASSERT_EQ(Types(g), "MCL");
    for (int32_t k = 0; k < 2; k++) {
      EXPECT_NEAR(Pt(g, 1, 1, k).x, 30 + 1000 * k, 1) << t;
      EXPECT_NEAR(Pt(g, 1, 1, k).y, 400, 1) << t;
      EXPECT_NEAR(Pt(g, 1, 2, k).x, 600 + 1000 * k, 1) << t;
      EXPECT_NEAR(Pt(g, 1, 2, k).y, 500, 1) << t;
    }
  }
}

TEST(DeleteNode, TableOfNeighbourhoods) {
  struct Case {
    const char* what;
    // Each case deletes point `part` of node `node` and compares the type string. Part 2 is a
    // curve's second control point.
    void (*build)(GLYPH&);
    int32_t node, part;
    const char* types;
  } cases[] = {
      {"a line", [](GLYPH& g) {
         Add(g, nMOVE, {{0, 0}});
         Add(g, nLINE, {{100, 0}});
         Add(g, nLINE, {{100, 100}});
       }, 1, 0, "ML"},
      {"the line between a quadratic run and a curve stays", [](GLYPH& g) {
         Add(g, nMOVE, {{0, 0}});
         Add(g, nOFF, {{100, 0}});
         Add(g, nLINE, {{100, 100}});
         Add(g, nCURVE, {{0, 100}, {80, 150}, {20, 150}});
       }, 2, 0, "MOLC"},
      {"a handle of a curve straightens it", [](GLYPH& g) {
         Add(g, nMOVE, {{0, 0}});
         Add(g, nCURVE, {{100, 100}, {0, 50}, {50, 100}});
         Add(g, nLINE, {{100, 0}});
       }, 1, 2, "MLL"},
      {"a curve before a line takes the line's end", [](GLYPH& g) {
         Add(g, nMOVE, {{0, 0}});
         Add(g, nCURVE, {{100, 100}, {0, 50}, {50, 100}});
         Add(g, nLINE, {{200, 0}});
       }, 1, 0, "MC"},
      {"an off-curve point", [](GLYPH& g) {
         Add(g, nMOVE, {{0, 0}});
         Add(g, nOFF, {{100, 0}});
         Add(g, nOFF, {{100, 100}});
       }, 1, 0, "MO"},
      {"a lone move node", [](GLYPH& g) {
         Add(g, nMOVE, {{0, 0}});
         Add(g, nLINE, {{10, 0}});
         Add(g, nMOVE, {{50, 50}});
       }, 2, 0, "ML"},
      {"a node outside the outline", [](GLYPH& g) { Add(g, nMOVE, {{0, 0}}); }, 3, 0, "M"},
  };
  for (const Case& k : cases) {
    GLYPH g(1);
    k.build(g);
    g.DeleteNode(nullptr, k.node, k.part);
    EXPECT_EQ(Types(g), k.types) << k.what;
  }
}

TEST(DeleteNode, AMoveNodeHandsItsHeaderToTheNextLine) {
  GLYPH g(1);
  Add(g, nMOVE | nOPEN | nSELECTED, {{0, 0}});
  Add(g, nLINE, {{100, 0}});
  Add(g, nLINE, {{100, 100}});
  // The line after the start becomes the move node and takes the old header, so the open and
  // selected marks survive.
  g.DeleteNode(nullptr, 0, 0);
  EXPECT_EQ(Types(g), "ML");
  EXPECT_EQ(g.GetNode(0)->header, nMOVE | nOPEN | nSELECTED);
  EXPECT_EQ(Pt(g, 0), SHORTPOINT(100, 0));
}

TEST(DeleteNode, AMoveNodeBeforeACurve) {
  {
    // Open contour: the first curve goes and the contour starts at its end.
    GLYPH g(1);
    Add(g, nMOVE | nOPEN, {{0, 0}});
    Add(g, nCURVE, {{100, 100}, {0, 50}, {50, 100}});
    Add(g, nLINE, {{200, 100}});
    // In an open contour the start's outgoing curve goes with it, so the contour now starts at
    // that curve's end, (100, 100).
    g.DeleteNode(nullptr, 0, 0);
    EXPECT_EQ(Types(g), "ML");
    EXPECT_EQ(Pt(g, 0), SHORTPOINT(100, 100));
  }
  {
    // Closed, last node off the start: the closing line collapses.
    GLYPH g(1);
    Add(g, nMOVE, {{0, 0}});
    Add(g, nCURVE, {{100, 100}, {0, 50}, {50, 100}});
    Add(g, nLINE, {{200, 100}});
    // The former last point (200, 100) becomes the new start, and the curve remains.
    g.DeleteNode(nullptr, 0, 0);
    EXPECT_EQ(Types(g), "MCL");
    EXPECT_EQ(Pt(g, 0), SHORTPOINT(200, 100));
  }
  {
    // Closed with a closing curve on the start: the two curves join.
    GLYPH g(1);
    Add(g, nMOVE, {{0, 0}});
    Add(g, nCURVE, {{100, 100}, {0, 50}, {50, 100}});
    Add(g, nLINE, {{0, 200}});
    Add(g, nCURVE, {{0, 0}, {-50, 150}, {-50, 50}});
    // The closing curve into the start and the first curve out of it become one curve. It ends at
    // (100, 100), which is also the contour's new start.
    g.DeleteNode(nullptr, 0, 0);
    EXPECT_EQ(Types(g), "MLC");
    EXPECT_EQ(Pt(g, 0), SHORTPOINT(100, 100));
    EXPECT_EQ(Pt(g, 2), SHORTPOINT(100, 100));
  }
}

TEST(CurveToLine, FirstAndClosingCurvesOfAContourThatClosesWithACurve) {
  auto build = [](GLYPH& g) {
    Add(g, nMOVE, {{0, 0}});
    Add(g, nCURVE | nSELECTED, {{100, 0}, {30, -30}, {70, -30}});
    Add(g, nLINE, {{100, 100}});
    Add(g, nCURVE, {{0, 0}, {50, 150}, {-50, 50}});
  };
  {
    GLYPH g(1);
    build(g);
    int32_t i = 1;
    // Straightening the first curve moves the start to that curve's end (100, 0) and gives the
    // start the curve's selected mark. The index is reset to 0 so that it names the new start.
    ASSERT_EQ(g.CurveToLine(nullptr, i), 1);
    EXPECT_EQ(i, 0);
    EXPECT_EQ(Types(g), "MLC");
    EXPECT_EQ(g.GetNode(0)->header, nMOVE | nSELECTED);
    EXPECT_EQ(Pt(g, 0), SHORTPOINT(100, 0));
  }
  {
    GLYPH g(1);
    build(g);
    int32_t i = 3;
    ASSERT_EQ(g.CurveToLine(nullptr, i), 1);
    // Straightening the closing curve leaves a line as the last node.
    EXPECT_EQ(Types(g), "MCL");
  }
  {
    GLYPH g(1);
    build(g);
    int32_t i = 0;
    // A move node is refused with 0.
    EXPECT_EQ(g.CurveToLine(nullptr, i), 0);
    i = 2;
    // A line node is accepted with 1 and left as it is.
    ASSERT_EQ(g.CurveToLine(nullptr, i), 1);  // a line stays a line
    EXPECT_EQ(Types(g), "MCLC");
  }
}

}  // namespace
