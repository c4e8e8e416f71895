// Small outlines for the engine's tests, and the independent checks of a
// result: winding numbers sampled on a grid against the input under the fill
// rule, the ink of both by scanlines, and a search for result segments that
// cross.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "model/iterators/simple_iterator.h"
#include "model/outline/contour.h"
#include "model/outline/node.h"
#include "outline/overlap/overlap.h"

namespace overlap_test {

struct Pt {
  double x;
  double y;
};
using Polygon = std::vector<Pt>;

// Outline text: "M x y", "L x y", "C x1 y1 x2 y2 x y", "Q x y" (one off-curve
// point of a quadratic run), separated by commas.
inline void AddNodes(CONTOUR& c, const std::string& text, int32_t masters = 1) {
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find(',', at);
    if (end == std::string::npos) end = text.size();
    const std::string item = text.substr(at, end - at);
    at = end + 1;
    char kind = 0;
    int v[6] = {};
    const int n = std::sscanf(item.c_str(), " %c %d %d %d %d %d %d", &kind, &v[0], &v[1], &v[2],
                              &v[3], &v[4], &v[5]);
    if (n < 3) continue;
    NODE_BUFFER b;
    if (kind == 'C') {
      b->Set(masters, nCURVE, nullptr);
      for (int32_t m = 0; m < masters; m++) {
        b->Point(masters, 1, m) = SHORTPOINT(v[0], v[1]);
        b->Point(masters, 2, m) = SHORTPOINT(v[2], v[3]);
        b->Point(masters, 0, m) = SHORTPOINT(v[4], v[5]);
      }
    } else {
      b->Set(masters, kind == 'M' ? nMOVE : (kind == 'Q' ? nOFF : nLINE), nullptr);
      for (int32_t m = 0; m < masters; m++) b->Point(masters, 0, m) = SHORTPOINT(v[0], v[1]);
    }
    c.AddNode(b.Node());
  }
}

inline std::string Rect(int x0, int y0, int x1, int y1) {  // counter-clockwise, y up
  char s[160];
  std::snprintf(s, sizeof s, "M %d %d, L %d %d, L %d %d, L %d %d,", x0, y0, x1, y0, x1, y1, x0, y1);
  return s;
}

inline std::string RectCw(int x0, int y0, int x1, int y1) {
  char s[160];
  std::snprintf(s, sizeof s, "M %d %d, L %d %d, L %d %d, L %d %d,", x0, y0, x0, y1, x1, y1, x1, y0);
  return s;
}

// A circle of four cubics, counter-clockwise.
inline std::string Circle(int cx, int cy, int r) {
  const int k = int(std::lround(r * 0.5523));
  char s[400];
  std::snprintf(s, sizeof s,
                "M %d %d, C %d %d %d %d %d %d, C %d %d %d %d %d %d, C %d %d %d %d %d %d, "
                "C %d %d %d %d %d %d,",
                cx + r, cy, cx + r, cy + k, cx + k, cy + r, cx, cy + r, cx - k, cy + r, cx - r,
                cy + k, cx - r, cy, cx - r, cy - k, cx - k, cy - r, cx, cy - r, cx + k, cy - r,
                cx + r, cy - k, cx + r, cy);
  return s;
}

// The contours of an outline as polygons, curves cut into `steps` straight
// steps (quadratic runs into half as many per piece), in font units.
inline std::vector<Polygon> Polygons(const CONTOUR& c, int32_t master = 0, int steps = 64) {
  std::vector<Polygon> out;
  std::vector<Pt> offs;
  Pt last{0, 0};
  auto flushOffs = [&](Pt end) {
    // Quadratic run from last through offs to end (implied midpoints).
    for (size_t i = 0; i < offs.size(); i++) {
      const Pt ctl = offs[i];
      const Pt to = i + 1 < offs.size() ? Pt{(ctl.x + offs[i + 1].x) / 2, (ctl.y + offs[i + 1].y) / 2}
                                        : end;
      for (int k = 1; k <= steps / 2; k++) {
        const double t = k / (steps / 2.0), u = 1 - t;
        out.back().push_back({u * u * last.x + 2 * u * t * ctl.x + t * t * to.x,
                              u * u * last.y + 2 * u * t * ctl.y + t * t * to.y});
      }
      last = to;
    }
    offs.clear();
  };
  for (int32_t i = 0; i < c.nodeCount; i++) {
    const NODE* n = c.GetNode(i);
    const SHORTPOINT p = n->Point(c.masterCount, 0, master);
    const Pt q{double(p.x), double(p.y)};
    if (n->IsType(nMOVE)) {
      if (!out.empty() && !offs.empty()) flushOffs(out.back().front());
      out.push_back({q});
      last = q;
    } else if (n->IsType(nOFF)) {
      offs.push_back(q);
    } else if (n->IsType(nCURVE)) {
      flushOffs(q);
      const SHORTPOINT a = n->Point(c.masterCount, 1, master), b = n->Point(c.masterCount, 2, master);
      for (int k = 1; k <= steps; k++) {
        const double t = double(k) / steps, u = 1 - t;
        out.back().push_back({u * u * u * last.x + 3 * u * u * t * a.x + 3 * u * t * t * b.x + t * t * t * q.x,
                              u * u * u * last.y + 3 * u * u * t * a.y + 3 * u * t * t * b.y + t * t * t * q.y});
      }
      last = q;
    } else {
      flushOffs(q);
      out.back().push_back(q);
      last = q;
    }
  }
  if (!out.empty() && !offs.empty()) flushOffs(out.back().front());
  for (Polygon& p : out)
    if (p.size() > 1 && p.back().x == p.front().x && p.back().y == p.front().y) p.pop_back();
  return out;
}

inline int Winding(const std::vector<Polygon>& polys, Pt p) {
  int w = 0;
  for (const Polygon& poly : polys) {
    for (size_t i = 0; i < poly.size(); i++) {
      const Pt a = poly[i], b = poly[(i + 1) % poly.size()];
      if (a.y <= p.y) {
        if (b.y > p.y && (b.x - a.x) * (p.y - a.y) - (p.x - a.x) * (b.y - a.y) > 0) w++;
      } else if (b.y <= p.y && (b.x - a.x) * (p.y - a.y) - (p.x - a.x) * (b.y - a.y) < 0) {
        w--;
      }
    }
  }
  return w;
}

inline double DistanceToSegment(Pt p, Pt a, Pt b) {
  const double dx = b.x - a.x, dy = b.y - a.y, l = dx * dx + dy * dy;
  double t = l > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / l : 0;
  t = t < 0 ? 0 : (t > 1 ? 1 : t);
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

inline double DistanceToOutline(const std::vector<Polygon>& polys, Pt p) {
  double best = 1e300;
  for (const Polygon& poly : polys)
    for (size_t i = 0; i < poly.size(); i++)
      best = std::min(best, DistanceToSegment(p, poly[i], poly[(i + 1) % poly.size()]));
  return best;
}

// Grid points further than margin from the input's boundary where the
// result's fill (by its rule) differs from the input's (by the given rule).
inline int FillMismatches(const std::vector<Polygon>& input, bool inputEvenOdd,
                          const std::vector<Polygon>& result, bool resultEvenOdd,
                          double margin = 2.0, int samples = 60) {
  double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
  for (const Polygon& poly : input)
    for (Pt p : poly) {
      x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
      x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
  if (x0 > x1) return 0;
  int bad = 0;
  for (int i = 0; i <= samples; i++)
    for (int j = 0; j <= samples; j++) {
      const Pt p{x0 - 3 + (x1 - x0 + 6) * (i + 0.317) / samples,
                 y0 - 3 + (y1 - y0 + 6) * (j + 0.283) / samples};
      if (DistanceToOutline(input, p) < margin) continue;
      const int wi = Winding(input, p), wr = Winding(result, p);
      const bool in = inputEvenOdd ? (wi & 1) != 0 : wi != 0;
      const bool out = resultEvenOdd ? (wr & 1) != 0 : wr != 0;
      if (in != out) bad++;
    }
  return bad;
}

// Pairs of result segments that cross each other properly (each has the
// other's ends strictly on opposite sides). With a slack, crossings where
// an end point of one lies within that distance of the other are let pass:
// output points are the engine's half-unit grid truncated to whole units,
// which can move a vertex across an edge passing closer than a unit.
inline int CrossingSegments(const std::vector<Polygon>& polys, double slack = 0.0) {
  struct Seg {
    Pt a, b;
  };
  std::vector<Seg> segs;
  for (const Polygon& poly : polys)
    for (size_t i = 0; i < poly.size(); i++) segs.push_back({poly[i], poly[(i + 1) % poly.size()]});
  auto cross = [](Pt o, Pt a, Pt b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); };
  int bad = 0;
  for (size_t i = 0; i < segs.size(); i++)
    for (size_t j = i + 1; j < segs.size(); j++) {
      const Seg s = segs[i], t = segs[j];
      const double d1 = cross(s.a, s.b, t.a), d2 = cross(s.a, s.b, t.b);
      const double d3 = cross(t.a, t.b, s.a), d4 = cross(t.a, t.b, s.b);
      if (!(((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))))
        continue;
      const double nearest = std::min(
          std::min(DistanceToSegment(s.a, t.a, t.b), DistanceToSegment(s.b, t.a, t.b)),
          std::min(DistanceToSegment(t.a, s.a, s.b), DistanceToSegment(t.b, s.a, s.b)));
      if (nearest > slack) bad++;
    }
  return bad;
}

// Ink, by scanlines `step` apart through the middle of each step: along a
// scanline each outline's winding number is counted from the left over the
// edges it crosses, and each stretch is wanted or made by the windings
// there. `filled` is the wanted ink, `differing` where the two differ.
struct Ink {
  double filled = 0;
  double differing = 0;
};

template <class Wanted, class Made>
Ink InkOf(const std::vector<std::vector<Polygon>>& outlines, Wanted wanted, Made made,
          double step = 0.25) {
  struct Edge {
    Pt a, b;
    size_t outline;
  };
  std::vector<Edge> edges;  // by their lower y
  for (size_t which = 0; which < outlines.size(); which++)
    for (const Polygon& poly : outlines[which])
      for (size_t i = 0; i < poly.size(); i++) {
        const Pt a = poly[i], b = poly[(i + 1) % poly.size()];
        if (a.y != b.y) edges.push_back({a, b, which});
      }
  Ink ink;
  if (edges.empty()) return ink;
  std::sort(edges.begin(), edges.end(),
            [](const Edge& e, const Edge& f) { return std::min(e.a.y, e.b.y) < std::min(f.a.y, f.b.y); });
  double y1 = -1e300;
  for (const Edge& e : edges) y1 = std::max(y1, std::max(e.a.y, e.b.y));
  struct Crossing {
    double x;
    size_t outline;
    int dir;
  };
  std::vector<Crossing> crossings;
  std::vector<const Edge*> active;  // the edges that may reach the scanline
  std::vector<int> windings(outlines.size());
  size_t next = 0;
  for (double y = std::floor(std::min(edges[0].a.y, edges[0].b.y)) + step / 2; y < y1; y += step) {
    while (next < edges.size() && std::min(edges[next].a.y, edges[next].b.y) <= y) active.push_back(&edges[next++]);
    active.erase(std::remove_if(active.begin(), active.end(),
                                [&](const Edge* e) { return std::max(e->a.y, e->b.y) < y; }),
                 active.end());
    crossings.clear();
    for (const Edge* e : active) {
      const Pt a = e->a, b = e->b;
      if ((a.y <= y) == (b.y <= y)) continue;
      crossings.push_back({a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y), e->outline, b.y > a.y ? 1 : -1});
    }
    std::sort(crossings.begin(), crossings.end(),
              [](const Crossing& a, const Crossing& b) { return a.x < b.x; });
    std::fill(windings.begin(), windings.end(), 0);
    for (size_t i = 0; i + 1 < crossings.size(); i++) {
      windings[crossings[i].outline] += crossings[i].dir;
      const double length = (crossings[i + 1].x - crossings[i].x) * step;
      const bool in = wanted(windings.data()), out = made(windings.data());
      if (in) ink.filled += length;
      if (in != out) ink.differing += length;
    }
  }
  return ink;
}

