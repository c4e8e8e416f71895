// Rings: the linked edges walked into closed rings, measured, nested by
// area, classified by the fill rule, optionally turned so that directions
// alternate with depth, and written back with the pieces of each input
// segment joined again.
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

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

namespace {

// The vertices a walk has passed that several edges leave, each with its
// edge's place in the walk, in the order passed: a list on which the
// vertices found again are looked up, and from whose end the vertices of a
// ring cut off are taken. Each vertex stands in it once at most (found
// again, it closes a ring that takes it off, and is noted anew). A walk
// through few such vertices looks them up in turn; past that, a table by
// vertex key indexes the list, so that a walk through many crossings costs
// no more per vertex than one through few.
class PASSED_VERTICES {
 public:
  explicit PASSED_VERTICES(OLLIST<OLEVENT>& list) : list_(list) {}

  // The vertex's place in the list, 0 when it is not there.
  int32_t Find(int64_t vertex) {
    if (slots_.empty()) {
      int32_t at = list_.count;
      while (at > 0 && KeyAt(at) != vertex) at--;
      if (list_.count >= kFewVertices) Index(kFewVertices * 4);
      return at;
    }
    for (size_t h = Home(vertex);; h = (h + 1) & mask_) {
      const int32_t at = slots_[h];
      if (at == 0 || KeyAt(at) == vertex) return at;
    }
  }
  // Notes the vertex edge e leaves, at its place in the walk.
  void Add(int32_t place, OLEDGE* e) {
    list_.Add({place, e});
    if (slots_.empty()) return;
    if (size_t(list_.count) * 2 > slots_.size()) Index(slots_.size() * 2);
    else Insert(list_.count);
  }
  // Takes off the vertices passed at places from `from` on.
  void TakeFrom(int64_t from) {
    while (list_.count > 0 && list_[list_.count].key >= from) {
      if (!slots_.empty()) Erase(list_.count);
      list_.count--;
    }
  }
  void Clear() { TakeFrom(std::numeric_limits<int64_t>::min()); }

 private:
  static constexpr int32_t kFewVertices = 32;

  int64_t KeyAt(int32_t at) const { return OverlapKey(list_[at].edge->start); }
  size_t Home(int64_t key) const { return size_t((uint64_t(key) * 0x9E3779B97F4A7C15ull) >> shift_); }
  // A table of `size` slots (a power of two) over the list as it stands.
  void Index(size_t size) {
    slots_.assign(size, 0);
    mask_ = size - 1;
    shift_ = 64;
    for (size_t s = size; s > 1; s >>= 1) shift_--;
    for (int32_t at = 1; at <= list_.count; at++) Insert(at);
  }
  void Insert(int32_t at) {
    size_t h = Home(KeyAt(at));
    while (slots_[h] != 0) h = (h + 1) & mask_;
    slots_[h] = at;
  }
  // Empties the item's slot, moving back the items after it that would no
  // longer be found past the gap.
  void Erase(int32_t at) {
    size_t gap = Home(KeyAt(at));
    while (slots_[gap] != at) gap = (gap + 1) & mask_;
    for (size_t j = gap;;) {
      j = (j + 1) & mask_;
      if (slots_[j] == 0) break;
      const size_t home = Home(KeyAt(slots_[j]));
      // The item at j stays where its home lies cyclically in (gap, j].
      const bool stays = gap <= j ? (gap < home && home <= j) : (gap < home || home <= j);
      if (stays) continue;
      slots_[gap] = slots_[j];
      gap = j;
    }
    slots_[gap] = 0;
  }

  OLLIST<OLEVENT>& list_;
  std::vector<int32_t> slots_;
  size_t mask_ = 0;
  int32_t shift_ = 64;
};

}  // namespace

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
  // leave, each with its edge's place in the walk.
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
  events.Empty();
  PASSED_VERTICES seen(events);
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
    seen.TakeFrom(from);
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
    seen.Clear();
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
        const int32_t at = seen.Find(vertex);
        if (at > 0) {
          closeRing(int32_t(events[at].key), false);
          if (length > 0) path[length]->next = e;  // the walk goes on from the same vertex
        }
        seen.Add(length + 1, e);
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
  seen.Clear();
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

