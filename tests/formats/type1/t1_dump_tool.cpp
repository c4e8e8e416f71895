// Prints what the Type 1 reader made of a font, for check_fonttools.py:
// names and values, the encoding (custom slots, or its id), and the glyph
// names in file order.
#include <cstdio>
#include <memory>

#include "formats/type1/t1_reader.h"
#include "model/data/encoding.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"

int main(int argc, char** argv) {
  // Exits with 2 on wrong usage, 1 when the font cannot be read, and 0 after printing.
  if (argc != 2) return 2;
  T1_READER reader(argv[1]);
  FONT* font = nullptr;
  if (reader.ReadFont(&font) != 1) return 1;
  // The caller owns the font that ReadFont returns; this frees it on exit.
  std::unique_ptr<FONT> owned(font);
  const FONT_INFO& info = font->info;
  // A missing string prints as empty, so every label line is still written.
  auto text = [](const char* s) { return s ? s : ""; };
  std::printf("FontName %s\nFullName %s\nFamilyName %s\nWeight %s\nversion %s\nNotice %s\n", text(info.font_name),
              text(info.full_name), text(info.family_name), text(info.weight), text(info.version),
              text(info.copyright));
  std::printf("ItalicAngle %g\nisFixedPitch %d\nUnderlinePosition %d\nUnderlineThickness %d\n", info.italic_angle,
              info.is_fixed_pitch, info.underline_position, info.underline_thickness);
  std::printf("BlueValues");
  // Only the first master's blue values are printed.
  for (int32_t i = 0; i < info.blue_values_num; i++) std::printf(" %d", font->hinting_sets.masters[0].blue_values[i]);
  std::printf("\nencoding_id %d\n", font->encoding_id);
  // Slots are listed only for a custom encoding (id 0); any other encoding prints just its id.
  if (font->encoding_id == 0 && font->encoding != nullptr)
    for (int32_t code = 0; code < 256; code++)
      if (const char* name = font->encoding->GetName(code)) std::printf("slot %d %s\n", code, name);
  // Glyphs print in the order the font holds them.
  for (int32_t g = 0; g < font->GlyphCount(); g++) std::printf("glyph %s\n", font->glyphs->data[g]->name);
  return 0;
}
