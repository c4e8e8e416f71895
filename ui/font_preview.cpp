// The font preview control (see font_preview.h).
#include "ui/font_preview.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "files/font_list.h"
#include "model/font/font.h"
#include "model/font/mm_design_space.h"
#include "model/geometry/rounding.h"
#include "model/glyph/glyph.h"
#include "model/glyph/viewport.h"
#include "model/options/options.h"
#include "platform/core/messages.h"
#include "platform/core/text.h"
#include "platform/gdi/gdi.h"
#include "platform/host/cursors.h"
#include "render/canvas.h"
#include "render/preview_painters.h"
#include "render/view_resources.h"
#include "ui/size_list.h"

namespace {

// Set through SetFontPreviewFontList. Paint attaches the list's current font when the preview has
// none.
FONT_LIST* g_fontList = nullptr;

int32_t R(double v) { return RoundToInt(v); }

// This insets every side: {0,0,100,50} by 2 gives {2,2,98,48}.
RECT Shrunk(const RECT& r, int32_t by) { return RECT{r.left + by, r.top + by, r.right - by, r.bottom - by}; }

}  // namespace

void SetFontPreviewFontList(FONT_LIST* list) { g_fontList = list; }

// Erasing is swallowed (answer 1) because Paint fills the buffered canvas itself. The enter, leave
// and over drag messages all answer 0.
BEGIN_MESSAGE_MAP(CFontPreview, CWnd)
  ON_WM_PAINT()
  ON_WM_SIZE()
  ON_WM_LBUTTONDOWN()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONUP()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_RBUTTONDOWN()
  ON_MESSAGE(WM_ERASEBKGND, OnEraseBackground)
  ON_MESSAGE(QVDRAG_QUERY, OnDragQuery)
  ON_MESSAGE(QVDRAG_ENTER, OnDragNothing)
  ON_MESSAGE(QVDRAG_LEAVE, OnDragNothing)
  ON_MESSAGE(QVDRAG_OVER, OnDragNothing)
  ON_MESSAGE(QVDRAG_DROP, OnDrop)
  ON_MESSAGE(QVDRAG_END, OnDropContext)
END_MESSAGE_MAP()

CFontPreview::CFontPreview() {
  // The size list is parsed once, at construction, so later changes to the option are not seen by
  // this control.
  sizeList = ParseSizeList(GlobalOptions().PreviewPointSize);
  sizeCount = int32_t(sizeList.size());
  dragCursor = LoadCursor(kFontPreviewDragCursor);
}

CFontPreview::~CFontPreview() = default;

// Font and text ------------------------------------------------------------------------------

void CFontPreview::SetFont(FONT* newFont) {
  font = newFont;
  if (!font) {
    designVector.SetSingleMaster(0);
    return;
  }
  const int32_t masters = font->design_space ? font->design_space->master_count : 1;
  if (designVector.count != masters) designVector.Copy(&font->saved_weight_vector);
}

// Layout runs before the text is applied again, so the stored text is parsed anew into the new
// font's glyph indices and laid out with its scale.
void CFontPreview::Attach(FONT* newFont, BOOL reapplyText) {
  SetFont(newFont);
  Layout();
  if (reapplyText) {
    char16_t copy[kMaxTextUnits + 1];
    std::memcpy(copy, text, sizeof copy);
    SetTextW(copy);
  }
}

// A negative size means fit to the pane; Layout handles both cases.
void CFontPreview::SetSize(int32_t points) {
  pointSize = points;
  Layout();
  if (IsCreated()) Invalidate(FALSE);
}

// The band comes from the options and is enlarged by half in anchor mode, computed in 64 bits. For
// example, 800/-200 becomes 1200/-300.
void CFontPreview::FitBand(int32_t& ascender, int32_t& descender) const {
  ascender = GlobalOptions().FitAscender;
  descender = GlobalOptions().FitDescender;
  if (anchorMode) {
    ascender = int32_t(int64_t(ascender) * 3 / 2);
    descender = int32_t(int64_t(descender) * 3 / 2);
  }
}

