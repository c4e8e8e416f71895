// Painting of the glyph canvas: the paint pipeline (background, layers, tool
// overlays, preview mode) and WGEDIT's glyph layers in their fixed order.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/options/options.h"
#include "platform/gdi/gdi.h"
#include "render/canvas.h"
#include "render/contour_stroke.h"
#include "render/glyph_fill.h"
#include "render/hint_layers.h"
#include "render/hls_color.h"
#include "render/mark_layers.h"
#include "render/mask_layers.h"
#include "render/outline_painter.h"
#include "render/reference_layers.h"
#include "render/selection_layers.h"
#include "render/view_flags.h"
#include "render/view_resources.h"
#include "views/glyph/edit_wnd.h"
#include "views/glyph/note_window.h"
#include "views/glyph/tool.h"

namespace {

// Each resource lookup returns null when ViewResources() has none, so callers must accept a null
// pen, brush or bitmap: the edge pen and the badge sheet are only used when present, and the other
// callers pass the null on.
HPEN ResourcePen(int32_t i) {
  VIEW_RESOURCES* r = ViewResources();
  return r != nullptr ? r->Pen(i) : nullptr;
}
HBRUSH ResourceBrush(int32_t i) {
  VIEW_RESOURCES* r = ViewResources();
  return r != nullptr ? r->Brush(i) : nullptr;
}
HBITMAP ResourceBitmap(int32_t i) {
  VIEW_RESOURCES* r = ViewResources();
  return r != nullptr ? r->Bitmap(i) : nullptr;
}

// A null glyph counts as no mask in front, so callers may pass m_glyph before HasGlyph has been
// checked.
bool MaskInFront(const GLYPH* g) { return g != nullptr && g->maskEditing != 0; }

// Rounds to the nearest integer, with exact halves going down: 2.5 gives ceil(2.0) = 2, 2.6 gives
// ceil(2.1) = 3, and -2.5 gives ceil(-3.0) = -3.
int32_t RoundHalfUp(double v) { return int32_t(std::ceil(v - 0.5)); }

// The advance of a glyph for a master, or blended by the weights for -1.
int32_t Advance(const GLYPH& g, int32_t master, const WEIGHTVECTOR& weights) {
  // Only an index inside the glyph's masters reads a stored advance; -1 or any out-of-range index
  // falls through to the blend.
  if (master >= 0 && master < g.masterCount) return g.advance[master].x;
  // The weights are copied so the caller's const vector keeps its count; the copy's count is set
  // to the glyph's masters, and BlendX reads the x fields of the advance array one SHORTPOINT
  // apart.
  WEIGHTVECTOR w;
  w.Copy(&weights);
  w.count = g.masterCount;
  return w.BlendX(&g.advance[0].x, int32_t(sizeof(SHORTPOINT)));
}

// The kerning of a pair for the view, 0 without the option or a pair.
int32_t PairKerning(const GLYPH* left, int32_t rightIndex, const VIEWPORT& view) {
  // Kerning is added only with GroupKerning on, a left glyph and a valid right index; in every
  // other case the neighbour sits exactly at the advance.
  if (left == nullptr || rightIndex < 0 || !GlobalOptions().GroupKerning) return 0;
  const int32_t pair = left->FindKerningPair(rightIndex);
  if (pair < 0) return 0;
  const int32_t value = left->GetKerningValue(pair, view.masterIndex, view.weights);
  // The value is taken for the view's master or blend, and 22222 is treated as 0.
  return value == 22222 ? 0 : value;
}

// The view moved horizontally by dx pixels while a painter runs.
struct SHIFTED_VIEW {
  // The map is held by reference, so the shift is seen by every painter called while this object
  // lives, and the destructor puts the origin back even when a painter throws. The sum goes
  // through unsigned values, so it wraps modulo 2^32.
  SCALEMAP& map;
  int32_t savedX;
  SHIFTED_VIEW(SCALEMAP& m, int32_t dx) : map(m), savedX(m.originX) {
    map.originX = int32_t(uint32_t(map.originX) + uint32_t(dx));
  }
  ~SHIFTED_VIEW() { map.originX = savedX; }
};

// The view's master and flags as they were before a layer changed them.
struct SAVED_VIEW {
  // Layers may change masterIndex and layers inside a scope; the destructor restores both, so
  // later layers see the caller's view. No other field of the view is restored.
  VIEWPORT& view;
  int32_t master;
  uint32_t layers;
  explicit SAVED_VIEW(VIEWPORT& v) : view(v), master(v.masterIndex), layers(v.layers) {}
  ~SAVED_VIEW() {
    view.masterIndex = master;
    view.layers = layers;
  }
};

}  // namespace

