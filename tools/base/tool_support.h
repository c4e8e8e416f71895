// What the tools of tools/base share: the frame of a canvas, the client
// test of a press, the pointer snapped to what the view shows, the meter
// record to the frame, and a canvas for XOR feedback drawn outside paint.
#pragma once

#include <cstdint>

#include "model/geometry/point.h"
#include "render/canvas.h"
#include "views/glyph/tool.h"

struct METER_INFO;
class GLYPH;

namespace tool_support {

// The glyph frame: the canvas's parent window, or null.
HWND FrameOf(const CEditWnd* view);
// Whether the client point lies inside the canvas's client rectangle.
bool InsideClient(const CEditWnd* view, int32_t x, int32_t y);
// The key is held as of the message being handled.
bool KeyHeld(int virtualKey);
// The screen point in design units through the canvas's scale map.
SHORTPOINT ToDesign(const CEditWnd* view, int32_t x, int32_t y);
// The design point pulled onto a metrics line or zone edge near the screen
// point (TOOL::SnapToMetrics), then onto what the view snaps to
// (GLYPH::SnapPoint with EditHitDistance, the canvas's snap flags plus
// extraFlags, the font's guides and its mask outline).
void SnapDesignPoint(TOOL& tool, SHORTPOINT& design, POINT screen, uint32_t extraFlags = 0);
// QVTOOL_METER (1, info) to the canvas's frame: the meter bar shows it. A
// first parameter 0 would fill the frame's local dialog bar as well, which
// belongs to the measuring tools; every other tool sends 1.
void SendMeter(const CEditWnd* view, METER_INFO& info);
// A tool's read-out of one design point: x and y receive it, and a record
// with the glyph's reference point and the point (mask 3) goes to the frame.
// Answers 3, both values valid.
uint32_t SendPointMeter(const CEditWnd* view, const GLYPH* glyph, SHORTPOINT point, int32_t* x, int32_t* y);
// The client rectangle less its top row and left column: where feedback
// may draw.
RECT DrawingArea(const CEditWnd* view);
// Removes the nodes and shown control points of the canvas's glyph inside
// the screen rectangle (the view clipped to the client area first), clears
// the glyph's audit list and current node, and repaints the marked area.
void EraseScreenRect(CEditWnd* view, const SHORTRECT& rect);

// A canvas for feedback: the one given, or one attached to the canvas's
// window for the lifetime of this object.
class FEEDBACK_CANVAS {
 public:
  FEEDBACK_CANVAS(CANVAS* given, CEditWnd* view);
  ~FEEDBACK_CANVAS();
  FEEDBACK_CANVAS(const FEEDBACK_CANVAS&) = delete;
  FEEDBACK_CANVAS& operator=(const FEEDBACK_CANVAS&) = delete;
  // Null when no drawing context could be had.
  CANVAS* get() { return canvas_ != nullptr && canvas_->dc != nullptr ? canvas_ : nullptr; }

 private:
  CANVAS own_;
  CANVAS* canvas_;
};

}  // namespace tool_support
