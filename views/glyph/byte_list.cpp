/*
 * The strip draws one column per index, starting at m_first, with m_visible whole columns of
 * m_cellWidth pixels, and paints the current cell black. A left press selects the cell under the
 * pointer and tracks it, with capture and a repeating timer, until release, when the main window
 * hears QVGLYPHS_SELCHANGED. Space with a press pans instead. A press on the current cell, when
 * ChartDragDrop is on, waits for a move and then starts a protocol drag of DRAGKIND_CELLS. Keys
 * without Ctrl are taken in PreTranslateMessage, and a typed character finds glyphs through
 * FindByText. Here the cell, find and corner hooks paint plain cells or do nothing.
 */
#include "views/glyph/byte_list.h"

#include <algorithm>

#include "model/geometry/key_state.h"
#include "model/geometry/point.h"
#include "model/options/options.h"
#include "platform/core/window.h"
#include "platform/host/virtual_keys.h"
#include "render/view_resources.h"

namespace {

constexpr LRESULT kWantAllKeys = 0x0004;  // WM_GETDLGCODE: every key goes to the strip

// Narrows to 16-bit coordinates so that IsNear can compare client points.
SHORTPOINT Short(POINT p) { return SHORTPOINT{int16_t(p.x), int16_t(p.y)}; }

}  // namespace

// The tick source is held in clock_, and typed-text timing is measured from construction.
CByteList::CByteList() : clock_(&GetTickCount) {
  m_lastKeyTick = clock_();
  m_handCursor = LoadCursor(IDC_HAND_SCROLL);
}

// ---- Cells ----

void CByteList::EndPaintCells(CANVAS&, void*) {}

void* CByteList::BeginPaintCells(CANVAS&) { return nullptr; }

void CByteList::PaintCell(CANVAS& canvas, const RECT& rect, int32_t, bool isCurrent, void*) {
  if (isCurrent)
    canvas.FillBlack(rect);
  else
    canvas.FillWhite(rect);
}

// For example, index 10 with m_first 4 and width 16 gives left 96 and right 112. Clamping to half
// the int range keeps left + m_cellWidth from overflowing.
void CByteList::GetCellSpan(int32_t index, int32_t* left, int32_t* right) const {
  // 64-bit on the way: a far cell's column lies outside any window.
  const int64_t l = (int64_t{index} - m_first) * m_cellWidth;
  *left = int32_t(std::clamp<int64_t>(l, INT32_MIN / 2, INT32_MAX / 2));
  *right = *left + m_cellWidth;
}

void CByteList::GetCellRect(int32_t index, RECT* rect) const {
  int32_t left = 0, right = 0;
  GetCellSpan(index, &left, &right);
  *rect = RECT{left, 0, right, m_cellHeight};
}

void CByteList::OnCornerButton() {}

void CByteList::InvalidateCell(int32_t index) {
  // Cells from m_first up to m_first + m_visible are repainted. The last of these is the partly
  // shown column past the whole ones.
  if (index < m_first || int64_t{index} > int64_t{m_first} + m_visible || !IsCreated()) return;
  int32_t left = 0, right = 0;
  GetCellSpan(index, &left, &right);
  RECT client{0, 0, 0, 0};
  GetClientRect(&client);
  const RECT span{left, 0, right, client.bottom};
  InvalidateRect(&span, 1);
}

// Returns 0 when the count is unchanged. An empty strip keeps current at 0. For example, a count
// of 100 with 20 visible pulls m_first back to at most 79.
int32_t CByteList::SetCount(int32_t n) {
  if (n == m_count) return 0;
  m_count = std::max(n, 0);
  m_current = std::max(std::min(m_current, m_count - 1), 0);
  UpdateScrollBars();
  const int32_t limit = std::max(0, m_count - m_visible - 1);
  if (m_first > limit) m_first = limit;
  if (IsCreated()) Invalidate(1);
  return 1;
}

// Division truncates toward zero, so x = -5 with width 16 still falls in the first column. The
// result is clamped to 0..count-1, which is 0 for an empty strip.
int32_t CByteList::CellFromX(int32_t x) const {
  const int64_t cell = int64_t{x} / m_cellWidth + m_first;
  return int32_t(std::max<int64_t>(std::min<int64_t>(cell, int64_t{m_count} - 1), 0));
}

// The host gives the strip no scroll bar to hide.
void CByteList::UpdateScrollBars() {}

