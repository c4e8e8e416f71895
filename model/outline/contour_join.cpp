// Joining the ends of open contours: closing one contour on itself, or
// making two open contours one.
#include <vector>

#include "model/outline/contour.h"

namespace {

// Whether node i is an end of its contour (its move node or its last node)
// in an open contour.
bool OpenEnd(const CONTOUR& c, int32_t i, int32_t& s, int32_t& e) {
  s = c.GetContourStart(i);
  e = c.GetContourEnd(i);
  return (c.GetNode(s)->header & nOPEN) && (i == s || i == e);
}

// A map of count old nodes, the two entries past the end keeping their own
// values.
std::vector<int32_t> NewMap(int32_t count) {
  std::vector<int32_t> map(size_t(count) + 2, -1);
  map[size_t(count)] = count;
  map[size_t(count) + 1] = count + 1;
  return map;
}

}  // namespace

int32_t CONTOUR::JoinEnds(VIEWPORT* view, int32_t& p, int32_t& q, int32_t test) {
  (void)view;
  if (data == nullptr || p == q || p < 0 || q < 0 || p >= nodeCount || q >= nodeCount) return 0;
  int32_t ps, pe, qs, qe;
  if (!OpenEnd(*this, p, ps, pe) || !OpenEnd(*this, q, qs, qe)) return 0;
  if (test) return 1;
  const int32_t mc = masterCount;

  if (ps == qs) {
    // Both ends of one contour: it closes.
    BeginNodeRenumbering(1);
    GetNode(ps)->header &= uint16_t(~nOPEN);
    const int32_t count = nodeCount;
    if (pe > ps && GetNode(pe)->SamePosition(mc, GetNode(ps))) {
      std::vector<int32_t> map = NewMap(count);
      int32_t doomed = -1;
      int32_t heir = -1;  // the new index of the node that carries the start point
      if (GetNode(pe)->IsType(nLINE)) {
        // The last line repeats the start: the start stands for it.
        doomed = pe;
        heir = ps;
      } else if (pe > ps + 1 && GetNode(ps + 1)->IsType(nLINE)) {
        // A curve arrives on the start: the contour starts at the next node
        // and the curve ends it.
        doomed = ps;
        heir = pe - 1;
        NODE* next = GetNode(ps + 1);
        next->header = uint16_t((next->header & ~nTYPE) | nMOVE);
      }
      if (doomed >= 0) {
        for (int32_t i = 0; i < count; i++) map[size_t(i)] = i < doomed ? i : i - 1;
        map[size_t(doomed)] = heir;
        DeleteNode(doomed);
        RemapNodeReferences(map.data(), count + 2);
      }
    }
    UpdateAlignmentAt(0, ps);
    EndNodeRenumbering();
    p = ps;
    q = ps;
    return 1;
  }

  BeginNodeRenumbering(0);
  // The head contour keeps its start and runs on at its last node into the
  // tail contour, whose first node it replaces. p at the last node: p's
  // contour is the head and q must start its own; p at the start: q's
  // contour is the head and q must end it.
  const bool pLast = p == pe;
  const bool reverse = pLast ? q != qs : q != qe;
  if (reverse) {
    const int32_t change = ReverseContourNodes(q, nullptr);
    if (ps > qs) {
      ps += change;
      pe += change;
    }
    qe += change;
  }
  const int32_t hs = pLast ? ps : qs, he = pLast ? pe : qe;
  const int32_t ts = pLast ? qs : ps, te = pLast ? qe : pe;
  (void)hs;
  const int32_t count = nodeCount;
  std::vector<int32_t> map = NewMap(count);
  CONTOUR out(mc);
  out.ReserveBytes(int32_t(used));
  auto copy = [&](int32_t first, int32_t last) {
    for (int32_t i = first; i <= last; i++) map[size_t(i)] = out.nodeCount + i - first;
    if (last >= first) out.AppendNodes(this, first, last - first + 1);
  };
  for (int32_t i = 0; i < count;) {
    if (i == ts) {
      i = te + 1;
      continue;
    }
    const int32_t e = GetContourEnd(i);
    copy(i, e);
    if (e == he) {
      map[size_t(ts)] = out.nodeCount - 1;  // the tail's first node becomes the junction
      copy(ts + 1, te);
    }
    i = e + 1;
  }
  if (out.error != 0) {
    error = out.error;
    EndNodeRenumbering();
    return 0;
  }
  const int32_t junction = map[size_t(he)];
  TakeOver(&out);
  RemapNodeReferences(map.data(), count + 2);
  EndNodeRenumbering();
  p = junction;
  q = junction;
  return 1;
}
