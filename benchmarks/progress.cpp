// The shared progress window: ProgressSetPos and ProgressPump for every
// item of a 100,000-item loop with the window shown, beside the same loop
// without the window. Runs on Qt's offscreen platform unless
// QT_QPA_PLATFORM names another.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "platform/host/host_app.h"
#include "ui/progress.h"

namespace {

constexpr int32_t kItems = 100000;

// The work of one item, the same on both sides.
int64_t Work(int32_t i, int64_t sum) { return sum + (int64_t{i} * 2654435761u) % 1000; }

void Start() {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  StartHost();
}

void BM_BareLoop(benchmark::State& state) {
  for (auto _ : state) {
    int64_t sum = 0;
    for (int32_t i = 0; i < kItems; ++i) {
      sum = Work(i, sum);
      benchmark::DoNotOptimize(sum);
    }
  }
  // Seconds per item (printed with an SI prefix: u micro, n nano).
  state.counters["per_item"] =
      benchmark::Counter(double(state.iterations()) * kItems, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BareLoop)->Unit(benchmark::kMillisecond);

void BM_ProgressLoop(benchmark::State& state) {
  Start();
  ProgressCreate(nullptr);
  for (auto _ : state) {
    ProgressBegin();
    ProgressSetRange(0, kItems);
    int64_t sum = 0;
    for (int32_t i = 0; i < kItems; ++i) {
      ProgressPump();
      ProgressSetPos(i);
      ProgressPump();
      sum = Work(i, sum);
      benchmark::DoNotOptimize(sum);
    }
    ProgressEnd();
  }
  ProgressDestroy();
  // Seconds per item (printed with an SI prefix: u micro, n nano).
  state.counters["per_item"] =
      benchmark::Counter(double(state.iterations()) * kItems, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ProgressLoop)->Unit(benchmark::kMillisecond);

}  // namespace
