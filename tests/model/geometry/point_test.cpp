/*
 * Tests the point types: the 16-bit SHORTPOINT, and __POINT with 32-bit or double coordinates. The
 * static checks pin down the layouts that byte-wise storage relies on. The runtime tests pin down
 * the arithmetic: integer stores and sums wrap rather than saturate, halves round toward minus
 * infinity when scaling but toward zero when slanting, and zero-length vectors give zero unit
 * vectors. The record types SKETCHPOINT and GLYPH_PAINT_ITEM are checked for their starting
 * values.
 */
#include "model/geometry/point.h"

#include <gtest/gtest.h>

#include <cmath>
#include <type_traits>

namespace {

using DPOINT = __POINT<double, double>;
using LPOINT = __POINT<int32_t, int32_t>;

// The model keeps these in EXARRAYs, which move items as bytes.
static_assert(std::is_trivially_copyable_v<SHORTPOINT>);
static_assert(std::is_trivially_copyable_v<LPOINT>);
static_assert(std::is_trivially_copyable_v<DPOINT>);
static_assert(std::is_trivially_copyable_v<SKETCHPOINT>);
// Two 16-bit and two 32-bit coordinates with no padding between them.
static_assert(sizeof(SHORTPOINT) == 4 && sizeof(LPOINT) == 8);

// Example: 40000 stored in 16 bits is 40000 - 65536 = -25536, and -40000 becomes 25536. Scaling
// 20000 by 2 wraps the same way.
TEST(ShortPoint, StoresWrapAtSixteenBits) {
  struct Case {
    SHORTPOINT got, expected;
  } cases[] = {
      {SHORTPOINT(40000, -40000), SHORTPOINT(-25536, 25536)},
      {SHORTPOINT(32767, 0) + SHORTPOINT(1, 0), SHORTPOINT(-32768, 0)},
      {SHORTPOINT(-32768, 0) - SHORTPOINT(1, 0), SHORTPOINT(32767, 0)},
      {SHORTPOINT(20000, -20000).Scaled(2.0), SHORTPOINT(-25536, 25536)},
      {SHORTPOINT(5, -5).Scaled(0.5), SHORTPOINT(2, -3)},  // halves toward -infinity
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.got.x, c.expected.x);
    EXPECT_EQ(c.got.y, c.expected.y);
  }
}

// Each coordinate difference is wrapped to 16 bits before squaring, and the sum of squares is
// wrapped to 32 bits.
TEST(ShortPoint, DistanceSquaredWrapsTheDifference) {
  struct Case {
    SHORTPOINT a, b;
    int32_t expected;
  } cases[] = {
      {{3, 4}, {0, 0}, 25},
      {{30000, 0}, {-30000, 0}, 5536 * 5536},  // 60000 wraps to -5536 before squaring
      {{32767, 32767}, {-1, -1}, INT32_MIN},   // the sum 2^31 wraps at 32 bits
  };
  for (const Case& c : cases) EXPECT_EQ(c.a.DistanceSquared(c.b), c.expected);
  // Distance gives sqrt(2147483648) for the pair whose DistanceSquared wrapped, so its sum is not
  // held in 32 bits.
  EXPECT_DOUBLE_EQ(SHORTPOINT(3, 4).Distance(SHORTPOINT(0, 0)), 5.0);
  EXPECT_DOUBLE_EQ(SHORTPOINT(32767, 32767).Distance(SHORTPOINT(-1, -1)),
                   std::sqrt(2147483648.0));
  EXPECT_DOUBLE_EQ(SHORTPOINT(-3, 4).Length(), 5.0);
}

