// The model's share of one pointer move of a node drag.
//
//   bench_drag_area: on a 2,000-node 16-master glyph (100 round contours of
//   20 nodes, curves and lines alternating), one node of master 5 moves by
//   one unit per iteration, back and forth.
//   ChangedArea is GLYPH::DragChangedArea against the one-master copy taken
//   before the drag. WholeOutline is the box of every point of the same
//   master, the area a move would repaint without it (same run, same
//   glyph). SnapPoint snaps the moved point to the grid, a glyph guide and
//   the 2,000 node positions from before the drag (the list form), as the
//   edit tool does on every move.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "model/containers/exarray.h"
#include "model/geometry/weights.h"
#include "model/glyph/glyph.h"
#include "model/glyph/guides.h"
#include "model/glyph/viewport.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int32_t kMasters = 16;
constexpr int32_t kMaster = 5;
constexpr int32_t kDragged = 1005;

GLYPH& Glyph() {
  static GLYPH* glyph = [] {
    auto* g = new GLYPH(kMasters);
    for (int32_t c = 0; c < 100; c++) {
      const double cx = (c % 10) * 300.0 - 1350, cy = (c / 10) * 300.0 - 600;
      for (int32_t i = 0; i < 20; i++) {
        const double a0 = 2 * kPi * (i - 1) / 20, a1 = 2 * kPi * i / 20;
        NODE_BUFFER b;
        b->Set(kMasters, i == 0 ? nMOVE : (i % 2 ? nCURVE : nLINE), nullptr);
        for (int32_t m = 0; m < kMasters; m++) {
          auto at = [&](double a, double r) {
            return SHORTPOINT(int32_t(std::lround(cx + r * std::cos(a))) + m,
                              int32_t(std::lround(cy + r * std::sin(a))));
          };
          b->Point(kMasters, 0, m) = at(a1, 120);
          if (i % 2 && i > 0) {
            b->Point(kMasters, 1, m) = at(a0 + (a1 - a0) / 3, 126);
            b->Point(kMasters, 2, m) = at(a0 + 2 * (a1 - a0) / 3, 126);
          }
        }
        g->AddNode(b.Node());
      }
    }
    g->guides = std::make_unique<GLYPH_GUIDES>(kMasters);
    SHINT row[kMasters];
    for (auto& s : row) s = SHINT(250, 0);
    g->guides->horizontalGuides->Append(row, 1);
    return g;
  }();
  return *glyph;
}

// The node moves one unit right and back on alternate iterations.
void Wiggle(GLYPH& g, int64_t iteration) {
  SHORTPOINT& p = g.GetNode(kDragged)->Point(kMasters, 0, kMaster);
  p.x = int16_t(p.x + ((iteration & 1) ? -1 : 1));
}

void ChangedArea(benchmark::State& state) {
  GLYPH& g = Glyph();
  CONTOUR preview(1);
  preview.ConstructFromMaster(g, kMaster, nullptr);
  SHORTRECT area;
  int64_t i = 0;
  for (auto _ : state) {
    Wiggle(g, i++);
    benchmark::DoNotOptimize(g.DragChangedArea(kMaster, &preview, area, kDragged));
    benchmark::DoNotOptimize(area);
  }
  if (i & 1) Wiggle(g, i);
}
BENCHMARK(ChangedArea);

void WholeOutline(benchmark::State& state) {
  GLYPH& g = Glyph();
  SHORTRECT area;
  int64_t i = 0;
  for (auto _ : state) {
    Wiggle(g, i++);
    g.GetBounds(&area, kMaster);
    benchmark::DoNotOptimize(area);
  }
  if (i & 1) Wiggle(g, i);
}
BENCHMARK(WholeOutline);

void SnapPoint(benchmark::State& state) {
  GLYPH& g = Glyph();
  SCALEMAP map;
  map.scaleX = 0.3;
  map.scaleY = -0.3;
  map.originX = 960;
  map.originY = 540;
  VIEWPORT view(kMaster, nullptr, 0x1 | 0x40000 | 0x80000, &map, 0, 0x2 | 0x8);
  EXARRAY<SHORTPOINT> before;
  g.CollectPoints(view, &before);
  int64_t i = 0;
  for (auto _ : state) {
    SHORTPOINT p(int32_t(-1000 + (i * 37) % 2600), int32_t(-500 + (i * 53) % 1400));
    i++;
    g.SnapPoint(&view, 3, 0x2 | 0x8 | 0x10, p, nullptr, nullptr, &before);
    benchmark::DoNotOptimize(p);
  }
}
BENCHMARK(SnapPoint);

}  // namespace
