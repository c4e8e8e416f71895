// The engine's input and output: the collector of links, the lists, the
// edges a link makes and the pieces and links written back.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include "outline/overlap/overlap.h"

namespace {

OLPOINT Doubled(const OLPOINT& p) { return {p.x * 2, p.y * 2}; }
// Halved toward zero (internal -3 leaves as -1).
OLPOINT Halved(const OLPOINT& p) { return {p.x / 2, p.y / 2}; }

// The pooled records' constructors set every field (OLCONTOURLINKS through
// value-initialisation), so the pool need not zero them first.
template <class T, class... Args>
T* NewInPool(BLOCK_POOL* pool, Args&&... args) {
  void* memory = pool->AllocUnzeroed(int32_t(sizeof(T)));
  return new (memory) T(static_cast<Args&&>(args)...);
}

}  // namespace

// OLLIST

namespace {

// Lists at their first size (1024 items), kept per thread when their engine
// goes so that the next engine's lists take them: callers make an engine
// per run, and memory handed back to the system and taken again costs far
// more than the run's own work. At most kSpareCount buffers are kept; the
// releaser frees them when the thread ends (lists freed after that free
// their memory themselves).
constexpr int32_t kSpareCount = 16;

struct SpareLists {
  void* buffer[kSpareCount];
  size_t bytes[kSpareCount];
  int32_t count;  // -1 once the thread's spares are released
};

thread_local SpareLists spares{};

struct SpareReleaser {
  ~SpareReleaser() {
    for (int32_t i = 0; i < spares.count; i++) std::free(spares.buffer[i]);
    spares.count = -1;
  }
};

thread_local SpareReleaser releaser;

void* TakeSpare(size_t bytes) {
  (void)&releaser;  // the releaser exists once a spare can be kept
  for (int32_t i = spares.count - 1; i >= 0; i--) {
    if (spares.bytes[i] != bytes) continue;
    void* buffer = spares.buffer[i];
    spares.count--;
    spares.buffer[i] = spares.buffer[spares.count];
    spares.bytes[i] = spares.bytes[spares.count];
    return buffer;
  }
  return nullptr;
}

void GiveSpare(void* buffer, size_t bytes) {
  if (spares.count >= 0 && spares.count < kSpareCount) {
    (void)&releaser;
    spares.buffer[spares.count] = buffer;
    spares.bytes[spares.count] = bytes;
    spares.count++;
    return;
  }
  std::free(buffer);
}

}  // namespace

template <class T>
int32_t OLLIST<T>::Limit() {
  // (capacity + 1) items must fit in 32 bits of bytes.
  const uint64_t bytes = 0xFFFFFFFFull / sizeof(T);
  return int32_t(std::min<uint64_t>(bytes - 1, 0x7FFFFFFEull));
}

template <class T>
void OLLIST<T>::Grow(int64_t n) {
  const int32_t limit = Limit();
  if (capacity >= limit || n > limit) throw OVERLAP_LIST_FULL;
  // By half its size at least, so that a list that grows item by item to
  // many thousands is not copied at every step.
  const int64_t wanted = std::max<int64_t>(n, int64_t(capacity) + capacity / 2);
  const int32_t grown = int32_t(std::min<int64_t>((wanted + 1023) / 1024 * 1024, limit));
  void* memory = items == nullptr ? TakeSpare((size_t(grown) + 1) * sizeof(T)) : nullptr;
  if (memory == nullptr) memory = std::realloc(items, (size_t(grown) + 1) * sizeof(T));
  if (memory == nullptr) throw OVERLAP_NO_MEMORY;
  items = static_cast<T*>(memory);
  std::memset(static_cast<void*>(&items[0]), 0, sizeof(T));
  capacity = grown;
}

template <class T>
void OLLIST<T>::RemoveAll() {
  if (items != nullptr && capacity == 1024) GiveSpare(items, (size_t(capacity) + 1) * sizeof(T));
  else std::free(items);
  items = nullptr;
  count = 0;
  capacity = 0;
}

