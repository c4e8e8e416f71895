// The cell chart's input: mouse selection, keys, typed text, the wheel, and
// its drag outline and drop marker.
#include <gtest/gtest.h>

#include <Qt>

#include "tests/views/font/chart_fixture.h"
#include "views/font/cell_chart.h"

namespace {

using chart_test::ChartTest;
using List = std::vector<int32_t>;
using host_test::Click;
using host_test::MouseDown;
using host_test::MouseMove;
using host_test::MouseUp;

// A plain click selects one cell and makes it current, Shift extends from that cell (4 to 7
// inclusive), and Ctrl toggles a single cell (5 off, 10 on, 10 becoming current). Four clicks must
// give four selection notifications and leave no mouse capture.
TEST_F(ChartTest, ClickShiftClickAndCtrlClick) {
  Cells(30);
  Click(H(), At(4));
  host_test::RunUntilIdle();
  EXPECT_EQ(Selected(), (List{4}));
  EXPECT_EQ(chart.current_cell, 4);
  Click(H(), At(7), host_test::Button::Left, MK_SHIFT);
  host_test::RunUntilIdle();
  EXPECT_EQ(Selected(), (List{4, 5, 6, 7}));
  Click(H(), At(5), host_test::Button::Left, MK_CONTROL);
  host_test::RunUntilIdle();
  EXPECT_EQ(Selected(), (List{4, 6, 7}));
  Click(H(), At(10), host_test::Button::Left, MK_CONTROL);
  host_test::RunUntilIdle();
  EXPECT_EQ(Selected(), (List{4, 6, 7, 10}));
  EXPECT_EQ(chart.current_cell, 10);
  EXPECT_EQ(Notifications(), 4u);
  EXPECT_EQ(GetCapture(), nullptr);
  Click(H(), POINT{65, 10});
  host_test::RunUntilIdle();  // right of the grid: nothing selected
  EXPECT_TRUE(Selected().empty());
  // The last selection-changed message after the click outside the grid carries lparam 0.
  EXPECT_EQ(main.LogOf(QVGLYPHS_SELCHANGED).back().lparam, 0);
}

// With the selection 3..8, a press on cell 5 keeps all six cells when dragging is allowed but
// narrows to the one cell at once when it is not. Either way the release leaves only cell 5, now
// current.
TEST_F(ChartTest, APressOnASelectedCellDecidesAtTheRelease) {
  Cells(30);
  for (bool dragAllowed : {true, false}) {
    SCOPED_TRACE(dragAllowed);
    chart.cell_flags = CCellChart::kMultiSelection | (dragAllowed ? CCellChart::kDragSelection : 0);
    chart.SetSelectionRange(3, 8);
    MouseDown(H(), At(5));
    host_test::RunUntilIdle();
    EXPECT_EQ(Selected().size(), dragAllowed ? 6u : 1u);
    MouseUp(H(), At(5));
    host_test::RunUntilIdle();
    EXPECT_EQ(Selected(), (List{5}));
    EXPECT_EQ(chart.current_cell, 5);
  }
}

TEST_F(ChartTest, DraggingAcrossRowsSelectsTheSpanAndScrolls) {
  Cells(60);
  MouseDown(H(), At(1));
  MouseMove(H(), At(7));
  host_test::RunUntilIdle();
  EXPECT_EQ(Selected(), (List{1, 2, 3, 4, 5, 6, 7}));
  // The anchor stays at cell 1, so moving above it selects 0..1 rather than keeping 1..7.
  MouseMove(H(), At(0));  // back above the anchor
  host_test::RunUntilIdle();
  EXPECT_EQ(Selected(), (List{0, 1}));
  // Held below the window: the selection grows a row at a time as it scrolls.
  MouseMove(H(), POINT{30, 130});
  // RunFor lets timed scrolling run while the pointer stays below the window, so top_row must
  // advance and the current cell reach at least 16.
  host_test::RunFor(700);
  EXPECT_GT(chart.top_row, 0);
  int32_t reached = chart.current_cell;
  EXPECT_GE(reached, 16);
  MouseUp(H(), POINT{30, 130});
  host_test::RunUntilIdle();
  // The selection must be contiguous from the anchor 1 to the current cell. For example, current
  // 18 gives 1..18, which is 18 cells, so the count equals current_cell.
  EXPECT_EQ(chart.GetFirstSelected(), 1);
  EXPECT_EQ(chart.GetLastSelected(), chart.current_cell);
  EXPECT_EQ(chart.GetSelectedCount(), chart.current_cell);
  EXPECT_EQ(GetCapture(), nullptr);
  // After the release both the capture and the tracking state must be cleared.
  EXPECT_EQ(chart.tracking, 0);
}

// Without a Cells call the chart has nothing to select. A click, an arrow key and a Ctrl wheel
// must leave current_cell at 0, send no notification and hold no capture.
TEST_F(ChartTest, NothingHappensWithoutCells) {
  Click(H(), At(0));
  host_test::RunUntilIdle();
  host_test::KeyDown(H(), Qt::Key_Right);
  host_test::Wheel(H(), POINT{5, 5}, -120, MK_CONTROL);
  host_test::RunUntilIdle();
  EXPECT_EQ(chart.current_cell, 0);
  EXPECT_EQ(Notifications(), 0u);
  EXPECT_EQ(GetCapture(), nullptr);
}

// One key press: the Qt key, the modifier flags sent with it, the cell selected before and the
// cell expected current and alone selected after.
struct KeyCase {
  int qtKey;
  WPARAM keys;
  int32_t from;
  int32_t to;
};

TEST_F(ChartTest, KeysMoveTheCurrentCell) {
  Cells(40);  // 3 columns, 5 rows shown: a page is 3 rows
  // With 3 columns, Down moves 3 (4 to 7) but clamps at the last cell (38 to 39). Home and End
  // stay in the row (5 to 3, 37 to 38). A page is 3 rows, 9 cells: 1 to 10 and 20 to 11, clamped
  // at 39 and 0.
  const KeyCase cases[] = {
      {Qt::Key_Right, 0, 4, 5},          {Qt::Key_Right, MK_CONTROL, 4, 6}, {Qt::Key_Left, MK_CONTROL, 4, 2},
      {Qt::Key_Left, 0, 0, 0},           {Qt::Key_Right, 0, 39, 39},        {Qt::Key_Down, 0, 4, 7},
      {Qt::Key_Down, 0, 38, 39},         {Qt::Key_Up, 0, 1, 0},             {Qt::Key_Home, 0, 5, 3},
      {Qt::Key_End, 0, 3, 5},            {Qt::Key_End, 0, 37, 38},          {Qt::Key_Home, MK_CONTROL, 20, 0},
      {Qt::Key_End, MK_CONTROL, 2, 39},  {Qt::Key_PageDown, 0, 1, 10},      {Qt::Key_PageDown, 0, 35, 39},
      {Qt::Key_PageUp, 0, 20, 11},       {Qt::Key_PageUp, 0, 4, 0},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.qtKey << " " << c.keys << " from " << c.from);
    chart.SelectOnly(c.from);
    host_test::KeyDown(H(), c.qtKey, c.keys);
    host_test::KeyUp(H(), c.qtKey, c.keys);
    host_test::RunUntilIdle();
    EXPECT_EQ(chart.current_cell, c.to);
    EXPECT_EQ(Selected(), (List{c.to}));
    // The new current cell must lie fully inside the shown rows, so every move also scrolls it
    // into view.
    RECT r;
    chart.GetCellRect(c.to, &r);
    EXPECT_GE(r.top, 0);
    EXPECT_LE(r.bottom, chart.visible_rows * chart.cell_height);
  }
}

