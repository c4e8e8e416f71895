// The cell chart's input: mouse selection with auto-scroll, scrolling by
// hand with Space held, keys, typed text and the wheel, and the message
// dispatch of the chart.
#include <algorithm>
#include <cstring>

#include "model/geometry/key_state.h"
#include "model/geometry/point.h"
#include "platform/core/keyboard.h"
#include "platform/host/virtual_keys.h"
#include "views/font/cell_chart.h"

namespace {

constexpr LRESULT kWantAllKeys = 0x0004;  // WM_GETDLGCODE: every key goes to the chart

// Cuts each coordinate to 16 bits so press and move points can be compared with SHORTPOINT's
// IsNear.
SHORTPOINT Short(POINT p) { return SHORTPOINT{int16_t(p.x), int16_t(p.y)}; }

}  // namespace

// Each handled message returns here without reaching CDragWnd::WindowProc; WM_SIZE is the
// exception, running the base handler before OnSize, and WM_SETCURSOR goes on to the base when
// OnSetCursor declines.
LRESULT CCellChart::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  auto point = [&] { return POINT{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)}; };
  switch (message) {
    case WM_SIZE: CDragWnd::WindowProc(message, wparam, lparam); OnSize(UINT(wparam)); return 0;
    case WM_PAINT: OnPaint(); return 0;
    // The thumb position in the high word is read as signed 16 bits.
    case WM_VSCROLL: OnVScroll(LOWORD(wparam), int16_t(HIWORD(wparam))); return 0;
    case WM_LBUTTONDOWN: OnLButtonDown(UINT(wparam), point()); return 0;
    case WM_LBUTTONUP: OnLButtonUp(UINT(wparam), point()); return 0;
    case WM_MOUSEMOVE: OnMouseMove(UINT(wparam), point()); return 0;
    case WM_TIMER: OnChartTimer(UINT_PTR(wparam)); return 0;
    case WM_GETDLGCODE: return kWantAllKeys;
    case WM_KEYDOWN: OnKeyDown(UINT(wparam)); return 0;
    case WM_KEYUP: OnKeyUp(UINT(wparam)); return 0;
    case WM_CHAR: OnChar(UINT(wparam)); return 0;
    // The low word carries the key flags, the high word the signed wheel delta.
    case WM_MOUSEWHEEL: return OnMouseWheel(LOWORD(wparam), int16_t(HIWORD(wparam)));
    case WM_SETCURSOR:
      if (OnSetCursor(LOWORD(lparam))) return 1;
      break;
    case QVDRAG_DROP: return 0;
    case QVDRAG_QUERY: return 0;  // the plain chart takes no drop
    case QVDRAG_TICK: OnDragTick(); return 0;
    case QVDRAG_ENTER: OnDragEnter(lparam); return 0;
    case QVDRAG_LEAVE: OnDragLeave(); return 0;
    case QVDRAG_OVER: OnDragOver(reinterpret_cast<const POINT*>(lparam)); return 0;
    case QVDRAG_INFO: return OnDragInfo(wparam, lparam);
    default: break;
  }
  return CDragWnd::WindowProc(message, wparam, lparam);
}

BOOL CCellChart::PreTranslateMessage(MSG* message) {
  // A typed character reaches the chart before any accelerator claims it.
  if (route_typed_keys && message->message == WM_CHAR && message->wParam > 32 && !IsCtrlDown()) {
    OnChar(UINT(message->wParam));
    return 1;
  }
  return CDragWnd::PreTranslateMessage(message);
}

// Mouse ------------------------------------------------------------------------------------

void CCellChart::OnLButtonDown(UINT flags, POINT p) {
  if (::GetFocus() != GetSafeHwnd()) SetFocus();
  UpdateWindow();
  // A second press during a selection or hand scroll is ignored, as is any press on an empty
  // chart.
  if (tracking || cell_count <= 0) return;
  // With Space held, the press only records where a hand scroll would start; the selection is left
  // alone.
  if (hand_armed) {
    hand_origin = p;
    tracking = 1;
    SetCapture();
    return;
  }
  int32_t i = CellFromPoint(p.x, p.y);
  // A press between or past the cells clears the selection and notifies with 0 rather than
  // notify_param.
  if (i == -1) {
    ClearSelection();
    NotifySelection(0);
    return;
  }
  const uint32_t keys = flags;
  bool shift = IsShiftDown(&keys) != 0;
  bool ctrl = IsCtrlDown(&keys) != 0;
  press_point = p;
  pressed_cell = -1;
  press_pending = 0;
  // A plain press on a selected cell is deferred: moving away turns it into a drag in OnMouseMove,
  // releasing in place selects just that cell in OnLButtonUp.
  if ((cell_flags & kDragSelection) && IsSelected(i) && !shift && !ctrl) {
    pressed_cell = i;
    press_pending = 1;
    return;
  }
  tracking = 1;
  toggle_from = 0;
  int32_t old = current_cell;
  current_cell = i;
  if (cell_flags & kMultiSelection) {
    InvalidateCell(old);
    if (shift) {
      SelectRange(std::min(old, i), std::max(old, i));
    } else if (ctrl) {
      // toggle_from keeps the pressed cell's old state so a Ctrl drag gives every cell it passes
      // the pressed cell's new state.
      toggle_from = IsSelected(i);
      SetSelected(i, !toggle_from);
    } else {
      ClearSelection();
      SetSelected(i, true);
    }
    InvalidateCell(i);
  } else if (old != i) {
    // Without multiple selection only the current cell moves.
    InvalidateCell(old);
    InvalidateCell(i);
  }
  // The drag in OnMouseMove selects from this anchor to the cell under the pointer.
  anchor_cell = GetFirstSelected();
  SetCapture();
  // OnChartTimer replays the mouse position every 150 ms, so the selection keeps growing while the
  // pointer sits outside the chart.
  SetTimer(kChartTrackTimer, kChartTrackInterval);
}

