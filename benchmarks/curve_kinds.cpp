// Converting whole glyphs between quadratic points and cubic curves.
//
//   bench_curve_kinds: ToCurves converts every glyph of DejaVu Sans
//   (fonts-dejavu-core) to cubic curves, ToSplines every glyph of
//   C059-Roman (fonts-urw-base35) to quadratic points, once per iteration
//   (the copies are made outside the timing). Counters: us_per_glyph,
//   nodes_before and nodes_after (per font), and for ToCurves the share of
//   quadratic runs of two pieces or more whose first fit failed
//   (fallback_share: FitFallback ran) and of those split in halves
//   (split_share).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "model/fitting/bspline_to_curve.h"
#include "model/glyph/glyph.h"
#include "tests/support/outline_text.h"

namespace {

using Glyphs = std::vector<std::unique_ptr<GLYPH>>;

Glyphs Load(const char* font) {
  Glyphs out;
  const std::string command = std::string(QUORVIN_PYTHON) + " " + QUORVIN_SOURCE_DIR +
                              "/tests/support/outline_text.py " + font;
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
    std::string line = buffer;
    if (!line.empty() && line.back() == '\n') line.pop_back();
    if (line.rfind("glyph ", 0) == 0)
      out.push_back(std::make_unique<GLYPH>(1));
    else if (line != "end" && !out.empty())
      AddOutlineTextNode(*out.back(), line);
  }
  pclose(pipe);
  return out;
}

const Glyphs& DejaVu() {
  static Glyphs glyphs = Load("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  return glyphs;
}

const Glyphs& C059() {
  static Glyphs glyphs = Load("/usr/share/fonts/opentype/urw-base35/C059-Roman.otf");
  return glyphs;
}

int64_t Nodes(const Glyphs& glyphs) {
  int64_t n = 0;
  for (const auto& g : glyphs) n += g->nodeCount;
  return n;
}

// Counts the quadratic runs of two pieces or more that reach FitFallback
// and those that end split, by running each run's first fit on its own.
class RUN_COUNTER : public CONTOUR_ITERATOR {
 public:
  int64_t runs = 0, fallbacks = 0, splits = 0;
  void Begin() override {}
  void MoveTo(const __POINT<int32_t, int32_t>*, uint16_t) override {}
  void Spline(const SHORTSPLINE*, int32_t) override {}
  void Curve(const CURVE*) override { curves_++; }
  void Segment(const VECTOR*) override {}
  void LineTo(const __POINT<int32_t, int32_t>*) override {}
  void ClosePath() override {}
  void End() override {}

  void Count(const GLYPH& g) {
    const int32_t n = g.nodeCount;
    for (int32_t i = 0; i < n; i++) {
      if (g.GetNode(i)->IsType(nOFF) || !(i + 1 < n && g.GetNode(i + 1)->IsType(nOFF))) continue;
      std::vector<__POINT<int32_t, int32_t>> run;
      auto at = [&](int32_t k) {
        const SHORTPOINT p = g.GetNode(k)->Point(1, 0, 0);
        return __POINT<int32_t, int32_t>(p.x, p.y);
      };
      run.push_back(at(i));
      int32_t k = i + 1;
      while (k < n && g.GetNode(k)->IsType(nOFF)) run.push_back(at(k++));
      // The run ends at the next on-curve node, or at the contour's start.
      run.push_back(k < n && !g.GetNode(k)->IsType(nMOVE) ? at(k) : at(g.GetContourStart(i)));
      if (run.size() < 4) continue;  // one piece is exact
      if (run.size() > 250) continue;  // beyond the first buffer
      runs++;
      BSPLINE_TO_CURVE first;
      for (size_t j = 0; j < run.size(); j++) first.points[j] = run[j];
      first.count = int32_t(run.size()) - 1;
      const int32_t fitted = first.count == 3 ? first.FitTwo() : first.FitLeastSquares();
      if (fitted) continue;
      fallbacks++;
      BSPLINE_TO_CURVE whole;
      whole.target = this;
      curves_ = 0;
      whole.Start(run[0], 0);
      for (size_t j = 1; j + 1 < run.size(); j++) whole.AddPoint(run[j], 0);
      whole.AddPoint(run.back(), 1);
      if (curves_ > 1) splits++;
    }
  }

 private:
  int64_t curves_ = 0;
};

template <class CONVERT>
void Convert(benchmark::State& state, const Glyphs& glyphs, CONVERT convert) {
  if (glyphs.empty()) {
    state.SkipWithError("no glyphs (python3-fonttools, fonts-dejavu-core, fonts-urw-base35)");
    return;
  }
  int64_t after = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Glyphs copies;
    for (const auto& g : glyphs) {
      copies.push_back(std::make_unique<GLYPH>(1));
      copies.back()->Copy(g.get());
    }
    state.ResumeTiming();
    for (auto& g : copies) convert(*g);
    state.PauseTiming();
    after = Nodes(copies);
    copies.clear();
    state.ResumeTiming();
  }
  state.counters["us_per_glyph"] = benchmark::Counter(
      double(state.iterations()) * double(glyphs.size()),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
  state.counters["glyphs"] = double(glyphs.size());
  state.counters["nodes_before"] = double(Nodes(glyphs));
  state.counters["nodes_after"] = double(after);
}

void ToCurves(benchmark::State& state) {
  Convert(state, DejaVu(), [](GLYPH& g) { benchmark::DoNotOptimize(g.ConvertToCurves()); });
  RUN_COUNTER counter;
  for (const auto& g : DejaVu()) counter.Count(*g);
  if (counter.runs > 0) {
    state.counters["runs"] = double(counter.runs);
    state.counters["fallback_share"] = double(counter.fallbacks) / double(counter.runs);
    state.counters["split_share"] = double(counter.splits) / double(counter.runs);
  }
}

void ToSplines(benchmark::State& state) {
  Convert(state, C059(), [](GLYPH& g) { g.ConvertToSplines(); });
}

BENCHMARK(ToCurves)->Unit(benchmark::kMillisecond);
BENCHMARK(ToSplines)->Unit(benchmark::kMillisecond);

}  // namespace
