// The background image tool: handles, drags, nudges and its menu.
#include "tools/base/bitmap_tool.h"

#include <algorithm>
#include <cmath>

#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/glyph/meter_info.h"
#include "model/options/options.h"
#include "platform/core/keyboard.h"
#include "platform/core/messages.h"
#include "platform/host/virtual_keys.h"
#include "platform/core/window.h"
#include "render/view_resources.h"
#include "tools/base/tool_support.h"
#include "views/glyph/edit_wnd.h"

using namespace tool_support;

namespace {

constexpr int32_t kPromptBitmap = 22021;
constexpr int32_t kBitmapMenu = 272;
// A pointer within 4 pixels of a corner's screen position on both axes counts as a hit on that
// corner handle.
constexpr int32_t kHandleTolerance = 4;  // pixels either way
constexpr int32_t kGreyPen = 7;

// This rounds to the nearest integer, and exact halves go to the lower one. ceil(2.5 - 0.5) = 2,
// and ceil(-2.5 - 0.5) = -3.
int32_t RoundHalfUp(double v) { return int32_t(std::ceil(v - 0.5)); }
// This saturates to the int16 range so SHORTRECT coordinates never wrap. 40000 becomes 32767, and
// -40000 becomes -32768.
int16_t Clamp16(int32_t v) { return int16_t(std::clamp(v, -32768, 32767)); }
LRESULT ToMain(UINT message, WPARAM w, LPARAM l) { return SendMessage(GetMainWindow(), message, w, l); }

}  // namespace

BITMAPTOOL::BITMAPTOOL(CEditWnd* view, TOOL* previous) : TOOL(view, previous) {
  saved_rect.SetEmpty();
  rect.SetEmpty();
  if (view != nullptr) {
    if (HWND frame = FrameOf(view)) SendMessage(frame, QVPROPERTIES_SHOW, 0, LPARAM(view));
  }
  tool_id = 19;
  active = 1;
  if (view != nullptr) {
    // A negative master index is treated as master 0.
    master = std::max(view->m_view.masterIndex, 0);
    if (view->m_glyph != nullptr) saved_rect = view->m_glyph->imageRect;
  }
  rect = saved_rect;
  // The frame is drawn in XOR, so this call shows it and the next DrawFrame call erases it.
  // OnMouseMove relies on this pairing to erase before it redraws.
  DrawFrame(nullptr);
}

BITMAPTOOL::~BITMAPTOOL() {
  PostMessage(GetMainWindow(), QVTOOL_CHANGED, 0, 0);
  // A full repaint clears the XOR frame that the tool left on screen.
  if (view != nullptr && view->GetSafeHwnd() != nullptr) view->Invalidate(1);
}

int32_t BITMAPTOOL::GetPromptId() { return kPromptBitmap; }

RECT BITMAPTOOL::ScreenRect(const SHORTRECT& r) const {
  const int32_t ax = view->m_view.ToScreenX(r.left), ay = view->m_view.ToScreenY(r.top);
  const int32_t bx = view->m_view.ToScreenX(r.right), by = view->m_view.ToScreenY(r.bottom);
  // Both corners are mapped and then ordered with min and max. The result has left <= right and
  // top <= bottom whichever way the view's axes run.
  return RECT{std::min(ax, bx), std::min(ay, by), std::max(ax, bx), std::max(ay, by)};
}

void BITMAPTOOL::SaveUndoOnce() {
  // Only the first change in the tool's life saves an undo point. Every later drag, nudge, fit or
  // delete joins that same step, which Cancel rolls back as a whole.
  if (image_undo_saved) return;
  ToMain(QVGLYPH_SAVEUNDO, WPARAM(view->m_glyphIndex), image_undo_kind);
  image_undo_saved = 1;
}

void BITMAPTOOL::Store() {
  // Each edit goes straight into the glyph. There is no separate commit step.
  view->m_glyph->imageRect = rect;
  saved_rect = rect;
}

void BITMAPTOOL::InvalidateBoth(const RECT& before) {
  const RECT after = ScreenRect(rect);
  // The old and new screen boxes are joined and grown by 8 pixels. This covers the corner and
  // centre marks that DrawFrame paints outside the outline.
  RECT both{std::min(before.left, after.left) - 8, std::min(before.top, after.top) - 8,
            std::max(before.right, after.right) + 8, std::max(before.bottom, after.bottom) + 8};
  if (view->GetSafeHwnd() != nullptr) view->InvalidateRect(&both, 1);
}

