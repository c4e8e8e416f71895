// The tools' shared helpers (tool_support.h).
#include "tools/base/tool_support.h"

#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/glyph/fa_list.h"
#include "model/glyph/meter_info.h"
#include "model/glyph/viewport.h"
#include "model/options/options.h"
#include "platform/core/keyboard.h"
#include "platform/core/messages.h"
#include "platform/core/window.h"
#include "views/glyph/edit_wnd.h"

namespace tool_support {

HWND FrameOf(const CEditWnd* view) {
  CWnd* parent = view != nullptr ? view->GetParent() : nullptr;
  return parent != nullptr ? parent->GetSafeHwnd() : nullptr;
}

bool InsideClient(const CEditWnd* view, int32_t x, int32_t y) {
  if (view == nullptr || view->GetSafeHwnd() == nullptr) return false;
  RECT c;
  view->GetClientRect(&c);
  // The rectangle is half-open. With a client area 400 pixels wide, x = 399 is inside and x = 400
  // is not.
  return x >= c.left && x < c.right && y >= c.top && y < c.bottom;
}

// The high bit of GetKeyState's result is the down state.
bool KeyHeld(int virtualKey) { return (GetKeyState(virtualKey) & 0x8000) != 0; }

SHORTPOINT ToDesign(const CEditWnd* view, int32_t x, int32_t y) {
  const __POINT<int32_t, int32_t> d = view->ScaleMap().ToDesign(x, y);
  return SHORTPOINT(d.x, d.y);
}

// Without a glyph, the design point is left as given. The metrics snap runs first, and SnapPoint
// then starts from its result, so outline, guide or mask snapping can move the point again.
void SnapDesignPoint(TOOL& tool, SHORTPOINT& design, POINT screen, uint32_t extraFlags) {
  CEditWnd* view = tool.view;
  if (view == nullptr || !view->HasGlyph()) return;
  tool.SnapToMetrics(design, screen);
  FONT* font = view->m_font;
  view->m_glyph->SnapPoint(&view->m_view, GlobalOptions().EditHitDistance,
                           int32_t(view->m_view.layers2 | extraFlags), design, font->guides,
                           font->global_mask, nullptr);
}

void SendMeter(const CEditWnd* view, METER_INFO& info) {
  HWND frame = FrameOf(view);
  if (frame != nullptr) SendMessage(frame, QVTOOL_METER, 1, LPARAM(&info));
}

uint32_t SendPointMeter(const CEditWnd* view, const GLYPH* glyph, SHORTPOINT point, int32_t* x, int32_t* y) {
  if (x != nullptr) *x = point.x;
  if (y != nullptr) *y = point.y;
  METER_INFO info(glyph);
  info.x = point.x;
  info.y = point.y;
  info.mask = METER_X | METER_Y;
  SendMeter(view, info);
  return 3;
}

void EraseScreenRect(CEditWnd* view, const SHORTRECT& rect) {
  GLYPH* g = view != nullptr ? view->m_glyph : nullptr;
  if (g == nullptr) return;
  VIEWPORT* vp = &view->m_view;
  RECT client;
  view->GetClientRect(&client);
  // The viewport's visible area and bounds are reset to the present client area before the
  // deletion, so the rectangle is tested against what the window shows now.
  vp->visible = LONGRECT(client.left, client.top, client.right, client.bottom);
  vp->ResetBounds();
  g->DeletePointsInRect(vp, rect);
  // The audit list and the edit state are cleared only after the deletion has changed the glyph's
  // nodes.
  g->audit.reset();
  g->ResetEditState();
  view->InvalidateMarkedArea();
}

RECT DrawingArea(const CEditWnd* view) {
  RECT c{0, 0, 0, 0};
  if (view != nullptr && view->GetSafeHwnd() != nullptr) view->GetClientRect(&c);
  // Only the top and left edges move in. A client area of (0, 0, 300, 200) gives (1, 1, 300, 200).
  return RECT{c.left + 1, c.top + 1, c.right, c.bottom};
}

FEEDBACK_CANVAS::FEEDBACK_CANVAS(CANVAS* given, CEditWnd* view) : canvas_(given) {
  // A canvas of its own is attached only when none is given and the view has a window. Otherwise
  // canvas_ stays null and get() answers null.
  if (canvas_ == nullptr && view != nullptr && view->GetSafeHwnd() != nullptr) {
    own_.Attach(view->GetSafeHwnd());
    canvas_ = &own_;
  }
}

FEEDBACK_CANVAS::~FEEDBACK_CANVAS() {
  // Only the canvas this object attached is detached; a given canvas stays with whoever supplied
  // it.
  if (canvas_ == &own_) own_.Detach();
}

}  // namespace tool_support
