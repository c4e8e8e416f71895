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

#include "outline/overlap/overlap.h"

namespace {

int32_t Way(const FLATTEN_SAMPLE& a, const FLATTEN_SAMPLE& b) { return b.x > a.x ? 1 : b.x < a.x ? -1 : 0; }

// Whether each of two points lies inside the closed polygon
// points[0..count - 1] (its last point its first again) by the even-odd
// rule, in bits 1 and 2; a point on the polygon may go either way. The
// points' sides of the row through each corner are kept as bits for the
// next piece, so that a piece that crosses neither row costs one test.
int32_t InsidePolygon(const FLATTEN_SAMPLE* points, int32_t count, const FLATTEN_SAMPLE& p,
                      const FLATTEN_SAMPLE& q) {
  const int32_t px = p.x, py = p.y, qx = q.x, qy = q.y;
  auto sides = [&](int32_t y) { return int32_t(y > py) | (int32_t(y > qy) << 1); };
  int32_t inside = 0;
  int32_t before = sides(points[0].y);
  for (int32_t i = 1; i < count; i++) {
    const FLATTEN_SAMPLE& b = points[i];
    const int32_t now = sides(b.y);
    if (now != before) {
      const FLATTEN_SAMPLE& a = points[i - 1];
      // Whether the piece crosses the row of r to the right of r.
      auto crosses = [&](int32_t rx, int32_t ry) {
        const int64_t along = (int64_t(b.x) - a.x) * (int64_t(ry) - a.y);
        const int64_t to = (int64_t(rx) - a.x) * (int64_t(b.y) - a.y);
        return b.y > a.y ? along > to : along < to;
      };
      if (((now ^ before) & 1) && crosses(px, py)) inside ^= 1;
      if (((now ^ before) & 2) && crosses(qx, qy)) inside ^= 2;
      before = now;
    }
  }
  return inside;
}

}  // namespace

bool OVERLAP::ContoursSurelyMeet() {
  // A contour with a point inside another (or on it) and a point outside
  // it (or on it) meets it. Only pairs whose boxes, taken roughly from
  // every fourth point, cross without either holding the other are tried
  // (nested contours, the most common kind that stay apart, are not), with
  // the two points of one that stand farthest out along x in that rough
  // look, then the two along y (where a contour and a copy of it moved a
  // little meet, one of them mostly lies inside the other and the other
  // outside); few contours at most.
  constexpr int32_t kMost = 16;
  const int32_t count = flatContours.count;
  if (count < 2 || count > kMost) return false;
  struct Box {
    int32_t first, last, left, right, bottom, top;
    const FLATTEN_SAMPLE* extreme[4];  // at left, right, bottom, top
  } box[kMost];
  for (int32_t c = 0; c < count; c++) {
    Box& b = box[c];
    b.first = c == 0 ? 1 : flatContours[c] + 1;
    b.last = flatContours[c + 1];
    const FLATTEN_SAMPLE* p = &flat[b.first];
    b.left = b.right = p->x;
    b.bottom = b.top = p->y;
    for (const FLATTEN_SAMPLE*& e : b.extreme) e = p;
    for (int32_t i = b.first + 1; i <= b.last; i += 4) {
      p = &flat[i];
      if (p->x < b.left) b.left = p->x, b.extreme[0] = p;
      if (p->x > b.right) b.right = p->x, b.extreme[1] = p;
      if (p->y < b.bottom) b.bottom = p->y, b.extreme[2] = p;
      if (p->y > b.top) b.top = p->y, b.extreme[3] = p;
    }
  }
  auto within = [](const Box& inner, const Box& outer) {
    return inner.left >= outer.left && inner.right <= outer.right && inner.bottom >= outer.bottom &&
           inner.top <= outer.top;
  };
  for (int32_t a = 0; a < count; a++) {
    for (int32_t b = 0; b < count; b++) {
      const Box& p = box[a];
      const Box& q = box[b];
      if (a == b || q.left > p.right || q.right < p.left || q.bottom > p.top || q.top < p.bottom ||
          within(p, q) || within(q, p))
        continue;
      // Along x first, then along y.
      for (int32_t k = 0; k < 4; k += 2) {
        const int32_t inside =
            InsidePolygon(&flat[p.first], p.last - p.first + 1, *q.extreme[k], *q.extreme[k + 1]);
        if (inside == 1 || inside == 2) return true;
      }
    }
  }
  return false;
}

