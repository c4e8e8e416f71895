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

namespace tool_test {
namespace {

// Nothing attracts the pointer unless a test asks for it.
void NoSnapping(CEditWnd* canvas) { canvas->m_view.layers2 = 0; }

TEST_F(ToolTest, LineDragHandsBothEndsWithTheShiftDirections) {
  NoSnapping(canvas);
  struct Case {
    const char* what;
    WPARAM keys;
    int32_t dx, dy;      // the pointer from the start, font units
    int32_t ex, ey;      // the end handed down, from the start
  };
  const Case cases[] = {
      {"free", 0, 100, 30, 100, 30},
      // The shortened half pi turns a long drag onto the axis at full length.
      {"Shift+Ctrl, long", MK_SHIFT | MK_CONTROL, 100, 30, 104, 0},
      {"Shift+Ctrl, short: the larger movement", MK_SHIFT | MK_CONTROL, 10, 4, 10, 0},
      {"Shift, 45 degrees", MK_SHIFT, 100, 80, 91, 91},
      {"Shift, 45 degrees back", MK_SHIFT, -60, -100, -82, -82},
      {"Shift, within three pixels: the start", MK_SHIFT, 2, 1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    log.clear();
    const SHORTPOINT start(100, 100);
    Stack(new LINETOOL(canvas, bottom, nullptr, &start, 1));
    EXPECT_EQ(GetCapture(), Canvas());
    Move(At(100 + c.dx, 100 + c.dy), c.keys);
    Release(At(100 + c.dx, 100 + c.dy), c.keys);
    EXPECT_EQ(log, (std::vector<std::string>{"result 201"}));
    EXPECT_EQ(bottom->lastData[0], 100);
    EXPECT_EQ(bottom->lastData[1], 100);
    EXPECT_EQ(bottom->lastData[2], 100 + c.ex);
    EXPECT_EQ(bottom->lastData[3], 100 + c.ey);
    EXPECT_EQ(canvas->m_tool, bottom);
    EXPECT_EQ(GetCapture(), nullptr);
  }
}

TEST_F(ToolTest, LineDragSnapsWithoutCtrlOnly) {
  // Grid of 100 shown and snapped to: a pointer 2 units off a grid point
  // lands on it without Ctrl and stays with Ctrl.
  canvas->m_view.layers |= 0x80000u;
  canvas->m_view.layers2 = 0x8u;
  canvas->m_view.extent = SHORTPOINT(100, 100);
  for (WPARAM keys : {WPARAM(0), MK_CONTROL}) {
    log.clear();
    const SHORTPOINT start(0, 0);
    Stack(new LINETOOL(canvas, bottom, nullptr, &start, 1));
    Move(At(198, 302), keys);
    Release(At(198, 302), keys);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(bottom->lastData[2], keys == 0 ? 200 : 198);
    EXPECT_EQ(bottom->lastData[3], keys == 0 ? 300 : 302);
  }
}

TEST_F(ToolTest, HorizontalLineTakesTheExactYOfANodeOnItsRow) {
  // Half a pixel per unit: 399 and 400 share a screen row; the square's
  // top edge is at 400.
  canvas->ScaleMap().scaleY = -0.5;
  ASSERT_EQ(canvas->m_view.ToScreenY(399), canvas->m_view.ToScreenY(400));
  Stack(new HLINETOOL(canvas, bottom, 399, nullptr, 7, 0, 0));
  EXPECT_EQ(GetCapture(), Canvas());
  Release(POINT{300, canvas->m_view.ToScreenY(399)});
  EXPECT_EQ(log, (std::vector<std::string>{"result 203"}));
  EXPECT_EQ(bottom->lastData[0], 7);
  EXPECT_EQ(bottom->lastData[1], 400);
  EXPECT_EQ(canvas->m_tool, bottom);
}

TEST_F(ToolTest, HorizontalLineFollowsThePointerAndMetersTheZone) {
  NoSnapping(canvas);
  auto* line = Stack(new HLINETOOL(canvas, bottom, 200, nullptr, 3, 1, 150));
  Move(POINT{300, canvas->m_view.ToScreenY(250)});
  EXPECT_EQ(line->value, 250);
  int32_t x = -1, y = -1;
  EXPECT_EQ(line->UpdateMeterInfo(&x, &y, nullptr, nullptr), 2u);
  EXPECT_EQ(y, 250);
  EXPECT_EQ(frame->lastMeter.mask, METER_Y | METER_DY);
  EXPECT_EQ(frame->lastMeter.y, 250);
  EXPECT_EQ(frame->lastMeter.dy, 100);
  Release(POINT{300, canvas->m_view.ToScreenY(250)});
  EXPECT_EQ(bottom->lastData[1], 250);
}

TEST_F(ToolTest, AGlyphChangeMidDragEndsTheDragWithoutAResult) {
  NoSnapping(canvas);
  struct Case {
    const char* what;
    TOOL* (*make)(CEditWnd*, TOOL*);
  };
  const Case cases[] = {
      {"horizontal line", [](CEditWnd* c, TOOL* p) -> TOOL* { return new HLINETOOL(c, p, 200, nullptr, 3, 0, 0); }},
      {"line", [](CEditWnd* c, TOOL* p) -> TOOL* {
         const SHORTPOINT s(10, 10);
         return new LINETOOL(c, p, nullptr, &s, 1);
       }},
      {"marquee", [](CEditWnd* c, TOOL* p) -> TOOL* {
         const RECT r{100, 100, 120, 130};
         return new SELECTTOOL(c, p, &r, 1);
       }},
  };
  int32_t glyph = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Stack(c.make(canvas, bottom));
    Move(POINT{150, 150});
    log.clear();
    glyph = 1 - glyph;
    frame->ShowGlyph(glyph, true);
    host_test::RunUntilIdle();
    EXPECT_EQ(canvas->m_tool, bottom);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"changing " + std::to_string(glyph), "changed"}));
    // The release that follows reaches the tool below as its own.
    Release(POINT{150, 150});
    EXPECT_EQ(log.size(), 2u);
  }
}

