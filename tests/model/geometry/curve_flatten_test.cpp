#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <utility>
#include <vector>

#include "model/geometry/curve.h"
#include "model/geometry/flatten.h"
#include "model/geometry/rounding.h"
#include "tests/model/geometry/segment_print.h"

namespace {

using IP = __POINT<int32_t, int32_t>;
using DP = __POINT<double, double>;

const CURVE kArch(IP(0, 0), IP(0, 100), IP(100, 100), IP(100, 0));

std::vector<FLATTEN_SAMPLE> Samples(const CURVE& c, int32_t n, int32_t* result = nullptr) {
  FLATTEN_SAMPLE out[kMaxFlattenSteps];
  int32_t count = c.FlattenSamples(out, n);
  if (result) *result = count;
  return std::vector<FLATTEN_SAMPLE>(out, out + (count > 0 ? count : 0));
}

std::vector<IP> Points(const CURVE& c, int32_t n) {
  IP out[kMaxFlattenSteps];
  int32_t count = c.Flatten(out, n);
  return std::vector<IP>(out, out + count);
}

CURVE Offset(const CURVE& c, IP d) { return CURVE(c.p0 + d, c.p1 + d, c.p2 + d, c.p3 + d); }

CURVE Random(std::mt19937& rng, int32_t span, IP origin = IP()) {
  std::uniform_int_distribution<int32_t> d(-span, span);
  auto p = [&] { return IP(origin.x + d(rng), origin.y + d(rng)); };
  IP a = p(), b = p(), c = p(), e = p();
  return CURVE(a, b, c, e);
}

// The step count from the squared legs, as the flattening chooses it, read
// back from a straight curve: its only entry is the end point at step n.
int32_t StepsOfStraight(int32_t leg, int32_t requested) {
  CURVE c(IP(0, 0), IP(leg, 0), IP(2 * leg, 0), IP(3 * leg, 0));
  std::vector<FLATTEN_SAMPLE> s = Samples(c, requested);
  EXPECT_EQ(s.size(), 1u);
  return s.empty() ? -1 : s.back().step;
}

TEST(Flatten, Degenerate) {
  int32_t result = -1;
  // Four coinciding points: the point once, result 0.
  std::vector<FLATTEN_SAMPLE> s = Samples(CURVE(IP(7, 7), IP(7, 7), IP(7, 7), IP(7, 7)), 40, &result);
  EXPECT_EQ(result, 0);
  FLATTEN_SAMPLE raw[kMaxFlattenSteps] = {};
  CURVE(IP(7, 7), IP(7, 7), IP(7, 7), IP(7, 7)).FlattenSamples(raw, 40);
  EXPECT_EQ(raw[0].x, 7);
  EXPECT_EQ(raw[0].y, 7);
  EXPECT_EQ(raw[0].step, 1);
  // L = 1: one entry, the end point.
  s = Samples(CURVE(IP(0, 0), IP(0, 0), IP(1, 0), IP(1, 0)), 40, &result);
  EXPECT_EQ(result, 1);
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(IP(s[0].x, s[0].y), IP(1, 0));
  EXPECT_EQ(s[0].step, 1);
  // A point beyond 2097151: the end point alone.
  CURVE far(IP(0, 0), IP(2097152, 0), IP(100, 100), IP(50, 60));
  EXPECT_EQ(Points(far, 40), std::vector<IP>{IP(50, 60)});
  EXPECT_EQ(Points(CURVE(IP(0, -2097152), IP(0, 0), IP(0, 0), IP(0, 0)), 40), std::vector<IP>{IP(0, 0)});
}

TEST(Flatten, StepCount) {
  struct Case {
    int32_t leg, requested, steps;
  } cases[] = {
      {1, 40, 2},      // L = 3 < 12
      {10, 40, 13},    // L = 300: round(0.75 sqrt(300)) = round(12.99)
      {30, 40, 39},    // L = 2700: round(38.97)
      {31, 40, 40},    // L = 2883 > 2844: the request
      {5, 10, 6},      // L = 75 <= 177: round(6.495)
      {10, 10, 10},    // L = 300 > 177
      {100, 1000, 40}, // at most 40
      {10, 0, 1},      // a request below 1 counts as 1
      {10, -5, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(StepsOfStraight(c.leg, c.requested), c.steps) << c.leg << " " << c.requested;
}

// A single step lands exactly on p3: one entry, or none when p3 is p0.
// Nothing else is written.
TEST(Flatten, OneStep) {
  struct Case {
    CURVE curve;
    int32_t result;
  } cases[] = {
      {kArch, 1},
      {CURVE(IP(0, 0), IP(100, 0), IP(100, 100), IP(0, 0)), 0},
      {CURVE(IP(-2097151, 5), IP(2097151, 9), IP(0, 0), IP(2097151, -2097151)), 1},
  };
  for (const Case& c : cases) {
    FLATTEN_SAMPLE raw[kMaxFlattenSteps];
    for (FLATTEN_SAMPLE& s : raw) s = FLATTEN_SAMPLE{-1, -1, -1};
    EXPECT_EQ(c.curve.FlattenSamples(raw, 1), c.result) << ::testing::PrintToString(c.curve);
    const FLATTEN_SAMPLE first =
        c.result == 1 ? FLATTEN_SAMPLE{c.curve.p3.x, c.curve.p3.y, 1} : FLATTEN_SAMPLE{-1, -1, -1};
    EXPECT_EQ(IP(raw[0].x, raw[0].y), IP(first.x, first.y));
    EXPECT_EQ(raw[0].step, first.step);
    EXPECT_EQ(raw[1].step, -1);
  }
}

TEST(Flatten, StraightCurveKeepsOnlyItsEnd) {
  CURVE c(IP(0, 0), IP(10, 0), IP(20, 0), IP(30, 0));
  int32_t result = 0;
  std::vector<FLATTEN_SAMPLE> s = Samples(c, 40, &result);
  EXPECT_EQ(result, 1);
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(IP(s[0].x, s[0].y), IP(30, 0));
  EXPECT_EQ(s[0].step, 13);
}

TEST(Flatten, Arch) {
  std::vector<FLATTEN_SAMPLE> s = Samples(kArch, 40);
  ASSERT_GE(s.size(), 2u);
  EXPECT_EQ(IP(s.back().x, s.back().y), IP(100, 0));
  EXPECT_EQ(s.back().step, 40);
  IP previous(0, 0);
  int32_t previousStep = 0;
  for (const FLATTEN_SAMPLE& e : s) {
    EXPECT_FALSE(IP(e.x, e.y) == previous);
    EXPECT_GT(e.step, previousStep);
    previous = IP(e.x, e.y);
    previousStep = e.step;
  }
  // The plain variant writes the same points.
  std::vector<IP> p = Points(kArch, 40);
  ASSERT_EQ(p.size(), s.size());
  for (size_t i = 0; i < p.size(); i++) EXPECT_EQ(p[i], IP(s[i].x, s[i].y));
}

TEST(Flatten, ReversalIsATurningPoint) {
  // Along the x axis out to about 46.3 and back to 10: every step is
  // collinear, so only the reversal is kept, then the end.
  std::vector<IP> p = Points(CURVE(IP(0, 0), IP(60, 0), IP(60, 0), IP(10, 0)), 40);
  EXPECT_EQ(p, (std::vector<IP>{IP(46, 0), IP(10, 0)}));
}

TEST(Flatten, ClosedLoop) {
  // A loop back to its start: the end point is still written last.
  std::vector<IP> p = Points(CURVE(IP(0, 0), IP(100, 0), IP(100, 100), IP(0, 0)), 40);
  ASSERT_FALSE(p.empty());
  EXPECT_EQ(p.back(), IP(0, 0));
  EXPECT_GT(p.size(), 3u);
}

// Each entry is the exact position at its step, rounded to nearest with
// halves upward: p0 + floor((f(k) + m / 2) / m) with f(k) = n^3 (B(k/n) - p0)
// as an integer polynomial, m = n^3 (no forward differencing involved). The
// step count n is at least the last entry's step (more when the last steps
// round onto p3); the entries must match for one such n.
bool AtExactPositions(const CURVE& c, const std::vector<FLATTEN_SAMPLE>& s) {
  if (s.empty()) return false;
  __extension__ typedef __int128 W;
  auto axis = [&](int64_t n, int64_t c0, int64_t c1, int64_t c2, int64_t c3, int64_t k) {
    W m = W(n) * n * n;
    W d1 = c1 - c0, d2 = c2 - c1, d3 = c3 - c2, a = d3 - 2 * d2 + d1;
    W f = 3 * d1 * k * n * n + 3 * (d2 - d1) * k * k * n + a * k * k * k + m / 2;
    W q = f / m;
    if (f % m != 0 && f < 0) q -= 1;  // floor
    return int64_t(c0 + q);
  };
  for (int64_t n = s.back().step; n <= kMaxFlattenSteps; n++) {
    bool all = true;
    for (const FLATTEN_SAMPLE& e : s)
      all = all && e.x == axis(n, c.p0.x, c.p1.x, c.p2.x, c.p3.x, e.step) &&
            e.y == axis(n, c.p0.y, c.p1.y, c.p2.y, c.p3.y, e.step);
    if (all) return true;
  }
  return false;
}

TEST(Flatten, EntriesAreTheRoundedCurveAtTheirSteps) {
  std::mt19937 rng(3);
  for (int i = 0; i < 3000; i++) {
    CURVE c = Random(rng, 1 + i * 100);
    std::vector<FLATTEN_SAMPLE> s = Samples(c, 40);
    EXPECT_TRUE(AtExactPositions(c, s)) << ::testing::PrintToString(c);
    EXPECT_EQ(IP(s.back().x, s.back().y), c.p3);
  }
}

// Every step count, from a single step to the most, over curves from a few
// units to the edge of the range: each entry is the exactly rounded curve.
TEST(Flatten, EveryStepCountRoundsExactly) {
  std::mt19937 rng(11);
  const int32_t spans[] = {3, 60, 5000, 2000000};
  for (int32_t n = 1; n <= kMaxFlattenSteps; n++) {
    for (int32_t span : spans) {
      for (int i = 0; i < 40; i++) {
        CURVE c = Random(rng, span);
        std::vector<FLATTEN_SAMPLE> s = Samples(c, n);
        if (s.empty()) continue;
        EXPECT_EQ(IP(s.back().x, s.back().y), c.p3);
        EXPECT_TRUE(AtExactPositions(c, s)) << ::testing::PrintToString(c) << " n " << n;
      }
    }
  }
}

// The flattening as first built: 32-bit unsigned accumulators biased by
// 0x8000, which hold while the curve stays within about 32767 units of p0.
std::vector<FLATTEN_SAMPLE> Flatten32(const CURVE& c, int32_t n) {
  int32_t d1x = c.p1.x - c.p0.x, d1y = c.p1.y - c.p0.y, d2x = c.p2.x - c.p1.x,
          d2y = c.p2.y - c.p1.y, d3x = c.p3.x - c.p2.x, d3y = c.p3.y - c.p2.y;
  int64_t l = int64_t(d1x) * d1x + int64_t(d1y) * d1y + int64_t(d2x) * d2x + int64_t(d2y) * d2y +
              int64_t(d3x) * d3x + int64_t(d3y) * d3y;
  if (l < 2) return {FLATTEN_SAMPLE{c.p3.x, c.p3.y, 1}};
  if (l <= (16 * n * n) / 9) n = l < 12 ? 2 : RoundToInt(0.75 * std::sqrt(double(l)));
  if (n > 40) n = 40;
  uint32_t m = uint32_t(n) * n * n;
  struct Axis {
    uint32_t acc, f1, f2, f3;
  };
  auto make = [&](int32_t d1, int32_t d2, int32_t d3) {
    uint32_t a = uint32_t(d3) - 2 * uint32_t(d2) + uint32_t(d1);
    uint32_t un = uint32_t(n);
    return Axis{m * 0x8000u + m / 2, 3 * un * un * uint32_t(d1) + 3 * un * (uint32_t(d2) - uint32_t(d1)) + a,
                6 * un * (uint32_t(d2) - uint32_t(d1)) + 6 * a, 6 * a};
  };
  Axis x = make(d1x, d2x, d3x), y = make(d1y, d2y, d3y);
  struct Step {
    IP p;
    int32_t step;
    uint32_t ax, ay;
  };
  // Every step's point, then the repeats and the leading p0s dropped.
  std::vector<Step> steps;
  for (int32_t k = 1; k <= n; k++) {
    for (Axis* a : {&x, &y}) {
      a->acc += a->f1;
      a->f1 += a->f2;
      a->f2 += a->f3;
    }
    IP p(int32_t(x.acc / m) - 0x8000 + c.p0.x, int32_t(y.acc / m) - 0x8000 + c.p0.y);
    if (steps.empty() ? p == c.p0 : p == steps.back().p) continue;
    steps.push_back({p, k, x.acc, y.acc});
  }
  if (steps.empty()) return {};
  auto cross = [](IP a, IP b) { return int64_t(a.x) * b.y - int64_t(a.y) * b.x; };
  auto dot = [](IP a, IP b) { return int64_t(a.x) * b.x + int64_t(a.y) * b.y; };
  auto diff = [](uint32_t a, uint32_t b) { return double(int32_t(a - b)); };
  std::vector<FLATTEN_SAMPLE> out;
  Step q{c.p0, 0, m * 0x8000u + m / 2, m * 0x8000u + m / 2};
  for (size_t i = 1; i < steps.size(); i++) {
    const Step& cur = steps[i - 1];
    const Step& next = steps[i];
    IP e = cur.p - q.p, d = next.p - cur.p;
    int64_t turn = int64_t(d.x) * e.y - int64_t(d.y) * e.x;
    double exact = diff(next.ax, cur.ax) * diff(cur.ay, q.ay) - diff(next.ay, cur.ay) * diff(cur.ax, q.ax);
    if ((turn < 0 && exact <= 0) || (turn > 0 && exact >= 0) || dot(d, e) < 0) {
      if (q.step != 0 && cross(q.p - c.p0, cur.p - q.p) != 0) out.push_back({q.p.x, q.p.y, q.step});
      q = cur;
    }
  }
  const Step& last = steps.back();
  if (q.step != 0 && (cross(q.p - c.p0, last.p - q.p) != 0 || dot(q.p - c.p0, last.p - q.p) < 0))
    out.push_back({q.p.x, q.p.y, q.step});
  out.push_back({last.p.x, last.p.y, last.step});
  return out;
}

bool Same(const std::vector<FLATTEN_SAMPLE>& a, const std::vector<FLATTEN_SAMPLE>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); i++)
    if (a[i].x != b[i].x || a[i].y != b[i].y || a[i].step != b[i].step) return false;
  return true;
}

TEST(Flatten, SameAsThirtyTwoBitWithinItsRange) {
  // Every point of these curves lies within 32000 units of p0.
  std::mt19937 rng(5);
  int32_t checked = 0;
  for (int i = 0; i < 20000; i++) {
    int32_t span = (i % 4 == 0) ? 16000 : (i % 4 == 1) ? 200 : (i % 4 == 2) ? 20 : 4;
    CURVE c = Random(rng, span, IP(int32_t(rng() % 4000000) - 2000000, int32_t(rng() % 4000000) - 2000000));
    for (int32_t n : {40, 20, 10, 7}) {
      EXPECT_TRUE(Same(Samples(c, n), Flatten32(c, n))) << ::testing::PrintToString(c) << " n " << n;
      checked++;
    }
  }
  EXPECT_EQ(checked, 80000);
}

TEST(Flatten, FarFromTheFirstPoint) {
  // An arch 400000 units wide far from the origin (inside the range): the
  // result is the arch near the origin moved over, and every entry is the
  // exactly rounded curve. The 32-bit accumulators went wrong here.
  CURVE nearOrigin(IP(0, 0), IP(0, 400000), IP(400000, 400000), IP(400000, 0));
  IP shift(1500000, -1600000);
  CURVE moved = Offset(nearOrigin, shift);
  for (int32_t n : {40, 20, 10}) {
    std::vector<FLATTEN_SAMPLE> a = Samples(nearOrigin, n), b = Samples(moved, n);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); i++) {
      EXPECT_EQ(IP(a[i].x, a[i].y) + shift, IP(b[i].x, b[i].y));
      EXPECT_EQ(a[i].step, b[i].step);
    }
    EXPECT_TRUE(AtExactPositions(moved, b));
    EXPECT_EQ(IP(b.back().x, b.back().y), moved.p3);
    // The old walk held only about 32767 units at 40 steps (more at fewer).
    if (n == 40) {
      EXPECT_FALSE(Same(b, Flatten32(moved, n)));
    }
  }
  // Random curves spanning most of the range.
  std::mt19937 rng(9);
  for (int i = 0; i < 500; i++) {
    CURVE c = Random(rng, 1000000);
    std::vector<FLATTEN_SAMPLE> s = Samples(c, 40);
    EXPECT_EQ(IP(s.back().x, s.back().y), c.p3);
    EXPECT_TRUE(AtExactPositions(c, s)) << ::testing::PrintToString(c);
  }
}

