// The font search's scan of a generated 20,000-file tree with a part of the
// font name (every font file's name read), beside fc-scan of the same tree
// (every file read for its names), in turn, wall time, median against
// median; and how long the worker takes to end after Stop.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "benchmarks/support/alternate.h"
#include "dialogs/find_font_dlg.h"
#include "tests/dialogs/find_font/font_tree.h"
#include "tests/support/temp_files.h"

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

const std::string& Tree() {
  static test_files::TempFolder folder;
  static const std::string root = font_tree::Make(folder.Path()) ? folder.Path() : std::string();
  return root;
}

const FONT_SEARCH_SETTINGS& Settings() {
  static const FONT_SEARCH_SETTINGS settings{Tree(), "*.*", "dejavu", true};
  return settings;
}

void BM_SearchBesideFcScan(benchmark::State& state) {
  if (Tree().empty()) return state.SkipWithError("the tree could not be made");
  // fc-scan follows links to folders: it gets the tree's folders, not the
  // link back to the root, which our scan passes by.
  std::string command = "fc-scan --format '%{file}\\n'";
  for (int32_t d = 0; d < font_tree::kFolders; ++d) {
    char folder[8];
    std::snprintf(folder, sizeof folder, "d%02d", int(d));
    command += " '" + Tree() + folder + "'";
  }
  command += " > /dev/null 2>&1";
  std::vector<double> oursMs, peerMs;
  size_t found = 0;
  bool oursFirst = true;
  auto ours = [&] {
    const Clock::time_point start = Clock::now();
    FONT_SEARCH search;
    search.Start(Settings());
    found = search.Take().size();
    oursMs.push_back(MsSince(start));
  };
  auto peer = [&] {
    const Clock::time_point start = Clock::now();
    const int status = std::system(command.c_str());
    peerMs.push_back(MsSince(start));
    return status == 0;
  };
  for (auto _ : state) {
    bool peerRan = true;
    if (oursFirst) {
      ours();
      peerRan = peer();
    } else {
      peerRan = peer();
      ours();
    }
    oursFirst = !oursFirst;
    if (!peerRan) return state.SkipWithError("fc-scan failed");
  }
  const double o = bench::MedianOf(oursMs), p = bench::MedianOf(peerMs);
  state.counters["ours_ms"] = o;
  state.counters["peer_ms"] = p;
  state.counters["ours_over_peer"] = p > 0 ? o / p : 0;
  state.counters["found"] = double(found);
}
BENCHMARK(BM_SearchBesideFcScan)->Iterations(6)->Unit(benchmark::kMillisecond)->UseRealTime();

// From Stop to the worker's end, the worker stopped at a different point
// of the scan each time.
void BM_StopLatency(benchmark::State& state) {
  if (Tree().empty()) return state.SkipWithError("the tree could not be made");
  std::vector<double> latencies;
  int32_t round = 0;
  for (auto _ : state) {
    FONT_SEARCH search;
    search.Start(Settings());
    std::this_thread::sleep_for(std::chrono::milliseconds(20 + 15 * (round++ % 8)));
    const Clock::time_point asked = Clock::now();
    search.Stop();
    while (!search.Ended()) std::this_thread::sleep_for(std::chrono::microseconds(50));
    latencies.push_back(MsSince(asked));
    search.Take();
  }
  std::sort(latencies.begin(), latencies.end());
  state.counters["median_ms"] = bench::MedianOf(latencies);
  state.counters["max_ms"] = latencies.empty() ? 0 : latencies.back();
}
BENCHMARK(BM_StopLatency)->Iterations(16)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