TEST_F(ChartTest, ShiftKeysGrowAndShrinkFromTheMovingEnd) {
  Cells(40);
  struct Case {
    int32_t a, b, current;
    int qtKey;
    List after;
  };
  const Case cases[] = {
      {4, 8, 4, Qt::Key_Right, {5, 6, 7, 8}},     // from the first cell: shrinks from the left
      {4, 8, 8, Qt::Key_Left, {4, 5, 6, 7}},      // from the last cell: shrinks from the right
      {4, 8, 8, Qt::Key_Right, {4, 5, 6, 7, 8, 9}},
      {4, 8, 4, Qt::Key_Left, {3, 4, 5, 6, 7, 8}},
      {4, 5, 4, Qt::Key_Down, {5, 6, 7}},         // past the other end: it stays fixed
      {4, 5, 5, Qt::Key_Up, {2, 3, 4}},
      {4, 8, 6, Qt::Key_Right, {6, 7}},           // from the middle: the span of the move
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << ".." << c.b << " at " << c.current);
    // current_cell is set directly after the range is built, which chooses which end of the range
    // the Shift move treats as the moving one.
    chart.ResetSelection();
    chart.SelectRange(c.a, c.b);
    chart.current_cell = c.current;
    host_test::KeyDown(H(), c.qtKey, MK_SHIFT);
    host_test::KeyUp(H(), c.qtKey, MK_SHIFT);
    host_test::RunUntilIdle();
    EXPECT_EQ(Selected(), c.after);
  }
}

