// The glyph run painters (see glyph_run.h).
#include "render/glyph_run.h"

#include <cmath>
#include <memory>

#include "model/font/font.h"
#include "model/font/ps_hinting.h"
#include "model/geometry/rounding.h"
#include "model/geometry/weights.h"
#include "model/glyph/anchors.h"
#include "model/glyph/glyph.h"
#include "model/glyph/viewport.h"
#include "model/options/options.h"
#include "render/canvas.h"
#include "render/contour_stroke.h"
#include "render/glyph_fill.h"
#include "render/glyph_rasterizer.h"
#include "render/outline_painter.h"
#include "render/run_metrics.h"
#include "render/view_flags.h"
#include "render/view_resources.h"

using namespace run_metrics;

namespace {

int32_t R(double v) { return RoundToInt(v); }

// Only the horizontal part of the glyph's advance in the view is returned; the vertical part is
// dropped.
int32_t AdvanceWidth(const GLYPH& glyph, const VIEWPORT& view) {
  int32_t ax, ay;
  GlyphAdvance(glyph, view, ax, ay);
  return ax;
}

// Left and right sidebearings of the measuring outline.
void Sidebearings(const GLYPH& glyph, const VIEWPORT& design, const GLYPH_LIST* glyphs, int32_t ax, double slant,
                  bool atLine, const FONT& font, int32_t& lsb, int32_t& rsb) {
  // Both values stay kRunNotMeasured when the glyph lacks flag 0x4000, when the measurement finds
  // no extent, or when the box is empty.
  lsb = rsb = kRunNotMeasured;
  if (!glyph.Present(0x4000)) return;
  // For a single master with atLine, the extent at the font's measurement height is used, and
  // there is no fallback to the box. For example, ax 600, left 50 and right 540 give lsb 50 and
  // rsb 60.
  if (atLine && design.masterIndex >= 0) {
    int32_t left = 0, right = 0;
    if (glyph.GetExtentAtHeight(design.masterIndex, font.measurement, &left, &right, glyphs)) {
      lsb = left;
      rsb = ax - right;
    }
    return;
  }
  SHORTRECT box;
  if (design.masterIndex >= 0) {
    glyph.GetBoundingBox(design.masterIndex, box, glyphs, slant, 0x0001);
  } else {
    // GetBounds takes a non-const viewport, so a copy of design is passed.
    VIEWPORT v = design;
    glyph.GetBounds(&v, box, glyphs, slant, 0x0001);
  }
  if (box.IsEmpty()) return;
  lsb = box.left;
  rsb = ax - box.right;
}

}  // namespace

