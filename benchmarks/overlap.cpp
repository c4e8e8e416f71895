// Removing overlaps: ours beside booleanOperations' union and FontForge's
// removeOverlap in the same run, on the same outlines.
//
//   bench_overlap: Glyphs/<font>/<case> removes the overlaps of every glyph
//   of C059-Roman (font 0) or DejaVuSans (font 1), as it is (case 0) or with
//   a copy of itself moved by (31, 17) (case 1): each glyph fed into an
//   engine, resolved and its kept set written into a new outline. Counters:
//   p50_us and p99_us, our microseconds per glyph, each glyph's best of
//   three runs in a row, as the peers are timed; cold_p50_us and
//   cold_p99_us, each glyph's best of three passes over all the glyphs (its
//   outline and the engine's code and memory no longer in the caches); the
//   peers' p50 and p99, measured by benchmarks/overlap.py once per font as
//   the best of three runs in a row per glyph from Python (their own call
//   only: building the input and reading the output are outside the clock);
//   faster_peer_over_ours, the faster peer's p50 over ours (runs in a row
//   on both sides).
//   Ellipses: 200 random overlapping ellipses of four cubics in one outline;
//   counters events (first-sweep events) and peak_kb (the engine's pools and
//   lists after resolving, before output, the flattened input included).
//   RandomPolygon/<n>: one polygon of n vertices spread at random over
//   10000 x 10000 units (seeded by n) and joined in random order, so that
//   it crosses itself about n^2 / 9 times; its overlaps removed under the
//   non-zero rule and written into a new outline, beside pyclipper's union
//   of the same polygon under the same rule (benchmarks/overlap.py clipper,
//   a running Python that times its own call), runs alternating one by
//   one, each timed in processor time of its thread. Counters: ours_ms and
//   pyclipper_ms, the medians; splits, the edges the first sweep split
//   (about twice the crossings); ns_per_item, ours over n log2 n plus
//   splits, flat where the cost grows as n log n plus the crossings;
//   pyclipper_over_ours.
#include <benchmark/benchmark.h>

#include "benchmarks/support/percentile.h"
#include "benchmarks/support/script_peer.h"
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "model/iterators/simple_iterator.h"
#include "model/outline/contour.h"
#include "model/outline/node.h"
#include "outline/overlap/overlap.h"
#include "tests/support/outline_text.h"

