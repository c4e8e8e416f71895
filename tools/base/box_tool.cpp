// The marquee tools: a dotted XOR rectangle dragged in design units and
// handed down in screen units when the button is released.
#include "tools/base/box_tool.h"

#include <utility>

#include "model/glyph/glyph.h"
#include "model/glyph/meter_info.h"
#include "model/options/options.h"
#include "platform/core/messages.h"
#include "platform/core/window.h"
#include "platform/host/cursors.h"
#include "render/canvas.h"
#include "tools/base/tool_support.h"
#include "views/glyph/edit_wnd.h"

using namespace tool_support;

namespace {
constexpr uint32_t kEraseRectCursorId = 20009;
constexpr uint32_t kSelectCursorId = 235;
}  // namespace

BOXTOOL::BOXTOOL(CEditWnd* view, TOOL* previous, const RECT* screenRect, int32_t active) : TOOL(view, previous) {
  box.SetEmpty();
  if (screenRect != nullptr && view != nullptr) {
    // Both corners of the screen rectangle are turned into design units. Without a rectangle,
    // anchor and corner keep their default values.
    anchor = ToDesign(view, screenRect->left, screenRect->top);
    corner = ToDesign(view, screenRect->right, screenRect->bottom);
  }
  finish_on_release = 1;
  this->active = active;
  // An active start draws the box and takes the mouse at once, so the next event can be a move or
  // a release with no press before it.
  if (active && view != nullptr && view->GetSafeHwnd() != nullptr) {
    box = SHORTRECT(anchor, corner);
    DrawFeedback(nullptr);
    view->SetCapture();
    StartAutoScroll();
  }
}

void BOXTOOL::BeginBox(int32_t x, int32_t y) {
  anchor = ToDesign(view, x, y);
  corner = anchor;
  // The box starts with zero size at the press point and is drawn in XOR, so the next DrawFeedback
  // erases it.
  box = SHORTRECT(anchor, corner);
  DrawFeedback(nullptr);
  active = 1;
  view->SetCapture();
  StartAutoScroll();
}

void BOXTOOL::StopBox() {
  if (!active) return;
  // Drawing the XOR box again erases it. The box is not converted and nothing is handed down.
  DrawFeedback(nullptr);
  active = 0;
  ReleaseCapture();
  StopAutoScroll();
}

void BOXTOOL::OnLButtonDown(UINT, int32_t x, int32_t y) {
  if (active) return;
  // A press outside the client area ends the tool instead of starting a box.
  if (!InsideClient(view, x, y)) {
    Finish();
    return;
  }
  BeginBox(x, y);
}

// The call is qualified, so a double-click always uses BOXTOOL's press handling even in derived
// tools.
void BOXTOOL::OnLButtonDblClk(UINT flags, int32_t x, int32_t y) { BOXTOOL::OnLButtonDown(flags, x, y); }

void BOXTOOL::OnMouseMove(UINT, int32_t x, int32_t y) {
  if (!active || view == nullptr) return;
  POINT screen{x, y};
  // The pointer is clamped to the work area before conversion, so the corner cannot run off past
  // it.
  ClampToWorkArea(screen);
  const SHORTPOINT p = ToDesign(view, screen.x, screen.y);
  // An unchanged design point skips the XOR erase and redraw, and skips OnBoxChanged.
  if (p == corner) return;
  // The old box is erased before the corner changes. Erasing after the change would leave a stray
  // outline.
  DrawFeedback(nullptr);
  corner = p;
  box = SHORTRECT(anchor, corner);
  DrawFeedback(nullptr);
  if (autoscroll) AutoScroll(x, y, 0, 1);
  OnBoxChanged();
}

void BOXTOOL::OnLButtonUp(UINT, int32_t, int32_t) {
  if (!active) return;
  DrawFeedback(nullptr);
  active = 0;
  // Design order kept: the second value is the screen y of the lower
  // design edge, the larger one.
  const SCALEMAP& map = view->ScaleMap();
  // The box is converted to screen units in place before HandOver reads it. The int16_t cast
  // truncates coordinates past the int16 range.
  box.left = int16_t(map.ToScreenX(box.left));
  box.top = int16_t(map.ToScreenY(box.top));
  box.right = int16_t(map.ToScreenX(box.right));
  box.bottom = int16_t(map.ToScreenY(box.bottom));
  ReleaseCapture();
  StopAutoScroll();
  // The tool ends only if the receiver answers nonzero and finish_on_release is set. Otherwise it
  // stays for another marquee.
  if (HandOver() != 0 && finish_on_release) Finish();
}

void BOXTOOL::OnGlyphChanging(int32_t) {
  if (!active) return;
  // The drag is stopped during the glyph change, and the flag makes OnGlyphChanged finish the tool
  // afterwards.
  StopBox();
  abandoned_ = true;
}

