// The mix of one colour into a buffer pixel (blue, green, red, unused) at a
// coverage of 0..255: each channel becomes (old (255 - k) + new k) / 255,
// rounded down. The three channels are mixed at once in 16-bit lanes of one
// 64-bit word: a lane's sum is at most 255 x 255, and (x + (x >> 8) + 1) >> 8
// is x / 255 for every such sum, so the result is the same as the one
// channel at a time.
#pragma once

#include <cstdint>

#include "platform/gdi/gdi.h"

// A colour (0x00BBGGRR) spread into the lanes: blue low, green, red high.
[[gnu::always_inline]] inline uint64_t ColorLanes(COLORREF color) {
  return uint64_t((color >> 16) & 0xFF) | (uint64_t((color >> 8) & 0xFF) << 16) | (uint64_t(color & 0xFF) << 32);
}

// Every lane of a word of lane sums divided by 255.
[[gnu::always_inline]] inline uint64_t DivideLanesBy255(uint64_t x) {
  constexpr uint64_t kLow = 0x000000FF00FF00FFull;
  constexpr uint64_t kOne = 0x0000000100010001ull;
  return ((x + ((x >> 8) & kLow) + kOne) >> 8) & kLow;
}

// Mixes the colour's lanes into p[0..2] at coverage 1..255.
[[gnu::always_inline]] inline void MixLanes(uint8_t* p, uint32_t coverage, uint64_t lanes) {
  const uint64_t old = uint64_t(p[0]) | (uint64_t(p[1]) << 16) | (uint64_t(p[2]) << 32);
  const uint64_t mixed = DivideLanesBy255(old * (255 - coverage) + lanes * coverage);
  p[0] = uint8_t(mixed);
  p[1] = uint8_t(mixed >> 16);
  p[2] = uint8_t(mixed >> 32);
}
