// One paint of the font preview: 255 kerned glyphs of curved outlines in a
// 1920 x 300 window, fitted or at 10 points, filled and anti-aliased, through the
// window host (the paint message, the double buffer and the copy to the
// window included). Runs on Qt's offscreen platform unless QT_QPA_PLATFORM
// names another.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/options/options.h"
#include "platform/host/host_app.h"
#include "platform/host/resources.h"
#include "render/view_resources.h"
#include "tests/support/outline_text.h"
#include "ui/font_preview.h"

namespace {

constexpr int32_t kLetters = 26;

// A letter-like glyph: an outer and an inner curved contour (an "o" whose
// width grows with i), 1000 units per em.
GLYPH* MakeLetter(int32_t i) {
  auto* g = new GLYPH(1);
  const int32_t w = 300 + 10 * i, h = 500;
  auto ring = [&](int32_t x0, int32_t y0, int32_t x1, int32_t y1, bool inner) {
    const int32_t mx = (x0 + x1) / 2, my = (y0 + y1) / 2, k = (x1 - x0) / 4, l = (y1 - y0) / 4;
    std::string lines[] = {
        "M " + std::to_string(mx) + " " + std::to_string(y0),
        "C " + std::to_string(mx + k) + " " + std::to_string(y0) + " " + std::to_string(x1) + " " +
            std::to_string(my - l) + " " + std::to_string(x1) + " " + std::to_string(my),
        "C " + std::to_string(x1) + " " + std::to_string(my + l) + " " + std::to_string(mx + k) + " " +
            std::to_string(y1) + " " + std::to_string(mx) + " " + std::to_string(y1),
        "C " + std::to_string(mx - k) + " " + std::to_string(y1) + " " + std::to_string(x0) + " " +
            std::to_string(my + l) + " " + std::to_string(x0) + " " + std::to_string(my),
        "C " + std::to_string(x0) + " " + std::to_string(my - l) + " " + std::to_string(mx - k) + " " +
            std::to_string(y0) + " " + std::to_string(mx) + " " + std::to_string(y0),
    };
    if (inner) {
      AddOutlineTextNode(*g, lines[0]);
      for (int j = 4; j >= 1; j--) AddOutlineTextNode(*g, lines[j]);
    } else {
      for (const std::string& line : lines) AddOutlineTextNode(*g, line);
    }
  };
  ring(40, 0, 40 + w, h, false);
  ring(120, 80, w - 40, h - 80, true);
  g->advance[0] = SHORTPOINT(w + 80, 0);
  char name[2] = {char('a' + i), 0};
  g->SetName(name, 0);
  g->AddUnicode('a' + i);
  return g;
}

// 26 letters, each kerned with every letter by a few units.
std::unique_ptr<FONT> MakeFont() {
  auto font = std::make_unique<FONT>(0);
  font->info.upm = 1000;
  font->hinting_sets.masters[0].ascender = 750;
  font->hinting_sets.masters[0].descender = -250;
  for (int32_t i = 0; i < kLetters; i++) {
    GLYPH* g = MakeLetter(i);
    for (int32_t right = 0; right < kLetters; right++) g->kernPairs.Append(&right, 1);
    g->kernValues = std::make_unique<EXARRAY<int16_t>>(1);
    for (int32_t right = 0; right < kLetters; right++) g->kernValues->At(right)[0] = int16_t(-10 - (i + right) % 30);
    font->glyphs->Append(&g, 1);
  }
  font->mode = 4;
  font->InvalidateNameIndex();
  return font;
}

void BM_FontPreviewPaint(benchmark::State& state) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  StartHost();
  GlobalOptions().Init();
  VIEW_RESOURCES resources(&LoadBitmap);
  SetViewResources(&resources);
  auto font = MakeFont();
  CWnd frame;
  frame.Create(nullptr, "preview", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 1920, 300}, nullptr, 0);
  CFontPreview preview;
  preview.Create(nullptr, "", WS_CHILD | WS_VISIBLE, RECT{0, 0, 1920, 300}, &frame, 1);
  preview.kerning = 1;
  preview.pointSize = int32_t(state.range(0));
  preview.Attach(font.get(), FALSE);
  std::string text;
  for (int32_t i = 0; i < 255; i++) text += char('a' + (i * 7) % kLetters);
  preview.SetText(text.c_str());
  int32_t kerned = 0;
  for (int32_t i = 0; i < preview.itemCount; i++) kerned += preview.items[i].kernX != 0;
  for (auto _ : state) {
    preview.Invalidate(FALSE);
    preview.UpdateWindow();
  }
  state.counters["glyphs"] = preview.itemCount;
  state.counters["kerned"] = kerned;
  int32_t shown = 0;  // glyphs whose cell lies inside the window
  for (int32_t i = 0; i < preview.itemCount; i++) shown += preview.boxes[i].endX <= 1920;
  state.counters["shown"] = shown;
  preview.DestroyWindow();
  frame.DestroyWindow();
  SetViewResources(nullptr);
}
// Fitted (the text height fills the window: about 20 glyphs show, the rest
// are laid out and skipped), and at 10 points, where all 255 show.
BENCHMARK(BM_FontPreviewPaint)->Arg(-1)->Arg(10)->Unit(benchmark::kMillisecond);

}  // namespace