namespace {

using bench::Percentile;

const char* const kFonts[] = {"/usr/share/fonts/opentype/urw-base35/C059-Roman.otf",
                              "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};

std::string RunPython(const std::string& args) {
  const std::string command = std::string(QUORVIN_PYTHON) + " " + QUORVIN_SOURCE_DIR +
                              "/benchmarks/overlap.py " + args + " 2>/dev/null";
  std::string out;
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  pclose(pipe);
  return out;
}

struct FontData {
  std::vector<std::unique_ptr<CONTOUR>> cases[2];  // as it is, with the moved copy
  std::map<std::string, std::vector<double>> peers;  // "peer case" -> µs per glyph
};

const FontData& Font(int index) {
  static std::unique_ptr<FontData> fonts[2];
  if (fonts[index]) return *fonts[index];
  auto data = std::make_unique<FontData>();
  std::istringstream in(RunPython(std::string("glyphs ") + kFonts[index]));
  std::string line;
  std::vector<std::string> lines;
  while (std::getline(in, line)) {
    if (line.rfind("glyph ", 0) == 0) {
      lines.clear();
    } else if (line == "end") {
      if (lines.empty()) continue;
      auto plain = std::make_unique<CONTOUR>(1), both = std::make_unique<CONTOUR>(1);
      for (const std::string& l : lines) AddOutlineTextNode(*plain, l);
      both->Copy(plain.get());
      for (const std::string& l : lines) AddOutlineTextNode(*both, l, SHORTPOINT(31, 17));
      data->cases[0].push_back(std::move(plain));
      data->cases[1].push_back(std::move(both));
    } else {
      lines.push_back(line);
    }
  }
  std::istringstream peers(RunPython(std::string("peers ") + kFonts[index]));
  while (std::getline(peers, line)) {
    std::istringstream fields(line);
    std::string peer, kind;
    fields >> peer >> kind;
    std::vector<double>& times = data->peers[peer + " " + kind];
    double t;
    while (fields >> t) times.push_back(t);
  }
  fonts[index] = std::move(data);
  return *fonts[index];
}

int32_t RemoveOverlap(const CONTOUR& input, CONTOUR& out) {
  OVERLAP engine;
  engine.Begin();
  input.Iterate(&engine, 0, -1, 0);
  engine.End();
  const int32_t code = engine.RemoveOverlap(0);
  SIMPLE_ITERATOR it(&out);
  engine.Emit(&it, OVERLAP_SET::kept);
  return code;
}

void Glyphs(benchmark::State& state) {
  const int font = int(state.range(0)), kind = int(state.range(1));
  const FontData& data = Font(font);
  const auto& glyphs = data.cases[kind];
  if (glyphs.empty()) {
    state.SkipWithError("no glyphs (python3-fonttools, fonts-urw-base35, fonts-dejavu-core)");
    return;
  }
  auto timed = [&](size_t i) {
    const auto t0 = std::chrono::steady_clock::now();
    CONTOUR out(1);
    benchmark::DoNotOptimize(RemoveOverlap(*glyphs[i], out));
    const auto t1 = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::micro>(t1 - t0).count();
  };
  std::vector<double> best(glyphs.size(), 1e300), cold(glyphs.size(), 1e300);
  for (auto _ : state) {
    for (size_t i = 0; i < glyphs.size(); i++)
      for (int run = 0; run < 3; run++) best[i] = std::min(best[i], timed(i));
    for (int pass = 0; pass < 3; pass++)
      for (size_t i = 0; i < glyphs.size(); i++) cold[i] = std::min(cold[i], timed(i));
  }
  const char* kindName = kind == 0 ? "asis" : "moved";
  state.counters["glyphs"] = double(glyphs.size());
  state.counters["p50_us"] = Percentile(best, 0.5);
  state.counters["p99_us"] = Percentile(best, 0.99);
  state.counters["cold_p50_us"] = Percentile(cold, 0.5);
  state.counters["cold_p99_us"] = Percentile(cold, 0.99);
  double faster = 0.0;
  for (const char* peer : {"booleanOperations", "fontforge"}) {
    const auto found = data.peers.find(std::string(peer) + " " + kindName);
    if (found == data.peers.end() || found->second.empty()) continue;
    const double p50 = Percentile(found->second, 0.5);
    state.counters[std::string(peer) + "_p50_us"] = p50;
    state.counters[std::string(peer) + "_p99_us"] = Percentile(found->second, 0.99);
    faster = faster == 0.0 ? p50 : std::min(faster, p50);
  }
  if (faster > 0.0) state.counters["faster_peer_over_ours"] = faster / Percentile(best, 0.5);
}
// One iteration holds every run: three in a row per glyph, then three
// passes over all the glyphs.
BENCHMARK(Glyphs)
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

std::string Ellipse(double cx, double cy, double rx, double ry) {
  const double k = 0.5523;
  auto p = [](double x, double y) {
    return std::to_string(int(std::lround(x))) + " " + std::to_string(int(std::lround(y)));
  };
  return "M " + p(cx + rx, cy) + "\nC " + p(cx + rx, cy + k * ry) + " " + p(cx + k * rx, cy + ry) + " " +
         p(cx, cy + ry) + "\nC " + p(cx - k * rx, cy + ry) + " " + p(cx - rx, cy + k * ry) + " " +
         p(cx - rx, cy) + "\nC " + p(cx - rx, cy - k * ry) + " " + p(cx - k * rx, cy - ry) + " " +
         p(cx, cy - ry) + "\nC " + p(cx + k * rx, cy - ry) + " " + p(cx + rx, cy - k * ry) + " " +
         p(cx + rx, cy) + "\n";
}

void Ellipses(benchmark::State& state) {
  std::mt19937 random(200);
  std::uniform_real_distribution<double> centre(0, 2000), radius(50, 400);
  CONTOUR input(1);
  for (int i = 0; i < 200; i++) {
    std::istringstream lines(Ellipse(centre(random), centre(random), radius(random), radius(random)));
    std::string line;
    while (std::getline(lines, line)) AddOutlineTextNode(input, line);
  }
  int64_t events = 0, peak = 0;
  for (auto _ : state) {
    OVERLAP engine;
    engine.Begin();
    input.Iterate(&engine, 0, -1, 0);
    engine.End();
    engine.MakeEdges();
    engine.Resolve(0);
    events = engine.eventCount;
    peak = int64_t(engine.edgePool.blockCount + engine.resultPool.blockCount) * 4096 +
           int64_t(engine.allEdges.capacity) * 8 +
           int64_t(engine.events.capacity + engine.events.queued.capacity) * 16 +
           int64_t(engine.secondEvents.capacity + engine.secondEvents.queued.capacity) * 16 +
           int64_t(engine.contourEnds.capacity) * 4 + int64_t(engine.active.capacity) * 8 +
           int64_t(engine.boxes.capacity) * int64_t(sizeof(OLEDGEBOX)) + int64_t(engine.boxSpans.capacity) * 4 +
           int64_t(engine.rings.capacity) * int64_t(sizeof(OLCONTOUR)) +
           int64_t(engine.ringPoints.capacity) * int64_t(sizeof(FLATTEN_SAMPLE)) +
           int64_t(engine.ringsByArea.capacity) * 8 +
           int64_t(engine.flat.capacity) * int64_t(sizeof(FLATTEN_SAMPLE)) +
           int64_t(engine.flatLinks.capacity) * int64_t(sizeof(OVERLAP::OLFLATLINK)) +
           int64_t(engine.flatContours.capacity) * 4 +
           int64_t(engine.chains.capacity) * int64_t(sizeof(OVERLAP::OLCHAIN));
    engine.Output();
    CONTOUR out(1);
    SIMPLE_ITERATOR it(&out);
    engine.Emit(&it, OVERLAP_SET::kept);
    benchmark::DoNotOptimize(out.nodeCount);
  }
  state.counters["events"] = double(events);
  state.counters["peak_kb"] = double(peak) / 1024.0;
}
BENCHMARK(Ellipses)->Unit(benchmark::kMillisecond);

// A Python that answers each polygon sent to it with pyclipper's time.
class ClipperPeer : public bench::ScriptPeer {
 public:
  ClipperPeer()
      : ScriptPeer(QUORVIN_PYTHON, {std::string(QUORVIN_SOURCE_DIR) + "/benchmarks/overlap.py", "clipper"}) {}

  // Microseconds of one union of the polygon; negative when the peer fails.
  double Time(const std::string& polygon) {
    const std::vector<double> reply = Ask(polygon);
    return reply.empty() ? -1.0 : reply[0];
  }
};

double Median(std::vector<double> v) { return Percentile(std::move(v), 0.5); }

// This thread's processor time in milliseconds: on a busy machine it stays
// what the work costs, where the time on the clock grows with the load.
double ThreadCpuMs() {
  timespec t{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

void RandomPolygon(benchmark::State& state) {
  const int n = int(state.range(0));
  std::mt19937 random{uint32_t(n)};
  std::uniform_int_distribution<int> coordinate(0, 9999);
  CONTOUR input(1);
  std::string numbers;
  for (int i = 0; i < n; i++) {
    const int x = coordinate(random), y = coordinate(random);
    AddOutlineTextNode(input, (i == 0 ? "M " : "L ") + std::to_string(x) + " " + std::to_string(y));
    numbers += (i == 0 ? "" : " ") + std::to_string(x) + " " + std::to_string(y);
  }
  ClipperPeer peer;
  const int rounds = n <= 500 ? 9 : 5;
  std::vector<double> ours, theirs;
  int64_t splits = 0;
  for (auto _ : state) {
    for (int round = 0; round < rounds; round++) {
      const double t0 = ThreadCpuMs();
      OVERLAP engine;
      engine.Begin();
      input.Iterate(&engine, 0, -1, 0);
      engine.End();
      const int32_t code = engine.RemoveOverlap(0);
      CONTOUR out(1);
      SIMPLE_ITERATOR it(&out);
      engine.Emit(&it, OVERLAP_SET::kept);
      const double t1 = ThreadCpuMs();
      if (code != OVERLAP_OK) {
        state.SkipWithError("the engine failed");
        return;
      }
      splits = engine.splitCount;
      ours.push_back(t1 - t0);
      const double peerUs = peer.Time(numbers);
      if (peerUs >= 0.0) theirs.push_back(peerUs / 1000.0);
    }
  }
  const double oursMs = Median(ours);
  state.counters["ours_ms"] = oursMs;
  state.counters["splits"] = double(splits);
  state.counters["ns_per_item"] = oursMs * 1e6 / (double(n) * std::log2(double(n)) + double(splits));
  if (!theirs.empty()) {
    state.counters["pyclipper_ms"] = Median(theirs);
    state.counters["pyclipper_over_ours"] = Median(theirs) / oursMs;
  }
}
// One iteration holds every run, ours and the peer's alternating.
BENCHMARK(RandomPolygon)
    ->Arg(125)
    ->Arg(250)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
