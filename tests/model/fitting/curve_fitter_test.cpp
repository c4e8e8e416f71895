#include "model/fitting/curve_fitter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "model/fitting/point_fitter.h"
#include "tests/model/geometry/segment_print.h"

namespace {

using IP = __POINT<int32_t, int32_t>;
using DP = __POINT<double, double>;

double Dot(const DP& a, const DP& b) { return a.x * b.x + a.y * b.y; }

// The path of a run of points joined by straight lines, by arc length.
struct Polyline {
  std::vector<DP> points;
  std::vector<double> at;  // path position of each point

  explicit Polyline(std::vector<DP> p) : points(std::move(p)) {
    at.push_back(0);
    for (size_t i = 1; i < points.size(); i++)
      at.push_back(at.back() + std::sqrt(points[i - 1].DistanceSquaredD(points[i])));
  }
  double Length() const { return at.back(); }
  DP At(double s) const {
    for (size_t i = 1; i < points.size(); i++)
      if (s <= at[i] && at[i] > at[i - 1])
        return points[i - 1] + (points[i] - points[i - 1]) * ((s - at[i - 1]) / (at[i] - at[i - 1]));
    return points.back();
  }
};

DP Bezier(const DP& p0, const DP& p1, const DP& p2, const DP& p3, double u) {
  double v = 1 - u;
  return p0 * (v * v * v) + p1 * (3 * u * v * v) + p2 * (3 * u * u * v) + p3 * (u * u * u);
}

// 5040 times the integral over u of u (1 - u) |C(u) - P(uL)|^2, by
// Simpson's rule on a fine grid: the measure the fit minimises, computed
// without any of the fitter's closed forms.
double Objective(const Polyline& path, const DP& p0, const DP& p1, const DP& p2, const DP& p3) {
  const int n = 20000;
  const double h = 1.0 / n;
  double sum = 0;
  for (int k = 0; k <= n; k++) {
    double u = k * h;
    DP d = Bezier(p0, p1, p2, p3, u) - path.At(u * path.Length());
    double w = (k == 0 || k == n) ? 1 : (k & 1) ? 4 : 2;
    sum += w * u * (1 - u) * Dot(d, d);
  }
  return 5040 * sum * h / 3;
}

DP ToD(const IP& p) { return DP(p.x, p.y); }

void ExpectNear(const DP& got, const DP& want, double tolerance) {
  EXPECT_NEAR(got.x, want.x, tolerance) << "x";
  EXPECT_NEAR(got.y, want.y, tolerance) << "y";
}

TEST(PointFitter, WorkedExamples) {
  struct Case {
    std::vector<DP> points;
    IP t1, t2;
    DP startHandle, endHandle;
    CURVE curve;
    double error;
  } cases[] = {
      {{{0, 0}, {150, 0}, {300, 0}}, {0, 0}, {0, 0}, {100, 0}, {-100, 0},
       CURVE(IP(0, 0), IP(100, 0), IP(200, 0), IP(300, 0)), 0},
      {{{0, 0}, {100, 0}, {100, 100}}, {0, 0}, {0, 0}, {86.8056, -20.1389}, {20.1389, -86.8056},
       CURVE(IP(0, 0), IP(87, -20), IP(120, 13), IP(100, 100)), 37190},
      {{{0, 0}, {100, 0}, {100, 100}}, {1, 0}, {0, -1}, {102.9167, 0}, {0, -102.9167},
       CURVE(IP(0, 0), IP(103, 0), IP(100, -3), IP(100, 100)), 63470},
  };
  for (const Case& c : cases) {
    POINT_FITTER fitter;
    fitter.Begin(c.points[0]);
    for (size_t i = 1; i < c.points.size(); i++) fitter.LineTo(c.points[i]);
    EXPECT_EQ(fitter.pointCount, int32_t(c.points.size() - 1));
    EXPECT_EQ(fitter.GetCurve(c.t1, c.t2), c.curve);
    ExpectNear(fitter.startHandle, c.startHandle, 0.001);
    ExpectNear(fitter.endHandle, c.endHandle, 0.001);
    EXPECT_NEAR(fitter.error, c.error, 0.001);
    EXPECT_EQ(fitter.fitted, 1);
    EXPECT_EQ(fitter.fitLength, fitter.length);
  }
}

// The unrounded handles minimise the objective: moving either handle in
// any direction makes the fit worse. With a tangent prescribed, the handle
// stays on its line and only its length is free.
TEST(CurveFitter, HandlesMinimiseTheWeightedDeviation) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> coordinate(-400, 400);
  const IP tangents[][2] = {{{0, 0}, {0, 0}}, {{3, 1}, {0, 0}}, {{0, 0}, {-1, 2}}, {{1, 0}, {0, 1}}};
  for (int run = 0; run < 8; run++) {
    std::vector<DP> points;
    for (int k = 0; k < 3 + run; k++) points.push_back(DP(coordinate(rng), coordinate(rng)));
    Polyline path(points);
    for (const auto& t : tangents) {
      CURVE_FITTER fitter;
      fitter.Begin(points[0]);
      for (size_t i = 1; i < points.size(); i++) fitter.LineTo(points[i]);
      fitter.Fit(t[0], t[1]);
      const DP s = fitter.start, e = fitter.end;
      auto objective = [&](const DP& h0, const DP& h1) {
        return Objective(path, s, s + h0, e + h1, e);
      };
      const double best = objective(fitter.startHandle, fitter.endHandle);
      const DP moves[] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
      for (const DP& m : moves) {
        DP m0 = (t[0].x || t[0].y) ? ToD(t[0]) * (Dot(m, ToD(t[0])) / Dot(ToD(t[0]), ToD(t[0]))) : m;
        DP m1 = (t[1].x || t[1].y) ? ToD(t[1]) * (Dot(m, ToD(t[1])) / Dot(ToD(t[1]), ToD(t[1]))) : m;
        if (Dot(m0, m0) > 0) {
          EXPECT_GT(objective(fitter.startHandle + m0, fitter.endHandle), best);
        }
        if (Dot(m1, m1) > 0) {
          EXPECT_GT(objective(fitter.startHandle, fitter.endHandle + m1), best);
        }
      }
      // A prescribed direction is kept, in either sense.
      if (t[0].x || t[0].y) {
        EXPECT_NEAR(fitter.startHandle.x * t[0].y - fitter.startHandle.y * t[0].x, 0, 1e-9);
      }
      if (t[1].x || t[1].y) {
        EXPECT_NEAR(fitter.endHandle.x * t[1].y - fitter.endHandle.y * t[1].x, 0, 1e-9);
      }
    }
  }
}

