// The tool base's pointer conversions work on the canvas's own view.
#include "tests/views/glyph/canvas_fixture.h"

namespace canvas_test {
namespace {

TEST_F(CanvasTest, ToolConstrainsAndSnapsInTheCanvasView) {
  RecordingTool* tool = InstallTool();
  SCALEMAP& map = canvas->ScaleMap();
  map.scaleX = 1.0;
  map.scaleY = -1.0;
  map.originX = 20;
  map.originY = 180;
  canvas->m_view.scaleMap = &map;

  // The shortened half pi the line tools pass turns the drag at full length.
  POINT result{-1, -1};
  const POINT answer = tool->TOOL::ConstrainAngle(&result, POINT{0, 0}, POINT{100, 30}, 1.5707963267946);
  EXPECT_EQ(result.x, 104);
  EXPECT_EQ(result.y, 0);
  EXPECT_EQ(answer.x, 104);
  // At a tenth of the size three pixels are 30 units: the same drag is short.
  map.scaleX = 0.1;
  tool->TOOL::ConstrainAngle(&result, POINT{0, 0}, POINT{100, 30}, 1.5707963267946);
  EXPECT_EQ(result.x, 100);
  EXPECT_EQ(result.y, 0);
  map.scaleX = 1.0;

  // Grid shown and snapped to, 100-unit steps.
  canvas->m_view.layers |= 0x80000;
  canvas->m_view.layers2 |= 0x8;
  canvas->m_view.extent = SHORTPOINT(100, 100);
  int32_t y = 203;
  EXPECT_EQ(tool->TOOL::SnapY(y, 0, nullptr), 0);
  EXPECT_EQ(y, 200);
  int32_t x = -98;
  tool->TOOL::SnapX(x, 0, nullptr);
  EXPECT_EQ(x, -100);

  // Far outside the work area only x comes back to its edge.
  POINT pointer{20 + 25000, 100};
  tool->TOOL::ClampToWorkArea(pointer);
  EXPECT_EQ(pointer.x, 20 + 10000);
  EXPECT_EQ(pointer.y, 100);
}

}  // namespace
}  // namespace canvas_test
