// The class file reader on hostile text (class files, kerning and metrics
// assistance files, class lists), into a scratch font with a few glyphs and
// classes. The first input byte picks the answer to missing glyphs. A
// refused text leaves the font's classes and flag blocks as they were; a
// taken one leaves one flag record per class and writes a class file.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "model/base/read_error.h"
#include "model/base/strings.h"
#include "model/font/class_flags.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"

namespace {

void AddClass(FONT& font, const char* text) {
  char* copy = StrDup(text);
  font.classes.Append(&copy, 1);
}

std::vector<std::string> Texts(const FONT& font) {
  std::vector<std::string> out;
  for (int32_t i = 0; i < font.classes.count; i++) out.push_back(font.classes.data[i] ? font.classes.data[i] : "");
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1u << 16)) return 0;
  FONT font;
  for (const char* name : {"A", "Agrave", "o", "x"}) {
    GLYPH* g = new GLYPH(1);
    g->SetName(name, 0);
    font.glyphs->Append(&g, 1);
  }
  font.InvalidateNameIndex();
  for (const char* text : {"_A: A' Agrave", ".o: o'", "plain: x"}) AddClass(font, text);
  EXARRAY<CLASS_KERNING_FLAGS> k;
  font.GetClassFlags(&k);
  k.data[0].left = 1;
  font.SetClassFlags(k);
  const std::vector<std::string> before = Texts(font);
  const std::vector<uint8_t> block(font.class_flags.data(), font.class_flags.data() + font.class_flags.size());

  static const int32_t kAnswers[] = {1, 6, 2};
  const int32_t answer = kAnswers[data[0] % 3];
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  READ_ERROR error;
  const int32_t result = font.ReadClassFile(int32_t(text.size()), text.c_str(),
                                            [&](const std::vector<std::string>& names) {
                                              if (names.empty()) std::abort();
                                              return answer;
                                            },
                                            &error);
  if (result != 0) {
    if (result != -1 || !error.IsSet() || error.part != kReadPartLine || error.record < 1) std::abort();
    if (Texts(font) != before) std::abort();
    if (std::vector<uint8_t>(font.class_flags.data(), font.class_flags.data() + font.class_flags.size()) != block)
      std::abort();
    return 0;
  }
  EXARRAY<CLASS_KERNING_FLAGS> kerning;
  EXARRAY<CLASS_METRICS_FLAGS> metrics;
  font.GetClassFlags(&kerning);
  font.GetClassMetricsFlags(&metrics);
  if (kerning.count != font.classes.count || metrics.count != font.classes.count) std::abort();
  std::string written;
  font.WriteClassFile(&written);
  return 0;
}
