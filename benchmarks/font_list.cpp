// The open-font list with 3,000 one-glyph fonts (952 of them parked): a
// reload that evicts the oldest loaded font, and autosave ticks with none and
// with 100 modified fonts due. Everything is written under a temporary
// folder (TMPDIR, the autosave folder and the profile).
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include "files/font_list.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/options/options.h"
#include "platform/core/profile.h"

namespace {

constexpr int32_t kFonts = 3000;
uint32_t g_ms = 1000000;
uint32_t Tick() { return g_ms; }

struct Setup {
  std::string root;
  std::unique_ptr<Profile> profile;
  std::unique_ptr<FONT_LIST> list;

  Setup() {
    char pattern[] = "/tmp/quorvin_bench_fonts_XXXXXX";
    root = std::string(mkdtemp(pattern)) + "/";
    std::filesystem::create_directories(root + "tmp");
    setenv("TMPDIR", (root + "tmp").c_str(), 1);
    std::strncpy(GlobalOptions().ApplicationPathUser, (root + "app/").c_str(), 2047);
    GlobalOptions().AutoSave = 1;
    GlobalOptions().AutoSaveTick = 10;
    profile = std::make_unique<Profile>(root + "config/");
    list = std::make_unique<FONT_LIST>();
    list->SetProfile(profile.get(), "Werkal 5\\Autosave");
    list->SetClock(&Tick);
    for (int32_t i = 0; i < kFonts; i++) {
      FONT* font = new FONT(1);
      GLYPH* g = new GLYPH(1);
      g->SetName("a", 0);
      font->AddGlyph(g, 0);
      font->modified = 0;
      list->Add(font, nullptr);
    }
  }
  ~Setup() {
    list.reset();
    std::error_code error;
    std::filesystem::remove_all(root, error);
  }
};

void BM_ReloadWithEviction(benchmark::State& state) {
  Setup s;
  // The parked fonts are the oldest; reloading them in order always finds
  // the next one parked.
  int32_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(s.list->GetFont(next));
    next = (next + 1) % kFonts;
  }
}
BENCHMARK(BM_ReloadWithEviction)->Unit(benchmark::kMillisecond);

void BM_AutosaveTick(benchmark::State& state) {
  Setup s;
  const int32_t due = int32_t(state.range(0));
  // The due fonts are loaded ones, modified.
  for (int32_t k = 0; k < due; k++) s.list->GetFont(kFonts - 1 - k)->modified = 1;
  g_ms += 600 * 1000;
  for (auto _ : state) {
    state.PauseTiming();
    for (int32_t i = 0; i < kFonts; i++) s.list->entries[size_t(i)]->stamp = s.list->Now();
    for (int32_t k = 0; k < due; k++) s.list->entries[size_t(kFonts - 1 - k)]->stamp = 0;
    state.ResumeTiming();
    s.list->AutosaveTick();
  }
}
BENCHMARK(BM_AutosaveTick)->Arg(0)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace
