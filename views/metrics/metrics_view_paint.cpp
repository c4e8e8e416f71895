// The metrics text view's painting: frame, bands (metrics table and
// strip), the glyphs of the text and the second line, faded class members,
// kerning marks, guides, vertical metrics and each mode's overlay. The
// overlays are drawn in exclusive-or so that drawing one again erases it.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "model/font/font.h"
#include "model/geometry/rounding.h"
#include "model/glyph/glyph.h"
#include "model/glyph/guides.h"
#include "model/options/options.h"
#include "platform/gdi/gdi.h"
#include "render/canvas.h"
#include "render/glyph_fill.h"
#include "render/glyph_rasterizer.h"
#include "render/reference_layers.h"
#include "render/run_metrics.h"
#include "render/view_flags.h"
#include "render/view_resources.h"
#include "views/metrics/metrics_view.h"

namespace {

constexpr DWORD kXorCopy = 0x990066;  // the inverse of source XOR destination
// Height in pixels of one metrics table row: PaintBands draws the line under row r at tableY + 14
// * r + 14 and that row's icon 3 pixels below the row's top.
constexpr int32_t kRowHeight = 14;

// Pictures of bitmap strip 2: x, y, width, height.
struct PICTURE {
  int32_t x, y, w, h;
};
// The three handle pictures sit side by side in the bitmap's top row, each 9 by 15 pixels, so they
// differ only in x.
constexpr PICTURE kKerningHandle{0, 0, 9, 15};
constexpr PICTURE kRightHandle{9, 0, 9, 15};
constexpr PICTURE kLeftHandle{18, 0, 9, 15};
constexpr PICTURE kRelationIcon{45, 13, 11, 10};
constexpr PICTURE kRightKeyIcon{64, 11, 12, 12};
constexpr PICTURE kRightMemberIcon{77, 11, 12, 12};
constexpr PICTURE kLeftKeyIcon{90, 11, 12, 12};
constexpr PICTURE kLeftMemberIcon{103, 11, 12, 12};
constexpr PICTURE kLabelModeIcon{166, 0, 9, 8};
constexpr PICTURE kCornerBox{186, 6, 13, 13};

// Copies the whole picture p to (x, y) with the given raster operation, and passes align to
// DrawBitmapAligned unchanged. It draws nothing when there are no view resources or no bitmap 2,
// so callers do not need to check.
void Picture(CANVAS& canvas, const PICTURE& p, int32_t x, int32_t y, DWORD rop, int32_t align) {
  VIEW_RESOURCES* res = ViewResources();
  if (res == nullptr || res->Bitmap(2) == nullptr) return;
  canvas.DrawBitmapAligned(res->Bitmap(2), x, y, p.x, p.y, p.w, p.h, rop, align);
}

// Returns pen i from the view resources, or null when there are none; SelectPen receives that
// value as it is.
HPEN Pen(int32_t i) {
  VIEW_RESOURCES* res = ViewResources();
  return res != nullptr ? res->Pen(i) : nullptr;
}

HFONT LabelFont(int32_t i) {
  VIEW_RESOURCES* res = ViewResources();
  return res != nullptr ? res->Font(i) : nullptr;
}

// Sets the colour and then draws the text on one line in r. DT_NOPREFIX keeps an ampersand in a
// glyph name from being drawn as an underline.
void Text(CANVAS& canvas, const RECT& r, const char* text, COLORREF color, UINT format) {
  canvas.SetTextColor(color);
  canvas.DrawText(r, text, format | DT_SINGLELINE | DT_NOPREFIX, 0, 0);
}

// Writes v in decimal; snprintf cuts the text to size - 1 characters, and the 32 and 64 byte
// buffers of the callers hold any int32_t.
void Number(char* out, size_t size, int32_t v) { std::snprintf(out, size, "%i", v); }

// Text inverted where its ink is (a second call erases it): its box starts
// at x (ends there with right) and ends at the bottom y.
void XorText(CANVAS& canvas, int32_t x, int32_t bottom, const char* text, bool right) {
  SIZE extent{0, 0};
  // Measures with the font currently selected in canvas.dc, so callers select the label font
  // first. An empty string has no extent and draws nothing.
  GetTextExtentPoint32A(canvas.dc, text, int32_t(std::strlen(text)), &extent);
  if (extent.cx <= 0 || extent.cy <= 0) return;
  // The box is exactly the measured extent: for text 20 pixels wide at x 100 with right set, it
  // spans 80 to 100.
  const int32_t left = right ? x - extent.cx : x;
  canvas.DrawText(RECT{left, bottom - extent.cy, left + extent.cx, bottom}, text, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX, 1,
                  kXorCopy);
}

}  // namespace

