// The drag protocol shared by the guide, hint and link tools.
#include "tools/guides/guide_tool.h"

#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/glyph/meter_info.h"
#include "model/options/options.h"
#include "platform/core/messages.h"
#include "platform/core/window.h"
#include "platform/host/cursors.h"
#include "render/canvas.h"
#include "tools/base/tool_support.h"
#include "tools/guides/guide_common.h"
#include "views/glyph/edit_wnd.h"

HGUIDETOOL::HGUIDETOOL(CEditWnd* view, TOOL* previous, int32_t index)
    : TOOL(view, previous), index(index), master(view->m_view.masterIndex) {
  SendMessage(GetMainWindow(), QVPROPERTIES_SHOW, 0, reinterpret_cast<LPARAM>(view));
  // The tool below's id is kept, so the tool reports the same id as the one it is stacked on.
  if (previous != nullptr) tool_id = previous->tool_id;
  active = 1;
  // The start point is the cursor's current position in client pixels, and the 2-pixel test
  // measures moves from it.
  CaptureStartPoint();
  StartAutoScroll();
  if (view->GetSafeHwnd() != nullptr) view->SetCapture();
}

HGUIDETOOL::~HGUIDETOOL() {
  // The pen is owned by the tool and freed here.
  if (pen != nullptr) DeleteObject(pen);
}

VGUIDETOOL::VGUIDETOOL(CEditWnd* view, TOOL* previous, int32_t index)
    : HGUIDETOOL(view, previous, index) {
  // The base constructor runs with orientation 1; only after it does the tool become vertical.
  orientation = 2;
}

void HGUIDETOOL::LoadToolCursor() { cursor = LoadCursor(kHGuideCursor); }
void VGUIDETOOL::LoadToolCursor() { cursor = LoadCursor(kVGuideCursor); }

GLYPH* HGUIDETOOL::Glyph() const { return view != nullptr ? view->m_glyph : nullptr; }
FONT* HGUIDETOOL::Font() const { return view != nullptr ? view->m_font : nullptr; }
int32_t HGUIDETOOL::GlyphIndex() const { return view != nullptr ? view->m_glyphIndex : -1; }

RECT HGUIDETOOL::Client() const {
  RECT c{0, 0, 0, 0};
  if (view != nullptr && view->GetSafeHwnd() != nullptr) view->GetClientRect(&c);
  return c;
}

void HGUIDETOOL::CaptureStartPoint() {
  POINT p{0, 0};
  GetCursorPos(&p);
  if (view != nullptr && view->GetSafeHwnd() != nullptr) view->ScreenToClient(&p);
  start_point = SHORTPOINT(p.x, p.y);
  not_moved = 1;
}

void HGUIDETOOL::SaveUndoOnce() {
  // Undo and the properties message are sent at most once per tool, however many moves call this.
  if (undo_saved) return;
  undo_saved = 1;
  SendMessage(GetMainWindow(), QVGLYPH_SAVEUNDO, WPARAM(GlyphIndex()), 0);
  SendMessage(GetMainWindow(), QVPROPERTIES_SHOW, 0, reinterpret_cast<LPARAM>(view));
}

void HGUIDETOOL::EndTool() {
  StopAutoScroll();
  if (view != nullptr && GetCapture() == view->GetSafeHwnd()) ReleaseCapture();
  Finish();
}

void HGUIDETOOL::OnMouseMove(UINT, int32_t x, int32_t y) {
  if (!active) return;
  if (not_moved) {
    // With the press at (100, 50), a move to (102, 52) is still ignored, and a move to (103, 50)
    // begins the drag.
    if (std::abs(x - start_point.x) <= 2 && std::abs(y - start_point.y) <= 2) return;
    BeginDrag();
    // BeginDrag of a link tool may end the tool.
    if (!active) return;
    not_moved = 0;
  }
  POINT p{x, y};
  // The point is clamped to the work area before conversion, so the dragged value stays inside it.
  ClampToWorkArea(p);
  const __POINT<int32_t, int32_t> d = view->ScaleMap().ToDesign(p.x, p.y);
  int32_t v = orientation == 1 ? d.y : d.x;
  SnapValue(&v, &p);
  // An unchanged snapped value skips the redraw, which would otherwise erase the XOR feedback.
  if (v == Dragged()) return;
  DrawFeedback(nullptr);
  Dragged() = int16_t(v);
  ApplyValue();
  DrawFeedback(nullptr);
}

void HGUIDETOOL::OnLButtonUp(UINT, int32_t, int32_t) {
  if (GlobalOptions().AutoRemoveHints) {
    // Without a drag, position was never filled, so it is loaded from the element before the
    // outside test.
    if (not_moved) LoadValue();
    const RECT c = Client();
    bool outside;
    if (orientation == 1) {
      const int32_t s = view->m_view.ToScreenY(position.y);
      outside = s < c.top || s > c.bottom;
    } else {
      const int32_t s = view->m_view.ToScreenX(position.x);
      outside = s < c.left || s > c.right;
    }
    if (outside) {
      active = 0;
      // Feedback exists only after a drag began, so it is erased only then.
      if (!not_moved) DrawFeedback(nullptr);
      RemoveElement();
      EndTool();
      return;
    }
  }
  CommitDrag();
  active = 0;
  EndTool();
}

void HGUIDETOOL::OnRButtonDown(UINT, int32_t, int32_t) {
  if (!active) return;
  active = 0;
  if (!not_moved) DrawFeedback(nullptr);
  RemoveElement();
  EndTool();
}

void HGUIDETOOL::Draw(CANVAS& canvas) {
  // Feedback is repainted only once the drag has begun.
  if (!not_moved) DrawFeedback(&canvas);
}

uint32_t HGUIDETOOL::UpdateMeterInfo(int32_t* x, int32_t* y, char* textX, char* textY) {
  if (!active) return TOOL::UpdateMeterInfo(x, y, textX, textY);
  if (x != nullptr) *x = position.x;
  if (y != nullptr) *y = position.y;
  METER_INFO info(Glyph());
  info.x = position.x;
  info.y = position.y;
  info.mask = METER_X | METER_Y;
  tool_support::SendMeter(view, info);
  return orientation == 1 ? 2 : 1;
}

void HGUIDETOOL::OnGlyphChanging(int32_t) {
  active = 0;
  LeaveElement();
  if (previous != nullptr) previous->OnToolResult(orientation == 1 ? kResultHorizontal : kResultVertical, nullptr);
  EndTool();
}

BOOL HGUIDETOOL::SnapValue(int32_t* value, const POINT* screen) {
  // A tool set to exact snapping passes 10 to SnapY or SnapX, and any other tool passes 0.
  const BOOL exact = exact_snap ? 10 : 0;
  return orientation == 1 ? SnapY(*value, exact, screen) : SnapX(*value, exact, screen);
}

// These do nothing here. The guide, hint and link tools give them their work.
void HGUIDETOOL::DrawFeedback(CANVAS*) {}
void HGUIDETOOL::InvalidateElement() {}
void HGUIDETOOL::ApplyValue() {}
void HGUIDETOOL::LoadValue() {}
void HGUIDETOOL::RemoveElement() {}
void HGUIDETOOL::BeginDrag() {}
void HGUIDETOOL::CommitDrag() {}