void CByteList::SelectByChar(int32_t) {}

void CByteList::FindByText(const char*) {}

BOOL CByteList::Create(const char* title, const RECT& rect, CWnd* parent, uint32_t style, UINT id) {
  if (!CWnd::Create(nullptr, title, style, rect, parent, id)) return 0;
  SetClassCursor(LoadStandardCursor(IDC_ARROW));
  return 1;
}

// ---- Scrolling and the current cell ----

void CByteList::ScrollPixels(int32_t first) {
  // A positive delta means earlier cells come into view, so the pixels move right. For example,
  // going from first 10 to first 7 moves them 3 * m_cellWidth pixels right.
  const int32_t delta = m_first - first;
  m_first = first;
  if (!IsCreated()) return;
  RECT client{0, 0, 0, 0};
  GetClientRect(&client);
  const RECT cells{0, 0, m_visible * m_cellWidth, client.bottom};
  // A jump of a window or more has nothing to move: all of it is new.
  if (int64_t{delta} * m_cellWidth >= cells.right || int64_t{-delta} * m_cellWidth >= cells.right)
    InvalidateRect(&cells, 1);
  else
    ::ScrollWindow(GetSafeHwnd(), delta * m_cellWidth, 0, &cells, &cells);
}

void CByteList::ScrollTo(int32_t first) {
  if (first == m_first) return;
  // The corner button must not travel with the pixels.
  const bool hide = m_cornerButton && m_cornerRect.right < m_visible * m_cellWidth && IsCreated();
  if (hide) {
    m_cornerButton = 0;
    InvalidateRect(&m_cornerRect, 1);
    UpdateWindow();
  }
  ScrollPixels(first);
  if (hide) {
    m_cornerButton = 1;
    InvalidateRect(&m_cornerRect, 1);
  }
}

// One cell of margin is kept on each side. For example, with first 10, 20 visible and last 29, a =
// 35 scrolls to first 17, so 35 is column 18 of 20. a = 29 scrolls one cell to 11, and a = 10
// scrolls back to 9.
void CByteList::EnsureVisible(int32_t a) {
  const int32_t last = m_first + m_visible - 1;
  if (a < m_first)
    ScrollTo(std::max(a, 0));
  else if (a == m_first)
    ScrollTo(std::max(a - 1, 0));
  else if (a > last)  // a becomes the last visible cell but one
    ScrollTo(std::max(0, std::min(m_count - m_visible, a - m_visible + 2)));
  else if (a == last)
    ScrollTo(std::max(0, std::min(m_count - m_visible, m_first + 1)));
}

// Both the old and new cells are invalidated, and UpdateWindow then paints them at once rather
// than waiting for the queue.
void CByteList::SetCurrent(int32_t index) {
  if (index == m_current) return;
  const int32_t old = m_current;
  m_current = index;
  InvalidateCell(old);
  EnsureVisible(index);
  InvalidateCell(index);
  if (IsCreated()) UpdateWindow();
}

// ---- Drag source ----

void CByteList::DrawDropFrame() {
  // Pending paints run first, so they cannot draw over the frame.
  if (!IsCreated()) return;
  UpdateWindow();
  RECT r;
  GetCellRect(m_pendingIndex, &r);
  DrawDragStartFrame(GetSafeHwnd(), r);
}

void CByteList::ShowDragFeedback(POINT point) {
  drag_origin = point;
  DrawDropFrame();
}

// Repainting the pending cell erases the frame that DrawDropFrame drew.
void CByteList::HideDragFeedback(POINT) { InvalidateCell(m_pendingIndex); }

int32_t CByteList::GetDragKind(POINT) { return DRAGKIND_CELLS; }

// Whatever takes the drop receives the current cell's index.
int32_t CByteList::GetDropParam() { return m_current; }

// ---- Painting ----