template class OLLIST<OLEDGE*>;
template class OLLIST<OLCONTOUR>;
template class OLLIST<OLCONTOUR*>;
template class OLLIST<OLEVENT>;
template class OLLIST<int32_t>;
template class OLLIST<OLEDGEBOX>;
template class OLLIST<OLNODE>;
template class OLLIST<OLPAIR>;
template class OLLIST<FLATTEN_SAMPLE>;
template class OLLIST<OVERLAP::OLFLATLINK>;
template class OLLIST<OVERLAP::OLCHAIN>;

namespace {

// Sorts events by key, stably, through a buffer of as many: least
// significant byte first over the key packed into as few bits as its x
// and y spans need. Keys stand for points (x in the high half, y + 2^31 in
// the low half) and internal coordinates span less than 2^23, so the packed
// key has at most 46 bits.
void RadixSort(OLEVENT* events, OLEVENT* buffer, int32_t n) {
  int64_t lowX = events[0].key >> 32, highX = lowX;
  uint32_t lowY = uint32_t(events[0].key), highY = lowY;
  for (int32_t i = 1; i < n; i++) {
    const int64_t x = events[i].key >> 32;
    const uint32_t y = uint32_t(events[i].key);
    lowX = std::min(lowX, x);
    highX = std::max(highX, x);
    lowY = std::min(lowY, y);
    highY = std::max(highY, y);
  }
  int32_t yBits = 0;
  while (yBits < 32 && (uint64_t(highY - lowY) >> yBits) != 0) yBits++;
  const uint64_t yMask = (uint64_t(1) << yBits) - 1;
  int32_t bits = yBits;
  while ((uint64_t(highX - lowX) >> (bits - yBits)) != 0) bits++;
  for (int32_t i = 0; i < n; i++) {
    const uint64_t x = uint64_t((events[i].key >> 32) - lowX);
    events[i].key = int64_t((x << yBits) | (uint32_t(events[i].key) - lowY));
  }
  // As few passes as digits of up to 11 bits allow, all counted at once;
  // few events take narrower digits, whose counts cost less to sum than a
  // pass over the events.
  int32_t widest = 11;
  while (widest > 6 && (int64_t(1) << (widest - 2)) > n) widest--;
  const int32_t passes = (bits + widest - 1) / widest;
  const int32_t digit = (bits + passes - 1) / passes;
  const uint64_t mask = (uint64_t(1) << digit) - 1;
  int32_t counts[8][2049];
  for (int32_t p = 0; p < passes; p++) std::fill(counts[p], counts[p] + mask + 2, 0);
  for (int32_t i = 0; i < n; i++) {
    const uint64_t key = uint64_t(events[i].key);
    for (int32_t p = 0; p < passes; p++) counts[p][((key >> (p * digit)) & mask) + 1]++;
  }
  OLEVENT* from = events;
  OLEVENT* to = buffer;
  for (int32_t p = 0; p < passes; p++) {
    int32_t* start = counts[p];
    for (uint64_t d = 1; d <= mask; d++) start[d] += start[d - 1];
    const int32_t shift = p * digit;
    for (int32_t i = 0; i < n; i++) to[start[(uint64_t(from[i].key) >> shift) & mask]++] = from[i];
    std::swap(from, to);
  }
  for (int32_t i = 0; i < n; i++) {
    const uint64_t packed = uint64_t(from[i].key);
    events[i].edge = from[i].edge;
    events[i].key = (int64_t(packed >> yBits) + lowX) * 4294967296LL + int64_t((packed & yMask) + lowY);
  }
}

// Sorts events by key, stably, where they stand in few runs each in order
// or in strictly reverse order (the start events of a contour's edges run
// one way along each stretch that runs one way in x): the reverse runs
// turned, then neighbouring runs merged in rounds through a buffer of as
// many. False, with nothing done, for more runs than merging them in few
// rounds would pay for.
bool MergeRuns(OLEVENT* events, OLEVENT* buffer, int32_t n) {
  constexpr int32_t kMostRuns = 64;
  int32_t ends[kMostRuns + 1];
  int32_t runs = 0;
  for (int32_t i = 0; i < n;) {
    if (runs == kMostRuns || runs * 8 > n) return false;
    int32_t j = i + 1;
    if (j < n && events[j].key < events[i].key) {
      while (j + 1 < n && events[j + 1].key < events[j].key) j++;
      std::reverse(events + i, events + j + 1);
      j++;
    } else {
      while (j < n && events[j].key >= events[j - 1].key) j++;
    }
    ends[runs++] = j;
    i = j;
  }
  OLEVENT* from = events;
  OLEVENT* to = buffer;
  while (runs > 1) {
    int32_t merged = 0;
    int32_t low = 0;
    for (int32_t r = 0; r < runs; r += 2) {
      const int32_t middle = ends[r];
      const int32_t high = r + 1 < runs ? ends[r + 1] : middle;
      int32_t i = low, j = middle, k = low;
      // Without a branch on the comparison, which no predictor foresees.
      while (i < middle && j < high) {
        const int64_t left = from[i].key, right = from[j].key;
        const int32_t takeRight = right < left;
        const int32_t taken = i + ((j - i) & -takeRight);
        to[k++] = from[taken];
        j += takeRight;
        i += 1 - takeRight;
      }
      while (i < middle) to[k++] = from[i++];
      while (j < high) to[k++] = from[j++];
      ends[merged++] = high;
      low = high;
    }
    runs = merged;
    std::swap(from, to);
  }
  if (from != events) std::copy(from, from + n, events);
  return true;
}

}  // namespace

void OLHEAP::Sort() {
  if (count == 0 && sortedCount == queued.count) return;
  for (int32_t i = 1; i <= count; i++) queued.Add(items[i]);
  count = 0;
  sortedCount = queued.count;
  const int32_t n = queued.count - next + 1;
  if (n < 2) return;
  OLEVENT* e = &queued[next];
  // A few events out of place are moved back one by one, within a budget
  // of moves; past it, or with many out of place, the radix sort runs.
  int32_t descents = 0;
  for (int32_t i = 1; i < n; i++) descents += e[i].key < e[i - 1].key;
  if (descents == 0) return;
  if (n < 64) {
    std::stable_sort(e, e + n, [](const OLEVENT& a, const OLEVENT& b) { return a.key < b.key; });
    return;
  }
  if (descents <= n / 16) {
    int64_t budget = 4 * int64_t(n);
    for (int32_t i = 1; i < n && budget >= 0; i++) {
      const OLEVENT moving = e[i];
      int32_t j = i;
      for (; j > 0 && moving.key < e[j - 1].key; j--) e[j] = e[j - 1];
      e[j] = moving;
      budget -= i - j;
    }
    if (budget >= 0) return;
  }
  spare.Reserve(n);
  if (!MergeRuns(e, &spare[1], n)) RadixSort(e, &spare[1], n);
}

// OLGLYPH

void OLGLYPH::Begin() { head = nullptr; }

void OLGLYPH::Push(LINK* link) {
  link->next = head->first;
  head->first = link;
}

void OLGLYPH::MoveTo(const OLPOINT* point, uint16_t) {
  startPoint = Doubled(*point);
  if (head != nullptr && head->first == nullptr) return;
  OLCONTOURLINKS* contour = NewInPool<OLCONTOURLINKS>(pool);
  contour->next = head;
  contour->first = nullptr;
  head = contour;
}

void OLGLYPH::LineTo(const OLPOINT* point) { AddLine(Doubled(*point)); }

void OLGLYPH::AddLine(const OLPOINT& point) {
  if (head == nullptr) return;
  const OLPOINT current = head->first != nullptr ? head->first->EndPoint() : startPoint;
  if (point == current) return;
  Push(NewInPool<VECTORLINK>(pool, current, point));
}

