// The glyph sample window (see sample_window.h).
#include "ui/sample_window.h"

#include <cmath>

#include "model/font/font.h"
#include "model/font/mm_design_space.h"
#include "model/glyph/glyph.h"
#include "platform/gdi/gdi.h"
#include "render/canvas.h"
#include "render/glyph_fill.h"
#include "render/glyph_rasterizer.h"
#include "render/hint_layers.h"
#include "render/mask_layers.h"
#include "render/outline_painter.h"
#include "render/reference_layers.h"
#include "render/view_flags.h"

BEGIN_MESSAGE_MAP(CSampleWnd, CWnd)
  ON_WM_PAINT()
  ON_WM_LBUTTONDOWN()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONUP()
  ON_WM_RBUTTONDOWN()
  ON_MESSAGE(WM_ERASEBKGND, OnEraseBackground)
END_MESSAGE_MAP()

CSampleWnd::CSampleWnd() : viewport(-1, &designVector, kSampleViewFlags, &scaleMap, 0, 0) {
  // The dotted pen the hints are drawn with; the window owns it and deletes it when it goes.
  hintPen = CreatePen(PS_DOT, 0, RGB(180, 220, 180));
}

CSampleWnd::~CSampleWnd() {
  if (hintPen) DeleteObject(hintPen);
}

void CSampleWnd::SetFont(FONT* newFont) {
  font = newFont;
  glyph = nullptr;
  // The master count is held to 1..kMaxMasters, and the vector is made again only when that count
  // changes, so a new font with as many masters keeps the current blend.
  int32_t masters = font && font->design_space ? font->design_space->master_count : 1;
  if (masters < 1) masters = 1;
  if (masters > WEIGHTVECTOR::kMaxMasters) masters = WEIGHTVECTOR::kMaxMasters;
  if (masters != designVector.count) designVector = WEIGHTVECTOR(masters);
}

void CSampleWnd::SetDesignVector(const WEIGHTVECTOR* vector) {
  if (vector) designVector.Copy(vector);
}

void CSampleWnd::Paint() {
  if (!glyph) return;
  RECT client{0, 0, 0, 0};
  if (IsCreated()) GetClientRect(&client);
  const LONGRECT target(client.left, client.top, client.right, client.bottom);
  // Recomputes scaleMap so the whole glyph fills the client area; a missing font or a zero
  // units-per-em falls back to 1000. Before the window exists the target is the empty rectangle.
  glyph->FitToRect(&viewport, scaleMap, 100.0, target, font ? font->glyphs : nullptr, 0,
                   font && font->info.upm ? font->info.upm : 1000);
  if (IsCreated()) Invalidate(TRUE);
}

void CSampleWnd::Redraw() {
  if (IsCreated()) Invalidate(TRUE);
}

void CSampleWnd::DrawOverlay(CANVAS&, const LONGRECT&) {}

// Erasing is reported done without drawing anything, leaving the drawing to OnPaint's buffered
// canvas.
LRESULT CSampleWnd::OnEraseBackground(WPARAM, LPARAM) { return 1; }

