// Cosmetic lines with GDI's pixel rule and styles, and the painting of
// strokes and fills with the selected pen and brush.
#include "platform/gdi/draw.h"

#include <cmath>
#include <cstdlib>

namespace gdi {
namespace {

// Dash patterns of cosmetic pens, in pixels along the major axis: on, off, ...
const std::vector<DWORD> kDash = {18, 6};
const std::vector<DWORD> kDot = {3, 3};
const std::vector<DWORD> kDashDot = {9, 6, 3, 6};
const std::vector<DWORD> kDashDotDot = {9, 3, 3, 3, 3, 3};
const std::vector<DWORD> kAlternate = {1, 1};

const std::vector<DWORD>* CosmeticPattern(const Pen& pen) {
  switch (pen.Kind()) {
    case PS_DASH: return &kDash;
    case PS_DOT: return &kDot;
    case PS_DASHDOT: return &kDashDot;
    case PS_DASHDOTDOT: return &kDashDotDot;
    case PS_ALTERNATE: return &kAlternate;
    case PS_USERSTYLE: return &pen.userStyle;
    default: return nullptr;
  }
}

bool StyleOn(const std::vector<DWORD>& pattern, int64_t total, int64_t pos) {
  pos %= total;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pos < pattern[i]) return (i & 1) == 0;
    pos -= pattern[i];
  }
  return false;
}

int64_t PatternTotal(const std::vector<DWORD>& p) {
  int64_t t = 0;
  for (DWORD v : p) t += v;
  // An odd count repeats once more so that on and off alternate.
  return p.size() % 2 ? 2 * t : t;
}

// The solid pen's walk over 32-bit pixels for a line wholly inside the clip
// box: the pixel address steps along the major axis and across the minor one,
// with the mix chosen once per line.
template <class Mix>
void SolidWalk(uint8_t* p, ptrdiff_t majorStep, ptrdiff_t minorStep, int64_t n, int64_t an, int64_t am, Mix mix) {
  const int64_t den = 2 * am, rise = 2 * an;
  int64_t r = am - 1;  // the remainder of step 0: (am - 1) mod 2 am
  for (int64_t i = 0; i < n; ++i) {
    uint32_t* px = reinterpret_cast<uint32_t*>(p);
    *px = mix(*px);
    p += majorStep;
    r += rise;
    if (r >= den) {
      p += minorStep;
      r -= den;
    }
  }
}

// A line of a solid pen on 32-bit pixels whose two ends lie inside a
// rectangular clip: every pixel between them does too.
void SolidLineInside(const Surface& s, POINT a, int64_t dx, int64_t dy, int32_t rop2, uint32_t ink) {
  const int64_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
  const bool xMajor = adx >= ady;
  const ptrdiff_t xStep = dx < 0 ? -4 : 4, yStep = dy < 0 ? -s.stride : s.stride;
  const ptrdiff_t majorStep = xMajor ? xStep : yStep, minorStep = xMajor ? yStep : xStep;
  const int64_t am = xMajor ? adx : ady, an = xMajor ? ady : adx;
  uint8_t* p = s.base + s.stride * a.y + ptrdiff_t{a.x} * 4;
  if (an == 0 && xMajor && rop2 == R2_COPYPEN) {
    // A horizontal run: one span.
    uint32_t* row = reinterpret_cast<uint32_t*>(p);
    if (dx < 0) row -= am - 1;
    std::fill(row, row + am, ink);
    return;
  }
  switch (rop2) {
    case R2_COPYPEN: SolidWalk(p, majorStep, minorStep, am, an, am, [ink](uint32_t) { return ink; }); break;
    case R2_XORPEN: SolidWalk(p, majorStep, minorStep, am, an, am, [ink](uint32_t d) { return d ^ ink; }); break;
    case R2_NOT: SolidWalk(p, majorStep, minorStep, am, an, am, [](uint32_t d) { return ~d; }); break;
    case R2_NOP: break;
    default:
      SolidWalk(p, majorStep, minorStep, am, an, am, [ink, rop2](uint32_t d) { return Rop2(rop2, ink, d); });
      break;
  }
}

}  // namespace

