// Slanting a guide around a pivot.
#include <gtest/gtest.h>

#include "model/glyph/guides.h"

namespace {

// Expected values follow the line from pivot to handle, slant in ten-thousandths: for "falling",
// slope 100 / -1000 = -0.1 gives -1000, and the line meets x 0 at 300 + 1000 × 0.1 = 400. The
// steep case keeps that unlimited crossing, 300 + 10 × 100 = 1300, while its slant stops at
// -10000.
TEST(SlantGuideThrough, PositionAndSlantOfTheLine) {
  struct Case {
    const char* name;
    __POINT<int32_t, int32_t> pivot, handle;
    bool sameRow;
    SHINT result;
  };
  const Case cases[] = {
      {"falling", {1000, 300}, {0, 400}, false, {400, -1000}},
      {"same screen row: level at the line's value at 0", {1000, 300}, {0, 400}, true, {400, 0}},
      {"level", {1000, 300}, {0, 300}, false, {300, 0}},
      {"steeper than 45 degrees: limited", {10, 300}, {9, 400}, false, {1300, -10000}},
      {"rising, limited the other way", {0, 0}, {10, 50}, false, {0, 10000}},
      // 0.5 and 2500.5 round down.
      {"halves go down", {-2, 0}, {2, 1}, false, {0, 2500}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SHINT guide(-7, 77);
    EXPECT_TRUE(SlantGuideThrough(guide, c.pivot, c.handle, c.sameRow));
    EXPECT_EQ(guide, c.result);
  }
}

TEST(SlantGuideThrough, HandleAcrossFromThePivotKeepsTheGuide) {
  SHINT guide(120, 300);
  // Pivot and handle share an x, so there is no slope: the call returns false and the guide keeps
  // its values.
  EXPECT_FALSE(SlantGuideThrough(guide, {1000, 300}, {1000, 900}, false));
  EXPECT_FALSE(SlantGuideThrough(guide, {1000, 300}, {1000, 300}, true));
  EXPECT_EQ(guide, SHINT(120, 300));
}

}  // namespace