// Writes the table label of glyph into out: its name, or with showUnicode its code points. A
// missing glyph leaves an empty string, and a size of zero writes nothing at all.
void MetricsTableLabel(const FONT& font, int32_t glyph, int32_t showUnicode, char* out, size_t size) {
  if (size == 0) return;
  out[0] = 0;
  const GLYPH* g = font.GetGlyph(glyph);
  if (g == nullptr) return;
  if (!showUnicode) {
    std::snprintf(out, size, "%s", g->name != nullptr ? g->name : "");
    return;
  }
  // When unicodeList is set, the unicode field is read as the number of values; otherwise it holds
  // one value, and 0 means none.
  const int32_t count = g->unicodeList != nullptr ? g->unicode : (g->unicode != 0 ? 1 : 0);
  // No code point gives three asterisks. One code point gives at least four upper-case hex digits,
  // so 0x41 prints as 0041.
  if (count == 0)
    std::snprintf(out, size, "***");
  else if (count == 1)
    std::snprintf(out, size, "%.4X", uint32_t(g->GetUnicode(0)));
  else
    // The first value and an ellipsis (Windows-1252 0x85) for the others.
    std::snprintf(out, size, "%.4X, \x85", uint32_t(g->GetUnicode(0)));
}

// The text area lies between the bands, inset 2 pixels like the frame that Paint draws. topMargin
// and bottomMargin come from ComputeBands.
RECT WPREVIEW::TextArea() const {
  const RECT c = ClientRect();
  return RECT{c.left + 2, topMargin + 2, c.right - 2, c.bottom - bottomMargin - 2};
}

// Marks the strip rows, from stripY down over stripHeight + 2 pixels, for repainting without
// erasing. It does nothing while the strip is hidden or before the window exists.
void WPREVIEW::InvalidateStrip() {
  if (!stripShown || !IsCreated()) return;
  const RECT c = ClientRect();
  RECT r{c.left + 2, stripY, c.right - 2, stripY + stripHeight + 2};
  InvalidateRect(&r, FALSE);
}

void WPREVIEW::InvalidateTextArea() {
  if (!IsCreated()) return;
  RECT r = TextArea();
  InvalidateRect(&r, FALSE);
}

// The CANVAS lives in its own block so that it is destroyed before EndPaint releases ps.hdc.
void WPREVIEW::OnPaint() {
  PAINTSTRUCT ps;
  BeginPaint(GetSafeHwnd(), &ps);
  {
    CANVAS canvas(CANVAS_PAINT{ps.hdc, ps.fErase, ps.rcPaint});
    Paint(canvas);
  }
  EndPaint(GetSafeHwnd(), &ps);
}

// Narrows the current clip to r. Clips add up, so callers undo them with SaveDC and RestoreDC.
void WPREVIEW::ClipTo(CANVAS& canvas, const RECT& r) const {
  IntersectClipRect(canvas.dc, r.left, r.top, r.right, r.bottom);
}

// Returns a copy of view for painting. Metrics and kerning modes show currentMaster alone. Other
// modes use -1 (a blend by designWeights) when the font has two or more masters, and master 0
// otherwise. The copy points at designWeights and scaleMap, so it must not outlive them.
VIEWPORT WPREVIEW::PaintView() const {
  VIEWPORT copy = view;
  const bool masterView = mode == METRICS_MODE || mode == KERNING_MODE;
  const bool blend = !masterView && font != nullptr && run_metrics::FontMasterCount(*font) >= 2;
  copy.masterIndex = masterView ? currentMaster : blend ? -1 : 0;
  copy.weights = &designWeights;
  copy.scaleMap = scaleMap.get();
  return copy;
}

