// The positioning marker: it hides the cursor, snaps to the outline even
// when outline snapping is off, meters its point, and ends at the right
// release or at a left press, which then reaches the tool below.
#include "platform/host/cursors.h"
#include "tests/tools/base/tool_fixture.h"
#include "tools/base/position_tool.h"

namespace tool_test {
namespace {

// The cursor's display count, left as it was.
int32_t CursorCount() {
  const int32_t shown = ShowCursor(1);
  ShowCursor(0);
  return shown - 1;
}

TEST_F(ToolTest, ThePositionMarkerSnapsToTheOutlineAndEndsAtTheRelease) {
  canvas->m_view.layers2 = 0;  // "Snap to outline" off
  const int32_t cursorBefore = CursorCount();
  // Two units right of the first square's left edge.
  const POINT p = At(102, 200);
  auto* position = Stack(new POSITIONTOOL(canvas, bottom, MK_RBUTTON, p.x, p.y));
  EXPECT_EQ(position->position, SHORTPOINT(100, 200));
  EXPECT_EQ(CursorCount(), cursorBefore - 1);
  EXPECT_EQ(GetCapture(), Canvas());
  // Away from everything it follows the pointer.
  Move(At(300, 250), MK_RBUTTON);
  EXPECT_EQ(position->position, SHORTPOINT(300, 250));
  int32_t x = 0, y = 0;
  EXPECT_EQ(position->UpdateMeterInfo(&x, &y, nullptr, nullptr), 3u);
  EXPECT_EQ(x, 300);
  EXPECT_EQ(y, 250);
  EXPECT_EQ(frame->lastMeter.mask, METER_X | METER_Y);
  EXPECT_EQ(frame->lastMeter.x, 300);
  Release(At(300, 250), 0, host_test::Button::Right);
  EXPECT_EQ(canvas->m_tool, bottom);
  EXPECT_EQ(CursorCount(), cursorBefore);
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(ToolTest, ALeftPressEndsTheMarkerAndReachesTheToolBelow) {
  const int32_t cursorBefore = CursorCount();
  const POINT p = At(300, 250);
  Stack(new POSITIONTOOL(canvas, bottom, MK_RBUTTON, p.x, p.y));
  Press(p);
  EXPECT_EQ(canvas->m_tool, bottom);
  EXPECT_EQ(CursorCount(), cursorBefore);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0], "press " + std::to_string(MK_LBUTTON) + " " + std::to_string(p.x) + "," + std::to_string(p.y));
}

TEST_F(ToolTest, AMarkerDeletedWithTheChainGivesBackTheCursor) {
  const int32_t cursorBefore = CursorCount();
  Stack(new POSITIONTOOL(canvas, bottom, MK_RBUTTON, 50, 50));
  canvas->DeleteTools();
  EXPECT_EQ(CursorCount(), cursorBefore);
  EXPECT_EQ(GetCapture(), nullptr);
  bottom = nullptr;
}

}  // namespace
}  // namespace tool_test
