// One standard stem of the TrueType hinting: its width and the sizes from
// which it is rendered 1 to 6 pixels wide.
#pragma once
#include <cstdint>

struct TT_STEM {
  int16_t ppm2;  // pixels per em from which the stem is 2 pixels wide
  int16_t ppm3;
  int16_t ppm4;
  int16_t ppm5;
  int16_t ppm6;
  int16_t ppm1;   // kept and shown; the stem operations never compute it
  char name[64];  // zero-terminated
  uint16_t width;  // font units

  // Every field zero.
  void Clear();
  // Clear, then width and ppm2 to ppm6 = ceil((2k + 1) * upm / (2 * width))
  // for k = 1 to 5; all five 0 when width is 0.
  void Init(int32_t width, int32_t upm);
  // Sets width and computes the sizes of ppm2 to ppm6 that are still 0.
  // With width 0 the sizes stay as they are.
  void SetWidth(int32_t width, int32_t upm);
  int32_t Equals(const TT_STEM& other) const;
  void Copy(const TT_STEM& other);
};