void CByteList::OnPaint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(GetSafeHwnd(), &ps);
  if (!dc) return;
  {
    RECT client;
    GetClientRect(&client);
    CANVAS canvas(CANVAS_PAINT{dc, ps.fErase, ps.rcPaint});
    // The pixels right of the last whole column, a leftover narrower than a cell, are painted
    // light gray.
    const int32_t cellsRight = m_visible * m_cellWidth;
    if (cellsRight < client.right) canvas.FillLightGray(RECT{cellsRight, 0, client.right, client.bottom});
    if (m_count > 0) {
      void* context = BeginPaintCells(canvas);
      // Only the columns the paint rectangle touches are painted. For example, rcPaint from 40 to
      // 70 with width 16 paints columns 2 to 4.
      const int32_t from = std::max<int32_t>(ps.rcPaint.left / m_cellWidth, 0);
      const int32_t to = std::min<int32_t>(m_visible, ps.rcPaint.right / m_cellWidth + 1);
      for (int32_t i = from; i < to; ++i) {
        const int64_t index = int64_t{m_first} + i;
        const RECT rect{i * m_cellWidth, 0, (i + 1) * m_cellWidth, client.bottom};
        if (index < m_count)
          PaintCell(canvas, rect, int32_t(index), index == m_current, context);
        else
          canvas.FillLightGray(rect);
      }
      // Painting covered the drag frame, so it is drawn again while a drag is under way.
      if (IsDragging()) DrawDropFrame();
      if (m_cornerButton) {
        // The same rectangle is used for painting and for OnLButtonDown's hit test, so it is set
        // on each paint.
        m_cornerRect = RECT{client.right - 15, client.top + 3, client.right - 2, client.top + 16};
        VIEW_RESOURCES* resources = ViewResources();
        HBITMAP sheet = resources ? resources->Bitmap(2) : nullptr;
        if (HDC memory = sheet ? CreateCompatibleDC(dc) : nullptr) {
          HGDIOBJ old = SelectObject(memory, sheet);
          BitBlt(dc, m_cornerRect.left, m_cornerRect.top, 13, 13, memory, 186, 6, SRCCOPY);
          SelectObject(memory, old);
          DeleteDC(memory);
        }
      }
      EndPaintCells(canvas, context);
    }
  }
  EndPaint(GetSafeHwnd(), &ps);
}

// ---- Mouse ----

void CByteList::OnLButtonDown(UINT flags, POINT p) {
  SetFocus();
  // Focus is taken even when the press is then ignored during tracking.
  if (m_tracking) return;
  if (m_cornerButton && p.x >= m_cornerRect.left && p.x < m_cornerRect.right && p.y >= m_cornerRect.top &&
      p.y < m_cornerRect.bottom) {
    OnCornerButton();
    return;
  }
  if (m_count <= 0) return;
  const uint32_t keys = flags;
  const bool ctrl = IsCtrlDown(&keys) != 0, shift = IsShiftDown(&keys) != 0;
  // Space held without Ctrl or Shift starts panning. It captures the mouse but sets no timer, so
  // the strip moves only with the pointer.
  if (IsKeyDown(VK_SPACE) && !ctrl && !shift) {
    m_panning = 1;
    m_tracking = 1;
    SetCapture();
    m_panAnchor = p;
    return;
  }
  // Presses left of the strip, in the gray leftover, or past the last cell select nothing.
  if (p.x < 0) return;
  const int32_t cell = p.x / m_cellWidth;
  if (cell >= m_visible) return;
  const int64_t index = std::max<int64_t>(0, int64_t{cell} + m_first);
  if (index >= m_count) return;
  m_pendingIndex = -1;
  m_pendingDrag = 0;
  m_pressPoint = p;
  // A press on the current cell leaves the selection alone. The following move decides between a
  // drag and a click.
  if (GlobalOptions().ChartDragDrop && index == m_current && !shift && !ctrl) {
    m_pendingIndex = int32_t(index);
    m_pendingDrag = 1;
    return;
  }
  m_tracking = 1;
  const int32_t old = m_current;
  m_current = int32_t(index);
  InvalidateCell(old);
  InvalidateCell(m_current);
  SetCapture();
  SetTimer(kStripTrackTimer, kStripTrackInterval);
}