void OLGLYPH::Segment(const VECTOR* vector) {
  LineTo(&vector->p0);
  LineTo(&vector->p1);
}

namespace {

// a / d rounded to the nearest integer, halves up (d > 0).
int32_t RoundedQuotient(int64_t a, int64_t d) {
  const int64_t n = 2 * a + d, m = 2 * d;
  return int32_t(n / m - (n % m < 0 ? 1 : 0));
}

}  // namespace

void OLGLYPH::Curve(const CURVE* c) {
  LineTo(&c->p0);
  if (head == nullptr) return;
  const CURVE d(Doubled(c->p0), Doubled(c->p1), Doubled(c->p2), Doubled(c->p3));
  if (!(d.p0 == d.p3)) {
    AddCurve(d);
    return;
  }
  // A curve that comes back to its start has no chord for its handles to
  // lie on: it is collected as its two halves, whose ends differ unless the
  // curve runs out along a line and back (which encloses nothing). The
  // halves' points are sums of the curve's over 2, 4 or 8, rounded.
  auto point = [&](int64_t k0, int64_t k1, int64_t k2, int64_t k3, int64_t divisor) {
    return OLPOINT(RoundedQuotient(k0 * d.p0.x + k1 * d.p1.x + k2 * d.p2.x + k3 * d.p3.x, divisor),
                   RoundedQuotient(k0 * d.p0.y + k1 * d.p1.y + k2 * d.p2.y + k3 * d.p3.y, divisor));
  };
  const OLPOINT middle = point(1, 3, 3, 1, 8);
  AddCurve(CURVE(d.p0, point(1, 1, 0, 0, 2), point(1, 2, 1, 0, 4), middle));
  AddCurve(CURVE(middle, point(0, 1, 2, 1, 4), point(0, 0, 1, 1, 2), d.p3));
}

void OLGLYPH::AddCurve(const CURVE& c) {
  const geom::Diff chord(c.p0, c.p3);
  if (geom::Cross(chord, geom::Diff(c.p0, c.p1)) == 0 &&
      geom::Cross(chord, geom::Diff(c.p0, c.p2)) == 0) {
    AddLine(c.p3);
    return;
  }
  Push(NewInPool<CURVELINK>(pool, c));
}

void OLGLYPH::Spline(const SHORTSPLINE* s, int32_t endsAtNode) {
  AddLine(s->p0);
  if (head == nullptr) return;
  const geom::Diff d02(s->p0, s->p2), d01(s->p0, s->p1), d12(s->p1, s->p2);
  auto small = [](const geom::Diff& d, int64_t limit) {
    return std::llabs(d.x) < limit && std::llabs(d.y) < limit;
  };
  if (geom::Cross(d02, d01) == 0 ||
      (small(d02, 4) && (small(d01, 3) || small(d12, 3)))) {
    AddLine(s->p2);
    return;
  }
  Push(NewInPool<SPLINELINK>(pool, *s, endsAtNode));
}

void OLGLYPH::ClosePath() {
  if (head == nullptr) return;
  AddLine(startPoint);
  LINK* reversed = nullptr;
  for (LINK* link = head->first; link != nullptr;) {
    LINK* next = link->next;
    link->next = reversed;
    reversed = link;
    link = next;
  }
  head->first = reversed;
}

void OLGLYPH::End() {
  if (head != nullptr && head->first == nullptr) head = head->next;
  OLCONTOURLINKS* reversed = nullptr;
  for (OLCONTOURLINKS* contour = head; contour != nullptr;) {
    OLCONTOURLINKS* next = contour->next;
    contour->next = reversed;
    reversed = contour;
    contour = next;
  }
  head = reversed;
}

// Links: whole links written back.

void VECTORLINK::Emit(CONTOUR_ITERATOR* target) const {
  if (next == nullptr) return;  // the closing line, which the target's close draws
  const VECTOR v(Halved(p0), Halved(p1));
  target->Segment(&v);
}