// Everything is drawn into the buffer that BeginBuffer opens and EndBuffer(1) flushes, inside the
// inner scope, so the canvas is gone before EndPaint releases the DC.
void CEditWnd::OnPaint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(GetSafeHwnd(), &ps);
  {
    CANVAS canvas(CANVAS_PAINT{dc, ps.fErase, ps.rcPaint});
    canvas.BeginBuffer();
    RECT client;
    GetClientRect(&client);
    // rect is normalised so that the fills see left <= right and top <= bottom; the edge lines use
    // the raw client rectangle.
    RECT rect = client;
    if (rect.left > rect.right) std::swap(rect.left, rect.right);
    if (rect.top > rect.bottom) std::swap(rect.top, rect.bottom);

    // The left and top edges, then everything inside them.
    canvas.SaveDC();
    // A one-pixel line runs up the left edge and across the top. The clip then excludes that
    // column and row, and rect shrinks by the same pixel, so no later layer paints over the edge.
    if (HPEN edge = ResourcePen(24)) canvas.SelectPen(edge);
    canvas.MoveTo(client.left, client.bottom - 1);
    canvas.LineTo(client.left, client.top);
    canvas.LineTo(client.right, client.top);
    canvas.RestoreDC();
    IntersectClipRect(canvas.dc, client.left + 1, client.top + 1, client.right, client.bottom);
    rect.left += 1;
    rect.top += 1;

    // A nonzero m_preview shows only the antialiased preview: no background fill, layers, tools or
    // note mark.
    if (m_preview == 0) {
      const OPTIONS& o = GlobalOptions();
      const COLORREF background = COLORREF(MaskInFront(m_glyph) ? o.ColorBackgroundMask : o.ColorBackground);
      // The high byte of the option is masked off, and pure white (0xFFFFFF) is not filled at all.
      if ((background & 0xFFFFFF) != 0xFFFFFF) canvas.FillColor(rect, background & 0xFFFFFF);
      // A tool with its own painting replaces DrawLayers, but its Draw still runs in the chain
      // below.
      if (m_tool == nullptr || !m_tool->HasOwnPaint()) DrawLayers(canvas, rect);
      // The whole chain, however long, the oldest tool first.
      std::vector<TOOL*> chain;
      // The chain is collected through the previous links from the current tool and drawn in
      // reverse, so the current tool paints last, on top. A suspended tool is skipped, but the
      // tools before it still draw.
      for (TOOL* t = m_tool; t != nullptr; t = t->previous) chain.push_back(t);
      for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        if (!(*it)->suspended) (*it)->Draw(canvas);
      // The note mark needs a glyph, labels not hidden and a non-empty note; it is drawn after the
      // tools, over them.
      if (HasGlyph() && (m_view.layers & VF_NO_LABELS) == 0 && m_glyph->note != nullptr && m_glyph->note[0] != 0) {
        const RECT icon = GlyphNoteIcon(*this);
        PaintCellNoteMark(canvas, m_glyph, &icon, LPOINT(icon.left, icon.top));
      }
    } else if (HasGlyph()) {
      PaintPreview(canvas);
    }
    canvas.EndBuffer(1);
  }
  EndPaint(GetSafeHwnd(), &ps);
}

