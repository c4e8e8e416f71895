// The waterfall, interpolation-strip and anchor painters of the font
// preview (see preview_painters.h).
#include "render/preview_painters.h"

#include <cstring>

#include "model/font/font.h"
#include "model/font/mm_design_space.h"
#include "model/font/ps_hinting.h"
#include "model/geometry/rounding.h"
#include "model/geometry/weights.h"
#include "model/glyph/anchors.h"
#include "model/glyph/glyph.h"
#include "model/glyph/viewport.h"
#include "render/canvas.h"
#include "render/glyph_fill.h"
#include "render/glyph_rasterizer.h"
#include "render/run_metrics.h"

using namespace run_metrics;

namespace {

int32_t R(double v) { return RoundToInt(v); }

// The flow runs top to bottom when the vertical flag is set, or when the tall-only flag is set and
// the width is under half the height: a 100 x 300 rectangle gives 100 < 150 and runs vertically.
// The sizes are taken in 64 bits so that extreme rectangle edges cannot overflow.
bool IsVertical(uint32_t flags, const LONGRECT& rect) {
  const int64_t width = int64_t(rect.right) - rect.left, height = int64_t(rect.bottom) - rect.top;
  return (flags & PREVIEW_VERTICAL) || ((flags & PREVIEW_VERTICAL_WHEN_TALL) && width < height / 2);
}

// The grey baseline across the rectangle, inverted into what is there.
void Baseline(CANVAS& canvas, const LONGRECT& rect, int32_t y) {
  canvas.SetColors(0x808080, 0);
  canvas.PatHLine(rect.left, rect.right, y, PATINVERT);
}

// Whether the column of a glyph, left to right over the rectangle's height,
// shows on the canvas.
bool ColumnVisible(const CANVAS& canvas, const LONGRECT& rect, int64_t left, int64_t right) {
  RECT column{int32_t(left), rect.top, int32_t(right), rect.bottom};
  return canvas.RectVisible(column) != 0;
}

// The position of the design space's instance where every axis takes the
// design value of the first (end false) or last point of its map.
void EndWeights(const MM_DESIGN_SPACE& space, bool end, WEIGHTVECTOR& weights) {
  // Only the first four axes count, and each map is read to at most its tenth point. An axis whose
  // map is empty keeps design value 0.
  double design[4] = {0, 0, 0, 0};
  for (int32_t a = 0; a < space.axis_count && a < 4; a++) {
    int32_t n = space.map_size[a];
    if (n < 1) continue;
    if (n > 10) n = 10;
    design[a] = space.design_map[a][end ? n - 1 : 0].x;
  }
  space.DesignToWeights(design, weights);
}

// Cuts the trailing digits off an anchor name.
void CutDigits(char* name) {
  // Only the trailing digits go, so "top12" becomes "top"; a name made only of digits ends up
  // empty.
  size_t n = std::strlen(name);
  while (n > 0 && name[n - 1] >= '0' && name[n - 1] <= '9') name[--n] = 0;
}

}  // namespace

