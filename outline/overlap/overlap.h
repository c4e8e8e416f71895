// OVERLAP: the overlap-removal and boolean engine on outlines.
//
// One master of one or several outlines is fed in through the iterator
// protocol (CONTOUR::Iterate). A run splits every edge at its crossings
// (overlap_sweep.cpp), links the edges at each vertex into rings that never
// cross, measures and nests the rings and sorts them by a fill rule into a
// kept set (the boundary of the filled area) and a dropped set
// (overlap_rings.cpp). Union and subtraction combine two engines'
// resolved rings the same way (overlap.cpp). Collection, edges and output
// are in overlap_collect.cpp.
//
// Every point is doubled on entry (internal coordinates) so that crossings
// can be rounded to a finer grid; points leave halved, truncated toward
// zero. Quadratic segments arrive doubled already and leave as they are.
// Internal coordinates must stay below 2^21 in magnitude (error 10006);
// within that range sweep keys, cross products, crossing numerators and
// ring areas are formed exactly in 64 bits.
//
// Errors are thrown as integers inside and answered by the run operations:
// see the OVERLAP_* codes. After an error the result sets are as before the
// run.
#pragma once

#include <algorithm>
#include <cstdint>

#include "model/containers/block_pool.h"
#include "model/geometry/curve.h"
#include "model/geometry/point.h"
#include "model/geometry/rect.h"
#include "model/geometry/segment.h"
#include "model/geometry/spline.h"
#include "model/iterators/contour_iterator.h"

// Answers of the run operations.
inline constexpr int32_t OVERLAP_OK = 0;
inline constexpr int32_t OVERLAP_NO_MEMORY = 10001;        // a block or list cannot be allocated
inline constexpr int32_t OVERLAP_REQUEST_TOO_LARGE = 10002;  // a pool request over 4092 bytes
inline constexpr int32_t OVERLAP_EMPTY_HEAP = 10003;       // the minimum of an empty heap
inline constexpr int32_t OVERLAP_LIST_FULL = 10005;        // a list at its largest item count
inline constexpr int32_t OVERLAP_OUT_OF_RANGE = 10006;     // internal coordinate of 2^21 or more
inline constexpr int32_t OVERLAP_TOO_MANY_EVENTS = 10007;  // the sweep passed its event guard
inline constexpr int32_t OVERLAP_UNBALANCED_VERTEX = 10008;  // edges in and out of a vertex differ
inline constexpr int32_t OVERLAP_CANNOT_FIT = 10009;  // a master's result cannot be fitted to the given master's

// Mode bits of the runs.
inline constexpr int32_t OVERLAP_EVEN_ODD = 1;   // even-odd fill rule (else non-zero)
inline constexpr int32_t OVERLAP_NORMALISE = 2;  // turn rings so that directions alternate with depth

using OLPOINT = __POINT<int32_t, int32_t>;

// The 64-bit sweep key of a point: ordered by x, then by y.
inline int64_t OverlapKey(const OLPOINT& p) {
  return int64_t(p.x) * 4294967296LL + (int64_t(p.y) + 2147483648LL);
}

class OVERLAP;
class OLGLYPH;
struct OLEDGE;

// Flags of an edge.
inline constexpr uint8_t OLEDGE_START_PENDING = 0x01;  // start event pending
inline constexpr uint8_t OLEDGE_END_SCHEDULED = 0x02;  // end event scheduled; in the second sweep: leaves here
inline constexpr uint8_t OLEDGE_FIRST = 0x04;          // first piece of an input contour
inline constexpr uint8_t OLEDGE_LAST = 0x08;           // last piece of an input contour
inline constexpr uint8_t OLEDGE_CURVE = 0x10;          // piece of a cubic link
inline constexpr uint8_t OLEDGE_REVERSED = 0x20;       // runs against its link's direction
inline constexpr uint8_t OLEDGE_VISITED = 0x40;        // visited by the ring walk
inline constexpr uint8_t OLEDGE_SPLINE = 0x80;         // piece of a quadratic link

// Bits of an edge's `moved`: cut by the first sweep since it was last
// tested against its neighbour below, above.
inline constexpr uint8_t OLEDGE_MOVED_LOWER = 0x01;
inline constexpr uint8_t OLEDGE_MOVED_UPPER = 0x02;

// The common base of the engine's pooled records.
struct OVERLAPOBJ {};

