// Untouched nodes following the touched ones, through the interpreter's
// interpolation of untouched points.
#include "model/outline/node_interpolate.h"

#include "model/hinting/tth_interpreter.h"
#include "model/outline/contour.h"

namespace {

uint16_t Touched(const NODE* node, int32_t i, int32_t mode) {
  // A selected node or the named index counts as touched in both directions. Otherwise bit 0x100
  // leaves x untouched and 0x200 leaves y untouched, and under INTERPOLATE_FLAGS_ONLY these bits
  // alone decide.
  if ((mode == INTERPOLATE_SELECTION && (node->header & nSELECTED)) || (mode >= 0 && i == mode))
    return TTH_TOUCHED_X | TTH_TOUCHED_Y;
  return uint16_t(((node->header & nFLAG1) ? 0 : TTH_TOUCHED_X) | ((node->header & nFLAG2) ? 0 : TTH_TOUCHED_Y));
}

void Append(std::vector<TTH_POINT>& points, const SHORTPOINT& p, uint16_t state, uint16_t kind) {
  TTH_POINT t;
  t.SetRaw({p.x, p.y}, state);
  t.mode = kind;
  points.push_back(t);
}

// The interpreter's order of a node's points: a curve's control points
// before its end.
int32_t StoredPoint(const NODE* node, int32_t k) {
  // Only a curve has more than one point; its k = 0, 1, 2 map to stored points 1, 2, 0, the order
  // in which CollectHintPoints appends them.
  if (!node->IsType(nCURVE)) return 0;
  static const int32_t kOrder[] = {1, 2, 0};
  return kOrder[k];
}

}  // namespace

void CollectHintPoints(int32_t master, const CONTOUR& contour, std::vector<TTH_POINT>& points,
                       int32_t mode) {
  points.clear();
  const int32_t m = contour.masterCount;
  if (master < 0 || master >= m || contour.nodeCount <= 0) return;
  // A curve adds three points, the most any node adds.
  points.reserve(size_t(contour.nodeCount) * 3);
  uint16_t previous = 0;
  const NODE* node = contour.GetNode(0);
  for (int32_t i = 0; i < contour.nodeCount; i++, node = node->Next(m)) {
    const uint16_t v = Touched(node, i, mode);
    const SHORTPOINT p = node->Point(m, 0, master);
    switch (node->Type()) {
      case nMOVE: Append(points, p, v, TTH_CONTOUR_START | TTH_ON_CURVE); break;
      case nCURVE:
        // The first control point lies next to the previous on-curve point, so it takes the
        // previous node's touched state; the second takes this node's.
        Append(points, node->Point(m, 1, master), previous, TTH_OFF_CURVE);
        Append(points, node->Point(m, 2, master), v, TTH_OFF_CURVE);
        Append(points, p, v, TTH_ON_CURVE);
        break;
      case nOFF: Append(points, p, v, TTH_OFF_CURVE); break;
      default: Append(points, p, v, TTH_ON_CURVE); break;
    }
    previous = v;
  }
}

int32_t InterpolateNodes(int32_t master, const CONTOUR* before, CONTOUR* after, SHORTRECT& changed,
                         int32_t mode) {
  if (before == nullptr || after == nullptr) return 0;
  changed.SetEmpty();
  if (before->masterCount != after->masterCount || before->nodeCount != after->nodeCount) return 0;
  TTH_INTERPRETER interpreter;
  CollectHintPoints(master, *before, interpreter.base_outline, mode);
  CollectHintPoints(master, *after, interpreter.outline, mode);
  if (interpreter.outline.size() != interpreter.base_outline.size()) return 0;
  // Equal kinds at every index confirm that the node types line up, so point k of one list is
  // point k of the other.
  for (size_t k = 0; k < interpreter.outline.size(); k++)
    if (interpreter.outline[k].mode != interpreter.base_outline[k].mode) return 0;
  interpreter.unit_outline.clear();
  interpreter.InterpolateUntouched(1);
  interpreter.InterpolateUntouched(0);
  const std::vector<TTH_POINT>& result = interpreter.outline;
  const int32_t count = int32_t(result.size());
  const int32_t m = after->masterCount;
  // Each point's contour, for its neighbours.
  int32_t contourStart = 0, contourEnd = count - 1;
  NODE* node = after->GetNode(0);
  for (int32_t i = 0, k = 0; i < after->nodeCount; i++, node = node->Next(m)) {
    const int32_t points = node->IsType(nCURVE) ? 3 : 1;
    if (node->IsType(nMOVE)) {
      contourStart = k;
      contourEnd = k;
      while (contourEnd + 1 < count && !(result[size_t(contourEnd) + 1].mode & TTH_CONTOUR_START)) contourEnd++;
    }
    for (int32_t j = 0; j < points; j++, k++) {
      SHORTPOINT& q = node->Point(m, StoredPoint(node, j), master);
      // k walks the result in the order CollectHintPoints appended it, so it pairs with the stored
      // point chosen above.
      const __POINT<int32_t, int32_t> r = result[size_t(k)].GetXY();
      if (r.x == q.x && r.y == q.y) continue;
      q = SHORTPOINT(r.x, r.y);
      changed.Extend(q);
      // Neighbours wrap around the contour: the first point's prior is the contour's last, and the
      // last point's next is the first.
      const int32_t prior = k > contourStart ? k - 1 : contourEnd;
      const int32_t next = k < contourEnd ? k + 1 : contourStart;
      for (int32_t n : {prior, next}) {
        const __POINT<int32_t, int32_t> p = result[size_t(n)].GetXY();
        changed.Extend(SHORTPOINT(p.x, p.y));
      }
    }
  }
  return changed.IsEmpty() ? 0 : 1;
}
