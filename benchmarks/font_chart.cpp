// The font window's chart on the generated 65,535-glyph font (see
// generated_glyphs.h), 2,000 cells at once: a 1850 x 1480 window at
// 32-pixel thumbnails (37-pixel cells without captions: 50 columns, 40
// whole rows), one-bit thumbnails.
//
//   FirstPaint: every visible thumbnail rendered anew, the cells painted.
//   CachedRepaint: the same cells painted from their kept thumbnails.
//   ScrollRow / ScrollPage: the chart moved on by one row (one page) through
//   the whole font, the new cells rendered and painted.
//   FirstPaintBesideFreeType: FirstPaint timed in turn with FreeType loading
//   the same 2,000 glyphs from the FontBuilder font and rendering them at 32
//   pixels per em into one one-bit bitmap of the window's size, each at its
//   cell (support/alternate.h; peer_ms is FreeType's).
// Counter thumbnail_mb: the thumbnails the chart holds after scrolling
// through the whole font (bounded to 64 MiB).
#include <benchmark/benchmark.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_BITMAP_H

#include <cstdlib>
#include <memory>
#include <vector>

#include "benchmarks/generated_glyphs.h"
#include "benchmarks/support/alternate.h"
#include "model/options/options.h"
#include "platform/host/host_app.h"
#include "platform/host/resources.h"
#include "render/glyph_rasterizer.h"
#include "render/view_resources.h"
#include "views/font/font_chart.h"

namespace {

using generated_glyphs::Shared;

constexpr int32_t kSample = 32, kCellSide = kSample + 5;
constexpr int32_t kWidth = 50 * kCellSide, kHeight = 40 * kCellSide;

// Qt starts offscreen unless told otherwise, before the chart (whose
// constructor loads a cursor) is made.
struct Host {
  Host() {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    StartHost();
  }
};

struct Window {
  Host host;
  std::unique_ptr<VIEW_RESOURCES> resources;
  CFontChart chart;

  Window() {
    resources = std::make_unique<VIEW_RESOURCES>(&LoadBitmap);
    SetViewResources(resources.get());
    OPTIONS& o = GlobalOptions();
    o.Init();
    o.FitAscender = 1000;
    o.FitDescender = 0;
    o.ChartSampleSize = 2;                 // 32 pixels
    o.ChartStyle = 0x9F3 & ~(0x800 | 0x1);  // one-bit thumbnails, no captions
    FONT& font = Shared().font;
    font.info.upm = 1000;
    font.mode = 4;
    font.MapIndexCells();
    chart.font = &font;
    chart.caption_mode = CAPTION_NAME;
    chart.Create("chart", WS_POPUP | WS_VISIBLE, RECT{0, 0, kWidth, kHeight}, nullptr);
    chart.ApplyChartStyle();
    chart.SetCellCount(font.cells->count, true, false);
    PumpWaitingMessages();
  }
  void Paint() {
    chart.Invalidate(0);
    chart.UpdateWindow();
  }
};

Window& Shared_Window() {
  static Window window;
  return window;
}

void FirstPaint(benchmark::State& state) {
  Window& w = Shared_Window();
  w.chart.ScrollToRow(0);
  for (auto _ : state) {
    state.PauseTiming();
    w.chart.DropThumbnails();
    state.ResumeTiming();
    w.Paint();
  }
  state.counters["cells"] = double(w.chart.columns) * w.chart.visible_rows;
}

void CachedRepaint(benchmark::State& state) {
  Window& w = Shared_Window();
  w.chart.ScrollToRow(0);
  w.Paint();
  for (auto _ : state) w.Paint();
}

void Scroll(benchmark::State& state, bool page) {
  Window& w = Shared_Window();
  w.chart.DropThumbnails();
  w.chart.ScrollToRow(0);
  w.Paint();
  const int32_t limit = w.chart.rows - w.chart.visible_rows;
  const int32_t step = page ? std::max(w.chart.visible_rows - 2, 1) : 1;
  for (auto _ : state) {
    int32_t next = w.chart.top_row + step;
    if (next > limit) next = 0;
    w.chart.ScrollToRow(next);
    w.chart.UpdateWindow();
  }
  // The record after the whole font went by.
  for (int32_t row = 0; row <= limit; row += w.chart.visible_rows) {
    w.chart.ScrollToRow(row);
    w.chart.UpdateWindow();
  }
  state.counters["thumbnail_mb"] = double(w.chart.Thumbnails().Bytes()) / (1 << 20);
}

void ScrollRow(benchmark::State& state) { Scroll(state, false); }
void ScrollPage(benchmark::State& state) { Scroll(state, true); }

// FreeType renders the glyphs of the first screen into one bitmap of the
// window's size, each at its cell.
struct FreeTypeScreen {
  const int32_t columns, rows, cellW, cellH;
  const int32_t pitch = CellRowBytes(kWidth);
  std::vector<uint8_t> screen = std::vector<uint8_t>(size_t(pitch) * kHeight);
  std::vector<uint8_t> cell = std::vector<uint8_t>(size_t(CellRowBytes(kSample)) * kSample);

