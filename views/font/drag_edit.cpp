#include "views/font/drag_edit.h"

#include "platform/gdi/gdi.h"

CDragBasicEditCtrl::CDragBasicEditCtrl() {
  accept_cursor = LoadCursor(IDC_DRAG_ACCEPT);
  refuse_cursor = LoadCursor(IDC_DRAG_REFUSE);
}

bool CDragBasicEditCtrl::AlwaysUpdateFeedback() { return false; }

void CDragBasicEditCtrl::SetDragCursor(bool accepted) { SetCursor(accepted ? accept_cursor : refuse_cursor); }

void CDragBasicEditCtrl::OnAcceptChanged(bool) {}

void CDragBasicEditCtrl::GetFeedbackRect(RECT* rect) { GetClientRect(rect); }

void CDragBasicEditCtrl::ShowStartFeedback(POINT point) {
  start_point = point;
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

void CDragBasicEditCtrl::HideStartFeedback(POINT) {
  UpdateWindow();
  RECT r;
  GetFeedbackRect(&r);
  InvalidateRect(&r, 1);
  RECT inside{r.left + 2, r.top + 2, r.right - 2, r.bottom - 2};
  if (inside.right > inside.left && inside.bottom > inside.top) ValidateRect(&inside);
}

int32_t CDragBasicEditCtrl::GetDragKind(POINT) { return DRAGKIND_NONE; }

int32_t CDragBasicEditCtrl::GetDropValue() { return 0; }

void CDragBasicEditCtrl::BeginDrag(POINT point) {
  if (dragging) return;
  data_kind = no_drag ? DRAGKIND_NONE : GetDragKind(point);
  if (data_kind == DRAGKIND_NONE) return;
  HWND self = GetSafeHwnd();
  dragging = 1;
  target = self;
  target_accepts = DragTargetTakes(self, data_kind, self) ? 1 : 0;
  if (target_accepts) ::SendMessage(self, QVDRAG_ENTER, 0, DragSourceParam(self));
  SetDragCursor(target_accepts != 0);
  OnAcceptChanged(target_accepts != 0);
  SetCapture();
  ShowStartFeedback(point);
  drag_timer = SetTimer(kDragTimerId, kDragTimerInterval);
}

void CDragBasicEditCtrl::DragMove(POINT point) {
  if (!dragging) return;
  HWND self = GetSafeHwnd();
  POINT screen = point;
  ClientToScreen(&screen);
  HWND over = DragWindowAt(screen);
  const bool accepted = DragTargetTakes(over, data_kind, self);
  if (target_accepts && over != target) SendDragPoint(target, QVDRAG_LEAVE, screen);
  if (accepted) {
    if (over != target) {
      ::ReleaseCapture();
      ::SetFocus(over);
      SetCapture();
      ::SendMessage(over, QVDRAG_ENTER, 0, DragSourceParam(self));
    } else {
      SendDragPoint(over, QVDRAG_OVER, screen);
    }
  }
  target = over;
  if (accepted == (target_accepts != 0) && !AlwaysUpdateFeedback()) return;
  SetDragCursor(accepted);
  OnAcceptChanged(accepted);
  target_accepts = accepted ? 1 : 0;
}

LRESULT CDragBasicEditCtrl::EndDrag(POINT point, bool cancelled) {
  if (!dragging) return 0;
  KillTimer(kDragTimerId);
  drag_timer = 0;
  if (cancelled) {
    GetCursorPos(&point);
    ScreenToClient(&point);
  }
  HideStartFeedback(point);
  dragging = 0;
  if (::GetCapture() == GetSafeHwnd()) ::ReleaseCapture();
  if (!target_accepts) return 0;
  target_accepts = 0;
  POINT screen = point;
  ClientToScreen(&screen);
  const LRESULT ended = LeaveAndEndDrag(GetSafeHwnd(), target, screen);
  if (cancelled) return ended;
  return ::SendMessage(target, QVDRAG_DROP, WPARAM(data_kind), GetDropValue());
}

void CDragBasicEditCtrl::CancelDrag() { EndDrag(POINT{0, 0}, true); }

void CDragBasicEditCtrl::OnDragTimer() {
  if (target_accepts) ::SendMessage(target, QVDRAG_TICK, 0, 0);
}
