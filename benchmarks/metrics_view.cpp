// The metrics text view on a large font: 3,000 glyphs with 60,000 kerning
// pairs (a few glyphs with 1,500 each), 400 kerning classes, a text of
// 16,384 glyphs in a 2560 x 1440 window at 72 points, kerning mode.
// Steps: the rebuild and layout after one kerning edit, one full paint
// through the window host, one move of a kerning drag, and Kerning
// Information listing all 60,000 pairs until shown. Runs on Qt's
// offscreen platform unless QT_QPA_PLATFORM names another.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "benchmarks/support/offscreen_views.h"
#include "model/base/strings.h"
#include "model/font/class_flags.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/options/options.h"
#include "platform/core/messages.h"
#include "platform/host/host_app.h"
#include "platform/host/resources.h"
#include "render/view_resources.h"
#include "tests/support/outline_text.h"
#include "views/metrics/kerning_info_dlg.h"
#include "views/metrics/metrics_view.h"

namespace {

constexpr int32_t kGlyphs = 3000;
constexpr int32_t kPairs = 60000;
constexpr int32_t kClasses = 400;
constexpr int32_t kText = 16384;

GLYPH* MakeBox(int32_t i) {
  auto* g = new GLYPH(1);
  const int32_t w = 300 + (i * 37) % 400;
  for (std::string line : {std::string("M 40 0"), "L " + std::to_string(w - 40) + " 0",
                           "L " + std::to_string(w - 40) + " 600", std::string("L 40 600")})
    AddOutlineTextNode(*g, line);
  g->advance[0] = SHORTPOINT(w, 0);
  g->SetName(("g" + std::to_string(i)).c_str(), 0);
  g->AddUnicode(0x4E00 + i);
  return g;
}

std::unique_ptr<FONT> MakeFont() {
  auto font = std::make_unique<FONT>(0);
  font->info.upm = 1000;
  font->hinting_sets.masters[0].ascender = 750;
  font->hinting_sets.masters[0].descender = -250;
  for (int32_t i = 0; i < kGlyphs; i++) {
    GLYPH* g = MakeBox(i);
    font->glyphs->Append(&g, 1);
  }
  // Ten glyphs with 1,500 pairs each, the rest spread over the others.
  std::vector<std::vector<int32_t>> rights(kGlyphs);
  int32_t made = 0;
  for (int32_t l = 0; l < 10; l++)
    for (int32_t k = 0; k < 1500; k++, made++) rights[size_t(l * 17)].push_back((k * 7 + l) % kGlyphs);
  for (int32_t k = 0; made < kPairs; k++, made++) rights[size_t(k % kGlyphs)].push_back((k * 13 + 5) % kGlyphs);
  for (int32_t l = 0; l < kGlyphs; l++) {
    std::vector<int32_t>& r = rights[size_t(l)];
    std::vector<int16_t> values(r.size());
    for (size_t k = 0; k < r.size(); k++) values[k] = int16_t(-5 - int32_t(k % 60));
    if (!r.empty()) font->glyphs->data[l]->AppendKerningPairs(r.data(), values.data(), int32_t(r.size()));
  }
  // 200 left and 200 right classes of 8 members each.
  EXARRAY<CLASS_KERNING_FLAGS> records;
  for (int32_t c = 0; c < kClasses; c++) {
    std::string text = (c < kClasses / 2 ? "_l" : "_r") + std::to_string(c) + ":";
    for (int32_t m = 0; m < 8; m++) text += " g" + std::to_string((c * 8 + m) % kGlyphs) + (m == 0 ? "'" : "");
    char* copy = StrDup(text.c_str());
    font->classes.Append(&copy, 1);
    CLASS_KERNING_FLAGS r{0, c < kClasses / 2, c >= kClasses / 2, -1, 0, 0};
    records.Append(&r, 1);
  }
  font->SetClassFlags(records);
  font->InvalidateNameIndex();
  // A Unicode font: characters find their glyphs through the cell table.
  font->mode = 2;
  font->UpdateCells();
  return font;
}

struct Scene {
  std::unique_ptr<VIEW_RESOURCES> resources;
  std::unique_ptr<FONT> font;
  CWnd frame;
  std::unique_ptr<WPREVIEW> view;

