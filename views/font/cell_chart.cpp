/*
 * A scrolling grid of numbered cells, with a one-bit-per-cell selection, hit testing, painting and
 * drag-and-drop feedback; drawing each cell and the context menu are left to overridable hooks.
 * cell_count, columns and top_row together decide every cell's rectangle. RecalcLayout takes
 * columns from the client width, UpdateScrollBar takes rows from the count, and top_row is kept
 * within ScrollLimit. first_selected and last_selected cache the selection's bounds, with -1
 * meaning not known. OnPaint records the visible cell range, and a drop marker exists while
 * drop_span is zero or more.
 */
#include "views/font/cell_chart.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "model/geometry/key_state.h"
#include "model/geometry/point.h"
#include "platform/core/keyboard.h"
#include "platform/core/window_queue.h"
#include "platform/host/virtual_keys.h"
#include "render/view_resources.h"

namespace {

// Row of a cell number; rows of negative numbers round down.
int32_t RowOf(int32_t cell, int32_t columns) { return cell >= 0 ? cell / columns : -((-cell + columns - 1) / columns); }

}  // namespace

// The clock is GetTickCount and is read once here to start last_key_time.
CCellChart::CCellChart() : clock_(&GetTickCount) {
  last_key_time = clock_();
  hand_cursor = LoadCursor(IDC_HAND_SCROLL);
}

CCellChart::~CCellChart() = default;

// Selection ----------------------------------------------------------------------

int32_t CCellChart::IsSelected(int32_t i) const {
  if (i < 0 || i >= cell_count) return 0;
  return (selection[size_t(i) / 32] >> (i % 32)) & 1;
}

// Setting a bit can only move a known bound outward; a bound of -1 stays -1. Clearing a bit at or
// beyond a known bound makes that bound -1, so the next GetFirstSelected or GetLastSelected
// rescans.
void CCellChart::SetSelected(int32_t i, bool on) {
  if (i < 0 || i >= cell_count) return;
  uint32_t& word = selection[size_t(i) / 32];
  uint32_t bit = 1u << (i % 32);
  if (on) {
    word |= bit;
    if (first_selected != -1 && i < first_selected) first_selected = i;
    if (last_selected != -1 && i > last_selected) last_selected = i;
  } else {
    word &= ~bit;
    if (first_selected != -1 && i <= first_selected) first_selected = -1;
    if (last_selected != -1 && i >= last_selected) last_selected = -1;
  }
}

// Gives the cached bound, or scans from cell 0 and caches the first set bit. Gives -1 when nothing
// is selected.
int32_t CCellChart::GetFirstSelected() {
  if (first_selected != -1) return first_selected;
  for (int32_t i = 0; i < cell_count; ++i)
    if (IsSelected(i)) return first_selected = i;
  return -1;
}

int32_t CCellChart::GetLastSelected() {
  if (last_selected != -1) return last_selected;
  for (int32_t i = cell_count - 1; i >= 0; --i)
    if (IsSelected(i)) return last_selected = i;
  return -1;
}

// Counts set bits word by word, which is right because SetCellCount masks the bits past
// cell_count.
int32_t CCellChart::GetSelectedCount() const {
  int32_t count = 0;
  for (uint32_t word : selection) count += std::popcount(word);
  return count;
}

bool CCellChart::HasSelection() const {
  for (uint32_t word : selection)
    if (word) return true;
  return false;
}

void CCellChart::ResetSelection() {
  std::fill(selection.begin(), selection.end(), 0u);
  first_selected = last_selected = -1;
}

// Only selected cells inside the visible range from the last paint are invalidated, and then every
// bit is cleared.
void CCellChart::ClearSelection() {
  if (!HasSelection()) return;
  for (int32_t i = std::max(first_visible_cell, 0); i <= last_visible_cell && i < cell_count; ++i)
    if (IsSelected(i)) InvalidateCell(i);
  ResetSelection();
}

