// The reverse-contour and start-point tools: clicks on the outline, one
// undo point per run, Esc, the contour menu, and the frame's commands that
// start and end them.
#include "platform/core/keyboard.h"
#include "platform/host/virtual_keys.h"
#include "tests/tools/base/tool_fixture.h"
#include "tools/base/one_click_tool.h"
#include "views/glyph/commands.h"

namespace tool_test {
namespace {

using Log = std::vector<std::string>;

SHORTPOINT NodePoint(const GLYPH* g, int32_t i) { return g->GetNode(i)->Point(g->masterCount, 0, 0); }

// The outline alone: each node's header and first point.
std::vector<int32_t> Outline(const GLYPH* g) {
  std::vector<int32_t> out;
  for (int32_t i = 0; i < g->nodeCount; i++) {
    const SHORTPOINT p = NodePoint(g, i);
    out.insert(out.end(), {g->GetNode(i)->header, p.x, p.y});
  }
  return out;
}

class OneClickTest : public ToolTest {
 protected:
  void Command(UINT id) {
    frame->SendMessage(WM_COMMAND, WPARAM(id), 0);
    host_test::RunUntilIdle();
  }
  void Key(UINT vk) {
    ::SendMessage(Canvas(), WM_KEYDOWN, vk, 0);
    host_test::RunUntilIdle();
  }
};

TEST_F(OneClickTest, ClicksShareOneUndoPointThatEscTakesBack) {
  const std::vector<uint8_t> before = Bytes(font.get(), Glyph());
  Command(ID_REVERSE_TOOL);
  auto* reverse = dynamic_cast<INVERTTOOL*>(canvas->m_tool);
  ASSERT_NE(reverse, nullptr);
  EXPECT_EQ(reverse->previous, bottom);
  EXPECT_EQ(reverse->tool_id, 10);
  // The left edge of each square: both contours turn round.
  Press(At(100, 200));
  Press(At(600, 200));
  EXPECT_NE(Bytes(font.get(), Glyph()), before);
  const auto saves = main.Of(QVGLYPH_SAVEUNDO);
  ASSERT_EQ(saves.size(), 1u);
  EXPECT_EQ(saves[0].wparam, 0u);
  EXPECT_EQ(saves[0].lparam, 0);
  EXPECT_EQ(main.Of(QVGLYPH_CHANGED).size(), 2u);
  // Esc after a change: one undo brings back the glyph, the tool stays.
  Key(VK_ESCAPE);
  EXPECT_EQ(Bytes(font.get(), Glyph()), before);
  EXPECT_EQ(canvas->m_tool, reverse);
  EXPECT_EQ(reverse->undo_saved, 0);
  // The next Esc ends it.
  main.sent.clear();
  Key(VK_ESCAPE);
  EXPECT_EQ(canvas->m_tool, bottom);
  EXPECT_EQ(main.Of(QVTOOL_CHANGED).size(), 2u);  // Accept's and the destructor's
}

TEST_F(OneClickTest, ClicksThatMissChangeNothingAndEscEndsAtOnce) {
  frame->ShowGlyph(2, true);  // no outline: the command is off, the tool made here
  Stack(new INVERTTOOL(canvas, bottom));
  Press(At(100, 200));
  Press(At(300, 300), 0, host_test::Button::Right);
  EXPECT_TRUE(main.Of(QVGLYPH_SAVEUNDO).empty());
  EXPECT_TRUE(main.Of(QVGLYPH_CHANGED).empty());
  EXPECT_EQ(frame->menus, 0);  // the tool takes the right button itself
  Key(VK_ESCAPE);
  EXPECT_EQ(canvas->m_tool, bottom);
}

TEST_F(OneClickTest, AStartPointClickOnANodeMakesItTheContoursFirst) {
  Command(ID_STARTPOINT_TOOL);
  auto* start = dynamic_cast<STARTPOINTTOOL*>(canvas->m_tool);
  ASSERT_NE(start, nullptr);
  EXPECT_EQ(start->tool_id, 11);
  // On a segment: the undo point is taken, the outline stays.
  const std::vector<int32_t> before = Outline(Glyph());
  Press(At(300, 0));
  EXPECT_EQ(main.Of(QVGLYPH_SAVEUNDO).size(), 1u);
  EXPECT_TRUE(main.Of(QVGLYPH_CHANGED).empty());
  EXPECT_EQ(Outline(Glyph()), before);
  // On the node (500, 400): it starts the first contour now.
  Press(At(500, 400));
  EXPECT_EQ(NodePoint(Glyph(), 0), SHORTPOINT(500, 400));
  EXPECT_EQ(NodePoint(Glyph(), 4), SHORTPOINT(600, 0));  // the second contour keeps its place
  EXPECT_EQ(main.Of(QVGLYPH_SAVEUNDO).size(), 1u);
  EXPECT_EQ(main.Of(QVGLYPH_CHANGED).size(), 1u);
}

TEST_F(OneClickTest, TheContourMenuMovesTheContourInTheOrder) {
  Command(ID_STARTPOINT_TOOL);
  auto* start = dynamic_cast<STARTPOINTTOOL*>(canvas->m_tool);
  ASSERT_NE(start, nullptr);
  // A right click on the second square's node (700, 400).
  const POINT p = At(700, 400);
  Press(p, 0, host_test::Button::Right);
  ASSERT_EQ(frame->menus, 1);
  EXPECT_EQ(frame->lastMenu.x, p.x);
  EXPECT_EQ(frame->lastMenu.y, p.y);
  EXPECT_EQ(frame->lastMenu.subMenu, 0);
  EXPECT_EQ(frame->lastMenu.menuId, 217);
  EXPECT_EQ(start->menu_contour, 1);
  EXPECT_EQ(start->menu_first, 4);
  EXPECT_EQ(start->menu_last, 7);
  // The last contour moves up or first, never down or last.
  struct State {
    UINT id;
    int32_t enable;
  };
  for (State s : {State{40101, 1}, State{40103, 1}, State{40102, 0}, State{40104, 0}, State{40105, 0}}) {
    int32_t enable = -1, check = -1;
    start->OnUpdateToolCommand(s.id, &enable, &check);
    EXPECT_EQ(enable, s.enable) << s.id;
    EXPECT_EQ(check, 0) << s.id;
  }
  // "Down" on the last contour is not offered and changes nothing.
  const std::vector<int32_t> before = Outline(Glyph());
  Command(40102);
  EXPECT_EQ(Outline(Glyph()), before);
  // "First" through the frame's routing of the tools' commands.
  Press(p, 0, host_test::Button::Right);
  main.sent.clear();
  Command(40103);
  EXPECT_EQ(NodePoint(Glyph(), 0), SHORTPOINT(600, 0));
  EXPECT_EQ(NodePoint(Glyph(), 4), SHORTPOINT(100, 0));
  EXPECT_EQ(start->menu_first, -1);
  EXPECT_EQ(main.Of(QVGLYPH_CHANGED).size(), 1u);
  // Both clicks and the move share the one undo point: Esc restores all.
  EXPECT_EQ(main.Of(QVGLYPH_SAVEUNDO).size(), 0u);
  Key(VK_ESCAPE);
  EXPECT_EQ(NodePoint(Glyph(), 0), SHORTPOINT(100, 0));
}

TEST_F(OneClickTest, TheStartPointToolPutsBackTheViewFlagsTheUserLeftAlone) {
  canvas->m_view.layers = (canvas->m_view.layers | 0x2u | 0x4u) & ~0x1u;
  const uint32_t before = canvas->m_view.layers;
  Command(ID_STARTPOINT_TOOL);
  EXPECT_EQ(canvas->m_view.layers & (0x1u | 0x2u | 0x4u), 0x1u);
  Key(VK_RETURN);
  EXPECT_EQ(canvas->m_tool, bottom);
  EXPECT_EQ(canvas->m_view.layers, before);
  // Changed while the tool was current: the user's flags stay.
  Command(ID_STARTPOINT_TOOL);
  canvas->m_view.layers ^= 0x8u;
  const uint32_t users = canvas->m_view.layers;
  Key(VK_RETURN);
  EXPECT_EQ(canvas->m_view.layers, users);
}

TEST_F(OneClickTest, TheToolCommandsToggleAndStackOnTheEditTool) {
  Command(ID_REVERSE_TOOL);
  TOOL* reverse = canvas->m_tool;
  ASSERT_EQ(reverse->previous, bottom);
  // Start points while reversing: the reverse tool goes, the new one lands
  // on the edit tool.
  Command(ID_STARTPOINT_TOOL);
  ASSERT_NE(dynamic_cast<STARTPOINTTOOL*>(canvas->m_tool), nullptr);
  EXPECT_EQ(canvas->m_tool->previous, bottom);
  // The same command again: a fresh edit tool alone.
  Command(ID_STARTPOINT_TOOL);
  auto* fresh = dynamic_cast<BottomTool*>(canvas->m_tool);
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->previous, nullptr);
  bottom = fresh;
  // Commands of tool ids 40000 to 40999 reach the current tool: OK ends it.
  Command(ID_REVERSE_TOOL);
  ASSERT_NE(dynamic_cast<INVERTTOOL*>(canvas->m_tool), nullptr);
  Command(40001);
  EXPECT_EQ(canvas->m_tool, bottom);
}

TEST_F(OneClickTest, CtrlCoversTheStartPointToolWithATemporaryEditTool) {
  GlobalOptions().ControlSwitch = 0;
  Command(ID_STARTPOINT_TOOL);
  TOOL* start = canvas->m_tool;
  SetKeyState(VK_CONTROL, true);
  Key(VK_CONTROL);
  ASSERT_NE(canvas->m_tool, start);
  EXPECT_EQ(canvas->m_tool->previous, start);
  EXPECT_EQ(start->suspended, 1);
  SetKeyState(VK_CONTROL, false);
  ::SendMessage(Canvas(), WM_KEYUP, VK_CONTROL, 0);
  EXPECT_EQ(canvas->m_tool, start);
  EXPECT_EQ(start->suspended, 0);
  // The reverse tool does not switch.
  Key(VK_RETURN);
  Command(ID_REVERSE_TOOL);
  TOOL* reverse = canvas->m_tool;
  SetKeyState(VK_CONTROL, true);
  Key(VK_CONTROL);
  EXPECT_EQ(canvas->m_tool, reverse);
  SetKeyState(VK_CONTROL, false);
  ::SendMessage(Canvas(), WM_KEYUP, VK_CONTROL, 0);
}

}  // namespace
}  // namespace tool_test
