// System font outlines for the paint tool's text.
#include "tools/shape/system_outline.h"

#include "model/fitting/bspline_to_curve.h"
#include "model/iterators/contour_iterator.h"
#include "platform/gdi/gdi_text.h"

namespace {
// An outline larger than this makes GetGlyphOutlineW fail, which answers 0.
constexpr uint32_t kOutlineBufferBytes = 16384;

__POINT<int32_t, int32_t> Whole(const NativeOutlinePoint& p, int32_t dx, int32_t dy) {
  // The arithmetic shift keeps the integer part, rounded downwards.
  return __POINT<int32_t, int32_t>((p.x >> 16) + dx, (p.y >> 16) + dy);
}
}  // namespace

void FeedNativeOutline(const std::vector<NativeOutlineContour>& contours, int32_t dx, int32_t dy,
                       CONTOUR_ITERATOR& target) {
  BSPLINE_TO_CURVE builder;
  builder.target = &target;
  try {
    // Both the contours and their points are walked back to front, so a contour's last point
    // starts it.
    for (auto c = contours.rbegin(); c != contours.rend(); ++c) {
      const std::vector<NativeOutlinePoint>& points = c->points;
      // An empty contour adds nothing to the target.
      if (points.empty()) continue;
      auto p = points.rbegin();
      builder.Start(Whole(*p, dx, dy), 0);
      for (++p; p != points.rend(); ++p) builder.AddPoint(Whole(*p, dx, dy), p->on_curve ? 1 : 0);
      builder.Close();
    }
  } catch (int) {
    // The builder's buffer could not grow: the text ends here.
  }
}

int32_t SystemGlyphOutline(CONTOUR_ITERATOR& target, HDC dc, uint16_t character, int32_t dx, int32_t dy) {
  GLYPHMETRICS metrics;
  const MAT2 identity = IdentityMat2();
  std::vector<uint8_t> buffer(kOutlineBufferBytes);
  const DWORD size =
      GetGlyphOutlineW(dc, character, GGO_NATIVE, &metrics, DWORD(buffer.size()), buffer.data(), &identity);
  // GDI_ERROR covers a glyph that cannot be had and a buffer that is too small.
  if (size == GDI_ERROR) return 0;
  std::vector<NativeOutlineContour> contours;
  // A size of 0, as for a blank character, leaves the contours empty: nothing is fed but the
  // advance is answered. An outline that ReadNativeOutline cannot read also answers the advance
  // without contours.
  if (size > 0 && !ReadNativeOutline(buffer.data(), size, contours)) return metrics.gmCellIncX;
  FeedNativeOutline(contours, dx, dy, target);
  return metrics.gmCellIncX;
}