// Cells below 0 or past the last cell are skipped, and only cells whose state changes are
// repainted.
void CCellChart::SelectRange(int32_t a, int32_t b) {
  for (int32_t i = std::max(a, 0); i <= b && i < cell_count; ++i)
    if (!IsSelected(i)) {
      SetSelected(i, true);
      InvalidateCell(i);
    }
}

void CCellChart::DeselectRange(int32_t a, int32_t b) {
  for (int32_t i = std::max(a, 0); i <= b && i < cell_count; ++i)
    if (IsSelected(i)) {
      SetSelected(i, false);
      InvalidateCell(i);
    }
}

// current_cell is moved into the span between a and b. Selected cells outside a..b are cleared
// within the old bounds, and then a..b is selected. Example: old 3..9 and new 5..7 clears 3..4 and
// then 8..9.
void CCellChart::SetSelectionRange(int32_t a, int32_t b) {
  current_cell = std::clamp(current_cell, std::min(a, b), std::max(a, b));
  int32_t f = GetFirstSelected();
  int32_t l = GetLastSelected();
  if (f != -1) {
    if (b < f || l < a) {
      DeselectRange(f, l);
    } else {
      if (f < a) DeselectRange(f, a - 1);
      if (a < l) DeselectRange(b + 1, l);
    }
  }
  SelectRange(a, b);
}

// i is clamped into range. If i is already selected, the selection stays and only current_cell
// moves. Otherwise the selection becomes i alone. Both paths scroll i into view and notify the
// main window.
void CCellChart::SelectOnly(int32_t i) {
  if (cell_count <= 0) return;  // no cell to go to
  i = std::clamp(i, 0, cell_count - 1);
  if (IsSelected(i)) {
    current_cell = i;
    InvalidateSelectedVisible();
  } else {
    int32_t old = current_cell;
    ClearSelection();
    SetSelected(i, true);
    current_cell = i;
    InvalidateCell(old);
    InvalidateCell(i);
  }
  EnsureVisible(i, i);
  NotifySelection(notify_param);
}

// Geometry -----------------------------------------------------------------------

int32_t CCellChart::CellFromPoint(int32_t x, int32_t y) const {
  // Gives -1 right of the last column or past the last cell. Integer division truncates toward
  // zero, so a negative y is moved one row up; for example, y=-5 with cell_height 20 gives row -1.
  // Cells before 0 become cell 0. The 64-bit product keeps rows times columns from overflowing.
  if (columns <= 0 || cell_width <= 0 || cell_height <= 0) return -1;
  if (x / cell_width >= columns) return -1;
  int32_t row = y / cell_height;
  if (y < 0) row -= 1;
  int64_t cell = int64_t{x / cell_width} + (int64_t{row} + top_row) * columns;
  if (cell < 0) cell = 0;
  return cell < cell_count ? int32_t(cell) : -1;
}

int32_t CCellChart::CellFromPointClamped(int32_t x, int32_t y) const {
  // Never gives -1. The column is clamped to the grid and the cell number to 0..cell_count-1, and
  // an empty or columnless grid gives 0.
  if (columns <= 0 || cell_count <= 0 || cell_width <= 0 || cell_height <= 0) return 0;
  int32_t column = std::clamp(x / cell_width, 0, columns - 1);
  int32_t row = y / cell_height;
  if (y < 0) row -= 1;
  int64_t cell = int64_t{column} + (int64_t{row} + top_row) * columns;
  return int32_t(std::clamp<int64_t>(cell, 0, cell_count - 1));
}

// Rows are counted from top_row, so cells above the view get negative tops. Example: 8 columns of
// 30x40 with top_row 2 puts cell 19 at column 3, row 0, giving (90,0,120,40).
void CCellChart::GetCellRect(int32_t i, RECT* rect) const {
  if (columns <= 0) {
    *rect = RECT{0, 0, 0, 0};
    return;
  }
  rect->left = (i % columns) * cell_width;
  rect->top = (RowOf(i, columns) - top_row) * cell_height;
  rect->right = rect->left + cell_width;
  rect->bottom = rect->top + cell_height;
}

