// Compiling visual hinting programs into TrueType instructions, as a
// TrueType generation does for every glyph: one builder makes the font
// tables of a font with DejaVu Sans's stems and zones, then compiles 3,000
// glyph programs of 60 commands each (links, aligns, interpolations and a
// few deltas over 60 points, from a fixed seed) and keeps each program's
// bytes, as the generator keeps them for the glyf table.
//
// Counters: time_per_glyph (processor time), bytes_per_glyph (the
// programs' mean length) and KB_per_glyph: the growth of the peak resident
// memory over one whole pass, programs kept, divided by the glyph count,
// measured once in a fresh process (this program started again with
// QUORVIN_TTGP_CHILD set) after it made the commands.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "benchmarks/support/child_process.h"
#include "model/font/tt_info.h"
#include "model/glyph/glyph_program.h"
#include "model/hinting/tt_font_program.h"

namespace {

using COMMANDS = std::vector<std::unique_ptr<TTH_COMMAND>>;

constexpr int32_t kGlyphs = 3000;
constexpr int32_t kCommands = 60;
constexpr int32_t kPoints = 60;

void AddStem(EXARRAY<TT_STEM>& list, int32_t width) {
  TT_STEM s;
  s.Init(width, 2048);
  list.Append(&s, 1);
}

void AddZone(EXARRAY<TT_ZONE>& list, int32_t position, int32_t width) {
  TT_ZONE z;
  z.Clear();
  z.position = int16_t(position);
  z.width = int16_t(width);
  list.Append(&z, 1);
}

void DescribeFont(TT_INFO& info) {
  for (int32_t w : {170, 184, 200}) AddStem(info.hstem_data, w);
  for (int32_t w : {186, 202, 230}) AddStem(info.vstem_data, w);
  AddZone(info.bottom_zones, 0, -29);
  AddZone(info.bottom_zones, -426, -29);
  AddZone(info.top_zones, 1120, 29);
  AddZone(info.top_zones, 1493, 29);
  AddZone(info.top_zones, 1556, 29);
}

std::vector<COMMANDS> MakePrograms() {
  std::mt19937 random(43);
  auto pick = [&](int32_t n) { return int32_t(random() % uint32_t(n)); };
  std::vector<COMMANDS> glyphs(kGlyphs);
  for (COMMANDS& commands : glyphs) {
    for (int32_t i = 0; i < kCommands; i++) {
      auto c = std::make_unique<TTH_EMPTY_COMMAND>();
      const int32_t kind = pick(20);
      const int32_t a = pick(kPoints), b = pick(kPoints), d = pick(kPoints);
      if (kind < 3) {
        c->Init(1 + pick(2), 2), c->params[0] = a, c->params[1] = pick(3);
      } else if (kind < 9) {
        c->Init(3 + pick(2), 4), c->params[0] = a, c->params[1] = b, c->params[2] = pick(5) - 2,
                                 c->params[3] = pick(3) - 1;
      } else if (kind < 12) {
        c->Init(5 + pick(2), 3), c->params[0] = a, c->params[1] = b, c->params[2] = pick(4) - 1;
      } else if (kind < 14) {
        c->Init(7 + pick(2), 2), c->params[0] = a, c->params[1] = pick(5);
      } else if (kind < 19) {
        c->Init(13 + pick(2), 4), c->params[0] = a, c->params[1] = b, c->params[2] = d, c->params[3] = pick(2) - 1;
      } else {
        const int32_t first = 9 + pick(40);
        c->Init(20 + pick(4), 4), c->params[0] = a, c->params[1] = pick(33) - 16, c->params[2] = first,
                                  c->params[3] = first + pick(12);
      }
      commands.push_back(std::move(c));
    }
  }
  return glyphs;
}

// One pass: the font tables, then every glyph's program, kept.
size_t CompileAll(const TT_INFO& info, const std::vector<COMMANDS>& glyphs, std::vector<std::vector<uint8_t>>& out) {
  TT_HINTING_BUILDER builder(info.head_lowest_rec_ppem);
  builder.Setup(info, 2048, false);
  builder.SetHintingData(info);
  builder.BuildFontTables();
  size_t bytes = 0;
  out.clear();
  out.reserve(glyphs.size());
  std::string error;
  for (const COMMANDS& commands : glyphs) {
    builder.BuildGlyphProgram(commands, "glyph", &error);
    out.push_back(builder.glyph_program != nullptr ? builder.glyph_program->GetBytes() : std::vector<uint8_t>());
    bytes += out.back().size();
  }
  return bytes;
}

struct ChildMode {
  ChildMode() {
    if (std::getenv("QUORVIN_TTGP_CHILD") == nullptr) return;
    TT_INFO info;
    DescribeFont(info);
    const std::vector<COMMANDS> glyphs = MakePrograms();
    std::vector<std::vector<uint8_t>> out;
    const long before = bench::CurrentRssKb();
    CompileAll(info, glyphs, out);
    std::printf("%f\n", bench::PeakGrowthMb(before));
    std::fflush(stdout);
    ::_exit(0);
  }
};

ChildMode childMode;

void BM_CompileGlyphPrograms(benchmark::State& state) {
  TT_INFO info;
  DescribeFont(info);
  const std::vector<COMMANDS> glyphs = MakePrograms();
  std::vector<std::vector<uint8_t>> out;
  size_t bytes = 0;
  for (auto _ : state) bytes = CompileAll(info, glyphs, out);
  double peakMb = 0;
  const std::string line = bench::RunChild("bench_tt_glyph_programs", {{"QUORVIN_TTGP_CHILD", "1"}});
  if (std::sscanf(line.c_str(), "%lf", &peakMb) != 1) state.SkipWithError("the measuring process failed");
  state.counters["time_per_glyph"] =
      benchmark::Counter(kGlyphs, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["bytes_per_glyph"] = double(bytes) / kGlyphs;
  state.counters["KB_per_glyph"] = peakMb * 1024.0 / kGlyphs;
}
BENCHMARK(BM_CompileGlyphPrograms)->Unit(benchmark::kMillisecond);

}  // namespace
