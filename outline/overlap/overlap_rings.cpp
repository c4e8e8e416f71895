// Rings: the linked edges walked into closed rings, measured, nested by
// area, classified by the fill rule, optionally turned so that directions
// alternate with depth, and written back with the pieces of each input
// segment joined again.
#include <algorithm>
#include <cmath>

#include "outline/overlap/overlap.h"

namespace {

int64_t Cross(const OLEDGE* a, const OLEDGE* b) {
  const int64_t ax = int64_t(a->end.x) - a->start.x, ay = int64_t(a->end.y) - a->start.y;
  const int64_t bx = int64_t(b->end.x) - b->start.x, by = int64_t(b->end.y) - b->start.y;
  return ax * by - ay * bx;
}

bool IsCurved(const OLEDGE* e) { return (e->flags & (OLEDGE_CURVE | OLEDGE_SPLINE)) != 0; }

// Whether e follows pred on the same link without a gap.
bool Continues(const OLEDGE* pred, const OLEDGE* e) {
  return e->link == pred->link && pred->t1 == e->t0;
}

// A ring's area from twice its signed area.
void SetArea(OLCONTOUR* ring, int64_t sum) {
  if (sum < 0) {
    ring->area = -sum;
    ring->flags |= OLCONTOUR_NEGATIVE;
  } else {
    ring->area = sum;
    if (sum == 0) ring->flags |= OLCONTOUR_ZERO_AREA;
  }
}

void Absorb(OLEDGE* cur, OLEDGE* next) {
  cur->next = next->next;
  cur->end = next->end;
  cur->t1 = next->t1;
  cur->flags |= next->flags;
}

}  // namespace

void OLCONTOUR::Clear() {
  head = nullptr;
  tail = nullptr;
  parent = nullptr;
  points = nullptr;
  pointCount = 0;
  area = 0;
  left = bottom = LONGRECT::kEmptyMin;
  right = top = LONGRECT::kEmptyMax;
  winding = 0;
  flags = 0;
}

void OLCONTOUR::Measure() {
  int64_t sum = 0;
  if (points != nullptr) {
    left = right = points[0].x;
    bottom = top = points[0].y;
    for (int32_t i = 1; i < pointCount; i++) {
      const FLATTEN_SAMPLE& p = points[i - 1];
      const FLATTEN_SAMPLE& q = points[i];
      left = std::min(left, q.x);
      right = std::max(right, q.x);
      bottom = std::min(bottom, q.y);
      top = std::max(top, q.y);
      sum += int64_t(p.x) * q.y - int64_t(p.y) * q.x;
    }
  } else {
    left = std::min(head->start.x, head->end.x);
    right = std::max(head->start.x, head->end.x);
    bottom = std::min(head->start.y, head->end.y);
    top = std::max(head->start.y, head->end.y);
    const OLEDGE* e = head;
    do {
      left = std::min(left, e->end.x);
      right = std::max(right, e->end.x);
      bottom = std::min(bottom, e->end.y);
      top = std::max(top, e->end.y);
      sum += int64_t(e->start.x) * e->end.y - int64_t(e->start.y) * e->end.x;
      e = e->next;
    } while (e != head);
  }
  SetArea(this, sum);
}

void OLCONTOUR::Reverse() {
  OLEDGE* const first = head->next;  // the edge before head once turned
  OLEDGE* previous = nullptr;
  OLEDGE* e = head;
  do {
    OLEDGE* next = e->next;
    e->next = previous;
    previous = e;
    e = next;
  } while (e != head);
  head->next = previous;
  if (tail != nullptr) tail = first;
  e = head;
  do {
    e->Flip();
    e = e->next;
  } while (e != head);
  flags ^= OLCONTOUR_NEGATIVE | OLCONTOUR_REVERSED;
}

