// The quick way through a run for an outline whose edges meet only where
// each contour joins one edge to the next: no edge crosses, touches or comes
// close to another, so the sweeps would split nothing and link every edge to
// the one after it in its contour. Most glyphs as drawn are like that.
//
// The test cuts every contour into chains of edges that run strictly one way
// along x (a vertical edge is a chain of its own) and compares only chains
// whose boxes meet, walking both in x order, so that each edge meets the few
// edges of the other chain beside it. Two edges in one chain share nothing
// but the joint of neighbours. A pair is apart where the first sweep would
// leave both edges whole (the same crossing rule, rounding and snapping to
// end points) and they share no end point unless they follow each other in
// their contour. Any doubt sends the run through the sweeps.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "outline/overlap/overlap.h"

namespace {

struct Chain {
  int32_t first;  // index in allEdges
  int32_t last;
  int32_t contourFirst;  // the contour's first and last edge
  int32_t contourLast;
  bool forward;  // x grows from first to last in allEdges order
  int32_t left, bottom, right, top;
};

}  // namespace

bool OVERLAP::EdgesApart(const OLEDGE* a, const OLEDGE* b, bool neighbours) {
  const int32_t lowX = std::max(std::min(a->start.x, a->end.x), std::min(b->start.x, b->end.x));
  const int32_t highX = std::min(std::max(a->start.x, a->end.x), std::max(b->start.x, b->end.x));
  const int32_t lowY = std::max(std::min(a->start.y, a->end.y), std::min(b->start.y, b->end.y));
  const int32_t highY = std::min(std::max(a->start.y, a->end.y), std::max(b->start.y, b->end.y));
  if (lowX > highX || lowY > highY) return true;
  const bool touch = a->start == b->start || a->start == b->end || a->end == b->start ||
                     a->end == b->end;
  if (touch && !neighbours) return false;  // a vertex of more than two edges
  const int64_t d1x = int64_t(a->end.x) - a->start.x, d1y = int64_t(a->end.y) - a->start.y;
  const int64_t d2x = int64_t(b->end.x) - b->start.x, d2y = int64_t(b->end.y) - b->start.y;
  const int64_t den = d1x * d2y - d1y * d2x;
  // Neighbours that are not parallel cross only at the end point they
  // share, a grid point, which the crossing rule takes as it is: no cut.
  if (touch && den != 0) return true;
  if (den == 0) {
    const int64_t side = (int64_t(a->start.x) - b->start.x) * d1y - (int64_t(a->start.y) - b->start.y) * d1x;
    if (side != 0) return true;  // parallel lines
    // One line: apart only where one ends at the other's start.
    return a->end == b->start || b->end == a->start;
  }
  return CrossingAtCommonEnd(a, b);
}

