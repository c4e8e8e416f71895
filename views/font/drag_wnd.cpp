#include "views/font/drag_wnd.h"

CWnd* DragSourceWindow(LPARAM lparam) {
  // A handle is only a number looked up in this process's window table, so a
  // forged or stale value finds nothing.
  HWND source = reinterpret_cast<HWND>(lparam);
  if (!source || !IsWindow(source)) return nullptr;
  return CWnd::FromHandle(source);
}

LRESULT AskDragSource(LPARAM source, WPARAM question, LPARAM argument) {
  CWnd* window = DragSourceWindow(source);
  if (!window) return 0;
  return ::SendMessage(window->GetSafeHwnd(), QVDRAG_INFO, question, argument);
}

HWND DragWindowAt(POINT screen) {
  HWND over = WindowFromPoint(screen);
  return over && CWnd::FromHandle(over) ? over : nullptr;
}

bool DragTargetTakes(HWND target, int32_t kind, HWND source) {
  return target && ::SendMessage(target, QVDRAG_QUERY, WPARAM(kind), DragSourceParam(source)) == QVDRAG_ACCEPT;
}

// The lparam points to a point, which is why only live windows of this
// program get it.
LRESULT SendDragPoint(HWND window, UINT message, POINT screen) {
  if (!CWnd::FromHandle(window)) return 0;
  POINT client = screen;
  ScreenToClient(window, &client);
  return ::SendMessage(window, message, 0, reinterpret_cast<LPARAM>(&client));
}

LRESULT LeaveAndEndDrag(HWND source, HWND target, POINT screen) {
  SendDragPoint(target, QVDRAG_LEAVE, screen);
  return ::SendMessage(target, QVDRAG_END, 0, DragSourceParam(source));
}

BEGIN_MESSAGE_MAP(CDragWnd, CWnd)
  ON_WM_TIMER()
END_MESSAGE_MAP()

CDragWnd::CDragWnd() {
  cursor_accept = LoadCursor(IDC_DRAG_ACCEPT);
  cursor_refuse = LoadCursor(IDC_DRAG_REFUSE);
}

bool CDragWnd::AlwaysUpdateCursor() { return false; }

void CDragWnd::SetDragCursor(bool accepted) { SetCursor(accepted ? cursor_accept : cursor_refuse); }

void CDragWnd::OnDragCursorChanged(bool) {}

void CDragWnd::GetFeedbackRect(RECT* rect) { GetClientRect(rect); }

void CDragWnd::ShowDragFeedback(POINT point) {
  drag_origin = point;
  UpdateWindow();
  RECT r;
  GetFeedbackRect(&r);
  HDC dc = GetDC(GetSafeHwnd());
  if (!dc) return;
  HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
  FrameRect(dc, &r, green);
  RECT inner{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
  FrameRect(dc, &inner, green);
  DeleteObject(green);
  ReleaseDC(GetSafeHwnd(), dc);
}

void CDragWnd::HideDragFeedback(POINT) {
  UpdateWindow();
  RECT r;
  GetFeedbackRect(&r);
  // Only the 2-pixel band of the frame is repainted.
  const RECT bands[4] = {{r.left, r.top, r.right, r.top + 2},
                         {r.left, r.bottom - 2, r.right, r.bottom},
                         {r.left, r.top + 2, r.left + 2, r.bottom - 2},
                         {r.right - 2, r.top + 2, r.right, r.bottom - 2}};
  for (const RECT& band : bands)
    if (band.right > band.left && band.bottom > band.top) InvalidateRect(&band, 1);
}

int32_t CDragWnd::GetDragKind(POINT) { return DRAGKIND_NONE; }

int32_t CDragWnd::GetDropParam() { return 0; }

void CDragWnd::BeginDrag(POINT point) {
  if (dragging) return;
  drag_kind = GetDragKind(point);
  if (drag_kind == DRAGKIND_NONE) return;
  HWND self = GetSafeHwnd();
  dragging = 1;
  drop_target = self;
  target_accepts = DragTargetTakes(self, drag_kind, self);
  if (target_accepts) ::SendMessage(self, QVDRAG_ENTER, 0, DragSourceParam(self));
  SetDragCursor(target_accepts != 0);
  OnDragCursorChanged(target_accepts != 0);
  SetCapture();
  ShowDragFeedback(point);
  drag_timer = SetTimer(kDragTimerId, kDragTimerInterval);
}

void CDragWnd::DragMove(POINT point) {
  if (!dragging) return;
  HWND self = GetSafeHwnd();
  POINT screen = point;
  ClientToScreen(&screen);
  HWND over = DragWindowAt(screen);
  const bool accepted = DragTargetTakes(over, drag_kind, self);
  if (target_accepts && over != drop_target) SendDragPoint(drop_target, QVDRAG_LEAVE, screen);
  if (accepted) {
    if (over != drop_target) {
      ::ReleaseCapture();
      ::SetFocus(over);
      SetCapture();
      ::SendMessage(over, QVDRAG_ENTER, 0, DragSourceParam(self));
    } else {
      SendDragPoint(over, QVDRAG_OVER, screen);
    }
  }
  drop_target = over;
  if (accepted == (target_accepts != 0) && !AlwaysUpdateCursor()) return;
  SetDragCursor(accepted);
  OnDragCursorChanged(accepted);
  target_accepts = accepted ? 1 : 0;
}

LRESULT CDragWnd::EndDrag(POINT point, bool cancelled) {
  if (!dragging) return 0;
  KillTimer(kDragTimerId);
  drag_timer = 0;
  if (cancelled) {
    GetCursorPos(&point);
    ScreenToClient(&point);
  }
  HideDragFeedback(point);
  dragging = 0;
  if (::GetCapture() == GetSafeHwnd()) ::ReleaseCapture();
  if (!target_accepts) return 0;
  target_accepts = 0;
  HWND self = GetSafeHwnd();
  HWND target = drop_target;
  POINT screen = point;
  ClientToScreen(&screen);
  const LRESULT ended = LeaveAndEndDrag(self, target, screen);
  if (cancelled) return ended;
  return ::SendMessage(target, QVDRAG_DROP, WPARAM(drag_kind), GetDropParam());
}

void CDragWnd::CancelDrag() { EndDrag(POINT{0, 0}, true); }

void CDragWnd::DragTick() {
  if (target_accepts) ::SendMessage(drop_target, QVDRAG_TICK, 0, 0);
}

void CDragWnd::OnTimer(UINT_PTR id) {
  if (id == kDragTimerId) {
    if (dragging) DragTick();
    return;
  }
  Default();
}