// One segment of a collected contour. Links live in a BLOCK_POOL and are
// never destroyed one by one, so the kinds have trivial destructors.
class LINK : public OVERLAPOBJ {
 public:
  LINK* next = nullptr;  // next link of the contour

  virtual OLPOINT StartPoint() const = 0;
  virtual OLPOINT EndPoint() const = 0;
  // Writes the whole link, halving coordinates (quadratics stay doubled).
  virtual void Emit(CONTOUR_ITERATOR* target) const = 0;
  // Flattens the link into at most kMaxFlattenSteps samples after its start
  // point (a line: its end point, step 1); answers their count. Throws
  // 10006 out of range.
  virtual int32_t Flatten(FLATTEN_SAMPLE* samples) const = 0;
  // The edge flag of the link's kind (OLEDGE_CURVE, OLEDGE_SPLINE or 0).
  virtual uint8_t EdgeKind() const = 0;
  // Writes the part of the link between the edge's parameters.
  virtual void EmitPiece(CONTOUR_ITERATOR* target, const OLEDGE* edge) const = 0;

 protected:
  LINK() = default;
  ~LINK() = default;
};

class VECTORLINK final : public LINK, public VECTOR {
 public:
  VECTORLINK(const OLPOINT& a, const OLPOINT& b) : VECTOR(a, b) {}
  OLPOINT StartPoint() const override { return p0; }
  OLPOINT EndPoint() const override { return p1; }
  void Emit(CONTOUR_ITERATOR* target) const override;
  int32_t Flatten(FLATTEN_SAMPLE* samples) const override;
  uint8_t EdgeKind() const override { return 0; }
  void EmitPiece(CONTOUR_ITERATOR* target, const OLEDGE* edge) const override;
};

class CURVELINK final : public LINK, public CURVE {
 public:
  explicit CURVELINK(const CURVE& c) : CURVE(c) {}
  OLPOINT StartPoint() const override { return p0; }
  OLPOINT EndPoint() const override { return p3; }
  void Emit(CONTOUR_ITERATOR* target) const override;
  int32_t Flatten(FLATTEN_SAMPLE* samples) const override;
  uint8_t EdgeKind() const override { return OLEDGE_CURVE; }
  void EmitPiece(CONTOUR_ITERATOR* target, const OLEDGE* edge) const override;
};

class SPLINELINK final : public LINK, public SHORTSPLINE {
 public:
  int32_t splineFlag;  // the endsAtNode value the spline arrived with
  SPLINELINK(const SHORTSPLINE& s, int32_t flag) : SHORTSPLINE(s), splineFlag(flag) {}
  OLPOINT StartPoint() const override { return p0; }
  OLPOINT EndPoint() const override { return p2; }
  void Emit(CONTOUR_ITERATOR* target) const override;
  int32_t Flatten(FLATTEN_SAMPLE* samples) const override;
  uint8_t EdgeKind() const override { return OLEDGE_SPLINE; }
  void EmitPiece(CONTOUR_ITERATOR* target, const OLEDGE* edge) const override;
};

// One straight piece of a link; start key never above end key between
// sweeps.
struct OLEDGE : OVERLAPOBJ {
  OLPOINT start;
  OLPOINT end;
  // The ends of the piece this one was cut from as the sweeps began: its
  // crossings are taken on that line, so that rounded cuts do not add up
  // along it.
  OLPOINT lineStart;
  OLPOINT lineEnd;
  double t0;  // parameter on the link at start
  double t1;  // parameter on the link at end
  LINK* link;
  OLEDGE* next;  // successor in its ring
  int32_t index;  // first sweep: its place in the active list, once it has ended the
                  // order of its ending; second: its position among the edges
                  // leaving its start vertex
  int32_t started;  // first sweep: its place in the second queue
  uint8_t flags;
  uint8_t moved;   // OLEDGE_MOVED_* bits: cut since last tested against a neighbour
  uint8_t shared;  // its start vertex has other edges leaving it in its ring's direction

  // Exchanges the ends and their parameters and flags; toggles REVERSED.
  void Flip() {
    const OLPOINT p = start;
    start = end;
    end = p;
    const double t = t0;
    t0 = t1;
    t1 = t;
    const uint8_t swapped = uint8_t(((flags & 0x01) << 1) | ((flags & 0x02) >> 1) |
                                    ((flags & 0x04) << 1) | ((flags & 0x08) >> 1));
    flags = uint8_t(((flags & ~0x0F) | swapped) ^ OLEDGE_REVERSED);
  }
};

