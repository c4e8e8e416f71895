// TOOL's base behaviour: what every tool of the glyph window inherits.
#include "views/glyph/tool.h"

#include <algorithm>
#include <cmath>

#include "model/font/font.h"
#include "model/font/undo_buffer.h"
#include "model/glyph/glyph.h"
#include "model/glyph/meter_info.h"
#include "model/options/options.h"
#include "platform/core/keyboard.h"
#include "platform/core/messages.h"
#include "platform/core/window.h"
#include "platform/core/window_queue.h"
#include "views/glyph/edit_wnd.h"
#include "views/glyph/frame_tool_hooks.h"

namespace {
// When this bit of the view's layers3 is set, a marquee never hands over to the component tool.
constexpr uint32_t kLockComponentsFlag = 0x80;

// Returns the canvas's parent window, which is the glyph frame. It is null when there is no view
// or no parent.
HWND FrameOf(CEditWnd* view) {
  CWnd* parent = view != nullptr ? view->GetParent() : nullptr;
  return parent != nullptr ? parent->GetSafeHwnd() : nullptr;
}

// True only when the topmost window at the screen pointer is the canvas itself. A window lying
// over the canvas makes it false.
bool PointerOverCanvas(CEditWnd* view) {
  POINT p;
  if (view == nullptr || !GetCursorPos(&p)) return false;
  HWND under = WindowFromPoint(p);
  return under != nullptr && under == view->GetSafeHwnd();
}

}  // namespace

TOOL::TOOL(CEditWnd* view, TOOL* previous) : view(view), previous(previous) {
  // Focus is taken only once the canvas's window exists. A tool built before that does not change
  // the focus.
  if (view != nullptr && view->GetSafeHwnd() != nullptr) view->SetFocus();
}

// StopAutoScroll kills a running timer 98 and repaints any strips still pending.
TOOL::~TOOL() { StopAutoScroll(); }

int32_t TOOL::ComponentFromPoint(POINT) {
  // Hit-testing components comes with the edit and component tools.
  return -1;
}

BOOL TOOL::CanSwitchToEditTool() { return 0; }

BOOL TOOL::OnTimer(UINT_PTR) { return 0; }

void TOOL::GetStatusText(char* buffer, int32_t size) {
  if (buffer != nullptr && size > 0) buffer[0] = 0;
}

void TOOL::UpdatePrompt() {
  SendMessage(GetMainWindow(), QVSTATUS_SETTEXT, WPARAM(GetPromptId()), 0);
}

void TOOL::LoadToolCursor() { cursor = LoadStandardCursor(IDC_ARROW); }

void TOOL::OnLButtonDown(UINT, int32_t, int32_t) {}
void TOOL::OnLButtonUp(UINT, int32_t, int32_t) {}
void TOOL::OnLButtonDblClk(UINT, int32_t, int32_t) {}
void TOOL::OnMouseMove(UINT, int32_t, int32_t) {}
void TOOL::AfterMouseMove(UINT, int32_t, int32_t) {}
void TOOL::OnRButtonDown(UINT, int32_t, int32_t) {}
void TOOL::OnRButtonUp(UINT, int32_t, int32_t) {}
void TOOL::OnRButtonDblClk(UINT, int32_t, int32_t) { Accept(); }
void TOOL::OnKeyDown(UINT, UINT, UINT) {}
void TOOL::OnKeyUp(UINT, UINT, UINT) {}
BOOL TOOL::WantsRButton(UINT, int32_t, int32_t) { return 0; }
void TOOL::OnGlyphChanging(int32_t) { Accept(); }
void TOOL::OnGlyphChanged() {}
BOOL TOOL::OnMouseWheel(UINT, int32_t, int32_t, int32_t) { return active; }

void TOOL::InvalidateRulers(uint32_t strips) {
  if (view == nullptr || !view->HasGlyph() || view->GetSafeHwnd() == nullptr) return;
  RECT client;
  view->GetClientRect(&client);
  for (uint32_t bit : {4u, 8u, 1u, 2u}) {
    if ((strips & bit) == 0) continue;
    if (!view->m_glyph->HasEdgeMarks(&view->m_view, view->m_font->guides, int32_t(bit))) continue;
    RECT strip = client;
    if (bit == 4) strip.bottom = client.top + 14;
    if (bit == 8) strip.top = client.bottom - 14;
    if (bit == 1) strip.right = client.left + 38;
    if (bit == 2) strip.left = client.right - 38;
    view->InvalidateRect(&strip, 1);
  }
}

