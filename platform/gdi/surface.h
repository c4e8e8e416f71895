#pragma once
// Pixels of a bitmap and the span painting every primitive ends in: a
// surface (32-bit or 1-bit rows), the clip of a call, a brush realised for a
// surface and the sixteen mix modes.

#include "platform/gdi/gdi_types.h"
#include "platform/gdi/region_data.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace gdi {

// Rows of pixels. 32-bit pixels are 0x00RRGGBB (bytes blue, green, red,
// fourth) ; 1-bit rows hold the leftmost pixel in bit 0x80.
struct Surface {
  int32_t width = 0;
  int32_t height = 0;
  int32_t bpp = 32;  // 32 or 1
  uint8_t* base = nullptr;  // row 0 (the top row)
  ptrdiff_t stride = 0;     // bytes from one row to the next one down

  uint8_t* Row(int32_t y) const { return base + stride * y; }
  uint32_t* Row32(int32_t y) const { return reinterpret_cast<uint32_t*>(Row(y)); }
  uint32_t Get(int32_t x, int32_t y) const {
    if (bpp == 32) return Row32(y)[x];
    return (Row(y)[x >> 3] >> (7 - (x & 7))) & 1u;
  }
  void Set(int32_t x, int32_t y, uint32_t v) const {
    if (bpp == 32) {
      Row32(y)[x] = v;
      return;
    }
    uint8_t& b = Row(y)[x >> 3];
    uint8_t m = static_cast<uint8_t>(0x80u >> (x & 7));
    b = (v & 1u) ? static_cast<uint8_t>(b | m) : static_cast<uint8_t>(b & ~m);
  }
};

// A COLORREF as a pixel of the surface's kind: 1-bit surfaces take the
// nearer of black (0) and white (1).
inline uint32_t ColorToPixel(int32_t bpp, COLORREF c) {
  uint32_t r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
  if (bpp == 1) return (r + g + b) * 2 > 765 ? 1u : 0u;
  return (r << 16) | (g << 8) | b;
}
inline COLORREF PixelToColor(int32_t bpp, uint32_t p) {
  if (bpp == 1) return (p & 1) ? RGB(255, 255, 255) : 0;
  return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

// The mix of a pen or brush pixel p with the destination d: the mode's
// value minus one is its truth table, bit (p * 2 + d).
inline uint32_t Rop2(int32_t mode, uint32_t p, uint32_t d) {
  uint32_t t = static_cast<uint32_t>(mode - 1) & 15u;
  uint32_t r = 0;
  if (t & 1) r |= ~p & ~d;
  if (t & 2) r |= ~p & d;
  if (t & 4) r |= p & ~d;
  if (t & 8) r |= p & d;
  return r;
}

// The part of the surface a call may paint, in device pixels.
struct Clip {
  RECT box;              // bounding box, inside the surface
  bool rectOnly = true;  // the clip is exactly `box`
  RegionData region;     // the clip when !rectOnly

  bool Empty() const { return box.left >= box.right || box.top >= box.bottom; }
  bool Contains(int32_t x, int32_t y) const {
    if (x < box.left || x >= box.right || y < box.top || y >= box.bottom) return false;
    return rectOnly || region.Contains(x, y);
  }
  // Calls f(x0, x1) for each visible piece of the span [x0, x1) on row y.
  template <class F>
  void ForSpan(int32_t y, int32_t x0, int32_t x1, F&& f) const {
    if (y < box.top || y >= box.bottom) return;
    x0 = std::max(x0, box.left);
    x1 = std::min(x1, box.right);
    if (x0 >= x1) return;
    if (rectOnly) {
      f(x0, x1);
      return;
    }
    const Band* b = region.BandAt(y);
    if (!b) return;
    for (size_t i = 0; i < b->xs.size(); i += 2) {
      int32_t a = std::max(x0, b->xs[i]), e = std::min(x1, b->xs[i + 1]);
      if (a < e) f(a, e);
    }
  }
};

// A brush ready for one surface: a solid pixel or an 8x8 tile of pixels
// anchored at the brush origin, with a mask of the tile pixels that paint
// (a hatch's gaps do not in TRANSPARENT mode).
struct RealBrush {
  bool null = true;
  bool solid = true;
  uint32_t pixel = 0;
  uint32_t tile[8][8] = {};
  uint8_t paints[8] = {};  // bit 0x80 >> column
  int32_t originX = 0;
  int32_t originY = 0;

  bool Paints(int32_t x, int32_t y) const {
    if (solid) return true;
    return (paints[(y - originY) & 7] >> (7 - ((x - originX) & 7))) & 1;
  }
  uint32_t At(int32_t x, int32_t y) const { return solid ? pixel : tile[(y - originY) & 7][(x - originX) & 7]; }
};

// A surface and the clip of one drawing call.
struct Target {
  Surface surface;
  const Clip* clip = nullptr;
};

// Sets the one-bit pixels x0 .. x1 - 1 of row y to v (0 or 1), whole
// bytes at once.
void SetBits1(const Surface& s, int32_t y, int32_t x0, int32_t x1, uint32_t v);

// Paints the span [x0, x1) of row y (device pixels) with a solid pixel.
void FillSpanSolid(const Target& t, int32_t y, int32_t x0, int32_t x1, uint32_t pixel, int32_t rop2);
// Paints the span with a brush (nothing for a null brush).
void FillSpanBrush(const Target& t, int32_t y, int32_t x0, int32_t x1, const RealBrush& brush, int32_t rop2);
// One pixel, clipped.
inline void PlotPixel(const Target& t, int32_t x, int32_t y, uint32_t pixel, int32_t rop2) {
  if (!t.clip->Contains(x, y)) return;
  uint32_t d = t.surface.Get(x, y);
  t.surface.Set(x, y, Rop2(rop2, pixel, d));
}

}  // namespace gdi
