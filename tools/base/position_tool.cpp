// The positioning tool: while the right button is held the cursor is
// hidden and an XOR marker with the snapped design coordinates follows the
// pointer.
#include "tools/base/position_tool.h"

#include <cstdio>
#include <cstring>

#include "model/glyph/glyph.h"
#include "model/glyph/meter_info.h"
#include "platform/core/messages.h"
#include "platform/core/window.h"
#include "platform/core/window_queue.h"
#include "platform/gdi/gdi_text.h"
#include "platform/host/cursors.h"
#include "render/canvas.h"
#include "render/view_resources.h"
#include "tools/base/tool_support.h"
#include "views/glyph/edit_wnd.h"

using namespace tool_support;

// The cursor is hidden at once and cursorHidden_ records it, so that End or the destructor shows
// it again exactly once. SetPosition with eraseOld 0 draws the first marker without erasing
// anything. Capture keeps the moves and the right-button release coming to this window while the
// pointer is outside it.
POSITIONTOOL::POSITIONTOOL(CEditWnd* view, TOOL* previous, UINT, int32_t x, int32_t y) : TOOL(view, previous) {
  position = SHORTPOINT(0, 0);
  ShowCursor(0);
  cursorHidden_ = true;
  active = 1;
  SetPosition(x, y, 0);
  if (view != nullptr && view->GetSafeHwnd() != nullptr) view->SetCapture();
}

POSITIONTOOL::~POSITIONTOOL() {
  // Deleted with the chain while the button is still held: the capture
  // and the cursor go back as at the release.
  if (cursorHidden_) ShowCursor(1);
  // Capture is released only while the tool is still active and the view owns it. After End,
  // active is 0 and the capture is already gone.
  if (active && view != nullptr && view->GetSafeHwnd() != nullptr && GetCapture() == view->GetSafeHwnd())
    ReleaseCapture();
}

void POSITIONTOOL::SetPosition(int32_t x, int32_t y, BOOL eraseOld) {
  if (view == nullptr || !view->HasGlyph()) return;
  SHORTPOINT p = ToDesign(view, x, y);
  // The outline always attracts the marker.
  SnapDesignPoint(*this, p, POINT{x, y}, 0x10);
  FEEDBACK_CANVAS feedback(nullptr, view);
  CANVAS* canvas = feedback.get();
  if (eraseOld) {
    // An unchanged snapped point returns before any drawing, so the marker does not flicker.
    // position already equals p here.
    if (p == position) return;
    // The marker is XOR-drawn, so drawing it again at the old position removes it. This must
    // happen before position is overwritten below.
    if (canvas != nullptr) DrawMarker(*canvas);
  }
  position = p;
  if (canvas != nullptr) DrawMarker(*canvas);
}

// The bitmap and the text both use ROP_XNOR_SOURCE, so two calls at the same position restore the
// pixels. SetPosition, End and Draw rely on that pairing. The 11-pixel bitmap is centred by
// offsetting 5 pixels each way.
void POSITIONTOOL::DrawMarker(CANVAS& canvas) {
  if (view == nullptr || !view->HasGlyph()) return;
  const SHORTPOINT s = view->m_view.ToScreen(position);
  VIEW_RESOURCES* r = ViewResources();
  canvas.SaveDC();
  if (r != nullptr) canvas.DrawBitmap(r->Bitmap(6), s.x - 5, s.y - 5, 11, 11, 0, 0, ROP_XNOR_SOURCE);
  char text[32];
  std::snprintf(text, sizeof text, "%d, %d", int32_t(position.x), int32_t(position.y));
  if (r != nullptr && r->Font(1) != nullptr) canvas.SelectFont(r->Font(1));
  SIZE size{0, 0};
  GetTextExtentPoint32A(canvas.dc, text, int32_t(std::strlen(text)), &size);
  const int32_t half = size.cx / 2;
  // The label is centred under the marker. For example, text 40 pixels wide at s = (100, 200)
  // gives half = 20 and the box (78, 206, 126, 218), which starts 6 pixels below the point and is
  // 12 pixels high.
  const RECT box{s.x - half - 2, s.y + 6, s.x + half + 6, s.y + 18};
  canvas.SetTextColor(0x303030);
  canvas.SetBkColor(0xF0F0F0);
  canvas.SetBkMode(OPAQUE);
  canvas.DrawText(box, text, DT_SINGLELINE | DT_CENTER, 1, ROP_XNOR_SOURCE);
  canvas.RestoreDC();
}

void POSITIONTOOL::OnMouseMove(UINT, int32_t x, int32_t y) {
  if (active) SetPosition(x, y, 1);
}

void POSITIONTOOL::End() {
  // active is cleared first, so later moves and paints no longer draw the marker. The extra
  // DrawMarker call then erases the one left on screen.
  active = 0;
  ReleaseCapture();
  {
    FEEDBACK_CANVAS feedback(nullptr, view);
    if (CANVAS* canvas = feedback.get()) DrawMarker(*canvas);
  }
  if (cursorHidden_) {
    ShowCursor(1);
    // Clearing the flag keeps the destructor from raising the cursor's show count a second time.
    cursorHidden_ = false;
  }
  Finish();
}

void POSITIONTOOL::OnRButtonUp(UINT, int32_t, int32_t) {
  if (active) End();
}

void POSITIONTOOL::OnLButtonDown(UINT flags, int32_t x, int32_t y) {
  // The press reaches the tool below once this one has gone.
  if (view != nullptr) view->PostMessage(WM_LBUTTONDOWN, WPARAM(flags), MAKELPARAM(x, y));
  if (active) End();
}

uint32_t POSITIONTOOL::UpdateMeterInfo(int32_t* x, int32_t* y, char* textX, char* textY) {
  // Once the tool has ended, the read-out falls back to the base tool's.
  if (!active) return TOOL::UpdateMeterInfo(x, y, textX, textY);
  return SendPointMeter(view, view != nullptr ? view->m_glyph : nullptr, position, x, y);
}

void POSITIONTOOL::Draw(CANVAS& canvas) {
  if (active) DrawMarker(canvas);
}
