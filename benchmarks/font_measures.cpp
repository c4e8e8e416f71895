// Font-wide measurements on a 65,000-glyph four-master font with hints and
// 200,000 kerning pairs: master bounds and widths, zones from reference
// glyphs, standard stems with and without autohinting (per glyph in the
// counter per_autohinted_glyph, in seconds), keeping the 1,000 largest kerning pairs and
// defining an axis. Counters: font_MB, the resident size before the
// operation; peak_MB, the process's peak resident size after it. Run one
// benchmark per process (--benchmark_filter) to read a peak per operation.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/glyph/hints.h"

namespace {

constexpr int32_t kGlyphs = 65000;
constexpr int32_t kMasters = 4;
constexpr int32_t kPairs = 200000;

// Second field of /proc/self/statm (resident pages) times the page size; 0 when the file cannot be
// opened or read.
double ResidentMb() {
  long pages = 0, resident = 0;
  FILE* f = std::fopen("/proc/self/statm", "r");
  if (f != nullptr) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return double(resident) * double(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// ru_maxrss is in kilobytes on Linux and covers the whole process so far, font building and
// earlier benchmarks included.
double PeakMb() {
  struct rusage usage {};
  ::getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_maxrss) / 1024.0;
}

// An "o"-like glyph: an outer and an inner contour of four curves each,
// its size varying with i and each master a little bolder.
GLYPH* MakeGlyph(int32_t i, bool hinted) {
  GLYPH* g = new GLYPH(kMasters);
  // The first 26 glyphs are named a to z, the rest g26, g27 and so on.
  const std::string name = i < 26 ? std::string(1, char('a' + i)) : "g" + std::to_string(i);
  g->SetName(name.c_str(), 0);
  // Width runs 300 to 699 and height 400 to 699; i = 405 gives w = 305 and h = 505.
  const int32_t w = 300 + i % 400, h = 400 + i % 300;
  for (int32_t contour = 0; contour < 2; contour++) {
    const int32_t inset = contour == 0 ? 0 : 60;
    // For w = 300, h = 400 the outer contour spans x 40..340, y -10..400 and the inner one x
    // 100..280, y 50..340.
    const int32_t x0 = 40 + inset, x1 = 40 + w - inset, y0 = inset - 10, y1 = h - inset;
    const int32_t xs[4] = {(x0 + x1) / 2, x1, (x0 + x1) / 2, x0};
    const int32_t ys[4] = {y0, (y0 + y1) / 2, y1, (y0 + y1) / 2};
    // Five nodes: a move to the bottom point, then four curves through right, top and left and
    // back to the bottom, closing the ring.
    for (int32_t k = 0; k <= 4; k++) {
      NODE_BUFFER b;
      b->Set(kMasters, k == 0 ? nMOVE : nCURVE, nullptr);
      const int32_t p = k % 4, q = (k + 3) % 4;
      for (int32_t m = 0; m < kMasters; m++) {
        // d moves the outer contour out and the inner one in by 5 units per master, so master 3's
        // strokes are 30 units thicker than master 0's on every side.
        const int32_t d = contour == 0 ? -5 * m : 5 * m;
        b->Point(kMasters, 0, m) = SHORTPOINT(xs[p] + (p == 1 ? -d : p == 3 ? d : 0),
                                              ys[p] + (p == 0 ? d : p == 2 ? -d : 0));
        if (k > 0) {
          // The handles sit a third of the way along the previous point's horizontal and along
          // this point's vertical.
          b->Point(kMasters, 1, m) = SHORTPOINT(xs[q] + (xs[p] - xs[q]) / 3, ys[q]);
          b->Point(kMasters, 2, m) = SHORTPOINT(xs[p], ys[p] + (ys[q] - ys[p]) / 3);
        }
      }
      g->AddNode(b.Node());
    }
  }
  // Advance is the width plus 80, growing 10 units per master.
  for (int32_t m = 0; m < kMasters; m++) g->advance[m] = SHORTPOINT(w + 80 + 10 * m, 0);
  // One vertical and one horizontal hint per master, their values varied by master and by i.
  if (hinted) {
    g->hints = std::make_unique<GLYPH_HINTS>(kMasters);
    SHINT v[kMasters], hh[kMasters];
    for (int32_t m = 0; m < kMasters; m++) {
      v[m] = SHINT(40, 60 + 10 * m + i % 7);
      hh[m] = SHINT(-10, 50 + 5 * m + i % 5);
    }
    g->hints->verticalHints->Append(v, 1);
    g->hints->horizontalHints->Append(hh, 1);
  }
  return g;
}

// With allHinted false only even-numbered glyphs get hints, leaving 32,500 unhinted.
std::unique_ptr<FONT> MakeFont(bool allHinted) {
  auto font = std::make_unique<FONT>(0);
  font->design_space->AddAxis("Weight");
  font->design_space->AddAxis("Width");
  WEIGHTVECTOR weights(kMasters);
  font->info.weight_vector.Copy(&weights);
  font->info.upm = 1000;
  font->glyphs->Reserve(kGlyphs);
  for (int32_t i = 0; i < kGlyphs; i++) {
    GLYPH* g = MakeGlyph(i, allHinted || i % 2 == 0);
    font->glyphs->Append(&g, 1);
  }
  // About three pairs per glyph, values in every master.
  for (int32_t p = 0; p < kPairs; p++) {
    GLYPH* g = font->glyphs->data[p % kGlyphs];
    if (g->kernValues == nullptr) g->kernValues = std::make_unique<EXARRAY<int16_t>>(kMasters);
    // p × 7919 modulo the glyph count scatters the right glyphs; 199,999 × 7919 is about 1.58
    // billion, still inside int32_t.
    const int32_t right = (p * 7919) % kGlyphs;
    g->kernPairs.Append(&right, 1);
    int16_t* row = g->kernValues->At(g->kernValues->count);
    // Values run from -100 to 100, plus the master index.
    for (int32_t m = 0; m < kMasters; m++) row[m] = int16_t(((p * 37) % 201) - 100 + m);
  }
  // Glyphs were appended straight into the array, so the name index is marked stale.
  font->InvalidateNameIndex();
  return font;
}

// Built once with half the glyphs hinted and shared by the benchmarks that do not rebuild the
// font.
FONT& SharedFont() {
  static std::unique_ptr<FONT> font = MakeFont(false);
  return *font;
}

void Report(benchmark::State& state, double before) {
  state.counters["font_MB"] = before;
  state.counters["peak_MB"] = PeakMb();
}

void BM_UpdateMasterBounds(benchmark::State& state) {
  FONT& font = SharedFont();
  const double before = ResidentMb();
  for (auto _ : state) font.UpdateMasterBounds(-1, 0, 0);
  Report(state, before);
}
BENCHMARK(BM_UpdateMasterBounds)->Unit(benchmark::kMillisecond);

void BM_UpdateMasterWidths(benchmark::State& state) {
  FONT& font = SharedFont();
  const double before = ResidentMb();
  for (auto _ : state) font.UpdateMasterWidths(-1);
  Report(state, before);
}
BENCHMARK(BM_UpdateMasterWidths)->Unit(benchmark::kMillisecond);

void BM_MeasureZones(benchmark::State& state) {
  FONT& font = SharedFont();
  const double before = ResidentMb();
  for (auto _ : state) {
    // The zone counts are cleared each pass so every call measures from no zones rather than from
    // the last pass's.
    font.info.blue_values_num = 0;
    font.info.other_blues_num = 0;
    font.MeasureZones();
  }
  Report(state, before);
}
BENCHMARK(BM_MeasureZones)->Unit(benchmark::kMillisecond);

void BM_ComputeStandardStems(benchmark::State& state) {
  FONT& font = SharedFont();
  const bool autohint = state.range(0) != 0;
  const double before = ResidentMb();
  // The last argument turns autohinting on; per_autohinted_glyph is then the time divided by
  // 32,500 glyphs times the iterations.
  for (auto _ : state) font.ComputeStandardStems(0, 6, 6, autohint ? 1 : 0);
  Report(state, before);
  // Half the glyphs have no hints and are autohinted for the measurement.
  if (autohint)
    state.counters["per_autohinted_glyph"] = benchmark::Counter(
        double(kGlyphs / 2) * double(state.iterations()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ComputeStandardStems)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_KeepLargestKerning(benchmark::State& state) {
  // The operation changes the font, so each pass builds a fresh all-hinted font and frees it with
  // the timer paused; the counters keep the last pass's values.
  for (auto _ : state) {
    state.PauseTiming();
    auto font = MakeFont(true);
    const double before = ResidentMb();
    state.ResumeTiming();
    font->KeepLargestKerning(1000, 0);
    state.PauseTiming();
    Report(state, before);
    font.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_KeepLargestKerning)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DefineAxis(benchmark::State& state) {
  // Same pattern as BM_KeepLargestKerning: a fresh font per pass, only DefineAxis timed.
  for (auto _ : state) {
    state.PauseTiming();
    auto font = MakeFont(true);
    const double before = ResidentMb();
    state.ResumeTiming();
    font->DefineAxis("Serif");
    state.PauseTiming();
    Report(state, before);
    font.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_DefineAxis)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
