#include "tools/guides/guide_common.h"

#include "model/glyph/meter_info.h"
#include "platform/core/messages.h"
#include "views/glyph/edit_wnd.h"

namespace guide_tools {

void SendMeter(CEditWnd* view, const METER_INFO& info) {
  CWnd* frame = view != nullptr ? view->GetParent() : nullptr;
  if (frame == nullptr) return;
  SendMessage(frame->GetSafeHwnd(), QVTOOL_METER, 0, reinterpret_cast<LPARAM>(&info));
}

void RepaintNow(CEditWnd* view) {
  if (view != nullptr && view->GetSafeHwnd() != nullptr) view->UpdateWindow();
}

void InvalidateBand(CEditWnd* view, int32_t orientation, int32_t from, int32_t to) {
  if (view == nullptr || view->GetSafeHwnd() == nullptr) return;
  RECT c;
  view->GetClientRect(&c);
  RECT r = orientation == 1 ? RECT{c.left, from, c.right, to} : RECT{from, c.top, to, c.bottom};
  view->InvalidateRect(&r, 1);
}

FEEDBACK_CANVAS::FEEDBACK_CANVAS(CANVAS* given, CEditWnd* view) {
  if (given != nullptr) {
    canvas_ = given;
  } else if (view != nullptr && view->GetSafeHwnd() != nullptr) {
    own_.Attach(view->GetSafeHwnd());
    if (own_.dc != nullptr) canvas_ = &own_;
  }
}

FEEDBACK_CANVAS::~FEEDBACK_CANVAS() {
  if (canvas_ == &own_) own_.Detach();
}

}  // namespace guide_tools
