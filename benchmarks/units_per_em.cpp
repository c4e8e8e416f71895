// A units-per-em change doubling the value on wqy-zenhei's first font
// (about 45,000 glyphs), ours beside fontTools' scale_upem of the same font,
// round after round in one run, the order swapped each round.
//
// Ours: ChangeUnitsPerEm on a fresh copy of the imported font (the copy is
// made outside the timing), in this thread's processor time. fontTools: the
// font read and decompiled whole first, then scale_upem alone, in its
// process's processor time (benchmarks/units_per_em.py). Counters: ours_ms
// and peer_ms (medians), ours_over_peer, and the peak resident size of each
// side's process in MB (ours holds the imported font and one copy).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "benchmarks/support/alternate.h"
#include "benchmarks/support/peer_process.h"
#include "benchmarks/support/zenhei_font.h"
#include "model/font/font.h"
#include "outline/font/units_per_em.h"

namespace {

const char* const kFont = "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc";

using bench::Zenhei;

// One scale_upem in the peer's own process: its seconds and peak kilobytes;
// false when the script fails.
bool RunPeer(double& seconds, long& peakKb) {
  const std::string command = std::string("'") + QUORVIN_PYTHON + "' '" + QUORVIN_SOURCE_DIR +
                              "/benchmarks/units_per_em.py' '" + kFont + "' 2";
  const std::string line = bench::PeerFirstLine(command);
  return std::sscanf(line.c_str(), "%lf %ld", &seconds, &peakKb) == 2;
}

void UnitsPerEmDoubled(benchmark::State& state) {
  FONT* source = Zenhei();
  if (source == nullptr) return state.SkipWithError("wqy-zenhei.ttc not read");
  const int32_t upm = source->info.upm;
  std::vector<double> oursMs;
  bench::PeerRuns peerRuns;
  auto ours = [&] {
    FONT copy(0);
    copy.CopyFrom(source, 1);
    const double start = bench::ThreadCpuMs();
    const int32_t done = ChangeUnitsPerEm(copy, upm * 2, kScaleGlyphParts);
    oursMs.push_back(bench::ThreadCpuMs() - start);
    benchmark::DoNotOptimize(done);
  };
  auto peer = [&](double& seconds, long& peak) { return RunPeer(seconds, peak); };
  if (!bench::AlternateWithPeer(state, ours, peerRuns, peer, "fontTools' scale_upem failed")) return;
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["glyphs"] = source->GlyphCount();
  bench::ReportPeerMedians(state, oursMs, peerRuns);
  state.counters["ours_peak_mb"] = double(usage.ru_maxrss) / 1024;
  state.counters["peer_peak_mb"] = double(peerRuns.peakKb) / 1024;
}

}  // namespace

BENCHMARK(UnitsPerEmDoubled)->Iterations(5)->Unit(benchmark::kMillisecond);
