// The edit tool's press decision by mode, modifiers, element and lock; the
// hover cursor and the right-button decision with their tolerances; the
// XOR crosshair; the mode commands.
#include <QImage>

#include "model/glyph/guides.h"
#include "render/canvas.h"
#include "tools/base/position_tool.h"
#include "tests/tools/edit/edit_fixture.h"

namespace edit_test {
namespace {

// The press table: what a left press does with each mode, modifier and lock.
TEST_F(EditToolTest, PressPriorityByModeModifiersElementAndLock) {
  // Each case starts from the square. (500, 400) is its node 2 and (300, 0) lies mid-way along its
  // bottom segment. Expected node and contour counts show whether the press changed the outline;
  // the ctrl+alt case goes from four nodes to five in one contour.
  struct CASE {
    const char* name;
    int32_t mode;
    uint32_t locks;
    WPARAM keys;
    POINT at;
    bool drags;              // the tool itself starts a drag
    int32_t propertiesKind;  // last QVPROPERTIES_SHOW kind, -1 none expected
    int32_t nodesAfter;
    int32_t contoursAfter;
  } cases[] = {
      {"edit on a node drags it", EDITMODE_EDIT, 0, 0, Px(500, 400), true, -1, 4, 1},
      {"ctrl on a node shows it", EDITMODE_EDIT, 0, MK_CONTROL, Px(500, 400), false, ELEMENT_NODE, 4, 1},
      {"ctrl+shift on a node drags", EDITMODE_EDIT, 0, MK_CONTROL | MK_SHIFT, Px(500, 400), true, -1, 4, 1},
      {"ctrl+alt on a node breaks the contour", EDITMODE_EDIT, 0, MK_CONTROL | host_test::MK_ALT, Px(500, 400),
       false, 0, 5, 1},
      {"locked outline: nothing", EDITMODE_EDIT, 0x10, 0, Px(500, 400), false, -1, 4, 1},
      {"erase with the outline locked: nothing", EDITMODE_ERASE, 0x10, 0, Px(500, 400), false, -1, 4, 1},
      {"wand selects the contour", EDITMODE_WAND, 0, 0, Px(500, 200), false, 0, 4, 1},
      {"scale with ctrl selects the nearest contour", EDITMODE_SCALE, 0, MK_CONTROL, Px(510, 200), false, 0,
       4, 1},
      {"edit on a segment drags", EDITMODE_EDIT, 0, 0, Px(300, 0), true, -1, 4, 1},
  };
  for (const CASE& c : cases) {
    GLYPH* g = Start({Square()});
    edit_mode = c.mode;
    canvas->m_view.layers3 = c.locks;
    Down(c.at, c.keys);
    // The drag state is checked between press and release, while any drag is still running.
    EXPECT_EQ(tool->active != 0, c.drags) << c.name;
    Up(c.at, c.keys);
    host_test::RunUntilIdle();
    // Resets Alt so that its key state cannot carry into the next case.
    SetKeyState(VK_MENU, false);
    const auto shown = mainWindow.MessagesOf(QVPROPERTIES_SHOW);
    // With −1, the QVPROPERTIES_SHOW messages are not checked at all.
    if (c.propertiesKind >= 0) {
      ASSERT_FALSE(shown.empty()) << c.name;
      EXPECT_EQ(int32_t(shown.front().wparam), c.propertiesKind) << c.name;
    }
    EXPECT_EQ(g->nodeCount, c.nodesAfter) << c.name;
    EXPECT_EQ(g->CountContours(-1), c.contoursAfter) << c.name;
    // Wand and Scale with Ctrl must select all four nodes of the square. Scale's press at (510,
    // 200) is 10 units off the right edge and still finds it.
    if (c.mode == EDITMODE_WAND || c.mode == EDITMODE_SCALE) {
      for (int32_t i = 0; i < 4; ++i) EXPECT_NE(g->GetNode(i)->header & nSELECTED, 0) << c.name;
    }
    // Drops the tool so the next case's Start builds a fresh one.
    canvas->DeleteTools();
  }
}

TEST_F(EditToolTest, WithASelectionTheSelectedNodesAreHitFirst) {
  // Node 4 (unselected) lies on the selected segment from node 0 to 1,
  // beside it: the press takes the selection.
  GLYPH* g = Start({Square(), {{{300, 2}, {300, 200}}, {'l'}, true}});
  // Nodes 0 and 1 make the bottom segment the selection. The unselected node 4 at (300, 2) lies
  // two units above it.
  g->GetNode(0)->header |= nSELECTED;
  g->GetNode(1)->header |= nSELECTED;
  Down(Px(300, 2));
  EXPECT_EQ(tool->moving_selection, 1);
  Up(Px(300, 2));
}

// The last point repeats the first at (100, 0). The press there must report node 0, the start,
// rather than the last node 3.
TEST_F(EditToolTest, APressOnTheLastNodeOfAContourClosedOnItsStartDragsTheStart) {
  GLYPH* g = Start({{{{100, 0}, {500, 0}, {500, 400}, {100, 0}}, {'l', 'l', 'l'}, false}});
  Down(Px(100, 0));
  EXPECT_EQ(tool->hit_node, 0);
  Up(Px(100, 0));
  (void)g;
}

TEST_F(EditToolTest, HoverCursorsFollowModeAndElement) {
  struct CASE {
    const char* name;
    int32_t mode;
    int32_t change;  // EditChangeCursor
    POINT at;
    // The knife with EditChangeCursor 0 gets index 7 even over a node, the same index it gets off
    // the outline. The edit cases set the tolerances: 3 pixels from a node still gives the node
    // cursor, but 4 pixels from the right edge gives the tool's own cursor.
    int32_t cursor;  // index into the table; -1 the tool's own cursor
  } cases[] = {
      {"erase anywhere", EDITMODE_ERASE, 1, Px(300, 200), 10},
      {"knife over a node with the option off", EDITMODE_KNIFE, 0, Px(500, 400), 7},
      {"edit over a node", EDITMODE_EDIT, 1, Px(500, 400), 0},
      {"edit over a segment", EDITMODE_EDIT, 1, Px(300, 0), 5},
      {"edit within 3 pixels of a node", EDITMODE_EDIT, 1, POINT{Px(500, 400).x + 3, Px(500, 400).y}, 0},
      {"edit 4 pixels off everything", EDITMODE_EDIT, 1, POINT{Px(500, 200).x + 4, Px(500, 200).y}, -1},
      {"knife over a segment", EDITMODE_KNIFE, 1, Px(300, 0), 9},
      {"knife off the outline", EDITMODE_KNIFE, 1, Px(300, 200), 7},
      {"add curve mid-segment", EDITMODE_CURVE, 1, Px(300, 0), 9},
      {"add curve off the outline", EDITMODE_CURVE, 1, Px(300, 200), 6},
      {"wand", EDITMODE_WAND, 1, Px(300, 200), 11},
      {"rotate", EDITMODE_ROTATE, 1, Px(300, 200), 13},
  };
  for (const CASE& c : cases) {
    Start({Square()});
    edit_mode = c.mode;
    GlobalOptions().EditChangeCursor = c.change;
    Move(c.at);
    tool->ApplyCursor();
    // Cursor indexes read tool->cursors.data, and −1 falls back to tool->cursor. GetCursor is read
    // after ApplyCursor.
    const HCURSOR expected = c.cursor < 0 ? tool->cursor : tool->cursors.data[c.cursor];
    EXPECT_EQ(GetCursor(), expected) << c.name;
    canvas->DeleteTools();
  }
}

TEST_F(EditToolTest, RightButtonPicksTheElementInOrder) {
  struct CASE {
    const char* name;
    uint16_t selected;
    POINT at;
    BOOL taken;
    int32_t subMenu;  // -1: no menu request
    bool positions;   // the positioning tool was asked for
  } cases[] = {
      {"unselected node: NODE", 0, Px(500, 400), 1, 0, false},
      {"node within 3d/2 = 4 pixels", 0, POINT{Px(500, 400).x + 4, Px(500, 400).y}, 1, 0, false},
      {"selected segment: SELECTION", 0b0011, Px(300, 0), 1, 2, false},
      {"unselected segment: the positioning tool", 0, Px(300, 0), 1, -1, true},
      {"horizontal guide within 4 pixels: GUIDE", 0, POINT{Px(300, 250).x, Px(300, 250).y + 4}, 1, 3, false},
      {"horizontal guide 5 pixels off", 0, POINT{Px(300, 250).x, Px(300, 250).y + 5}, 0, -1, false},
      {"nothing", 0, Px(300, 200), 0, -1, false},
  };
  for (const CASE& c : cases) {
    GLYPH* g = Start({Square()});
    // A horizontal guide at y 250.
    canvas->m_view.layers |= VF_GUIDELINES;
    // One horizontal guide is built with a null extra entry appended next to it.
    g->guides = std::make_unique<GLYPH_GUIDES>(1);
    SHINT guide(250, 0);
    g->guides->Guides(1)->Append(&guide, 1);
    GUIDE_EXTRA* none = nullptr;
    g->guides->Extras(1).Append(&none, 1);
    for (int32_t i = 0; i < 4; ++i)
      if (c.selected & (1 << i)) g->GetNode(i)->header |= nSELECTED;
    // Resetting the recorded request to sub-menu −1 lets a case that should ask for no menu show
    // it.
    frame.lastMenu = CONTEXT_MENU_REQUEST{};
    frame.lastMenu.subMenu = -1;
    EXPECT_EQ(tool->WantsRButton(0, c.at.x, c.at.y), c.taken) << c.name;
    EXPECT_EQ(frame.lastMenu.subMenu, c.subMenu) << c.name;
    if (c.subMenu >= 0) {
      EXPECT_EQ(frame.lastMenu.menuId, kElementMenuId) << c.name;
      EXPECT_EQ(frame.lastMenu.x, c.at.x) << c.name;
    }
    EXPECT_EQ(dynamic_cast<POSITIONTOOL*>(canvas->m_tool) != nullptr, c.positions) << c.name;
    canvas->DeleteTools();
  }
}

TEST_F(EditToolTest, TheMenuLoopEndHandsTheKindToTheCommands) {
  Start({Square()});
  tool->element_kind = ELEMENT_NODE;
  // OnExitMenuLoop copies element_kind into context_kind for the commands that follow. It then
  // resets element_kind: a node becomes ELEMENT_CURRENT_NODE, while a guide becomes ELEMENT_NONE.
  tool->OnExitMenuLoop();
  EXPECT_EQ(tool->context_kind, ELEMENT_NODE);
  EXPECT_EQ(tool->element_kind, ELEMENT_CURRENT_NODE);
  tool->element_kind = ELEMENT_HGUIDE;
  tool->OnExitMenuLoop();
  EXPECT_EQ(tool->context_kind, ELEMENT_HGUIDE);
  EXPECT_EQ(tool->element_kind, ELEMENT_NONE);
}

TEST_F(EditToolTest, ModeCommandsSetTheModeAndTheirStates) {
  Start({Square()});
  // Every mode from 0 to EDITMODE_SLANT must be set by its command and then report itself enabled
  // and checked.
  for (int32_t mode = 0; mode <= EDITMODE_SLANT; ++mode) {
    tool->DoCommand(UINT(EditModeCommand(mode)), 0);
    EXPECT_EQ(edit_mode, mode);
    int32_t enable = -1, check = -1;
    tool->OnUpdateKeyCommand(UINT(EditModeCommand(mode)), &enable, &check);
    EXPECT_EQ(enable, 1);
    EXPECT_EQ(check, 1);
  }
  // A locked outline drops back to Edit and disables the other modes.
  canvas->m_view.layers3 = 0x10;
  int32_t enable = -1, check = -1;
  // With layers3 at 0x10, updating command 40045 pulls edit_mode back to EDITMODE_EDIT and reports
  // the command disabled. Command 40035 reports enabled and checked.
  tool->OnUpdateKeyCommand(40045, &enable, &check);
  EXPECT_EQ(edit_mode, EDITMODE_EDIT);
  EXPECT_EQ(enable, 0);
  tool->OnUpdateKeyCommand(40035, &enable, &check);
  EXPECT_EQ(enable, 1);
  EXPECT_EQ(check, 1);
  // No undo point, no message.
  EXPECT_EQ(Count(QVGLYPH_SAVEUNDO), 0u);
  EXPECT_EQ(Count(QVGLYPH_CHANGED), 0u);
}

TEST_F(EditToolTest, TheCrosshairDrawnTwiceLeavesTheWindowUnchanged) {
  Start({Square()});
  // A full paint first makes the captured image a stable baseline.
  canvas->Invalidate(1);
  canvas->UpdateWindow();
  const QImage before = host_test::CaptureWindow(Hwnd());
  tool->current_point = SHORTPOINT(300, 200);
  CANVAS c;
  c.Attach(Hwnd());
  tool->DrawCrosshair(c);
  c.Detach();
  // The first draw must change pixels, and the second must put them back exactly, which is how an
  // XOR drawing behaves.
  EXPECT_NE(host_test::CaptureWindow(Hwnd()), before);
  c.Attach(Hwnd());
  tool->DrawCrosshair(c);
  c.Detach();
  EXPECT_EQ(host_test::CaptureWindow(Hwnd()), before);
}

TEST_F(EditToolTest, EscClearsTheCurrentNodeAndShowsTheGlyph) {
  GLYPH* g = Start({Square()});
  canvas->SetCurrentElement(ELEMENT_CURRENT_NODE, 2, 0, 0);
  ASSERT_TRUE(g->HasCurrentNode());
  // Clearing the log means exactly one QVPROPERTIES_SHOW, with wparam 0, comes from Cancel.
  mainWindow.Clear();
  tool->Cancel();
  EXPECT_FALSE(g->HasCurrentNode());
  const auto shown = mainWindow.MessagesOf(QVPROPERTIES_SHOW);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].wparam, 0u);
}

TEST_F(EditToolTest, TheWheelIsSwallowedOnlyDuringADrag) {
  Start({Square()});
  // With no drag the wheel is passed on (0). After a press on node 2 it is swallowed (1).
  EXPECT_EQ(tool->OnMouseWheel(0, 120, 0, 0), 0);
  Down(Px(500, 400));
  EXPECT_EQ(tool->OnMouseWheel(0, 120, 0, 0), 1);
  Up(Px(500, 400));
}

}  // namespace
}  // namespace edit_test

#include "model/glyph/anchors.h"
#include "tools/base/box_tool.h"
#include "tools/edit/marker_tools.h"
#include "tools/edit/metric_tools.h"

namespace edit_test {
namespace {

TEST_F(EditToolTest, ElementPressesStackTheirToolsInOrder) {
  struct CASE {
    const char* name;
    POINT at;
    WPARAM keys;
    uint32_t locks;
    const char* tool;  // the class now current, or "edit"
  } cases[] = {
      {"left margin line", Px(0, 200), 0, 0, "margin"},
      {"right margin line", Px(600, 200), 0, 0, "margin"},
      {"baseline", Px(300, 0) /* on the square's bottom: the outline first */, 0, 0, "edit"},
      {"baseline off the outline", Px(560, 0), 0, 0, "baseline"},
      {"baseline locked with the font metrics", Px(560, 0), 0, 0x400, "select"},
      {"reference point", Px(-50, 650), 0, 0, "zero"},
      {"anchor", Px(300, 600), 0, 0, "anchor"},
      {"anchor locked", Px(300, 600), 0, 0x100, "select"},
      {"nothing: the marquee", Px(300, 200), 0, 0, "select"},
      {"nothing with the outline locked", Px(300, 200), 0, 0x10, "edit"},
  };
  for (const CASE& c : cases) {
    GLYPH* g = Start({Square()});
    canvas->m_view.layers |= VF_METRICS | VF_ANCHORS;
    canvas->m_view.layers3 = c.locks;
    g->rpoint = SHORTPOINT(-50, 650);
    g->anchors = std::make_unique<GLYPH_ANCHORS>();
    OTANCHOR a;
    // Every master's position is set, so the anchor sits at (300, 600) whichever master is shown.
    for (auto& p : a.positions) p = {300, 600};
    a.x.value = 300;
    a.y.value = 600;
    std::strcpy(a.name, "top");
    g->anchors->anchors.Append(&a, 1);
    host_test::MouseDown(Hwnd(), c.at, host_test::Button::Left, c.keys);
    host_test::RunUntilIdle();
    TOOL* now = canvas->m_tool;
    // Chained casts name the tool that is now current, and "other" stands for any class not
    // listed.
    const char* got = now == tool                                   ? "edit"
                      : dynamic_cast<MARGINTOOL*>(now) != nullptr   ? "margin"
                      : dynamic_cast<BASELINETOOL*>(now) != nullptr ? "baseline"
                      : dynamic_cast<ZEROTOOL*>(now) != nullptr     ? "zero"
                      : dynamic_cast<ANCHORTOOL*>(now) != nullptr   ? "anchor"
                      : dynamic_cast<SELECTTOOL*>(now) != nullptr   ? "select"
                                                                    : "other";
    EXPECT_STREQ(got, c.tool) << c.name;
    Up(c.at, c.keys);
    canvas->DeleteTools();
  }
}

TEST_F(EditToolTest, ARightClickDuringAnEraseDragOnlyEndsIt) {
  GLYPH* g = Start({Square(), {{{700, 0}, {800, 0}, {800, 100}}, {'l', 'l'}, false}});
  // A drag record left over from an earlier node drag.
  g->MoveNode(&canvas->m_view, 6, 0, 1.0, 0x100);
  ASSERT_NE(g->constraints, nullptr);
  edit_mode = EDITMODE_ERASE;
  // A small eraser pressed inside the square touches no node, so the drag starts with the node
  // count unchanged.
  GlobalOptions().EraseSize = 2;
  Down(Px(300, 200));  // erases nothing there
  ASSERT_EQ(tool->active, 1);
  const int32_t nodes = g->nodeCount;
  Down(Px(300, 200), 0, host_test::Button::Right);
  Up(Px(300, 200), 0, host_test::Button::Right);
  EXPECT_EQ(tool->active, 0);
  EXPECT_EQ(GetCapture(), nullptr);
  // The right press and release end the drag, release the capture and delete nothing.
  EXPECT_EQ(g->nodeCount, nodes);
  Up(Px(300, 200));
}

}  // namespace
}  // namespace edit_test

