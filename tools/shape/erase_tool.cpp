// The eraser: brush wipes and the Ctrl rectangle, one undo point per wipe.
#include "tools/shape/erase_tool.h"

#include <algorithm>

#include "model/glyph/glyph.h"
#include "model/options/options.h"
#include "platform/core/messages.h"
#include "platform/core/window.h"
#include "platform/host/cursors.h"
#include "platform/host/wnd.h"
#include "render/canvas.h"
#include "tools/base/tool_support.h"
#include "views/glyph/edit_wnd.h"

using namespace tool_support;

namespace {
constexpr uint32_t kBrushCursorId = 226;
constexpr uint32_t kRectCursorId = 20009;
constexpr int32_t kErasePrompt = 22003;

// Each notice to the main window goes through here, so a missing main window turns the send into a
// no-op that returns 0.
LRESULT ToMain(UINT message, WPARAM wparam, LPARAM lparam) {
  HWND main = GetMainWindow();
  return main != nullptr ? SendMessage(main, message, wparam, lparam) : 0;
}
}  // namespace

// The rectangle starts empty. Both cursors are loaded before RefreshCursor so that it has one to
// show.
ERASETOOL::ERASETOOL(CEditWnd* view, TOOL* previous) : TOOL(view, previous) {
  ToMain(QVFRAME_NOTIFY, 2038, 0);
  ToMain(QVPROPERTIES_SHOW, 0, LPARAM(view));
  rect = LONGRECT(0, 0, 0, 0);
  LoadToolCursor();
  RefreshCursor();
  rect_mode = 0;
  StartAutoScroll();
}

// A tool destroyed in the middle of a wipe still gives back the mouse capture and stops the
// auto-scroll.
ERASETOOL::~ERASETOOL() {
  if (active) EndWipe();
}

void ERASETOOL::LoadToolCursor() {
  cursor = LoadCursor(kBrushCursorId);
  rect_cursor = LoadCursor(kRectCursorId);
}

void ERASETOOL::ApplyCursor() { SetCursor(rect_mode ? rect_cursor : cursor); }
int32_t ERASETOOL::GetPromptId() { return kErasePrompt; }
BOOL ERASETOOL::CanSwitchToEditTool() { return 1; }
void ERASETOOL::OnKeyDown(UINT, UINT, UINT) {}

// The screen edges are sorted after mapping because the mapping may reverse an axis. The colours
// are set to fixed values so a second call over the same rectangle removes the first drawing.
void ERASETOOL::DrawRect(CANVAS* given) {
  if (view == nullptr) return;
  FEEDBACK_CANVAS feedback(given, view);
  CANVAS* canvas = feedback.get();
  if (canvas == nullptr) return;
  const SCALEMAP& map = view->ScaleMap();
  int32_t x0 = map.ToScreenX(rect.left), x1 = map.ToScreenX(rect.right);
  int32_t y0 = map.ToScreenY(rect.top), y1 = map.ToScreenY(rect.bottom);
  if (x0 > x1) std::swap(x0, x1);
  if (y0 > y1) std::swap(y0, y1);
  canvas->SaveDC();
  canvas->SetTextColor(0x000000);
  canvas->SetBkColor(0xFFFFFF);
  canvas->FocusRect(RECT{x0, y0, x1, y1});
  canvas->RestoreDC();
}

// current_x and current_y keep the raw corner so OnMouseMove can tell whether it moved. For
// example, a start of (100, 50) and a corner of (40, 80) give rect (40, 50, 100, 80).
void ERASETOOL::SetCorners(int32_t x, int32_t y) {
  current_x = x;
  current_y = y;
  rect = LONGRECT(std::min(start_x, x), std::min(start_y, y), std::max(start_x, x), std::max(start_y, y));
}

// The value is normalised to 0 or 1 before the comparison, so a repeated call with the same state
// draws nothing and the XOR rectangle is never doubled.
void ERASETOOL::SetRectMode(int32_t on) {
  on = on ? 1 : 0;
  if (on == rect_mode) return;
  rect_mode = on;
  DrawRect(nullptr);
  ApplyCursor();
}

// The brush is a square of half-width EraseSize in screen pixels around the mouse. For example,
// size 3 at (200, 120) erases (197, 117) to (203, 123).
void ERASETOOL::EraseStep(int32_t x, int32_t y) {
  const int32_t size = GlobalOptions().EraseSize;
  EraseScreenRect(view, SHORTRECT(x - size, y - size, x + size, y + size));
  ToMain(QVGLYPH_SELCHANGED, WPARAM(view->m_glyphIndex), LPARAM(view));
}

// The undo point is saved once at the press, so every brush step and the rectangle of this wipe
// undo together. Ctrl at the press starts a rectangle at the design point instead of erasing.
void ERASETOOL::OnLButtonDown(UINT flags, int32_t x, int32_t y) {
  if (view == nullptr || !view->HasGlyph() || view->m_glyphIndex < 0) return;
  active = 1;
  view->SetCapture();
  ToMain(QVGLYPH_SAVEUNDO, WPARAM(view->m_glyphIndex), 0);
  if ((flags & MK_CONTROL) != 0) {
    const SHORTPOINT p = ToDesign(view, x, y);
    start_x = p.x;
    start_y = p.y;
    SetCorners(p.x, p.y);
    SetRectMode(1);
  } else {
    EraseStep(x, y);
  }
  ApplyCursor();
}

// With the button up, only the cursor follows Ctrl. While wiping, Ctrl either moves the
// rectangle's corner or starts a new rectangle here; letting go of Ctrl removes the rectangle,
// nothing is erased by it, and the brush goes on.
void ERASETOOL::OnMouseMove(UINT flags, int32_t x, int32_t y) {
  const bool ctrl = (flags & MK_CONTROL) != 0;
  if (!active) {
    rect_mode = ctrl ? 1 : 0;
    ApplyCursor();
    return;
  }
  POINT screen{x, y};
  // Only the rectangle corner uses the clamped point; the brush step below erases at the raw x and
  // y.
  ClampToWorkArea(screen);
  const SHORTPOINT p = ToDesign(view, screen.x, screen.y);
  if (ctrl && rect_mode) {
    if (p.x != current_x || p.y != current_y) {
      DrawRect(nullptr);
      SetCorners(p.x, p.y);
      DrawRect(nullptr);
    }
  } else if (ctrl) {
    start_x = p.x;
    start_y = p.y;
    SetCorners(p.x, p.y);
    SetRectMode(1);
  } else {
    SetRectMode(0);
    EraseStep(x, y);
  }
  AutoScroll(x, y, 0, 1);
}

void ERASETOOL::EndWipe() {
  ReleaseCapture();
  active = 0;
  StopAutoScroll();
}

// The rectangle erases only if it is still shown at release. Its font-unit corners are mapped back
// to screen for EraseScreenRect. A change notice follows every wipe.
void ERASETOOL::OnLButtonUp(UINT, int32_t, int32_t) {
  if (!active) return;
  EndWipe();
  if (rect_mode) {
    DrawRect(nullptr);
    const SCALEMAP& map = view->ScaleMap();
    const SHORTPOINT a = map.ToScreenShort(SHORTPOINT(rect.left, rect.top));
    const SHORTPOINT b = map.ToScreenShort(SHORTPOINT(rect.right, rect.bottom));
    EraseScreenRect(view, SHORTRECT(a, b));
  }
  rect_mode = 0;
  ApplyCursor();
  ToMain(QVGLYPH_CHANGED, WPARAM(view->m_glyphIndex), LPARAM(view));
}

// A rectangle that is shown is removed from the screen without erasing anything.
void ERASETOOL::OnGlyphChanging(int32_t) {
  if (!active) return;
  if (rect_mode) DrawRect(nullptr);
  rect_mode = 0;
  EndWipe();
}

// A repaint during a rectangle draws it again, so the next XOR call still removes it.
void ERASETOOL::Draw(CANVAS& canvas) {
  if (active && rect_mode) DrawRect(&canvas);
}