namespace {

// A point just right of the vertex v, between the edge from `before` to v
// and the edge from `from` (v again) to `after`.
__POINT<double, double> InsideAt(const OLPOINT& before, const OLPOINT& v, const OLPOINT& from,
                                 const OLPOINT& after) {
  double s1 = double(before.y) - v.y;
  if (before.x != v.x) s1 = 0.9 * s1 / (double(before.x) - v.x);
  double s2 = double(after.y) - from.y;
  if (from.x != after.x) s2 = 0.9 * s2 / (double(after.x) - from.x);
  double m = (s1 + s2) / 2;
  if (m == std::trunc(m)) {
    if (s2 > m + 0.5) m += 0.5;
    else if (s2 < m - 0.5) m -= 0.5;
    else m = (m + s2) / 2;
  }
  return {v.x + 0.9, v.y + m};
}

// Whether the edge from a to b crosses the ray from p to the right.
bool CrossesRay(const OLPOINT& a, const OLPOINT& b, const __POINT<double, double>& p) {
  const double y0 = a.y, y1 = b.y;
  if ((y0 < p.y) == (y1 < p.y)) return false;
  const double x = a.x + (double(b.x) - a.x) * (p.y - y0) / (y1 - y0);
  return x > p.x;
}

OLPOINT At(const FLATTEN_SAMPLE& s) { return OLPOINT(s.x, s.y); }

}  // namespace

__POINT<double, double> OLCONTOUR::InsidePoint() const {
  // The vertex of the lowest key, as the walk from the head's end meets it.
  if (points != nullptr) {
    const int32_t n = pointCount - 1;  // the vertices; the last point is the first again
    int32_t best = n > 1 ? 1 : 0;
    int64_t bestKey = OverlapKey(At(points[best]));
    for (int32_t i = 2; i < n; i++) {
      const int64_t key = OverlapKey(At(points[i]));
      if (key < bestKey) {
        bestKey = key;
        best = i;
      }
    }
    if (n > 1 && OverlapKey(At(points[0])) < bestKey) best = 0;  // the head's start comes last
    const OLPOINT v = At(points[best]);
    return InsideAt(At(points[best == 0 ? n - 1 : best - 1]), v, v, At(points[best + 1]));
  }
  const OLEDGE* e = head;
  int64_t best = OverlapKey(head->end);
  for (const OLEDGE* f = head->next; f != head; f = f->next) {
    const int64_t key = OverlapKey(f->end);
    if (key < best) {
      best = key;
      e = f;
    }
  }
  return InsideAt(e->start, e->end, e->next->start, e->next->end);
}

int32_t OLCONTOUR::CountCrossings(const __POINT<double, double>& p) const {
  int32_t count = 0;
  if (points != nullptr) {
    for (int32_t i = 1; i < pointCount; i++)
      if (CrossesRay(At(points[i - 1]), At(points[i]), p)) count++;
    return count;
  }
  const OLEDGE* e = head;
  do {
    if (CrossesRay(e->start, e->end, p)) count++;
    e = e->next;
  } while (e != head);
  return count;
}

void OLCONTOUR::ClassifyNonZero() {
  const int32_t s = (flags & OLCONTOUR_NEGATIVE) ? -1 : 1;
  if (parent == nullptr) {
    winding = s;
    return;
  }
  winding = parent->winding + s;
  if ((winding == 0) == (parent->winding == 0)) flags |= OLCONTOUR_DROPPED;
}

void OLCONTOUR::ClassifyEvenOdd() {
  if (parent == nullptr) {
    winding = 1;
    return;
  }
  winding = parent->winding == 0 ? 1 : 0;
  if (parent->area == area) {
    if (!(parent->flags & OLCONTOUR_DROPPED)) {
      flags |= OLCONTOUR_DROPPED;
      parent->flags |= OLCONTOUR_DROPPED;
    }
  }
}

void OLCONTOUR::OrientNonZero() {
  if (parent == nullptr) {
    if ((winding == 0) != ((flags & OLCONTOUR_NEGATIVE) != 0)) Reverse();
  } else if (parent->flags & OLCONTOUR_REVERSED) {
    Reverse();
  }
}

void OLCONTOUR::OrientEvenOdd() {
  if ((winding == 0) != ((flags & OLCONTOUR_NEGATIVE) != 0)) Reverse();
}

void OLCONTOUR::MergePieces() {
  // Start where a piece does not continue the one before it (or, where
  // every piece continues the one before it, where the ring started).
  OLEDGE* previous = tail;
  if (previous == nullptr) {
    previous = head;
    while (previous->next != head) previous = previous->next;
  }
  for (OLEDGE* const first = head; Continues(previous, head);) {
    previous = head;
    head = head->next;
    if (head == first) break;
  }
  tail = nullptr;  // pieces are joined from here on
  OLEDGE* cur = head;
  do {
    for (OLEDGE* next = cur->next; next != cur && next != head && Continues(cur, next);
         next = cur->next)
      Absorb(cur, next);
    const OLEDGE d = *cur;
    for (OLEDGE* next = cur->next; next != cur && !IsCurved(cur) && !IsCurved(next) &&
                                   Cross(&d, next) == 0;
         next = cur->next) {
      const bool wasHead = next == head;
      Absorb(cur, next);
      if (wasHead) {
        head = cur->next;
        break;
      }
    }
    cur = cur->next;
  } while (cur != head);
}

void OLCONTOUR::ChooseStart() {
  OLEDGE* e = head;
  do {
    if (e->flags & OLEDGE_FIRST) {
      head = e;
      return;
    }
    e = e->next;
  } while (e != head);
  do {
    if (e->flags & OLEDGE_LAST) {
      head = e->next;
      return;
    }
    e = e->next;
  } while (e != head);
}

void OLCONTOUR::Emit(OLGLYPH* collector) const {
  const OLPOINT start(head->start.x / 2, head->start.y / 2);
  collector->MoveTo(&start, 0);
  const OLEDGE* e = head;
  do {
    e->link->EmitPiece(collector, e);
    e = e->next;
  } while (e != head);
  collector->ClosePath();
}

// OVERLAP: rings

void OVERLAP::BuildRings() {
  // Every edge is turned back to its link's way as the walk comes to it
  // (or, visited before, as the loop passes it).
  // A walk is cut into a ring wherever it comes back to a vertex it has
  // passed: two rings that only touch at a vertex may be linked there into
  // one walk, which would count the area of both as one ring (a ring
  // enclosing a doubly covered part would then be kept). Only a vertex that
  // several edges leave can be passed twice, so only those are looked up.
  // The walk's edges, and the vertices it has passed that several edges
  // leave, each with its edge's place in the walk (few: looked up in turn).
  // The walk's vertices are noted beside its edges (its start, then each
  // edge's end) so that measuring and testing a ring need not follow its
  // links: the ring that ends a walk keeps them when it is closed (a ring
  // cut out of a walk keeps none, and is rare). A walk that is not cut is
  // measured as it goes, as Measure would measure its ring.
  const int32_t edgeCount = allEdges.count;
  const int32_t firstRing = rings.count + 1;
  active.Empty();
  active.Reserve(edgeCount + 1);
  OLEDGE** const path = &active[0];  // path[1..length]
  int32_t length = 0;
  OLLIST<OLEVENT>& seen = events;
  seen.Empty();
  ringPoints.Empty();
  FLATTEN_SAMPLE* points = nullptr;  // points[k]: where path[k] ends
  int32_t walked = 0;
  bool cut = false;
  int64_t sum = 0;
  int32_t left = 0, bottom = 0, right = 0, top = 0;
  auto closeRing = [&](int32_t from, bool walkEnds) {
    OLCONTOUR& ring = rings.Append();
    ring.Clear();
    ring.head = path[from];
    ring.tail = path[length];
    path[length]->next = path[from];
    if (walkEnds && path[length]->end == path[1]->start) {
      ring.pointCount = length + 1;
      ringPoints.count += length + 1;
      if (!cut) {
        ring.left = left;
        ring.bottom = bottom;
        ring.right = right;
        ring.top = top;
        SetArea(&ring, sum);
        ring.flags |= OLCONTOUR_MEASURED;
      }
    }
    cut = true;
    // The vertices passed at its edges are passed no more.
    while (seen.count > 0 && seen[seen.count].key >= from) seen.count--;
    length = from - 1;
  };
  for (int32_t i = 1; i <= edgeCount; i++) {
    OLEDGE* first = allEdges[i];
    if (first->flags & OLEDGE_REVERSED) first->Flip();
    if (first->flags & OLEDGE_VISITED) continue;
    if (first->next == nullptr) {  // a head without a successor gives no ring
      first->flags |= OLEDGE_VISITED;
      continue;
    }
    length = 0;
    seen.Empty();
    // Room for the start and every edge not walked yet.
    ringPoints.Reserve(ringPoints.count + (edgeCount - walked) + 1);
    points = &ringPoints[ringPoints.count + 1];
    points[0] = {first->start.x, first->start.y, 0};
    cut = false;
    sum = 0;
    left = right = first->start.x;
    bottom = top = first->start.y;
    OLPOINT previous = first->start;
    for (OLEDGE* e = first;;) {
      if (e->flags & OLEDGE_REVERSED) e->Flip();
      e->flags |= OLEDGE_VISITED;
      walked++;
      if (e->shared) {
        const int64_t vertex = OverlapKey(e->start);
        int32_t at = seen.count;
        while (at > 0 && OverlapKey(seen[at].edge->start) != vertex) at--;
        if (at > 0) {
          closeRing(int32_t(seen[at].key), false);
          if (length > 0) path[length]->next = e;  // the walk goes on from the same vertex
        }
        seen.Add({length + 1, e});
      }
      path[++length] = e;
      const OLPOINT q = e->end;
      points[length] = {q.x, q.y, 0};
      left = std::min(left, q.x);
      right = std::max(right, q.x);
      bottom = std::min(bottom, q.y);
      top = std::max(top, q.y);
      sum += int64_t(previous.x) * q.y - int64_t(previous.y) * q.x;
      previous = q;
      OLEDGE* successor = e->next;
      if (successor == nullptr || successor == first || (successor->flags & OLEDGE_VISITED)) {
        // Back at the start (or, with lost links, as far as the walk goes).
        closeRing(1, true);
        break;
      }
      e = successor;
    }
  }
  seen.Empty();
  // The points stand in the rings' order (the list has stopped growing).
  int32_t at = 1;
  for (int32_t i = firstRing; i <= rings.count; i++) {
    if (rings[i].pointCount == 0) continue;
    rings[i].points = &ringPoints[at];
    at += rings[i].pointCount;
  }
}