// This derives scaleMap from the pane and the font. Fit mode maps the band onto the height left
// below the caption: upm 1000, height 200 and band 800/-200 give sy -0.2. With a point size, 12 pt
// at 96 ppi and upm 1000 give sy -0.016. The Y scale is negative because font units rise as screen
// rows fall.
void CFontPreview::Layout() {
  if (!font) return;
  RECT client{0, 0, 0, 0};
  if (IsCreated()) GetClientRect(&client);
  const RECT r = Shrunk(client, 2);
  // A memory DC is used only to read pixels per inch. If it cannot be created, 96 is used on both
  // axes.
  HDC screen = CreateCompatibleDC(nullptr);
  const int32_t ppiX = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 96;
  const int32_t ppiY = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
  if (screen) DeleteDC(screen);
  int32_t ascender = 0, descender = 0;
  FitBand(ascender, descender);
  const double upm = font->info.upm;
  double sy = 0;
  if (glyphWaterfallMode || pointSize < 0) {
    if (styleFlags & FP_VERTICAL)
      sy = upm ? -double(int64_t(r.right) - r.left) / (upm * 1.75) : 0;
    else if (upm && ascender != descender)
      sy = -(1000.0 * (double(r.bottom) - r.top - captionHeight)) / (upm * (double(ascender) - descender));
  } else if (upm) {
    sy = -(double(pointSize) * ppiY) / (upm * 72.0);
  }
  // Without units per em or a fit band there is no scale: the old one stays
  // and nothing is drawn (a scale of 0 would map every glyph to a point).
  scaleUsable_ = sy != 0 && std::isfinite(sy) && ppiY != 0;
  if (!scaleUsable_) return;
  scaleMap.scaleY = sy;
  // The X scale is the positive counterpart of sy, corrected for unequal horizontal and vertical
  // resolution.
  scaleMap.scaleX = -(ppiX * sy / ppiY);
}

void CFontPreview::SetText(const char* text8) {
  char16_t wide[kMaxTextUnits + 1];
  const std::u16string converted = Cp1252ToUtf16(text8 ? text8 : "");
  // Converted text longer than kMaxTextUnits is cut off there; a null text is treated as empty.
  const size_t n = converted.size() < size_t(kMaxTextUnits) ? converted.size() : size_t(kMaxTextUnits);
  std::memcpy(wide, converted.data(), n * sizeof(char16_t));
  wide[n] = 0;
  SetTextW(wide);
}

void CFontPreview::SetTextW(const char16_t* text16) {
  size_t n = 0;
  if (text16)
    while (n < size_t(kMaxTextUnits) && text16[n]) n++;
  // The copy is skipped when the caller passes the member buffer itself, and memmove copes with an
  // overlapping source.
  if (text16 != text) std::memmove(text, text16, n * sizeof(char16_t));
  text[n] = 0;
  int32_t glyphs[kMaxTextGlyphs];
  int32_t count = 0;
  // The text is parsed into glyph indices; currentGlyph and the multi-line flag are passed through
  // to the font's parser.
  if (font) count = font->ParseGlyphTextW(text, glyphs, kMaxTextGlyphs, nullptr, currentGlyph, multiLine ? 1 : 0);
  SetGlyphs(glyphs, count);
  if (IsCreated()) Invalidate(FALSE);
}

void CFontPreview::SetGlyphs(const int32_t* glyphs, int32_t count) {
  // Every slot is cleared, not just the first count of them, so the kerning of an earlier, longer
  // text cannot remain.
  for (GLYPH_RUN_ITEM& item : items) {
    item = GLYPH_RUN_ITEM{};
    item.kernX = 0;
  }
  // Items past the 512 the preview holds are dropped.
  if (count < 0 || !glyphs) count = 0;
  if (count > kMaxItems) count = kMaxItems;
  itemCount = count;
  for (int32_t i = 0; i < count; i++) items[i].glyphIndex = glyphs[i];
  if (!kerning || !font) return;
  // The kern value for each pair is stored on its left item and blended for the current design
  // vector. Pair indices outside the glyph's table are skipped.
  for (int32_t i = 0; i + 1 < count; i++) {
    const GLYPH* glyph = font->GetGlyph(items[i].glyphIndex);
    if (!glyph || !glyph->kernValues) continue;
    const int32_t pair = glyph->FindKerningPair(items[i + 1].glyphIndex);
    if (pair < 0 || pair >= glyph->kernValues->count) continue;
    items[i].kernX = int16_t(designVector.BlendX(glyph->kernValues->At(pair), int32_t(sizeof(int16_t))));
  }
}

