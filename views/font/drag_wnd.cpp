/*
 * Runs the source side of the program's drag protocol. DragSourceState holds the kind, the current
 * target and whether that target accepts, and walks targets through QVDRAG_QUERY, ENTER, OVER,
 * LEAVE, TICK on the timer, END and, unless cancelled, DROP. Move, Tick and End do nothing unless
 * Begin started a drag. CDragWnd is a window source built on it with overridable hooks.
 */
#include "views/font/drag_wnd.h"

CWnd* DragSourceWindow(LPARAM lparam) {
  // A handle is only a number looked up in this process's window table, so a
  // forged or stale value finds nothing.
  HWND source = reinterpret_cast<HWND>(lparam);
  if (!source || !IsWindow(source)) return nullptr;
  return CWnd::FromHandle(source);
}

// Returns 0 when the parameter names no window; otherwise the source's answer to QVDRAG_INFO.
LRESULT AskDragSource(LPARAM source, WPARAM question, LPARAM argument) {
  CWnd* window = DragSourceWindow(source);
  if (!window) return 0;
  return ::SendMessage(window->GetSafeHwnd(), QVDRAG_INFO, question, argument);
}

HWND DragWindowAt(POINT screen) {
  HWND over = WindowFromPoint(screen);
  return over && CWnd::FromHandle(over) ? over : nullptr;
}

// A null target never takes a drag; any answer but QVDRAG_ACCEPT is a refusal.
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

void DragSourceState::Begin(CWnd& window, int32_t drag_kind, const std::function<void(bool)>& cursor,
                            const std::function<void()>& feedback) {
  kind = drag_kind;
  // A drag of no kind leaves dragging at 0, so later Move and End calls return at once.
  if (kind == DRAGKIND_NONE) return;
  HWND self = window.GetSafeHwnd();
  dragging = 1;
  // The source is the first target and is asked whether it takes its own kind.
  target = self;
  target_accepts = DragTargetTakes(self, kind, self) ? 1 : 0;
  if (target_accepts) ::SendMessage(self, QVDRAG_ENTER, 0, DragSourceParam(self));
  cursor(target_accepts != 0);
  window.SetCapture();
  feedback();
  timer = window.SetTimer(kDragTimerId, kDragTimerInterval);
}

void DragSourceState::Move(CWnd& window, POINT point, bool focus_target,
                           const std::function<bool()>& always_update_cursor,
                           const std::function<void(bool)>& cursor) {
  if (!dragging) return;
  HWND self = window.GetSafeHwnd();
  POINT screen = point;
  window.ClientToScreen(&screen);
  HWND over = DragWindowAt(screen);
  const bool accepted = DragTargetTakes(over, kind, self);
  // Only an accepting target got ENTER, so only it hears LEAVE.
  if (target_accepts && over != target) SendDragPoint(target, QVDRAG_LEAVE, screen);
  if (accepted) {
    if (over != target) {
      // Capture is dropped around SetFocus and taken back so later moves still reach the source.
      if (focus_target) {
        ::ReleaseCapture();
        ::SetFocus(over);
        window.SetCapture();
      }
      ::SendMessage(over, QVDRAG_ENTER, 0, DragSourceParam(self));
    } else {
      SendDragPoint(over, QVDRAG_OVER, screen);
    }
  }
  target = over;
  // The cursor callback runs only when acceptance changes, unless AlwaysUpdateCursor asks for it
  // on every move.
  if (accepted == (target_accepts != 0) && !always_update_cursor()) return;
  cursor(accepted);
  target_accepts = accepted ? 1 : 0;
}

