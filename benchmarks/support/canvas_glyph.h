// The glyph of the canvas benchmarks: 2,000 nodes in 16 masters (lines,
// cubics and quadratic runs), with hints and a glyph guide.
#pragma once

#include <memory>

#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/glyph/guides.h"
#include "model/glyph/hints.h"
#include "model/outline/node.h"
#include "benchmarks/support/ring_glyph.h"

namespace bench {

inline constexpr int kMasters = 16;

// 40 rings of 50 nodes on an 8 x 5 grid of cells 220 units wide: stretches
// of lines, cubics and quadratic runs; master m is the ring grown by 3 m.
inline GLYPH* MakeCanvasGlyph() {
  GLYPH* g = MakeRingGlyph({kMasters, 220, 80, 3, 7, 20, false}).release();
  for (int m = 0; m < kMasters; m++) g->advance[m] = SHORTPOINT(int16_t(1800 + m), 0);
  // Hints and guides of every kind the layers draw.
  g->hints = std::make_unique<GLYPH_HINTS>(kMasters);
  SHINT h[kMasters], v[kMasters];
  for (int i = 0; i < 4; i++) {
    for (int m = 0; m < kMasters; m++) {
      h[m] = SHINT(int16_t(100 + 250 * i + m), 40);
      v[m] = SHINT(int16_t(200 + 400 * i + m), 60);
    }
    g->hints->horizontalHints->Append(h, 1);
    g->hints->verticalHints->Append(v, 1);
  }
  g->guides = std::make_unique<GLYPH_GUIDES>(kMasters);
  SHINT guide[kMasters];
  for (int m = 0; m < kMasters; m++) guide[m] = SHINT(500, 800);
  g->guides->Guides(1)->Append(guide, 1);
  GUIDE_EXTRA* none = nullptr;
  g->guides->Extras(1).Append(&none, 1);
  return g;
}

// Puts the canvas glyph into the font (1,000 units per em) with a font
// guide beside the glyph's own; answers its index.
inline int32_t AddCanvasGlyph(FONT& font) {
  const int32_t index = font.AddGlyph(MakeCanvasGlyph(), 0);
  font.info.upm = 1000;
  font.guides = new GLYPH_GUIDES(kMasters);
  SHINT guide[kMasters];
  for (int m = 0; m < kMasters; m++) guide[m] = SHINT(900, 0);
  font.guides->Guides(2)->Append(guide, 1);
  GUIDE_EXTRA* none = nullptr;
  font.guides->Extras(2).Append(&none, 1);
  return index;
}

}  // namespace bench