void CFontPreview::SetAxisPositions(const double* positions) {
  if (!font || !font->design_space || !positions) return;
  double design[4] = {0, 0, 0, 0};
  // At most four axes are used, and unused design slots stay 0.
  for (int32_t a = 0; a < font->design_space->axis_count && a < 4; a++) design[a] = positions[a];
  font->design_space->DesignToWeights(design, designVector);
  if (IsCreated()) Invalidate(FALSE);
}

void CFontPreview::GetAxisPositions(double* positions) const {
  if (!font || !font->design_space || !positions) return;
  double design[4] = {0, 0, 0, 0};
  font->design_space->WeightsToDesign(designVector, design);
  // Only the font's first axis_count entries, up to four, are written; the caller's other entries
  // are left untouched.
  for (int32_t a = 0; a < font->design_space->axis_count && a < 4; a++) positions[a] = design[a];
}

// The owner calls this when a font closes so that the preview drops the pointer, but only if it is
// the font shown.
void CFontPreview::ForgetFont(FONT* closing) {
  if (closing && closing == font) SetFont(nullptr);
}

// Items -----------------------------------------------------------------------------------------

int32_t CFontPreview::HitTest(int32_t x, int32_t y) {
  for (int32_t i = 0; i < itemCount; i++) {
    const GLYPH_RUN_LAYOUT& b = boxes[i];
    if (b.originX <= x && x < b.endX && b.ascenderY <= y && y < b.descenderY) return i;
  }
  return -1;
}

// Both hooks answer 0 to let the default handling go on; a nonzero answer stops it.
int32_t CFontPreview::OnItemDoubleClick(UINT, int32_t, int32_t, int32_t) { return 0; }
int32_t CFontPreview::OnItemRightClick(UINT, int32_t, int32_t, int32_t) { return 0; }

// Painting ------------------------------------------------------------------------------------

LRESULT CFontPreview::OnEraseBackground(WPARAM, LPARAM) { return 1; }

void CFontPreview::OnPaint() {
  PAINTSTRUCT ps;
  BeginPaint(GetSafeHwnd(), &ps);
  {
    // The canvas is scoped so that it is destroyed before EndPaint.
    CANVAS canvas(CANVAS_PAINT{ps.hdc, ps.fErase, ps.rcPaint});
    Paint(canvas);
  }
  EndPaint(GetSafeHwnd(), &ps);
}