namespace edit_test {
namespace {

TEST_F(EditToolTest, TheMeterShowsThePointOrTheSelectionsOffset) {
  GLYPH* g = Start({Square()});
  int32_t x = 0, y = 0;
  char textX[128] = {}, textY[128] = {};
  // A point drag: the dragged point.
  Down(Px(500, 400));
  Move(Px(520, 420));
  // Dragging node 2 from (500, 400) to (520, 420) makes the meter show that point's coordinates.
  EXPECT_EQ(tool->UpdateMeterInfo(&x, &y, textX, textY), 3u);
  EXPECT_EQ(x, 520);
  EXPECT_EQ(y, 420);
  Up(Px(520, 420));
  // A drag of the selection: the offset as text.
  canvas->DeleteTools();
  g = Start({Square()});
  g->GetNode(1)->header |= nSELECTED;
  g->GetNode(2)->header |= nSELECTED;
  Down(Px(500, 200));
  Move(Px(530, 190));
  // The selected edge of nodes 1 and 2 is dragged from (500, 200) to (530, 190). The text shows
  // the offset: 530 − 500 = 30 and 190 − 200 = −10.
  EXPECT_EQ(tool->UpdateMeterInfo(&x, &y, textX, textY), 12u);
  EXPECT_STREQ(textX, "DX: 30");
  EXPECT_STREQ(textY, "DY: -10");
  Up(Px(530, 190));
}

}  // namespace
}  // namespace edit_test