TEST(FlattenCubic, DoubleHandles) {
  // The arch from offset handles: the same points as the integer walk.
  IP out[kMaxFlattenSteps];
  int32_t count = FlattenCubic(out, IP(0, 0), DP(0, 100), DP(0, 100), IP(100, 0), 40);
  EXPECT_EQ(std::vector<IP>(out, out + count), Points(kArch, 40));
  // Degenerate and out-of-range input: the end point alone.
  EXPECT_EQ(FlattenCubic(out, IP(5, 5), DP(0.2, 0), DP(0.3, 0), IP(5, 5), 40), 0);
  EXPECT_EQ(out[0], IP(5, 5));
  EXPECT_EQ(FlattenCubic(out, IP(0, 0), DP(2097152, 0), DP(0, 0), IP(1, 1), 40), 1);
  EXPECT_EQ(out[0], IP(1, 1));
  EXPECT_EQ(FlattenCubic(out, IP(0, 0), DP(1e300, 0), DP(0, 0), IP(1, 1), 40), 1);
  EXPECT_EQ(out[0], IP(1, 1));
  // Fractional handles: every point lies within half a unit of the curve
  // at some step, in order, and the last is the end point.
  std::mt19937 rng(4);
  std::uniform_real_distribution<double> h(-300, 300);
  for (int i = 0; i < 500; i++) {
    IP s(int32_t(rng() % 2000) - 1000, int32_t(rng() % 2000) - 1000);
    IP e(int32_t(rng() % 2000) - 1000, int32_t(rng() % 2000) - 1000);
    DP h0(h(rng), h(rng)), h1(h(rng), h(rng));
    count = FlattenCubic(out, s, h0, h1, e, 40);
    ASSERT_GE(count, 1);
    EXPECT_EQ(out[count - 1], e);
    auto at = [&](double t) {
      double u = 1 - t;
      return DP(u * u * u * s.x + 3 * t * u * u * (s.x + h0.x) + 3 * t * t * u * (e.x + h1.x) + t * t * t * e.x,
                u * u * u * s.y + 3 * t * u * u * (s.y + h0.y) + 3 * t * t * u * (e.y + h1.y) + t * t * t * e.y);
    };
    // Some step count n in 2..40 puts every point, in order, within half a
    // unit of the curve at increasing steps k / n.
    bool matched = false;
    for (int32_t n = 2; n <= kMaxFlattenSteps && !matched; n++) {
      int32_t k = 1, j = 0;
      for (; k <= n && j < count; k++) {
        DP p = at(double(k) / n);
        if (std::fabs(p.x - out[j].x) <= 0.5 + 1e-9 && std::fabs(p.y - out[j].y) <= 0.5 + 1e-9) j++;
      }
      matched = j == count;
    }
    EXPECT_TRUE(matched) << i;
  }
}

}  // namespace