namespace {

// The rings' boxes filed by size and place, so that the rings whose box
// holds a given point are found without looking at every ring: level l
// cuts the common bounds into 2^l by 2^l cells, and a ring is filed at the
// finest level where its box is no wider and no taller than a cell, in
// each cell its box meets (at most two by two). A point's candidates are
// the rings filed in the one cell that holds it at each level.
class RING_GRID {
 public:
  explicit RING_GRID(OLLIST<OLCONTOUR*>& rings) : rings_(rings) {
    const int32_t n = rings.count;
    left_ = rings[1]->left;
    bottom_ = rings[1]->bottom;
    int64_t right = rings[1]->right, top = rings[1]->top;
    for (int32_t i = 2; i <= n; i++) {
      left_ = std::min<int64_t>(left_, rings[i]->left);
      bottom_ = std::min<int64_t>(bottom_, rings[i]->bottom);
      right = std::max<int64_t>(right, rings[i]->right);
      top = std::max<int64_t>(top, rings[i]->top);
    }
    width_ = right - left_ + 1;
    height_ = top - bottom_ + 1;
    // About one cell per ring at the finest level.
    while (levels_ < kMostLevels && (int64_t(1) << (2 * levels_)) < n) levels_++;
    levels_++;
    for (int32_t l = 0; l < levels_; l++) {
      firstCell_[l] = cellCount_;
      cellCount_ += int64_t(1) << (2 * l);
    }
    // Counted, then filed (each cell's rings in increasing order).
    starts_.assign(size_t(cellCount_ + 1), 0);
    ForEachFiling([&](int64_t cell, int32_t) { starts_[size_t(cell + 1)]++; });
    for (int64_t c = 0; c < cellCount_; c++) starts_[size_t(c + 1)] += starts_[size_t(c)];
    filed_.resize(size_t(starts_[size_t(cellCount_)]));
    std::vector<int32_t> fill(starts_.begin(), starts_.end() - 1);
    ForEachFiling([&](int64_t cell, int32_t ring) { filed_[size_t(fill[size_t(cell)]++)] = ring; });
  }

  // Calls found(j) for each ring j whose box may hold the point (at least
  // every ring whose box does).
  template <class F>
  void Candidates(int32_t x, int32_t y, F&& found) const {
    if (x < left_ || y < bottom_ || x - left_ >= width_ || y - bottom_ >= height_) return;
    for (int32_t l = 0; l < levels_; l++) {
      const int64_t cell = firstCell_[l] + (Row(y, l) << l) + Column(x, l);
      for (int32_t k = starts_[size_t(cell)]; k < starts_[size_t(cell + 1)]; k++) found(filed_[size_t(k)]);
    }
  }

 private:
  static constexpr int32_t kMostLevels = 11;

  int64_t Column(int64_t x, int32_t l) const { return ((x - left_) << l) / width_; }
  int64_t Row(int64_t y, int32_t l) const { return ((y - bottom_) << l) / height_; }

  template <class F>
  void ForEachFiling(F&& file) const {
    for (int32_t i = 1; i <= rings_.count; i++) {
      const OLCONTOUR* r = rings_[i];
      const int64_t w = int64_t(r->right) - r->left, h = int64_t(r->top) - r->bottom;
      int32_t l = levels_ - 1;
      while (l > 0 && ((w << l) > width_ || (h << l) > height_)) l--;
      for (int64_t row = Row(r->bottom, l); row <= Row(r->top, l); row++)
        for (int64_t column = Column(r->left, l); column <= Column(r->right, l); column++)
          file(firstCell_[l] + (row << l) + column, i);
    }
  }

  OLLIST<OLCONTOUR*>& rings_;
  int64_t left_ = 0, bottom_ = 0, width_ = 1, height_ = 1;
  int32_t levels_ = 0;
  int64_t firstCell_[kMostLevels + 1] = {};
  int64_t cellCount_ = 0;
  std::vector<int32_t> starts_;  // each cell's first place in filed_
  std::vector<int32_t> filed_;
};

bool BoxHolds(const OLCONTOUR* outer, const OLCONTOUR* ring) {
  return ring->left >= outer->left && ring->right <= outer->right && ring->bottom >= outer->bottom &&
         ring->top <= outer->top;
}

// The pieces of large rings by bands of y, made as a ring is first tried
// as a parent: the crossings of a point's ray are counted on the pieces of
// the point's band alone, as a piece that crosses the ray spans the
// point's y. The count is CountCrossings' own, piece by piece.
class RING_BANDS {
 public:
  static constexpr int32_t kFewPieces = 64;  // smaller rings are counted whole

  explicit RING_BANDS(int32_t rings) : made_(size_t(rings) + 1, -1) {}

  int32_t CountCrossings(int32_t ring, const OLCONTOUR* r, const __POINT<double, double>& p) {
    if (made_[size_t(ring)] < 0) {
      if (!Make(r)) return r->CountCrossings(p);
      made_[size_t(ring)] = int32_t(banded_.size()) - 1;
    }
    const BANDED& b = banded_[size_t(made_[size_t(ring)])];
    const int32_t band = b.Band(p.y);
    int32_t count = 0;
    for (int32_t k = starts_[size_t(b.firstStart + band)]; k < starts_[size_t(b.firstStart + band + 1)]; k++)
      if (CrossesRay(pieces_[size_t(k)].start, pieces_[size_t(k)].end, p)) count++;
    return count;
  }

 private:
  struct BANDED {
    int32_t firstStart;
    int32_t bands;
    double bottom, height;
    // Monotone in y (so a piece's band range holds every y it spans),
    // clamped to the ring's bands.
    int32_t Band(double y) const {
      const double at = std::floor((y - bottom) * bands / height);
      return at < 0 ? 0 : (at >= bands ? bands - 1 : int32_t(at));
    }
  };

