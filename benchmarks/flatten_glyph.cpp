// Flattening whole glyphs into polygons.
//
//   bench_flatten_glyph: Fixed/<zoom> and Adaptive/<zoom> flatten every
//   glyph of C059-Roman (fonts-urw-base35) once per iteration at zoom 1, 8
//   and 64; points_per_s is the rate of polygon points made, glyphs_per_s
//   the rate of whole glyphs.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "model/geometry/weights.h"
#include "model/glyph/glyph.h"
#include "model/glyph/viewport.h"
#include "outline/contours/flatten_glyph.h"
#include "tests/support/outline_text.h"

namespace {

// Path to the C059 Roman face; Glyphs hands it to the outline-text helper as its only argument.
constexpr const char* kFont = "/usr/share/fonts/opentype/urw-base35/C059-Roman.otf";

// Built once per process: the helper prints outline text, where a line starting "glyph " opens a
// new one-master glyph, "end" is passed over and every other line becomes a node of the latest
// glyph; lines before the first "glyph " are dropped, and if the pipe cannot be opened the list
// stays empty.
const std::vector<std::unique_ptr<GLYPH>>& Glyphs() {
  static std::vector<std::unique_ptr<GLYPH>> glyphs = [] {
    std::vector<std::unique_ptr<GLYPH>> out;
    const std::string command = std::string(QUORVIN_PYTHON) + " " + QUORVIN_SOURCE_DIR +
                                "/tests/support/outline_text.py " + kFont;
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return out;
    std::string line;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
      line = buffer;
      // The newline is cut so that "end" compares equal and node lines reach the parser bare.
      if (!line.empty() && line.back() == '\n') line.pop_back();
      if (line.rfind("glyph ", 0) == 0)
        out.push_back(std::make_unique<GLYPH>(1));
      else if (line != "end" && !out.empty())
        AddOutlineTextNode(*out.back(), line);
    }
    pclose(pipe);
    return out;
  }();
  return glyphs;
}

void Flatten(benchmark::State& state, uint16_t flags) {
  const auto& glyphs = Glyphs();
  if (glyphs.empty()) {
    state.SkipWithError("no glyphs (python3-fonttools, fonts-urw-base35)");
    return;
  }
  // Zoom is range(0) on both axes, with the y scale negated so the outline is flipped vertically;
  // at zoom 64 one design unit spans 64 units of the view.
  SCALEMAP map;
  map.scaleX = double(state.range(0));
  map.scaleY = -double(state.range(0));
  VIEWPORT view(0, nullptr, 0x3, &map, 0, 0);
  int64_t points = 0;
  for (auto _ : state) {
    for (const auto& g : glyphs) {
      // FlattenGlyph reports its point count through this pointer in params; the output buffers
      // are made anew for each glyph, so their setup is timed too.
      int32_t total = 0;
      FLATTEN_PARAMS params(g.get(), &view, nullptr, &total, 0.0, flags, nullptr, nullptr);
      FLATTEN_POINTS out;
      FLATTEN_COUNTS counts;
      benchmark::DoNotOptimize(FlattenGlyph(params, out, counts));
      points += total;
    }
  }
  state.counters["points_per_s"] = benchmark::Counter(double(points), benchmark::Counter::kIsRate);
  state.counters["glyphs_per_s"] = benchmark::Counter(
      double(state.iterations()) * double(glyphs.size()), benchmark::Counter::kIsRate);
}

// The two variants differ only in the flag word: none, or FLATTEN_ADAPTIVE.
void Fixed(benchmark::State& state) { Flatten(state, 0); }
void Adaptive(benchmark::State& state) { Flatten(state, FLATTEN_ADAPTIVE); }

BENCHMARK(Fixed)->Arg(1)->Arg(8)->Arg(64)->Unit(benchmark::kMillisecond);
BENCHMARK(Adaptive)->Arg(1)->Arg(8)->Arg(64)->Unit(benchmark::kMillisecond);

}  // namespace
