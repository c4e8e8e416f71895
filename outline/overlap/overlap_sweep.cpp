// The two sweeps of a run: the first splits the edges wherever they cross
// or overlap, so that edges meet only at their end points; the second
// orders the edges around every vertex and links each arriving edge to a
// leaving one, so that the links walk rings that never cross.
//
// Products of edge vectors are formed in 64 bits (exact for internal
// coordinates below 2^21); the crossing point is solved exactly in 128 bits
// and rounded to the internal grid.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "outline/overlap/overlap.h"

namespace {

struct Vec {
  int64_t x;
  int64_t y;
};

Vec Delta(const OLPOINT& a, const OLPOINT& b) { return {int64_t(b.x) - a.x, int64_t(b.y) - a.y}; }
int64_t Cross(const Vec& u, const Vec& v) { return u.x * v.y - u.y * v.x; }
int32_t Sign(int64_t v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

// ceil(num / den - 1/2) exactly, den != 0.
int64_t RoundQuotient(geom::Wide num, geom::Wide den) {
  if (den < 0) {
    num = -num;
    den = -den;
  }
  // ceil((2 num - den) / (2 den))
  const geom::Wide a = 2 * num - den;
  const geom::Wide b = 2 * den;
  geom::Wide q = a / b;
  if (a % b != 0 && a > 0) q += 1;
  return int64_t(q);
}

bool Between(int64_t v, int64_t a, int64_t b) {
  return a <= b ? (a <= v && v <= b) : (b <= v && v <= a);
}

// Whether the piece from bStart to bEnd lies wholly on one side of the line
// through aStart along d, more than two units from it. The lines then cross
// more than two units beyond the piece, so more than 1.4 units outside its
// box along its longer axis: no point the crossing rule takes (the crossing
// rounded, or an end point within a unit of it) lies in its box.
bool BeyondLine(const OLPOINT& aStart, const Vec& d, const OLPOINT& bStart, const OLPOINT& bEnd) {
  const int64_t margin = 2 * (std::abs(d.x) + std::abs(d.y));  // at least twice d's length
  const int64_t s1 = Cross(d, Delta(aStart, bStart));
  const int64_t s2 = Cross(d, Delta(aStart, bEnd));
  return (s1 > margin && s2 > margin) || (s1 < -margin && s2 < -margin);
}

// Whether the crossing rule finds no point of two edges, with d1 and d2
// their vectors, for want of exact arithmetic: one lies far on one side
// of the other's line.
template <class E>
bool FarApart(const E* a, const Vec& d1, const E* b, const Vec& d2) {
  return BeyondLine(a->start, d1, b->start, b->end) || BeyondLine(b->start, d2, a->start, a->end);
}

template <class E>
bool Crossing(const E* a, const E* b, OLPOINT* p);

template <class E>
bool AtCommonEnd(const E* a, const E* b) {
  // A crossing equally near two end points goes to the first one tried, so
  // the answer depends on which edge the sweep holds below: try both.
  for (int32_t order = 0; order < 2; order++) {
    OLPOINT p;
    if (Crossing(order == 0 ? a : b, order == 0 ? b : a, &p) &&
        !((p == a->start || p == a->end) && (p == b->start || p == b->end)))
      return false;
  }
  return true;
}

// Whether a pass that found the edges beside each other would cut neither.
// Kept out of line: the loop that finds the pairs to try runs several
// times as often and needs its registers.
[[gnu::noinline]] bool PairSettled(const OLEDGEBOX* a, const OLEDGEBOX* b) {
  const Vec d1 = Delta(a->start, a->end);
  const Vec d2 = Delta(b->start, b->end);
  const bool touch = a->start == b->start || a->start == b->end || a->end == b->start ||
                     a->end == b->end;
  if (Cross(d1, d2) != 0) {
    // Lines through a common end point cross exactly there.
    return touch || FarApart(a, d1, b, d2) || AtCommonEnd(a, b);
  }
  if (Cross(Delta(b->start, a->start), d1) != 0) return true;  // parallel lines
  // One line: whole only where one ends at the other's start, or where both
  // are the same piece.
  return a->end == b->start || b->end == a->start || (a->start == b->start && a->end == b->end);
}

// Bit k set where x[k] > right, for k = 0 to 3.
inline uint32_t BeyondMask(const int32_t* x, int32_t right) {
#if defined(__SSE2__)
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(x));
  return uint32_t(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpgt_epi32(v, _mm_set1_epi32(right)))));
#else
  return uint32_t(x[0] > right) | uint32_t(x[1] > right) << 1 | uint32_t(x[2] > right) << 2 |
         uint32_t(x[3] > right) << 3;
#endif
}

// Bit k set where the span from bottoms[k] to tops[k] meets the one from
// bottom to top, for k = 0 to 3.
inline uint32_t MeetMask(const int32_t* bottoms, const int32_t* tops, int32_t bottom, int32_t top) {
#if defined(__SSE2__)
  const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bottoms));
  const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(tops));
  const __m128i apart = _mm_or_si128(_mm_cmpgt_epi32(_mm_set1_epi32(bottom), t),
                                     _mm_cmpgt_epi32(b, _mm_set1_epi32(top)));
  return ~uint32_t(_mm_movemask_ps(_mm_castsi128_ps(apart))) & 0xFu;
#else
  uint32_t bits = 0;
  for (int32_t k = 0; k < 4; k++) bits |= uint32_t(tops[k] >= bottom && bottoms[k] <= top) << k;
  return bits;
#endif
}

}  // namespace

