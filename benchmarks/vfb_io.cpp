// Writing and reading a whole native font file: a generated font of 20,000
// two-master glyphs (each with two contours, a name, a Unicode value, two
// hints and three kerning pairs). Each benchmark also reports the peak resident
// memory that one operation adds (peak_MB), measured in a fresh process.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "files/native/vfb_font.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/glyph/hints.h"

namespace {

constexpr int32_t kGlyphs = 20000;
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

std::unique_ptr<FONT> MakeFont() {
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

// Resident memory now, in kilobytes.
long CurrentRssKb() {
  long pages = 0, resident = 0;
  FILE* f = std::fopen("/proc/self/statm", "r");
  if (f) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

// Peak memory is measured in a fresh process (this program started again
// with QUORVIN_VFB_IO_CHILD set), so that neither the benchmark's own font
// nor memory the heap kept from earlier runs hides what one operation needs.
// The child prints the growth of its peak resident memory, in megabytes,
// over what it held just before the operation.
double PeakOfOperation(bool (*op)(const char* path), const char* path) {
  long before = CurrentRssKb();
  if (!op(path)) return -1;
  struct rusage usage {};
  ::getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_maxrss - before) / 1024.0;
}

bool ReadOnce(const char* path) {
  FONT* font = nullptr;
  bool ok = ReadFontFile(path, &font) == kReadFontOk;
  delete font;
  return ok;
}

// In the child: builds what the operation needs first (the font to write),
// then measures the operation alone.
struct ChildMode {
  ChildMode() {
    const char* mode = std::getenv("QUORVIN_VFB_IO_CHILD");
    const char* path = std::getenv("QUORVIN_VFB_IO_PATH");
    if (mode == nullptr || path == nullptr) return;
    double added = -1;
    if (std::strcmp(mode, "write") == 0) {
      auto font = MakeFont();
      long before = CurrentRssKb();
      if (SaveFontFile(path, font.get()) == kSaveFontOk) {
        struct rusage usage {};
        ::getrusage(RUSAGE_SELF, &usage);
        added = std::max(0.0, double(usage.ru_maxrss - before) / 1024.0);
      }
    } else {
      added = PeakOfOperation(ReadOnce, path);
    }
    std::printf("%f\n", added);
    std::fflush(stdout);
    ::_exit(0);
  }
};

double PeakAddedMb(const char* mode, const std::string& path) {
  int fds[2];
  if (::pipe(fds) != 0) return -1;
  pid_t child = ::fork();
  if (child == 0) {
    ::dup2(fds[1], 1);
    ::close(fds[0]);
    ::setenv("QUORVIN_VFB_IO_CHILD", mode, 1);
    ::setenv("QUORVIN_VFB_IO_PATH", path.c_str(), 1);
    ::execl("/proc/self/exe", "bench_vfb_io", static_cast<char*>(nullptr));
    ::_exit(1);
  }
  ::close(fds[1]);
  char text[64] = {};
  ssize_t n = child > 0 ? ::read(fds[0], text, sizeof text - 1) : -1;
  ::close(fds[0]);
  if (child > 0) ::waitpid(child, nullptr, 0);
  return n > 0 ? std::atof(text) : -1;
}

void BM_WriteFont(benchmark::State& state) {
  auto font = MakeFont();
  std::string path = TempPath("write.vfb");
  state.counters["peak_MB"] = PeakAddedMb("write", path);
  for (auto _ : state) {
    if (SaveFontFile(path.c_str(), font.get()) != kSaveFontOk) state.SkipWithError("save failed");
  }
  ::unlink(path.c_str());
}

void BM_ReadFont(benchmark::State& state) {
  std::string path = TempPath("read.vfb");
  {
    auto font = MakeFont();
    if (SaveFontFile(path.c_str(), font.get()) != kSaveFontOk) {
      state.SkipWithError("save failed");
      return;
    }
  }
  state.counters["peak_MB"] = PeakAddedMb("read", path);
  state.counters["file_MB"] = double(FileSize(path)) / (1024.0 * 1024.0);
  for (auto _ : state) {
    if (!ReadOnce(path.c_str())) state.SkipWithError("read failed");
  }
  ::unlink(path.c_str());
}

ChildMode childMode;

BENCHMARK(BM_WriteFont)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ReadFont)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
