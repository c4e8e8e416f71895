// Removing several parts of an outline at once: the selected nodes, the
// selected segments (Cut) and the contours holding a selected node.
#include <memory>
#include <vector>

#include "model/geometry/curve.h"
#include "model/glyph/glyph.h"
#include "model/outline/outline_segment.h"

namespace {

__POINT<int32_t, int32_t> Long(const SHORTPOINT& p) { return {p.x, p.y}; }

}  // namespace

int32_t GLYPH::DeleteSelectedNodes(VIEWPORT* view) {
  (void)view;
  if (data == nullptr || nodeCount <= 0 || !HasSelection()) return 0;
  const int32_t m = masterCount;
  BeginNodeRenumbering(0);
  CONTOUR out(m);
  out.Reserve(nodeCount);
  std::vector<int32_t> map(size_t(nodeCount) + 2, -1);
  map[size_t(nodeCount)] = nodeCount;
  map[size_t(nodeCount) + 1] = nodeCount + 1;
  bool dropped = false;
  // The header the next kept node carries: a node after a dropped move node
  // becomes the contour's move node.
  uint16_t h = GetNode(0)->header;
  for (int32_t i = 0; i < nodeCount; i++) {
    NODE* cur = GetNode(i);
    NODE* next = i + 1 < nodeCount ? GetNode(i + 1) : nullptr;
    if (!(h & nSELECTED)) {
      NODE_BUFFER b;
      if (cur->IsType(nMOVE)) {
        b->Set(m, cur->header, cur->Points());
      } else if ((h & nTYPE) == nMOVE) {
        b->Set(m, h, nullptr);
        for (int32_t k = 0; k < m; k++) b->Point(m, 0, k) = cur->Point(m, 0, k);
      } else {
        b->Set(m, cur->header, cur->Points());
      }
      out.AddNode(b.Node());
      map[size_t(i)] = out.nodeCount - 1;
      h = next != nullptr ? next->header : uint16_t(nMOVE | nOPEN);
      continue;
    }
    dropped = true;
    if (cur->IsType(nMOVE) && next != nullptr) {
      h = uint16_t((next->header & nSELECTED) | nMOVE | (h & nOPEN));
    } else if (next != nullptr && cur->IsType(nCURVE) && next->IsType(nCURVE) && i > 0) {
      // The curves on both sides of the node become one, fitted to both.
      const NODE* prev = GetNode(i - 1);
      const int32_t keepStart = (prev->header & nSMOOTH) != 0;
      const int32_t keepEnd = (next->header & nSMOOTH) != 0;
      for (int32_t k = 0; k < m; k++) {
        CURVE c1(Long(prev->Point(m, 0, k)), Long(cur->Point(m, 1, k)), Long(cur->Point(m, 2, k)),
                 Long(cur->Point(m, 0, k)));
        const CURVE c2(Long(cur->Point(m, 0, k)), Long(next->Point(m, 1, k)),
                       Long(next->Point(m, 2, k)), Long(next->Point(m, 0, k)));
        CURVE joined;
        if (CURVE::Join(c1, c2, joined, keepStart, keepEnd))
          c1 = joined;
        else
          c1.Join(c2, keepStart, keepEnd);
        next->Point(m, 1, k) = SHORTPOINT(c1.p1.x, c1.p1.y);
        next->Point(m, 2, k) = SHORTPOINT(c1.p2.x, c1.p2.y);
      }
      h = next->header;
    } else {
      h = next != nullptr ? next->header : uint16_t(nMOVE | nOPEN);
    }
  }
  if (!dropped || out.error != CONTOUR_NO_ERROR) {
    EndNodeRenumbering();
    return 0;
  }
  // References follow before the nodes change: a link that loses a node
  // becomes a hint at the node's place.
  RemapNodeReferences(map.data(), int32_t(map.size()));
  CONTOUR::TakeOver(&out);
  EndNodeRenumbering();
  return 1;
}

void GLYPH::CutSelection(VIEWPORT* view) {
  OnOutlineChanged();
  BeginNodeRenumbering(0);
  StartsToSelection(0);
  EXARRAY<OUTLINE_SEGMENT> list;
  CollectSegments(&list);
  std::unique_ptr<CONTOUR> kept = FromSegments(masterCount, list, 0);
  if (kept != nullptr) {
    kept->CheckConnection(view);
    CONTOUR::TakeOver(kept.get());
  }
  EndNodeRenumbering();
}

int32_t GLYPH::DeleteSelectedContours() {
  if (data == nullptr || nodeCount <= 0) return 0;
  CONTOUR out(masterCount);
  std::vector<int32_t> map(size_t(nodeCount) + 2, -1);
  map[size_t(nodeCount)] = nodeCount;
  map[size_t(nodeCount) + 1] = nodeCount + 1;
  for (int32_t s = 0; s < nodeCount;) {
    const int32_t e = GetContourEnd(s);
    bool selected = false;
    for (int32_t i = s; i <= e && !selected; i++) selected = (GetNode(i)->header & nSELECTED) != 0;
    if (!selected) {
      for (int32_t i = s; i <= e; i++) map[size_t(i)] = out.nodeCount + (i - s);
      out.AppendNodes(this, s, e - s + 1);
    }
    s = e + 1;
  }
  if (out.error != CONTOUR_NO_ERROR || out.nodeCount == nodeCount) return 0;
  // What pointed at the nodes that stay follows them, before the nodes
  // change: a link that loses a node becomes a hint at the node's place.
  RemapNodeReferences(map.data(), int32_t(map.size()));
  CONTOUR::TakeOver(&out);
  return 1;
}
