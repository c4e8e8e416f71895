// How one glyph is shown in one view: which master, or which blend of the
// masters, through which mapping to the screen, with which layers, over which
// visible area. Every painter, tool and hit test takes a VIEWPORT; the
// drawing operations grow its update rectangle (bounds) over what they touch.
//
// The view owns neither its WEIGHTVECTOR nor its SCALEMAP: whoever makes the
// view keeps them alive while it is used. Without a SCALEMAP font units are
// screen units. Mapped values are rounded with halves toward negative
// infinity (model/geometry/rounding.h); values stored in 16 bits wrap.
#pragma once

#include <cstdint>

#include "model/geometry/point.h"
#include "model/geometry/rect.h"

class WEIGHTVECTOR;
struct SCALEMAP;
struct NODE;
struct SHINT;
class CONTOUR;
class GLYPH;
class GLYPH_HINTS;
class GLYPH_GUIDES;
template <typename T>
class EXARRAY;

class VIEWPORT {
 public:
  int32_t masterIndex;           // the master shown; -1 shows the blend by weights
  const WEIGHTVECTOR* weights;   // may be none while a master is shown
  const SCALEMAP* scaleMap;      // none: font units are screen units
  uint32_t layers;               // layer bits of the painters and tools
  uint32_t layers2;              // what points snap to: 1 hints, 2 guides, 8 grid
  uint32_t layers3;
  uint16_t shownMasters;         // bit i: master i is shown besides masterIndex
  int32_t showBlend;             // the blend is shown besides a single master
  SHORTPOINT extent;             // the grid steps x and y, in font units
  SHORTRECT bounds;              // the update rectangle, screen coordinates
  LONGRECT visible;              // the visible area, screen coordinates

  // layers3 and showBlend 0, extent (100, 100), bounds and visible empty.
  VIEWPORT(int32_t masterIndex, const WEIGHTVECTOR* weights, uint32_t layers,
           const SCALEMAP* scaleMap, uint16_t shownMasters, uint32_t layers2);

  // Mapping to the screen.
  int32_t ToScreenX(int32_t x) const;
  int32_t ToScreenY(int32_t y) const;
  SHORTPOINT ToScreen(const SHORTPOINT& p) const;
  __POINT<int32_t, int32_t> ToScreenLong(const __POINT<int32_t, int32_t>& p) const;
  // A screen rectangle in font units, normalised.
  LONGRECT RectToDesign(const LONGRECT& r) const;

  // The view's point of a per-master run (one point per master): entry
  // masterIndex, or the blend by weights ((0, 0) without weights).
  SHORTPOINT GetShortPoint(const SHORTPOINT* perMaster) const;
  __POINT<int32_t, int32_t> GetPoint(const __POINT<int32_t, int32_t>* perMaster) const;
  // The node's points for the view in screen coordinates, each x first
  // slanted by round(slant * y). out needs room for the larger of the master
  // count and the node's point count (NODE_MAX_POINTS always suffices).
  // Nothing happens without a node.
  void GetNodePoints(const NODE* node, SHORTPOINT* out, int32_t masterCount, double slant) const;
  // The same into 32-bit points (the node's point count of them).
  void GetNodePointsLong(const NODE* node, __POINT<int32_t, int32_t>* out, int32_t masterCount,
                         double slant) const;
  // Whether the design point lands within tolerance (its low 16 bits) of the
  // screen point.
  int32_t IsNearScreen(const SHORTPOINT& design, const SHORTPOINT& screen,
                       int32_t tolerance) const;

  // Hint edges; direction 1 horizontal (y values), 2 vertical (x values).
  // The screen positions of both edges; other directions leave them as they
  // are.
  void HintToScreen(const SHINT& hint, int32_t& start, int32_t& end, int32_t direction) const;
  // 1 when the mapped coordinate lies within tolerance of the point's y
  // (direction 1) or x (otherwise).
  int32_t HintLineHit(int32_t coordinate, const SHORTPOINT& screen, int32_t direction,
                      int32_t tolerance) const;
  // 0 when the first edge is hit, else 1 when the second is, else -1.
  int32_t HitHintEdge(const SHINT& hint, const SHORTPOINT& screen, int32_t direction,
                      int32_t tolerance) const;

  // The update rectangle; the operations only grow it.
  void ResetBounds();
  SHORTRECT* GetBounds() { return &bounds; }
  const SHORTRECT* GetBounds() const { return &bounds; }
  void ExtendBounds(const SHORTPOINT& screen);
  // Point 0 and, for a node of more than one point, every point.
  void ExtendBoundsByNodePoints(const NODE* node, const SHORTPOINT* screenPoints,
                                int32_t masterCount);
  // The node as the view shows it; with the option EditConnectMasters a
  // selected node also in every further master shown, and with showBlend
  // also in a blend that is not a single master.
  void ExtendBoundsByNode(const NODE* node, int32_t masterCount, double slant);
  // Both hint edges across the visible area.
  void ExtendBoundsByHintEdges(int32_t position, int32_t width, int32_t direction);

  // ---- Glyph parts (model/glyph/glyph_view_bounds.cpp) ----
  // Screen y of a horizontal guide at the design rectangle's left and right
  // x (the guide's width is its slant in 1/10000); VGuideToScreen gives the
  // screen x of a vertical guide at the rectangle's top and bottom y.
  void HGuideToScreen(int32_t& leftY, int32_t& rightY, const SHINT& guide,
                      const LONGRECT& design) const;
  void VGuideToScreen(int32_t& topX, int32_t& bottomX, const SHINT& guide,
                      const LONGRECT& design) const;
  // Nodes first to last; when last is below first the range wraps within
  // the contour (from first to its end, and from its start to last).
  void ExtendBoundsByNodes(const CONTOUR* outline, int32_t first, int32_t last);
  // The parts as this view shows them; a missing part or an index outside
  // its array adds nothing.
  void ExtendBoundsByHint(const GLYPH_HINTS* hints, int32_t direction, int32_t index);
  // A link resolved from the view's per-node points (CONTOUR::CollectPoints).
  void ExtendBoundsByLink(const EXARRAY<SHORTPOINT>* points, const GLYPH_HINTS* hints,
                          int32_t direction, int32_t index);
  // A link of the glyph resolved in every master of its real outline.
  void ExtendBoundsByGlyphLink(const GLYPH* glyph, int32_t direction, int32_t index);
  void ExtendBoundsByGuide(const GLYPH_GUIDES* guides, int32_t direction, int32_t index);
  // The anchor with the room its label takes: (x - 5, y - 5) to (x + 80,
  // y + 15) in font units.
  void ExtendBoundsByAnchor(const GLYPH* glyph, int32_t index);
  // The element the glyph's tool is working on (currentKind, currentIndex).
  void ExtendBoundsByCurrent(const GLYPH* glyph);
  // ---- end of glyph parts ----

 private:
  void ExtendByNodeOnce(const NODE* node, int32_t masterCount, double slant);
};