  Scene() {
    resources = bench::StartOffscreenViews();
    font = MakeFont();
    frame.Create(nullptr, "metrics", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 2560, 1440}, nullptr, 0);
    view = std::make_unique<WPREVIEW>();
    view->CreateView(&frame, RECT{0, 0, 2560, 1440}, 1);
    view->font = font.get();
    view->mode = KERNING_MODE;
    view->pointSize = 72;
    view->ApplyPointSize(1);
    std::u16string text;
    for (int32_t i = 0; i < kText; i++) text.push_back(char16_t(0x4E00 + (i * 7919) % kGlyphs));
    view->SetMainText(text.c_str());
    view->RebuildSequence();
    view->Relayout();
    view->UpdateScrollBars(1, 1);
    view->SetCaret(0, 0);
  }
  ~Scene() {
    view.reset();
    frame.DestroyWindow();
    SetViewResources(nullptr);
  }
};

void BM_MetricsRebuildAfterKerningEdit(benchmark::State& state) {
  Scene s;
  GLYPH* left = s.font->GetGlyph(s.view->layout[0].glyphIndex);
  const int32_t right = s.view->layout[1].glyphIndex;
  int32_t v = -10;
  for (auto _ : state) {
    left->SetKerningPair(right, v, 0, 0, nullptr);
    v = v == -10 ? -11 : -10;
    s.view->RebuildSequence();
    s.view->Relayout();
  }
  state.counters["glyphs"] = s.view->layoutCount;
}
BENCHMARK(BM_MetricsRebuildAfterKerningEdit)->Unit(benchmark::kMillisecond);

void BM_MetricsPaint(benchmark::State& state) {
  Scene s;
  for (auto _ : state) {
    s.view->Invalidate(FALSE);
    s.view->UpdateWindow();
  }
  int32_t shown = 0;
  for (int32_t i = 0; i < s.view->layoutCount; i++) shown += s.view->layout[i].baseline < 1440;
  state.counters["shown"] = shown;
}
BENCHMARK(BM_MetricsPaint)->Unit(benchmark::kMillisecond);

// One move of a kerning drag, its repaint included.
void BM_MetricsKerningDragStep(benchmark::State& state) {
  Scene s;
  s.view->lockDependences = 1;  // class-kerned pairs take a handle too
  const LAYOUT_ITEM right = s.view->layout[1];
  const POINT press{(right.originX + right.endX) / 2, right.baseline - 20};
  s.view->OnLButtonDown(MK_LBUTTON, press);
  state.counters["dragging"] = s.view->dragKind == DRAG_KERNING;
  int32_t dx = 10;
  for (auto _ : state) {
    s.view->OnMouseMove(MK_LBUTTON, POINT{press.x + dx, press.y});
    s.view->UpdateWindow();
    dx = dx == 10 ? 14 : 10;
  }
  s.view->OnRButtonDown(MK_LBUTTON | MK_RBUTTON, press);
}
BENCHMARK(BM_MetricsKerningDragStep)->Unit(benchmark::kMillisecond);

// Kerning Information over every pair of the font: made, filled and shown.
void BM_KerningInformationFill(benchmark::State& state) {
  Scene s;
  CKerningDialog::CurrentOnly() = 0;
  int32_t rows = 0;
  for (auto _ : state) {
    CKerningDialog dialog;
    dialog.font = s.font.get();
    if (!dialog.Create(CKerningDialog::kTemplate)) state.SkipWithError("no dialog");
    PumpWaitingMessages();
    rows = dialog.List().GetItemCount();
    dialog.DestroyWindow();
  }
  state.counters["rows"] = rows;
}
BENCHMARK(BM_KerningInformationFill)->Unit(benchmark::kMillisecond);

}  // namespace
