/*
 * Checks the integer rounding helpers against worked tables. RoundToInt sends exact halves toward
 * negative infinity and saturates at the 32-bit limits, while TruncateToInt, InterpolateX,
 * RoundedDivide, Sign and CompareInts each get their own cases. One test compares RoundToInt with
 * a reference rule, the truncated library ceiling of v - 0.5, over edge values and thousands of
 * generated fractions.
 */
#include "model/geometry/rounding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

namespace {

// Outside the range the result saturates (1e20 gives INT32_MAX), and NaN gives 0.
TEST(Rounding, HalvesGoTowardNegativeInfinity) {
  struct Case {
    double v;
    int32_t expected;
  } cases[] = {
      {2.5, 2},        {-2.5, -3},      {0.5, 0},         {-0.5, -1},      {1.4999, 1},
      {1.5001, 2},     {-1.4999, -1},   {2.5000001, 3},   {-2.4999999, -2}, {7.0, 7},
      {-0.0, 0},       {1e20, INT32_MAX}, {-1e20, INT32_MIN},
      {std::numeric_limits<double>::quiet_NaN(), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(RoundToInt(c.v), c.expected) << c.v;
}

// The quick integer ceiling inside the 32-bit range gives what the library
// ceiling gives, at the range's edges, beside them and across many
// fractions of both signs.
TEST(Rounding, QuickCeilingMatchesLibraryCeiling) {
  // Subtracting 0.5 first sends halves down: 2.5 gives ceil(2.0) = 2.
  auto rule = [](double v) { return TruncateToInt(std::ceil(v - 0.5)); };
  const double inf = std::numeric_limits<double>::infinity();
  std::vector<double> values = {
      2147483646.5,  2147483646.50001, 2147483647.0,  2147483647.49,  2147483647.5,  2147483648.0,
      -2147483647.5, -2147483647.49,   -2147483648.0, -2147483648.49, -2147483648.5, -2147483649.0,
      4503599627370496.0, -4503599627370496.0, 4e-320, -4e-320, 0.49999999999999994, -0.49999999999999994,
      inf, -inf, std::numeric_limits<double>::quiet_NaN()};
  // Each i adds eighths, thirds, exact halves far from zero, and the nearest doubles on both sides
  // of i + 0.5.
  for (int32_t i = -4000; i <= 4000; i++) {
    values.push_back(i / 8.0);
    values.push_back(i / 3.0);
    values.push_back(i * 16.0 + 0.5);
    values.push_back(std::nextafter(i + 0.5, inf));
    values.push_back(std::nextafter(i + 0.5, -inf));
  }
  for (double v : values) EXPECT_EQ(RoundToInt(v), rule(v)) << v;
  // 2147483647.5 - 0.5 is exactly INT32_MAX, while -2147483648.5 - 0.5 lies below INT32_MIN and
  // saturates.
  EXPECT_EQ(RoundToInt(2147483647.5), INT32_MAX);
  EXPECT_EQ(RoundToInt(-2147483648.5), INT32_MIN);
  EXPECT_EQ(RoundToInt(-inf), INT32_MIN);
}

TEST(Rounding, RoundToPoint) {
  struct Case {
    __POINT<double, double> in;
    __POINT<int32_t, int32_t> expected;
  } cases[] = {
      {{2.5, -2.5}, {2, -3}},
      {{2.5000001, -2.4999999}, {3, -2}},
      {{-1e300, 1e300}, {INT32_MIN, INT32_MAX}},
  };
  for (const Case& c : cases) EXPECT_EQ(RoundToPoint(c.in), c.expected) << c.in.x;
}

TEST(Rounding, TruncateToIntCutsTowardZero) {
  EXPECT_EQ(TruncateToInt(2.9), 2);
  EXPECT_EQ(TruncateToInt(-2.9), -2);
  EXPECT_EQ(TruncateToInt(3e9), INT32_MAX);
}

// A vertical segment answers x1 for any y. On (10, 100)-(20, 0), y = 50 lies halfway and gives 15.
TEST(Rounding, InterpolateX) {
  struct Case {
    int32_t x1, y1, x2, y2, y, expected;
  } cases[] = {
      {0, 0, 10, 10, 5, 5},
      {3, 0, 3, 100, 50, 3},
      {3, 0, 3, 100, -7000, 3},
      {0, 0, 5, 10, 5, 2},     // 2.5 rounds down
      {0, 0, -5, 10, 5, -3},   // -2.5 rounds down too
      {0, 0, 10, 10, 20, 20},  // beyond the segment it extrapolates
      {10, 100, 20, 0, 50, 15},
  };
  for (const Case& c : cases)
    EXPECT_EQ(InterpolateX(c.x1, c.y1, c.x2, c.y2, c.y), c.expected)
        << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2 << " y=" << c.y;
}

// Halves go toward positive infinity here, so -7/2 = -3.5 gives -3; a zero divisor gives 0.
TEST(Rounding, RoundedDivide) {
  struct Case {
    int32_t a, b, expected;
  } cases[] = {
      {7, 2, 4}, {-7, 2, -3}, {5, 0, 0}, {6, 3, 2}, {7, -2, -3}, {INT32_MIN, -1, INT32_MIN},
      {INT32_MAX, 2, 1073741824},
  };
  for (const Case& c : cases) EXPECT_EQ(RoundedDivide(c.a, c.b), c.expected) << c.a << "/" << c.b;
}

TEST(Rounding, Sign) {
  EXPECT_EQ(Sign(0.1), 1.0);
  EXPECT_EQ(Sign(-3.0), -1.0);
  EXPECT_EQ(Sign(0.0), 0.0);
  EXPECT_EQ(Sign(-0.0), 0.0);
}

// Extremes must sort even though INT32_MIN - INT32_MAX wraps in 32 bits; close values give the
// plain difference, 3 - 5 = -2.
TEST(Rounding, CompareIntsSortsAscendingEvenFarApart) {
  std::vector<int32_t> v = {5, INT32_MIN, 3, INT32_MAX, -1, 0, 3};
  std::qsort(v.data(), v.size(), sizeof(int32_t), CompareInts);
  EXPECT_EQ(v, (std::vector<int32_t>{INT32_MIN, -1, 0, 3, 3, 5, INT32_MAX}));
  int32_t a = 3, b = 5;
  EXPECT_EQ(CompareInts(&a, &b), -2);
  EXPECT_EQ(CompareInts(&b, &a), 2);
}

}  // namespace
