/*
 * Gives the floating panels snapping while they are dragged, and a frame that hosts one dialog.
 * WM_MOVING hands the proposed screen rectangle to SnapRect. SnapRect converts it to the main
 * window's client coordinates, moves it by whole edges through SnapEdge, and converts it back in
 * place. CTTFrame creates its dialog during WM_CREATE from hosted_template and sizes itself around
 * it. It then forwards activation, UI locking and resizing to the dialog; closing only hides the
 * frame.
 */
#include "panels/mini_frames.h"

#include <algorithm>
#include <cstdlib>

#include "platform/core/messages.h"
#include "platform/host/frame.h"

namespace {

// Moves r (keeping its size) by the distance from `edge` to `target` when
// that is less than the snap distance; `vertical` moves it up or down.
void SnapEdge(RECT& r, int32_t edge, int32_t target, bool vertical) {
  // Snaps only when strictly under kSnapDistance: with 4, an edge 3 pixels away moves and one 4
  // away does not.
  const int32_t d = target - edge;
  if (std::abs(d) >= kSnapDistance) return;
  if (vertical) {
    r.top += d;
    r.bottom += d;
  } else {
    r.left += d;
    r.right += d;
  }
}

RECT ToClient(HWND window, const RECT& screen) {
  POINT p[2] = {{screen.left, screen.top}, {screen.right, screen.bottom}};
  MapWindowPoints(nullptr, window, p, 2);
  return RECT{p[0].x, p[0].y, p[1].x, p[1].y};
}

RECT ToScreen(HWND window, const RECT& client) {
  POINT p[2] = {{client.left, client.top}, {client.right, client.bottom}};
  MapWindowPoints(window, nullptr, p, 2);
  return RECT{p[0].x, p[0].y, p[1].x, p[1].y};
}

}  // namespace

// Snapping frame ----------------------------------------------------------------

BEGIN_MESSAGE_MAP(CMiniFrameBase, CMiniFrameWnd)
  ON_MESSAGE(WM_MOVING, OnMoving)
END_MESSAGE_MAP()

LRESULT CMiniFrameBase::OnMoving(WPARAM, LPARAM lparam) {
  SnapRect(reinterpret_cast<RECT*>(lparam));
  return 1;
}

void CMiniFrameBase::SnapRect(RECT* proposed) const {
  const HWND main = GetMainWindow();
  if (!proposed || !main || !IsWindow(main)) return;
  RECT r = ToClient(main, *proposed);
  RECT whole{};
  ::GetClientRect(main, &whole);
  // The free area: what the docked bars leave to the client window.
  RECT free = whole;
  // Without a frame or a created client window, the free area stays the whole client area.
  auto* frame = dynamic_cast<CFrameWnd*>(CWnd::FromHandle(main));
  if (frame && frame->GetClientWindow() && frame->GetClientWindow()->IsCreated()) {
    RECT client{};
    frame->GetClientWindow()->GetWindowRect(&client);
    free = ToClient(main, client);
  }
  // Each snap sees the edge the one before moved, so the later one wins: a right edge at 899, with
  // free 900 and whole 902, goes to 900 and then to 902.
  SnapEdge(r, r.right, free.right, false);
  SnapEdge(r, r.right, whole.right, false);
  SnapEdge(r, r.top, free.top, true);
  SnapEdge(r, r.top, whole.top, true);
  // The bottom snaps after the top and moves the whole frame, so it wins when both are near.
  SnapEdge(r, r.bottom, free.bottom, true);
  SnapEdge(r, r.bottom, whole.bottom, true);
  // Under another floating panel.
  const int32_t x = r.left + (r.right - r.left) / 2;
  const LRESULT count = ::SendMessage(main, QVFRAME_QUERY, kQueryFloatingFrameCount, 0);
  // Every matching panel snaps in turn, so the last match checked, nearest index 0, wins.
  for (LRESULT k = count - 1; k >= 0; --k) {
    const HWND other = reinterpret_cast<HWND>(::SendMessage(main, QVFRAME_QUERY, kQueryFloatingFrame, k));
    if (!other || !IsWindow(other) || other == GetSafeHwnd() || !IsWindowVisible(other)) continue;
    RECT b{};
    ::GetWindowRect(other, &b);
    b = ToClient(main, b);
    // The top must be within kSnapDistance of the panel's bottom, and the middle strictly inside
    // its span.
    if (std::abs(r.top - b.bottom) < kSnapDistance && x > b.left && x < b.right) {
      SnapEdge(r, r.top, b.bottom, true);
      // The left edge, then the right: each moves the whole frame.
      SnapEdge(r, r.left, b.left, false);
      SnapEdge(r, r.right, b.right, false);
    }
  }
  *proposed = ToScreen(main, r);
}

// Frame of one dialog -------------------------------------------------------------

