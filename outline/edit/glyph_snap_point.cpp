// Snapping one point to what the view shows near the pointer: the grid,
// metric lines, the masks, hints and links, guides, a point list or the
// outline, anchors. Each stage works from the point the earlier ones left,
// so a later target wins where two are in reach.
#include <cstdlib>

#include "model/geometry/rounding.h"
#include "model/glyph/anchors.h"
#include "model/glyph/glyph.h"
#include "model/glyph/guides.h"
#include "model/glyph/hints.h"
#include "model/glyph/viewport.h"
#include "model/options/options.h"

namespace {

// View layers each stage needs.
constexpr uint32_t kViewMetrics = 0x800;
constexpr uint32_t kViewFontMask = 0x2000;
constexpr uint32_t kViewHints = 0x10000;
constexpr uint32_t kViewGuides = 0x40000;
constexpr uint32_t kViewGrid = 0x80000;
constexpr uint32_t kViewGlyphMask = 0x100000;
constexpr uint32_t kViewAnchors = 0x800000;
// Masks of this many nodes or more are not searched.
constexpr int32_t kMaskNodeLimit = 500;

bool Shows(const VIEWPORT* view, uint32_t layer) { return (view->layers & layer) != 0; }

// The nearest multiple of the step; the value itself for a step of 0 or
// less, which has no grid.
int32_t OnGrid(int32_t v, int32_t step) {
  if (step <= 0) return v;
  return RoundToInt(double(v) / step) * step;
}

bool Within(int64_t a, int64_t b, int32_t tolerance) { return std::llabs(a - b) <= tolerance; }

// The nearest point of a mask outline to R, in the mask's view. The working
// glyph borrows the mask's nodes and gives them back before it goes.
void SnapToMask(CONTOUR* mask, const VIEWPORT& maskView, int16_t tolerance, SHORTPOINT r,
                SHORTPOINT& point) {
  GLYPH work(1);
  // A block the mask does not own cannot be handed round: a copy serves.
  const bool borrowed = mask->ownsData != 0;
  if (borrowed)
    work.TakeOver(mask);
  else
    work.Copy(mask);
  struct GIVE_BACK {
    CONTOUR* mask;
    GLYPH& work;
    bool borrowed;
    ~GIVE_BACK() {
      if (borrowed) mask->TakeOver(&work);
      work.masterCount = 1;
    }
  } giveBack{mask, work, borrowed};
  int32_t kind = -1;
  double t = 1.0;
  const int32_t k = work.HitContour(&maskView, tolerance, r, 0x1 | 0x2, &kind, &t, -1);
  if (k >= 0) work.GetSegmentPoint(point, &maskView, k, kind, t, nullptr);
}

}  // namespace