void OLHEAP::SortStarts() {
  // Counted out by columns of x into the spare room, the events are nearly
  // in order and moved back one by one; past a budget of moves (many events
  // in one column out of order), and for few or very many events, Sort
  // finishes the work (what it is given is still in queue order among equal
  // keys, so the result is the same).
  constexpr int32_t kMostColumns = 4096;
  const int32_t n = queued.count - next + 1;
  if (count != 0 || sortedCount == queued.count || n < 64 || n > kMostColumns * 4) {
    Sort();
    return;
  }
  OLEVENT* e = &queued[next];
  // Keys order by x first: the least and greatest keys hold the least and
  // greatest x.
  int32_t descents = 0;
  int64_t lowKey = e[0].key, highKey = lowKey;
  for (int32_t i = 1; i < n; i++) {
    descents += e[i].key < e[i - 1].key;
    lowKey = std::min(lowKey, e[i].key);
    highKey = std::max(highKey, e[i].key);
  }
  const int64_t lowX = lowKey >> 32, highX = highKey >> 32;
  if (descents <= n / 16) {  // few out of place: Sort moves them back
    Sort();
    return;
  }
  int32_t shift = 0;
  while (((highX - lowX) >> shift) >= std::min(n, kMostColumns)) shift++;
  const int32_t columns = int32_t((highX - lowX) >> shift) + 1;
  int32_t first[kMostColumns + 1];  // where each column's events go
  std::fill(first, first + columns + 1, 0);
  // A key less the least x's lowest key, shifted past its y half: the column.
  const int64_t base = lowX * 4294967296LL;
  const int32_t columnShift = 32 + shift;
  for (int32_t i = 0; i < n; i++) first[((e[i].key - base) >> columnShift) + 1]++;
  for (int32_t c = 1; c <= columns; c++) first[c] += first[c - 1];
  spare.Reserve(n);
  OLEVENT* s = &spare[1];
  for (int32_t i = 0; i < n; i++) s[first[(e[i].key - base) >> columnShift]++] = e[i];
  // Back in place, each moved back past the events before it that are
  // greater.
  int64_t budget = 4 * int64_t(n);
  int32_t i = 0;
  for (; i < n && budget >= 0; i++) {
    const OLEVENT moving = s[i];
    int32_t j = i;
    for (; j > 0 && moving.key < e[j - 1].key; j--) e[j] = e[j - 1];
    e[j] = moving;
    budget -= i - j;
  }
  if (i < n) {
    std::copy(s + i, s + n, e + i);
    Sort();
    return;
  }
  sortedCount = queued.count;
}

int32_t CompareEdges(const OLEDGE* a, const OLEDGE* b) {
  const Vec d = Delta(b->start, b->end);
  const int32_t s = Sign(Cross(d, Delta(b->start, a->start)));
  if (s != 0) return s;
  return Sign(Cross(d, Delta(b->start, a->end)));
}

void OVERLAP::SplitAll() {
  int64_t events = 0;
  for (int32_t pass = 0;; pass++) {
    const int64_t before = splitCount;
    FindIntersections();
    events += eventCount;
    if (splitCount == before || pass == 15 || NothingToCut()) break;
    // Every edge that took part waits on the second queue, sorted by its
    // start: queue it again.
    secondEvents.Sort();
    for (int32_t i = secondEvents.next; i <= secondEvents.queued.count; i++) {
      OLEDGE* e = secondEvents.queued[i].edge;
      e->flags = uint8_t((e->flags | OLEDGE_START_PENDING) & ~OLEDGE_END_SCHEDULED);
      this->events.Queue(OverlapKey(e->start), e);
    }
    secondEvents.Empty();
  }
  eventCount = events;
}

bool OVERLAP::NothingToCut() {
  // A pass cuts only edges it finds beside each other, and only where their
  // boxes meet; if no pair whose boxes meet would be cut, the pass would
  // change nothing. Edges sorted by their start (their lower x) meet only
  // those that start within their x span. Long runs of edges that share an
  // x span would make this slower than a pass: past a budget, run the pass.
  secondEvents.Sort();
  const int32_t n = secondEvents.queued.count - secondEvents.next + 1;
  boxes.Empty();
  OLEDGEBOX* box = boxes.Extend(n);
  // Each box's start x and y span in columns, for tests of eight boxes at
  // once; eight boxes starting beyond every x end each column.
  boxSpans.Empty();
  int32_t* startX = boxSpans.Extend(3 * (n + 8));
  int32_t* bottoms = startX + n + 8;
  int32_t* tops = bottoms + n + 8;
  for (int32_t i = 0; i < n; i++) {
    const OLEDGE* e = secondEvents.queued[secondEvents.next + i].edge;
    box[i] = {e->start, e->end, e};
    startX[i] = e->start.x;
    // Its y span, without a branch on whether it falls.
    const int32_t dy = e->end.y - e->start.y, falling = dy & -int32_t(dy < 0);
    bottoms[i] = e->start.y + falling;
    tops[i] = e->end.y - falling;
  }
  for (int32_t i = n; i < n + 8; i++) startX[i] = bottoms[i] = tops[i] = INT32_MAX;
  int64_t budget = 64 * int64_t(n) + 4096;
  for (int32_t i = 0; i < n; i++) {
    const OLPOINT end = box[i].end;
    int32_t j = i + 1;
    for (;;) {
      // Of boxes j to j + 7: those that start beyond this one's x span (a
      // run at the end, as starts are sorted) and those that meet it.
      const uint32_t beyond = BeyondMask(startX + j, end.x) | BeyondMask(startX + j + 4, end.x) << 4;
      uint32_t met = (MeetMask(bottoms + j, tops + j, bottoms[i], tops[i]) |
                      MeetMask(bottoms + j + 4, tops + j + 4, bottoms[i], tops[i]) << 4) & ~beyond & 0xFFu;
      for (; met != 0; met &= met - 1) {
        // An edge that starts where this one ends (mostly the next along
        // its contour) is settled with it whatever their directions.
        const OLEDGEBOX& other = box[j + __builtin_ctz(met)];
        if (!(other.start == end) && !PairSettled(&box[i], &other)) return false;
      }
      if (beyond != 0) {
        j += __builtin_ctz(beyond);
        break;
      }
      j += 8;
    }
    budget -= j - i;
    if (budget < 0) return false;
  }
  return true;
}

namespace {

// Puts e in the gap at place when it belongs there, testing its new
// neighbours; false (nothing done) when it does not. Inline: the sweep's
// common step (almost every vertex) takes it.
inline bool Replace(OVERLAP& engine, int32_t place, OLEDGE* e) {
  // Where InsertActive would stop: not above the edge below, above the
  // edge above.
  OLLIST<OLEDGE*>& active = engine.active;
  if (place > 1 && CompareEdges(e, active[place - 1]) > 0) return false;
  if (place < active.count && CompareEdges(e, active[place + 1]) <= 0) return false;
  active[place] = e;
  e->index = place;
  engine.TestNewNeighbours(place);
  return true;
}

void ClearActiveTree(OVERLAP& engine) {
  engine.activeTree = false;
  engine.nodes.Empty();
  engine.pairs.Empty();
  engine.root = 0;
  engine.freeNode = 0;
}

}  // namespace

