// Finding a large font's glyphs by name: a font of 20,000 or 80,000 named
// glyphs, whose names are not in glyph order, with one kerning class per 16
// glyphs and one metrics class per 32, each with a marked key glyph.
// BM_AssignGlyphClasses gives every glyph the classes it is the key of, as
// a read does once its glyphs are in, with no name index built yet;
// BM_ReadFontWithClasses reads such a font from a native file, classes and
// all; BM_BuildNameIndex sorts the names for lookups, as the first lookup
// after an open does. The time column is per operation; per_glyph divides
// the processor time by the glyph count, so that the two sizes compare.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "files/native/vfb_font.h"
#include "model/base/strings.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "benchmarks/support/font_reads.h"

namespace {

constexpr int32_t kKerningEvery = 16;
constexpr int32_t kMetricsEvery = 32;

// Glyph i's name number: the names are not in glyph order, as in a font.
int32_t NameNumber(int32_t i, int32_t glyphs) { return int32_t(int64_t(i) * 40503 % glyphs); }

void AddClass(FONT* font, char kind, int32_t first, int32_t count, int32_t glyphs) {
  std::string text = std::string(1, kind) + "class" + std::to_string(first) + ":";
  for (int32_t k = 0; k < count && first + k < glyphs; ++k) {
    char name[32];
    std::snprintf(name, sizeof name, " glyph%05d%s", NameNumber(first + k, glyphs), k == count / 2 ? "'" : "");
    text += name;
  }
  char* copy = StrDup(text.c_str());
  font->classes.Append(&copy, 1);
}

std::unique_ptr<FONT> MakeFont(int32_t glyphs) {
  auto font = std::make_unique<FONT>(0);
  for (int32_t i = 0; i < glyphs; ++i) {
    GLYPH* glyph = new GLYPH(1);
    char name[32];
    std::snprintf(name, sizeof name, "glyph%05d", NameNumber(i, glyphs));
    glyph->SetName(name, 0);
    glyph->AddUnicode(0xE000 + i);
    glyph->advance[0] = SHORTPOINT{500, 0};
    font->glyphs->Append(&glyph, 1);
  }
  for (int32_t i = 0; i < glyphs; i += kKerningEvery) AddClass(font.get(), '_', i, kKerningEvery, glyphs);
  for (int32_t i = 0; i < glyphs; i += kMetricsEvery) AddClass(font.get(), '.', i, kMetricsEvery, glyphs);
  return font;
}

// Time per glyph: the iteration's time over the font's glyph count.
benchmark::Counter PerGlyph(int32_t glyphs) {
  return benchmark::Counter(double(glyphs),
                            benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Times the operation in each iteration, the font's name index dropped and
// reset() done before it outside the clock.
template <class RESET, class OPERATION>
void TimeAfterReset(benchmark::State& state, FONT& font, RESET reset, OPERATION operation) {
  for (auto _ : state) {
    state.PauseTiming();
    font.InvalidateNameIndex();
    reset();
    state.ResumeTiming();
    operation();
  }
}

void BM_AssignGlyphClasses(benchmark::State& state) {
  const int32_t glyphs = int32_t(state.range(0));
  auto font = MakeFont(glyphs);
  TimeAfterReset(state, *font, [&] {
    for (int32_t i = 0; i < glyphs; ++i) font->glyphs->data[i]->classes.RemoveAll();
  }, [&] { font->AssignGlyphClasses(); });
  if (font->glyphs->data[kKerningEvery / 2]->classes.count != 1) state.SkipWithError("key glyph without its class");
  state.counters["per_glyph"] = PerGlyph(glyphs);
}

void BM_ReadFontWithClasses(benchmark::State& state) {
  const int32_t glyphs = int32_t(state.range(0));
  const char* dir = std::getenv("TMPDIR");
  const std::string path = std::string(dir && *dir ? dir : "/tmp") + "/quorvin-bench-" +
                           std::to_string(::getpid()) + "-classes.vfb";
  if (SaveFontFile(path.c_str(), MakeFont(glyphs).get()) != kSaveFontOk) {
    state.SkipWithError("save failed");
    return;
  }
  bench::TimeFontReads(state, path);
  state.counters["per_glyph"] = PerGlyph(glyphs);
  ::unlink(path.c_str());
}

void BM_BuildNameIndex(benchmark::State& state) {
  const int32_t glyphs = int32_t(state.range(0));
  auto font = MakeFont(glyphs);
  TimeAfterReset(state, *font, [] {}, [&] { font->BuildNameIndex(); });
  int32_t found = -1;
  if (!font->FindGlyph("glyph00007", &found, 1) || NameNumber(found, glyphs) != 7) state.SkipWithError("lookup failed");
  state.counters["per_glyph"] = PerGlyph(glyphs);
}

BENCHMARK(BM_AssignGlyphClasses)->Arg(20000)->Arg(80000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadFontWithClasses)->Arg(20000)->Arg(80000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildNameIndex)->Arg(20000)->Arg(80000)->Unit(benchmark::kMillisecond);

}  // namespace
