// Writing DejaVu Sans (made cubic and saved as a PFB by FontForge once) as a
// PFB file: our writer over the font our reader made of that PFB, beside
// FontForge's generate of the same PFB, opened by FontForge.
//
// Each write runs once in a fresh process, the font read before the
// measured work; the two sides take turns, round after round
// (QUORVIN_T1_ROUNDS, 5 by default), the order turning each round; each
// figure is the median of its rounds. Counters: cpu_s, wall_s and peak_MB
// for ours, the same with fontforge_ before them for the peer,
// ours_over_peer (our processor time over FontForge's), glyphs and
// KB_per_glyph (our peak growth over the glyph count).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "benchmarks/support/child_process.h"
#include "benchmarks/support/fresh_rounds.h"
#include "benchmarks/support/made_font.h"
#include "formats/type1/t1_reader.h"
#include "formats/type1/t1_writer.h"
#include "model/font/font.h"

namespace {

using bench::FIGURES;

std::string Fixture() {
  static const std::string path = bench::MadeFont("quorvin-bench-dejavu-cubic.pfb", "t1_write.py");
  return path;
}

// The child: reads QUORVIN_T1_CHILD, then writes it to QUORVIN_T1_OUT.
struct ChildMode {
  ChildMode() {
    const char* path = std::getenv("QUORVIN_T1_CHILD");
    const char* out = std::getenv("QUORVIN_T1_OUT");
    if (path == nullptr || out == nullptr) return;
    T1_READER reader(path);
    FONT* font = nullptr;
    if (reader.ReadFont(&font) != 1) ::_exit(1);
    const long before = bench::CurrentRssKb();
    const double cpu = bench::Seconds(CLOCK_PROCESS_CPUTIME_ID);
    const int32_t r = WriteType1Font(out, font, false, kT1SortCharStrings, nullptr);
    const double took = bench::Seconds(CLOCK_PROCESS_CPUTIME_ID) - cpu;
    if (r == 0) std::printf("%f %f %d\n", took, bench::PeakGrowthMb(before), int(font->GlyphCount()));
    std::fflush(stdout);
    ::_exit(0);
  }
};

ChildMode childMode;

bool Ours(const std::string& path, const std::string& out, FIGURES& f) {
  const std::string line = bench::RunChild("bench_t1_write", {{"QUORVIN_T1_CHILD", path}, {"QUORVIN_T1_OUT", out}});
  return std::sscanf(line.c_str(), "%lf %lf %lf", &f.cpu, &f.peak, &f.glyphs) == 3;
}

void BM_Type1Write(benchmark::State& state) {
  const std::string path = Fixture();
  if (path.empty()) {
    state.SkipWithError("no DejaVu Sans fixture");
    return;
  }
  const std::string folder = (std::filesystem::temp_directory_path() / "quorvin-bench-t1-write").string();
  std::filesystem::create_directories(folder);
  const std::string ours = folder + "/ours.pfb", peer = folder + "/fontforge.pfb";
  const std::vector<bench::SIDE> sides = {
      {"", "write failed", [&](FIGURES& f) { return Ours(path, ours, f); }},
      {"fontforge_", "FontForge failed",
       [&](FIGURES& f) { return bench::PythonPeer("t1_write.py", {"fontforge", path, peer}, f); }},
  };
  if (bench::RunSides(state, sides, "QUORVIN_T1_ROUNDS")) {
    const double forge = bench::TimesFaster(state, "fontforge_");
    state.counters["ours_over_peer"] = forge > 0 ? 1 / forge : 0;
  }
  std::filesystem::remove_all(folder);
}

BENCHMARK(BM_Type1Write)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace
