/*
 * Tests how SCALEMAP::Fit maps a source rectangle onto a target one. The per-axis scale is the
 * target extent over the source extent, limited to between 0.001 and 7 unless flag 0x40 is set,
 * and then multiplied by the zoom. Other flags choose which edges line up or whether to centre.
 * Each case runs on a fresh map and is compared on both origins and both scales.
 */
#include <gtest/gtest.h>

#include "model/geometry/weights.h"

namespace {

struct Fitted {
  int32_t originX, originY;
  double scaleX, scaleY;
};

// Runs one Fit on a fresh SCALEMAP and copies out the four fields the tests compare.
Fitted FitOf(LONGRECT target, LONGRECT source, int32_t keepAspect, int32_t flags, int32_t flip,
             int32_t sameScale, double zoom = 1.0) {
  SCALEMAP m;
  m.Fit(target, source, keepAspect, flags, flip, sameScale, zoom);
  return {m.originX, m.originY, m.scaleX, m.scaleY};
}

// By default left edges and bottoms meet: a 10-unit source at the limit 7 spans 70, so originY =
// 1000 - 70 = 930. Keep aspect takes the smaller of 0.1 and 0.05, and 0x22 centres, giving (100 -
// 50) / 2 = 25.
TEST(ScaleMapFit, Examples) {
  const LONGRECT design(0, 0, 1000, 1000), target(0, 0, 100, 50);
  struct Case {
    const char* what;
    LONGRECT target, source;
    int32_t keepAspect, flags, flip, sameScale;
    double zoom;
    Fitted expected;
  } cases[] = {
      {"keep aspect, default placement", target, design, 1, 0, 0, 0, 1.0, {0, 0, 0.05, 0.05}},
      {"keep aspect, centred", target, design, 1, 0x22, 0, 0, 1.0, {25, 0, 0.05, 0.05}},
      {"no aspect", target, design, 0, 0, 0, 0, 1.0, {0, 0, 0.1, 0.05}},
      {"right edges meet", target, design, 1, 0x01, 0, 0, 1.0, {50, 0, 0.05, 0.05}},
      {"bottoms meet explicitly", LONGRECT(0, 0, 100, 100), LONGRECT(0, -200, 1000, 800), 0, 0x10,
       0, 1, 1.0, {0, 20, 0.1, 0.1}},
      {"flip, same scale", LONGRECT(0, 0, 100, 100), LONGRECT(0, -200, 1000, 800), 0, 0, 1, 1,
       1.0, {0, 80, 0.1, -0.1}},
      {"flip, centred", LONGRECT(0, 0, 100, 100), LONGRECT(0, -200, 1000, 800), 0, 0x20, 1, 1,
       1.0, {0, 80, 0.1, -0.1}},
      {"zero height", target, LONGRECT(0, 5, 1000, 5), 0, 0, 0, 0, 1.0, {0, 15, 0.1, 7.0}},
      {"zero width", target, LONGRECT(3, 0, 3, 1000), 0, 0, 0, 0, 1.0, {-21, 0, 7.0, 0.05}},
      {"limited to 7", LONGRECT(0, 0, 1000, 1000), LONGRECT(0, 0, 10, 10), 0, 0, 0, 0, 1.0,
       {0, 930, 7.0, 7.0}},
      {"unlimited", LONGRECT(0, 0, 1000, 1000), LONGRECT(0, 0, 10, 10), 0, 0x40, 0, 0, 1.0,
       {0, 0, 100.0, 100.0}},
      {"limited to 0.001", LONGRECT(0, 0, 1, 1), LONGRECT(0, 0, 10000, 10000), 0, 0, 0, 0, 1.0,
       {0, -9, 0.001, 0.001}},
      {"zoom after the limits", LONGRECT(0, 0, 1000, 1000), LONGRECT(0, 0, 10, 10), 0, 0, 0, 0,
       2.0, {0, 860, 14.0, 14.0}},
  };
  for (const Case& c : cases) {
    Fitted f = FitOf(c.target, c.source, c.keepAspect, c.flags, c.flip, c.sameScale, c.zoom);
    EXPECT_EQ(f.originX, c.expected.originX) << c.what;
    EXPECT_EQ(f.originY, c.expected.originY) << c.what;
    EXPECT_DOUBLE_EQ(f.scaleX, c.expected.scaleX) << c.what;
    EXPECT_DOUBLE_EQ(f.scaleY, c.expected.scaleY) << c.what;
  }
}

TEST(ScaleMapFit, FlippedMapPutsTheDesignTopAtTheScreenTop) {
  SCALEMAP m;
  m.Fit(LONGRECT(0, 0, 100, 100), LONGRECT(0, -200, 1000, 800), 0, 0, 1, 1, 1.0);
  // With originY 80 and scaleY -0.1, the top 800 maps to 80 - 80 = 0 and -200 maps to 80 + 20 =
  // 100.
  EXPECT_EQ(m.ToScreenY(800), 0);
  EXPECT_EQ(m.ToScreenY(-200), 100);
}

TEST(ScaleMapFit, NegativeQuotientIsLimitedUnlessUnlimited) {
  // A reversed source gives a negative quotient: 0.001 when limited.
  LONGRECT reversed;
  reversed.left = 100, reversed.right = 0, reversed.top = 100, reversed.bottom = 0;
  // A width of -100 gives 50 / -100 = -0.5, below the lower limit, so the scale becomes 0.001.
  Fitted f = FitOf(LONGRECT(0, 0, 50, 50), reversed, 0, 0, 0, 0);
  EXPECT_DOUBLE_EQ(f.scaleX, 0.001);
  EXPECT_DOUBLE_EQ(f.scaleY, 0.001);
  f = FitOf(LONGRECT(0, 0, 50, 50), reversed, 0, 0x40, 0, 0);
  EXPECT_DOUBLE_EQ(f.scaleX, -0.5);
  EXPECT_DOUBLE_EQ(f.scaleY, -0.5);
}

TEST(ScaleMapFit, KeepAspectPrefersTheYScaleOnATieOfMagnitudes) {
  // Unlimited scales 0.5 (x) and -0.5 (y): x takes y.
  LONGRECT source;
  source.left = 0, source.right = 100, source.top = 100, source.bottom = 0;
  // The height from top 100 to bottom 0 is -100, so y gets -0.5 against x's 0.5.
  Fitted f = FitOf(LONGRECT(0, 0, 50, 50), source, 1, 0x40, 0, 0);
  EXPECT_DOUBLE_EQ(f.scaleX, -0.5);
  EXPECT_DOUBLE_EQ(f.scaleY, -0.5);
}

TEST(ScaleMapFit, CentringTruncatesTowardZero) {
  // Scale 7.0 from the empty height: (0 + 0 - 707) / 2 gives -353, not -354.
  Fitted f = FitOf(LONGRECT(0, 0, 0, 0), LONGRECT(0, 0, 101, 0), 0, 0x42, 0, 1);
  EXPECT_EQ(f.originX, -353);
}

TEST(ScaleMapFit, HugeRectanglesNeitherOverflowNorTrap) {
  LONGRECT empty;  // the canonical empty value: huge, reversed extents
  Fitted f = FitOf(empty, LONGRECT(0, 0, 10, 10), 1, 0x22, 1, 0, 1.0);
  EXPECT_DOUBLE_EQ(f.scaleX, 0.001);
  f = FitOf(LONGRECT(INT32_MIN + 1, INT32_MIN + 1, INT32_MAX, INT32_MAX), LONGRECT(0, 0, 1, 1), 0,
            0x62, 0, 0, 1.0);
  // The target width INT32_MAX - (INT32_MIN + 1) = 4294967294 does not fit in 32 bits, yet the
  // unlimited scale over a width of 1 keeps it whole.
  EXPECT_DOUBLE_EQ(f.scaleX, 4294967294.0);
}

}  // namespace