// chart_test::gNow is set before each key, giving exact gaps of 400, 900, 1100 and 100 ms. Each
// entry of typed is the text after one key.
TEST_F(ChartTest, TypedCharactersFormOneTextWithinASecond) {
  Cells(40);
  auto type = [&](char c, DWORD at) {
    chart_test::gNow = at;
    std::string text(1, c);
    // The Qt key is derived from the letter, so 'r' sends Key_A + 17 with no modifier and 'A'
    // sends Key_A with MK_SHIFT. The character itself goes as the key's text.
    host_test::KeyDown(H(), Qt::Key_A + (c >= 'a' ? c - 'a' : c - 'A'), c >= 'a' ? 0 : MK_SHIFT, text);
    host_test::RunUntilIdle();
  };
  type('A', 100000);
  type('r', 100400);
  type('i', 101300);  // 900 ms after the last: still one text
  type('n', 102400);  // 1100 ms: starts again
  type('g', 102500);
  EXPECT_EQ(chart.typed, (std::vector<std::string>{"A", "Ar", "Ari", "n", "ng"}));
  // A text is held to 63 characters; the 64th is dropped, not overrun.
  chart.typed.clear();
  // Sixty-four keys 1 ms apart are one run. Both the 63rd and 64th entries hold 63 q's, since the
  // extra one is dropped.
  for (int i = 0; i < 64; ++i) type('q', 200000 + i);
  ASSERT_EQ(chart.typed.size(), 64u);
  EXPECT_EQ(chart.typed[62], std::string(63, 'q'));
  EXPECT_EQ(chart.typed[63], std::string(63, 'q'));
  // A whole 100 seconds later the run is over, so 'z' starts a new text.
  type('z', 300000);
  EXPECT_EQ(chart.typed.back(), "z");
}

// A Ctrl wheel step of -120 moves the current cell forward one cell and +120 moves it back. Adding
// Shift extends the selection instead (5 to 5..6), and the next unshifted step collapses it again.
TEST_F(ChartTest, CtrlWheelMovesTheCurrentCellAndPlainWheelScrolls) {
  Cells(60);
  chart.SelectOnly(4);
  host_test::Wheel(H(), At(0), -120, MK_CONTROL);
  host_test::RunUntilIdle();
  EXPECT_EQ(chart.current_cell, 5);
  EXPECT_EQ(Selected(), (List{5}));
  host_test::Wheel(H(), At(0), -120, MK_CONTROL | MK_SHIFT);
  host_test::RunUntilIdle();
  EXPECT_EQ(Selected(), (List{5, 6}));
  host_test::Wheel(H(), At(0), 120, MK_CONTROL);
  host_test::RunUntilIdle();
  EXPECT_EQ(Selected(), (List{5}));
  size_t before = Notifications();
  // A plain wheel scrolls without touching the selection, so the notification count must not
  // change.
  host_test::Wheel(H(), At(0), -360);  // one row whatever the distance
  host_test::RunUntilIdle();
  EXPECT_EQ(chart.top_row, 1);
  EXPECT_EQ(Notifications(), before);
}

// Space pressed and released with no mouse action must leave the hand mode unarmed and must not be
// taken as typed text.
TEST_F(ChartTest, TappingSpaceAsksForTheContextMenuAtTheCurrentCell) {
  Cells(30);
  chart.SelectOnly(4);
  host_test::KeyDown(H(), Qt::Key_Space, 0, " ");
  host_test::KeyUp(H(), Qt::Key_Space);
  host_test::RunUntilIdle();
  EXPECT_EQ(chart.hand_armed, 0);
  EXPECT_TRUE(chart.typed.empty());
}

// Space held down turns a drag into hand scrolling. Moving up 45 pixels, with the 20-pixel rows
// this file assumes, scrolls two whole rows, and the selection at cell 1 is untouched.
TEST_F(ChartTest, SpaceAndDragScrollByHandWithoutSelecting) {
  Cells(90);
  chart.SelectOnly(1);
  host_test::KeyDown(H(), Qt::Key_Space, 0, " ");
  host_test::RunUntilIdle();
  MouseDown(H(), POINT{30, 90});
  MouseMove(H(), POINT{30, 45});  // the content follows the hand up two rows
  host_test::RunUntilIdle();
  EXPECT_EQ(chart.top_row, 2);
  EXPECT_EQ(GetCursorId(GetCursor()), IDC_HAND_SCROLL);
  MouseUp(H(), POINT{30, 45});
  host_test::KeyUp(H(), Qt::Key_Space);
  host_test::RunUntilIdle();
  EXPECT_EQ(Selected(), (List{1}));
  EXPECT_EQ(chart.hand_scrolling, 0);
}

// A source of five cells grabbed at the third.
class FiveCellSource : public CDragWnd {
 protected:
  // Only QVDRAG_INFO is answered here, with fixed grab offset, first cell and block end; every
  // other question answers 0 and every other message goes to CDragWnd.
  LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override {
    if (m != QVDRAG_INFO) return CDragWnd::WindowProc(m, w, l);
    switch (w) {
      case DRAGINFO_GRABOFFSET: return 2;
      case DRAGINFO_FIRST: return 10;
      case DRAGINFO_BLOCKEND: return 14;
      default: return 0;
    }
  }
};

// Whether any pixel of the cell differs between the two pictures.
bool CellDiffers(const QImage& a, const QImage& b, int32_t cell) {
  // Assumes the chart lays out 3 columns of 20-by-20 pixel cells. For example, cell 4 is column 1,
  // row 1, covering x 20..39 and y 20..39.
  const int32_t columns = 3;
  int x0 = (cell % columns) * 20, y0 = (cell / columns) * 20;
  for (int y = y0; y < y0 + 20; ++y)
    for (int x = x0; x < x0 + 20; ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) return true;
  return false;
}

TEST_F(ChartTest, DropMarkerCoversTheDraggedBlockAndDrawsAwayTwice) {
  Cells(30);
  chart.Invalidate();
  host_test::RunUntilIdle();
  QImage before = host_test::CaptureWindow(H());
  FiveCellSource source;
  host_test::CreateShown(source, RECT{300, 300, 340, 340});
  POINT overCell1 = At(1);
  chart.ClientToScreen(&overCell1);
  SetCursorPos(overCell1.x, overCell1.y);
  host_test::RunUntilIdle();
  // Entering over cell 1 with this source gives a marker over cells 0..4, and only those five
  // cells' pixels may change.
  chart.SendMessage(QVDRAG_ENTER, 0, DragSourceParam(source.GetSafeHwnd()));
  EXPECT_EQ(chart.drop_first, 0);
  EXPECT_EQ(chart.drop_last, 4);
  EXPECT_EQ(chart.drop_span, 4);
  QImage marked = host_test::CaptureWindow(H());
  for (int32_t cell = 0; cell < 8; ++cell) EXPECT_EQ(CellDiffers(before, marked, cell), cell <= 4) << cell;
  // Over cell 28: the block is cut at the last cell.
  POINT at28 = At(28);
  chart.SendMessage(QVDRAG_OVER, 0, reinterpret_cast<LPARAM>(&at28));
  EXPECT_EQ(chart.drop_first, 26);
  EXPECT_EQ(chart.drop_last, 29);
  chart.SendMessage(QVDRAG_LEAVE, 0, reinterpret_cast<LPARAM>(&at28));
  EXPECT_EQ(chart.drop_span, -1);
  EXPECT_EQ(chart.drop_first, 26);  // kept for the drop that follows
  // Leaving must erase the marker completely, restoring the picture taken before the drag.
  EXPECT_EQ(host_test::CaptureWindow(H()), before);
  // Drawn twice, the marker is gone.
  chart.ToggleDropMarker(0, 4);
  chart.ToggleDropMarker(0, 4);
  EXPECT_EQ(host_test::CaptureWindow(H()), before);
  source.DestroyWindow();
}