TEST_F(ToolTest, MarqueeHandsItsBoxInScreenUnitsInDesignOrder) {
  // Dragged either way, the same box: left, the screen y of its lower
  // design edge (the larger), right, the screen y of its upper edge.
  struct Case {
    POINT from, to;
  };
  const Case cases[] = {{At(50, 300), At(100, 100)}, {At(100, 100), At(50, 300)}, {At(50, 100), At(100, 300)}};
  for (const Case& c : cases) {
    log.clear();
    auto* select = Stack(new SELECTTOOL(canvas, bottom, nullptr, 0));
    Press(c.from);
    EXPECT_EQ(select->active, 1);
    Move(c.to);
    // While dragging the meter shows the drag from its anchor.
    int32_t x = 0, y = 0;
    EXPECT_EQ(select->UpdateMeterInfo(&x, &y, nullptr, nullptr), 3u);
    EXPECT_EQ(frame->lastMeter.mask, 63);
    EXPECT_EQ(frame->lastMeter.dx, canvas->ScaleMap().ToDesignX(c.to.x) - canvas->ScaleMap().ToDesignX(c.from.x));
    EXPECT_EQ(frame->lastMeter.dy, canvas->ScaleMap().ToDesignY(c.to.y) - canvas->ScaleMap().ToDesignY(c.from.y));
    Release(c.to);
    EXPECT_EQ(log, (std::vector<std::string>{"result 1"}));
    EXPECT_EQ(bottom->lastBox.left, At(50, 0).x);
    EXPECT_EQ(bottom->lastBox.top, At(0, 100).y);
    EXPECT_EQ(bottom->lastBox.right, At(100, 0).x);
    EXPECT_EQ(bottom->lastBox.bottom, At(0, 300).y);
    EXPECT_EQ(canvas->m_tool, bottom);
  }
}

TEST_F(ToolTest, APressOutsideTheCanvasEndsAnIdleDragTool) {
  RECT client;
  canvas->GetClientRect(&client);
  struct Case {
    const char* what;
    TOOL* tool;
  };
  const SHORTPOINT start(0, 0);
  for (int i = 0; i < 3; i++) {
    TOOL* t = i == 0 ? static_cast<TOOL*>(new SELECTTOOL(canvas, bottom, nullptr, 0))
            : i == 1 ? static_cast<TOOL*>(new LINETOOL(canvas, bottom, nullptr, &start, 0))
                     : static_cast<TOOL*>(new HANDTOOL(canvas, bottom, 0));
    Stack(t);
    log.clear();
    t->OnLButtonDown(0, client.right, 10);
    EXPECT_EQ(canvas->m_tool, bottom) << i;
    EXPECT_TRUE(log.empty()) << i;
  }
}

TEST_F(ToolTest, TheEraserFinishesWhateverTheToolBelowAnswers) {
  bottom->answer = 0;
  const RECT r{At(90, 0).x, At(0, 410).y, At(90, 0).x, At(0, 410).y};
  Stack(new ERASERECTTOOL(canvas, bottom, r));
  EXPECT_EQ(canvas->m_tool->tool_id, bottom->tool_id);
  Move(At(510, 390));
  Release(At(510, 390));
  EXPECT_EQ(log, (std::vector<std::string>{"result 202"}));
  EXPECT_EQ(canvas->m_tool, bottom);
  // A marquee selection whose tool below answers 0 does not finish itself.
  log.clear();
  auto* select = Stack(new SELECTTOOL(canvas, bottom, &r, 1));
  Release(At(510, 390));
  EXPECT_EQ(canvas->m_tool, select);
  select->Finish();
}