void CEditWnd::PaintPreview(CANVAS& canvas) {
  // SAVED_VIEW restores the master and layers on return. savedMaster is kept apart because
  // masterIndex becomes -1 before the neighbours are placed, and the right neighbour's offset uses
  // the shown glyph's advance for that master.
  SAVED_VIEW saved(m_view);
  const int32_t savedMaster = m_view.masterIndex;
  m_view.masterIndex = -1;
  const GLYPH_LIST* glyphs = m_font->glyphs;
  // MaskInFront held, so the flag was nonzero. It is cleared for this one call, with no glyph list
  // passed, and set back to 1 afterwards.
  if (MaskInFront(m_glyph)) {
    m_glyph->maskEditing = 0;
    PaintGlyphAntialiased(m_rasterizer, m_view, canvas, 0, nullptr, 0.0, 100);
    m_glyph->maskEditing = 1;
  } else {
    PaintGlyphAntialiased(m_rasterizer, m_view, canvas, 0, glyphs, 0.0, 100);
  }
  // The left neighbour moves left by its own blended advance plus the kerning into the shown
  // glyph, and the right one moves right by the shown glyph's advance plus its kerning. For
  // example, an advance of 500 at scaleX 0.1 with a kerning of -20 gives RoundHalfUp(50.0) + (-20)
  // = 30.
  if ((saved.layers & VF_NEIGHBORS) != 0) {
    if (m_leftNeighbor != nullptr) {
      const int32_t shift = RoundHalfUp(Advance(*m_leftNeighbor, -1, m_designVector) * ScaleMap().scaleX) +
                            PairKerning(m_leftNeighbor.get(), m_glyphIndex, m_view);
      SHIFTED_VIEW moved(ScaleMap(), -shift);
      PaintGlyphAntialiased(GLYPH_RASTERIZER(m_leftNeighbor.get()), m_view, canvas, 0, glyphs, 0.0, 100);
    }
    if (m_rightNeighbor != nullptr) {
      const int32_t shift = RoundHalfUp(Advance(*m_glyph, savedMaster, m_designVector) * ScaleMap().scaleX) +
                            PairKerning(m_glyph, m_rightNeighborIndex, m_view);
      SHIFTED_VIEW moved(ScaleMap(), shift);
      PaintGlyphAntialiased(GLYPH_RASTERIZER(m_rightNeighbor.get()), m_view, canvas, 0, glyphs, 0.0, 100);
    }
  }
}

