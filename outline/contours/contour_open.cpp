// Opening and closing contours: the delete that leaves a contour open
// instead of bridging the gap, removing one segment, joining ends that lie
// on each other, and closing every open contour.
#include <cmath>
#include <vector>

#include "model/glyph/glyph.h"
#include "model/glyph/viewport.h"
#include "model/options/options.h"

namespace {

// The header of an open contour's first node.
constexpr uint16_t kOpenMove = nOPEN | nMOVE;

// Node edits that keep the owner's references right.
struct EDITOR {
  // Each insert and delete is announced to the contour with the view before the node array
  // changes. The view may be null.
  CONTOUR& c;
  VIEWPORT* view;

  NODE* Node(int32_t i) { return c.GetNode(i); }
  // Checks the bounds so that callers can probe n - 1 or n + 1 near the ends without their own
  // range checks.
  bool Is(int32_t i, uint16_t type) { return i >= 0 && i < c.nodeCount && Node(i)->IsType(type); }

  void Insert(const NODE* node, int32_t at) {
    c.OnNodesInserted(view, at, 1);
    c.InsertNode(node, at);
  }
  void Delete(int32_t at) {
    c.OnNodesDeleted(view, at, 1);
    c.DeleteNode(at);
  }
  // A node at the midpoint of nodes a and a + 1 (per master, summed in 32
  // bits and halved toward zero) goes between them.
  void InsertMidpoint(int32_t a, uint16_t header) {
    const int32_t mc = c.masterCount;
    NODE_BUFFER b;
    b->Set(mc, header, nullptr);
    const NODE* p = Node(a);
    const NODE* q = Node(a + 1);
    for (int32_t m = 0; m < mc; m++) {
      const SHORTPOINT u = p->Point(mc, 0, m), v = q->Point(mc, 0, m);
      // Summing in 32 bits keeps large coordinates whole: 30000 and 30000 give 30000. Halving goes
      // toward zero, so -3 and 0 give -1.
      b->Point(mc, 0, m) = SHORTPOINT((int32_t(u.x) + v.x) / 2, (int32_t(u.y) + v.y) / 2);
    }
    Insert(b.Node(), a + 1);
  }
  // Node i becomes an open contour's move node at its on-curve point,
  // keeping its selection bit; the node keeps its index.
  void MakeOpenStart(int32_t i) {
    const int32_t mc = c.masterCount;
    const NODE* node = Node(i);
    NODE_BUFFER b;
    // Only the on-curve point of each master is copied. Deleting and inserting directly, without
    // the editor's notices, leaves the node count and every index unchanged.
    b->Set(mc, uint16_t(kOpenMove | (node->header & nSELECTED)), nullptr);
    for (int32_t m = 0; m < mc; m++) b->Point(mc, 0, m) = node->Point(mc, 0, m);
    c.DeleteNode(i);
    c.InsertNode(b.Node(), i);
  }
};

}  // namespace