TEST_F(ToolTest, MarqueeSelectionSelectsWithAnUndoPointAndMetersTheSelection) {
  GlobalOptions().EditUndoSelection = 1;
  bottom->passToBase = true;
  auto marquee = [&](POINT from, POINT to) {
    Stack(new SELECTTOOL(canvas, bottom, nullptr, 0));
    Press(from);
    Move(to);
    Release(to);
  };
  // Over empty space with nothing selected: no change, no undo point.
  marquee(At(200, 300), At(300, 200));
  EXPECT_TRUE(main.Of(QVGLYPH_SAVEUNDO).empty());
  // Around the right edge of the first square: nodes (500, 0) and (500, 400).
  marquee(At(480, 420), At(520, -20));
  EXPECT_EQ(Glyph()->GetNode(1)->header & nSELECTED, nSELECTED);
  EXPECT_EQ(Glyph()->GetNode(2)->header & nSELECTED, nSELECTED);
  EXPECT_EQ(Glyph()->GetNode(0)->header & nSELECTED, 0);
  const auto undo = main.Of(QVGLYPH_SAVEUNDO);
  ASSERT_EQ(undo.size(), 1u);
  EXPECT_EQ(undo[0].lparam, LPARAM(UNDO_KIND_SELECTION));
  // The selection's extent went to the meter (idle read-outs follow it).
  const METER_INFO* extent = nullptr;
  for (const METER_INFO& m : frame->meters)
    if (m.mask == (METER_DX | METER_DY | METER_DISTANCE | METER_ANGLE)) extent = &m;
  ASSERT_NE(extent, nullptr);
  EXPECT_EQ(extent->dx, 0);
  EXPECT_EQ(extent->dy, 400);
  // Shift toggles the nodes inside: the upper one goes.
  main.sent.clear();
  Stack(new SELECTTOOL(canvas, bottom, nullptr, 0));
  Press(At(480, 420));
  SetKeyState(VK_SHIFT, true);
  Move(At(520, 380), MK_SHIFT);
  Release(At(520, 380), MK_SHIFT);
  SetKeyState(VK_SHIFT, false);
  EXPECT_EQ(Glyph()->GetNode(1)->header & nSELECTED, nSELECTED);
  EXPECT_EQ(Glyph()->GetNode(2)->header & nSELECTED, 0);
  EXPECT_EQ(main.Of(QVGLYPH_SAVEUNDO).size(), 1u);
}

TEST_F(ToolTest, MarqueeSelectionShowsEveryNodeMarkWhileDragging) {
  GlobalOptions().EditShowNodesSelection = 1;
  for (uint32_t shown : {0u, 1u}) {
    canvas->m_view.layers = (canvas->m_view.layers & ~1u) | shown;
    const uint32_t before = canvas->m_view.layers;
    auto* select = Stack(new SELECTTOOL(canvas, bottom, nullptr, 0));
    EXPECT_EQ(select->saved_view_flags, before);
    EXPECT_EQ(canvas->m_view.layers, before | 1u);
    Press(At(0, 0));
    Move(At(10, 10));
    Release(At(10, 10));
    EXPECT_EQ(canvas->m_view.layers, before);
  }
}

TEST_F(ToolTest, ADragBeyondTheEdgeScrollsAndTheReleaseStops) {
  NoSnapping(canvas);
  RECT client;
  canvas->GetClientRect(&client);
  const SHORTPOINT start(100, 100);
  Stack(new LINETOOL(canvas, bottom, nullptr, &start, 1));
  const int32_t origin = canvas->ScaleMap().originX;
  Move(POINT{client.right, 100});  // one pixel beyond the right edge
  EXPECT_EQ(canvas->ScaleMap().originX, origin - 8);
  EXPECT_NE(canvas->m_view.layers & 0x40000000u, 0u);
  Release(POINT{client.right, 100});
  EXPECT_EQ(canvas->m_view.layers & 0x40000000u, 0u);
  EXPECT_EQ(canvas->m_tool, bottom);
}

}  // namespace
}  // namespace tool_test

namespace tool_test {
namespace {

TEST_F(ToolTest, HorizontalLineSnapsToTheGridWithinTheHitDistance) {
  GlobalOptions().EditHitDistance = 3;
  canvas->m_view.layers |= 0x80000u;  // grid shown
  canvas->m_view.layers2 = 0x8u;      // snapped to
  canvas->m_view.extent = SHORTPOINT(100, 100);
  struct Case {
    int32_t pointer, value;
  };
  // Away from the outline (x 300 lies inside the first square, between its
  // edges at y 0 and 400).
  for (Case c : {Case{302, 300}, Case{297, 300}, Case{304, 304}, Case{250, 250}}) {
    auto* line = Stack(new HLINETOOL(canvas, bottom, 0, nullptr, 0, 0, 0));
    Move(POINT{At(300, 0).x, canvas->m_view.ToScreenY(c.pointer)});
    EXPECT_EQ(line->value, c.value) << c.pointer;
    Release(POINT{At(300, 0).x, canvas->m_view.ToScreenY(c.pointer)});
  }
}

}  // namespace
}  // namespace tool_test