void OVERLAP::SortByArea() {
  ringsByArea.Empty();
  for (int32_t i = 1; i <= rings.count; i++)
    if (!(rings[i].flags & OLCONTOUR_ZERO_AREA)) ringsByArea.Add(&rings[i]);
  if (ringsByArea.count < 2) return;
  OLCONTOUR** const first = &ringsByArea[1];
  const int32_t n = ringsByArea.count;
  // The few rings of a glyph are moved into place one by one (stably, and
  // without the buffer a merge sort takes from the heap on every run).
  if (n <= 32) {
    for (int32_t i = 1; i < n; i++) {
      OLCONTOUR* const moving = first[i];
      int32_t j = i;
      for (; j > 0 && first[j - 1]->area < moving->area; j--) first[j] = first[j - 1];
      first[j] = moving;
    }
    return;
  }
  std::stable_sort(first, first + n, [](const OLCONTOUR* a, const OLCONTOUR* b) { return a->area > b->area; });
}

void OVERLAP::FindParents() {
  for (int32_t i = 2; i <= ringsByArea.count; i++) {
    OLCONTOUR* ring = ringsByArea[i];
    bool computed = false;
    __POINT<double, double> inside;
    for (int32_t j = i - 1; j >= 1; j--) {
      OLCONTOUR* outer = ringsByArea[j];
      if (ring->left < outer->left || ring->right > outer->right || ring->bottom < outer->bottom ||
          ring->top > outer->top)
        continue;
      if (!computed) {
        inside = ring->InsidePoint();
        computed = true;
      }
      if (outer->CountCrossings(inside) & 1) {
        ring->parent = outer;
        break;
      }
    }
  }
}

void OVERLAP::Classify(int32_t mode) {
  for (int32_t i = 1; i <= ringsByArea.count; i++) {
    OLCONTOUR* ring = ringsByArea[i];
    if (mode & OVERLAP_EVEN_ODD) {
      ring->ClassifyEvenOdd();
      if (mode & OVERLAP_NORMALISE) ring->OrientEvenOdd();
    } else {
      ring->ClassifyNonZero();
      if (mode & OVERLAP_NORMALISE) ring->OrientNonZero();
    }
  }
}

void OVERLAP::Output() {
  OLCONTOURLINKS* keptBefore = kept.head;
  OLCONTOURLINKS* droppedBefore = dropped.head;
  try {
    kept.Begin();
    dropped.Begin();
    for (int32_t i = 1; i <= ringsByArea.count; i++) {
      OLCONTOUR* ring = ringsByArea[i];
      ring->MergePieces();
      ring->ChooseStart();
      ring->Emit((ring->flags & OLCONTOUR_DROPPED) ? &dropped : &kept);
    }
    kept.End();
    dropped.End();
  } catch (...) {
    kept.head = keptBefore;
    dropped.head = droppedBefore;
    throw;
  }
  ClearRings();
  allEdges.Empty();
}

void OVERLAP::ClearRings() {
  rings.Empty();
  ringPoints.Empty();
  ringsByArea.Empty();
}