// A contour collected as a list of links.
struct OLCONTOURLINKS : OVERLAPOBJ {
  OLCONTOURLINKS* next;
  LINK* first;
};

// The collector: an iterator that stores what it receives as contours of
// links in a pool. Contours and links stand in input order once the
// collection has ended.
class OLGLYPH final : public CONTOUR_ITERATOR {
 public:
  OLCONTOURLINKS* head = nullptr;
  BLOCK_POOL* pool = nullptr;
  OLPOINT startPoint;  // internal

  OLGLYPH() = default;
  explicit OLGLYPH(BLOCK_POOL* pool) : pool(pool) {}

  void Begin() override;
  void MoveTo(const OLPOINT* point, uint16_t mark) override;
  void Spline(const SHORTSPLINE* spline, int32_t endsAtNode) override;
  void Curve(const CURVE* curve) override;
  void Segment(const VECTOR* vector) override;
  void LineTo(const OLPOINT* point) override;
  void ClosePath() override;
  void End() override;
  // A line from the current point to an internal point; nothing when the
  // point is the current point.
  void AddLine(const OLPOINT& point);
  // A cubic from the current point (internal points); a line to its end
  // when both handles lie on the line through its ends.
  void AddCurve(const CURVE& curve);

 private:
  void Push(LINK* link);
};

// A growable array numbered from 1 (slot 0 holds no item), used as a list
// and as a binary min-heap. Grows in whole steps of 1024 items, by half its
// size at least and as many at once as a request needs; throws 10005 past the largest count whose byte size fits
// in 32 bits and 10001 when memory runs out.
template <class T>
class OLLIST {
 public:
  int32_t count = 0;
  int32_t capacity = 0;
  T* items = nullptr;  // capacity + 1 slots

  OLLIST() = default;
  ~OLLIST() { RemoveAll(); }
  OLLIST(const OLLIST&) = delete;
  OLLIST& operator=(const OLLIST&) = delete;

  T& operator[](int32_t i) { return items[i]; }
  const T& operator[](int32_t i) const { return items[i]; }
  // One more item at the end (zeroed); its slot.
  T& Append() {
    if (count >= capacity) Grow(count + 1);
    count++;
    items[count] = T{};
    return items[count];
  }
  void Add(const T& item) {
    if (count >= capacity) Grow(count + 1);
    items[++count] = item;
  }
  // Room for n more items at the end (not zeroed): the first of them.
  T* Extend(int32_t n) {
    if (n > capacity - count) Grow(int64_t(count) + n);
    T* first = &items[count + 1];
    count += n;
    return first;
  }
  // Frees the items; count and capacity become 0.
  void RemoveAll();
  void Empty() { count = 0; }
  // Room for at least n items.
  void Reserve(int32_t n) {
    if (capacity < n) Grow(n);
  }
  // The largest item count.
  static int32_t Limit();

 private:
  // Room for at least n items, in whole steps of 1024.
  void Grow(int64_t n);
};

// An item of the event queues.
struct OLEVENT {
  int64_t key;
  OLEDGE* edge;
};

// An event queue: the events known before a sweep starts are queued, sorted
// once and taken in order; the events a sweep adds as it goes (far fewer)
// wait in a binary min-heap (the list itself). A sweep takes the smaller of
// the two fronts, the queue's on a tie.
class OLHEAP : public OLLIST<OLEVENT> {
 public:
  OLLIST<OLEVENT> queued;  // sorted by key from `next` on, once Sort has run
  int32_t next = 1;
  OLLIST<OLEVENT> spare;  // room for sorting, kept between sorts
  int32_t sortedCount = 0;  // queued events after the last Sort: while no more come, Sort has nothing to do

  // Into the heap.
  void Push(int64_t key, OLEDGE* edge);
  // Into the queued events; Sort must run before they are taken.
  void Queue(int64_t key, OLEDGE* edge) { queued.Add({key, edge}); }
  // Moves the heap's events to the queued ones and sorts those not taken
  // (stably; events nearly in order cost little more than a look).
  void Sort();
  // Sort, faster for the start events a first sweep begins with: a
  // contour's starts run along each stretch that runs one way in x, so they
  // lie in many short runs.
  void SortStarts();
  void Empty() {
    count = 0;
    queued.count = 0;
    next = 1;
    sortedCount = 0;
  }
  // The heap's least event, taken (the first sweep compares the fronts
  // itself).
  OLEDGE* PopHeap();
};

