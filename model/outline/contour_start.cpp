// Where a contour starts and where it is open: making a node the first of
// its contour, breaking a contour at a node, and recomputing the connection
// bits after an outline was replaced. The drawn shape never changes.
#include <vector>

#include "model/glyph/viewport.h"
#include "model/outline/contour.h"
#include "model/outline/contour_reverse.h"

namespace {

constexpr uint16_t kMarks = nSELECTED | nALIGNMENT;

void CopyPoint(NODE* to, const NODE* from, int32_t mc) {
  for (int32_t m = 0; m < mc; m++) to->Point(mc, 0, m) = from->Point(mc, 0, m);
}

// Brackets an edit for the outline's owner; ends it on every return.
class RENUMBERING {
 public:
  RENUMBERING(CONTOUR& c, int32_t clearTable) : c_(c) { c_.BeginNodeRenumbering(clearTable); }
  ~RENUMBERING() { c_.EndNodeRenumbering(); }
  RENUMBERING(const RENUMBERING&) = delete;
  RENUMBERING& operator=(const RENUMBERING&) = delete;

 private:
  CONTOUR& c_;
};

// Room for one more node; false (and the outline unchanged) when there is
// none or the outline is in an error state.
bool RoomForNode(CONTOUR& c) {
  if (c.error != 0) return false;
  c.Grow(uint32_t(c.growStep));
  return c.error == 0;
}

}  // namespace

void CONTOUR::CheckConnection(const VIEWPORT* view) {
  contour_ops::DetectAlignment(*this, view != nullptr ? view->masterIndex : 0);
}

int32_t CONTOUR::SetStartNode(int32_t n, int32_t* change) {
  if (change != nullptr) *change = 0;
  if (data == nullptr || n < 0 || n >= nodeCount) return 0;
  const int32_t mc = masterCount;
  const int32_t before = nodeCount;
  int32_t inserted = 0;
  if (GetNode(n)->IsType(nOFF)) {
    if (n == 0) return 0;
    const NODE* prev = GetNode(n - 1);
    if (!prev->IsType(nOFF)) return SetStartNode(n - 1, change);
    // Between two off-curve points the curve passes through their midpoint:
    // an on-curve node there starts the contour.
    const NODE* node = GetNode(n);
    NODE_BUFFER mid;
    const bool selected = (prev->header & nSELECTED) && (node->header & nSELECTED);
    mid->Set(mc, uint16_t(nLINE | (selected ? nSELECTED : 0)), nullptr);
    for (int32_t m = 0; m < mc; m++) {
      const SHORTPOINT a = prev->Point(mc, 0, m);
      const SHORTPOINT b = node->Point(mc, 0, m);
      mid->Point(mc, 0, m) = SHORTPOINT(int16_t((int32_t(a.x) + b.x) / 2),
                                        int16_t((int32_t(a.y) + b.y) / 2));
    }
    if (!RoomForNode(*this)) return 0;
    RENUMBERING bracket(*this, 0);
    OnNodesInserted(nullptr, n, 1);
    InsertNode(mid.Node(), n);
    inserted = 1;
  }
  const int32_t s = GetContourStart(n);
  if (n == s) return 0;
  RENUMBERING bracket(*this, 0);
  if (GetNode(s)->header & nOPEN) {
    // An open contour is split at the node; at its end nothing changes.
    const int32_t broken = BreakAtNode(nullptr, n, 0);
    if (change != nullptr) *change = nodeCount - before;
    return broken;
  }

  const int32_t count = nodeCount;
  const int32_t e = GetContourEnd(n);
  std::vector<int32_t> map(size_t(count) + 2);
  for (int32_t i = 0; i < s; i++) map[size_t(i)] = i;
  CONTOUR out(mc);
  out.ReserveBytes(int32_t(used) + int32_t(growStep));
  out.AppendNodes(this, 0, s);

  const NODE* node = GetNode(n);
  NODE_BUFFER b;
  b->Set(mc, uint16_t(nMOVE | (node->header & kMarks)), nullptr);
  CopyPoint(b.Node(), node, mc);
  map[size_t(n)] = out.nodeCount;
  out.AddNode(b.Node());
  for (int32_t i = n + 1; i <= e; i++) map[size_t(i)] = out.nodeCount + i - n - 1;
  out.AppendNodes(this, n + 1, e - n);
  const NODE* start = GetNode(s);
  if (!GetNode(e)->SamePosition(mc, start)) {
    // The implied closing segment becomes an explicit line to the old start.
    b->Set(mc, uint16_t(nLINE | (start->header & kMarks)), nullptr);
    CopyPoint(b.Node(), start, mc);
    map[size_t(s)] = out.nodeCount;
    out.AddNode(b.Node());
  } else {
    map[size_t(s)] = map[size_t(e)];  // the old last node stands on the old start
  }
  for (int32_t i = s + 1; i < n; i++) map[size_t(i)] = out.nodeCount + i - s - 1;
  out.AppendNodes(this, s + 1, n - s - 1);
  // A curve's segment now closes the contour: it stays, ending on the start.
  if (GetNode(n)->IsType(nCURVE)) out.AppendNodes(this, n, 1);
  const int32_t delta = out.nodeCount - (e + 1);
  for (int32_t i = e + 1; i < count; i++) map[size_t(i)] = i + delta;
  out.AppendNodes(this, e + 1, count - e - 1);
  // A rebuild that ran out of memory would lose nodes: keep the outline.
  if (out.error != 0) {
    error = out.error;
    if (change != nullptr) *change = inserted;
    return inserted;
  }
  map[size_t(count)] = count;
  map[size_t(count) + 1] = count + 1;
  TakeOver(&out);
  UpdateAlignmentAt(0, s);
  RemapNodeReferences(map.data(), count + 2);
  if (change != nullptr) *change = nodeCount - before;
  return 1;
}

