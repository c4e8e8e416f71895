// The hand tool: pans the canvas by whole even pixel steps, scrolling the
// pixels it has and repainting only what comes into view.
#include "tools/base/hand_tool.h"

#include "platform/core/messages.h"
#include "platform/core/window.h"
#include "platform/host/cursors.h"
#include "tools/base/tool_support.h"
#include "views/glyph/edit_wnd.h"

using tool_support::FrameOf;

HANDTOOL::HANDTOOL(CEditWnd* view, TOOL* previous, int32_t active) : TOOL(view, previous) {
  POINT p{0, 0};
  // The pan starts from the current cursor in client coordinates. This covers a hand tool that is
  // active from creation and never sees a press.
  GetCursorPos(&p);
  if (view != nullptr && view->GetSafeHwnd() != nullptr) view->ScreenToClient(&p);
  last_point = p;
  this->active = active;
  quick_kind = 27;
  LoadToolCursor();
  RefreshCursor();
  if (active && view != nullptr && view->GetSafeHwnd() != nullptr) view->SetCapture();
}

void HANDTOOL::LoadToolCursor() { cursor = LoadCursor(kHandCursorId); }

void HANDTOOL::OnLButtonDown(UINT, int32_t x, int32_t y) {
  if (active) return;
  if (!tool_support::InsideClient(view, x, y)) {
    Finish();
    return;
  }
  // The pan starts where the button went down.
  last_point = POINT{x, y};
  pending_strips = 0;
  active = 1;
  view->SetCapture();
}

void HANDTOOL::OnMouseMove(UINT, int32_t x, int32_t y) {
  if (!active || view == nullptr) return;
  POINT p{x, y};
  ClampToWorkArea(p);
  if (p.x == last_point.x && p.y == last_point.y) return;
  // Even steps towards zero keep the dotted patterns of the view in phase.
  const int32_t dx = int32_t((int64_t(p.x) - last_point.x) / 2 * 2);
  const int32_t dy = int32_t((int64_t(p.y) - last_point.y) / 2 * 2);
  if (dx == 0 && dy == 0) return;
  // On the first real step, layer bit 0x40000000 is set and the rulers are invalidated and painted
  // once.
  if (pending_strips == 0) {
    view->m_view.layers |= 0x40000000u;
    pending_strips = 1;
    StripOwner()->InvalidateRulers(1);
    view->UpdateWindow();
  }
  last_point.x += dx;
  last_point.y += dy;
  SCALEMAP& map = view->ScaleMap();
  // The origin is shifted through unsigned arithmetic, so an overflow wraps instead of being
  // undefined.
  map.originX = int32_t(uint32_t(map.originX) + uint32_t(dx));
  map.originY = int32_t(uint32_t(map.originY) + uint32_t(dy));
  const RECT inner = tool_support::DrawingArea(view);
  // The existing pixels in the drawing area are scrolled, and UpdateWindow then paints only the
  // strip that was uncovered.
  ScrollWindow(view->GetSafeHwnd(), dx, dy, &inner, &inner);
  view->UpdateWindow();
  // The ruler mark clear code is 4 when both axes moved, 5 for x only and 6 for y only.
  SendMessage(FrameOf(view), QVRULER_CLEARMARK, WPARAM(dx != 0 && dy != 0 ? 4 : (dx != 0 ? 5 : 6)), 0);
}

void HANDTOOL::OnLButtonUp(UINT, int32_t, int32_t) {
  if (!active) return;
  active = 0;
  ReleaseCapture();
  if (view != nullptr) {
    // The pan layer bit is cleared, and the rulers are invalidated only if a step was taken during
    // this drag.
    view->m_view.layers &= ~0x40000000u;
    if (pending_strips != 0) {
      StripOwner()->InvalidateRulers(pending_strips);
      view->UpdateWindow();
    }
  }
  pending_strips = 0;
  Finish();
}

// Paint questions go to the tool below, since the hand tool draws nothing of its own.
BOOL HANDTOOL::HasOwnPaint() { return previous != nullptr ? previous->HasOwnPaint() : 0; }

BOOL HANDTOOL::GetPaintBounds(LONGRECT* bounds) {
  return previous != nullptr ? previous->GetPaintBounds(bounds) : 0;
}

int32_t HANDTOOL::GetPromptId() { return 0; }