inline void OLHEAP::Push(int64_t key, OLEDGE* edge) {
  Extend(1);
  int32_t i = count;
  while (i > 1 && key < items[i / 2].key) {
    items[i] = items[i / 2];
    i /= 2;
  }
  items[i] = {key, edge};
}

inline OLEDGE* OLHEAP::PopHeap() {
  if (count == 0) throw OVERLAP_EMPTY_HEAP;
  OLEDGE* result = items[1].edge;
  const OLEVENT moved = items[count];
  count--;
  int32_t i = 1;
  for (;;) {
    int32_t child = i * 2;
    if (child > count) break;
    // The lesser child, chosen without a branch (no predictor foresees it);
    // an only child is compared with itself.
    const int32_t second = child + int32_t(child < count);
    const int64_t firstKey = items[child].key, secondKey = items[second].key;
    child += int32_t(secondKey < firstKey) & (second - child);
    // Its key, taken from the two already read rather than read again.
    if (moved.key <= std::min(firstKey, secondKey)) break;
    items[i] = items[child];
    i = child;
  }
  if (count > 0) items[i] = moved;
  return result;
}

// An edge's ends, copied for the pair test between sweeps (its x span runs
// from start to end).
struct OLEDGEBOX {
  OLPOINT start, end;
  const OLEDGE* edge;  // the edge, for the line its crossings are taken on
};

// A node of the first sweep's ordered active edges, once they are many: a
// treap in the order of the active list (an edge comes before those it
// lies above, as InsertActive places it; heap ordered by random
// priorities), each node also linked to the nodes before and after it.
// Numbered from 1; 0 stands for none.
struct OLNODE {
  OLEDGE* edge;  // null while the node is free
  int32_t left, right, parent;
  int32_t before, after;
  uint32_t priority;
};

// Two neighbouring active nodes to test, with the edges they held when the
// pair was noted (a pair whose nodes have changed since is passed over).
struct OLPAIR {
  int32_t lower, upper;
  const OLEDGE* lowerEdge;
  const OLEDGE* upperEdge;
};

// Bits of a ring.
inline constexpr uint8_t OLCONTOUR_ZERO_AREA = 0x01;
inline constexpr uint8_t OLCONTOUR_NEGATIVE = 0x02;
inline constexpr uint8_t OLCONTOUR_REVERSED = 0x04;
inline constexpr uint8_t OLCONTOUR_DROPPED = 0x08;
inline constexpr uint8_t OLCONTOUR_MEASURED = 0x10;  // area and bounds set as the ring walk closed it

// One rebuilt ring.
struct OLCONTOUR {
  OLEDGE* head;
  OLEDGE* tail;  // the edge before head, where known (else null)
  OLCONTOUR* parent;
  // A contour that became its ring whole keeps one edge per link; its
  // flattened points (the first again at the end) stand for its pieces when
  // it is measured and tested for what lies inside. A ring the ring walk
  // closed keeps its vertices so, in walk order.
  const FLATTEN_SAMPLE* points;
  int32_t pointCount;
  int64_t area;  // absolute twice the signed area, internal units
  int32_t left, bottom, right, top;  // bounds of the edge end points (bottom <= top)
  int32_t winding;
  uint8_t flags;

  void Clear();
  void Measure();
  void Reverse();
  __POINT<double, double> InsidePoint() const;
  int32_t CountCrossings(const __POINT<double, double>& p) const;
  void ClassifyNonZero();
  void ClassifyEvenOdd();
  void OrientNonZero();
  void OrientEvenOdd();
  void MergePieces();
  void ChooseStart();
  void Emit(OLGLYPH* collector) const;
};

// Which result set OVERLAP::Emit writes.
enum class OVERLAP_SET { kept, dropped };