void CByteList::OnMouseMove(UINT, POINT p) {
  if (m_pendingDrag) {
    // Once the pointer is no longer within 2 pixels of the press, the drag begins from there.
    if (!Short(p).IsNear(Short(m_pressPoint), 2)) {
      m_pendingDrag = 0;
      BeginDrag(p);
    }
    return;
  }
  if (IsDragging()) {
    DragMove(p);
    return;
  }
  if (!m_tracking) return;
  if (m_panning) {
    // Whole cells dragged become scroll steps, and dragging left advances. The anchor moves only
    // when the strip scrolls, so small moves add up. For example, width 16, anchor 100 and pointer
    // 60 give 2 steps.
    const int32_t steps = (m_panAnchor.x - p.x) / m_cellWidth;
    if (steps == 0) return;
    const int64_t wanted = std::max<int64_t>(0, int64_t{m_first} + steps);
    const int32_t target = int32_t(std::max<int64_t>(0, std::min<int64_t>(int64_t{m_count} - m_visible, wanted)));
    if (target != m_first) {
      ScrollTo(target);
      m_panAnchor.x = p.x;
    }
    return;
  }
  // EnsureVisible scrolls when the pointer sits at an edge. The track timer repeats this move
  // while the mouse rests, so the strip keeps scrolling.
  const int32_t index = CellFromX(p.x);
  if (index != m_current) {
    const int32_t old = m_current;
    m_current = index;
    InvalidateCell(old);
    InvalidateCell(index);
  }
  EnsureVisible(m_current);
}

void CByteList::OnLButtonUp(UINT, POINT p) {
  if (m_pendingDrag) {
    // A release without a move is a plain click on the already current cell.
    SetCurrent(m_pendingIndex);
    m_pendingDrag = 0;
    return;
  }
  m_pendingDrag = 0;
  if (IsDragging()) {
    EndDrag(p, false);
    return;
  }
  if (!m_tracking) return;
  m_tracking = 0;
  if (::GetCapture() == GetSafeHwnd()) ::ReleaseCapture();
  KillTimer(kStripTrackTimer);
  // Only a selection ends with a notice; panning tells nobody.
  if (!m_panning) ::SendMessage(GetMainWindow(), QVGLYPHS_SELCHANGED, kStripSelectionSource, m_notifyParam);
  m_panning = 0;
}

void CByteList::OnMouseWheel(WPARAM wparam) {
  // Turning the wheel forward moves to lower indices, and Ctrl moves 10 cells at a time. For
  // example, from 5, one forward Ctrl notch clamps to 0.
  const int16_t delta = int16_t(HIWORD(wparam));
  const uint32_t keys = LOWORD(wparam);
  const int32_t sign = delta < 0 ? -1 : delta > 0 ? 1 : 0;
  const int32_t step = IsCtrlDown(&keys) ? 10 : 1;
  const int32_t target = std::max(std::min(m_current - step * sign, m_count - 1), 0);
  if (target == m_current) return;
  SetCurrent(target);
  if (IsShiftDown(&keys)) PostOpenCurrent(MK_CONTROL);
}

void CByteList::PostOpenCurrent(WPARAM keys) {
  // The post acts as a double-click at the current cell's left edge, 10 pixels down. x is clamped
  // into 16 bits for MAKELPARAM.
  const int64_t x = (int64_t{m_current} - m_first) * m_cellWidth;
  PostMessage(WM_LBUTTONDBLCLK, keys, MAKELPARAM(uint16_t(int16_t(std::clamp<int64_t>(x, INT16_MIN, INT16_MAX))), 10));
}

// ---- Keys ----

BOOL CByteList::PreTranslateMessage(MSG* message) {
  // Keys without Ctrl are the strip's before any accelerator sees them.
  // The character a key types (queued right behind it) is taken here too:
  // the strip finds glyphs by it.
  if (message->message == WM_KEYDOWN && message->hwnd == GetSafeHwnd() && !IsCtrlDown()) {
    // The character belongs to this key only when it carries the same message time.
    MSG typed;
    const bool hasChar = PeekMessage(&typed, message->hwnd, WM_CHAR, WM_CHAR, PM_NOREMOVE) != 0 &&
                         typed.time == message->time;
    if (hasChar) PeekMessage(&typed, message->hwnd, WM_CHAR, WM_CHAR, PM_REMOVE);
    OnKeyDown(UINT(message->wParam));
    if (hasChar) OnChar(UINT(typed.wParam));
    return 1;
  }
  return CDragWnd::PreTranslateMessage(message);
}

