// The reference layers: background image, grid, vertical metrics, alignment
// zones, em box and glyph metrics.
#include "render/reference_layers.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "model/font/font.h"
#include "model/geometry/rounding.h"
#include "model/glyph/glyph.h"
#include "model/options/options.h"
#include "render/layer_common.h"

using namespace layers;

namespace {

// Serves as the background colour of the pattern lines in the vertical metrics.
constexpr COLORREF kWhite = 0xFFFFFF;

// Saturates a 64-bit value to the 32-bit range: 3,000,000,000 becomes 2,147,483,647 rather than
// wrapping negative.
int32_t Clamp32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// The PostScript hinting values of the view's master, or of the blend.
PS_HINTING ViewHinting(const VIEWPORT& view, const FONT& font) {
  // A negative master index means the view shows a blend: with weights, the hinting values are
  // interpolated into a local copy; without weights, master 0 stands in.
  if (view.masterIndex < 0) {
    PS_HINTING blended;
    if (view.weights) return font.hinting_sets.Interpolate(blended, *view.weights);
    return font.hinting_sets.masters[0];
  }
  // The index is capped at 15, so a larger master index reads the last of the 16 sets.
  return font.hinting_sets.masters[std::min(view.masterIndex, 15)];
}

}  // namespace

// Worked through: step 10 at scale 0.25 gives 10 / 2.5 = 4, so lines fall every 40 units, which is
// 10 pixels. At scale 5, 10 / 50 rounds to 0, and the plain step is kept. A scale of 0 also yields
// the step.
int32_t GridSpacing(int32_t step, double scale) {
  if (step <= 0) step = 1;
  const double product = std::fabs(scale) * step;
  const int64_t k = product > 0 ? RoundToInt(10.0 / product) : 0;
  return k > 0 ? Clamp32(k * step) : step;
}

void PaintBackgroundImage(const GLYPH_RASTERIZER& ref, const VIEWPORT& view, CANVAS& canvas) {
  const GLYPH* glyph = ref.glyph;
  // An image rectangle whose left edge is SHORTRECT::kEmptyMin counts as having no image, as does
  // an absent image.
  if (glyph == nullptr || !(view.layers & VF_BITMAP)) return;
  if (glyph->imageRect.left == SHORTRECT::kEmptyMin || !glyph->image.IsPresent()) return;
  SAVED_DC saved(canvas);
  // Design y grows upward, so b (right, bottom) has the smaller screen y; b.y is the top edge and
  // a.y - b.y the height.
  const LPOINT a = Screen(view, glyph->imageRect.left, glyph->imageRect.top);
  const LPOINT b = Screen(view, glyph->imageRect.right, glyph->imageRect.bottom);
  const IMAGE& image = glyph->image;
  // A one-plane, one-bit bitmap. The DC's text and background colours set below supply its two
  // colours, with the mask background while the mask is being edited.
  HBITMAP bitmap = CreateBitmap(image.width, image.height, 1, 1, image.data);
  // SAVED_DC is already constructed here, so its destructor restores the DC on this early return
  // too.
  if (bitmap == nullptr) return;
  const OPTIONS& o = GlobalOptions();
  canvas.SetTextColor(o.ColorBitmap & 0xFFFFFF);
  canvas.SetBkColor((glyph->maskEditing ? o.ColorBackgroundMask : o.ColorBackground) & 0xFFFFFF);
  const double sx = view.scaleMap ? view.scaleMap->scaleX : 1.0;
  const double sy = view.scaleMap ? view.scaleMap->scaleY : 1.0;
  // Above one pixel per unit, the image moves back half a unit so that its pixels centre on their
  // design coordinates. At scale 8, left moves 4 pixels left and top 4 pixels up.
  const int32_t left = std::fabs(sx) > 1 ? Clamp32(int64_t(a.x) - int32_t(sx / 2)) : a.x;
  const int32_t top = std::fabs(sy) > 1 ? Clamp32(int64_t(b.y) - int32_t(sy / 2)) : b.y;
  const RECT source{0, 0, image.width, image.height};
  canvas.StretchBitmap(bitmap, left, top, Clamp32(int64_t(b.x) - a.x), Clamp32(int64_t(a.y) - b.y), source,
                       SRCCOPY);
  // The bitmap is only needed for the stretch, so it is freed straight after it.
  DeleteObject(bitmap);
}

