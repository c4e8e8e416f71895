// Writing DejaVu Sans (made cubic and saved as a PFB by FontForge once) as a
// PFB file: our writer over the font our reader made of that PFB, beside
// FontForge's generate of the same PFB, opened by FontForge.
//
// Each write runs once in a fresh process, the font read before the
// measured work; the two sides take turns, round after round
// (QUORVIN_T1_ROUNDS, 5 by default), the order turning each round; each
// figure is the median of its rounds. Counters: cpu_ms and peak_MB for
// ours, fontforge_cpu_ms and fontforge_peak_MB for the peer, ours_over_peer
// (our processor time over FontForge's), glyphs and bytes_per_glyph (our
// peak growth over the glyph count).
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
#include "benchmarks/support/made_font.h"
#include "formats/type1/t1_reader.h"
#include "formats/type1/t1_writer.h"
#include "model/font/font.h"

namespace {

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
    const double cpu = CpuSeconds();
    const int32_t r = WriteType1Font(out, font, false, kT1SortCharStrings, nullptr);
    const double took = CpuSeconds() - cpu;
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

bool Peer(const std::string& path, const std::string& out, FIGURES& f) {
  const std::string command = std::string("'") + QUORVIN_PYTHON + "' '" + QUORVIN_SOURCE_DIR +
                              "/benchmarks/t1_write.py' fontforge '" + path + "' '" + out + "' 2>/dev/null";
  std::FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return false;
  double wall = 0;
  const int got = std::fscanf(pipe, "%lf %lf %lf", &f.cpu, &wall, &f.peak);
  return pclose(pipe) == 0 && got == 3;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t h = v.size() / 2;
  return v.size() % 2 ? v[h] : (v[h - 1] + v[h]) / 2;
}

void BM_Type1Write(benchmark::State& state) {
  const std::string path = Fixture();
  if (path.empty()) {
    state.SkipWithError("no DejaVu Sans fixture");
    return;
  }
  const std::string folder = (std::filesystem::temp_directory_path() / "quorvin-bench-t1-write").string();
  std::filesystem::create_directories(folder);
  const char* text = std::getenv("QUORVIN_T1_ROUNDS");
  const int32_t rounds = std::max(text != nullptr ? std::atoi(text) : 5, 1);
  std::vector<double> cpu[2], peak[2];
  double glyphs = 0;
  for (auto _ : state) {
    for (int32_t round = 0; round < rounds; ++round)
      for (int32_t turn = 0; turn < 2; ++turn) {
        const int32_t side = (round + turn) % 2;
        FIGURES f;
        const std::string out = folder + (side == 0 ? "/ours.pfb" : "/fontforge.pfb");
        if (!(side == 0 ? Ours(path, out, f) : Peer(path, out, f))) {
          state.SkipWithError(side == 0 ? "write failed" : "FontForge failed");
          return;
        }
        cpu[side].push_back(f.cpu);
        peak[side].push_back(f.peak);
        if (side == 0) glyphs = f.glyphs;
      }
    state.SetIterationTime(Median(cpu[0]));
  }
  state.counters["cpu_ms"] = Median(cpu[0]) * 1e3;
  state.counters["peak_MB"] = Median(peak[0]);
  state.counters["fontforge_cpu_ms"] = Median(cpu[1]) * 1e3;
  state.counters["fontforge_peak_MB"] = Median(peak[1]);
  state.counters["ours_over_peer"] = Median(cpu[1]) > 0 ? Median(cpu[0]) / Median(cpu[1]) : 0;
  state.counters["glyphs"] = glyphs;
  state.counters["bytes_per_glyph"] = glyphs > 0 ? Median(peak[0]) * 1048576 / glyphs : 0;
  std::filesystem::remove_all(folder);
}

BENCHMARK(BM_Type1Write)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace
