// Automatic kerning and class generation on DejaVu Sans.
// KernPairsCachedBesideRendering: 20,000 pairs among 600 glyphs kerned with
// each glyph's profile rendered once per run (ours), timed in turn with the
// same pairs kerned rendering both glyphs for every pair (peer); see
// support/alternate.h. ms_per_pair is the cached side's median over the
// pairs. GenerateClasses5000: kerning and metrics classes of the first
// 5,000 glyphs. Five rounds each; counters are medians.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "benchmarks/support/alternate.h"
#include "formats/truetype/tt_import.h"
#include "model/base/strings.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "render/auto_classes.h"
#include "render/auto_spacing.h"
#include "render/glyph_rasterizer.h"

namespace {

constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

std::unique_ptr<FONT> LoadDejaVu() {
  TT_IMPORTER importer(kDejaVu);
  FONT* raw = nullptr;
  if (importer.ImportFont(&raw, nullptr, TTI_DECOMPOSE) != 0) return nullptr;
  return std::unique_ptr<FONT>(raw);
}

// 20,000 pairs drawn from the first 600 glyphs that have an outline.
std::vector<KERN_PAIR_INDEXES> Pairs(const FONT& font) {
  std::vector<int32_t> glyphs;
  for (int32_t i = 0; i < font.GlyphCount() && glyphs.size() < 600; i++)
    if (font.GetGlyph(i) != nullptr && font.GetGlyph(i)->nodeCount > 0) glyphs.push_back(i);
  std::mt19937 random(7);
  std::vector<KERN_PAIR_INDEXES> pairs;
  for (int32_t k = 0; k < 20000; k++)
    pairs.push_back({glyphs[random() % glyphs.size()], glyphs[random() % glyphs.size()]});
  return pairs;
}

void KernPairsCachedBesideRendering(benchmark::State& state) {
  auto font = LoadDejaVu();
  if (font == nullptr) {
    state.SkipWithError("no DejaVu Sans");
    return;
  }
  const std::vector<KERN_PAIR_INDEXES> pairs = Pairs(*font);
  AUTOKERN_PARAMS params;
  params.distance = 150;
  auto cached = [&] {
    GLYPH_PROFILE_CACHE cache;
    for (const KERN_PAIR_INDEXES& p : pairs)
      GLYPH_RASTERIZER(font->GetGlyph(p.left)).AutoKern(p.right, params, 0, font->glyphs, &cache);
  };
  auto rendering = [&] {
    for (const KERN_PAIR_INDEXES& p : pairs)
      GLYPH_RASTERIZER(font->GetGlyph(p.left)).AutoKern(p.right, params, 0, font->glyphs);
  };
  bench::Alternate(state, cached, rendering);
  state.counters["ms_per_pair"] = state.counters["ours_ms"] / double(pairs.size());
  state.counters["speed_up"] =
      state.counters["ours_ms"] > 0 ? state.counters["peer_ms"] / state.counters["ours_ms"] : 0;
}
BENCHMARK(KernPairsCachedBesideRendering)->Iterations(5)->Unit(benchmark::kMillisecond);

void GenerateClasses5000(benchmark::State& state) {
  auto font = LoadDejaVu();
  if (font == nullptr || font->GlyphCount() < 5000) {
    state.SkipWithError("no DejaVu Sans");
    return;
  }
  font->DeleteGlyphs(5000, font->GlyphCount() - 1);
  std::vector<double> ms;
  int32_t added = 0;
  for (auto _ : state) {
    state.PauseTiming();
    for (int32_t i = font->classes.count - 1; i >= 0; i--) {
      StrFree(&font->classes.data[i]);
      font->classes.Delete(i, 1);
    }
    state.ResumeTiming();
    const double start = bench::ThreadCpuMs();
    added = GenerateAutoClasses(font.get(), AUTO_CLASS_OPTIONS());
    ms.push_back(bench::ThreadCpuMs() - start);
  }
  state.counters["median_ms"] = bench::MedianOf(ms);
  state.counters["classes"] = added;
}
BENCHMARK(GenerateClasses5000)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
