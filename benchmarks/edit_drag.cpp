// A one-node drag of the edit tool on the 2,000-node, 16-master glyph of
// the canvas benchmarks (support/canvas_glyph.h) in a 1920 x 1080 glyph
// canvas with every master shown, nodes, fill, metrics, hints, guides and
// the grid, snapping to the grid, the guides and the nodes' places before
// the drag. Each iteration is one mouse move sent to the canvas window:
// the tool moves the node by its rules, snaps, and the canvas repaints the
// changed area at once. Beside it, in the same run, the whole canvas is
// repainted the same way (invalidate, update). Counters: p50 and p99 of a
// move and of a full repaint in milliseconds, and their ratio.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

#include "benchmarks/support/percentile.h"
#include "benchmarks/support/canvas_glyph.h"
#include "benchmarks/support/offscreen_views.h"
#include "model/font/font.h"
#include "model/geometry/weights.h"
#include "model/glyph/glyph.h"
#include "model/glyph/guides.h"
#include "model/options/options.h"
#include "platform/core/messages.h"
#include "platform/host/host_app.h"
#include "platform/host/resources.h"
#include "platform/host/wnd.h"
#include "render/canvas.h"
#include "render/view_flags.h"
#include "render/view_resources.h"
#include "tools/edit/edit_tool.h"
#include "views/glyph/edit_wnd.h"

namespace {

using bench::Percentile;

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
using bench::kMasters;
using Clock = std::chrono::steady_clock;
// A line node in the middle of the picture (ring 19, node 10).
constexpr int32_t kNode = 19 * 50 + 10;

struct Scene {
  std::unique_ptr<VIEW_RESOURCES> resources;
  FONT font;
  WGEDIT* canvas = nullptr;
  POINT node{};
  SHORTPOINT start;
  Scene() {
    resources = bench::StartOffscreenViews();
    const int32_t index = bench::AddCanvasGlyph(font);
    canvas = new WGEDIT;
    canvas->Create(nullptr, "canvas", WS_POPUP | WS_VISIBLE, RECT{0, 0, kWidth, kHeight}, nullptr, 0);
    canvas->m_font = &font;
    canvas->m_glyphIndex = index;
    canvas->m_glyph = font.GetGlyph(index);
    canvas->m_designVector = WEIGHTVECTOR(kMasters);
    canvas->m_rasterizer.SetGlyph(canvas->m_glyph);
    canvas->m_view.masterIndex = 0;
    canvas->m_view.shownMasters = 0xFFFF;
    canvas->m_view.layers = VF_NODES | VF_PREVIEW | VF_METRICS | VF_HINTS | VF_GUIDELINES | VF_GRID;
    canvas->m_view.layers2 = 0x8 | 0x2 | 0x10;  // grid, guides, the nodes' places
    canvas->m_view.layers3 = 0;
    SCALEMAP& map = canvas->ScaleMap();
    map.originX = 20;
    map.originY = 1060;
    map.scaleX = 0.95;
    map.scaleY = -0.95;
    InstallCanvasWindowDCs(CANVAS_WINDOW_DCS{&GetDC, &ReleaseDC});
    canvas->m_tool = new EDITTOOL(canvas, nullptr);
    PumpWaitingMessages();
    start = canvas->m_glyph->GetNode(kNode)->Point(kMasters, 0, 0);
    node = POINT{map.ToScreenX(start.x), map.ToScreenY(start.y)};
  }
  ~Scene() {
    canvas->DestroyWindow();
    PumpWaitingMessages();
    SetViewResources(nullptr);
  }
  void Send(UINT message, WPARAM keys, POINT p) {
    SendMessage(canvas->GetSafeHwnd(), message, keys, MAKELPARAM(p.x, p.y));
  }
};

void BM_EditDragMove(benchmark::State& state) {
  Scene scene;
  // The press, then moves far enough to pass the start threshold.
  scene.Send(WM_LBUTTONDOWN, MK_LBUTTON, scene.node);
  scene.Send(WM_MOUSEMOVE, MK_LBUTTON, POINT{scene.node.x + 10, scene.node.y});
  std::vector<double> moves;
  int step = 0;
  for (auto _ : state) {
    // Back and forth over 40 pixels, so every move changes the outline.
    const int offset = 10 + (step % 40 < 20 ? step % 20 : 20 - step % 20) * 2;
    ++step;
    const POINT p{scene.node.x + offset, scene.node.y - offset / 2};
    const auto start = Clock::now();
    scene.Send(WM_MOUSEMOVE, MK_LBUTTON, p);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    moves.push_back(ms);
    state.SetIterationTime(ms / 1000.0);
  }
  const SHORTPOINT moved = scene.canvas->m_glyph->GetNode(kNode)->Point(kMasters, 0, 0);
  scene.Send(WM_LBUTTONUP, 0, scene.node);
  PumpWaitingMessages();
  if (moved == scene.start) state.SkipWithError("the node did not move");
  // The whole canvas repainted the same way, in the same run.
  std::vector<double> full;
  for (int i = 0; i < 30; i++) {
    const auto start = Clock::now();
    scene.canvas->Invalidate(0);
    scene.canvas->UpdateWindow();
    full.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  const double p50 = Percentile(moves, 0.5), p99 = Percentile(moves, 0.99);
  const double fullP50 = Percentile(full, 0.5);
  state.counters["move_p50_ms"] = p50;
  state.counters["move_p99_ms"] = p99;
  state.counters["full_p50_ms"] = fullP50;
  state.counters["full_p99_ms"] = Percentile(full, 0.99);
  state.counters["move_to_full"] = fullP50 > 0 ? p50 / fullP50 : 0;
}

}  // namespace

BENCHMARK(BM_EditDragMove)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(300);
