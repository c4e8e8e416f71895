// Writes a native font file for the editor's checks and benchmarks:
//   quorvin_test_font <path> <font name> [glyphs] [masters]
// The font is the rich sample font (every part the file carries) with
// outline glyphs added up to the count given.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "files/native/vfb_font.h"
#include "tests/files/native/rich_font.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: quorvin_test_font <path> <font name> [glyphs] [masters]\n");
    return 2;
  }
  const int32_t glyphs = argc > 3 ? std::atoi(argv[3]) : 0;
  const int32_t masters = argc > 4 ? std::atoi(argv[4]) : 1;
  auto font = rich_font::Make(masters == 2 || masters == 4 ? masters : 1);
  StrAssign(&font->info.font_name, argv[2]);
  StrAssign(&font->info.full_name, argv[2]);
  const int32_t m = font->design_space->master_count;
  for (int32_t i = font->GlyphCount(); i < glyphs; ++i) {
    const std::string name = std::string(1, 'g').append(std::to_string(i));
    GLYPH* glyph = rich_font::OutlineGlyph(m, name.c_str(), 0xE000 + (i % 0x1900), i % 50);
    font->glyphs->Append(&glyph, 1);
  }
  if (SaveFontFile(argv[1], font.get()) != kSaveFontOk) {
    std::fprintf(stderr, "cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
