#include "outline/contours/point_in_glyph.h"

#include <memory>

#include "outline/contours/flatten_glyph.h"

namespace {

using LongPoint = __POINT<int32_t, int32_t>;

// Crossings of one closed polygon by the ray from (px, py) to the right, in
// doubled coordinates so that the pixel centre is an integer: px and py are
// odd, every vertex even, so no vertex lies on the ray's row. Each
// crossing counts +1 for an edge going up and -1 for one going down
// (their sum is the winding number; its parity the even-odd count).
int32_t Crossings(const LongPoint* p, int32_t n, int64_t px, int64_t py) {
  int32_t count = 0;
  for (int32_t k = 0; k < n; k++) {
    const LongPoint& a = p[k];
    const LongPoint& b = p[k + 1 < n ? k + 1 : 0];
    const int64_t ay = 2 * int64_t(a.y);
    const int64_t by = 2 * int64_t(b.y);
    if ((ay < py) == (by < py)) continue;
    const int64_t ax = 2 * int64_t(a.x);
    const int64_t bx = 2 * int64_t(b.x);
    // The edge meets the row at x = ax + (py - ay) (bx - ax) / (by - ay);
    // the crossing counts when the centre lies left of it: a centre on a
    // left edge is inside, one on a right edge outside.
    const int64_t num = (py - ay) * (bx - ax);
    const int64_t den = by - ay;
    const int64_t lhs = (px - ax) * den;
    if (den > 0 ? lhs < num : lhs > num) count += den > 0 ? 1 : -1;
  }
  return count;
}

}  // namespace

bool PointInPolygons(const LongPoint* points, const int32_t* counts, int32_t polygons,
                     int32_t total, SHORTPOINT point, bool winding) {
  if (points == nullptr) return false;
  const int64_t px = 2 * int64_t(point.x) + 1;
  const int64_t py = 2 * int64_t(point.y) + 1;
  int32_t crossings = 0;
  if (counts == nullptr) {
    crossings = Crossings(points, total, px, py);
  } else {
    int32_t first = 0;
    for (int32_t k = 0; k < polygons; k++) {
      if (counts[k] < 0 || counts[k] > total - first) return false;
      crossings += Crossings(points + first, counts[k], px, py);
      first += counts[k];
    }
  }
  return winding ? crossings != 0 : (crossings & 1) != 0;
}

bool PointInGlyph(VIEWPORT* view, const GLYPH* glyph, SHORTPOINT point, const GLYPH_LIST* glyphs, bool winding) {
  if (view == nullptr || glyph == nullptr) return false;
  // The components join the copy's own outline, as painted.
  auto copy = std::make_unique<GLYPH>(glyph);
  if (glyphs != nullptr) copy->Decompose(glyphs, 0x01);
  if (copy->nodeCount == 0) return false;
  int32_t total = 0;
  FLATTEN_PARAMS params(copy.get(), view, nullptr, &total, 0.0, 0, nullptr, nullptr);
  FLATTEN_POINTS points;
  FLATTEN_COUNTS counts;
  const int32_t result = FlattenGlyph(params, points, counts);
  if (result < 0) return false;
  if (counts == nullptr) return PointInPolygons(points.get(), nullptr, 1, result, point, winding);
  return PointInPolygons(points.get(), counts.get(), result, total, point, winding);
}
