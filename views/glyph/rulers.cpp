/*
 * Paints the glyph window's two rulers and their corner box, and handles presses on them. At paint
 * time each ruler window asks its RULER_SOURCE for the mapping, glyph and master, then hands them
 * to a paint function. That function draws into a buffered canvas: the borders, the advance band,
 * the ticks and numbers from RulerSteps and the tick lists, and bitmap marks at the origin and the
 * advances. A left press marks the ruler as pressed, repaints it inverted and passes it to the
 * guide-tool hook. A right press opens the rulers' menu unless the ruler is pressed. Pens, fonts
 * and bitmaps come from the shared view resources and are null when there are none.
 */
#include "views/glyph/rulers.h"

#include <algorithm>
#include <string>

#include "model/geometry/weights.h"
#include "model/glyph/glyph.h"
#include "platform/host/cursors.h"
#include "render/canvas.h"
#include "render/view_resources.h"
#include "ui/context_menu.h"
#include "views/glyph/frame.h"
#include "views/glyph/guide_tool_hooks.h"
#include "views/glyph/ruler_ticks.h"

namespace {

constexpr int32_t kPenFrame = 0;  // ticks inside the advance, the border towards the canvas
constexpr int32_t kPenOuter = 7;  // ticks outside, the top border
constexpr int32_t kRulerFont = 3;
constexpr int32_t kMarksSheet = 2;    // 9 by 9 metric marks by x offset
constexpr int32_t kCornerSheet = 13;  // the corner's picture
constexpr COLORREF kAdvanceBand = 0xF0F5F5;

// Screen positions of font values far outside the window stay in range.
int32_t ScreenX(const SCALEMAP& map, int64_t x) {
  // Tick positions are computed as index * 10 in 64 bits and can leave the int32 range, so they
  // are clamped before mapping.
  return map.ToScreenX(int32_t(std::clamp<int64_t>(x, INT32_MIN, INT32_MAX)));
}
int32_t ScreenY(const SCALEMAP& map, int64_t y) {
  return map.ToScreenY(int32_t(std::clamp<int64_t>(y, INT32_MIN, INT32_MAX)));
}

RECT Normalised(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  return RECT{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
}

// Each resource getter returns null when no view resources exist.
HPEN Pen(int32_t i) {
  VIEW_RESOURCES* res = ViewResources();
  return res ? res->Pen(i) : nullptr;
}
HFONT Font(int32_t i) {
  VIEW_RESOURCES* res = ViewResources();
  return res ? res->Font(i) : nullptr;
}
HBITMAP Sheet(int32_t i) {
  VIEW_RESOURCES* res = ViewResources();
  return res ? res->Bitmap(i) : nullptr;
}

void Line(CANVAS& canvas, int32_t pen, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  canvas.SelectPen(Pen(pen));
  canvas.MoveTo(x0, y0);
  canvas.LineTo(x1, y1);
}

int32_t RulerMaster(const RULER_VIEW& view) {
  // A negative master (blended masters), or one at or past the glyph's master count, falls back to
  // master 0.
  const int32_t m = view.master < 0 ? 0 : view.master;
  return view.glyph && m < view.glyph->masterCount ? m : 0;
}

CANVAS_PAINT PaintRecord(HDC dc, const RECT& client) {
  CANVAS_PAINT paint;
  paint.hdc = dc;
  paint.rcPaint = client;
  return paint;
}

}  // namespace

void PaintHorizontalRuler(HDC dc, const RECT& client, const RULER_VIEW& view, int32_t pressed) {
  CANVAS canvas(PaintRecord(dc, client));
  canvas.BeginBuffer();
  RECT r = client;
  Line(canvas, kPenOuter, r.left, r.top, r.right + 1, r.top);
  Line(canvas, kPenFrame, r.left, r.bottom - 1, r.right + 1, r.bottom - 1);
  // Everything below is drawn under the top border line.
  r.top += 1;
  if (view.map && view.glyph) {
    const SCALEMAP& map = *view.map;
    // The font range comes from the window's edges. Taking min and max keeps it ordered when the
    // mapping runs right to left.
    const int32_t xl = map.ToDesignX(r.left), xr = map.ToDesignX(r.right);
    canvas.SaveDC();
    canvas.SelectFont(Font(kRulerFont));
    canvas.SetBkMode(TRANSPARENT);
    const int32_t o = map.ToScreenX(0);
    const int32_t a = map.ToScreenX(view.glyph->advance[RulerMaster(view)].x);
    // The band covers the screen x range between the origin and the advance, inset one pixel at
    // top and bottom. It is skipped when both map to the same pixel.
    if (o != a) canvas.FillColor(RECT{std::min(o, a), r.top + 1, std::max(o, a), r.bottom - 1}, kAdvanceBand);
    const RULER_STEPS steps = RulerSteps(map, false);
    for (const RULER_TICK& tick : HorizontalRulerTicks(std::min(xl, xr), std::max(xl, xr), steps)) {
      const int32_t x = ScreenX(map, int64_t(tick.index) * 10);
      // Ticks strictly between the origin and advance positions, in that order, use the frame pen.
      const int32_t pen = o < x && x < a ? kPenFrame : kPenOuter;
      if (tick.kind == RULER_TICK_LONG) {
        const int32_t next = ScreenX(map, (int64_t(tick.index) + steps.labelStep) * 10);
        // The text's bitmap turns black on white before it is ANDed in.
        canvas.SetColors(0x000000, 0xFFFFFF);
        // The number sits between 2 pixels right of its tick and 1 pixel before the next numbered
        // tick, and keeps 7 pixels clear of the bottom. Normalised keeps the rectangle valid when
        // the next tick maps to the left.
        canvas.DrawText(Normalised(x + 2, r.top, next - 1, r.bottom - 7), std::to_string(int64_t(tick.index) * 10).c_str(),
                        DT_SINGLELINE, 1, SRCAND);
        Line(canvas, pen, x, r.top + 4, x, r.bottom);
      } else {
        // Medium ticks are 8 pixels long and short ones 6, while long ticks run from 4 pixels
        // below the top.
        Line(canvas, pen, x, r.bottom - (tick.kind == RULER_TICK_MEDIUM ? 8 : 6), x, r.bottom);
      }
    }
    // The origin and advance marks stand on the bottom border.
    canvas.DrawBitmap(Sheet(kMarksSheet), o - 4, r.bottom - 10, 9, 9, 108, 0, SRCCOPY);
    canvas.DrawBitmap(Sheet(kMarksSheet), a - 4, r.bottom - 10, 9, 9, 117, 0, SRCCOPY);
    canvas.RestoreDC();
  }
  // Pressed inverts everything below the top border.
  if (pressed) canvas.InvertRect(r);
  canvas.EndBuffer();
}

void PaintVerticalRuler(HDC dc, const RECT& client, const RULER_VIEW& view, int32_t pressed) {
  CANVAS canvas(PaintRecord(dc, client));
  canvas.BeginBuffer();
  const RECT r = client;
  Line(canvas, kPenFrame, r.right - 1, r.top, r.right - 1, r.bottom);
  if (view.map && view.glyph) {
    const SCALEMAP& map = *view.map;
    const int32_t y0 = map.ToDesignY(r.top), y1 = map.ToDesignY(r.bottom);
    const int32_t ymin = std::min(y0, y1), ymax = std::max(y0, y1);
    canvas.SaveDC();
    canvas.SelectFont(Font(kRulerFont));
    // The numbers get an opaque white background here, unlike on the horizontal ruler.
    canvas.SetBkMode(OPAQUE);
    canvas.SetBkColor(0xFFFFFF);
    const int32_t master = RulerMaster(view);
    const int32_t b0 = map.ToScreenY(0);
    const int32_t av = map.ToScreenY(view.glyph->advance[master].y);
    const int32_t vs = map.ToScreenY(view.glyph->vsb[master]);
    // The band runs between the screen positions of the advance's y and the vertical side bearing.
    // It is skipped when the advance maps onto the baseline.
    if (av != b0) canvas.FillColor(Normalised(r.left + 1, av, r.right - 2, vs), kAdvanceBand);
    const RULER_STEPS steps = RulerSteps(map, true);
    for (const RULER_TICK& tick : VerticalRulerTicks(ymin, ymax, steps)) {
      const int32_t y = ScreenY(map, int64_t(tick.index) * 10);
      // Ticks strictly between the screen positions of 0 and the advance's y, in that order, use
      // the frame pen.
      const int32_t pen = b0 < y && y < av ? kPenFrame : kPenOuter;
      if (tick.kind == RULER_TICK_LONG) {
        const int32_t next = ScreenY(map, (int64_t(tick.index) + steps.labelStep) * 10);
        // The text's bitmap turns black on white before it is ANDed in.
        canvas.SetColors(0x000000, 0xFFFFFF);
        // The number fills the gap between the next numbered tick and this one, aligned to the
        // bottom right, so it sits just above its own tick.
        canvas.DrawText(Normalised(r.left, next + 1, r.right - 2, y - 1),
                        std::to_string(int64_t(tick.index) * 10).c_str(), DT_SINGLELINE | DT_BOTTOM | DT_RIGHT, 1,
                        SRCAND);
        Line(canvas, pen, r.left + 4, y, r.right, y);
      } else {
        Line(canvas, pen, r.right - (tick.kind == RULER_TICK_MEDIUM ? 9 : 7), y, r.right, y);
      }
    }
    HBITMAP marks = Sheet(kMarksSheet);
    // The origin mark is always drawn, while the advance and side-bearing marks are skipped where
    // they coincide with it.
    canvas.DrawBitmap(marks, r.right - 1 - 9, b0 - 4, 9, 9, 126, 0, SRCCOPY);
    if (av != b0) canvas.DrawBitmap(marks, r.right - 1 - 9, av - 4, 9, 9, 135, 0, SRCCOPY);
    if (vs != b0) canvas.DrawBitmap(marks, r.right - 1 - 9, vs - 4, 9, 9, 144, 0, SRCCOPY);
    canvas.RestoreDC();
  }
  if (pressed) canvas.InvertRect(r);
  canvas.EndBuffer();
}

void PaintRulerCorner(HDC dc, const RECT& client, int32_t pressed) {
  CANVAS canvas(PaintRecord(dc, client));
  // The corner gets a white fill, its 12 by 12 picture and a frame along the bottom, right and top
  // edges.
  canvas.FillWhite(client);
  canvas.DrawBitmap(Sheet(kCornerSheet), client.left + 2, client.top + 2, 12, 12, 0, 0, SRCCOPY);
  canvas.SelectPen(Pen(kPenFrame));
  canvas.MoveTo(client.left, client.bottom - 1);
  canvas.LineTo(client.right - 1, client.bottom - 1);
  canvas.LineTo(client.right - 1, client.top);
  canvas.LineTo(client.left - 1, client.top);
  // Only the inside of that frame is inverted when pressed.
  if (pressed) canvas.InvertRect(RECT{client.left + 1, client.top + 1, client.right - 1, client.bottom - 1});
}

BEGIN_MESSAGE_MAP(CRulerWnd, CWnd)
ON_WM_PAINT()
ON_WM_LBUTTONDOWN()
ON_WM_RBUTTONDOWN()
END_MESSAGE_MAP()

BOOL CRulerWnd::Create(CWnd* frame, const RECT& rect, UINT id) {
  if (!CWnd::Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, rect, frame, id)) return 0;
  // Create calls the subclass's CursorResource, so each ruler gets its own cursor.
  SetClassCursor(LoadCursor(CursorResource()));
  return 1;
}

