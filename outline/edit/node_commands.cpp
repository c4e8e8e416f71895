// Node commands of the edit tool: retracting handles onto their node,
// turning the leaving direction square to the arriving one, and duplicating
// a node.
#include <cmath>

#include "model/geometry/rounding.h"
#include "model/glyph/viewport.h"
#include "model/outline/contour.h"

int32_t CONTOUR::RetractHandles(VIEWPORT* view, int32_t n, int32_t which, int32_t apply) {
  if (data == nullptr || n < 0 || n >= nodeCount) return 0;
  const int32_t mc = masterCount;
  const int32_t shown = view != nullptr ? view->masterIndex : 0;
  const int32_t firstMaster = shown < 0 ? 0 : shown;
  const int32_t endMaster = shown < 0 ? mc : shown + 1;
  if (firstMaster >= mc) return 0;
  const int32_t s = GetContourStart(n);
  const int32_t e = GetContourEnd(n);
  // The curve whose second handle arrives at n: n itself, or for a move
  // node the last curve that closes onto it.
  int32_t arriving = n;
  if (n == s && e > s && GetNode(e)->IsType(nCURVE) && GetNode(e)->SamePosition(mc, GetNode(s)))
    arriving = e;
  // The curve whose first handle leaves n.
  int32_t leaving = n + 1;
  if (n == e) leaving = GetNode(n)->SamePosition(mc, GetNode(s)) && s + 1 <= e ? s + 1 : s;
  bool off = false;
  auto touch = [&](int32_t i) {
    if (view != nullptr && apply) view->ExtendBoundsByNodes(this, i > 0 ? i - 1 : i, i);
  };
  if ((which & 1) && GetNode(arriving)->IsType(nCURVE)) {
    touch(arriving);
    NODE* a = GetNode(arriving);
    for (int32_t m = firstMaster; m < endMaster; m++) {
      if (a->Point(mc, 2, m) == a->Point(mc, 0, m)) continue;
      off = true;
      if (apply) a->Point(mc, 2, m) = a->Point(mc, 0, m);
    }
    if (apply) a->header &= uint16_t(~nALIGNMENT);
    touch(arriving);
  }
  if ((which & 2) && leaving != n && GetNode(leaving)->IsType(nCURVE)) {
    touch(leaving);
    NODE* l = GetNode(leaving);
    const NODE* at = GetNode(n);
    for (int32_t m = firstMaster; m < endMaster; m++) {
      if (l->Point(mc, 1, m) == at->Point(mc, 0, m)) continue;
      off = true;
      if (apply) l->Point(mc, 1, m) = at->Point(mc, 0, m);
    }
    if (apply) GetNode(arriving)->header &= uint16_t(~nALIGNMENT);
    touch(leaving);
  }
  if (apply) {
    // Curves whose handles both lie on their ends are lines.
    CurveToLine(arriving);
    if (leaving != arriving) CurveToLine(leaving);
  }
  return off ? 1 : 0;
}

int32_t CONTOUR::MakeCorner(VIEWPORT* view, int32_t n, int32_t apply) {
  if (data == nullptr || n < 0 || n >= nodeCount) return 0;
  const int32_t mc = masterCount;
  const int32_t m = view != nullptr ? view->masterIndex : 0;
  if (m < 0 || m >= mc) return 0;  // a blend has no points of its own to move
  const int32_t s = GetContourStart(n);
  const int32_t e = GetContourEnd(n);
  if (s == e) return 0;
  const NODE* node = GetNode(n);
  const SHORTPOINT at = node->Point(mc, 0, m);
  const SHORTPOINT in = node->IsType(nCURVE) ? node->Point(mc, 2, m)
                                             : GetNode(n == s ? e : n - 1)->Point(mc, 0, m);
  const int32_t next = n == e ? s : n + 1;
  const int32_t k = GetNode(next)->IsType(nCURVE) ? 1 : 0;
  const SHORTPOINT moved = GetNode(next)->Point(mc, k, m);
  const __POINT<double, double> u1 = (at - in).UnitVector();
  const __POINT<double, double> u2 = (moved - at).UnitVector();
  const double turn = u1.x * u2.y - u1.y * u2.x;
  // Nearly straight on, or nearly back: no corner to make.
  if (std::fabs(turn) < 0.15) return 0;
  const double length = std::hypot(double(moved.x) - at.x, double(moved.y) - at.y);
  const double dx = turn >= 0 ? -u1.y : u1.y;
  const double dy = turn >= 0 ? u1.x : -u1.x;
  const SHORTPOINT target(RoundToInt(at.x + length * dx), RoundToInt(at.y + length * dy));
  if (target == moved) return 0;
  if (apply) {
    // The drag rules let smooth neighbours follow the moved point.
    MoveNode(view, next, k, 1.0, 0);
    SHORTPOINT reached;
    ConstrainPoint(reached, view, target);
  }
  return 1;
}

void CONTOUR::DuplicateNode(VIEWPORT* view, int32_t n) {
  if (data == nullptr || n < 0 || n >= nodeCount) return;
  const int32_t mc = masterCount;
  if (view != nullptr) {
    view->ResetBounds();
    view->ExtendBoundsByNodes(this, n, n);
  }
  NODE_BUFFER line;
  line->Set(mc, nLINE, nullptr);
  for (int32_t m = 0; m < mc; m++) line->Point(mc, 0, m) = GetNode(n)->Point(mc, 0, m);
  OnNodesInserted(view, n + 1, 1);
  InsertNode(line.Node(), n + 1);
}
