/*
 * Paints one row's spans after clipping. FillSpanSolid and FillSpanBrush split a span into visible
 * pieces through the clip. Each piece of a 32-bit row goes to one of sixteen run functions chosen
 * by the mix mode, and each piece of a 1-bit row goes to a pixel loop. The run functions take
 * eight pixels per step, using a pattern rotated to the piece's first pixel, and blend by a
 * per-column mask when a brush has gaps. SetBits1 writes 1-bit spans a whole byte at a time when
 * the mix ignores the destination.
 */
#include "platform/gdi/surface.h"

#include "platform/gdi/bit_ops.h"

#include <array>
#include <cstddef>
#include <cstring>
#include <utility>

namespace gdi {
namespace {

// One run of 32-bit pixels mixed with an 8-pixel pattern (already turned to
// the run's phase) where mask is all ones.
using RunFn = void (*)(uint32_t* d, int32_t n, const uint32_t* pat, const uint32_t* mask, bool fullMask);

// Instance T serves the mix whose mode value minus one is T. The 8-pixel blocks start at multiples
// of 8 from d, so pat[i & 7] in the tail keeps the same phase as p0 and p1.
template <unsigned T>
void Run(uint32_t* d, int32_t n, const uint32_t* pat, const uint32_t* mask, bool fullMask) {
  V4 p0 = LoadV4(pat), p1 = LoadV4(pat + 4);
  int32_t i = 0;
  if (fullMask) {
    for (; i + 8 <= n; i += 8) {
      StoreV4(d + i, Bool2<T>(p0, LoadV4(d + i)));
      StoreV4(d + i + 4, Bool2<T>(p1, LoadV4(d + i + 4)));
    }
    for (; i < n; ++i) d[i] = Bool2<T>(pat[i & 7], d[i]);
    return;
  }
  V4 m0 = LoadV4(mask), m1 = LoadV4(mask + 4);
  for (; i + 8 <= n; i += 8) {
    V4 a = LoadV4(d + i), b = LoadV4(d + i + 4);
    // Where the mask is zero the destination is kept, so a brush's gaps leave pixels untouched.
    StoreV4(d + i, (Bool2<T>(p0, a) & m0) | (a & ~m0));
    StoreV4(d + i + 4, (Bool2<T>(p1, b) & m1) | (b & ~m1));
  }
  for (; i < n; ++i) {
    uint32_t m = mask[i & 7];
    d[i] = (Bool2<T>(pat[i & 7], d[i]) & m) | (d[i] & ~m);
  }
}

template <std::size_t... I>
constexpr std::array<RunFn, 16> MakeRuns(std::index_sequence<I...>) {
  return {{&Run<I>...}};
}
constexpr std::array<RunFn, 16> kRuns = MakeRuns(std::make_index_sequence<16>{});

void Run1(const Surface& s, int32_t y, int32_t x0, int32_t x1, const RealBrush* brush, uint32_t pixel,
          int32_t rop2) {
  // The mixes whose result does not depend on the pixel under them.
  if (brush == nullptr && (rop2 == R2_BLACK || rop2 == R2_WHITE || rop2 == R2_COPYPEN || rop2 == R2_NOTCOPYPEN)) {
    // BLACK gives 0, WHITE gives 1, COPYPEN gives the pen bit and NOTCOPYPEN its inverse; these
    // are written through SetBits1 without reading the row.
    const uint32_t v = rop2 == R2_BLACK ? 0u : rop2 == R2_WHITE ? 1u : rop2 == R2_COPYPEN ? pixel & 1u : ~pixel & 1u;
    SetBits1(s, y, x0, x1, v);
    return;
  }
  for (int32_t x = x0; x < x1; ++x) {
    // Pixels in a brush's gaps are skipped; every other pixel is read, mixed and written one at a
    // time.
    if (brush && !brush->Paints(x, y)) continue;
    uint32_t p = brush ? brush->At(x, y) : pixel;
    s.Set(x, y, Rop2(rop2, p, s.Get(x, y)));
  }
}

}  // namespace

void SetBits1(const Surface& s, int32_t y, int32_t x0, int32_t x1, uint32_t v) {
  if (x0 >= x1) return;
  uint8_t* row = s.Row(y);
  const uint8_t fill = v ? 0xFF : 0x00;
  auto part = [&](int32_t byte, uint8_t mask) { row[byte] = uint8_t((row[byte] & ~mask) | (fill & mask)); };
  // head covers x0's bit through the end of its byte, and tail covers the start of x1-1's byte
  // through that bit. Example: x0 = 3, x1 = 13 gives bytes 0 and 1, head 0x1F and tail 0xF8
  // (pixels 8 .. 12).
  const int32_t first = x0 >> 3, last = (x1 - 1) >> 3;
  const uint8_t head = uint8_t(0xFFu >> (x0 & 7));
  const uint8_t tail = uint8_t(0xFFu << (7 - ((x1 - 1) & 7)));
  if (first == last) {
    part(first, uint8_t(head & tail));
    return;
  }
  part(first, head);
  if (last - first > 1) std::memset(row + first + 1, fill, size_t(last - first - 1));
  part(last, tail);
}

void FillSpanSolid(const Target& t, int32_t y, int32_t x0, int32_t x1, uint32_t pixel, int32_t rop2) {
  const Surface& s = t.surface;
  // R2_NOP leaves the destination as it is, so no run is made.
  if (rop2 == R2_NOP) return;
  uint32_t pat[8] = {pixel, pixel, pixel, pixel, pixel, pixel, pixel, pixel};
  // The mask by 15 keeps any mode value inside the table.
  RunFn fn = kRuns[static_cast<size_t>(rop2 - 1) & 15];
  t.clip->ForSpan(y, x0, x1, [&](int32_t a, int32_t b) {
    if (s.bpp == 32) {
      fn(s.Row32(y) + a, b - a, pat, nullptr, true);
    } else {
      Run1(s, y, a, b, nullptr, pixel, rop2);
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
  // The tile row and its paint bits follow y relative to the brush origin, so the pattern stays
  // anchored to that origin.
  const uint32_t* tileRow = brush.tile[(y - brush.originY) & 7];
  uint8_t paints = brush.paints[(y - brush.originY) & 7];
  RunFn fn = kRuns[static_cast<size_t>(rop2 - 1) & 15];
  t.clip->ForSpan(y, x0, x1, [&](int32_t a, int32_t b) {
    if (s.bpp != 32) {
      Run1(s, y, a, b, &brush, 0, rop2);
      return;
    }
    // Rotates the tile row so that pat[0] is the pixel for column a: originX = 2 and a = 5 give
    // phase 3, so pat[0] = tileRow[3].
    int32_t phase = (a - brush.originX) & 7;
    uint32_t pat[8], mask[8];
    for (int k = 0; k < 8; ++k) {
      int c = (phase + k) & 7;
      pat[k] = tileRow[c];
      mask[k] = ((paints >> (7 - c)) & 1) ? ~0u : 0u;
    }
    // When all eight columns paint, the unmasked path is taken.
    fn(s.Row32(y) + a, b - a, pat, mask, paints == 0xFF);
  });
}

}  // namespace gdi
