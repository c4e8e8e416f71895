#pragma once
// The 256 ternary raster operations over rows of pixels. The operation's
// code is its truth table: bit (P * 4 + S * 2 + D) is the result for
// pattern bit P, source bit S and destination bit D, applied bit by bit to
// whole pixels.

#include <cstdint>

namespace gdi {

// d[i] = op(pattern[(phase + i) & 7], s[i], d[i]) for i < n. `s` may be null
// when the operation does not read the source.
using Rop3RowFn = void (*)(uint32_t* d, const uint32_t* s, const uint32_t* pattern, int32_t phase, int32_t n);
Rop3RowFn GetRop3Row(uint8_t rop);

// The operation for single values, for tests and odd pixels.
uint32_t Rop3Value(uint8_t rop, uint32_t p, uint32_t s, uint32_t d);

constexpr bool Rop3UsesSource(uint8_t rop) { return (((rop >> 2) ^ rop) & 0x33) != 0; }
constexpr bool Rop3UsesPattern(uint8_t rop) { return (((rop >> 4) ^ rop) & 0x0F) != 0; }
constexpr bool Rop3UsesDest(uint8_t rop) { return (((rop >> 1) ^ rop) & 0x55) != 0; }

}  // namespace gdi