// Paints into a buffer in this order: white background and frame, separator, text clipped to the
// text area, bands, then marks, guides and overlays. The overlays come after the text and bands
// because they invert what already lies beneath them.
void WPREVIEW::Paint(CANVAS& canvas) {
  const OPTIONS& o = GlobalOptions();
  const RECT client = ClientRect();
  canvas.BeginBuffer();
  canvas.FillColor(client, 0xFFFFFF);
  canvas.Frame3DDownFlat(client);
  ClipTo(canvas, RECT{client.left + 2, client.top + 2, client.right - 2, client.bottom - 2});
  // 2. The separator above the text.
  const int32_t s = std::max(2, topMargin);
  canvas.SetROP2(R2_COPYPEN);
  canvas.SelectPen(Pen(0));
  canvas.MoveTo(client.left + 2, s - 1);
  canvas.LineTo(client.right - 2, s - 1);
  // A shown strip adds two more lines, in pens 7 and 8, directly under the separator.
  if (stripShown) {
    canvas.SelectPen(Pen(7));
    canvas.MoveTo(client.left + 2, s);
    canvas.LineTo(client.right - 2, s);
    canvas.SelectPen(Pen(8));
    canvas.MoveTo(client.left + 2, s + 1);
    canvas.LineTo(client.right - 2, s + 1);
  }
  const RECT area = TextArea();
  if (font != nullptr) {
    canvas.SaveDC();
    ClipTo(canvas, area);
    // The client area is already white, so only a background of another colour is filled. The mask
    // drops the top byte of the option value.
    const COLORREF background = COLORREF(o.ColorBackgroundMetrics) & 0xFFFFFF;
    if (background != 0xFFFFFF) canvas.FillColor(area, background);
    VIEWPORT v = PaintView();
    GLYPH_RUN_OPTIONS options;
    options.flags = RUN_REPLAY | RUN_LINE_BREAKS;
    if (rightToLeft) options.flags |= RUN_RIGHT_TO_LEFT;
    if (measurementLine) options.flags |= RUN_MEASURE_AT_LINE;
    if (showReferences) options.flags |= RUN_HIGHLIGHT;
    if (wrap) options.flags |= RUN_WRAP;
    if (flipGlyphs) options.flags |= RUN_FLIP_VERTICAL;
    options.skipIndex = -1;
    options.highlightColor = COLORREF(o.PreviewBlueColor) & 0xFFFFFF;
    options.normalColor = COLORREF(o.ColorForegroundMetrics) & 0xFFFFFF;
    // The run is laid out 40 pixels short of the client area's right edge.
    LONGRECT rect(client.left, client.top, client.right - 40, client.bottom);
    // 4. The class members, faded, where the caret pair's glyphs stand.
    if (mode == KERNING_MODE && showReferences && caret >= 0 && caret < layoutCount && o.PreviewShowClassMembers) {
      const LAYOUT_ITEM& it = layout[caret];
      const double slant = run_metrics::FontSlant(*font);
      // A local copy of the scale map lets each class member move its origin without touching the
      // shared map. The members stand on the caret glyph's baseline.
      SCALEMAP map = *scaleMap;
      VIEWPORT faded = v;
      faded.scaleMap = &map;
      map.originY = it.baseline;
      auto paintMember = [&](int32_t glyph, int32_t x) {
        GLYPH* g = font->GetGlyph(glyph);
        if (g == nullptr) return;
        map.originX = x;
        PaintGlyphAntialiased(GLYPH_RASTERIZER(g), faded, canvas, options.normalColor, font->glyphs, slant, 20);
      };
      for (int32_t i = 0; i < leftClassMembers.count; i++) {
        const GLYPH* g = font->GetGlyph(leftClassMembers.data[i]);
        if (g == nullptr) continue;
        int32_t ax = 0, ay = 0;
        run_metrics::GlyphAdvance(*g, v, ax, ay);
        // A left member ends where the caret glyph ends: with an advance of 500 and scaleX 0.1, it
        // starts 50 pixels left of endX.
        paintMember(leftClassMembers.data[i], it.endX - RoundToInt(ax * scaleMap->scaleX));
      }
      // A right member starts where the next glyph would: at originX plus advance, kernX and the
      // member's own offset, all in font units scaled by scaleX. The loop stops at the shorter of
      // the two arrays.
      for (int32_t i = 0; i < rightClassMembers.count && i < rightMemberOffsets.count; i++)
        paintMember(rightClassMembers.data[i],
                    it.originX + RoundToInt((double(it.advance) + it.kernX + rightMemberOffsets.data[i]) *
                                            scaleMap->scaleX));
    }
    // 5. The text at its stored places.
    PaintGlyphPreview(v, canvas, rect, sequence, sequenceCount, font, layout, kMaxGlyphs + 1, options);
    // From here on, every step reads the layout that was just built.
    layoutCount = sequenceCount;
    // 6. The second line, under the text.
    if (secondCount > 0 && layoutCount > 0) {
      GLYPH_RUN_OPTIONS second;
      second.flags = (rightToLeft ? int32_t(RUN_RIGHT_TO_LEFT) : 0) | (flipGlyphs ? int32_t(RUN_FLIP_VERTICAL) : 0);
      second.normalColor = options.normalColor;
      const int32_t savedY = scaleMap->originY;
      // layout[layoutCount], the item after the last glyph, carries the baseline of the line under
      // the text. The shared originY is moved there and then restored, so later painting keeps the
      // text's origin; a null layout keeps the second line's positions from being stored.
      scaleMap->originY = layout[layoutCount].baseline;
      PaintGlyphPreview(v, canvas, rect, secondSequence, secondCount, font, nullptr, 0, second);
      scaleMap->originY = savedY;
    }
    MeasureTextWidth();
    canvas.StoreAndFreePixels();
    canvas.RestoreDC();
  }
  // The bands are painted outside the text clip and before the marks and overlays.
  PaintBands(canvas);
  if (font != nullptr) {
    canvas.SaveDC();
    ClipTo(canvas, area);
    PaintKerningMarks(canvas);
    PaintGuides(canvas);
    if (mode != TEXT_MODE) {
      // Outside text mode, the vertical metrics and the grey baseline line sit at the caret line's
      // baseline, through a local copy of the scale map.
      const int32_t b = CaretLineBaseline();
      SCALEMAP map = *scaleMap;
      map.originY = b;
      VIEWPORT v = PaintView();
      v.scaleMap = &map;
      const int32_t measurement = font->measurement;
      // font->measurement is zeroed while the vertical metrics are painted and put back right
      // after; the measurement lines are drawn separately below.
      font->measurement = 0;
      if (view.layers & VF_VERTICAL_METRICS) PaintVerticalMetrics(v, canvas, *font, area);
      font->measurement = measurement;
      if (view.layers & VF_METRICS) {
        canvas.SetColors(0x808080, 0);
        canvas.PatHLine(area.left, area.right, b, PATINVERT);
      }
    }
    // Flag 3 draws both sides of the glyph. Flag 0x10 also draws the stem at the unkerned
    // position.
    if (mode == METRICS_MODE) PaintMetricsOverlay(canvas, 3);
    if (mode == KERNING_MODE) PaintKerningOverlay(canvas, 0x10);
    if (mode == TEXT_MODE) {
      PaintSelection(canvas, -1, -1);
      if (textCaretVisible && caret >= 0)
        canvas.InvertRect(RECT{textCaretX, textCaretY, textCaretX + 1, textCaretY + textCaretHeight});
    }
    if (mode == PREVIEW_MODE) PaintUnderlines(canvas);
    // One measurement line is drawn per text line, at the first item where the line number
    // changes; this relies on the items of each line being consecutive. With measurement 500 and
    // scaleY -0.1, the line lies 50 pixels above the baseline. The caret's line gets its own
    // colour.
    if (mode != TEXT_MODE && measurementLine) {
      int32_t lastLine = -1;
      for (int32_t i = 0; i < layoutCount; i++) {
        if (layout[i].line == lastLine) continue;
        lastLine = layout[i].line;
        canvas.SetColors(layout[i].line == caretLine ? 0x808000 : 0x404000, 0);
        canvas.PatHLine(area.left, area.right,
                        layout[i].baseline + RoundToInt(font->measurement * scaleMap->scaleY), PATINVERT);
      }
    }
    canvas.RestoreDC();
  }
  // The drag frame and the drop marker go above everything else, just before the buffer is shown.
  if (tableDrag) PaintDragFrame(canvas);
  DrawDropMarker(&canvas);
  canvas.EndBuffer();
}