void CByteList::OnKeyDown(UINT key) {
  // Keys are ignored while the mouse is tracking, so the two cannot both move the current cell.
  if (m_tracking) return;
  const bool ctrl = IsCtrlDown() != 0, shift = IsShiftDown() != 0;
  const int32_t step = ctrl ? 2 : 1;
  int32_t target = m_current;
  switch (int(key)) {
    case VK_TAB:
      // Tab asks the parent to toggle the strip, and Shift+Tab asks it to move focus.
      if (CWnd* parent = GetParent()) ::PostMessage(parent->GetSafeHwnd(), WM_COMMAND, shift ? ID_STRIP_FOCUS : ID_STRIP_TOGGLE, 0);
      return;
    case VK_RETURN: PostOpenCurrent((shift ? MK_SHIFT : 0) | (ctrl ? MK_CONTROL : 0)); return;
    case VK_SPACE:
      SetCursor(m_handCursor);
      m_spaceDown = 1;
      return;
    // A page keeps one cell of overlap. For example, from 30 with 20 visible, Page Up lands on 11.
    case VK_PRIOR: target = std::max(0, m_current - m_visible + 1); break;
    case VK_NEXT: target = int32_t(std::min<int64_t>(int64_t{m_count} - 1, int64_t{m_current} + m_visible - 1)); break;
    case VK_END: target = m_count - 1; break;
    case VK_HOME: target = 0; break;
    case VK_LEFT: target = std::max(0, m_current - step); break;
    case VK_RIGHT: target = int32_t(std::min<int64_t>(int64_t{m_count} - 1, int64_t{m_current} + step)); break;
    default: return;
  }
  if (target == m_current) return;
  SetCurrent(target);
  // With Shift, the newly current cell is also opened, as Shift with the wheel does.
  if (shift) PostOpenCurrent(MK_CONTROL);
}

void CByteList::OnChar(UINT code) {
  // Space and control codes are not typed. Space is the pan key.
  if (m_tracking || code <= 32 || code > 255) return;
  AppendTypedChar(m_typed, &m_lastKeyTick, clock_(), char(code));
  FindByText(m_typed);
}

void CByteList::OnKeyUp(UINT key) {
  if (int(key) != VK_SPACE) return;
  SetCursor(LoadStandardCursor(IDC_ARROW));
  m_spaceDown = 0;
}

LRESULT CByteList::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  const POINT point{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
  switch (message) {
    case WM_PAINT: OnPaint(); return 0;
    case WM_SIZE: {
      RECT client{0, 0, 0, 0};
      GetClientRect(&client);
      // Only whole cells count. For example, a width of 250 with 16-pixel cells gives 15, and the
      // remaining 10 pixels are painted gray.
      m_visible = client.right / m_cellWidth;
      UpdateScrollBars();
      Invalidate(1);
      return 0;
    }
    case WM_LBUTTONDOWN: OnLButtonDown(UINT(wparam), point); return 0;
    case WM_MOUSEMOVE: OnMouseMove(UINT(wparam), point); return 0;
    case WM_LBUTTONUP: OnLButtonUp(UINT(wparam), point); return 0;
    case WM_MOUSEWHEEL: OnMouseWheel(wparam); return 0;
    case WM_TIMER:
      // The protocol drag has its own timer id. Every other timer is the track timer.
      if (wparam == kDragTimerId) {
        if (IsDragging()) DragTick();
        return 0;
      }
      if (m_tracking) {
        // A move at the pointer's place keeps tracking and scrolling while it rests.
        POINT cursor;
        GetCursorPos(&cursor);
        ScreenToClient(&cursor);
        OnMouseMove(0, cursor);
      }
      return 0;
    case WM_GETDLGCODE: return kWantAllKeys;
    case WM_KEYDOWN: OnKeyDown(UINT(wparam)); return 0;
    case WM_KEYUP: OnKeyUp(UINT(wparam)); return 0;
    case WM_CHAR: OnChar(UINT(wparam)); return 0;
    case WM_SETCURSOR:
      if (LOWORD(lparam) != HTCLIENT) break;
      SetCursor(m_panning || m_spaceDown ? m_handCursor : LoadStandardCursor(IDC_ARROW));
      return 1;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: Invalidate(1); return 0;
    case QVDRAG_INFO:
      switch (wparam) {
        case DRAGINFO_FIRST:
        case DRAGINFO_BLOCKEND:
        // The drag carries the single pending cell, so it is the first, the block end and the
        // last, and the count is 1.
        case DRAGINFO_LAST: return m_pendingIndex;
        case DRAGINFO_ISSELECTED: return lparam == m_current ? 1 : 0;
        case DRAGINFO_COUNT: return 1;
        default: return 0;
      }
    case QVDRAG_QUERY: return 0;  // never a drop target
    default: break;
  }
  return CDragWnd::WindowProc(message, wparam, lparam);
}
