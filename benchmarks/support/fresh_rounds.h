// Side-by-side runs in fresh processes: each side (ours, or a peer in a
// fresh Python) does one read and reports its processor time, time by the
// clock and peak growth on one line; the sides take turns round after round,
// the order turning each round, and each figure is the median of its rounds.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "benchmarks/support/alternate.h"

namespace bench {

// One read's figures: processor and clock seconds, peak growth in
// megabytes, and the glyphs it made (ours only).
struct FIGURES {
  double cpu = 0;
  double wall = 0;
  double peak = 0;
  double glyphs = 0;
};

inline double Seconds(clockid_t clock) {
  timespec t{};
  ::clock_gettime(clock, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The rounds an environment variable asks for, 5 by default.
inline int Rounds(const char* variable) {
  const char* text = std::getenv(variable);
  const int n = text != nullptr ? std::atoi(text) : 5;
  return n < 1 ? 1 : n;
}

// A peer's work in a fresh Python: benchmarks/<script> with the arguments
// prints "cpu_seconds seconds peak_MB".
inline bool PythonPeer(const char* script, const std::vector<std::string>& arguments, FIGURES& out) {
  std::string command = std::string("'") + QUORVIN_PYTHON + "' '" + QUORVIN_SOURCE_DIR + "/benchmarks/" + script + "'";
  for (const std::string& a : arguments) command += " '" + a + "'";
  command += " 2>/dev/null";
  std::FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return false;
  const int got = std::fscanf(pipe, "%lf %lf %lf", &out.cpu, &out.wall, &out.peak);
  return pclose(pipe) == 0 && got == 3;
}

struct SIDE {
  const char* counterPrefix;  // "" for ours, "fonttools_" for a peer
  const char* failure;        // the error a failed read reports
  std::function<bool(FIGURES&)> read;
};

// Runs the sides in turn for the rounds asked for; sides[0] is ours. Sets
// the iteration time to our median processor time and the counters
// <prefix>cpu_s, wall_s and peak_MB for every side, glyphs and KB_per_glyph
// for ours. Answers false (the state skipped) when a read failed.
inline bool RunSides(benchmark::State& state, const std::vector<SIDE>& sides, const char* roundsVariable) {
  const size_t n = sides.size();
  std::vector<std::vector<double>> cpu(n), wall(n), peak(n);
  double glyphs = 0;
  for (auto _ : state) {
    const int rounds = Rounds(roundsVariable);
    for (int round = 0; round < rounds; ++round) {
      for (size_t turn = 0; turn < n; ++turn) {
        const size_t side = (size_t(round) + turn) % n;
        FIGURES f;
        if (!sides[side].read(f)) {
          state.SkipWithError(sides[side].failure);
          return false;
        }
        cpu[side].push_back(f.cpu);
        wall[side].push_back(f.wall);
        peak[side].push_back(f.peak);
        if (side == 0) glyphs = f.glyphs;
      }
    }
    state.SetIterationTime(MedianOf(cpu[0]));
  }
  for (size_t side = 0; side < n; ++side) {
    const std::string prefix = sides[side].counterPrefix;
    state.counters[prefix + "cpu_s"] = MedianOf(cpu[side]);
    state.counters[prefix + "wall_s"] = MedianOf(wall[side]);
    state.counters[prefix + "peak_MB"] = MedianOf(peak[side]);
  }
  state.counters["glyphs"] = glyphs;
  state.counters["KB_per_glyph"] = glyphs > 0 ? MedianOf(peak[0]) * 1024 / glyphs : 0;
  return true;
}

// Our processor time as a multiple of a peer's speed (peer / ours).
inline double TimesFaster(const benchmark::State& state, const char* peerPrefix) {
  const double ours = state.counters.at("cpu_s");
  return ours > 0 ? double(state.counters.at(std::string(peerPrefix) + "cpu_s")) / ours : 0;
}

}  // namespace bench