void CURVELINK::Emit(CONTOUR_ITERATOR* target) const {
  const CURVE c(Halved(p0), Halved(p1), Halved(p2), Halved(p3));
  target->Curve(&c);
}

void SPLINELINK::Emit(CONTOUR_ITERATOR* target) const { target->Spline(this, splineFlag); }

// Links: pieces written back.

void VECTORLINK::EmitPiece(CONTOUR_ITERATOR* target, const OLEDGE* edge) const {
  const VECTOR v(Halved(edge->start), Halved(edge->end));
  target->Segment(&v);
}

void CURVELINK::EmitPiece(CONTOUR_ITERATOR* target, const OLEDGE* edge) const {
  CURVE c = SubCurve(edge->t0, edge->t1);
  const OLPOINT d0 = edge->start - c.p0;
  const OLPOINT d3 = edge->end - c.p3;
  c.p0 = edge->start;
  c.p1 = c.p1 + d0;
  c.p3 = edge->end;
  c.p2 = c.p2 + d3;
  const CURVE half(Halved(c.p0), Halved(c.p1), Halved(c.p2), Halved(c.p3));
  target->Curve(&half);
}

namespace {

int64_t CrossOf(const OLPOINT& o, const OLPOINT& a, const OLPOINT& b) {
  return (int64_t(a.x) - o.x) * (int64_t(b.y) - o.y) - (int64_t(a.y) - o.y) * (int64_t(b.x) - o.x);
}

// A piece of a quadratic cut between close crossings can bulge by less than
// a unit: its control point would fall on its chord (in internal units, or
// once halved to whole units) and the piece would be taken for a straight
// line. The control point then moves one unit further to the side the
// whole quadratic bulges to, so that the piece stays a curve (which moves
// it by at most half a unit).
void KeepCurved(SHORTSPLINE& s, int64_t side) {
  if (side == 0) return;
  for (int32_t step = 0; step < 2; step++) {
    if (CrossOf(s.p0, s.p2, s.p1) != 0 &&
        CrossOf(Halved(s.p0), Halved(s.p2), Halved(s.p1)) != 0)
      return;
    // One unit across the chord, on the axis it runs least along.
    const int64_t dx = int64_t(s.p2.x) - s.p0.x, dy = int64_t(s.p2.y) - s.p0.y;
    const int32_t sign = side > 0 ? 1 : -1;
    if (std::llabs(dx) >= std::llabs(dy))
      s.p1.y += (dx > 0 ? 2 : -2) * sign;
    else
      s.p1.x -= (dy > 0 ? 2 : -2) * sign;
  }
}

}  // namespace

void SPLINELINK::EmitPiece(CONTOUR_ITERATOR* target, const OLEDGE* edge) const {
  // The whole link is its own segment from 0 to 1 (the splits at 1 and 0
  // are exact), so it needs no splitting.
  const bool whole = edge->t0 == 0.0 && edge->t1 == 1.0;
  SHORTSPLINE s = whole ? SHORTSPLINE(*this) : Segment(edge->t0, edge->t1);
  const OLPOINT d0 = edge->start - s.p0;
  s.p0 = edge->start;
  s.p1 = s.p1 + d0;
  s.p2 = edge->end;
  // A reversed edge runs against its link: its piece too, and the link's
  // bulge lies on the other side of it.
  if (!whole) {
    const int64_t side = CrossOf(p0, p2, p1);
    KeepCurved(s, edge->t1 < edge->t0 ? -side : side);
  }
  target->Spline(&s, splineFlag);
}

// Links: flattened.

int32_t VECTORLINK::Flatten(FLATTEN_SAMPLE* samples) const {
  if (IsOutOfRange()) throw OVERLAP_OUT_OF_RANGE;
  samples[0] = FLATTEN_SAMPLE{p1.x, p1.y, 1};
  return 1;
}

int32_t CURVELINK::Flatten(FLATTEN_SAMPLE* samples) const {
  if (IsOutOfRange()) throw OVERLAP_OUT_OF_RANGE;
  return FlattenSamples(samples, kMaxFlattenSteps);
}

int32_t SPLINELINK::Flatten(FLATTEN_SAMPLE* samples) const {
  if (IsOutOfRange()) throw OVERLAP_OUT_OF_RANGE;
  return FlattenSamples(samples, kMaxFlattenSteps);
}

// OVERLAP: collection

OVERLAP::~OVERLAP() = default;

void OVERLAP::Begin() {
  edgePool.FreeAll();
  resultPool.FreeAll();
  finished = 0;
  open = 0;
  kept.head = nullptr;
  dropped.head = nullptr;
  active.Empty();
  restart.Empty();
  allEdges.Empty();
  rings.Empty();
  ringsByArea.Empty();
  ringPoints.Empty();
  events.Empty();
  secondEvents.Empty();
  input.Begin();
}

void OVERLAP::MoveTo(const OLPOINT* point, uint16_t mark) {
  if (finished) return;
  input.MoveTo(point, mark);
  open = 1;
}

void OVERLAP::LineTo(const OLPOINT* point) {
  if (!finished && open) input.LineTo(point);
}

void OVERLAP::Segment(const VECTOR* vector) {
  if (!finished && open) input.Segment(vector);
}

void OVERLAP::Curve(const CURVE* curve) {
  if (!finished && open) input.Curve(curve);
}

void OVERLAP::Spline(const SHORTSPLINE* spline, int32_t endsAtNode) {
  if (!finished && open) input.Spline(spline, endsAtNode);
}

void OVERLAP::ClosePath() {
  if (finished || !open) return;
  input.ClosePath();
  open = 0;
}

void OVERLAP::End() {
  if (finished) return;
  if (open) ClosePath();
  input.End();
  finished = 1;
}

OLEDGE* OVERLAP::NewEdge(LINK* link, const OLPOINT& start, const OLPOINT& end, double t0, double t1,
                         uint8_t flags) {
  OLEDGE* e = static_cast<OLEDGE*>(edgePool.AllocUnzeroed(int32_t(sizeof(OLEDGE))));
  const bool back = OverlapKey(end) < OverlapKey(start);
  e->start = back ? end : start;
  e->end = back ? start : end;
  e->t0 = back ? t1 : t0;
  e->t1 = back ? t0 : t1;
  e->lineStart = e->start;
  e->lineEnd = e->end;
  e->link = link;
  e->next = nullptr;
  e->index = 0;
  e->started = 0;
  flags &= uint8_t(~(OLEDGE_START_PENDING | OLEDGE_END_SCHEDULED));
  // Turned round, its contour's first piece is its last.
  if (back)
    flags = uint8_t(((flags & ~(OLEDGE_FIRST | OLEDGE_LAST)) | ((flags & OLEDGE_FIRST) << 1) |
                     ((flags & OLEDGE_LAST) >> 1)) ^ OLEDGE_REVERSED);
  e->flags = uint8_t(flags | OLEDGE_START_PENDING);
  e->moved = 0;
  e->shared = 0;
  return e;
}

void OVERLAP::AddEdge(LINK* link, const OLPOINT& start, const OLPOINT& end, double t0, double t1,
                      uint8_t flags) {
  OLEDGE* e = NewEdge(link, start, end, t0, t1, flags);
  events.Queue(OverlapKey(e->start), e);
  allEdges.Add(e);
}

void OVERLAP::QueueMadeEdges() {
  if (madeFirst <= madeLast) {
    OLEVENT* queue = events.queued.Extend(madeLast - madeFirst + 1);
    for (int32_t i = madeFirst; i <= madeLast; i++) {
      OLEDGE* e = allEdges[i];
      *queue++ = OLEVENT{OverlapKey(e->start), e};
    }
  }
  madeFirst = 1;
  madeLast = 0;
}

