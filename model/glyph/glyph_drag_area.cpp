// The part of the outline a drag changes: for every node that differs
// between the outline before the drag and now, the segments that run into
// and out of it (through whole runs of quadratic off-curve points), with
// their handles, in both states. A curve lies inside its control points,
// so this box holds every changed part of the drawn outline.
#include <algorithm>

#include "model/glyph/glyph.h"

namespace {

void AddNodePoints(const CONTOUR& c, int32_t i, int32_t m, SHORTRECT& out) {
  const NODE* node = c.GetNode(i);
  for (int32_t j = 0; j < node->PointCount(); j++) out.Extend(node->Point(c.masterCount, j, m));
}

void AddAll(const CONTOUR& c, int32_t m, SHORTRECT& out) {
  for (int32_t i = 0; i < c.nodeCount; i++) AddNodePoints(c, i, m, out);
}

bool SameNode(const CONTOUR& a, int32_t ma, const CONTOUR& b, int32_t mb, int32_t i) {
  const NODE* x = a.GetNode(i);
  const NODE* y = b.GetNode(i);
  if (x->Type() != y->Type() || (x->header & nOPEN) != (y->header & nOPEN)) return false;
  for (int32_t j = 0; j < x->PointCount(); j++)
    if (!(x->Point(a.masterCount, j, ma) == y->Point(b.masterCount, j, mb))) return false;
  return true;
}

// One contour's neighbourhood walk. It wraps for open contours too: the
// painter fills them as if closed, so their first and last nodes are
// neighbours on the screen.
struct CONTOUR_RING {
  int32_t start;
  int32_t end;
  int32_t Prev(int32_t j) const { return j > start ? j - 1 : end; }
  int32_t Next(int32_t j) const { return j < end ? j + 1 : start; }
};

}  // namespace

int32_t GLYPH::DragChangedArea(int32_t master, const CONTOUR* preview, SHORTRECT& out,
                               int32_t dragged) const {
  out.SetEmpty();
  if (preview == nullptr || master < 0 || master >= masterCount) return 0;
  const int32_t pm = preview->masterCount == masterCount ? master : 0;
  if (pm >= preview->masterCount) return 0;

  bool same = preview->nodeCount == nodeCount;
  for (int32_t i = 0; same && i < nodeCount; i++)
    same = preview->GetNode(i)->Type() == GetNode(i)->Type();
  if (!same) {
    AddAll(*preview, pm, out);
    AddAll(*this, master, out);
    return out.IsEmpty() ? 0 : 1;
  }

  for (int32_t i = 0; i < nodeCount; i++) {
    if (i != dragged && SameNode(*preview, pm, *this, master, i)) continue;
    const CONTOUR_RING ring{GetContourStart(i), GetContourEnd(i)};
    const int32_t length = ring.end - ring.start + 1;
    // Back and forth to the nearest on-curve points, over off-curve runs.
    int32_t a = ring.Prev(i);
    for (int32_t k = 0; a != i && GetNode(a)->IsType(nOFF) && k < length; k++) a = ring.Prev(a);
    int32_t b = ring.Next(i);
    for (int32_t k = 0; b != i && GetNode(b)->IsType(nOFF) && k < length; k++) b = ring.Next(b);
    int32_t j = a;
    for (int32_t k = 0; k <= length; k++) {
      AddNodePoints(*preview, j, pm, out);
      AddNodePoints(*this, j, master, out);
      if (j == b) break;
      j = ring.Next(j);
    }
  }
  return out.IsEmpty() ? 0 : 1;
}