// Without a source, the default view has no mapping and no glyph, so the rulers draw only their
// borders and frame.
RULER_VIEW CRulerWnd::View() const { return source_ ? source_->GetRulerView() : RULER_VIEW(); }

void CRulerWnd::OnPaint() {
  PAINTSTRUCT ps;
  HDC dc = ::BeginPaint(GetSafeHwnd(), &ps);
  // If BeginPaint yields no device context, nothing is painted.
  if (!dc) return;
  RECT client;
  GetClientRect(&client);
  PaintRuler(dc, client);
  ::EndPaint(GetSafeHwnd(), &ps);
}

void CRulerWnd::OnLButtonDown(UINT flags, POINT) {
  auto* frame = dynamic_cast<CEditFrame*>(GetParent());
  const auto start = GuideToolHooks().rulerPress;
  // The press is ignored unless the parent is a CEditFrame showing a glyph and a ruler-press hook
  // is installed. The inverted ruler is repainted at once, before the hook starts the drag.
  if (frame == nullptr || !frame->HasGlyph() || start == nullptr) return;
  m_pressed = 1;
  Invalidate(1);
  UpdateWindow();
  start(frame, Place(), flags);
}

void CRulerWnd::OnRButtonDown(UINT flags, POINT point) {
  (void)flags;
  // Right presses are ignored while a drag holds the ruler pressed.
  if (m_pressed) return;
  ClientToScreen(&point);
  // The menu opens at the press point converted to screen coordinates, with the parent frame
  // passed to it.
  ShowContextMenu(kRulersMenu, 0, point.x, point.y, -1, GetParent());
}

// Each window paints with its own pressed state, and the two rulers also pass the view current at
// paint time.
void HRULER::PaintRuler(HDC dc, const RECT& client) { PaintHorizontalRuler(dc, client, View(), m_pressed); }
void VRULER::PaintRuler(HDC dc, const RECT& client) { PaintVerticalRuler(dc, client, View(), m_pressed); }
void LEFTTOP::PaintRuler(HDC dc, const RECT& client) { PaintRulerCorner(dc, client, m_pressed); }
