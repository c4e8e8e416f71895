// Pulling a collapsed or missing handle out of a node during an Alt drag.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/glyph/node_move_state.h"
#include "model/glyph/viewport.h"
#include "tests/outline/edit/outline_fixture.h"

namespace {

using edit_test::Add;
using edit_test::Pt;
using edit_test::Types;

std::vector<uint8_t> Bytes(const CONTOUR& c) { return std::vector<uint8_t>(c.data, c.data + c.used); }

// A corner node at (100, 0) between a segment from (0, 0) and one to
// (200, 0): lines, or curves whose handles at the corner are collapsed.
std::unique_ptr<GLYPH> Corner(bool curveIn, bool curveOut, uint16_t bits, bool open, int32_t masters = 1) {
  auto g = std::make_unique<GLYPH>(masters);
  Add(*g, uint16_t(nMOVE | (open ? nOPEN : 0)), {{0, 0}});
  if (curveIn)
    Add(*g, uint16_t(nCURVE | bits), {{100, 0}, {30, 60}, {100, 0}});
  else
    Add(*g, uint16_t(nLINE | bits), {{100, 0}});
  if (curveOut)
    Add(*g, nCURVE, {{200, 0}, {100, 0}, {170, 60}});
  else
    Add(*g, nLINE, {{200, 0}});
  Add(*g, nLINE, {{100, -200}});
  return g;
}

TEST(PullOutHandle, TheSideTheDragPointsToGivesTheHandle) {
  struct Case {
    const char* what;
    bool curveIn, curveOut;
    double dx, dy;
    int32_t result;
    int32_t node, point;  // the drag that starts
    const char* types;
  } cases[] = {
      {"curves, toward the next", true, true, 0.8, 0.6, 1, 2, 1, "MCCL"},
      {"curves, toward the previous", true, true, -0.8, 0.6, 1, 1, 2, "MCCL"},
      {"lines, toward the next: the line becomes a curve", false, false, 1, 0, 1, 2, 1, "MLCL"},
      {"lines, toward the previous", false, false, -1, 0, 1, 1, 2, "MCLL"},
      {"perpendicular to both", false, false, 0, 1, 0, -1, -1, "MLLL"},
      {"no direction", true, true, 0, 0, 0, -1, -1, "MCCL"},
  };
  for (const Case& c : cases) {
    for (int32_t masters : {1, 2}) {
      auto g = Corner(c.curveIn, c.curveOut, nFIXED, false, masters);
      const auto before = Bytes(*g);
      VIEWPORT view(masters - 1, nullptr, 0x3, nullptr, 0, 0);
      EXPECT_EQ(g->PullOutHandle(&view, 1, c.dx, c.dy), c.result) << c.what;
      EXPECT_EQ(Types(*g), c.types) << c.what;
      if (c.result == 0) {
        EXPECT_EQ(Bytes(*g), before) << c.what;
        EXPECT_EQ(g->constraints, nullptr) << c.what;
        continue;
      }
      ASSERT_NE(g->constraints, nullptr);
      EXPECT_EQ(g->constraints->nodeIndex, c.node) << c.what;
      EXPECT_EQ(g->constraints->pointIndex, c.point) << c.what;
      EXPECT_EQ(g->GetNode(1)->header & nALIGNMENT, 0) << c.what << ": the node becomes a corner";
      // The drag moves the handle, not the node.
      SHORTPOINT reached;
      const int32_t k = masters - 1;
      g->ConstrainPoint(reached, &view, SHORTPOINT(140 + 1000 * k, 30));
      EXPECT_EQ(Pt(*g, c.node, c.point, k), SHORTPOINT(140 + 1000 * k, 30)) << c.what;
      EXPECT_EQ(Pt(*g, 1, 0, k), SHORTPOINT(100 + 1000 * k, 0)) << c.what;
    }
  }
  // A pull with equal projections toward both candidates goes to the
  // incoming side: a node whose neighbours lie above-left and above-right.
  GLYPH g(1);
  Add(g, nMOVE | nOPEN, {{0, 100}});
  Add(g, nLINE, {{100, 0}});
  Add(g, nLINE, {{200, 100}});
  VIEWPORT view(0, nullptr, 0x3, nullptr, 0, 0);
  EXPECT_EQ(g.PullOutHandle(&view, 1, 0, 1), 1);
  EXPECT_EQ(g.constraints->pointIndex, 2);
}

TEST(PullOutHandle, RealHandlesAndOneNodeContoursGiveNothing) {
  GLYPH g(1);
  Add(g, nMOVE, {{0, 0}});
  Add(g, nCURVE, {{100, 0}, {30, 60}, {70, 60}});
  Add(g, nCURVE, {{200, 0}, {130, -60}, {170, 60}});
  Add(g, nMOVE, {{500, 500}});
  VIEWPORT view(0, nullptr, 0x3, nullptr, 0, 0);
  const auto before = Bytes(g);
  for (double dx : {-1.0, 1.0}) EXPECT_EQ(g.PullOutHandle(&view, 1, dx, 0), 0);
  EXPECT_EQ(g.PullOutHandle(&view, 3, 1, 0), 0);
  WEIGHTVECTOR weights;
  VIEWPORT blend(-1, &weights, 0x3, nullptr, 0, 0);
  EXPECT_EQ(g.PullOutHandle(&blend, 1, 1, 0), 0);
  EXPECT_EQ(Bytes(g), before);
}

TEST(PullOutHandle, TheLastNodeOfAnOpenContourHasOnlyAnIncomingHandle) {
  GLYPH g(1);
  Add(g, nMOVE | nOPEN, {{0, 0}});
  Add(g, nLINE, {{100, 0}});
  VIEWPORT view(0, nullptr, 0x3, nullptr, 0, 0);
  EXPECT_EQ(g.PullOutHandle(&view, 1, 1, 0), 0);  // away from the previous point
  EXPECT_EQ(g.PullOutHandle(&view, 1, -1, 0.2), 1);
  EXPECT_EQ(Types(g), "MC");
  EXPECT_EQ(g.constraints->nodeIndex, 1);
  EXPECT_EQ(g.constraints->pointIndex, 2);
  // The open start has only its outgoing handle: the curve's point 1.
  EXPECT_EQ(g.PullOutHandle(&view, 0, 1, 0), 1);
  EXPECT_EQ(g.constraints->nodeIndex, 1);
  EXPECT_EQ(g.constraints->pointIndex, 1);
}

TEST(PullOutHandle, TheClosingSegmentOfAClosedContour) {
  // A triangle closed by its implicit line from (100, 100) back to (0, 0).
  struct Case {
    const char* what;
    uint16_t second;    // the node after the move node
    int32_t node;       // the pulled node
    double dx, dy;
    const char* types;  // after the closing line became a curve
    int32_t dragNode, dragPoint;
  } cases[] = {
      // The closing curve goes after the last node; the move node stays.
      {"last node, a curve after the start", nCURVE, 2, -1, -1, "MCLC", 3, 1},
      // After a line the move node goes and the line's node starts the
      // contour: the closing curve takes the last index.
      {"last node, a line after the start", nLINE, 2, -1, -1, "MLC", 2, 1},
      {"start, a curve after it", nCURVE, 0, 1, 1, "MCLC", 3, 2},
      {"start, a line after it", nLINE, 0, 1, 1, "MLC", 2, 2},
  };
  for (const Case& c : cases) {
    GLYPH g(1);
    Add(g, nMOVE, {{0, 0}});
    if (c.second == nCURVE)
      Add(g, nCURVE, {{100, 0}, {30, -30}, {70, -30}});
    else
      Add(g, nLINE, {{100, 0}});
    Add(g, nLINE | nSMOOTH, {{100, 100}});
    VIEWPORT view(0, nullptr, 0x3, nullptr, 0, 0);
    EXPECT_EQ(g.PullOutHandle(&view, c.node, c.dx, c.dy), 1) << c.what;
    EXPECT_EQ(Types(g), c.types) << c.what;
    ASSERT_NE(g.constraints, nullptr) << c.what;
    EXPECT_EQ(g.constraints->nodeIndex, c.dragNode) << c.what;
    EXPECT_EQ(g.constraints->pointIndex, c.dragPoint) << c.what;
    // The new closing curve runs from (100, 100) to (0, 0), handles on its ends.
    const int32_t closing = g.nodeCount - 1;
    EXPECT_EQ(Pt(g, closing), SHORTPOINT(0, 0)) << c.what;
    EXPECT_EQ(Pt(g, closing, 1), SHORTPOINT(100, 100)) << c.what;
    EXPECT_EQ(Pt(g, closing, 2), SHORTPOINT(0, 0)) << c.what;
    // The corner: the pulled last node, or for the start the closing curve
    // whose in-handle is pulled.
    EXPECT_EQ(g.GetNode(closing)->header & nALIGNMENT, 0) << c.what;
    EXPECT_EQ(g.GetNode(closing - 1)->header & nALIGNMENT, c.node == 0 ? nSMOOTH : 0) << c.what;
  }
}

TEST(PullOutHandle, TheStartOfAContourClosedByACurveOnIt) {
  // The last curve ends on the start with its in-handle collapsed there;
  // the node after the start is a line.
  GLYPH g(1);
  Add(g, nMOVE | nSMOOTH, {{0, 0}});
  Add(g, nLINE, {{100, 0}});
  Add(g, nLINE, {{100, 100}});
  Add(g, nCURVE | nSMOOTH, {{0, 0}, {60, 100}, {0, 0}});
  VIEWPORT view(0, nullptr, 0x3, nullptr, 0, 0);
  // Toward (100, 100), the last curve's start: its in-handle at the start.
  EXPECT_EQ(g.PullOutHandle(&view, 0, 0.6, 0.8), 1);
  EXPECT_EQ(Types(g), "MLLC");
  EXPECT_EQ(g.constraints->nodeIndex, 3);
  EXPECT_EQ(g.constraints->pointIndex, 2);
  EXPECT_EQ(g.GetNode(3)->header & nALIGNMENT, nSMOOTH) << "kept where the closing node coincides";
  // Toward (100, 0): the line after the start becomes a curve.
  EXPECT_EQ(g.PullOutHandle(&view, 3, 1, 0), 1);
  EXPECT_EQ(Types(g), "MCLC");
  EXPECT_EQ(g.constraints->nodeIndex, 1);
  EXPECT_EQ(g.constraints->pointIndex, 1);
  EXPECT_EQ(g.GetNode(3)->header & nALIGNMENT, 0);
}

}  // namespace
