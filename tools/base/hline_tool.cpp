// The horizontal line tool: one design y dragged with its number in XOR,
// snapped like any y; the release takes a node's exact y on the same
// screen row and hands the index and the value down with code 203.
#include "tools/base/hline_tool.h"

#include "model/glyph/glyph.h"
#include "model/glyph/meter_info.h"
#include "platform/core/messages.h"
#include "platform/core/window.h"
#include "platform/host/cursors.h"
#include "render/canvas.h"
#include "tools/base/tool_support.h"
#include "views/glyph/edit_wnd.h"

using namespace tool_support;

namespace {
constexpr uint32_t kHLineCursorId = 229;
}

HLINETOOL::HLINETOOL(CEditWnd* view, TOOL* previous, int32_t value, HPEN pen, int32_t index, int32_t lineFlags,
                     int32_t otherValue)
    : TOOL(view, previous), value(value), pen(pen), index(index), line_flags(lineFlags), other_value(otherValue) {
  // The cursor is loaded before RefreshCursor so the pointer shows this tool's shape at once.
  LoadToolCursor();
  RefreshCursor();
  active = 1;
  // The line is first drawn here in not-XOR, and every later draw toggles it. The move handler
  // erases and redraws in pairs, and the release and glyph-change paths erase it once, so the
  // screen ends clean.
  DrawFeedback(nullptr);
  // Capture and auto-scroll need a real window; without one the tool still exists but never drags.
  if (view != nullptr && view->GetSafeHwnd() != nullptr) {
    view->SetCapture();
    StartAutoScroll();
  }
}

void HLINETOOL::LoadToolCursor() { cursor = LoadCursor(kHLineCursorId); }

void HLINETOOL::OnMouseMove(UINT, int32_t x, int32_t y) {
  if (!active || view == nullptr) return;
  POINT screen{x, y};
  // The point is clamped to the work area first, so a pointer outside it maps to the edge row
  // before the y is converted and snapped.
  ClampToWorkArea(screen);
  int32_t v = view->ScaleMap().ToDesignY(screen.y);
  SnapValue(v, screen);
  // An unchanged value skips both XOR draws, which avoids flicker on moves within one design unit.
  if (v == value) return;
  DrawFeedback(nullptr);
  value = v;
  DrawFeedback(nullptr);
  // Auto-scroll gets the raw pointer, not the clamped one, so it can tell the pointer left the
  // area.
  if (autoscroll) AutoScroll(x, y, 0, 1);
}

void HLINETOOL::OnLButtonUp(UINT, int32_t, int32_t) {
  if (!active) return;
  // The line is erased while `active` is still set.
  DrawFeedback(nullptr);
  active = 0;
  ReleaseCapture();
  if (view != nullptr && view->HasGlyph()) {
    // A node on the line's screen row gives its exact y.
    GLYPH* g = view->m_glyph;
    // Nodes are compared by screen row, not design y. At a zoom where design 700 and 702 both land
    // on row 120, a drag ending at 701 takes the y of the first such node in index order.
    const int32_t row = view->m_view.ToScreenY(value);
    const int32_t master = view->m_view.masterIndex;
    for (int32_t i = 0; i < g->nodeCount; i++) {
      const NODE* n = g->GetNode(i);
      // A missing node or a master index outside the glyph's masters ends the search and keeps the
      // snapped value.
      if (n == nullptr || master < 0 || master >= g->masterCount) break;
      const int32_t y = n->Point(g->masterCount, 0, master).y;
      if (view->m_view.ToScreenY(y) == row) {
        value = y;
        break;
      }
    }
  }
  StopAutoScroll();
  // The tool finishes only when the tool below answers nonzero; with no tool below, HandOver
  // answers 1.
  if (HandOver() != 0) Finish();
}

void HLINETOOL::OnGlyphChanging(int32_t) {
  if (!active) return;
  // The line is erased and the mouse released, but nothing is handed over. Finish waits for
  // OnGlyphChanged, after the glyph has switched.
  DrawFeedback(nullptr);
  active = 0;
  ReleaseCapture();
  StopAutoScroll();
  abandoned_ = true;
}

void HLINETOOL::OnGlyphChanged() {
  if (!abandoned_) return;
  abandoned_ = false;
  Finish();
}

void HLINETOOL::Draw(CANVAS& canvas) {
  if (active) DrawFeedback(&canvas);
}

uint32_t HLINETOOL::UpdateMeterInfo(int32_t* x, int32_t* y, char* textX, char* textY) {
  if (!active) return TOOL::UpdateMeterInfo(x, y, textX, textY);
  if (x != nullptr) *x = 0;
  // The x read-out is always 0, since only y means anything for a horizontal line.
  if (y != nullptr) *y = value;
  METER_INFO info(view != nullptr ? view->m_glyph : nullptr);
  info.y = value;
  info.mask = METER_Y;
  if ((line_flags & 1) != 0) {
    info.mask = METER_Y | METER_DY;
    // The subtraction is widened to 64 bits so extreme values cannot overflow. For example, a
    // value of 700 with other_value 500 shows dy 200.
    info.dy = int32_t(int64_t(value) - other_value);
  }
  SendMeter(view, info);
  return 2;
}

void HLINETOOL::DrawFeedback(CANVAS* given) {
  if (view == nullptr || !view->HasGlyph()) return;
  FEEDBACK_CANVAS feedback(given, view);
  CANVAS* canvas = feedback.get();
  if (canvas == nullptr) return;
  const int32_t y = view->m_view.ToScreenY(value);
  const RECT clip = DrawingArea(view);
  canvas->SaveDC();
  IntersectClipRect(canvas->dc, clip.left, clip.top, clip.right, clip.bottom);
  if (pen != nullptr) canvas->SelectPen(pen);
  // NOTXORPEN makes a second identical draw restore the pixels, which is what the erase-then-draw
  // pairs rely on.
  canvas->SetROP2(R2_NOTXORPEN);
  canvas->MoveTo(clip.left, y);
  canvas->LineTo(clip.right, y);
  canvas->SetTextColor(0xFFFFFF);
  canvas->SetBkColor(0x808080);
  // The number sits at the left edge of the clip, just above the line, and is drawn reversibly
  // like the line.
  canvas->DrawSmallNumber(clip.left + 1, y - 7, value, 0, ROP_XNOR_SOURCE);
  canvas->RestoreDC();
}

int32_t HLINETOOL::HandOver() {
  if (previous == nullptr) return 1;
  HLINE_RESULT data{index, value};
  // The tool below gets the creator's index unchanged, with the final value after snapping and
  // node matching.
  return previous->OnToolResult(203, &data);
}

// Snapping is done by TOOL::SnapY with the pointer's screen position; derived tools can replace
// this.
BOOL HLINETOOL::SnapValue(int32_t& y, POINT screen) { return SnapY(y, 0, &screen); }
