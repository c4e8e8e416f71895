// The Options dialog opened on its first page and on the fonts page (whose
// two combo boxes list the installed families) until it has painted, with
// 3,000 installed families (benchmarks/make_families.py, a private
// fontconfig file), beside `fc-list : family` run in the same loop on the
// same families: wall-clock ms, one of each per round in turn, median
// against median. combo_kb is the resident memory the first opening of the
// fonts page added (its two lists). Runs on Qt's offscreen platform unless
// QT_QPA_PLATFORM names another.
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
#include "dialogs/options/options_dlg.h"
#include "model/options/options.h"

namespace {


// Opens the dialog on the page, until it has painted; closes it.
void OpenOptions(int32_t page) {
  CPreferencesDlg dialog(nullptr);
  dialog.m_options = &GlobalOptions();
  dialog.m_requestedPage = page;
  if (!dialog.Create(CPreferencesDlg::kTemplate)) std::abort();
  dialog.ShowWindow(SW_SHOW);
  PumpWaitingMessages();
  dialog.DestroyWindow();
}

void FcList() { bench::RunQuietly({"fc-list", ":", "family"}); }

void OpenBesideFcList(benchmark::State& state, int32_t page) {
  if (!bench::StartWithFamilies()) {
    state.SkipWithError("the families could not be made");
    return;
  }
  static long comboKb = -1;
  if (comboKb < 0 && page == 60458) {
    const long before = bench::CurrentRssKb();
    OpenOptions(page);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    comboKb = bench::CurrentRssKb() - before;
  }
  std::vector<double> ours, peer;
  for (auto _ : state) {
    const bool oursFirst = ours.size() % 2 == 0;
    for (int32_t turn = 0; turn < 2; turn++) {
      const auto start = std::chrono::steady_clock::now();
      if ((turn == 0) == oursFirst) {
        OpenOptions(page);
        ours.push_back(bench::WallMs(start));
      } else {
        FcList();
        peer.push_back(bench::WallMs(start));
      }
    }
    state.PauseTiming();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    state.ResumeTiming();
  }
  const double o = bench::MedianOf(ours), p = bench::MedianOf(peer);
  state.counters["ours_ms"] = o;
  state.counters["peer_ms"] = p;
  state.counters["ours_over_peer"] = p > 0 ? o / p : 0;
  if (page == 60458) state.counters["combo_kb"] = double(comboKb);
}

void BM_OptionsFirstPageBesideFcList(benchmark::State& state) { OpenBesideFcList(state, 60443); }
BENCHMARK(BM_OptionsFirstPageBesideFcList)->Unit(benchmark::kMillisecond)->Iterations(15);

void BM_OptionsFontsPageBesideFcList(benchmark::State& state) { OpenBesideFcList(state, 60458); }
BENCHMARK(BM_OptionsFontsPageBesideFcList)->Unit(benchmark::kMillisecond)->Iterations(15);

}  // namespace
