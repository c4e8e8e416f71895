/*
 * Derives the pixel sizes of a standard stem and compares and copies stems. Init and SetWidth both
 * compute ppm2 to ppm6 through StemPpm. Init starts from an all-zero record, while SetWidth fills
 * only the sizes that are still 0, so sizes already set are kept.
 */
#include "model/font/tt_stem.h"

#include <cmath>
#include <cstring>

#include "model/geometry/rounding.h"

namespace {

// ceil((2k + 1) * upm / (2 * width)), kept in 16 bits; width is not 0.
int16_t StemPpm(int32_t k, int32_t width, int32_t upm) {
  // For width 200 and upm 2048, k = 1 gives ceil(3 * 2048 / 400) = ceil(15.36) = 16; at 16 ppm the
  // stem spans 200 * 16 / 2048 = 1.56 pixels, which rounds to 2, and at 15 ppm it spans 1.46,
  // which rounds to 1.
  double v = std::ceil(double(2 * k + 1) * upm / (2.0 * width));
  return int16_t(TruncateToInt(v));
}

}  // namespace

void TT_STEM::Clear() { std::memset(this, 0, sizeof *this); }

void TT_STEM::Init(int32_t width_, int32_t upm) {
  Clear();
  width = uint16_t(width_);
  if (width_ == 0) return;
  // Index k - 1 holds the size for k + 1 pixels, so ppm1 is never written here.
  int16_t* sizes[5] = {&ppm2, &ppm3, &ppm4, &ppm5, &ppm6};
  for (int32_t k = 1; k <= 5; ++k) *sizes[k - 1] = StemPpm(k, width_, upm);
}

void TT_STEM::SetWidth(int32_t width_, int32_t upm) {
  width = uint16_t(width_);
  if (width_ == 0) return;  // no size follows from a zero width
  int16_t* sizes[5] = {&ppm2, &ppm3, &ppm4, &ppm5, &ppm6};
  for (int32_t k = 1; k <= 5; ++k)
    if (*sizes[k - 1] == 0) *sizes[k - 1] = StemPpm(k, width_, upm);
}

int32_t TT_STEM::Equals(const TT_STEM& o) const {
  return width == o.width && ppm1 == o.ppm1 && ppm2 == o.ppm2 && ppm3 == o.ppm3 && ppm4 == o.ppm4 &&
                 ppm5 == o.ppm5 && ppm6 == o.ppm6 && std::memcmp(name, o.name, sizeof name) == 0
             ? 1
             : 0;
}

void TT_STEM::Copy(const TT_STEM& other) { *this = other; }