#include "tools/shape/component_tool.h"

namespace edit_test {
namespace {

// A press on a component's outline goes on as the component tool's move
// drag: the component follows the pointer and one undo point is recorded.
TEST_F(EditToolTest, APressOnAComponentDragsItInTheComponentTool) {
  GLYPH* g = Start({});
  // The base glyph is a 200-unit square added to the font as glyph 1. The single component refers
  // to it, with its shift left as the default.
  auto* base = new GLYPH(1);
  base->SetName("base", 0);
  AddContour(base, {{{0, 0}, {200, 0}, {200, 200}, {0, 200}}, {'l', 'l', 'l'}, false});
  font->AddGlyph(base, 1);
  g->components = std::make_unique<EXARRAY<SEACDATA>>();
  SEACDATA component;
  component.glyphIndex = 1;
  g->components->Append(&component, 1);
  // The press at (200, 100) lands on the base square's right edge. The release at (300, 140) moves
  // the component by (300 − 200, 140 − 100) = (100, 40).
  Drag(Px(200, 100), {Px(240, 100), Px(300, 140)});
  auto* components = dynamic_cast<SEACTOOL*>(canvas->m_tool);
  ASSERT_NE(components, nullptr);
  EXPECT_EQ(components->previous, tool);
  EXPECT_EQ(Glyph()->components->data[0].shift[0], SHORTPOINT(100, 40));
  EXPECT_EQ(UndoKinds(), std::vector<LPARAM>{SEACTOOL::kUndoKind});
}

}  // namespace
}  // namespace edit_test
