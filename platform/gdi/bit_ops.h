#pragma once
// Boolean functions of pixels given by truth tables, for scalars and for
// four-pixel vectors alike, so that the compiler turns each table into the
// few bit operations it needs. Used by the mix modes and the ternary
// raster operations.

#include <cstdint>
#include <cstring>

namespace gdi {

using V4 = uint32_t __attribute__((vector_size(16)));

inline V4 LoadV4(const uint32_t* p) {
  V4 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
inline void StoreV4(uint32_t* p, V4 v) { std::memcpy(p, &v, sizeof v); }

// A function of d given by a 2-bit table (bit d).
template <unsigned T, class V>
inline V Bool1(V d) {
  if constexpr (T == 0) return d ^ d;
  else if constexpr (T == 1) return ~d;
  else if constexpr (T == 2) return d;
  else return d | ~d;
}

// A function of a and d given by a 4-bit table (bit a * 2 + d).
template <unsigned T, class V>
inline V Bool2(V a, V d) {
  constexpr unsigned lo = T & 3, hi = (T >> 2) & 3;
  if constexpr (lo == hi) return Bool1<lo>(d);
  else if constexpr (hi == (~lo & 3)) return a ^ Bool1<lo>(d);
  else if constexpr (lo == 0) return a & Bool1<hi>(d);
  else if constexpr (hi == 3) return a | Bool1<lo>(d);
  else if constexpr (hi == 0) return ~a & Bool1<lo>(d);
  else if constexpr (lo == 3) return ~a | Bool1<hi>(d);
  else return (a & Bool1<hi>(d)) | (~a & Bool1<lo>(d));
}

// A function of p, s and d given by an 8-bit table (bit p * 4 + s * 2 + d).
template <unsigned T, class V>
inline V Bool3(V p, V s, V d) {
  constexpr unsigned lo = T & 15, hi = (T >> 4) & 15;
  if constexpr (lo == hi) return Bool2<lo>(s, d);
  else if constexpr (hi == (~lo & 15)) return p ^ Bool2<lo>(s, d);
  else if constexpr (lo == 0) return p & Bool2<hi>(s, d);
  else if constexpr (hi == 15) return p | Bool2<lo>(s, d);
  else if constexpr (hi == 0) return ~p & Bool2<lo>(s, d);
  else if constexpr (lo == 15) return ~p | Bool2<hi>(s, d);
  else return (p & Bool2<hi>(s, d)) | (~p & Bool2<lo>(s, d));
}

}  // namespace gdi
