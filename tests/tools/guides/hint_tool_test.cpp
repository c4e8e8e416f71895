// Hint drags on a real glyph window: one edge or the whole hint, hints
// pulled from the rulers, removal, snapping of the other edge, node
// tracking, the meter and one undo step per gesture.
#include "tests/tools/guides/guide_fixture.h"
#include "tools/guides/hint_tool.h"
#include "views/glyph/frame_complete.h"

namespace guide_test {
namespace {

class HintDrag : public GuideToolTest {
 protected:
  // A hint the same in every master; its index.
  int32_t AddHint(int32_t direction, int32_t position, int32_t width) {
    // Each master gets the same position and width, and h.masters decides how many slots are
    // filled; Append with a count of 1 adds a single hint that holds one value per master.
    GLYPH_HINTS& h = Hints();
    SHINT values[16];
    for (int32_t m = 0; m < h.masters; m++) values[m] = SHINT(position, width);
    h.Hints(direction)->Append(values, 1);
    // The new hint is the last one, so its index is count - 1.
    return h.Hints(direction)->count - 1;
  }
  SHINT HintAt(int32_t direction, int32_t index, int32_t master = 0) {
    const EXARRAY<SHINT>* a = Hints().Hints(direction);
    // Values are stored flat, one row per hint and one column per master; with a multiplicity of
    // 2, index 1 and master 1 read slot 1 * 2 + 1 = 3.
    return a->data[int64_t(index) * a->multiplicity + master];
  }
  void PressStarts(int32_t direction, int32_t index, int32_t edge, int32_t snapAll = 0) {
    // The bottom tool's next press replaces the current tool with a hint tool for this hint and
    // edge. The values are captured by copy, so the later calls in a loop see the current case.
    bottom->onPress = [=, this](int32_t, int32_t) {
      canvas->m_tool = guide_tools::MakeHintTool(canvas, bottom, direction, index, edge, snapAll);
    };
  }
  // Puts the pointer over the canvas at (x, 50) first, then sends the left press to the horizontal
  // ruler at the same screen x.
  void PressTopRuler(int32_t x, WPARAM keys) {
    Move(x, 50, keys);
    POINT p{x, 50};
    ::ClientToScreen(Canvas(), &p);
    ::ScreenToClient(frame->HorizontalRuler().GetSafeHwnd(), &p);
    // After the point is converted into the ruler's client space, y is forced to 5 so the press
    // lands inside the ruler strip whatever the canvas's y was.
    p.y = 5;
    host_test::MouseDown(frame->HorizontalRuler().GetSafeHwnd(), p, host_test::Button::Left, keys);
    host_test::RunUntilIdle();
  }
};

// The hint's edges are 200 and 300, and 10 pixels up moves them 40 units. With Shift only the
// grabbed edge moves (300 to 340 gives width 140; 200 to 240 gives width 60); without it both
// edges move, giving (240, 100).
TEST_F(HintDrag, ShiftMovesOnlyTheGrabbedEdgeElseTheWholeHintFollows) {
  struct Case {
    int32_t edge;   // grabbed at y 200 (edge 0) or 300 (edge 1)
    WPARAM keys;
    SHINT after;    // dragged 40 units up
  };
  const Case cases[] = {
      {1, MK_SHIFT, SHINT(200, 140)},
      {1, 0, SHINT(240, 100)},
      {0, MK_SHIFT, SHINT(240, 60)},
      {0, 0, SHINT(240, 100)},
  };
  for (const Case& c : cases) {
    // Clearing the hints means each case finds the new hint at index 0.
    Glyph()->hints.reset();
    const int32_t i = AddHint(1, 200, 100);
    PressStarts(1, i, c.edge);
    const int32_t y = Y(c.edge == 0 ? 200 : 300);
    Drag(X(250), y, X(250), y - 10, c.keys);
    EXPECT_EQ(c.after, HintAt(1, i)) << c.edge << " " << c.keys;
    EXPECT_EQ(SHINT(200, 100), HintAt(1, i, 1)) << "the other master stays";
    // One drag reports the single result 101 to the bottom tool. It is cleared so the next case
    // checks only its own result.
    EXPECT_EQ(std::vector<int32_t>{101}, bottom->results);
    bottom->results.clear();
  }
}

// The frame is rebuilt on a four-master font so the new hint can be checked in every master, not
// just two.
TEST_F(HintDrag, AHintFromTheTopRulerFollowsInEveryMasterAndGoesBackWhenDroppedThere) {
  frame->DestroyWindow();
  host_test::RunUntilIdle();
  MakeFont(4);
  Open(0);
  PressTopRuler(200, MK_CONTROL);
  ASSERT_NE(Glyph()->hints, nullptr);
  ASSERT_EQ(1, Hints().Hints(1)->count);
  // The pointer starts at the canvas's top row, so the new hint's upper edge is that row's design
  // y and the hint is 21 units wide below it.
  const int32_t top = canvas->ScaleMap().ToDesignY(0);
  EXPECT_EQ(SHINT(top - 21, 21), HintAt(1, 0, 3));
  EXPECT_EQ(1u, Count(QVGLYPH_SAVEUNDO));
  for (int32_t y : {60, 120, 90}) {
    Move(200, y);
    // The grabbed upper edge lies under the pointer, 21 wide, in every master.
    for (int32_t m = 0; m < 4; m++) EXPECT_EQ(SHINT(canvas->ScaleMap().ToDesignY(y) - 21, 21), HintAt(1, 0, m)) << y;
  }
  // y -10 is above the canvas, back over the ruler, and dropping the hint there removes it.
  Move(200, -10);
  Release(200, -10);
  EXPECT_EQ(0, Hints().Hints(1)->count);
  // The removal adds no undo point of its own; the gesture keeps the single one saved at the
  // press.
  EXPECT_EQ(1u, Count(QVGLYPH_SAVEUNDO));
  EXPECT_EQ(0, frame->HorizontalRuler().m_pressed);
}

TEST_F(HintDrag, TheRightButtonDeletesTheHintAndEmptiesTheReplacementTable) {
  const int32_t i = AddHint(2, 150, 80);
  AddHint(2, 400, 60);
  const REPLACERECORD r(2, 0);
  Hints().replaceTable.Append(&r, 1);
  PressStarts(2, i, 0);
  // The snapshot is taken before the press, so the undo is checked against the glyph as it was
  // before the hint tool started.
  const auto before = Bytes(0);
  Move(X(150), Y(300));
  Press(X(150), Y(300));
  Move(X(150) + 12, Y(300));
  // A right press during the drag deletes the hint at index i. The other hint moves down to index
  // 0, and the result is 102 instead of 101.
  RightPress(X(150) + 12, Y(300));
  ASSERT_EQ(1, Hints().Hints(2)->count);
  EXPECT_EQ(SHINT(400, 60), HintAt(2, 0));
  EXPECT_EQ(0, Hints().replaceTable.count);
  EXPECT_EQ(std::vector<int32_t>{102}, bottom->results);
  EXPECT_EQ(-1, Hints().editedVerticalHint);
  frame->Undo();
  EXPECT_EQ(before, Bytes(0));
}

TEST_F(HintDrag, WithContourSnapAllPointsTheOtherEdgeSnapsToANode) {
  GlobalOptions().ContourSnapAllPoints = 1;
  // Only the outline layer is shown, so that the box's nodes are what the free edge can snap to.
  canvas->m_view.layers2 = 0x10;  // the outline
  // Edges 200 and 300; the box's top nodes lie at 700.
  const int32_t i = AddHint(1, 200, 100);
  PressStarts(1, i, 0, 1);
  // The grabbed edge goes to 604 (no node there); the other edge, 704,
  // lies one pixel from the nodes at 700 and takes them.
  Drag(X(250), Y(200), X(250), Y(604));
  // The snap keeps the width: both edges move down 4, so the top lands at 700 and the bottom at
  // 600.
  EXPECT_EQ(SHINT(600, 100), HintAt(1, i));
}

TEST_F(HintDrag, NodesOnEitherEdgeFollowUnlessCtrlIsHeld) {
  GlobalOptions().TrackingMode = 1;
  GlobalOptions().TrackingDistance = 20;
  for (const WPARAM keys : {WPARAM(0), WPARAM(MK_CONTROL)}) {
    Glyph()->hints.reset();
    // A 0..700 hint has one edge on the box's bottom nodes and the other on its top nodes, so the
    // test can check tracking on both edges.
    const int32_t i = AddHint(1, 0, 700);  // on the box's bottom and top
    PressStarts(1, i, 0);
    const auto before = Bytes(0);
    Move(X(300), Y(0));
    Press(X(300), Y(0));
    Move(X(300), Y(0) - 10);
    Move(X(300), Y(0) - 4);
    // Ctrl is given only at the release, and that alone decides whether the nodes follow.
    Release(X(300), Y(0) - 4, keys);
    // Net motion is 4 pixels up; at the first test's 4 units per pixel that is 16 units.
    const int32_t moved = keys == 0 ? 16 : 0;
    const int32_t mc = Glyph()->masterCount;
    EXPECT_EQ(moved, Glyph()->GetNode(0)->Point(mc, 0, 0).y) << keys;
    EXPECT_EQ(700 + moved, Glyph()->GetNode(2)->Point(mc, 0, 0).y) << keys;
    // Hint and nodes come back in one step.
    frame->Undo();
    // The hint and the tracked nodes come back together in this one undo.
    EXPECT_EQ(before, Bytes(0)) << keys;
  }
}

TEST_F(HintDrag, TheMeterShowsPositionChangeAndWidth) {
  struct Case {
    int32_t direction;
    const char* x;
    const char* y;
  };
  // A horizontal hint (direction 1) is dragged up and reports Y and H. A vertical one (direction
  // 2) is dragged right and reports X and W. In both cases 10 pixels turn position 200 into 240
  // while the width stays 100.
  for (const Case c : {Case{1, "Y: 240", "H: 100"}, Case{2, "X: 240", "W: 100"}}) {
    Glyph()->hints.reset();
    const int32_t i = AddHint(c.direction, 200, 100);
    PressStarts(c.direction, i, 0);
    const int32_t x0 = c.direction == 1 ? X(250) : X(200);
    const int32_t y0 = c.direction == 1 ? Y(200) : Y(300);
    const int32_t x1 = c.direction == 1 ? x0 : x0 + 10;
    const int32_t y1 = c.direction == 1 ? y0 - 10 : y0;
    Move(x0, y0);
    Press(x0, y0);
    Move(x1, y1);
    main.sent.clear();
    char textX[128] = {}, textY[128] = {};
    // The meter is read while the button is still down, mid-drag.
    EXPECT_EQ(12u, canvas->m_tool->UpdateMeterInfo(nullptr, nullptr, textX, textY));
    EXPECT_STREQ(c.x, textX);
    EXPECT_STREQ(c.y, textY);
    Release(x1, y1);
  }
}

TEST_F(HintDrag, ANewHintChangesItsOwnValuesOnly) {
  const int32_t other = AddHint(1, 100, 50);
  PressTopRuler(200, MK_CONTROL);
  // The ruler's hint is appended after the existing one, so it is the last index.
  const int32_t made = Hints().Hints(1)->count - 1;
  ASSERT_NE(other, made);
  Move(200, 120);
  Move(200, 150);
  for (int32_t m = 0; m < 2; m++) {
    // The earlier hint keeps its values in both masters while the new one follows the pointer.
    EXPECT_EQ(SHINT(100, 50), HintAt(1, other, m));
    EXPECT_EQ(SHINT(canvas->ScaleMap().ToDesignY(150) - 21, 21), HintAt(1, made, m));
  }
  Release(200, 150);
  EXPECT_EQ(2, Hints().Hints(1)->count);
}

}  // namespace
}  // namespace guide_test
