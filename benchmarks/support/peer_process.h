// Ours beside a peer that runs as a separate program and reports its own
// time and peak memory: one run of each per iteration, the order swapped
// every iteration so the machine's load falls alike on both. Ours times
// itself into its own list; the peer's figures are gathered here.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "benchmarks/support/alternate.h"

namespace bench {

// Runs the shell command and answers the first line it printed; empty when
// it could not run, printed nothing or exited with a failure.
inline std::string PeerFirstLine(const std::string& command) {
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return {};
  char line[128] = {};
  const bool read = std::fgets(line, sizeof line, pipe) != nullptr;
  if (pclose(pipe) != 0 || !read) return {};
  return line;
}

// What the peer's runs reported: each run's time in milliseconds, the
// highest peak resident memory in kilobytes, and whether a run failed.
struct PeerRuns {
  std::vector<double> ms;
  long peakKb = 0;
  bool failed = false;

  // `run(seconds, peakKb)` runs the peer once and answers whether it did.
  template <typename Run>
  void Once(Run& run) {
    double seconds = 0;
    long peak = 0;
    if (!run(seconds, peak)) {
      failed = true;
      return;
    }
    ms.push_back(seconds * 1e3);
    if (peak > peakKb) peakKb = peak;
  }
};

// Runs the benchmark's loop with `ours` and the peer alternating; the first
// failure of the peer skips the benchmark with `peerError` and answers false.
template <typename Ours, typename Run>
bool AlternateWithPeer(benchmark::State& state, Ours&& ours, PeerRuns& peer, Run&& run, const char* peerError) {
  bool oursFirst = true;
  for (auto _ : state) {
    if (oursFirst) {
      ours();
      peer.Once(run);
    } else {
      peer.Once(run);
      ours();
    }
    oursFirst = !oursFirst;
    if (peer.failed) {
      state.SkipWithError(peerError);
      return false;
    }
  }
  return true;
}

// Counters: ours_ms and peer_ms, the medians, and peer_over_ours.
inline void ReportPeerMedians(benchmark::State& state, const std::vector<double>& oursMs, const PeerRuns& peer) {
  const double o = MedianOf(oursMs), p = MedianOf(peer.ms);
  state.counters["ours_ms"] = o;
  state.counters["peer_ms"] = p;
  state.counters["peer_over_ours"] = o > 0 ? p / o : 0;
}

}  // namespace bench