void BOXTOOL::OnGlyphChanged() {
  if (!abandoned_) return;
  abandoned_ = false;
  Finish();
}

void BOXTOOL::Draw(CANVAS& canvas) {
  if (active) DrawFeedback(&canvas);
}

uint32_t BOXTOOL::UpdateMeterInfo(int32_t* x, int32_t* y, char* textX, char* textY) {
  if (!active) return TOOL::UpdateMeterInfo(x, y, textX, textY);
  if (x != nullptr) *x = corner.x;
  if (y != nullptr) *y = corner.y;
  METER_INFO info(view != nullptr ? view->m_glyph : nullptr, anchor, corner);
  SendMeter(view, info);
  return 3;
}

int32_t BOXTOOL::HandOver() {
  if (previous == nullptr) return 1;
  // The tool below gets code 1 and the box in screen units. Its answer decides whether OnLButtonUp
  // finishes.
  return previous->OnToolResult(1, &box);
}

void BOXTOOL::OnBoxChanged() {}

RECT BOXTOOL::ScreenBox() const {
  const SCALEMAP& map = view->ScaleMap();
  int32_t x0 = map.ToScreenX(box.left), x1 = map.ToScreenX(box.right);
  int32_t y0 = map.ToScreenY(box.top), y1 = map.ToScreenY(box.bottom);
  // The mapping may reverse an axis, so the ends are swapped to give FocusRect an ordered
  // rectangle.
  if (x0 > x1) std::swap(x0, x1);
  if (y0 > y1) std::swap(y0, y1);
  return RECT{x0, y0, x1, y1};
}

void BOXTOOL::DrawFeedback(CANVAS* given) {
  if (view == nullptr) return;
  FEEDBACK_CANVAS feedback(given, view);
  CANVAS* canvas = feedback.get();
  if (canvas == nullptr) return;
  canvas->SaveDC();
  // Black text on a white background gives the focus rectangle its dotted XOR look, which a second
  // draw removes.
  canvas->SetTextColor(0x000000);
  canvas->SetBkColor(0xFFFFFF);
  canvas->FocusRect(ScreenBox());
  canvas->RestoreDC();
}

// ---- The rectangle eraser ----

ERASERECTTOOL::ERASERECTTOOL(CEditWnd* view, TOOL* previous, const RECT& screenRect)
    : BOXTOOL(view, previous, &screenRect, 1) {
  // The eraser takes the tool_id of the tool below, or 0 without one.
  tool_id = previous != nullptr ? previous->tool_id : 0;
  LoadToolCursor();
  RefreshCursor();
}

void ERASERECTTOOL::LoadToolCursor() { cursor = LoadCursor(kEraseRectCursorId); }

int32_t ERASERECTTOOL::GetPromptId() { return 22033; }

int32_t ERASERECTTOOL::HandOver() {
  // The receiver's answer is ignored. Returning 1 means a release always finishes the eraser.
  if (previous != nullptr) previous->OnToolResult(202, &box);
  return 1;
}

// ---- The marquee selection ----

SELECTTOOL::SELECTTOOL(CEditWnd* view, TOOL* previous, const RECT* screenRect, int32_t active)
    : BOXTOOL(view, previous, screenRect, active) {
  tool_id = previous != nullptr ? previous->tool_id : 0;
  LoadToolCursor();
  RefreshCursor();
  if (GlobalOptions().EditShowNodesSelection && view != nullptr) {
    showsMarks_ = true;
    // The layer flags are saved before bit 0x1 is set. The view is repainted only when the bit was
    // clear.
    saved_view_flags = view->m_view.layers;
    if ((view->m_view.layers & 0x1u) == 0) {
      view->m_view.layers |= 0x1u;
      view->Invalidate(1);
    }
  }
}

// The flags are restored on destruction too, which covers a tool that ends without a hand-over.
SELECTTOOL::~SELECTTOOL() { RestoreViewFlags(); }

void SELECTTOOL::LoadToolCursor() { cursor = LoadCursor(kSelectCursorId); }

int32_t SELECTTOOL::GetPromptId() { return 22001; }

int32_t SELECTTOOL::HandOver() {
  // The flags are restored first, so the tool below sees the view's original layers when it gets
  // the box.
  RestoreViewFlags();
  return BOXTOOL::HandOver();
}

void SELECTTOOL::RestoreViewFlags() {
  if (!showsMarks_ || view == nullptr) return;
  // The flags are written back and the view repainted only when the layers changed.
  if (view->m_view.layers != saved_view_flags) {
    view->m_view.layers = saved_view_flags;
    if (view->GetSafeHwnd() != nullptr) view->Invalidate(1);
  }
}