int32_t BITMAPTOOL::HitHandle(int32_t x, int32_t y) {
  auto near = [&](int32_t px, int32_t py) {
    return std::abs(x - px) <= kHandleTolerance && std::abs(y - py) <= kHandleTolerance;
  };
  const VIEWPORT& v = view->m_view;
  const int32_t x0 = v.ToScreenX(rect.left), y0 = v.ToScreenY(rect.top);
  const int32_t x1 = v.ToScreenX(rect.right), y1 = v.ToScreenY(rect.bottom);
  // Corners are tried in the order 0, 3, 1, 2. On a rectangle smaller than the tolerance, handle 0
  // wins.
  if (near(x0, y0)) return 0;
  if (near(x1, y1)) return 3;
  if (near(x0, y1)) return 1;
  if (near(x1, y0)) return 2;
  if (x < std::min(x0, x1) || x > std::max(x0, x1) || y < std::min(y0, y1) || y > std::max(y0, y1)) return -1;
  const SHORTPOINT p = ToDesign(view, x, y);
  // The offset is the pointer minus the rounded centre in design units. For example, with left 0,
  // right 100 and the pointer at 70, the centre is 50 and the offset is 20.
  grab_offset = SHORTPOINT(Clamp16(p.x - RoundHalfUp((double(rect.left) + rect.right) / 2)),
                           Clamp16(p.y - RoundHalfUp((double(rect.top) + rect.bottom) / 2)));
  return 4;
}

void BITMAPTOOL::OnLButtonDown(UINT, int32_t x, int32_t y) {
  if (view == nullptr || !view->HasGlyph()) return;
  handle = HitHandle(x, y);
  if (handle != -1 && view->GetSafeHwnd() != nullptr) view->SetCapture();
}

void BITMAPTOOL::OnMouseMove(UINT flags, int32_t x, int32_t y) {
  if (handle == -1 || view == nullptr || !view->HasGlyph()) return;
  const GLYPH* g = view->m_glyph;
  SHORTPOINT q = ToDesign(view, x, y);
  SnapDesignPoint(*this, q, POINT{x, y});
  // The centre is the integer midpoint, truncated toward zero. It is taken before the rectangle
  // changes.
  const int32_t cx = (int32_t(rect.left) + rect.right) / 2, cy = (int32_t(rect.top) + rect.bottom) / 2;
  const int32_t w = g->image.width, h = g->image.height;
  const RECT before = ScreenRect(rect);
  // The old frame is erased here. The second DrawFrame call below draws the new one.
  DrawFrame(nullptr);
  if (handle == 4) {
    // Subtracting grab_offset keeps the grabbed point under the pointer. For example, with centre
    // 50, offset 20 and the pointer at 90, dx is 20 and the rectangle shifts by 20.
    const int32_t dx = q.x - cx - grab_offset.x, dy = q.y - cy - grab_offset.y;
    rect = SHORTRECT(Clamp16(rect.left + dx), Clamp16(rect.top + dy), Clamp16(rect.right + dx), Clamp16(rect.bottom + dy));
  } else {
    // The dragged corner and the fixed one, as (x, y) pairs of the rectangle.
    const bool dragLeft = handle == 0 || handle == 1, dragLow = handle == 0 || handle == 2;
    int32_t fx = dragLeft ? rect.right : rect.left, fy = dragLow ? rect.bottom : rect.top;
    int32_t nx = q.x, ny = q.y;
    // With Shift held, the larger of the two ratios (pointer distance from the fixed corner over
    // image size) sets both sides. A pointer behind the fixed corner counts as 0. For example,
    // with a 200x100 image and the pointer at (300, 120) from the fixed corner (0, 0), s is 1.5
    // and the new corner is (300, 150).
    if ((flags & MK_SHIFT) != 0) {
      const int32_t signX = dragLeft ? -1 : 1, signY = dragLow ? -1 : 1;
      const double sx = w != 0 ? std::max(0, (nx - fx) * signX) / double(w) : 1.0;
      const double sy = h != 0 ? std::max(0, (ny - fy) * signY) / double(h) : 1.0;
      const double s = std::max(sx, sy);
      nx = fx + signX * RoundHalfUp(w * s);
      ny = fy + signY * RoundHalfUp(h * s);
    }
    if ((flags & MK_CONTROL) != 0) {
      // With Ctrl held, the fixed corner moves to the mirror of the dragged corner about the old
      // centre. The rectangle then grows or shrinks evenly on both sides.
      fx = 2 * cx - nx;
      fy = 2 * cy - ny;
    }
    // The dragged corner goes back into the same sides it came from, with no reordering. A corner
    // pulled past the fixed one leaves the rectangle reversed.
    const int32_t left = dragLeft ? nx : fx, right = dragLeft ? fx : nx;
    const int32_t low = dragLow ? ny : fy, high = dragLow ? fy : ny;
    rect = SHORTRECT(Clamp16(left), Clamp16(low), Clamp16(right), Clamp16(high));
  }
  DrawFrame(nullptr);
  // The undo point is saved before Store writes the glyph, so it holds the rectangle from before
  // the drag.
  SaveUndoOnce();
  Store();
  InvalidateBoth(before);
}

