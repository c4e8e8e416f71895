#include <algorithm>

#include "model/geometry/rounding.h"
#include "model/glyph/guides.h"

bool SlantGuideThrough(SHINT& guide, __POINT<int32_t, int32_t> pivot,
                       __POINT<int32_t, int32_t> handle, bool sameRow) {
  // A handle straight across the guide from the pivot (Shift can put it
  // there): no line through both has a value at coordinate 0.
  if (pivot.x == handle.x) return false;
  // The line's value at c, with coordinates and values in InterpolateX's
  // exchanged roles.
  auto at = [&](int32_t c) { return InterpolateX(pivot.y, pivot.x, handle.y, handle.x, c); };
  const int32_t position = at(0);
  const int64_t slant = sameRow ? 0 : int64_t(at(10000)) - position;
  guide.position = int16_t(position);
  guide.width = int16_t(std::clamp<int64_t>(slant, -10000, 10000));
  return true;
}