void CCellChart::InvalidateCell(int32_t i) {
  if (columns <= 0 || !IsCreated()) return;
  RECT r, client;
  GetCellRect(i, &r);
  GetClientRect(&client);
  // Cells lying wholly above or below the client area are not invalidated.
  if (r.bottom >= 0 && r.top <= client.bottom) InvalidateRect(&r, 1);
}

// When b lies on a's row or the next one, the cells are invalidated one by one. Otherwise three
// bands are used: a's row from a to the grid's right, the whole rows between, and b's row from the
// left to b. Each band is clipped to the grid width and the shown rows plus one.
void CCellChart::InvalidateCellRange(int32_t a, int32_t b) {
  if (columns <= 0 || !IsCreated()) return;
  RECT ra, rb;
  GetCellRect(a, &ra);
  GetCellRect(b, &rb);
  if (rb.top - ra.top <= cell_height) {
    for (int32_t i = a; i <= b; ++i) InvalidateCell(i);
    return;
  }
  const RECT limit{0, 0, columns * cell_width, (visible_rows + 1) * cell_height};
  const RECT bands[3] = {{ra.left, ra.top, limit.right, ra.bottom},
                         {0, ra.bottom, limit.right, rb.top},
                         {0, rb.top, rb.right, rb.bottom}};
  for (RECT band : bands) {
    band.left = std::max(band.left, limit.left);
    band.top = std::max(band.top, limit.top);
    band.right = std::min(band.right, limit.right);
    band.bottom = std::min(band.bottom, limit.bottom);
    if (band.right > band.left && band.bottom > band.top) InvalidateRect(&band, 1);
  }
}

void CCellChart::InvalidateSelectedVisible() {
  for (int32_t i = std::max(first_visible_cell, 0); i <= last_visible_cell && i < cell_count; ++i)
    if (IsSelected(i)) InvalidateCell(i);
}

// Layout and scrolling -------------------------------------------------------------

BOOL CCellChart::Create(const char* name, uint32_t style, const RECT& rect, CWnd* parent, UINT id) {
  if (!CWnd::Create(nullptr, name, style | (parent ? WS_CHILD : 0), rect, parent, id)) return 0;
  SetClassCursor(LoadStandardCursor(IDC_ARROW));
  return 1;
}

// Both sizes are at least 1, which keeps the divisions by cell size in RecalcLayout and hit
// testing safe.
void CCellChart::SetCellSize(int32_t width, int32_t height) {
  cell_width = std::max(width, 1);
  cell_height = std::max(height, 1);
}

// The highest top_row that still has rows below it to show; 0 when everything fits.
int32_t CCellChart::ScrollLimit() const { return std::max(rows - visible_rows, 0); }

// Columns and visible rows count whole cells that fit the client area, and both are 0 before the
// window exists. top_row is pulled back when fewer rows are now needed.
void CCellChart::RecalcLayout() {
  RECT client{0, 0, 0, 0};
  if (IsCreated()) GetClientRect(&client);
  columns = client.right / cell_width;
  visible_rows = client.bottom / cell_height;
  UpdateScrollBar();
  if (top_row > ScrollLimit()) {
    top_row = ScrollLimit();
    if (scroll_bar) scroll_bar->SetScrollPos(top_row);
  }
  if (IsCreated()) Invalidate(0);
}

void CCellChart::OnSize(UINT type) {
  // Minimizing is ignored, and so is any resize before a scroll bar is attached. A full erase is
  // done only when the top row or the column count changed.
  if (type == SIZE_MINIMIZED || !scroll_bar) return;
  int32_t oldColumns = columns;
  int32_t oldTop = top_row;
  RecalcLayout();
  if (top_row != oldTop || columns != oldColumns) Invalidate(1);
}

