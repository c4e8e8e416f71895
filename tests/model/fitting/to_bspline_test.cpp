#include "model/fitting/to_bspline.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "model/fitting/dcurve.h"
#include "tests/model/geometry/segment_print.h"

namespace {

using IP = __POINT<int32_t, int32_t>;
using DP = __POINT<double, double>;

struct Reported {
  IP point;
  int32_t onCurve;
  bool operator==(const Reported&) const = default;
};

void PrintTo(const Reported& r, std::ostream* os) {
  *os << (r.onCurve ? "on" : "off") << "(" << r.point.x << ", " << r.point.y << ")";
}

// Keeps what it is told, one point at a time and one point per master.
class Recorder : public TO_BSPLINE {
 public:
  std::vector<Reported> points;
  std::vector<std::vector<IP>> masters;  // per report: one point per master
  std::vector<int32_t> masterOnCurve;

  void AddPoint(const IP& p, int32_t onCurve) override { points.push_back({p, onCurve}); }
  void AddPoints(const IP* p, int32_t onCurve, int32_t masterCount) override {
    masters.emplace_back(p, p + masterCount);
    masterOnCurve.push_back(onCurve);
  }
};

Reported On(int32_t x, int32_t y) { return {IP(x, y), 1}; }
Reported Off(int32_t x, int32_t y) { return {IP(x, y), 0}; }

const CURVE kQuadratic(IP(0, 0), IP(20, 40), IP(50, 40), IP(90, 0));
const CURVE kTwo(IP(0, 0), IP(0, 20), IP(20, 40), IP(40, 40));
const CURVE kQuarter(IP(0, 0), IP(0, 552), IP(448, 1000), IP(1000, 1000));
const CURVE kS(IP(0, 0), IP(300, 600), IP(600, -600), IP(900, 0));

std::vector<Reported> Convert(const CURVE& c) {
  Recorder r;
  r.Start(c);
  r.AddCurve(c);
  return r.points;
}

TEST(ToBspline, Examples) {
  EXPECT_EQ(Convert(kQuadratic), (std::vector<Reported>{On(0, 0), Off(30, 60), On(90, 0)}));
  EXPECT_EQ(Convert(kTwo), (std::vector<Reported>{On(0, 0), Off(0, 15), Off(25, 40), On(40, 40)}));
  EXPECT_EQ(Convert(kQuarter),
            (std::vector<Reported>{On(0, 0), Off(0, 138), Off(71, 393), Off(202, 616),
                                   Off(384, 798), Off(607, 929), Off(862, 1000), On(1000, 1000)}));
  std::vector<Reported> s = Convert(kS);
  ASSERT_EQ(s.size(), 12u);
  EXPECT_EQ(s[1], Off(45, 90));
  EXPECT_EQ(s[2], Off(135, 169));
  EXPECT_EQ(s[3], Off(225, 176));
  EXPECT_EQ(s[11], On(900, 0));
}

// Each example is taken by the first fit that passes, in order.
TEST(ToBspline, WhichFitTakesEachExample) {
  Recorder r;
  IP out[10];
  EXPECT_EQ(r.FitOneTo(kQuadratic, out), 1);
  EXPECT_EQ(out[0], IP(30, 60));
  EXPECT_EQ(r.FitOneTo(kTwo, out), 0);
  EXPECT_EQ(r.FitTwoTo(kTwo, out), 1);
  EXPECT_EQ(out[0], IP(0, 15));
  EXPECT_EQ(out[1], IP(25, 40));
  EXPECT_EQ(r.FitOneTo(kQuarter, out), 0);
  EXPECT_EQ(r.FitTwoTo(kQuarter, out), 0);
  EXPECT_EQ(r.FitManyTo(kQuarter, 2, out), 0);
  EXPECT_EQ(r.FitManyTo(kQuarter, 4, out), 0);
  EXPECT_EQ(r.FitManyTo(kQuarter, 6, out), 1);
  for (int32_t n = 2; n < 10; n += 2) EXPECT_EQ(r.FitManyTo(kS, n, out), 0) << n;
  // Ten pieces are taken untested.
  EXPECT_EQ(r.FitManyTo(kS, 10, out), 1);
  EXPECT_TRUE(r.points.empty());
  // The fit of the first step of kTwo fails on an inner control point.
  const IP c = IP(0, 40);  // where the end tangents meet
  EXPECT_EQ(r.CheckPiece(kTwo, 0, 1, DP(0, 0), c, DP(40, 40)), 0);
}

TEST(ToBspline, FitsWithoutOutputOnlyAnswer) {
  Recorder r;
  EXPECT_EQ(r.FitOneTo(kQuadratic, nullptr), 1);
  EXPECT_EQ(r.FitOneTo(kTwo, nullptr), 0);
  EXPECT_EQ(r.FitTwoTo(kTwo, nullptr), 1);
  EXPECT_EQ(r.FitManyTo(kQuarter, 6, nullptr), 1);
  EXPECT_EQ(r.FitManyTo(kS, 10, nullptr), 1);
  EXPECT_EQ(r.FitManyTo(kQuarter, 0, nullptr), 0);
  EXPECT_TRUE(r.points.empty());
  // The plain forms report the control points off-curve, never the end.
  EXPECT_EQ(r.FitMany(kQuarter, 6), 1);
  ASSERT_EQ(r.points.size(), 6u);
  EXPECT_EQ(r.points[0], Off(0, 138));
  EXPECT_EQ(r.points[5], Off(862, 1000));
}

// An odd chain needs a retracted handle: with both handles out it fails at
// once, whatever its length.
TEST(ToBspline, OddChains) {
  Recorder r;
  IP out[11] = {};
  for (int32_t n : {1, 3, 5, 9, 11}) {
    EXPECT_EQ(r.FitManyTo(kQuarter, n, out), 0) << n;
    EXPECT_EQ(out[0], IP()) << n;
  }
  // First handle retracted: factor 1 / n^3 toward P2.
  const CURVE startRetracted(IP(0, 0), IP(0, 0), IP(270, 270), IP(270, 0));
  EXPECT_EQ(r.FitManyTo(startRetracted, 11, out), 1);
  EXPECT_EQ(out[0], IP(0, 0));  // 270 / 1331 rounds to 0
  // Second handle retracted: factor (3 n^2 - 1) / (2 n^3) toward P1.
  const CURVE endRetracted(IP(0, 0), IP(0, 270), IP(270, 0), IP(270, 0));
  EXPECT_EQ(r.FitManyTo(endRetracted, 11, out), 1);
  EXPECT_EQ(out[0], IP(0, 37));  // 270 x 362 / 2662 = 36.7
}

TEST(ToBspline, CheckPieceBoundary) {
  Recorder r;
  const CURVE line(IP(0, 0), IP(30, 0), IP(60, 0), IP(90, 0));  // the quadratic (0,0) (45,0) (90,0)
  struct Case {
    DP a;
    IP c;
    DP b;
    int32_t pass;
  } cases[] = {
      {{0, 0}, {45, 0}, {90, 0}, 1},
      {{1, 1}, {45, 0}, {90, 0}, 1},         // start off by exactly 2.0 (squared)
      {{1, 1.000001}, {45, 0}, {90, 0}, 0},  // just above
      {{0, 0}, {45, 0}, {91, -1}, 1},        // end off by exactly 2.0
      {{0, 0}, {45, 0}, {91.000001, -1}, 0},
      {{0, 0}, {47, 0}, {90, 0}, 1},  // inner differences of 1.0
      {{0, 0}, {48, 0}, {90, 0}, 0},  // inner differences of 2.25
  };
  for (const Case& c : cases)
    EXPECT_EQ(r.CheckPiece(line, 0, 1, c.a, c.c, c.b), c.pass)
        << c.a.x << "," << c.a.y << " " << c.c.x << " " << c.b.x << "," << c.b.y;
  // A part of the curve: (0,0)..(45,0) is the quadratic (0,0) (22.5,0) (45,0).
  EXPECT_EQ(r.CheckPiece(line, 0, 0.5, DP(0, 0), IP(22, 0), DP(45, 0)), 1);
  EXPECT_EQ(r.CheckPiece(line, 0.5, 1, DP(45, 0), IP(67, 0), DP(90, 0)), 1);
  EXPECT_EQ(r.CheckPiece(line, 0.5, 1, DP(45, 0), IP(72, 0), DP(90, 0)), 0);
  // The tolerance is a parameter of the shared test.
  EXPECT_EQ(QuadraticPieceWithin(line, 0, 1, DP(1, 1.2), IP(45, 0), DP(90, 0), 3.0), 1);
  EXPECT_EQ(QuadraticPieceWithin(line, 0, 1, DP(1, 1.2), IP(45, 0), DP(90, 0), 2.0), 0);
}

TEST(ToBspline, DegenerateCubics) {
  // Both handles retracted: the end alone.
  Recorder a;
  a.lastPoint = IP(0, 0);
  a.AddCurve(CURVE(IP(0, 0), IP(0, 0), IP(100, 50), IP(100, 50)));
  EXPECT_EQ(a.points, (std::vector<Reported>{On(100, 50)}));
  // A straight cubic with free handles: the end twice, the first time only
  // when it is not the last point already.
  Recorder b;
  b.lastPoint = IP(0, 0);
  b.AddCurve(CURVE(IP(0, 0), IP(10, 5), IP(60, 30), IP(100, 50)));
  EXPECT_EQ(b.points, (std::vector<Reported>{On(100, 50), On(100, 50)}));
  EXPECT_EQ(b.lastPoint, IP(100, 50));
  b.points.clear();
  b.AddCurve(CURVE(IP(100, 50), IP(100, 50), IP(100, 50), IP(100, 50)));
  EXPECT_EQ(b.points, (std::vector<Reported>{On(100, 50)}));
  // The start is reported when it differs from the last point.
  Recorder c;
  c.lastPoint = IP(5, 5);
  c.AddCurve(kQuadratic);
  EXPECT_EQ(c.points, (std::vector<Reported>{On(0, 0), Off(30, 60), On(90, 0)}));
  EXPECT_EQ(c.lastPoint, IP(90, 0));
  // Out of range: the end alone.
  Recorder d;
  d.lastPoint = IP(0, 0);
  d.AddCurve(CURVE(IP(0, 0), IP(3000000, 0), IP(0, 100), IP(100, 100)));
  EXPECT_EQ(d.points, (std::vector<Reported>{On(100, 100)}));
}

TEST(ToBspline, RetractedHandles) {
  // Within a unit of each other: the second control point, then the end.
  Recorder tiny;
  tiny.lastPoint = IP(0, 0);
  tiny.AddCurve(CURVE(IP(0, 0), IP(0, 0), IP(1, 1), IP(2, 0)));
  EXPECT_EQ(tiny.points, (std::vector<Reported>{Off(1, 1), On(2, 0)}));

  // The half next to the retracted handle stands as one quadratic whose
  // control point lies 0.88 along the half's far handle; the other half is
  // converted on its own. The split point is reported directly, without
  // becoming the last point, so the second half reports it again (the
  // receivers absorb coincident points).
  const CURVE c(IP(0, 0), IP(0, 0), IP(300, 400), IP(600, 0));
  const CURVE left = c.SplitLeft(0.5);
  const CURVE right = c.SplitRight(0.5);
  Recorder whole;
  whole.lastPoint = IP(0, 0);
  whole.AddCurve(c);
  Recorder expected;
  expected.AddPoint(left.p3 + (left.p2 - left.p3).Scaled(0.88), 0);
  expected.AddPoint(left.p3, 1);
  expected.lastPoint = IP(0, 0);
  expected.AddCurve(right);
  EXPECT_EQ(whole.points, expected.points);
  EXPECT_EQ(whole.points[2], whole.points[1]);
  EXPECT_EQ(whole.points.back(), On(600, 0));

  // The mirror image: the left half converted, then the right half's
  // control point 0.88 along its near handle and its end.
  const CURVE m(IP(600, 0), IP(300, 400), IP(0, 0), IP(0, 0));
  Recorder mirrored;
  mirrored.lastPoint = IP(600, 0);
  mirrored.AddCurve(m);
  Recorder expectedMirror;
  expectedMirror.lastPoint = IP(600, 0);
  expectedMirror.AddCurve(m.SplitLeft(0.5));
  const CURVE h = m.SplitRight(0.5);
  expectedMirror.AddPoint(h.p0 + (h.p1 - h.p0).Scaled(0.88), 0);
  expectedMirror.AddPoint(h.p3, 1);
  EXPECT_EQ(mirrored.points, expectedMirror.points);
}

// Drops an on-curve report that repeats the one before it.
std::vector<Reported> WithoutRepeats(const std::vector<Reported>& in) {
  std::vector<Reported> out;
  for (const Reported& r : in)
    if (out.empty() || !(r.onCurve && r == out.back())) out.push_back(r);
  return out;
}

// One master through AddCurves takes the same decisions as AddCurve; only
// the repeated on-curve reports of the single conversion differ.
TEST(ToBspline, OneMasterMatchesTheSingleConversion) {
  std::mt19937 rng(3);
  std::uniform_int_distribution<int32_t> d(-500, 500);
  std::uniform_int_distribution<int32_t> kind(0, 5);
  for (int run = 0; run < 3000; run++) {
    IP p0(d(rng), d(rng)), p1(d(rng), d(rng)), p2(d(rng), d(rng)), p3(d(rng), d(rng));
    switch (kind(rng)) {
      case 0: p1 = p0; break;
      case 1: p2 = p3; break;
      case 2: p1 = p0; p2 = p0 + IP(1, 0); p3 = p0 + IP(1, 1); break;
      case 3: p1 = p0 + (p3 - p0).Scaled(0.25); p2 = p0 + (p3 - p0).Scaled(0.5); break;
      default: break;
    }
    const CURVE c(p0, p1, p2, p3);
    Recorder single;
    single.lastPoint = p0;
    single.AddCurve(c);
    Recorder multi;
    multi.AddCurves(&c, 1);
    std::vector<Reported> got;
    for (size_t k = 0; k < multi.masters.size(); k++)
      got.push_back({multi.masters[k][0], multi.masterOnCurve[k]});
    EXPECT_EQ(got, WithoutRepeats(got));
    EXPECT_EQ(got, WithoutRepeats(single.points)) << ::testing::PrintToString(c);
  }
}

// Several masters get the same number of points: the first fit that every
// master passes.
TEST(ToBspline, MastersShareOneDecision) {
  const CURVE curves[2] = {kQuadratic, kQuarter};
  Recorder r;
  r.AddCurves(curves, 2);
  ASSERT_EQ(r.masters.size(), 7u);
  IP q[10];
  ASSERT_EQ(r.FitManyTo(kQuadratic, 6, q), 1);
  IP k[10];
  ASSERT_EQ(r.FitManyTo(kQuarter, 6, k), 1);
  for (int i = 0; i < 6; i++) {
    EXPECT_EQ(r.masterOnCurve[i], 0);
    EXPECT_EQ(r.masters[i][0], q[i]) << i;
    EXPECT_EQ(r.masters[i][1], k[i]) << i;
  }
  EXPECT_EQ(r.masterOnCurve[6], 1);
  EXPECT_EQ(r.masters[6], (std::vector<IP>{IP(90, 0), IP(1000, 1000)}));
  EXPECT_TRUE(r.points.empty());

  // One master out of range: its end, and every other's, on-curve alone.
  const CURVE far[2] = {kQuadratic, CURVE(IP(0, 0), IP(0, 2100000), IP(5, 5), IP(9, 9))};
  Recorder f;
  f.AddCurves(far, 2);
  ASSERT_EQ(f.masters.size(), 1u);
  EXPECT_EQ(f.masters[0], (std::vector<IP>{IP(90, 0), IP(9, 9)}));

  // Master counts outside 1..16 are refused.
  Recorder none;
  none.AddCurves(curves, 0);
  none.AddCurves(curves, 17);
  EXPECT_TRUE(none.masters.empty());
}

TEST(Dcurve, SubCurveTracesTheSamePoints) {
  const DCURVE c(kS);
  EXPECT_EQ(DCURVE().P2, DP(0, 0));
  for (auto [t0, t1] : {std::pair(0.0, 1.0), std::pair(0.2, 0.7), std::pair(0.9, 0.3)}) {
    DCURVE s = c.SubCurve(t0, t1);
    for (double u : {0.0, 0.25, 0.5, 1.0}) {
      DP want = c.PointAt(t0 + (t1 - t0) * u);
      DP got = s.PointAt(u);
      EXPECT_NEAR(got.x, want.x, 1e-9);
      EXPECT_NEAR(got.y, want.y, 1e-9);
    }
  }
}

}  // namespace
