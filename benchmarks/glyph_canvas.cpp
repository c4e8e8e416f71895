// Repaints of the glyph canvas's layers: a 2,000-node glyph of 16 masters
// (lines, cubics and quadratic runs) in a 1920 x 1080 canvas with every
// master shown, the fill, metrics, hints, glyph and font guides and the
// nodes, through the canvas's off-screen buffer; smooth (anti-aliased) and
// plain, whole and for a 200 x 200 update rectangle. Beside it cairo draws
// the same paths on a surface of the same size: the 15 other masters
// stroked, the current master filled and stroked, with a square on each of
// its nodes (anti-aliased, as the smooth canvas draws).
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cmath>
#include <memory>

#include "model/font/font.h"
#include "model/geometry/weights.h"
#include "model/glyph/glyph.h"
#include "model/glyph/guides.h"
#include "model/glyph/hints.h"
#include "model/options/options.h"
#include "platform/host/resources.h"
#include "render/canvas.h"
#include "render/glyph_fill.h"
#include "render/view_flags.h"
#include "render/view_resources.h"
#include "views/glyph/edit_wnd.h"
#include "benchmarks/support/cairo_path.h"
#include "benchmarks/support/canvas_glyph.h"
#include "benchmarks/support/ring_glyph.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
using bench::kMasters;

struct Scene {
  std::unique_ptr<VIEW_RESOURCES> resources;
  FONT font;
  std::unique_ptr<WGEDIT> canvas;
  Scene() {
    resources = std::make_unique<VIEW_RESOURCES>(&LoadBitmap);
    SetViewResources(resources.get());
    const int32_t index = bench::AddCanvasGlyph(font);
    canvas = std::make_unique<WGEDIT>();
    canvas->m_font = &font;
    canvas->m_glyphIndex = index;
    canvas->m_glyph = font.GetGlyph(index);
    canvas->m_designVector = WEIGHTVECTOR(kMasters);
    canvas->m_rasterizer.SetGlyph(canvas->m_glyph);
    canvas->m_view.masterIndex = 0;
    canvas->m_view.shownMasters = 0xFFFF;
    canvas->m_view.layers = VF_NODES | VF_PREVIEW | VF_METRICS | VF_HINTS | VF_GUIDELINES;
    SCALEMAP& map = canvas->ScaleMap();
    map.originX = 20;
    map.originY = 1060;
    map.scaleX = 0.95;
    map.scaleY = -0.95;
  }
  ~Scene() {
    canvas.reset();
    SetViewResources(nullptr);
  }
  // The canvas's paint of the update rectangle: buffer, background, layers.
  void Repaint(HDC target, RECT update) {
    CANVAS c(CANVAS_PAINT{target, 0, update});
    c.BeginBuffer();
    c.FillColor(update, 0xFFFFFF);
    canvas->DrawLayers(c, RECT{1, 1, kWidth, kHeight});
    c.EndBuffer(1);
  }
};

// cold: every paint walks its curves and converts its fill anew, as after a
// scroll or a zoom (the canvas otherwise replays the walks of unchanged
// curves and mixes the fill's kept coverage).
void Repaint(benchmark::State& state, int smooth, bool partial, bool cold = false) {
  GlobalOptions().Init();
  GlobalOptions().EditSmoothOutline = smooth;
  GlobalOptions().EditAllSmooth = smooth;
  Scene scene;
  bench::DrawingSurface surface(kWidth, kHeight);
  const RECT update = partial ? RECT{860, 440, 1060, 640} : RECT{0, 0, kWidth, kHeight};
  for (auto _ : state) {
    if (cold) {
      state.PauseTiming();
      ForgetCurveWalks();
      ForgetFillCoverage();
      state.ResumeTiming();
    }
    scene.Repaint(surface.dc, update);
  }
  ForgetCurveWalks();
  GlobalOptions().Init();
}

void BM_CanvasFullSmooth(benchmark::State& state) { Repaint(state, 1, false); }
void BM_CanvasFullSmoothCold(benchmark::State& state) { Repaint(state, 1, false, true); }
void BM_CanvasFullPlain(benchmark::State& state) { Repaint(state, 0, false); }
void BM_CanvasPartialSmooth(benchmark::State& state) { Repaint(state, 1, true); }
void BM_CanvasPartialPlain(benchmark::State& state) { Repaint(state, 0, true); }

// cairo's path of one master.
void CairoPath(cairo_t* cr, const GLYPH& g, const SCALEMAP& map, int m) { bench::AppendCairoPath(cr, g, map, m); }

void Cairo(benchmark::State& state, bool partial) {
  std::unique_ptr<GLYPH> glyph(bench::MakeCanvasGlyph());
  SCALEMAP map;
  map.originX = 20;
  map.originY = 1060;
  map.scaleX = 0.95;
  map.scaleY = -0.95;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
  cairo_t* cr = cairo_create(surface);
  cairo_set_line_width(cr, 1);
  if (partial) {
    cairo_rectangle(cr, 860, 440, 200, 200);
    cairo_clip(cr);
  }
  for (auto _ : state) {
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    for (int m = 1; m < kMasters; m++) {
      cairo_set_source_rgb(cr, 0.05 * m, 0.3, 0.6);
      CairoPath(cr, *glyph, map, m);
      cairo_stroke(cr);
    }
    CairoPath(cr, *glyph, map, 0);
    cairo_set_source_rgb(cr, 0.8, 0.8, 0.8);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_stroke(cr);
    const NODE* node = glyph->GetNode(0);
    for (int i = 0; i < glyph->nodeCount; i++, node = node->Next(kMasters)) {
      const SHORTPOINT& p = node->Point(kMasters, 0, 0);
      cairo_rectangle(cr, map.ToScreenX(p.x) - 2, map.ToScreenY(p.y) - 2, 5, 5);
    }
    cairo_set_source_rgb(cr, 0.8, 0, 0);
    cairo_fill(cr);
    cairo_surface_flush(surface);
  }
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}

void BM_CairoFull(benchmark::State& state) { Cairo(state, false); }
void BM_CairoPartial(benchmark::State& state) { Cairo(state, true); }

}  // namespace

BENCHMARK(BM_CanvasFullSmooth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CanvasFullSmoothCold)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CanvasFullPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CanvasPartialSmooth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CanvasPartialPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CairoFull)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CairoPartial)->Unit(benchmark::kMillisecond);