void BITMAPTOOL::OnLButtonUp(UINT, int32_t, int32_t) {
  ReleaseCapture();
  if (handle == -1) return;
  SaveUndoOnce();
  // The working and saved rectangles are reloaded from the glyph once the drag is over.
  saved_rect = rect = view->m_glyph->imageRect;
  handle = -1;
  if (view->GetSafeHwnd() != nullptr) view->UpdateWindow();
  // The glyph-changed notice goes out once per drag, not on every move.
  ToMain(QVGLYPH_CHANGED, WPARAM(view->m_glyphIndex), LPARAM(view));
}

void BITMAPTOOL::OnLButtonDblClk(UINT, int32_t, int32_t) { Accept(); }

void BITMAPTOOL::OnRButtonDown(UINT, int32_t x, int32_t y) {
  // The context menu is offered only when no drag is in progress.
  if (handle != -1) return;
  CONTEXT_MENU_REQUEST request{x, y, 0, kBitmapMenu, nullptr};
  if (HWND frame = FrameOf(view)) SendMessage(frame, QVFRAME_REQUEST, kFrameRequestContextMenu, LPARAM(&request));
}

void BITMAPTOOL::OnKeyDown(UINT key, UINT repeat, UINT) {
  if (handle != -1) return;
  // Shift multiplies the step by the Shift10 option, and the repeat count is at least 1. With
  // Shift10 at 10 and a repeat of 3, the step is 30.
  const int32_t step = (KeyHeld(VK_SHIFT) ? GlobalOptions().Shift10 : 1) * std::max<int32_t>(int32_t(repeat), 1);
  int32_t dx = 0, dy = 0;
  switch (key) {
    case VK_LEFT: dx = -step; break;
    case VK_RIGHT: dx = step; break;
    // Up raises y and Down lowers it, so y grows upward in this rectangle.
    case VK_UP: dy = step; break;
    case VK_DOWN: dy = -step; break;
    default: return;
  }
  // Flag 8 asks Nudge to resize instead of move.
  Nudge(dx, dy, KeyHeld(VK_CONTROL) ? 8 : 0);
}

void BITMAPTOOL::Nudge(int32_t dx, int32_t dy, int32_t flags) {
  if (handle != -1 || view == nullptr || !view->HasGlyph()) return;
  SaveUndoOnce();
  const RECT before = ScreenRect(rect);
  // Flag 8 moves only the right and bottom edges, so the left and top edges stay put. A plain
  // nudge moves the whole rectangle, and does so only when it is not empty. The undo point is
  // saved either way.
  if ((flags & 8) != 0) {
    rect.right = Clamp16(rect.right + dx);
    rect.bottom = Clamp16(rect.bottom + dy);
  } else if (!rect.IsEmpty()) {
    rect = SHORTRECT(Clamp16(rect.left + dx), Clamp16(rect.top + dy), Clamp16(rect.right + dx), Clamp16(rect.bottom + dy));
  }
  Store();
  handle = -1;
  InvalidateBoth(before);
}

void BITMAPTOOL::OnMasterChanged() {
  if (view == nullptr) return;
  master = std::max(view->m_view.masterIndex, 0);
  if (view->GetSafeHwnd() != nullptr) view->Invalidate(1);
}

void BITMAPTOOL::Draw(CANVAS& canvas) {
  if (active) DrawFrame(&canvas);
}

void BITMAPTOOL::DrawFrame(CANVAS* given) {
  if (view == nullptr || !view->HasGlyph() || rect.IsEmpty()) return;
  FEEDBACK_CANVAS feedback(given, view);
  CANVAS* canvas = feedback.get();
  if (canvas == nullptr) return;
  RECT r = ScreenRect(rect);
  // One pixel is added to the right and bottom edges so the outline includes its far edges.
  r.right += 1;
  r.bottom += 1;
  canvas->SaveDC();
  canvas->SetROP2(R2_XORPEN);
  if (VIEW_RESOURCES* resources = ViewResources()) canvas->SelectPen(resources->Pen(kGreyPen));
  // The null brush draws the rectangle as an outline without filling it.
  SelectObject(canvas->dc, GetStockObject(NULL_BRUSH));
  canvas->Rectangle(r);
  canvas->DrawCornerMarks(r);
  canvas->DrawRectCenterMark(r);
  canvas->RestoreDC();
}

