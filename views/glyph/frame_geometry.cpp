/*
 * Pure geometry for the glyph window; the functions share no state. The scroll extent is padded
 * around the em box and turned, with the view's scale and origin, into scroll bar ranges, steps
 * and position. Scroll bar codes map to a new position. The free rectangle is split among canvas,
 * rulers, corner, strip, scroll bars and the small buttons, and the marks window is placed.
 */
#include "views/glyph/frame_geometry.h"

#include <algorithm>

#include "model/geometry/rounding.h"
#include "model/geometry/weights.h"

namespace {

RECT Box(int32_t x, int32_t y, int32_t width, int32_t height) { return RECT{x, y, x + width, y + height}; }

// Steps of a range: computed in 64 bits, the range may span most of 32.
int32_t Step(int64_t span, int64_t divisor, int32_t least) {
  // Falls back to the least step when the range is short, e.g. span 50 over 100 gives 0, so the
  // line step is 1.
  return int32_t(std::max<int64_t>(least, span / divisor));
}

}  // namespace

SCROLL_EXTENT WidenScrollExtent(SCROLL_EXTENT extent, int32_t unitsPerEm, int32_t ascender,
                                int32_t descender) {
  // The extent always includes 0 and, given an em size, a fifth-of-em margin; e.g. 1000 units adds
  // 200 on each side, then still covers descender and ascender.
  extent.low = std::min(extent.low, 0);
  if (unitsPerEm > 0) {
    const int32_t u = unitsPerEm / 5;
    extent.low -= u;
    extent.high += u;
    extent.low = std::min(extent.low, descender);
    extent.high = std::max(extent.high, ascender);
  }
  return extent;
}

SCROLL_RANGES ComputeScrollRanges(const SCROLL_EXTENT& extent, int32_t clientWidth,
                                  int32_t clientHeight, const SCALEMAP& map) {
  SCROLL_RANGES r;
  const int32_t w = RoundToInt(double(clientWidth) / map.scaleX);
  r.hMin = int32_t(int64_t(extent.left) - w);
  r.hMax = extent.right;
  r.hLine = Step(int64_t(r.hMax) - r.hMin, 100, 1);
  r.hPage = Step(int64_t(r.hMax) - r.hMin, 20, 10);
  r.hPos = RoundToInt(-double(map.originX) / map.scaleX);
  const int32_t h = RoundToInt(double(clientHeight) / map.scaleY);
  // Vertical positions are negated y. With high 1200, low -400 and a 500-unit client, the range is
  // -700 to 400.
  r.vMin = int32_t(int64_t(h) - extent.high);
  r.vMax = int32_t(-int64_t(extent.low));
  r.vLine = Step(int64_t(r.vMax) - r.vMin, 100, 1);
  r.vPage = Step(int64_t(r.vMax) - r.vMin, 20, 10);
  r.vPos = RoundToInt(double(map.originY) / map.scaleY);
  return r;
}

int32_t ScrollCodePosition(UINT code, int32_t p0, int32_t min, int32_t max, int32_t line,
                           int32_t page, int32_t thumb) {
  switch (code) {
    case SB_LINEUP:
      // Line and page steps move only while inside the range, and the result is not clamped to min
      // or max.
      return p0 > min ? p0 - line : p0;
    case SB_LINEDOWN:
      return p0 < max ? p0 + line : p0;
    case SB_PAGEUP:
      return p0 > min ? p0 - page : p0;
    case SB_PAGEDOWN:
      return p0 < max ? p0 + page : p0;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
      return thumb;
    case SB_TOP:
      return min;
    case SB_BOTTOM:
      return max;
    default:
      return p0;
  }
}

GLYPH_WINDOW_LAYOUT LayoutGlyphWindow(RECT free, bool maximized, int32_t a, int32_t b,
                                      bool rulers, bool stripShown, bool stripTop,
                                      int32_t stripHeight) {
  GLYPH_WINDOW_LAYOUT out;
  RECT r = free;
  // The free rectangle gives up its last pixel row, and its last column when maximized.
  r.bottom -= 1;
  if (maximized) r.right -= 1;
  const int32_t width = r.right - r.left;
  int32_t height = r.bottom - r.top;
  const int32_t b0 = r.bottom;
  out.width = width;
  out.height = height;
  const int32_t rw = rulers ? std::max(a, 16) : 0;
  const int32_t rh = rulers ? std::max(b, 16) : 0;
  const int32_t s = stripShown ? stripHeight : 0;
  out.stripShown = stripShown;
  if (stripShown && stripTop) {
    r.top += s;
    height -= s;
  } else if (stripShown) {
    height -= s;
    r.bottom -= s;
  }
  const int32_t l = r.left, t = r.top, rr = r.right, bb = r.bottom;
  const int32_t w = width, h = height;
  // The 6a left of the scroll bar holds the keyboard and meter buttons (a each) and the zoom
  // button (4a).
  out.hScroll = Box(l + rw + 6 * a, bb - b, w - rw - 6 * a, b);
  out.vScroll = Box(rr - a, t + rh + b, a, h - 2 * b - rh);
  out.corner = Box(l, t, rw, rh);
  out.hRuler = Box(l + rw, t, w - rw + 1, rh);
  out.vRuler = Box(l, t + rh, rw, h - rh);
  out.canvas = Box(l + rw, t + rh, w - a - rw, h - b - rh);
  // A top strip sits just above the reduced top; a bottom strip ends at the bottom kept before the
  // strip was removed.
  out.strip = stripTop ? Box(l, t - s, w, s) : Box(l, b0 - s, w, s);
  out.stripButton = Box(rr - a, bb - b, a, b);
  out.headerButton = Box(rr - a, t + rh, a, b);
  out.keyboardButton = Box(l + rw, bb - b, a, b);
  out.meterButton = Box(l + rw + a, bb - b, a, b);
  out.zoomButton = Box(l + rw + 2 * a, bb - b, 4 * a, b);
  return out;
}

RECT PlaceMarks(RECT ruler, bool rulers, int32_t stripTopHeight, int32_t cx, int32_t cy) {
  constexpr int32_t kWidth = 37;
  if (rulers) return Box(ruler.right - kWidth, ruler.top + 2, kWidth, ruler.bottom - ruler.top - 3);
  // Without rulers, the marks window goes at the top when the space below the top strip allows,
  // else left of the ruler's right end.
  if (stripTopHeight + 3 < ruler.top) return Box(ruler.right - kWidth, 2, kWidth, cy);
  return Box(ruler.right - kWidth - 2 * cx, stripTopHeight + 1, kWidth, cy - 2);
}
