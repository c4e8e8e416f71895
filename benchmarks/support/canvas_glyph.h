// The glyph of the canvas benchmarks: 2,000 nodes in 16 masters (lines,
// cubics and quadratic runs), with hints and a glyph guide.
#pragma once

#include <cmath>
#include <memory>

#include "model/glyph/glyph.h"
#include "model/glyph/guides.h"
#include "model/glyph/hints.h"
#include "model/outline/node.h"

namespace bench {

inline constexpr int kMasters = 16;
inline constexpr double kCanvasPi = 3.14159265358979323846;

// 40 rings of 50 nodes on an 8 x 5 grid of cells 220 units wide: stretches
// of lines, cubics and quadratic runs; master m is the ring grown by 3 m.
inline GLYPH* MakeCanvasGlyph() {
  auto* g = new GLYPH(kMasters);
  for (int cell = 0; cell < 40; cell++) {
    const double cx = 110 + 220 * (cell % 8), cy = 110 + 220 * (cell / 8);
    auto at = [&](int m, double a, double grow) {
      const double r = 80 + 3 * m + grow + 7 * std::sin(5 * a);
      return SHORTPOINT(int16_t(std::lround(cx + r * std::cos(a))), int16_t(std::lround(cy + r * std::sin(a))));
    };
    for (int n = 0; n < 50; n++) {
      const double a = 2 * kCanvasPi * n / 50;
      NODE_BUFFER b;
      uint16_t type = n == 0 ? nMOVE : (n % 5 == 1 || n % 5 == 2) ? nCURVE : (n % 5 == 3) ? nOFF : nLINE;
      if (n == 49) type = nLINE;
      b.node.header = type;
      for (int m = 0; m < kMasters; m++) {
        b.points[m] = at(m, a, 0);
        if (type == nCURVE) {
          const double prev = 2 * kCanvasPi * (n - 1) / 50;
          b.points[kMasters + m] = at(m, prev + (a - prev) / 3, 20);
          b.points[2 * kMasters + m] = at(m, prev + 2 * (a - prev) / 3, 20);
        }
      }
      g->AddNode(b.Node());
    }
  }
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

}  // namespace bench