void PaintGrid(const GLYPH_RASTERIZER&, const VIEWPORT& view, CANVAS& canvas, const RECT& client) {
  if (!(view.layers & VF_GRID) || view.scaleMap == nullptr) return;
  SAVED_DC saved(canvas);
  // The view's extent serves as the grid step on each axis, widened by GridSpacing until the lines
  // stand about ten pixels apart.
  const int64_t sx = GridSpacing(view.extent.x, view.scaleMap->scaleX);
  const int64_t sy = GridSpacing(view.extent.y, view.scaleMap->scaleY);
  const LONGRECT design = view.RectToDesign(LONGRECT(client.left, client.top, client.right, client.bottom));
  const COLORREF color = GlobalOptions().ColorGrid & 0xFFFFFF;
  canvas.SetTextColor(color);
  // Division truncates toward zero, so the loop starts one step early to cover the visible edge.
  // With left -35 and spacing 20, i starts at -2, drawing a line at -40.
  for (int64_t i = design.left / sx - 1; i <= design.right / sx + 1; i++) {
    const int32_t x = view.ToScreenX(Clamp32(sx * i));
    // Each line is a one-pixel fill, extended a pixel past the client on both ends.
    canvas.FillColor(RECT{x, client.top - 1, x + 1, client.bottom + 1}, color);
  }
  for (int64_t i = design.top / sy - 1; i <= design.bottom / sy + 1; i++) {
    const int32_t y = view.ToScreenY(Clamp32(sy * i));
    canvas.FillColor(RECT{client.left - 1, y, client.right + 1, y + 1}, color);
  }
}

void PaintVerticalMetrics(const VIEWPORT& view, CANVAS& canvas, const FONT& font, const RECT& client) {
  if (!(view.layers & VF_VERTICAL_METRICS)) return;
  SAVED_DC saved(canvas);
  const PS_HINTING h = ViewHinting(view, font);
  // The row order fixes which label cell each value gets: x height, ascender, descender, cap
  // height.
  const int32_t values[4] = {h.x_height, h.ascender, h.descender, h.cap_height};
  const COLORREF color = GlobalOptions().ColorVMetrics & 0xFFFFFF;
  for (uint32_t row = 0; row < 4; row++) {
    const int32_t y = view.ToScreenY(values[row]);
    canvas.SetColors(color, kWhite);
    canvas.PatHLine(client.left - 1, client.right + 1, y, PATCOPY);
    // The row index goes in the upper 16 bits of the cell argument; labels sit one pixel inside
    // the left edge.
    if (Labels(view)) canvas.DrawBitmapCell(Bitmap(11), client.left + 1, y, 9, 9, row << 16, SRCCOPY, 0x20);
  }
  if (GlobalOptions().EditShowMeasurementLine) {
    canvas.SetColors(0x808000, 0);
    // PATINVERT inverts what lies beneath, so the measurement line shows on any background and
    // over the other lines.
    canvas.PatHLine(client.left - 1, client.right + 1, view.ToScreenY(font.measurement), PATINVERT);
  }
}

void PaintAlignmentZones(const VIEWPORT& view, CANVAS& canvas, const FONT& font, const RECT& client) {
  if (!(view.layers & VF_BLUES)) return;
  SAVED_DC saved(canvas);
  const PS_HINTING h = ViewHinting(view, font);
  canvas.SelectPen(Pen(14));
  // The counts come from the font's file: never past the arrays.
  const struct {
    const int32_t* values;
    int32_t pairs;
  } sets[2] = {{h.blue_values, std::clamp(font.info.blue_values_num / 2, 0, 7)},
               {h.other_blues, std::clamp(font.info.other_blues_num / 2, 0, 5)}};
  for (const auto& set : sets) {
    for (int32_t i = 0; i < set.pairs; i++) {
      const int32_t first = set.values[2 * i], second = set.values[2 * i + 1];
      const int32_t y0 = view.ToScreenY(first), y1 = view.ToScreenY(second);
      canvas.SetColors(0xFFE0E0, kWhite);
      // Either value of a pair may be the higher on screen, so the band spans their min and max.
      canvas.FillRect(RECT{client.left, std::min(y0, y1), client.right, std::max(y0, y1)}, Brush(4));
      canvas.DrawHLine(client.left - 1, client.right + 1, y0);
      canvas.DrawHLine(client.left - 1, client.right + 1, y1);
      // The numbers are 20 pixels apart at least, so those of a thin zone do not overlap.
      if (Labels(view) && std::abs(int64_t(y0) - y1) > 20) {
        canvas.SetColors(kWhite, 0x800000);
        canvas.DrawSmallNumber(client.left + 1, y0 - 2, first, 0, SRCCOPY);
        canvas.DrawSmallNumber(client.left + 1, y1 - 2, second, 0, SRCCOPY);
      }
    }
  }
}

