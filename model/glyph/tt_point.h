// One point of a TrueType outline, shared by the glyph's TrueType data and
// the glyf table: a flags word whose low byte is the glyf flag byte (bit 0
// on-curve), and signed 16-bit coordinates. A new point is "unset": flags
// 0xFF at (0x7FFF, 0x7FFF).
#pragma once

#include <cstdint>

struct TTpoint {
  uint32_t flags = 0xFF;
  int16_t x = 0x7FFF;
  int16_t y = 0x7FFF;
  bool operator==(const TTpoint&) const = default;
};
