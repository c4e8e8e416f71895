// Generate Glyphs for every precomposed Latin letter of DejaVu Sans whose
// base and marks are glyphs of the font ("A+gravecomb=Agrave"...), ours
// beside FontForge's glyph.build() of the same glyphs, round after round in
// one run, the order swapped each round.
//
// Ours: AddGeneratedGlyphs (the Generate Glyphs command's body, replacing
// the existing glyphs) on a fresh copy of the imported font (the copy made
// outside the timing), in this thread's processor time. FontForge: the font
// opened first, then build() of each glyph, in its process's processor time
// (benchmarks/generate_glyphs.py). Counters: glyphs, ours_ms, peer_ms,
// peer_over_ours, and each side's peak resident size in MB.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "benchmarks/support/alternate.h"
#include "benchmarks/support/peer_process.h"
#include "dialogs/add_glyph_dlg.h"
#include "formats/truetype/tt_import.h"
#include "model/font/font.h"
#include "model/options/options.h"

namespace {

const char* const kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

std::string Script() { return std::string(QUORVIN_SOURCE_DIR) + "/benchmarks/generate_glyphs.py"; }

FONT* DejaVu() {
  static std::unique_ptr<FONT> font = [] {
    std::ifstream in(kFont, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (bytes.size() < 16) return std::unique_ptr<FONT>();
    TTF_FILE_RAM file(static_cast<const void*>(bytes.data()), static_cast<int32_t>(bytes.size()));
    TT_IMPORTER importer(&file);
    FONT* made = nullptr;
    if (importer.ImportFont(&made, nullptr, TrueTypeImportOptions(GlobalOptions(), false)) != 0) return std::unique_ptr<FONT>();
    return std::unique_ptr<FONT>(made);
  }();
  return font.get();
}

// The entries, one per line, from the script.
std::string Recipes() {
  const std::string command = std::string("'") + QUORVIN_PYTHON + "' '" + Script() + "' recipes '" + kFont + "'";
  std::string text;
  if (std::FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, got);
    pclose(pipe);
  }
  return text;
}

bool RunPeer(double& seconds, long& peakKb, long& count) {
  const std::string command = std::string("'") + QUORVIN_PYTHON + "' '" + Script() + "' build '" + kFont + "' 2>/dev/null";
  const std::string line = bench::PeerFirstLine(command);
  return std::sscanf(line.c_str(), "%lf %ld %ld", &seconds, &peakKb, &count) == 3;
}

void GeneratePrecomposedLatin(benchmark::State& state) {
  FONT* source = DejaVu();
  if (source == nullptr) return state.SkipWithError("DejaVu Sans not read");
  const std::string text = Recipes();
  if (text.empty()) return state.SkipWithError("no entries");
  ADD_GLYPH_SETTINGS settings;
  settings.createExisting = true;
  settings.replaceExisting = true;
  std::vector<double> oursMs;
  bench::PeerRuns peerRuns;
  long peerCount = 0;
  int32_t made = 0;
  auto ours = [&] {
    FONT copy(0);
    copy.CopyFrom(source, 1);
    const double start = bench::ThreadCpuMs();
    made = AddGeneratedGlyphs(&copy, text, settings);
    oursMs.push_back(bench::ThreadCpuMs() - start);
  };
  auto peer = [&](double& seconds, long& peak) { return RunPeer(seconds, peak, peerCount); };
  if (!bench::AlternateWithPeer(state, ours, peerRuns, peer, "FontForge's build failed")) return;
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["glyphs"] = made;
  state.counters["peer_glyphs"] = double(peerCount);
  bench::ReportPeerMedians(state, oursMs, peerRuns);
  state.counters["ours_peak_mb"] = double(usage.ru_maxrss) / 1024;
  state.counters["peer_peak_mb"] = double(peerRuns.peakKb) / 1024;
}

}  // namespace

BENCHMARK(GeneratePrecomposedLatin)->Iterations(6)->Unit(benchmark::kMillisecond);
