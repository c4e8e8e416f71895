#include "platform/gdi/rop3.h"

#include <array>
#include <cstddef>
#include <utility>

namespace gdi {
namespace {

// A function of d given by a 2-bit table (bit d).
template <unsigned T>
inline uint32_t F1(uint32_t d) {
  if constexpr (T == 0) return 0;
  else if constexpr (T == 1) return ~d;
  else if constexpr (T == 2) return d;
  else return ~0u;
}

// A function of s and d given by a 4-bit table (bit s * 2 + d).
template <unsigned T>
inline uint32_t F2(uint32_t s, uint32_t d) {
  constexpr unsigned lo = T & 3, hi = (T >> 2) & 3;
  if constexpr (lo == hi) return F1<lo>(d);
  else if constexpr (hi == (~lo & 3)) return s ^ F1<lo>(d);
  else if constexpr (lo == 0) return s & F1<hi>(d);
  else if constexpr (hi == 3) return s | F1<lo>(d);
  else if constexpr (hi == 0) return ~s & F1<lo>(d);
  else if constexpr (lo == 3) return ~s | F1<hi>(d);
  else return (s & F1<hi>(d)) | (~s & F1<lo>(d));
}

// A function of p, s and d given by an 8-bit table (bit p * 4 + s * 2 + d).
template <unsigned T>
inline uint32_t F3(uint32_t p, uint32_t s, uint32_t d) {
  constexpr unsigned lo = T & 15, hi = (T >> 4) & 15;
  if constexpr (lo == hi) return F2<lo>(s, d);
  else if constexpr (hi == (~lo & 15)) return p ^ F2<lo>(s, d);
  else if constexpr (lo == 0) return p & F2<hi>(s, d);
  else if constexpr (hi == 15) return p | F2<lo>(s, d);
  else if constexpr (hi == 0) return ~p & F2<lo>(s, d);
  else if constexpr (lo == 15) return ~p | F2<hi>(s, d);
  else return (p & F2<hi>(s, d)) | (~p & F2<lo>(s, d));
}

template <unsigned T>
void Row(uint32_t* d, const uint32_t* s, const uint32_t* pattern, int32_t phase, int32_t n) {
  constexpr bool usesS = Rop3UsesSource(static_cast<uint8_t>(T));
  constexpr bool usesP = Rop3UsesPattern(static_cast<uint8_t>(T));
  if constexpr (usesP) {
    uint32_t pat[8];
    for (int k = 0; k < 8; ++k) pat[k] = pattern[(phase + k) & 7];
    for (int32_t i = 0; i < n; ++i) d[i] = F3<T>(pat[i & 7], usesS ? s[i] : 0, d[i]);
  } else {
    (void)pattern;
    (void)phase;
    for (int32_t i = 0; i < n; ++i) d[i] = F3<T>(0, usesS ? s[i] : 0, d[i]);
  }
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
    uint32_t term = ((bit & 4) ? p : ~p) & ((bit & 2) ? s : ~s) & ((bit & 1) ? d : ~d);
    r |= term;
  }
  return r;
}

}  // namespace gdi