void CCellChart::UpdateScrollBar() {
  if (columns <= 0) {
    rows = 0;
    if (scroll_bar) ::EnableWindow(scroll_bar->GetSafeHwnd(), false);
    return;
  }
  // rows is the ceiling of cell_count over columns; for example, 100 cells in 16 columns make 7
  // rows. The bar spans 0..rows-1 with a page of visible_rows and is disabled when all rows fit.
  rows = cell_count > 0 ? int32_t((int64_t{cell_count} + columns - 1) / columns) : 0;
  if (!scroll_bar) return;
  scroll_bar->SetScrollRange(0, std::max(rows - 1, 0), 0);
  scroll_bar->SetPageSize(visible_rows);
  ::EnableWindow(scroll_bar->GetSafeHwnd(), visible_rows < rows);
}

// Gives 0 when the count is unchanged. Without reset, the dropped cells' bits are cleared first.
// The bitset is then sized to whole words and its last word masked; for example, n=40 gives 2
// words with bits 0..7 kept in the second. current_cell is clamped to 0..n-1 (0 when empty), and
// the visible range covers all cells until the next paint.
int32_t CCellChart::SetCellCount(int32_t n, bool reset, bool redraw) {
  n = std::max(n, 0);
  if (n == cell_count) return 0;
  if (reset) {
    ResetSelection();
  } else if (n < cell_count) {
    for (int32_t i = n; i < cell_count; ++i) SetSelected(i, false);
  }
  cell_count = n;
  // The selection holds exactly one bit per cell.
  selection.resize((size_t(n) + 31) / 32, 0u);
  if (n % 32 && !selection.empty()) selection.back() &= (1u << (n % 32)) - 1;
  first_selected = last_selected = -1;
  current_cell = std::max(std::min(current_cell, n - 1), 0);
  UpdateScrollBar();
  if (top_row > ScrollLimit()) {
    top_row = ScrollLimit();
    if (scroll_bar) scroll_bar->SetScrollPos(top_row);
  }
  first_visible_cell = 0;
  last_visible_cell = n - 1;
  if (redraw && IsCreated()) Invalidate(1);
  return 1;
}

// Shifts the window's pixels by whole rows so only the uncovered rows repaint. There is no
// clamping here; callers pass the row to show.
void CCellChart::ScrollToRow(int32_t row) {
  if (row == top_row) return;
  int32_t old = top_row;
  top_row = row;
  if (IsCreated()) ScrollWindow(GetSafeHwnd(), 0, (old - row) * cell_height, nullptr, nullptr);
  if (scroll_bar) scroll_bar->SetScrollPos(row, 1);
}

// Measures how far a's row lies above the view and b's row below it. When below is larger, the
// view scrolls down by that much, up to the last full page; otherwise a's row goes to the top.
// Example: top_row 10, 5 visible rows and b on row 16 give below 2, so the view scrolls to row 12.
void CCellChart::EnsureVisible(int32_t a, int32_t b) {
  if (columns <= 0) return;
  int32_t ra = a / columns;
  int32_t rb = b / columns;
  int32_t above = ra < top_row ? top_row - ra : 0;
  int32_t below = rb - top_row >= visible_rows ? rb - top_row - visible_rows + 1 : 0;
  if (above == 0 && below == 0) return;
  if (above < below)
    ScrollToRow(std::max(std::min(top_row + below, rows - visible_rows), 0));
  else
    ScrollToRow(std::max(ra, 0));
}

