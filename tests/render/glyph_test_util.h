// Small glyphs for the rasterizer and painter tests, written in the outline
// text form ("M x y", "L x y", "O x y", "C x1 y1 x2 y2 x y").
#pragma once

#include <initializer_list>
#include <memory>
#include <string>

#include "model/glyph/glyph.h"
#include "tests/support/outline_text.h"

inline void AddNodes(CONTOUR& c, std::initializer_list<const char*> lines) {
  for (const char* line : lines) AddOutlineTextNode(c, line);
}

inline std::unique_ptr<GLYPH> MakeTestGlyph(std::initializer_list<const char*> lines, int32_t advance = 1000) {
  auto g = std::make_unique<GLYPH>(1);
  AddNodes(*g, lines);
  g->advance[0] = SHORTPOINT(advance, 0);
  return g;
}

// The pixel of a one-bit row-padded bitmap: 1 for ink (bit clear).
inline int InkAt(const uint8_t* bits, int32_t rowBytes, int32_t x, int32_t y) {
  return ((bits[y * rowBytes + x / 8] >> (7 - x % 8)) & 1) ? 0 : 1;
}
