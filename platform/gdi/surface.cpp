#include "platform/gdi/surface.h"

namespace gdi {
namespace {

template <class Op>
void Row32(uint32_t* p, int32_t n, Op op) {
  for (int32_t i = 0; i < n; ++i) p[i] = op(p[i]);
}

void SolidRun32(uint32_t* p, int32_t n, uint32_t pixel, int32_t rop2) {
  switch (rop2) {
    case R2_COPYPEN: std::fill(p, p + n, pixel); return;
    case R2_XORPEN: Row32(p, n, [pixel](uint32_t d) { return d ^ pixel; }); return;
    case R2_NOTXORPEN: Row32(p, n, [pixel](uint32_t d) { return ~(d ^ pixel); }); return;
    case R2_NOT: Row32(p, n, [](uint32_t d) { return ~d; }); return;
    case R2_NOP: return;
    case R2_MASKPEN: Row32(p, n, [pixel](uint32_t d) { return d & pixel; }); return;
    case R2_MERGEPEN: Row32(p, n, [pixel](uint32_t d) { return d | pixel; }); return;
    default: Row32(p, n, [pixel, rop2](uint32_t d) { return Rop2(rop2, pixel, d); }); return;
  }
}

void SolidRun1(const Surface& s, int32_t y, int32_t x0, int32_t x1, uint32_t pixel, int32_t rop2) {
  for (int32_t x = x0; x < x1; ++x) s.Set(x, y, Rop2(rop2, pixel, s.Get(x, y)));
}

}  // namespace

void FillSpanSolid(const Target& t, int32_t y, int32_t x0, int32_t x1, uint32_t pixel, int32_t rop2) {
  const Surface& s = t.surface;
  t.clip->ForSpan(y, x0, x1, [&](int32_t a, int32_t b) {
    if (s.bpp == 32) {
      SolidRun32(s.Row32(y) + a, b - a, pixel, rop2);
    } else {
      SolidRun1(s, y, a, b, pixel, rop2);
    }
  });
}

void FillSpanBrush(const Target& t, int32_t y, int32_t x0, int32_t x1, const RealBrush& brush, int32_t rop2) {
  if (brush.null) return;
  if (brush.solid) {
    FillSpanSolid(t, y, x0, x1, brush.pixel, rop2);
    return;
  }
  const Surface& s = t.surface;
  const uint32_t* tileRow = brush.tile[(y - brush.originY) & 7];
  uint8_t paints = brush.paints[(y - brush.originY) & 7];
  t.clip->ForSpan(y, x0, x1, [&](int32_t a, int32_t b) {
    for (int32_t x = a; x < b; ++x) {
      int32_t c = (x - brush.originX) & 7;
      if (!((paints >> (7 - c)) & 1)) continue;
      if (s.bpp == 32) {
        uint32_t* p = s.Row32(y) + x;
        *p = Rop2(rop2, tileRow[c], *p);
      } else {
        s.Set(x, y, Rop2(rop2, tileRow[c], s.Get(x, y)));
      }
    }
  });
}

}  // namespace gdi
