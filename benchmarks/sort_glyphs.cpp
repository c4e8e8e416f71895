// Sorting the largest font there is (65,535 glyphs) by name as the font
// window's Sort command does: the order (FONT::NameOrder), then the one
// renumbering path (FONT::SortGlyphs: kerning, components, undo records,
// the collection, the cell and Unicode maps, the observer). Each round
// starts from the same scrambled font (rebuilt outside the timing).
#include <cstdio>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "model/font/font.h"
#include "model/glyph/glyph.h"

namespace {

constexpr int32_t kGlyphs = 65535;

std::unique_ptr<FONT> ScrambledFont() {
  auto font = std::make_unique<FONT>(1);
  font->glyphs->Reserve(kGlyphs);
  char name[24];
  for (int32_t i = 0; i < kGlyphs; i++) {
    GLYPH* g = new GLYPH(1);
    std::snprintf(name, sizeof name, "g%05d", int32_t((int64_t(i) * 7919) % kGlyphs));
    g->SetName(name, 0);
    if (i % 2 == 0) g->AddUnicode(0x20 + i / 2);
    for (int32_t k = 1; k <= 3; k++) g->SetKerningPair((i + k * 97) % kGlyphs, int16_t(k * 10), 0, 1, nullptr);
    if (i % 3 == 0) {
      SEACDATA part;
      part.glyphIndex = (i + 7) % kGlyphs;
      g->components = std::make_unique<EXARRAY<SEACDATA>>();
      g->components->Append(&part, 1);
    }
    font->glyphs->Append(&g, 1);
  }
  font->InvalidateNameIndex();
  font->mode = 4;
  font->MapIndexCells();
  return font;
}

void BM_SortFullFontByName(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto font = ScrambledFont();
    state.ResumeTiming();
    const std::vector<int32_t> order = font->NameOrder();
    if (!font->SortGlyphs(order.data(), int32_t(order.size()))) state.SkipWithError("sort refused");
    benchmark::DoNotOptimize(font->GlyphCount());
    state.PauseTiming();
    font.reset();
    state.ResumeTiming();
  }
  state.counters["glyphs"] = kGlyphs;
}
BENCHMARK(BM_SortFullFontByName)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
