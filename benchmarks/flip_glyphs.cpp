// Flip Horizontal over 10,000 selected glyphs of a generated font, through
// the font window's per-glyph driver (the command as the menu sends it: the
// "not undoable" question answered Yes, the progress window shown), beside
// fontTools' TransformPen drawing the same outlines into a TTGlyphPen
// (benchmarks/flip_glyphs.py), round after round in one run, the order
// swapped each round. Ours in this thread's processor time, the peer in its
// process's, the outlines read before the timing on both sides.
// Counters: glyphs, ours_ms, peer_ms, peer_over_ours (medians), and each
// side's peak resident size per glyph in KB.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "benchmarks/support/alternate.h"
#include "benchmarks/support/peer_process.h"
#include "benchmarks/support/ring_outline.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/options/options.h"
#include "platform/core/messages.h"
#include "platform/host/host_app.h"
#include "platform/host/mdi.h"
#include "platform/host/message_box.h"
#include "platform/host/modal_script.h"
#include "platform/host/resources.h"
#include "render/view_resources.h"
#include "tests/support/outline_text.h"
#include "views/font/font_chart.h"
#include "views/font/font_frame.h"
#include "views/font/glyph_batch.h"

namespace {

constexpr int32_t kGlyphs = 10000;

// Two or three contours of 40 to 160 nodes each, lines and quadratic runs.
std::string Outlines() {
  std::mt19937 random(20261216);
  auto uniform = [&](int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(random); };
  std::ostringstream out;
  for (int32_t g = 0; g < kGlyphs; g++) {
    out << "glyph g" << g << "\n";
    const int32_t contours = uniform(2, 3);
    for (int32_t c = 0; c < contours; c++) {
      const int32_t m = uniform(20, 80) * 2;
      bench::WriteRingContour(out, uniform, m);
    }
    out << "end\n";
  }
  return out.str();
}

// The program's main frame as far as a font window asks it: the one font.
class MainFrame : public CMDIFrameWnd {
 public:
  FONT* font = nullptr;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override {
    if (message == QVFONT_GET) return wparam == 0 ? reinterpret_cast<LRESULT>(font) : 0;
    if (message >= 2024 && message <= 2107) return 0;  // the program's other notices
    return CMDIFrameWnd::WindowProc(message, wparam, lparam);
  }
};

struct Setup {
  std::string path = std::string(QUORVIN_BINARY_DIR) + "/flip_glyphs.txt";
  std::unique_ptr<VIEW_RESOURCES> resources;
  std::unique_ptr<FONT> font = std::make_unique<FONT>(0);
  MainFrame main;
  FCHART* window = nullptr;

  Setup() {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    StartHost();
    resources = std::make_unique<VIEW_RESOURCES>(&LoadBitmap);
    SetViewResources(resources.get());
    OPTIONS& o = GlobalOptions();
    o.Init();
    o.FontExpanded = 0;
    o.FlipReversesContours = 0;  // the peer keeps the contours' direction too
    const std::string text = Outlines();
    std::ofstream(path) << text;
    std::istringstream in(text);
    ForEachOutlineTextGlyph(in, [&](const std::string& name, const std::vector<std::string>& lines) {
      GLYPH* g = new GLYPH(1);
      g->advance[0] = SHORTPOINT(1000, 0);
      for (const std::string& line : lines) AddOutlineTextNode(*g, line);
      g->SetName(name.c_str(), 0);
      font->glyphs->Append(&g, 1);
    });
    font->info.upm = 1000;
    font->mode = 4;
    font->MapIndexCells();
    main.font = font.get();
    if (!main.LoadFrame(0, WS_OVERLAPPEDWINDOW, nullptr, "Main", RECT{0, 0, 900, 700})) return;
    main.ShowWindow(SW_SHOWNORMAL);
    SetMainWindow(main.GetSafeHwnd());
    window = new FCHART;
    if (!window->Create(nullptr, &main)) {
      window = nullptr;
      return;
    }
    window->SendMessage(QVWINDOW_SETFONT, 0, 0);
    PumpWaitingMessages();
    window->GetChart()->SelectRange(0, kGlyphs - 1);
  }
};

bool RunPeer(const std::string& outlines, double& seconds, long& peakKb, long& count) {
  const std::string command = std::string("'") + QUORVIN_PYTHON + "' '" + QUORVIN_SOURCE_DIR +
                              "/benchmarks/flip_glyphs.py' '" + outlines + "' 2>/dev/null";
  const std::string line = bench::PeerFirstLine(command);
  return std::sscanf(line.c_str(), "%lf %ld %ld", &seconds, &peakKb, &count) == 3;
}

void FlipHorizontalBesideTransformPen(benchmark::State& state) {
  static Setup setup;
  if (setup.window == nullptr) return state.SkipWithError("no font window");
  std::vector<double> oursMs;
  bench::PeerRuns peerRuns;
  long peerCount = 0;
  auto ours = [&] {
    ModalAnswer yes;
    yes.result = IDOK;
    PushModalAnswer(yes);
    const double start = bench::ThreadCpuMs();
    setup.window->SendMessage(WM_COMMAND, ID_BATCH_HMIRROR, 0);
    oursMs.push_back(bench::ThreadCpuMs() - start);
    ClearModalAnswers();
  };
  auto peer = [&](double& seconds, long& peak) { return RunPeer(setup.path, seconds, peak, peerCount); };
  if (!bench::AlternateWithPeer(state, ours, peerRuns, peer, "the peer failed")) return;
  if (!setup.font->modified) return state.SkipWithError("nothing was flipped");
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["glyphs"] = kGlyphs;
  state.counters["peer_glyphs"] = double(peerCount);
  bench::ReportPeerMedians(state, oursMs, peerRuns);
  state.counters["ours_peak_kb_per_glyph"] = double(usage.ru_maxrss) / kGlyphs;
  state.counters["peer_peak_kb_per_glyph"] = peerCount > 0 ? double(peerRuns.peakKb) / double(peerCount) : 0;
}

}  // namespace

BENCHMARK(FlipHorizontalBesideTransformPen)->Iterations(6)->Unit(benchmark::kMillisecond);
