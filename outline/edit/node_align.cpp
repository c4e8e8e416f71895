// Moving several nodes at once through one drag each, so that every moved
// node takes its handles along by the node-move rules: Align Points, and
// nodes that follow a moved hint or guide edge.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "model/geometry/rect.h"
#include "model/glyph/glyph.h"
#include "model/glyph/hints.h"
#include "model/glyph/viewport.h"
#include "model/outline/contour.h"

namespace {

// Drags point 0 of node i to the point; 1 when the drag was accepted.
// The view's update rectangle gathers what every drag changed.
int32_t DragTo(GLYPH& g, VIEWPORT& edit, SHORTRECT& changed, int32_t i, SHORTPOINT to) {
  g.MoveNode(&edit, i, 0, 1.0, 0);
  if (g.constraints == nullptr || g.constraints->stale) return 0;
  SHORTPOINT reached;
  g.ConstrainPoint(reached, &edit, to);
  if (!edit.GetBounds()->IsEmpty()) changed.Union(*edit.GetBounds());
  return 1;
}

}  // namespace

int32_t CONTOUR::AlignPoints(VIEWPORT* view) {
  GLYPH* glyph = dynamic_cast<GLYPH*>(this);
  if (glyph == nullptr || !HasSelection()) return 0;
  const int32_t m = view != nullptr && view->masterIndex >= 0 ? view->masterIndex : 0;
  VIEWPORT edit(m, nullptr, view != nullptr ? view->layers : 0, nullptr, 0, 0);
  SHORTRECT box;
  glyph->GetSelectionBounds(&edit, box);
  const int32_t left = std::min(box.left, box.right);
  const int32_t bottom = std::min(box.top, box.bottom);
  const bool narrow = std::abs(int32_t(box.right) - box.left) < std::abs(int32_t(box.bottom) - box.top);
  SHORTRECT changed;
  changed.SetEmpty();
  for (int32_t i = 0; i < nodeCount; i++) {
    if (!(GetNode(i)->header & nSELECTED)) continue;
    const SHORTPOINT p = GetNode(i)->Point(masterCount, 0, m);
    DragTo(*glyph, edit, changed, i, narrow ? SHORTPOINT(left, p.y) : SHORTPOINT(p.x, bottom));
  }
  if (view != nullptr) view->bounds = changed;
  return 1;
}

int32_t CONTOUR::MoveNodesWithEdge(VIEWPORT* view, const SHINT& oldEdge, const SHINT& newEdge,
                                   int32_t axis, int32_t tolerance, int32_t apply) {
  GLYPH* glyph = dynamic_cast<GLYPH*>(this);
  if (glyph == nullptr || SHINT::SameEdges(oldEdge, newEdge)) return 0;
  const int32_t master = view != nullptr ? view->masterIndex : 0;
  VIEWPORT edit = view != nullptr ? *view : VIEWPORT(0, nullptr, 0, nullptr, 0, 0);
  SHORTRECT changed;
  changed.SetEmpty();
  int32_t moved = 0;
  for (int32_t i = 0; i < nodeCount; i++) {
    SHORTPOINT points[NODE_MAX_POINTS];
    GetNode(i)->GetPoints(points, masterCount, master, edit.weights);
    const SHORTPOINT p = points[0];
    const int32_t a = axis == 1 ? p.x : p.y;
    const int32_t b = axis == 1 ? p.y : p.x;
    const int32_t from = SHINT::GuideOffsetAt(oldEdge, a);
    const int32_t to = SHINT::GuideOffsetAt(newEdge, a);
    if (std::abs(int64_t(from) - to) > tolerance || std::abs(int64_t(from) - b) > 1) continue;
    if (!apply) return 1;
    moved |= DragTo(*glyph, edit, changed, i, axis == 1 ? SHORTPOINT(p.x, to) : SHORTPOINT(to, p.y));
  }
  glyph->constraints.reset();
  if (view != nullptr && apply) view->bounds = changed;
  return moved;
}
