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

}  // namespace

void CosmeticLine(Dc& dc, const Target& t, POINT a, POINT b) {
  const Pen& pen = *dc.s.pen;
  int64_t dx = int64_t{b.x} - a.x, dy = int64_t{b.y} - a.y;
  int64_t adx = std::llabs(dx), ady = std::llabs(dy);
  int64_t n = std::max(adx, ady);
  if (n == 0) return;
  int32_t rop2 = dc.s.rop2;
  uint32_t ink = dc.Pixel(pen.color);
  uint32_t gap = dc.Pixel(dc.s.bkColor);
  bool opaque = dc.s.bkMode == OPAQUE;
  std::vector<DWORD> oddDoubled;
  const std::vector<DWORD>* pattern = CosmeticPattern(pen);
  if (pattern && pattern->size() % 2) {
    oddDoubled = *pattern;
    oddDoubled.insert(oddDoubled.end(), pattern->begin(), pattern->end());
    pattern = &oddDoubled;
  }
  int64_t total = pattern ? PatternTotal(*pattern) : 1;
  int64_t style = dc.stylePos;
  dc.stylePos = static_cast<int32_t>((style + n) % total);

  const Clip& clip = *t.clip;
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
  const Surface& s = t.surface;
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

void StrokeFigure(Dc& dc, const std::vector<FixPoint>& points, bool closed, bool continueStyle) {
  const Pen& pen = *dc.s.pen;
  if (!continueStyle) dc.stylePos = 0;
  if (pen.Kind() == PS_NULL || points.empty()) return;
  Target t = dc.GetTarget();
  if (!pen.Geometric()) {
    auto px = [](FixPoint p) { return POINT{(p.x + 8) >> 4, (p.y + 8) >> 4}; };
    for (size_t i = 0; i + 1 < points.size(); ++i) CosmeticLine(dc, t, px(points[i]), px(points[i + 1]));
    if (closed && points.size() > 1) CosmeticLine(dc, t, px(points.back()), px(points.front()));
    return;
  }
  // Geometric pens are centred on the pixels the points name.
  std::vector<FixPoint> centred(points);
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
