/*
 * Reverses the node order of an outline and clears away closing nodes and degenerate curves. Each
 * operation either rebuilds into a temporary CONTOUR of the same master count or deletes and
 * inserts in place. The rebuilding operations take the new nodes over only when the temporary
 * reports no error; otherwise they store its error code and leave the outline as it was. Points
 * are copied across every master at once, so all masters change together. The CONTOUR methods at
 * the end forward to these functions.
 */
#include "model/outline/contour_reverse.h"

#include <vector>

#include "model/geometry/curve.h"

namespace {

// Header bits outside this mask are dropped from the node being built before its type-dependent
// adjustments.
constexpr uint16_t kKeptOnReverse = 0x8bff;  // type, flags 0x100/0x200/0x800, mark

// Copies one point slot in every master.
void CopyPoint(NODE* to, int32_t toPoint, const NODE* from, int32_t fromPoint, int32_t mc) {
  for (int32_t m = 0; m < mc; m++) to->Point(mc, toPoint, m) = from->Point(mc, fromPoint, m);
}

// Point 0 of two nodes in every master.
bool SameFirstPoint(const NODE* a, const NODE* b, int32_t mc) {
  for (int32_t m = 0; m < mc; m++)
    if (!(a->Point(mc, 0, m) == b->Point(mc, 0, m))) return false;
  return true;
}

// A curve node whose first handle lies on the previous node's point and
// whose second on its own end, in every master.
bool IsDegenerateCurve(const NODE* node, const NODE* previous, int32_t mc) {
  if (!node->IsType(nCURVE) || previous == nullptr || previous->PointCount() == 0) return false;
  for (int32_t m = 0; m < mc; m++) {
    if (!(node->Point(mc, 2, m) == node->Point(mc, 0, m))) return false;
    if (!(node->Point(mc, 1, m) == previous->Point(mc, 0, m))) return false;
  }
  return true;
}

// Widens a point to the int32 form that CURVE takes.
__POINT<int32_t, int32_t> At(const NODE* node, int32_t mc, int32_t j, int32_t m) {
  const SHORTPOINT& p = node->Point(mc, j, m);
  return {p.x, p.y};
}

}  // namespace

