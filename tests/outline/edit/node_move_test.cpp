// Dragging points of an outline: the rule chosen for each node
// configuration, what each rule does to the outline, and drags that outlive
// edits of the outline.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "model/glyph/node_move_state.h"
#include "model/glyph/viewport.h"
#include "model/options/options.h"
#include "tests/outline/edit/outline_fixture.h"
#include "tests/support/options_guard.h"

namespace {

using edit_test::Add;
using edit_test::Pt;

// Sets the two drag options for a scope.
class DragOptions : OptionsGuard {
 public:
  DragOptions(int32_t smoothIsSmooth, int32_t bcpsFixed) {
    GlobalOptions().EditSmoothIsSmooth = smoothIsSmooth;
    GlobalOptions().EditBCPsFixed = bcpsFixed;
  }
};

// An outline from a compact description: one token per node, its type
// (M, L, C, O) followed by marks: * smooth, ! fixed, o open (on M), z ends on
// the contour's start point. On-curve points go round a circle; a curve's
// control points lie on its chord's thirds, pushed 40 units outward.
std::unique_ptr<GLYPH> Build(const std::string& spec, int32_t masters = 1) {
  std::vector<std::string> tokens;
  std::istringstream in(spec);
  for (std::string t; in >> t;) tokens.push_back(t);
  auto g = std::make_unique<GLYPH>(masters);
  const double n = double(tokens.size());
  SHORTPOINT start, prev;
  for (size_t k = 0; k < tokens.size(); k++) {
    const std::string& t = tokens[k];
    const double a = 2 * M_PI * double(k) / n;
    SHORTPOINT p(500 + int32_t(std::lround(300 * std::cos(a))), 500 + int32_t(std::lround(300 * std::sin(a))));
    uint16_t header = 0;
    switch (t[0]) {
      case 'M': header = nMOVE; break;
      case 'L': header = nLINE; break;
      case 'C': header = nCURVE; break;
      default: header = nOFF; break;
    }
    for (char mark : t.substr(1)) {
      if (mark == '*') header |= nSMOOTH;
      if (mark == '!') header |= nFIXED;
      if (mark == 'o') header |= nOPEN;
      if (mark == 'z') p = start;
    }
    if (t[0] == 'M') start = p;
    if (t[0] == 'C') {
      const int32_t dx = p.x - prev.x, dy = p.y - prev.y;
      // Outward of a counter-clockwise circle: to the right of the chord.
      const double len = std::hypot(dx, dy);
      const SHORTPOINT out(len > 0 ? int32_t(std::lround(40 * dy / len)) : 0,
                           len > 0 ? int32_t(std::lround(-40 * dx / len)) : 0);
      const SHORTPOINT c1 = SHORTPOINT(prev.x + dx / 3, prev.y + dy / 3) + out;
      const SHORTPOINT c2 = SHORTPOINT(prev.x + 2 * dx / 3, prev.y + 2 * dy / 3) + out;
      Add(*g, header, {p, c1, c2});
    } else {
      Add(*g, header, {p});
    }
    prev = p;
  }
  return g;
}

VIEWPORT View(int32_t master = 0) { return VIEWPORT(master, nullptr, 0x3, nullptr, 0, 0); }

TEST(MoveNode, ChoosesTheRuleForEveryNodeConfiguration) {
  constexpr uint16_t A = MOVE_ALT, S = MOVE_SHIFT, C = MOVE_CTRL, NEW = MOVE_NEW_CURVE;
  struct Case {
    const char* outline;
    int32_t node, point;
    double t;
    uint16_t flags;
    int32_t smoothIsSmooth, bcpsFixed;
    int32_t rule;
    int32_t grabKind = -1;
  } cases[] = {
      {"M L L L", 2, 0, 1.0, 0, 1, 0, 1},
      {"M L C L", 2, 1, 1.0, 0, 1, 0, 1},        // out-handle of a corner after a line
      {"M L C L", 2, 0, 0.5, 0, 1, 0, 2, 1},     // inside a curve between corners
      {"M L C* L", 2, 0, 0.5, 0, 1, 0, 3, 1},    // end smooth, a line follows: fixed
      {"M L* C L", 2, 0, 0.5, 0, 1, 0, 4, 1},    // start smooth line: fixed
      {"M C* C L", 2, 0, 0.5, 0, 1, 0, 5, 1},    // start smooth curve: free
      {"M C* C* L", 2, 0, 0.5, 0, 1, 0, 6, 1},
      {"M C* C* C", 2, 0, 0.5, S, 1, 0, 7, 1},   // Shift fixes both tangents
      {"M C* C* C", 2, 0, 0.5, 0, 1, 1, 7, 1},   // ... and so does EditBCPsFixed
      {"M L* C* C", 2, 0, 0.5, 0, 1, 0, 8, 1},
      {"M C* C* C", 2, 0, 0.5, 0, 1, 0, 9, 1},
      {"M C* C* C", 2, 0, 0.5, S, 1, 1, 9, 1},   // EditBCPsFixed turns Shift around
      {"M L C C! C", 3, 0, 0.5, 0, 1, 0, 3, 1},  // a fixed end keeps its tangent
      {"M C C C", 1, 0, 1.0, 0, 1, 0, 10},
      {"M C C L", 2, 0, 1.0, 0, 1, 0, 11},
      {"M L L C", 2, 0, 1.0, 0, 1, 0, 12},
      {"M L L C", 2, 0, 1.0, A, 1, 0, 1},        // Alt: the corner alone
      {"M Lz C", 1, 0, 1.0, A, 1, 0, 12},        // ... unless it lies on the previous point
      {"M C* L L", 2, 0, 1.0, 0, 1, 0, 13},
      {"M C* L C", 2, 0, 1.0, 0, 1, 0, 14},
      {"M L L* C", 2, 0, 1.0, 0, 1, 0, 15},
      {"M C* L* C", 2, 0, 1.0, 0, 1, 0, 16},
      {"M C L C", 1, 0, 1.0, 0, 1, 0, 17 - 6},   // corner curve before a line: 11
      {"M L C* L", 2, 0, 1.0, 0, 1, 0, 17},
      {"M L L L* C", 2, 0, 1.0, 0, 1, 0, 18},
      {"M L C L* C", 2, 0, 1.0, 0, 1, 0, 19},
      {"M C* L L* C", 2, 0, 1.0, 0, 1, 0, 20},
      {"M L C* L* C", 2, 0, 1.0, 0, 1, 0, 21},
      {"M L L* C", 2, 0, 1.0, S, 1, 0, 22},      // smooth line node slides on its line
      {"M L C* L", 2, 0, 1.0, S, 1, 0, 22},
      {"M L* C L", 2, 1, 1.0, 0, 1, 0, 22},      // out-handle of a smooth line junction
      {"M L C* L", 2, 2, 1.0, 0, 1, 0, 22},      // in-handle of a smooth line junction
      {"M L C C L", 2, 2, 1.0, S, 1, 0, 22},     // in-handle of a corner with Shift
      {"M L C* C L", 2, 2, 1.0, 0, 1, 0, 23},
      {"M L C* C L", 3, 1, 1.0, 0, 1, 0, 24},
      {"M C* C* C", 1, 0, 1.0, S, 1, 0, 26},
      {"M L C C* C", 3, 0, 0.5, 0, 1, 0, 25, 1},
      {"M L C* C L", 3, 1, 1.0, A, 1, 0, 27},
      {"M L C* C L", 2, 2, 1.0, A, 1, 0, 28},
      {"M L C L", 2, 0, 0.5, C, 1, 0, 29, 2},
      {"M L L L", 2, 3, 0.5, C, 1, 0, 29, 0},
      {"M L C* C L", 2, 0, 1.0, A, 1, 0, 30},
      {"M C C Cz", 0, 0, 1.0, 0, 1, 0, 32},
      {"M* C C Cz", 0, 0, 1.0, 0, 1, 0, 32},
      {"M C C Cz", 0, 0, 1.0, A | C, 1, 0, 12},  // both: as an open start
      {"M C C Cz", 3, 0, 1.0, 0, 1, 0, 33},
      {"M C C Cz", 3, 0, 1.0, A, 1, 0, 11},      // Alt leaves the start where it is
      {"Mo L C", 2, 0, 1.0, NEW, 1, 0, 34},
      {"Mo C C", 2, 0, 1.0, NEW, 1, 0, 34},
      {"M* C C Cz", 0, 0, 1.0, S, 1, 0, 35},
      {"M* C C Cz", 0, 0, 1.0, A, 1, 0, 36},
      {"M L C* C L", 3, 1, 1.0, S, 1, 0, 37},
      {"M L C* C L", 2, 2, 1.0, S, 1, 0, 38},
      {"M* C C Cz", 1, 1, 1.0, 0, 1, 0, 24},     // out-handle of a coinciding start
      {"M C C Cz", 1, 1, 1.0, 0, 1, 0, 1},
      {"M C C C*z", 3, 2, 1.0, A, 1, 0, 28},     // in-handle of a coinciding closing node
      {"M C C Cz", 3, 2, 1.0, 0, 1, 0, 1},
      {"M L C*", 2, 0, 1.0, 0, 1, 0, 17},        // the closing line keeps the handle in line
      {"Mo L C*", 2, 0, 1.0, 0, 1, 0, 11},       // open: no segment back to the start
  };
  for (const Case& c : cases) {
    DragOptions options(c.smoothIsSmooth, c.bcpsFixed);
    for (int32_t masters : {1, 2}) {
      auto g = Build(c.outline, masters);
      VIEWPORT view = View(masters - 1);
      g->MoveNode(&view, c.node, c.point, c.t, c.flags);
      ASSERT_NE(g->constraints, nullptr) << c.outline;
      const NODE_MOVE_STATE& s = *g->constraints;
      EXPECT_EQ(s.rule, c.rule) << c.outline << " node " << c.node << " point " << c.point
                                << " flags " << c.flags << " masters " << masters;
      EXPECT_EQ(s.grabKind, c.grabKind) << c.outline;
      EXPECT_EQ(s.master, masters - 1);
      EXPECT_EQ(s.stale, 0);
    }
  }
}

TEST(MoveNode, ShiftStaysForTheCallerOnlyWhereTheRuleIgnoresIt) {
  DragOptions options(1, 0);
  struct Case {
    const char* outline;
    int32_t node, point;
    double t;
    bool shiftKept;
  } cases[] = {
      {"M L L L", 2, 0, 1.0, false},   // a line node: the state's flags start at 0
      {"M C C L", 2, 0, 1.0, false},   // corner curve before a line
      {"M L C* L", 2, 0, 1.0, true},   // smooth curve node: Shift slides it (rule 22)
      {"M L L L", 2, 0, 0.5, false},   // straight segment
      {"M L C L", 2, 0, 0.03, false},  // near the end of a curve
  };
  for (const Case& c : cases) {
    auto g = Build(c.outline);
    VIEWPORT view = View();
    g->MoveNode(&view, c.node, c.point, c.t, MOVE_SHIFT);
    EXPECT_EQ((g->constraints->flags & MOVE_SHIFT) != 0, c.shiftKept) << c.outline << " t " << c.t;
  }
}

TEST(MoveNode, ToleranceComesFromTheOptionAndTheInteractiveFlag) {
  struct Case {
    int32_t smoothIsSmooth;
    uint16_t flags;
    int32_t tolerance;
  } cases[] = {{1, MOVE_INTERACTIVE, 0}, {0, MOVE_INTERACTIVE, 2}, {0, 0, 1}};
  for (const Case& c : cases) {
    DragOptions options(c.smoothIsSmooth, 0);
    auto g = Build("M L L");
    VIEWPORT view = View();
    g->MoveNode(&view, 1, 0, 1.0, c.flags);
    EXPECT_EQ(g->constraints->tolerance, c.tolerance);
  }
}

// Explicit outlines for the drag cases.
struct Node {
  uint16_t header;
  std::vector<SHORTPOINT> points;
};

std::unique_ptr<GLYPH> Make(const std::vector<Node>& nodes, int32_t masters = 1) {
  auto g = std::make_unique<GLYPH>(masters);
  for (const Node& n : nodes) {
    NODE_BUFFER b;
    b->Set(masters, n.header, nullptr);
    for (size_t j = 0; j < n.points.size(); j++)
      for (int32_t k = 0; k < masters; k++)
        b->Point(masters, int32_t(j), k) = SHORTPOINT(n.points[j].x + 1000 * k, n.points[j].y);
    g->AddNode(b.Node());
  }
  return g;
}

SHORTPOINT Drag(GLYPH& g, VIEWPORT& view, SHORTPOINT to) {
  SHORTPOINT out;
  g.ConstrainPoint(out, &view, to);
  return out;
}

TEST(ConstrainPoint, StraightSegmentDragsScaleTheCursorMovement) {
  DragOptions options(1, 0);
  struct Case {
    double t;
    int32_t moved;        // the node that moves
    SHORTPOINT expected;  // where it goes for a cursor move of (30, -15)
  } cases[] = {
      {0.25, 1, {100 + 40, 0 - 20}},  // the start moves by 4/3
      {0.5, 2, {300 + 60, 0 - 30}},   // the end moves by 2
      {0.75, 2, {300 + 40, 0 - 20}},
  };
  for (const Case& c : cases) {
    auto g = Make({{nMOVE, {{0, 0}}}, {nLINE, {{100, 0}}}, {nLINE, {{300, 0}}}, {nLINE, {{300, 300}}}});
    VIEWPORT view = View();
    g->MoveNode(&view, 2, 0, c.t, MOVE_INTERACTIVE);
    const SHORTPOINT grab = g->constraints->grabPoint;
    EXPECT_EQ(grab, SHORTPOINT(int32_t(100 + 200 * c.t), 0));
    Drag(*g, view, grab + SHORTPOINT(30, -15));
    EXPECT_EQ(Pt(*g, c.moved), c.expected) << c.t;
    EXPECT_EQ(Pt(*g, c.moved == 1 ? 2 : 1), c.moved == 1 ? SHORTPOINT(300, 0) : SHORTPOINT(100, 0));
    EXPECT_FALSE(view.GetBounds()->IsEmpty());
  }
}

// A curve from (0, 0) over (100, 200), (300, 200) to (400, 0), then a line
// or a curve.
std::unique_ptr<GLYPH> Arch(uint16_t startBits, uint16_t endBits, bool curveAfter, int32_t masters = 1) {
  std::vector<Node> nodes = {{uint16_t(nMOVE | startBits), {{0, 0}}},
                             {uint16_t(nCURVE | endBits), {{400, 0}, {100, 200}, {300, 200}}}};
  if (curveAfter)
    nodes.push_back({nCURVE, {{600, -200}, {500, -200}, {600, -100}}});
  else
    nodes.push_back({nLINE, {{400, -300}}});
  return Make(nodes, masters);
}

TEST(ConstrainPoint, NearAnEndOfACurveTheEndNodeFollowsKeepingTheOffset) {
  DragOptions options(1, 0);
  for (double t : {0.05, 0.95}) {
    auto g = Arch(0, 0, false);
    VIEWPORT view = View();
    g->MoveNode(&view, 1, 0, t, 0);
    const NODE_MOVE_STATE& s = *g->constraints;
    EXPECT_EQ(s.endGrab, 1);
    const int32_t moved = t < 0.5 ? 0 : 1;
    EXPECT_EQ(s.nodeIndex, moved);
    const SHORTPOINT before = Pt(*g, moved);
    Drag(*g, view, s.grabPoint + SHORTPOINT(10, 20));
    EXPECT_EQ(Pt(*g, moved), before + SHORTPOINT(10, 20)) << t;
  }
}

TEST(ConstrainPoint, InsideACurveTheCurvePointFollowsTheCursor) {
  struct Case {
    const char* what;
    uint16_t startBits, endBits;
    bool curveAfter;
    uint16_t flags;
    int32_t rule;
  } cases[] = {
      {"corners: only the control points move", 0, 0, false, 0, 2},
      {"end smooth before a line", 0, nSMOOTH, false, 0, 3},
      {"both tangents fixed", 0, nSMOOTH, false, MOVE_SHIFT, 7},
      {"end smooth and free", 0, nSMOOTH, true, 0, 25},
  };
  DragOptions options(1, 0);
  for (const Case& c : cases) {
    for (double t : {0.3, 0.5, 0.8}) {
      auto g = Arch(c.startBits, c.endBits, c.curveAfter);
      VIEWPORT view = View();
      g->MoveNode(&view, 1, 0, t, c.flags);
      ASSERT_EQ(g->constraints->rule, c.rule) << c.what;
      const SHORTPOINT target = g->constraints->grabPoint + SHORTPOINT(12, 30);
      Drag(*g, view, target);
      // The on-curve points stay.
      EXPECT_EQ(Pt(*g, 0), SHORTPOINT(0, 0));
      EXPECT_EQ(Pt(*g, 1), SHORTPOINT(400, 0));
      SHORTPOINT at;
      g->GetSegmentPoint(at, &view, 1, 0, t, nullptr);
      EXPECT_LE(std::abs(at.x - target.x), 2) << c.what << " t " << t;
      EXPECT_LE(std::abs(at.y - target.y), 2) << c.what << " t " << t;
      // A fixed tangent keeps its direction: the line below makes the
      // end's tangent vertical (rule 3); Shift keeps the handles' own
      // directions, (-1, 2) and (1, 2) (rule 7).
      const SHORTPOINT in = Pt(*g, 1, 2) - Pt(*g, 1, 0);
      const SHORTPOINT out = Pt(*g, 1, 1) - Pt(*g, 0, 0);
      if (c.rule == 3) EXPECT_EQ(in.x, 0) << c.what;
      if (c.rule == 7) {
        EXPECT_LE(std::abs(2 * in.x + in.y), 3) << c.what << " t " << t;
        EXPECT_LE(std::abs(2 * out.x - out.y), 3) << c.what << " t " << t;
      }
      if (c.rule == 25) {
        // The next curve's out-handle turns opposite the dragged in-handle.
        const SHORTPOINT in = Pt(*g, 1, 2) - Pt(*g, 1, 0);
        const SHORTPOINT out = Pt(*g, 2, 1) - Pt(*g, 1, 0);
        EXPECT_LE(std::abs(int32_t(in.x) * out.y - int32_t(in.y) * out.x),
                  std::abs(in.x) + std::abs(in.y) + std::abs(out.x) + std::abs(out.y))
            << c.what;
      }
    }
  }
}

TEST(ConstrainPoint, NearlyParallelFixedTangentsMoveEachHandleAlongItsOwn) {
  DragOptions options(1, 0);
  // Both tangents vertical: their cross product is 0.
  auto g = Make({{nMOVE, {{0, 0}}},
                 {nCURVE, {{400, 0}, {0, 200}, {400, 200}}},
                 {nLINE, {{400, -300}}}});
  VIEWPORT view = View();
  g->MoveNode(&view, 1, 0, 0.5, MOVE_SHIFT);
  ASSERT_EQ(g->constraints->rule, 7);
  EXPECT_LE(std::fabs(g->constraints->cross), 0.08);
  Drag(*g, view, g->constraints->grabPoint + SHORTPOINT(40, 30));
  // Only the component along the tangents counts: 30 x 4/3 each.
  EXPECT_EQ(Pt(*g, 1, 1), SHORTPOINT(0, 240));
  EXPECT_EQ(Pt(*g, 1, 2), SHORTPOINT(400, 240));
}

TEST(ConstrainPoint, CurveNodePointsAndTheirHandles) {
  DragOptions options(1, 0);
  // Previous (0, 0), the node (100, 100), next (200, 0): a circle about
  // (100, 0) of radius 100.
  auto build = [](uint16_t bits) {
    return Make({{nMOVE, {{0, 0}}},
                 {uint16_t(nCURVE | bits), {{100, 100}, {0, 50}, {60, 120}}},
                 {nCURVE, {{200, 0}, {150, 120}, {200, 50}}}});
  };
  {
    auto g = build(0);
    VIEWPORT view = View();
    g->MoveNode(&view, 1, 0, 1.0, 0);
    ASSERT_EQ(g->constraints->rule, 10);
    Drag(*g, view, SHORTPOINT(110, 95));
    EXPECT_EQ(Pt(*g, 1, 2), SHORTPOINT(70, 115));
    EXPECT_EQ(Pt(*g, 2, 1), SHORTPOINT(160, 115));
    // Alt flipped on during the drag: the point alone.
    g->constraints->flags |= MOVE_ALT;
    Drag(*g, view, SHORTPOINT(100, 100));
    EXPECT_EQ(Pt(*g, 1, 2), SHORTPOINT(70, 115));
  }
  {
    auto g = build(nSMOOTH);
    VIEWPORT view = View();
    g->MoveNode(&view, 1, 0, 1.0, MOVE_ALT);
    ASSERT_EQ(g->constraints->rule, 30);
    Drag(*g, view, SHORTPOINT(100, 100));
    // Tangent of the circle at the top: horizontal; 0.39 x 141.4 = 55.
    EXPECT_EQ(Pt(*g, 1, 2), SHORTPOINT(45, 100));
    EXPECT_EQ(Pt(*g, 2, 1), SHORTPOINT(155, 100));
    EXPECT_EQ(Pt(*g, 1, 1), SHORTPOINT(0, 50));  // without Ctrl the far handles stay
    g->constraints->flags |= MOVE_CTRL;
    Drag(*g, view, SHORTPOINT(100, 100));
    EXPECT_EQ(Pt(*g, 1, 1), SHORTPOINT(0, 55));   // along its own direction, 0.39 of the chord
    EXPECT_EQ(Pt(*g, 2, 2), SHORTPOINT(200, 55));
  }
  {
    // Rule 26: the node slides between its handles and stops at them.
    auto g = build(nSMOOTH);
    g->GetNode(1)->Point(1, 2, 0) = SHORTPOINT(50, 100);
    g->GetNode(2)->Point(1, 1, 0) = SHORTPOINT(150, 100);
    VIEWPORT view = View();
    g->MoveNode(&view, 1, 0, 1.0, MOVE_SHIFT);
    ASSERT_EQ(g->constraints->rule, 26);
    struct Step {
      SHORTPOINT to, reached;
    } steps[] = {{{120, 300}, {120, 100}}, {{0, 100}, {50, 100}}, {{999, 0}, {150, 100}}};
    for (const Step& s : steps) {
      EXPECT_EQ(Drag(*g, view, s.to), s.reached);
      EXPECT_EQ(Pt(*g, 1), s.reached);
    }
  }
}

TEST(ConstrainPoint, SlidingOnALineAnswersTheProjection) {
  DragOptions options(1, 0);
  // A smooth line node before a curve with Shift: the line from the
  // previous point through the out-handle.
  auto g = Make({{nMOVE, {{0, 0}}},
                 {nLINE | nSMOOTH, {{100, 0}}},
                 {nCURVE, {{300, 100}, {200, 0}, {300, 50}}}});
  VIEWPORT view = View();
  g->MoveNode(&view, 1, 0, 1.0, MOVE_SHIFT);
  ASSERT_EQ(g->constraints->rule, 22);
  EXPECT_EQ(Drag(*g, view, SHORTPOINT(150, 900)), SHORTPOINT(150, 0));
  EXPECT_EQ(Pt(*g, 1), SHORTPOINT(150, 0));
  EXPECT_EQ(Pt(*g, 2, 1), SHORTPOINT(200, 0));
}

TEST(ConstrainPoint, HandlesOfASmoothNode) {
  // In-handle of a smooth curve node with a curve after it.
  auto build = [] {
    return Make({{nMOVE, {{0, 0}}},
                 {nCURVE | nSMOOTH, {{100, 0}, {0, 50}, {50, 0}}},
                 {nCURVE, {{200, 100}, {120, 0}, {200, 50}}}},
                2);
  };
  struct Case {
    const char* what;
    uint16_t flags;
    int32_t smoothIsSmooth;
    SHORTPOINT to;
    SHORTPOINT reached, in, out;  // master 0 after the move
  } cases[] = {
      // Turn: the out-handle keeps its length 20 on the opposite side.
      {"turn", 0, 1, {70, -30}, {70, -30}, {70, -30}, {114, 14}},
      // Alt: the exact mirror, whatever its length was.
      {"mirror", MOVE_ALT, 1, {70, -30}, {70, -30}, {70, -30}, {130, 30}},
      // Shift: slides on its own line; with EditSmoothIsSmooth the other turns.
      {"slide", MOVE_SHIFT, 1, {40, 50}, {40, 0}, {40, 0}, {120, 0}},
  };
  for (const Case& c : cases) {
    DragOptions options(c.smoothIsSmooth, 0);
    auto g = build();
    VIEWPORT view = View(0);
    g->MoveNode(&view, 1, 2, 1.0, c.flags);
    EXPECT_EQ(Drag(*g, view, c.to), c.reached) << c.what;
    EXPECT_EQ(Pt(*g, 1, 2, 0), c.in) << c.what;
    EXPECT_EQ(Pt(*g, 2, 1, 0), c.out) << c.what;
    // Master 1 is not touched.
    EXPECT_EQ(Pt(*g, 1, 2, 1), SHORTPOINT(1050, 0)) << c.what;
    EXPECT_EQ(Pt(*g, 2, 1, 1), SHORTPOINT(1120, 0)) << c.what;
  }
}

TEST(ConstrainPoint, ANewCurveMirrorsItsHandleIntoEveryMaster) {
  DragOptions options(1, 0);
  auto g = Make({{nMOVE, {{0, 0}}},
                 {nCURVE | nSMOOTH, {{100, 0}, {0, 50}, {50, 0}}},
                 {nCURVE, {{200, 100}, {120, 0}, {200, 50}}}},
                2);
  VIEWPORT view = View(1);
  g->MoveNode(&view, 1, 2, 1.0, MOVE_ALL_MASTERS);
  Drag(*g, view, SHORTPOINT(60, -20));
  for (int32_t k = 0; k < 2; k++) {
    EXPECT_EQ(Pt(*g, 1, 2, k), SHORTPOINT(60, -20)) << k;
    const SHORTPOINT on = Pt(*g, 1, 0, k);
    EXPECT_EQ(Pt(*g, 2, 1, k), SHORTPOINT(2 * on.x - 60, 2 * on.y + 20)) << k;
  }
}

TEST(ConstrainPoint, ToleranceDecidesWhetherAHandleTurnsOrIsCarried) {
  // A smooth curve node before a line whose end lies 1 unit off the node:
  // with tolerance 1 the in-handle is carried, with 0 it turns.
  for (int32_t smoothIsSmooth : {0, 1}) {
    DragOptions options(smoothIsSmooth, 0);
    auto g = Make({{nMOVE, {{0, 0}}},
                   {nCURVE | nSMOOTH, {{100, 0}, {30, 50}, {60, 0}}},
                   {nLINE, {{101, 1}}}});
    VIEWPORT view = View();
    g->MoveNode(&view, 1, 0, 1.0, 0);
    ASSERT_EQ(g->constraints->rule, 17);
    Drag(*g, view, SHORTPOINT(100, 0));
    if (smoothIsSmooth)
      EXPECT_EQ(Pt(*g, 1, 2), SHORTPOINT(72, -28)) << "turned away from (101, 1)";
    else
      EXPECT_EQ(Pt(*g, 1, 2), SHORTPOINT(60, 0)) << "carried unchanged";
  }
}

TEST(ConstrainPoint, TheStartOfAClosedContourTakesItsClosingNodeAlong) {
  DragOptions options(1, 0);
  auto build = [](uint16_t startBits) {
    return Make({{uint16_t(nMOVE | startBits), {{0, 0}}},
                 {nCURVE, {{300, 0}, {50, -50}, {250, -50}}},
                 {nCURVE, {{0, 0}, {250, 300}, {-50, 50}}}});
  };
  {
    auto g = build(0);
    VIEWPORT view = View();
    g->MoveNode(&view, 0, 0, 1.0, 0);
    ASSERT_EQ(g->constraints->rule, 32);
    Drag(*g, view, SHORTPOINT(10, 20));
    EXPECT_EQ(Pt(*g, 0), SHORTPOINT(10, 20));
    EXPECT_EQ(Pt(*g, 2), SHORTPOINT(10, 20));
    EXPECT_EQ(Pt(*g, 2, 2), SHORTPOINT(-40, 70));
    EXPECT_EQ(Pt(*g, 1, 1), SHORTPOINT(60, -30));
  }
  {
    // The closing node dragged takes the start along.
    auto g = build(0);
    VIEWPORT view = View();
    g->MoveNode(&view, 2, 0, 1.0, 0);
    ASSERT_EQ(g->constraints->rule, 33);
    Drag(*g, view, SHORTPOINT(-10, 5));
    EXPECT_EQ(Pt(*g, 0), SHORTPOINT(-10, 5));
    EXPECT_EQ(Pt(*g, 2, 2), SHORTPOINT(-60, 55));
    EXPECT_EQ(Pt(*g, 1, 1), SHORTPOINT(40, -45));
  }
  {
    // Smooth with Shift: slides between the handles, the closing node too.
    auto g = build(nSMOOTH);
    g->GetNode(2)->Point(1, 2, 0) = SHORTPOINT(-50, 0);
    g->GetNode(1)->Point(1, 1, 0) = SHORTPOINT(50, 0);
    VIEWPORT view = View();
    g->MoveNode(&view, 0, 0, 1.0, MOVE_SHIFT);
    ASSERT_EQ(g->constraints->rule, 35);
    EXPECT_EQ(Drag(*g, view, SHORTPOINT(30, 40)), SHORTPOINT(30, 0));
    EXPECT_EQ(Pt(*g, 2), SHORTPOINT(30, 0));
    EXPECT_EQ(Drag(*g, view, SHORTPOINT(90, 0)), SHORTPOINT(50, 0));
  }
}

TEST(ConstrainPoint, ACtrlDragMovesTheWholeSegment) {
  DragOptions options(1, 0);
  auto g = Make({{nMOVE, {{0, 0}}},
                 {nLINE, {{100, 0}}},
                 {nCURVE, {{300, 0}, {150, 80}, {250, 80}}},
                 {nLINE, {{300, 300}}}});
  g->GetNode(3)->header |= nSELECTED;
  VIEWPORT view = View();
  g->MoveNode(&view, 2, 0, 0.5, MOVE_CTRL);
  ASSERT_EQ(g->constraints->rule, 29);
  const SHORTPOINT grab = g->constraints->grabPoint;
  Drag(*g, view, grab + SHORTPOINT(5, 10));
  Drag(*g, view, grab + SHORTPOINT(10, 20));
  EXPECT_EQ(Pt(*g, 1), SHORTPOINT(110, 20));
  EXPECT_EQ(Pt(*g, 2), SHORTPOINT(310, 20));
  EXPECT_EQ(Pt(*g, 2, 1), SHORTPOINT(160, 100));
  EXPECT_EQ(Pt(*g, 2, 2), SHORTPOINT(260, 100));
  EXPECT_EQ(Pt(*g, 3), SHORTPOINT(300, 300));
  EXPECT_FALSE(g->HasSelection());
}

TEST(ConstrainPoint, ACurveBeingDrawnTakesArcHandles) {
  DragOptions options(1, 0);
  {
    // After a line: handles at 0.39 of the chord on it.
    auto g = Make({{nMOVE | nOPEN, {{0, 0}}}, {nCURVE, {{0, 0}, {0, 0}, {0, 0}}}});
    VIEWPORT view = View();
    g->MoveNode(&view, 1, 0, 1.0, MOVE_NEW_CURVE);
    ASSERT_EQ(g->constraints->rule, 34);
    Drag(*g, view, SHORTPOINT(100, 200));
    EXPECT_EQ(Pt(*g, 1), SHORTPOINT(100, 200));
    EXPECT_EQ(Pt(*g, 1, 1), SHORTPOINT(39, 78));
    EXPECT_EQ(Pt(*g, 1, 2), SHORTPOINT(61, 122));
  }
  {
    // After a curve: the circle through the two previous on-curve points
    // and the cursor gives the tangent at the joint.
    auto g = Make({{nMOVE | nOPEN, {{0, 0}}},
                   {nCURVE, {{100, 100}, {0, 50}, {50, 100}}},
                   {nCURVE, {{100, 100}, {100, 100}, {100, 100}}}});
    VIEWPORT view = View();
    g->MoveNode(&view, 2, 0, 1.0, MOVE_NEW_CURVE);
    ASSERT_EQ(g->constraints->rule, 34);
    Drag(*g, view, SHORTPOINT(200, 0));
    EXPECT_EQ(Pt(*g, 2, 1), SHORTPOINT(155, 100));
    EXPECT_EQ(Pt(*g, 1, 2), SHORTPOINT(45, 100));
    EXPECT_EQ(Pt(*g, 2, 2), SHORTPOINT(161, 39));
  }
}

TEST(ConstrainPoint, WithoutADragTheInputComesBackUnchanged) {
  auto g = Build("M L L");
  const std::vector<uint8_t> before(g->data, g->data + g->used);
  VIEWPORT view = View();
  EXPECT_EQ(Drag(*g, view, SHORTPOINT(-7, 9)), SHORTPOINT(-7, 9));
  EXPECT_EQ(std::vector<uint8_t>(g->data, g->data + g->used), before);
  // A plain outline keeps no drag at all.
  CONTOUR plain(1);
  Add(plain, nMOVE, {{0, 0}});
  plain.MoveNode(&view, 0, 0, 1.0, 0);
  SHORTPOINT out;
  plain.ConstrainPoint(out, &view, SHORTPOINT(5, 5));
  EXPECT_EQ(out, SHORTPOINT(5, 5));
  EXPECT_EQ(Pt(plain, 0), SHORTPOINT(0, 0));
}

TEST(MoveNode, RefusedDragsEndTheEarlierOne) {
  DragOptions options(1, 0);
  WEIGHTVECTOR* noWeights = nullptr;
  struct Case {
    const char* what;
    int32_t master, node, point;
    double t;
  } cases[] = {
      {"blend view", -1, 2, 0, 1.0},      {"master past the count", 2, 2, 0, 1.0},
      {"no such node", 0, 9, 0, 1.0},     {"negative node", 0, -1, 0, 1.0},
      {"a line has no handle", 0, 2, 1, 1.0}, {"point 4", 0, 2, 4, 1.0},
      {"chord at its end", 0, 2, 3, 1.0}, {"chord of a curve", 0, 3, 3, 0.5},
      {"t below 0", 0, 2, 0, -0.1},       {"t past 1", 0, 2, 0, 1.5},
      {"t not a number", 0, 2, 0, std::nan("")},
  };
  for (const Case& c : cases) {
    auto g = Build("M L L C", 2);
    VIEWPORT view = View();
    g->MoveNode(&view, 1, 0, 1.0, 0);
    ASSERT_EQ(g->constraints->stale, 0);
    VIEWPORT other(c.master, noWeights, 0x3, nullptr, 0, 0);
    g->MoveNode(&other, c.node, c.point, c.t, 0);
    const std::vector<uint8_t> before(g->data, g->data + g->used);
    EXPECT_EQ(Drag(*g, view, SHORTPOINT(1, 1)), SHORTPOINT(1, 1)) << c.what;
    EXPECT_EQ(std::vector<uint8_t>(g->data, g->data + g->used), before) << c.what;
  }
}

TEST(ConstrainPoint, ADragFollowsInsertionsAndStopsWhenItsNodesGo) {
  DragOptions options(1, 0);
  // Dragging node 2 (a corner curve node followed by a curve).
  auto start = [] {
    auto g = Make({{nMOVE, {{0, 0}}},
                   {nLINE, {{100, 0}}},
                   {nCURVE, {{300, 0}, {150, 50}, {250, 50}}},
                   {nCURVE, {{500, 0}, {350, -50}, {450, -50}}},
                   {nCURVE, {{700, 0}, {550, 50}, {650, 50}}}});
    return g;
  };
  {
    // An insertion before the node: the drag follows it, also when the
    // node block is reallocated by the insertion.
    auto g = start();
    VIEWPORT view = View();
    g->MoveNode(&view, 2, 0, 1.0, 0);
    for (int32_t k = 0; k < 41; k++) ASSERT_EQ(g->InsertNode(&view, 1, 0.5, 0), 1);
    const int32_t at = 2 + 41;
    ASSERT_EQ(Pt(*g, at), SHORTPOINT(300, 0));
    Drag(*g, view, SHORTPOINT(310, 10));
    EXPECT_EQ(Pt(*g, at), SHORTPOINT(310, 10));
    EXPECT_EQ(Pt(*g, at, 2), SHORTPOINT(260, 60));
    EXPECT_EQ(Pt(*g, at + 1, 1), SHORTPOINT(360, -40));
  }
  struct Edit {
    const char* what;
    void (*apply)(GLYPH&, VIEWPORT&);
  } edits[] = {
      {"the node deleted", [](GLYPH& g, VIEWPORT& v) { g.DeleteNode(&v, 2, 0); }},
      {"the next node deleted", [](GLYPH& g, VIEWPORT& v) { g.DeleteNode(&v, 3, 0); }},
      {"the previous node deleted", [](GLYPH& g, VIEWPORT& v) { g.DeleteNode(&v, 1, 0); }},
      {"the node straightened",
       [](GLYPH& g, VIEWPORT& v) {
         int32_t i = 2;
         g.CurveToLine(&v, i);
       }},
      {"the next node straightened",
       [](GLYPH& g, VIEWPORT& v) {
         int32_t i = 3;
         g.CurveToLine(&v, i);
       }},
  };
  for (const Edit& e : edits) {
    auto g = start();
    VIEWPORT view = View();
    g->MoveNode(&view, 2, 0, 1.0, 0);
    e.apply(*g, view);
    const std::vector<uint8_t> before(g->data, g->data + g->used);
    EXPECT_EQ(Drag(*g, view, SHORTPOINT(7, 7)), SHORTPOINT(7, 7)) << e.what;
    EXPECT_EQ(std::vector<uint8_t>(g->data, g->data + g->used), before) << e.what;
  }
}

}  // namespace