TEST(ShortPoint, IsNearAndIsCollinearWith) {
  // The differences are 3 on each axis: a tolerance of 3 accepts and 2 rejects.
  EXPECT_EQ(SHORTPOINT(10, 10).IsNear({13, 7}, 3), 1);
  EXPECT_EQ(SHORTPOINT(10, 10).IsNear({13, 7}, 2), 0);
  // A 16-bit difference of 65535 would wrap to -1 and look near, but the answer is 0.
  EXPECT_EQ(SHORTPOINT(32767, 0).IsNear({-32768, 0}, 32767), 0);  // no 16-bit wrap

  struct Case {
    SHORTPOINT a, b;
    int32_t expected;
  } cases[] = {
      {{100, 0}, {200, 1}, 1},    // 200 < 301
      {{100, 0}, {200, 2}, 0},    // 400 >= 302
      {{100, 0}, {0, 100}, 0},
      {{100, 0}, {-100, 0}, 1},   // opposite directions count as parallel
      {{0, 0}, {5, 7}, 1},        // a zero vector too
      {{0, 0}, {0, 0}, 0},
  };
  // Two zero vectors are not collinear, though one zero vector with any other is.
  for (const Case& c : cases)
    EXPECT_EQ(c.a.IsCollinearWith(c.b), c.expected) << c.a.x << "," << c.a.y << " " << c.b.x
                                                    << "," << c.b.y;
}

TEST(Points, UnitVectorsOfZeroAreZero) {
  EXPECT_EQ(SHORTPOINT(0, 0).UnitVector(), DPOINT(0.0, 0.0));
  EXPECT_EQ(LPOINT(0, 0).UnitVector(), DPOINT(0.0, 0.0));
  EXPECT_EQ(DPOINT(0.0, 0.0).UnitVectorD(), DPOINT(0.0, 0.0));
  EXPECT_EQ(SHORTPOINT(3, -4).UnitVector(), DPOINT(0.6, -0.8));
  EXPECT_EQ(LPOINT(-30, 40).UnitVector(), DPOINT(-0.6, 0.8));
  // A tiny but nonzero vector takes the zero path too.
  EXPECT_EQ(DPOINT(1e-200, 0.0).UnitVectorD(), DPOINT(0.0, 0.0));  // squares underflow to 0
}

TEST(Points, ScaleSlantRotateAround) {
  struct Case {
    const char* what;
    LPOINT got, expected;
  };
  // Each helper copies the point, transforms the copy and returns it, so the cases can be built
  // inline.
  auto scale = [](LPOINT p, DPOINT s, DPOINT c) { p.ScaleAround(s, c); return p; };
  auto slant = [](LPOINT p, DPOINT f, DPOINT c) { p.SlantAround(f, c); return p; };
  // The pair is read as sine then cosine: (1, 0) turns (10, 0) a quarter turn to (0, 10), and (0,
  // -1) turns (10, 5) half a turn about (5, 5) to (0, 5).
  auto rotate = [](LPOINT p, DPOINT sc, DPOINT c) { p.RotateAround(sc, c); return p; };
  Case cases[] = {
      {"scale", scale({10, 10}, {0.5, 0.5}, {0, 0}), {5, 5}},
      {"scale halves", scale({5, -5}, {0.5, 0.5}, {0, 0}), {2, -3}},
      {"scale centre", scale({10, 10}, {2.0, 3.0}, {5, 5}), {15, 20}},
      {"slant truncates", slant({0, 10}, {0.25, 0.0}, {0, 0}), {2, 10}},
      {"slant truncates negative", slant({0, -10}, {0.25, 0.0}, {0, 0}), {-2, -10}},
      {"slant uses old x", slant({10, 10}, {1.0, 1.0}, {0, 0}), {20, 20}},
      {"rotate 90", rotate({10, 0}, {1.0, 0.0}, {0, 0}), {0, 10}},
      {"rotate 180 about centre", rotate({10, 5}, {0.0, -1.0}, {5, 5}), {0, 5}},
  };
  // Scaling (10, 10) by (2, 3) about (5, 5): the offset (5, 5) becomes (10, 15), then (15, 20)
  // when added back. The slant of (0, -10) gives -2.5, truncated to -2, whereas scaling -2.5
  // floors it to -3.
  for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;

  // The 16-bit point rounds the same way as the 32-bit one and wraps on store.
  SHORTPOINT s(5, -5);
  s.ScaleAround({0.5, 0.5}, {0, 0});
  EXPECT_EQ(s, SHORTPOINT(2, -3));
  s = SHORTPOINT(0, -10);
  s.SlantAround({0.25, 0.0}, {0, 0});
  EXPECT_EQ(s, SHORTPOINT(-2, -10));
  s = SHORTPOINT(20000, 0);
  s.ScaleAround({2.0, 1.0}, {0, 0});  // 40000 stored in 16 bits
  EXPECT_EQ(s, SHORTPOINT(-25536, 0));
  s = SHORTPOINT(10, 0);
  s.RotateAround({1.0, 0.0}, {0, 0});
  EXPECT_EQ(s, SHORTPOINT(0, 10));
}

