// TrueType generation of DejaVu Sans and of a 20,000-glyph font (DejaVu
// Sans's outlines repeated, a kern table of 10,000 pairs), without hinting
// and with the engine's autohinting, beside fontTools saving an equivalent
// font built with fontBuilder (TTFont.save) and FontForge generating the
// same font.
//
// Each side imports or opens the font first, unmeasured, and then generates
// once in a fresh process; the three take turns, round after round
// (QUORVIN_TTGEN_ROUNDS, 5 by default), the order turning each round; each
// figure is the median of its rounds. Counters: cpu_s, wall_s and peak_MB
// for ours, the same with fonttools_ and fontforge_ before them for the
// peers, fonttools_x and fontforge_x (how many times faster ours is in
// processor time), glyphs and KB_per_glyph (our peak growth over the glyph
// count). The peers save
// without hinting in every case. Without hinting our side generates with
// the option TTEAutohint off as well: with it, a font without TrueType
// stems has every glyph autohinted to measure them first (most of the
// time of a generation), which the hinted cases keep.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "benchmarks/support/child_process.h"
#include "benchmarks/support/fresh_rounds.h"
#include "benchmarks/support/made_font.h"
#include "formats/truetype/tt_exporter.h"
#include "formats/truetype/tt_import.h"
#include "formats/truetype/ttf_file.h"
#include "model/font/font.h"
#include "model/options/hinting_params.h"
#include "model/options/options.h"

namespace {

const char kDejaVuSans[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

using bench::FIGURES;

std::string LargeFont() {
  static const std::string path = bench::MadeFont("quorvin-bench-tt-generate-20000.ttf", "tt_generate.py");
  return path;
}

// The child: imports the font QUORVIN_TTGEN_CHILD names and generates it
// into memory with the flags of QUORVIN_TTGEN_FLAGS.
struct ChildMode {
  ChildMode() {
    const char* path = std::getenv("QUORVIN_TTGEN_CHILD");
    if (path == nullptr) return;
    const char* flagText = std::getenv("QUORVIN_TTGEN_FLAGS");
    const int32_t flags = flagText != nullptr ? std::atoi(flagText) : 0;
    FONT* font = nullptr;
    {
      TT_IMPORTER importer(path);
      if (importer.ImportFont(&font, nullptr, 0) != 0 || font == nullptr) ::_exit(1);
    }
    const bool hinted = (flags & TTE_HINT) != 0;
    font->hinting_params = new HINTING_PARAMS();
    font->hinting_params->FromOptions(GlobalOptions());
    font->hinting_params->TTEAutohint = hinted ? 1 : 0;
    font->export_flags |= 1;
    TTF_FILE_RAM stream(1 << 20);
    const long before = bench::CurrentRssKb();
    const double cpu = bench::Seconds(CLOCK_PROCESS_CPUTIME_ID);
    TT_EXPORTER exporter(&stream);
    const int32_t r = exporter.GenerateTrueType(font, nullptr, flags, nullptr, nullptr);
    const double took = bench::Seconds(CLOCK_PROCESS_CPUTIME_ID) - cpu;
    if (r == 0) std::printf("%f %f %d\n", took, bench::PeakGrowthMb(before), int(font->glyphs->count));
    std::fflush(stdout);
    ::_exit(0);  // the font is not freed: the peers do not free theirs
  }
};

ChildMode childMode;

bool Ours(const std::string& path, int32_t flags, FIGURES& out) {
  const std::string line = bench::RunChild(
      "bench_tt_generate", {{"QUORVIN_TTGEN_CHILD", path}, {"QUORVIN_TTGEN_FLAGS", std::to_string(flags)}});
  return std::sscanf(line.c_str(), "%lf %lf %lf", &out.cpu, &out.peak, &out.glyphs) == 3;
}

// state.range(0): 0 DejaVu Sans, 1 the large font; range(1): 1 hinted.
void BM_TtGenerate(benchmark::State& state) {
  const std::string path = state.range(0) == 0 ? std::string(kDejaVuSans) : LargeFont();
  if (path.empty()) {
    state.SkipWithError("no large fixture");
    return;
  }
  int32_t flags = TTE_UNICODE | TTE_KEEP_ORDER | TTE_KERN_TABLE;
  if (state.range(1) != 0) flags |= TTE_HINT | TTE_AUTOHINT;
  const std::vector<bench::SIDE> sides = {
      {"", "generation failed", [&](FIGURES& f) { return Ours(path, flags, f); }},
      {"fonttools_", "fontTools failed",
       [&](FIGURES& f) { return bench::PythonPeer("tt_generate.py", {"fonttools", path}, f); }},
      {"fontforge_", "FontForge failed",
       [&](FIGURES& f) { return bench::PythonPeer("tt_generate.py", {"fontforge", path}, f); }},
  };
  if (!bench::RunSides(state, sides, "QUORVIN_TTGEN_ROUNDS")) return;
  state.counters["fonttools_x"] = bench::TimesFaster(state, "fonttools_");
  state.counters["fontforge_x"] = bench::TimesFaster(state, "fontforge_");
}

BENCHMARK(BM_TtGenerate)
    ->ArgNames({"large", "hinted"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

}  // namespace