void OVERLAP::FindIntersections() {
  sweepKey = std::numeric_limits<int64_t>::min();
  active.Empty();
  ClearActiveTree(*this);
  secondEvents.Empty();
  finishedEnds.Empty();
  endedCount = 0;
  eventCount = 0;
  int64_t limit = eventLimit;
  if (limit <= 0) {
    // Each crossing adds a few events; no outline comes near edges squared.
    const int64_t edges = allEdges.count + 1;
    limit = edges < (int64_t(1) << 28) ? 65536 + 8 * edges * edges
                                       : std::numeric_limits<int64_t>::max();
  }
  events.SortStarts();
  // The sorted start events are read in place (the sweep only pushes onto
  // the heap), and the counters kept in registers: the edges' flags are
  // bytes, and a store to them would make the compiler read every member
  // again.
  const OLEVENT* const queue = events.queued.items;
  const int32_t queueLast = events.queued.count;
  int32_t next = events.next;
  int64_t counted = 0;
  for (;;) {
    int64_t key;
    if (next <= queueLast) {
      key = queue[next].key;
      if (events.count != 0 && events.items[1].key < key) key = events.items[1].key;
    } else if (events.count != 0) {
      key = events.items[1].key;
    } else {
      break;
    }
    sweepKey = key;
    restart.Empty();
    ending.Empty();
    auto take = [&](OLEDGE* e) {
      if (++counted > limit) {
        events.next = next;
        eventCount = counted;
        throw OVERLAP_TOO_MANY_EVENTS;
      }
      const uint8_t flags = e->flags;
      if (flags & OLEDGE_START_PENDING) {
        e->flags = uint8_t((flags & ~OLEDGE_START_PENDING) | OLEDGE_END_SCHEDULED);
        if (!(flags & OLEDGE_END_SCHEDULED)) events.Push(OverlapKey(e->end), e);
        secondEvents.queued.Add({0, e});
        e->started = secondEvents.queued.count;
        restart.Add(e);
      } else {
        ending.Add(e);
      }
    };
    // Taken as PopAt takes them: the queue's events at the key first (on a
    // tie with the heap's front), then the heap's. Once the queue's front is
    // past the key, or the heap's front below it, PopAt takes no more from
    // the queue in this step.
    while (next <= queueLast && queue[next].key == key &&
           (events.count == 0 || key <= events.items[1].key))
      take(queue[next++].edge);
    while (events.count != 0 && events.items[1].key == key) take(events.PopHeap());
    if (!activeTree && active.count > treeFrom) MakeActiveTree();
    if (activeTree) {
      treeSteps++;
      TreeStep(key);
      continue;
    }
    int32_t inserted = 0;  // restart edges already in the active list
    // An active edge knows its place in the active list; only where one
    // does not stand there are all active edges searched.
    auto stands = [&](const OLEDGE* f) {
      const int32_t i = f->index;
      return i >= 1 && i <= active.count && active[i] == f && OverlapKey(f->end) == key;
    };
    auto finish = [&](int32_t i) {
      OLEDGE* f = active[i];
      f->flags |= OLEDGE_START_PENDING;
      secondEvents.queued[f->started].key = OverlapKey(f->start);
      f->index = ++endedCount;
      finishedEnds.Queue(key, f);  // it ends here
      active[i] = nullptr;
    };
    if (ending.count == 1 && restart.count == 1 && stands(ending[1])) {
      // Along a contour one edge ends where the next starts: where that one
      // belongs in the ended one's place, it takes the place without
      // moving the others.
      // (Edges its tests take out to start again follow it in restart.)
      const int32_t i = ending[1]->index;
      finish(i);
      if (Replace(*this, i, restart[1])) inserted = 1;
      else CompactActive(i);
    } else if (ending.count > 0) {
      int32_t firstGap = 0;
      bool searched = false;
      for (int32_t k = 1; k <= ending.count; k++) {
        const OLEDGE* f = ending[k];
        if (stands(f)) {
          const int32_t i = f->index;
          finish(i);
          if (firstGap == 0 || i < firstGap) firstGap = i;
        } else if (!searched) {
          searched = true;
          for (int32_t j = 1; j <= active.count; j++) {
            if (active[j] != nullptr && OverlapKey(active[j]->end) == key) {
              finish(j);
              if (firstGap == 0 || j < firstGap) firstGap = j;
            }
          }
        }
      }
      if (firstGap > 0) CompactActive(firstGap);
    }
    for (int32_t i = inserted + 1; i <= restart.count; i++) InsertActive(restart[i]);
  }
  events.next = next;
  eventCount = counted;
  restart.Empty();
  events.Empty();
  active.Empty();
  ClearActiveTree(*this);
  QueueEndedByStart();
}

void OVERLAP::QueueEndedByStart() {
  // Sorted by key, then by the order of ending (each ended edge's index),
  // as a stable sort of the edges in the order they ended would give them.
  const int32_t n = secondEvents.queued.count;
  if (n == 0) return;
  OLEVENT* e = &secondEvents.queued[1];
  auto before = [](const OLEVENT& a, const OLEVENT& b) {
    return a.key < b.key || (a.key == b.key && a.edge->index < b.edge->index);
  };
  // Out of place are the pieces a cut moved behind the sweep and, among
  // edges that start together, those that ended in another order: each is
  // moved back, within a budget of moves.
  int64_t budget = 4 * int64_t(n);
  for (int32_t i = 1; i < n && budget >= 0; i++) {
    if (!before(e[i], e[i - 1])) continue;
    const OLEVENT moving = e[i];
    int32_t j = i;
    for (; j > 0 && before(moving, e[j - 1]); j--) e[j] = e[j - 1];
    e[j] = moving;
    budget -= i - j;
  }
  if (budget < 0) {
    // Past the budget: in the order of ending, then the stable sort.
    OLEVENT* ended = secondEvents.spare.Extend(n);
    for (int32_t i = 0; i < n; i++) ended[e[i].edge->index - 1] = e[i];
    std::copy(ended, ended + n, e);
    secondEvents.spare.Empty();
    secondEvents.sortedCount = 0;
    secondEvents.Sort();
    return;
  }
  secondEvents.sortedCount = n;
}

