/*
 * Turns mouse down, move and up into a sideways drag. Down captures the mouse and records x; each
 * move adds the change in x to the scroll offset through DragStripOffset and scrolls the painted
 * pixels by the difference, and up releases the capture.
 */
#include "views/metrics/drag_strip.h"

#include <algorithm>

#include "platform/core/window.h"
#include "platform/gdi/gdi.h"
#include "platform/host/cursors.h"

namespace {

constexpr UINT kGrabCursor = 725;

}  // namespace

int32_t DragStripOffset(int32_t offset, int32_t dx, int32_t range, bool rightToLeft) {
  // The sum is taken in 64 bits so it cannot overflow. Example: offset -10, dx -50 and range 40
  // give -60, clamped to -40; right to left the result lies in 0 .. 40.
  const int64_t moved = int64_t(offset) + dx;
  const int64_t reach = std::max(range, 0);
  return int32_t(rightToLeft ? std::clamp<int64_t>(moved, 0, reach) : std::clamp<int64_t>(moved, -reach, 0));
}

BEGIN_MESSAGE_MAP(CDragStrip, CWnd)
  ON_WM_LBUTTONDOWN()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

void CDragStrip::BeginDrag(int32_t x) {
  if (dragging) return;
  dragging = true;
  lastX = x;
  // Without a window only the state changes.
  if (IsCreated()) {
    SetCapture();
    if (HCURSOR grab = LoadCursor(kGrabCursor)) SetCursor(grab);
  }
}

void CDragStrip::DragTo(int32_t x) {
  if (!dragging || x == lastX) return;
  const int32_t offset = DragStripOffset(scroll, x - lastX, extent, rightToLeft);
  if (offset != scroll) {
    if (IsCreated()) {
      // Only the inside of the one-pixel frame moves.
      RECT inner;
      GetClientRect(&inner);
      inner = RECT{inner.left + 1, inner.top + 1, inner.right - 1, inner.bottom - 1};
      ScrollWindow(GetSafeHwnd(), offset - scroll, 0, &inner, &inner);
    }
    scroll = offset;
  }
  // lastX moves even when the clamp keeps the offset, so the next step counts from where the mouse
  // now is.
  lastX = x;
}

void CDragStrip::EndDrag() {
  if (dragging) ReleaseCapture();
  dragging = false;
}

void CDragStrip::OnLButtonDown(UINT, POINT point) { BeginDrag(point.x); }
void CDragStrip::OnMouseMove(UINT, POINT point) { DragTo(point.x); }
void CDragStrip::OnLButtonUp(UINT, POINT) { EndDrag(); }
