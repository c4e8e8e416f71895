// Compiling visual hinting programs into TrueType instructions, as a
// TrueType generation does for every glyph: one builder makes the font
// tables of a font with DejaVu Sans's stems and zones, then compiles the
// programs of 3,000 DejaVu Sans glyphs, each built from the glyph's hints
// (autohinted) and links as the hinting tool builds them, and keeps each
// program's bytes, as the generator keeps them for the glyf table.
//
// Counters: time_per_glyph (processor time), bytes_per_glyph (the
// programs' mean length), commands_per_glyph and KB_per_glyph: the growth
// of the peak resident memory over one whole pass, programs kept, divided
// by the glyph count, measured once in a fresh process (this program
// started again with QUORVIN_TTGP_CHILD set) after it made the commands.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "benchmarks/support/child_process.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/glyph/glyph_program.h"
#include "model/hinting/tt_font_program.h"
#include "model/hinting/tth_interpreter.h"
#include "model/hints/zone.h"
#include "model/options/hinting_params.h"
#include "model/options/options.h"
#include "tests/support/outline_text.h"

namespace {

using COMMANDS = std::vector<std::unique_ptr<TTH_COMMAND>>;

constexpr int32_t kGlyphs = 3000;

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
  info.SetDefaults(2048);
  for (int32_t w : {170, 184, 200}) AddStem(info.hstem_data, w);
  for (int32_t w : {186, 202, 230}) AddStem(info.vstem_data, w);
  AddZone(info.bottom_zones, 0, -29);
  AddZone(info.bottom_zones, -426, -29);
  AddZone(info.top_zones, 1120, 29);
  AddZone(info.top_zones, 1493, 29);
  AddZone(info.top_zones, 1556, 29);
}
const ZONE kAutohintZones[] = {{-29, 29}, {-455, 29}, {1149, -29}, {1522, -29}, {1585, -29}};

// The programs of the first kGlyphs DejaVu Sans glyphs with outlines of
// their own, built from their hints and links (precision 10/1000 em, three
// stems, deltas, cusp interpolation) and sorted; empty when the outlines
// could not be read.
std::vector<COMMANDS> MakePrograms() {
  const std::string file = (std::filesystem::temp_directory_path() /
                                                 ("quorvin_bench_ttgp_" + std::to_string(::getpid()) + ".txt"))
                                                    .string();
  const std::string command = std::string("'") + QUORVIN_PYTHON + "' '" + QUORVIN_SOURCE_DIR +
                              "/tests/model/hinting/tth_agreement_font.py' outlines "
                              "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf " +
                              std::to_string(kGlyphs) + " '" + file + "'";
  std::vector<COMMANDS> programs;
  if (std::system(command.c_str()) != 0) return programs;
  FONT font(0);
  font.info.upm = 2048;
  DescribeFont(font.ttinfo);
  HINTING_PARAMS params;
  params.FromOptions(GlobalOptions());
  std::ifstream in(file);
  std::string line;
  std::unique_ptr<GLYPH> glyph;
  while (std::getline(in, line)) {
    if (line.rfind("glyph ", 0) == 0) {
      std::istringstream words(line.substr(6));
      std::string name;
      int32_t advance = 0;
      words >> name >> advance;
      glyph = std::make_unique<GLYPH>(1);
      glyph->advance[0].x = int16_t(advance);
    } else if (line == "end" && glyph != nullptr) {
      glyph->Autohint(0, kAutohintZones, 5, nullptr, 2048, params);
      TTH_INTERPRETER interpreter(glyph.get(), &font);
      interpreter.SetPPM(20);
      interpreter.BuildFromLinks(0x0B0A);
      interpreter.SortProgram();
      programs.push_back(std::move(interpreter.commands));
    } else if (glyph != nullptr) {
      AddOutlineTextNode(*glyph, line);
    }
  }
  std::filesystem::remove(file);
  return programs;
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
  if (int32_t(glyphs.size()) != kGlyphs) {
    state.SkipWithError("the glyphs could not be read");
    return;
  }
  size_t commands = 0;
  for (const COMMANDS& c : glyphs) commands += c.size();
  std::vector<std::vector<uint8_t>> out;
  size_t bytes = 0;
  for (auto _ : state) bytes = CompileAll(info, glyphs, out);
  double peakMb = 0;
  const std::string line = bench::RunChild("bench_tt_glyph_programs", {{"QUORVIN_TTGP_CHILD", "1"}});
  if (std::sscanf(line.c_str(), "%lf", &peakMb) != 1) state.SkipWithError("the measuring process failed");
  state.counters["time_per_glyph"] =
      benchmark::Counter(kGlyphs, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["bytes_per_glyph"] = double(bytes) / kGlyphs;
  state.counters["commands_per_glyph"] = double(commands) / kGlyphs;
  state.counters["KB_per_glyph"] = peakMb * 1024.0 / kGlyphs;
}
BENCHMARK(BM_CompileGlyphPrograms)->Unit(benchmark::kMillisecond);

}  // namespace