void CCellChart::OnVScroll(UINT code, int32_t pos) {
  int32_t limit = ScrollLimit();
  int32_t row = scroll_bar ? scroll_bar->GetScrollPos() : top_row;
  // A page moves visible_rows minus 2 rows, at least 1. Thumb codes take pos directly, and unknown
  // codes change nothing.
  int32_t page = std::max(visible_rows - 2, 1);
  switch (code) {
    case SB_LINEUP: if (row > 0) row -= 1; break;
    case SB_LINEDOWN: if (row < limit) row += 1; break;
    case SB_PAGEUP: if (row > 0) row -= page; break;
    case SB_PAGEDOWN: if (row < limit) row += page; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: row = pos; break;
    case SB_TOP: row = 0; break;
    case SB_BOTTOM: row = limit; break;
    default: return;
  }
  ScrollToRow(std::clamp(row, 0, limit));
}

// What the subclass does --------------------------------------------------------------

void CCellChart::OnTypedText(const char*) {}

// A context-menu request becomes a posted right press at the current cell, so it runs through the
// mouse handler.
void CCellChart::ShowContextMenu() { PostMouseAtCurrent(WM_RBUTTONDOWN); }

// The default drawing paints selected cells black and other cells white.
void CCellChart::DrawCell(CANVAS& canvas, const RECT& rect, int32_t, bool, bool selected, void*) {
  if (selected)
    canvas.FillBlack(rect);
  else
    canvas.FillWhite(rect);
}

void* CCellChart::BeginCellPaint(CANVAS&) { return nullptr; }

void CCellChart::EndCellPaint(CANVAS&, void*) {}

// Aims one eighth of a cell in from the current cell's lower right corner and carries the present
// Shift and Ctrl state as mouse key flags.
void CCellChart::PostMouseAtCurrent(UINT message) {
  RECT r;
  GetCellRect(current_cell, &r);
  WPARAM keys = (IsShiftDown() ? MK_SHIFT : 0) | (IsCtrlDown() ? MK_CONTROL : 0);
  int32_t x = r.right - cell_width / 8;
  int32_t y = r.bottom - cell_height / 8;
  PostMessage(message, keys, MAKELPARAM(x, y));
}

void CCellChart::NotifySelection(LPARAM param) { ::SendMessage(GetMainWindow(), QVGLYPHS_SELCHANGED, 1, param); }

// Painting ------------------------------------------------------------------------------

void CCellChart::OnPaint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(GetSafeHwnd(), &ps);
  if (!dc) return;
  {
    RECT R;
    GetClientRect(&R);
    RECT P = ps.rcPaint;
    // Cells touching the paint area widened by one pixel above and below are repainted.
    P.top -= 1;
    P.bottom += 1;
    CANVAS canvas(CANVAS_PAINT{dc, ps.fErase, ps.rcPaint});
    // Space right of the grid and below the last row is filled gray. With a single row, a line
    // runs from the last cell's end to the right edge.
    if (cell_count <= 0) {
      canvas.FillLightGray(R);
    } else {
      int32_t gridRight = columns * cell_width;
      if (gridRight < R.right) canvas.FillLightGray(RECT{gridRight, R.top, R.right, R.bottom});
      if (rows == 1) {
        VIEW_RESOURCES* res = ViewResources();
        HPEN pen = res ? res->Pen(23) : nullptr;
        if (pen) {
          HGDIOBJ old = SelectObject(dc, pen);
          MoveToEx(dc, cell_count * cell_width, R.top, nullptr);
          LineTo(dc, R.right, R.top);
          SelectObject(dc, old);
        }
      }
      int32_t below = (rows - top_row) * cell_height + 1;
      if (below < R.bottom) canvas.FillLightGray(RECT{R.left, below, gridRight, R.bottom});
      if (columns > 0) {
        int32_t c0 = std::max(P.left / cell_width, 0);
        int32_t c1 = std::min(P.right / cell_width + 1, columns);
        int32_t r0 = std::max(P.top / cell_height, 0);
        int32_t r1 = std::min(P.bottom / cell_height + 1, rows - top_row);
        void* context = BeginCellPaint(canvas);
        // The visible range comes from the whole client area, not the paint area, and the last
        // cell is limited to the last shown row and cell_count-1.
        first_visible_cell = R.left / cell_width + (R.top / cell_height + top_row) * columns;
        last_visible_cell =
            std::min(cell_count - 1, (std::min(rows - top_row - 1, R.bottom / cell_height) + top_row) * columns +
                                         std::min(columns - 1, R.right / cell_width));
        for (int32_t r = r0; r < r1; ++r) {
          for (int32_t c = c0; c < c1; ++c) {
            int64_t i = (int64_t{r} + top_row) * columns + c;
            RECT cell{c * cell_width, r * cell_height, (c + 1) * cell_width, (r + 1) * cell_height};
            // The first number past the last cell fills the rest of its row gray and ends that
            // row.
            if (i >= cell_count) {
              canvas.FillLightGray(RECT{cell.left, cell.top + 1, gridRight, cell.bottom + 1});
              break;
            }
            DrawCell(canvas, cell, int32_t(i), i == current_cell, IsSelected(int32_t(i)) != 0, context);
          }
        }
        // The drop marker and the drag outline are drawn over fresh cells, because both go
        // straight to the screen and a repaint would erase them.
        if (drop_span >= 0) ToggleDropMarker(drop_first, drop_last, dc);
        if (IsDragging()) OutlineSelection();
        EndCellPaint(canvas, context);
      }
    }
  }
  EndPaint(GetSafeHwnd(), &ps);
}

// Drag feedback and drop marker -------------------------------------------------------------

void CCellChart::ShowDragFeedback(POINT point) {
  // The outline is drawn straight on the screen; HideDragFeedback removes it by repainting the
  // selected cells.
  drag_origin = point;
  OutlineSelection();
}

void CCellChart::HideDragFeedback(POINT) { InvalidateSelectedVisible(); }

int32_t CCellChart::GetDragKind(POINT) { return DRAGKIND_NONE; }

int32_t CCellChart::GetDropParam() { return current_cell; }

// Looping one past the end closes a run that reaches the last cell. Each run of consecutive
// selected numbers gets its own outline; for example, 2,3,4,9 gives runs 2..4 and 9..9.
void CCellChart::OutlineSelection() {
  int32_t start = -1;
  for (int32_t i = 0; i <= cell_count; ++i) {
    bool on = i < cell_count && IsSelected(i);
    if (on && start < 0) start = i;
    if (!on && start >= 0) {
      OutlineRun(start, i - 1);
      start = -1;
    }
  }
}

// A run on one row gets a one-pixel frame. A run over two rows where b's column lies left of a's
// gets two separate frames. Any other run gets an eight-cornered outline two pixels wide, with y
// clamped to one row above and two rows below the view so far-off edges stay drawable.
void CCellChart::OutlineRun(int32_t a, int32_t b) {
  if (columns <= 0 || !IsCreated()) return;
  HDC dc = GetDC(GetSafeHwnd());
  if (!dc) return;
  HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
  RECT ra, rb;
  GetCellRect(a, &ra);
  GetCellRect(b, &rb);
  const int32_t gridRight = columns * cell_width;
  auto frame = [&](RECT r, int32_t width) {
    for (int32_t k = 0; k < width; ++k) {
      RECT f{r.left + k, r.top + k, r.right - k, r.bottom - k};
      if (f.right > f.left && f.bottom > f.top) FrameRect(dc, &f, green);
    }
  };
  auto fill = [&](int32_t l, int32_t t, int32_t r, int32_t bottom) {
    RECT f{l, t, r, bottom};
    if (f.right > f.left && f.bottom > f.top) FillRect(dc, &f, green);
  };
  int32_t rowA = a / columns, rowB = b / columns;
  if (rowA == rowB) {
    frame(RECT{ra.left, ra.top, rb.right - 1, rb.bottom - 1}, 1);
  } else if (rowB == rowA + 1 && b % columns < a % columns) {
    frame(RECT{ra.left, ra.top, gridRight - 1, ra.bottom - 1}, 1);
    frame(RECT{0, rb.top, rb.right - 1, rb.bottom - 1}, 1);
  } else {
    // The eight-cornered outline of a run over several rows, 2 pixels wide.
    const int32_t lo = -cell_height, hi = (visible_rows + 2) * cell_height;
    auto y = [&](int32_t v) { return std::clamp(v, lo, hi); };
    int32_t top = y(ra.top), aBottom = y(ra.bottom), bTop = y(rb.top), bottom = y(rb.bottom);
    fill(ra.left, top, gridRight, top + 2);                // a's top edge to the grid's right
    fill(gridRight - 2, top, gridRight, bTop);             // right edge down to b's row
    fill(rb.right - 2, bTop - 2, gridRight, bTop);         // step in to b's right edge
    fill(rb.right - 2, bTop - 2, rb.right, bottom);        // b's right edge
    fill(0, bottom - 2, rb.right, bottom);                 // b's bottom
    fill(0, aBottom, 2, bottom);                           // the grid's left edge
    fill(0, aBottom, ra.left + 2, aBottom + 2);            // step to a's left edge
    fill(ra.left, top, ra.left + 2, aBottom + 2);          // a's left edge
  }
  DeleteObject(green);
  ReleaseDC(GetSafeHwnd(), dc);
}

