// Writing and reading a whole native font file: a generated font of 20,000
// or 80,000 two-master glyphs (each with two contours, a name, a Unicode
// value, two hints and three kerning pairs). Each benchmark also reports,
// measured in a fresh process, the peak resident memory that one operation
// adds (peak_MB). The read also reports that first read, cold, per glyph:
// cold_us_per_glyph (its time in a process that has read nothing before;
// cold_cpu_us_per_glyph, the processor time of it) and KB_per_glyph (its peak memory), beside file_B_per_glyph; the time
// column is the warm mean of repeated reads in this process. Freeing the
// font read is outside every time. Beside them, touch_us_per_glyph is the
// floor the memory alone sets: the time a fresh process takes to write once
// to as many new bytes as the read's peak (a page's first touch costs the
// same whoever allocates it). cold_faults_per_glyph counts the first read's
// page faults, touch_cpu_us_per_fault the processor time of one fault of
// the floor (a fresh page, zeroed and mapped). A large file's records are
// read into a mapping advised to use 2 MB pages; touch_huge_us_per_glyph is
// the floor of that: the same bytes written once into such a mapping.
//
// A fresh process's first read swings with how the host backs its new
// pages, so one sample can be far off. Every cold and floor figure is
// therefore the median of kColdRuns fresh processes (each still one first
// read of the same file), and cold_min_us_per_glyph and
// cold_max_us_per_glyph show the spread. The rounds alternate the sizes'
// children (20,000 then 80,000, then the other way round), so that a
// disturbed minute weighs on both alike: the first read benchmark writes
// both files and runs every size's children before its own loop.
#include <benchmark/benchmark.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "files/native/vfb_font.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/glyph/hints.h"
#include "benchmarks/support/child_process.h"
#include "benchmarks/support/font_reads.h"