bool OVERLAP::ContoursApart() {
  // Chains of every contour, from the contour ranges MakeEdges noted.
  std::vector<Chain> chains;
  chains.reserve(size_t(allEdges.count) / 4 + 4);
  auto direction = [](const OLEDGE* e) {
    if (e->start.x == e->end.x) return 0;
    return (e->flags & OLEDGE_REVERSED) ? -1 : 1;
  };
  for (int32_t c = 1; c <= contourEnds.count; c++) {
    const int32_t contourFirst = c == 1 ? 1 : contourEnds[c - 1] + 1;
    const int32_t contourLast = contourEnds[c];
    for (int32_t i = contourFirst; i <= contourLast;) {
      const int32_t way = direction(allEdges[i]);
      int32_t j = i;
      if (way != 0)
        while (j < contourLast && direction(allEdges[j + 1]) == way) j++;
      Chain& chain = chains.emplace_back();
      chain.first = i;
      chain.last = j;
      chain.contourFirst = contourFirst;
      chain.contourLast = contourLast;
      chain.forward = way >= 0;
      chain.left = chain.bottom = INT32_MAX;
      chain.right = chain.top = INT32_MIN;
      for (int32_t k = i; k <= j; k++) {
        const OLEDGE* e = allEdges[k];
        chain.left = std::min(chain.left, e->start.x);
        chain.right = std::max(chain.right, e->end.x);
        chain.bottom = std::min({chain.bottom, e->start.y, e->end.y});
        chain.top = std::max({chain.top, e->start.y, e->end.y});
      }
      i = j + 1;
    }
  }
  std::sort(chains.begin(), chains.end(),
            [](const Chain& a, const Chain& b) { return a.left < b.left; });
  // The k-th edge of a chain in x order (each edge's start is its lower x).
  auto at = [&](const Chain& chain, int32_t k) {
    return allEdges[chain.forward ? chain.first + k : chain.last - k];
  };
  auto neighbours = [](const Chain& chain, int32_t i, int32_t j) {
    return i + 1 == j || j + 1 == i ||
           (std::min(i, j) == chain.contourFirst && std::max(i, j) == chain.contourLast);
  };
  for (size_t i = 0; i < chains.size(); i++) {
    const Chain& a = chains[i];
    for (size_t j = i + 1; j < chains.size() && chains[j].left <= a.right; j++) {
      const Chain& b = chains[j];
      if (b.bottom > a.top || b.top < a.bottom) continue;
      const bool sameContour = a.contourFirst == b.contourFirst;
      const int32_t na = a.last - a.first + 1, nb = b.last - b.first + 1;
      // Along a chain the edges' ends grow in x: the first edge of a that
      // reaches b's box, and the first of b that reaches it, by halving.
      auto firstReaching = [&](const Chain& chain, int32_t count, int32_t x) {
        int32_t low = 0, high = count;
        while (low < high) {
          const int32_t middle = (low + high) / 2;
          if (at(chain, middle)->end.x < x) low = middle + 1;
          else high = middle;
        }
        return low;
      };
      const int32_t startK = firstReaching(a, na, b.left);
      if (startK == na) continue;
      int32_t from = firstReaching(b, nb, at(a, startK)->start.x);
      for (int32_t k = startK; k < na; k++) {
        const OLEDGE* e = at(a, k);
        if (e->start.x > b.right) break;
        if (std::max(e->start.y, e->end.y) < b.bottom || std::min(e->start.y, e->end.y) > b.top)
          continue;
        while (from < nb && at(b, from)->end.x < e->start.x) from++;
        for (int32_t l = from; l < nb; l++) {
          const OLEDGE* f = at(b, l);
          if (f->start.x > e->end.x) break;
          const int32_t ie = a.forward ? a.first + k : a.last - k;
          const int32_t jf = b.forward ? b.first + l : b.last - l;
          if (!EdgesApart(e, f, sameContour && neighbours(a, ie, jf))) return false;
        }
      }
    }
  }
  return true;
}

void OVERLAP::LinkContours() {
  // Each contour is one ring, its edges turned back to their links' way, as
  // the ring walk would find them.
  for (int32_t c = 1; c <= contourEnds.count; c++) {
    const int32_t first = c == 1 ? 1 : contourEnds[c - 1] + 1;
    const int32_t last = contourEnds[c];
    if (first > last) continue;
    for (int32_t i = first; i <= last; i++) {
      OLEDGE* e = allEdges[i];
      e->next = allEdges[i < last ? i + 1 : first];
      e->flags &= uint8_t(~(OLEDGE_START_PENDING | OLEDGE_END_SCHEDULED));
      if (e->flags & OLEDGE_REVERSED) e->Flip();
      e->flags |= OLEDGE_VISITED;
      e->shared = 0;
    }
    OLCONTOUR& ring = rings.Append();
    ring.Clear();
    ring.head = allEdges[first];
  }
  events.Empty();
  madeFirst = 1;
  madeLast = 0;
  secondEvents.Empty();
  active.Empty();
  eventCount = 0;
}
