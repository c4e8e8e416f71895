// The meter tool: measurements by drag with their meter records, the Shift
// constraints, one-shot and Meter Mode lifetimes, and the measurement
// menu's commands, each one undo step.
#include <cmath>
#include <functional>

#include "model/glyph/anchors.h"
#include "model/glyph/guides.h"
#include "platform/core/keyboard.h"
#include "tests/tools/base/tool_fixture.h"
#include "tools/base/meter_tool.h"

namespace tool_test {
namespace {

class MeterTest : public ToolTest {
 protected:
  METERTOOL* Meter() const { return dynamic_cast<METERTOOL*>(canvas->m_tool); }
  // A measurement with the given button from one design point to another.
  void Measure(SHORTPOINT from, SHORTPOINT to, WPARAM keys = 0, host_test::Button b = host_test::Button::Left) {
    Press(At(from.x, from.y), keys, b);
    Move(At(to.x, to.y), keys);
    Release(At(to.x, to.y), keys, b);
  }
  size_t UndoPoints() const { return main.Of(QVGLYPH_SAVEUNDO).size(); }
};

// Meter Mode makes the meter the only tool; it stays for the next
// measurement and reports each one to the frame.
TEST_F(MeterTest, MeterModeMeasuresAndStays) {
  frame->SelectMeterTool();
  METERTOOL* meter = Meter();
  ASSERT_NE(meter, nullptr);
  EXPECT_EQ(meter->previous, nullptr);
  Measure({550, 450}, {550 + 300, 450 - 400});
  ASSERT_EQ(Meter(), meter);
  EXPECT_FALSE(meter->active);
  EXPECT_NEAR(frame->lastMeter.distance, 500.0, 1e-9);
  EXPECT_EQ(frame->lastMeter.dx, 300);
  EXPECT_EQ(frame->lastMeter.dy, -400);
  Measure({560, 450}, {560, 500});
  EXPECT_NEAR(frame->lastMeter.angle, 90.0, 1e-9);
  EXPECT_EQ(Meter(), meter);
}

// Ctrl+Shift+Alt and a left press start a one-shot measurement from the
// press over the current tool; it finishes at the release.
TEST_F(MeterTest, AOneShotMeasurementFinishesAtTheRelease) {
  const POINT a = At(550, 450), b = At(600, 450);
  SetKeyState(VK_MENU, true);
  canvas->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL | MK_SHIFT, MAKELPARAM(a.x, a.y));
  SetKeyState(VK_MENU, false);
  ASSERT_NE(Meter(), nullptr);
  EXPECT_EQ(Meter()->previous, bottom);
  EXPECT_TRUE(Meter()->one_shot);
  canvas->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(b.x, b.y));
  canvas->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(b.x, b.y));
  host_test::RunUntilIdle();
  EXPECT_EQ(canvas->m_tool, bottom);
  EXPECT_NEAR(frame->lastMeter.distance, 50.0, 1.0);
}

// Shift keeps the end on the outline's tangent when the measurement starts
// on a segment, else on 15-degree directions.
TEST_F(MeterTest, ShiftFollowsTheTangentOrFifteenDegreeSteps) {
  struct Case {
    const char* name;
    SHORTPOINT from, to, expected;
  } cases[] = {
      {"from the middle of the square's left side: along it", {100, 200}, {150, 300}, {100, 0}},
      {"from empty space: the nearest 15-degree step", {550, 450}, {650, 440}, {0, 450}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    frame->SelectMeterTool();
    Press(At(c.from.x, c.from.y));
    Move(At(c.to.x, c.to.y), MK_SHIFT);
    // The constrained coordinate equals the start's; the other follows the pointer.
    const SHORTPOINT start = Meter()->start, end = Meter()->end;
    if (c.expected.x != 0) {
      EXPECT_EQ(end.x, start.x);
      EXPECT_NEAR(end.y, c.to.y, 1);
    } else {
      EXPECT_EQ(end.y, start.y);
      EXPECT_NEAR(end.x, c.to.x, 1);
    }
    Release(At(c.to.x, c.to.y), MK_SHIFT);
  }
}

// A right-button measurement opens menu 322; one without movement the
// frame's ordinary context menu.
TEST_F(MeterTest, TheRightButtonOpensTheMeasurementMenuOnlyAfterMovement) {
  frame->SelectMeterTool();
  Measure({550, 450}, {550, 450}, 0, host_test::Button::Right);
  EXPECT_EQ(frame->lastMenu.menuId, -1);
  EXPECT_FALSE(Meter()->active);
  Measure({550, 450}, {600, 420}, 0, host_test::Button::Right);
  EXPECT_EQ(frame->lastMenu.menuId, 322);
  EXPECT_TRUE(Meter()->active);
  Meter()->OnExitMenuLoop();
  EXPECT_FALSE(Meter()->active);
}

// Each menu command: what it adds or moves, one undo point, and undo gives
// the glyph back exactly.
TEST_F(MeterTest, MenuCommandsAreOneUndoStepEach) {
  // s and e: the measured start and end.
  using CHECK = std::function<void(GLYPH*, SHORTPOINT s, SHORTPOINT e)>;
  struct Case {
    UINT id;
    CHECK check;
  } cases[] = {
      {40521, [](GLYPH* g, SHORTPOINT, SHORTPOINT e) { EXPECT_EQ(g->guides->horizontalGuides->data[0], SHINT(e.y, 0)); }},
      {40522,
       [](GLYPH* g, SHORTPOINT s, SHORTPOINT e) {
         EXPECT_EQ(g->guides->horizontalGuides->data[0], SHINT(s.y + (e.y - s.y) / 2, 0));
       }},
      {40523,
       [](GLYPH* g, SHORTPOINT s, SHORTPOINT e) {
         EXPECT_EQ(g->guides->horizontalGuides->data[0], SHINT(s.y + 2 * (e.y - s.y), 0));
       }},
      {40525,
       [](GLYPH* g, SHORTPOINT s, SHORTPOINT e) {
         EXPECT_EQ(g->guides->verticalGuides->data[0], SHINT(s.x + 2 * (e.x - s.x), 0));
       }},
      {40527,
       [](GLYPH* g, SHORTPOINT s, SHORTPOINT e) {
         EXPECT_EQ(g->guides->horizontalGuides->data[0], SHINT(s.y + (e.y - s.y) / 2, 0));
         EXPECT_EQ(g->guides->verticalGuides->data[0], SHINT(s.x + (e.x - s.x) / 2, 0));
       }},
      {40519, [](GLYPH* g, SHORTPOINT, SHORTPOINT e) { EXPECT_EQ(g->advance[0].x, e.x); }},
      {40518,
       [](GLYPH* g, SHORTPOINT, SHORTPOINT e) {
         EXPECT_EQ(g->GetNode(0)->Point(1, 0, 0), SHORTPOINT(int16_t(100 - e.x), 0));
         EXPECT_EQ(g->advance[0].x, 800 - e.x);
       }},
      {40520,
       [](GLYPH* g, SHORTPOINT, SHORTPOINT e) {
         ASSERT_NE(g->anchors, nullptr);
         EXPECT_STREQ(g->anchors->anchors.data[0].name, "anchor0");
         EXPECT_EQ(g->anchors->anchors.data[0].positions[0].x, e.x);
         EXPECT_EQ(g->anchors->anchors.data[0].positions[0].y, e.y);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    frame->SelectMeterTool();
    Measure({550, 100}, {650, 300});
    const auto before = Bytes(font.get(), Glyph());
    main.sent.clear();
    int32_t enable = 0, check = 0;
    Meter()->OnUpdateToolCommand(c.id, &enable, &check);
    EXPECT_EQ(enable, 1);
    Meter()->DoCommand(c.id, 0);
    canvas->m_anchorEdit.Close(false);
    EXPECT_EQ(UndoPoints(), 1u);
    c.check(Glyph(), Meter()->start, Meter()->end);
    frame->Undo();
    host_test::RunUntilIdle();
    EXPECT_TRUE(Bytes(font.get(), Glyph()) == before);
  }
}

// A measurement without horizontal extent leaves the vertical and the
// two-guide commands off.
TEST_F(MeterTest, GuideCommandsNeedExtentOnTheirAxis) {
  frame->SelectMeterTool();
  Measure({550, 100}, {550, 300});
  for (const auto& [id, on] : std::vector<std::pair<UINT, int32_t>>{{40521, 1}, {40524, 0}, {40526, 0}, {40529, 1}}) {
    int32_t enable = -1, check = -1;
    Meter()->OnUpdateToolCommand(id, &enable, &check);
    EXPECT_EQ(enable, on) << id;
    EXPECT_EQ(check, 0) << id;
  }
}

// A slanted guideline at 30 degrees is horizontal with slant 5774; at 60
// degrees vertical with the same slant; both pass through the end point.
TEST(MeterSlantedGuide, FollowsTheMeasuredDirection) {
  struct Case {
    double angle;
    int32_t direction, position, slant;
  } cases[] = {{30, 1, 100 - 115, 5774}, {60, 2, 200 - 58, 5774}, {0, 1, 100, 0}, {-90, 2, 200, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    int32_t direction = 0, position = 0, slant = 0;
    METERTOOL::SlantedGuide(c.angle, SHORTPOINT(200, 100), &direction, &position, &slant);
    EXPECT_EQ(direction, c.direction);
    EXPECT_EQ(slant, c.slant);
    EXPECT_EQ(position, c.position);
  }
}

}  // namespace
}  // namespace tool_test
