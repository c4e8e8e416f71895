// The zoom tool: a click zooms in a step at the press, a marquee zooms to
// its rectangle, Alt and a click zooms out; in quick mode it stays until
// Ctrl or Space is released.
#include <cmath>

#include "platform/core/keyboard.h"
#include "tests/tools/base/tool_fixture.h"
#include "tools/base/zoom_tool.h"

namespace tool_test {
namespace {

class ZoomTest : public ToolTest {
 protected:
  ZOOMTOOL* StartZoom() {
    frame->StartZoomTool();
    auto* zoom = dynamic_cast<ZOOMTOOL*>(canvas->m_tool);
    EXPECT_NE(zoom, nullptr);
    if (zoom != nullptr) {
      EXPECT_EQ(zoom->previous, bottom);
      EXPECT_EQ(zoom->tool_id, 1);
      EXPECT_EQ(zoom->quick_kind, 31);
    }
    return zoom;
  }
  // The design point under a client point, in real units.
  double DesignX(int32_t x) const { return (x - canvas->ScaleMap().originX) / canvas->ScaleMap().scaleX; }
  double DesignY(int32_t y) const { return (y - canvas->ScaleMap().originY) / canvas->ScaleMap().scaleY; }
};

TEST_F(ZoomTest, AClickZoomsInAStepAboutThePressAndEndsTheTool) {
  bottom->passToBase = true;
  StartZoom();
  EXPECT_EQ(frame->IsFreeZoom(), 1);
  const double x = DesignX(200), y = DesignY(200);
  Press(POINT{200, 200});
  Move(POINT{204, 195});  // within five pixels: still a click
  Release(POINT{204, 195});
  EXPECT_NEAR(canvas->ScaleMap().scaleX, 1 / 0.75, 1e-9);
  EXPECT_NEAR(DesignX(200), x, 1.0);
  EXPECT_NEAR(DesignY(200), y, 1.0);
  EXPECT_TRUE(log.empty());  // a click hands nothing down
  EXPECT_EQ(canvas->m_tool, bottom);
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(ZoomTest, AMarqueeFitsItsRectangleThroughTheToolBelow) {
  bottom->passToBase = true;
  StartZoom();
  Press(POINT{100, 100});
  Move(POINT{300, 260});
  Release(POINT{300, 260});
  EXPECT_EQ(log, (std::vector<std::string>{"result 100"}));
  RECT client;
  canvas->GetClientRect(&client);
  const double expected = std::min(double(client.right) / 200, double(client.bottom) / 160);
  EXPECT_NEAR(canvas->ScaleMap().scaleX, expected, 0.01);
  EXPECT_NEAR(canvas->ScaleMap().scaleY, -expected, 0.01);
  EXPECT_EQ(canvas->m_tool, bottom);
}

TEST_F(ZoomTest, APointerThatLeftTheClickToleranceMakesAMarqueeOfTheRelease) {
  bottom->passToBase = true;
  StartZoom();
  Press(POINT{200, 200});
  Move(POINT{220, 200});
  Move(POINT{201, 200});
  Release(POINT{201, 200});
  // The one-pixel marquee comes down as code 100 and zooms a step at its middle.
  EXPECT_EQ(log, (std::vector<std::string>{"result 100"}));
  EXPECT_NEAR(canvas->ScaleMap().scaleX, 1 / 0.75, 1e-9);
}

TEST_F(ZoomTest, AltAndAClickZoomsOut) {
  StartZoom();
  SetKeyState(VK_MENU, true);
  Press(POINT{200, 200}, host_test::MK_ALT);
  SetKeyState(VK_MENU, false);
  EXPECT_NEAR(canvas->ScaleMap().scaleX, 0.75, 1e-9);
  EXPECT_EQ(canvas->m_tool, bottom);
}

TEST_F(ZoomTest, SpaceAndCtrlKeepTheToolUntilOneIsReleased) {
  bottom->passToBase = true;
  SetKeyState(' ', true);
  SetKeyState(VK_CONTROL, true);
  // Ctrl pressed while Space is held: the canvas asks the frame for it.
  ::SendMessage(Canvas(), WM_KEYDOWN, VK_CONTROL, 0);
  host_test::RunUntilIdle();
  auto* zoom = dynamic_cast<ZOOMTOOL*>(canvas->m_tool);
  ASSERT_NE(zoom, nullptr);
  EXPECT_EQ(zoom->quick, 1);
  // A click and a marquee: the tool stays.
  Press(POINT{200, 200}, MK_CONTROL);
  Release(POINT{200, 200}, MK_CONTROL);
  EXPECT_EQ(canvas->m_tool, zoom);
  Press(POINT{100, 100}, MK_CONTROL);
  Move(POINT{200, 200}, MK_CONTROL);
  Release(POINT{200, 200}, MK_CONTROL);
  EXPECT_EQ(log, (std::vector<std::string>{"result 100"}));
  EXPECT_EQ(canvas->m_tool, zoom);
  // Releasing Space ends it.
  SetKeyState(' ', false);
  ::SendMessage(Canvas(), WM_KEYUP, ' ', 0);
  EXPECT_EQ(canvas->m_tool, bottom);
  SetKeyState(VK_CONTROL, false);
}

TEST_F(ZoomTest, InQuickModeTheTimerEndsTheToolOnceCtrlIsUp) {
  SetKeyState(' ', true);
  SetKeyState(VK_CONTROL, true);
  ZOOMTOOL* zoom = StartZoom();
  ASSERT_NE(zoom, nullptr);
  ASSERT_EQ(zoom->quick, 1);
  Press(POINT{100, 100}, MK_CONTROL);
  Move(POINT{150, 150}, MK_CONTROL);
  // Still held: the tick only answers that it was the zoom tool's.
  ::SendMessage(Canvas(), WM_TIMER, kTimerZoomQuick, 0);
  EXPECT_EQ(canvas->m_tool, zoom);
  SetKeyState(VK_CONTROL, false);
  SetKeyState(' ', false);
  ::SendMessage(Canvas(), WM_TIMER, kTimerZoomQuick, 0);
  EXPECT_EQ(canvas->m_tool, bottom);
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_TRUE(log.empty());  // the running marquee was dropped
}

}  // namespace
}  // namespace tool_test