int32_t GLYPH::SnapPoint(VIEWPORT* view, int32_t tolerance, int32_t what, SHORTPOINT& point,
                         const GLYPH_GUIDES* fontGuides, CONTOUR* fontMask,
                         const EXARRAY<SHORTPOINT>* points) {
  if (view == nullptr) return 0;
  const int16_t tol = int16_t(tolerance);
  SHORTPOINT r = view->ToScreen(point);
  auto moved = [&] { r = view->ToScreen(point); };

  if ((what & 0x008) && Shows(view, kViewGrid)) {
    const SHORTPOINT g(OnGrid(point.x, view->extent.x), OnGrid(point.y, view->extent.y));
    // Compared in 32 bits: far out at a high zoom the 16-bit R would wrap.
    if (view->extent.x > 0 && Within(view->ToScreenX(g.x), view->ToScreenX(point.x), tolerance))
      point.x = g.x;
    if (view->extent.y > 0 && Within(view->ToScreenY(g.y), view->ToScreenY(point.y), tolerance))
      point.y = g.y;
    moved();
  }

  if ((what & 0x020) && Shows(view, kViewMetrics)) {
    const int32_t bits = HitMetrics(view, tol, r, 0);
    const int32_t m = view->masterIndex;
    if (bits & 0x1) point.x = 0;
    if ((bits & 0x2) && m >= 0 && m < masterCount) point.x = advance[m].x;
    if (bits & 0x4) point.y = 0;
    if ((bits & 0x8) && m >= 0 && m < masterCount) point.y = advance[m].y;
    if ((bits & 0x10) && m >= 0 && m < masterCount) point.y = vsb[m];
    moved();
  }

  if ((what & 0x040) && Shows(view, kViewFontMask) && fontMask != nullptr &&
      fontMask->nodeCount < kMaskNodeLimit) {
    const VIEWPORT maskView(0, nullptr, 0x1, view->scaleMap, 0, 0);
    SnapToMask(fontMask, maskView, tol, r, point);
    moved();
  }

  if ((what & 0x004) && Shows(view, kViewGlyphMask) && mask != nullptr &&
      mask->nodeCount < kMaskNodeLimit) {
    const VIEWPORT maskView(view->masterIndex, view->weights, 0x1, view->scaleMap, 0, 0);
    SnapToMask(mask.get(), maskView, tol, r, point);
    moved();
  }

  if ((what & 0x001) && Shows(view, kViewHints) && hints != nullptr) {
    for (int32_t direction = 1; direction <= 2; direction++) {
      int16_t& axis = direction == 1 ? point.y : point.x;
      int32_t edge = 0;
      int32_t value = 0;
      if (hints->HitHint(view, tolerance, r, direction, edge, &value) >= 0) {
        axis = int16_t(value);
        moved();
      }
      const int32_t link =
          points != nullptr
              ? hints->HitLinkInPoints(view, points, tolerance, r, direction, edge, &value)
              : hints->HitLink(view, this, tolerance, r, direction, edge, &value);
      if (link >= 0) {
        axis = int16_t(value);
        moved();
      }
    }
  }

  if ((what & 0x002) && Shows(view, kViewGuides)) {
    for (const GLYPH_GUIDES* holder : {static_cast<const GLYPH_GUIDES*>(guides.get()), fontGuides}) {
      if (holder == nullptr) continue;
      int32_t value = 0;
      if (holder->HitGuide(*view, tolerance, r, 1, &value) >= 0) {
        point.y = int16_t(value);
        moved();
      }
      if (holder->HitGuide(*view, tolerance, r, 2, &value) >= 0) {
        point.x = int16_t(value);
        moved();
      }
    }
  }

  if (what & 0x010) {
    if (points != nullptr && GlobalOptions().ContourSnapAllPoints) {
      // Each axis on its own: the list point nearest on that axis.
      int32_t bestX = 1000;
      int32_t bestY = 1000;
      SHORTPOINT to = point;
      for (int32_t i = 0; i < points->count; i++) {
        const SHORTPOINT s = view->ToScreen(points->data[i]);
        const int32_t ddx = std::abs(int32_t(s.x) - r.x);
        const int32_t ddy = std::abs(int32_t(s.y) - r.y);
        if (ddx <= tolerance && ddx < bestX) {
          bestX = ddx;
          to.x = points->data[i].x;
        }
        if (ddy <= tolerance && ddy < bestY) {
          bestY = ddy;
          to.y = points->data[i].y;
        }
      }
      if (!(to == point)) {
        point = to;
        moved();
      }
    } else if (points != nullptr) {
      for (int32_t i = 0; i < points->count; i++) {
        if (view->ToScreen(points->data[i]).IsNear(r, tol)) {
          point = points->data[i];
          moved();
          break;
        }
      }
    } else {
      int32_t kind = -1;
      double t = 1.0;
      const int32_t k = HitContour(view, tol, r, 0x1 | 0x2, &kind, &t, -1);
      if (k >= 0) {
        GetSegmentPoint(point, view, k, kind, t, nullptr);
        moved();
      }
    }
  }

  if ((what & 0x200) && Shows(view, kViewAnchors) && anchors != nullptr) {
    const int32_t k = HitOTAnchor(view, tol, r);
    if (k >= 0) {
      const __POINT<int32_t, int32_t> p = view->GetPoint(anchors->anchors.data[k].positions);
      point = SHORTPOINT(p.x, p.y);
    }
  }
  return 0;
}
