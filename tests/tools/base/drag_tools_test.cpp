// The drag tools on a glyph window: the hand's pan, the line and horizontal
// line drags and the marquees, with their results handed to the tool below.
#include "outline/edit/pointer_snapping.h"
#include "platform/core/keyboard.h"
#include "tests/tools/base/tool_fixture.h"
#include "tools/base/box_tool.h"
#include "tools/base/hand_tool.h"
#include "tools/base/hline_tool.h"
#include "tools/base/line_tool.h"

namespace tool_test {
namespace {

using host_test::Button;

TEST_F(ToolTest, SpaceAndAPressPanByEvenStepsTowardsZero) {
  GlobalOptions().EditHandleTool = 1;
  Move(POINT{100, 100});
  SetKeyState(' ', true);
  Press(POINT{100, 100});
  auto* hand = dynamic_cast<HANDTOOL*>(canvas->m_tool);
  ASSERT_NE(hand, nullptr);
  EXPECT_EQ(hand->previous, bottom);
  EXPECT_EQ(hand->quick_kind, 27);
  struct Case {
    int32_t x, y;      // the pointer
    int32_t dx, dy;    // the pan it makes
    WPARAM mark;       // QVRULER_CLEARMARK to the frame, 0 none
  };
  const Case cases[] = {
      {101, 100, 0, 0, 0},   // one pixel: nothing
      {103, 100, 2, 0, 5},   // three: two, only x
      {103, 95, 0, -4, 6},   // five up: four, only y
      {96, 102, -6, 6, 4},   // both
  };
  for (const Case& c : cases) {
    const SCALEMAP before = canvas->ScaleMap();
    main.sent.clear();
    frame->sent.clear();
    Move(POINT{c.x, c.y});
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    EXPECT_EQ(canvas->ScaleMap().originX - before.originX, c.dx);
    EXPECT_EQ(canvas->ScaleMap().originY - before.originY, c.dy);
    const auto marks = frame->Of(QVRULER_CLEARMARK);
    if (c.mark == 0) {
      EXPECT_TRUE(marks.empty());
    } else {
      ASSERT_EQ(marks.size(), 1u);
      EXPECT_EQ(marks[0].wparam, c.mark);
    }
  }
  EXPECT_NE(canvas->m_view.layers & 0x40000000u, 0u);  // no marks while panning
  SetKeyState(' ', false);
  Release(POINT{96, 102});
  EXPECT_EQ(canvas->m_tool, bottom);
  EXPECT_EQ(canvas->m_view.layers & 0x40000000u, 0u);
  EXPECT_EQ(GetCapture(), nullptr);
}

}  // namespace
}  // namespace tool_test