void OVERLAP::FlattenInput() {
  flat.Empty();
  flatLinks.Empty();
  flatContours.Empty();
  for (OLCONTOURLINKS* contour = input.head; contour != nullptr; contour = contour->next) {
    if (contour->first == nullptr) continue;
    const OLPOINT start = contour->first->StartPoint();
    flat.Add(FLATTEN_SAMPLE{start.x, start.y, 0});
    for (LINK* link = contour->first; link != nullptr; link = link->next) {
      FLATTEN_SAMPLE* samples = flat.Extend(kMaxFlattenSteps);
      flat.count -= kMaxFlattenSteps - link->Flatten(samples);
      const int32_t ends = (link == contour->first ? 1 : 0) | (link->next == nullptr ? 2 : 0);
      flatLinks.Add({link, flat.count, ends});
    }
    flatContours.Add(flat.count);
  }
}

void OVERLAP::EdgesFromFlat() {
  events.Empty();
  contourEnds.Empty();
  contoursFresh = allEdges.count == 0;
  madeFirst = allEdges.count + 1;
  // At most one edge per point after each contour's start point: the lists
  // are sized once.
  allEdges.Reserve(allEdges.count + flat.count - flatContours.count);
  contourEnds.Reserve(flatContours.count);
  int32_t made = allEdges.count;
  for (int32_t i = 1; i <= flatLinks.count; i++) {
    const OLFLATLINK& l = flatLinks[i];
    // A contour's first link starts at the point noted before it. Each edge
    // takes its parameters from the samples' step indexes and starts at its
    // lesser key.
    const int32_t from = (i == 1 ? 0 : flatLinks[i - 1].last) + (l.ends & 1);
    const int32_t n = l.last - from;
    const FLATTEN_SAMPLE* samples = &flat[from];
    const double last = n > 0 && samples[n].step > 0 ? double(samples[n].step) : 1.0;
    const uint8_t kind = l.link->EdgeKind();
    LINK* const link = l.link;
    const int32_t linkFirst = made + 1;
    double t0 = 0.0;
    for (int32_t k = 1; k <= n; k++) {
      const FLATTEN_SAMPLE& a = samples[k - 1];
      const FLATTEN_SAMPLE& b = samples[k];
      const double t1 = k == n ? 1.0 : b.step / last;
      if (a.x != b.x || a.y != b.y) allEdges[++made] = NewEdge(link, OLPOINT(a.x, a.y), OLPOINT(b.x, b.y), t0, t1, kind);
      t0 = t1;
    }
    // The first piece of a contour and its last, where the first and the
    // last sample made an edge, as they run along the link (a reversed edge
    // has its ends the other way round).
    auto mark = [](OLEDGE* e, uint8_t flag, uint8_t reversedFlag) {
      e->flags |= (e->flags & OLEDGE_REVERSED) ? reversedFlag : flag;
    };
    auto madeAt = [&](int32_t k) { return samples[k - 1].x != samples[k].x || samples[k - 1].y != samples[k].y; };
    if ((l.ends & 1) && n > 0 && madeAt(1)) mark(allEdges[linkFirst], OLEDGE_FIRST, OLEDGE_LAST);
    if ((l.ends & 2) && n > 0 && madeAt(n)) mark(allEdges[made], OLEDGE_LAST, OLEDGE_FIRST);
    allEdges.count = made;
    if (l.ends & 2) contourEnds.Add(allEdges.count);
  }
  madeLast = allEdges.count;
}

void OVERLAP::MakeEdges() {
  FlattenInput();
  EdgesFromFlat();
}

void OVERLAP::Emit(CONTOUR_ITERATOR* target, OVERLAP_SET set) const {
  const OLGLYPH& collector = set == OVERLAP_SET::kept ? kept : dropped;
  target->Begin();
  for (const OLCONTOURLINKS* contour = collector.head; contour != nullptr;
       contour = contour->next) {
    if (contour->first == nullptr) continue;
    const OLPOINT start = Halved(contour->first->StartPoint());
    target->MoveTo(&start, 0);
    for (const LINK* link = contour->first; link != nullptr; link = link->next) link->Emit(target);
    target->ClosePath();
  }
  target->End();
}