namespace contour_ops {

// Each node's point is the end of the segment arriving at it. The reversed node for old node k-1
// therefore takes k-1's point, together with the type and swapped handles of the node after it
// (cur); the walk wraps from node 0 to the last node. Example: M(A) L(B) L(C) gives M(C) L(B)
// L(A), and contours also come out in reverse order. map, if given, receives each old index's new
// index.
void ReverseNodes(CONTOUR& contour, int32_t* map) {
  if (contour.nodeCount <= 0 || contour.data == nullptr) return;
  contour.lastNode = nullptr;
  const int32_t mc = contour.masterCount;
  CONTOUR out(mc);
  out.ReserveBytes(int32_t(contour.used));

  NODE_BUFFER b;
  const NODE* cur = contour.GetNode(0);
  const NODE* lastMove = nullptr;
  int32_t outStart = 0;  // index in `out` of the move node of the contour being built
  // The open mark of the contour being built: the move node made for it
  // takes it when that contour's old move node is reached.
  auto takeMark = [&](const NODE* move) {
    if (outStart < out.nodeCount) {
      NODE* start = out.GetNode(outStart);
      start->header = uint16_t((start->header & ~nOPEN) | (move->header & nOPEN));
    }
  };
  for (int32_t k = contour.nodeCount; k >= 1; k--) {
    b->header = cur->header & kKeptOnReverse;
    if (cur->IsType(nCURVE)) {
      CopyPoint(b.Node(), 1, cur, 2, mc);
      CopyPoint(b.Node(), 2, cur, 1, mc);
    }
    const NODE* prev = contour.GetNode(k - 1);
    if (b->IsType(nMOVE)) lastMove = prev;
    // Alignment and selection come from the node whose point is kept, the other kept bits from
    // cur.
    uint16_t h = uint16_t(b->header | (prev->header & (nALIGNMENT | nSELECTED)));
    const uint16_t prevSelected = prev->header & nSELECTED;
    bool produce = true;
    switch (prev->Type()) {
      case nLINE:
      case nCURVE:
        // The on-curve point before an off-curve run becomes a line and keeps only its selection.
        if (b->IsType(nOFF)) h = uint16_t(prevSelected | nLINE);
        break;
      case nMOVE:
        if (b->IsType(nOFF) && lastMove != nullptr && SameFirstPoint(lastMove, prev, mc)) {
          // The run closes on the start: the new move node stands there.
          produce = false;
        } else if (b->IsType(nOFF)) {
          h = uint16_t(prevSelected | nLINE);
        }
        if (b->IsType(nMOVE))
          h = uint16_t((h & ~nOPEN) | (prev->header & nOPEN));  // a lone move node is its contour
        else
          takeMark(prev);
        break;
      case nOFF:
        if (b->IsType(nMOVE)) {
          // The contour ended on an off-curve point: it starts again at its
          // old start point.
          const int32_t s = contour.GetContourStart(k - 1);
          const NODE* start = contour.GetNode(s);
          NODE_BUFFER move;
          move->Set(mc, uint16_t((start->header & nSELECTED) | nMOVE), nullptr);
          CopyPoint(move.Node(), 0, start, 0, mc);
          if (map != nullptr) map[s] = out.nodeCount;
          outStart = out.nodeCount;
          out.AddNode(move.Node());
          lastMove = start;
        }
        // The off-curve node keeps its whole header.
        h = prev->header;
        break;
      default:
        break;
    }
    cur = prev;
    // A skipped node still advances cur, so the next step pairs the right nodes.
    if (!produce) continue;
    b->header = h;
    CopyPoint(b.Node(), 0, prev, 0, mc);
    if (b->IsType(nMOVE)) outStart = out.nodeCount;
    if (map != nullptr) map[k - 1] = out.nodeCount;
    out.AddNode(b.Node());
  }
  // A rebuild that ran out of memory would lose nodes: keep the outline.
  if (out.error != 0) {
    contour.error = out.error;
    return;
  }
  contour.TakeOver(&out);
}

// Deletes every non-move node whose point matches its contour's move point in all masters: lines
// always, and curves only when straight from the previous point in every master. Returns 1 if any
// node was deleted.
int32_t RemoveClosingNodes(CONTOUR& contour) {
  if (contour.nodeCount <= 0 || contour.data == nullptr) return 0;
  const int32_t mc = contour.masterCount;
  std::vector<int32_t> doomed;
  const NODE* node = contour.GetNode(0);
  const NODE* move = node;
  const NODE* previous = nullptr;
  for (int32_t i = 0; i < contour.nodeCount; i++, previous = node, node = node->Next(mc)) {
    if (node->IsType(nMOVE)) {
      move = node;
      continue;
    }
    if (node->PointCount() == 0 || move->PointCount() == 0 || !SameFirstPoint(node, move, mc))
      continue;
    if (node->IsType(nLINE)) {
      doomed.push_back(i);
    } else if (node->IsType(nCURVE) && previous != nullptr && previous->PointCount() > 0) {
      bool straight = true;
      for (int32_t m = 0; m < mc && straight; m++) {
        const CURVE c(At(previous, mc, 0, m), At(node, mc, 1, m), At(node, mc, 2, m),
                      At(node, mc, 0, m));
        straight = c.IsStraight() != 0;
      }
      if (straight) doomed.push_back(i);
    }
  }
  // Deletes from the highest index first, so the indices still to delete stay valid.
  for (auto it = doomed.rbegin(); it != doomed.rend(); ++it) contour.DeleteNode(*it);
  return doomed.empty() ? 0 : 1;
}

// Unlike RemoveClosingNodes, only a contour's last node is dropped, only if it is a line, and only
// master 0 is compared. A lone move node is kept because node equals move.
void RemoveClosingLines(CONTOUR& contour) {
  if (contour.nodeCount <= 0 || contour.data == nullptr) return;
  const int32_t mc = contour.masterCount;
  CONTOUR out(mc);
  out.ReserveBytes(int32_t(contour.used));
  const NODE* node = contour.GetNode(0);
  const NODE* move = node;
  for (int32_t i = 0; i < contour.nodeCount; i++, node = node->Next(mc)) {
    if (node->IsType(nMOVE)) move = node;
    const bool last = i + 1 == contour.nodeCount || node->Next(mc)->IsType(nMOVE);
    if (last && node != move && node->IsType(nLINE) && move->PointCount() > 0 &&
        node->Point(mc, 0, 0) == move->Point(mc, 0, 0))
      continue;
    out.AddNode(node);
  }
  if (out.error != 0) {
    contour.error = out.error;
    return;
  }
  contour.TakeOver(&out);
}

// Needs a previous node, so i must be above 0. The line keeps only the curve's selection bit;
// deleting and then inserting at i keeps the index.
int32_t CurveToLine(CONTOUR& contour, int32_t i) {
  if (i <= 0 || i >= contour.nodeCount || contour.data == nullptr) return 0;
  const int32_t mc = contour.masterCount;
  const NODE* node = contour.GetNode(i);
  if (!IsDegenerateCurve(node, contour.GetNode(i - 1), mc)) return 0;
  NODE_BUFFER line;
  line->Set(mc, uint16_t((node->header & nSELECTED) | nLINE), nullptr);
  CopyPoint(line.Node(), 0, node, 0, mc);
  contour.DeleteNode(i);
  contour.InsertNode(line.Node(), i);
  return 1;
}

// Unlike CurveToLine, the new lines carry a bare nLINE header, so selection is dropped. Node 0 has
// no previous node and is never converted; when nothing is converted, the outline is left as is.
void ConvertFlatCurves(CONTOUR& contour) {
  if (contour.nodeCount <= 0 || contour.data == nullptr) return;
  const int32_t mc = contour.masterCount;
  CONTOUR out(mc);
  out.ReserveBytes(int32_t(contour.used));
  bool changed = false;
  const NODE* previous = nullptr;
  const NODE* node = contour.GetNode(0);
  for (int32_t i = 0; i < contour.nodeCount; i++, previous = node, node = node->Next(mc)) {
    if (IsDegenerateCurve(node, previous, mc)) {
      NODE_BUFFER line;
      line->Set(mc, nLINE, nullptr);
      CopyPoint(line.Node(), 0, node, 0, mc);
      out.AddNode(line.Node());
      changed = true;
    } else {
      out.AddNode(node);
    }
  }
  if (!changed) return;
  if (out.error != 0) {
    contour.error = out.error;
    return;
  }
  contour.TakeOver(&out);
}

}  // namespace contour_ops

void CONTOUR::ReverseNodes(int32_t* map) { contour_ops::ReverseNodes(*this, map); }
void CONTOUR::DetectAlignment(int32_t master) { contour_ops::DetectAlignment(*this, master); }
int32_t CONTOUR::UpdateAlignmentAt(int32_t master, int32_t i) {
  return contour_ops::UpdateAlignmentAt(*this, master, i);
}
int32_t CONTOUR::IsCompatible(const CONTOUR* other, uint32_t flags) const {
  return contour_ops::IsCompatible(*this, other, flags);
}
int32_t CONTOUR::RemoveClosingNodes() { return contour_ops::RemoveClosingNodes(*this); }
void CONTOUR::RemoveClosingLines() { contour_ops::RemoveClosingLines(*this); }
int32_t CONTOUR::CurveToLine(int32_t i) { return contour_ops::CurveToLine(*this, i); }
void CONTOUR::ConvertFlatCurves() { contour_ops::ConvertFlatCurves(*this); }
