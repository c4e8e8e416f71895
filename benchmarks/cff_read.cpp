// Reading the 'CFF ' table of font 0 of Noto Sans CJK (CID-keyed, 65,535
// glyphs, saved alone as an .otf by fontTools once) into a FONT, beside
// fontTools decompiling the same table from the same bytes and drawing
// every charstring through a recording pen.
//
// Each read runs once in a fresh process; the two sides take turns, round
// after round (QUORVIN_CFF_ROUNDS, 5 by default), the order turning each
// round; each figure is the median of its rounds. Counters: cpu_ms and
// peak_MB for ours, fonttools_cpu_ms and fonttools_peak_MB for the peer,
// fonttools_x (how many times faster ours is in processor time), glyphs and
// bytes_per_glyph (our peak growth over the glyph count).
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
#include <span>
#include <string>
#include <vector>

#include "benchmarks/support/child_process.h"
#include "benchmarks/support/made_font.h"
#include "formats/opentype/cff_reader.h"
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

uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
  return at + 4 <= b.size() ? uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3]
                            : 0;
}

std::string Fixture() {
  static const std::string path = bench::MadeFont("quorvin-bench-notosanscjk0.otf", "otf_open.py");
  return path;
}

// The child: reads the table of the file QUORVIN_CFF_CHILD names.
struct ChildMode {
  ChildMode() {
    const char* path = std::getenv("QUORVIN_CFF_CHILD");
    if (path == nullptr) return;
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    uint32_t offset = 0, length = 0;
    const uint32_t tables = file.size() >= 12 ? (uint32_t(file[4]) << 8 | file[5]) : 0;
    for (uint32_t i = 0; i < tables; ++i)
      if (U32(file, 12 + 16 * i) == CFF_READER::kTag) {
        offset = U32(file, 12 + 16 * i + 8);
        length = U32(file, 12 + 16 * i + 12);
      }
    if (length == 0 || uint64_t(offset) + length > file.size()) ::_exit(1);
    const long before = bench::CurrentRssKb();
    const double cpu = CpuSeconds();
    auto font = std::make_unique<FONT>(0);
    CFF_READER reader;
    const int32_t r = reader.Read(std::span<const uint8_t>(file.data() + offset, length), font.get());
    const double took = CpuSeconds() - cpu;
    if (r == 0) std::printf("%f %f %d\n", took, bench::PeakGrowthMb(before), int(font->glyphs->count));
    std::fflush(stdout);
    ::_exit(0);  // the font is not freed: the peer does not free its own
  }
};

ChildMode childMode;

bool Ours(const std::string& path, FIGURES& out) {
  const std::string line = bench::RunChild("bench_cff_read", {{"QUORVIN_CFF_CHILD", path}});
  return std::sscanf(line.c_str(), "%lf %lf %lf", &out.cpu, &out.peak, &out.glyphs) == 3;
}

bool Peer(const std::string& path, FIGURES& out) {
  const std::string command = std::string("'") + QUORVIN_PYTHON + "' '" + QUORVIN_SOURCE_DIR +
                              "/benchmarks/cff_read.py' fonttools '" + path + "' 2>/dev/null";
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

void BM_CffRead(benchmark::State& state) {
  const std::string path = Fixture();
  if (path.empty()) {
    state.SkipWithError("no Noto Sans CJK fixture");
    return;
  }
  const char* text = std::getenv("QUORVIN_CFF_ROUNDS");
  const int32_t rounds = std::max(text != nullptr ? std::atoi(text) : 5, 1);
  std::vector<double> cpu[2], peak[2];
  double glyphs = 0;
  for (auto _ : state) {
    for (int32_t round = 0; round < rounds; ++round)
      for (int32_t turn = 0; turn < 2; ++turn) {
        const int32_t side = (round + turn) % 2;
        FIGURES f;
        if (!(side == 0 ? Ours(path, f) : Peer(path, f))) {
          state.SkipWithError(side == 0 ? "read failed" : "fontTools failed");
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
  state.counters["fonttools_cpu_ms"] = Median(cpu[1]) * 1e3;
  state.counters["fonttools_peak_MB"] = Median(peak[1]);
  state.counters["fonttools_x"] = Median(cpu[0]) > 0 ? Median(cpu[1]) / Median(cpu[0]) : 0;
  state.counters["glyphs"] = glyphs;
  state.counters["bytes_per_glyph"] = glyphs > 0 ? Median(peak[0]) * 1048576 / glyphs : 0;
}

BENCHMARK(BM_CffRead)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace
