// Smoothing a node and toggling its connection.
#include <gtest/gtest.h>

#include <vector>

#include "model/glyph/viewport.h"
#include "tests/outline/edit/outline_fixture.h"

namespace {

using edit_test::Add;
using edit_test::Pt;

// Copies the contour's used bytes, so a test can compare the whole outline before and after a
// call.
std::vector<uint8_t> Bytes(const CONTOUR& c) { return std::vector<uint8_t>(c.data, c.data + c.used); }

// Node 1 joins two curves at (500, 500) in two masters, master 1 shifted by 1000 in x; wantIn and
// wantOut are the expected handle offsets from the node in every master.
TEST(SmoothNode, HandlesBetweenTwoCurvesInEveryMaster) {
  struct Case {
    const char* what;
    uint16_t bits;
    int32_t axisMode;
    SHORTPOINT hin, hout, wantIn, wantOut;
  } cases[] = {
      {"right angle: both on the bisector", nSMOOTH, 0, {-100, 0}, {0, 100}, {-71, -71}, {71, 71}},
      {"vertical in, leaning out", nSMOOTH, 0, {0, -100}, {50, 100}, {0, -100}, {0, 112}},
      {"vertical out, leaning in", nSMOOTH, 0, {-50, -100}, {0, 100}, {0, -112}, {0, 100}},
      {"axis mode, truncated", nSMOOTH, 1, {-20, -100}, {30, 100}, {0, -102}, {0, 104}},
      {"axis mode, horizontal", nSMOOTH, 1, {-100, 20}, {100, -30}, {-102, 0}, {104, 0}},
      {"a handle of 3 stays", nSMOOTH, 0, {-100, 0}, {0, 3}, {-100, 0}, {0, 3}},
      {"a corner is not smoothed", 0, 0, {-100, 0}, {0, 100}, {-100, 0}, {0, 100}},
  };
  // The node lies at (500, 500): axis mode truncates whole coordinates.
  const SHORTPOINT o(500, 500);
  // A vertical handle keeps its direction, and the other turns onto that line at its own length:
  // (50, 100) is 111.8 long, so it becomes (0, 112).
  for (const Case& c : cases) {
    // In axis mode both handles go to the nearer axis: (-20, -100) is about 102 long and (30, 100)
    // about 104.4, giving 102 and 104.
    GLYPH g(2);
    Add(g, nMOVE, {{200, 500}});
    Add(g, uint16_t(nCURVE | c.bits), {o, {200, 500}, o + c.hin});
    Add(g, nCURVE, {{800, 800}, o + c.hout, {800, 700}});
    VIEWPORT view(1, nullptr, 0x3, nullptr, 0, 0);
    // The view's master is 1, yet master 0 must change the same way.
    g.SmoothNodeAllMasters(&view, 1, c.axisMode);
    EXPECT_EQ(view.masterIndex, 1);
    for (int32_t k = 0; k < 2; k++) {
      EXPECT_EQ(Pt(g, 1, 2, k), SHORTPOINT(o.x + c.wantIn.x + 1000 * k, o.y + c.wantIn.y)) << c.what << k;
      EXPECT_EQ(Pt(g, 2, 1, k), SHORTPOINT(o.x + c.wantOut.x + 1000 * k, o.y + c.wantOut.y)) << c.what << k;
    }
    // The node's 0x2000 header bit is expected set only for axis-mode calls.
    EXPECT_EQ((g.GetNode(1)->header & 0x2000) != 0, c.axisMode != 0) << c.what;
  }
}

// Line from (0, 0) to (100, 0), then a curve ending at (200, 100), then a line straight down to
// (200, 300).
TEST(SmoothNode, LineAndCurveFollowTheLine) {
  GLYPH g(1);
  Add(g, nMOVE, {{0, 0}});
  Add(g, nLINE | nSMOOTH, {{100, 0}});
  Add(g, nCURVE | nSMOOTH, {{200, 100}, {130, 40}, {200, 50}});
  Add(g, nLINE, {{200, 300}});
  // The out-handle (130, 40) is 50 away from the node, so it lands 50 along the line: (150, 0).
  g.SmoothNode(nullptr, 1, 0);  // the handle continues the line
  EXPECT_EQ(Pt(g, 2, 1), SHORTPOINT(150, 0));
  g.SmoothNode(nullptr, 2, 0);  // the in-handle continues the next line backward
  EXPECT_EQ(Pt(g, 2, 2), SHORTPOINT(200, 50));
  // (190, 40) is 60.8 from (200, 100), so smoothing puts it at y = 100 - 61 on the vertical.
  g.GetNode(2)->Point(1, 2, 0) = SHORTPOINT(190, 40);
  g.SmoothNode(nullptr, 2, 0);
  EXPECT_EQ(Pt(g, 2, 2), SHORTPOINT(200, 39));  // keeps its length, 60.8
}

// The closing curve ends on the move node; smoothing it also makes the move node smooth, dropping
// nFIXED, and aligns both handles at their lengths of 100 and 70.7.
TEST(SmoothNode, ClosingNodeOnTheStartSharesTheConnection) {
  GLYPH g(1);
  Add(g, nMOVE | nFIXED, {{0, 0}});
  Add(g, nCURVE, {{300, 300}, {100, 0}, {300, 200}});
  Add(g, nCURVE | nSMOOTH, {{0, 0}, {-100, 300}, {-50, 50}});
  g.SmoothNode(nullptr, 2, 0);
  EXPECT_EQ(g.GetNode(0)->header, nMOVE | nSMOOTH);
  EXPECT_EQ(Pt(g, 1, 1), SHORTPOINT(92, -38));
  EXPECT_EQ(Pt(g, 2, 2), SHORTPOINT(-65, 27));
  // From the move node's side the same pair turns.
  GLYPH h(1);
  Add(h, nMOVE | nSMOOTH, {{0, 0}});
  Add(h, nCURVE, {{300, 300}, {100, 0}, {300, 200}});
  Add(h, nCURVE, {{0, 0}, {-100, 300}, {-50, 50}});
  h.SmoothNode(nullptr, 0, 0);
  EXPECT_EQ(h.GetNode(2)->header, nCURVE | nSMOOTH);
  EXPECT_EQ(Pt(h, 1, 1), SHORTPOINT(92, -38));
  EXPECT_EQ(Pt(h, 2, 2), SHORTPOINT(-65, 27));
}

// Master index -1 is a blend view, where no master's points can be edited.
TEST(SmoothNode, BlendViewChangesNothing) {
  GLYPH g(2);
  Add(g, nMOVE, {{-300, 0}});
  Add(g, nCURVE | nSMOOTH, {{0, 0}, {-300, 0}, {-100, 0}});
  Add(g, nCURVE, {{300, 300}, {0, 100}, {300, 200}});
  const std::vector<uint8_t> before = Bytes(g);
  VIEWPORT blend(-1, nullptr, 0x3, nullptr, 0, 0);
  g.SmoothNode(&blend, 1, 0);
  EXPECT_EQ(Bytes(g), before);
}

// Node 0 sits between two lines, because the closing segment from (0, 100) is an implicit line.
TEST(ToggleConnection, OnlyWhereAHandleOrQuadraticRunMeetsTheNode) {
  GLYPH g(1);
  Add(g, nMOVE, {{0, 0}});
  Add(g, nLINE, {{100, 0}});            // between two lines
  Add(g, nLINE, {{100, 100}});          // before a curve
  Add(g, nCURVE, {{0, 100}, {50, 150}, {20, 120}});
  Add(g, nMOVE, {{500, 0}});
  Add(g, nLINE, {{600, 0}});            // before an off-curve point
  Add(g, nOFF, {{650, 50}});
  Add(g, nLINE, {{600, 100}});          // after one
  struct Case {
    int32_t node;
    bool toggles;
  } cases[] = {{1, false}, {2, true}, {3, true}, {0, false}, {5, true}, {7, true}};
  for (const Case& c : cases) {
    const uint16_t before = g.GetNode(c.node)->header;
    // The call returns 1 for every existing node, even where nothing flips; a second call restores
    // the header.
    EXPECT_EQ(g.ToggleConnection(nullptr, c.node), 1);
    EXPECT_EQ(g.GetNode(c.node)->header, c.toggles ? before ^ nSMOOTH : before) << c.node;
    g.ToggleConnection(nullptr, c.node);
    EXPECT_EQ(g.GetNode(c.node)->header, before) << c.node;
  }
  // Node 8 is past the last node, so the call returns 0.
  EXPECT_EQ(g.ToggleConnection(nullptr, 8), 0);
}

}  // namespace
