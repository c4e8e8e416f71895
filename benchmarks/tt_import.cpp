// The TrueType import beside fontTools and FontForge doing the same work in
// the same run: every DejaVu font, each font of wqy-zenhei.ttc and a
// generated 65,535-glyph font (quadratic squares, a full-BMP cmap, no glyph
// names). Ours imports the font from its bytes in memory with the default
// import options (the TrueType data kept, the layout tables kept binary);
// fontTools reads the same bytes, decompiles every table and draws every
// glyph through a recording pen; FontForge opens the font's file.
//
// Every import runs once in a fresh process, as a user's first open does:
// no heap or cache is left from an earlier one. Each side loads what it
// needs before it is measured (our glyph-name table, the peers' modules) and
// reports the processor time, the time by the clock and the growth of the
// peak resident memory of the one import. The three sides take turns, round
// after round (QUORVIN_TTI_ROUNDS, 5 by default), the order turning each
// round, so that a busy machine weighs on each alike; each figure is the
// median of its rounds.
//
// Counters: cpu_s, wall_s and peak_MB for ours, the same with fonttools_ and
// fontforge_ before them for the peers; fonttools_x, how many times faster
// ours is than fontTools in processor time, fontforge_share, our processor
// time as a share of FontForge's; glyphs and KB_per_glyph, our peak over the
// glyph count (everything the import adds, fixed costs included).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "formats/truetype/tt_import.h"
#include "model/font/font.h"
#include "model/options/options.h"
#include "model/text/nametable.h"
#include "benchmarks/support/child_process.h"
#include "benchmarks/support/fresh_rounds.h"
#include "benchmarks/support/made_font.h"

namespace {

struct FONT_FILE {
  std::string path;
  int32_t index = 0;   // inside a collection
  int32_t offset = 0;  // of its offset table
};

using bench::FIGURES;
using bench::Seconds;

std::vector<uint8_t> Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
  return at + 4 <= b.size() ? uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3]
                            : 0;
}

void LoadNames() {
  static NAMETABLE names;
  static bool loaded = names.ReadFile((std::string(QUORVIN_SOURCE_DIR) + "/data/mapping/STANDARD.NAM").c_str()) != 0;
  if (loaded) SetCurrentNameTable(&names);
}

std::unique_ptr<FONT> Import(const std::vector<uint8_t>& bytes, int32_t offset) {
  TTF_FILE_RAM in(static_cast<const void*>(bytes.data()), static_cast<int32_t>(bytes.size()));
  TT_IMPORTER importer(&in);
  importer.SetFontOffset(offset);
  FONT* font = nullptr;
  if (importer.ImportFont(&font, nullptr, TrueTypeImportOptions(GlobalOptions(), false)) != 0) return nullptr;
  return std::unique_ptr<FONT>(font);
}

std::string LargeFont() {
  static const std::string path = bench::MadeFont("quorvin-bench-large.ttf", "tt_import.py");
  return path;
}

// Ours, in this program started again with QUORVIN_TTI_CHILD set to
// "offset path".
bool Ours(const FONT_FILE& font, FIGURES& out) {
  const std::string line = bench::RunChild(
      "bench_tt_import", {{"QUORVIN_TTI_CHILD", std::to_string(font.offset) + " " + font.path}});
  return std::sscanf(line.c_str(), "%lf %lf %lf %lf", &out.cpu, &out.wall, &out.peak, &out.glyphs) == 4;
}

struct ChildMode {
  ChildMode() {
    const char* mode = std::getenv("QUORVIN_TTI_CHILD");
    if (mode == nullptr) return;
    const std::string text(mode);
    const size_t space = text.find(' ');
    const std::vector<uint8_t> bytes = Slurp(text.substr(space + 1));
    LoadNames();
    const long before = bench::CurrentRssKb();
    const double wall = Seconds(CLOCK_MONOTONIC);
    const double cpu = Seconds(CLOCK_PROCESS_CPUTIME_ID);
    const std::unique_ptr<FONT> font = Import(bytes, std::atoi(text.substr(0, space).c_str()));
    const double tookCpu = Seconds(CLOCK_PROCESS_CPUTIME_ID) - cpu;
    const double tookWall = Seconds(CLOCK_MONOTONIC) - wall;
    if (font != nullptr)
      std::printf("%f %f %f %d\n", tookCpu, tookWall, bench::PeakGrowthMb(before), int(font->GlyphCount()));
    std::fflush(stdout);
    ::_exit(0);  // the font is not freed: neither peer frees its own
  }
};

ChildMode childMode;

void BM_Import(benchmark::State& state, FONT_FILE font) {
  if (font.path.empty()) font.path = LargeFont();
  if (!std::filesystem::exists(font.path)) {
    state.SkipWithError("missing font");
    return;
  }
  const std::vector<bench::SIDE> sides = {
      {"", "import failed", [&](FIGURES& f) { return Ours(font, f); }},
      {"fonttools_", "fontTools failed",
       [&](FIGURES& f) { return bench::PythonPeer("tt_import.py", {"fonttools", font.path, std::to_string(font.index)}, f); }},
      {"fontforge_", "FontForge failed",
       [&](FIGURES& f) { return bench::PythonPeer("tt_import.py", {"fontforge", font.path, std::to_string(font.index)}, f); }},
  };
  if (!bench::RunSides(state, sides, "QUORVIN_TTI_ROUNDS")) return;
  state.counters["fonttools_x"] = bench::TimesFaster(state, "fonttools_");
  const double forge = bench::TimesFaster(state, "fontforge_");
  state.counters["fontforge_share"] = forge > 0 ? 1 / forge : 0;
}

// One benchmark per font file, and per font of a collection.
struct Registration {
  Registration() {
    if (std::getenv("QUORVIN_TTI_CHILD") != nullptr) return;
    std::vector<std::string> dejavu;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/usr/share/fonts/truetype/dejavu", ec))
      if (entry.path().extension() == ".ttf") dejavu.push_back(entry.path().string());
    std::sort(dejavu.begin(), dejavu.end());
    for (const std::string& path : dejavu)
      benchmark::RegisterBenchmark(("BM_Import/" + std::filesystem::path(path).stem().string()).c_str(), BM_Import,
                                   FONT_FILE{path, 0, 0})
          ->Unit(benchmark::kMillisecond)
          ->UseManualTime()
          ->Iterations(1);
    const std::string ttc = "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc";
    const std::vector<uint8_t> head = Slurp(ttc);
    const uint32_t count = head.size() >= 12 && U32(head, 0) == 0x74746366 ? U32(head, 8) : 0;
    for (uint32_t k = 0; k < count && k < 16; ++k)
      benchmark::RegisterBenchmark(("BM_Import/wqy-zenhei-" + std::to_string(k)).c_str(), BM_Import,
                                   FONT_FILE{ttc, int32_t(k), int32_t(U32(head, 12 + 4 * k))})
          ->Unit(benchmark::kMillisecond)
          ->UseManualTime()
          ->Iterations(1);
    benchmark::RegisterBenchmark("BM_Import/Generated65535", BM_Import, FONT_FILE{})
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(1);
  }
};

Registration registration;

}  // namespace
