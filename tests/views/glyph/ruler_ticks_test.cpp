#include "views/glyph/ruler_ticks.h"

#include <gtest/gtest.h>

#include "model/geometry/weights.h"

namespace {

SCALEMAP Map(double scale) {
  SCALEMAP map;
  map.originX = 40;
  map.originY = 300;
  map.scaleX = scale;
  map.scaleY = -scale;
  return map;
}

TEST(RulerTicks, StepsFollowThePixelsPerHundredUnits) {
  struct Case {
    double scale;
    bool vertical;
    int32_t label, tick;
  } cases[] = {
      {1.0, false, 10, 1},   // a tick every 10 units, a number every 100
      {4.0, false, 1, 1},    // every tick numbered
      {2.0, false, 5, 1},    // 200 pixels per 100 units
      {3.01, false, 1, 1},   // just over 300
      {0.28, false, 10, 2},  // 28 pixels: between 23 and 30
      {0.28, true, 10, 2},
      {0.2, true, 10, 2},    // 20 pixels: dense only below 16 on the vertical ruler
      // 23 pixels cover 115 units: t = 21 + 9, step 30; 300 units are 60 pixels.
      {0.2, false, 30, 3},
      // 23 pixels cover 230 units: step 40; 400 units are 40 pixels.
      {0.1, false, 40, 4},
      // 23 pixels cover 766 units: step 90; 900 units are 27 pixels, under 30.
      {0.03, false, 90, 18},
      // 511 units: step 70; 700 units are 31 or 32 pixels.
      {0.045, false, 70, 7},
  };
  for (const Case& c : cases) {
    const RULER_STEPS steps = RulerSteps(Map(c.scale), c.vertical);
    EXPECT_EQ(steps.labelStep, c.label) << c.scale << (c.vertical ? " vertical" : "");
    EXPECT_EQ(steps.tickStep, c.tick) << c.scale << (c.vertical ? " vertical" : "");
  }
}

TEST(RulerTicks, KindsByIndexIncludingNegativeOnes) {
  struct Case {
    int32_t index, label;
    RULER_TICK_KIND kind;
  } cases[] = {
      {0, 10, RULER_TICK_LONG},    {10, 10, RULER_TICK_LONG},   {5, 10, RULER_TICK_MEDIUM},
      {3, 10, RULER_TICK_SHORT},   {-10, 10, RULER_TICK_LONG},  {-5, 10, RULER_TICK_MEDIUM},
      {-15, 10, RULER_TICK_MEDIUM}, {-7, 10, RULER_TICK_SHORT}, {7, 1, RULER_TICK_LONG},
      {20, 40, RULER_TICK_MEDIUM}, {-20, 40, RULER_TICK_MEDIUM}, {-40, 40, RULER_TICK_LONG},
      {4, 40, RULER_TICK_SHORT},
  };
  for (const Case& c : cases) EXPECT_EQ(RulerTickKind(c.index, c.label), c.kind) << c.index << " / " << c.label;
}

std::vector<int32_t> Indices(const std::vector<RULER_TICK>& ticks) {
  std::vector<int32_t> out;
  for (const RULER_TICK& t : ticks) out.push_back(t.index);
  return out;
}

TEST(RulerTicks, HorizontalIndicesRiseFromAStepMultipleBeforeTheLeftEdge) {
  EXPECT_EQ(Indices(HorizontalRulerTicks(-35, 35, {10, 2})), (std::vector<int32_t>{-4, -2, 0, 2, 4}));
  EXPECT_EQ(Indices(HorizontalRulerTicks(0, 20, {10, 1})), (std::vector<int32_t>{-1, 0, 1, 2, 3}));
  // At 0.1 pixel per unit: a tick every 40 units, medium at 200, numbered at 400.
  const std::vector<RULER_TICK> ticks = HorizontalRulerTicks(0, 800, {40, 4});
  ASSERT_FALSE(ticks.empty());
  for (const RULER_TICK& t : ticks) {
    const int32_t units = t.index * 10;
    EXPECT_EQ(units % 40, 0);
    EXPECT_EQ(t.kind, units % 400 == 0 ? RULER_TICK_LONG : units % 200 == 0 ? RULER_TICK_MEDIUM : RULER_TICK_SHORT)
        << units;
  }
  EXPECT_EQ(ticks.back().index, 80);
}

TEST(RulerTicks, VerticalIndicesFallFromAboveTheTop) {
  EXPECT_EQ(Indices(VerticalRulerTicks(-35, 35, {10, 2})), (std::vector<int32_t>{6, 4, 2, 0, -2}));
  EXPECT_EQ(Indices(VerticalRulerTicks(0, 25, {10, 1})), (std::vector<int32_t>{4, 3, 2, 1, 0}));
}

TEST(RulerTicks, TicksStayApartAtEveryScale) {
  // A 2,000-pixel ruler from the smallest scale to the largest.
  for (double scale : {0.001, 0.03, 0.045, 0.1, 0.3, 1.0, 9.2}) {
    const SCALEMAP map = Map(scale);
    const RULER_STEPS steps = RulerSteps(map, false);
    const std::vector<RULER_TICK> ticks = HorizontalRulerTicks(map.ToDesignX(0), map.ToDesignX(2000), steps);
    ASSERT_GE(ticks.size(), 2u) << scale;
    EXPECT_LE(ticks.size(), 1000u) << scale;
    const int32_t gap = map.ToScreenX(ticks[1].index * 10) - map.ToScreenX(ticks[0].index * 10);
    EXPECT_GE(gap, 2) << scale;
    EXPECT_EQ(ticks.front().index % steps.tickStep, 0) << scale;
  }
}

}  // namespace