void TOOL::OnMasterChanged() {}
void TOOL::OnBlendChanged() {}
void TOOL::Refresh() {}
void TOOL::Nudge(int32_t, int32_t, int32_t) {}

void TOOL::ShowContextMenuAtCursor() {
  POINT p{0, 0};
  GetCursorPos(&p);
  // Without a view the point stays in screen coordinates, or at (0, 0) when GetCursorPos fails.
  if (view != nullptr) view->ScreenToClient(&p);
  ShowContextMenu(p.x, p.y);
}

void TOOL::OnActivateView(int32_t state) {
  SendMessage(FrameOf(view), QVTOOLDLG_VISIBLE, WPARAM(state), 0);
  // The base passes the state down the chain. Every stacked tool that keeps this behaviour sends
  // its own QVTOOLDLG_VISIBLE.
  if (previous != nullptr) previous->OnActivateView(state);
}

void TOOL::OnSuspend() {}
BOOL TOOL::HasOwnPaint() { return 0; }
BOOL TOOL::GetPaintBounds(LONGRECT*) { return 0; }
void TOOL::Draw(CANVAS&) {}

void TOOL::ApplyCursor() { SetCursor(cursor); }

void TOOL::RefreshCursor() {
  if (PointerOverCanvas(view)) SetCursor(cursor);
  UpdatePrompt();
}

// A marquee that selected no node but meets components (a diagonal over 4
// pixels, components not locked): the sender is deleted and the component
// tool with those components becomes current over this tool.
bool TOOL::HandMarqueeToComponents(const SHORTRECT& rect) {
  const auto make = FrameToolHooks().makeComponents;
  GLYPH* g = view->m_glyph;
  // The squares are computed in int64_t so they cannot overflow. A squared diagonal of 16 or less
  // is refused. Example: a 3 by 2 box gives 13.
  const int64_t dx = int64_t(rect.right) - rect.left, dy = int64_t(rect.bottom) - rect.top;
  if (make == nullptr || dx * dx + dy * dy <= 16 || g->components == nullptr || g->components->count == 0 ||
      (view->m_view.layers3 & kLockComponentsFlag) != 0)
    return false;
  EXARRAY<int32_t> found;
  g->ComponentsInRect(&view->m_view, rect, found, view->m_font->glyphs);
  if (found.count == 0) return false;
  // The current tool can differ from this one, for instance when a stacked tool sends its result
  // here. That sender is deleted unless it is this tool or the new one.
  TOOL* sender = view->m_tool;
  TOOL* made = make(view, this, found.data, found.count);
  if (made == nullptr) return false;
  view->m_tool = made;
  if (sender != this && sender != made) delete sender;
  PostMessage(GetMainWindow(), QVTOOL_CHANGED, 0, 0);
  return true;
}

