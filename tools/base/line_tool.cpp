// The line tool: a line dragged in not-XOR from a snapped start point; the
// release hands both ends down with code 201.
#include "tools/base/line_tool.h"

#include "model/glyph/glyph.h"
#include "model/glyph/meter_info.h"
#include "outline/edit/pointer_snapping.h"
#include "platform/core/keyboard.h"
#include "platform/core/messages.h"
#include "platform/core/window.h"
#include "render/view_resources.h"
#include "tools/base/tool_support.h"
#include "views/glyph/edit_wnd.h"

using namespace tool_support;

LINETOOL::LINETOOL(CEditWnd* view, TOOL* previous, HCURSOR cursor, const SHORTPOINT* startPoint, int32_t active)
    : TOOL(view, previous) {
  // The properties window is told which view the tool is working in.
  SendMessage(GetMainWindow(), QVPROPERTIES_SHOW, 0, LPARAM(view));
  if (startPoint != nullptr) {
    start = *startPoint;
    if (view != nullptr && view->HasGlyph()) {
      const SHORTPOINT s = view->m_view.ToScreen(start);
      // The given start is snapped using its own screen position, so it lands on the same targets
      // a press there would.
      SnapDesignPoint(*this, start, POINT{s.x, s.y});
    }
  }
  // The end starts equal to the start, so the first feedback draw is a zero-length line.
  end = start;
  this->active = active;
  this->cursor = cursor;
  // Without `active` the tool waits for a press in OnLButtonDown before it captures the mouse.
  if (active && view != nullptr && view->GetSafeHwnd() != nullptr) {
    view->SetCapture();
    StartAutoScroll();
  }
}

SHORTPOINT LINETOOL::SnappedPoint(int32_t x, int32_t y) {
  SHORTPOINT p = ToDesign(view, x, y);
  SnapDesignPoint(*this, p, POINT{x, y});
  return p;
}

void LINETOOL::OnLButtonDown(UINT flags, int32_t x, int32_t y) {
  // A press while already dragging is ignored.
  if (active) return;
  // A press outside the client area finishes the tool without a result.
  if (!InsideClient(view, x, y)) {
    Finish();
    return;
  }
  // Ctrl means opposite things here and when moving. At the press it turns snapping on; while
  // moving it turns snapping off.
  start = (flags & MK_CONTROL) != 0 ? SnappedPoint(x, y) : ToDesign(view, x, y);
  end = start;
  DrawFeedback(nullptr);
  active = 1;
  view->SetCapture();
  StartAutoScroll();
}

void LINETOOL::OnMouseMove(UINT flags, int32_t x, int32_t y) {
  if (!active || view == nullptr) return;
  POINT screen{x, y};
  ClampToWorkArea(screen);
  // While moving, the end is snapped unless Ctrl is held.
  SHORTPOINT p = (flags & MK_CONTROL) == 0 ? SnappedPoint(screen.x, screen.y) : ToDesign(view, screen.x, screen.y);
  if ((flags & MK_SHIFT) != 0) {
    // Shift limits the direction from start to steps of the tool_snap angle: kShortHalfPi with
    // Ctrl, otherwise kShortQuarterPi.
    const double step = (flags & MK_CONTROL) != 0 ? tool_snap::kShortHalfPi : tool_snap::kShortQuarterPi;
    POINT r = ConstrainAngle(nullptr, POINT{start.x, start.y}, POINT{p.x, p.y}, step);
    p = SHORTPOINT(r.x, r.y);
  }
  // An unchanged end skips the erase and redraw pair.
  if (p == end) return;
  DrawFeedback(nullptr);
  end = p;
  DrawFeedback(nullptr);
  if (autoscroll) AutoScroll(x, y, 0, 1);
}

void LINETOOL::OnLButtonUp(UINT, int32_t, int32_t) {
  if (!active) return;
  // The line is erased before `active` drops, so a repaint in between cannot leave a stale copy.
  DrawFeedback(nullptr);
  active = 0;
  ReleaseCapture();
  StopAutoScroll();
  // The tool finishes only on a nonzero answer; with no tool below, HandOver gives 1.
  if (HandOver() != 0) Finish();
}

// The drag ends without HandOver, so the tool below gets no 201. `abandoned_` makes OnGlyphChanged
// finish the tool later.
void LINETOOL::EndUncommitted() {
  DrawFeedback(nullptr);
  active = 0;
  ReleaseCapture();
  StopAutoScroll();
  abandoned_ = true;
}

void LINETOOL::OnGlyphChanging(int32_t) {
  if (active) EndUncommitted();
}

void LINETOOL::OnGlyphChanged() {
  if (!abandoned_) return;
  abandoned_ = false;
  Finish();
}

void LINETOOL::Draw(CANVAS& canvas) {
  if (active) DrawFeedback(&canvas);
}

uint32_t LINETOOL::UpdateMeterInfo(int32_t* x, int32_t* y, char* textX, char* textY) {
  if (!active) return TOOL::UpdateMeterInfo(x, y, textX, textY);
  if (x != nullptr) *x = end.x;
  if (y != nullptr) *y = end.y;
  // The meter gets the full start and end, unlike the y-only horizontal line tool.
  METER_INFO info(view != nullptr ? view->m_glyph : nullptr, start, end);
  SendMeter(view, info);
  return 3;
}

void LINETOOL::DrawFeedback(CANVAS* given) {
  if (view == nullptr || !view->HasGlyph()) return;
  FEEDBACK_CANVAS feedback(given, view);
  CANVAS* canvas = feedback.get();
  if (canvas == nullptr) return;
  const SHORTPOINT a = view->m_view.ToScreen(start);
  const SHORTPOINT b = view->m_view.ToScreen(end);
  const RECT clip = DrawingArea(view);
  canvas->SaveDC();
  IntersectClipRect(canvas->dc, clip.left, clip.top, clip.right, clip.bottom);
  // Pen 0 of the view resources is used when they exist; otherwise the canvas's current pen is
  // used.
  if (VIEW_RESOURCES* r = ViewResources()) canvas->SelectPen(r->Pen(0));
  canvas->SetROP2(R2_NOTXORPEN);
  canvas->MoveTo(a.x, a.y);
  canvas->LineTo(b.x, b.y);
  canvas->RestoreDC();
}

int32_t LINETOOL::HandOver() {
  if (previous == nullptr) return 1;
  // The short coordinates are widened into the 32-bit fields of LINE_RESULT.
  LINE_RESULT data{start.x, start.y, end.x, end.y};
  return previous->OnToolResult(201, &data);
}