// Draws a 2-pixel bar in the gap of each kerned pair, between one glyph's end and the next glyph's
// start (mirrored in right-to-left). Nothing is drawn in metrics mode or at line ends.
void WPREVIEW::PaintKerningMarks(CANVAS& canvas) const {
  if (mode == METRICS_MODE || !kerningMarks) return;
  for (int32_t i = 0; i + 1 < layoutCount; i++) {
    const LAYOUT_ITEM& it = layout[i];
    if (it.kernX == 0 || IsLineEnd(i, 0)) continue;
    int32_t a = rightToLeft ? it.originX : it.endX;
    int32_t b = rightToLeft ? layout[i + 1].endX : layout[i + 1].originX;
    if (a > b) std::swap(a, b);
    // A gap narrower than 3 pixels is widened to 3: a = 10 and b = 11 become 9 to 12.
    if (b - a < 3) {
      b = a + 2;
      a -= 1;
    }
    int32_t top = it.descenderY;
    // A descender between 11 pixels and handleDepth below the baseline is moved to handleDepth -
    // 12 below it. With handleDepth 30, a descender 15 below becomes 18 below.
    if (top - it.baseline < handleDepth && top - it.baseline >= 11) top = it.baseline + handleDepth - 12;
    COLORREF color;
    // A class-kerned slot gets one colour when it has its own pair value and grey when it does
    // not; other slots are coloured by the sign of kernX.
    if (sequence[i].flags & SLOT_CLASS_LEFT)
      color = sequence[i].reserved1 != kSlotOwnPairUnset ? 0x0000FF : 0xC0C0C0;
    else
      color = it.kernX < 0 ? 0xA00000 : 0x00A0A0;
    canvas.FillColor(RECT{a, top, b, top + 2}, color);
  }
}

// Draws only the horizontal guides of width 0, taken for currentMaster clamped to the guides'
// master count, through the caret line's baseline.
void WPREVIEW::PaintGuides(CANVAS& canvas) const {
  if (mode == TEXT_MODE || !(view.layers & VF_GUIDELINES) || font->guides == nullptr) return;
  const EXARRAY<SHINT>* guides = font->guides->horizontalGuides.get();
  if (guides == nullptr || guides->count == 0) return;
  const int32_t masters = std::max(guides->multiplicity, 1);
  const int32_t m = std::clamp(currentMaster, 0, masters - 1);
  const RECT area = TextArea();
  const int32_t b = CaretLineBaseline();
  canvas.SetROP2(R2_COPYPEN);
  canvas.SelectPen(Pen(11));
  for (int32_t i = 0; i < guides->count; i++) {
    // Each guide stores one entry per master, one after another: with 3 masters, guide 2 for
    // master 1 is at index 7.
    const SHINT& g = guides->data[int64_t(i) * masters + m];
    if (g.width != 0) continue;
    const int32_t y = b + RoundToInt(g.position * scaleMap->scaleY);
    canvas.MoveTo(area.left, y);
    canvas.LineTo(area.right, y);
  }
}

void WPREVIEW::PaintUnderlines(CANVAS& canvas) const {
  if (!underline && !strikethrough) return;
  struct BAR {
    bool on;
    double position, thickness;
  };
  // The strikeout fields are scaled from the head units per em to UnitsPerEm. With 2048 head
  // units, 1000 units per em and a size of 614, the size becomes about 300. With no head units the
  // ratio is 0 and the strikethrough is off.
  const double ttRatio = font->ttinfo.head_units_per_em > 0 ? double(UnitsPerEm()) / font->ttinfo.head_units_per_em : 0;
  const BAR bars[2] = {
      {underline != 0, double(font->info.underline_position), double(font->info.underline_thickness)},
      {strikethrough != 0 && ttRatio > 0, font->ttinfo.os2_y_strikeout_position * ttRatio,
       font->ttinfo.os2_y_strikeout_size * ttRatio}};
  int32_t lastLine = -1;
  for (int32_t i = 0; i < layoutCount; i++) {
    if (layout[i].line == lastLine) continue;
    lastLine = layout[i].line;
    for (const BAR& bar : bars) {
      if (!bar.on) continue;
      // Each bar is centred on its position. scaleY is negative, so y0 lies below y1; min and max
      // order them, and + 1 keeps at least one pixel row.
      const int32_t y0 = layout[i].baseline + RoundToInt((bar.position - bar.thickness / 2) * scaleMap->scaleY);
      const int32_t y1 = layout[i].baseline + RoundToInt((bar.position + bar.thickness / 2) * scaleMap->scaleY);
      // In right-to-left text the line extends textWidth to the left of originX.
      const int32_t x = rightToLeft ? layout[i].originX - textWidth : layout[i].originX;
      canvas.FillColor(RECT{std::min(x, x + textWidth), std::min(y0, y1), std::max(x, x + textWidth),
                            std::max(y0, y1) + 1},
                       0);
    }
  }
}

// Flag bits: 1 draws the left side, 2 the right side, 4 skips the left stem and 8 skips the right
// picture. Everything is inverted, so the same call with the same state erases the overlay.
void WPREVIEW::PaintMetricsOverlay(CANVAS& canvas, int32_t flags) {
  if (mode != METRICS_MODE || caret < 0 || caret >= layoutCount) return;
  const LAYOUT_ITEM& it = layout[caret];
  canvas.SaveDC();
  ClipTo(canvas, TextArea());
  canvas.SetROP2(R2_XORPEN);
  canvas.SelectPen(Pen(7));
  canvas.SelectFont(LabelFont(1));
  canvas.SetBkMode(TRANSPARENT);
  const bool lineStart = IsLineStart(caret) != 0;
  const int32_t b = it.baseline, t = it.ascenderY;
  char number[32];
  // Draws a stem from the ascender to the baseline, a 21-pixel tick on the baseline, a line down
  // to handleDepth and the handle picture. It returns the handle's end even when the stem is
  // skipped, so the labels still have a place.
  auto side = [&](int32_t x, bool skipStem, bool noPicture, const PICTURE& picture) {
    const int32_t end = b + handleDepth;
    if (!skipStem) {
      canvas.SetColors(0x141414, 0);
      canvas.PatVLine(t, b, x, PATINVERT);
      canvas.SetColors(0, 0xFFFFFF);
      canvas.PatHLine(x - 10, x + 10, b, PATINVERT);
      canvas.MoveTo(x, b);
      canvas.LineTo(x, end);
      if (!noPicture) Picture(canvas, picture, x, end, kXorCopy, 0x22);
    }
    return end;
  };
  if (flags & 1) {
    // In left-to-right text the glyph at a line start shows its left stem without a handle
    // picture.
    const int32_t end = side(it.originX, (flags & 4) != 0, !rightToLeft && lineStart, kLeftHandle);
    if (it.leftSidebearing != kRunNotMeasured) {
      Number(number, sizeof number, it.leftSidebearing);
      // The left sidebearing ends 2 pixels left of the origin, with its bottom 16 pixels above the
      // handle's end.
      XorText(canvas, it.originX - 2, end - 16, number, true);
    }
  }
  // In right-to-left text the glyph at a line start has no right side.
  if ((flags & 2) && !(rightToLeft && lineStart)) {
    const int32_t end = side(it.endX, false, (flags & 8) != 0, kRightHandle);
    int32_t y = end - 16;
    if (it.rightSidebearing != kRunNotMeasured) {
      Number(number, sizeof number, it.rightSidebearing);
      XorText(canvas, it.endX + 3, y, number, false);
      // The advance goes labelRowHeight - 5 pixels (at least 1) below the sidebearing, or 7 below
      // the right handle's label point when there is no sidebearing.
      y += std::max(labelRowHeight - 3 - 2, 1);
    } else {
      y += 7;
    }
    Number(number, sizeof number, it.advance);
    XorText(canvas, it.endX + 3, y, number, false);
    if (leftKeyedClasses.count || rightKeyedClasses.count || leftMemberClasses.count || rightMemberClasses.count)
      Picture(canvas, kRelationIcon, (it.originX + it.endX) / 2, b + 10, kXorCopy, 0x22);
  }
  canvas.RestoreDC();
}

