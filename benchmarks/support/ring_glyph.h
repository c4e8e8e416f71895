// The generated glyph of the repaint benchmarks: 40 rings of 50 nodes on an
// 8 x 5 grid of square cells, each ring a sequence of line, cubic and
// quadratic-run stretches, every master the ring grown a little more; and
// the 32-bit memory surface the program's painting draws on.
#pragma once

#include <cmath>
#include <memory>

#include "model/glyph/glyph.h"
#include "platform/gdi/gdi.h"

namespace bench {

struct RING_GLYPH_SHAPE {
  int masters;
  double cell;           // the grid's cell size in font units
  double radius;         // a ring's radius in master 0
  double growPerMaster;  // how much larger each further master's ring is
  double wobble;         // the amplitude of the ring's five waves
  double handleGrow;     // how far a cubic's handles stand outside the ring
  bool selectSome;       // every seventh node selected
};

inline std::unique_ptr<GLYPH> MakeRingGlyph(const RING_GLYPH_SHAPE& s) {
  constexpr double kPi = 3.14159265358979323846;
  auto g = std::make_unique<GLYPH>(s.masters);
  for (int cell = 0; cell < 40; cell++) {
    const double cx = s.cell / 2 + s.cell * (cell % 8), cy = s.cell / 2 + s.cell * (cell / 8);
    auto at = [&](int m, double a, double grow) {
      const double r = s.radius + s.growPerMaster * m + grow + s.wobble * std::sin(5 * a);
      return SHORTPOINT(int16_t(std::lround(cx + r * std::cos(a))), int16_t(std::lround(cy + r * std::sin(a))));
    };
    for (int n = 0; n < 50; n++) {
      const double a = 2 * kPi * n / 50;
      NODE_BUFFER b;
      uint16_t type = n == 0 ? nMOVE : (n % 5 == 1 || n % 5 == 2) ? nCURVE : (n % 5 == 3) ? nOFF : nLINE;
      if (n == 49) type = nLINE;
      b.node.header = type;
      if (s.selectSome && n % 7 == 0) b.node.header |= nSELECTED;
      for (int m = 0; m < s.masters; m++) {
        b.points[m] = at(m, a, 0);
        if (type == nCURVE) {
          const double prev = 2 * kPi * (n - 1) / 50;
          b.points[s.masters + m] = at(m, prev + (a - prev) / 3, s.handleGrow);
          b.points[2 * s.masters + m] = at(m, prev + 2 * (a - prev) / 3, s.handleGrow);
        }
      }
      g->AddNode(b.Node());
    }
  }
  return g;
}

// A memory DC holding a width x height 32-bit bitmap.
struct DrawingSurface {
  HDC dc;
  HBITMAP bitmap;
  HGDIOBJ old;
  DrawingSurface(int width, int height)
      : dc(CreateCompatibleDC(nullptr)), bitmap(CreateBitmap(width, height, 1, 32, nullptr)), old(SelectObject(dc, bitmap)) {}
  DrawingSurface(const DrawingSurface&) = delete;
  DrawingSurface& operator=(const DrawingSurface&) = delete;
  ~DrawingSurface() {
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
};

}  // namespace bench