// Combines the selected brush with each cell by XOR, leaving two pixels at the right and bottom.
// Only cells from top_row through one row past the view are touched. A second call restores the
// pixels, which is how the marker is shown and hidden.
void CCellChart::InvertCells(HDC dc, int32_t a, int32_t b) {
  if (columns <= 0) return;
  int32_t firstShown = top_row * columns;
  int32_t lastShown = firstShown + (visible_rows + 1) * columns;
  for (int32_t i = std::max({a, firstShown, 0}); i <= std::min(b, lastShown) && i < cell_count; ++i) {
    RECT r;
    GetCellRect(i, &r);
    PatBlt(dc, r.left, r.top, cell_width - 2, cell_height - 2, PATINVERT);
  }
}

// Draws into the given device context during paint, or gets its own otherwise. The brush origin
// follows top_row so the pattern keeps its phase on the scrolled cells, and all changed context
// state is restored.
void CCellChart::ToggleDropMarker(int32_t a, int32_t b, HDC device) {
  if (!IsCreated()) return;
  HDC dc = device ? device : GetDC(GetSafeHwnd());
  if (!dc) return;
  VIEW_RESOURCES* res = ViewResources();
  HBRUSH pattern = res ? res->Brush(4) : nullptr;
  if (pattern) {
    HGDIOBJ oldBrush = SelectObject(dc, pattern);
    COLORREF oldText = SetTextColor(dc, RGB(0, 0, 0));
    COLORREF oldBk = SetBkColor(dc, res->trueColor ? RGB(63, 63, 63) : RGB(128, 128, 128));
    POINT oldOrigin;
    SetBrushOrgEx(dc, 0, 8 - (top_row * cell_height) % 8, &oldOrigin);
    InvertCells(dc, a, b);
    SetBrushOrgEx(dc, oldOrigin.x, oldOrigin.y, nullptr);
    SetBkColor(dc, oldBk);
    SetTextColor(dc, oldText);
    SelectObject(dc, oldBrush);
  }
  if (!device) ReleaseDC(GetSafeHwnd(), dc);
}

void CCellChart::UpdateDropMarker(int32_t a, int32_t b, int32_t c, int32_t d) {
  if (a == c && b == d) return;
  int32_t last = cell_count - 1;
  if (b < c || d < a) {
    ToggleDropMarker(a, std::min(b, last));
    ToggleDropMarker(c, std::min(d, last));
    return;
  }
  if (a != c) ToggleDropMarker(std::min(a, c), std::max(a, c) - 1);
  if (b != d) ToggleDropMarker(std::min(b, d) + 1, std::min(std::max(b, d), last));
}

