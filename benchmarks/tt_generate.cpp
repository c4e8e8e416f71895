// TrueType generation of DejaVu Sans and of a 20,000-glyph font (DejaVu
// Sans's outlines repeated, a kern table of 10,000 pairs), without hinting
// and with the engine's autohinting, beside fontTools saving an equivalent
// font built with fontBuilder (TTFont.save) and FontForge generating the
// same font.
//
// Each side imports or opens the font first, unmeasured, and then generates
// once in a fresh process; the three take turns, round after round
// (QUORVIN_TTGEN_ROUNDS, 5 by default), the order turning each round; each
// figure is the median of its rounds. Counters: cpu_ms and peak_MB for ours,
// fonttools_cpu_ms, fontforge_cpu_ms and their peaks, fonttools_x and
// fontforge_x (how many times faster ours is in processor time), glyphs and
// bytes_per_glyph (our peak growth over the glyph count). The peers save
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
#include "benchmarks/support/made_font.h"
#include "formats/truetype/tt_exporter.h"
#include "formats/truetype/tt_import.h"
#include "formats/truetype/ttf_file.h"
#include "model/font/font.h"
#include "model/options/hinting_params.h"
#include "model/options/options.h"

namespace {

const char kDejaVuSans[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

struct FIGURES {
  double cpu = 0;
  double peak = 0;
  double glyphs = 0;
};

double CpuSeconds() {
  timespec t{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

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
    const double cpu = CpuSeconds();
    TT_EXPORTER exporter(&stream);
    const int32_t r = exporter.GenerateTrueType(font, nullptr, flags, nullptr, nullptr);
    const double took = CpuSeconds() - cpu;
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

bool Peer(const char* which, const std::string& path, FIGURES& out) {
  const std::string command = std::string("'") + QUORVIN_PYTHON + "' '" + QUORVIN_SOURCE_DIR +
                              "/benchmarks/tt_generate.py' " + which + " '" + path + "' 2>/dev/null";
  std::FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return false;
  double wall = 0;
  const int got = std::fscanf(pipe, "%lf %lf %lf", &out.cpu, &wall, &out.peak);
  return pclose(pipe) == 0 && got == 3;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t h = v.size() / 2;
  return v.size() % 2 ? v[h] : (v[h - 1] + v[h]) / 2;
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
  const char* text = std::getenv("QUORVIN_TTGEN_ROUNDS");
  const int32_t rounds = std::max(text != nullptr ? std::atoi(text) : 5, 1);
  std::vector<double> cpu[3], peak[3];
  double glyphs = 0;
  for (auto _ : state) {
    for (int32_t round = 0; round < rounds; ++round)
      for (int32_t turn = 0; turn < 3; ++turn) {
        const int32_t side = (round + turn) % 3;
        FIGURES f;
        const bool ok = side == 0   ? Ours(path, flags, f)
                        : side == 1 ? Peer("fonttools", path, f)
                                    : Peer("fontforge", path, f);
        if (!ok) {
          state.SkipWithError(side == 0 ? "generation failed" : side == 1 ? "fontTools failed" : "FontForge failed");
          return;
        }
        cpu[side].push_back(f.cpu);
        peak[side].push_back(f.peak);
        if (side == 0) glyphs = f.glyphs;
      }
    state.SetIterationTime(Median(cpu[0]));
  }
  const double ours = Median(cpu[0]);
  state.counters["cpu_ms"] = ours * 1e3;
  state.counters["peak_MB"] = Median(peak[0]);
  state.counters["fonttools_cpu_ms"] = Median(cpu[1]) * 1e3;
  state.counters["fonttools_peak_MB"] = Median(peak[1]);
  state.counters["fontforge_cpu_ms"] = Median(cpu[2]) * 1e3;
  state.counters["fontforge_peak_MB"] = Median(peak[2]);
  state.counters["fonttools_x"] = ours > 0 ? Median(cpu[1]) / ours : 0;
  state.counters["fontforge_x"] = ours > 0 ? Median(cpu[2]) / ours : 0;
  state.counters["glyphs"] = glyphs;
  state.counters["bytes_per_glyph"] = glyphs > 0 ? Median(peak[0]) * 1048576 / glyphs : 0;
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
