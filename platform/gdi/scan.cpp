// Polygon scan conversion.
#include "platform/gdi/draw.h"

#include <algorithm>

namespace gdi {
namespace {

int64_t FloorDiv(int64_t a, int64_t b) {  // b > 0
  int64_t q = a / b;
  return (a % b != 0 && a < 0) ? q - 1 : q;
}
int64_t CeilDiv(int64_t a, int64_t b) { return -FloorDiv(-a, b); }

struct Edge {
  int64_t x0, y0, x1, y1;  // 28.4, y0 < y1
  int32_t dir;             // +1 downwards in the original order, -1 upwards
  int32_t rowStart, rowEnd;
  // Crossing pixel index q on the current row and its remainder:
  // q = ceil(N / D) with N = (x0 - 8) * dy + (yc - y0) * dx, D = 16 * dy.
  int64_t q, r, d, stepQ, stepR;

  void StartAt(int32_t row) {
    int64_t dy = y1 - y0, dx = x1 - x0;
    d = 16 * dy;
    int64_t n = (x0 - 8) * dy + (int64_t{row} * 16 + 8 - y0) * dx;
    q = CeilDiv(n, d);
    r = n - q * d;  // in (-d, 0]
    int64_t step = 16 * dx;  // yc grows by 16 a row
    stepQ = FloorDiv(step, d);
    stepR = step - stepQ * d;  // in [0, d)
  }
  void Step() {
    q += stepQ;
    r += stepR;
    if (r > 0) {
      ++q;
      r -= d;
    }
  }
};

// The edge lists are kept from one fill to the next: a glyph's 2,000 edges
// take some 180 KB, which the allocator would otherwise map and unmap, or
// grow and trim the heap for, on every fill, paying page faults each time
// (and more or fewer depending on what ran before). A fill started from
// inside another's span (not done today) gets lists of its own.
struct ScanScratch {
  std::vector<Edge> edges;
  std::vector<Edge*> active;
  bool busy = false;
};

// Lists grown beyond this many edges by an outsized fill are let go after it.
constexpr size_t kKeptEdges = size_t{1} << 16;

class ScratchLease {
 public:
  ScratchLease() {
    static thread_local ScanScratch shared;
    scratch_ = shared.busy ? &own_ : &shared;
    scratch_->busy = true;
    scratch_->edges.clear();
    scratch_->active.clear();
  }
  ScratchLease(const ScratchLease&) = delete;
  ScratchLease& operator=(const ScratchLease&) = delete;
  ~ScratchLease() {
    scratch_->busy = false;
    if (scratch_->edges.capacity() > kKeptEdges) {
      std::vector<Edge>().swap(scratch_->edges);
      std::vector<Edge*>().swap(scratch_->active);
    }
  }
  ScanScratch& operator*() const { return *scratch_; }

 private:
  ScanScratch own_;
  ScanScratch* scratch_;
};

}  // namespace

void ScanPolygons(const Polygons& polygons, bool winding, int32_t rowTop, int32_t rowBottom, const SpanFn& span) {
  ScratchLease lease;
  std::vector<Edge>& edges = (*lease).edges;
  for (const auto& poly : polygons) {
    size_t n = poly.size();
    if (n < 2) continue;
    for (size_t i = 0; i < n; ++i) {
      const FixPoint& a = poly[i];
      const FixPoint& b = poly[(i + 1) % n];
      if (a.y == b.y) continue;
      Edge e;
      if (a.y < b.y) {
        e = Edge{a.x, a.y, b.x, b.y, 1, 0, 0, 0, 0, 0, 0, 0};
      } else {
        e = Edge{b.x, b.y, a.x, a.y, -1, 0, 0, 0, 0, 0, 0, 0};
      }
      // Rows whose centre (16 * row + 8) lies in [y0, y1).
      e.rowStart = static_cast<int32_t>(CeilDiv(e.y0 - 8, 16));
      e.rowEnd = static_cast<int32_t>(CeilDiv(e.y1 - 8, 16));
      e.rowStart = std::max(e.rowStart, rowTop);
      e.rowEnd = std::min(e.rowEnd, rowBottom);
      if (e.rowStart >= e.rowEnd) continue;
      edges.push_back(e);
    }
  }
  if (edges.empty()) return;
  std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.rowStart < b.rowStart; });
  int32_t lastRow = rowTop;
  for (const Edge& e : edges) lastRow = std::max(lastRow, e.rowEnd);
  std::vector<Edge*>& active = (*lease).active;
  size_t next = 0;
  for (int32_t row = edges.front().rowStart; row < lastRow; ++row) {
    while (next < edges.size() && edges[next].rowStart == row) {
      edges[next].StartAt(row);
      active.push_back(&edges[next]);
      ++next;
    }
    active.erase(std::remove_if(active.begin(), active.end(), [row](Edge* e) { return e->rowEnd <= row; }),
                 active.end());
    if (active.empty()) {
      if (next >= edges.size()) break;
      row = edges[next].rowStart - 1;
      continue;
    }
    // Insertion sort: the order changes little from row to row.
    for (size_t i = 1; i < active.size(); ++i) {
      Edge* e = active[i];
      size_t j = i;
      while (j > 0 && active[j - 1]->q > e->q) {
        active[j] = active[j - 1];
        --j;
      }
      active[j] = e;
    }
    int32_t count = 0;
    int64_t start = 0;
    for (Edge* e : active) {
      bool wasIn = winding ? count != 0 : (count & 1) != 0;
      count += winding ? e->dir : 1;
      bool isIn = winding ? count != 0 : (count & 1) != 0;
      if (!wasIn && isIn) {
        start = e->q;
      } else if (wasIn && !isIn && start < e->q) {
        span(row, static_cast<int32_t>(start), static_cast<int32_t>(e->q));
      }
    }
    for (Edge* e : active) e->Step();
  }
}

}  // namespace gdi
