// The glyph window's scroll bars: their ranges from the glyph's extent and
// the view origin, and scrolling by their codes.
#include <algorithm>

#include "model/font/font.h"
#include "model/font/font_info.h"
#include "model/font/ps_hinting.h"
#include "model/geometry/rounding.h"
#include "model/glyph/glyph.h"
#include "views/glyph/edit_wnd.h"
#include "views/glyph/frame.h"

namespace {

// When this bit is set in the view's layers, the glyph mask's bounds for the viewed master join
// the extent.
constexpr uint32_t kViewMask = 0x100000;
// The canvas's edge read-outs: strips repainted rather than scrolled.
constexpr int32_t kTopBottomStrip = 14;
constexpr int32_t kLeftRightStrip = 38;

// The thumb's position: the bar's whole value when the message's 16 bits
// are its low half, else the message's (a message sent by hand).
int32_t ThumbPosition(const CScrollBar& bar, UINT pos) {
  const int32_t track = bar.GetTrackPos();
  // Example: the bar tracks at 70000 (0x11170) and the message carries 0x1170. The low halves
  // match, so 70000 is used. When they differ, the message's low 16 bits are read as signed, so
  // 0xFFFF gives -1.
  return (uint32_t(track) & 0xFFFF) == (pos & 0xFFFF) ? track : int32_t(int16_t(pos));
}

}  // namespace

SCROLL_EXTENT CEditFrame::ScrollExtent() const {
  const CEditWnd& canvas = *m_canvas;
  const GLYPH* glyph = canvas.m_glyph;
  const FONT* font = canvas.m_font;
  // The bounds in font units: the view without its mapping.
  VIEWPORT design = canvas.m_view;
  design.scaleMap = nullptr;
  SHORTRECT box;
  box.SetEmpty();
  glyph->GetViewBounds(&design, box, font != nullptr ? font->glyphs : nullptr, 0.0, 0);
  // The background image's rectangle joins the box, so the bars can reach the image too.
  if (!glyph->imageRect.IsEmpty()) box.Union(glyph->imageRect);
  const int32_t master = canvas.m_view.masterIndex;
  // The mask joins only when its layer is shown and a single master is viewed (index 0 or more).
  if (glyph->mask != nullptr && (canvas.m_view.layers & kViewMask) != 0 && master >= 0) {
    SHORTRECT mask;
    mask.SetEmpty();
    glyph->mask->GetBounds(&mask, master);
    box.Union(mask);
  }
  SCROLL_EXTENT extent;
  // An empty box leaves the extent all zero, and it is still widened below.
  if (!box.IsEmpty()) extent = SCROLL_EXTENT{box.left, box.top, box.right, box.bottom};
  // Without a font there are no units per em, so only the lowest-y clamp of the widening applies.
  if (font == nullptr) return WidenScrollExtent(extent, 0, 0, 0);
  // A view of the blend takes the blended metrics of its design vector.
  PS_HINTING blend;
  // The index is clamped to 0..15, so a negative master still names an entry before the next line
  // replaces it.
  const PS_HINTING* metrics = &font->hinting_sets.masters[std::clamp(master, 0, 15)];
  // A negative master is the blended view: its metrics are interpolated into the local blend from
  // the canvas's design vector.
  if (master < 0) metrics = &font->hinting_sets.Interpolate(blend, canvas.m_designVector);
  return WidenScrollExtent(extent, font->info.upm, metrics->ascender, metrics->descender);
}

void CEditFrame::UpdateScrollBars(int32_t flags) {
  // Nothing is done until the canvas and both bars exist.
  if (m_canvas == nullptr || !m_hScroll.IsCreated() || !m_vScroll.IsCreated()) return;
  // With no glyph, each bar gets an empty range and is disabled.
  if (!HasGlyph()) {
    for (CScrollBar* bar : {&m_hScroll, &m_vScroll}) {
      bar->SetScrollRange(0, 0, 1);
      EnableWindow(bar->GetSafeHwnd(), false);
    }
    return;
  }
  RECT client{0, 0, 0, 0};
  // A canvas not yet created leaves a zero client size for the range computation.
  if (m_canvas->IsCreated()) m_canvas->GetClientRect(&client);
  const SCROLL_RANGES r = ComputeScrollRanges(ScrollExtent(), client.right - client.left,
                                              client.bottom - client.top, m_canvas->ScaleMap());
  // Bit 1 updates the horizontal bar and bit 2 the vertical. Bit 4 also resets the ranges and the
  // stored line and page steps; without it only the positions move. For example, flags 5 resets
  // the horizontal range and position and leaves the vertical bar alone.
  if (flags & 1) {
    EnableWindow(m_hScroll.GetSafeHwnd(), true);
    if (flags & 4) {
      m_hScroll.SetScrollRange(r.hMin, r.hMax, 1);
      m_hLineStep = r.hLine;
      m_hPageStep = r.hPage;
    }
    m_hScroll.SetScrollPos(r.hPos, 1);
  }
  if (flags & 2) {
    EnableWindow(m_vScroll.GetSafeHwnd(), true);
    if (flags & 4) {
      m_vScroll.SetScrollRange(r.vMin, r.vMax, 1);
      m_vLineStep = r.vLine;
      m_vPageStep = r.vPage;
    }
    m_vScroll.SetScrollPos(r.vPos, 1);
  }
}

