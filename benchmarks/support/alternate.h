// Ours beside a peer doing the same work, in the same run: one call of
// each per iteration, the order swapped every iteration so the heap's state
// and the machine's load fall alike on both, each timed in processor time
// of this thread (waiting for a processor on a busy machine is not
// counted). Counters: ours_ms and peer_ms, the medians, and
// ours_over_peer, median against median.
#pragma once

#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <vector>

namespace bench {

inline double ThreadCpuMs() {
  timespec t{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

inline double MedianOf(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t half = v.size() / 2;
  return v.size() % 2 != 0 ? v[half] : (v[half - 1] + v[half]) / 2;
}

template <typename Ours, typename Peer>
void Alternate(benchmark::State& state, Ours&& ours, Peer&& peer) {
  std::vector<double> oursMs, peerMs;
  auto time = [](std::vector<double>& into, auto& work) {
    const double start = ThreadCpuMs();
    work();
    into.push_back(ThreadCpuMs() - start);
  };
  for (auto _ : state) {
    if (oursMs.size() % 2 == 0) {
      time(oursMs, ours);
      time(peerMs, peer);
    } else {
      time(peerMs, peer);
      time(oursMs, ours);
    }
  }
  const double o = MedianOf(oursMs), p = MedianOf(peerMs);
  state.counters["ours_ms"] = o;
  state.counters["peer_ms"] = p;
  state.counters["ours_over_peer"] = p > 0 ? o / p : 0;
}

}  // namespace bench
