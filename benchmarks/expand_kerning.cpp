// Expand Kerning on 200 left and 200 right kerning classes of 20 members
// each, every left class kerned with every right class (16,000,000 glyph
// pairs), with and without a limit of 10,000 pairs, beside fontTools'
// feaLib compiling the same class kerning (the "kern" feature text our
// MakeKernFeature writes for the font). Each side runs in a process of its
// own, so that its peak resident memory is its own; the rounds alternate
// the order (QUORVIN_EXPAND_ROUNDS, 5 by default). Counters: the medians of
// ours_ms, ours_mb (peak resident memory the expansion added), the same
// with the limit (limited_ms, limited_mb), fealib_ms and fealib_mb.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "model/base/strings.h"
#include "model/font/class_flags.h"
#include "model/font/class_kerning.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/layout/kern_feature.h"
#include "model/layout/ot_object.h"

namespace {

constexpr int32_t kClasses = 200, kMembers = 20, kLimit = 10000;

double CpuMs() {
  timespec t{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t h = v.size() / 2;
  return v.empty() ? 0 : v.size() % 2 ? v[h] : (v[h - 1] + v[h]) / 2;
}

// Peak resident memory of this process in megabytes (VmHWM), and its reset.
double PeakMb() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
  return 0;
}
double ResidentMb() {
  std::ifstream in("/proc/self/statm");
  long pages = 0, resident = 0;
  in >> pages >> resident;
  return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

// Glyphs l<i>_<k> and r<i>_<k>, classes _L<i> (left) and _R<i> (right),
// and the pair of every left key with every right key.
std::unique_ptr<FONT> MakeFont() {
  auto font = std::make_unique<FONT>(0);
  for (const char side : {'l', 'r'})
    for (int32_t i = 0; i < kClasses; i++)
      for (int32_t k = 0; k < kMembers; k++) {
        GLYPH* g = new GLYPH(1);
        const std::string name = std::string(1, side) + std::to_string(i) + "_" + std::to_string(k);
        g->SetName(name.c_str(), 0);
        g->advance[0] = SHORTPOINT(500, 0);
        font->glyphs->Append(&g, 1);
      }
  font->InvalidateNameIndex();
  for (const char side : {'l', 'r'})
    for (int32_t i = 0; i < kClasses; i++) {
      std::string text = std::string("_") + char(side - 32) + std::to_string(i) + ":";
      for (int32_t k = 0; k < kMembers; k++)
        text += " " + std::string(1, side) + std::to_string(i) + "_" + std::to_string(k) + (k == 0 ? "'" : "");
      char* copy = StrDup(text.c_str());
      font->classes.Append(&copy, 1);
    }
  EXARRAY<CLASS_KERNING_FLAGS> flags;
  font->GetClassFlags(&flags);
  for (int32_t c = 0; c < 2 * kClasses; c++) (c < kClasses ? flags.data[c].left : flags.data[c].right) = 1;
  font->SetClassFlags(flags);
  font->UpdateGlyphClasses();
  for (int32_t i = 0; i < kClasses; i++)
    for (int32_t j = 0; j < kClasses; j++)
      font->GetGlyph(i * kMembers)->SetKerningPair(kClasses * kMembers + j * kMembers, -(1 + (i * 7 + j) % 90), 0, 0,
                                                   nullptr);
  return font;
}

struct RUN {
  double ms = -1, mb = -1;
};

// The expansion in a child process: its processor time and the peak
// resident memory it added.
RUN OursInChild(const FONT& font, bool limited) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    const double before = ResidentMb();
    ResetPeak();
    const double start = CpuMs();
    std::vector<KERN_PAIR_RECORD> out;
    EXPAND_REPORT report;
    ExpandClassKerning(font, out, limited ? 0x10 : 0, kLimit, nullptr, 0, nullptr, 0, &report);
    const double ms = CpuMs() - start;
    const size_t want = limited ? size_t(kLimit) : size_t(kClasses) * kMembers * kClasses * kMembers;
    double result[2] = {out.size() == want ? ms : -1, std::max(PeakMb() - before, 0.0)};
    (void)!write(fds[1], result, sizeof result);
    _exit(0);
  }
  close(fds[1]);
  double result[2] = {-1, -1};
  const bool got = read(fds[0], result, sizeof result) == ssize_t(sizeof result);
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (!got) return {};
  return {result[0], result[1]};
}

RUN Peer(const std::string& names, const std::string& fea) {
  const std::string command = std::string("'") + QUORVIN_PYTHON + "' '" + QUORVIN_SOURCE_DIR +
                              "/benchmarks/expand_kerning.py' '" + names + "' '" + fea + "' 2>/dev/null";
  std::FILE* p = popen(command.c_str(), "r");
  if (p == nullptr) return {};
  RUN run;
  const int got = std::fscanf(p, "%lf %lf", &run.ms, &run.mb);
  if (pclose(p) != 0 || got != 2) return {};
  return run;
}

void BM_ExpandKerning(benchmark::State& state) {
  std::unique_ptr<FONT> font = MakeFont();
  // The same class kerning as a feature file for feaLib.
  const std::filesystem::path dir = std::filesystem::temp_directory_path();
  const std::string names = (dir / "quorvin-bench-expand.names").string();
  const std::string fea = (dir / "quorvin-bench-expand.fea").string();
  {
    std::ofstream list(names);
    for (int32_t g = 0; g < font->GlyphCount(); g++) list << font->GetGlyph(g)->name << "\n";
    EXARRAY<CLASS_KERNING_FLAGS> flags;
    font->GetClassFlags(&flags);
    std::string text;
    font->WriteFeatureClasses(text);
    std::unique_ptr<OT_FEATURE_INFO> kern = MakeKernFeature(font.get(), &flags, 0, nullptr);
    if (kern == nullptr || kern->text == nullptr) {
      state.SkipWithError("no kern feature");
      return;
    }
    std::ofstream(fea) << "languagesystem DFLT dflt;\n" << text << kern->text;
  }
  const char* text = std::getenv("QUORVIN_EXPAND_ROUNDS");
  const int32_t rounds = std::max(text != nullptr ? std::atoi(text) : 5, 1);
  std::vector<double> oursMs, oursMb, limMs, limMb, peerMs, peerMb;
  for (auto _ : state) {
    for (int32_t round = 0; round < rounds; ++round) {
      for (int32_t turn = 0; turn < 3; ++turn) {
        const int32_t which = (round + turn) % 3;
        if (which == 2) {
          const RUN r = Peer(names, fea);
          if (r.ms < 0) return state.SkipWithError("feaLib failed");
          peerMs.push_back(r.ms);
          peerMb.push_back(r.mb);
        } else {
          const RUN r = OursInChild(*font, which == 1);
          if (r.ms < 0) return state.SkipWithError("the expansion failed");
          (which == 1 ? limMs : oursMs).push_back(r.ms);
          (which == 1 ? limMb : oursMb).push_back(r.mb);
        }
      }
    }
  }
  state.counters["ours_ms"] = Median(oursMs);
  state.counters["ours_mb"] = Median(oursMb);
  state.counters["limited_ms"] = Median(limMs);
  state.counters["limited_mb"] = Median(limMb);
  state.counters["fealib_ms"] = Median(peerMs);
  state.counters["fealib_mb"] = Median(peerMb);
}

BENCHMARK(BM_ExpandKerning)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