void CEditFrame::OnHScroll(UINT code, UINT pos, CWnd* bar) {
  // Messages from any bar other than this frame's own are ignored.
  if (bar != &m_hScroll || m_canvas == nullptr) return;
  int32_t min = 0, max = 0;
  m_hScroll.GetScrollRange(&min, &max);
  const int32_t p0 = m_hScroll.GetScrollPos();
  // The line and page codes use the steps stored at the last range update.
  const int32_t p = ScrollCodePosition(code, p0, min, max, m_hLineStep, m_hPageStep, ThumbPosition(m_hScroll, pos));
  ScrollTo(false, p0, p);
}

void CEditFrame::OnVScroll(UINT code, UINT pos, CWnd* bar) {
  if (bar != &m_vScroll || m_canvas == nullptr) return;
  int32_t min = 0, max = 0;
  m_vScroll.GetScrollRange(&min, &max);
  const int32_t p0 = m_vScroll.GetScrollPos();
  const int32_t p = ScrollCodePosition(code, p0, min, max, m_vLineStep, m_vPageStep, ThumbPosition(m_vScroll, pos));
  ScrollTo(true, p0, p);
}

void CEditFrame::ScrollTo(bool vertical, int32_t p0, int32_t p) {
  // A code that leaves the position unchanged neither scrolls nor repaints.
  if (p == p0) return;
  SCALEMAP& map = m_canvas->ScaleMap();
  RECT client{0, 0, 0, 0};
  m_canvas->GetClientRect(&client);
  const HWND canvas = m_canvas->GetSafeHwnd();
  if (vertical) {
    // Scroll positions are in font units, so the pixel shift is their difference times scaleY,
    // rounded. A move of 10 units at scale 1.5 shifts by 15 pixels.
    const int32_t d = RoundToInt((double(p) - p0) * map.scaleY);
    // The sum is taken in unsigned arithmetic, so it wraps instead of overflowing as a signed int.
    map.originY = int32_t(uint32_t(map.originY) + uint32_t(d));
    // Only the inner band is scrolled. The top and bottom read-out strips are invalidated below so
    // that they are drawn afresh.
    RECT inner{client.left, client.top + kTopBottomStrip, client.right, client.bottom - kTopBottomStrip};
    ScrollWindow(canvas, 0, d, &inner, &inner);
    RECT top{client.left, client.top, client.right, client.top + kTopBottomStrip};
    RECT bottom{client.left, client.bottom - kTopBottomStrip, client.right, client.bottom};
    m_canvas->InvalidateRect(&top, 1);
    m_canvas->InvalidateRect(&bottom, 1);
    // Listeners hear the pixel shift once the canvas has moved, and then the bar takes its new
    // position.
    OnViewScrolled(0, d);
    m_vScroll.SetScrollPos(p, 1);
  } else {
    // The sign is reversed here: moving the bar right by n units shifts the picture by n times
    // scaleX the other way.
    const int32_t d = RoundToInt((double(p0) - p) * map.scaleX);
    map.originX = int32_t(uint32_t(map.originX) + uint32_t(d));
    // The left and right read-out strips are left out of the scroll and repainted instead.
    RECT inner{client.left + kLeftRightStrip, client.top, client.right - kLeftRightStrip, client.bottom};
    ScrollWindow(canvas, d, 0, &inner, &inner);
    RECT left{client.left, client.top, client.left + kLeftRightStrip, client.bottom};
    RECT right{client.right - kLeftRightStrip, client.top, client.right, client.bottom};
    m_canvas->InvalidateRect(&left, 1);
    m_canvas->InvalidateRect(&right, 1);
    OnViewScrolled(d, 0);
    m_hScroll.SetScrollPos(p, 1);
  }
}
