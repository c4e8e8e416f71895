// Repaints of the glyph view: a 2,000-node four-master glyph (lines, cubics
// and quadratic runs) on a 2560 x 1440 canvas, the three other masters with
// their pens and the active master with nodes, vectors and ticks, through
// the buffer and EndBuffer; in smooth (anti-aliased) and plain mode, whole
// and for a 200 x 200 update rectangle. Beside it cairo strokes the same
// four outlines onto a surface of the same size, anti-aliased and aliased.
// OutlinesBesideCairo*: the four outlines alone (no marks) through the
// buffer, timed in turn with cairo stroking them in the same mode (plain
// beside aliased, smooth beside anti-aliased); see support/alternate.h.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <memory>
#include <vector>

#include "model/geometry/weights.h"
#include "model/glyph/glyph.h"
#include "model/options/options.h"
#include "platform/host/resources.h"
#include "render/outline_painter.h"
#include "render/view_flags.h"
#include "render/view_resources.h"
#include "benchmarks/support/alternate.h"
#include "benchmarks/support/cairo_path.h"
#include "benchmarks/support/ring_glyph.h"

namespace {

constexpr int kWidth = 2560;
constexpr int kHeight = 1440;
constexpr int kMasters = 4;

// 40 contours of 50 nodes on a 8 x 5 grid of cells 250 x 250 units, every
// seventh node selected; master m is the ring grown by 6 m units.
std::unique_ptr<GLYPH> MakeGlyph() { return bench::MakeRingGlyph({kMasters, 250, 90, 6, 8, 25, true}); }

struct Scene {
  std::unique_ptr<GLYPH> glyph = MakeGlyph();
  SCALEMAP map;
  HPEN masterPens[kMasters] = {};
  std::unique_ptr<VIEW_RESOURCES> resources;
  Scene() {
    map.originX = 30;
    map.originY = 1400;
    map.scaleX = 1.25;
    map.scaleY = -1.25;
    static const COLORREF colours[kMasters] = {0, RGB(220, 60, 60), RGB(60, 160, 60), RGB(60, 60, 220)};
    for (int m = 1; m < kMasters; m++) masterPens[m] = CreatePen(PS_SOLID, 0, colours[m]);
    resources = std::make_unique<VIEW_RESOURCES>(&LoadBitmap);
    SetViewResources(resources.get());
    glyph->currentIndex = 101;
    glyph->currentKind = 1;
    glyph->currentPoint = 0;
  }
  ~Scene() {
    SetViewResources(nullptr);
    for (HPEN p : masterPens)
      if (p) DeleteObject(p);
  }
  void Repaint(HDC target, RECT update) {
    CANVAS canvas(CANVAS_PAINT{target, 0, update});
    canvas.BeginBuffer();
    GLYPH_RASTERIZER ref(glyph.get());
    for (int m = 1; m < kMasters; m++)
      PaintGlyphOutline(ref, VIEWPORT(m, nullptr, 0, &map, 0, 0), canvas, masterPens[m], nullptr, 0, 0);
    PaintGlyphOutline(ref, VIEWPORT(0, nullptr, VF_NODES | VF_VECTORS | VF_CONNECTIONS | VF_SELECTION, &map, 0, 0),
                      canvas, nullptr, nullptr, 1, 0);
    canvas.EndBuffer();
  }
  // The four outlines with their pens, no marks.
  void RepaintOutlines(HDC target, RECT update) {
    CANVAS canvas(CANVAS_PAINT{target, 0, update});
    canvas.BeginBuffer();
    GLYPH_RASTERIZER ref(glyph.get());
    for (int m = 0; m < kMasters; m++)
      PaintGlyphOutline(ref, VIEWPORT(m, nullptr, 0, &map, 0, 0), canvas, masterPens[m], nullptr, m == 0, 0);
    canvas.EndBuffer();
  }
};

void Repaint(benchmark::State& state, int smooth, bool partial) {
  GlobalOptions().Init();
  GlobalOptions().EditSmoothOutline = smooth;
  Scene scene;
  bench::DrawingSurface surface(kWidth, kHeight);
  RECT update = partial ? RECT{1200, 600, 1400, 800} : RECT{0, 0, kWidth - 1, kHeight - 1};
  for (auto _ : state) scene.Repaint(surface.dc, update);
  GlobalOptions().Init();
}

void BM_FullRepaintSmooth(benchmark::State& state) { Repaint(state, 1, false); }
void BM_FullRepaintPlain(benchmark::State& state) { Repaint(state, 0, false); }
void BM_PartialRepaintSmooth(benchmark::State& state) { Repaint(state, 1, true); }
void BM_PartialRepaintPlain(benchmark::State& state) { Repaint(state, 0, true); }

// cairo's side: the same four outlines stroked one pixel wide after
// clearing the surface white; quadratic runs raised to cubics.
struct CairoScene {
  std::unique_ptr<GLYPH> glyph = MakeGlyph();
  SCALEMAP map;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
  cairo_t* cr = cairo_create(surface);
  explicit CairoScene(cairo_antialias_t antialias) {
    map.originX = 30;
    map.originY = 1400;
    map.scaleX = 1.25;
    map.scaleY = -1.25;
    cairo_set_line_width(cr, 1);
    cairo_set_antialias(cr, antialias);
  }
  CairoScene(const CairoScene&) = delete;
  CairoScene& operator=(const CairoScene&) = delete;
  ~CairoScene() {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
  void Stroke() {
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    for (int m = 0; m < kMasters; m++) {
      cairo_set_source_rgb(cr, 0.2 * m, 0, 0);
      bench::AppendCairoPath(cr, *glyph, map, m);
      cairo_stroke(cr);
    }
    cairo_surface_flush(surface);
  }
};

void CairoStroke(benchmark::State& state, cairo_antialias_t antialias) {
  CairoScene cairo(antialias);
  for (auto _ : state) cairo.Stroke();
}
void BM_CairoStrokeAntialiased(benchmark::State& state) { CairoStroke(state, CAIRO_ANTIALIAS_DEFAULT); }
void BM_CairoStrokeAliased(benchmark::State& state) { CairoStroke(state, CAIRO_ANTIALIAS_NONE); }

void OutlinesBesideCairo(benchmark::State& state, int smooth, cairo_antialias_t antialias) {
  GlobalOptions().Init();
  GlobalOptions().EditSmoothOutline = smooth;
  Scene scene;
  bench::DrawingSurface surface(kWidth, kHeight);
  CairoScene cairo(antialias);
  const RECT whole{0, 0, kWidth - 1, kHeight - 1};
  bench::Alternate(state, [&] { scene.RepaintOutlines(surface.dc, whole); }, [&] { cairo.Stroke(); });
  GlobalOptions().Init();
}
void BM_OutlinesBesideCairoAliased(benchmark::State& state) { OutlinesBesideCairo(state, 0, CAIRO_ANTIALIAS_NONE); }
void BM_OutlinesBesideCairoAntialiased(benchmark::State& state) {
  OutlinesBesideCairo(state, 1, CAIRO_ANTIALIAS_DEFAULT);
}

}  // namespace

BENCHMARK(BM_FullRepaintSmooth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullRepaintPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PartialRepaintSmooth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PartialRepaintPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CairoStrokeAntialiased)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CairoStrokeAliased)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OutlinesBesideCairoAliased)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_OutlinesBesideCairoAntialiased)->Unit(benchmark::kMillisecond)->Iterations(30);