// Lays the items out along lines or a column and paints each one unless RUN_LAYOUT_ONLY is set. It
// returns the pen position in design units at the end of the run: py for a vertical run, else px.
// A null font or items, or a count of 0 or less, returns 0 with nothing drawn.
int32_t PaintGlyphPreview(const VIEWPORT& view, CANVAS& canvas, const LONGRECT& rect, const GLYPH_RUN_ITEM* items,
                          int32_t count, const FONT* font, GLYPH_RUN_LAYOUT* layout, int32_t layoutCapacity,
                          const GLYPH_RUN_OPTIONS& options) {
  if (!font || !items || count <= 0) return 0;
  // A null layout counts as capacity 0, so every layout read and write below is skipped.
  if (!layout) layoutCapacity = 0;
  const uint32_t f = options.flags;
  const bool paint = !(f & RUN_LAYOUT_ONLY);
  // map is a working copy whose origin moves to each glyph; v1 paints through it. start keeps the
  // caller's mapping. v2 has no scale map, so it measures in design units.
  SCALEMAP map = view.scaleMap ? *view.scaleMap : SCALEMAP();
  const SCALEMAP start = map;
  VIEWPORT v1(view.masterIndex, view.weights, view.layers, &map, 0, 0);
  VIEWPORT v2(view.masterIndex, view.weights, view.layers, nullptr, 0, 0);
  const double slant = FontSlant(*font);
  const GLYPH_LIST* glyphs = font->glyphs;
  const int64_t width = int64_t(rect.right) - rect.left, height = int64_t(rect.bottom) - rect.top;
  // For example, a 100 x 300 rect with RUN_VERTICAL_WHEN_TALL is vertical, because 100 < 300 / 2.
  const bool vertical = (f & RUN_VERTICAL) || ((f & RUN_VERTICAL_WHEN_TALL) && width < height / 2);
  const bool rtl = (f & RUN_RIGHT_TO_LEFT) != 0;
  const Metrics fm = FontMetrics(*font, view, start.scaleY);
  int32_t originX = start.originX;
  if (vertical) originX = rtl ? rect.right - 10 : 10;
  auto drawBaseline = [&](int32_t y) {
    canvas.SetColors(0x404040, 0);
    canvas.PatHLine(rect.left, rect.right, y, PATINVERT);
  };
  if ((f & RUN_BASELINES) && paint && !vertical) drawBaseline(start.originY);
  const int32_t lineStartX = originX;
  int32_t baseline = start.originY;
  int32_t line = 0;
  const int32_t masters = FontMasterCount(*font);
  // Line-break items use this placeholder instead of a glyph. It has an advance of upm / 10 on
  // every master, so upm 1000 gives 100 units.
  GLYPH placeholder(masters);
  for (int32_t m = 0; m < masters; m++) placeholder.advance[m] = SHORTPOINT(font->info.upm / 10, 0);
  if (layoutCapacity > 0) layout[0].baseline = baseline;
  VIEW_RESOURCES* res = ViewResources();
  int32_t px = 0, py = 0;
  bool previousPlaceholder = false;
  // The pen is set to the item's own offset rather than 0. The caller adds the offset first and
  // subtracts it afterwards, so the new line's pen ends at 0 while this glyph is still drawn at
  // its offset.
  auto newLine = [&](const GLYPH_RUN_ITEM& item) {
    px = item.offsetX;
    py = item.offsetY;
    baseline += fm.L;
    line++;
    if ((f & RUN_BASELINES) && paint) drawBaseline(baseline);
  };
  for (int32_t i = 0; i < count; i++) {
    const GLYPH_RUN_ITEM& item = items[i];
    GLYPH* glyph = nullptr;
    if (item.glyphIndex == kRunLineBreak)
      glyph = &placeholder;
    else
      glyph = font->GetGlyph(item.glyphIndex);
    int32_t ax = 0, ay = 0, kx = 0, ky = 0;
    int32_t lsb = kRunNotMeasured, rsb = kRunNotMeasured;
    SHORTRECT bounds;
    int32_t glyphX = lineStartX, glyphY = baseline;
    if (glyph) {
      GlyphAdvance(*glyph, view, ax, ay);
      // Item flag 8 replaces the glyph's advance with the item's own value.
      if (item.flags & 8) ax = item.advance;
      if ((f & RUN_MARKS_NO_ADVANCE) && glyph->anchors && glyph->anchors->glyphClass == 3) ax = ay = 0;
      // Replay reuses each stored origin plus its adjustment, but only for indices inside the
      // layout capacity.
      const bool replay = (f & RUN_REPLAY) && i < layoutCapacity;
      // The offset applies to this glyph alone and is removed again after the marks are painted,
      // so it never accumulates.
      px += item.offsetX;
      py += item.offsetY;
      if (replay) {
        line = layout[i].line;
        glyphX = layout[i].originX + layout[i].adjustX;
        glyphY = layout[i].baseline + layout[i].adjustY;
      } else {
        if ((f & RUN_LINE_BREAKS) && !vertical) {
          // Wrapping is tested on the pen after this glyph: with px 900, ax 200 and scaleX 0.1,
          // 110 > width 100 starts a new line. After a placeholder, the next glyph starts the
          // line, so the break itself stays at the end of the old line.
          const bool tooWide = (f & RUN_WRAP) && item.glyphIndex != kRunLineBreak &&
                               R((double(px) + ax) * start.scaleX) > width;
          if (previousPlaceholder || tooWide) newLine(item);
        }
        if (vertical && rtl) {
          // A vertical right-to-left column ignores px and places each glyph left of the line
          // start by its own advance.
          glyphX = lineStartX - R(ax * start.scaleX);
          glyphY = baseline + R(py * start.scaleY);
        } else if (rtl) {
          glyphX = lineStartX - R((double(px) + ax) * start.scaleX);
          glyphY = baseline - R(py * start.scaleY);
        } else {
          glyphX = lineStartX + R(px * start.scaleX);
          glyphY = baseline + R(py * start.scaleY);
        }
      }
      // A vertical run has no horizontal advance. The glyph is moved by its vertical advance, or,
      // when that is 0, by the ascender, with fm.a + fm.g - fm.d taken as the advance. The sign is
      // then reversed before the advance is added to py.
      if (vertical) {
        ax = 0;
        if (ay != 0) {
          glyphY -= R(ay * start.scaleY);
        } else {
          glyphY -= R(fm.a * start.scaleY);
          ay = fm.a + fm.g - fm.d;
        }
        ay = -ay;
      } else {
        ay = 0;
      }
      map.originX = glyphX;
      map.originY = glyphY;
      // Each flip mirrors the scale and shifts the origin, by fm.C or by the scaled advance, so
      // that the mirrored glyph lands in the same cell.
      if (f & RUN_FLIP_VERTICAL) {
        map.originY -= fm.C;
        map.scaleY = -map.scaleY;
      }
      if (f & RUN_FLIP_HORIZONTAL) {
        map.originX += R(ax * start.scaleX);
        map.scaleX = -map.scaleX;
      }
      // These bounds are in screen pixels through the possibly flipped map, and they are also the
      // ones stored in the layout.
      glyph->GetBounds(&v1, bounds, glyphs, slant, 0x0001);
      if (paint && i != options.skipIndex && !bounds.IsEmpty()) {
        // The bounds are made one pixel larger on the right and bottom for the visibility test.
        RECT visible{bounds.left, bounds.top, int32_t(bounds.right) + 1, int32_t(bounds.bottom) + 1};
        if (canvas.RectVisible(visible)) {
          COLORREF color = (f & RUN_HIGHLIGHT) && (item.flags & 4) ? options.highlightColor : options.normalColor;
          GLYPH_RASTERIZER ref(glyph);
          if (view.layers & VF_PREVIEW)
            PaintGlyphAntialiased(ref, v1, canvas, color, glyphs, slant, 100);
          else if (view.layers & VF_MARKS_ONLY)
            PaintGlyphOutline(ref, v1, canvas, nullptr, glyphs, 0, slant);
          else
            PaintGlyphContours(ref, v1, canvas, nullptr, glyphs, slant);
        }
      }
      // The unflipped mapping is restored so that origin crosses and kerning arrows are drawn
      // without the flip.
      map.originX = glyphX;
      map.originY = glyphY;
      map.scaleX = start.scaleX;
      map.scaleY = start.scaleY;
      const __POINT<int32_t, int32_t> origin(map.originX, map.originY);
      if ((f & RUN_ORIGIN_CROSSES) && line == 0 && paint && res) {
        canvas.SelectPen(res->Pen(2));
        canvas.MoveTo(origin.x - 3, origin.y);
        canvas.LineTo(origin.x + 3, origin.y);
        canvas.MoveTo(origin.x, origin.y - 3);
        canvas.LineTo(origin.x, origin.y + 3);
      }
      px -= item.offsetX;
      py -= item.offsetY;
      if (item.kernX != kRunNoKerning) {
        kx = item.kernX;
        ky = item.kernY;
      }
      if ((f & RUN_KERNING_ARROWS) && line == 0 && paint && res) {
        const __POINT<int32_t, int32_t> k = map.ToScreen(ax + kx, ay + ky);
        // An arrow from the origin to itself has no direction: none is drawn.
        if (!(k == origin)) {
          canvas.SelectPen(res->Pen(15));
          canvas.MoveTo(origin.x, origin.y);
          const __POINT<double, double> u = (k - origin).UnitVector();
          const double l = origin.Distance(k);
          // The control point is the midpoint moved sideways by a fifth of the length. From (0,0)
          // to (100,0), u is (1,0) and l is 100, which gives a control point of (50,20).
          const LPOINT control(int32_t((int64_t(origin.x) + k.x) / 2) - R(u.y * l / 5),
                               int32_t((int64_t(origin.y) + k.y) / 2) - R(-u.x * l / 5));
          canvas.SplineTo(control, k);
          // The direction mark points the way the run advances: back to the origin in
          // right-to-left runs.
          if (rtl) {
            canvas.MoveTo(k.x, k.y);
            canvas.MarkSplineDirection(control, origin, 8, 1);
          } else {
            canvas.MoveTo(origin.x, origin.y);
            canvas.MarkSplineDirection(control, k, 8, 1);
          }
        }
      }
      // Sidebearings are measured through v2 in design units, against the advance after any
      // override or mark zeroing.
      Sidebearings(*glyph, v2, glyphs, ax, slant, (f & RUN_MEASURE_AT_LINE) != 0, *font, lsb, rsb);
    } else if ((f & RUN_LINE_BREAKS) && !vertical && (item.flags & 0x10)) {
      newLine(item);
      px -= item.offsetX;
      py -= item.offsetY;
    }
    // Under replay, only the bounds of an existing record are refreshed.
    if (i < layoutCapacity) {
      GLYPH_RUN_LAYOUT& r = layout[i];
      if (!(f & RUN_REPLAY)) {
        r.glyphIndex = item.glyphIndex;
        r.originX = glyph ? glyphX : lineStartX;
        r.endX = r.originX + R(ax * start.scaleX);
        r.leftSidebearing = lsb;
        r.rightSidebearing = rsb;
        r.advance = ax;
        r.kernX = kx;
        r.baseline = baseline;
        r.ascenderY = baseline - fm.A;
        r.descenderY = baseline + fm.D;
        r.line = line;
        r.adjustX = 0;
        r.adjustY = 0;
      }
      if (glyph)
        r.bounds = bounds;
      else
        r.bounds.SetEmpty();
    }
    // Slot i + 1 is overwritten by the next item when there is one. After the last item it keeps
    // the start of the following line.
    if (!(f & RUN_REPLAY) && i + 1 < layoutCapacity) {
      layout[i + 1].originX = lineStartX;
      layout[i + 1].endX = lineStartX;
      layout[i + 1].baseline = baseline + fm.L;
    }
    // Kerning moves the pen only after this glyph has been placed and measured.
    px += ax + kx;
    py += ay + ky;
    previousPlaceholder = item.glyphIndex == kRunLineBreak;
  }
  return vertical ? py : px;
}

// Paints the text's glyphs antialiased along one line from the view's origin. It fills one layout
// record per glyph up to the capacity and returns the glyph count, not a width.
int32_t PaintTextString(const VIEWPORT& view, CANVAS& canvas, const char* text, const LONGRECT& /*rect*/,
                        const FONT* font, GLYPH_RUN_LAYOUT* layout, int32_t layoutCapacity, int32_t kerning,
                        int32_t skipIndex, int32_t layoutOnly, COLORREF color) {
  if (!font || !text) return 0;
  if (!layout) layoutCapacity = 0;
  SCALEMAP map = view.scaleMap ? *view.scaleMap : SCALEMAP();
  const SCALEMAP start = map;
  VIEWPORT v1(view.masterIndex, view.weights, view.layers, &map, 0, 0);
  VIEWPORT v2(view.masterIndex, view.weights, view.layers, nullptr, 0, 0);
  const double slant = FontSlant(*font);
  const GLYPH_LIST* glyphs = font->glyphs;
  int32_t indexes[512];
  // At most 512 glyphs are taken from the text.
  const int32_t n = FONT::TextToGlyphs(indexes, 512, text, font, nullptr, -1);
  int32_t pen = 0;
  for (int32_t k = 0; k < n; k++) {
    GLYPH* glyph = font->GetGlyph(indexes[k]);
    // A glyph missing from the font still advances the pen by 100 units, with zero sidebearings
    // and no kerning.
    int32_t advance = 100, lsb = 0, rsb = 0, kern = 0;
    const int32_t originX = map.originX;
    if (glyph) {
      if (!layoutOnly && indexes[k] != skipIndex)
        PaintGlyphAntialiased(GLYPH_RASTERIZER(glyph), v1, canvas, color, glyphs, slant, 100);
      // The pair with the next glyph is read in design units through v2; the no-kerning marker
      // counts as 0.
      if (kerning && k + 1 < n) {
        kern = glyph->GetKerningInView(&v2, indexes[k + 1]);
        if (kern == kRunNoKerning) kern = 0;
      }
      advance = AdvanceWidth(*glyph, view);
      Sidebearings(*glyph, v2, glyphs, advance, slant, false, *font, lsb, rsb);
    }
    pen += advance + kern;
    // The pen is summed in design units and mapped from the starting origin each time, so screen
    // rounding does not accumulate from glyph to glyph.
    map.originX = start.ToScreenX(pen);
    // originX is the screen position where this glyph starts, and endX is where the next one
    // starts, kerning included.
    if (k < layoutCapacity) {
      GLYPH_RUN_LAYOUT& r = layout[k];
      r.glyphIndex = indexes[k];
      r.originX = originX;
      r.endX = map.originX;
      r.leftSidebearing = lsb;
      r.rightSidebearing = rsb;
      r.advance = advance;
      r.kernX = kern;
    }
  }
  return n;
}
