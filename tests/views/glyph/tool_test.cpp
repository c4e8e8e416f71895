// What every tool inherits from TOOL: command routing, the chain's end,
// results handed down, auto-scroll steps.
#include "tests/views/glyph/canvas_fixture.h"

namespace canvas_test {
namespace {

using Calls = std::vector<std::string>;

TEST_F(CanvasTest, ToolCommandsAcceptCancelOrGoToDoCommand) {
  RecordingTool* tool = InstallTool();
  tool->OnToolCommand(40001, 0);
  tool->OnToolCommand(40002, 0);
  tool->OnToolCommand(40035, 7);
  tool->OnToolCommand(40999, 0);
  EXPECT_EQ(calls, (Calls{"Accept", "Cancel", "DoCommand 40035 7", "DoCommand 40999 0"}));
  // The base of the other handlers: a right double click and a glyph
  // change accept; a tracking tool swallows the wheel.
  calls.clear();
  tool->TOOL::OnRButtonDblClk(0, 1, 1);
  tool->TOOL::OnGlyphChanging(3);
  EXPECT_EQ(calls, (Calls{"Accept", "Accept"}));
  EXPECT_EQ(tool->TOOL::OnMouseWheel(0, 120, 1, 1), 0);
  tool->active = 1;
  EXPECT_EQ(tool->TOOL::OnMouseWheel(0, 120, 1, 1), 1);
}

TEST_F(CanvasTest, CommandStatesComeFromThePreviousToolOrAreOff) {
  struct Answering : RecordingTool {
    using RecordingTool::RecordingTool;
    void OnUpdateKeyCommand(UINT, int32_t* enable, int32_t* check) override {
      *enable = 1;
      *check = 1;
    }
  };
  auto* bottom = new Answering(canvas, nullptr, &calls);
  canvas->m_tool = bottom;
  RecordingTool* top = InstallTool();
  int32_t enable = -1, check = -1;
  top->OnUpdateKeyCommand(40035, &enable, &check);
  EXPECT_EQ(enable, 1);
  EXPECT_EQ(check, 1);
  // Alone, a tool answers disabled and unchecked.
  RecordingTool alone(canvas, nullptr, &calls);
  enable = check = -1;
  alone.OnUpdateKeyCommand(40035, &enable, &check);
  EXPECT_EQ(enable, 0);
  EXPECT_EQ(check, 0);
  enable = check = -1;
  top->OnUpdateToolCommand(41000, &enable, &check);
  EXPECT_EQ(enable, 0);
  EXPECT_EQ(check, 0);
  EXPECT_EQ(top->OnUpdateCommand(33000, &enable, &check), 0);
  EXPECT_EQ(top->OnCommand(33000, 0, 0), 0);
}

TEST_F(CanvasTest, FinishPutsThePreviousToolBackAndItsPrompt) {
  int deleted = 0;
  RecordingTool* bottom = InstallTool();
  bottom->prompt = 555;
  RecordingTool* top = InstallTool();
  top->deleted = &deleted;
  mainWindow.Clear();
  top->Finish();
  EXPECT_EQ(deleted, 1);
  EXPECT_EQ(canvas->m_tool, bottom);
  ASSERT_FALSE(Prompts().empty());
  EXPECT_EQ(Prompts().back(), 555u);
  // A bottom tool that finishes leaves the canvas without a tool.
  bottom->Finish();
  EXPECT_EQ(canvas->m_tool, nullptr);
}

TEST_F(CanvasTest, ResultsOfStackedToolsReachTheFrame) {
  RecordingTool* tool = InstallTool();
  struct Case {
    int32_t code;
    WPARAM mark;
  };
  for (Case c : {Case{101, 1}, Case{102, 2}, Case{103, 3}}) {
    frame.ClearLog();
    EXPECT_EQ(tool->OnToolResult(c.code, nullptr), 1);
    auto marks = frame.LogOf(QVRULER_CLEARMARK);
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0].wparam, c.mark);
  }
  frame.ClearLog();
  EXPECT_EQ(tool->OnToolResult(201, nullptr), 1);
  EXPECT_EQ(tool->OnToolResult(9999, nullptr), 1);
  EXPECT_TRUE(frame.Log().empty());

