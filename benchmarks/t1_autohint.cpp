// Autohinting DejaVu Sans through the bridge beside psautohint's own
// command line on the same glyphs, in the same run.
//
// DejaVu Sans is imported once as cubic outlines, its zones measured and
// its stems found. Ours: one CAutoHint of engine 1 over every glyph with an
// outline (one helper process for the batch, as a font write does). The
// peer: the same outlines and hinting values written once into a CFF font
// (benchmarks/t1_autohint.py), hinted by `python3 -m psautohint --no-flex`
// into another file. Both sides start a Python and psautohint; each round
// runs both, the order turning every round (QUORVIN_AUTOHINT_ROUNDS, 5 by
// default), and each figure is the median of its rounds.
//
// Counters: cpu_s (our process and its helper, user and system) and wall_s
// for ours, psautohint_cpu_s and psautohint_wall_s for the peer,
// ours_over_peer in processor time, glyphs.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "formats/truetype/tt_import.h"
#include "formats/type1/t1_autohint.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"

namespace {

const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

double ChildrenCpuS() {
  rusage u{};
  ::getrusage(RUSAGE_CHILDREN, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double SelfCpuS() {
  timespec t{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Runs a program with its output dropped; true when it exits with 0.
bool Run(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  char* env[] = {const_cast<char*>("LC_ALL=C"), const_cast<char*>("PATH=/usr/bin:/bin"), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t child = 0;
  const int r = posix_spawn(&child, args[0], &actions, nullptr, args.data(), env);
  posix_spawn_file_actions_destroy(&actions);
  if (r != 0) return false;
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t h = v.size() / 2;
  return v.size() % 2 ? v[h] : (v[h - 1] + v[h]) / 2;
}

// The imported font, the glyphs with outlines, and the peer's font file.
struct SUBJECT {
  std::unique_ptr<FONT> font;
  std::vector<GLYPH*> glyphs;
  std::string peerFont;
};

SUBJECT* Subject() {
  static SUBJECT* subject = [] {
    auto s = new SUBJECT;
    FONT* raw = nullptr;
    TT_IMPORTER importer(kFont);
    if (importer.ImportFont(&raw, nullptr, TTI_DECOMPOSE | TTI_CONVERT | TTI_REVERSE) != 0) return s;
    s->font.reset(raw);
    FONT* f = raw;
    f->MeasureZones();
    // The standard stems come from hinted glyphs: the own autohinter's
    // hints give them, as after a TrueType import that autohints.
    {
      CAutoHint own(0, f);
      for (int32_t i = 0; i < f->GlyphCount(); i++)
        if (GLYPH* g = f->glyphs->data[i]; g != nullptr && g->nodeCount > 1) own.Run(0, g);
    }
    f->ComputeStandardStems(0, 6, 6, 0);
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "quorvin-bench-autohint";
    std::filesystem::create_directories(folder);
    std::ofstream outlines(folder / "outlines.txt");
    for (int32_t i = 0; i < f->GlyphCount(); i++) {
      GLYPH* g = f->glyphs->data[i];
      if (g == nullptr || g->nodeCount < 2 || g->HasSplineNodes()) continue;
      s->glyphs.push_back(g);
      outlines << "glyph g\n";
      for (int32_t n = 0; n < g->nodeCount; n++) {
        const NODE* node = g->GetNode(n);
        const SHORTPOINT p = node->Point(1, 0, 0);
        if (node->IsType(nMOVE)) {
          outlines << "M " << p.x << " " << p.y << "\n";
        } else if (node->IsType(nCURVE)) {
          const SHORTPOINT a = node->Point(1, 1, 0), b = node->Point(1, 2, 0);
          outlines << "C " << a.x << " " << a.y << " " << b.x << " " << b.y << " " << p.x << " " << p.y << "\n";
        } else {
          outlines << "L " << p.x << " " << p.y << "\n";
        }
      }
      outlines << "end\n";
    }
    outlines.close();
    const AUTOHINT_ZONES z = AutohintZonesOf(f, 0);
    std::ofstream values(folder / "values.txt");
    values << "upm " << f->info.upm << "\nblues";
    for (const auto& [bottom, top] : z.upper) values << " " << bottom << " " << top;
    values << "\notherblues";
    for (const auto& [bottom, top] : z.lower) values << " " << bottom << " " << top;
    values << "\nsnaph";
    for (int32_t v : z.stemSnapH) values << " " << v;
    values << "\nsnapv";
    for (int32_t v : z.stemSnapV) values << " " << v;
    values << "\n";
    values.close();
    const std::string otf = (folder / "peer.otf").string();
    if (Run({QUORVIN_PYTHON, QUORVIN_SOURCE_DIR "/benchmarks/t1_autohint.py", "make", (folder / "outlines.txt").string(),
             (folder / "values.txt").string(), otf}))
      s->peerFont = otf;
    return s;
  }();
  return subject;
}

struct FIGURES {
  double cpu = 0;
  double wall = 0;
};

bool Ours(SUBJECT& s, FIGURES& out) {
  const double cpu0 = SelfCpuS() + ChildrenCpuS();
  const auto wall0 = std::chrono::steady_clock::now();
  bool ok = true;
  {
    CAutoHint hinter(1, s.font.get());
    for (GLYPH* g : s.glyphs) hinter.Run(0, g);
    ok = hinter.HelperFailure().empty();
  }  // the helper ends with the batch
  out.cpu = SelfCpuS() + ChildrenCpuS() - cpu0;
  out.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
  return ok;
}

bool Peer(SUBJECT& s, FIGURES& out) {
  const std::string hinted = s.peerFont + ".hinted.otf";
  const double cpu0 = ChildrenCpuS();
  const auto wall0 = std::chrono::steady_clock::now();
  const bool ok = Run({QUORVIN_PYTHON, "-I", "-m", "psautohint", "--no-flex", "-o", hinted, s.peerFont});
  out.cpu = ChildrenCpuS() - cpu0;
  out.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
  return ok;
}

void BM_AutohintDejaVuSans(benchmark::State& state) {
  SUBJECT* s = Subject();
  if (s->font == nullptr || s->peerFont.empty()) {
    state.SkipWithError("no DejaVu Sans, or the peer's font could not be made");
    return;
  }
  AUTOHINT_BRIDGE_SETTINGS settings;
  settings.python = QUORVIN_PYTHON;
  settings.script = QUORVIN_SOURCE_DIR "/data/helpers/psautohint_bridge.py";
  SetAutohintBridgeSettings(settings);
  const char* text = std::getenv("QUORVIN_AUTOHINT_ROUNDS");
  const int32_t rounds = std::max(text != nullptr ? std::atoi(text) : 5, 1);
  std::vector<double> cpu[2], wall[2];
  for (auto _ : state) {
    for (int32_t round = 0; round < rounds; round++) {
      for (int32_t turn = 0; turn < 2; turn++) {
        const int32_t side = (round + turn) % 2;
        FIGURES f;
        if (!(side == 0 ? Ours(*s, f) : Peer(*s, f))) {
          state.SkipWithError(side == 0 ? "the bridge failed" : "psautohint failed");
          return;
        }
        cpu[side].push_back(f.cpu);
        wall[side].push_back(f.wall);
      }
    }
    state.SetIterationTime(Median(cpu[0]));
  }
  state.counters["cpu_s"] = Median(cpu[0]);
  state.counters["wall_s"] = Median(wall[0]);
  state.counters["psautohint_cpu_s"] = Median(cpu[1]);
  state.counters["psautohint_wall_s"] = Median(wall[1]);
  state.counters["ours_over_peer"] = Median(cpu[1]) > 0 ? Median(cpu[0]) / Median(cpu[1]) : 0;
  state.counters["glyphs"] = double(s->glyphs.size());
}

BENCHMARK(BM_AutohintDejaVuSans)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace
