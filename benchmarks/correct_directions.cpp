// CorrectContourDirections over every glyph of wqy-zenhei's first font
// (about 45,000 glyphs) beside FontForge's correctDirection() in the same
// run, on the same cubic outlines with every other contour of each glyph
// reversed first, so that there is something to correct
// (benchmarks/correct_directions.py).
//
//   bench_correct_directions: one pass of ours (outer contours clockwise)
//   and one of the peer's in turn, the order swapped each round; ours
//   timed in processor time of this thread, the peer's correctDirection
//   calls in processor time of its thread by the running Python (copying
//   the glyphs is outside both clocks). Counters: ours_ms and peer_ms (the
//   peer is FontForge), the medians of a whole pass; peer_over_ours;
//   glyphs; and ours_turned and fontforge_turned, the contours each side
//   reversed.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "benchmarks/support/alternate.h"
#include "benchmarks/support/peer_process.h"
#include "benchmarks/support/script_peer.h"
#include "model/outline/contour.h"
#include "model/outline/contour_orientation.h"
#include "model/outline/node.h"

namespace {

const char* const kFont = "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc";

std::string Script() { return std::string(QUORVIN_SOURCE_DIR) + "/benchmarks/correct_directions.py"; }

// Every glyph with its second, fourth... contour reversed, as the peer has
// them.
std::vector<std::unique_ptr<CONTOUR>> Glyphs() {
  std::vector<std::unique_ptr<CONTOUR>> glyphs = bench::ScriptGlyphs(QUORVIN_PYTHON, Script(), kFont);
  for (auto& g : glyphs) {
    int32_t k = 0;
    for (int32_t st = 0; st < g->nodeCount; k++) {
      if (k % 2 == 1) g->ReverseContour(st);
      st = g->GetContourEnd(st) + 1;
    }
  }
  return glyphs;
}

// The contours of `after` whose direction differs from `before`'s.
int64_t Turned(const CONTOUR& before, const CONTOUR& after) {
  int64_t turned = 0;
  for (int32_t st = 0; st < before.nodeCount && st < after.nodeCount;) {
    if (before.isContourClockwise(st, 0) != after.isContourClockwise(st, 0)) turned++;
    st = before.GetContourEnd(st) + 1;
  }
  return turned;
}

void BM_CorrectDirections(benchmark::State& state) {
  static const std::vector<std::unique_ptr<CONTOUR>> glyphs = Glyphs();
  if (glyphs.empty()) return state.SkipWithError("the glyphs could not be read");
  bench::ScriptPeer fontforge(QUORVIN_PYTHON, Script(), kFont);
  std::vector<double> oursMs;
  bench::PeerRuns peer;
  int64_t oursTurned = 0, peerTurned = 0;
  auto ours = [&] {
    std::vector<std::unique_ptr<CONTOUR>> work;
    work.reserve(glyphs.size());
    for (const auto& g : glyphs) {
      work.push_back(std::make_unique<CONTOUR>(1));
      work.back()->Copy(g.get());
    }
    const double start = bench::ThreadCpuMs();
    for (auto& g : work) CorrectContourDirections(g.get(), 1);
    oursMs.push_back(bench::ThreadCpuMs() - start);
    oursTurned = 0;
    for (size_t i = 0; i < glyphs.size(); i++) oursTurned += Turned(*glyphs[i], *work[i]);
  };
  auto theirs = [&](double& seconds, long&) {
    const std::vector<double> reply = fontforge.Ask("run");
    if (reply.size() < 2) return false;
    seconds = reply[0] / 1e6;
    peerTurned = int64_t(reply[1]);
    return true;
  };
  if (!bench::AlternateWithPeer(state, ours, peer, theirs, "FontForge's Python did not answer")) return;
  bench::ReportPeerMedians(state, oursMs, peer);
  state.counters["glyphs"] = double(glyphs.size());
  state.counters["ours_turned"] = double(oursTurned);
  state.counters["fontforge_turned"] = double(peerTurned);
}
BENCHMARK(BM_CorrectDirections)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
