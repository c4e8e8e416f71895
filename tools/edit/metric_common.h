// What the edit tool's short-lived line and marker tools share: the
// windows they tell (the main window, the glyph frame), the canvas attached
// for XOR feedback outside a paint, and the client rectangle.
#pragma once

#include <cstdint>

#include "model/glyph/meter_info.h"
#include "platform/core/messages.h"
#include "platform/core/window.h"
#include "render/canvas.h"
#include "views/glyph/edit_wnd.h"

namespace edit_subtools {

// QVFRAME_NOTIFY codes these tools send.
inline constexpr WPARAM kNotifyLayer = 2038;          // the layer worked on (0 outline, 1 metrics)
inline constexpr WPARAM kNotifyAnchorsChanged = 2015;  // anchors added or deleted

// Prompts of the sub-tools.
inline constexpr int32_t kPromptBaseline = 22012;
inline constexpr int32_t kPromptLeftMargin = 22013;
inline constexpr int32_t kPromptRightMargin = 22014;
inline constexpr int32_t kPromptCaret = 22032;
inline constexpr int32_t kPromptMarker = 22034;
inline constexpr int32_t kPromptZero = 22037;

inline LRESULT ToMain(UINT message, WPARAM wparam, LPARAM lparam) {
  return ::SendMessage(GetMainWindow(), message, wparam, lparam);
}

inline HWND FrameOf(const CEditWnd* canvas) {
  CWnd* parent = canvas != nullptr ? canvas->GetParent() : nullptr;
  return parent != nullptr ? parent->GetSafeHwnd() : nullptr;
}

// QVTOOL_METER with wparam 1 to the glyph frame.
inline void SendMeter(const CEditWnd* canvas, METER_INFO& info) {
  ::SendMessage(FrameOf(canvas), QVTOOL_METER, 1, reinterpret_cast<LPARAM>(&info));
}

inline RECT ClientOf(const CEditWnd* canvas) {
  RECT r{0, 0, 0, 0};
  canvas->GetClientRect(&r);
  return r;
}

// A CANVAS on the canvas window for the time of one feedback step, or the
// canvas a paint passes in.
class FEEDBACK_CANVAS {
 public:
  FEEDBACK_CANVAS(CEditWnd* window, CANVAS* given) : canvas_(given) {
    if (canvas_ == nullptr) {
      own_.Attach(window->GetSafeHwnd());
      canvas_ = &own_;
    }
  }
  ~FEEDBACK_CANVAS() {
    if (canvas_ == &own_) own_.Detach();
  }
  FEEDBACK_CANVAS(const FEEDBACK_CANVAS&) = delete;
  FEEDBACK_CANVAS& operator=(const FEEDBACK_CANVAS&) = delete;
  CANVAS& operator*() { return *canvas_; }
  CANVAS* operator->() { return canvas_; }
  bool Usable() const { return canvas_->dc != nullptr; }

 private:
  CANVAS own_;
  CANVAS* canvas_;
};

}  // namespace edit_subtools
