// Outline approximation: point runs fitted by cubics, node ranges replaced
// by fitted curves, and the incremental stroke fitter.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "model/outline/contour.h"
#include "outline/fitting/approximation.h"

namespace {

// Collects only the curves passed to Curve; every other iterator callback is ignored, so the tests
// see only the fitted cubics.
class CURVE_SINK : public CONTOUR_ITERATOR {
 public:
  std::vector<CURVE> curves;
  void Begin() override {}
  void MoveTo(const __POINT<int32_t, int32_t>*, uint16_t) override {}
  void Spline(const SHORTSPLINE*, int32_t) override {}
  void Curve(const CURVE* c) override { curves.push_back(*c); }
  void Segment(const VECTOR*) override {}
  void LineTo(const __POINT<int32_t, int32_t>*) override {}
  void ClosePath() override {}
  void End() override {}
};

using P = __POINT<int32_t, int32_t>;

TEST(FitPointRun, TwoPointsGiveOneThirdHandles) {
  const FIT_DPOINT pts[2] = {{0, 0}, {300, 0}};
  CURVE_SINK sink;
  // With both end tangents (0, 1) and a chord of 300, each handle lies a third of the chord, 100
  // units, along its tangent: (0, 100) and (300, 100).
  FitPointRange(pts, 0, 1, FIT_DPOINT(0, 1), FIT_DPOINT(0, 1), 30, &sink);
  ASSERT_EQ(sink.curves.size(), 1u);
  EXPECT_EQ(sink.curves[0], CURVE(P(0, 0), P(0, 100), P(300, 100), P(300, 0)));
}

TEST(FitPointRun, CollinearRunFallsBackToThirds) {
  const FIT_DPOINT pts[4] = {{0, 0}, {100, 0}, {200, 0}, {300, 0}};
  CURVE_SINK sink;
  // Points on a line give no curvature to fit, so the handles fall at thirds of the chord: x = 100
  // and x = 200.
  FitPointRun(pts, 4, 30, &sink);
  ASSERT_EQ(sink.curves.size(), 1u);
  EXPECT_EQ(sink.curves[0], CURVE(P(0, 0), P(100, 0), P(200, 0), P(300, 0)));
}

// Coincident points have no chord: the fit reports nothing rather than a
// curve of NaN parameters, and a run that only repeats points inside stays
// finite.
TEST(FitPointRun, CoincidentPointsGiveNothingOrALine) {
  struct Case {
    const char* name;
    std::vector<FIT_DPOINT> pts;
    size_t curves;
  };
  const Case cases[] = {
      {"two equal points", {{5, 5}, {5, 5}}, 0},
      {"three equal points", {{5, 5}, {5, 5}, {5, 5}}, 0},
      {"repeated inner points", {{0, 0}, {0, 0}, {50, 0}, {50, 0}, {100, 0}}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CURVE_SINK sink;
    // Every point of every input lies within ±100, so a handle outside that box would show a fit
    // that has gone astray.
    FitPointRun(c.pts.data(), int32_t(c.pts.size()), 30, &sink);
    ASSERT_EQ(sink.curves.size(), c.curves);
    for (const CURVE& k : sink.curves)
      for (P p : {k.p0, k.p1, k.p2, k.p3}) EXPECT_TRUE(std::abs(p.x) <= 100 && std::abs(p.y) <= 100);
  }
}

TEST(FitPointRun, SplitsJoinSmoothlyAndStayClose) {
  // A half circle of radius 200 in 41 points: one cubic is too far at error 4.
  std::vector<FIT_DPOINT> pts;
  for (int32_t i = 0; i <= 40; i++) {
    const double a = M_PI * i / 40;
    pts.emplace_back(200 * std::cos(a), 200 * std::sin(a));
  }
  CURVE_SINK sink;
  // Error 4 is the largest distance allowed, so the run must be split into more than one cubic.
  FitPointRun(pts.data(), int32_t(pts.size()), 4, &sink);
  ASSERT_GE(sink.curves.size(), 2u);
  for (size_t i = 0; i + 1 < sink.curves.size(); i++) {
    const CURVE& a = sink.curves[i];
    const CURVE& b = sink.curves[i + 1];
    EXPECT_EQ(a.p3, b.p0);
    // The cross product of the incoming and outgoing handle directions, divided by their lengths,
    // is the sine of the angle at the joint; below 0.03, the joint is smooth up to integer
    // rounding.
    const double cross = double(a.p3.x - a.p2.x) * (b.p1.y - b.p0.y) - double(a.p3.y - a.p2.y) * (b.p1.x - b.p0.x);
    const double la = std::hypot(a.p3.x - a.p2.x, a.p3.y - a.p2.y), lb = std::hypot(b.p1.x - b.p0.x, b.p1.y - b.p0.y);
    EXPECT_LT(std::fabs(cross) / (la * lb), 0.03) << i;  // rounding of the handles only
  }
  for (const CURVE& c : sink.curves)
    for (int32_t k = 0; k <= 10; k++) {
      const auto q = c.PointAt(k / 10.0);
      // Eleven samples on each curve stay within 2.5 units of radius 200.
      EXPECT_NEAR(std::hypot(q.x, q.y), 200, 2.5);
    }
}

// Builds a node with the same points in every master; the assertion makes only this helper return
// early if adding the node fails.
void AddNode(CONTOUR& c, uint16_t header, std::initializer_list<SHORTPOINT> pts) {
  NODE_BUFFER b;
  b->Set(c.masterCount, header, nullptr);
  int32_t j = 0;
  for (SHORTPOINT p : pts) {
    for (int32_t m = 0; m < c.masterCount; m++) b->Point(c.masterCount, j, m) = p;
    j++;
  }
  ASSERT_NE(c.AddNode(b.Node()), nullptr);
}

TEST(ApproxIterator, ConnectionAtTheNodeBefore) {
  struct Case {
    const char* name;
    SHORTPOINT lastControl;  // the previous curve's second control point; it ends at (100, 0)
    SHORTPOINT nextControl;  // the new curve's first control point
    uint16_t alignment;
  };
  // The previous curve ends at (100, 0); its last handle and the new curve's first handle decide
  // the alignment stored on node 0 at the join.
  const Case cases[] = {
      {"horizontal and collinear: fixed", {50, 0}, {150, 0}, nFIXED},
      {"sloped and collinear: smooth", {50, -50}, {150, 50}, nSMOOTH},
      {"sloped, new handle of 1 unit: nothing", {50, -50}, {101, 0}, nSHARP},
      {"incoming handle zero: nothing", {100, 0}, {150, 0}, nSHARP},
      {"a corner: nothing", {50, 0}, {100, 50}, nSHARP},
  };
  const SHORTPOINT zero[2] = {};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CONTOUR out(1);
    // Both offsets are zero, so the output is the fitted curves unshifted.
    APPROX_ITERATOR it(&out, zero);
    const CURVE a(P(0, 0), P(0, 50), P(c.lastControl.x, c.lastControl.y), P(100, 0));
    const CURVE b(P(100, 0), P(c.nextControl.x, c.nextControl.y), P(200, 50), P(200, 0));
    it.Curve(&a);
    it.Curve(&b);
    ASSERT_EQ(out.nodeCount, 2);
    EXPECT_EQ(out.GetNode(0)->header & nALIGNMENT, c.alignment);
  }
}

TEST(ApproximateNodes, ReplacesTheRangeInEveryMasterWithOffsets) {
  CONTOUR c(2);
  AddNode(c, nMOVE, {SHORTPOINT(0, 0)});
  for (int32_t i = 1; i <= 8; i++) {
    const double a = M_PI / 2 * i / 8;
    // Eight line nodes follow a quarter circle of radius 300 about (300, 0), from (0, 0) to (300,
    // 300).
    AddNode(c, nLINE, {SHORTPOINT(int32_t(std::lround(300 - 300 * std::cos(a))), int32_t(std::lround(300 * std::sin(a))))});
  }
  const SHORTPOINT offsets[2] = {SHORTPOINT(0, 0), SHORTPOINT(10, 20)};
  // Nodes 0 through 8 are replaced by one curve within error 20, and master 1 takes the same curve
  // moved by its offset (10, 20).
  EXPECT_EQ(ApproximateNodes(&c, 0, offsets, 0, 8, nullptr, nullptr, 20), 1);
  ASSERT_EQ(c.nodeCount, 2);
  const NODE* n = c.GetNode(1);
  EXPECT_TRUE(n->IsType(nCURVE));
  EXPECT_EQ(n->Point(2, 0, 0), SHORTPOINT(300, 300));
  // (300, 300) + (10, 20) = (310, 320).
  EXPECT_EQ(n->Point(2, 0, 1), SHORTPOINT(310, 320));
}

// A range running past its contour's last node stops there: the next
// contour's nodes stay.
TEST(ApproximateNodes, ClampedAtTheContourEnd) {
  CONTOUR c(1);
  AddNode(c, nMOVE, {SHORTPOINT(0, 0)});
  AddNode(c, nLINE, {SHORTPOINT(100, 10)});
  AddNode(c, nLINE, {SHORTPOINT(200, 0)});
  AddNode(c, nMOVE, {SHORTPOINT(500, 500)});
  AddNode(c, nLINE, {SHORTPOINT(600, 500)});
  const SHORTPOINT zero[1] = {};
  // The range 0 to 4 crosses into the second contour at node 3, so only nodes 1 and 2 are fitted,
  // into one curve ending at (200, 0).
  EXPECT_EQ(ApproximateNodes(&c, 0, zero, 0, 4, nullptr, nullptr, 20), 1);
  ASSERT_EQ(c.nodeCount, 4);
  EXPECT_TRUE(c.GetNode(1)->IsType(nCURVE));
  EXPECT_EQ(c.GetNode(1)->Point(1, 0, 0), SHORTPOINT(200, 0));
  EXPECT_TRUE(c.GetNode(2)->IsType(nMOVE));
  EXPECT_EQ(c.GetNode(2)->Point(1, 0, 0), SHORTPOINT(500, 500));
  EXPECT_EQ(c.GetNode(3)->Point(1, 0, 0), SHORTPOINT(600, 500));
  // first >= last and a range of the move node alone change nothing.
  EXPECT_EQ(ApproximateNodes(&c, 0, zero, 3, 3, nullptr, nullptr, 20), 1);
  EXPECT_EQ(c.nodeCount, 4);
}

TEST(StrokeApproximator, ReportsOnlyWhenTheFitFailsOrTheStrokeEnds) {
  CURVE_SINK sink;
  STROKE_APPROXIMATOR s(&sink);
  s.Start(P(0, 0), nullptr, nullptr);
  // Points on a line keep fitting one curve, so nothing is reported while the stroke goes on.
  for (int32_t x = 10; x < 100; x += 10) s.AddPoint(P(x, 0), 0);
  EXPECT_TRUE(sink.curves.empty());
  // The second argument marks the last point; ending the stroke reports the pending curve, which
  // ends at (100, 0).
  s.AddPoint(P(100, 0), 1);
  ASSERT_EQ(sink.curves.size(), 1u);
  EXPECT_EQ(sink.curves[0].p3, P(100, 0));
  // A right-angle turn does not fit one curve: the first is reported at the turn.
  CURVE_SINK turn;
  STROKE_APPROXIMATOR t(&turn);
  t.Start(P(0, 0), nullptr, nullptr);
  for (int32_t x = 20; x <= 200; x += 20) t.AddPoint(P(x, 0), 0);
  // Only the final point carries the end mark, so the last reported curve ends at (200, 200).
  for (int32_t y = 20; y <= 200; y += 20) t.AddPoint(P(200, y), y == 200);
  EXPECT_GE(turn.curves.size(), 2u);
  EXPECT_EQ(turn.curves.back().p3, P(200, 200));
}

}  // namespace
