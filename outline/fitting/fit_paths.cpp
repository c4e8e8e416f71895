// The path fitting engine's sets, paths and segments, its arena and the
// geometry the sampling and fitting share.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

#include "outline/fitting/fit_engine.h"

namespace {

// Header tags: FitFree and bump allocation check them, so a foreign pointer or an overwritten
// header is caught.
constexpr uint32_t kChunkUsed = 0xBEEFDEADu;
constexpr uint32_t kChunkFree = 0x2B2BD000u;

// A header in front of every allocation. size is a multiple of 16 with the header included, and
// nextFree matters only while the chunk is free.
struct CHUNK {
  uint32_t tag;
  int32_t size;  // bytes, header included
  CHUNK* nextFree;
};

// Chunks start on 16-byte boundaries and the header is padded to 16, so the
// caller's memory suits doubles and pointers.
constexpr size_t kHeader = (sizeof(CHUNK) + 15) & ~size_t(15);

// memory holds capacity plus one header. used is the bump offset, and a free tail header of size 0
// always sits at used. freeList is a stack of freed chunks; they are never merged or returned to
// the bump region.
struct BLOCK {
  std::unique_ptr<unsigned char[]> memory;
  CHUNK* freeList = nullptr;
  int64_t capacity = 0;
  int64_t used = 0;
};

// live lists every set not yet freed, newest first. error stays set until FitBeginRun.
struct ENGINE {
  FIT_PATHSET* live = nullptr;
  int32_t error = 0;
  BLOCK blocks[FIT_MAX_BLOCKS];
  int32_t blockCount = 0;
};

ENGINE& Engine() {
  static ENGINE engine;
  return engine;
}

CHUNK* ChunkAt(unsigned char* p) { return reinterpret_cast<CHUNK*>(p); }

// The next bump allocation checks this tail tag, so a write past a chunk's end that clobbers it
// shows up as FIT_ERR_HEAP.
void WriteTail(BLOCK& b) {
  CHUNK* tail = ChunkAt(b.memory.get() + b.used);
  tail->tag = kChunkFree;
  tail->size = 0;
  tail->nextFree = nullptr;
}

// Takes the first fit from the free list. A chunk under twice the request is handed out whole and
// keeps its size; a larger one is split, and its rest keeps the list position. A free 256 leaves
// 160 free for a request of 96, but goes out whole for 160. Otherwise the bump region serves sizes
// below what remains. Null without an error lets FitAlloc try the next block.
void* TakeFromBlock(BLOCK& b, int64_t size) {
  CHUNK** link = &b.freeList;
  for (CHUNK* c = b.freeList; c != nullptr; link = &c->nextFree, c = c->nextFree) {
    if (c->size < size) continue;
    if (c->size < 2 * size) {
      *link = c->nextFree;
    } else {
      CHUNK* rest = ChunkAt(reinterpret_cast<unsigned char*>(c) + size);
      rest->tag = kChunkFree;
      rest->size = int32_t(c->size - size);
      rest->nextFree = c->nextFree;
      *link = rest;
      c->size = int32_t(size);
    }
    c->tag = kChunkUsed;
    c->nextFree = nullptr;
    return reinterpret_cast<unsigned char*>(c) + kHeader;
  }
  if (size < b.capacity - b.used) {
    CHUNK* tail = ChunkAt(b.memory.get() + b.used);
    if (tail->tag != kChunkFree) {
      FitSetError(FIT_ERR_HEAP);
      return nullptr;
    }
    tail->tag = kChunkUsed;
    tail->size = int32_t(size);
    tail->nextFree = nullptr;
    b.used += size;
    WriteTail(b);
    return reinterpret_cast<unsigned char*>(tail) + kHeader;
  }
  return nullptr;
}

// Null answers false without an error; a wrong tag also sets FIT_ERR_BAD_SET.
bool Valid(const FIT_PATHSET* set) {
  if (set == nullptr) return false;
  if (set->tag != FIT_SET_TAG) {
    FitSetError(FIT_ERR_BAD_SET);
    return false;
  }
  return true;
}

// Boxes start inverted at ±1e100, so the first point sets all four sides.
void Widen(double& x0, double& y0, double& x1, double& y1, FIT_POINT p) {
  x0 = std::min(x0, p.x);
  y0 = std::min(y0, p.y);
  x1 = std::max(x1, p.x);
  y1 = std::max(y1, p.y);
}

// Control points count too, so a box bounds the control polygon, not only the curve.
void WidenBoth(FIT_PATHSET* set, FIT_PATH* path, const FIT_SEGMENT* s) {
  for (FIT_POINT p : {s->c1, s->c2, s->end}) {
    Widen(path->xMin, path->yMin, path->xMax, path->yMax, p);
    Widen(set->xMin, set->yMin, set->xMax, set->yMax, p);
  }
}

FIT_SEGMENT* NewSegment(FIT_POINT c1, FIT_POINT c2, FIT_POINT end) {
  void* m = FitAlloc(sizeof(FIT_SEGMENT));
  if (m == nullptr) return nullptr;
  return new (m) FIT_SEGMENT{nullptr, c1, c2, end};
}

void FreePath(FIT_PATH* path) {
  for (FIT_SEGMENT* s = path->first; s != nullptr;) {
    FIT_SEGMENT* next = s->next;
    FitFree(s);
    s = next;
  }
  FitFree(path);
}

bool Same(FIT_POINT a, FIT_POINT b) { return a.x == b.x && a.y == b.y; }

double Cross(FIT_POINT a, FIT_POINT b) { return a.x * b.y - a.y * b.x; }
FIT_POINT Sub(FIT_POINT a, FIT_POINT b) { return {a.x - b.x, a.y - b.y}; }
FIT_POINT Add(FIT_POINT a, FIT_POINT b) { return {a.x + b.x, a.y + b.y}; }
FIT_POINT Mul(FIT_POINT a, double f) { return {a.x * f, a.y * f}; }
FIT_POINT Lerp(FIT_POINT a, FIT_POINT b, double t) {
  if (t == 0.5) return {(a.x + b.x) / 2, (a.y + b.y) / 2};
  return {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
}

// The canonical forms of a straight segment.
void Normalize(FIT_POINT p0, FIT_POINT& p1, FIT_POINT& p2, FIT_POINT p3) {
  // Both handles on the end point is the canonical straight form. Handles go there when both sit
  // on the start, when each sits on its own end or on the opposite end, or when both lie within
  // FIT_EPSILON of the chord's line. With p0 (0,0) and p3 (100,0), p1 (30, 0.0005) gives a cross
  // of 0.05 ≤ 0.1 and collapses.
  if (Same(p1, p2)) {
    if (Same(p1, p3)) return;
    if (Same(p1, p0)) {
      p1 = p2 = p3;
      return;
    }
  }
  if (Same(p1, p0) && Same(p2, p3)) {
    p1 = p3;
    return;
  }
  if (Same(p2, p0) && Same(p1, p3)) {
    p2 = p3;
    return;
  }
  if (!Same(p0, p3)) {
    const FIT_POINT chord = Sub(p3, p0);
    const double len = std::hypot(chord.x, chord.y);
    if (std::fabs(Cross(Sub(p1, p0), chord)) <= FIT_EPSILON * len &&
        std::fabs(Cross(Sub(p2, p0), chord)) <= FIT_EPSILON * len)
      p1 = p2 = p3;
  }
}

// Each of p1..p3 must lie strictly within d of p0 on both axes, a square rather than a circle.
bool WithinBox(FIT_POINT p0, FIT_POINT p1, FIT_POINT p2, FIT_POINT p3, double d) {
  for (FIT_POINT p : {p1, p2, p3})
    if (!(std::fabs(p.x - p0.x) < d && std::fabs(p.y - p0.y) < d)) return false;
  return true;
}

double TriangleArea(FIT_POINT a, FIT_POINT b, FIT_POINT c) {
  return std::fabs(Cross(Sub(b, a), Sub(c, a))) / 2;
}

// Strictly on opposite sides of the line through a and b.
bool Opposite(FIT_POINT a, FIT_POINT b, FIT_POINT p, FIT_POINT q) {
  const double s1 = Cross(Sub(b, a), Sub(p, a));
  const double s2 = Cross(Sub(b, a), Sub(q, a));
  return (s1 < 0 && s2 > 0) || (s1 > 0 && s2 < 0);
}

// p counts as inside when no two edge tests have strictly opposite signs, so edge points count and
// either winding works.
bool PointInTriangle(FIT_POINT a, FIT_POINT b, FIT_POINT c, FIT_POINT p) {
  const double s1 = Cross(Sub(b, a), Sub(p, a));
  const double s2 = Cross(Sub(c, b), Sub(p, b));
  const double s3 = Cross(Sub(a, c), Sub(p, c));
  const bool neg = s1 < 0 || s2 < 0 || s3 < 0;
  const bool pos = s1 > 0 || s2 > 0 || s3 > 0;
  return !(neg && pos);
}

// d must lie inside triangle abc and inside one of four smaller triangles fanned at b over
// fractions of the legs towards a and c.
bool Curl(FIT_POINT a, FIT_POINT b, FIT_POINT c, FIT_POINT d) {
  if (!PointInTriangle(a, b, c, d)) return false;
  const FIT_POINT ba = Sub(a, b), bc = Sub(c, b);
  return PointInTriangle(b, c, Add(b, Mul(ba, 0.25)), d) ||
         PointInTriangle(b, a, Add(b, Mul(bc, 0.25)), d) ||
         PointInTriangle(b, Add(b, Mul(bc, 0.75)), Add(b, Mul(ba, 0.5)), d) ||
         PointInTriangle(b, Add(b, Mul(bc, 0.5)), Add(b, Mul(ba, 0.75)), d);
}

}  // namespace

void FitBeginRun() { Engine().error = 0; }
int32_t FitError() { return Engine().error; }
// The first nonzero code wins and later ones are ignored.
void FitSetError(int32_t code) {
  if (code != 0 && Engine().error == 0) Engine().error = code;
}

int32_t FitLiveSetCount() {
  int32_t n = 0;
  for (FIT_PATHSET* s = Engine().live; s != nullptr; s = s->next) n++;
  return n;
}

int32_t FitBlockCount() { return Engine().blockCount; }

// Refuses once an error is set, and for more than INT32_MAX / 2 bytes so sizes fit a chunk's
// int32. The size adds the header and rounds up to 16: 40 bytes with a 16-byte header take 64. A
// new block holds at least FIT_BLOCK_BYTES, or size + 16 so a large request passes the strict bump
// test.
void* FitAlloc(size_t bytes) {
  ENGINE& e = Engine();
  if (e.error != 0) return nullptr;
  if (bytes > size_t(INT32_MAX) / 2) {
    FitSetError(FIT_ERR_NO_MEMORY);
    return nullptr;
  }
  const int64_t size = int64_t((bytes + kHeader + 15) & ~size_t(15));
  for (int32_t i = 0; i < e.blockCount; i++) {
    void* m = TakeFromBlock(e.blocks[i], size);
    if (m != nullptr) return m;
    if (e.error != 0) return nullptr;
  }
  if (e.blockCount == FIT_MAX_BLOCKS) {
    FitSetError(FIT_ERR_NO_MEMORY);
    return nullptr;
  }
  BLOCK& b = e.blocks[e.blockCount];
  const int64_t capacity = std::max<int64_t>(FIT_BLOCK_BYTES, size + 16);
  b.memory.reset(new (std::nothrow) unsigned char[size_t(capacity + kHeader)]);
  if (!b.memory) {
    FitSetError(FIT_ERR_NO_MEMORY);
    return nullptr;
  }
  b.capacity = capacity;
  b.used = 0;
  b.freeList = nullptr;
  WriteTail(b);
  e.blockCount++;
  return TakeFromBlock(b, size);
}

// Runs even while an error is set. The owning block is found by address inside its bump region,
// and a pointer in no block sets FIT_ERR_HEAP. A chunk freed twice sets the error and is not
// linked again.
void FitFree(void* memory) {
  if (memory == nullptr) return;
  ENGINE& e = Engine();
  auto* p = static_cast<unsigned char*>(memory) - kHeader;
  for (int32_t i = 0; i < e.blockCount; i++) {
    BLOCK& b = e.blocks[i];
    if (p < b.memory.get() || p >= b.memory.get() + b.used) continue;
    CHUNK* c = ChunkAt(p);
    if (c->tag != kChunkUsed) {
      FitSetError(FIT_ERR_HEAP);
      if (c->tag == kChunkFree) return;  // freed twice: already in the list
    }
    c->tag = kChunkFree;
    c->nextFree = b.freeList;
    b.freeList = c;
    return;
  }
  FitSetError(FIT_ERR_HEAP);
}

// Always makes a fresh allocation and copies into it. The old length comes from the chunk header,
// which can exceed the old request when a chunk was handed out whole. If the new allocation fails,
// the old memory is still freed.
void* FitRealloc(void* memory, size_t bytes) {
  void* fresh = FitAlloc(bytes);
  if (memory != nullptr) {
    if (fresh != nullptr) {
      const CHUNK* c = ChunkAt(static_cast<unsigned char*>(memory) - kHeader);
      const size_t old = size_t(c->size) - kHeader;
      std::memcpy(fresh, memory, std::min(old, bytes));
    }
    FitFree(memory);
  }
  return fresh;
}

FIT_PATHSET* FitNewPathSet() {
  ENGINE& e = Engine();
  if (e.error != 0) return nullptr;
  void* m = FitAlloc(sizeof(FIT_PATHSET));
  if (m == nullptr) return nullptr;
  auto* set = new (m) FIT_PATHSET{e.live, nullptr, 1e100, 1e100, -1e100, -1e100, 0, nullptr, FIT_SET_TAG};
  if (e.live != nullptr) e.live->previous = set;
  e.live = set;
  return set;
}

// A wrong tag is flagged, yet the set is still torn down. FIT_SET_FREED makes Valid reject it
// until its memory is reused.
void FitFreePathSet(FIT_PATHSET* set) {
  if (set == nullptr) return;
  if (set->tag != FIT_SET_TAG) FitSetError(FIT_ERR_BAD_SET);
  set->tag = FIT_SET_FREED;
  for (FIT_PATH* p = set->first; p != nullptr;) {
    FIT_PATH* next = p->next;
    FreePath(p);
    p = next;
  }
  set->first = nullptr;
  ENGINE& e = Engine();
  if (set->previous != nullptr) set->previous->next = set->next;
  else if (e.live == set) e.live = set->next;
  if (set->next != nullptr) set->next->previous = set->previous;
  FitFree(set);
}

// A newest path that holds only its start is reused, so repeated MoveTos leave no empty paths;
// otherwise a new path goes in front.
void FitMoveTo(FIT_PATHSET* set, double x, double y) {
  if (Engine().error != 0 || !Valid(set)) return;
  const FIT_POINT p{x, y};
  FIT_PATH* cur = set->first;
  if (cur != nullptr && cur->segmentCount == 1) {
    cur->first->c1 = cur->first->c2 = cur->first->end = p;
    cur->xMin = cur->xMax = x;
    cur->yMin = cur->yMax = y;
  } else {
    FIT_SEGMENT* start = NewSegment(p, p, p);
    if (start == nullptr) return;
    void* m = FitAlloc(sizeof(FIT_PATH));
    if (m == nullptr) {
      FitFree(start);
      return;
    }
    set->first = new (m) FIT_PATH{set->first, x, y, x, y, 1, start, start};
    set->pathCount++;
  }
  Widen(set->xMin, set->yMin, set->xMax, set->yMax, p);
}

void FitLineTo(FIT_PATHSET* set, double x, double y) { FitCurveTo(set, x, y, x, y, x, y); }

// Appends to the newest path, whose last end is p0. A segment back to its own start inside a
// 10·FIT_EPSILON box is dropped. A segment inside a FIT_EPSILON box is also dropped, unless it
// newly reaches the path's start. A loop is split at t in (0.002, 0.998); if the second half
// cannot be allocated, the segment stays whole.
void FitCurveTo(FIT_PATHSET* set, double c1x, double c1y, double c2x, double c2y, double x,
                double y) {
  if (Engine().error != 0 || !Valid(set)) return;
  FIT_PATH* path = set->first;
  if (path == nullptr) {
    FitSetError(FIT_ERR_BAD_SET);
    return;
  }
  const FIT_POINT p0 = path->last->end;
  FIT_POINT p1{c1x, c1y}, p2{c2x, c2y};
  const FIT_POINT p3{x, y};
  Normalize(p0, p1, p2, p3);
  if (Same(p3, p0) && WithinBox(p0, p1, p2, p3, 10 * FIT_EPSILON)) return;
  if (WithinBox(p0, p1, p2, p3, FIT_EPSILON) &&
      !(!Same(p3, p0) && Same(p3, path->first->end)))
    return;
  FIT_SEGMENT* s = NewSegment(p1, p2, p3);
  if (s == nullptr) return;
  path->last->next = s;
  path->last = s;
  path->segmentCount++;
  WidenBoth(set, path, s);
  if (FitNeedsLoopSplit(p0, p1, p2, p3)) {
    const double t = FitLoopSplitParameter(p0, p1, p2, p3);
    if (t > 0.002 && t < 0.998) {
      const FIT_POINT q[4] = {p0, p1, p2, p3};
      FIT_POINT l[4], r[4];
      SplitBezier(q, t, l, r);
      FIT_SEGMENT* second = NewSegment(r[1], r[2], r[3]);
      if (second == nullptr) return;
      s->c1 = l[1];
      s->c2 = l[2];
      s->end = l[3];
      s->next = second;
      path->last = second;
      path->segmentCount++;
      WidenBoth(set, path, s);
      WidenBoth(set, path, second);
    }
  }
}

// A path holding only its start is removed; otherwise a line back to the start is added when
// needed. Closure means only that the end meets the start.
void FitClosePath(FIT_PATHSET* set) {
  if (Engine().error != 0 || !Valid(set)) return;
  FIT_PATH* path = set->first;
  if (path == nullptr) return;
  if (path->segmentCount == 1) {
    set->first = path->next;
    set->pathCount--;
    FreePath(path);
    return;
  }
  const FIT_POINT start = path->first->end;
  if (!Same(path->last->end, start)) FitLineTo(set, start.x, start.y);
}

// Replays through FitMoveTo and FitCurveTo, so the copy passes the same rules and may drop or
// split segments.
void FitCopyPath(FIT_PATHSET* target, const FIT_PATH* path) {
  if (Engine().error != 0 || path == nullptr) return;
  FitMoveTo(target, path->first->end.x, path->first->end.y);
  for (const FIT_SEGMENT* s = path->first->next; s != nullptr; s = s->next)
    FitCurveTo(target, s->c1.x, s->c1.y, s->c2.x, s->c2.y, s->end.x, s->end.y);
}

bool FitIsStraightSegment(FIT_POINT prev, const FIT_SEGMENT* s) {
  return Same(s->c2, s->end) && (Same(s->c1, s->c2) || Same(s->c1, prev));
}

// Paths go out newest first, with straight segments as LineTo, and a path that ends on its start
// point is closed.
void FitEmitPaths(const FIT_PATHSET* set, FIT_EMITTER& emitter) {
  if (Engine().error != 0 || !Valid(set)) return;
  for (const FIT_PATH* path = set->first; path != nullptr; path = path->next) {
    if (path->first == nullptr) continue;
    FIT_POINT prev = path->first->end;
    emitter.MoveTo(prev.x, prev.y);
    for (const FIT_SEGMENT* s = path->first->next; s != nullptr; s = s->next) {
      if (FitIsStraightSegment(prev, s)) emitter.LineTo(s->end.x, s->end.y);
      else emitter.CurveTo(s->c1.x, s->c1.y, s->c2.x, s->c2.y, s->end.x, s->end.y);
      prev = s->end;
    }
    if (path->segmentCount > 1 && Same(path->last->end, path->first->end)) emitter.ClosePath();
  }
}

// Leaves the error code alone; only FitBeginRun clears it.
void FitReleaseAll() {
  ENGINE& e = Engine();
  // Every record lives in the blocks: dropping the blocks frees them all.
  for (FIT_PATHSET* s = e.live; s != nullptr; s = s->next) s->tag = FIT_SET_FREED;
  e.live = nullptr;
  for (int32_t i = 0; i < e.blockCount; i++) {
    e.blocks[i].memory.reset();
    e.blocks[i].freeList = nullptr;
    e.blocks[i].capacity = e.blocks[i].used = 0;
  }
  e.blockCount = 0;
}

double OctDistance(FIT_POINT p, FIT_POINT q) {
  const double dx = std::fabs(p.x - q.x), dy = std::fabs(p.y - q.y);
  return std::max(dx, dy) + 0.5 * std::min(dx, dy);
}

// Half the sum of the control polygon and the chord: a straight cubic at 0, 1, 2, 3 on the x axis
// gives (3 + 3)/2 = 3.
double BezierLengthEstimate(FIT_POINT p0, FIT_POINT p1, FIT_POINT p2, FIT_POINT p3) {
  return 0.5 * (OctDistance(p0, p1) + OctDistance(p1, p2) + OctDistance(p2, p3) + OctDistance(p3, p0));
}

// Finds the roots of a·x² + b·x + c. g adds the root term with d's sign, so nothing cancels, and
// the roots are g/a and c/g: x² − 3x + 2 gives d 1.5, g 2 and roots 2 and 1. a = 0 leaves one
// linear root, a double root is listed twice, and roots beyond 5e99 are dropped.
int32_t FitSolveQuadratic(double a, double b, double c, double* roots) {
  const double d = -b / 2;
  const double disc = d * d - a * c;
  if (disc < 0) return 0;
  const double g = d < 0 ? d - std::sqrt(disc) : d + std::sqrt(disc);
  int32_t n = 0;
  if (a != 0) {
    const double r = g / a;
    if (std::fabs(r) < 5e99) roots[n++] = r;
  }
  if (g != 0) {
    const double r = c / g;
    if (std::fabs(r) < 5e99) roots[n++] = r;
  }
  return n;
}

// Falls back to the quadratic when a is zero or dwarfed, and puts 0 first when d is 0. Otherwise
// it shifts by m to y³ + 3p·y + 2q. That gives three trigonometric roots when p³ + q² < 0, one
// Cardano root when it is above 0, and a double root listed twice at 0.
int32_t FitSolveCubic(double a, double b, double c, double d, double* roots) {
  if (a == 0 || std::fabs(b) > 1e100 * std::fabs(a) || std::fabs(c) > 1e100 * std::fabs(a) ||
      std::fabs(d) > 1e100 * std::fabs(a))
    return FitSolveQuadratic(b, c, d, roots);
  if (d == 0) {
    roots[0] = 0;
    return 1 + FitSolveQuadratic(a, b, c, roots + 1);
  }
  const double m = b / (3 * a);
  const double p = (c / a - (b / a) * m) / 3;
  const double q = (d / a - (c / a) * m) / 2 + m * m * m;
  const double disc = p * p * p + q * q;
  if (disc < 0) {
    const double w = std::sqrt(-p);
    const double phi = std::acos(std::clamp(q / (p * w), -1.0, 1.0));
    const double third = 2.0943951023931953;  // 120 degrees
    roots[0] = 2 * w * std::cos(phi / 3) - m;
    roots[1] = 2 * w * std::cos(phi / 3 + third) - m;
    roots[2] = 2 * w * std::cos(phi / 3 - third) - m;
    return 3;
  }
  if (disc > 0) {
    const double s = std::sqrt(disc);
    roots[0] = std::cbrt(s - q) + std::cbrt(-q - s) - m;
    return 1;
  }
  const double r = std::cbrt(-q);
  roots[0] = 2 * r - m;
  roots[1] = -r - m;
  roots[2] = -r - m;
  return 3;
}

// Splits by de Casteljau: at t = 0.5, (0,0), (2,4), (4,4), (6,0) split at (3,3). A line whose
// handles sit on its own ends splits into two halves of that same form.
void SplitBezier(const FIT_POINT* p, double t, FIT_POINT* left, FIT_POINT* right) {
  if (Same(p[1], p[0]) && Same(p[2], p[3])) {
    const FIT_POINT m = Lerp(p[0], p[3], t);
    left[0] = left[1] = p[0];
    left[2] = left[3] = m;
    right[0] = right[1] = m;
    right[2] = right[3] = p[3];
    return;
  }
  const FIT_POINT a = Lerp(p[0], p[1], t), b = Lerp(p[1], p[2], t), c = Lerp(p[2], p[3], t);
  const FIT_POINT ab = Lerp(a, b, t), bc = Lerp(b, c, t);
  const FIT_POINT m = Lerp(ab, bc, t);
  left[0] = p[0];
  left[1] = a;
  left[2] = ab;
  left[3] = m;
  right[0] = m;
  right[1] = bc;
  right[2] = c;
  right[3] = p[3];
}

// No loop when a handle lies within FIT_EPSILON of its end. A loop is found when the handle legs
// cross and triangle p3 p0 p1 is no larger than (FIT_EPSILON + √area(p3 p2 p1))². A Curl in either
// direction also counts.
bool FitNeedsLoopSplit(FIT_POINT p0, FIT_POINT p1, FIT_POINT p2, FIT_POINT p3) {
  if (std::fabs(p1.x - p0.x) + std::fabs(p1.y - p0.y) < FIT_EPSILON ||
      std::fabs(p2.x - p3.x) + std::fabs(p2.y - p3.y) < FIT_EPSILON)
    return false;
  if (Opposite(p3, p2, p0, p1) && Opposite(p0, p1, p3, p2)) {
    const double r = FIT_EPSILON + std::sqrt(TriangleArea(p3, p2, p1));
    if (TriangleArea(p3, p0, p1) <= r * r) return true;
  }
  return Curl(p0, p1, p2, p3) || Curl(p3, p2, p1, p0);
}

double FitLoopSplitParameter(FIT_POINT p0, FIT_POINT p1, FIT_POINT p2, FIT_POINT p3) {
  // Q'(t) = a1 + 2 a2 t + 3 a3 t^2; S = |Q'|^2; S' = 2 Q' . Q''.
  const FIT_POINT a1 = Mul(Sub(p1, p0), 3);
  const FIT_POINT a2 = Sub(Mul(Sub(p2, p1), 3), a1);
  const FIT_POINT a3 = Sub(Sub(Sub(p3, p0), a1), a2);
  // Q' = a1 + 2 a2 t + 3 a3 t^2, Q'' = 2 a2 + 6 a3 t.
  // Q'.Q'' = 18 a3.a3 t^3 + (6 a2.a3 + 12 a2.a3) t^2 + (2 a1.a3*3 + 4 a2.a2) t + 2 a1.a2
  auto dot = [](FIT_POINT a, FIT_POINT b) { return a.x * b.x + a.y * b.y; };
  const double c3 = 18 * dot(a3, a3);
  const double c2 = 18 * dot(a2, a3);
  const double c1 = 6 * dot(a1, a3) + 4 * dot(a2, a2);
  const double c0 = 2 * dot(a1, a2);
  double roots[4];
  const int32_t n = FitSolveCubic(c3, c2, c1, c0, roots);
  auto speed = [&](double t) {
    const FIT_POINT d = Add(Add(a1, Mul(a2, 2 * t)), Mul(a3, 3 * t * t));
    return dot(d, d);
  };
  // Picks the slowest stationary point of the squared speed inside (0, 1), the first one on a tie;
  // the answer is 0.5 when none lies there.
  double best = 0.5, bestS = 0;
  bool found = false;
  for (int32_t i = 0; i < n; i++) {
    const double t = roots[i];
    if (!(t > 0 && t < 1)) continue;
    const double s = speed(t);
    if (!found || s < bestS) {
      best = t;
      bestS = s;
      found = true;
    }
  }
  return best;
}