// Paints the glyph once for each entry of `sizes`, each in points at 96 pixels an inch, placed one
// after another along the flow. The first pass paints the glyphs and the second paints only the
// size numbers. Returns the origin coordinate along the flow after the last glyph.
int32_t PaintSizeWaterfall(const VIEWPORT& view, CANVAS& canvas, const LONGRECT& rect, const FONT* font,
                           int32_t glyphIndex, const uint8_t* sizes, int32_t sizeCount, uint32_t flags) {
  if (!font || !sizes || sizeCount <= 0) return 0;
  GLYPH* glyph = font->GetGlyph(glyphIndex);
  if (!glyph) return 0;
  const SCALEMAP start = view.scaleMap ? *view.scaleMap : SCALEMAP();
  SCALEMAP map = start;
  // `v` points at `map`, so each write to map's origin and scale below changes where and how large
  // the next paint through `v` draws.
  VIEWPORT v(view.masterIndex, view.weights, view.layers, &map, 0, 0);
  const bool vertical = IsVertical(flags, rect);
  const bool rtl = (flags & PREVIEW_RIGHT_TO_LEFT) != 0;
  const Metrics fm = FontMetrics(*font, view, start.scaleY);
  const int32_t lineHeight = fm.a + fm.g - fm.d;
  const double upm = font->info.upm ? font->info.upm : 1000;
  // Points at 96 pixels an inch over the units per em: 12 points at 1000 units gives 12 x 96 /
  // 72000 = 0.016, so 1000 units become 16 pixels. An em of 0 is taken as 1000.
  auto scaleOf = [&](int32_t points) { return points * 96.0 / (upm * 72.0); };
  int64_t originX = start.originX, originY = start.originY;
  int32_t numbersX = 0;
  if (vertical) {
    // In a vertical column the glyphs sit 20 pixels in from the left edge, or from the right edge
    // for right-to-left, and the numbers sit in the margin beside them.
    originX = rtl ? int64_t(rect.right) - 20 : 20;
    numbersX = rtl ? rect.right - 13 : 4;
    // The first baseline sits one ascender of the first size below the
    // view's origin, so that the preview's scroll moves the column.
    originY += R(fm.a * scaleOf(sizes[0]));
  }
  // The baseline is drawn once, on the first pass and only for a horizontal run, because the
  // invert would undo a second drawing.
  if ((flags & PREVIEW_BASELINE) && !vertical && !(flags & PREVIEW_SECOND_PASS))
    Baseline(canvas, rect, int32_t(originY));
  int32_t ax = 0, ay = 0;
  GlyphAdvance(*glyph, view, ax, ay);
  // A glyph with no vertical advance steps down by the line height.
  if (ay == 0) ay = lineHeight;
  const COLORREF glyphColor = (flags & PREVIEW_INVERSE) ? 0xFFFFFF : 0;
  const COLORREF numberColor = (flags & PREVIEW_INVERSE) ? 0 : 0xFFFFFF;
  const double slant = FontSlant(*font);
  GLYPH_RASTERIZER ref(glyph);
  for (int32_t i = 0; i < sizeCount; i++) {
    const double s = scaleOf(sizes[i]);
    const int32_t w = R(ax * s), h = R(ay * s);
    // For right-to-left the glyph is painted w to the left of the pen. Undoing that step and then
    // subtracting w again leaves the pen moved left by w in all.
    if (rtl) originX -= w;
    // The tested column reaches half a glyph width past each side, so ink outside the advance
    // still causes a paint.
    if (ColumnVisible(canvas, rect, originX - w / 2, originX + w + w / 2)) {
      if (!(flags & PREVIEW_SECOND_PASS)) {
        map.originX = int32_t(originX);
        map.originY = int32_t(originY);
        map.scaleX = s;
        map.scaleY = -s;
        PaintGlyphAntialiased(ref, v, canvas, glyphColor, font->glyphs, slant, 100);
      } else {
        canvas.SetColors(numberColor, glyphColor);
        if (vertical)
          canvas.DrawSmallNumber(numbersX, int32_t(originY - 5), sizes[i], 0, SRCCOPY);
        else
          canvas.DrawSmallNumber(int32_t(originX + w / 2), rect.bottom - 5, sizes[i], 2, SRCCOPY);
      }
    }
    if (rtl) originX += w;
    if (vertical)
      originY += h;
    else
      originX += rtl ? -w : w;
  }
  return int32_t(vertical ? originY : originX);
}