  // A zoom marquee of one pixel is a click: one step in about its middle.
  SHORTRECT click(40, 40, 41, 41);  // the box in screen units, as the marquee hands it
  EXPECT_EQ(tool->OnToolResult(100, &click), 1);
  EXPECT_NEAR(canvas->ScaleMap().scaleX, 1 / 0.75, 1e-9);
  // A larger one fits the rectangle into the window.
  canvas->ScaleMap() = SCALEMAP();
  canvas->ScaleMap().scaleY = -1.0;
  SHORTRECT box(0, 0, 60, 40);
  frame.ClearLog();
  EXPECT_EQ(tool->OnToolResult(100, &box), 1);
  EXPECT_NEAR(canvas->ScaleMap().scaleX, 4.0, 1e-9);  // 240 / 60, the smaller of 4 and 5
  EXPECT_EQ(frame.LogOf(QVVIEW_CHANGED).size(), 1u);
}

TEST_F(CanvasTest, AutoScrollStepsByHalfTheDistanceAtLeastEightEven) {
  auto font = SmallFont();
  Show(font.get(), 1);
  RecordingTool* tool = InstallTool();
  // The canvas's client area is 240 x 200.
  struct Case {
    int32_t x, y;
    BOOL scrolls;
    int32_t dx, dy;
    WPARAM mark;
  };
  const Case cases[] = {
      {100, 100, 0, 0, 0, 0},  // inside
      {240, 100, 1, -8, 0, 5},   // one pixel beyond the right edge
      {280, 100, 1, -20, 0, 5},  // 41 beyond: -41 / 2 = -20
      {283, 100, 1, -20, 0, 5},  // -43 / 2 = -21, made even
      {-1, 100, 1, 8, 0, 5},
      {-30, 100, 1, 14, 0, 5},  // 30 / 2 = 15, made even
      {100, -1, 1, 0, 8, 6},
      {100, 260, 1, 0, -30, 6},
      {300, 300, 1, -30, -50, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    canvas->ScaleMap().originX = 0;
    canvas->ScaleMap().originY = 0;
    frame.ClearLog();
    EXPECT_EQ(tool->AutoScroll(c.x, c.y, 0, 0), c.scrolls);
    EXPECT_EQ(canvas->ScaleMap().originX, c.dx);
    EXPECT_EQ(canvas->ScaleMap().originY, c.dy);
    auto marks = frame.LogOf(QVRULER_CLEARMARK);
    ASSERT_EQ(marks.size(), c.scrolls ? 1u : 0u);
    if (c.scrolls) {
      EXPECT_EQ(marks[0].wparam, c.mark);
    }
  }
  // Labels stay off while the scroll lasts; the end brings them back.
  EXPECT_NE(canvas->m_view.layers & 0x40000000u, 0u);
  tool->StartAutoScroll();
  EXPECT_EQ(tool->scroll_timer, 1);
  tool->StopAutoScroll();
  EXPECT_EQ(tool->scroll_timer, 0);
  EXPECT_EQ(canvas->m_view.layers & 0x40000000u, 0u);
}

TEST_F(CanvasTest, ContextMenuRequestCarriesThePointAndTheFrameDefaults) {
  RecordingTool* tool = InstallTool();
  frame.ClearLog();
  tool->ShowContextMenu(12, 34);
  auto requests = frame.LogOf(QVFRAME_REQUEST);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].wparam, WPARAM(kFrameRequestContextMenu));
  EXPECT_EQ(frame.lastMenu.x, 12);
  EXPECT_EQ(frame.lastMenu.y, 34);
  EXPECT_EQ(frame.lastMenu.subMenu, -1);
  EXPECT_EQ(frame.lastMenu.menuId, -1);
  EXPECT_EQ(frame.lastMenu.menu, nullptr);
}

}  // namespace
}  // namespace canvas_test