inline bool Fills(int winding, bool evenOdd) { return evenOdd ? (winding & 1) != 0 : winding != 0; }

// The ink of an input's fill against a result's, each by its rule.
inline Ink InkAgainst(const std::vector<Polygon>& input, bool inputEvenOdd,
                      const std::vector<Polygon>& result, bool resultEvenOdd, double step = 0.25) {
  return InkOf(
      {input, result}, [&](const int* w) { return Fills(w[0], inputEvenOdd); },
      [&](const int* w) { return Fills(w[1], resultEvenOdd); }, step);
}

inline double SignedArea(const std::vector<Polygon>& polys) {
  double a = 0;
  for (const Polygon& poly : polys)
    for (size_t i = 0; i < poly.size(); i++) {
      const Pt p = poly[i], q = poly[(i + 1) % poly.size()];
      a += p.x * q.y - q.x * p.y;
    }
  return a / 2;
}

// One result set written into a new outline.
inline void EmitInto(const OVERLAP& engine, OVERLAP_SET set, CONTOUR& out) {
  SIMPLE_ITERATOR it(&out);
  engine.Emit(&it, set);
}

// Feeds an outline into an engine, begun and ended.
inline void Feed(OVERLAP& engine, const CONTOUR& c, int32_t master = 0) {
  engine.Begin();
  c.Iterate(&engine, master, -1, 0);
  engine.End();
}

// Removes the fed outline's overlaps through both sweeps, even where its
// contours lie apart and removal would skip them: the thrown code, else 0.
inline int32_t RunBothSweeps(OVERLAP& engine, int32_t mode) {
  try {
    engine.MakeEdges();
    engine.contoursFresh = false;
    engine.Resolve(mode);
    engine.Output();
  } catch (int thrown) {
    return thrown;
  }
  return 0;
}

}  // namespace overlap_test
