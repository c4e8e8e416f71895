// The overlap engine on polygons that cross themselves thousands of times:
// the ink of the result against the winding numbers of the input along
// scanlines, and the nesting of the many rings against a search of every
// larger ring.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "outline/overlap/overlap.h"
#include "tests/outline/overlap/overlap_fixture.h"

using namespace overlap_test;

namespace {

// One polygon of n vertices spread at random over 10000 x 10000 units and
// joined in random order: it crosses itself about n^2 / 9 times.
std::string RandomCrossingPolygon(uint32_t seed, int n) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> coordinate(0, 9999);
  std::string text;
  for (int i = 0; i < n; i++) {
    text += (i == 0 ? "M " : "L ") + std::to_string(coordinate(random)) + " " +
            std::to_string(coordinate(random)) + ",";
  }
  return text;
}

struct Crossing {
  double x;
  int32_t direction;  // +1 upward, -1 downward
  double reach;       // how far along the line a unit's move of the edge shifts it, and a unit more
};

// Where the edges of the polygons cross horizontal lines, asked for lines
// of growing y: each edge is looked at only while a line can meet it.
class LineCrossings {
 public:
  explicit LineCrossings(const std::vector<Polygon>& polys) {
    for (const Polygon& poly : polys)
      for (size_t i = 0; i < poly.size(); i++) edges_.push_back({poly[i], poly[(i + 1) % poly.size()]});
    std::sort(edges_.begin(), edges_.end(),
              [](const Edge& p, const Edge& q) { return std::min(p.a.y, p.b.y) < std::min(q.a.y, q.b.y); });
  }

  std::vector<Crossing> At(double y) {
    for (; next_ < edges_.size() && std::min(edges_[next_].a.y, edges_[next_].b.y) < y; next_++)
      live_.push_back(edges_[next_]);
    live_.erase(std::remove_if(live_.begin(), live_.end(),
                               [y](const Edge& e) { return std::max(e.a.y, e.b.y) < y; }),
                live_.end());
    std::vector<Crossing> out;
    for (const Edge& e : live_) {
      if ((e.a.y < y) == (e.b.y < y)) continue;
      const double dx = e.b.x - e.a.x, dy = e.b.y - e.a.y;
      const double reach = 2.0 * std::hypot(dx, dy) / std::abs(dy) + 1.0;
      out.push_back({e.a.x + dx * (y - e.a.y) / dy, dy > 0 ? 1 : -1, reach});
    }
    std::sort(out.begin(), out.end(), [](const Crossing& p, const Crossing& q) { return p.x < q.x; });
    return out;
  }

 private:
  struct Edge {
    Pt a, b;
  };
  std::vector<Edge> edges_;
  size_t next_ = 0;
  std::vector<Edge> live_;
};

// The ink of the result against the input's along horizontal lines `step`
// apart: the length over which one is filled and the other not, less what
// lies within reach of one of the input's own crossings of the line (output
// points are rounded to whole units). Lines that pass within two units of
// an input vertex are skipped, so that every input edge near a line
// crosses it. The sum over the lines: 0 when the fills agree.
double UnexplainedInk(const std::vector<Polygon>& input, bool inputEvenOdd, const std::vector<Polygon>& result,
                      bool resultEvenOdd, double step) {
  double bottom = 1e300, top = -1e300;
  std::vector<double> vertexYs;
  for (const Polygon& poly : input)
    for (const Pt& p : poly) {
      bottom = std::min(bottom, p.y);
      top = std::max(top, p.y);
      vertexYs.push_back(p.y);
    }
  std::sort(vertexYs.begin(), vertexYs.end());
  double unexplained = 0.0;
  LineCrossings inputLines(input), resultLines(result);
  for (double y = bottom + 0.5; y < top; y += step) {
    const auto near = std::lower_bound(vertexYs.begin(), vertexYs.end(), y - 2.0);
    if (near != vertexYs.end() && *near <= y + 2.0) continue;
    const std::vector<Crossing> in = inputLines.At(y), out = resultLines.At(y);
    // The stretches between consecutive crossings of either, with the fill
    // of each.
    std::vector<std::pair<double, double>> differ;
    int32_t wi = 0, wr = 0;
    size_t i = 0, r = 0;
    double from = 0.0;
    while (i < in.size() || r < out.size()) {
      const bool takeInput = r >= out.size() || (i < in.size() && in[i].x <= out[r].x);
      const double x = takeInput ? in[i].x : out[r].x;
      const bool filledIn = inputEvenOdd ? (wi & 1) != 0 : wi != 0;
      const bool filledOut = resultEvenOdd ? (wr & 1) != 0 : wr != 0;
      if (filledIn != filledOut && x > from) differ.push_back({from, x});
      if (takeInput) wi += in[i++].direction;
      else wr += out[r++].direction;
      from = x;
    }
    // Less the reach of the input's crossings.
    for (const auto& [a, b] : differ) {
      double left = b - a;
      for (const Crossing& c : in) {
        const double lo = std::max(a, c.x - c.reach), hi = std::min(b, c.x + c.reach);
        if (hi > lo) left -= hi - lo;
      }
      unexplained += std::max(0.0, left);
    }
  }
  return unexplained;
}

