// Reads Unicode values (decimal, one a line) from standard input, makes one
// unnamed glyph per value, names them from the glyph-name table given as the
// argument, prints "value name" per glyph, then clears the values, derives
// them from the names and prints "name first-value" per glyph.
#include <cstdio>
#include <iostream>

#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/text/nametable.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  NAMETABLE table;
  if (!table.ReadFile(argv[1])) return 3;
  SetCurrentNameTable(&table);
  FONT font;
  int32_t code = 0;
  while (std::cin >> code) {
    GLYPH* g = new GLYPH(1);
    g->AddUnicode(code);
    font.glyphs->Append(&g, 1);
  }
  font.GenerateNames(0, nullptr);
  for (int32_t i = 0; i < font.GlyphCount(); i++)
    std::printf("N %d %s\n", font.GetGlyph(i)->GetUnicode(0), font.GetGlyph(i)->name);
  font.GenerateUnicode(0, nullptr);
  for (int32_t i = 0; i < font.GlyphCount(); i++)
    std::printf("U %s %d\n", font.GetGlyph(i)->name, font.GetGlyph(i)->GetUnicode(0));
  SetCurrentNameTable(nullptr);
  return 0;
}
