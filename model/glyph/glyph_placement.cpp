// Placing a glyph in a view: its advance for a master or blend, fitting the
// view's mapping to a screen rectangle, and kerning as the view shows it.
#include <cmath>

#include "model/geometry/rounding.h"
#include "model/geometry/weights.h"
#include "model/glyph/glyph.h"
#include "model/glyph/viewport.h"
#include "model/options/options.h"

namespace {

constexpr int32_t kNoKerning = 22222;
constexpr uint32_t kShowMetrics = 0x800;   // VF_METRICS
constexpr uint32_t kShowImage = 0x80;      // VF_BITMAP
constexpr uint32_t kShowMask = 0x100000;   // VF_MASK

LONGRECT ToLong(const SHORTRECT& r) {
  LONGRECT out;
  out.SetFromShortRect(r);
  return out;
}

}  // namespace

SHORTPOINT& GLYPH::GetAdvance(SHORTPOINT& out, int32_t master, const WEIGHTVECTOR* weights) const {
  // The result is (0, 0) with no advances, with a master past masterCount, or with a negative
  // master and no weights.
  out = SHORTPOINT(0, 0);
  if (advance == nullptr) return out;
  if (master >= 0) {
    if (master < masterCount) out = advance[master];
  } else if (weights != nullptr) {
    out = weights->BlendPoint(advance);
  }
  return out;
}

void GLYPH::FitToRect(VIEWPORT* view, SCALEMAP& map, double zoom, const LONGRECT& target,
                      const GLYPH_LIST* glyphs, int32_t refit, int32_t em) const {
  if (view == nullptr) return;
  // The box in design units: measured without the view's mapping.
  VIEWPORT design = *view;
  design.scaleMap = nullptr;
  SHORTRECT box;
  GetViewBounds(&design, box, glyphs, 0.0, 0);
  int32_t w = 0;
  if (advance != nullptr) {
    if (view->masterIndex < 0)
      w = view->weights ? view->weights->BlendX(&advance[0].x, int32_t(sizeof(SHORTPOINT))) : 0;
    else if (view->masterIndex < masterCount)
      w = advance[view->masterIndex].x;
  }
  // The origin and the advance point on the baseline are included, so the whole advance fits.
  if (zoom != 0 || (view->layers & kShowMetrics)) {
    box.Extend(SHORTPOINT(w, 0));
    box.Extend(SHORTPOINT(0, 0));
  }
  if ((view->layers & kShowImage) && image.IsPresent()) box.Union(imageRect);
  // Mask bounds count only in a single-master view within the mask's master count.
  if (mask && (view->layers & kShowMask) && view->masterIndex >= 0 && view->masterIndex < mask->masterCount) {
    SHORTRECT maskBox;
    maskBox.SetEmpty();
    mask->GetBounds(&maskBox, view->masterIndex);
    box.Union(maskBox);
  }
  // Nothing to measure: the origin alone is fitted, never the empty value.
  if (box.IsEmpty()) box = SHORTRECT(0, 0, 0, 0);
  FitBoundsToRect(view, map, box, zoom, target, refit, em);
}

void GLYPH::FitBoundsToRect(VIEWPORT* view, SCALEMAP& map, const SHORTRECT& box, double zoom,
                            const LONGRECT& target, int32_t refit, int32_t em) const {
  if (view == nullptr) return;
  view->scaleMap = &map;
  const LONGRECT source = ToLong(box);
  if (zoom == 0) {
    LONGRECT inset = target;
    inset.Deflate(15);
    // Zoom 0 fits the box into the target shrunk by 15 on each side.
    map.Fit(inset, source, 1, 0x22, 1, 0, 1.0);
    return;
  }
  const OPTIONS& o = GlobalOptions();
  LONGRECT band = source;
  // The band keeps the box's horizontal range but spans the option descender to ascender per 1000
  // units: an em of 2048 with ascender 800 gives 1638.
  band.top = int32_t(int64_t(o.FitDescender) * em / 1000);
  band.bottom = int32_t(int64_t(o.FitAscender) * em / 1000);
  if (band.top > band.bottom) std::swap(band.top, band.bottom);
  if (zoom < 0) {
    // A negative zoom is a fixed scale: -500 gives scaleX 0.5 and scaleY -0.5, with the band
    // centred in the target.
    map.scaleX = zoom / -1000.0;
    map.scaleY = -map.scaleX;
    map.originX = int32_t((int64_t(target.right) + target.left -
                           RoundToInt(double(int64_t(band.left) + band.right) * map.scaleX)) / 2);
    map.originY = int32_t((int64_t(target.bottom) + target.top -
                           RoundToInt(double(int64_t(band.bottom) + band.top) * map.scaleY)) / 2);
    return;
  }
  // A positive zoom is a percentage. With refit, a box that overflows the target at that scale is
  // fitted whole instead.
  map.Fit(target, band, 1, 0x22, 1, 1, zoom / 100.0);
  if (!refit) return;
  const double width = std::fabs((double(source.right) - source.left) * map.scaleX);
  const double height = std::fabs((double(source.bottom) - source.top) * map.scaleY);
  if (width > std::fabs(double(target.right) - target.left) || height > std::fabs(double(target.bottom) - target.top))
    map.Fit(target, source, 1, 0x22, 1, 0, 1.0);
}

int32_t GLYPH::GetKerningInView(const VIEWPORT* view, int32_t rightGlyph) const {
  const int32_t pair = FindKerningPair(rightGlyph);
  // kNoKerning stands for no pair or no view. A blend view blends with its weights, and the value
  // is scaled into view units and rounded.
  if (pair < 0 || view == nullptr) return kNoKerning;
  const int32_t value = view->masterIndex < 0 ? GetKerningValue(pair, -1, view->weights)
                                              : GetKerningValue(pair, view->masterIndex, nullptr);
  if (view->scaleMap == nullptr) return value;
  return RoundToInt(value * view->scaleMap->scaleX);
}