void WPREVIEW::PaintKerningOverlay(CANVAS& canvas, int32_t flags) {
  // caret + 1 < layoutCount ensures the pair's second glyph exists.
  if (mode != KERNING_MODE || caret < 0 || caret + 1 >= layoutCount || IsLineEnd(caret, 0)) return;
  const LAYOUT_ITEM& it = layout[caret];
  canvas.SaveDC();
  ClipTo(canvas, TextArea());
  canvas.SetROP2(R2_XORPEN);
  canvas.SelectPen(Pen(7));
  canvas.SelectFont(LabelFont(1));
  canvas.SetBkMode(TRANSPARENT);
  // A pair that is class-kerned and locked shows no handle or number, only the class icons.
  const bool locked = ClassKernedAndLocked(caret);
  // The handle moves from the glyph's end by kernX in pixels: kernX -50 at scaleX 0.1 puts it 5
  // pixels left of endX, or right of originX in right-to-left text.
  const int32_t g = RoundToInt(double(it.kernX) * scaleMap->scaleX);
  const int32_t x = rightToLeft ? it.originX - g : it.endX + g;
  const int32_t x0 = rightToLeft ? it.originX : it.endX;
  const int32_t end = it.baseline + handleDepth;
  if (!locked && !(flags & 4)) {
    canvas.SetColors(0x141414, 0);
    if (flags & 0x10) canvas.PatVLine(it.ascenderY, it.baseline, x0, PATINVERT);
    // The kerned stem is drawn only where it differs from the unkerned one, because inverting the
    // same line twice would erase it.
    if (x != x0) canvas.PatVLine(it.ascenderY, it.baseline, x, PATINVERT);
    canvas.MoveTo(x, it.baseline);
    canvas.LineTo(x, end);
    Picture(canvas, kKerningHandle, x, end, kXorCopy, 0x22);
  }
  if (!locked) {
    char number[32];
    Number(number, sizeof number, it.kernX);
    XorText(canvas, x + 2, end - 9, number, false);
  }
  const int32_t iconY = CaretLineBaseline() + 10;
  // Each icon shows the member picture when member classes exist and the key picture otherwise.
  // The left icon sits under the caret glyph and the right icon under the next glyph, both 10
  // pixels below the caret line's baseline.
  if (leftMemberClasses.count || leftKeyedClasses.count)
    Picture(canvas, leftMemberClasses.count ? kLeftMemberIcon : kLeftKeyIcon, (it.originX + it.endX) / 2, iconY,
            kXorCopy, 0x22);
  if (rightMemberClasses.count || rightKeyedClasses.count)
    Picture(canvas, rightMemberClasses.count ? kRightMemberIcon : kRightKeyIcon,
            (layout[caret + 1].originX + layout[caret + 1].endX) / 2, iconY, kXorCopy, 0x22);
  canvas.RestoreDC();
}

// Inverts the boxes of items first to last. Negative arguments take the current selection,
// selectionStart up to selectionEnd - 1. An empty or out-of-range selection draws nothing, and a
// second call with the same state undoes the first.
void WPREVIEW::PaintSelection(CANVAS& canvas, int32_t first, int32_t last) {
  if (mode != TEXT_MODE || caret < 0) return;
  if (first < 0 || last < 0) {
    first = selectionStart;
    last = selectionEnd - 1;
  }
  if (first < 0 || last < first || last >= layoutCount) return;
  canvas.SaveDC();
  ClipTo(canvas, TextArea());
  for (int32_t i = first; i <= last; i++) {
    const LAYOUT_ITEM& it = layout[i];
    int32_t a = it.originX, b = it.endX;
    // A box reaches the next glyph's start so that gaps are covered too; at a line end or at the
    // last item it keeps the glyph's own extent.
    if (!IsLineEnd(i, 0) && i + 1 < layoutCount) b = rightToLeft ? layout[i + 1].endX : layout[i + 1].originX;
    // In right-to-left text the box spans from the next glyph's end to this glyph's end.
    if (rightToLeft && !IsLineEnd(i, 0) && i + 1 < layoutCount) a = layout[i + 1].endX, b = it.endX;
    canvas.InvertRect(RECT{std::min(a, b), it.ascenderY, std::max(a, b), it.descenderY});
  }
  canvas.RestoreDC();
}

