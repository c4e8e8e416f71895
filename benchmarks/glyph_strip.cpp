// The glyph window's strip on the generated 65,535-glyph font (see
// generated_glyphs.h) at 128-pixel thumbnails (133-pixel cells), in a
// 1,330-pixel wide strip: ten cells shown.
//
//   StepRight: the Right key's work (SetCurrent on the next cell, the strip
//   scrolled by one cell and the uncovered cell rendered and painted),
//   walking through the whole font and starting over.
//   PageRight: a page of cells at once, all new.
// Counter cache_mb: the thumbnails the strip holds after the whole font
// went by (bounded to 64 MiB).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "benchmarks/generated_glyphs.h"
#include "model/options/options.h"
#include "platform/host/host_app.h"
#include "platform/host/resources.h"
#include "render/view_resources.h"
#include "views/glyph/glyphs_bar.h"

namespace {

using generated_glyphs::Shared;

constexpr int32_t kSampleIndex = 6;  // 128 pixels
constexpr int32_t kShown = 10;

struct Host {
  Host() {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    StartHost();
  }
};

struct Strip {
  Host host;
  std::unique_ptr<VIEW_RESOURCES> resources;
  std::unique_ptr<CGlyphsBar> strip;

  Strip() {
    resources = std::make_unique<VIEW_RESOURCES>(&LoadBitmap);
    SetViewResources(resources.get());
    OPTIONS& o = GlobalOptions();
    o.Init();
    o.ChartSampleSize = kSampleIndex;
    o.ChartStyle = 0x9F3 & ~(0x800 | 0x1);  // one-bit thumbnails, no captions
    FONT& font = Shared().font;
    font.info.upm = 1000;
    font.mode = 4;
    font.MapIndexCells();
    strip = std::make_unique<CGlyphsBar>();
    const int32_t width = kShown * (SampleSizePixels(kSampleIndex) + 5);
    strip->Create("", RECT{0, 0, width, strip->GetHeight()}, nullptr, WS_POPUP | WS_VISIBLE, 183);
    strip->SetFont(&font);
    PumpWaitingMessages();
  }
};

Strip& SharedStrip() {
  static Strip s;
  return s;
}

void Walk(benchmark::State& state, int32_t step) {
  CGlyphsBar& s = *SharedStrip().strip;
  s.SetCurrent(0);
  s.UpdateWindow();
  for (auto _ : state) {
    int32_t next = s.m_current + step;
    if (next >= s.m_count) next = 0;
    s.SetCurrent(next);  // scrolls and paints at once
  }
  // The record after the whole font went by, a page at a time.
  for (int32_t cell = 0; cell < s.m_count; cell += s.m_visible) s.SetCurrent(cell);
  state.counters["cache_mb"] = double(s.Thumbnails().Bytes()) / (1 << 20);
  state.counters["cells_shown"] = s.m_visible;
}

void StepRight(benchmark::State& state) { Walk(state, 1); }
void PageRight(benchmark::State& state) { Walk(state, kShown - 1); }

}  // namespace

BENCHMARK(StepRight)->Unit(benchmark::kMillisecond);
BENCHMARK(PageRight)->Unit(benchmark::kMillisecond);