// The marker starts drop_grab_offset cells before the pointed cell, not below 0, and spans
// drop_span+1 cells cut at the last cell. Nothing changes while its start stays the same.
void CCellChart::MoveDropMarker(int32_t p) {
  int32_t start = std::max(p - drop_grab_offset, 0);
  int32_t end = std::min(start + drop_span, cell_count - 1);
  if (start == drop_first) return;
  UpdateDropMarker(drop_first, drop_last, start, end);
  drop_first = start;
  drop_last = end;
}

void CCellChart::AutoScrollDrop(int32_t p) {
  if (columns <= 0) return;
  int32_t row = p / columns - top_row;
  // The pointer on the last shown row or below scrolls down one row, and on the first row or above
  // scrolls up one row. The marker moves one row of cells along when that cell exists, and
  // UpdateWindow paints the uncovered row at once.
  int32_t d = row >= visible_rows - 1 ? 1 : row <= 0 ? -1 : 0;
  if (d == 0) return;
  int32_t moved = p + d * columns;
  if (moved >= 0 && moved < cell_count) MoveDropMarker(moved);
  ScrollToRow(std::clamp(top_row + d, 0, ScrollLimit()));
  UpdateWindow();
}

void CCellChart::OnDragEnter(LPARAM source) {
  POINT cursor;
  GetCursorPos(&cursor);
  ScreenToClient(&cursor);
  int32_t p = CellFromPointClamped(cursor.x, cursor.y);
  // The source supplies the grab offset, its first selected cell and its block end. The span is
  // block end minus first, never below 0.
  drop_grab_offset = int32_t(AskDragSource(source, DRAGINFO_GRABOFFSET, 0));
  int32_t first = int32_t(AskDragSource(source, DRAGINFO_FIRST, 0));
  int32_t blockEnd = int32_t(AskDragSource(source, DRAGINFO_BLOCKEND, 0));
  drop_span = std::max(blockEnd - first, 0);
  drop_first = std::max(p - drop_grab_offset, 0);
  drop_last = std::min(drop_first + drop_span, cell_count - 1);
  ToggleDropMarker(drop_first, drop_last);
}

void CCellChart::OnDragLeave() {
  // Toggling again erases the marker. A drop_span of -1 tells OnDragOver, OnDragTick and OnPaint
  // that no drag is over the chart.
  if (drop_span >= 0) ToggleDropMarker(drop_first, drop_last);
  drop_span = -1;
}

void CCellChart::OnDragOver(const POINT* point) {
  if (drop_span < 0 || !point) return;
  MoveDropMarker(CellFromPointClamped(point->x, point->y));
}

void CCellChart::OnDragTick() {
  if (drop_span < 0) return;
  POINT cursor;
  GetCursorPos(&cursor);
  ScreenToClient(&cursor);
  AutoScrollDrop(CellFromPointClamped(cursor.x, cursor.y));
}

// Answers for this chart as a drag source. The grab offset is the pressed cell's distance from the
// first selected cell, capped at count-1. The block end is first+count-1. Example: with 5, 6 and 9
// selected and 9 pressed, the offset is min(4,2)=2 and the block end is 7.
LRESULT CCellChart::OnDragInfo(WPARAM question, LPARAM argument) {
  int32_t count = GetSelectedCount();
  int32_t first = GetFirstSelected();
  switch (question) {
    case DRAGINFO_GRABOFFSET: return std::min(pressed_cell - first, count - 1);
    case DRAGINFO_FIRST: return first;
    case DRAGINFO_BLOCKEND: return first + count - 1;
    case DRAGINFO_LAST: return GetLastSelected();
    case DRAGINFO_ISSELECTED:
      return argument >= 0 && argument < cell_count ? IsSelected(int32_t(argument)) : 0;
    case DRAGINFO_COUNT: return count;
    default: return 0;
  }
}