namespace {

// A pair of neighbours just tested and left in place, lower edge first:
// neither needs testing against the other again until one is cut.
int32_t Tested(OLEDGE* lower, OLEDGE* upper) {
  lower->moved &= uint8_t(~OLEDGE_MOVED_UPPER);
  upper->moved &= uint8_t(~OLEDGE_MOVED_LOWER);
  return 0;
}

// Whether either edge lies wholly below the other: each end of one below
// each end of the other. Without a branch (the compiler branches on
// std::min and std::max here), as no predictor foresees the answer.
bool ApartInY(const OLEDGE* a, const OLEDGE* b) {
  const int32_t aBelow = int32_t(a->start.y < b->start.y) & int32_t(a->start.y < b->end.y) &
                         int32_t(a->end.y < b->start.y) & int32_t(a->end.y < b->end.y);
  const int32_t bBelow = int32_t(b->start.y < a->start.y) & int32_t(b->start.y < a->end.y) &
                         int32_t(b->end.y < a->start.y) & int32_t(b->end.y < a->end.y);
  return (aBelow | bBelow) != 0;
}

// IntersectNeighbours, its common case (boxes apart) where it is called.
inline int32_t Neighbours(OVERLAP& engine, int32_t i) {
  OLEDGE* a = engine.active[i];
  OLEDGE* b = engine.active[i + 1];
  // Edges whose boxes do not meet share nothing (an edge starts at its
  // lower x).
  if (a->end.x < b->start.x || b->end.x < a->start.x || ApartInY(a, b)) return Tested(a, b);
  return engine.CutNeighbours(i, a, b);
}

}  // namespace

void OVERLAP::InsertActive(OLEDGE* e) {
  active.Append();
  int32_t place = active.count;
  while (place > 1 && CompareEdges(e, active[place - 1]) > 0) {
    active[place] = active[place - 1];
    active[place]->index = place;
    place--;
  }
  active[place] = e;
  e->index = place;
  TestNewNeighbours(place);
}

void OVERLAP::TestNewNeighbours(int32_t place) {
  int32_t removed = 0;
  if (place > 1) removed |= Neighbours(*this, place - 1);
  if (active[place] != nullptr && place < active.count) removed |= Neighbours(*this, place);
  if (removed) CompactActive(place > 1 ? place - 1 : 1);
}

void OVERLAP::CompactActive(int32_t firstGap) {
  // A pair that was neighbours before and has been tested since either
  // edge was last cut would give the same answer again.
  int32_t to = firstGap - 1;
  int32_t lowerFrom = firstGap - 1;  // where the edge now below the next one came from; -1: not known
  for (int32_t from = firstGap; from <= active.count; from++) {
    OLEDGE* e = active[from];
    if (e == nullptr) continue;
    to++;
    const bool met = lowerFrom != from - 1;
    lowerFrom = from;
    if (to == from) continue;
    active[from] = nullptr;
    active[to] = e;
    e->index = to;
    if (to > 1 && (met || (e->moved & OLEDGE_MOVED_LOWER) || (active[to - 1]->moved & OLEDGE_MOVED_UPPER)) &&
        Neighbours(*this, to - 1)) {
      to -= 2;
      lowerFrom = -1;
    }
  }
  active.count = to;
}

void OVERLAP::FinishNode(int32_t x, int64_t key) {
  // As the list's step finishes an edge.
  OLEDGE* f = nodes[x].edge;
  f->flags |= OLEDGE_START_PENDING;
  secondEvents.queued[f->started].key = OverlapKey(f->start);
  f->index = ++endedCount;
  finishedEnds.Queue(key, f);
}

void OVERLAP::TreeStep(int64_t key) {
  // The list's step on the tree: the edges that end here are taken out,
  // those that start here put in, each pair of new neighbours tested.
  auto stands = [&](const OLEDGE* f) {
    const int32_t i = f->index;
    return i >= 1 && i <= nodes.count && nodes[i].edge == f && OverlapKey(f->end) == key;
  };
  int32_t inserted = 0;
  if (ending.count == 1 && restart.count == 1 && stands(ending[1])) {
    // One edge ends where the next starts: where that one belongs in the
    // ended one's place, it takes the node.
    const int32_t x = ending[1]->index;
    OLEDGE* e = restart[1];
    const int32_t before = nodes[x].before, after = nodes[x].after;
    FinishNode(x, key);
    if ((before == 0 || CompareEdges(e, nodes[before].edge) <= 0) &&
        (after == 0 || CompareEdges(e, nodes[after].edge) > 0)) {
      nodes[x].edge = e;
      e->index = x;
      if (after != 0) NotePair(x, after);
      if (before != 0) NotePair(before, x);
      inserted = 1;
    } else {
      RemoveNode(x);
    }
    TestPairs();
  } else if (ending.count > 0) {
    bool searched = false;
    for (int32_t k = 1; k <= ending.count; k++) {
      const OLEDGE* f = ending[k];
      if (stands(f)) {
        const int32_t x = f->index;
        FinishNode(x, key);
        RemoveNode(x);
      } else if (!searched) {
        searched = true;
        int32_t x = root;
        while (x != 0 && nodes[x].left != 0) x = nodes[x].left;
        while (x != 0) {
          const int32_t after = nodes[x].after;
          if (OverlapKey(nodes[x].edge->end) == key) {
            FinishNode(x, key);
            RemoveNode(x);
          }
          x = after;
        }
      }
    }
    TestPairs();
  }
  // (Edges the tests take out to start again follow in restart.)
  for (int32_t i = inserted + 1; i <= restart.count; i++) {
    InsertNode(restart[i]);
    TestPairs();
  }
}

