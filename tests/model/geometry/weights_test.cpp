/*
 * Exercises WEIGHTVECTOR, which keeps a weight per master on each of two axes, and SCALEMAP, which
 * maps between design and screen coordinates. Two helpers feed the WEIGHTVECTOR tests. Weights
 * gives x and y the same weights and takes the count from the list. Written serialises a vector
 * through a growable BYTESTREAM and hands back its bytes. The tests pin down construction,
 * counted-only comparison and copying, how blends round and saturate, the stream form with its
 * truncation and failure rules, and how the scale map rounds and wraps.
 */
#include "model/geometry/weights.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "model/base/bytestream.h"

namespace {

// The count comes from the list length. Masters past the list keep whatever the constructor left
// there.
WEIGHTVECTOR Weights(std::vector<double> w) {
  WEIGHTVECTOR v(int32_t(w.size()));
  for (size_t i = 0; i < w.size(); i++) v.x[i] = v.y[i] = w[i];
  return v;
}

std::vector<uint8_t> Written(const WEIGHTVECTOR& v) {
  BYTESTREAM s;
  // The stream starts with 16 bytes and growable is set before Write. The tests rely on that flag
  // to let longer output extend the buffer.
  s.OpenWrite(16);
  s.growable = 1;
  v.Write(s);
  // The bytes are copied out, so the result outlives the stream.
  return std::vector<uint8_t>(s.GetStart(), s.GetStart() + s.GetLength());
}

TEST(WeightVector, ConstructionTakesMasterZero) {
  WEIGHTVECTOR one;
  EXPECT_EQ(one.count, 1);
  WEIGHTVECTOR four(4);
  EXPECT_EQ(four.count, 4);
  EXPECT_EQ(four.x[0], 1.0);
  EXPECT_EQ(four.y[0], 1.0);
  // Masters 1 to 15 sum to zero on each axis, so only master 0 starts with weight 1.
  for (int i = 1; i < 16; i++) EXPECT_EQ(four.x[i] + four.y[i], 0.0) << i;

  // Moving the single weight to master 3 must also clear master 0.
  four.SetSingleMaster(3);
  EXPECT_EQ(four.x[0], 0.0);
  EXPECT_EQ(four.x[3], 1.0);
  EXPECT_EQ(four.y[3], 1.0);
}

TEST(WeightVector, SetEqualTouchesOnlyTheCountedMasters) {
  WEIGHTVECTOR v(4);
  // An entry past the count, planted to show that SetEqual leaves it alone.
  v.x[5] = 9.0;
  // SetEqual returns the count and gives each counted master 1/count, here 1/4 = 0.25 on both
  // axes.
  EXPECT_EQ(v.SetEqual(), 4);
  for (int i = 0; i < 4; i++) {
    EXPECT_EQ(v.x[i], 0.25);
    EXPECT_EQ(v.y[i], 0.25);
  }
  EXPECT_EQ(v.x[5], 9.0);
}

TEST(WeightVector, EqualsLooksAtTheCountedMastersOnly) {
  WEIGHTVECTOR a = Weights({0.5, 0.5}), b = Weights({0.5, 0.5});
  // A difference past the count does not break equality.
  b.x[7] = 3.0;
  EXPECT_EQ(a.Equals(b), 1);
  b.y[1] = 0.4;
  EXPECT_EQ(a.Equals(b), 0);
  // A different count fails even when the extra weight is zero.
  EXPECT_EQ(a.Equals(Weights({0.5, 0.5, 0.0})), 0);
}

TEST(WeightVector, CopyOfNothingChangesNothing) {
  WEIGHTVECTOR v = Weights({0.25, 0.75});
  // A null source returns 0 and leaves the vector untouched.
  EXPECT_EQ(v.Copy(nullptr), 0);
  EXPECT_EQ(v.x[1], 0.75);
  WEIGHTVECTOR w(8);
  w.x[12] = 2.0;
  // Copy returns the source count and also brings entries past that count, such as x[12].
  EXPECT_EQ(v.Copy(&w), 8);
  EXPECT_EQ(v.count, 8);
  EXPECT_EQ(v.x[1], 0.0);
  EXPECT_EQ(v.x[12], 2.0);
}

TEST(WeightVector, IsPure) {
  struct Case {
    std::vector<double> weights;
    int32_t pure;
  } cases[] = {
      {{0, 1, 0, 0}, 1},
      {{1.5, -0.5}, 1},
      {{0.5, 0.5}, 0},
      {{1, 0.001}, 0},
  };
  // Purity is not simply one non-zero weight: 1.5 with -0.5 counts as pure, while an even split or
  // 1 with 0.001 does not.
  for (const Case& c : cases) EXPECT_EQ(Weights(c.weights).IsPure(), c.pure);
}

TEST(WeightVector, BlendRoundsHalvesDown) {
  WEIGHTVECTOR half = Weights({0.5, 0.5});
  int16_t up[] = {10, 21}, down[] = {-10, -21};
  // Half of 10 plus half of 21 is 15.5, giving 15. The negated pair gives -15.5 and so -16. Halves
  // therefore round toward negative infinity.
  EXPECT_EQ(half.BlendX(up, 2), 15);
  EXPECT_EQ(half.BlendX(down, 2), -16);
  EXPECT_EQ(half.BlendY(up, 2), 15);

  int32_t longs[] = {2000000001, 99, 2000000000, 99};  // stride 8 skips the 99s
  // The stride is in bytes. The blend of 2000000001 and 2000000000 is 2000000000.5, which is
  // formed without 32-bit overflow and rounds down.
  EXPECT_EQ(half.BlendLongX(longs, 8), 2000000000);
  double doubles[] = {1.0, 2.0};
  // A stride of 8 steps over one double at a time.
  EXPECT_EQ(half.BlendDouble(doubles, 8), 1.5);
}

TEST(WeightVector, BlendUsesEachAxisWeights) {
  WEIGHTVECTOR v(2);
  v.x[0] = 1.0, v.x[1] = 0.0;
  v.y[0] = 0.0, v.y[1] = 1.0;
  SHORTPOINT points[] = {{10, 20}, {30, 40}};
  // x comes from the first point by the x weights, and y from the second point by the y weights.
  EXPECT_EQ(v.BlendPoint(points), SHORTPOINT(10, 40));
  __POINT<int32_t, int32_t> longs[] = {{100000, 5}, {-7, 300000}};
  EXPECT_EQ(v.BlendLongPoint(longs), (__POINT<int32_t, int32_t>(100000, 300000)));
  double d[] = {1.5, 2.5};
  EXPECT_EQ(v.BlendDoubleY(d, 8), 2.5);
}

TEST(WeightVector, BlendBeyondThe16BitRangeWrapsInThePoint) {
  WEIGHTVECTOR v = Weights({1.0, 1.0});
  SHORTPOINT points[] = {{30000, 0}, {30000, 0}};
  // A stride of 4 steps from one point's x to the next. The scalar blend returns the full 60000.
  EXPECT_EQ(v.BlendX(&points[0].x, 4), 60000);
  // Stored into the int16_t point, 60000 becomes 60000 - 65536 = -5536.
  EXPECT_EQ(v.BlendPoint(points).x, int16_t(60000 - 65536));
}

TEST(WeightVector, HugeWeightsSaturateInsteadOfOverflowing) {
  WEIGHTVECTOR v = Weights({1e12});
  int32_t values[] = {2000000000};
  // 1e12 times 2e9 is clamped to the int32_t range, high and then low.
  EXPECT_EQ(v.BlendLongX(values, 4), INT32_MAX);
  v.x[0] = -1e12;
  EXPECT_EQ(v.BlendLongX(values, 4), INT32_MIN);
}

TEST(WeightVector, WriteAndReadBack) {
  WEIGHTVECTOR v = Weights({0.25, 0.75});
  v.y[0] = 0.9;  // y weights are not stored
  std::vector<uint8_t> bytes = Written(v);
  // count 2, then 25000000 and 75000000 in the 5-byte form.
  std::vector<uint8_t> expected = {141, 255, 0x01, 0x7d, 0x78, 0x40, 255, 0x04, 0x78, 0x68, 0xc0};
  EXPECT_EQ(bytes, expected);

  WEIGHTVECTOR r(1);
  // Values past the count, which a successful Read must leave as they are.
  r.x[5] = r.y[5] = 0.125;
  BYTESTREAM s;
  s.OpenRead(bytes.data(), int32_t(bytes.size()));
  ASSERT_TRUE(r.Read(s));
  EXPECT_EQ(r.count, 2);
  EXPECT_EQ(r.x[0], 0.25);
  // Only x is stored, so Read gives y the x weights.
  EXPECT_EQ(r.y[0], 0.25);
  EXPECT_EQ(r.x[1], 0.75);
  EXPECT_EQ(r.y[1], 0.75);
  EXPECT_EQ(r.x[5], 0.125);  // beyond the count: kept
}

TEST(WeightVector, AThirdComesBackTruncated) {
  // Weights are stored scaled by 1e8 and truncated. 2/3 comes back as 66666666, not 66666667.
  WEIGHTVECTOR v = Weights({1.0 / 3, 2.0 / 3});
  std::vector<uint8_t> bytes = Written(v);
  BYTESTREAM s;
  s.OpenRead(bytes.data(), int32_t(bytes.size()));
  WEIGHTVECTOR r;
  ASSERT_TRUE(r.Read(s));
  EXPECT_EQ(r.x[0], 33333333 / 100000000.0);
  EXPECT_EQ(r.x[1], 66666666 / 100000000.0);
}

TEST(WeightVector, StoredWeightsWriteBackUnchanged) {
  // n / 1e8 * 1e8 falls just below n for many n (25000077 among them);
  // a weight read from a stream must still write back as the same n.
  for (int32_t n : {25000077, 1, 7, 99999999, 100000000, -25000077, 33333333, 2147483647}) {
    WEIGHTVECTOR v(1);
    v.x[0] = n / 100000000.0;
    const std::vector<uint8_t> bytes = Written(v);
    BYTESTREAM s;
    s.OpenRead(bytes.data(), int32_t(bytes.size()));
    // Skip the count to reach the single stored weight.
    s.ReadInt();
    EXPECT_EQ(s.ReadInt(), n);
  }
  // The step 9973 samples the range 0 to 1 about ten thousand times. ASSERT stops at the first
  // mismatch.
  for (int32_t n = 0; n <= 100000000; n += 9973) {
    WEIGHTVECTOR v(1);
    v.x[0] = n / 100000000.0;
    const std::vector<uint8_t> bytes = Written(v);
    BYTESTREAM s;
    s.OpenRead(bytes.data(), int32_t(bytes.size()));
    s.ReadInt();
    ASSERT_EQ(s.ReadInt(), n);
  }
}

// Each malformed stream must make Read fail and leave the whole object as before, weights past the
// count included.
TEST(WeightVector, HostileStreamsChangeNothing) {
  std::vector<uint8_t> good = Written(Weights({0.25, 0.75}));
  std::vector<std::vector<uint8_t>> bad = {
      {},                                     // nothing
      {139},                                  // count 0
      {138},                                  // count -1
      {156},                                  // count 17
      {255, 0x7f, 0xff, 0xff, 0xff},          // count 2^31 - 1
      {155, 139, 139},                        // count 16, two weights
      {141, 139},                             // count 2, one weight
      {141, 139, 255, 0x04},                  // second weight cut short
      std::vector<uint8_t>(good.begin(), good.end() - 1),
  };
  for (const std::vector<uint8_t>& bytes : bad) {
    WEIGHTVECTOR v = Weights({0.5, 0.25, 0.25});
    WEIGHTVECTOR before = v;
    BYTESTREAM s;
    s.OpenRead(bytes.data(), int32_t(bytes.size()));
    EXPECT_FALSE(v.Read(s)) << bytes.size();
    // The object is compared byte for byte, covering count, both axes and all 16 masters.
    EXPECT_EQ(std::memcmp(&v, &before, sizeof v), 0) << bytes.size();
  }
}

// A default map has scale 1 and origin 0 on both axes.
TEST(ScaleMap, IdentityByDefault) {
  SCALEMAP m;
  EXPECT_EQ(m.ToScreenX(-1234), -1234);
  EXPECT_EQ(m.ToDesignY(77), 77);
  EXPECT_EQ(m.ToScreen(3, -4), (__POINT<int32_t, int32_t>(3, -4)));
}

TEST(ScaleMap, MapsWithHalvesDown) {
  SCALEMAP m;
  m.scaleX = 0.5;
  m.originX = 100;
  // 3 × 0.5 = 1.5 rounds down to 1, plus 100 gives 101. -3 × 0.5 = -1.5 goes down to -2, giving
  // 98.
  EXPECT_EQ(m.ToScreenX(3), 101);
  EXPECT_EQ(m.ToScreenX(-3), 98);
  // (101 - 100) / 0.5 = 2.
  EXPECT_EQ(m.ToDesignX(101), 2);
  EXPECT_EQ(m.ToDesignX(100), 0);

  m.scaleY = -2.0;
  m.originY = 10;
  // 5 × -2 = -10, plus origin 10 gives 0.
  EXPECT_EQ(m.ToScreenY(5), 0);
  EXPECT_EQ(m.ToDesignY(0), 5);
  EXPECT_EQ(m.ToDesignY(11), -1);  // -0.5 goes down
  EXPECT_EQ(m.ToDesign(101, 0), (__POINT<int32_t, int32_t>(2, 5)));
}

TEST(ScaleMap, ShortFormsWrapAndArraysMapInPlace) {
  SCALEMAP m;
  m.scaleX = 2.0;
  m.scaleY = 1.0;
  m.originY = 1;
  // 20000 × 2 = 40000 wraps in the 16-bit point. y is 5 + 1 = 6.
  EXPECT_EQ(m.ToScreenShort(SHORTPOINT(20000, 5)), SHORTPOINT(40000 - 65536, 6));
  // 10 / 2 = 5 and 6 - 1 = 5.
  EXPECT_EQ(m.ToDesignShort(SHORTPOINT(10, 6)), SHORTPOINT(5, 5));

  SHORTPOINT pts[] = {{1, 1}, {2, 2}, {3, 3}};
  // A count of 2 maps the first two points in place. The third stays as it was.
  m.ArrayToScreen(pts, 2);
  EXPECT_EQ(pts[0], SHORTPOINT(2, 2));
  EXPECT_EQ(pts[1], SHORTPOINT(4, 3));
  EXPECT_EQ(pts[2], SHORTPOINT(3, 3));
  m.ArrayToDesign(pts, 0x10002);  // only the low 16 bits count
  EXPECT_EQ(pts[0], SHORTPOINT(1, 1));
  EXPECT_EQ(pts[1], SHORTPOINT(2, 2));
  EXPECT_EQ(pts[2], SHORTPOINT(3, 3));
}

TEST(ScaleMap, ExtremeValuesNeitherOverflowNorTrap) {
  SCALEMAP m;
  m.scaleX = 7.0;
  m.originX = INT32_MAX;
  // The product saturates, the sum with the origin wraps at 32 bits.
  EXPECT_EQ(m.ToScreenX(INT32_MAX), int32_t(uint32_t(INT32_MAX) + uint32_t(INT32_MAX)));
  EXPECT_EQ(m.ToDesignX(INT32_MIN), -613566756);  // (-2^32 + 1) / 7, formed without overflow
}

}  // namespace
