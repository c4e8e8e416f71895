// The kerning and metrics equivalence readers on hostile text, into a
// scratch font with a few glyphs: the first input byte picks the reader.
// Every class answered is one the reader appended, and the class texts name
// glyphs by their names only.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "model/font/class_equivalence.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1u << 16)) return 0;
  FONT font;
  font.mode = 1;
  for (int32_t code : {0x41, 0x42, 0x43, 0x61, 0x2D, 0x29, 0xE9}) {
    GLYPH* g = new GLYPH(1);
    const char name[2] = {char(code), 0};
    g->SetName(name, 0);
    g->AddUnicode(code);
    font.glyphs->Append(&g, 1);
  }
  font.InvalidateNameIndex();
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  int32_t count = 0;
  if (data[0] & 1) {
    const auto added = ReadMetricEquText(font, text);
    for (const auto& c : added) {
      if (c.class_index != count++ || c.key_glyph < 0 || c.key_glyph >= font.GlyphCount()) std::abort();
      if (c.percent != 0 && c.percent != 1) std::abort();
    }
  } else {
    const auto added = ReadKernEquText(font, text);
    for (const auto& c : added) {
      if (c.class_index != count++ || c.key_glyph >= font.GlyphCount() || c.first + c.second != 1) std::abort();
    }
  }
  if (font.classes.count != count) std::abort();
  font.UpdateGlyphClasses();
  return 0;
}
