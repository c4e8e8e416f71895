// The meter record: offsets, distance, angle and the reference point.
#include <gtest/gtest.h>

#include "model/glyph/glyph.h"
#include "model/glyph/meter_info.h"

namespace {

// Each case builds the record from a start and an end point with no glyph; x and y take the end
// point, dx and dy are end minus start, distance is the straight-line length and angle is in
// degrees from the positive x axis, so the 3-4-5 case gives dx -3, dy -4, distance 5 and an angle
// of about -126.87.
TEST(MeterInfo, OffsetDistanceAndAngle) {
  struct Case {
    const char* name;
    SHORTPOINT start, end;
    int32_t dx, dy;
    double distance, angle;
  };
  // In the wrap case 30000 - (-30000) = 60000 does not fit in 16 bits and becomes 60000 - 65536 =
  // -5536, so the point lies to the left and the angle is 180.
  const Case cases[] = {
      {"vertical up", {10, 10}, {10, 40}, 0, 30, 30.0, 90.0},
      {"vertical down", {10, 10}, {10, -20}, 0, -30, 30.0, -90.0},
      {"no offset", {7, 7}, {7, 7}, 0, 0, 0.0, 0.0},
      {"right", {0, 0}, {50, 0}, 50, 0, 50.0, 0.0},
      {"left", {0, 0}, {-50, 0}, -50, 0, 50.0, 180.0},
      {"3-4-5 down left", {100, 100}, {97, 96}, -3, -4, 5.0, -126.86989764584402},
      // The offset is a 16-bit difference, as the points are.
      {"wraps at 16 bits", {-30000, 0}, {30000, 0}, -5536, 0, 5536.0, 180.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const METER_INFO info(nullptr, c.start, c.end);
    EXPECT_EQ(info.x, c.end.x);
    EXPECT_EQ(info.y, c.end.y);
    EXPECT_EQ(info.dx, c.dx);
    EXPECT_EQ(info.dy, c.dy);
    EXPECT_DOUBLE_EQ(info.distance, c.distance);
    EXPECT_NEAR(info.angle, c.angle, 1e-9);
    // Building from two points without a glyph is expected to give a mask of 63, while the
    // glyph-only constructor below leaves the mask at 0.
    EXPECT_EQ(info.mask, 63);
    EXPECT_EQ(info.ref_x, 0);
    EXPECT_EQ(info.ref_y, 0);
  }
}

// The reference point is taken from the glyph's rpoint. The single-argument constructor leaves the
// point and the offsets at zero. Set replaces the offsets and the reference point together: (5, 5)
// to (8, 9) gives dx 3, dy 4 and distance 5.
TEST(MeterInfo, ReferencePointOfTheGlyph) {
  GLYPH glyph(2);
  glyph.rpoint = SHORTPOINT(20, -5);
  const METER_INFO bare(&glyph);
  EXPECT_EQ(bare.ref_x, 20);
  EXPECT_EQ(bare.ref_y, -5);
  EXPECT_EQ(bare.x, 0);
  EXPECT_EQ(bare.y, 0);
  EXPECT_EQ(bare.dx, 0);
  EXPECT_EQ(bare.dy, 0);
  EXPECT_EQ(bare.mask, 0);

  METER_INFO info(nullptr, {0, 0}, {1, 1});
  info.Set(&glyph, {5, 5}, {8, 9});
  EXPECT_EQ(info.ref_x, 20);
  EXPECT_EQ(info.ref_y, -5);
  EXPECT_EQ(info.dx, 3);
  EXPECT_EQ(info.dy, 4);
  EXPECT_DOUBLE_EQ(info.distance, 5.0);
  // Set without a glyph clears a reference point set before.
  info.Set(nullptr, {5, 5}, {8, 9});
  EXPECT_EQ(info.ref_x, 0);
  EXPECT_EQ(info.ref_y, 0);
}

}  // namespace
