// Find Outline's walk over a large font: every glyph of wqy-zenhei's first
// font (about 45,000 glyphs, imported once) searched for a piece of outline
// that none holds, so that the walk runs to its end, with the progress
// callback asked as the dialog asks it. No peer. The target is under 1 s
// per 10,000 glyphs. Counters: glyphs, and ms_per_10k_glyphs (the median
// pass's time per 10,000 glyphs).
#include <benchmark/benchmark.h>

#include <vector>

#include "benchmarks/support/alternate.h"
#include "benchmarks/support/zenhei_font.h"
#include "dialogs/find_outline_dlg.h"
#include "model/glyph/glyph.h"
#include "tests/support/outline_text.h"

namespace {

void BM_FindOutlinePass(benchmark::State& state) {
  FONT* font = bench::Zenhei();
  if (font == nullptr) return state.SkipWithError("wqy-zenhei.ttc not read");
  // A zigzag far outside the em: in no glyph of the font.
  GLYPH piece(1);
  for (const char* line : {"M 0 0", "L 13 29999", "L 31 -29999", "L 57 29999"}) AddOutlineTextNode(piece, line);
  OUTLINE_FINDER finder;
  finder.SetPattern(&piece);
  if (!finder.HasPattern()) return state.SkipWithError("no pattern");
  std::vector<double> ms;
  int64_t asked = 0;
  for (auto _ : state) {
    const double start = bench::ThreadCpuMs();
    const int32_t found = finder.FindInFollowing(font, -1, [&](int32_t, int32_t) {
      asked++;
      return true;
    });
    ms.push_back(bench::ThreadCpuMs() - start);
    if (found != -1) return state.SkipWithError("the piece was found");
  }
  const int32_t glyphs = font->GlyphCount();
  state.counters["glyphs"] = glyphs;
  state.counters["ms_per_10k_glyphs"] = glyphs > 0 ? bench::MedianOf(ms) * 10000.0 / glyphs : 0;
  benchmark::DoNotOptimize(asked);
}
BENCHMARK(BM_FindOutlinePass)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