void CCellChart::OnMouseMove(UINT flags, POINT p) {
  if (press_pending && !Short(p).IsNear(Short(press_point), 2)) {
    press_pending = 0;
    BeginDrag(p);
  }
  if (IsDragging()) {
    DragMove(p);
    return;
  }
  if (!tracking) return;
  // Moving three or more units either way turns an armed Space press into hand scrolling;
  // hand_used then keeps OnKeyUp from opening the context menu.
  if (hand_armed && (std::abs(p.x - hand_origin.x) > 2 || std::abs(p.y - hand_origin.y) >= 3)) {
    hand_armed = 0;
    hand_used = 1;
    hand_scrolling = 1;
    SetCursor(hand_cursor);
  }
  if (hand_scrolling) {
    // Rows moved are the pixels dragged divided by cell_height, truncated: with height 20,
    // dragging up 45 scrolls 2 rows down, and the origin then jumps to the pointer, dropping the 5
    // left over.
    int32_t moved = (hand_origin.y - p.y) / cell_height;
    if (moved != 0) {
      int32_t row = std::clamp(top_row + moved, 0, ScrollLimit());
      if (row != top_row) {
        ScrollToRow(row);
        hand_origin.y = p.y;
      }
    }
    return;
  }
  if (hand_armed) return;
  // The clamped lookup picks a cell even when the pointer is outside the window, which the
  // auto-scroll relies on.
  int32_t i = CellFromPointClamped(p.x, p.y);
  if (i == current_cell) return;
  int32_t old = current_cell;
  current_cell = i;
  const uint32_t keys = flags;
  if (cell_flags & kMultiSelection) {
    InvalidateCell(old);
    if (IsCtrlDown(&keys))
      SetSelected(i, !toggle_from);
    else
      SetSelectionRange(std::min(anchor_cell, i), std::max(anchor_cell, i));
    InvalidateCell(i);
  } else {
    InvalidateCell(old);
    InvalidateCell(i);
  }
}

void CCellChart::OnChartTimer(UINT_PTR id) {
  // The drag timer arrives as WM_TIMER too and is passed to DragTick.
  if (id == kDragTimerId) {
    if (IsDragging()) DragTick();
    return;
  }
  if (id != kChartTrackTimer || !tracking) return;
  // Scrolls the current cell into view first, then handles the pointer as if it had moved, with no
  // key flags.
  EnsureVisible(current_cell, current_cell);
  POINT cursor;
  GetCursorPos(&cursor);
  ScreenToClient(&cursor);
  OnMouseMove(0, cursor);
}

void CCellChart::OnLButtonUp(UINT, POINT p) {
  // A deferred press released without a drag selects only the pressed cell.
  if (press_pending) {
    current_cell = pressed_cell;
    SetSelectionRange(pressed_cell, pressed_cell);
    InvalidateCell(pressed_cell);
    press_pending = 0;
    NotifySelection(notify_param);
    return;
  }
  if (IsDragging()) {
    EndDrag(p, false);
    return;
  }
  if (!tracking) return;
  tracking = 0;
  if (::GetCapture() == GetSafeHwnd()) ::ReleaseCapture();
  KillTimer(kChartTrackTimer);
  // Ending a hand scroll leaves the selection as it was, so nothing is notified.
  if (hand_scrolling) {
    hand_scrolling = 0;
    return;
  }
  NotifySelection(notify_param);
}

BOOL CCellChart::OnSetCursor(UINT hitTest) {
  if (hitTest != HTCLIENT) return 0;
  SetCursor(hand_scrolling ? hand_cursor : LoadStandardCursor(IDC_ARROW));
  return 1;
}

