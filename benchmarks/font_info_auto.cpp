// Font Info's Auto buttons on a large font: the Unicode range bits and the
// code-page bits of wqy-zenhei's first font (about 45,000 glyphs),
// imported once. The target is under 200 ms each, so that the page answers
// without a progress window.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/fontinfo/font_info_encodings.h"
#include "files/codepage_list.h"
#include "formats/truetype/tt_import.h"
#include "model/font/font.h"
#include "model/options/options.h"

namespace {

FONT* Zenhei() {
  static std::unique_ptr<FONT> font = [] {
    std::ifstream in("/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc", std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (bytes.size() < 16) return std::unique_ptr<FONT>();
    const int32_t offset = int32_t(uint32_t(bytes[12]) << 24 | uint32_t(bytes[13]) << 16 | uint32_t(bytes[14]) << 8 | bytes[15]);
    TTF_FILE_RAM file(static_cast<const void*>(bytes.data()), static_cast<int32_t>(bytes.size()));
    TT_IMPORTER importer(&file);
    importer.SetFontOffset(offset);
    FONT* made = nullptr;
    if (importer.ImportFont(&made, nullptr, TrueTypeImportOptions(GlobalOptions(), false)) != 0) return std::unique_ptr<FONT>();
    return std::unique_ptr<FONT>(made);
  }();
  return font.get();
}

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