int32_t CONTOUR::BreakAtNode(VIEWPORT* view, int32_t& n, int32_t test) {
  if (data == nullptr || n < 0 || n >= nodeCount) return 0;
  const int32_t mc = masterCount;
  const int32_t s = GetContourStart(n);
  const int32_t e = GetContourEnd(n);
  NODE* move = GetNode(s);
  const bool open = (move->header & nOPEN) != 0;
  if (n == s || n == e) {
    if (open) return 0;
    if (test) return 1;
    RENUMBERING bracket(*this, 1);
    if (GetNode(e)->SamePosition(mc, move)) {
      move->header |= nOPEN;
      return 1;
    }
    if (n == e) {
      SetStartNode(n, nullptr);
      n = s;
      return BreakAtNode(view, n, test);
    }
    // The closing segment becomes an explicit line back to the start, so the
    // open contour runs from the start round to the start.
    if (!RoomForNode(*this)) return 0;
    NODE_BUFFER line;
    line->Set(mc, nLINE, nullptr);
    CopyPoint(line.Node(), GetNode(s), mc);
    GetNode(s)->header |= nOPEN;
    OnNodesInserted(view, e + 1, 1);
    InsertNode(line.Node(), e + 1);
    return 1;
  }
  // An off-curve point is no place for an open contour to end.
  if (open && GetNode(n)->IsType(nOFF)) return 0;
  if (test) return 1;
  if (!open) {
    RENUMBERING bracket(*this, 0);
    SetStartNode(n, nullptr);
    n = s;
    return BreakAtNode(view, n, test);
  }
  if (!RoomForNode(*this)) return 0;
  RENUMBERING bracket(*this, 0);
  GetNode(n)->header &= uint16_t(~nALIGNMENT);
  GetNode(s)->header &= uint16_t(~nALIGNMENT);
  GetNode(e)->header &= uint16_t(~nALIGNMENT);
  const NODE* node = GetNode(n);
  NODE_BUFFER start;
  start->Set(mc, uint16_t(nOPEN | nMOVE | (node->header & nSELECTED)), nullptr);
  CopyPoint(start.Node(), node, mc);
  OnNodesInserted(view, n + 1, 1);
  InsertNode(start.Node(), n + 1);
  return 1;
}
