// Writes the results of the curve geometry for a table of curves, for
// bezier_fonttools.py to compare with fontTools' bezierTools, into the file
// that QUORVIN_GEOMETRY_DUMP names (see tests.cmake).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "model/geometry/curve.h"
#include "model/geometry/spline.h"

namespace {

using IP = __POINT<int32_t, int32_t>;

// Writes the four points as x y pairs, each after a space, so a whole curve stays on the current
// whitespace-separated line.
void Put(FILE* f, const CURVE& c) {
  std::fprintf(f, " %d %d %d %d %d %d %d %d", c.p0.x, c.p0.y, c.p1.x, c.p1.y, c.p2.x, c.p2.y,
               c.p3.x, c.p3.y);
}

// Writes the spline's three points in the same spaced x y form as the curve.
void Put(FILE* f, const SHORTSPLINE& s) {
  std::fprintf(f, " %d %d %d %d %d %d", s.p0.x, s.p0.y, s.p1.x, s.p1.y, s.p2.x, s.p2.y);
}

// The fixed table mixes plain shapes with edge cases: collinear points, a start repeated as the
// first handle, four equal points, mixed signs, and points out at 2097151.
std::vector<CURVE> Curves() {
  std::vector<CURVE> curves = {
      CURVE(IP(0, 0), IP(0, 100), IP(100, 100), IP(100, 0)),
      CURVE(IP(0, 0), IP(10, 0), IP(20, 0), IP(30, 0)),
      CURVE(IP(0, 0), IP(100, 100), IP(0, 100), IP(100, 200)),
      CURVE(IP(0, 0), IP(200, 100), IP(-50, 100), IP(200, 0)),
      CURVE(IP(0, 0), IP(100, 0), IP(100, 100), IP(0, 0)),
      CURVE(IP(0, 0), IP(0, 0), IP(10, 10), IP(20, 0)),
      CURVE(IP(5, 5), IP(5, 5), IP(5, 5), IP(5, 5)),
      CURVE(IP(-3, 7), IP(11, -13), IP(-17, 19), IP(23, -29)),
      CURVE(IP(1800000, -1900000), IP(1800000, -1500000), IP(2097151, -1500000),
            IP(2097151, -1900000)),
  };
  // The fixed seed gives the same table on every run. That is 120 random curves per span, 600 in
  // all, each coordinate uniform in [-span, span], making 609 curves with the table.
  std::mt19937 rng(2024);
  for (int32_t span : {10, 100, 1000, 30000, 1000000}) {
    std::uniform_int_distribution<int32_t> d(-span, span);
    for (int i = 0; i < 120; i++)
      curves.emplace_back(IP(d(rng), d(rng)), IP(d(rng), d(rng)), IP(d(rng), d(rng)),
                          IP(d(rng), d(rng)));
  }
  return curves;
}

TEST(BezierDump, Write) {
  // Without a file named, the results go to an anonymous file: the run
  // still exercises every operation (under the sanitizers, too).
  const char* path = std::getenv("QUORVIN_GEOMETRY_DUMP");
  FILE* f = path ? std::fopen(path, "w") : std::tmpfile();
  ASSERT_NE(f, nullptr) << (path ? path : "temporary file");
  // Both ends 0 and 1 are included, and every double is printed with %.17g, which is enough digits
  // to read the exact value back.
  const double params[] = {0.0, 0.1, 0.25, 1.0 / 3, 0.5, 0.7, 0.999, 1.0};
  for (const CURVE& c : Curves()) {
    std::fprintf(f, "curve");
    Put(f, c);
    std::fprintf(f, "\n");
    LONGRECT b = c.GetBounds();
    std::fprintf(f, "bounds %d %d %d %d\n", b.left, b.top, b.right, b.bottom);
    for (double t : params) {
      __POINT<double, double> p = c.PointAt(t);
      std::fprintf(f, "point %.17g %.17g %.17g\n", t, p.x, p.y);
      std::fprintf(f, "split %.17g", t);
      Put(f, c.SplitLeft(t));
      Put(f, c.SplitRight(t));
      std::fprintf(f, "\n");
    }
    // The last range, 0.3 to 0.31, is a narrow slice.
    const double ranges[][2] = {{0.2, 0.6}, {0.1, 0.9}, {0.5, 0.75}, {0.3, 0.31}};
    for (const auto& r : ranges) {
      std::fprintf(f, "sub %.17g %.17g", r[0], r[1]);
      Put(f, c.SubCurve(r[0], r[1]));
      std::fprintf(f, "\n");
    }
    for (int32_t n : {20, 200})
      std::fprintf(f, "length %d %.17g\n", n, c.Length(n));
    // The quadratic a t^2 + 2 (d2 - d1) t + d1 behind the bounds, per axis.
    for (int axis = 0; axis < 2; axis++) {
      // Per axis this is the cubic's derivative divided by 3. For the arch's x axis (0, 0, 100,
      // 100), d1 = 0, d2 = 100 and d3 = 0, so the quadratic is -200 t^2 + 200 t + 0, with roots 0
      // and 1.
      double c0 = axis ? c.p0.y : c.p0.x, c1 = axis ? c.p1.y : c.p1.x;
      double c2 = axis ? c.p2.y : c.p2.x, c3 = axis ? c.p3.y : c.p3.x;
      double d1 = c1 - c0, d2 = c2 - c1, d3 = c3 - c2, a = d3 - 2 * d2 + d1;
      double r0, r1, u0, u1;
      int32_t n = SolveQuadratic(a, 2 * (d2 - d1), d1, r0, r1);
      int32_t m = SolveQuadraticInUnit(a, 2 * (d2 - d1), d1, u0, u1);
      std::fprintf(f, "quad %.17g %.17g %.17g %d %.17g %.17g %d %.17g %.17g\n", a, 2 * (d2 - d1),
                   d1, n, r0, r1, m, u0, u1);
    }
    // The spline takes p0, p1 and p3 and leaves p2 out, so each curve gives a second shape to
    // probe at the same parameters.
    SHORTSPLINE s(c.p0, c.p1, c.p3);
    std::fprintf(f, "spline");
    Put(f, s);
    std::fprintf(f, "\n");
    for (double t : params) {
      __POINT<double, double> p = s.PointAt(t);
      std::fprintf(f, "spoint %.17g %.17g %.17g\n", t, p.x, p.y);
      std::fprintf(f, "ssplit %.17g", t);
      Put(f, s.SplitFirst(t));
      Put(f, s.SplitSecond(t));
      std::fprintf(f, "\n");
    }
  }
  // Quadratics beyond those of the curves: double roots, linear and
  // constant cases, negative leading terms, widely spread roots.
  const double quadratics[][3] = {{1, -1.5, 0.5}, {1, 0, -0.25}, {1, -2, 1}, {0, 2, -1},
                                  {0, 0, 1},      {-2, 0, 8},    {3, 1e6, -1}, {1e-3, 1, 0.25},
                                  {4, -4, 1},     {1, 1, 1}};
  // These use the same "quad" line format as the per-curve ones, so one reader handles both. For
  // example, {1, -2, 1} has a double root at 1, {0, 2, -1} is linear with root 0.5, and {1, 1, 1}
  // has no real root.
  for (const auto& q : quadratics) {
    double r0, r1, u0, u1;
    int32_t n = SolveQuadratic(q[0], q[1], q[2], r0, r1);
    int32_t m = SolveQuadraticInUnit(q[0], q[1], q[2], u0, u1);
    std::fprintf(f, "quad %.17g %.17g %.17g %d %.17g %.17g %d %.17g %.17g\n", q[0], q[1], q[2], n,
                 r0, r1, m, u0, u1);
  }
  // fclose is checked because buffered writes may only fail when flushed, which would leave a
  // short dump unnoticed.
  ASSERT_EQ(std::fclose(f), 0);
}

}  // namespace