void PaintEmBox(const GLYPH_RASTERIZER& ref, const VIEWPORT& view, CANVAS& canvas, const RECT& client,
                int32_t unitsPerEm) {
  if (ref.glyph == nullptr || !(view.layers & VF_METRICS)) return;
  SAVED_DC saved(canvas);
  // The box is shifted down by 12% of the em. With 1000 units per em, d is -120, and the box runs
  // from y -120 to 880 and x 0 to 1000.
  const int64_t d = int64_t(unitsPerEm) * -12 / 100;
  const LPOINT a = Screen(view, 0, Clamp32(d));
  const LPOINT b = Screen(view, unitsPerEm, Clamp32(unitsPerEm + d));
  RECT r{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
  const int32_t cx = int32_t((int64_t(r.left) + r.right) / 2), cy = int32_t((int64_t(r.top) + r.bottom) / 2);

  canvas.SetColors(0x181818, 0);
  // Each edge and centre line crosses the whole client area, and PATINVERT keeps it visible on any
  // background.
  for (int32_t y : {r.bottom, r.top, cy}) canvas.PatHLine(client.left, client.right, y, PATINVERT);
  for (int32_t x : {r.right, r.left, cx}) canvas.PatVLine(client.top, client.bottom, x, PATINVERT);

  canvas.SelectPen(Pen(30));
  canvas.DrawHLine(r.left, r.right, cy);
  canvas.DrawVLine(r.top, r.bottom, cx);

  // The box grows by one pixel on the right and bottom so that the frame reaches the edge pixels,
  // which FrameRect otherwise leaves out.
  r.right++;
  r.bottom++;
  canvas.SelectBrush(static_cast<HBRUSH>(GetStockObject(NULL_BRUSH)));
  canvas.FrameRect(r, Brush(11));
  const int32_t w = r.right - r.left, h = r.bottom - r.top;
  LONGRECT inner(r.left, r.top, r.right, r.bottom), frame = inner;
  // The ellipse is inset by a sixth of each side and the inner frame by a twentieth. For a
  // 600-pixel box, that is 100 and 30 pixels; either one is skipped when the inset leaves it
  // empty.
  inner.Deflate(LPOINT(w / 6, h / 6));
  frame.Deflate(LPOINT(w / 20, h / 20));
  if (!frame.IsEmpty()) canvas.FrameRect(RECT{frame.left, frame.top, frame.right, frame.bottom}, Brush(11));
  if (!inner.IsEmpty()) canvas.Ellipse(RECT{inner.left, inner.top, inner.right, inner.bottom});
}

void PaintGlyphMetrics(const GLYPH_RASTERIZER& ref, const VIEWPORT& view, CANVAS& canvas, const RECT& client) {
  const GLYPH* glyph = ref.glyph;
  if (glyph == nullptr || !(view.layers & VF_METRICS)) return;
  SAVED_DC saved(canvas);
  const int32_t masters = glyph->masterCount;
  canvas.SetROP2(R2_COPYPEN);
  canvas.SelectPen(Pen(4));
  // The master mask may name masters the glyph lacks: only those it has.
  for (int32_t j = 0; j < masters && j < 16; j++) {
    // The current master's advance is drawn below with the main pen and is skipped here.
    if (j == view.masterIndex || !(view.shownMasters & (1u << j))) continue;
    canvas.DrawVLine(client.top - 1, client.bottom + 1, view.ToScreenX(glyph->advance[j].x));
  }
  canvas.SelectPen(Pen(5));
  const int32_t x0 = view.ToScreenX(0);
  const uint16_t hide = ref.hideFlags;
  // Hide flag bits: 0x1 origin, 0x2 advance, 0x4 baseline, 0x10 advance height, 0x20 vertical
  // value.
  if (!(hide & 0x1)) canvas.DrawVLine(client.top - 1, client.bottom + 1, x0);
  const SHORTPOINT advance = ViewShortPoint(view, glyph->advance, masters);
  if (!(hide & 0x2)) canvas.DrawVLine(client.top - 1, client.bottom + 1, view.ToScreenX(advance.x));
  if (!(hide & 0x4)) canvas.DrawHLine(client.left - 1, client.right + 1, view.ToScreenY(0));
  HBITMAP markers = Bitmap(5);
  if (advance.y != 0 && !(hide & 0x10)) {
    const int32_t y = view.ToScreenY(advance.y);
    canvas.DrawHLine(client.left - 1, client.right + 1, y);
    // Both markers are 7 by 7 cells of the same bitmap, centred on the line at the origin's x; the
    // vertical value's marker uses the cell 7 pixels along.
    MaskedSprite(canvas, markers, x0 - 3, y - 3, 7, 7, 0, 7, 0, 0);
  }
  const int32_t vsb = ViewValueX(view, glyph->vsb, masters, sizeof(int16_t));
  if (vsb != 0 && !(hide & 0x20)) {
    const int32_t y = view.ToScreenY(vsb);
    canvas.DrawHLine(client.left - 1, client.right + 1, y);
    MaskedSprite(canvas, markers, x0 - 3, y - 3, 7, 7, 7, 7, 7, 0);
  }
  SHORTPOINT rpoint;
  const LPOINT r = Screen(view, glyph->GetRPoint(rpoint));
  // The reference point's 11 by 11 mark is centred on it and drawn with an XNOR raster operation.
  canvas.DrawBitmap(Bitmap(6), r.x - 5, r.y - 5, 11, 11, 44, 0, ROP_XNOR_SOURCE);
}