// The error is measured on the rounded curve, and equals the objective
// computed independently.
TEST(PointFitter, ErrorIsTheDeviationOfTheRoundedCurve) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> coordinate(-300, 300);
  for (int run = 0; run < 10; run++) {
    std::vector<DP> points;
    for (int k = 0; k < 2 + run; k++) points.push_back(DP(coordinate(rng), coordinate(rng)));
    POINT_FITTER fitter;
    fitter.Begin(points[0]);
    for (size_t i = 1; i < points.size(); i++) fitter.LineTo(points[i]);
    IP t1 = run % 2 ? IP(1, 1) : IP(0, 0);
    CURVE c = fitter.GetCurve(t1, IP(0, 0));
    double want = Objective(Polyline(points), ToD(c.p0), ToD(c.p1), ToD(c.p2), ToD(c.p3));
    EXPECT_NEAR(fitter.error, want, 1e-6 * want + 0.01) << run;
  }
  // A straight path is exactly the cubic with handles at its thirds, which
  // are not whole units: the rounded curve deviates a little.
  POINT_FITTER line;
  line.Begin(DP(0, 0));
  line.LineTo(DP(100, 0));
  EXPECT_EQ(line.GetCurve(IP(), IP()), CURVE(IP(0, 0), IP(33, 0), IP(67, 0), IP(100, 0)));
  EXPECT_GT(line.error, 0);
  EXPECT_NEAR(line.error, Objective(Polyline({{0, 0}, {100, 0}}), {0, 0}, {33, 0}, {67, 0}, {100, 0}),
              1e-6);
}

TEST(CurveFitter, OneCubicComesBack) {
  const CURVE curves[] = {
      CURVE(IP(0, 0), IP(0, 552), IP(448, 1000), IP(1000, 1000)),
      CURVE(IP(10, -20), IP(300, 600), IP(600, -600), IP(900, 0)),
      CURVE(IP(0, 0), IP(0, 0), IP(50, 80), IP(100, 0)),
  };
  for (const CURVE& c : curves) {
    CURVE_FITTER fitter(c);
    fitter.AddCurve(c);
    EXPECT_EQ(fitter.GetCurve(IP(), IP()), c);
    ExpectNear(fitter.startHandle, ToD(c.p1 - c.p0), 1e-6);
    ExpectNear(fitter.endHandle, ToD(c.p2 - c.p3), 1e-6);
    EXPECT_EQ(fitter.GetCurve(c.StartDirection(), c.EndDirection()), c);
  }
}

