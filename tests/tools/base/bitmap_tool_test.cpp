// The background image tool: started and switched off by the frame's
// Move and Scale command, corner and inside drags (Shift keeps the image's
// proportions, Ctrl scales about the centre), nudges, Fit and Delete, and
// one undo point for the tool's whole life, which Esc returns to.
#include <functional>

#include "platform/core/keyboard.h"
#include "platform/host/virtual_keys.h"
#include "tests/tools/base/tool_fixture.h"
#include "tools/base/bitmap_tool.h"
#include "views/glyph/commands.h"

namespace tool_test {
namespace {

class BitmapTest : public ToolTest {
 protected:
  // A 100 x 50 pixel image over (0, 0)-(100, 50), the tool current.
  BITMAPTOOL* Start() {
    Glyph()->image.Create(100, 50);
    Glyph()->imageRect = SHORTRECT(0, 0, 100, 50);
    RouteGlyphCommand(*frame, 32987, CN_COMMAND, nullptr, nullptr);
    host_test::RunUntilIdle();
    auto* tool = dynamic_cast<BITMAPTOOL*>(canvas->m_tool);
    EXPECT_NE(tool, nullptr);
    main.sent.clear();
    return tool;
  }
  void Drag(SHORTPOINT from, SHORTPOINT to, WPARAM keys = 0) {
    const POINT a = At(from.x, from.y), b = At(to.x, to.y);
    canvas->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON | keys, MAKELPARAM(a.x, a.y));
    canvas->SendMessage(WM_MOUSEMOVE, MK_LBUTTON | keys, MAKELPARAM(b.x, b.y));
    canvas->SendMessage(WM_LBUTTONUP, keys, MAKELPARAM(b.x, b.y));
    host_test::RunUntilIdle();
  }
  SHORTRECT Rect() const { return canvas->m_glyph->imageRect; }
  size_t UndoPoints() const { return main.Of(QVGLYPH_SAVEUNDO).size(); }
};

TEST_F(BitmapTest, TheCommandStartsTheToolAndAgainReturnsToTheEditTool) {
  ASSERT_NE(Start(), nullptr);
  EXPECT_EQ(canvas->GetToolKind(), 19);
  RouteGlyphCommand(*frame, 32987, CN_COMMAND, nullptr, nullptr);
  host_test::RunUntilIdle();
  EXPECT_EQ(canvas->GetToolKind(), 0);
  EXPECT_EQ(dynamic_cast<BITMAPTOOL*>(canvas->m_tool), nullptr);
}

// Drags of the handles and the inside; the rectangle follows each at once.
TEST_F(BitmapTest, DragsScaleAndMoveTheImage) {
  struct Case {
    const char* name;
    SHORTPOINT from, to;
    WPARAM keys;
    SHORTRECT expected;
  } cases[] = {
      {"the far corner", {100, 50}, {150, 60}, 0, SHORTRECT(0, 0, 150, 60)},
      {"the far corner with Shift: 2:1 by the larger scale", {100, 50}, {150, 60}, MK_SHIFT, SHORTRECT(0, 0, 150, 75)},
      {"past the opposite corner with Shift: collapsed onto it", {100, 50}, {-40, -40}, MK_SHIFT, SHORTRECT(0, 0, 0, 0)},
      {"the far corner with Ctrl: about the old centre", {100, 50}, {110, 55}, MK_CONTROL, SHORTRECT(-10, -5, 110, 55)},
      {"the inside: moved", {40, 20}, {60, 10}, 0, SHORTRECT(20, -10, 120, 40)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start();
    Drag(c.from, c.to, c.keys);
    EXPECT_EQ(Rect().left, c.expected.left);
    EXPECT_EQ(Rect().top, c.expected.top);
    EXPECT_EQ(Rect().right, c.expected.right);
    EXPECT_EQ(Rect().bottom, c.expected.bottom);
    EXPECT_EQ(UndoPoints(), 1u);
    canvas->m_tool->Finish();
  }
}

// Nudges: Shift steps by Shift10 times the repeat count; Ctrl moves only
// the far corner.
TEST_F(BitmapTest, ArrowKeysNudgeAndCtrlResizes) {
  BITMAPTOOL* tool = Start();
  GlobalOptions().Shift10 = 10;
  SetKeyState(VK_SHIFT, true);
  tool->OnKeyDown(VK_LEFT, 3, 0);
  SetKeyState(VK_SHIFT, false);
  EXPECT_EQ(Rect().left, -30);
  EXPECT_EQ(Rect().right, 70);
  SetKeyState(VK_CONTROL, true);
  tool->OnKeyDown(VK_UP, 1, 0);
  SetKeyState(VK_CONTROL, false);
  EXPECT_EQ(Rect().top, 0);
  EXPECT_EQ(Rect().bottom, 51);
  EXPECT_EQ(UndoPoints(), 1u);
}

// Esc after several changes undoes them all at once; without a change it
// only ends the tool.
TEST_F(BitmapTest, EscReturnsToTheOneUndoPoint) {
  const SHORTRECT before(0, 0, 100, 50);
  BITMAPTOOL* tool = Start();
  Drag({100, 50}, {150, 60});
  Drag({40, 20}, {60, 10});
  EXPECT_EQ(UndoPoints(), 1u);
  tool->Cancel();
  host_test::RunUntilIdle();
  EXPECT_EQ(Rect().right, before.right);
  EXPECT_EQ(Rect().bottom, before.bottom);
  Start()->Cancel();
  host_test::RunUntilIdle();
  EXPECT_EQ(canvas->GetToolKind(), 0);
  EXPECT_EQ(UndoPoints(), 0u);
}

// Fit to Glyph is off at 100% both ways; on a glyph without outline it
// makes the image as tall as the cap height from the origin. Delete takes
// the image and ends the tool.
TEST_F(BitmapTest, FitAndDelete) {
  BITMAPTOOL* tool = Start();
  int32_t enable = -1, check = -1;
  tool->OnUpdateToolCommand(40113, &enable, &check);
  EXPECT_EQ(enable, 0);
  frame->SendMessage(QVWINDOW_SETGLYPH, 2, 0);  // the glyph without outline
  host_test::RunUntilIdle();
  font->hinting_sets.masters[0].cap_height = 700;
  tool = Start();
  tool->DoCommand(40113, 0);
  EXPECT_EQ(Rect().top, 0);
  EXPECT_GT(Rect().bottom, 600);
  EXPECT_EQ(UndoPoints(), 1u);
  tool->DoCommand(40114, 0);
  EXPECT_FALSE(Glyph()->image.IsPresent());
  EXPECT_EQ(canvas->GetToolKind(), 0);
  EXPECT_EQ(UndoPoints(), 1u);
}

}  // namespace
}  // namespace tool_test
