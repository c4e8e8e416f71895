// The zoom tool: a click zooms in a step at the press, a marquee zooms to
// its rectangle through the tool below, Alt and a click zooms out. In
// quick mode (Space and Ctrl held at the start) it stays until either key
// is released.
#include "tools/base/zoom_tool.h"

#include <cstdlib>

#include "model/options/options.h"
#include "platform/core/keyboard.h"
#include "platform/core/window.h"
#include "platform/host/cursors.h"
#include "tools/base/tool_support.h"
#include "views/glyph/edit_wnd.h"

using namespace tool_support;

namespace {
constexpr uint32_t kZoomInCursorId = 1202;
constexpr uint32_t kZoomOutCursorId = 20070;
constexpr int kSpaceKey = 32;

// The point is packed as an lParam is: x in the low word, y in the high word, each cut to 16 bits.
// For example, x = -1 becomes 0xFFFF.
uint32_t PackClientPoint(int32_t x, int32_t y) { return uint32_t(uint16_t(x)) | (uint32_t(uint16_t(y)) << 16); }
}  // namespace

ZOOMTOOL::ZOOMTOOL(CEditWnd* view, TOOL* previous) : BOXTOOL(view, previous, nullptr, 0) {
  click_point = SHORTPOINT(0, 0);
  autoscroll = 0;
  LoadToolCursor();
  quick_kind = 31;
  // Alt held at construction picks the zoom-out cursor from the start.
  zoom_out = KeyHeld(VK_MENU) ? 1 : 0;
  cursor = zoom_out ? zoom_out_cursor : cursor;
  RefreshCursor();
  tool_id = 1;
  ctrl_held = KeyHeld(VK_CONTROL) ? 1 : 0;
  // Quick mode needs both Space (key code 32) and Ctrl. The 100 ms timer then polls Ctrl, in
  // OnTimer.
  quick = KeyHeld(kSpaceKey) && ctrl_held ? 1 : 0;
  if (view != nullptr && view->GetSafeHwnd() != nullptr) view->SetTimer(kTimerZoomQuick, 100);
}

ZOOMTOOL::~ZOOMTOOL() {
  if (view != nullptr && view->GetSafeHwnd() != nullptr) view->KillTimer(kTimerZoomQuick);
}

void ZOOMTOOL::LoadToolCursor() {
  cursor = LoadCursor(kZoomInCursorId);
  zoom_out_cursor = LoadCursor(kZoomOutCursorId);
}

void ZOOMTOOL::ApplyCursor() {
  zoom_out = KeyHeld(VK_MENU) ? 1 : 0;
  SetCursor(zoom_out ? zoom_out_cursor : cursor);
}

int32_t ZOOMTOOL::Tolerance() const {
  const int32_t t = GlobalOptions().EditHitDistance;
  // For example, EditHitDistance 3 gives 5 and 8 gives 8.
  return t < 5 ? 5 : t;
}

void ZOOMTOOL::OnLButtonDown(UINT flags, int32_t x, int32_t y) {
  zoom_out = KeyHeld(VK_MENU) ? 1 : 0;
  // A press starts or continues the marquee when zooming in or when a box is already active. An
  // Alt press while idle zooms out at once, and the tool ends unless it is in quick mode.
  if (active || !zoom_out) {
    click_point = SHORTPOINT(x, y);
    BOXTOOL::OnLButtonDown(flags, x, y);
    return;
  }
  view->ZoomOut(PackClientPoint(x, y));
  if (!quick) Finish();
}

void ZOOMTOOL::OnMouseMove(UINT flags, int32_t x, int32_t y) {
  if (!active) return;
  const int32_t t = Tolerance();
  // Once the pointer strays beyond the tolerance on either axis, the press point is moved far
  // off-screen, so the release no longer counts as a click. The int64 casts keep the subtraction
  // from overflowing.
  if (std::abs(int64_t(x) - click_point.x) > t || std::abs(int64_t(y) - click_point.y) > t)
    click_point = SHORTPOINT(-100, -100);
  BOXTOOL::OnMouseMove(flags, x, y);
}

void ZOOMTOOL::OnLButtonUp(UINT flags, int32_t x, int32_t y) {
  zoom_out = KeyHeld(VK_MENU) ? 1 : 0;
  const int32_t t = Tolerance();
  // For example, with t = 5, a press at (100, 100) and a release at (103, 96) is a click. It zooms
  // in one step at the press point instead of at the release.
  if (!zoom_out && active && std::abs(int64_t(x) - click_point.x) <= t &&
      std::abs(int64_t(y) - click_point.y) <= t) {
    // A click: the marquee goes, one step in at the press.
    StopBox();
    view->ZoomIn(PackClientPoint(click_point.x, click_point.y), 0);
    if (!quick) Finish();
    return;
  }
  // In quick mode, with Ctrl and Space both still held, the tool stays for another marquee;
  // otherwise the box tool finishes on release.
  finish_on_release = quick && KeyHeld(VK_CONTROL) && KeyHeld(kSpaceKey) ? 0 : 1;
  BOXTOOL::OnLButtonUp(flags, x, y);
}

BOOL ZOOMTOOL::OnTimer(UINT_PTR id) {
  if (id != kTimerZoomQuick) return 0;
  // Only Ctrl is polled here; a Space release arrives through OnKeyUp. The tool's own timer
  // answers 1 even outside quick mode, and any other timer answers 0.
  if (quick && !KeyHeld(VK_CONTROL)) {
    StopBox();
    Finish();
  }
  return 1;
}

void ZOOMTOOL::OnKeyUp(UINT key, UINT, UINT) {
  if (quick && (key == UINT(kSpaceKey) || key == UINT(VK_CONTROL))) {
    StopBox();
    Finish();
  }
}

int32_t ZOOMTOOL::GetPromptId() { return 22000; }

int32_t ZOOMTOOL::HandOver() {
  // With no tool below, the answer is 1. Otherwise the box goes down as code 100, and the answer
  // is whatever that tool returns.
  if (previous == nullptr) return 1;
  return previous->OnToolResult(100, &box);
}