namespace {

constexpr int32_t kMasters = 2;

void AddContour(GLYPH* glyph, int32_t x, int32_t y, int32_t size, int32_t spread) {
  NODE_BUFFER b;
  const int32_t corners[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  for (int32_t i = 0; i < 4; ++i) {
    uint16_t header = i == 0 ? nMOVE : (i == 2 ? nCURVE : nLINE);
    b.node.Set(kMasters, header, nullptr);
    for (int32_t m = 0; m < kMasters; ++m) {
      int32_t s = size + m * spread;
      SHORTPOINT p{int16_t(x + corners[i][0] * s), int16_t(y + corners[i][1] * s)};
      for (int32_t j = 0; j < b.node.PointCount(); ++j)
        b.node.Point(kMasters, j, m) = SHORTPOINT{int16_t(p.x - j * 10), int16_t(p.y + j * 7)};
    }
    glyph->AddNode(b.Node());
  }
}

std::unique_ptr<FONT> MakeFont(int32_t kGlyphs) {
  auto font = std::make_unique<FONT>(0);
  font->design_space->master_count = kMasters;
  for (int32_t i = 0; i < kGlyphs; ++i) {
    GLYPH* glyph = new GLYPH(kMasters);
    char name[32];
    std::snprintf(name, sizeof name, "glyph%05d", i);
    glyph->SetName(name, 0);
    glyph->AddUnicode(0xE000 + i);
    for (int32_t m = 0; m < kMasters; ++m) glyph->advance[m] = SHORTPOINT{int16_t(500 + 40 * m), 0};
    AddContour(glyph, 50, 0, 400, 30);
    AddContour(glyph, 150, 100, 200, 20);
    glyph->hints = std::make_unique<GLYPH_HINTS>(kMasters);
    for (int32_t m = 0; m < kMasters; ++m) {
      glyph->hints->horizontalHints->At(0)[m] = SHINT(0, 80 + m);
      glyph->hints->verticalHints->At(0)[m] = SHINT(50, 90 + m);
    }
    for (int32_t k = 1; k <= 3; ++k) {
      int32_t right = (i + k * 7) % kGlyphs;
      glyph->kernPairs.Append(&right, 1);
    }
    glyph->kernValues = std::make_unique<EXARRAY<int16_t>>(kMasters);
    for (int32_t k = 0; k < 3; ++k) {
      int16_t values[kMasters] = {int16_t(-10 * k), int16_t(-12 * k)};
      glyph->kernValues->Append(values, 1);
    }
    font->glyphs->Append(&glyph, 1);
  }
  return font;
}

std::string TempPath(const char* name) {
  const char* dir = std::getenv("TMPDIR");
  return std::string(dir && *dir ? dir : "/tmp") + "/quorvin-bench-" + std::to_string(::getpid()) + "-" + name;
}

long FileSize(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? long(st.st_size) : -1;
}

// Peak memory is measured in a fresh process (this program started again
// with QUORVIN_VFB_IO_CHILD set), so that neither the benchmark's own font
// nor memory the heap kept from earlier runs hides what one operation needs.
// The child prints the growth of its peak resident memory, in megabytes,
// over what it held just before the operation.
// The process's processor time so far (user and system, page faults
// included): unlike the clock, it does not count waiting for a processor on
// a busy machine.
double CpuSeconds() {
  timespec t{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Page faults of this process so far.
long PageFaults() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt + usage.ru_majflt;
}

// The times of one operation, by the clock and in processor time, and the
// page faults it took.
struct TIMES {
  double wall = 0;
  double cpu = 0;
  double faults = 0;
};

template <typename F>
TIMES Timed(F&& operation) {
  const auto start = std::chrono::steady_clock::now();
  const double cpu = CpuSeconds();
  const long faults = PageFaults();
  operation();
  return TIMES{std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), CpuSeconds() - cpu,
               double(PageFaults() - faults)};
}

// The read's peak added memory in megabytes and, in *times, its time. The
// font is deleted after the clock stops: freeing it is not part of reading.
double PeakOfRead(const char* path, TIMES* times) {
  const long before = bench::CurrentRssKb();
  FONT* font = nullptr;
  bool ok = false;
  *times = Timed([&] { ok = ReadFontFile(path, &font) == kReadFontOk; });
  const double grown = bench::PeakGrowthMb(before);
  delete font;
  return ok ? grown : -1;
}

// In the child: builds what the operation needs first (the font to write),
// then measures the operation alone.
struct ChildMode {
  ChildMode() {
    const char* mode = std::getenv("QUORVIN_VFB_IO_CHILD");
    const char* path = std::getenv("QUORVIN_VFB_IO_PATH");
    const char* glyphs = std::getenv("QUORVIN_VFB_IO_GLYPHS");
    if (mode == nullptr || path == nullptr || glyphs == nullptr) return;
    double added = -1;
    TIMES times;
    if (std::strcmp(mode, "touch") == 0) {
      // The memory floor: QUORVIN_VFB_IO_PATH carries the megabytes to touch.
      const size_t bytes = size_t(std::atof(path) * 1024 * 1024);
      char* block = nullptr;
      times = Timed([&] {
        block = static_cast<char*>(std::malloc(bytes));
        for (size_t i = 0; block != nullptr && i < bytes; i += 4096) block[i] = char(i);
      });
      added = block != nullptr ? double(bytes) / (1024 * 1024) : -1;
      std::free(block);
    } else if (std::strcmp(mode, "touch-huge") == 0) {
      const size_t huge = size_t(2) << 20;
      const size_t bytes = (size_t(std::atof(path) * 1024 * 1024) + huge - 1) / huge * huge;
      void* raw = MAP_FAILED;
      times = Timed([&] {
        raw = ::mmap(nullptr, bytes + huge, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (raw == MAP_FAILED) return;
        char* block = reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(raw) + huge - 1) / huge * huge);
        ::madvise(block, bytes, MADV_HUGEPAGE);
        for (size_t i = 0; i < bytes; i += 4096) block[i] = char(i);
      });
      added = raw != MAP_FAILED ? double(bytes) / (1024 * 1024) : -1;
      if (raw != MAP_FAILED) ::munmap(raw, bytes + huge);
    } else if (std::strcmp(mode, "write") == 0) {
      auto font = MakeFont(std::atoi(glyphs));
      const long before = bench::CurrentRssKb();
      if (SaveFontFile(path, font.get()) == kSaveFontOk) added = std::max(0.0, bench::PeakGrowthMb(before));
    } else {
      added = PeakOfRead(path, &times);
    }
    std::printf("%f %.9f %.9f %.0f\n", added, times.wall, times.cpu, times.faults);
    std::fflush(stdout);
    ::_exit(0);
  }
};

// Runs the operation in a fresh process: its peak added megabytes, and its
// times in *times.
double PeakAddedMb(const char* mode, const std::string& path, int32_t glyphs, TIMES* times = nullptr) {
  const std::string line = bench::RunChild("bench_vfb_io", {{"QUORVIN_VFB_IO_CHILD", mode},
                                                            {"QUORVIN_VFB_IO_PATH", path},
                                                            {"QUORVIN_VFB_IO_GLYPHS", std::to_string(glyphs)}});
  double mb = -1;
  TIMES got;
  if (line.empty() || std::sscanf(line.c_str(), "%lf %lf %lf %lf", &mb, &got.wall, &got.cpu, &got.faults) < 1) return -1;
  if (times != nullptr) *times = got;
  return mb;
}

void BM_WriteFont(benchmark::State& state) {
  const int32_t glyphs = int32_t(state.range(0));
  auto font = MakeFont(glyphs);
  std::string path = TempPath("write.vfb");
  state.counters["peak_MB"] = PeakAddedMb("write", path, glyphs);
  for (auto _ : state) {
    if (SaveFontFile(path.c_str(), font.get()) != kSaveFontOk) state.SkipWithError("save failed");
  }
  ::unlink(path.c_str());
}

// The sizes the read benchmark runs.
constexpr int32_t kReadSizes[] = {20000, 80000};
// Fresh processes per cold figure (odd, so that the median is one of them).
constexpr int32_t kColdRuns = 7;

double Median(std::vector<double> values) {
  if (values.empty()) return -1;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The fresh-process figures of one size, sample by sample.
struct COLD_SAMPLES {
  std::string path;
  std::vector<double> peak, wall, cpu, faults;
  std::vector<double> touchWall, touchCpu, touchCpuPerFault, touchHugeWall;
};

// Writes the file of every size, then reads each kColdRuns times in fresh
// processes, the sizes alternating; each round's floors follow its reads.
// The files stay until the program ends. Empty when a file could not be
// written.
std::map<int32_t, COLD_SAMPLES>& ColdSamples() {
  static std::map<int32_t, COLD_SAMPLES> samples;
  static struct FILES {
    std::map<int32_t, COLD_SAMPLES>* of = &samples;
    ~FILES() {
      for (auto& [glyphs, s] : *of) ::unlink(s.path.c_str());
    }
  } files;
  if (!samples.empty()) return samples;
  for (int32_t glyphs : kReadSizes) {
    COLD_SAMPLES& s = samples[glyphs];
    s.path = TempPath(("read-" + std::to_string(glyphs) + ".vfb").c_str());
    auto font = MakeFont(glyphs);
    if (SaveFontFile(s.path.c_str(), font.get()) != kSaveFontOk) {
      samples.clear();
      return samples;
    }
  }
  constexpr int32_t kSizes = int32_t(std::size(kReadSizes));
  for (int32_t round = 0; round < kColdRuns; ++round) {
    for (int32_t k = 0; k < kSizes; ++k) {
      const int32_t glyphs = kReadSizes[round % 2 == 0 ? k : kSizes - 1 - k];
      COLD_SAMPLES& s = samples[glyphs];
      TIMES cold;
      const double peak = PeakAddedMb("read", s.path, glyphs, &cold);
      if (peak < 0) continue;  // the read failed
      s.peak.push_back(peak);
      s.wall.push_back(cold.wall);
      s.cpu.push_back(cold.cpu);
      s.faults.push_back(cold.faults);
      if (peak == 0) continue;
      TIMES touch;
      if (PeakAddedMb("touch", std::to_string(peak), glyphs, &touch) > 0) {
        s.touchWall.push_back(touch.wall);
        s.touchCpu.push_back(touch.cpu);
        if (touch.faults > 0) s.touchCpuPerFault.push_back(touch.cpu / touch.faults);
      }
      if (PeakAddedMb("touch-huge", std::to_string(peak), glyphs, &touch) > 0)
        s.touchHugeWall.push_back(touch.wall);
    }
  }
  return samples;
}

void BM_ReadFont(benchmark::State& state) {
  const int32_t glyphs = int32_t(state.range(0));
  auto& all = ColdSamples();
  auto found = all.find(glyphs);
  if (found == all.end()) {
    state.SkipWithError("save failed");
    return;
  }
  const COLD_SAMPLES& s = found->second;
  const std::string& path = s.path;
  const double us = 1e6 / glyphs;
  if (!s.wall.empty()) {
    const double peak = Median(s.peak);
    state.counters["peak_MB"] = peak;
    state.counters["KB_per_glyph"] = peak * 1024.0 / glyphs;
    state.counters["cold_us_per_glyph"] = Median(s.wall) * us;
    state.counters["cold_min_us_per_glyph"] = *std::min_element(s.wall.begin(), s.wall.end()) * us;
    state.counters["cold_max_us_per_glyph"] = *std::max_element(s.wall.begin(), s.wall.end()) * us;
    state.counters["cold_cpu_us_per_glyph"] = Median(s.cpu) * us;
    state.counters["cold_faults_per_glyph"] = Median(s.faults) / glyphs;
  } else {
    state.counters["peak_MB"] = -1;
  }
  if (!s.touchWall.empty()) {
    state.counters["touch_us_per_glyph"] = Median(s.touchWall) * us;
    state.counters["touch_cpu_us_per_glyph"] = Median(s.touchCpu) * us;
  }
  if (!s.touchCpuPerFault.empty()) state.counters["touch_cpu_us_per_fault"] = Median(s.touchCpuPerFault) * 1e6;
  if (!s.touchHugeWall.empty()) state.counters["touch_huge_us_per_glyph"] = Median(s.touchHugeWall) * us;
  state.counters["file_B_per_glyph"] = double(FileSize(path)) / glyphs;
  bench::TimeFontReads(state, path);
}

ChildMode childMode;

BENCHMARK(BM_WriteFont)->Arg(20000)->Arg(80000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReadFont)->Arg(kReadSizes[0])->Arg(kReadSizes[1])->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
