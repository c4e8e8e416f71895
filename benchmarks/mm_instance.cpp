// Generate Instance of a two-master font made from Inter's wght 100 and
// wght 900 instances (fontTools' instancer makes them once, in a temporary
// folder), ours beside fontTools making the same instance from the two
// master fonts (benchmarks/mm_instance.py: every glyph's decomposed points
// and advance interpolated), round after round in one run, the order
// swapped each round.
//
// Ours: both instances imported, the thin one given a weight axis and
// every glyph's second master assigned from the black one as Assign Master
// does (outside the timing); then FONT::GenerateInstance at the weights
// (0.25, 0.75), glyphs included, in this thread's processor time, the
// instance freed outside it. Counters: ours_ms and peer_ms (medians),
// peer_over_ours (the target is 10 or more), glyphs, and the instance's
// heap bytes per glyph (what making the first instance took from the heap
// and kept, divided by the glyphs).
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "benchmarks/support/alternate.h"
#include "benchmarks/support/peer_process.h"
#include "formats/truetype/tt_import.h"
#include "model/font/font.h"
#include "model/font/mm_design_space.h"
#include "model/geometry/weights.h"
#include "model/glyph/glyph.h"
#include "model/options/options.h"

namespace {

const char* const kInter = "/usr/share/fonts/truetype/inter-vf/Inter-roman.var.ttf";

std::string Folder() {
  static const std::string folder = [] {
    char name[] = "/tmp/qv_bench_mm_XXXXXX";
    return mkdtemp(name) != nullptr ? std::string(name) : std::string();
  }();
  return folder;
}

std::unique_ptr<FONT> Import(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (bytes.empty()) return nullptr;
  TTF_FILE_RAM file(static_cast<const void*>(bytes.data()), static_cast<int32_t>(bytes.size()));
  TT_IMPORTER importer(&file);
  FONT* made = nullptr;
  if (importer.ImportFont(&made, nullptr, TrueTypeImportOptions(GlobalOptions(), false)) != 0) return nullptr;
  return std::unique_ptr<FONT>(made);
}

// The two-master font: thin as master 0, black assigned as master 1.
FONT* TwoMasters() {
  static std::unique_ptr<FONT> font = []() -> std::unique_ptr<FONT> {
    const std::string folder = Folder();
    if (folder.empty()) return nullptr;
    const std::string command = std::string("'") + QUORVIN_PYTHON + "' '" + QUORVIN_SOURCE_DIR +
                                "/benchmarks/mm_instance.py' make '" + kInter + "' '" + folder + "'";
    if (std::system(command.c_str()) != 0) return nullptr;
    std::unique_ptr<FONT> thin = Import(folder + "/thin.ttf");
    std::unique_ptr<FONT> black = Import(folder + "/black.ttf");
    if (!thin || !black || !thin->DefineAxis("Weight")) return nullptr;
    for (int32_t i = 0; i < thin->GlyphCount(); i++) {
      GLYPH* g = thin->GetGlyph(i);
      int32_t from = -1;
      if (g == nullptr || !black->FindGlyph(g->name, &from)) continue;
      auto copy = std::make_unique<GLYPH>(black->GetGlyph(from));
      copy->Decompose(black->glyphs, 7);
      g->Decompose(thin->glyphs, 7);
      const WEIGHTVECTOR one;
      g->AssignMaster(copy.get(), 1, &one, 1.0, 0);
    }
    return thin;
  }();
  return font.get();
}

bool RunPeer(double& seconds, long& peakKb) {
  const std::string folder = Folder();
  const std::string command = std::string("'") + QUORVIN_PYTHON + "' '" + QUORVIN_SOURCE_DIR +
                              "/benchmarks/mm_instance.py' blend '" + folder + "/thin.ttf' '" + folder +
                              "/black.ttf' 0.25 0.75";
  const std::string line = bench::PeerFirstLine(command);
  return std::sscanf(line.c_str(), "%lf %ld", &seconds, &peakKb) == 2;
}

// The bytes the heap has handed out and not had back.
double HeapBytes() { return double(mallinfo2().uordblks); }

void GenerateInstanceOfTwoMasters(benchmark::State& state) {
  FONT* source = TwoMasters();
  if (source == nullptr) return state.SkipWithError("the two-master Inter font could not be made");
  WEIGHTVECTOR weights(2);
  weights.x[0] = weights.y[0] = 0.25;
  weights.x[1] = weights.y[1] = 0.75;
  std::vector<double> oursMs;
  double bytesPerGlyph = 0;
  bench::PeerRuns peerRuns;
  auto ours = [&] {
    FONT* made = nullptr;
    const double before = HeapBytes();
    const double start = bench::ThreadCpuMs();
    const int32_t done = source->GenerateInstance(&made, weights, 1, nullptr);
    oursMs.push_back(bench::ThreadCpuMs() - start);
    if (bytesPerGlyph == 0 && made != nullptr && made->GlyphCount() > 0)
      bytesPerGlyph = (HeapBytes() - before) / made->GlyphCount();
    benchmark::DoNotOptimize(done);
    delete made;
  };
  auto peer = [&](double& seconds, long& peak) { return RunPeer(seconds, peak); };
  if (!bench::AlternateWithPeer(state, ours, peerRuns, peer, "fontTools' interpolation failed")) return;
  state.counters["glyphs"] = source->GlyphCount();
  bench::ReportPeerMedians(state, oursMs, peerRuns);
  state.counters["instance_bytes_per_glyph"] = bytesPerGlyph;
  state.counters["peer_peak_mb"] = double(peerRuns.peakKb) / 1024;
}

}  // namespace

BENCHMARK(GenerateInstanceOfTwoMasters)->Iterations(7)->Unit(benchmark::kMillisecond);