  // Files the ring's pieces by band; false for a small ring.
  bool Make(const OLCONTOUR* r) {
    raw_.clear();
    if (r->points != nullptr) {
      if (r->pointCount <= kFewPieces) return false;
      for (int32_t i = 1; i < r->pointCount; i++) raw_.push_back({At(r->points[i - 1]), At(r->points[i])});
    } else {
      const OLEDGE* e = r->head;
      do {
        raw_.push_back({e->start, e->end});
        e = e->next;
      } while (e != r->head);
      if (raw_.size() <= size_t(kFewPieces)) return false;
    }
    BANDED b{int32_t(starts_.size()), std::max(1, int32_t(raw_.size() / 4)), double(r->bottom),
             double(r->top) - double(r->bottom) + 1.0};
    auto span = [&](const OLEDGEBOX& piece, int32_t& low, int32_t& high) {
      low = b.Band(std::min(piece.start.y, piece.end.y));
      high = b.Band(std::max(piece.start.y, piece.end.y));
    };
    // Pieces that each span many bands (a ring of tall teeth) take fewer,
    // wider bands: the filed pieces stay within a few times the ring's.
    for (;;) {
      int64_t filed = 0;
      for (const OLEDGEBOX& piece : raw_) {
        int32_t low, high;
        span(piece, low, high);
        filed += high - low + 1;
      }
      if (b.bands == 1 || filed <= 8 * int64_t(raw_.size())) break;
      b.bands /= 2;
    }
    // Counted, then filed: each piece in every band from its lower y to its
    // upper.
    starts_.resize(starts_.size() + size_t(b.bands) + 1, 0);
    int32_t* const start = &starts_[size_t(b.firstStart)];
    for (const OLEDGEBOX& piece : raw_) {
      int32_t low, high;
      span(piece, low, high);
      for (int32_t band = low; band <= high; band++) start[band + 1]++;
    }
    start[0] = int32_t(pieces_.size());
    for (int32_t band = 1; band <= b.bands; band++) start[band] += start[band - 1];
    pieces_.resize(size_t(start[b.bands]));
    std::vector<int32_t> fill(start, start + b.bands);
    for (const OLEDGEBOX& piece : raw_) {
      int32_t low, high;
      span(piece, low, high);
      for (int32_t band = low; band <= high; band++) pieces_[size_t(fill[size_t(band)]++)] = piece;
    }
    banded_.push_back(b);
    return true;
  }

  std::vector<int32_t> made_;  // each ring's place in banded_, -1: not made
  std::vector<BANDED> banded_;
  std::vector<int32_t> starts_;  // each band's first piece in pieces_, and one past the last
  std::vector<OLEDGEBOX> pieces_;
  std::vector<OLEDGEBOX> raw_;  // the ring being filed
};

}  // namespace

void OVERLAP::FindParents() {
  // A ring's parent is the smallest of the larger rings (the last before it
  // by area) whose box holds its box and whose inside holds its inside
  // point. A glyph's few rings try those in turn; many rings (an outline
  // crossing itself often) try only those a grid of their boxes offers, in
  // the same order.
  auto tryOuter = [](OLCONTOUR* ring, OLCONTOUR* outer, bool& computed, __POINT<double, double>& inside) {
    if (!BoxHolds(outer, ring)) return false;
    if (!computed) {
      inside = ring->InsidePoint();
      computed = true;
    }
    if (!(outer->CountCrossings(inside) & 1)) return false;
    ring->parent = outer;
    return true;
  };
  constexpr int32_t kFewRings = 64;
  if (ringsByArea.count <= kFewRings) {
    for (int32_t i = 2; i <= ringsByArea.count; i++) {
      OLCONTOUR* ring = ringsByArea[i];
      bool computed = false;
      __POINT<double, double> inside;
      for (int32_t j = i - 1; j >= 1; j--)
        if (tryOuter(ring, ringsByArea[j], computed, inside)) break;
    }
    return;
  }
  const RING_GRID grid(ringsByArea);
  RING_BANDS bands(ringsByArea.count);
  std::vector<int32_t> candidates;
  for (int32_t i = 2; i <= ringsByArea.count; i++) {
    OLCONTOUR* ring = ringsByArea[i];
    candidates.clear();
    // A box that holds the ring's box holds its corner.
    grid.Candidates(ring->left, ring->bottom, [&](int32_t j) {
      if (j < i) candidates.push_back(j);
    });
    std::sort(candidates.begin(), candidates.end(), std::greater<int32_t>());
    bool computed = false;
    __POINT<double, double> inside;
    for (const int32_t j : candidates) {
      OLCONTOUR* outer = ringsByArea[j];
      if (!BoxHolds(outer, ring)) continue;
      if (!computed) {
        inside = ring->InsidePoint();
        computed = true;
      }
      if (bands.CountCrossings(j, outer, inside) & 1) {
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
