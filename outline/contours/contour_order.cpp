// Contour order and direction for the editing commands: reversing contours
// with their node references, moving a contour in the contour order,
// closing and deleting a contour, finding the contour nearest a point, and
// moving contour starts to a corner or to the selection. The drawn shape
// never changes, except where a contour is closed or deleted.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "model/glyph/glyph.h"
#include "model/glyph/hints.h"
#include "model/glyph/viewport.h"
#include "model/options/options.h"
#include "outline/contours/flatten_glyph.h"

namespace {

// A map of count old nodes, every entry -1 but the two past the end, which
// keep their own values.
std::vector<int32_t> NewMap(int32_t count) {
  std::vector<int32_t> map(size_t(count) + 2, -1);
  map[size_t(count)] = count;
  map[size_t(count) + 1] = count + 1;
  return map;
}

bool InOutline(const CONTOUR& c, int32_t n) { return c.data != nullptr && n >= 0 && n < c.nodeCount; }

bool AllSelected(const CONTOUR& c, int32_t s, int32_t e) {
  for (int32_t i = s; i <= e; i++)
    if (!(c.GetNode(i)->header & nSELECTED)) return false;
  return true;
}

int64_t Squared(int64_t dx, int64_t dy) { return dx * dx + dy * dy; }

}  // namespace

int32_t CONTOUR::ReverseContour(int32_t n) {
  if (!InOutline(*this, n)) return 0;
  const int32_t count = nodeCount;
  std::vector<int32_t> map = NewMap(count);
  const int32_t change = ReverseContourNodes(n, map.data());
  if (error != 0 && nodeCount == count && change == 0) return 0;
  RemapNodeReferences(map.data(), count + 2);
  return change;
}

void CONTOUR::ReverseAll() {
  if (data == nullptr || nodeCount <= 0) return;
  const int32_t count = nodeCount;
  std::vector<int32_t> map = NewMap(count);
  ReverseAllContours(map.data());
  RemapNodeReferences(map.data(), count + 2);
}

int32_t CONTOUR::ReverseSelectedContours() {
  if (data == nullptr || nodeCount <= 0) return 0;
  std::vector<int32_t> starts;
  for (int32_t s = 0; s < nodeCount;) {
    const int32_t e = GetContourEnd(s);
    if (AllSelected(*this, s, e)) starts.push_back(s);
    s = e + 1;
  }
  int32_t shift = 0;
  for (int32_t s : starts) shift += ReverseContour(s + shift);
  return starts.empty() ? 0 : 1;
}

int32_t CONTOUR::ReorderContour(int32_t n, int32_t b) {
  if (!InOutline(*this, n)) return 0;
  const int32_t s = GetContourStart(n);
  const int32_t e = GetContourEnd(n);
  const int32_t length = e - s + 1;
  const int32_t count = nodeCount;
  int32_t t = -2;  // the insertion index among the remaining nodes; -2: the end
  if (b >= 0) {
    t = FindContourStart(b);
    if (t == s) return 0;
    if (t > s) {
      // The contour lands after the one that starts there.
      t = GetContourEnd(t) + 1 - length;
    }
  } else if (e == count - 1) {
    return 0;  // already last
  }
  if (t < 0 && t != -2) t = 0;  // a position past the last contour: first
  if (t == -2) t = count - length;
  if (t == s) return 0;

  // The new order: the remaining nodes with the contour inserted at t.
  std::vector<int32_t> map = NewMap(count);
  CONTOUR out(masterCount);
  out.ReserveBytes(int32_t(used));
  auto copy = [&](int32_t first, int32_t last) {
    for (int32_t i = first; i <= last; i++) map[size_t(i)] = out.nodeCount + i - first;
    out.AppendNodes(this, first, last - first + 1);
  };
  // Remaining index r is old index r (r < s) or r + length.
  auto copyRemaining = [&](int32_t from, int32_t to) {  // remaining indexes from .. to - 1
    if (from >= to) return;
    if (from < s) copy(from, std::min(to, s) - 1);
    if (to > s) copy(std::max(from, s) + length, to - 1 + length);
  };
  copyRemaining(0, t);
  copy(s, e);
  copyRemaining(t, count - length);
  if (out.error != 0) {
    error = out.error;
    return 0;
  }
  BeginNodeRenumbering(0);
  TakeOver(&out);
  RemapNodeReferences(map.data(), count + 2);
  EndNodeRenumbering();
  return 1;
}

