/*
 * Turns pointer positions into design coordinates for the glyph-window tools. It clamps screen
 * points to the ±10000-unit work area and constrains drags to angle steps. It snaps one coordinate
 * at a time, in order: grid, glyph guides, font guides, then the outline or the nearest node
 * point. It also snaps y to zone edges and vertical metrics. AXIS lets a single SnapAxis serve
 * both x and y. SnapAxis keeps a working screen point that each stage updates, so each later stage
 * tests against the position the earlier stages already snapped to.
 */
#include "outline/edit/pointer_snapping.h"

#include <cmath>
#include <cstdlib>

#include "model/font/font.h"
#include "model/geometry/rounding.h"
#include "model/geometry/weights.h"
#include "model/glyph/glyph.h"
#include "model/glyph/guides.h"
#include "model/glyph/viewport.h"
#include "model/options/options.h"

namespace tool_snap {
namespace {

// View flags: what is shown.
constexpr uint32_t kShowNodes = 0x1;
constexpr uint32_t kShowControls = 0x2;
constexpr uint32_t kShowVerticalMetrics = 0x1000;
constexpr uint32_t kShowGuides = 0x40000;
constexpr uint32_t kShowGrid = 0x80000;
constexpr uint32_t kShowZones = 0x200000;
// Snap flags: what the frame's snap commands turned on.
constexpr uint32_t kSnapGuides = 0x2;
constexpr uint32_t kSnapGrid = 0x8;
constexpr uint32_t kSnapOutline = 0x10;
constexpr uint32_t kSnapZones = 0x80;
constexpr uint32_t kSnapMetrics = 0x100;

constexpr int32_t kWorkArea = 10000;

// A target counts only when it is both shown and snapped to; for example, the grid needs 0x80000
// in layers and 0x8 in layers2.
bool Uses(const VIEWPORT& view, uint32_t shown, uint32_t snap) {
  return (view.layers & shown) != 0 && (view.layers2 & snap) != 0;
}

// One axis: y with horizontal guides (direction 1), or x with vertical ones.
struct AXIS {
  // Direction picks the guide list (1 horizontal, 2 vertical) and tells HintLineHit which way to
  // test; Step is the grid step taken from extent; Set narrows the value to int16.
  const VIEWPORT& view;
  bool isY;
  int32_t ToScreen(int32_t v) const { return isY ? view.ToScreenY(v) : view.ToScreenX(v); }
  int32_t Of(const SHORTPOINT& p) const { return isY ? p.y : p.x; }
  void Set(SHORTPOINT& p, int32_t v) const { (isY ? p.y : p.x) = int16_t(v); }
  int32_t Direction() const { return isY ? 1 : 2; }
  int32_t Step() const { return isY ? view.extent.y : view.extent.x; }
};

// The first unslanted guide of the holder within the tolerance of P, the
// guide being dragged left out.
bool SnapToGuides(const AXIS& axis, const GLYPH_GUIDES* holder, int32_t tolerance, int32_t& v,
                  SHORTPOINT& p) {
  if (holder == nullptr) return false;
  const EXARRAY<SHINT>* list = holder->Guides(axis.Direction());
  if (list == nullptr) return false;
  // The guide currently being dragged is skipped by its index in the list, so it cannot snap to
  // itself.
  const int32_t skip = axis.isY ? holder->editedHorizontalGuide : holder->editedVerticalGuide;
  // Each guide takes multiplicity entries, so guide i starts at i * stride; the product is formed
  // in 64 bits.
  const int32_t stride = list->multiplicity;
  for (int32_t i = 0; i < list->count; i++) {
    if (i == skip) continue;
    const SHINT g = holder->GuideForView(axis.view, &list->data[int64_t(i) * stride]);
    // A guide whose width is not zero is passed over.
    if (g.width != 0) continue;
    // The first guide within tolerance wins and ends the search, so the list order decides between
    // close guides.
    if (axis.view.HintLineHit(g.position, p, axis.Direction(), tolerance)) {
      v = g.position;
      // The working point moves too, so the font guides are then tested from the position already
      // snapped to a glyph guide.
      axis.Set(p, axis.ToScreen(v));
      return true;
    }
  }
  return false;
}

bool SnapAxis(const SNAP_SOURCE& source, const AXIS& axis, int32_t& v, int32_t exactOnly,
              const SHORTPOINT* screen) {
  if (source.view == nullptr) return false;
  const VIEWPORT& view = *source.view;
  // The tolerance is compared with differences of screen coordinates, so the pull of each target
  // depends on the zoom.
  const int32_t tolerance = GlobalOptions().EditHitDistance;
  // The working screen point: the pointer across the axis, v along it.
  SHORTPOINT p = screen != nullptr ? *screen : SHORTPOINT(0, 0);
  axis.Set(p, axis.ToScreen(v));

  const int32_t step = axis.Step();
  if (Uses(view, kShowGrid, kSnapGrid) && step > 0) {
    // For example, with step 50 and v 137: 137 / 50 = 2.74 rounds to 3, giving 150. That value is
    // taken only if 150 and 137 lie within the tolerance on the screen.
    const int32_t g = int32_t(int64_t(step) * RoundToInt(double(v) / step));
    if (std::llabs(int64_t(axis.ToScreen(g)) - axis.ToScreen(v)) <= tolerance) {
      v = g;
      axis.Set(p, axis.ToScreen(v));
    }
  }

  if (Uses(view, kShowGuides, kSnapGuides)) {
    // The font's guides come second, so that one of them overrides.
    if (source.glyph != nullptr) SnapToGuides(axis, source.glyph->guides.get(), tolerance, v, p);
    if (source.font != nullptr) SnapToGuides(axis, source.font->guides, tolerance, v, p);
  }

  const GLYPH* glyph = source.glyph;
  // Without a glyph, a grid or guide snap may already have changed v, yet the answer is false.
  if (glyph == nullptr) return false;
  const bool allPoints = GlobalOptions().ContourSnapAllPoints != 0;
  // With a pointer and the option off, only the outline decides. A miss answers false even when
  // the grid or a guide moved v.
  if (screen != nullptr && !allPoints) {
    int32_t kind = -1;
    double t = 1.0;
    const int32_t k = glyph->HitContour(&view, int16_t(tolerance), p, 0x2, &kind, &t, -1);
    if (k < 0) return false;
    SHORTPOINT on;
    glyph->GetSegmentPoint(on, &view, k, kind, t, nullptr);
    v = axis.Of(on);
    return true;
  }

  // Node points: the nearest on the screen along the axis, within each
  // node's own tolerance (0: the same pixel row or column only).
  const int32_t at = axis.Of(p);
  // best starts above any reach, so only a distance within reach can set it.
  int32_t best = 10000;
  bool found = false;
  int32_t winner = v;
  const int32_t mc = glyph->masterCount;
  bool previousSelected = false;
  for (int32_t i = 0; i < glyph->nodeCount; i++) {
    const NODE* node = glyph->GetNode(i);
    const bool selected = (node->header & nSELECTED) != 0;
    // The first node, having no predecessor, counts its own selection twice.
    const bool before = i == 0 ? selected : previousSelected;
    previousSelected = selected;
    // Every point of a node is tested when controls are shown, or when both this node and the one
    // before are selected; otherwise only point 0 is tested.
    const int32_t points =
        (view.layers & kShowControls) || (selected && before) ? node->PointCount() : 1;
    // The reach is zero, meaning the same pixel row or column, when exactOnly is set, when outline
    // snapping is off, or when the node is neither selected nor shown.
    const int32_t reach = !exactOnly && (view.layers2 & kSnapOutline) &&
                                  (selected || (view.layers & kShowNodes))
                              ? tolerance
                              : 0;
    for (int32_t j = 0; j < points; j++) {
      const SHORTPOINT d = view.GetShortPoint(&node->Point(mc, j, 0));
      const int64_t distance = std::llabs(int64_t(axis.ToScreen(axis.Of(d))) - at);
      // Strict less-than keeps the earliest of equally near points.
      if (distance <= reach && distance < best) {
        best = int32_t(distance);
        winner = axis.Of(d);
        found = true;
      }
    }
  }
  // A winner equal to v counts as no snap.
  if (!found || winner == v) return false;
  v = winner;
  return true;
}

}  // namespace

// Without a scale map, the screen coordinates are taken as design ones. Only an out-of-range
// coordinate is rewritten; for example, a design x of 12000 becomes ToScreenX(10000).
void ClampToWorkArea(const VIEWPORT& view, __POINT<int32_t, int32_t>& screen) {
  __POINT<int32_t, int32_t> d = screen;
  if (view.scaleMap != nullptr) d = view.scaleMap->ToDesign(screen.x, screen.y);
  if (d.x < -kWorkArea || d.x > kWorkArea)
    screen.x = view.ToScreenX(d.x < 0 ? -kWorkArea : kWorkArea);
  if (d.y < -kWorkArea || d.y > kWorkArea)
    screen.y = view.ToScreenY(d.y < 0 ? -kWorkArea : kWorkArea);
}

SHORTPOINT& ConstrainAngle(const VIEWPORT& view, SHORTPOINT& result, SHORTPOINT start,
                           SHORTPOINT end, double step) {
  // Three pixels in font units, at least one unit.
  const double scale = view.scaleMap != nullptr ? std::fabs(view.scaleMap->scaleX) : 1.0;
  // For example, scaleX 0.5 gives m = 6 units, while scaleX 4 gives 0.75, which is raised to 1.
  // The negated test also turns a NaN into 1.
  double m = 3.0 / scale;
  if (!(m >= 1.0)) m = 1.0;
  const int64_t dx = int64_t(end.x) - start.x;
  const int64_t dy = int64_t(end.y) - start.y;
  const int64_t d2 = dx * dx + dy * dy;
  // Squares are compared, so a drag of at most m units returns the start.
  if (m * m >= double(d2)) {
    result = start;
    return result;
  }
  // The comparisons are with the exact values on purpose: the shortened
  // steps the tools pass take the general case.
  if (step != kHalfPi && step > 0.0 && double(d2) > 25.0 * m * m) {
    // The angle is measured from the y axis, so the sine gives the x offset and the cosine gives
    // the y offset.
    const double theta = std::atan2(double(dx), double(dy));
    // For example, with the 15-degree step and a drag of (100, 30): theta ≈ 1.279 and n = 5 (75°).
    // Then h ≈ 104.4, giving offsets 101 and 27.
    const int32_t n = RoundToInt(theta / step);
    const double turned = step * n;
    const double h = std::sqrt(double(d2));
    const int32_t ox = RoundToInt(h * std::sin(turned));
    const int32_t oy = RoundToInt(h * std::cos(turned));
    // On an odd multiple of the exact quarter pi, the offset of the larger drag component is kept
    // and the other takes its size with its own sign.
    if (step == kQuarterPi && (n % 2) != 0) {
      // A diagonal: both offsets the same size.
      if (std::llabs(dx) > std::llabs(dy))
        result = SHORTPOINT(start.x + ox, start.y + (oy < 0 ? -std::abs(ox) : std::abs(ox)));
      else
        result = SHORTPOINT(start.x + (ox < 0 ? -std::abs(oy) : std::abs(oy)), start.y + oy);
    } else {
      result = SHORTPOINT(start.x + ox, start.y + oy);
    }
    return result;
  }
  // In the fallback, equal components keep the vertical move.
  if (std::llabs(dy) < std::llabs(dx))
    result = SHORTPOINT(end.x, start.y);
  else
    result = SHORTPOINT(start.x, end.y);
  return result;
}

bool SnapY(const SNAP_SOURCE& source, int32_t& y, int32_t exactOnly, const SHORTPOINT* screen) {
  if (source.view == nullptr) return false;
  // The view is checked here because AXIS binds a reference to it before SnapAxis runs its own
  // check.
  return SnapAxis(source, AXIS{*source.view, true}, y, exactOnly, screen);
}

bool SnapX(const SNAP_SOURCE& source, int32_t& x, int32_t exactOnly, const SHORTPOINT* screen) {
  if (source.view == nullptr) return false;
  return SnapAxis(source, AXIS{*source.view, false}, x, exactOnly, screen);
}

// Only y changes. A metric hit overwrites a zone hit, and the zone test uses EditHitDistance,
// while the metric test takes no tolerance here.
void SnapToMetrics(const SNAP_SOURCE& source, SHORTPOINT& point, SHORTPOINT screen) {
  if (source.view == nullptr || source.font == nullptr) return;
  const VIEWPORT& view = *source.view;
  if (Uses(view, kShowZones, kSnapZones)) {
    const int32_t edge =
        source.font->HitZoneEdge(&view, GlobalOptions().EditHitDistance, screen);
    if (edge >= 0) point.y = int16_t(source.font->GetZoneEdge(&view, edge));
  }
  if (Uses(view, kShowVerticalMetrics, kSnapMetrics)) {
    const int32_t kind = source.font->HitVerticalMetric(&view, screen);
    if (kind >= 0) point.y = int16_t(source.font->GetVerticalMetric(&view, kind));
  }
}

}  // namespace tool_snap
