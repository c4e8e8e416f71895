// Opening OpenType fonts beside fontTools and FontForge doing the same work
// in the same run: font 0 of Noto Sans CJK and of Noto Serif CJK (each saved
// alone as a .otf first), every .otf of urw-base35 and TeX Gyre Termes.
// Ours opens the file through the font list's OpenFile to a complete font;
// fontTools reads the file, decompiles every table and draws every glyph
// through a recording pen; FontForge opens the file.
//
// Every open runs once in a fresh process, as a user's first open does.
// Each side loads what it needs before it is measured (our glyph-name table,
// the peers' modules). The sides take turns, round after round
// (QUORVIN_OTF_ROUNDS, 5 by default); each figure is the median of its
// rounds.
//
// Counters: cpu_s, wall_s and peak_MB for ours, the same with fonttools_ and
// fontforge_ before them for the peers; fonttools_x and fontforge_x, how
// many times faster ours is in processor time; glyphs and KB_per_glyph, our
// peak growth over the glyph count.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "benchmarks/support/child_process.h"
#include "benchmarks/support/fresh_rounds.h"
#include "benchmarks/support/made_font.h"
#include "files/font_list.h"
#include "model/font/font.h"
#include "model/text/nametable.h"

namespace {

using bench::FIGURES;
using bench::Seconds;

// Ours, in this program started again with QUORVIN_OTF_CHILD set to the path.
bool Ours(const std::string& path, FIGURES& out) {
  const std::string line = bench::RunChild("bench_otf_open", {{"QUORVIN_OTF_CHILD", path}});
  return std::sscanf(line.c_str(), "%lf %lf %lf %lf", &out.cpu, &out.wall, &out.peak, &out.glyphs) == 4;
}

struct ChildMode {
  ChildMode() {
    const char* path = std::getenv("QUORVIN_OTF_CHILD");
    if (path == nullptr) return;
    static NAMETABLE names;
    if (names.ReadFile((std::string(QUORVIN_SOURCE_DIR) + "/data/mapping/STANDARD.NAM").c_str()) != 0)
      SetCurrentNameTable(&names);
    FONT_LIST list;
    const long before = bench::CurrentRssKb();
    const double wall = Seconds(CLOCK_MONOTONIC);
    const double cpu = Seconds(CLOCK_PROCESS_CPUTIME_ID);
    int32_t code = 0;
    FONT* font = list.OpenFile(path, &code);
    const double tookCpu = Seconds(CLOCK_PROCESS_CPUTIME_ID) - cpu;
    const double tookWall = Seconds(CLOCK_MONOTONIC) - wall;
    if (font != nullptr && code >= 0)
      std::printf("%f %f %f %d\n", tookCpu, tookWall, bench::PeakGrowthMb(before), int(font->GlyphCount()));
    std::fflush(stdout);
    ::_exit(0);  // the font is not freed: neither peer frees its own
  }
};

ChildMode childMode;

void BM_Open(benchmark::State& state, std::string path) {
  if (path.rfind("made:", 0) == 0) path = bench::MadeFont(path.substr(5).c_str(), "otf_open.py");
  if (path.empty() || !std::filesystem::exists(path)) {
    state.SkipWithError("missing font");
    return;
  }
  const std::vector<bench::SIDE> sides = {
      {"", "open failed", [&](FIGURES& f) { return Ours(path, f); }},
      {"fonttools_", "fontTools failed",
       [&](FIGURES& f) { return bench::PythonPeer("tt_import.py", {"fonttools", path, std::to_string(0)}, f); }},
      {"fontforge_", "FontForge failed",
       [&](FIGURES& f) { return bench::PythonPeer("tt_import.py", {"fontforge", path, std::to_string(0)}, f); }},
  };
  if (!bench::RunSides(state, sides, "QUORVIN_OTF_ROUNDS")) return;
  state.counters["fonttools_x"] = bench::TimesFaster(state, "fonttools_");
  state.counters["fontforge_x"] = bench::TimesFaster(state, "fontforge_");
}

struct Registration {
  Registration() {
    if (std::getenv("QUORVIN_OTF_CHILD") != nullptr) return;
    std::vector<std::pair<std::string, std::string>> fonts = {
        {"NotoSansCJK-0", "made:quorvin-bench-notosanscjk0.otf"},
        {"NotoSerifCJK-0", "made:quorvin-bench-notoserifcjk0.otf"},
        {"texgyretermes-regular", "/usr/share/texmf/fonts/opentype/public/tex-gyre/texgyretermes-regular.otf"},
    };
    std::vector<std::string> urw;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/usr/share/fonts/opentype/urw-base35", ec))
      if (entry.path().extension() == ".otf") urw.push_back(entry.path().string());
    std::sort(urw.begin(), urw.end());
    for (const std::string& path : urw) fonts.emplace_back(std::filesystem::path(path).stem().string(), path);
    for (const auto& [name, path] : fonts)
      benchmark::RegisterBenchmark(("BM_Open/" + name).c_str(), BM_Open, path)
          ->Unit(benchmark::kMillisecond)
          ->UseManualTime()
          ->Iterations(1);
  }
};

Registration registration;

}  // namespace