int32_t TOOL::OnToolResult(int32_t code, void* data) {
  switch (code) {
    case 1: {
      // Node selection by a marquee (the box in screen units). The hand-over
      // to the component tool when only components lie inside comes with
      // that tool.
      if (view == nullptr || !view->HasGlyph() || data == nullptr) return 1;
      const SHORTRECT& r = *static_cast<const SHORTRECT*>(data);
      VIEWPORT& v = view->m_view;
      v.visible = LONGRECT();
      // The high bit of GetKeyState means Shift is held, which adds to the selection instead of
      // replacing it.
      const int32_t add = (GetKeyState(VK_SHIFT) & 0x8000) != 0 ? 1 : 0;
      const SHORTRECT rect(r.left, r.top, r.right, r.bottom);
      GLYPH* g = view->m_glyph;
      // With EditUndoSelection on, a first SelectInRect call with last argument 1 decides whether
      // a selection undo step is saved for this glyph. This happens before the selecting call
      // below.
      if (GlobalOptions().EditUndoSelection && g->SelectInRect(&v, rect, add, 1) != 0)
        SendMessage(GetMainWindow(), QVGLYPH_SAVEUNDO, WPARAM(view->m_glyphIndex), LPARAM(UNDO_KIND_SELECTION));
      if (g->SelectInRect(&v, rect, add, 0) != 0) {
        // The selection's extent in font units of the current master.
        VIEWPORT unscaled = v;
        // The scale map is cleared on a copy, so the canvas's own view keeps its map.
        unscaled.scaleMap = nullptr;
        SHORTRECT bounds;
        g->GetSelectionBounds(&unscaled, bounds);
        METER_INFO info(g, SHORTPOINT(bounds.left, bounds.top), SHORTPOINT(bounds.right, bounds.bottom));
        info.mask = METER_DX | METER_DY | METER_DISTANCE | METER_ANGLE;
        SendMessage(FrameOf(view), QVTOOL_METER, 1, LPARAM(&info));
        g->ResetEditState();
        view->Invalidate(1);
      } else {
        // When nothing was selected, any current node is cleared against the canvas's client
        // rectangle before the component hand-over is tried.
        if (g->HasCurrentNode()) {
          LONGRECT client(0, 0, 0, 0);
          RECT c;
          view->GetClientRect(&c);
          client = LONGRECT(c.left, c.top, c.right, c.bottom);
          g->SetCurrentItem(&v, 0, -1, 0, client);
          view->InvalidateMarkedArea();
        }
        // HandMarqueeToComponents may have deleted the sender, so 0 goes back to it.
        if (HandMarqueeToComponents(rect)) return 0;
      }
      return 1;
    }
    case 100: {
      if (view == nullptr || data == nullptr) return 1;
      const SHORTRECT& r = *static_cast<const SHORTRECT*>(data);
      const int64_t dx = int64_t(r.right) - r.left;
      const int64_t dy = int64_t(r.bottom) - r.top;
      // A squared diagonal over 3 counts as a zoom box. Example: a 2 by 0 box gives 4 and is
      // fitted to the client area, while a 1 by 1 box gives 2 and zooms in one step at its centre.
      if (dx * dx + dy * dy > 3) {
        SCALEMAP& map = view->ScaleMap();
        __POINT<int32_t, int32_t> a = map.ToDesign(r.left, r.top);
        __POINT<int32_t, int32_t> b = map.ToDesign(r.right, r.bottom);
        // Low to high on both axes, whichever corner came first.
        LONGRECT source(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
        RECT c;
        view->GetClientRect(&c);
        map.Fit(LONGRECT(c.left, c.top, c.right, c.bottom), source, 1, 0x22, 1, 0, 1.0);
        view->Invalidate(1);
        SendMessage(FrameOf(view), QVVIEW_CHANGED, 0, 0);
        PostMessage(GetMainWindow(), QVTOOL_CHANGED, 0, 0);
      } else {
        // The midpoint is summed in int64_t so that two large coordinates cannot overflow.
        // MAKELONG packs x in the low word and y in the high word.
        const int32_t cx = int32_t((int64_t(r.left) + r.right) / 2);
        const int32_t cy = int32_t((int64_t(r.top) + r.bottom) / 2);
        view->ZoomIn(MAKELONG(uint32_t(cx), uint32_t(cy)), 0);
      }
      return 1;
    }
    case 101:
    case 102:
    case 103:
      // Codes 101, 102 and 103 clear ruler marks 1, 2 and 3 in the frame.
      SendMessage(FrameOf(view), QVRULER_CLEARMARK, WPARAM(code - 100), 0);
      return 1;
    default:
      return 1;
  }
}

void TOOL::OnToolCommand(UINT id, int32_t code) {
  if (id == 40001) {
    Accept();
  } else if (id == 40002) {
    Cancel();
  } else {
    DoCommand(id, code);
  }
}

void TOOL::Finish() {
  if (previous != nullptr) {
    // The previous tool takes this tool's cursor handle before it becomes current. When there is
    // no previous tool, m_tool becomes null and no prompt is sent.
    cursor = previous->cursor;
    RefreshCursor();
  }
  if (view != nullptr) view->m_tool = previous;
  if (previous != nullptr) SendMessage(GetMainWindow(), QVSTATUS_SETTEXT, WPARAM(previous->GetPromptId()), 0);
  delete this;
}

void TOOL::DoCommand(UINT, int32_t) {}
void TOOL::Accept() {}
void TOOL::Cancel() {}

// Both pointers must be non-null, because they are written without a check.
void TOOL::OnUpdateToolCommand(UINT, int32_t* enable, int32_t* check) {
  *enable = 0;
  *check = 0;
}

void TOOL::OnUpdateKeyCommand(UINT id, int32_t* enable, int32_t* check) {
  if (previous != nullptr) {
    previous->OnUpdateKeyCommand(id, enable, check);
    return;
  }
  *enable = 0;
  *check = 0;
}

BOOL TOOL::OnCommand(UINT, int32_t, LPARAM) { return 0; }
BOOL TOOL::OnUpdateCommand(UINT, int32_t*, int32_t*) { return 0; }

void TOOL::ShowContextMenu(int32_t x, int32_t y) {
  // The record lives on the stack. This works because SendMessage returns only after the frame has
  // handled it.
  CONTEXT_MENU_REQUEST request{x, y, -1, -1, nullptr};
  SendMessage(FrameOf(view), QVFRAME_REQUEST, WPARAM(kFrameRequestContextMenu), LPARAM(&request));
}

void TOOL::OnExitMenuLoop() {}
BOOL TOOL::OnTabKey() { return 0; }

uint32_t TOOL::UpdateMeterInfo(int32_t* x, int32_t* y, char*, char*) {
  // The pointer in font units, to the frame's read-outs and its meter.
  if (!PointerOverCanvas(view)) return 0;
  POINT p;
  GetCursorPos(&p);
  view->ScreenToClient(&p);
  __POINT<int32_t, int32_t> d = view->ScaleMap().ToDesign(p.x, p.y);
  if (x != nullptr) *x = d.x;
  if (y != nullptr) *y = d.y;
  METER_INFO info(view->m_glyph);
  info.x = d.x;
  info.y = d.y;
  info.mask = METER_X | METER_Y;
  SendMessage(FrameOf(view), QVTOOL_METER, 1, LPARAM(&info));
  return 3;
}

int32_t TOOL::GetPromptId() { return kPromptMoveObjects; }

BOOL TOOL::AutoScroll(int32_t x, int32_t y, BOOL takeCursor, BOOL repaintNow) {
  if (view == nullptr || view->GetSafeHwnd() == nullptr) return 0;
  if (takeCursor) {
    POINT p{0, 0};
    GetCursorPos(&p);
    view->ScreenToClient(&p);
    x = p.x;
    y = p.y;
  }
  RECT c;
  view->GetClientRect(&c);
  // A point inside the client area never scrolls. Outside it, each axis moves toward the inside by
  // half the overshoot, at least 8 pixels, rounded toward zero to an even count. Example: x =
  // c.right + 20 gives -10, x = c.right gives -8, and x = c.left - 23 gives 10.
  if (x >= c.left && x < c.right && y >= c.top && y < c.bottom) return 0;
  auto step = [](int32_t v, int32_t low, int32_t high) -> int32_t {
    int32_t d = 0;
    if (v >= high) {
      d = int32_t((int64_t(high) - v) / 2);
      if (d > -8) d = -8;
    } else if (v < low) {
      d = int32_t((int64_t(low) - v) / 2);
      if (d < 8) d = 8;
    }
    return (d / 2) * 2;
  };
  const int32_t dx = step(x, c.left, c.right);
  const int32_t dy = step(y, c.top, c.bottom);
  if (dx == 0 && dy == 0) return 0;
  // On the first step of a run, bit 0x40000000 is set in the view's layers. The left strip is
  // repainted and recorded in pending_strips so that StopAutoScroll repaints it at the end.
  if (pending_strips == 0) {
    view->m_view.layers |= 0x40000000u;
    pending_strips = 1;
    InvalidateRulers(1);
  }
  SCALEMAP& map = view->ScaleMap();
  // The addition is done in uint32_t, so it wraps instead of overflowing a signed value.
  map.originX = int32_t(uint32_t(map.originX) + uint32_t(dx));
  map.originY = int32_t(uint32_t(map.originY) + uint32_t(dy));
  // The rectangle skips the first client row and column, so those are never scrolled.
  RECT inner{c.left + 1, c.top + 1, c.right, c.bottom};
  ScrollWindow(view->GetSafeHwnd(), dx, dy, &inner, &inner);
  if (repaintNow) view->UpdateWindow();
  // Code 4 is sent when both axes moved, 5 when only x moved, and 6 when only y moved.
  SendMessage(FrameOf(view), QVRULER_CLEARMARK, WPARAM(dx != 0 && dy != 0 ? 4 : (dx != 0 ? 5 : 6)), 0);
  return 1;
}

void TOOL::StartAutoScroll() {
  // A second call resets pending_strips but does not restart a timer that is already running.
  pending_strips = 0;
  if (scroll_timer != 0) return;
  scroll_timer = 1;
  if (view != nullptr && view->GetSafeHwnd() != nullptr) view->SetTimer(kTimerAutoScroll, 100);
}

void TOOL::StopAutoScroll() {
  if (scroll_timer != 0) {
    scroll_timer = 0;
    if (view != nullptr) {
      if (view->GetSafeHwnd() != nullptr) view->KillTimer(kTimerAutoScroll);
      view->m_view.layers &= ~0x40000000u;
    }
  }
  // Pending strips are repainted even when no timer was running.
  if (pending_strips != 0) InvalidateRulers(pending_strips);
  pending_strips = 0;
}

