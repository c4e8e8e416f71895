/*
 * Implements VIEWPORT's mapping from font units to the screen, its choice between one master's
 * point and the blend, hint-edge hit tests and the growth of the update rectangle. Each mapping
 * goes through scaleMap when there is one and is the identity otherwise. ExtendBoundsByNode
 * switches masterIndex to each further shown master and to the blend and restores it after each
 * pass, because the per-node helpers always read the view's current masterIndex.
 */
#include "model/glyph/viewport.h"

#include "model/geometry/rounding.h"
#include "model/geometry/weights.h"
#include "model/glyph/hints.h"
#include "model/options/options.h"
#include "model/outline/node.h"

namespace {

// Screen sums wrap at 32 bits.
int32_t AddWrapped(int32_t a, int32_t b) { return int32_t(uint32_t(a) + uint32_t(b)); }

// The difference is taken in 64 bits, so even opposite extremes of int32_t cannot overflow.
int64_t Distance(int32_t a, int32_t b) {
  int64_t d = int64_t(a) - b;
  return d < 0 ? -d : d;
}

}  // namespace

VIEWPORT::VIEWPORT(int32_t masterIndex, const WEIGHTVECTOR* weights, uint32_t layers,
                   const SCALEMAP* scaleMap, uint16_t shownMasters, uint32_t layers2)
    : masterIndex(masterIndex),
      weights(weights),
      scaleMap(scaleMap),
      layers(layers),
      layers2(layers2),
      layers3(0),
      shownMasters(shownMasters),
      showBlend(0),
      extent(100, 100) {
  // Both start empty; ExtendBounds grows bounds from nothing.
  bounds.SetEmpty();
  visible.SetEmpty();
}

// Mapping

int32_t VIEWPORT::ToScreenX(int32_t x) const { return scaleMap ? scaleMap->ToScreenX(x) : x; }

int32_t VIEWPORT::ToScreenY(int32_t y) const { return scaleMap ? scaleMap->ToScreenY(y) : y; }

SHORTPOINT VIEWPORT::ToScreen(const SHORTPOINT& p) const {
  return scaleMap ? scaleMap->ToScreenShort(p) : p;
}

__POINT<int32_t, int32_t> VIEWPORT::ToScreenLong(const __POINT<int32_t, int32_t>& p) const {
  return scaleMap ? scaleMap->ToScreen(p.x, p.y) : p;
}

LONGRECT VIEWPORT::RectToDesign(const LONGRECT& r) const {
  if (!scaleMap) return r;
  LONGRECT design;
  // Both corners are mapped separately and SetFromPoints orders them, so a mapping that flips y
  // still gives a normalised rectangle.
  design.SetFromPoints(scaleMap->ToDesign(r.left, r.top), scaleMap->ToDesign(r.right, r.bottom));
  return design;
}

// Points

SHORTPOINT VIEWPORT::GetShortPoint(const SHORTPOINT* perMaster) const {
  // perMaster must hold an entry at masterIndex; the index is not checked.
  if (masterIndex >= 0) return perMaster[masterIndex];
  return weights ? weights->BlendPoint(perMaster) : SHORTPOINT();
}

__POINT<int32_t, int32_t> VIEWPORT::GetPoint(const __POINT<int32_t, int32_t>* perMaster) const {
  if (masterIndex >= 0) return perMaster[masterIndex];
  return weights ? weights->BlendLongPoint(perMaster) : __POINT<int32_t, int32_t>();
}

void VIEWPORT::GetNodePoints(const NODE* node, SHORTPOINT* out, int32_t masterCount,
                             double slant) const {
  if (!node) return;
  node->GetPoints(out, masterCount, masterIndex, weights);
  const int32_t n = node->PointCount();
  // The slant is applied in font units before mapping and wraps to 16 bits: slant 0.2 at y 100
  // moves x 10 to 30.
  if (slant != 0.0)
    for (int32_t j = 0; j < n; j++) out[j].x = int16_t(out[j].x + RoundToInt(slant * out[j].y));
  // Only the node's point count is mapped, after the slant.
  if (scaleMap) scaleMap->ArrayToScreen(out, n);
}

void VIEWPORT::GetNodePointsLong(const NODE* node, __POINT<int32_t, int32_t>* out,
                                 int32_t masterCount, double slant) const {
  if (!node) return;
  SHORTPOINT points[NODE_MAX_POINTS];
  node->GetPoints(points, masterCount, masterIndex, weights);
  for (int32_t j = 0; j < node->PointCount(); j++) {
    __POINT<int32_t, int32_t> p(points[j].x, points[j].y);
    // Here the slanted sum wraps at 32 bits rather than 16.
    if (slant != 0.0) p.x = AddWrapped(p.x, RoundToInt(slant * p.y));
    out[j] = ToScreenLong(p);
  }
}