void CSampleWnd::OnPaint() {
  PAINTSTRUCT ps;
  BeginPaint(GetSafeHwnd(), &ps);
  {
    CANVAS canvas(CANVAS_PAINT{ps.hdc, ps.fErase, ps.rcPaint});
    canvas.BeginBuffer();
    RECT client;
    GetClientRect(&client);
    const LONGRECT area(client.left, client.top, client.right, client.bottom);
    if (!glyph) {
      canvas.FillLightGray(client);
    } else {
      const GLYPH_LIST* glyphs = font ? font->glyphs : nullptr;
      GLYPH_RASTERIZER ref(glyph);
      ref.rasterOption = rasterOption != 0 ? 1 : 0;
      double slant = 0;
      // The italic angle is in degrees: -12 gives tan(-12°), a slant factor of about -0.21.
      if (slantWithItalicAngle && font && font->info.italic_angle != 0)
        slant = std::tan(font->info.italic_angle * M_PI / 180.0);
      // Hints, links and metrics are drawn before the glyph, so the glyph lies over them.
      if (viewport.layers & VF_HINTS) {
        PaintHints(ref, viewport, canvas, glyph->hints.get(), hintPen, client);
        PaintLinks(ref, viewport, canvas, client);
      }
      if (viewport.layers & VF_METRICS) PaintGlyphMetrics(ref, viewport, canvas, client);
      if (filled) {
        PaintGlyphAntialiased(ref, viewport, canvas, 0, glyphs, slant, 100);
        // For the outline pass over the filled glyph the layer flags are swapped for a fixed set
        // and put back afterwards, so later passes and paints see the window's own flags.
        if (viewport.layers & 0x1) {
          const uint32_t layers = viewport.layers;
          viewport.layers = 0x80000401;
          PaintGlyphOutline(ref, viewport, canvas, nullptr, glyphs, 0, slant);
          viewport.layers = layers;
        }
      } else {
        PaintMasterOutlines(ref, viewport, canvas, glyphs, slant);
      }
    }
    DrawOverlay(canvas, area);
    if (canvas.pixels) {
      canvas.StorePixels();
      canvas.FreePixels();
    }
    if (flatFrame)
      canvas.Frame3DDownFlat(client);
    else
      canvas.Frame3DDown(client);
    canvas.EndBuffer();
  }
  EndPaint(GetSafeHwnd(), &ps);
}

// The rubber band ------------------------------------------------------------------------------

void CSampleWnd::XorBand() {
  // Draws on the window's device context outside WM_PAINT; as the band is XOR-drawn, a second call
  // at the same rectangle erases it.
  HDC dc = ::GetDC(GetSafeHwnd());
  if (!dc) return;
  {
    CANVAS canvas;
    canvas.dc = dc;
    const RECT band{zoomRect.left, zoomRect.top, zoomRect.right, zoomRect.bottom};
    canvas.FocusRect(band);
  }
  ::ReleaseDC(GetSafeHwnd(), dc);
}

void CSampleWnd::OnLButtonDown(UINT, POINT point) {
  if (!glyph || zoomDragging) return;
  // The press starts a zero-size band and captures the mouse, so the release reaches this window
  // even when it happens outside it.
  zoomDragging = 1;
  zoomStart = zoomCurrent = point;
  zoomRect.Set(point.x, point.y, point.x, point.y);
  SetCapture();
  XorBand();
}

void CSampleWnd::OnMouseMove(UINT, POINT point) {
  if (!zoomDragging || (point.x == zoomCurrent.x && point.y == zoomCurrent.y)) return;
  XorBand();
  zoomCurrent = point;
  zoomRect.Set(zoomStart.x, zoomStart.y, point.x, point.y);
  XorBand();
}

void CSampleWnd::OnLButtonUp(UINT, POINT) {
  if (GetCapture() == GetSafeHwnd()) ReleaseCapture();
  if (!glyph || !zoomDragging) return;
  XorBand();
  zoomDragging = 0;
  // A band under 3 pixels either way counts as a click and leaves the view; for example, x from 10
  // to 12 is only 2. The differences are taken in 64 bits.
  if (int64_t(zoomRect.right) - zoomRect.left >= 3 && int64_t(zoomRect.bottom) - zoomRect.top >= 3) {
    ZoomToBand();
    Invalidate(TRUE);
  }
}

void CSampleWnd::OnRButtonDown(UINT, POINT) {
  if (!glyph) return;
  // The right button during a drag cancels it, erasing the band; otherwise it fits the whole glyph
  // again.
  if (zoomDragging) {
    if (GetCapture() == GetSafeHwnd()) ReleaseCapture();
    XorBand();
    zoomDragging = 0;
    return;
  }
  Paint();
}

void CSampleWnd::ZoomToBand() {
  // The band's corners go to design units under the current map, which is then fitted to that
  // design rectangle.
  const __POINT<int32_t, int32_t> a = scaleMap.ToDesign(zoomRect.left, zoomRect.top);
  const __POINT<int32_t, int32_t> b = scaleMap.ToDesign(zoomRect.right, zoomRect.bottom);
  const LONGRECT design(a, b);
  RECT client;
  GetClientRect(&client);
  const LONGRECT target(client.left, client.top, client.right, client.bottom);
  scaleMap.Fit(target, design, 1, 0x22, 1, 0, 1.0);
}