TEST(LongPoint, ArithmeticWrapsAtThirtyTwoBits) {
  // 2 * 0x40000000 reaches 2^31, which wraps to INT32_MIN.
  EXPECT_EQ(LPOINT(INT32_MAX, 1) + LPOINT(1, 2), LPOINT(INT32_MIN, 3));
  EXPECT_EQ(LPOINT(INT32_MIN, 0) - LPOINT(1, 0), LPOINT(INT32_MAX, 0));
  EXPECT_EQ(2 * LPOINT(0x40000000, -3), LPOINT(INT32_MIN, -6));
  EXPECT_EQ(LPOINT(5, -5).Scaled(0.5), LPOINT(2, -3));
  EXPECT_DOUBLE_EQ(LPOINT(0, 0).Distance({3, 4}), 5.0);
  // The full span 4294967295 comes back exactly, so the difference is not taken in 32 bits.
  EXPECT_DOUBLE_EQ(LPOINT(INT32_MIN, 0).Distance({INT32_MAX, 0}), 4294967295.0);
}

// Magnitudes up to 2097151 are in range; 2097152 on either axis or with either sign is out.
TEST(LongPoint, IsOutOfRange) {
  struct Case {
    LPOINT p;
    int32_t expected;
  } cases[] = {
      {{2097151, -2097151}, 0}, {{2097152, 0}, 1}, {{0, -2097152}, 1}, {{INT32_MIN, 0}, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(c.p.IsOutOfRange(), c.expected) << c.p.x << "," << c.p.y;
}

TEST(DoublePoint, Operations) {
  DPOINT a(1.0, 2.0), b(4.0, 6.0);
  EXPECT_EQ(a + b, DPOINT(5.0, 8.0));
  EXPECT_EQ(b - a, DPOINT(3.0, 4.0));
  EXPECT_EQ(a * 2.0, DPOINT(2.0, 4.0));
  EXPECT_EQ(0.5 * b, DPOINT(2.0, 3.0));
  EXPECT_EQ(b / 2.0, DPOINT(2.0, 3.0));
  EXPECT_DOUBLE_EQ(a.DistanceSquaredD(b), 25.0);
  EXPECT_DOUBLE_EQ(a.DistanceD(b), 5.0);
}

// Every constructor zeroes the three direction vectors and the flags, whatever coordinates it
// takes.
TEST(Records, ConstructorsSetTheDocumentedStart) {
  SKETCHPOINT fromLong(LPOINT(7, -8)), fromXY(3, 4), plain;
  EXPECT_EQ(fromLong.x, 7);
  EXPECT_EQ(fromLong.y, -8);
  EXPECT_EQ(fromXY.x, 3);
  EXPECT_EQ(fromXY.y, 4);
  for (const SKETCHPOINT* p : {&fromLong, &fromXY, &plain}) {
    EXPECT_EQ(p->chordDirection, DPOINT());
    EXPECT_EQ(p->tangent, DPOINT());
    EXPECT_EQ(p->incomingTangent, DPOINT());
    EXPECT_EQ(p->flags, 0);
  }
  EXPECT_EQ(plain.x, 0);

  // The default item has no glyph, one master, value1 to value3 at -1 and value4 at 0.
  GLYPH_PAINT_ITEM item;
  EXPECT_EQ(item.glyph, nullptr);
  EXPECT_EQ(item.masterCount, 1);
  EXPECT_EQ(item.flags, 0);
  EXPECT_EQ(item.value1, -1);
  EXPECT_EQ(item.value2, -1);
  EXPECT_EQ(item.value3, -1);
  EXPECT_EQ(item.value4, 0);
}

}  // namespace