TEST(CurveFitter, PathOfLengthZero) {
  CURVE_FITTER fitter;
  fitter.Begin(DP(10.4, 20.6));
  EXPECT_EQ(fitter.GetCurve(IP(1, 0), IP(0, 1)), CURVE(IP(10, 21), IP(10, 21), IP(10, 21), IP(10, 21)));
  EXPECT_EQ(fitter.fitted, 1);
  // Pieces of zero extent add nothing.
  fitter.LineTo(DP(10.4, 20.6));
  fitter.AddCurve(CURVE(IP(5, 5), IP(5, 5), IP(5, 5), IP(5, 5)));
  for (const DP& m : fitter.moments) EXPECT_EQ(m, DP(0, 0));
  EXPECT_EQ(fitter.length, 0.0);

  POINT_FITTER points;
  points.Begin(DP(3, 4));
  points.error = 99;
  points.startHandle = DP(7, 7);
  points.fitted = 0;
  EXPECT_EQ(points.GetCurve(IP(), IP()), CURVE(IP(3, 4), IP(3, 4), IP(3, 4), IP(3, 4)));
  EXPECT_EQ(points.error, 0.0);
  EXPECT_EQ(points.fitLength, 0.0);
  // The handles and the fitted mark are left alone.
  EXPECT_EQ(points.startHandle, DP(7, 7));
  EXPECT_EQ(points.fitted, 0);
}

// Positions need not increase: a piece taken back over the same interval
// cancels the one that went forward.
TEST(CurveFitter, ReversedIntervalCountsWithItsSign) {
  // Each moment cancels to within rounding of what the first piece added.
  auto expectCancelled = [](CURVE_FITTER& fitter, auto forward, auto back) {
    fitter.Begin(DP(0, 0));
    forward();
    DP added[5];
    for (int i = 0; i < 5; i++) added[i] = fitter.moments[i];
    back();
    for (int i = 0; i < 5; i++) {
      EXPECT_GT(std::abs(added[i].x) + std::abs(added[i].y), 1.0) << i;
      EXPECT_NEAR(fitter.moments[i].x, 0, 1e-12 * std::abs(added[i].x) + 1e-12) << i;
      EXPECT_NEAR(fitter.moments[i].y, 0, 1e-12 * std::abs(added[i].y) + 1e-12) << i;
    }
  };
  CURVE_FITTER fitter;
  expectCancelled(fitter, [&] { fitter.LineToAt(10, DP(30, 40)); },
                  [&] { fitter.LineToAt(0, DP(0, 0)); });
  EXPECT_EQ(fitter.length, 0.0);
  const CURVE c(IP(0, 0), IP(10, 50), IP(60, 50), IP(70, 0));
  expectCancelled(fitter, [&] { fitter.CurveAt(5, c); },
                  [&] { fitter.CurveAt(0, CURVE(c.p3, c.p2, c.p1, c.p0)); });
}

// Vectors and curves start at their own first point, not at the end of
// the path so far; the positions follow their lengths.
TEST(CurveFitter, PiecesStartAtTheirOwnPoints) {
  CURVE_FITTER a;
  a.Begin(DP(0, 0));
  a.AddVector(VECTOR(IP(0, 0), IP(30, 40)));
  EXPECT_EQ(a.length, 50.0);
  EXPECT_EQ(a.end, DP(30, 40));
  CURVE_FITTER b;
  b.Begin(DP(0, 0));
  b.LineTo(DP(30, 40));
  for (int i = 0; i < 5; i++) EXPECT_EQ(a.moments[i], b.moments[i]);
  // A vector that starts elsewhere counts from its own start.
  a.AddVector(VECTOR(IP(100, 0), IP(100, 10)));
  b.LineToAt(60, DP(100, 10));
  EXPECT_EQ(a.length, 60.0);
  EXPECT_NE(a.moments[0], b.moments[0]);

  const CURVE c(IP(0, 0), IP(0, 100), IP(100, 100), IP(100, 0));
  CURVE_FITTER f;
  f.Begin(DP(0, 0));
  f.AddCurve(c);
  EXPECT_DOUBLE_EQ(f.length, c.Length(20));
  EXPECT_EQ(f.end, DP(100, 0));
}

TEST(PointFitter, AddVectorAddsBothEnds) {
  POINT_FITTER a;
  a.Begin(DP(0, 0));
  a.AddVector(VECTOR(IP(0, 0), IP(100, 0)));
  a.AddVector(VECTOR(IP(100, 0), IP(100, 100)));
  POINT_FITTER b;
  b.Begin(DP(0, 0));
  b.LineTo(DP(0, 0));
  b.LineTo(DP(100, 0));
  b.LineTo(DP(100, 0));
  b.LineTo(DP(100, 100));
  EXPECT_EQ(a.pointCount, 4);
  EXPECT_EQ(a.GetCurve(IP(), IP()), b.GetCurve(IP(), IP()));
  EXPECT_EQ(a.error, b.error);
  EXPECT_NEAR(a.error, 37190, 0.001);
}

}  // namespace
