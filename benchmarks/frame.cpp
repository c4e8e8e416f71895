// The main frame's shape: showing a frame with a menu bar, two toolbars, a
// docked pane, a status bar and two MDI children (created, laid out and
// painted); one full idle update of its menus, toolbars and indicators;
// and a docking-state save and restore through the profile (in memory).
// Runs on Qt's offscreen platform unless QT_QPA_PLATFORM names another.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "platform/core/profile.h"
#include "platform/host/docking.h"
#include "platform/host/host_app.h"
#include "platform/host/mdi.h"
#include "platform/host/status_bar.h"
#include "platform/host/toolbar.h"

namespace {

constexpr UINT kFirstCommand = 40000;
constexpr int kCommands = 40;

void Start() {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  StartHost();
}

// A frame whose map updates every other command.
class Frame : public CMDIFrameWnd {
 protected:
  void OnUpdate(CCmdUI* ui) { ui->Enable((ui->m_nID & 1) == 0); }
  void OnCommand(UINT) {}
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(Frame, CMDIFrameWnd)
  ON_COMMAND_RANGE(kFirstCommand, kFirstCommand + kCommands - 1, OnCommand)
  ON_UPDATE_COMMAND_UI_RANGE(kFirstCommand, kFirstCommand + kCommands - 1, OnUpdate)
END_MESSAGE_MAP()

struct Shape {
  Frame frame;
  CToolBar standard, tools;
  CDockablePane pane;
  CStatusBar status;
  CMDIChildWnd font, glyph;

  Shape() {
    frame.LoadFrame(128, WS_OVERLAPPEDWINDOW, nullptr, "Quorvin", RECT{0, 0, 1024, 768});
    auto popup = std::make_unique<CMenu>();
    for (int k = 0; k < kCommands; ++k) popup->AppendMenu(MF_STRING, kFirstCommand + UINT(k), "Command");
    frame.GetMenu()->AppendPopup("&Test", std::move(popup));
    UINT ids[20];
    for (int k = 0; k < 20; ++k) ids[k] = kFirstCommand + UINT(k);
    standard.Create(&frame, 0xE800);
    standard.SetButtons(ids, 20);
    for (int k = 0; k < 20; ++k) ids[k] = kFirstCommand + 20 + UINT(k);
    tools.Create(&frame, 0xE803);
    tools.SetButtons(ids, 20);
    frame.EnableDocking(CBRS_ALIGN_ANY);
    pane.Create("Glyphs", &frame, 100, CBRS_ALIGN_LEFT, 200);
    status.Create(&frame);
    const UINT indicators[] = {0, kFirstCommand, kFirstCommand + 1};
    status.SetIndicators(indicators, 3);
    frame.ShowWindow(SW_SHOW);
    font.Create("Font", &frame);
    glyph.Create("Glyph", &frame);
    PumpWaitingMessages();
  }
};

void BM_ShowMainFrame(benchmark::State& state) {
  Start();
  for (auto _ : state) {
    Shape shape;
    benchmark::DoNotOptimize(shape.frame.GetSafeHwnd());
    state.PauseTiming();
    shape.frame.DestroyWindow();
    PumpWaitingMessages();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ShowMainFrame)->Unit(benchmark::kMillisecond);

void BM_FullIdleUpdate(benchmark::State& state) {
  Start();
  Shape shape;
  for (auto _ : state) RunIdleUpdate();
}
BENCHMARK(BM_FullIdleUpdate)->Unit(benchmark::kMillisecond);

void BM_DockingStateSaveRestore(benchmark::State& state) {
  Start();
  Shape shape;
  Profile profile("/nonexistent-quorvin-bench/");
  for (auto _ : state) {
    shape.frame.SaveDockingState(profile);
    shape.frame.LoadDockingState(profile);
  }
}
BENCHMARK(BM_DockingStateSaveRestore)->Unit(benchmark::kMillisecond);

}  // namespace