// Paints the glyph in evenly spaced instances of the design space, from the first to the last map
// point, as many as fit the rectangle and at most 100. It returns the rectangle's extent along the
// flow, also when the second pass or a font without a design space paints nothing.
int32_t PaintInterpolationStrip(const VIEWPORT& view, CANVAS& canvas, const LONGRECT& rect, const FONT* font,
                                int32_t glyphIndex, uint32_t flags) {
  if (!font) return 0;
  GLYPH* glyph = font->GetGlyph(glyphIndex);
  if (!glyph) return 0;
  const bool vertical = IsVertical(flags, rect);
  const int64_t width = int64_t(rect.right) - rect.left, height = int64_t(rect.bottom) - rect.top;
  const int32_t result = int32_t(vertical ? height : width);
  if (flags & PREVIEW_SECOND_PASS) return result;
  if (!font->design_space) return result;
  const MM_DESIGN_SPACE& space = *font->design_space;
  const bool rtl = (flags & PREVIEW_RIGHT_TO_LEFT) != 0;
  const SCALEMAP start = view.scaleMap ? *view.scaleMap : SCALEMAP();
  SCALEMAP map = start;
  WEIGHTVECTOR weights(FontMasterCount(*font));
  // Master index -1 with a weight vector makes `v` blend by `weights`, so each change to `weights`
  // changes the instance that `v` paints.
  VIEWPORT v(-1, &weights, view.layers, &map, 0, 0);
  const int32_t g = LineGap(*font);
  // The line height at the current weights is the interpolated ascender plus the line gap minus
  // the interpolated descender.
  auto lineAt = [&](int32_t& a, int32_t& d) {
    PS_HINTING h;
    font->hinting_sets.Interpolate(h, weights);
    a = h.ascender;
    d = h.descender;
    return int64_t(a) + g - d;
  };
  EndWeights(space, false, weights);
  int32_t a = 0, d = 0;
  const int64_t startLine = lineAt(a, d);
  int64_t originX = start.originX, originY = start.originY;
  if (vertical) {
    originX = rtl ? int64_t(rect.right) - 20 : 20;
    originY += -R(a * start.scaleY);
  }
  if ((flags & PREVIEW_BASELINE) && !vertical) Baseline(canvas, rect, int32_t(originY));
  int32_t ax = 0, ay = 0;
  GlyphAdvance(*glyph, v, ax, ay);
  const int32_t startAdvance = ax;
  EndWeights(space, true, weights);
  GlyphAdvance(*glyph, v, ax, ay);
  int32_t endA = 0, endD = 0;
  const int64_t endLine = lineAt(endA, endD);
  // The spacing is estimated from the mean of the two end instances: advances 500 and 700 at scale
  // 0.1 give 60 pixels each, so 800 pixels hold 13 instances.
  const double average = vertical ? (startLine + endLine) / 2.0 : (int64_t(startAdvance) + ax) / 2.0;
  const double perInstance = vertical ? average * -start.scaleY : average * start.scaleX;
  int64_t n = 1;
  // A spacing of zero leaves a single instance. A negative spacing gives no instances.
  if (perInstance != 0) {
    const double fit = double(vertical ? height : width) / perInstance;
    n = fit >= 100 ? 100 : fit <= 0 ? 0 : int64_t(fit);
  }
  const COLORREF color = (flags & PREVIEW_INVERSE) ? 0xFFFFFF : 0;
  const double slant = FontSlant(*font);
  GLYPH_RASTERIZER ref(glyph);
  for (int64_t j = 0; j < n; j++) {
    // Instance j sits at j / (n - 1) along every axis. A single instance keeps the last map point
    // set by the second EndWeights call.
    if (n > 1) {
      double design[4] = {0, 0, 0, 0};
      for (int32_t axis = 0; axis < space.axis_count && axis < 4; axis++)
        design[axis] = space.FromPosition(axis, double(j) / double(n - 1));
      space.DesignToWeights(design, weights);
    }
    GlyphAdvance(*glyph, v, ax, ay);
    const int32_t w = R(ax * start.scaleX);
    if (rtl) originX -= w;
    if (ColumnVisible(canvas, rect, originX - w / 2, originX + w + w / 2)) {
      map.originX = int32_t(originX);
      map.originY = int32_t(originY);
      PaintGlyphAntialiased(ref, v, canvas, color, font->glyphs, slant, 100);
    }
    if (rtl) originX += w;
    if (vertical) {
      int32_t ia = 0, id = 0;
      const int64_t line = lineAt(ia, id);
      originY = int64_t(double(originY) - start.scaleY * double(line));
    } else {
      originX += rtl ? -w : w;
    }
  }
  return result;
}

