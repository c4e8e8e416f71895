// The free transform tool on a real glyph window: the handles round the
// outline or the selection, corner scaling with its Shift and Ctrl rules,
// slant, rotation and move drags, no drift within a drag, one undo point.
#include <vector>

#include "platform/core/keyboard.h"
#include "platform/host/virtual_keys.h"
#include "tests/tools/base/tool_fixture.h"
#include "tools/shape/transform_tool.h"
#include "views/glyph/commands.h"

namespace tool_test {
namespace {

SHORTPOINT NodePoint(const GLYPH* g, int32_t i) { return g->GetNode(i)->Point(g->masterCount, 0, 0); }

class TransformToolTest : public ToolTest {
 protected:
  TRANSFORMTOOL* Start() {
    frame->SendMessage(WM_COMMAND, WPARAM(ID_TRANSFORM_TOOL), 0);
    host_test::RunUntilIdle();
    return dynamic_cast<TRANSFORMTOOL*>(canvas->m_tool);
  }
  void Key(UINT vk) {
    ::SendMessage(Canvas(), WM_KEYDOWN, vk, 0);
    host_test::RunUntilIdle();
  }
  void Drag(SHORTPOINT from, SHORTPOINT to, WPARAM keys = 0) {
    Press(At(from.x, from.y), keys);
    Move(At(to.x, to.y), keys);
    Release(At(to.x, to.y), keys);
  }
};

TEST_F(TransformToolTest, ACornerDragScalesTheWholeOutlineFromTheOppositeCornerWithoutDrift) {
  const std::vector<uint8_t> before = Bytes(font.get(), Glyph());
  std::vector<SHORTPOINT> original;
  for (int32_t i = 0; i < 8; i++) original.push_back(NodePoint(Glyph(), i));
  TRANSFORMTOOL* tool = Start();
  ASSERT_NE(tool, nullptr);
  EXPECT_EQ(tool->tool_id, 13);
  EXPECT_EQ(tool->whole_glyph, 1);
  EXPECT_EQ(tool->handles[0], TRANSFORMTOOL::IPOINT(100, 400));
  EXPECT_EQ(tool->handles[2], TRANSFORMTOOL::IPOINT(700, 0));
  EXPECT_EQ(tool->handles[6], TRANSFORMTOOL::IPOINT(400, 200));
  // The lower right corner out to twice the size, then back within the
  // same drag: every step starts from the press's outline.
  Press(At(700, 0));
  EXPECT_EQ(tool->drag_kind, 2);
  Move(At(1300, -400));
  EXPECT_EQ(NodePoint(Glyph(), 1), SHORTPOINT(900, -400));
  // The meter shows the scale in percent while the drag runs.
  EXPECT_EQ(tool->UpdateMeterInfo(nullptr, nullptr, nullptr, nullptr), 3u);
  EXPECT_EQ(frame->lastMeter.mask, 15);
  EXPECT_EQ(frame->lastMeter.dx, 200);
  EXPECT_EQ(frame->lastMeter.dy, 200);
  EXPECT_EQ(NodePoint(Glyph(), 6), SHORTPOINT(1300, 400));
  Move(At(760, -35));
  Move(At(700, 0));
  Release(At(700, 0));
  for (int32_t i = 0; i < 8; i++) EXPECT_EQ(NodePoint(Glyph(), i), original[size_t(i)]);
  // A second drag joins the first undo point; Esc takes both back.
  Drag(SHORTPOINT(700, 0), SHORTPOINT(1300, -400));
  EXPECT_EQ(NodePoint(Glyph(), 1), SHORTPOINT(900, -400));
  EXPECT_EQ(main.Of(QVGLYPH_SAVEUNDO).size(), 1u);
  EXPECT_EQ(tool->handles[2], TRANSFORMTOOL::IPOINT(1300, -400));
  Key(VK_ESCAPE);
  EXPECT_EQ(Bytes(font.get(), Glyph()), before);
  EXPECT_EQ(canvas->m_tool, bottom);
}

TEST_F(TransformToolTest, ShiftAndCtrlDecideTheScaleFactors) {
  // Lower right corner (700, 0) about the upper left (100, 400); node 1 is
  // (500, 0): it lands at (100 + 400 sx, 400 - 400 sy).
  struct Case {
    const char* name;
    SHORTPOINT to;
    WPARAM keys;
    SHORTPOINT node1;
  };
  const Case cases[] = {
      {"plain: each axis its own", {1000, -100}, 0, {700, -100}},            // 1.5, 1.25
      {"Shift: the larger size for both", {1000, -100}, MK_SHIFT, {700, -200}},  // 1.5, 1.5
      {"Shift and Ctrl: whole numbers", {1100, -100}, MK_SHIFT | MK_CONTROL, {900, -400}},  // 1.67 -> 2
      {"Ctrl: only the axis that changes more", {1000, -100}, MK_CONTROL, {700, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> before = Bytes(font.get(), Glyph());
    TRANSFORMTOOL* tool = Start();
    ASSERT_NE(tool, nullptr);
    Press(At(700, 0));
    Move(At(c.to.x, c.to.y), c.keys);
    Release(At(c.to.x, c.to.y), c.keys);
    EXPECT_EQ(NodePoint(Glyph(), 1), c.node1);
    Key(VK_ESCAPE);
    EXPECT_EQ(Bytes(font.get(), Glyph()), before);
    ASSERT_EQ(canvas->m_tool, bottom);
  }
}

TEST_F(TransformToolTest, TheMiddleHandlesSlantAndRotateAboutTheCentre) {
  TRANSFORMTOOL* tool = Start();
  ASSERT_NE(tool, nullptr);
  // Top middle (400, 400) 100 units right: x grows by 0.3 times the height
  // above the centre (400, 200).
  Drag(SHORTPOINT(400, 400), SHORTPOINT(500, 400));
  EXPECT_NEAR(NodePoint(Glyph(), 0).x, 40, 1);
  EXPECT_NEAR(NodePoint(Glyph(), 3).x, 160, 1);
  EXPECT_EQ(NodePoint(Glyph(), 3).y, 400);
  Key(VK_ESCAPE);
  tool = Start();
  ASSERT_NE(tool, nullptr);
  // With Ctrl the top handle turns the outline: a quarter turn to the left.
  Press(At(400, 400), MK_CONTROL);
  EXPECT_EQ(tool->drag_kind, 5);
  Move(At(200, 200), MK_CONTROL);
  // The meter shows the turn while the drag runs.
  EXPECT_EQ(tool->UpdateMeterInfo(nullptr, nullptr, nullptr, nullptr), 3u);
  EXPECT_EQ(frame->lastMeter.mask, 35);
  EXPECT_NEAR(frame->lastMeter.angle, 90, 1e-9);
  Release(At(200, 200), MK_CONTROL);
  EXPECT_EQ(NodePoint(Glyph(), 1), SHORTPOINT(600, 300));
  EXPECT_EQ(NodePoint(Glyph(), 0), SHORTPOINT(600, -100));
}

TEST_F(TransformToolTest, ASelectionIsFramedAndMovedAlone) {
  GLYPH* g = Glyph();
  for (int32_t i = 4; i < 8; i++) g->GetNode(i)->header |= nSELECTED;
  TRANSFORMTOOL* tool = Start();
  ASSERT_NE(tool, nullptr);
  EXPECT_EQ(tool->whole_glyph, 0);
  EXPECT_EQ(tool->handles[0], TRANSFORMTOOL::IPOINT(600, 400));
  EXPECT_EQ(tool->handles[2], TRANSFORMTOOL::IPOINT(700, 0));
  Press(At(650, 100));
  Move(At(680, 150));
  EXPECT_EQ(tool->UpdateMeterInfo(nullptr, nullptr, nullptr, nullptr), 3u);
  EXPECT_EQ(frame->lastMeter.mask, 15);
  EXPECT_EQ(frame->lastMeter.dx, 30);
  EXPECT_EQ(frame->lastMeter.dy, 50);
  Release(At(680, 150));
  EXPECT_EQ(NodePoint(Glyph(), 4), SHORTPOINT(630, 50));
  EXPECT_EQ(NodePoint(Glyph(), 0), SHORTPOINT(100, 0));
  // The centre handle moves alone: no node changes.
  const std::vector<uint8_t> moved = Bytes(font.get(), Glyph());
  Drag(SHORTPOINT(tool->handles[6].x, tool->handles[6].y), SHORTPOINT(0, 0));
  EXPECT_EQ(tool->handles[6], TRANSFORMTOOL::IPOINT(0, 0));
  EXPECT_EQ(Bytes(font.get(), Glyph()), moved);
}

}  // namespace
}  // namespace tool_test
