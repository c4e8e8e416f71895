// Font Info's Auto buttons on a large font: the Unicode range bits and the
// code-page bits of wqy-zenhei's first font (about 45,000 glyphs),
// imported once. The target is under 200 ms each, so that the page answers
// without a progress window.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "benchmarks/support/zenhei_font.h"
#include "dialogs/fontinfo/font_info_encodings.h"
#include "files/codepage_list.h"
#include "model/font/font.h"

namespace {

using bench::Zenhei;

void BM_AutoUnicodeRanges(benchmark::State& state) {
  FONT* font = Zenhei();
  if (font == nullptr) return state.SkipWithError("wqy-zenhei.ttc not read");
  uint32_t bits[4];
  for (auto _ : state) {
    DetectUnicodeRanges(*font, 0, bits);
    benchmark::DoNotOptimize(bits);
  }
  state.counters["glyphs"] = font->GlyphCount();
}
BENCHMARK(BM_AutoUnicodeRanges)->Unit(benchmark::kMillisecond);

void BM_AutoCodePages(benchmark::State& state) {
  FONT* font = Zenhei();
  if (font == nullptr) return state.SkipWithError("wqy-zenhei.ttc not read");
  LoadCodePagesFromDataFolders();
  uint32_t words[2];
  for (auto _ : state) {
    DetectCodePageBits(*font, words);
    benchmark::DoNotOptimize(words);
  }
  state.counters["glyphs"] = font->GlyphCount();
}
BENCHMARK(BM_AutoCodePages)->Unit(benchmark::kMillisecond);

}  // namespace