void CosmeticLine(Dc& dc, const Target& t, POINT a, POINT b) {
  const Pen& pen = *dc.s.pen;
  int64_t dx = int64_t{b.x} - a.x, dy = int64_t{b.y} - a.y;
  int64_t adx = std::llabs(dx), ady = std::llabs(dy);
  int64_t n = std::max(adx, ady);
  if (n == 0) return;
  int32_t rop2 = dc.s.rop2;
  uint32_t ink = dc.Pixel(pen.color);
  const std::vector<DWORD>* pattern = CosmeticPattern(pen);
  const Clip& clip = *t.clip;
  const Surface& s = t.surface;
  if (!pattern) {
    // A solid pen's pattern has one unit: its position stays 0.
    dc.stylePos = 0;
    if (clip.rectOnly && s.bpp == 32 && !clip.Empty() && a.x >= clip.box.left && a.x < clip.box.right &&
        b.x >= clip.box.left && b.x < clip.box.right && a.y >= clip.box.top && a.y < clip.box.bottom &&
        b.y >= clip.box.top && b.y < clip.box.bottom) {
      SolidLineInside(s, a, dx, dy, rop2, ink);
      return;
    }
  }
  uint32_t gap = dc.Pixel(dc.s.bkColor);
  bool opaque = dc.s.bkMode == OPAQUE;
  std::vector<DWORD> oddDoubled;
  if (pattern && pattern->size() % 2) {
    oddDoubled = *pattern;
    oddDoubled.insert(oddDoubled.end(), pattern->begin(), pattern->end());
    pattern = &oddDoubled;
  }
  int64_t total = pattern ? PatternTotal(*pattern) : 1;
  int64_t style = dc.stylePos;
  dc.stylePos = static_cast<int32_t>((style + n) % total);

  if (clip.Empty()) return;
  bool xMajor = adx >= ady;
  int64_t major0 = xMajor ? a.x : a.y;
  int64_t sMajor = (xMajor ? dx : dy) < 0 ? -1 : 1;
  int64_t minor0 = xMajor ? a.y : a.x;
  int64_t sMinor = (xMajor ? dy : dx) < 0 ? -1 : 1;
  int64_t am = xMajor ? adx : ady, an = xMajor ? ady : adx;
  // The clip box along the major axis bounds the steps worth walking.
  int64_t lo = xMajor ? clip.box.left : clip.box.top, hi = xMajor ? clip.box.right : clip.box.bottom;  // [lo, hi)
  int64_t i0, i1;
  if (sMajor > 0) {
    i0 = lo - major0;
    i1 = hi - major0;
  } else {
    i0 = major0 - hi + 1;
    i1 = major0 - lo + 1;
  }
  i0 = std::max<int64_t>(i0, 0);
  i1 = std::min<int64_t>(i1, n);
  if (i0 >= i1) return;
  // Minor offset of step i: round(i * an / am), halves towards the start:
  // floor((2 i an + am - 1) / (2 am)).
  int64_t den = 2 * am;
  int64_t num = 2 * i0 * an + am - 1;
  int64_t q = num / den, r = num % den;
  if (!pattern && clip.rectOnly && s.bpp == 32) {
    // A solid pen on 32-bit pixels inside a rectangle: the same walk, with
    // the box test and the mix done in place (the common case by far).
    const int64_t left = clip.box.left, right = clip.box.right, top = clip.box.top, bottom = clip.box.bottom;
    const uint8_t* base = s.base;
    const ptrdiff_t stride = s.stride;
    const bool copy = rop2 == R2_COPYPEN;
    for (int64_t i = i0; i < i1; ++i) {
      int64_t mj = major0 + sMajor * i, mn = minor0 + sMinor * q;
      int64_t x = xMajor ? mj : mn, y = xMajor ? mn : mj;
      if (x >= left && x < right && y >= top && y < bottom) {
        uint32_t* p = reinterpret_cast<uint32_t*>(const_cast<uint8_t*>(base) + stride * y) + x;
        *p = copy ? ink : Rop2(rop2, ink, *p);
      }
      r += 2 * an;
      if (r >= den) {
        ++q;
        r -= den;
      }
    }
    return;
  }
  for (int64_t i = i0; i < i1; ++i) {
    int64_t mj = major0 + sMajor * i, mn = minor0 + sMinor * q;
    int32_t x = static_cast<int32_t>(xMajor ? mj : mn), y = static_cast<int32_t>(xMajor ? mn : mj);
    bool on = !pattern || StyleOn(*pattern, total, style + i);
    if ((on || opaque) && clip.Contains(x, y)) {
      if (s.bpp == 32) {
        uint32_t* p = s.Row32(y) + x;
        *p = Rop2(rop2, on ? ink : gap, *p);
      } else {
        s.Set(x, y, Rop2(rop2, on ? ink : gap, s.Get(x, y)));
      }
    }
    r += 2 * an;
    if (r >= den) {
      ++q;
      r -= den;
    }
  }
}

