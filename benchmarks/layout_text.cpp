// Reading a font's GSUB and GPOS into the layout data and writing its
// feature text (classes gathered, feature texts made, the whole feature file
// written), beside fontTools decompiling the same two tables and writing
// them as ttx XML: font 0 of Noto Sans CJK, Noto Sans and DejaVu Sans.
//
// Every read runs once in a fresh process. The sides take turns, round
// after round (QUORVIN_LAYOUT_ROUNDS, 5 by default); each figure is the
// median of its rounds. Neither side names glyphs: ours reads without a
// font, fontTools has its glyph order before the timer starts.
//
// Counters: cpu_s, wall_s and peak_MB for ours, the same with fonttools_
// before them for the peer; fonttools_x, how many times faster ours is in
// processor time.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "benchmarks/support/child_process.h"
#include "benchmarks/support/fresh_rounds.h"
#include "model/layout/ot_data.h"

namespace {

using bench::FIGURES;
using bench::Seconds;

uint32_t U32(const std::string& b, size_t at) {
  return uint32_t(uint8_t(b[at])) << 24 | uint32_t(uint8_t(b[at + 1])) << 16 | uint32_t(uint8_t(b[at + 2])) << 8 |
         uint8_t(b[at + 3]);
}

// The bytes of a table of font 0 (of a collection too); empty when absent.
std::vector<uint8_t> Table(const std::string& file, const char* tag) {
  if (file.size() < 16) return {};
  const size_t font = file.compare(0, 4, "ttcf") == 0 ? U32(file, 12) : 0;
  if (font + 12 > file.size()) return {};
  const uint32_t count = U32(file, font + 4) >> 16;
  for (uint32_t i = 0; i < count; i++) {
    const size_t record = font + 12 + 16 * size_t(i);
    if (record + 16 > file.size()) break;
    if (std::memcmp(file.data() + record, tag, 4) != 0) continue;
    const uint32_t offset = U32(file, record + 8), length = U32(file, record + 12);
    if (uint64_t(offset) + length > file.size()) return {};
    return std::vector<uint8_t>(file.begin() + offset, file.begin() + offset + length);
  }
  return {};
}

bool Ours(const std::string& path, FIGURES& out) {
  const std::string line = bench::RunChild("bench_layout_text", {{"QUORVIN_LAYOUT_CHILD", path}});
  return std::sscanf(line.c_str(), "%lf %lf %lf %lf", &out.cpu, &out.wall, &out.peak, &out.glyphs) == 4;
}

struct ChildMode {
  ChildMode() {
    const char* path = std::getenv("QUORVIN_LAYOUT_CHILD");
    if (path == nullptr) return;
    std::ifstream in(path, std::ios::binary);
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Loading the file is not timed: fontTools has it open before its timer.
    const std::vector<uint8_t> gpos = Table(file, "GPOS");
    const std::vector<uint8_t> gsub = Table(file, "GSUB");
    const long before = bench::CurrentRssKb();
    const double wall = Seconds(CLOCK_MONOTONIC);
    const double cpu = Seconds(CLOCK_PROCESS_CPUTIME_ID);
    OT_DATA* layout = new OT_DATA;
    int32_t code = 0;
    if (!gpos.empty()) code = layout->ReadTable(1, gpos.data(), uint32_t(gpos.size()), nullptr);
    if (code == 0 && !gsub.empty()) code = layout->ReadTable(2, gsub.data(), uint32_t(gsub.size()), nullptr);
    layout->CollectClasses();
    layout->DecompileFeatures(true);
    layout->MakeAaltFeature();
    std::string text;
    layout->WriteFeaturesWithTag(text, "");
    const double tookCpu = Seconds(CLOCK_PROCESS_CPUTIME_ID) - cpu;
    const double tookWall = Seconds(CLOCK_MONOTONIC) - wall;
    if (code == 0)
      std::printf("%f %f %f 0\n", tookCpu, tookWall, bench::PeakGrowthMb(before));
    std::fflush(stdout);
    ::_exit(0);  // the layout is not freed: neither does the peer free its tables
  }
};

ChildMode childMode;

void BM_LayoutText(benchmark::State& state, std::string path) {
  if (!std::filesystem::exists(path)) {
    state.SkipWithError("missing font");
    return;
  }
  const std::vector<bench::SIDE> sides = {
      {"", "reading failed", [&](FIGURES& f) { return Ours(path, f); }},
      {"fonttools_", "fontTools failed",
       [&](FIGURES& f) { return bench::PythonPeer("layout_text.py", {path, "0"}, f); }},
  };
  if (!bench::RunSides(state, sides, "QUORVIN_LAYOUT_ROUNDS")) return;
  state.counters["fonttools_x"] = bench::TimesFaster(state, "fonttools_");
}

struct Registration {
  Registration() {
    if (std::getenv("QUORVIN_LAYOUT_CHILD") != nullptr) return;
    const std::pair<const char*, const char*> fonts[] = {
        {"NotoSansCJK-0", "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"},
        {"NotoSans", "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf"},
        {"DejaVuSans", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"},
    };
    for (const auto& [name, path] : fonts)
      benchmark::RegisterBenchmark((std::string("BM_LayoutText/") + name).c_str(), BM_LayoutText, std::string(path))
          ->Unit(benchmark::kMillisecond)
          ->UseManualTime()
          ->Iterations(1);
  }
};

Registration registration;

}  // namespace