void CFontPreview::Paint(CANVAS& canvas) {
  {
    if (!font && g_fontList) {
      FONT* current = g_fontList->GetCurrentFont();
      if (current) Attach(current, FALSE);
    }
    RECT client;
    GetClientRect(&client);
    canvas.BeginBuffer();
    if (!IsWindowEnabled(GetSafeHwnd()))
      canvas.FillLightGray(client);
    else if (styleFlags & FP_INVERSE)
      canvas.FillBlack(client);
    if (flatFrame)
      canvas.Frame3DDownFlat(client);
    else
      canvas.Frame3DDown(client);
    // The caption height and vertical scroll range are rebuilt on every paint, and every return
    // below ends the buffer.
    captionHeight = 0;
    scrollRangeY = 0;
    // A font whose master count changed since SetFont gets its saved weights again, so that
    // blending reads a vector of the right size.
    if (font && font->design_space && designVector.count != font->design_space->master_count)
      designVector.Copy(&font->saved_weight_vector);
    VIEW_RESOURCES* res = ViewResources();
    if (caption[0]) {
      canvas.SaveDC();
      if (res) canvas.SelectFont(res->Font(1));
      TEXTMETRICW tm{};
      GetTextMetrics(canvas.dc, &tm);
      const int32_t textHeight = tm.tmHeight;
      // The caption takes the text height plus one pixel, and the drawing area below starts there.
      captionHeight = textHeight + 1;
      RECT band = Shrunk(client, 3);
      band.bottom = client.top + textHeight + 3;
      canvas.FillColor(band, 0xF5F5F5);
      canvas.SetTextColor(0);
      canvas.SetBkMode(TRANSPARENT);
      canvas.DrawText(band, caption, DT_RIGHT | DT_SINGLELINE, 0, SRCCOPY);
      canvas.RestoreDC();
    }
    // Without a font or a usable scale, only the background, frame and caption are drawn.
    if (!font || !scaleUsable_) {
      canvas.EndBuffer();
      return;
    }
    RECT draw = Shrunk(client, 2);
    draw.top += captionHeight;
    const LONGRECT area(draw.left, draw.top, draw.right, draw.bottom);
    const int32_t drawWidth = draw.right - draw.left;
    canvas.SaveDC();
    IntersectClipRect(canvas.dc, draw.left, draw.top, draw.right, draw.bottom);
    int32_t ascender = 0, descender = 0;
    FitBand(ascender, descender);
    VIEWPORT view(-1, &designVector, filled ? 0x100u : 0u, &scaleMap, 0, 0);
    const bool vertical = (styleFlags & FP_VERTICAL) != 0;
    const bool rtl = (styleFlags & FP_RIGHT_TO_LEFT) != 0;
    scaleMap.originX = rtl ? draw.right - 2 : draw.left + 2;
    if (vertical) {
      scaleMap.originY = scrollY + 10;
    } else {
      // The origin is placed so that the top of the band meets the caption's bottom edge. With upm
      // 1000, ascender 800 and sy -0.2, originY becomes captionHeight + 160.
      scaleMap.originY = captionHeight - R(font->info.upm / 1000.0 * ascender * scaleMap.scaleY);
      scaleMap.originX += scrollX;
      scaleMap.originY += scrollY;
    }
    auto finish = [&] {
      canvas.RestoreDC();
      canvas.EndBuffer();
    };
    auto storePixels = [&] {
      if (canvas.pixels) {
        canvas.StorePixels();
        canvas.FreePixels();
      }
    };
    const uint8_t* sizes = sizeList.empty() ? nullptr : sizeList.data();
    if (glyphWaterfallMode || blendSeriesMode) {
      // The second pass repeats the paint with FP_MEASURE_ONLY set and FP_BASELINES cleared, and
      // pixels are stored after each pass.
      const uint32_t second = (styleFlags & ~uint32_t(FP_BASELINES)) | FP_MEASURE_ONLY;
      int32_t result = 0;
      if (glyphWaterfallMode)
        result = PaintSizeWaterfall(view, canvas, area, font, currentGlyph, sizes, sizeCount, styleFlags);
      else
        result = PaintInterpolationStrip(view, canvas, area, font, currentGlyph, styleFlags);
      // The scroll range is how far the painted end lies beyond the visible width.
      scrollRangeX = int32_t(std::llabs(int64_t(result) - scaleMap.originX) - drawWidth);
      storePixels();
      if (glyphWaterfallMode)
        PaintSizeWaterfall(view, canvas, area, font, currentGlyph, sizes, sizeCount, second);
      else
        PaintInterpolationStrip(view, canvas, area, font, currentGlyph, second);
      storePixels();
      finish();
      return;
    }
    if (anchorMode) {
      // The clip is one pixel narrower on the right in this mode.
      IntersectClipRect(canvas.dc, draw.left, draw.top, draw.right - 1, draw.bottom);
      const int32_t result = PaintAnchorPreview(view, canvas, area, items, itemCount, font, currentGlyph, anchorIndex,
                                                styleFlags | FP_BASELINES, boxes);
      scrollRangeX = R(std::fabs(double(result)) * scaleMap.scaleX) - drawWidth;
      storePixels();
      finish();
      return;
    }
    GLYPH_RUN_OPTIONS style;
    style.flags = styleFlags | (multiLine ? uint32_t(FP_LINE_BREAKS) : 0u);
    style.skipIndex = -1;
    style.highlightColor = 0;
    style.normalColor = (styleFlags & FP_INVERSE) ? 0xFFFFFF : 0;
    // marks keeps the baseline, origin and advance flags for the overlay pass, while style drops
    // them for the glyph pass.
    GLYPH_RUN_OPTIONS marks = style;
    style.flags &= ~uint32_t(FP_BASELINES | FP_ORIGINS | FP_ADVANCES);
    // A lone glyph narrower than the area is centred and its scroll reset. With a width of 300 and
    // an advance of 100 pixels, the inset is 100.
    if (centerSingleGlyph && itemCount == 1) {
      const GLYPH* glyph = font->GetGlyph(items[0].glyphIndex);
      if (glyph) {
        SHORTPOINT advance;
        glyph->GetAdvance(advance, -1, &designVector);
        const int32_t width = R(advance.x * scaleMap.scaleX);
        if (width < drawWidth) {
          const int32_t inset = (drawWidth - width) / 2;
          scaleMap.originX = rtl ? draw.right - inset : draw.left + inset;
          scrollX = 0;
        }
      }
    }
    const int32_t result = PaintGlyphPreview(view, canvas, area, items, itemCount, font, boxes, kMaxItems, style);
    if (vertical) {
      scrollRangeX = R(std::fabs(double(result)) * scaleMap.scaleY) + (draw.bottom - draw.top);
    } else {
      int64_t right = 0, bottom = 0, left = draw.left;
      for (int32_t i = 0; i < itemCount; i++) {
        if (boxes[i].bounds.IsEmpty()) continue;
        // Bounds have scrollX taken out, so the range does not depend on the current scroll
        // position.
        if (int64_t(boxes[i].bounds.right) - scrollX > right) right = int64_t(boxes[i].bounds.right) - scrollX;
        if (int64_t(boxes[i].bounds.left) - scrollX < left) left = int64_t(boxes[i].bounds.left) - scrollX;
        if (boxes[i].bounds.bottom > bottom) bottom = boxes[i].bounds.bottom;
      }
      // Right to left the text runs out past the left edge: the range is how
      // far, so that the drag can bring its end into view.
      scrollRangeX = rtl ? int32_t(draw.left - left) : int32_t(right - drawWidth);
      // Bottom becomes how far the text reaches below the visible height (client height minus 4),
      // with the current vertical scroll taken into account.
      if (bottom > 0) bottom -= int64_t(client.bottom) - client.top - 4 + scrollY;
      scrollRangeY = bottom < 0 ? 0 : int32_t(bottom);
    }
    storePixels();
    // This second pass, with no boxes, draws the marks over the stored glyph pixels.
    view.layers = 0x80000200;
    PaintGlyphPreview(view, canvas, area, items, itemCount, font, nullptr, 0, marks);
    if (showUnderline) {
      const int32_t p = font->info.underline_position, t = font->info.underline_thickness;
      // The bar is centred on the underline position and spans its thickness; for p -100 and t 50
      // it runs from -125 to -75 in font units. The ends are ordered afterwards because the
      // negative scale flips them.
      const int32_t top = scaleMap.ToScreenY(p - t / 2), bottom = scaleMap.ToScreenY(p - t / 2 + t);
      RECT bar{client.left + 1, top < bottom ? top : bottom, client.right - 1, top < bottom ? bottom : top};
      canvas.FillBlack(bar);
    }
    finish();
  }
}