void FillPolygons(Dc& dc, const Polygons& polygons, bool winding, const Brush* brush) {
  RealBrush rb = dc.Realize(brush ? brush : dc.s.brush.get(), false);
  if (rb.null) return;
  Target t = dc.GetTarget();
  if (t.clip->Empty()) return;
  int32_t rop2 = dc.s.rop2;
  ScanPolygons(polygons, winding, t.clip->box.top, t.clip->box.bottom,
               [&](int32_t y, int32_t x0, int32_t x1) { FillSpanBrush(t, y, x0, x1, rb, rop2); });
}

void StrokeFigure(Dc& dc, const FixPoint* points, size_t count, bool closed, bool continueStyle) {
  const Pen& pen = *dc.s.pen;
  if (!continueStyle) dc.stylePos = 0;
  if (pen.Kind() == PS_NULL || count == 0) return;
  Target t = dc.GetTarget();
  if (!pen.Geometric()) {
    auto px = [](FixPoint p) { return POINT{(p.x + 8) >> 4, (p.y + 8) >> 4}; };
    const Clip& clip = *t.clip;
    if (CosmeticPattern(pen) != nullptr || !clip.rectOnly || t.surface.bpp != 32 || clip.Empty()) {
      for (size_t i = 0; i + 1 < count; ++i) CosmeticLine(dc, t, px(points[i]), px(points[i + 1]));
      if (closed && count > 1) CosmeticLine(dc, t, px(points[count - 1]), px(points[0]));
      return;
    }
    // A solid pen in a rectangular clip: the pen's pixel and mix are found
    // once for the figure, and each segment with both ends inside the clip
    // goes straight to the stepped walk.
    const uint32_t ink = dc.Pixel(pen.color);
    const int32_t rop2 = dc.s.rop2;
    const RECT box = clip.box;
    auto inside = [&box](POINT p) { return p.x >= box.left && p.x < box.right && p.y >= box.top && p.y < box.bottom; };
    auto segment = [&](POINT a, bool aInside, POINT b, bool bInside) {
      if (!aInside || !bInside) {
        CosmeticLine(dc, t, a, b);
      } else if (a.x != b.x || a.y != b.y) {
        dc.stylePos = 0;
        SolidLineInside(t.surface, a, int64_t{b.x} - a.x, int64_t{b.y} - a.y, rop2, ink);
      }
    };
    POINT a = px(points[0]);
    bool aInside = inside(a);
    const POINT first = a;
    const bool firstInside = aInside;
    for (size_t i = 1; i < count; ++i) {
      const POINT b = px(points[i]);
      const bool bInside = inside(b);
      segment(a, aInside, b, bInside);
      a = b;
      aInside = bInside;
    }
    if (closed && count > 1) segment(a, aInside, first, firstInside);
    return;
  }
  // Geometric pens are centred on the pixels the points name.
  std::vector<FixPoint> centred(points, points + count);
  for (FixPoint& p : centred) {
    p.x += 8;
    p.y += 8;
  }
  Polygons outline = StrokeOutline(centred, closed, std::max(1, pen.width), pen.style, pen.userStyle);
  if (t.clip->Empty()) return;
  uint32_t ink = dc.Pixel(pen.color);
  int32_t rop2 = dc.s.rop2;
  ScanPolygons(outline, true, t.clip->box.top, t.clip->box.bottom,
               [&](int32_t y, int32_t x0, int32_t x1) { FillSpanSolid(t, y, x0, x1, ink, rop2); });
}

}  // namespace gdi