BEGIN_MESSAGE_MAP(CTTFrame, CMiniFrameBase)
  ON_WM_CREATE()
  ON_WM_CLOSE()
  ON_WM_SIZE()
  ON_MESSAGE(WM_ACTIVATE, OnActivate)
  ON_MESSAGE(WM_GETMINMAXINFO, OnGetMinMaxInfo)
  ON_MESSAGE(QVFRAME_LOCKUI, OnLockUi)
END_MESSAGE_MAP()

CTTFrame::CTTFrame() = default;

CTTFrame::~CTTFrame() {
  // The dialog's window goes before the frame's.
  if (hosted && hosted->IsCreated()) hosted->DestroyWindow();
  hosted.reset();
}

BOOL CTTFrame::Create(const char* title, uint32_t style, const RECT& rect, CWnd* owner) {
  // The dialog is dropped on failure even if OnCreate has already done so.
  if (!CreateMiniFrame(title, style | WS_CLIPCHILDREN, rect, owner)) {
    hosted.reset();
    return 0;
  }
  return 1;
}

int32_t CTTFrame::OnCreate(CREATESTRUCT* create) {
  if (!hosted || !hosted->Create(UINT(hosted_template), this)) {
    hosted.reset();
    return -1;
  }
  // A child dialog outside a placeholder takes its layout's size.
  const SIZE natural = hosted->GetLayoutSize();
  hosted->MoveWindow(0, 0, natural.cx, natural.cy, 0);
  RECT r{};
  hosted->GetWindowRect(&r);
  const SIZE inner{r.right - r.left, r.bottom - r.top};
  // dw and dh are the frame's overhead around the dialog: inner 200 by 100 with outer 208 by 120
  // gives 8 and 20, so an explicit_height of 300 leaves the dialog 280 high.
  const SIZE outer = FrameSizeFor(create->style, inner);
  const int32_t dw = outer.cx - inner.cx, dh = outer.cy - inner.cy;
  frame_height = explicit_height ? explicit_height : outer.cy;
  frame_width = explicit_width ? explicit_width : outer.cx;
  const int32_t border = (create->style & WS_THICKFRAME) ? kBorder : 0;
  hosted->MoveWindow(border, kCaption, std::max(0, frame_width - dw), std::max(0, frame_height - dh), 1);
  hosted->ShowWindow(SW_SHOWNA);
  // Only the creation point is kept; the size is the one just chosen.
  SetWindowPos(GetSafeHwnd(), nullptr, create->x, create->y, frame_width, frame_height,
               SWP_NOZORDER | SWP_NOACTIVATE);
  return 0;
}

void CTTFrame::SetSysMenu(int32_t flag) {
  if (flag) ModifyStyle(WS_SYSMENU, 0);
  else ModifyStyle(0, WS_SYSMENU);
  Invalidate(1);
}

void CTTFrame::OnClose() {
  // Hidden, not destroyed, so the frame and its dialog remain to be shown again.
  ShowWindow(SW_HIDE);
  if (close_state_code != 0)
    if (HWND main = GetMainWindow()) ::SendMessage(main, QVFRAME_SETSTATE, WPARAM(close_state_code), 0);
  if (close_message != 0 && hosted && hosted->IsCreated())
    ::SendMessage(hosted->GetSafeHwnd(), UINT(close_message), 0, 0);
}

void CTTFrame::OnSize(UINT, int32_t, int32_t) {
  if (!fit_hosted || !hosted || !hosted->IsCreated()) return;
  const RECT content = GetContentRect();
  hosted->MoveWindow(content.left, content.top, content.right - content.left, content.bottom - content.top, 1);
  Invalidate(1);
}

LRESULT CTTFrame::OnActivate(WPARAM wparam, LPARAM lparam) {
  Default();
  if (hosted && hosted->IsCreated()) ::SendMessage(hosted->GetSafeHwnd(), WM_ACTIVATE, wparam, lparam);
  return 0;
}

LRESULT CTTFrame::OnGetMinMaxInfo(WPARAM, LPARAM lparam) {
  auto* info = reinterpret_cast<MINMAXINFO*>(lparam);
  if (!info || !fit_hosted) return 0;
  // Equal minimum and maximum track sizes stop resizing in that direction; without fit_hosted
  // nothing is limited.
  if (fixed_height) info->ptMinTrackSize.y = info->ptMaxTrackSize.y = frame_height;
  if (fixed_width) info->ptMinTrackSize.x = info->ptMaxTrackSize.x = frame_width;
  return 0;
}

LRESULT CTTFrame::OnLockUi(WPARAM wparam, LPARAM) {
  // wparam 1 disables the dialog and any other value enables it.
  if (hosted && hosted->IsCreated()) EnableWindow(hosted->GetSafeHwnd(), wparam != 1);
  return 0;
}