int32_t CONTOUR::DeleteNodeAndOpen(int32_t n) {
  // Returns the index to continue from. An out-of-range n gives 0 or nodeCount.
  if (data == nullptr || n < 0 || n >= nodeCount) return n < 0 ? 0 : nodeCount;
  EDITOR ed{*this, nullptr};
  int32_t s = GetContourStart(n);
  const bool open = (GetNode(s)->header & nOPEN) != 0;
  if (GetContourEnd(n) == s) {
    ed.Delete(n);  // a lone move node is its whole contour
    return n;
  }
  const bool off = GetNode(n)->IsType(nOFF);
  // On an open contour the contour splits at the off-curve node n. A midpoint line node closes off
  // a preceding off-curve pair, the node after n becomes the second part's move node, and any part
  // left as a lone move node is removed.
  if (open && off) {
    if (ed.Is(n - 1, nOFF)) {
      ed.InsertMidpoint(n - 1, nLINE);
      n++;
    }
    if (n < GetContourEnd(n)) {
      const uint16_t bit = GetNode(n + 1)->header & nSELECTED;
      if (GetNode(n + 1)->IsType(nOFF))
        ed.InsertMidpoint(n, uint16_t(kOpenMove | bit));
      else
        ed.MakeOpenStart(n + 1);
      if (GetContourEnd(n + 1) == n + 1) ed.Delete(n + 1);
    }
    ed.Delete(n);
    if (ed.Is(n - 1, nMOVE) && GetContourEnd(n - 1) == n - 1) {
      ed.Delete(n - 1);
      n--;
    }
    return n;
  }
  if (open) {
    // On an open contour the first part must end on an on-curve node. The off-curve node before n
    // goes, and its midpoint with an earlier off-curve node is kept.
    if (n > s && ed.Is(n - 1, nOFF)) {
      if (n - 2 > s && ed.Is(n - 2, nOFF)) {
        ed.InsertMidpoint(n - 2, nLINE);
        n++;
      }
      ed.Delete(n - 1);
      n--;
    }
    const int32_t e = GetContourEnd(n);
    if (n == e) {
      ed.Delete(n);  // the contour is shortened at its end
      return n;
    }
    int32_t w = n + 1;
    // The second part must start on-curve, so a following off-curve node is removed in the same
    // way before the next node becomes the move node.
    if (GetNode(w)->IsType(nOFF)) {
      if (w < e && ed.Is(w + 1, nOFF)) ed.InsertMidpoint(w, uint16_t(nLINE | (GetNode(w)->header & nSELECTED)));
      ed.Delete(w);
    }
    if (w <= GetContourEnd(n) && w < nodeCount && !GetNode(w)->IsType(nMOVE)) ed.MakeOpenStart(w);
    ed.Delete(n);
    return n;
  }
  if (off) {
    if (ed.Is(n - 1, nOFF)) {
      ed.InsertMidpoint(n - 1, nLINE);
      n++;
    }
    if (n < GetContourEnd(n)) {
      if (GetNode(n + 1)->IsType(nOFF))
        ed.InsertMidpoint(n, uint16_t(nLINE | (GetNode(n + 1)->header & nSELECTED)));
      SetStartNode(n + 1, nullptr);
    }
    // s is looked up again before the contour is marked open and its last node removed.
    s = GetContourStart(s);
    GetNode(s)->header |= nOPEN;
    ed.Delete(GetContourEnd(s));
    return s;
  }
  SetStartNode(n, nullptr);
  GetNode(s)->header |= nOPEN;
  int32_t e = GetContourEnd(s);
  // On a closed contour, a last node duplicating the start is dropped. Trailing and leading
  // off-curve nodes are then removed, with midpoints kept where two were in a row, so that both
  // open ends are on-curve.
  if (e > s && GetNode(e)->SamePosition(masterCount, GetNode(s))) ed.Delete(e--);
  if (e > s && GetNode(e)->IsType(nOFF)) {
    if (e - 1 > s && ed.Is(e - 1, nOFF)) ed.InsertMidpoint(e - 1, nLINE);
    ed.Delete(GetContourEnd(s));
  }
  if (ed.Is(s + 1, nOFF) && GetContourEnd(s) > s) {
    if (ed.Is(s + 2, nOFF) && GetContourEnd(s) >= s + 2) {
      ed.InsertMidpoint(s + 1, nLINE);
    }
    ed.Delete(s + 1);
  }
  if (s + 1 <= GetContourEnd(s) && s + 1 < nodeCount && !GetNode(s + 1)->IsType(nMOVE))
    ed.MakeOpenStart(s + 1);
  ed.Delete(s);
  return s;
}

int32_t CONTOUR::DeleteSelectedAndOpen(VIEWPORT* view) {
  (void)view;
  BeginNodeRenumbering(0);
  bool deleted = false;
  // The index returned by each delete is where scanning continues, since later nodes have shifted.
  // If the count did not drop, the loop moves on so that it cannot repeat forever.
  for (int32_t i = 0; i < nodeCount;) {
    if (!(GetNode(i)->header & nSELECTED)) {
      i++;
      continue;
    }
    const int32_t before = nodeCount;
    const int32_t next = DeleteNodeAndOpen(i);
    if (nodeCount < before) {
      deleted = true;
      i = next;
    } else {
      i++;  // nothing went: move on rather than try again
    }
  }
  EndNodeRenumbering();
  return deleted ? 1 : 0;
}

void CONTOUR::DeleteSegmentAndOpen(VIEWPORT* view, int32_t n) {
  if (data == nullptr || n < 0 || n >= nodeCount) return;
  EDITOR ed{*this, view};
  const int32_t s = GetContourStart(n);
  NODE* move = GetNode(s);
  // The start node's segment is the closing one, so marking the contour open removes it.
  if (n == s) {
    move->header |= nOPEN;  // the closing segment goes; an open contour has none
    return;
  }
  BeginNodeRenumbering(0);
  if (move->header & nOPEN) {
    const int32_t mc = masterCount;
    // On an open contour a copy of node n becomes the move node of the second part. When n - 1 is
    // the start, that start would be left alone and is deleted. When n is last, no second part is
    // needed.
    const bool last = n == GetContourEnd(n);
    NODE_BUFFER copy;
    copy->Set(mc, kOpenMove, nullptr);
    for (int32_t m = 0; m < mc; m++) copy->Point(mc, 0, m) = GetNode(n)->Point(mc, 0, m);
    if (n - 1 == s) {
      ed.Delete(s);
      n--;
    }
    ed.Delete(n);
    if (!last) ed.Insert(copy.Node(), n);
  } else {
    SetStartNode(n, nullptr);
    int32_t first = s;
    BreakAtNode(view, first, 0);
    ed.Delete(GetContourEnd(s));
  }
  EndNodeRenumbering();
}

