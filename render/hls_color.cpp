/*
 * Converts hue, lightness and saturation to a GDI colour by the usual HLS model: HlsToRgb derives
 * the bounds m1 and m2 from lightness and saturation, and HueToChannel places each channel between
 * them from the hue shifted by a third.
 */
#include "render/hls_color.h"

#include <cstdint>

#include "model/geometry/rounding.h"

double HueToChannel(double m1, double m2, double h) {
  // Hue is wrapped once, so hue ± 1/3 from HlsToRgb always lands back in 0..1.
  if (h < 0) h += 1;
  if (h > 1) h -= 1;
  if (6 * h < 1) return m1 + (m2 - m1) * 6 * h;
  if (2 * h < 1) return m2;
  if (3 * h < 2) return m1 + (m2 - m1) * (2.0 / 3.0 - h) * 6;
  return m1;
}

COLORREF HlsToRgb(double hue, double lightness, double saturation) {
  double r, g, b;
  if (saturation == 0) {
    r = g = b = lightness;
  } else {
    // Example: lightness 0.45, saturation 1 gives m2 0.9 and m1 0; hue 0 then yields red 229,
    // green 0, blue 0.
    const double m2 = lightness <= 0.5 ? lightness * (1 + saturation) : lightness + saturation - lightness * saturation;
    const double m1 = 2 * lightness - m2;
    r = HueToChannel(m1, m2, hue + 1.0 / 3.0);
    g = HueToChannel(m1, m2, hue);
    b = HueToChannel(m1, m2, hue - 1.0 / 3.0);
  }
  // Truncated toward zero, low 8 bits kept.
  auto channel = [](double v) { return uint32_t(TruncateToInt(v * 255)) & 0xFF; };
  return channel(r) | (channel(g) << 8) | (channel(b) << 16);
}
