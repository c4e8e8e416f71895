// The TrueType import beside fontTools doing the same work in the same run:
// every DejaVu font, each font of wqy-zenhei.ttc and a generated
// 65,535-glyph font (quadratic squares, a full-BMP cmap, no glyph names), each
// imported from its bytes in memory with the default import options (the
// TrueType data kept, the layout tables kept binary, the glyph-name table
// loaded); fontTools reads the same bytes, decompiles every table and draws
// every glyph through a recording pen.
//
// Both sides are timed the same way: three imports in one process, the best
// of the three (the first one also pays for its start: our heap and tables,
// fontTools' first use of its classes), by the clock and in processor time
// (on a busy machine the clock also counts waiting for a processor). Each
// benchmark reports our best (best_s, cpu_s), fontTools' (fonttools_s,
// fonttools_cpu_s), the ratios (fonttools_x, fonttools_cpu_x: how many times
// faster ours is) and the peak resident memory one import adds (peak_MB,
// fonttools_peak_MB), each measured over its first import with the libraries,
// modules and the glyph-name table already loaded (ours in a fresh process).
// fontTools runs with its garbage collector on, as it does in use.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "formats/truetype/tt_import.h"
#include "model/font/font.h"
#include "model/options/options.h"
#include "model/text/nametable.h"
#include "benchmarks/support/child_process.h"

namespace {

struct FONT_FILE {
  std::string path;
  int32_t index = 0;   // inside a collection
  int32_t offset = 0;  // of its offset table
};

// The processor time of this process so far, in seconds.
double CpuSeconds() {
  timespec t{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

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

bool Import(const std::vector<uint8_t>& bytes, int32_t offset) {
  TTF_FILE_RAM in(static_cast<const void*>(bytes.data()), static_cast<int32_t>(bytes.size()));
  TT_IMPORTER importer(&in);
  importer.SetFontOffset(offset);
  FONT* font = nullptr;
  const bool ok = importer.ImportFont(&font, nullptr, TrueTypeImportOptions(GlobalOptions(), false)) == 0;
  delete font;
  return ok;
}

std::string LargeFont() {
  static const std::string path = [] {
    const std::string file = (std::filesystem::temp_directory_path() / "quorvin-bench-large.ttf").string();
    if (!std::filesystem::exists(file)) {
      const std::string command = std::string("'") + QUORVIN_PYTHON + "' '" + QUORVIN_SOURCE_DIR +
                                  "/benchmarks/tt_import.py' make '" + file + "'";
      if (std::system(command.c_str()) != 0) return std::string();
    }
    return file;
  }();
  return path;
}

// The peak resident memory one import adds, in megabytes, measured in this
// program started again with QUORVIN_TTI_CHILD set to "offset path".
double PeakAddedMb(const FONT_FILE& font) {
  const std::string line = bench::RunChild(
      "bench_tt_import", {{"QUORVIN_TTI_CHILD", std::to_string(font.offset) + " " + font.path}});
  return line.empty() ? -1 : std::atof(line.c_str());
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
    const bool ok = Import(bytes, std::atoi(text.substr(0, space).c_str()));
    std::printf("%f\n", ok ? bench::PeakGrowthMb(before) : -1.0);
    std::fflush(stdout);
    ::_exit(0);
  }
};

ChildMode childMode;

bool FontTools(const FONT_FILE& font, double& seconds, double& peak, double& cpu) {
  const std::string command = std::string("'") + QUORVIN_PYTHON + "' '" + QUORVIN_SOURCE_DIR +
                              "/benchmarks/tt_import.py' import '" + font.path + "' " + std::to_string(font.index);
  std::FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return false;
  const int got = std::fscanf(pipe, "%lf %lf %lf", &seconds, &peak, &cpu);
  return pclose(pipe) == 0 && got == 3;
}

void BM_Import(benchmark::State& state, FONT_FILE font) {
  if (font.path.empty()) font.path = LargeFont();
  const std::vector<uint8_t> bytes = Slurp(font.path);
  if (bytes.empty()) {
    state.SkipWithError("missing font");
    return;
  }
  LoadNames();
  double ours = 0, oursCpu = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const double startCpu = CpuSeconds();
    if (!Import(bytes, font.offset)) state.SkipWithError("import failed");
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double tookCpu = CpuSeconds() - startCpu;
    ours = ours > 0 ? std::min(ours, took) : took;
    oursCpu = oursCpu > 0 ? std::min(oursCpu, tookCpu) : tookCpu;
  }
  double seconds = 0, peak = 0, cpu = 0;
  if (!FontTools(font, seconds, peak, cpu)) state.SkipWithError("fontTools failed");
  state.counters["best_s"] = ours;
  state.counters["cpu_s"] = oursCpu;
  state.counters["fonttools_cpu_s"] = cpu;
  state.counters["fonttools_cpu_x"] = oursCpu > 0 ? cpu / oursCpu : 0;
  state.counters["fonttools_s"] = seconds;
  state.counters["fonttools_x"] = ours > 0 ? seconds / ours : 0;
  state.counters["fonttools_peak_MB"] = peak;
  state.counters["peak_MB"] = PeakAddedMb(font);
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
          ->Iterations(3);
    const std::string ttc = "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc";
    const std::vector<uint8_t> head = Slurp(ttc);
    const uint32_t count = head.size() >= 12 && U32(head, 0) == 0x74746366 ? U32(head, 8) : 0;
    for (uint32_t k = 0; k < count && k < 16; ++k)
      benchmark::RegisterBenchmark(("BM_Import/wqy-zenhei-" + std::to_string(k)).c_str(), BM_Import,
                                   FONT_FILE{ttc, int32_t(k), int32_t(U32(head, 12 + 4 * k))})
          ->Unit(benchmark::kMillisecond)
          ->Iterations(3);
    benchmark::RegisterBenchmark("BM_Import/Generated65535", BM_Import, FONT_FILE{})
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
  }
};

Registration registration;

}  // namespace