bool OVERLAP::EdgesApart(const OLPOINT& aStart, const OLPOINT& aEnd, const OLPOINT& bStart,
                         const OLPOINT& bEnd, bool neighbours) {
  const int32_t lowX = std::max(std::min(aStart.x, aEnd.x), std::min(bStart.x, bEnd.x));
  const int32_t highX = std::min(std::max(aStart.x, aEnd.x), std::max(bStart.x, bEnd.x));
  const int32_t lowY = std::max(std::min(aStart.y, aEnd.y), std::min(bStart.y, bEnd.y));
  const int32_t highY = std::min(std::max(aStart.y, aEnd.y), std::max(bStart.y, bEnd.y));
  if (lowX > highX || lowY > highY) return true;
  const bool touch = aStart == bStart || aStart == bEnd || aEnd == bStart || aEnd == bEnd;
  if (touch && !neighbours) return false;  // a vertex of more than two edges
  const int64_t d1x = int64_t(aEnd.x) - aStart.x, d1y = int64_t(aEnd.y) - aStart.y;
  const int64_t d2x = int64_t(bEnd.x) - bStart.x, d2y = int64_t(bEnd.y) - bStart.y;
  const int64_t den = d1x * d2y - d1y * d2x;
  // Neighbours that are not parallel cross only at the end point they
  // share, a grid point, which the crossing rule takes as it is: no cut.
  if (touch && den != 0) return true;
  if (den == 0) {
    const int64_t side = (int64_t(aStart.x) - bStart.x) * d1y - (int64_t(aStart.y) - bStart.y) * d1x;
    if (side != 0) return true;  // parallel lines
    // One line: apart only where one ends at the other's start.
    return aEnd == bStart || bEnd == aStart;
  }
  OLEDGE a, b;
  a.start = aStart;
  a.end = aEnd;
  b.start = bStart;
  b.end = bEnd;
  return CrossingAtCommonEnd(&a, &b);
}

