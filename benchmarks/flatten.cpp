// Flattening of cubic segments and the hit test of a glyph outline.
//
//   bench_flatten: per_curve is the time to flatten one curve of a
//   million, at 10, 20 and 40 requested steps; the glyph hit test reports
//   the time of one query against all 2,000 segments of a glyph.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "model/geometry/curve.h"
#include "model/geometry/flatten.h"
#include "model/geometry/segment.h"

namespace {

using IP = __POINT<int32_t, int32_t>;

// A million curves of design size (legs of 40 to 600 units), so that the
// requested step count is the one taken.
const std::vector<CURVE>& Curves() {
  static const std::vector<CURVE> curves = [] {
    std::mt19937 rng(42);
    std::uniform_int_distribution<int32_t> origin(-2000, 2000), leg(-600, 600);
    std::vector<CURVE> out;
    out.reserve(1000000);
    while (out.size() < 1000000) {
      IP p0(origin(rng), origin(rng));
      IP p1 = p0 + IP(leg(rng), leg(rng));
      IP p2 = p1 + IP(leg(rng), leg(rng));
      IP p3 = p2 + IP(leg(rng), leg(rng));
      CURVE c(p0, p1, p2, p3);
      int64_t l = 0;
      for (auto [a, b] : {std::pair(p0, p1), std::pair(p1, p2), std::pair(p2, p3)})
        l += int64_t(b.x - a.x) * (b.x - a.x) + int64_t(b.y - a.y) * (b.y - a.y);
      if (l > 3 * 40 * 40) out.push_back(c);
    }
    return out;
  }();
  return curves;
}

void PerCurve(benchmark::State& state, size_t count) {
  // Seconds per curve, shown with an SI prefix (n = nanoseconds).
  state.counters["per_curve"] = benchmark::Counter(
      double(count) * double(state.iterations()),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_Flatten(benchmark::State& state) {
  const std::vector<CURVE>& curves = Curves();
  int32_t steps = int32_t(state.range(0));
  IP out[kMaxFlattenSteps];
  for (auto _ : state) {
    int64_t total = 0;
    for (const CURVE& c : curves) total += c.Flatten(out, steps);
    benchmark::DoNotOptimize(total);
  }
  PerCurve(state, curves.size());
}
BENCHMARK(BM_Flatten)->Arg(10)->Arg(20)->Arg(40)->Unit(benchmark::kMillisecond);

void BM_FlattenSamples(benchmark::State& state) {
  const std::vector<CURVE>& curves = Curves();
  int32_t steps = int32_t(state.range(0));
  FLATTEN_SAMPLE out[kMaxFlattenSteps];
  for (auto _ : state) {
    int64_t total = 0;
    for (const CURVE& c : curves) total += c.FlattenSamples(out, steps);
    benchmark::DoNotOptimize(total);
  }
  PerCurve(state, curves.size());
}
BENCHMARK(BM_FlattenSamples)->Arg(40)->Unit(benchmark::kMillisecond);

void BM_FlattenCubic(benchmark::State& state) {
  const std::vector<CURVE>& curves = Curves();
  int32_t steps = int32_t(state.range(0));
  IP out[kMaxFlattenSteps];
  for (auto _ : state) {
    int64_t total = 0;
    for (const CURVE& c : curves) {
      __POINT<double, double> h0(c.p1.x - c.p0.x, c.p1.y - c.p0.y);
      __POINT<double, double> h1(c.p2.x - c.p3.x, c.p2.y - c.p3.y);
      total += FlattenCubic(out, c.p0, h0, h1, c.p3, steps);
    }
    benchmark::DoNotOptimize(total);
  }
  PerCurve(state, curves.size());
}
BENCHMARK(BM_FlattenCubic)->Arg(40)->Unit(benchmark::kMillisecond);

// A glyph of 2,000 cubic segments: 20 closed wavy rings of 100 segments on a
// 1000-unit em, overlapping like the strokes of a busy design.
const std::vector<CURVE>& Glyph() {
  static const std::vector<CURVE> glyph = [] {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> centre(150, 850), radius(60, 140), wobble(-8, 8);
    std::vector<CURVE> out;
    for (int ring = 0; ring < 20; ring++) {
      double cx = centre(rng), cy = centre(rng), r = radius(rng);
      const int n = 100;
      std::vector<IP> on(n);
      for (int i = 0; i < n; i++) {
        double a = 2 * M_PI * i / n, rr = r + wobble(rng);
        on[i] = IP(int32_t(std::lround(cx + rr * std::cos(a))), int32_t(std::lround(cy + rr * std::sin(a))));
      }
      for (int i = 0; i < n; i++) {
        IP a = on[i], b = on[(i + 1) % n];
        IP d((b.x - a.x) / 3, (b.y - a.y) / 3);
        out.emplace_back(a, a + d + IP(d.y / 2, -d.x / 2), b - d + IP(d.y / 2, -d.x / 2), b);
      }
    }
    return out;
  }();
  return glyph;
}

// One query: the nearest segment of the glyph within the tolerance, as the
// glyph view's hit test asks it (40 flattening steps).
int32_t HitGlyph(const std::vector<CURVE>& glyph, IP q, int32_t tolerance) {
  HIT_RECORD best(q.x, q.y, tolerance);
  int32_t found = 0;
  for (const CURVE& c : glyph) {
    HIT_RECORD hit(q.x, q.y, tolerance);
    if (c.HitTest(hit, 40)) {
      found = 1;
      best.TakeIfCloser(hit);
    }
  }
  return found;
}

void BM_HitTestGlyph(benchmark::State& state) {
  const std::vector<CURVE>& glyph = Glyph();
  std::mt19937 rng(3);
  std::vector<IP> queries;
  if (state.range(0) == 0) {
    // Anywhere on the em.
    std::uniform_int_distribution<int32_t> d(0, 1000);
    for (int i = 0; i < 1024; i++) queries.emplace_back(d(rng), d(rng));
  } else {
    // On or beside the outline, where every nearby segment is flattened.
    std::uniform_int_distribution<size_t> pick(0, glyph.size() - 1);
    std::uniform_real_distribution<double> t(0, 1);
    for (int i = 0; i < 1024; i++) {
      auto p = glyph[pick(rng)].PointAt(t(rng));
      queries.emplace_back(int32_t(p.x) + 2, int32_t(p.y) - 1);
    }
  }
  int32_t tolerance = int32_t(state.range(1));
  size_t i = 0;
  int64_t hits = 0;
  for (auto _ : state) {
    hits += HitGlyph(glyph, queries[i++ & 1023], tolerance);
  }
  benchmark::DoNotOptimize(hits);
  state.counters["segments"] = double(glyph.size());
}
BENCHMARK(BM_HitTestGlyph)
    ->ArgNames({"near_outline", "tolerance"})
    ->Args({0, 4})
    ->Args({1, 4})
    ->Args({1, 40})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