// Size and mouse --------------------------------------------------------------------------------

bool CFontPreview::NarrowForDrag() const {
  RECT c;
  GetClientRect(&c);
  // Dragging is disabled when the flag is set and the pane is more than three times taller than it
  // is wide.
  return (styleFlags & FP_VERTICAL_WHEN_NARROW) && int64_t(c.right) * 3 < int64_t(c.bottom);
}

void CFontPreview::ResetScroll() {
  scrollX = 0;
  scrollY = 0;
  Invalidate(FALSE);
}

void CFontPreview::OnSize(UINT type, int32_t cx, int32_t cy) {
  Default();
  (void)type;
  // Fit mode depends on the pane size, so the layout is redone and the scroll cleared.
  if (pointSize < 0) {
    Layout();
    ResetScroll();
  } else if ((styleFlags & FP_VERTICAL) || (!(styleFlags & FP_VERTICAL_WHEN_NARROW) && int64_t(cx) * 3 < cy)) {
    if (scrollY != 0) ResetScroll();
  }
}

void CFontPreview::OnLButtonDown(UINT, POINT point) {
  CWnd* target = focusWindow ? focusWindow : GetParent();
  if (target) target->SetFocus();
  // Focus still moves even when no drag starts.
  if (NarrowForDrag() || dragging) return;
  dragging = 1;
  lastMouse = point;
  dragStart = point;
  SetCapture();
}