void OVERLAP::MakeActiveTree() {
  // The list is in order: each node joins after the last, which has
  // nothing after it, and rises by its priority.
  nodes.Empty();
  pairs.Empty();
  root = 0;
  freeNode = 0;
  int32_t last = 0;
  for (int32_t k = 1; k <= active.count; k++) {
    OLEDGE* e = active[k];
    const int32_t x = NewNode(e);
    e->index = x;
    if (last == 0) {
      root = x;
    } else {
      nodes[last].right = x;
      nodes[x].parent = last;
      nodes[x].before = last;
      nodes[last].after = x;
      RotateUp(x);
    }
    last = x;
  }
  // Neighbours one of which has been cut since they were last tested wait
  // for the list's next closing of gaps: the tree tests them now.
  for (int32_t k = active.count - 1; k >= 1; k--)
    if ((active[k]->moved & OLEDGE_MOVED_UPPER) || (active[k + 1]->moved & OLEDGE_MOVED_LOWER))
      NotePair(active[k]->index, active[k + 1]->index);
  active.Empty();
  activeTree = true;
  TestPairs();
}

int32_t OVERLAP::NewNode(OLEDGE* e) {
  int32_t x = freeNode;
  if (x != 0) freeNode = nodes[x].after;
  else x = nodes.count + 1, nodes.Extend(1);
  // xorshift: priorities need only look random.
  nodeSeed ^= nodeSeed << 13;
  nodeSeed ^= nodeSeed >> 17;
  nodeSeed ^= nodeSeed << 5;
  nodes[x] = {e, 0, 0, 0, 0, 0, nodeSeed};
  return x;
}

void OVERLAP::RotateUp(int32_t x) {
  // While above its parent by priority, x takes the parent's place.
  while (nodes[x].parent != 0 && nodes[x].priority < nodes[nodes[x].parent].priority) Rotate(x);
}

void OVERLAP::Rotate(int32_t x) {
  // x takes its parent's place, the parent becoming its child; the order
  // stays.
  OLNODE* const n = nodes.items;
  {
    const int32_t p = n[x].parent, g = n[p].parent;
    if (n[p].left == x) {
      n[p].left = n[x].right;
      if (n[x].right != 0) n[n[x].right].parent = p;
      n[x].right = p;
    } else {
      n[p].right = n[x].left;
      if (n[x].left != 0) n[n[x].left].parent = p;
      n[x].left = p;
    }
    n[p].parent = x;
    n[x].parent = g;
    if (g == 0) root = x;
    else if (n[g].left == p) n[g].left = x;
    else n[g].right = x;
  }
}

void OVERLAP::InsertNode(OLEDGE* e) {
  const int32_t x = NewNode(e);
  e->index = x;
  if (root == 0) {
    root = x;
    return;
  }
  // Down to where InsertActive would stop: before the edges e lies above.
  OLNODE* n = nodes.items;
  int32_t at = root;
  bool left;
  for (;;) {
    left = CompareEdges(e, n[at].edge) > 0;
    const int32_t child = left ? n[at].left : n[at].right;
    if (child == 0) break;
    at = child;
  }
  n[x].parent = at;
  if (left) {
    n[at].left = x;
    n[x].after = at;
    n[x].before = n[at].before;
  } else {
    n[at].right = x;
    n[x].before = at;
    n[x].after = n[at].after;
  }
  if (n[x].before != 0) n[n[x].before].after = x;
  if (n[x].after != 0) n[n[x].after].before = x;
  RotateUp(x);
  if (n[x].after != 0) NotePair(x, n[x].after);
  if (n[x].before != 0) NotePair(n[x].before, x);
}

void OVERLAP::RemoveNode(int32_t x) {
  OLNODE* const n = nodes.items;
  // Down below both children by rotations, then out.
  while (n[x].left != 0 && n[x].right != 0) {
    const int32_t l = n[x].left, r = n[x].right;
    Rotate(n[l].priority < n[r].priority ? l : r);
  }
  const int32_t child = n[x].left != 0 ? n[x].left : n[x].right;
  const int32_t p = n[x].parent;
  if (child != 0) n[child].parent = p;
  if (p == 0) root = child;
  else if (n[p].left == x) n[p].left = child;
  else n[p].right = child;
  const int32_t before = n[x].before, after = n[x].after;
  if (before != 0) n[before].after = after;
  if (after != 0) n[after].before = before;
  n[x].edge = nullptr;
  n[x].after = freeNode;
  freeNode = x;
  if (before != 0 && after != 0) NotePair(before, after);
}

void OVERLAP::NotePair(int32_t lower, int32_t upper) {
  pairs.Add({lower, upper, nodes[lower].edge, nodes[upper].edge});
}

void OVERLAP::TestPairs() {
  while (pairs.count > 0) {
    const OLPAIR q = pairs[pairs.count--];
    if (nodes[q.lower].edge != q.lowerEdge || nodes[q.upper].edge != q.upperEdge ||
        nodes[q.lower].after != q.upper)
      continue;
    TestNodes(q.lower, q.upper);
  }
}

namespace {

// The crossing rule on the lines through s1 along d1 and s2 along d2
// (not parallel), for edges a and b near them.
template <class E>
bool CrossingOfLines(const E* a, const E* b, const OLPOINT& s1, const Vec& d1, const OLPOINT& s2,
                     const Vec& d2, OLPOINT* p) {
  // The common part of the edges' boxes: a crossing lies in it.
  const int32_t lowX = std::max(std::min(a->start.x, a->end.x), std::min(b->start.x, b->end.x));
  const int32_t highX = std::min(std::max(a->start.x, a->end.x), std::max(b->start.x, b->end.x));
  const int32_t lowY = std::max(std::min(a->start.y, a->end.y), std::min(b->start.y, b->end.y));
  const int32_t highY = std::min(std::max(a->start.y, a->end.y), std::max(b->start.y, b->end.y));
  if (lowX > highX || lowY > highY) return false;
  const int64_t den = Cross(d1, d2);
  const int64_t c1 = int64_t(s1.x) * d1.y - int64_t(s1.y) * d1.x;
  const int64_t c2 = int64_t(s2.x) * d2.y - int64_t(s2.y) * d2.x;
  const geom::Wide nx = geom::Wide(d1.x) * c2 - geom::Wide(d2.x) * c1;
  const geom::Wide ny = geom::Wide(d1.y) * c2 - geom::Wide(d2.y) * c1;
  const double ex = double(nx) / double(den), ey = double(ny) / double(den);
  // The point taken below is within a unit of the lines' crossing and
  // must lie in both boxes; a crossing two units or more outside their
  // common part needs no exact division (the estimate is far closer than
  // that for any crossing near the grid).
  if (!(ex >= lowX - 2.0 && ex <= highX + 2.0 && ey >= lowY - 2.0 && ey <= highY + 2.0))
    return false;
  int64_t px = RoundQuotient(nx, den);
  int64_t py = RoundQuotient(ny, den);
  // A crossing within a unit of an end point of either edge goes to that
  // end point: rounding it elsewhere would bend the other edge across the
  // edges that meet there.
  double nearest = 1.0;
  for (const OLPOINT& q : {a->start, a->end, b->start, b->end}) {
    const double dx = std::abs(ex - q.x), dy = std::abs(ey - q.y);
    if (dx < 1.0 && dy < 1.0 && std::max(dx, dy) < nearest) {
      nearest = std::max(dx, dy);
      px = q.x;
      py = q.y;
    }
  }
  if (!Between(px, a->start.x, a->end.x) || !Between(px, b->start.x, b->end.x) ||
      !Between(py, a->start.y, a->end.y) || !Between(py, b->start.y, b->end.y))
    return false;
  *p = OLPOINT{int32_t(px), int32_t(py)};
  return true;
}

const OLEDGE* LineOf(const OLEDGE* e) { return e; }
const OLEDGE* LineOf(const OLEDGEBOX* b) { return b->edge; }

template <class E>
bool Crossing(const E* a, const E* b, OLPOINT* p) {
  // Taken on the lines the edges were cut from as the sweeps began, so
  // that the cuts rounded to the grid, each bending its edge a little, do
  // not add up along a line cut many times; where those lines find no
  // point in both edges' boxes (or are parallel), on the edges themselves,
  // so that edges that cross are always cut.
  const OLEDGE* const la = LineOf(a);
  const OLEDGE* const lb = LineOf(b);
  const bool cut = !(la->lineStart == a->start && la->lineEnd == a->end && lb->lineStart == b->start &&
                     lb->lineEnd == b->end);
  if (cut) {
    const Vec d1 = Delta(la->lineStart, la->lineEnd);
    const Vec d2 = Delta(lb->lineStart, lb->lineEnd);
    if (Cross(d1, d2) != 0 && CrossingOfLines(a, b, la->lineStart, d1, lb->lineStart, d2, p)) return true;
  }
  return CrossingOfLines(a, b, a->start, Delta(a->start, a->end), b->start, Delta(b->start, b->end), p);
}

}  // namespace

bool OverlapCrossing(const OLEDGE* a, const OLEDGE* b, OLPOINT* p) { return Crossing(a, b, p); }

bool CrossingAtCommonEnd(const OLEDGE* a, const OLEDGE* b) {
  return FarApart(a, Delta(a->start, a->end), b, Delta(b->start, b->end)) || AtCommonEnd(a, b);
}

int32_t OVERLAP::IntersectNeighbours(int32_t i) { return Neighbours(*this, i); }

int32_t OVERLAP::CutNeighbours(int32_t i, OLEDGE* a, OLEDGE* b) {
  const Vec d1 = Delta(a->start, a->end);
  const Vec d2 = Delta(b->start, b->end);
  if (Cross(d1, d2) != 0) {
    // Lines through a common end point cross exactly there: nothing to cut.
    if (a->start == b->start || a->start == b->end || a->end == b->start || a->end == b->end)
      return Tested(a, b);
    OLPOINT p;
    if (FarApart(a, d1, b, d2) || !Crossing(a, b, &p)) return Tested(a, b);
    int32_t split = 0;
    if (!(p == a->start) && !(p == a->end)) {
      a = SplitEdge(a, p);
      split = 1;
    }
    if (!(p == b->start) && !(p == b->end)) {
      b = SplitEdge(b, p);
      split = 1;
    }
    if (!split) return Tested(a, b);
    if (CompareEdges(a, b) < 0) {
      restart.Add(a);
      restart.Add(b);
      active[i] = nullptr;
      active[i + 1] = nullptr;
      return 1;
    }
    active[i] = a;
    active[i + 1] = b;
    a->index = i;
    b->index = i + 1;
    return Tested(a, b);
  }
  if (Cross(Delta(b->start, a->start), d1) != 0) return Tested(a, b);
  // One line: the common part becomes a piece of each.
  if (OverlapKey(a->start) < OverlapKey(b->start)) a = SplitEdge(a, b->start);
  else if (OverlapKey(a->start) > OverlapKey(b->start)) b = SplitEdge(b, a->start);
  if (OverlapKey(a->end) > OverlapKey(b->end)) a = SplitEdge(a, b->end);
  else if (OverlapKey(a->end) < OverlapKey(b->end)) b = SplitEdge(b, a->end);
  active[i] = a;
  active[i + 1] = b;
  a->index = i;
  b->index = i + 1;
  return Tested(a, b);
}

