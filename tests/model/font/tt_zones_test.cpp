/*
 * Checks that MakeZones rebuilds the TrueType zone lists from the hinting blue values, replacing
 * what the lists held before.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "model/font/font_info.h"
#include "model/font/ps_hinting.h"
#include "model/font/tt_info.h"

namespace {

TEST(TtInfo, ZonesFromBlueValues) {
  FONT_INFO info;
  PS_HINTING h;
  // The first blue pair and each other-blues pair become bottom zones placed at their upper edge;
  // the other pairs become top zones at their lower edge. So (−15, 0) gives 0/15 and (700, 712)
  // gives 700/12.
  const int32_t blues[6] = {-15, 0, 500, 515, 700, 712};
  std::memcpy(h.blue_values, blues, sizeof blues);
  h.blue_values[6] = 900;  // beyond the count: not used
  h.blue_values[7] = 950;
  h.other_blues[0] = -250;
  h.other_blues[1] = -235;
  info.blue_values_num = 6;
  info.other_blues_num = 2;
  TT_INFO t;
  TT_ZONE stale;
  stale.Clear();
  // This stale zone must be dropped, so the top count below is 2, not 3.
  t.top_zones.Append(&stale, 1);
  t.MakeZones(h, info);
  ASSERT_EQ(t.bottom_zones.count, 2);
  ASSERT_EQ(t.top_zones.count, 2);
  struct Expected {
    const TT_ZONE& zone;
    int position, width;
    const char* name;
  } expected[] = {
      {t.bottom_zones.data[0], 0, 15, "b: 0"},
      {t.bottom_zones.data[1], -235, 15, "b: 1"},
      {t.top_zones.data[0], 500, 15, "t: 0"},
      {t.top_zones.data[1], 700, 12, "t: 1"},
  };
  for (const Expected& e : expected) {
    EXPECT_EQ(e.zone.position, e.position) << e.name;
    EXPECT_EQ(e.zone.width, e.width) << e.name;
    EXPECT_STREQ(e.zone.name, e.name);
  }
  // Counts past the arrays read no further than the arrays.
  info.blue_values_num = 1000;
  info.other_blues_num = -4;
  // A count of 1000 reads the whole blue array, here one bottom and six top zones; a negative
  // count reads none.
  t.MakeZones(h, info);
  EXPECT_EQ(t.bottom_zones.count, 1);
  EXPECT_EQ(t.top_zones.count, 6);
}

}  // namespace
