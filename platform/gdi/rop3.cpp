/*
 * Builds at compile time one row routine for each of the 256 operation codes, with GetRop3Row
 * indexing that table directly. Each routine applies Bool3 to a row of pixels in four-pixel lanes.
 * Rop3Value evaluates a code one truth-table term at a time.
 */
#include "platform/gdi/rop3.h"

#include "platform/gdi/bit_ops.h"

#include <array>
#include <cstddef>
#include <utility>

namespace gdi {
namespace {

template <unsigned T>
void Row(uint32_t* d, const uint32_t* s, const uint32_t* pattern, int32_t phase, int32_t n) {
  constexpr bool usesS = Rop3UsesSource(static_cast<uint8_t>(T));
  uint32_t pat[8];
  // Rotates the pattern by phase so that pat[i & 7] equals pattern[(phase + i) & 7] for every i.
  // For example, phase 3 puts pattern[3] in pat[0].
  for (int k = 0; k < 8; ++k) pat[k] = pattern[(phase + k) & 7];
  V4 p0 = LoadV4(pat), p1 = LoadV4(pat + 4), zero = {0, 0, 0, 0};
  int32_t i = 0;
  for (; i + 8 <= n; i += 8) {
    V4 s0 = usesS ? LoadV4(s + i) : zero, s1 = usesS ? LoadV4(s + i + 4) : zero;
    StoreV4(d + i, Bool3<T>(p0, s0, LoadV4(d + i)));
    StoreV4(d + i + 4, Bool3<T>(p1, s1, LoadV4(d + i + 4)));
  }
  for (; i < n; ++i) d[i] = Bool3<T>(pat[i & 7], usesS ? s[i] : 0u, d[i]);
}

template <std::size_t... I>
constexpr std::array<Rop3RowFn, 256> MakeTable(std::index_sequence<I...>) {
  return {{&Row<I>...}};
}

constexpr std::array<Rop3RowFn, 256> kRows = MakeTable(std::make_index_sequence<256>{});

}  // namespace

Rop3RowFn GetRop3Row(uint8_t rop) { return kRows[rop]; }

uint32_t Rop3Value(uint8_t rop, uint32_t p, uint32_t s, uint32_t d) {
  uint32_t r = 0;
  for (unsigned bit = 0; bit < 8; ++bit) {
    if (!((rop >> bit) & 1)) continue;
    // A set bit adds the term for its (P, S, D) combination, taking each input as is or negated.
    uint32_t term = ((bit & 4) ? p : ~p) & ((bit & 2) ? s : ~s) & ((bit & 1) ? d : ~d);
    r |= term;
  }
  return r;
}

}  // namespace gdi