// Without a glyph a cross fills the rect and nothing else is drawn. Otherwise each numbered layer
// paints over the earlier ones, and ref is pointed at the current glyph first so every painter
// given ref sees it.
void WGEDIT::DrawLayers(CANVAS& canvas, const RECT& rect) {
  if (!HasGlyph()) {
    canvas.DrawCross(rect);
    return;
  }
  const OPTIONS& o = GlobalOptions();
  const bool smoothOutline = o.EditSmoothOutline != 0;
  const bool smooth = smoothOutline && o.EditAllSmooth != 0;
  GLYPH* g = m_glyph;
  FONT* font = m_font;
  const GLYPH_LIST* glyphs = font->glyphs;
  GLYPH_RASTERIZER& ref = m_rasterizer;
  ref.SetGlyph(g);
  // flags is read before any layer changes m_view.layers, so the tests below keep using the
  // caller's layers even while a SAVED_VIEW scope has cleared them.
  const uint32_t flags = m_view.layers;

  // 1. The mark swatch.
  // The swatch is a 10 x 10 square whose lower-right triangle shows the
  // mark colour on white.
  if (g->mark >= 1 && g->mark <= 255 && (flags & VF_NO_LABELS) == 0) {
    // Marks 1 to 255 map to hue (mark + 0.5) / 255, capped at 1.0, at half lightness and full
    // saturation; for example, mark 127 gives hue 0.5.
    const COLORREF colour = HlsToRgb(std::min(1.0, (g->mark + 0.5) / 255.0), 0.5, 1.0);
    const int32_t left = rect.right - 10, top = rect.bottom - 10;
    canvas.FillColor(RECT{left, top, left + 10, top + 10}, 0xFFFFFF);
    // Row r fills from column 9 - r to the right edge, so row 0 is one pixel wide and row 9 is
    // ten, which makes the lower-right triangle.
    for (int32_t row = 0; row < 10; row++)
      canvas.FillColor(RECT{left + 9 - row, top + row, left + 10, top + row + 1}, colour);
  }
  // 2. Nothing more with VF_NOTHING.
  if (flags & VF_NOTHING) return;

  PaintBackgroundImage(ref, m_view, canvas);
  PaintGrid(ref, m_view, canvas, rect);
  PaintVerticalMetrics(m_view, canvas, *font, rect);
  PaintAlignmentZones(m_view, canvas, *font, rect);
  if (o.PaintJapanese) PaintEmBox(ref, m_view, canvas, rect, font->info.upm);

  // 8. The members of the glyph's group.
  if ((flags & VF_GLYPH_GROUPS) && m_groupGlyphs.count > 0) PaintGroupMembers(canvas);
  // 9. Neighbours.
  if ((flags & VF_NEIGHBORS) && (m_leftNeighbor != nullptr || m_rightNeighbor != nullptr)) {
    // In smooth mode the canvas pixels are loaded once before the neighbours are drawn; the
    // plain-outline branch stores them back before each outline it draws.
    if (smoothOutline && !canvas.pixels) canvas.LoadPixels();
    SAVED_VIEW saved(m_view);
    // Neighbours are drawn as blends with no view layers; both values come back when saved leaves
    // scope.
    m_view.masterIndex = -1;
    m_view.layers = 0;
    // Filled drawing is used when GroupFill is 1, or when it is 0 and the preview layer is on; any
    // other GroupFill value draws contours or outlines.
    const bool fill = ((saved.layers & VF_PREVIEW) && o.GroupFill == 0) || o.GroupFill == 1;
    auto paint = [&](GLYPH* neighbour) {
      GLYPH_RASTERIZER r(neighbour);
      if (fill) {
        PaintGlyphAntialiased(r, m_view, canvas, COLORREF(o.ColorNeighbors), glyphs, 0.0, 100);
      } else if (smoothOutline) {
        PaintGlyphContours(r, m_view, canvas, ResourcePen(32), glyphs, 0.0);
      } else {
        if (canvas.pixels) canvas.StorePixels();
        PaintGlyphOutline(r, m_view, canvas, ResourcePen(32), glyphs, 0, 0.0);
      }
    };
    if (m_leftNeighbor != nullptr) {
      const int32_t shift = RoundHalfUp(Advance(*m_leftNeighbor, -1, m_designVector) * ScaleMap().scaleX) +
                            PairKerning(m_leftNeighbor.get(), m_glyphIndex, m_view);
      SHIFTED_VIEW moved(ScaleMap(), -shift);
      // The applied shifts are kept in m_leftNeighborShift and m_rightNeighborShift, which
      // LoadNeighbors resets to 0.
      m_leftNeighborShift = -shift;
      paint(m_leftNeighbor.get());
    }
    if (m_rightNeighbor != nullptr) {
      const int32_t shift = RoundHalfUp(Advance(*g, -1, m_designVector) * ScaleMap().scaleX) +
                            PairKerning(g, m_rightNeighborIndex, m_view);
      SHIFTED_VIEW moved(ScaleMap(), shift);
      m_rightNeighborShift = shift;
      paint(m_rightNeighbor.get());
    }
  }

  // 10. Smooth mode: the masks and the other masters, blended.
  if (smooth) {
    // Smooth mode needs both EditSmoothOutline and EditAllSmooth; the global mask is painted only
    // when the font has one.
    if (font->global_mask != nullptr) PaintGlobalMask(ref, m_view, canvas, font->global_mask);
    PaintMask(ref, m_view, canvas);
    SAVED_VIEW saved(m_view);
    // At most 16 masters are visited, the bits tested in shownMasters. The view's own master and
    // any master whose bit is clear are skipped, and each drawn master gets a pen in
    // MasterColor(i) that is deleted after use.
    for (int32_t i = 0; i < g->masterCount && i < 16; i++) {
      if (i == saved.master || !(m_view.shownMasters & (1u << i))) continue;
      m_view.masterIndex = i;
      m_view.layers = 0;
      HPEN pen = CreatePen(PS_SOLID, 1, MasterColor(i));
      PaintGlyphContours(ref, m_view, canvas, pen, glyphs, 0.0);
      PaintMasterPoints(ref, m_view, canvas, MasterColor(i), 1);
      if (pen != nullptr) DeleteObject(pen);
    }
  }

  // 11. The fill. A blend view (master -1) shows the blend itself: it is
  // filled plainly, as a single master is.
  if (flags & VF_PREVIEW) {
    SAVED_VIEW saved(m_view);
    const int32_t master = saved.master;
    // VF_NO_OUTLINE starts blendGrey true. A single-master view also turns it on when that
    // master's design weight is not exactly 1.0, with weight 0 used when the master is past the
    // vector's count. A blend view (master -1) keeps only what VF_NO_OUTLINE gave.
    bool blendGrey = (flags & VF_NO_OUTLINE) != 0;
    if (master >= 0) {
      const int32_t w = master < m_designVector.count ? master : 0;
      if (m_designVector.x[w] != 1.0) blendGrey = true;
    }
    // The grey fills always paint the blend; the two plain branches below put the single master
    // back.
    m_view.masterIndex = -1;
    if (blendGrey) {
      if (!smoothOutline) {
        if (canvas.pixels) canvas.StoreAndFreePixels();
        PaintGlyphFilled(ref, m_view, canvas, ResourcePen(1), HBRUSH(GetStockObject(LTGRAY_BRUSH)), glyphs, 0.0, 0);
      } else {
        PaintGlyphAntialiased(ref, m_view, canvas, 0xC0C0C0, glyphs, 0.0, 100);
      }
    } else if (!smoothOutline) {
      if (canvas.pixels) canvas.StorePixels();
      if (master >= 0) m_view.masterIndex = master;
      // Removing the overlaps can fail on an outline it cannot resolve: the
      // glyph is then filled as it is rather than not at all.
      try {
        // fillCache_ is passed only to the overlap-removing fill, and the fallback fill in the
        // catch uses no cache.
        PaintGlyphFilled(ref, m_view, canvas, nullptr, ResourceBrush(12), glyphs, 0.0, FILL_REMOVE_OVERLAP, &fillCache_);
      } catch (int) {
        PaintGlyphFilled(ref, m_view, canvas, nullptr, ResourceBrush(12), glyphs, 0.0, 0);
      }
    } else {
      if (master >= 0) m_view.masterIndex = master;
      PaintGlyphAntialiased(ref, m_view, canvas, COLORREF(o.ColorOutline) & 0xFFFFFF, glyphs, 0.0, 100);
    }
  }

  // 12. Blended drawing ends here.
  if (canvas.pixels) canvas.StoreAndFreePixels();

  PaintGlyphMetrics(ref, m_view, canvas, rect);
  // Links and hints are left out while the mask is in front.
  if (!MaskInFront(g)) PaintLinks(ref, m_view, canvas, rect);
  // In smooth mode the global mask was already painted in step 10, so its lines are drawn here
  // only outside smooth mode.
  if (!smooth && font->global_mask != nullptr) PaintGlobalMaskLines(ref, m_view, canvas, font->global_mask);
  PaintMaskLines(ref, m_view, canvas);
  if (!MaskInFront(g)) PaintHints(ref, m_view, canvas, g->hints.get(), nullptr, rect);
  PaintGuides(ref, m_view, canvas, g->guides.get(), nullptr, rect);
  // The font's guides use resource pen 11, while the glyph's own guides above are given no pen.
  if (font->guides != nullptr) PaintGuides(ref, m_view, canvas, font->guides, ResourcePen(11), rect);
  // 19. The other masters (plain mode) and the outline with its nodes.
  PaintMasterOutlines(ref, m_view, canvas, glyphs, 0.0);
  PaintAuditMarks(ref, m_view, canvas, rect);
  PaintCarets(ref, m_view, canvas, nullptr, rect);
  PaintAnchors(ref, m_view, canvas, rect);
  PaintNotes(ref, m_view, canvas, rect);
  PaintSelection(ref, m_view, canvas, rect, font);
  // 25. The badge of a mask in front.
  if (MaskInFront(g) && (flags & VF_NO_LABELS) == 0) {
    // The badge is a 12 x 10 tile taken from x = 14 * 12 = 168 in bitmap 5 and copied 3 pixels in
    // from the rect's top-left corner.
    if (HBITMAP sheet = ResourceBitmap(5)) canvas.DrawBitmap(sheet, rect.left + 3, rect.top + 3, 12, 10, 14 * 12, 0, SRCCOPY);
  }
}
