// The editor's start and its File commands, each beside its peer measured
// the same way in the same run:
// - first paint: the editor's start (profile, main frame, data files,
//   recovery pass) until its window has painted, beside a plain host frame
//   with the same menu and a status bar shown and painted;
// - a 20,000-glyph two-master font named on the command line, until the
//   window has painted with it open;
// - Open and Revert of that font through the commands (real dialogs
//   answered in advance) timed in turn with ReadFontFile in every round,
//   Save timed in turn with SaveFontFile likewise: the ratios are the
//   commands' overhead;
// - one handover: a later launch's request for the open font, answered.
// In-process, on Qt's offscreen platform unless QT_QPA_PLATFORM names
// another; the process start itself (Qt's start) is the same for both
// sides and not counted.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEvent>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/instance_request.h"
#include "app/main_frame.h"
#include "app/quorvin_app.h"
#include "files/native/vfb_font.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/options/options.h"
#include "platform/host/common_dialogs.h"
#include "platform/host/frame.h"
#include "platform/host/host_app.h"
#include "platform/host/host_window.h"
#include "platform/host/modal_script.h"
#include "platform/host/single_instance.h"
#include "platform/host/status_bar.h"
#include "tests/files/native/rich_font.h"

namespace {

constexpr int32_t kGlyphs = 20000;

// A private home for the editor and the big font, made once.
struct Home {
  std::string root;
  std::string font;
  Home() {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    char pattern[] = "/tmp/quorvin-bench-app-XXXXXX";
    root = ::mkdtemp(pattern);
    for (const char* sub : {"/config", "/data", "/run", "/home"}) std::filesystem::create_directories(root + sub);
    std::filesystem::permissions(root + "/run", std::filesystem::perms::owner_all);
    setenv("HOME", (root + "/home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (root + "/run").c_str(), 1);
    font = root + "/big.vfb";
    auto big = rich_font::Make(2);
    StrAssign(&big->info.font_name, "Big");
    StrAssign(&big->info.full_name, "Big");
    for (int32_t i = big->GlyphCount(); i < kGlyphs; ++i) {
      const std::string name = std::string(1, 'g').append(std::to_string(i));
      GLYPH* glyph = rich_font::OutlineGlyph(2, name.c_str(), 0xE000 + (i % 0x1900), i % 50);
      big->glyphs->Append(&glyph, 1);
    }
    SaveFontFile(font.c_str(), big.get());
    StartHost();
  }
  ~Home() { std::filesystem::remove_all(root); }
};

Home& TheHome() {
  static Home home;
  return home;
}

bool Painted(HWND window) {
  HostWindow* s = GetHostState(window);
  return s != nullptr && s->widget != nullptr && s->widget->isVisible() && s->update.isEmpty();
}

void PumpUntilPainted(HWND window) {
  for (int i = 0; i < 100000 && !Painted(window); ++i) PumpWaitingMessages();
}

// The widgets of destroyed windows go as the running program's event loop
// frees them; pumping alone never delivers deferred deletions, and each
// round would leave its windows behind in the heap.
void FreeClosedWindows() {
  PumpWaitingMessages();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

APP_START Start() {
  APP_START start;
  start.profileFolder = TheHome().root + "/config/Quorvin/";
  start.instanceFolder = TheHome().root + "/run/Quorvin";
  start.registerTypes = false;
  return start;
}

void BM_FirstPaint_HostFrame(benchmark::State& state) {
  TheHome();
  for (auto _ : state) {
    CFrameWnd frame;
    frame.LoadFrame(128, WS_OVERLAPPEDWINDOW, nullptr, "Quorvin Werkal", RECT{0, 0, 1000, 720});
    CStatusBar status;
    status.Create(&frame);
    const UINT indicators[] = {0};
    status.SetIndicators(indicators, 1);
    frame.ShowWindow(SW_SHOW);
    PumpUntilPainted(frame.GetSafeHwnd());
    frame.DestroyWindow();
    PumpWaitingMessages();
  }
}
BENCHMARK(BM_FirstPaint_HostFrame)->Unit(benchmark::kMillisecond);

void StartEditor(benchmark::State& state, bool withFont) {
  TheHome();
  for (auto _ : state) {
    CQuorvinApp app(Start());
    int32_t code = 0;
    std::vector<std::string> arguments;
    if (withFont) arguments.push_back(TheHome().font);
    if (!app.InitInstance(arguments, &code)) {
      state.SkipWithError("the editor did not start");
      return;
    }
    PumpUntilPainted(app.Frame()->GetSafeHwnd());
    if (withFont && app.Fonts().Count() != 1) state.SkipWithError("the font did not open");
    state.PauseTiming();
    app.ExitInstance();
    PumpWaitingMessages();
    state.ResumeTiming();
  }
}

void BM_FirstPaint_Editor(benchmark::State& state) { StartEditor(state, false); }
BENCHMARK(BM_FirstPaint_Editor)->Unit(benchmark::kMillisecond);

void BM_FirstPaint_EditorWithBigFont(benchmark::State& state) { StartEditor(state, true); }
BENCHMARK(BM_FirstPaint_EditorWithBigFont)->Unit(benchmark::kMillisecond);

// The editor running with no font, for the command benchmarks.
struct Running {
  CQuorvinApp app{Start()};
  Running() {
    int32_t code = 0;
    app.InitInstance({}, &code);
  }
  ~Running() { app.ExitInstance(); }
};

// Processor time of this process so far, in milliseconds (user and system,
// page faults included): waiting for a processor on a busy machine is not
// counted, so each side's figure depends on its own work only.
double CpuMs() {
  timespec t{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

template <typename F>
double CpuMsOf(F&& operation) {
  const double start = CpuMs();
  operation();
  return CpuMs() - start;
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t half = values.size() / 2;
  return values.size() % 2 != 0 ? values[half] : (values[half - 1] + values[half]) / 2;
}

// Spread of the samples: standard deviation over mean.
double Variation(const std::vector<double>& values) {
  if (values.size() < 2) return 0;
  double sum = 0, squares = 0;
  for (double v : values) sum += v;
  const double mean = sum / double(values.size());
  for (double v : values) squares += (v - mean) * (v - mean);
  return mean > 0 ? std::sqrt(squares / double(values.size() - 1)) / mean : 0;
}

// Page faults of this process so far (minor and major).
long PageFaults() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt + usage.ru_majflt;
}

// Times the operation into times and its page faults into faults; gives
// the time.
template <typename F>
double Measure(std::vector<double>& times, std::vector<double>& faults, F&& operation) {
  const long before = PageFaults();
  times.push_back(CpuMsOf(operation));
  faults.push_back(double(PageFaults() - before));
  return times.back();
}

// Open and Revert beside the reader, timed in turn within each round so that
// the heap's state and the machine's load fall alike on all of them, in
// processor time; medians over the rounds and ratios of the medians. The
// editor runs with its data files loaded, as the commands read in (the
// glyph-name table makes every glyph's name and Unicode values be checked
// against it while reading). Each command is set beside the reader doing
// the same work in the same memory state:
// - Open, the command with the file dialog answered (the dialog shows the
//   chosen file's font name), reads a font while no other is held, repairs
//   its glyphs and maps its cells, makes the font window showing it, and
//   the event loop runs until that window has painted (what the user waits
//   for): ReadFontFile likewise, and nothing else (read_ms);
// - Revert reads the file again while the edited font is still held, then
//   frees that font and tells the window: ReadFontFile while the font read
//   before is held, then its deletion (reread_ms).
// The reader's side goes first in even rounds and last in odd ones; the
// window's painting after Revert and the closing of the font at the end of
// the round (its window freed as the event loop would) are outside the
// clock. *_faults are the median page faults of each.
void BM_OpenRevertBesideRead(benchmark::State& state) {
  TheHome();
  Running running;
  FMAIN& frame = *running.app.Frame();
  std::vector<double> read, reread, open, revert;
  std::vector<double> readFaults, rereadFaults, openFaults, revertFaults;
  auto readSide = [&] {
    FONT* held = nullptr;
    FONT* again = nullptr;
    double spent = Measure(read, readFaults, [&] { ReadFontFile(TheHome().font.c_str(), &held); });
    spent += Measure(reread, rereadFaults, [&] {
      ReadFontFile(TheHome().font.c_str(), &again);
      delete held;
    });
    delete again;
    return spent;
  };
  for (auto _ : state) {
    const bool readFirst = read.size() % 2 == 0;
    double round = readFirst ? readSide() : 0;
    ModalAnswer answer;
    answer.kind = "file-open";
    answer.result = IDOK;
    answer.values = {{ANSWER_FILE_NAME, TheHome().font}};
    PushModalAnswer(answer);
    round += Measure(open, openFaults, [&] {
      frame.SendMessage(WM_COMMAND, ID_FILE_OPEN, 0);
      PumpWaitingMessages();  // the window the font opened in paints
    });
    FONT* before = running.app.Fonts().GetCurrentFont();
    if (running.app.Fonts().Count() != 1 || before == nullptr) {
      state.SkipWithError("not opened");
      return;
    }
    round += Measure(revert, revertFaults, [&] { frame.SendMessage(WM_COMMAND, ID_FILE_REVERT, 0); });
    if (running.app.Fonts().Count() != 1 || running.app.Fonts().GetCurrentFont() == before) {
      state.SkipWithError("not read again");
      return;
    }
    PumpWaitingMessages();
    frame.CloseFont(0, true, true);
    FreeClosedWindows();
    ClearModalRequests();
    if (!readFirst) round += readSide();
    state.SetIterationTime(round / 1000.0);
  }
  const double readMs = Median(read), rereadMs = Median(reread);
  state.counters["read_ms"] = readMs;
  state.counters["reread_ms"] = rereadMs;
  state.counters["open_ms"] = Median(open);
  state.counters["revert_ms"] = Median(revert);
  state.counters["open_ratio"] = readMs > 0 ? Median(open) / readMs : 0;
  state.counters["revert_ratio"] = rereadMs > 0 ? Median(revert) / rereadMs : 0;
  state.counters["read_cv"] = Variation(read);
  state.counters["open_cv"] = Variation(open);
  state.counters["revert_cv"] = Variation(revert);
  state.counters["read_faults"] = Median(readFaults);
  state.counters["reread_faults"] = Median(rereadFaults);
  state.counters["open_faults"] = Median(openFaults);
  state.counters["revert_faults"] = Median(revertFaults);
}
BENCHMARK(BM_OpenRevertBesideRead)->UseManualTime()->Iterations(21)->Unit(benchmark::kMillisecond);

// Where Open's encoding walk spends its time: after each fresh read of the
// big font, the first pass over the glyph records (a name byte of every
// glyph: touch_ms, or of one glyph per 4 KB page: touch_page_ms), the
// mapping right after such a pass (after_touch_ms), the mapping as Open runs
// it, first after the read (cold_ms), and the same mapping again at once
// (warm_ms). Processor time, medians over the rounds. Nothing is kept from
// one round to the next.
void BM_MapEncodingAfterRead(benchmark::State& state) {
  TheHome();
  std::vector<double> touch, touchPage, afterTouch, cold, warm, unused;
  int64_t pages = 0;
  auto read = [] {
    FONT* font = nullptr;
    ReadFontFile(TheHome().font.c_str(), &font);
    return std::unique_ptr<FONT>(font);
  };
  auto touchNames = [&pages](const FONT& font, bool onePerPage) {
    int64_t sum = 0;
    uintptr_t lastPage = 0;
    for (int32_t i = 0; i < font.GlyphCount(); i++) {
      const GLYPH* glyph = font.glyphs->data[i];
      if (glyph == nullptr) continue;
      const uintptr_t page = reinterpret_cast<uintptr_t>(glyph) >> 12;
      if (onePerPage && page == lastPage) continue;
      lastPage = page;
      sum += glyph->name != nullptr ? glyph->name[0] : 0;
      pages += onePerPage ? 1 : 0;
    }
    benchmark::DoNotOptimize(sum);
  };
  for (auto _ : state) {
    double round = 0;
    {
      auto font = read();
      round += Measure(touchPage, unused, [&] { touchNames(*font, true); });
    }
    {
      auto font = read();
      round += Measure(touch, unused, [&] { touchNames(*font, false); });
      round += Measure(afterTouch, unused, [&] { font->MapEncoding(); });
    }
    {
      auto font = read();
      round += Measure(cold, unused, [&] { font->MapEncoding(); });
      round += Measure(warm, unused, [&] { font->MapEncoding(); });
    }
    state.SetIterationTime(round / 1000.0);
  }
  state.counters["touch_ms"] = Median(touch);
  state.counters["touch_page_ms"] = Median(touchPage);
  state.counters["after_touch_ms"] = Median(afterTouch);
  state.counters["cold_ms"] = Median(cold);
  state.counters["warm_ms"] = Median(warm);
  state.counters["pages"] = double(pages) / double(std::max<size_t>(touchPage.size(), 1));
}
BENCHMARK(BM_MapEncodingAfterRead)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

void BM_SaveFontFile(benchmark::State& state) {
  TheHome();
  FONT* font = nullptr;
  ReadFontFile(TheHome().font.c_str(), &font);
  const std::string copy = TheHome().root + "/saved.vfb";
  for (auto _ : state) SaveFontFile(copy.c_str(), font);
  delete font;
}
BENCHMARK(BM_SaveFontFile)->Unit(benchmark::kMillisecond);

void BM_SaveCommand(benchmark::State& state) {
  TheHome();
  const std::string copy = TheHome().root + "/saved-by-command.vfb";
  std::filesystem::copy_file(TheHome().font, copy, std::filesystem::copy_options::overwrite_existing);
  Running running;
  FMAIN& frame = *running.app.Frame();
  GlobalOptions().Backup = 0;
  frame.OpenFontFile(copy.c_str(), 0);
  FONT* font = running.app.Fonts().GetCurrentFont();
  for (auto _ : state) {
    font->SetModified(1);
    frame.SendMessage(WM_COMMAND, ID_FILE_SAVE, 0);
    if (font->modified != 0) state.SkipWithError("not saved");
  }
}
BENCHMARK(BM_SaveCommand)->Unit(benchmark::kMillisecond);

// Save beside SaveFontFile, timed in turn within each round as Open and
// Revert are: the same font written to the same file (a temporary file,
// flushed, renamed over it), the writer first in even rounds; processor
// time, medians and the ratio of the medians. Backup is off: the .bak copy
// is work the writer does not do.
void BM_SaveBesideWrite(benchmark::State& state) {
  TheHome();
  const std::string copy = TheHome().root + "/saved-in-turn.vfb";
  std::filesystem::copy_file(TheHome().font, copy, std::filesystem::copy_options::overwrite_existing);
  Running running;
  FMAIN& frame = *running.app.Frame();
  const int32_t backup = GlobalOptions().Backup;
  GlobalOptions().Backup = 0;
  frame.OpenFontFile(copy.c_str(), 0);
  FONT* font = running.app.Fonts().GetCurrentFont();
  PumpWaitingMessages();
  std::vector<double> write, save, writeFaults, saveFaults;
  for (auto _ : state) {
    const bool writeFirst = write.size() % 2 == 0;
    auto writeSide = [&] { return Measure(write, writeFaults, [&] { SaveFontFile(copy.c_str(), font); }); };
    double round = writeFirst ? writeSide() : 0;
    font->SetModified(1);
    round += Measure(save, saveFaults, [&] { frame.SendMessage(WM_COMMAND, ID_FILE_SAVE, 0); });
    if (font->modified != 0) {
      state.SkipWithError("not saved");
      break;
    }
    PumpWaitingMessages();  // the window's title repaints
    if (!writeFirst) round += writeSide();
    state.SetIterationTime(round / 1000.0);
  }
  GlobalOptions().Backup = backup;
  const double writeMs = Median(write);
  state.counters["write_ms"] = writeMs;
  state.counters["save_ms"] = Median(save);
  state.counters["save_ratio"] = writeMs > 0 ? Median(save) / writeMs : 0;
  state.counters["write_cv"] = Variation(write);
  state.counters["save_cv"] = Variation(save);
  state.counters["write_faults"] = Median(writeFaults);
  state.counters["save_faults"] = Median(saveFaults);
}
BENCHMARK(BM_SaveBesideWrite)->UseManualTime()->Iterations(21)->Unit(benchmark::kMillisecond);

// A later launch's request for the open font, answered -64 by the frame.
void BM_Handover(benchmark::State& state) {
  TheHome();
  Running running;
  FMAIN& frame = *running.app.Frame();
  const std::string folder = TheHome().root + "/run/bench";
  SingleInstance holder(folder, "quorvin", ::geteuid());
  holder.Claim();
  frame.ServeInstanceRequests(std::make_unique<INSTANCE_SERVER>(holder.ListenerFd(), ::geteuid()));
  frame.OpenFontFile(TheHome().font.c_str(), 0);
  for (auto _ : state) {
    std::vector<int32_t> codes;
    std::atomic<bool> done{false};
    std::thread client([&] {
      SendInstanceRequest(holder.SocketPath(), {TheHome().font}, &codes);
      done = true;
    });
    while (!done) PumpWaitingMessages();
    client.join();
    if (codes != std::vector<int32_t>{-64}) state.SkipWithError("no answer");
  }
  frame.ServeInstanceRequests(nullptr);
}
BENCHMARK(BM_Handover)->Unit(benchmark::kMillisecond);

}  // namespace
