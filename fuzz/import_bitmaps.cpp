// Embedded bitmaps from outside: a whole font file's bitmap tables taken
// into a font model by Unicode value (the first byte chooses replace), the
// same font read whole, its one-bit strikes taken by glyph index and the
// font written back. Every bitmap a glyph receives must be a sound image.
#include <cstdint>
#include <cstdlib>

#include "formats/truetype/tt_bitmap_import.h"
#include "formats/truetype/ttf.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/image/image.h"

namespace {

// A model of 96 glyphs carrying U+0020 .. U+007F, glyph 5 again U+F041.
void MakeTarget(FONT& font) {
  for (int32_t i = 0; i < 96; ++i) {
    GLYPH* glyph = new GLYPH(1);
    glyph->AddUnicode(0x20 + i);
    if (i == 5) glyph->AddUnicode(0xF041);
    font.glyphs->Append(&glyph, 1);
  }
}

void CheckBitmaps(const FONT& font) {
  for (int32_t g = 0; g < font.GlyphCount(); ++g) {
    const GLYPH_BITMAPS& list = font.GetGlyph(g)->bitmaps;
    for (int32_t i = 0; i < list.count; ++i) {
      const IMAGE* image = list.data[i].image;
      if (!image || !image->IsPresent() || image->size != image->height * image->rowBytes) std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  if (size < 1 || size > (1u << 20)) return 0;
  const int32_t replace = bytes[0] & 1;
  {
    TTF_FILE_RAM file(static_cast<const void*>(bytes + 1), static_cast<int32_t>(size - 1));
    TTF ttf(TTF_LAZY_GLYPHS);
    FONT font;
    MakeTarget(font);
    ImportBitmaps(ttf, &file, &font, replace);
    CheckBitmaps(font);
  }
  TTF_FILE_RAM file(static_cast<const void*>(bytes + 1), static_cast<int32_t>(size - 1));
  TTF ttf(TTF_LAZY_GLYPHS);
  if (ttf.Read(&file) != TT_ERR_NONE) return 0;
  FONT font;
  MakeTarget(font);
  ImportStrikesByIndex(ttf, font);
  CheckBitmaps(font);
  TTF_FILE_RAM out(4096);
  ttf.Write(&out);
  return 0;
}