void CFontPreview::OnMouseMove(UINT, POINT point) {
  if (!dragging) return;
  if (point.x == lastMouse.x && point.y == lastMouse.y) return;
  // A drag begins only after the mouse moves 3 pixels on an axis. Setting dragStart to {-1,-1}
  // means the threshold is checked once.
  if (dragStart.x >= 0 || dragStart.y >= 0) {
    if (std::abs(point.x - dragStart.x) < 3 && std::abs(point.y - dragStart.y) < 3) return;
    dragStart = POINT{-1, -1};
  }
  SetCursor(dragCursor);
  // The new scroll is the old one plus the mouse step since the last move.
  int64_t x = int64_t(point.x) + scrollX - lastMouse.x;
  int64_t y = int64_t(point.y) + scrollY - lastMouse.y;
  auto clamp = [](int64_t v, int64_t lo, int64_t hi) { return v < lo ? lo : v > hi ? hi : v; };
  const bool vertical = (styleFlags & FP_VERTICAL) != 0;
  // The limits differ by mode: vertical keeps y in [scrollRangeX, 0], right to left keeps x in [0,
  // scrollRangeX], and left to right keeps x in [-scrollRangeX, 0]. When the limits conflict, the
  // second clamp wins.
  if (vertical) {
    y = y < scrollRangeX ? scrollRangeX : y;
    y = y > 0 ? 0 : y;
    x = 0;
  } else if (styleFlags & FP_RIGHT_TO_LEFT) {
    x = x > scrollRangeX ? scrollRangeX : x;
    x = x < 0 ? 0 : x;
  } else {
    x = x < -int64_t(scrollRangeX) ? -int64_t(scrollRangeX) : x;
    x = x > 0 ? 0 : x;
  }
  if (!vertical) y = clamp(y, -int64_t(scrollRangeY), 0);
  if (x != scrollX || y != scrollY) {
    RECT client;
    GetClientRect(&client);
    RECT area = Shrunk(client, 2);
    area.top += captionHeight;
    // Only the drawing area below the caption is scrolled; the pixels it uncovers are repainted.
    ScrollWindow(GetSafeHwnd(), int32_t(x - scrollX), int32_t(y - scrollY), &area, &area);
    scrollX = int32_t(x);
    scrollY = int32_t(y);
  }
  lastMouse = point;
}

void CFontPreview::OnLButtonUp(UINT, POINT) {
  // Capture is released only when this window holds it.
  if (GetCapture() == GetSafeHwnd()) ReleaseCapture();
  dragging = 0;
}

void CFontPreview::OnLButtonDblClk(UINT keys, POINT point) {
  if (!doubleClickOpens || glyphWaterfallMode || blendSeriesMode) return;
  const int32_t item = HitTest(point.x, point.y);
  // The main window is asked to show the glyph under the pointer, unless the hook handled the
  // double-click.
  if (item < 0 || OnItemDoubleClick(keys, point.x, point.y, item)) return;
  HWND main = GetMainWindow();
  if (main) ::SendMessage(main, QVWINDOW_SETGLYPH, WPARAM(boxes[item].glyphIndex), 0);
}

void CFontPreview::OnRButtonDown(UINT keys, POINT point) {
  const int32_t item = HitTest(point.x, point.y);
  if (OnItemRightClick(keys, point.x, point.y, item)) return;
  // Unless the hook handled it, a right click returns a scrolled view to its start.
  if (scrollX != 0 || scrollY != 0) ResetScroll();
}

// Drag and drop ---------------------------------------------------------------------------------

LRESULT CFontPreview::OnDragQuery(WPARAM kind, LPARAM) {
  return kind == 2 || kind == 3 ? QVDRAG_ACCEPT : 0;
}

LRESULT CFontPreview::OnDragNothing(WPARAM, LPARAM) { return 0; }

LRESULT CFontPreview::OnDrop(WPARAM wparam, LPARAM lparam) {
  CWnd* parent = GetParent();
  // Drops are passed to the parent, and its answer is returned.
  return parent ? parent->SendMessage(QVDRAG_DROP, wparam, lparam) : 0;
}

LRESULT CFontPreview::OnDropContext(WPARAM, LPARAM value) {
  dropContext = int32_t(value);
  return 0;
}