void BITMAPTOOL::Finish() {
  PostMessage(GetMainWindow(), QVTOOL_CHANGED, 0, 0);
  TOOL::Finish();
}

void BITMAPTOOL::Accept() {
  // Clearing active first stops Draw from painting the frame again during Finish.
  active = 0;
  Finish();
}

void BITMAPTOOL::Cancel() {
  // Cancel asks the main window to undo the tool's single undo point if one was saved. Otherwise
  // it does the same as Accept.
  if (image_undo_saved) ToMain(QVGLYPH_UNDO, 0, 0);
  else Accept();
}

// The image scaled so that its ink fits the glyph's box (or, without an
// outline, spans the master's cap height from the origin).
void BITMAPTOOL::Fit() {
  GLYPH* g = view->m_glyph;
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  g->image.GetInkBounds(x1, y1, x2, y2);
  // An image with no ink leaves everything unchanged and saves no undo point.
  if (x1 > x2 || y1 > y2) return;
  SaveUndoOnce();
  FONT* font = view->m_font;
  // The master index is clamped to 0..15 for the font's master table, and to the glyph's last
  // master for FitImage. With no font, the height is 700.
  const int32_t m = std::clamp(master, 0, 15);
  const int32_t height = font != nullptr ? font->hinting_sets.masters[m].cap_height : 700;
  g->FitImage(std::min(m, g->masterCount - 1), font != nullptr ? font->glyphs : nullptr, height);
  saved_rect = rect = g->imageRect;
  if (view->GetSafeHwnd() != nullptr) {
    view->Invalidate(1);
    view->UpdateWindow();
  }
  ToMain(QVGLYPH_CHANGED, WPARAM(view->m_glyphIndex), LPARAM(view));
}

void BITMAPTOOL::DeleteImage() {
  SaveUndoOnce();
  view->m_glyph->DeleteImage();
  Accept();
}

void BITMAPTOOL::DoCommand(UINT id, int32_t) {
  if (view == nullptr || !view->HasGlyph()) return;
  switch (id) {
    // Command 40113 fits the image. The three ids on the next line all delete it. Any other id is
    // ignored.
    case 40113: Fit(); break;
    case 40114: case 32812: case 32871: DeleteImage(); break;
  }
}

void BITMAPTOOL::OnUpdateToolCommand(UINT id, int32_t* enable, int32_t* check) {
  *check = 0;
  *enable = 1;
  const GLYPH* g = view != nullptr ? view->m_glyph : nullptr;
  if (g == nullptr) return;
  // These are the current scale of the rectangle against the image's pixel size. A zero image
  // dimension counts as 1.0. For example, a 100x50 image in a 200x50 rectangle gives sx 2 and sy
  // 1, so both commands are enabled.
  const double sx = g->image.width != 0 ? (int32_t(rect.right) - rect.left) / double(g->image.width) : 1.0;
  const double sy = g->image.height != 0 ? (int32_t(rect.bottom) - rect.top) / double(g->image.height) : 1.0;
  if (id == 40113) *enable = sx != 1.0 || sy != 1.0 ? 1 : 0;
  if (id == 40115) *enable = sx != sy ? 1 : 0;
}

uint32_t BITMAPTOOL::UpdateMeterInfo(int32_t* x, int32_t* y, char* textX, char* textY) {
  if (!active || view == nullptr || view->m_glyph == nullptr) return TOOL::UpdateMeterInfo(x, y, textX, textY);
  // The meter shows the centre, or the corner of the handle being dragged. It returns 3 once it
  // has filled both coordinates.
  int32_t px = (int32_t(rect.left) + rect.right) / 2, py = (int32_t(rect.top) + rect.bottom) / 2;
  switch (handle) {
    case 0: px = rect.left; py = rect.top; break;
    case 1: px = rect.left; py = rect.bottom; break;
    case 2: px = rect.right; py = rect.top; break;
    case 3: px = rect.right; py = rect.bottom; break;
  }
  if (x != nullptr) *x = px;
  if (y != nullptr) *y = py;
  METER_INFO info(view->m_glyph, SHORTPOINT(rect.left, rect.top), SHORTPOINT(rect.right, rect.bottom));
  SendMeter(view, info);
  return 3;
}