BOOL CCellChart::OnMouseWheel(UINT flags, int16_t delta) {
  if (cell_count <= 0) return 1;
  const uint32_t keys = flags;
  bool towardUser = delta < 0;
  if (!IsCtrlDown(&keys)) {
    OnVScroll(towardUser ? SB_LINEDOWN : SB_LINEUP, 0);
    return 1;
  }
  int32_t old = current_cell;
  // Ctrl with the wheel steps the current cell by one, kept within 0 and cell_count - 1.
  int32_t n = towardUser ? std::min(old + 1, cell_count - 1) : std::max(old - 1, 0);
  current_cell = n;
  InvalidateCell(old);
  if (!IsShiftDown(&keys))
    SetSelectionRange(n, n);
  else  // added to any selection there is
    SelectRange(std::min(old, n), std::max(old, n));
  InvalidateCell(n);
  EnsureVisible(n, n);
  NotifySelection(notify_param);
  return 1;
}

// Keys ----------------------------------------------------------------------------------------

void CCellChart::OnKeyDown(UINT key) {
  if (IsDragging() || tracking) return;
  // Space arms scrolling by hand; OnKeyUp disarms it.
  if (key == UINT(VK_SPACE)) {
    hand_armed = 1;
    return;
  }
  if (columns <= 0 || cell_count <= 0) return;
  const int32_t k = current_cell;
  const int32_t last = cell_count - 1;
  // A page is two rows fewer than those visible, at least 2: with 10 visible rows and 8 columns
  // PageDown moves 64 cells; the 64-bit product cannot overflow before the clamp.
  const int32_t page = std::max(visible_rows - 2, 2);
  const bool ctrl = IsCtrlDown() != 0;
  // Ctrl doubles the Left and Right step and sends Home and End to the ends of the chart.
  const int32_t step = ctrl ? 2 : 1;
  int32_t n = k;
  switch (key) {
    case VK_RETURN: PostMouseAtCurrent(WM_LBUTTONDBLCLK); return;
    case VK_PRIOR: n = int32_t(std::max<int64_t>(int64_t{k} - int64_t{columns} * page, 0)); break;
    case VK_NEXT: n = int32_t(std::min<int64_t>(int64_t{k} + int64_t{columns} * page, last)); break;
    // End goes to the row's last cell: cell 13 with 8 columns gives 13 - 5 + 8 - 1 = 15, kept
    // within the last cell.
    case VK_END: n = ctrl ? last : std::min(k - k % columns + columns - 1, last); break;
    case VK_HOME: n = ctrl ? 0 : k - k % columns; break;
    case VK_LEFT: n = std::max(k - step, 0); break;
    case VK_UP: n = std::max(k - columns, 0); break;
    case VK_RIGHT: n = std::min(k + step, last); break;
    case VK_DOWN: n = std::min(k + columns, last); break;
    default: return;
  }
  if (n == k) return;
  current_cell = n;
  InvalidateCell(k);
  int32_t f = GetFirstSelected();
  int32_t l = GetLastSelected();
  // With Shift, a current cell at one end of the selection moves that end: selection 5..9 at 9
  // with Right gives 5..10; jumping from 5 past 9 to 13 gives 9..13.
  if (!IsShiftDown()) {
    SetSelectionRange(n, n);
  } else if (f == -1 || (k != f && k != l)) {
    SetSelectionRange(std::min(k, n), std::max(k, n));
  } else if (n > l) {
    SetSelectionRange(k == l ? f : l, n);
  } else if (n < f) {
    SetSelectionRange(n, k == f ? l : f);
  } else {
    if (k == f)
      SetSelectionRange(n, l);
    else
      SetSelectionRange(f, n);
  }
  current_cell = n;
  InvalidateCell(n);
  EnsureVisible(n, n);
  NotifySelection(notify_param);
}

void CCellChart::OnChar(UINT code) {
  if (IsDragging() || tracking) return;
  // Only characters 33 to 255 add to the typed text.
  if (code <= 32 || code > 255) return;
  AppendTypedChar(typed_text, &last_key_time, clock_(), char(code));
  OnTypedText(typed_text);
}

void AppendTypedChar(char* text, DWORD* last, DWORD now, char code) {
  const size_t length = strnlen(text, size_t(kTypedTextMax));
  // The unsigned difference stays right when the millisecond clock wraps. A full text still
  // updates the time, so steady typing keeps dropping characters until a 1000 ms pause.
  if (now - *last > kTypedTextPause || length == 0) {
    text[0] = code;
    text[1] = 0;
  } else if (length < size_t(kTypedTextMax)) {
    text[length] = code;
    text[length + 1] = 0;
  }
  *last = now;
}

void CCellChart::OnKeyUp(UINT key) {
  if (key != UINT(VK_SPACE)) return;
  // The context menu opens only when Space is released without having scrolled.
  bool open = hand_armed && !hand_used;
  hand_armed = 0;
  hand_used = 0;
  if (open) ShowContextMenu();
}