bool OVERLAP::ContoursApart() {
  // Chains of every link. The edge i runs from flat[i] to flat[i + 1]; a
  // contour's edges run from its start point's index to the one before its
  // last. A chain ends with its link: the samples of a link lie in its
  // control box, so the chains of links far apart have boxes far apart.
  if (ContoursSurelyMeet()) return false;
  chains.Empty();
  int32_t link = 1;
  for (int32_t c = 1; c <= flatContours.count; c++) {
    const int32_t contourFirst = c == 1 ? 1 : flatContours[c - 1] + 1;
    const int32_t contourLast = flatContours[c] - 1;
    for (int32_t i = contourFirst; i <= contourLast;) {
      while (flatLinks[link].last <= i) link++;
      const int32_t linkLast = flatLinks[link].last - 1;  // the link's last edge
      const FLATTEN_SAMPLE* p = &flat[i];
      const int32_t way = Way(p[0], p[1]);
      // A piece of no length is never made into an edge: let the sweeps
      // take such an outline.
      if (way == 0 && p[0].y == p[1].y) return false;
      int32_t j = i;
      int32_t bottom = std::min(p[0].y, p[1].y), top = std::max(p[0].y, p[1].y);
      if (way != 0) {
        while (j < linkLast && Way(flat[j + 1], flat[j + 2]) == way) {
          j++;
          bottom = std::min(bottom, flat[j + 1].y);
          top = std::max(top, flat[j + 1].y);
        }
      }
      OLCHAIN& chain = chains.Append();
      chain.first = i;
      chain.last = j;
      chain.contourFirst = contourFirst;
      chain.contourLast = contourLast;
      chain.forward = way >= 0;
      chain.left = way >= 0 ? flat[i].x : flat[j + 1].x;
      chain.right = way >= 0 ? flat[j + 1].x : flat[i].x;
      chain.bottom = bottom;
      chain.top = top;
      i = j + 1;
    }
  }
  if (chains.count > 1)
    std::sort(&chains[1], &chains[1] + chains.count,
              [](const OLCHAIN& a, const OLCHAIN& b) { return a.left < b.left; });
  // The k-th edge of a chain in x order, its ends in key order (each edge's
  // start is its lower x).
  struct Piece {
    OLPOINT start, end;
    int32_t index;
  };
  auto at = [&](const OLCHAIN& chain, int32_t k) {
    if (chain.forward) {
      const int32_t i = chain.first + k;
      const OLPOINT p(flat[i].x, flat[i].y), q(flat[i + 1].x, flat[i + 1].y);
      // A vertical edge (a chain of its own) starts at its lower end.
      if (p.x == q.x && q.y < p.y) return Piece{q, p, i};
      return Piece{p, q, i};
    }
    const int32_t i = chain.last - k;
    return Piece{OLPOINT(flat[i + 1].x, flat[i + 1].y), OLPOINT(flat[i].x, flat[i].y), i};
  };
  // The larger x of the k-th edge in x order.
  auto endX = [&](const OLCHAIN& chain, int32_t k) {
    return chain.forward ? flat[chain.first + k + 1].x : flat[chain.last - k].x;
  };
  auto neighbours = [](const OLCHAIN& chain, int32_t i, int32_t j) {
    return i + 1 == j || j + 1 == i ||
           (std::min(i, j) == chain.contourFirst && std::max(i, j) == chain.contourLast);
  };
  for (int32_t i = 1; i <= chains.count; i++) {
    const OLCHAIN& a = chains[i];
    for (int32_t j = i + 1; j <= chains.count && chains[j].left <= a.right; j++) {
      const OLCHAIN& b = chains[j];
      if (b.bottom > a.top || b.top < a.bottom) continue;
      const bool sameContour = a.contourFirst == b.contourFirst;
      const int32_t na = a.last - a.first + 1, nb = b.last - b.first + 1;
      // Along a chain the edges' ends grow in x: the first edge of a that
      // reaches b's box, and the first of b that reaches it, by halving.
      auto firstReaching = [&](const OLCHAIN& chain, int32_t count, int32_t x) {
        int32_t low = 0, high = count;
        while (low < high) {
          const int32_t middle = (low + high) / 2;
          if (endX(chain, middle) < x) low = middle + 1;
          else high = middle;
        }
        return low;
      };
      const int32_t startK = firstReaching(a, na, b.left);
      if (startK == na) continue;
      int32_t from = firstReaching(b, nb, at(a, startK).start.x);
      for (int32_t k = startK; k < na; k++) {
        const Piece e = at(a, k);
        if (e.start.x > b.right) break;
        if (std::max(e.start.y, e.end.y) < b.bottom || std::min(e.start.y, e.end.y) > b.top)
          continue;
        while (from < nb && endX(b, from) < e.start.x) from++;
        for (int32_t l = from; l < nb; l++) {
          const Piece f = at(b, l);
          if (f.start.x > e.end.x) break;
          if (!EdgesApart(e.start, e.end, f.start, f.end, sameContour && neighbours(a, e.index, f.index)))
            return false;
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
  SkipSweeps();
}

void OVERLAP::RingsFromLinks() {
  // Each contour is one ring of one edge per link, which is what the ring
  // output makes of the pieces of its links joined again; the ring keeps
  // the flattened points for its measures and inside tests.
  OLEDGE* first = nullptr;
  OLEDGE* previous = nullptr;
  int32_t contour = 1;
  for (int32_t i = 1; i <= flatLinks.count; i++) {
    const OLFLATLINK& l = flatLinks[i];
    const int32_t from = (i == 1 ? 0 : flatLinks[i - 1].last) + (l.ends & 1);
    OLEDGE* e = static_cast<OLEDGE*>(edgePool.AllocUnzeroed(int32_t(sizeof(OLEDGE))));
    e->start = OLPOINT(flat[from].x, flat[from].y);
    e->end = OLPOINT(flat[l.last].x, flat[l.last].y);
    e->lineStart = e->start;
    e->lineEnd = e->end;
    e->t0 = 0.0;
    e->t1 = 1.0;
    e->link = l.link;
    e->next = nullptr;
    e->index = 0;
    e->started = 0;
    e->flags = uint8_t(l.link->EdgeKind() | OLEDGE_VISITED);
    if (l.ends & 1) e->flags |= OLEDGE_FIRST;
    if (l.ends & 2) e->flags |= OLEDGE_LAST;
    e->moved = 0;
    e->shared = 0;
    if (l.ends & 1) first = e;
    else previous->next = e;
    previous = e;
    if (l.ends & 2) {
      e->next = first;
      const int32_t start = contour == 1 ? 1 : flatContours[contour - 1] + 1;
      OLCONTOUR& ring = rings.Append();
      ring.Clear();
      ring.head = first;
      ring.points = &flat[start];
      ring.pointCount = flatContours[contour] - start + 1;
      contour++;
    }
  }
  SkipSweeps();
}

void OVERLAP::SkipSweeps() {
  events.Empty();
  madeFirst = 1;
  madeLast = 0;
  secondEvents.Empty();
  active.Empty();
  eventCount = 0;
}
