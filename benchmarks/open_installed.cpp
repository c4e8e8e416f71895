// Open Installed's list filled from 3,000 installed families
// (benchmarks/make_families.py, a private fontconfig file): the dialog
// opened until it has painted, which asks fontconfig for its files, reads
// each file's size and fills the list, beside `fc-list : file family style
// fontformat` run in the same loop on the same fonts: wall-clock ms, one of
// each per round in turn, median against median (target: ours within 2x).
// Runs on Qt's offscreen platform unless QT_QPA_PLATFORM names another.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEvent>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "benchmarks/support/alternate.h"
#include "benchmarks/support/child_process.h"
#include "benchmarks/support/families_host.h"
#include "dialogs/open_installed_dlg.h"

namespace {


// Opens the dialog until it has painted; answers its rows.
size_t OpenInstalled() {
  COpenInstalledDlg dialog(nullptr);
  if (!dialog.Create(COpenInstalledDlg::kTemplate)) std::abort();
  dialog.ShowWindow(SW_SHOW);
  PumpWaitingMessages();
  const size_t rows = dialog.Fonts().size();
  dialog.DestroyWindow();
  return rows;
}

void BM_OpenInstalledBesideFcList(benchmark::State& state) {
  if (!bench::StartWithFamilies()) return state.SkipWithError("the families could not be made");
  std::vector<double> ours, peer;
  size_t rows = 0;
  for (auto _ : state) {
    const bool oursFirst = ours.size() % 2 == 0;
    for (int32_t turn = 0; turn < 2; turn++) {
      const auto start = std::chrono::steady_clock::now();
      if ((turn == 0) == oursFirst) {
        rows = OpenInstalled();
        ours.push_back(bench::WallMs(start));
      } else {
        bench::RunQuietly({"fc-list", ":", "file", "family", "style", "fontformat"});
        peer.push_back(bench::WallMs(start));
      }
    }
    state.PauseTiming();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    state.ResumeTiming();
  }
  const double o = bench::MedianOf(ours), p = bench::MedianOf(peer);
  state.counters["rows"] = double(rows);
  state.counters["ours_ms"] = o;
  state.counters["peer_ms"] = p;
  state.counters["ours_over_peer"] = p > 0 ? o / p : 0;
}
BENCHMARK(BM_OpenInstalledBesideFcList)->Unit(benchmark::kMillisecond)->Iterations(15);

}  // namespace