TEST(OverlapCrossings, RandomSelfCrossingPolygonsFillAsTheirWindingNumbers) {
  struct Case {
    uint32_t seed;
    int vertices;
    std::vector<int32_t> modes;
  };
  const Case cases[] = {{7, 150, {0, 1, 2, 3}}, {3, 250, {0, 1}}};
  for (const Case& c : cases) {
    const std::string text = RandomCrossingPolygon(c.seed, c.vertices);
    CONTOUR input(1);
    AddNodes(input, text);
    const std::vector<Polygon> inputPolygons = Polygons(input);
    for (const int32_t mode : c.modes) {
      SCOPED_TRACE("seed " + std::to_string(c.seed) + ", " + std::to_string(c.vertices) + " vertices, mode " +
                   std::to_string(mode));
      OVERLAP engine;
      Feed(engine, input);
      ASSERT_EQ(engine.RemoveOverlap(mode), OVERLAP_OK);
      // Thousands of crossings, each cutting two edges.
      EXPECT_GT(engine.splitCount, int64_t(c.vertices) * c.vertices / 8);
      CONTOUR kept(1);
      EmitInto(engine, OVERLAP_SET::kept, kept);
      const bool evenOdd = (mode & OVERLAP_EVEN_ODD) != 0;
      // With normalised directions the non-zero rule reads every result.
      const bool resultEvenOdd = evenOdd && !(mode & OVERLAP_NORMALISE);
      EXPECT_LT(UnexplainedInk(inputPolygons, evenOdd, Polygons(kept), resultEvenOdd, 5.0), 0.01);
    }
  }
}

// A comb of 100 teeth 4000 units tall, with a small square in each tooth:
// one ring of many tall pieces around 100 small ones.
std::string CombWithSquares() {
  std::string text = "M 0 0, L 4000 0,";
  for (int tooth = 99; tooth >= 0; tooth--) {
    const int x = tooth * 40;
    text += "L " + std::to_string(x + 20) + " 4000, L " + std::to_string(x) + " 4000, L " + std::to_string(x) +
            " 100,";
    if (tooth > 0) text += "L " + std::to_string(x - 20) + " 100,";
  }
  for (int tooth = 0; tooth < 100; tooth++) text += Rect(tooth * 40 + 5, 2000, tooth * 40 + 15, 2010);
  return text;
}

TEST(OverlapCrossings, ManyRingsFindTheParentsEveryLargerRingGives) {
  // Each ring's parent is the last larger ring whose box holds its box and
  // whose inside holds its inside point: with thousands of rings, some of
  // thousands of pieces, and with a ring of pieces that each span its
  // height.
  struct Case {
    const char* name;
    std::string text;
    int32_t leastRings;
    int32_t leastLarge;  // rings of more than 64 pieces
  };
  const Case cases[] = {
      {"random, seed 3", RandomCrossingPolygon(3, 300), 1000, 3},
      {"random, seed 5", RandomCrossingPolygon(5, 300), 1000, 3},
      {"comb with squares", CombWithSquares(), 101, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CONTOUR input(1);
    AddNodes(input, c.text);
    OVERLAP engine;
    Feed(engine, input);
    engine.MakeEdges();
    engine.contoursFresh = false;
    engine.Resolve(0);
    const int32_t n = engine.ringsByArea.count;
    ASSERT_GE(n, c.leastRings);
    int32_t nested = 0, large = 0;
    for (int32_t i = 1; i <= n; i++) {
      const OLCONTOUR* ring = engine.ringsByArea[i];
      if (ring->pointCount > 64) large++;
      const OLCONTOUR* expected = nullptr;
      for (int32_t j = i - 1; j >= 1 && expected == nullptr; j--) {
        const OLCONTOUR* outer = engine.ringsByArea[j];
        if (ring->left < outer->left || ring->right > outer->right || ring->bottom < outer->bottom ||
            ring->top > outer->top)
          continue;
        if (outer->CountCrossings(ring->InsidePoint()) & 1) expected = outer;
      }
      ASSERT_EQ(ring->parent, expected) << "ring " << i << " of " << n;
      if (expected != nullptr) nested++;
    }
    EXPECT_GE(nested, n / 2);
    EXPECT_GE(large, c.leastLarge);
    engine.Output();
  }
}

TEST(OverlapCrossings, WalksThroughManyCrossingsCloseARingWhereTheyComeBack) {
  // A ring touching another at a vertex would count both areas as one:
  // each walk is cut into a ring wherever it comes back to a vertex it
  // passed, however many crossings it has passed since.
  for (const uint32_t seed : {3u, 5u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    CONTOUR input(1);
    AddNodes(input, RandomCrossingPolygon(seed, 300));
    OVERLAP engine;
    Feed(engine, input);
    engine.MakeEdges();
    engine.contoursFresh = false;
    engine.Resolve(0);
    int32_t longest = 0;
    for (int32_t i = 1; i <= engine.rings.count; i++) {
      const OLCONTOUR& ring = engine.rings[i];
      std::vector<int64_t> starts;
      const OLEDGE* e = ring.head;
      do {
        starts.push_back(OverlapKey(e->start));
        e = e->next;
      } while (e != ring.head);
      longest = std::max(longest, int32_t(starts.size()));
      std::sort(starts.begin(), starts.end());
      ASSERT_EQ(std::adjacent_find(starts.begin(), starts.end()), starts.end()) << "ring " << i;
    }
    EXPECT_GT(longest, 500);
    engine.Output();
  }
}

}  // namespace