int32_t CONTOUR::CloseAtNode(int32_t n) {
  if (!InOutline(*this, n)) return 0;
  const int32_t s = GetContourStart(n);
  const int32_t e = GetContourEnd(n);
  NODE* move = GetNode(s);
  if (!(move->header & nOPEN)) return 0;
  move->header &= uint16_t(~nOPEN);
  if (e > s && GetNode(e)->IsType(nCURVE) && GetNode(s + 1)->IsType(nCURVE)) {
    // A curve that ends near the start is pulled onto it.
    const double reach = GlobalOptions().EditHitDistance;
    NODE* last = GetNode(e);
    move = GetNode(s);
    for (int32_t m = 0; m < masterCount; m++) {
      SHORTPOINT& p = last->Point(masterCount, 0, m);
      const SHORTPOINT q = move->Point(masterCount, 0, m);
      if (std::sqrt(double(Squared(p.x - q.x, p.y - q.y))) <= reach) p = q;
    }
  }
  return 1;
}

void GLYPH::DeleteContourAt(int32_t n) {
  if (data == nullptr || n < 0 || n >= nodeCount) return;
  const int32_t s = GetContourStart(n);
  const int32_t e = GetContourEnd(n);
  if (hints != nullptr) hints->ClearReplaceTable();
  OnNodesDeleted(nullptr, s, e - s + 1);
  DeleteNodes(s, e - s + 1);
}

int32_t GLYPH::FindNearestContour(VIEWPORT* view, SHORTPOINT p) {
  if (data == nullptr || nodeCount <= 0 || view == nullptr) return -1;
  FLATTEN_PARAMS params(this, view, nullptr, nullptr, 0.0, FLATTEN_KEEP_SINGLE, nullptr, nullptr);
  FLATTEN_POINTS points;
  FLATTEN_COUNTS counts;
  const int32_t got = FlattenGlyph(params, points, counts);
  if (got <= 0) return -1;
  // A single polygon comes without a count list: got is its point count.
  const int32_t polygons = counts != nullptr ? got : 1;
  int64_t best = 32000;
  int32_t result = -1;
  int32_t at = 0;
  for (int32_t k = 0; k < polygons; k++) {
    const int32_t n = counts != nullptr ? counts[k] : got;
    const __POINT<int32_t, int32_t>* q = points.get() + at;
    at += n;
    int64_t d = INT64_MAX;
    if (n == 1) d = Squared(int64_t(p.x) - q[0].x, int64_t(p.y) - q[0].y);
    for (int32_t i = 0; i + 1 < n; i++) {
      const int64_t ax = q[i].x, ay = q[i].y;
      const int64_t bx = q[i + 1].x - ax, by = q[i + 1].y - ay;
      const int64_t px = p.x - ax, py = p.y - ay;
      const int64_t dot = bx * px + by * py;
      const int64_t h = bx * bx + by * by;
      int64_t here;
      if (dot <= 0) {
        here = Squared(px, py);
      } else if (dot >= h) {
        here = Squared(p.x - q[i + 1].x, p.y - q[i + 1].y);
      } else {
        const double f = double(dot) / double(h);
        const double dx = double(px) - bx * f, dy = double(py) - by * f;
        here = int64_t(std::llround(dx * dx + dy * dy));
      }
      if (here < d) d = here;
    }
    if (d < best) {
      best = d;
      result = k;
    }
  }
  return result;
}

namespace {

struct CANDIDATE {
  SHORTPOINT at;
  int32_t node;
};

// The corners of contour s..e in master m where no straight node offers a
// start: curve joints with a bend, and on-curve nodes after off-curve runs
// that turn.
void CornerCandidates(const CONTOUR& c, int32_t s, int32_t e, int32_t m,
                      std::vector<CANDIDATE>& out) {
  const int32_t mc = c.masterCount;
  auto pt = [&](int32_t i, int32_t j) { return c.GetNode(i)->Point(mc, j, m); };
  const NODE* start = c.GetNode(s);
  const NODE* last = c.GetNode(e);
  const bool lastOnStart = last->SamePosition(mc, start) != 0;
  for (int32_t i = s; i <= e; i++) {
    const NODE* node = c.GetNode(i);
    const int32_t next = i < e ? i + 1 : (lastOnStart ? s + 1 : s);
    if (next > e) continue;
    const NODE* after = c.GetNode(next);
    if (node->IsType(nMOVE)) {
      // The start is a joint when a curve arrives on it and one leaves it.
      if (!(lastOnStart && last->IsType(nCURVE) && after->IsType(nCURVE) && e > s)) continue;
      if (last->header & nSMOOTH) continue;
      const SHORTPOINT in = pt(s, 0) - pt(e, 2);
      const SHORTPOINT leave = pt(next, 1) - pt(s, 0);
      if (!in.IsCollinearWith(leave)) out.push_back({pt(s, 0), s});
      continue;
    }
    if (i == e && lastOnStart) continue;  // the start stands for this joint
    const SHORTPOINT at = pt(i, 0);
    if (node->IsType(nCURVE) && after->IsType(nCURVE)) {
      if (node->header & nSMOOTH) continue;
      if (!(at - pt(i, 2)).IsCollinearWith(pt(next, 1) - at)) out.push_back({at, i});
    } else if (node->IsType(nLINE) && i > s && c.GetNode(i - 1)->IsType(nOFF)) {
      const SHORTPOINT in = at - pt(i - 1, 0);
      const SHORTPOINT leave = (after->IsType(nCURVE) ? pt(next, 1) : pt(next, 0)) - at;
      if (!in.IsCollinearWith(leave)) out.push_back({at, i});
    }
  }
}

}  // namespace