// Shows each run item paired with the base glyph by the anchor `anchorIndex`, moving one glyph of
// each pair so that its partner anchor meets the other's. It fills `layout` for each item when
// that is given, and returns the pen's advance sum in font units.
int32_t PaintAnchorPreview(const VIEWPORT& view, CANVAS& canvas, const LONGRECT& rect, const GLYPH_RUN_ITEM* items,
                           int32_t count, const FONT* font, int32_t baseIndex, int32_t anchorIndex, uint32_t flags,
                           GLYPH_RUN_LAYOUT* layout) {
  if (!font || !items || count <= 0 || baseIndex < 0 || anchorIndex < 0) return 0;
  GLYPH* base = font->GetGlyph(baseIndex);
  if (!base || !base->anchors || anchorIndex >= base->anchors->anchors.count) return 0;
  const OTANCHOR& baseAnchor = base->anchors->anchors.data[anchorIndex];
  // The partner's name: a mark anchor ("_top") pairs with "top", where the
  // base is the glyph that moves; any other with "_" and the name.
  const bool exchanged = baseAnchor.name[0] == '_';
  // The name keeps at most kNameChars characters, with room for the added underscore and the
  // terminator. Because strncpy may leave the copy unterminated, both ends are closed explicitly.
  char partnerName[OTANCHOR::kNameChars + 2];
  if (exchanged) {
    std::strncpy(partnerName, baseAnchor.name + 1, sizeof partnerName - 1);
  } else {
    partnerName[0] = '_';
    std::strncpy(partnerName + 1, baseAnchor.name, sizeof partnerName - 2);
  }
  partnerName[sizeof partnerName - 1] = 0;
  partnerName[OTANCHOR::kNameChars] = 0;
  // Anchor numbers are ignored in the pairing: base "top1" looks for "_top", and base "_top2"
  // looks for "top".
  CutDigits(partnerName);
  const SCALEMAP start = view.scaleMap ? *view.scaleMap : SCALEMAP();
  SCALEMAP map = start;
  VIEWPORT v(view.masterIndex, view.weights, view.layers, &map, 0, 0);
  const __POINT<int32_t, int32_t> basePoint = view.GetPoint(baseAnchor.positions);
  const Metrics fm = FontMetrics(*font, view, start.scaleY);
  const bool rtl = (flags & PREVIEW_RIGHT_TO_LEFT) != 0;
  if ((flags & PREVIEW_BASELINE) && !(flags & PREVIEW_SECOND_PASS)) Baseline(canvas, rect, start.originY);
  const double slant = FontSlant(*font);
  const double sx = start.scaleX, sy = start.scaleY;
  int64_t px = 0, py = 0;
  for (int32_t i = 0; i < count; i++) {
    const GLYPH_RUN_ITEM& item = items[i];
    GLYPH* glyph = font->GetGlyph(item.glyphIndex);
    int32_t ax = 0, ay = 0;
    int64_t originX = start.originX, originY = start.originY;
    if (glyph && glyph->anchors) {
      // The item's offset moves only this item. It is taken back after the paint so that it never
      // adds to the pen.
      px += item.offsetX;
      py += item.offsetY;
      const int32_t partner = glyph->anchors->FindAnchor(partnerName, 1);
      // The step width comes from the item glyph only when the base is the mark and a partner
      // anchor was found. In every other case it comes from the base.
      GlyphAdvance(partner >= 0 && exchanged ? *glyph : *base, view, ax, ay);
      const int32_t k = R(ax * sx) / 2;
      int32_t offsetX = 0, offsetY = 0;
      // The offset shifts the partner anchor onto the base anchor, in pixels. Without a partner
      // anchor both glyphs are drawn at the same origin.
      if (partner >= 0) {
        const __POINT<int32_t, int32_t> p = view.GetPoint(glyph->anchors->anchors.data[partner].positions);
        offsetX = R(-(double(p.x) - basePoint.x) * sx);
        offsetY = R(-(double(p.y) - basePoint.y) * sy);
      }
      // Right-to-left origins are counted back from the start by the pen plus this glyph's
      // advance.
      if (rtl) {
        originX -= R(double(px + ax) * sx);
        originY -= R(double(py + ay) * sy);
      } else {
        originX += R(double(px) * sx);
        originY += R(double(py) * sy);
      }
      // Items without anchors, or an unknown glyph, paint nothing and take no advance, so only
      // their kerning moves the pen.
      if (!(flags & PREVIEW_SECOND_PASS) && ColumnVisible(canvas, rect, originX - k, originX + 3 * int64_t(k))) {
        // The glyph with the "_" anchor is the one moved, in dark blue.
        map.originX = int32_t(originX + (exchanged ? 0 : offsetX));
        map.originY = int32_t(originY + (exchanged ? 0 : offsetY));
        PaintGlyphAntialiased(GLYPH_RASTERIZER(glyph), v, canvas, exchanged ? 0 : 0x800000, font->glyphs, slant, 100);
        map.originX = int32_t(originX - (exchanged ? offsetX : 0));
        map.originY = int32_t(originY - (exchanged ? offsetY : 0));
        PaintGlyphAntialiased(GLYPH_RASTERIZER(base), v, canvas, exchanged ? 0x800000 : 0, font->glyphs, slant, 100);
      }
      px -= item.offsetX;
      py -= item.offsetY;
    }
    // The no-kerning marker counts as a kern of 0.
    const int32_t kern = item.kernX == kRunNoKerning ? 0 : item.kernX;
    if (layout) {
      GLYPH_RUN_LAYOUT& r = layout[i];
      r.glyphIndex = item.glyphIndex;
      r.originX = int32_t(originX);
      r.endX = int32_t(originX + R(ax * sx));
      r.leftSidebearing = 0;
      r.rightSidebearing = 0;
      r.advance = ax;
      r.kernX = kern;
      r.ascenderY = int32_t(originY + R(fm.a * sy));
      r.descenderY = int32_t(originY + R(fm.d * sy));
    }
    px += int64_t(ax) + kern;
    py += ay;
  }
  // The sum is in font units, not pixels.
  return int32_t(px);
}
