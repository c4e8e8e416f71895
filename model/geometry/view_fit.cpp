// Fitting a scale map so that a design rectangle sits in a screen or page
// rectangle: preview cells, dialog samples, print frames, editing views.

#include <cmath>

#include "model/geometry/rounding.h"
#include "model/geometry/weights.h"

namespace {

constexpr double kMaxScale = 7.0;
constexpr double kMinScale = 0.001;

// Target extent over design extent (differences formed exactly in 64 bits),
// 7.0 for an empty design extent, limited to 0.001..7.0 unless unlimited.
double ScaleFor(int32_t targetLow, int32_t targetHigh, int32_t designLow, int32_t designHigh,
                bool unlimited) {
  int64_t design = int64_t(designHigh) - designLow;
  if (design == 0) return kMaxScale;
  double scale = double(int64_t(targetHigh) - targetLow) / double(design);
  if (!unlimited) {
    if (scale > kMaxScale) scale = kMaxScale;
    if (scale < kMinScale) scale = kMinScale;
  }
  return scale;
}

// Origins are formed in 64 bits and wrap at 32 bits like every screen sum.
int32_t Wrap32(int64_t v) { return int32_t(uint32_t(uint64_t(v))); }

int32_t Round(double v) { return RoundToInt(v); }

}  // namespace

void SCALEMAP::Fit(const LONGRECT& target, const LONGRECT& source, int32_t keepAspect,
                   int32_t flags, int32_t flip, int32_t sameScale, double zoom) {
  const bool unlimited = (flags & 0x40) != 0;
  double sy = ScaleFor(target.top, target.bottom, source.top, source.bottom, unlimited);
  double sx;
  if (sameScale) {
    sx = sy;
  } else {
    sx = ScaleFor(target.left, target.right, source.left, source.right, unlimited);
    if (keepAspect) {
      if (std::fabs(sx) >= std::fabs(sy))
        sx = sy;
      else
        sy = sx;
    }
  }
  sx *= zoom;
  sy *= zoom;

  int32_t a = target.bottom, b = target.top;
  if (flip) {
    sy = -sy;
    a = target.top;
    b = target.bottom;
  }
  scaleX = sx;
  scaleY = sy;

  switch (flags & 0xf) {
    case 1:
      originX = Wrap32(int64_t(target.right) - Round(source.right * sx));
      break;
    case 2:
      originX = Wrap32((int64_t(target.right) + target.left -
                        Round(double(int64_t(source.right) + source.left) * sx)) / 2);
      break;
    default:
      originX = Wrap32(int64_t(target.left) - Round(source.left * sx));
      break;
  }
  if ((flags & 0xf0) == 0x20)
    originY = Wrap32((int64_t(a) + b - Round(double(int64_t(source.bottom) + source.top) * sy)) / 2);
  else
    originY = Wrap32(int64_t(a) - Round(source.bottom * sy));
}