int32_t CONTOUR::RelocateStartPoints(int32_t m, int32_t corner, int32_t all, int32_t checkOnly) {
  if (data == nullptr || nodeCount <= 0 || m < 0 || m >= masterCount) return 0;
  const int32_t mc = masterCount;
  int32_t result = 0;
  for (int32_t s = 0; s < nodeCount;) {
    const int32_t e = GetContourEnd(s);
    const NODE* start = GetNode(s);
    if ((start->header & nOPEN) || e - s + 1 <= 2) {
      s = e + 1;
      continue;
    }
    std::vector<CANDIDATE> candidates;
    const NODE* last = GetNode(e);
    if (!last->IsType(nOFF) && !last->SamePosition(mc, start))
      candidates.push_back({start->Point(mc, 0, m), s});
    bool selected = false;
    int32_t left = INT32_MAX, right = INT32_MIN, bottom = INT32_MAX, top = INT32_MIN;
    for (int32_t i = s; i <= e; i++) {
      const NODE* node = GetNode(i);
      selected = selected || (node->header & nSELECTED);
      for (int32_t j = 0; j < node->PointCount(); j++) {
        const SHORTPOINT q = node->Point(mc, j, m);
        left = std::min<int32_t>(left, q.x);
        right = std::max<int32_t>(right, q.x);
        bottom = std::min<int32_t>(bottom, q.y);
        top = std::max<int32_t>(top, q.y);
      }
      if (i == s || !node->IsType(nLINE)) continue;
      const NODE* prev = GetNode(i - 1);
      if (!prev->IsType(nOFF) && !(node->Point(mc, 0, m) == prev->Point(mc, 0, m)))
        candidates.push_back({node->Point(mc, 0, m), i});
    }
    const bool takesPart = all || selected;
    if (!takesPart) {
      s = e + 1;
      continue;
    }
    if (candidates.empty()) CornerCandidates(*this, s, e, m, candidates);
    if (candidates.empty())
      for (int32_t i = s; i <= e; i++) candidates.push_back({GetNode(i)->Point(mc, 0, m), i});
    // 0 top left, 1 top right, 2 bottom right, anything else bottom left.
    const int32_t cx = corner == 1 || corner == 2 ? right : left;
    const int32_t cy = corner == 0 || corner == 1 ? top : bottom;
    const CANDIDATE* best = nullptr;
    int64_t bestDistance = INT64_MAX;
    for (const CANDIDATE& k : candidates) {
      const int64_t d = std::llabs(int64_t(k.at.x) - cx) + std::llabs(int64_t(k.at.y) - cy);
      if (d < bestDistance) {
        bestDistance = d;
        best = &k;
      }
    }
    int32_t next = e + 1;
    if (best != nullptr && best->node != s) {
      result = 1;
      if (!checkOnly) {
        int32_t change = 0;
        SetStartNode(best->node, &change);
        next += change;
      }
    }
    s = next;
  }
  return result;
}

void CONTOUR::StartsToSelection(int32_t wrapping) {
  if (data == nullptr || nodeCount <= 0) return;
  for (int32_t s = 0; s < nodeCount;) {
    int32_t e = GetContourEnd(s);
    const NODE* start = GetNode(s);
    auto sel = [&](int32_t i) { return (GetNode(i)->header & nSELECTED) != 0; };
    int32_t target = -1;
    if (!(start->header & nOPEN) && e > s) {
      if (wrapping) {
        if (sel(s) && sel(e) && !AllSelected(*this, s, e)) {
          target = e;
          while (target > s + 1 && sel(target - 1)) target--;
        }
      } else if (!sel(s)) {
        for (int32_t i = s + 1; i < e && target < 0; i++)
          if (sel(i)) target = i;
      }
    }
    if (target > s) {
      int32_t change = 0;
      SetStartNode(target, &change);
      e += change;
    }
    s = e + 1;
  }
}