int32_t VIEWPORT::IsNearScreen(const SHORTPOINT& design, const SHORTPOINT& screen,
                               int32_t tolerance) const {
  // The tolerance is cut to its low 16 bits.
  return ToScreen(design).IsNear(screen, int16_t(tolerance));
}

// Hint edges

void VIEWPORT::HintToScreen(const SHINT& hint, int32_t& start, int32_t& end,
                            int32_t direction) const {
  // The far edge is position + width; any direction other than 1 or 2 leaves start and end
  // unchanged.
  const int32_t far = hint.position + hint.width;
  if (direction == 1) {
    start = ToScreenY(hint.position);
    end = ToScreenY(far);
  } else if (direction == 2) {
    start = ToScreenX(hint.position);
    end = ToScreenX(far);
  }
}

int32_t VIEWPORT::HintLineHit(int32_t coordinate, const SHORTPOINT& screen, int32_t direction,
                              int32_t tolerance) const {
  // Any direction other than 1 compares x.
  if (direction == 1) return Distance(ToScreenY(coordinate), screen.y) <= tolerance ? 1 : 0;
  return Distance(ToScreenX(coordinate), screen.x) <= tolerance ? 1 : 0;
}

int32_t VIEWPORT::HitHintEdge(const SHINT& hint, const SHORTPOINT& screen, int32_t direction,
                              int32_t tolerance) const {
  // The first edge is tested first, so a hint narrower than the tolerance reports 0.
  if (HintLineHit(hint.position, screen, direction, tolerance)) return 0;
  if (HintLineHit(hint.position + hint.width, screen, direction, tolerance)) return 1;
  return -1;
}

// The update rectangle

void VIEWPORT::ResetBounds() { bounds.SetEmpty(); }

void VIEWPORT::ExtendBounds(const SHORTPOINT& screen) { bounds.Extend(screen); }

void VIEWPORT::ExtendBoundsByNodePoints(const NODE* node, const SHORTPOINT* screenPoints,
                                        int32_t /*masterCount*/) {
  if (!node) return;
  // Point 0 always counts; for a node of several points the loop adds it again with the rest.
  ExtendBounds(screenPoints[0]);
  const int32_t n = node->PointCount();
  if (n > 1)
    for (int32_t j = 0; j < n; j++) ExtendBounds(screenPoints[j]);
}

void VIEWPORT::ExtendByNodeOnce(const NODE* node, int32_t masterCount, double slant) {
  SHORTPOINT points[NODE_MAX_POINTS];
  GetNodePoints(node, points, masterCount, slant);
  ExtendBoundsByNodePoints(node, points, masterCount);
}

void VIEWPORT::ExtendBoundsByNode(const NODE* node, int32_t masterCount, double slant) {
  if (!node) return;
  ExtendByNodeOnce(node, masterCount, slant);

  // The shown master is saved so that each extra pass can restore it.
  const int32_t shown = masterIndex;
  if (GlobalOptions().EditConnectMasters && (node->header & nSELECTED) && masterCount > 1) {
    // i stops at 16 because shownMasters has 16 bits.
    for (int32_t i = 0; i < masterCount && i < 16; i++) {
      // Skips the master already added and each master not marked in shownMasters.
      if (i == shown || !(shownMasters & (1u << i))) continue;
      masterIndex = i;
      ExtendByNodeOnce(node, masterCount, slant);
      masterIndex = shown;
    }
  }
  // The blend pass runs only while a single master is shown, showBlend is set and the weights are
  // not pure.
  if (showBlend && weights && shown >= 0 && !weights->IsPure()) {
    masterIndex = -1;
    ExtendByNodeOnce(node, masterCount, slant);
    masterIndex = shown;
  }
}

void VIEWPORT::ExtendBoundsByHintEdges(int32_t position, int32_t width, int32_t direction) {
  // The far edge wraps at 32 bits.
  const int32_t far = AddWrapped(position, width);
  if (direction == 1) {
    // Horizontal edges span the visible area from left to right, vertical ones from top to bottom.
    ExtendBounds(SHORTPOINT(visible.left, ToScreenY(position)));
    ExtendBounds(SHORTPOINT(visible.right, ToScreenY(far)));
  } else if (direction == 2) {
    ExtendBounds(SHORTPOINT(ToScreenX(position), visible.top));
    ExtendBounds(SHORTPOINT(ToScreenX(far), visible.bottom));
  }
}
