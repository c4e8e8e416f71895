// Fitting the background image's rectangle so that its ink covers the glyph.
#include <algorithm>
#include <cmath>

#include "model/glyph/glyph.h"

void GLYPH::FitImage(int32_t master, const GLYPH_LIST* glyphs, int32_t height) {
  if (!image.IsPresent() || image.width <= 0 || image.height <= 0) return;
  const int32_t w = image.width - 1;
  const int32_t h = image.height - 1;
  int32_t x1, y1, x2, y2;
  image.GetInkBounds(x1, y1, x2, y2);
  SHORTPOINT origin(0, 0);
  if (x2 < x1 || y2 < y1) {
    x1 = 0;
    y1 = 0;
    x2 = w;
    y2 = h;
  } else {
    origin = SHORTPOINT(x1, h - y2);
  }
  const int32_t inkWidth = std::max(x2 - x1, 1);
  const int32_t inkHeight = std::max(y2 - y1, 1);
  SHORTPOINT lowerLeft(0, 0);
  double scale;
  if (Present(0x4000)) {
    SHORTRECT box;
    GetBoundingBox(master, box, glyphs, 0.0, 0);
    lowerLeft = SHORTPOINT(box.left, box.top);
    scale = std::min(double(int32_t(box.right) - box.left) / inkWidth,
                     double(int32_t(box.bottom) - box.top) / inkHeight);
  } else {
    // A one-pixel-high image spans its one row: no division by zero.
    scale = double(height) / std::max(h, 1);
  }
  // In 32 bits and clamped: a large scale must not wrap the corners.
  auto round = [&](int32_t v) { return std::ceil(double(v) * scale - 0.5); };
  auto clamp = [](double v) { return int16_t(std::clamp(v, -32767.0, 32767.0)); };
  const double left = double(lowerLeft.x) - round(origin.x);
  const double bottom = double(lowerLeft.y) - round(origin.y);
  imageRect.left = clamp(left);
  imageRect.top = clamp(bottom);
  imageRect.right = clamp(left + round(w));
  imageRect.bottom = clamp(bottom + round(h));
}