class OVERLAP final : public CONTOUR_ITERATOR {
 public:
  int32_t finished = 0;
  int32_t open = 0;
  int64_t sweepKey = 0;
  BLOCK_POOL edgePool{4096};
  BLOCK_POOL resultPool{4096};
  OLGLYPH input{&edgePool};
  OLGLYPH kept{&resultPool};
  OLGLYPH dropped{&resultPool};
  OLLIST<OLEDGE*> active;
  // The first sweep's active edges once more than treeFrom are active at
  // once: the list's insertions and closing of gaps cost as many moves as
  // edges are active, the tree's as its depth. While the tree holds them,
  // an active edge's index is its node.
  int32_t treeFrom = 96;
  bool activeTree = false;
  int64_t treeSteps = 0;  // first-sweep steps taken on the tree so far
  OLLIST<OLNODE> nodes;
  int32_t root = 0;
  int32_t freeNode = 0;  // the first free node, chained by their `after`
  uint32_t nodeSeed = 1;
  OLLIST<OLPAIR> pairs;  // pairs of neighbours waiting to be tested
  OLLIST<OLEDGE*> restart;
  OLLIST<OLEDGE*> ending;  // edges whose end events the first sweep has just taken
  OLLIST<OLEDGE*> allEdges;
  OLLIST<OLCONTOUR> rings;
  OLLIST<FLATTEN_SAMPLE> ringPoints;  // the points of the rings BuildRings closed
  OLLIST<OLCONTOUR*> ringsByArea;
  OLHEAP events;
  // During the first sweep its queue holds the edges in the order their
  // starts were taken, which is the order of their start keys but for the
  // few a cut moved behind the sweep; each edge's key is noted as it ends,
  // and a piece cut off an edge takes the edge's place.
  OLHEAP secondEvents;
  int32_t endedCount = 0;  // edges the first sweep has ended
  // The edges of secondEvents again, by their ends, in the order the first
  // sweep finished them: nearly sorted already.
  OLHEAP finishedEnds;
  OLLIST<OLEDGEBOX> boxes;
  OLLIST<int32_t> boxSpans;  // the boxes' start x, bottom and top, in three columns
  // The chains of the test for apart contours (overlap_apart.cpp).
  struct OLCHAIN {
    int32_t first, last;  // edge indexes: the edge from flat[i] to flat[i + 1]
    int32_t contourFirst, contourLast;
    bool forward;  // x grows from first to last
    int32_t left, bottom, right, top;
  };
  OLLIST<OLCHAIN> chains;
  // Events the first sweep of the last run processed (all passes).
  int64_t eventCount = 0;
  // Edges split so far.
  int64_t splitCount = 0;
  // The most events a first sweep may process before it fails with 10007;
  // 0: a guard far above any real need, from the edge count.
  int64_t eventLimit = 0;
  // The input flattened: each contour's start point (step 0), then the
  // samples of each of its links in turn, the last one the start point
  // again; flatLinks holds each link's last index in flat, flatContours
  // each contour's last.
  struct OLFLATLINK {
    LINK* link;
    int32_t last;
    int32_t ends;  // bit 1: first link of its contour, bit 2: last
  };
  OLLIST<FLATTEN_SAMPLE> flat;
  OLLIST<OLFLATLINK> flatLinks;
  OLLIST<int32_t> flatContours;
  // The last allEdges index of each contour, while the edges stand as
  // MakeEdges made them (contoursFresh).
  OLLIST<int32_t> contourEnds;
  bool contoursFresh = false;
  // The allEdges that MakeEdges made, whose start events wait until the
  // sweeps need them (the quick way does not).
  int32_t madeFirst = 1;
  int32_t madeLast = 0;

  OVERLAP() = default;
  ~OVERLAP() override;
  OVERLAP(const OVERLAP&) = delete;
  OVERLAP& operator=(const OVERLAP&) = delete;

  // Collection.
  void Begin() override;
  void MoveTo(const OLPOINT* point, uint16_t mark) override;
  void Spline(const SHORTSPLINE* spline, int32_t endsAtNode) override;
  void Curve(const CURVE* curve) override;
  void Segment(const VECTOR* vector) override;
  void LineTo(const OLPOINT* point) override;
  void ClosePath() override;
  void End() override;

  // Runs: 0 or an error code.
  int32_t RemoveOverlap(int32_t mode);
  int32_t Union(OVERLAP& other, int32_t mode);
  int32_t Subtract(OVERLAP& other, int32_t mode);
  // Writes one result set into an iterator: Begin, one closed contour per
  // result contour, End.
  void Emit(CONTOUR_ITERATOR* target, OVERLAP_SET set) const;

  // Steps of a run (public for the engine's own parts). MakeEdges flattens
  // the input and cuts it into edges; Resolve splits them, links them into
  // rings and nests and classifies those (Sweep, then Nest).
  void FlattenInput();
  void EdgesFromFlat();
  void MakeEdges();
  void Resolve(int32_t mode);
  void Sweep();
  void Nest(int32_t mode);
  void Output();
  // Queues the start events of the edges MakeEdges made.
  void QueueMadeEdges();
  // A new edge of a link (start and end internal), running from its lesser
  // key to its greater, its start pending; not queued.
  OLEDGE* NewEdge(LINK* link, const OLPOINT& start, const OLPOINT& end, double t0, double t1, uint8_t flags);
  // Queues one new edge of a link (start and end internal).
  void AddEdge(LINK* link, const OLPOINT& start, const OLPOINT& end, double t0, double t1,
               uint8_t flags);