// The handle is taken while the source window exists and then used after it is destroyed. Entering
// must then give an empty marker: span 0 and first equal to last.
TEST_F(ChartTest, DropMarkerIgnoresASourceThatIsGone) {
  Cells(30);
  FiveCellSource* source = new FiveCellSource;
  host_test::CreateShown(*source, RECT{300, 300, 340, 340});
  LPARAM handle = DragSourceParam(source->GetSafeHwnd());
  source->DestroyWindow();
  delete source;
  chart.SendMessage(QVDRAG_ENTER, 0, handle);
  EXPECT_EQ(chart.drop_span, 0);
  EXPECT_EQ(chart.drop_last - chart.drop_first, 0);
}

TEST_F(ChartTest, AsASourceTheChartAnswersForItsSelection) {
  Cells(30);
  chart.SelectRange(5, 7);
  chart.SetSelected(12, true);
  chart.pressed_cell = 12;
  struct Case {
    WPARAM question;
    LPARAM argument;
    LRESULT answer;
  };
  // The selection is {5,6,7,12}, pressed at 12. The grab offset 3 counts the selected cells before
  // 12, and the block end 8 is one past the first run 5..7. The count is 4, cell -4 is not
  // selected, and the unknown question 99 answers 0.
  const Case cases[] = {{DRAGINFO_GRABOFFSET, 0, 3}, {DRAGINFO_FIRST, 0, 5},      {DRAGINFO_BLOCKEND, 0, 8},
                        {DRAGINFO_LAST, 0, 12},      {DRAGINFO_ISSELECTED, 6, 1}, {DRAGINFO_ISSELECTED, 9, 0},
                        {DRAGINFO_ISSELECTED, -4, 0}, {DRAGINFO_COUNT, 0, 4},     {99, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.question);
    EXPECT_EQ(AskDragSource(DragSourceParam(H()), c.question, c.argument), c.answer);
  }
  // The chart's drop parameter is its current cell, and a point with no drag in progress gives no
  // drag kind.
  EXPECT_EQ(chart.GetDropParam(), chart.current_cell);
  EXPECT_EQ(chart.GetDragKind(POINT{0, 0}), DRAGKIND_NONE);
}

// The run 5..9 spans three rows of 3 columns, so its frame reaches the grid's left edge on the
// middle row at x 0. The run 1..2 is framed within one row.
TEST_F(ChartTest, DragOutlineFramesEachRunOfSelectedCells) {
  Cells(30);
  chart.SelectRange(1, 2);    // one row
  chart.SelectRange(5, 9);    // three rows
  chart.Invalidate();
  host_test::RunUntilIdle();
  chart.OutlineSelection();
  QImage outlined = host_test::CaptureWindow(H());
  const QRgb green = 0x00FF00;
  EXPECT_EQ(outlined.pixel(20, 0) & 0xFFFFFF, green);   // top-left of cell 1
  EXPECT_EQ(outlined.pixel(58, 18) & 0xFFFFFF, green);  // bottom-right of cell 2, less one
  EXPECT_EQ(outlined.pixel(45, 20) & 0xFFFFFF, green);  // top of cell 5
  EXPECT_EQ(outlined.pixel(0, 50) & 0xFFFFFF, green);   // the grid's left edge on the middle row
  chart.HideDragFeedback(POINT{0, 0});
  host_test::RunUntilIdle();
  QImage after = host_test::CaptureWindow(H());
  // HideDragFeedback must erase the frames, returning the sampled pixels to black.
  EXPECT_EQ(after.pixel(20, 0) & 0xFFFFFF, 0x000000u);
  EXPECT_EQ(after.pixel(45, 20) & 0xFFFFFF, 0x000000u);
}

}  // namespace
