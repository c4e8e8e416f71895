// The cell chart: selection set, geometry, layout, scrolling and painting.
#include "views/font/cell_chart.h"

#include <gtest/gtest.h>

#include "tests/views/font/chart_fixture.h"

namespace {

using chart_test::ChartTest;
using List = std::vector<int32_t>;

// With the fixture's 70 by 100 client and 20-pixel cells, the column count is the whole cells
// across (70 / 20 = 3) and the visible row count the whole cells down (100 / 20 = 5).
TEST_F(ChartTest, LayoutCountsWholeCells) {
  EXPECT_EQ(chart.columns, 3);  // 70 pixels: three and a half cells
  EXPECT_EQ(chart.visible_rows, 5);
  // Rows round up: ten cells over three columns make three full rows and one partial row, so four.
  Cells(10);
  EXPECT_EQ(chart.rows, 4);
  // No cells means no rows, not one empty row.
  Cells(0);
  EXPECT_EQ(chart.rows, 0);
}

TEST_F(ChartTest, CachedFirstAndLastFollowChanges) {
  Cells(20);
  for (int32_t i : {3, 8, 10}) chart.SetSelected(i, true);
  EXPECT_EQ(chart.GetLastSelected(), 10);
  // Deselecting the cached last cell moves the last back to the next selected cell below it, 8;
  // selecting 5 lies between the ends and moves neither.
  chart.SetSelected(10, false);
  chart.SetSelected(5, true);
  EXPECT_EQ(chart.GetLastSelected(), 8);
  EXPECT_EQ(chart.GetFirstSelected(), 3);
  EXPECT_EQ(chart.GetSelectedCount(), 3);
  chart.SetSelected(3, false);
  EXPECT_EQ(chart.GetFirstSelected(), 5);
  // Indices below zero or at the cell count are ignored when set and read back as unselected.
  chart.SetSelected(-1, true);
  chart.SetSelected(20, true);
  EXPECT_EQ(chart.IsSelected(-1), 0);
  EXPECT_EQ(chart.IsSelected(20), 0);
  EXPECT_EQ(Selected(), (List{5, 8}));
  // After a reset both ends report -1.
  chart.ResetSelection();
  EXPECT_FALSE(chart.HasSelection());
  EXPECT_EQ(chart.GetFirstSelected(), -1);
  EXPECT_EQ(chart.GetLastSelected(), -1);
}

TEST_F(ChartTest, ShrinkingDropsSelectedCellsAndClampsTheCurrentCell) {
  Cells(20);
  chart.SelectRange(2, 3);
  chart.SetSelected(15, true);
  chart.current_cell = 15;
  EXPECT_EQ(chart.GetLastSelected(), 15);
  // Shrinking from 20 to 10 drops the selected cell 15 and reports 1; asking for the same count
  // again reports 0.
  EXPECT_EQ(chart.SetCellCount(10, false, true), 1);
  EXPECT_EQ(chart.SetCellCount(10, false, true), 0);  // unchanged count: nothing
  EXPECT_EQ(Selected(), (List{2, 3}));
  EXPECT_EQ(chart.GetLastSelected(), 3);
  EXPECT_EQ(chart.GetSelectedCount(), 2);
  // The current cell 15 is clamped to 9, the new last cell.
  EXPECT_EQ(chart.current_cell, 9);
  chart.SetCellCount(40, false, true);  // the new cells come unselected
  EXPECT_EQ(Selected(), (List{2, 3}));
}

// The set holds one bit per cell, so counts past any fixed size work.
TEST_F(ChartTest, SelectionCoversAnyCellCount) {
  const int32_t n = 300000;
  Cells(n);
  chart.SetSelected(n - 1, true);
  chart.SetSelected(131072, true);
  EXPECT_EQ(chart.GetSelectedCount(), 2);
  EXPECT_EQ(chart.GetLastSelected(), n - 1);
  EXPECT_EQ(chart.GetFirstSelected(), 131072);
  // A cell past the end clamps to the last cell, and scrolling to show it puts the top row at the
  // last row that can be at the top, rows - visible_rows (100000 - 5).
  chart.SelectOnly(n + 5);
  EXPECT_EQ(chart.current_cell, n - 1);
  EXPECT_EQ(chart.top_row, chart.rows - chart.visible_rows);
}

TEST_F(ChartTest, SelectOnlyStaysWithinTheCells) {
  chart.SelectOnly(4);  // no cells: nothing changes, nothing is announced
  EXPECT_EQ(chart.current_cell, 0);
  EXPECT_EQ(Notifications(), 0u);
  Cells(10);
  struct Case {
    int32_t asked, current;
  };
  // Below zero clamps to 0 and past the end to 9; INT32_MIN must also land on 0.
  for (Case c : {Case{-3, 0}, Case{7, 7}, Case{99, 9}, Case{INT32_MIN, 0}}) {
    SCOPED_TRACE(c.asked);
    chart.SelectOnly(c.asked);
    EXPECT_EQ(chart.current_cell, c.current);
    EXPECT_EQ(Selected(), (List{c.current}));
  }
  // Each of the four in-range calls announced a selection change once; the last announcement
  // carries wparam 1.
  EXPECT_EQ(Notifications(), 4u);
  EXPECT_EQ(main.LogOf(QVGLYPHS_SELCHANGED).back().wparam, 1u);
}

TEST_F(ChartTest, SelectionRangeKeepsOnlyTheRange) {
  Cells(30);
  struct Case {
    List before;
    int32_t a, b;
  };
  // The cases cover a prior selection disjoint from the range, overlapping its start, overlapping
  // its end, empty with a one-cell range, and spanning it.
  const Case cases[] = {{{1, 2, 3}, 10, 12}, {{5, 6, 7, 8}, 6, 10}, {{5, 6, 7, 8}, 2, 6}, {{}, 4, 4}, {{1, 20}, 3, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.a);
    chart.ResetSelection();
    for (int32_t i : c.before) chart.SetSelected(i, true);
    chart.current_cell = 0;
    chart.SetSelectionRange(c.a, c.b);
    List expected;
    for (int32_t i = c.a; i <= c.b; ++i) expected.push_back(i);
    EXPECT_EQ(Selected(), expected);
    // The range start becomes the current cell.
    EXPECT_EQ(chart.current_cell, c.a);
  }
}

TEST_F(ChartTest, CellsFromPointsAndRectanglesOfCells) {
  Cells(10);  // 4 rows of 3; the last row holds cell 9 only
  struct Case {
    POINT p;
    int32_t cell, clamped;
  };
  // Past the three columns (x 65 or 500) or past the last cell (cell 10 at (25, 65), or y 500)
  // there is no cell, while the clamped lookup moves to the row's last column or to cell 9.
  const Case cases[] = {
      {{5, 5}, 0, 0},    {{25, 5}, 1, 1},  {{45, 45}, 8, 8},    {{65, 5}, -1, 2},  {{5, 65}, 9, 9},
      {{25, 65}, -1, 9}, {{5, -5}, 0, 0},  {{-30, 25}, 2, 3},   {{500, 25}, -1, 5}, {{5, 500}, -1, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.p.x << "," << c.p.y);
    EXPECT_EQ(chart.CellFromPoint(c.p.x, c.p.y), c.cell);
    EXPECT_EQ(chart.CellFromPointClamped(c.p.x, c.p.y), c.clamped);
  }
  // Cell 7 is row 2, column 1, so its rectangle runs from (20, 40) to (40, 60).
  RECT r;
  chart.GetCellRect(7, &r);
  EXPECT_EQ(r.left, 20);
  EXPECT_EQ(r.top, 40);
  EXPECT_EQ(r.right, 40);
  EXPECT_EQ(r.bottom, 60);
  // With no columns the rectangle has no width and no point hits a cell.
  chart.columns = 0;
  chart.GetCellRect(7, &r);
  EXPECT_EQ(r.right - r.left, 0);
  EXPECT_EQ(chart.CellFromPoint(5, 5), -1);
}

TEST_F(ChartTest, ScrollCodesStayWithinTheRows) {
  Cells(60);  // 20 rows, 5 shown: rows 0..15 can be at the top
  struct Case {
    UINT code;
    int32_t pos, from, to;
  };
  // Lines move one row and pages three rows here; every result is clamped to 0..15; the thumb
  // codes take the position in the high word; SB_ENDSCROLL leaves the top row alone.
  const Case cases[] = {
      {SB_LINEDOWN, 0, 0, 1},   {SB_LINEUP, 0, 0, 0},      {SB_LINEDOWN, 0, 15, 15}, {SB_PAGEDOWN, 0, 0, 3},
      {SB_PAGEDOWN, 0, 14, 15}, {SB_PAGEUP, 0, 2, 0},      {SB_THUMBTRACK, 9, 0, 9}, {SB_THUMBPOSITION, 40, 0, 15},
      {SB_TOP, 0, 7, 0},        {SB_BOTTOM, 0, 0, 15},     {SB_ENDSCROLL, 0, 4, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.code << " from " << c.from);
    chart.ScrollToRow(c.from);
    chart.SendMessage(WM_VSCROLL, MAKEWPARAM(c.code, c.pos), 0);
    EXPECT_EQ(chart.top_row, c.to);
  }
}

TEST_F(ChartTest, EnsureVisibleScrollsTheLeastNeeded) {
  Cells(60);
  // The view is rows 0..4, so showing row 6 puts it on the bottom line, with top row 2.
  chart.EnsureVisible(20, 20);  // row 6: one row below the view
  EXPECT_EQ(chart.top_row, 2);
  // Row 1 is above the view of rows 2..6, so it becomes the top row.
  chart.EnsureVisible(3, 3);
  EXPECT_EQ(chart.top_row, 1);
  // Row 19 needs the top row at 15.
  chart.EnsureVisible(59, 59);
  EXPECT_EQ(chart.top_row, 15);
  chart.EnsureVisible(50, 50);  // already shown
  EXPECT_EQ(chart.top_row, 15);
}

TEST_F(ChartTest, ShrinkingLowersTheTopRow) {
  Cells(60);
  chart.ScrollToRow(15);
  // Eighteen cells over three columns make 6 rows, and with 5 shown the top row can be at most 6 -
  // 5 = 1.
  chart.SetCellCount(18, false, true);  // 6 rows: at most row 1 at the top
  EXPECT_EQ(chart.top_row, 1);
}

// Masks off the alpha byte so that colours compare as plain RGB.
QRgb Pixel(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFF; }

// COLORREF keeps red in the low byte, while QRgb keeps it in bits 16..23, so the channels are
// repacked.
QRgb FromColorRef(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

TEST_F(ChartTest, PaintingWithoutCellsAndBesideTheGrid) {
  const QRgb gray = FromColorRef(GetSysColor(COLOR_BTNFACE));
  QImage empty = host_test::CaptureWindow(H());
  // With no cells the whole client, corners and centre included, is button face.
  for (QPoint p : {QPoint(0, 0), QPoint(35, 50), QPoint(69, 99)}) EXPECT_EQ(Pixel(empty, p.x(), p.y()), gray);
  Cells(7);  // rows of 3, 3, 1
  chart.SetSelected(4, true);
  // The repaint must run before the capture, hence the idle loop.
  chart.Invalidate();
  host_test::RunUntilIdle();
  QImage shown = host_test::CaptureWindow(H());
  EXPECT_EQ(Pixel(shown, 10, 10), 0xFFFFFFu);     // cell 0
  EXPECT_EQ(Pixel(shown, 30, 30), 0x000000u);     // cell 4, selected
  // Columns span x 0..60, so x 65 lies in the leftover 10-pixel strip.
  EXPECT_EQ(Pixel(shown, 65, 10), gray);          // the strip right of the third column
  // (30, 50) is where cell 7 would be, one past the last cell.
  EXPECT_EQ(Pixel(shown, 30, 50), gray);          // past the last cell
  EXPECT_EQ(Pixel(shown, 10, 90), gray);          // below the last row
}

TEST_F(ChartTest, OneRowGetsAButtonFaceLineAlongTheTop) {
  // After the resize the layout must be recalculated so that 130 pixels give 6 columns.
  chart.MoveWindow(10, 10, 130, 100);
  chart.RecalcLayout();
  Cells(2);  // one row of 6 columns, two cells
  chart.Invalidate();
  host_test::RunUntilIdle();
  QImage shown = host_test::CaptureWindow(H());
  const QRgb face = FromColorRef(GetSysColor(COLOR_BTNFACE));
  // With one row, y 0 is button face while y 1 is already inside a white cell.
  EXPECT_EQ(Pixel(shown, 50, 0), face);
  EXPECT_EQ(Pixel(shown, 30, 1), 0xFFFFFFu);
}

}  // namespace
