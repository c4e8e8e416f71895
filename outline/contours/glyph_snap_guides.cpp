// Snapping every node of a glyph to the grid, the hints and the guides the
// view shows, each family within a tolerance in font units.
#include <cstdlib>

#include "model/geometry/rounding.h"
#include "model/glyph/glyph.h"
#include "model/glyph/guides.h"
#include "model/glyph/hints.h"
#include "model/glyph/viewport.h"

namespace {

// Layers the view shows and what it snaps to.
constexpr uint32_t kShowsHints = 0x10000;
constexpr uint32_t kShowsGuides = 0x40000;
constexpr uint32_t kShowsGrid = 0x80000;
constexpr uint32_t kSnapHints = 1;
constexpr uint32_t kSnapGuides = 2;
constexpr uint32_t kSnapGrid = 8;

bool Uses(const VIEWPORT& view, uint32_t layer, uint32_t snap) {
  return (view.layers & layer) != 0 && (view.layers2 & snap) != 0;
}

// The nearest multiple of a positive step (halves down).
int32_t OnGrid(int32_t v, int32_t step) { return RoundToInt(double(v) / step) * step; }

// Hint edges of one direction against base, the best distance starting at
// the tolerance; the coordinate moves to the last edge not farther than the
// best so far.
void SnapToHints(const EXARRAY<SHINT>* hints, int32_t m, int32_t base, int32_t tolerance,
                 int32_t& to) {
  if (hints == nullptr || m >= hints->multiplicity) return;
  int32_t best = tolerance;
  for (int32_t i = 0; i < hints->count; i++) {
    const SHINT& h = hints->data[int64_t(i) * hints->multiplicity + m];
    const int32_t near = std::abs(base - h.position);
    if (near <= best) {
      to = h.position;
      best = near;
    }
    const int32_t far = std::abs(base - h.width - h.position);
    if (far <= best) {
      to = h.position + h.width;
      best = far;
    }
  }
}

// Guides of one direction: their positions at `along` against base.
void SnapToGuideLines(const EXARRAY<SHINT>* guides, int32_t m, int32_t along, int32_t base,
                      int32_t tolerance, int32_t& to) {
  if (guides == nullptr || m >= guides->multiplicity) return;
  int32_t best = tolerance;
  for (int32_t i = 0; i < guides->count; i++) {
    const int32_t at = SHINT::GuideOffsetAt(guides->data[int64_t(i) * guides->multiplicity + m], along);
    const int32_t d = std::abs(at - base);
    if (d <= best) {
      to = at;
      best = d;
    }
  }
}

}  // namespace

int32_t GLYPH::SnapToGuides(VIEWPORT* view, int32_t tolerance) {
  if (view == nullptr || data == nullptr) return 0;
  // A view of the blend has no master whose points could move.
  const int32_t m = view->masterIndex;
  if (m < 0 || m >= masterCount) return 0;
  const bool grid = Uses(*view, kShowsGrid, kSnapGrid);
  const bool snapHints = hints != nullptr && Uses(*view, kShowsHints, kSnapHints);
  const bool snapGuides = guides != nullptr && Uses(*view, kShowsGuides, kSnapGuides);
  int32_t moved = 0;
  for (int32_t i = 0; i < nodeCount; i++) {
    const NODE* node = GetNode(i);
    if (node == nullptr || node->PointCount() == 0) continue;
    const SHORTPOINT p = node->Point(masterCount, 0, m);
    int32_t rx = p.x, ry = p.y;
    if (grid) {
      if (view->extent.x > 0) {
        const int32_t gx = OnGrid(p.x, view->extent.x);
        if (std::abs(gx - p.x) <= tolerance) rx = gx;
      }
      if (view->extent.y > 0) {
        const int32_t gy = OnGrid(p.y, view->extent.y);
        if (std::abs(gy - p.y) <= tolerance) ry = gy;
      }
    }
    if (snapHints) {
      const int32_t bx = rx, by = ry;
      SnapToHints(hints->Hints(1), m, by, tolerance, ry);
      SnapToHints(hints->Hints(2), m, bx, tolerance, rx);
    }
    if (snapGuides) {
      const int32_t bx = rx, by = ry;
      SnapToGuideLines(guides->horizontalGuides.get(), m, bx, by, tolerance, ry);
      SnapToGuideLines(guides->verticalGuides.get(), m, by, bx, tolerance, rx);
    }
    const SHORTPOINT to(rx, ry);
    if (to == p) continue;
    MoveNode(view, i, 0, 1.0, 0);
    SHORTPOINT reached;
    ConstrainPoint(reached, view, to);
    moved = 1;
  }
  constraints.reset();
  return moved;
}
