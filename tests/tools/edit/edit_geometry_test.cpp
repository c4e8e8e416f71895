// The geometry behind the add modes' new curve point and the transform
// drags, against values worked out by hand.
#include <gtest/gtest.h>

#include <cmath>

#include "tools/edit/edit_modes_handles.h"
#include "tools/edit/edit_transform_params.h"

namespace {

using DPOINT = __POINT<double, double>;

TEST(AddCurveHandles, MatchHandComputedValues) {
  struct Case {
    const char* what;
    DPOINT w;
    SHORTPOINT P, q, c1, c2;
  };
  const Case cases[] = {
      // Straight on: both handles a third of the chord along it.
      {"straight on", {1, 0}, {0, 0}, {100, 0}, {33, 0}, {67, 0}},
      // Arriving upwards, going right: T = (0, 50), D = (-2, 1)/sqrt 5,
      // b = 0.22197, s = 2/sqrt 5; c2 = q + R(D (b s + 0.33) 100).
      {"square turn", {0, 1}, {0, 0}, {100, 0}, {0, 33}, {53, 24}},
      // The same turn away from the origin and mirrored.
      {"mirrored turn", {0, -1}, {200, 300}, {100, 300}, {200, 267}, {147, 276}},
      // No chord: both handles on their points.
      {"no chord", {1, 0}, {10, 10}, {10, 10}, {10, 10}, {10, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SHORTPOINT c1, c2;
    edit_modes::AddCurveHandles(c.w, c.P, c.q, &c1, &c2);
    EXPECT_EQ(c1, c.c1);
    EXPECT_EQ(c2, c.c2);
  }
}

TEST(TransformParams, ScaleRotateAndShearFromTheOffset) {
  double sx = 0, sy = 0;
  edit_transform::ScaleFactors(250, -250, &sx, &sy);
  EXPECT_DOUBLE_EQ(sx, 2.0);
  EXPECT_DOUBLE_EQ(sy, 0.0);

  struct Turn {
    int32_t dx, dy;
    double s0, c0;
    double sine, cosine;
  };
  const Turn turns[] = {
      {0, 10, 0, 1, 1, 0},    // a quarter turn from the x axis
      {0, 0, 0, 1, 0, 1},     // no offset: no turn
      {-7, 0, 0, 1, 0, -1},   // half a turn
      {0, 30, 1, 0, 0, 1},    // base (v.y, v.x) of a press straight up: angle 0
  };
  for (const Turn& t : turns) {
    SCOPED_TRACE(t.dx * 1000 + t.dy);
    double sine = 9, cosine = 9;
    edit_transform::RotationOf(t.dx, t.dy, t.s0, t.c0, &sine, &cosine);
    EXPECT_NEAR(sine, t.sine, 1e-12);
    EXPECT_NEAR(cosine, t.cosine, 1e-12);
  }

  double a = 0, b = 0;
  edit_transform::ShearOf(100, -50, 1000, &a, &b);
  EXPECT_DOUBLE_EQ(a, 0.3);
  EXPECT_DOUBLE_EQ(b, -0.15);
  edit_transform::ShearOf(100, 0, 0, &a, &b);  // no font
  EXPECT_DOUBLE_EQ(a, 100 / 333.33);
}

TEST(TransformParams, SlantAngleRunsOnPastOne) {
  const double deg = 180 / M_PI;
  EXPECT_NEAR(edit_transform::SlantAngleDegrees(0.5), std::atan(0.5) * deg, 1e-9);
  EXPECT_NEAR(edit_transform::SlantAngleDegrees(1.5), 90 + std::atan(0.5) * deg, 1e-9);
  EXPECT_NEAR(edit_transform::SlantAngleDegrees(-1.5), -90 - std::atan(0.5) * deg, 1e-9);
  EXPECT_NEAR(edit_transform::SlantAngleDegrees(-1.0), -45, 1e-9);
}

TEST(TransformParams, ScaleConstraintsOfShift) {
  // Whole factors: offsets in steps of 250 units, through 0 to mirrors.
  EXPECT_EQ(edit_transform::WholeFactorOffset(SHORTPOINT(380, -130)), SHORTPOINT(500, -250));
  EXPECT_EQ(edit_transform::WholeFactorOffset(SHORTPOINT(-300, 20)), SHORTPOINT(-250, 0));
  // Proportional: the shorter axis takes the longer one's offset, sign included.
  EXPECT_EQ(edit_transform::ProportionalOffset(SHORTPOINT(30, -80)), SHORTPOINT(-80, -80));
  EXPECT_EQ(edit_transform::ProportionalOffset(SHORTPOINT(90, -20)), SHORTPOINT(90, 90));
}

}  // namespace
