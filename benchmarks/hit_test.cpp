// The glyph window's hit test under the pointer.
//
//   bench_hit_test: HitContour/<zoom> is the time of one GLYPH::HitContour
//   call (nodes and segments, tolerance 3) on a 5,000-node glyph, cycling
//   through 10,000 pointer positions over the glyph at zoom 1, 8 and 64.
//   Naive/<zoom> does the segment search over the same glyph and positions
//   without rejecting pieces by their control box: every segment mapped to
//   the screen and cut into 40 steps (its naive_us counter, measured on 300
//   positions in the same run, sits beside each HitContour figure).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>
#include <vector>

#include "model/geometry/curve.h"
#include "model/geometry/segment.h"
#include "model/geometry/weights.h"
#include "model/glyph/glyph.h"
#include "model/glyph/viewport.h"

namespace {

using IP = __POINT<int32_t, int32_t>;

constexpr double kPi = 3.14159265358979323846;

// 50 round contours of 100 nodes (curves and lines alternating), 10 x 5 of
// them 600 units apart.
const GLYPH& Glyph() {
  static GLYPH* glyph = [] {
    auto* g = new GLYPH(1);
    for (int32_t c = 0; c < 50; c++) {
      const double cx = (c % 10) * 600.0 - 2700, cy = (c / 10) * 600.0 - 1200;
      auto at = [&](double a, double r) {
        return SHORTPOINT(int32_t(std::lround(cx + r * std::cos(a))),
                          int32_t(std::lround(cy + r * std::sin(a))));
      };
      for (int32_t i = 0; i < 100; i++) {
        const double a0 = 2 * kPi * (i - 1) / 100, a1 = 2 * kPi * i / 100;
        NODE_BUFFER b;
        if (i == 0) {
          b->Set(1, nMOVE, nullptr);
          b->Point(1, 0, 0) = at(a1, 250);
        } else if (i % 2 == 1) {
          b->Set(1, nCURVE, nullptr);
          b->Point(1, 1, 0) = at(a0 + (a1 - a0) / 3, 262);
          b->Point(1, 2, 0) = at(a0 + 2 * (a1 - a0) / 3, 262);
          b->Point(1, 0, 0) = at(a1, 250);
        } else {
          b->Set(1, nLINE, nullptr);
          b->Point(1, 0, 0) = at(a1, 250);
        }
        g->AddNode(b.Node());
      }
    }
    return g;
  }();
  return *glyph;
}

// The glyph's centre at the screen origin.
SCALEMAP Zoom(double zoom) {
  SCALEMAP map;
  map.scaleX = zoom;
  map.scaleY = -zoom;
  return map;
}

// 10,000 pointer positions over the glyph's screen box (within 16 bits).
std::vector<SHORTPOINT> Pointers(double zoom) {
  std::mt19937 rng(7);
  const double half = std::min(32000.0, 3000 * zoom);
  std::uniform_real_distribution<double> x(-half, half), y(-std::min(32000.0, 1500 * zoom),
                                                           std::min(32000.0, 1500 * zoom));
  std::vector<SHORTPOINT> out;
  for (int32_t i = 0; i < 10000; i++)
    out.push_back(SHORTPOINT(int32_t(x(rng)), int32_t(y(rng))));
  return out;
}

// Every segment at 40 steps, no box rejection; the last hit in node order.
int32_t NaiveSearch(const GLYPH& g, const VIEWPORT& view, SHORTPOINT p, int32_t tolerance) {
  HIT_RECORD probe(p.x, p.y, tolerance);
  int32_t result = -1;
  IP prev, start;
  IP pts[3];
  const NODE* node = g.GetNode(0);
  for (int32_t i = 0; i < g.nodeCount; i++, node = node->Next(1)) {
    view.GetNodePointsLong(node, pts, 1, 0.0);
    if (node->IsType(nMOVE)) {
      if (i > 0 && VECTOR(prev, start).HitTest(probe)) result = i;
      start = pts[0];
    } else if (node->IsType(nLINE)) {
      if (VECTOR(prev, pts[0]).HitTest(probe)) result = i;
    } else if (node->IsType(nCURVE)) {
      const CURVE c(prev, pts[1], pts[2], pts[0]);
      FLATTEN_SAMPLE samples[kMaxFlattenSteps + 1];
      samples[0] = FLATTEN_SAMPLE{prev.x, prev.y, 0};
      const int32_t n = c.FlattenSamples(samples + 1, 40);
      if (c.NearestOnSamples(probe, samples, n)) result = i;
    }
    prev = pts[0];
  }
  return result;
}

double NaiveMicroseconds(double zoom) {
  const GLYPH& g = Glyph();
  const SCALEMAP map = Zoom(zoom);
  VIEWPORT view(0, nullptr, 0x3, &map, 0, 0);
  const std::vector<SHORTPOINT> pointers = Pointers(zoom);
  const auto begin = std::chrono::steady_clock::now();
  int32_t sink = 0;
  for (int32_t i = 0; i < 300; i++) sink += NaiveSearch(g, view, pointers[size_t(i)], 3);
  benchmark::DoNotOptimize(sink);
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - begin)
             .count() / 300;
}

void HitContour(benchmark::State& state) {
  const double zoom = double(state.range(0));
  const GLYPH& g = Glyph();
  const SCALEMAP map = Zoom(zoom);
  VIEWPORT view(0, nullptr, 0x3, &map, 0, 0);
  const std::vector<SHORTPOINT> pointers = Pointers(zoom);
  size_t i = 0;
  int64_t hits = 0;
  for (auto _ : state) {
    int32_t kind = 0;
    double t = 0;
    const int32_t r = g.HitContour(&view, 3, pointers[i], 0x3, &kind, &t, -1);
    hits += r >= 0;
    benchmark::DoNotOptimize(r);
    i = (i + 1) % pointers.size();
  }
  state.counters["hits_per_call"] = double(hits) / double(state.iterations());
  state.counters["naive_us"] = NaiveMicroseconds(zoom);
}
BENCHMARK(HitContour)->Arg(1)->Arg(8)->Arg(64)->Unit(benchmark::kMicrosecond);

void Naive(benchmark::State& state) {
  const double zoom = double(state.range(0));
  const GLYPH& g = Glyph();
  const SCALEMAP map = Zoom(zoom);
  VIEWPORT view(0, nullptr, 0x3, &map, 0, 0);
  const std::vector<SHORTPOINT> pointers = Pointers(zoom);
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(NaiveSearch(g, view, pointers[i], 3));
    i = (i + 1) % pointers.size();
  }
}
BENCHMARK(Naive)->Arg(1)->Arg(8)->Arg(64)->Unit(benchmark::kMicrosecond);

}  // namespace