// The table is 70 pixels high from tableY. Its 14-pixel rows show name, advance, left and right
// sidebearing, and then kerning. Column k starts at x = 30 + kTableColumnWidth * (k -
// firstTableColumn).
void WPREVIEW::PaintBands(CANVAS& canvas) {
  const RECT client = ClientRect();
  canvas.SaveDC();
  ClipTo(canvas, RECT{client.left + 2, client.top + 2, client.right - 2, client.bottom - 2});
  canvas.SetROP2(R2_COPYPEN);
  canvas.SetBkMode(TRANSPARENT);
  char text[64];
  if (tableShown) {
    const int32_t y = tableY;
    canvas.SelectPen(Pen(0));
    canvas.MoveTo(client.left, y);
    canvas.LineTo(client.right, y);
    canvas.MoveTo(30, y);
    canvas.LineTo(30, y + 56);
    canvas.MoveTo(56, y + 56);
    canvas.LineTo(56, y + 70);
    canvas.SelectFont(LabelFont(1));
    // In kerning mode the highlighted column is the pair's second glyph.
    const int32_t current = mode == KERNING_MODE ? caret + 1 : caret;
    int32_t lastRight = 30;
    for (int32_t k = std::max(firstTableColumn, 0); k < layoutCount && font != nullptr; k++) {
      const int32_t x = 30 + kTableColumnWidth * (k - firstTableColumn);
      // Columns stop at the first one that starts past the right edge.
      if (x > client.right) break;
      const int32_t right = x + kTableColumnWidth;
      lastRight = right;
      const LAYOUT_ITEM& it = layout[k];
      // An item with a negative glyph index still takes up a column, but the column stays blank
      // and has no divider.
      if (it.glyphIndex < 0) continue;
      MetricsTableLabel(*font, it.glyphIndex, namesShowUnicode, text, sizeof text);
      Text(canvas, RECT{x + 3, y + 1, right - 2, y + 14}, text, 0, DT_CENTER);
      if (k == current) canvas.InvertRect(RECT{x + 1, y + 1, right + 1, y + 14});
      canvas.FillColor(RECT{x + 1, y + 15, right, y + 28}, 0xFAFFFF);
      Number(text, sizeof text, it.advance);
      Text(canvas, RECT{x + 1, y + 15, right, y + 28}, text, 0, DT_CENTER);
      // A sidebearing that was not measured leaves its cell empty and uncoloured.
      if (it.leftSidebearing != kRunNotMeasured) {
        canvas.FillColor(RECT{x + 1, y + 29, right, y + 42}, 0xFFFAFF);
        Number(text, sizeof text, it.leftSidebearing);
        Text(canvas, RECT{x + 1, y + 29, right, y + 42}, text, 0, DT_CENTER);
      }
      if (it.rightSidebearing != kRunNotMeasured) {
        canvas.FillColor(RECT{x + 1, y + 43, right, y + 56}, 0xFFFFFA);
        Number(text, sizeof text, it.rightSidebearing);
        Text(canvas, RECT{x + 1, y + 43, right, y + 56}, text, 0, DT_CENTER);
      }
      if (k + 1 < layoutCount) {
        // The kerning cell straddles the border between column k and column k + 1, so it exists
        // only when there is a next item.
        const RECT cell{x + 27, y + 57, right + 26, y + 70};
        const bool classKerned = (sequence[k].flags & SLOT_CLASS_LEFT) != 0;
        // A slot with no pair value of its own gets a white cell without a number, and metrics
        // mode shows only grey cells.
        const bool own = sequence[k].reserved1 != kSlotOwnPairUnset;
        if (mode == METRICS_MODE) {
          canvas.FillColor(cell, 0xFAFAFA);
        } else if (!own) {
          canvas.FillColor(cell, 0xFFFFFF);
        } else {
          // The fill shows the sign of kernX, and class-kerned pairs are grey when references are
          // shown. The number is in the reference colour, or grey when lockDependences is 2.
          COLORREF fill = it.kernX > 0 ? 0x80FFFF : it.kernX < 0 ? 0xFFFF00 : 0xFFFFFF;
          if (showReferences && it.kernX != 0 && classKerned) fill = 0xF0F0F0;
          canvas.FillColor(cell, fill);
          COLORREF color = 0;
          if (showReferences && classKerned) color = 0x0000FF;
          if (lockDependences == 2 && classKerned) color = 0x808080;
          Number(text, sizeof text, it.kernX);
          Text(canvas, cell, text, color, DT_CENTER);
        }
        canvas.SelectPen(Pen(mode == METRICS_MODE ? 1 : 0));
        canvas.MoveTo(cell.right, y + 57);
        canvas.LineTo(cell.right, y + 70);
      }
      canvas.SelectPen(Pen(1));
      canvas.MoveTo(right, y);
      canvas.LineTo(right, y + 56);
    }
    canvas.SelectPen(Pen(0));
    // The five row icons are 9-by-8 pictures of bitmap 2 at x = 63 + 9 * row. The row lines stop
    // at lastRight, the last drawn column's right edge.
    for (int32_t row = 0; row < 5; row++) {
      canvas.DrawBitmapAligned(ViewResources() ? ViewResources()->Bitmap(2) : nullptr, client.left + 15,
                               y + kRowHeight * row + 3, 63 + 9 * row, 0, 9, 8, SRCCOPY, 0x22);
      canvas.MoveTo(client.left, y + kRowHeight * row + 14);
      canvas.LineTo(lastRight, y + kRowHeight * row + 14);
    }
    Picture(canvas, kLabelModeIcon, client.left + 21, y + 3, SRCCOPY, 0);
    Picture(canvas, kCornerBox, client.right - 15, y + 3, SRCCOPY, 0);
    canvas.SelectPen(Pen(0));
    canvas.MoveTo(client.left, y + 70);
    canvas.LineTo(client.right, y + 70);
  }
  if (stripShown && font != nullptr) {
    // The strip shows only the caret's line. The first pass fills every box and the second draws
    // the lines and numbers, so that no neighbour's fill covers them.
    const int32_t y = stripY, bottom = stripY + labelRowHeight - 2;
    canvas.SelectFont(LabelFont(3));
    for (int32_t pass = 0; pass < 2; pass++) {
      for (int32_t i = 0; i < layoutCount; i++) {
        const LAYOUT_ITEM& it = layout[i];
        if (it.line != caretLine || it.glyphIndex < 0) continue;
        const int32_t k = it.kernX != 0 ? RoundToInt(it.kernX * scaleMap->scaleX) : 0;
        const bool classKerned = showReferences && (sequence[i].flags & SLOT_CLASS_LEFT);
        if (pass == 0) {
          if (k != 0) {
            // The box is the glyph extended by its kerning, in yellow, or in grey for a
            // class-kerned pair when references are shown.
            const RECT bar = rightToLeft ? RECT{it.originX - k, y + 3, it.endX, bottom}
                                         : RECT{it.originX, y + 3, it.endX + k, bottom};
            canvas.FillColor(RECT{std::min(bar.left, bar.right), bar.top, std::max(bar.left, bar.right), bar.bottom},
                             classKerned ? 0xF0F0F0 : 0x00FFFF);
          } else {
            canvas.FillColor(RECT{it.originX, y + 3, it.endX, bottom}, 0xFFFFFF);
          }
          continue;
        }
        int32_t a = it.originX, b = it.endX;
        // An unkerned glyph's cell reaches the next glyph's start.
        if (it.kernX == 0 && !IsLineEnd(i, 0) && i + 1 < layoutCount) {
          if (rightToLeft)
            a = layout[i + 1].endX;
          else
            b = layout[i + 1].originX;
        }
        // The kerning box spans from the glyph's end by k pixels, and its number is drawn only if
        // it fits inside.
        if (it.kernX != 0) {
          const RECT box = rightToLeft ? RECT{it.originX - k, y + 2, it.originX, bottom}
                                       : RECT{it.endX, y + 2, it.endX + k, bottom};
          const RECT norm{std::min(box.left, box.right), box.top, std::max(box.left, box.right), box.bottom};
          canvas.FillColor(norm, classKerned ? 0xC0C0C0 : it.kernX > 0 ? 0x80FFFF : 0xFFFF00);
          Number(text, sizeof text, it.kernX);
          SIZE extent{0, 0};
          GetTextExtentPoint32A(canvas.dc, text, int32_t(std::strlen(text)), &extent);
          if (extent.cx <= norm.right - norm.left) Text(canvas, norm, text, 0, DT_CENTER);
        }
        canvas.SelectPen(Pen(1));
        canvas.MoveTo(a, y + 2);
        canvas.LineTo(a, bottom);
        canvas.MoveTo(b, y + 2);
        canvas.LineTo(b, bottom);
        Number(text, sizeof text, it.advance);
        Text(canvas, RECT{std::min(a, b), y + 2, std::max(a, b), bottom}, text,
             mode == KERNING_MODE ? 0xA0A0A0 : 0, DT_CENTER);
        // Class keys get a 2-pixel bar along the bottom of their cell.
        if (markClassKeys && (sequence[i].flags & SLOT_CLASS_KEY))
          canvas.FillColor(RECT{std::min(a, b), bottom - 2, std::max(a, b), bottom}, 0x0000C8);
      }
    }
  }
  canvas.RestoreDC();
}
