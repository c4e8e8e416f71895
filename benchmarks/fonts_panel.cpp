// The Fonts panel with 200 fonts open (40 families of 5 widths and
// weights, each with a file name): RebuildTree, the whole tree built again
// as after a grouping change or a font's change. Target: under 100 ms.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "files/font_list.h"
#include "model/base/strings.h"
#include "model/font/font.h"
#include "panels/fonts_panel.h"
#include "platform/host/host_app.h"

namespace {

struct Panel {
  FONT_LIST list;
  CWnd holder;
  CFontsDlg panel;

  Panel() {
    // The offscreen platform is set only when QT_QPA_PLATFORM is unset, and it has to be set
    // before StartHost.
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    StartHost();
    holder.Create(nullptr, "Fonts", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 400, 600}, nullptr, 0);
    // Both arrays repeat entries, but no width and weight pair repeats, so each family's five full
    // names differ.
    const char* widths[] = {"Condensed", "Normal", "Expanded", "Normal", "Condensed"};
    const char* weights[] = {"Regular", "Bold", "Light", "Black", "Thin"};
    // 40 families times 5 styles gives the 200 fonts.
    for (int32_t f = 0; f < 40; ++f)
      for (int32_t s = 0; s < 5; ++s) {
        auto* font = new FONT;
        const std::string family = "Family " + std::to_string(f);
        const std::string full = family + " " + widths[s] + " " + weights[s];
        StrAssign(&font->info.family_name, family.c_str());
        StrAssign(&font->info.full_name, full.c_str());
        StrAssign(&font->info.width, widths[s]);
        StrAssign(&font->info.weight, weights[s]);
        StrAssign(&font->file_name, ("/fonts/family" + std::to_string(f) + "-" + std::to_string(s) + ".vfb").c_str());
        list.Add(font, nullptr);
      }
    // The panel keeps a pointer to list, which is declared before panel and so is destroyed after
    // it.
    panel.SetFontList(&list);
    panel.Create(kFontsPanelTemplate, &holder);
    panel.MoveWindow(0, 0, 400, 600);
  }
};

void RebuildTree(benchmark::State& state) {
  // Static, so the setup runs once on the first call, outside the timing, and all five repetitions
  // share it.
  static Panel p;
  for (auto _ : state) {
    p.panel.RebuildTree();
    benchmark::DoNotOptimize(p.panel.Tree().GetCount());
  }
  // The item count after the last rebuild.
  state.counters["items"] = double(p.panel.Tree().GetCount());
}
BENCHMARK(RebuildTree)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