  // The sweeps. SplitAll runs FindIntersections again over the split edges
  // until a pass would split nothing: a crossing rounded to the grid bends
  // its edges a little, which can make them cross an edge they had already
  // passed. Before another pass, NothingToCut tries every pair of edges
  // whose boxes meet; when none would be cut the pass is not needed.
  void SplitAll();
  void FindIntersections();
  // Sorts the second queue by the edges' starts, ties in the order they
  // ended: nearly sorted as the first sweep leaves it, set in order.
  void QueueEndedByStart();
  bool NothingToCut();
  void LinkAtVertices();
  void InsertActive(OLEDGE* e);
  // Closes the gaps of the active list, none below firstGap, testing the
  // pairs that meet.
  void CompactActive(int32_t firstGap = 1);
  // Tests the edge just placed at place against its two neighbours and
  // closes the gaps that left.
  void TestNewNeighbours(int32_t place);
  int32_t IntersectNeighbours(int32_t i);
  // IntersectNeighbours past the test of the boxes: a and b are active[i]
  // and active[i + 1], and their boxes meet.
  int32_t CutNeighbours(int32_t i, OLEDGE* a, OLEDGE* b);
  OLEDGE* SplitEdge(OLEDGE* e, const OLPOINT& p);
  // The tree of active edges: made from the active list, an edge put in
  // its place (tested against its new neighbours) or taken out, the pairs
  // noted tested until none is left.
  void MakeActiveTree();
  void InsertNode(OLEDGE* e);
  int32_t NewNode(OLEDGE* e);
  void RemoveNode(int32_t x);
  void RotateUp(int32_t x);
  void Rotate(int32_t x);
  void FinishNode(int32_t x, int64_t key);
  void TreeStep(int64_t key);
  void NotePair(int32_t lower, int32_t upper);
  void TestPairs();
  // Whether a pair of neighbouring nodes needs both edges to start again
  // (order turned by a cut): they are then taken out and put on restart.
  void TestNodes(int32_t lower, int32_t upper);
  void PairAtVertex();

  // The quick way for an outline whose contours neither cross nor touch
  // (overlap_apart.cpp): whether every flattened piece is apart from every
  // other but where its contour joins it to its neighbours (the ends of
  // each piece in key order), and the links and rings that the sweeps and
  // the ring walk would then make: of the edges MakeEdges made, or whole
  // from the links, as the ring output would join the edges again.
  bool ContoursApart();
  // Whether two contours surely cross or touch, found cheaply (false: not
  // known), so that ContoursApart fails fast where copies overlap.
  bool ContoursSurelyMeet();
  static bool EdgesApart(const OLPOINT& aStart, const OLPOINT& aEnd, const OLPOINT& bStart,
                         const OLPOINT& bEnd, bool neighbours);
  void LinkContours();
  void RingsFromLinks();
  // The sweeps' lists left empty, as after sweeps that ran.
  void SkipSweeps();

  // The rings.
  void BuildRings();
  void SortByArea();
  void FindParents();
  void Classify(int32_t mode);

 private:
  void MergeKept(OVERLAP& other);
  void AppendRingEdges(OVERLAP& from);
  void ClearRings();
  int32_t Combine(OVERLAP& other, int32_t mode, bool subtract);
};

// Where two edges that are not parallel cross, as the first sweep takes it:
// the crossing of their lines rounded to the grid, or the end point of
// either edge within a unit of it. False when that point is not in both
// edges' boxes (the edges do not cross).
bool OverlapCrossing(const OLEDGE* a, const OLEDGE* b, OLPOINT* p);
// Whether the first sweep would cut neither edge where their lines cross,
// with either edge held below the other: they do not cross, or only at an
// end point of both. The edges are not parallel.
bool CrossingAtCommonEnd(const OLEDGE* a, const OLEDGE* b);
// The sign of the side of b on which a lies: 1 left of b's direction
// (above b), -1 right, 0 on its line.
int32_t CompareEdges(const OLEDGE* a, const OLEDGE* b);
