// Simplify Path over every DejaVu Sans glyph beside FontForge's simplify in
// the same run, on the same cubic outlines (quadratic segments raised,
// coordinates rounded; benchmarks/simplify_path.py).
//
//   bench_simplify_path: Font/<mode>: every glyph simplified at mode 1-4
//   (within 2048 units per em / 1000, 500, 300, 200 on both sides, nodes at
//   the extremes kept on both), one pass of ours and one of the peer's in
//   turn, five rounds, the order swapped each round; ours timed in
//   processor time of this thread, the peer's simplify calls in processor
//   time of its thread by the running Python (copying its glyph is outside
//   its clock, as building our input is outside ours). Counters: ours_ms
//   and fontforge_ms, the medians of a whole pass; ours_over_fontforge;
//   nodes_in, the on-curve points of the input; ours_nodes_out and
//   fontforge_nodes_out after; ours_dev_max and ours_dev_mean, and
//   fontforge_dev_max and fontforge_dev_mean, the largest and the mean
//   over every fifth glyph of the two-way distance between the glyph and
//   its result, sampled along both (FontForge's measured by the Python
//   side the same way).
//   ExpandStroke: Expand Stroke 20 units wide (sizes 10 and 10, mitred
//   joins, both sides of every contour, overlaps kept) of every glyph
//   beside FontForge's stroke with a round pen 20 wide, mitred joins and
//   removeoverlap "none", timed the same way. Counters: ours_ms,
//   fontforge_ms (three rounds: the peer's pass takes seconds),
//   ours_over_fontforge, ours_nodes_out,
//   fontforge_nodes_out and fontforge_failed (glyphs its stroke refused).
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "benchmarks/support/alternate.h"
#include "benchmarks/support/script_peer.h"
#include "model/outline/contour.h"
#include "model/outline/node.h"
#include "outline/fitting/simplify_path.h"
#include "outline/stroke/expand_stroke.h"
#include "tests/support/outline_text.h"

namespace {

const char* const kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr int32_t kUnitsPerEm = 2048;
constexpr double kTolerances[5] = {0, 2048 / 1000.0, 2048 / 500.0, 2048 / 300.0, 2048 / 200.0};
constexpr size_t kDeviationEvery = 5;

std::string Script() { return std::string(QUORVIN_SOURCE_DIR) + "/benchmarks/simplify_path.py"; }

std::vector<std::unique_ptr<CONTOUR>> Glyphs() { return bench::ScriptGlyphs(QUORVIN_PYTHON, Script(), kFont); }

// FontForge's simplify in a running Python that times its own calls.
class FontForgePeer : public bench::ScriptPeer {
 public:
  FontForgePeer() : ScriptPeer(QUORVIN_PYTHON, Script(), kFont) {}
};

// On-curve points, a closed contour's last node counted once where it lies
// on its start, as the peer counts them.
int64_t OnCurve(const CONTOUR& g) {
  int64_t count = 0;
  for (int32_t st = 0; st < g.nodeCount;) {
    const int32_t en = g.GetContourEnd(st);
    count += en - st + 1;
    if (en > st && g.GetNode(en)->SamePosition(1, g.GetNode(st))) count--;
    st = en + 1;
  }
  return count;
}

using DP = __POINT<double, double>;

// Points along each contour, 16 per segment, closing lines included;
// contours of a single point (some glyphs hold them, and Simplify Path
// drops them) are left out on both sides.
std::vector<std::vector<DP>> Samples(const CONTOUR& g) {
  std::vector<std::vector<DP>> contours;
  for (int32_t st = 0; st < g.nodeCount;) {
    const int32_t en = g.GetContourEnd(st);
    if (en == st) {  // a lone point: no segment to measure along
      st = en + 1;
      continue;
    }
    std::vector<DP> pts;
    auto at = [&](int32_t i, int32_t j) {
      const SHORTPOINT p = g.GetNode(i)->Point(1, j, 0);
      return DP(p.x, p.y);
    };
    DP cur = at(st, 0);
    pts.push_back(cur);
    auto segment = [&](const DP* c, int32_t count) {
      for (int32_t s = 1; s <= 16; s++) {
        const double t = s / 16.0, u = 1 - t;
        if (count == 1)
          pts.emplace_back(cur.x * u + c[0].x * t, cur.y * u + c[0].y * t);
        else
          pts.emplace_back(u * u * u * cur.x + 3 * t * u * u * c[0].x + 3 * t * t * u * c[1].x + t * t * t * c[2].x,
                           u * u * u * cur.y + 3 * t * u * u * c[0].y + 3 * t * t * u * c[1].y + t * t * t * c[2].y);
      }
      cur = pts.back();
    };
    for (int32_t i = st + 1; i <= en; i++) {
      const NODE* n = g.GetNode(i);
      if (n->Type() == nCURVE) {
        const DP c[3] = {at(i, 1), at(i, 2), at(i, 0)};
        segment(c, 3);
      } else {
        const DP c[1] = {at(i, 0)};
        segment(c, 1);
      }
    }
    const DP start = at(st, 0);
    if (cur.x != start.x || cur.y != start.y) segment(&start, 1);
    contours.push_back(std::move(pts));
    st = en + 1;
  }
  return contours;
}

// The largest distance from every other point of `from` to the nearest
// chord of `to`.
double Farthest(const std::vector<std::vector<DP>>& from, const std::vector<std::vector<DP>>& to) {
  double worst = 0;
  for (const auto& c : from)
    for (size_t k = 0; k < c.size(); k += 2) {
      const DP p = c[k];
      double best = 1e300;
      for (const auto& line : to)
        for (size_t i = 1; i < line.size(); i++) {
          const DP a = line[i - 1], b = line[i];
          const double dx = b.x - a.x, dy = b.y - a.y, rx = p.x - a.x, ry = p.y - a.y;
          const double dd = std::max(dx * dx + dy * dy, 1e-12);
          const double t = std::clamp((rx * dx + ry * dy) / dd, 0.0, 1.0);
          const double ex = rx - t * dx, ey = ry - t * dy;
          best = std::min(best, ex * ex + ey * ey);
        }
      if (best < 1e300) worst = std::max(worst, best);
    }
  return std::sqrt(worst);
}

void Font(benchmark::State& state) {
  static const std::vector<std::unique_ptr<CONTOUR>> glyphs = Glyphs();
  if (glyphs.empty()) {
    state.SkipWithError("no glyphs (python3-fonttools, fonts-dejavu-core)");
    return;
  }
  const int32_t mode = int32_t(state.range(0));
  FontForgePeer peer;
  char tolerance[32];
  std::snprintf(tolerance, sizeof tolerance, "%.6f", kTolerances[mode]);
  int64_t nodesIn = 0, oursOut = 0;
  double peerIn = 0, peerOut = 0;
  std::vector<double> ours, theirs;
  bool failed = false;
  auto oursPass = [&] {
    int64_t out = 0;
    const double t0 = bench::ThreadCpuMs();
    for (const auto& g : glyphs) {
      int32_t error = 0;
      const std::unique_ptr<CONTOUR> r = SimplifyPath(*g, true, true, mode, kUnitsPerEm, 0, &error);
      if (r) out += OnCurve(*r);
      else failed = true;
    }
    ours.push_back(bench::ThreadCpuMs() - t0);
    oursOut = out;
  };
  auto peerPass = [&] {
    const std::vector<double> reply = peer.Ask(tolerance);
    if (reply.size() != 3) return;
    theirs.push_back(reply[0] / 1000.0);
    peerIn = reply[1];
    peerOut = reply[2];
  };
  for (auto _ : state) {
    for (int32_t round = 0; round < 5; round++) {
      if (round % 2 == 0) {
        oursPass();
        peerPass();
      } else {
        peerPass();
        oursPass();
      }
    }
  }
  for (const auto& g : glyphs) nodesIn += OnCurve(*g);
  double devMax = 0, devSum = 0;
  size_t devCount = 0;
  for (size_t i = 0; i < glyphs.size(); i += kDeviationEvery) {
    const std::unique_ptr<CONTOUR> r = SimplifyPath(*glyphs[i], true, true, mode, kUnitsPerEm, 0);
    if (!r) continue;
    const auto src = Samples(*glyphs[i]), fit = Samples(*r);
    const double d = std::max(Farthest(fit, src), Farthest(src, fit));
    devMax = std::max(devMax, d);
    devSum += d;
    devCount++;
  }
  const std::vector<double> peerDev = peer.Ask(std::string("deviation ") + tolerance);
  const double o = bench::MedianOf(ours), p = bench::MedianOf(theirs);
  state.counters["tolerance"] = kTolerances[mode];
  state.counters["ours_ms"] = o;
  state.counters["fontforge_ms"] = p;
  state.counters["ours_over_fontforge"] = p > 0 ? o / p : 0;
  state.counters["nodes_in"] = double(nodesIn);
  state.counters["fontforge_nodes_in"] = peerIn;
  state.counters["ours_nodes_out"] = double(oursOut);
  state.counters["fontforge_nodes_out"] = peerOut;
  state.counters["ours_dev_max"] = devMax;
  state.counters["ours_dev_mean"] = devCount > 0 ? devSum / double(devCount) : 0;
  if (peerDev.size() == 2) {
    state.counters["fontforge_dev_max"] = peerDev[0];
    state.counters["fontforge_dev_mean"] = peerDev[1];
  }
  if (failed) state.SkipWithError("Simplify Path gave no result for a glyph");
}
// One iteration holds the five rounds of each side.
BENCHMARK(Font)->DenseRange(1, 4)->Iterations(1)->Unit(benchmark::kMillisecond);

void ExpandStroke(benchmark::State& state) {
  static const std::vector<std::unique_ptr<CONTOUR>> glyphs = Glyphs();
  if (glyphs.empty()) {
    state.SkipWithError("no glyphs (python3-fonttools, fonts-dejavu-core)");
    return;
  }
  FontForgePeer peer;
  int64_t oursOut = 0;
  double peerOut = 0, peerFailed = 0;
  std::vector<double> ours, theirs;
  auto oursPass = [&] {
    int64_t out = 0;
    const double t0 = bench::ThreadCpuMs();
    for (const auto& g : glyphs) {
      const std::unique_ptr<CONTOUR> r = ExpandStrokeContours(*g, 0, PackStrokeSize(10, 10), 1);
      if (r) out += OnCurve(*r);
    }
    ours.push_back(bench::ThreadCpuMs() - t0);
    oursOut = out;
  };
  auto peerPass = [&] {
    const std::vector<double> reply = peer.Ask("stroke 20");
    if (reply.size() != 3) return;
    theirs.push_back(reply[0] / 1000.0);
    peerOut = reply[1];
    peerFailed = reply[2];
  };
  // Three rounds: the peer's pass takes seconds.
  for (auto _ : state) {
    for (int32_t round = 0; round < 3; round++) {
      if (round % 2 == 0) {
        oursPass();
        peerPass();
      } else {
        peerPass();
        oursPass();
      }
    }
  }
  const double o = bench::MedianOf(ours), p = bench::MedianOf(theirs);
  state.counters["ours_ms"] = o;
  state.counters["fontforge_ms"] = p;
  state.counters["ours_over_fontforge"] = p > 0 ? o / p : 0;
  state.counters["ours_nodes_out"] = double(oursOut);
  state.counters["fontforge_nodes_out"] = peerOut;
  state.counters["fontforge_failed"] = peerFailed;
}
BENCHMARK(ExpandStroke)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
