// Small helpers the guide, hint and link tools share.
#pragma once

#include <cstdint>

#include "render/canvas.h"

class CEditWnd;
struct METER_INFO;

namespace guide_tools {

// The record to the canvas's glyph frame (QVTOOL_METER).
void SendMeter(CEditWnd* view, const METER_INFO& info);
// Paints what the view has invalidated now.
void RepaintNow(CEditWnd* view);
// The screen band [from, to] across the whole client width (horizontal) or
// height (vertical) invalidated with its background erased.
void InvalidateBand(CEditWnd* view, int32_t orientation, int32_t from, int32_t to);

// The canvas feedback goes to: the one given, else one attached to the
// view's window for the object's life.
class FEEDBACK_CANVAS {
 public:
  FEEDBACK_CANVAS(CANVAS* given, CEditWnd* view);
  ~FEEDBACK_CANVAS();
  FEEDBACK_CANVAS(const FEEDBACK_CANVAS&) = delete;
  FEEDBACK_CANVAS& operator=(const FEEDBACK_CANVAS&) = delete;
  // Null when there is nothing to draw on.
  CANVAS* Get() const { return canvas_; }

 private:
  CANVAS own_;
  CANVAS* canvas_ = nullptr;
};

}  // namespace guide_tools