LRESULT DragSourceState::End(CWnd& window, POINT point, bool cancelled, bool release_capture,
                             const std::function<void(POINT)>& hide_feedback,
                             const std::function<int32_t()>& drop_param) {
  if (!dragging) return 0;
  window.KillTimer(kDragTimerId);
  timer = 0;
  if (cancelled) {
    // A cancel uses the cursor's current position, which is why CancelDrag can pass {0, 0}.
    GetCursorPos(&point);
    window.ScreenToClient(&point);
  }
  hide_feedback(point);
  dragging = 0;
  if (release_capture && ::GetCapture() == window.GetSafeHwnd()) ::ReleaseCapture();
  // Ending over a refusing window returns 0 and sends nothing.
  if (!target_accepts) return 0;
  target_accepts = 0;
  HWND ended_at = target;
  POINT screen = point;
  window.ClientToScreen(&screen);
  const LRESULT ended = LeaveAndEndDrag(window.GetSafeHwnd(), ended_at, screen);
  // A cancelled drag returns END's answer and never sends DROP.
  if (cancelled) return ended;
  return ::SendMessage(ended_at, QVDRAG_DROP, WPARAM(kind), drop_param());
}

void DragSourceState::Tick() {
  // Ticks reach the target only while it accepts.
  if (target_accepts) ::SendMessage(target, QVDRAG_TICK, 0, 0);
}

void DrawDragStartFrame(HWND window, const RECT& rect) {
  HDC dc = GetDC(window);
  if (!dc) return;
  HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
  FrameRect(dc, &rect, green);
  RECT inner{rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1};
  // The second frame, inset by one, makes the band two pixels wide.
  FrameRect(dc, &inner, green);
  DeleteObject(green);
  ReleaseDC(window, dc);
}

BEGIN_MESSAGE_MAP(CDragWnd, CWnd)
  ON_WM_TIMER()
END_MESSAGE_MAP()

CDragWnd::CDragWnd() = default;

bool CDragWnd::AlwaysUpdateCursor() { return false; }

void CDragWnd::SetDragCursor(bool accepted) { drag.SetCursorFor(accepted); }

void CDragWnd::OnDragCursorChanged(bool) {}

void CDragWnd::GetFeedbackRect(RECT* rect) { GetClientRect(rect); }

void CDragWnd::ShowDragFeedback(POINT point) {
  drag_origin = point;
  UpdateWindow();
  RECT r;
  GetFeedbackRect(&r);
  DrawDragStartFrame(GetSafeHwnd(), r);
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
  // For a rectangle 0,0 to 100,50 the bands are rows 0–1 and 48–49, plus columns 0–1 and 98–99
  // over rows 2–47; the side bands vanish when the rectangle is 4 pixels high or less.
  for (const RECT& band : bands)
    if (band.right > band.left && band.bottom > band.top) InvalidateRect(&band, 1);
}

int32_t CDragWnd::GetDragKind(POINT) { return DRAGKIND_NONE; }

int32_t CDragWnd::GetDropParam() { return 0; }

void CDragWnd::BeginDrag(POINT point) {
  if (drag.dragging) return;
  drag.Begin(
      *this, GetDragKind(point),
      [this](bool accepted) {
        SetDragCursor(accepted);
        OnDragCursorChanged(accepted);
      },
      [this, point] { ShowDragFeedback(point); });
}

void CDragWnd::DragMove(POINT point) {
  drag.Move(*this, point, true, [this] { return AlwaysUpdateCursor(); },
            [this](bool accepted) {
              SetDragCursor(accepted);
              OnDragCursorChanged(accepted);
            });
}

LRESULT CDragWnd::EndDrag(POINT point, bool cancelled) {
  return drag.End(*this, point, cancelled, true, [this](POINT at) { HideDragFeedback(at); },
                  [this] { return GetDropParam(); });
}

void CDragWnd::CancelDrag() { EndDrag(POINT{0, 0}, true); }

void CDragWnd::DragTick() { drag.Tick(); }

void CDragWnd::OnTimer(UINT_PTR id) {
  // Other timers go to default handling.
  if (id == kDragTimerId) {
    if (drag.dragging) DragTick();
    return;
  }
  Default();
}