void OVERLAP::TestNodes(int32_t lower, int32_t upper) {
  // CutNeighbours on two nodes: a cut piece is tested again against its
  // other neighbour at once.
  OLEDGE* a = nodes[lower].edge;
  OLEDGE* b = nodes[upper].edge;
  if (a->end.x < b->start.x || b->end.x < a->start.x || ApartInY(a, b)) {
    Tested(a, b);
    return;
  }
  const OLEDGE* const oldA = a;
  const OLEDGE* const oldB = b;
  const OLPOINT aStart = a->start, aEnd = a->end, bStart = b->start, bEnd = b->end;
  const Vec d1 = Delta(a->start, a->end);
  const Vec d2 = Delta(b->start, b->end);
  if (Cross(d1, d2) != 0) {
    if (a->start == b->start || a->start == b->end || a->end == b->start || a->end == b->end) {
      Tested(a, b);
      return;
    }
    OLPOINT p;
    if (FarApart(a, d1, b, d2) || !Crossing(a, b, &p)) {
      Tested(a, b);
      return;
    }
    bool split = false;
    if (!(p == a->start) && !(p == a->end)) {
      a = SplitEdge(a, p);
      split = true;
    }
    if (!(p == b->start) && !(p == b->end)) {
      b = SplitEdge(b, p);
      split = true;
    }
    if (!split) {
      Tested(a, b);
      return;
    }
    if (CompareEdges(a, b) < 0) {
      restart.Add(a);
      restart.Add(b);
      nodes[lower].edge = a;
      nodes[upper].edge = b;
      RemoveNode(lower);
      RemoveNode(upper);
      return;
    }
  } else {
    if (Cross(Delta(b->start, a->start), d1) != 0) {
      Tested(a, b);
      return;
    }
    // One line: the common part becomes a piece of each.
    if (OverlapKey(a->start) < OverlapKey(b->start)) a = SplitEdge(a, b->start);
    else if (OverlapKey(a->start) > OverlapKey(b->start)) b = SplitEdge(b, a->start);
    if (OverlapKey(a->end) > OverlapKey(b->end)) a = SplitEdge(a, b->end);
    else if (OverlapKey(a->end) < OverlapKey(b->end)) b = SplitEdge(b, a->end);
  }
  nodes[lower].edge = a;
  nodes[upper].edge = b;
  a->index = lower;
  b->index = upper;
  Tested(a, b);
  // A piece whose ends moved meets its other neighbour anew.
  const bool aMoved = a != oldA || !(a->start == aStart) || !(a->end == aEnd);
  const bool bMoved = b != oldB || !(b->start == bStart) || !(b->end == bEnd);
  if (aMoved && nodes[lower].before != 0) NotePair(nodes[lower].before, lower);
  if (bMoved && nodes[upper].after != 0) NotePair(upper, nodes[upper].after);
}

OLEDGE* OVERLAP::SplitEdge(OLEDGE* e, const OLPOINT& p) {
  // A cut at an end would make an empty piece.
  if (p == e->start || p == e->end) return e;
  OLEDGE* n = static_cast<OLEDGE*>(edgePool.Alloc(int32_t(sizeof(OLEDGE))));
  *n = *e;
  n->moved = OLEDGE_MOVED_LOWER | OLEDGE_MOVED_UPPER;
  e->moved = OLEDGE_MOVED_LOWER | OLEDGE_MOVED_UPPER;
  splitCount++;
  allEdges.Add(n);
  double a = 0.0;
  const bool curved = (e->flags & (OLEDGE_CURVE | OLEDGE_SPLINE)) != 0;
  if (curved) {
    const Vec d = Delta(e->start, e->end);
    const Vec q = Delta(e->start, p);
    const double b = double(q.x * d.x + q.y * d.y) / double(d.x * d.x + d.y * d.y);
    a = (1.0 - b) * e->t0 + b * e->t1;
    n->t1 = a;
  }
  n->end = p;
  n->flags &= uint8_t(~(OLEDGE_LAST | OLEDGE_END_SCHEDULED));
  if (OverlapKey(n->end) < OverlapKey(n->start)) n->Flip();
  if (curved) e->t0 = a;
  e->start = p;
  e->flags &= uint8_t(~OLEDGE_FIRST);
  if (OverlapKey(e->end) < OverlapKey(e->start)) e->Flip();
  if (sweepKey < OverlapKey(n->end)) {
    // The piece up to the cut takes the edge's place among the started
    // edges; the edge starts again at the cut.
    secondEvents.queued[n->started].edge = n;
    n->flags |= OLEDGE_END_SCHEDULED;
    events.Push(OverlapKey(n->end), n);
    if (!(e->flags & OLEDGE_START_PENDING)) {
      e->flags |= OLEDGE_START_PENDING;
      events.Push(OverlapKey(e->start), e);
    }
    return n;
  }
  // The piece behind the sweep ends at once in the edge's place; the edge
  // goes on from the cut as if it had started there now.
  n->flags |= OLEDGE_START_PENDING;
  secondEvents.queued[n->started] = {OverlapKey(n->start), n};
  n->index = ++endedCount;
  finishedEnds.Queue(OverlapKey(n->end), n);
  secondEvents.queued.Add({0, e});
  e->started = secondEvents.queued.count;
  if (!(e->flags & OLEDGE_END_SCHEDULED)) {
    e->flags |= OLEDGE_END_SCHEDULED;
    events.Push(OverlapKey(e->end), e);
  }
  return e;
}

namespace {

// Whether the edge leaves the vertex in its ring's direction (in the second
// sweep END_SCHEDULED marks an edge that starts at the vertex).
bool GoesOut(const OLEDGE* e) {
  return ((e->flags & OLEDGE_END_SCHEDULED) != 0) != ((e->flags & OLEDGE_REVERSED) != 0);
}

// Links the two edges of a vertex, the lower one first.
void PairTwo(OLEDGE* lower, OLEDGE* upper) {
  const bool out = GoesOut(upper);
  if (GoesOut(lower) == out) throw OVERLAP_UNBALANCED_VERTEX;
  // Which way they link is chosen without a branch: no predictor foresees it
  // (a choice of two pointers the compiler may still branch on; an index
  // it does not).
  OLEDGE* const pair[2] = {upper, lower};
  OLEDGE* in = pair[int32_t(out)];
  OLEDGE* leaving = pair[1 - int32_t(out)];
  in->next = leaving;
  leaving->shared = 0;
}

}  // namespace

