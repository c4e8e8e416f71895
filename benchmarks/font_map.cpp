// The Font Map on face 0 of WenQuanYi Zen Hei (44,960 glyphs, written out
// of its collection once by wqy_face.py): the map bound to the font, its
// plane's table and coverage built, and the map painted, for planes 0 and
// 2. Target: under 50 ms.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "benchmarks/support/made_font.h"
#include "files/font_list.h"
#include "model/base/read_error.h"
#include "model/font/font.h"
#include "panels/font_map.h"
#include "platform/host/host_app.h"

namespace {

struct Map {
  std::unique_ptr<FONT> font;
  CWnd holder;
  CMapMapWnd map;

  Map() {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    StartHost();
    const std::string path = bench::MadeFont("quorvin-wqy-zenhei-0.ttf", "wqy_face.py");
    FONT_LIST list;
    int32_t code = 1;
    READ_ERROR reason;
    if (!path.empty()) font.reset(list.OpenFile(path.c_str(), &code, &reason));
    holder.Create(nullptr, "Map", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 320, 320}, nullptr, 0);
    map.Create(nullptr, "", WS_CHILD | WS_VISIBLE, RECT{0, 0, CMapMapWnd::kWidth, CMapMapWnd::kHeight}, &holder, 0);
  }
};

Map& Shared() {
  static Map m;
  return m;
}

void BuildAndFirstPaint(benchmark::State& state) {
  Map& m = Shared();
  if (m.font == nullptr) {
    state.SkipWithError("the font could not be made or read");
    return;
  }
  const int32_t plane = int32_t(state.range(0));
  for (auto _ : state) {
    m.map.SetFont(nullptr);
    m.map.UpdateWindow();
    m.map.SetPlane(plane);
    m.map.SetFont(m.font.get());
    m.map.UpdateWindow();
    benchmark::DoNotOptimize(m.map.Bits().CoveredCount());
  }
  state.counters["covered"] = double(m.map.Bits().CoveredCount());
  state.counters["glyphs"] = double(m.font->GlyphCount());
}
BENCHMARK(BuildAndFirstPaint)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
