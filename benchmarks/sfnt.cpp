// Reading and writing sfnt fonts, beside fontTools doing the same work in
// the same run:
// - BM_ParseWriteDejaVuSans: DejaVuSans.ttf read fully (every table and
//   glyph) from memory and written again to memory; fontTools decompiles
//   the same tables (both pass GSUB, GPOS and the like through as bytes)
//   from the file's bytes in memory and compiles the font to memory.
// - BM_BuildWriteLargeFont: a 65,535-glyph font built (a square per glyph,
//   advances, a full-BMP format 4 cmap, hdmx of 10 sizes, LTSH, the header
//   updates) and written to memory, glyphs unnamed (post version 3);
//   fontTools builds the same tables with its font builder and compiles
//   them.
// Each reports its own and fontTools' seconds (fonttools_s, best of three),
// the ratio (fonttools_x: how many times faster ours is) and the peak
// resident memory one operation adds (peak_MB, fonttools_peak_MB), ours
// measured in a fresh process.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "formats/truetype/tt_cmap.h"
#include "formats/truetype/tt_device.h"
#include "formats/truetype/tt_glyph.h"
#include "formats/truetype/tt_metrics.h"
#include "formats/truetype/tt_os2.h"
#include "formats/truetype/ttf.h"
#include "benchmarks/support/child_process.h"

namespace {

constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr int32_t kGlyphs = 65535;
constexpr uint8_t kSizes[] = {9, 10, 11, 12, 13, 14, 15, 16, 18, 20};

std::vector<uint8_t> Slurp(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

bool ParseWrite(const std::vector<uint8_t>& bytes) {
  TTF_FILE_RAM in(bytes.data(), static_cast<int32_t>(bytes.size()));
  TTF font;
  if (font.Read(&in) != TT_ERR_NONE) return false;
  TTF_FILE_RAM out(static_cast<int32_t>(bytes.size()));
  return font.Write(&out) == TT_ERR_NONE;
}

bool BuildWrite() {
  TTF font;
  static_cast<headTABLE*>(font.GetHead())->unitsPerEm = 2048;
  auto hdmx = std::make_unique<hdmxTABLE>(&font, 0, 0, 0);
  hdmx->Reset();
  for (uint8_t size : kSizes) {
    HDMX_RECORD record;
    record.pixelSize = size;
    record.maxWidth = static_cast<uint8_t>(size * 607 / 2048);
    hdmx->records.push_back(record);
  }
  font.SetTable(TT_KIND_hdmx, std::move(hdmx));
  auto ltsh = std::make_unique<ltshTABLE>(&font, 0, 0, 0);
  ltsh->Reset();
  font.SetTable(TT_KIND_LTSH, std::move(ltsh));
  auto* cmap = static_cast<cmapTABLE*>(font.GetTable(TT_KIND_cmap));
  TTcmapSubtable* bmp = cmap->GetOrAddEncoding(3, 1, 4);
  auto* hdmxTable = static_cast<hdmxTABLE*>(font.GetTable(TT_KIND_hdmx));
  for (int32_t i = 0; i < kGlyphs; ++i) {
    const int16_t x = static_cast<int16_t>(i % 100);
    // No glyph names, as fontTools writes none (post version 3) for 65,535.
    TTGLYPH* glyph = font.AddGlyph(nullptr, {1, x, 0, static_cast<int16_t>(x + 500), 700});
    const TTpoint square[4] = {{1, x, 0}, {1, x, 700}, {1, static_cast<int16_t>(x + 500), 700},
                               {1, static_cast<int16_t>(x + 500), 0}};
    glyph->AddPoints(square, 4);
    glyph->advanceWidth = static_cast<uint16_t>(600 + i % 7);
    glyph->leftSideBearing = x;
    hdmxTable->AddGlyphWidths(glyph);
    if (i > 0) bmp->GlyphSlot(static_cast<uint32_t>(i)) = static_cast<uint16_t>(i);
  }
  static_cast<headTABLE*>(font.GetHead())->UpdateFromGlyphs();
  static_cast<hheaTABLE*>(font.GetTable(TT_KIND_hhea))->UpdateFromGlyphs();
  static_cast<maxpTABLE*>(font.GetTable(TT_KIND_maxp))->UpdateFromGlyphs();
  static_cast<OS2TABLE*>(font.GetTable(TT_KIND_OS2))->UpdateFromCmap();
  TTF_FILE_RAM out(1 << 20);
  return font.Write(&out) == TT_ERR_NONE;
}

// The peak resident memory one run of an operation adds, in megabytes,
// measured in a fresh process (this program started again with
// QUORVIN_SFNT_CHILD set), so that neither what the benchmark holds nor
// heap kept from earlier runs hides it.
double PeakAddedMb(const char* mode) {
  const std::string line = bench::RunChild("bench_sfnt", {{"QUORVIN_SFNT_CHILD", mode}});
  return line.empty() ? -1 : std::atof(line.c_str());
}

// In the child: loads what the operation needs (the font file's bytes),
// then measures the operation alone and exits.
struct ChildMode {
  ChildMode() {
    const char* mode = std::getenv("QUORVIN_SFNT_CHILD");
    if (mode == nullptr) return;
    const std::vector<uint8_t> bytes = Slurp(kFont);
    const long before = bench::CurrentRssKb();
    const bool ok = std::string(mode) == "parse" ? ParseWrite(bytes) : BuildWrite();
    std::printf("%f\n", ok ? bench::PeakGrowthMb(before) : -1.0);
    std::fflush(stdout);
    ::_exit(0);
  }
};

ChildMode childMode;

// fontTools' seconds and peak megabytes for the same work.
bool FontTools(const std::string& args, double& seconds, double& peak) {
  const std::string command = std::string("'") + QUORVIN_PYTHON + "' '" + QUORVIN_SOURCE_DIR +
                              "/benchmarks/sfnt.py' " + args;
  std::FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return false;
  const int got = std::fscanf(pipe, "%lf %lf", &seconds, &peak);
  return pclose(pipe) == 0 && got == 2;
}

void Report(benchmark::State& state, double ours, double theirs, double theirPeak, double ourPeak) {
  state.counters["fonttools_s"] = theirs;
  state.counters["fonttools_x"] = ours > 0 ? theirs / ours : 0;
  state.counters["fonttools_peak_MB"] = theirPeak;
  state.counters["peak_MB"] = ourPeak;
}

void BM_ParseWriteDejaVuSans(benchmark::State& state) {
  const std::vector<uint8_t> bytes = Slurp(kFont);
  if (bytes.empty()) {
    state.SkipWithError("missing DejaVuSans.ttf");
    return;
  }
  double total = 0;
  int64_t runs = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    if (!ParseWrite(bytes)) state.SkipWithError("parse or write failed");
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ++runs;
  }
  double seconds = 0, peak = 0;
  if (!FontTools(std::string("parse '") + kFont + "'", seconds, peak)) state.SkipWithError("fontTools failed");
  Report(state, total / static_cast<double>(runs), seconds, peak, PeakAddedMb("parse"));
}

void BM_BuildWriteLargeFont(benchmark::State& state) {
  double total = 0;
  int64_t runs = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    if (!BuildWrite()) state.SkipWithError("build or write failed");
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ++runs;
  }
  double seconds = 0, peak = 0;
  if (!FontTools("build", seconds, peak)) state.SkipWithError("fontTools failed");
  Report(state, total / static_cast<double>(runs), seconds, peak, PeakAddedMb("build"));
}

BENCHMARK(BM_ParseWriteDejaVuSans)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_BuildWriteLargeFont)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
