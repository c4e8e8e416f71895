// One pointer move of a point drag.
//
//   bench_constrain_point: ConstrainPoint/<rule> is the time of one
//   CONTOUR::ConstrainPoint call on a 2,000-node glyph of 16 masters (20
//   closed contours of 100 smooth curve nodes), the drag started once by
//   CONTOUR::MoveNode on a node in the middle of the outline, the pointer
//   cycling through 64 positions around the grabbed point. The rules timed:
//   10 (a point with both handles), 30 (a smooth point on an arc, Alt),
//   23 (a handle turning the opposite one), 26 (a point sliding between its
//   handles), 9 (inside a curve, both ends free) and 29 (a whole segment,
//   Ctrl, which walks the outline's selection).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "model/glyph/glyph.h"
#include "model/glyph/node_move_state.h"
#include "model/glyph/viewport.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int32_t kMasters = 16;

std::unique_ptr<GLYPH> MakeGlyph() {
  auto g = std::make_unique<GLYPH>(kMasters);
  for (int32_t c = 0; c < 20; c++) {
    const double cx = (c % 5) * 600.0 - 1200, cy = (c / 5) * 600.0 - 900;
    auto at = [&](double a, double r, int32_t k) {
      return SHORTPOINT(int32_t(std::lround(cx + r * std::cos(a))) + 3 * k,
                        int32_t(std::lround(cy + r * std::sin(a))) + 2 * k);
    };
    for (int32_t i = 0; i < 100; i++) {
      const double a0 = 2 * kPi * (i - 1) / 99, a1 = 2 * kPi * (i == 99 ? 0 : i) / 99;
      NODE_BUFFER b;
      b->Set(kMasters, i == 0 ? uint16_t(nMOVE | nSMOOTH) : uint16_t(nCURVE | nSMOOTH), nullptr);
      for (int32_t k = 0; k < kMasters; k++) {
        b->Point(kMasters, 0, k) = at(a1, 250, k);
        if (i > 0) {
          b->Point(kMasters, 1, k) = at(a0 + (a1 - a0) / 3, 255, k);
          b->Point(kMasters, 2, k) = at(a0 + 2 * (a1 - a0) / 3, 255, k);
        }
      }
      g->AddNode(b.Node());
    }
  }
  return g;
}

struct Drag {
  int32_t rule;
  int32_t point;
  double t;
  uint16_t flags;
};

void ConstrainPoint(benchmark::State& state) {
  static const Drag drags[] = {{10, 0, 1.0, 0},         {30, 0, 1.0, MOVE_ALT},
                               {23, 2, 1.0, 0},         {26, 0, 1.0, MOVE_SHIFT},
                               {9, 0, 0.5, 0},          {29, 0, 0.5, MOVE_CTRL}};
  const Drag& drag = drags[state.range(0)];
  auto g = MakeGlyph();
  VIEWPORT view(7, nullptr, 0x3, nullptr, 0, 0);
  const int32_t node = 1050;  // inside contour 10
  g->MoveNode(&view, node, drag.point, drag.t, drag.flags | MOVE_INTERACTIVE);
  if (g->constraints == nullptr || g->constraints->rule != drag.rule) {
    state.SkipWithError("the drag did not take the expected rule");
    return;
  }
  const SHORTPOINT grab = g->constraints->grabPoint;
  std::vector<SHORTPOINT> path;
  for (int32_t k = 0; k < 64; k++)
    path.push_back(SHORTPOINT(grab.x + int32_t(std::lround(12 * std::cos(k * 0.7))),
                              grab.y + int32_t(std::lround(12 * std::sin(k * 0.9)))));
  size_t k = 0;
  SHORTPOINT reached;
  for (auto _ : state) {
    g->ConstrainPoint(reached, &view, path[k]);
    benchmark::DoNotOptimize(reached);
    k = (k + 1) % path.size();
  }
  state.SetLabel("rule " + std::to_string(drag.rule));
}
BENCHMARK(ConstrainPoint)->DenseRange(0, 5)->Unit(benchmark::kNanosecond);

}  // namespace