  explicit FreeTypeScreen(const CFontChart& chart)
      : columns(chart.columns), rows(chart.visible_rows), cellW(chart.cell_width), cellH(chart.cell_height) {}

  void Render(generated_glyphs::Data& d) {
    std::fill(screen.begin(), screen.end(), 0);
    for (int32_t r = 0; r < rows; ++r)
      for (int32_t c = 0; c < columns; ++c) {
        FT_UInt gid = FT_UInt(r * columns + c);
        if (FT_Load_Glyph(d.face, gid, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) continue;
        std::fill(cell.begin(), cell.end(), 0);
        FT_Bitmap b;
        FT_Bitmap_Init(&b);
        b.rows = kSample;
        b.width = kSample;
        b.pitch = CellRowBytes(kSample);
        b.buffer = cell.data();
        b.num_grays = 2;
        b.pixel_mode = FT_PIXEL_MODE_MONO;
        FT_Outline& o = d.face->glyph->outline;
        o.flags = FT_OUTLINE_HIGH_PRECISION | FT_OUTLINE_SMART_DROPOUTS;
        FT_Outline_Get_Bitmap(d.library, &o, &b);
        // Into the screen bitmap at the cell, byte-aligned rows.
        const int32_t x0 = (c * cellW + 4) / 8, y0 = r * cellH + 3;
        for (int32_t y = 0; y < kSample && y0 + y < kHeight; ++y)
          for (int32_t k = 0; k < b.pitch && x0 + k < pitch; ++k)
            screen[size_t(y0 + y) * size_t(pitch) + size_t(x0 + k)] |= cell[size_t(y) * size_t(b.pitch) + size_t(k)];
      }
    benchmark::DoNotOptimize(screen.data());
  }
};

void FirstPaintBesideFreeType(benchmark::State& state) {
  Window& w = Shared_Window();
  generated_glyphs::Data& d = Shared();
  if (!d.face) {
    state.SkipWithError("no comparison font");
    return;
  }
  FT_Set_Pixel_Sizes(d.face, 0, kSample);
  FreeTypeScreen freetype(w.chart);
  w.chart.ScrollToRow(0);
  bench::Alternate(
      state,
      [&] {
        w.chart.DropThumbnails();
        w.Paint();
      },
      [&] { freetype.Render(d); });
  state.counters["cells"] = double(freetype.columns) * freetype.rows;
}

}  // namespace

BENCHMARK(FirstPaint)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(CachedRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(ScrollRow)->Unit(benchmark::kMillisecond);
BENCHMARK(ScrollPage)->Unit(benchmark::kMillisecond);
BENCHMARK(FirstPaintBesideFreeType)->Unit(benchmark::kMillisecond)->Iterations(21);
