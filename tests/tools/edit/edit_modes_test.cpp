// The Drawing, add-point, Knife and Erase modes through injected mouse
// messages on a real glyph canvas: the outlines they leave, their undo
// points and what they tell the other windows.
#include "platform/core/keyboard.h"
#include "tests/tools/edit/mode_fixture.h"
#include "tools/edit/marker_tools.h"
#include "tools/edit/metric_tools.h"

namespace subtool_test {
namespace {

// Header that the tests expect on the first node of an open contour; checks mask with nTYPE |
// nOPEN so that other header bits, such as selection, do not matter.
constexpr uint16_t kOpenMove = nMOVE | nOPEN;

// Counts the QVGLYPH_CHANGED messages the window has recorded so far; callers compare it with a
// count taken before the press or with an exact total.
size_t ChangedCount(const RecordingWindow& w) { return w.MessagesOf(QVGLYPH_CHANGED).size(); }

// Going by the expectations, each Gesture presses at its first point and releases at its second,
// so the distance between them becomes the new point's handle.
TEST_F(ModeTest, DrawingPlacesPointsPullsHandlesAndClosesOnTheFirstPoint) {
  Outline({});
  edit_mode = EDITMODE_DRAW;
  // First point, its handle pulled up.
  Gesture(0, 0, 0, 100);
  ASSERT_EQ(A()->nodeCount, 1);
  EXPECT_EQ(Header(0) & (nTYPE | nOPEN), kOpenMove);
  EXPECT_EQ(tool->draw_point, SHORTPOINT(0, 100));
  // Second point: its first handle is the pulled one, its second the
  // mirror of the pointer about it.
  Gesture(200, 0, 300, 0);
  ASSERT_EQ(A()->nodeCount, 2);
  // Worked numbers for the second point: it sits at (200, 0), its incoming handle is the (0, 100)
  // pulled before, and its outgoing handle mirrors the pointer (300, 0) about it: 2·200 − 300 =
  // 100, giving (100, 0). The loop checks both masters, which must agree.
  for (int m = 0; m < 2; m++) {
    SCOPED_TRACE(m);
    EXPECT_EQ(Header(1) & nTYPE, nCURVE);
    EXPECT_EQ(P(1, 0, m), SHORTPOINT(200, 0));
    EXPECT_EQ(P(1, 1, m), SHORTPOINT(0, 100));
    EXPECT_EQ(P(1, 2, m), SHORTPOINT(100, 0));
  }
  EXPECT_EQ(Header(1) & nSMOOTH, 0);  // released: no longer held smooth
  EXPECT_EQ(UndoKinds(), (std::vector<LPARAM>{0, 0}));  // one per gesture
  // A press on the first point closes the contour with a curve onto it.
  Down(0, 0);
  EXPECT_EQ(Header(0) & nOPEN, 0);
  ASSERT_EQ(A()->nodeCount, 3);
  EXPECT_EQ(P(2, 0), SHORTPOINT(0, 0));
  EXPECT_EQ(P(2, 1), SHORTPOINT(300, 0));  // the handle carried on from the last drag
  // Closing the contour records its own undo point, so the count goes from two to three.
  Release(0, 0);
  EXPECT_EQ(UndoKinds(), (std::vector<LPARAM>{0, 0, 0}));
}

// With the end node current, a drag from it changes only its outgoing handle. The handle is the
// pointer mirrored about the node: (2·200 − 250, 0 − 50) = (150, −50). draw_point keeps the
// pointer relative to the node: (250, 50) − (200, 0) = (50, 50).
TEST_F(ModeTest, DrawingOnTheEndNodePullsItsHandleAndAddsNothing) {
  Outline({{kOpenMove, 0, 0}, {nCURVE, 200, 0, 0, 100, 200, 100}});
  A()->currentKind = 17;
  A()->currentIndex = 1;
  A()->currentPoint = 0;
  edit_mode = EDITMODE_DRAW;
  Gesture(200, 0, 250, 50);
  EXPECT_EQ(A()->nodeCount, 2);
  EXPECT_EQ(P(1, 2), SHORTPOINT(150, -50));
  EXPECT_EQ(tool->draw_point, SHORTPOINT(50, 50));
}

// The press lands on node 1, which is not the current node 2, so node 1 is removed. The old node 2
// at (200, 0) moves down to index 1 and is still the current node. The change takes one undo point
// and at least one QVGLYPH_CHANGED.
TEST_F(ModeTest, DrawingOnAnotherNodeOfTheContourDeletesIt) {
  Outline({{kOpenMove, 0, 0}, {nLINE, 100, 0}, {nLINE, 200, 0}});
  A()->currentKind = 17;
  A()->currentIndex = 2;
  edit_mode = EDITMODE_DRAW;
  const size_t changed = ChangedCount(mainWindow);
  Down(100, 0);
  Release(100, 0);
  EXPECT_EQ(A()->nodeCount, 2);
  EXPECT_EQ(P(1, 0), SHORTPOINT(200, 0));
  EXPECT_EQ(A()->currentIndex, 1);
  EXPECT_EQ(UndoKinds(), std::vector<LPARAM>{0});
  EXPECT_GT(ChangedCount(mainWindow), changed);
}

// Picking up the first node reverses the contour's order: (0, 0) becomes the last node and the
// current one. The next gesture then appends after it, which extends the outline past the old
// start while the contour stays open.
TEST_F(ModeTest, DrawingFromTheFirstNodeTurnsTheContourRound) {
  Outline({{kOpenMove, 0, 0}, {nLINE, 100, 0}, {nLINE, 200, 0}});
  edit_mode = EDITMODE_DRAW;
  Gesture(0, 0, 0, 0);  // picks up the first node
  EXPECT_EQ(A()->nodeCount, 3);
  EXPECT_EQ(P(0, 0), SHORTPOINT(200, 0));
  EXPECT_EQ(P(2, 0), SHORTPOINT(0, 0));
  EXPECT_EQ(A()->currentIndex, 2);
  Gesture(-100, 0, -100, 0);  // extends the contour before it
  ASSERT_EQ(A()->nodeCount, 4);
  EXPECT_EQ(P(3, 0), SHORTPOINT(-100, 0));
  EXPECT_EQ(Header(0) & nOPEN, nOPEN);
}

TEST_F(ModeTest, DrawingContinuesEachMastersOwnIncomingHandle) {
  // The curve arrives at (100, 0) from (80, -20) in master 0 and from
  // (100, -30) (shifted by 20) in master 1: different directions.
  Outline({{kOpenMove, 0, 0}, {nCURVE, 100, 0, 0, 50, 80, -20}});
  NODE* curve = A()->GetNode(1);
  curve->Point(2, 0, 1) = SHORTPOINT(100, 0);
  curve->Point(2, 2, 1) = SHORTPOINT(100, -30);
  A()->currentKind = 17;
  A()->currentIndex = 1;
  edit_mode = EDITMODE_DRAW;
  Down(300, 0);
  Release(300, 0);
  ASSERT_EQ(A()->nodeCount, 3);
  // Each master mirrors its own incoming handle about its own end point. Master 0 gives 2·(100, 0)
  // − (80, −20) = (120, 20), and master 1 gives 2·(100, 0) − (100, −30) = (100, 30).
  EXPECT_EQ(P(2, 1, 0), SHORTPOINT(120, 20));
  EXPECT_EQ(P(2, 1, 1), SHORTPOINT(100, 30));
}

TEST_F(ModeTest, AddModesInsertOnASegmentAndTellTheOtherWindows) {
  struct Case {
    int32_t mode;
    uint16_t type;
    // The three cases are Add Curve, Add Corner and Add Tangent, each paired with the node type it
    // should insert.
    bool sharp;  // Add Curve leaves the new point as the insertion made it
  };
  for (const Case c : {Case{EDITMODE_CURVE, nCURVE, false}, Case{EDITMODE_CORNER, nLINE, true},
                       Case{EDITMODE_TANGENT, nCURVE, true}}) {
    SCOPED_TRACE(c.mode);
    Outline({{kOpenMove, 0, 0}, {nCURVE, 200, 0, 0, 100, 200, 100}});
    const std::vector<uint8_t> before = Bytes(A());
    edit_mode = c.mode;
    // (100, 75) is the midpoint of the curve. At t = ½ the control points (0,0), (0,100),
    // (200,100), (200,0) give x = (0 + 0 + 600 + 200)/8 = 100 and y = (0 + 300 + 300 + 0)/8 = 75.
    Down(100, 75);
    Release(100, 75);
    ASSERT_EQ(A()->nodeCount, 3);
    EXPECT_EQ(Header(1) & nTYPE, c.type);
    // Only Corner and Tangent are expected to clear the alignment bits of the inserted node.
    if (c.sharp) {
      EXPECT_EQ(Header(1) & nALIGNMENT, 0);
    }
    EXPECT_NEAR(P(1, 0).x, 100, 1);
    EXPECT_NEAR(P(1, 0).y, 75, 1);
    EXPECT_EQ(A()->currentIndex, 1);
    EXPECT_EQ(UndoKinds(), std::vector<LPARAM>{0});
    EXPECT_EQ(ChangedCount(mainWindow), 1u);
    // Replaying the single undo point must bring back the exact bytes of the outline from before
    // the insertion.
    ASSERT_TRUE(UndoGlyph(0));
    EXPECT_EQ(Bytes(A()), before);
  }
}

TEST_F(ModeTest, AddCurveInSpaceGoesOnAlongThePreviousCurvesEndTangent) {
  Outline({{kOpenMove, 0, 0}, {nCURVE, 200, 0, 0, 100, 200, 100}});
  A()->currentKind = 17;
  A()->currentIndex = 1;
  edit_mode = EDITMODE_CURVE;
  // The new point as the press makes it, before its drag takes over.
  EXPECT_EQ(tool->AddPointInSpace(ScreenX(200), ScreenY(-200), false), 0x1000);
  ASSERT_EQ(A()->nodeCount, 3);
  EXPECT_EQ(tool->hit_node, 2);
  EXPECT_EQ(Header(2) & nTYPE, nCURVE);
  // Arriving downwards at (200, 0), going straight on down 200 units.
  for (int m = 0; m < 2; m++) {
    EXPECT_EQ(P(2, 1, m), SHORTPOINT(200, -66));
    EXPECT_EQ(P(2, 2, m), SHORTPOINT(200, -134));
    EXPECT_EQ(P(2, 0, m), SHORTPOINT(200, -200));
  }
  // The joining node becomes smooth, so the two curves meet without a corner.
  EXPECT_EQ(Header(1) & nALIGNMENT, nSMOOTH);
  EXPECT_EQ(UndoKinds(), std::vector<LPARAM>{0});
}

TEST_F(ModeTest, AddModesInSpaceExtendTheOpenContourOrStartANewOne) {
  struct Case {
    int32_t mode;
    bool alt;
    bool current;
    uint16_t type;
  };
  // With node 1 current at the open end, the press appends node 2. Curve gives a curve and Curve
  // with Alt gives a line. Corner gives a line and Tangent with Alt gives a curve. With no current
  // node, Corner starts a new contour whose node is an open move.
  const Case cases[] = {
      {EDITMODE_CURVE, false, true, nCURVE}, {EDITMODE_CURVE, true, true, nLINE},
      {EDITMODE_CORNER, false, true, nLINE}, {EDITMODE_TANGENT, true, true, nCURVE},
      {EDITMODE_CORNER, false, false, kOpenMove},
  };
  for (const Case& c : cases) {
    // Packs mode, Alt and the current-node flag into one number for the failure trace.
    SCOPED_TRACE(c.mode * 100 + c.alt * 10 + c.current);
    Outline({{kOpenMove, 0, 0}, {nLINE, 200, 0}});
    if (c.current) {
      A()->currentKind = 17;
      A()->currentIndex = 1;
    }
    edit_mode = c.mode;
    SetKeyState(VK_MENU, c.alt);
    Down(200, -50);
    // Alt is released before the mouse button, so only the press sees it.
    SetKeyState(VK_MENU, false);
    Release(200, -50);
    ASSERT_EQ(A()->nodeCount, 3);
    EXPECT_EQ(Header(2) & (nTYPE | nOPEN), c.type);
    EXPECT_EQ(P(2, 0), SHORTPOINT(200, -50));
    EXPECT_EQ(UndoKinds(), std::vector<LPARAM>{0});
  }
}

TEST_F(ModeTest, KnifeBreaksOpensAndRestartsContours) {
  struct Case {
    const char* what;
    int32_t x, y;
    bool alt;
    int32_t nodes;
    bool open;
    SHORTPOINT first;
  };
  // The rectangle is closed with four nodes. A plain press on the node at (200, 100) breaks the
  // contour there: it has five nodes, is open and starts at that node. With Alt it stays closed
  // with four nodes and only starts there. A press mid-segment at (200, 50) adds a node, the
  // contour stays closed and still starts at (0, 0).
  const Case cases[] = {
      {"break at a node", 200, 100, false, 5, true, SHORTPOINT(200, 100)},
      {"start at a node", 200, 100, true, 4, false, SHORTPOINT(200, 100)},
      {"cut a segment", 200, 50, false, 5, false, SHORTPOINT(0, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Outline({{nMOVE, 0, 0}, {nLINE, 200, 0}, {nLINE, 200, 100}, {nLINE, 0, 100}});
    edit_mode = EDITMODE_KNIFE;
    SetKeyState(VK_MENU, c.alt);
    Down(c.x, c.y);
    Release(c.x, c.y);
    SetKeyState(VK_MENU, false);
    EXPECT_EQ(A()->nodeCount, c.nodes);
    EXPECT_EQ((Header(0) & nOPEN) != 0, c.open);
    EXPECT_EQ(P(0, 0), c.first);
    EXPECT_EQ(UndoKinds(), std::vector<LPARAM>{0});
    EXPECT_EQ(ChangedCount(mainWindow), 1u);
  }
}

// The stroke passes over the nodes at (200, 0) and (200, 100), which leaves three of the five. The
// whole stroke shares one undo point, and the drag ends with the release.
TEST_F(ModeTest, EraseDeletesWhatThePointerPassesOverInOneUndoStep) {
  Outline({{nMOVE, 0, 0}, {nLINE, 200, 0}, {nLINE, 200, 100}, {nLINE, 0, 100}, {nLINE, 0, 50}});
  const std::vector<uint8_t> before = Bytes(A());
  edit_mode = EDITMODE_ERASE;
  Down(200, 0);
  Drag(200, 100);
  Release(200, 100);
  EXPECT_EQ(A()->nodeCount, 3);
  EXPECT_EQ(UndoKinds(), std::vector<LPARAM>{0});
  EXPECT_EQ(tool->active, 0);
  ASSERT_TRUE(UndoGlyph(0));
  EXPECT_EQ(Bytes(A()), before);
}

// The press at (200, 0) has already erased one node. The right press at (0, 0) lands on another
// node yet removes nothing: it only ends the drag and releases the mouse capture.
TEST_F(ModeTest, ARightClickDuringAnEraseDragOnlyEndsIt) {
  Outline({{nMOVE, 0, 0}, {nLINE, 200, 0}, {nLINE, 200, 100}, {nLINE, 0, 100}});
  edit_mode = EDITMODE_ERASE;
  Down(200, 0);
  ASSERT_EQ(A()->nodeCount, 3);
  RightDown(ScreenX(0), ScreenY(0));
  EXPECT_EQ(A()->nodeCount, 3);  // nothing else deleted
  EXPECT_EQ(tool->active, 0);
  EXPECT_EQ(GetCapture(), nullptr);
}

}  // namespace
}  // namespace subtool_test

namespace subtool_test {
namespace {

TEST_F(ModeTest, PressesOnMetricLinesAndMarkersStackTheirTools) {
  Outline({});
  canvas->m_view.layers |= 0x800 | 0x40000 | 0x800000;  // metrics, notes, anchors shown
  canvas->m_view.layers3 = 0;                             // nothing locked
  edit_mode = EDITMODE_EDIT;
  struct Case {
    const char* what;
    int32_t x, y;
    // Captureless lambdas convert to this plain function pointer, and each tests the class of the
    // tool now current.
    bool (*is)(TOOL*);
    bool undoFirst;  // the edit tool records the undo point itself
  };
  // The left-line case expects a MARGINTOOL of kind 1, and the right-line case one of kind 2. Only
  // the anchor case expects the edit tool to record an undo point on the press.
  const Case cases[] = {
      {"note", 60, 60, [](TOOL* t) { return dynamic_cast<NOTETOOL*>(t) != nullptr; }, false},
      {"reference point", 10, 10, [](TOOL* t) { return dynamic_cast<ZEROTOOL*>(t) != nullptr; }, false},
      {"anchor", 80, 120, [](TOOL* t) { return dynamic_cast<ANCHORTOOL*>(t) != nullptr; }, true},
      {"baseline", 300, 0, [](TOOL* t) { return dynamic_cast<BASELINETOOL*>(t) != nullptr; }, false},
      {"left line", 0, 250,
       [](TOOL* t) { return dynamic_cast<MARGINTOOL*>(t) != nullptr && static_cast<MARGINTOOL*>(t)->kind == 1; },
       false},
      {"right line", 160, 250,
       [](TOOL* t) { return dynamic_cast<MARGINTOOL*>(t) != nullptr && static_cast<MARGINTOOL*>(t)->kind == 2; },
       false},
      {"caret", 70, 250, [](TOOL* t) { return dynamic_cast<CARETTOOL*>(t) != nullptr; }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clearing the window's log makes the SAVEUNDO count belong to this press alone.
    mainWindow.Clear();
    Down(c.x, c.y);
    ASSERT_NE(canvas->m_tool, static_cast<TOOL*>(tool));
    EXPECT_TRUE(c.is(canvas->m_tool)) << typeid(*canvas->m_tool).name();
    // The pushed tool keeps the edit tool as its previous tool, and the release below returns to
    // it.
    EXPECT_EQ(canvas->m_tool->previous, static_cast<TOOL*>(tool));
    EXPECT_EQ(mainWindow.MessagesOf(QVGLYPH_SAVEUNDO).size(), c.undoFirst ? 1u : 0u);
    // Released where it was pressed: the tool finishes and the edit tool is back.
    Release(c.x, c.y);
    EXPECT_EQ(canvas->m_tool, static_cast<TOOL*>(tool));
  }
}

}  // namespace
}  // namespace subtool_test
