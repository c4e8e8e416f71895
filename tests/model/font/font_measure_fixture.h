// Fonts of rectangles for the measuring tests: each glyph a box per master.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "model/font/font.h"
#include "model/glyph/glyph.h"

namespace measure_test {

struct BOX {
  int32_t left, bottom, right, top;
};

// A font of `masters` masters (design space included).
inline std::unique_ptr<FONT> MakeFont(int32_t masters, int32_t upm = 1000) {
  auto font = std::make_unique<FONT>(0);
  for (int32_t n = 1; n < masters; n *= 2) font->design_space->AddAxis(n == 1 ? "Weight" : "Width");
  WEIGHTVECTOR weights(masters);
  font->info.weight_vector.Copy(&weights);
  font->info.upm = uint16_t(upm);
  return font;
}

// Appends a glyph whose outline is the box of each master (one box per
// master; an empty list gives a glyph without nodes).
inline GLYPH* AddBoxGlyph(FONT& font, const char* name, std::vector<BOX> perMaster,
                          int32_t width = 500, int32_t unicode = 0) {
  const int32_t n = font.design_space->master_count;
  GLYPH* g = new GLYPH(n);
  g->SetName(name, 0);
  if (unicode != 0) g->AddUnicode(unicode);
  if (!perMaster.empty()) {
    for (int32_t corner = 0; corner < 4; corner++) {
      NODE_BUFFER b;
      b->Set(n, corner == 0 ? nMOVE : nLINE, nullptr);
      for (int32_t m = 0; m < n; m++) {
        const BOX& r = perMaster[size_t(m) < perMaster.size() ? size_t(m) : 0];
        const int32_t x = corner == 0 || corner == 3 ? r.left : r.right;
        const int32_t y = corner < 2 ? r.bottom : r.top;
        b->Point(n, 0, m) = SHORTPOINT(x, y);
      }
      g->AddNode(b.Node());
    }
  }
  for (int32_t m = 0; m < n; m++) g->advance[m] = SHORTPOINT(width, 0);
  font.glyphs->Append(&g, 1);
  font.InvalidateNameIndex();
  return g;
}

}  // namespace measure_test