void OVERLAP::LinkAtVertices() {
  // The edges wait on the second queue by their starts; their ends are
  // sorted once beside them, and each vertex takes the edges that start
  // there, then those that end there.
  secondEvents.Sort();
  OLLIST<OLEVENT>& starts = secondEvents.queued;
  int32_t nextStart = secondEvents.next;
  if (starts.count - nextStart < 1) {
    secondEvents.Empty();
    finishedEnds.Empty();
    return;
  }
  // The first sweep's finishing order, where it holds these edges, is
  // nearly sorted by the ends already.
  OLHEAP* byEnd = &finishedEnds;
  if (finishedEnds.queued.count - finishedEnds.next != starts.count - nextStart) {
    byEnd = &events;
    events.Empty();
    for (int32_t i = nextStart; i <= starts.count; i++)
      events.Queue(OverlapKey(starts[i].edge->end), starts[i].edge);
  }
  byEnd->Sort();
  OLLIST<OLEVENT>& ends = byEnd->queued;
  int32_t nextEnd = byEnd->next;
  // Past the end of each list a key above every vertex's, so that the walk
  // along them need not test where they end.
  constexpr OLEVENT kPastLast{INT64_MAX, nullptr};
  starts.Reserve(starts.count + 1);
  starts[starts.count + 1] = kPastLast;
  ends.Reserve(ends.count + 1);
  ends[ends.count + 1] = kPastLast;
  OLLIST<OLEDGE*>& v = active;
  OLLIST<OLEDGE*>& ending = restart;
  // The edges are taken by their starts in an order far from the one they
  // lie in memory in: each is asked for a few vertices ahead.
  constexpr int32_t kAhead = 6;
  // Every edge ends after it starts: the last vertex is an end.
  while (nextEnd <= ends.count) {
    if (nextStart + kAhead <= starts.count) __builtin_prefetch(&starts[nextStart + kAhead].edge->flags, 1);
    const int64_t startKey = starts[nextStart].key, endKey = ends[nextEnd].key;
    // Most vertices join one edge that ends there to one that starts there:
    // no ordering to do.
    if (startKey == endKey && starts[nextStart + 1].key != startKey && ends[nextEnd + 1].key != startKey) {
      OLEDGE* lower = starts[nextStart++].edge;
      OLEDGE* upper = ends[nextEnd++].edge;
      lower->flags = uint8_t((lower->flags & ~OLEDGE_START_PENDING) | OLEDGE_END_SCHEDULED);
      lower->index = 1;
      upper->flags &= uint8_t(~OLEDGE_END_SCHEDULED);
      PairTwo(lower, upper);
      continue;
    }
    const int64_t key = std::min(startKey, endKey);
    v.Empty();
    ending.Empty();
    for (; starts[nextStart].key == key; nextStart++) {
      OLEDGE* e = starts[nextStart].edge;
      e->flags = uint8_t((e->flags & ~OLEDGE_START_PENDING) | OLEDGE_END_SCHEDULED);
      const Vec d = Delta(e->start, e->end);
      v.Append();
      int32_t place = v.count;
      while (place > 1 && Cross(d, Delta(v[place - 1]->start, v[place - 1]->end)) < 0) {
        v[place] = v[place - 1];
        place--;
      }
      v[place] = e;
    }
    for (; ends[nextEnd].key == key; nextEnd++) {
      OLEDGE* e = ends[nextEnd].edge;
      e->flags &= uint8_t(~OLEDGE_END_SCHEDULED);
      const Vec d = Delta(e->start, e->end);
      ending.Append();
      int32_t place = ending.count;
      while (place > 1) {
        const OLEDGE* f = ending[place - 1];
        const int64_t c = Cross(d, Delta(f->start, f->end));
        if (c > 0 || (c == 0 && f->index > e->index)) break;
        ending[place] = ending[place - 1];
        place--;
      }
      ending[place] = e;
    }
    for (int32_t i = 1; i <= v.count; i++) v[i]->index = i;
    for (int32_t i = 1; i <= ending.count; i++) v.Add(ending[i]);
    PairAtVertex();
  }
  v.Empty();
  ending.Empty();
  events.Empty();
  secondEvents.Empty();
  finishedEnds.Empty();
}

void OVERLAP::PairAtVertex() {
  OLLIST<OLEDGE*>& v = active;
  const auto goesOut = GoesOut;
  if (v.count == 2) {  // one edge in, one out
    PairTwo(v[1], v[2]);
    v.Empty();
    return;
  }
  int32_t out = 0;
  const uint8_t shared = v.count > 2 ? 1 : 0;
  for (int32_t i = 1; i <= v.count; i++) {
    if (goesOut(v[i])) {
      out++;
      v[i]->shared = shared;
    }
  }
  // Every input contour is closed, so every vertex has as many edges in as
  // out; anything else means lost edges, and the rings would be wrong.
  if (out * 2 != v.count) throw OVERLAP_UNBALANCED_VERTEX;
  auto link = [&](int32_t lower, int32_t upper) {
    if (goesOut(v[upper])) v[lower]->next = v[upper];
    else v[upper]->next = v[lower];
    v[lower] = nullptr;
    v[upper] = nullptr;
  };
  // Coincident edges running opposite ways cancel: each is paired with the
  // other, so that two outlines sharing an edge are joined across it.
  int32_t paired = 0;
  for (int32_t i = 1; i < v.count; i++) {
    const OLEDGE* a = v[i];
    const OLEDGE* b = v[i + 1];
    if (a == nullptr || b == nullptr || goesOut(a) == goesOut(b)) continue;
    if (((a->flags ^ b->flags) & OLEDGE_END_SCHEDULED) != 0) continue;  // one starts, one ends here
    if (Cross(Delta(a->start, a->end), Delta(b->start, b->end)) != 0) continue;
    link(i, i + 1);
    paired++;
    i++;
  }
  if (paired > 0) {
    int32_t to = 0;
    for (int32_t from = 1; from <= v.count; from++)
      if (v[from] != nullptr) v[++to] = v[from];
    v.count = to;
  }
  while (v.count > 1) {
    int32_t lowest = v.count + 1;
    int32_t i = v.count;
    while (i >= 2) {
      OLEDGE* upper = v[i];
      OLEDGE* lower = v[i - 1];
      if (goesOut(upper) != goesOut(lower)) {
        if (goesOut(upper)) lower->next = upper;
        else upper->next = lower;
        v[i] = nullptr;
        v[i - 1] = nullptr;
        lowest = i - 1;
        i -= 2;
      } else {
        i--;
      }
    }
    int32_t to = lowest - 1;
    for (int32_t from = lowest; from <= v.count; from++)
      if (v[from] != nullptr) v[++to] = v[from];
    v.count = to;
  }
  v.Empty();
}
