// The hinting tool's preview: one glyph of about 60 visual hinting commands
// run at every size from 8 to 72 ppem (each run rebuilds and rescales the
// points, zones and stems), then rendered.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/hinting/tth_commands.h"
#include "model/hinting/tth_interpreter.h"
#include "model/image/image.h"
#include "model/outline/node.h"
#include "render/glyph_rasterizer.h"

namespace {

void AddNode(GLYPH& g, uint16_t type, int32_t x, int32_t y) {
  NODE_BUFFER b;
  b.node.header = type;
  b.points[0] = SHORTPOINT(int16_t(x), int16_t(y));
  g.AddNode(b.Node());
}

struct PREVIEW {
  FONT font{0};
  GLYPH glyph{1};
  std::unique_ptr<TTH_INTERPRETER> in;
  PREVIEW() {
    font.info.upm = 2048;
    TT_ZONE z{};
    z.width = 30;
    font.ttinfo.bottom_zones.Append(&z, 1);
    z.position = 1490;
    font.ttinfo.top_zones.Append(&z, 1);
    TT_STEM s{};
    s.Init(180, 2048);
    font.ttinfo.hstem_data.Append(&s, 1);
    font.ttinfo.vstem_data.Append(&s, 1);
    glyph.advance[0].x = 1300;
    // Two contours of 40 points each, round-ish, with off-curve points.
    for (int32_t c = 0; c < 2; c++) {
      const double r = c == 0 ? 600 : 420;
      for (int32_t i = 0; i < 40; i++) {
        const double a = i * 2 * M_PI / 40;
        AddNode(glyph, i == 0 ? nMOVE : (i % 2 ? nOFF : nLINE), int32_t(650 + r * std::cos(a)),
                int32_t(745 + r * std::sin(a)));
      }
    }
    in = std::make_unique<TTH_INTERPRETER>(&glyph, &font);
    for (int32_t i = 0; i < 10; i++) {
      in->commands.push_back(std::make_unique<TTH_COMMAND_ALIGNV>(i * 4, 0));
      in->commands.push_back(std::make_unique<TTH_COMMAND_SINGLELINKH>(i * 4, 40 + i * 4, 0, -1));
      in->commands.push_back(std::make_unique<TTH_COMMAND_INTERPOLATEV>(i * 4 + 2, i * 4, i * 4 + 4, 0));
      in->commands.push_back(std::make_unique<TTH_COMMAND_DOUBLELINKV>(i * 4 + 20, 60 + i * 2, 0));
      in->commands.push_back(std::make_unique<TTH_COMMAND_MIDDLEDELTAH>(i * 4 + 1, 8, 9, 20));
      in->commands.push_back(std::make_unique<TTH_COMMAND_ALIGNH>(40 + i * 3, 1));
    }
    in->SortProgram();
    InstallHintingScan();
  }
};

void BM_HintingPreviewAllSizes(benchmark::State& state) {
  PREVIEW p;
  IMAGE image;
  int32_t bounds[4], metrics[2];
  for (auto _ : state) {
    for (int32_t ppm = 8; ppm <= 72; ppm++) {
      p.in->RunProgram(ppm, 0);
      p.in->RenderBitmap(image, bounds, metrics);
    }
    benchmark::DoNotOptimize(image.data);
  }
  state.counters["sizes"] = 65;
}
BENCHMARK(BM_HintingPreviewAllSizes)->Unit(benchmark::kMillisecond);

}  // namespace
