// The property panel's refresh while a node is dragged: the glyph window
// shows the 2,000-node, 16-master glyph of the canvas benchmarks
// (support/canvas_glyph.h) and the panel shows the node page of the node
// being dragged. Each iteration moves the node in the glyph, as a drag
// step does, and asks the panel to show the node point again
// (QVPROPERTIES_SHOW kind 17, the request the canvas sends on every move),
// which fills the node page from the moved node. Target: under 1 ms per
// move, so the canvas keeps its 16 ms frame. Counters: p50 and p99 of a
// refresh in milliseconds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "benchmarks/support/percentile.h"
#include "benchmarks/support/canvas_glyph.h"
#include "benchmarks/support/offscreen_views.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/options/options.h"
#include "model/outline/node.h"
#include "panels/node_page.h"
#include "panels/property_panel.h"
#include "platform/core/messages.h"
#include "platform/host/frame.h"
#include "platform/host/host_app.h"
#include "platform/host/resources.h"
#include "render/view_resources.h"
#include "views/glyph/edit_frame.h"
#include "views/glyph/edit_wnd.h"

namespace {

using bench::Percentile;

using Clock = std::chrono::steady_clock;
using bench::kMasters;
// A line node in the middle of the glyph (ring 19, node 10).
constexpr int32_t kNode = 19 * 50 + 10;

// The main frame's part in the refresh: the font, and the panel's
// requests routed to its router as the program's main frame does.
class Main : public CMDIFrameWnd {
 public:
  FONT* font = nullptr;
  int32_t glyph = 0;
  PROPERTY_ROUTER router;

  CEditFrame* Active() { return dynamic_cast<CEditFrame*>(MDIGetActive()); }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override {
    switch (message) {
      case QVFONT_GET: return wparam == 0 ? reinterpret_cast<LRESULT>(font) : 0;
      case QVFONT_GETCURRENT: return reinterpret_cast<LRESULT>(font);
      case QVPROPERTIES_SHOW:
        router.Show(int32_t(wparam), lparam, Active(), font, glyph);
        return 0;
      case QVPROPERTIES_SYNC:
        router.Sync(wparam == 1, Active());
        return 0;
      case QVFRAME_QUERY: return wparam == 12 ? reinterpret_cast<LRESULT>(Active()) : 0;
      default:
        if (message >= 2024 && message <= 2107) return 0;
        return CMDIFrameWnd::WindowProc(message, wparam, lparam);
    }
  }
};

struct Scene {
  std::unique_ptr<VIEW_RESOURCES> resources;
  FONT font;
  Main main;
  FGEDIT* frame = nullptr;
  SHORTPOINT start;

  Scene() {
    resources = bench::StartOffscreenViews();
    main.glyph = bench::AddCanvasGlyph(font);
    main.font = &font;
    main.router.owner = &main;
    main.LoadFrame(0, WS_OVERLAPPEDWINDOW, nullptr, "Main", RECT{0, 0, 1400, 1000});
    main.ShowWindow(SW_SHOWNORMAL);
    SetMainWindow(main.GetSafeHwnd());
    frame = new FGEDIT;
    frame->m_fontIndex = 0;
    frame->Create("Glyph", &main);
    frame->SendMessage(QVWINDOW_SETFONT, 0, 0);
    frame->SendMessage(QVWINDOW_SETGLYPH, WPARAM(main.glyph), 0);
    PumpWaitingMessages();
    // The node page of the node, as a click on it shows it.
    main.SendMessage(QVPROPERTIES_SHOW, 1, kNode);
    PumpWaitingMessages();
    start = Node()->Point(kMasters, 0, 0);
  }
  ~Scene() {
    frame->DestroyWindow();
    PumpWaitingMessages();
    SetMainWindow(nullptr);
    main.DestroyWindow();
    PumpWaitingMessages();
    SetViewResources(nullptr);
  }
  NODE* Node() { return frame->GetCanvas()->m_glyph->GetNode(kNode); }
  std::string Shown() const {
    char text[64] = {};
    if (CParentProperty* page = main.router.frame ? main.router.frame->panel()->Page(kPageNode) : nullptr)
      ::GetWindowText(::GetDlgItem(page->GetSafeHwnd(), kNodeX), text, int32_t(sizeof text));
    return text;
  }
};

void BM_PropertyPanelRefreshWhileDragging(benchmark::State& state) {
  Scene scene;
  if (scene.main.router.frame == nullptr || scene.main.router.frame->panel()->current_code != kPageNode) {
    state.SkipWithError("the node page is not shown");
    return;
  }
  HWND mainWindow = scene.main.GetSafeHwnd();
  std::vector<double> refreshes;
  int32_t step = 0;
  for (auto _ : state) {
    // Back and forth over 40 units, so every step moves the node.
    const int32_t offset = 1 + (step % 40 < 20 ? step % 20 : 20 - step % 20) * 2;
    ++step;
    const auto began = Clock::now();
    scene.Node()->SetPointAllMasters(kMasters, SHORTPOINT(scene.start.x + offset, scene.start.y), 0);
    ::SendMessage(mainWindow, QVPROPERTIES_SHOW, 17, kNode);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - began).count();
    refreshes.push_back(ms);
    state.SetIterationTime(ms / 1000.0);
  }
  if (scene.Shown() != std::to_string(scene.Node()->Point(kMasters, 0, 0).x))
    state.SkipWithError("the page does not show the moved node");
  state.counters["refresh_p50_ms"] = Percentile(refreshes, 0.5);
  state.counters["refresh_p99_ms"] = Percentile(refreshes, 0.99);
}

}  // namespace

BENCHMARK(BM_PropertyPanelRefreshWhileDragging)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(400);
