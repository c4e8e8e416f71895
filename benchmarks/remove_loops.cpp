// Cutting the small loops out of a brush stroke's envelope side.
//
//   bench_remove_loops/N: one side of N points with a small loop every six
//   points (a loop for every inward corner of a jittery stroke), all cut;
//   the time per point should stay flat from 1k to 100k points (a scan
//   started again from the beginning after every cut grew with N squared).
#include <benchmark/benchmark.h>

#include <vector>

#include "outline/stroke/pen_path.h"

namespace {

std::vector<PEN_POINT> Side(int32_t n) {
  std::vector<PEN_POINT> e;
  e.reserve(size_t(n) + 1);
  for (int32_t k = 0; int32_t(e.size()) + 6 <= n; k++) {
    const int32_t x = 200 * k;
    for (PEN_POINT p : {PEN_POINT{x, 0, 0}, PEN_POINT{x + 100, 0, 0}, PEN_POINT{x + 120, -20, 0},
                        PEN_POINT{x + 100, -40, 0}, PEN_POINT{x + 90, -10, 0}, PEN_POINT{x + 90, 10, 0}})
      e.push_back(p);
  }
  while (int32_t(e.size()) < n) e.push_back(PEN_POINT{e.back().x + 100, 10, 0});
  return e;
}

void BM_RemoveLoops(benchmark::State& state) {
  const std::vector<PEN_POINT> side = Side(int32_t(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<PEN_POINT> e = side;
    state.ResumeTiming();
    benchmark::DoNotOptimize(PEN_PATH::RemoveLoops(e, 0, int32_t(e.size()) - 1, 1));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RemoveLoops)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace
