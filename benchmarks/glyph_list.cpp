// The glyph list of a large font: 65,000 glyphs, 200,000 kerning pairs and
// 20,000 composites. Name lookups, batches of added and deleted glyphs, a
// name sort, and cell-map rebuilds in every mode and sorting.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <numeric>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/options/options.h"

namespace {

// This is the full font size. BM_AddGlyphs builds 10,000 fewer glyphs, so its added batch brings
// the font back to this count.
constexpr int32_t kGlyphs = 65000;

// Glyph i is named "g" plus a scrambled number; every second glyph carries
// a Unicode value (some above 0xFFFF); three or four kerning pairs each;
// every third-or-so glyph is a composite of two others.
std::unique_ptr<FONT> BigFont(int32_t count = kGlyphs) {
  auto font = std::make_unique<FONT>();
  // The fixed seed makes every build produce the same kerning partners and components.
  std::mt19937 random(7);
  font->glyphs->Reserve(count);
  for (int32_t i = 0; i < count; i++) {
    GLYPH* g = new GLYPH(1);
    char name[24];
    // Name numbers are i × 7919 mod 99991, so names do not follow glyph order. For example, i = 13
    // gives 102947 - 99991 = 2956, so the name is "g02956".
    std::snprintf(name, sizeof name, "g%05d", int((int64_t(i) * 7919) % 99991));
    g->SetName(name, 0);
    // Even glyphs below 60,000 get 0x20 + i / 2, from 0x20 up to 0x20 + 29999. Even glyphs from
    // 60,000 on get 0x10000 + i, starting at 0x1EA60.
    if (i % 2 == 0) g->AddUnicode(i < 60000 ? 0x20 + i / 2 : 0x10000 + i);
    font->glyphs->Append(&g, 1);
  }
  int32_t pairs = 0, composites = 0;
  for (int32_t i = 0; i < count; i++) {
    GLYPH* g = font->glyphs->data[i];
    g->kernValues = std::make_unique<EXARRAY<int16_t>>(1);
    // Each glyph gets four pairs until the 200,000 cap. The cap is reached after glyph 49,999, and
    // later glyphs keep empty kerning arrays.
    for (int32_t k = 0; k < 4 && pairs < 200000; k++, pairs++) {
      const int32_t right = int32_t(random() % uint32_t(count));
      const int16_t value = -20;
      g->kernPairs.Append(&right, 1);
      g->kernValues->Append(&value, 1);
    }
    // Glyphs 0, 3, 6 and so on become composites of two random glyphs. The 20,000th is glyph 3 ×
    // 19999 = 59997, so no glyph from 60,000 on is a composite.
    if (i % 3 == 0 && composites < 20000) {
      g->components = std::make_unique<EXARRAY<SEACDATA>>();
      SEACDATA c;
      for (int32_t k = 0; k < 2; k++) {
        c.glyphIndex = int32_t(random() % uint32_t(count));
        g->components->Append(&c, 1);
      }
      composites++;
    }
  }
  return font;
}

void SetUpMode(FONT& font, int32_t mode) {
  // The table is static, so it outlives the call. It holds 256 code points, from 0x20 to 0x11F,
  // the same range mode 2 maps.
  static int32_t page[256];
  for (int32_t i = 0; i < 256; i++) page[i] = 0x20 + i;
  // Mode 1 maps the encoding, 2 a Unicode range, 3 the page table. Any other value sets mode 4 and
  // maps by index.
  switch (mode) {
    case 1: font.MapEncoding(); break;
    case 2: font.MapUnicodeCells(0x20, 0x11F, nullptr); break;
    case 3: font.MapUnicodeCells(0, 0, page); break;
    default: font.mode = 4; font.MapIndexCells(); break;
  }
}

void BM_FindEveryName(benchmark::State& state) {
  auto font = BigFont();
  for (auto _ : state) {
    // The index is dropped every iteration, so each pass of 65,000 lookups starts without a name
    // index.
    font->InvalidateNameIndex();
    int32_t found = 0;
    for (int32_t i = 0; i < kGlyphs; i++) {
      int32_t index = -1;
      found += font->FindGlyph(font->glyphs->data[i]->name, &index);
    }
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_FindEveryName)->Unit(benchmark::kMillisecond);

// 10,000 glyphs added one by one to a font of 55,000.
void BM_AddGlyphs(benchmark::State& state) {
  const int32_t mode = int32_t(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    // Building and mapping the font stays outside the clock, as does its destruction below. Only
    // the 10,000 AddGlyph calls are timed.
    auto font = BigFont(kGlyphs - 10000);
    SetUpMode(*font, mode);
    state.ResumeTiming();
    for (int32_t i = 0; i < 10000; i++) {
      GLYPH* g = new GLYPH(1);
      char name[24];
      std::snprintf(name, sizeof name, "n%05d", i);
      g->SetName(name, 0);
      if (i % 2) g->AddUnicode(0xE000 + i);
      font->AddGlyph(g, 0);
    }
    state.PauseTiming();
    font.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_AddGlyphs)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_DeleteCells(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto font = BigFont();
    SetUpMode(*font, 1);
    // The selection has one bit per cell, in 32-bit words.
    std::vector<uint32_t> selection(size_t(font->last_cell / 32 + 1), 0);
    for (int32_t k = 0; k < 5000; k++) {
      // Every 13th cell after the fixed ones is selected. For example, k = 2 is cell fixed_cells +
      // 26, held in bit (fixed_cells + 26) % 32 of word (fixed_cells + 26) / 32.
      const int32_t cell = font->fixed_cells + k * 13;
      selection[size_t(cell / 32)] |= 1u << (cell % 32);
    }
    state.ResumeTiming();
    // The deletion and the following cell rebuild are timed together.
    font->DeleteCellGlyphs(0, font->last_cell, selection.data());
    font->UpdateCells();
    state.PauseTiming();
    font.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_DeleteCells)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_NameSort(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto font = BigFont();
    SetUpMode(*font, 1);
    state.ResumeTiming();
    std::vector<int32_t> order(kGlyphs);
    std::iota(order.begin(), order.end(), 0);
    GLYPH** glyphs = font->glyphs->data;
    // The order is a permutation of glyph indices sorted by CompareGlyphNames, which ReorderGlyphs
    // then applies.
    std::sort(order.begin(), order.end(),
              [&](int32_t a, int32_t b) { return CompareGlyphNames(glyphs[a]->name, glyphs[b]->name) < 0; });
    font->ReorderGlyphs(order.data(), kGlyphs);
    font->UpdateCells();
    state.PauseTiming();
    font.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_NameSort)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_UpdateCells(benchmark::State& state) {
  const int32_t mode = int32_t(state.range(0));
  // ChartSorting is a global option, so it is restored after the run.
  const int32_t previous = GlobalOptions().ChartSorting;
  GlobalOptions().ChartSorting = int32_t(state.range(1));
  auto font = BigFont();
  SetUpMode(*font, mode);
  for (auto _ : state) font->UpdateCells();
  GlobalOptions().ChartSorting = previous;
}
// Modes 1 and 4 run with sorting 0 only. Modes 2 and 3 run with each sorting from 0 to 3.
BENCHMARK(BM_UpdateCells)
    ->Args({1, 0})->Args({4, 0})
    ->Args({2, 0})->Args({2, 1})->Args({2, 2})->Args({2, 3})
    ->Args({3, 0})->Args({3, 1})->Args({3, 2})->Args({3, 3})
    ->Unit(benchmark::kMillisecond);

}  // namespace