namespace {

// The end nodes of open contours: each move node and last node.
std::vector<int32_t> OpenEnds(const CONTOUR& c) {
  // A single-node open contour contributes one end.
  std::vector<int32_t> ends;
  for (int32_t s = 0; s < c.nodeCount;) {
    const int32_t e = c.GetContourEnd(s);
    if (c.GetNode(s)->header & nOPEN) {
      ends.push_back(s);
      if (e > s) ends.push_back(e);
    }
    s = e + 1;
  }
  return ends;
}

// Whether nodes a and b lie within the tolerance of each other on the
// screen in every master.
bool NearInEveryMaster(const CONTOUR& c, const VIEWPORT* view, int32_t a, int32_t b,
                       int32_t tolerance) {
  const int32_t mc = c.masterCount;
  for (int32_t m = 0; m < mc; m++) {
    // Compared in screen coordinates, so the tolerance is in screen units. Every master must pass.
    const SHORTPOINT p = view->ToScreen(c.GetNode(a)->Point(mc, 0, m));
    const SHORTPOINT q = view->ToScreen(c.GetNode(b)->Point(mc, 0, m));
    if (!p.IsNear(q, int16_t(tolerance))) return false;
  }
  return true;
}

int32_t EndAt(const CONTOUR& c, SHORTPOINT at, bool selectedOnly) {
  for (int32_t i : OpenEnds(c)) {
    const NODE* node = c.GetNode(i);
    if (selectedOnly && !(node->header & nSELECTED)) continue;
    // Ends are looked up by their master-0 position because each join renumbers nodes.
    if (node->Point(c.masterCount, 0, 0) == at) return i;
  }
  return -1;
}

}  // namespace

int32_t CONTOUR::JoinSelectedEnds(VIEWPORT* view, int32_t tolerance) {
  if (data == nullptr || view == nullptr) return 0;
  std::vector<SHORTPOINT> positions;
  // Positions are collected before any join, and each end is found again by position.
  for (int32_t i : OpenEnds(*this))
    if (GetNode(i)->header & nSELECTED) positions.push_back(GetNode(i)->Point(masterCount, 0, 0));
  int32_t joined = 0;
  for (const SHORTPOINT& at : positions) {
    int32_t i = EndAt(*this, at, true);
    if (i < 0) continue;
    // Only an unselected end is joined to a selected one. The first near end is tried and the
    // search stops there, whether the join succeeds or not.
    for (int32_t k : OpenEnds(*this)) {
      if (k == i || (GetNode(k)->header & nSELECTED)) continue;
      if (!NearInEveryMaster(*this, view, i, k, tolerance)) continue;
      if (JoinEnds(view, i, k, 0)) joined = 1;
      break;
    }
  }
  return joined;
}

int32_t GLYPH::JoinAll(VIEWPORT* view, int32_t tolerance) {
  // At most 1000 nodes and 100 open ends are handled, since every end is checked against every
  // other.
  if (data == nullptr || view == nullptr || nodeCount > 1000) return 0;
  BeginNodeRenumbering(0);
  std::vector<SHORTPOINT> positions;
  for (int32_t i : OpenEnds(*this)) positions.push_back(GetNode(i)->Point(masterCount, 0, 0));
  int32_t joined = 0;
  if (!positions.empty() && positions.size() <= 100) {
    for (const SHORTPOINT& at : positions) {
      int32_t i = EndAt(*this, at, false);
      if (i < 0) continue;
      for (int32_t k : OpenEnds(*this)) {
        if (k == i || !NearInEveryMaster(*this, view, i, k, tolerance)) continue;
        if (JoinEnds(view, i, k, 0)) joined = 1;
        break;
      }
    }
  }
  EndNodeRenumbering();
  return joined;
}

int32_t CONTOUR::CloseAll(int32_t all) {
  if (data == nullptr || nodeCount <= 0) return 0;
  const int32_t mc = masterCount;
  const bool anySelected = HasSelection() != 0;
  const double reach = GlobalOptions().EditHitDistance;
  int32_t changed = 0;
  for (int32_t s = 0; s < nodeCount;) {
    const int32_t e = GetContourEnd(s);
    NODE* move = GetNode(s);
    // Only open contours of three or more nodes are closed. When all is 0 and something is
    // selected, only contours with a selection are closed.
    const bool handled =
        e - s + 1 > 2 && (all || !anySelected || ContourHasSelection(s)) && (move->header & nOPEN);
    if (handled) {
      NODE* last = GetNode(e);
      for (int32_t m = 0; m < mc; m++) {
        SHORTPOINT& p = last->Point(mc, 0, m);
        const SHORTPOINT q = move->Point(mc, 0, m);
        if (p == q) continue;
        const double dx = double(p.x) - q.x, dy = double(p.y) - q.y;
        // A last point within the hit distance of the start is moved onto it. For example,
        // (100,103) against (100,100) with a reach of 5 is snapped. The contour is marked closed
        // even when no master is snapped.
        if (std::sqrt(dx * dx + dy * dy) <= reach) {
          p = q;
          changed = 1;
        }
      }
      move->header &= uint16_t(~nOPEN);
      changed = 1;
    }
    s = e + 1;
  }
  return changed;
}
