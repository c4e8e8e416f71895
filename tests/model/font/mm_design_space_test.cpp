/*
 * Exercises MM_DESIGN_SPACE, where each added axis doubles the masters into corner points, design
 * values map to positions through per-axis piecewise-linear design maps, and positions map to y
 * weights through integer y maps in thousandths. DesignToWeights builds per-master weight vectors
 * from a design point, and WeightsToDesign inverts them. Tests also cover axis removal (RemoveAxis
 * followed by RemoveAxisMasters), Copy, instance and master naming, and PRIMARY_INSTANCE records
 * streamed through BYTESTREAM.
 */
#include "model/font/mm_design_space.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "model/base/bytestream.h"

namespace {

// With no axis, the lone master takes the full weight 1 in x and y whatever the design value. Slot
// 15 is unused, yet its number is 1.
TEST(MmDesignSpace, NewSpaceHasOneUntitledMaster) {
  MM_DESIGN_SPACE s;
  EXPECT_EQ(s.axis_count, 0);
  EXPECT_EQ(s.master_count, 1);
  EXPECT_STREQ(s.masters[0].name, "Untitled");
  EXPECT_STREQ(s.masters[1].name, "");
  EXPECT_EQ(s.masters[15].number, 1);
  WEIGHTVECTOR w(3);
  const double design[4] = {400, 0, 0, 0};
  s.DesignToWeights(design, w);
  EXPECT_EQ(w.count, 1);
  EXPECT_EQ(w.x[0], 1.0);
  EXPECT_EQ(w.y[0], 1.0);
}

// Master j holds bit k of j as its coordinate on axis k, so the first axis varies fastest in the
// names. The default design map runs from position 0 to position 1 at design value 1000. Four axes
// and sixteen masters are the ceiling: later AddAxis and AddMaster calls leave the counts
// unchanged.
TEST(MmDesignSpace, AddingAxesBuildsTheCornersInOrder) {
  MM_DESIGN_SPACE s;
  s.AddAxis("Weight");
  ASSERT_EQ(s.master_count, 2);
  EXPECT_STREQ(s.masters[0].name, "Wt0 ");
  EXPECT_STREQ(s.masters[1].name, "Wt1 ");
  EXPECT_EQ(s.masters[1].number, 2);
  EXPECT_EQ(s.map_size[0], 2);
  EXPECT_EQ(s.design_map[0][1].x, 1000.0);
  EXPECT_EQ(s.design_map[0][1].y, 1.0);
  EXPECT_STREQ(s.axes[0]->type, "Weight");
  EXPECT_EQ(s.axes[0]->y_map.count, 2);
  s.AddAxis("Width");
  ASSERT_EQ(s.master_count, 4);
  const char* names[4] = {"Wt0 Wd0 ", "Wt1 Wd0 ", "Wt0 Wd1 ", "Wt1 Wd1 "};
  const double corners[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  for (int j = 0; j < 4; ++j) {
    EXPECT_STREQ(s.masters[j].name, names[j]);
    EXPECT_EQ(s.masters[j].coordinates[0], corners[j][0]);
    EXPECT_EQ(s.masters[j].coordinates[1], corners[j][1]);
  }
  s.AddAxis("OpticalSize");
  s.AddAxis("Serif");
  EXPECT_EQ(s.master_count, 16);
  EXPECT_STREQ(s.masters[15].name, "Wt1 Wd1 Op1 Sr1 ");
  s.AddAxis("Fifth");  // a fifth axis changes nothing
  EXPECT_EQ(s.axis_count, 4);
  EXPECT_EQ(s.master_count, 16);
  const double c[4] = {0, 0, 0, 0};
  s.AddMaster(c);  // nor does a seventeenth master
  EXPECT_EQ(s.master_count, 16);
}

// Known axis names get fixed two-letter forms in any case, but only on a whole-name match:
// "Weights" takes its first two letters, not "Wt". The buffer is prefilled with 'z' to prove the
// terminator is written.
TEST(MmDesignSpace, ShortNames) {
  struct Case {
    const char* name;
    const char* shortName;
  } cases[] = {{"width", "Wd"},  {"WEIGHT", "Wt"}, {"OpticalSize", "Op"}, {"serif", "Sr"},
               {"Contrast", "Co"}, {"x", "x"},     {"", ""},               {"Weights", "We"}};
  for (const Case& c : cases) {
    char out[6];
    std::memset(out, 'z', sizeof out);
    AxisShortName(out, c.name);
    EXPECT_STREQ(out, c.shortName) << c.name;
  }
}

// Matching is case-insensitive but whole-name, so the prefix "wid" misses, and a null name answers
// -1 rather than failing.
TEST(MmDesignSpace, FindAxisIgnoresCase) {
  MM_DESIGN_SPACE s;
  s.AddAxis("weight");
  s.AddAxis("Width");
  EXPECT_EQ(s.FindAxis("WEIGHT"), 0);
  EXPECT_EQ(s.FindAxis("width"), 1);
  EXPECT_EQ(s.FindAxis("wid"), -1);
  EXPECT_EQ(s.FindAxis(nullptr), -1);
}

// Design 250 on the default 0..1000 map is position 0.25. Master 0 at coordinate 0 gets 1 - 0.25 =
// 0.75 and master 1 gets 0.25. The default y map is the identity, so the y weights match.
TEST(MmDesignSpace, WeightsAndDesignRoundTrip) {
  MM_DESIGN_SPACE s;
  s.AddAxis("Weight");
  WEIGHTVECTOR w;
  const double design[4] = {250, 0, 0, 0};
  s.DesignToWeights(design, w);
  EXPECT_EQ(w.count, 2);
  EXPECT_DOUBLE_EQ(w.x[0], 0.75);
  EXPECT_DOUBLE_EQ(w.x[1], 0.25);
  EXPECT_DOUBLE_EQ(w.y[0], 0.75);
  EXPECT_DOUBLE_EQ(w.y[1], 0.25);
  double back[4];
  s.WeightsToDesign(w, back);
  EXPECT_DOUBLE_EQ(back[0], 250);
  EXPECT_EQ(back[1], 0);
}

// Weight 250 gives position 0.25 and width 50 of 100 gives 0.5, and each master's x weight
// multiplies its per-axis factors, e.g. master 0 = 0.75 * 0.5. For y, width 0.5 passes through the
// bent map to 0.8. Masters at width 1 then take 0.8 and those at width 0 take 0.2.
TEST(MmDesignSpace, TwoAxesMultiplyTheirFactors) {
  MM_DESIGN_SPACE s;
  s.AddAxis("Weight");
  s.AddAxis("Width");
  // The width axis reaches position 1 at design value 100.
  s.design_map[1][1] = {100.0, 1.0};
  // Its y map bends: position 0.5 gives 0.8 for the y weights.
  const __POINT<int32_t, int32_t> bend[3] = {{0, 0}, {500, 800}, {1000, 1000}};
  s.axes[1]->y_map.RemoveAll();
  s.axes[1]->y_map.Append(bend, 3);
  const double design[4] = {250, 50, 0, 0};
  WEIGHTVECTOR w;
  s.DesignToWeights(design, w);
  const double x[4] = {0.75 * 0.5, 0.25 * 0.5, 0.75 * 0.5, 0.25 * 0.5};
  const double y[4] = {0.75 * 0.2, 0.25 * 0.2, 0.75 * 0.8, 0.25 * 0.8};
  for (int j = 0; j < 4; ++j) {
    EXPECT_DOUBLE_EQ(w.x[j], x[j]) << j;
    EXPECT_DOUBLE_EQ(w.y[j], y[j]) << j;
  }
  double back[4];
  s.WeightsToDesign(w, back);
  EXPECT_DOUBLE_EQ(back[0], 250);
  EXPECT_DOUBLE_EQ(back[1], 50);
}

// Outside the points, the nearest segment extends. 1150 is 250 past 900 on the 400→900 segment
// (slope 0.4/500), giving 1.2. 0 is 100 below the first point on slope 0.6/300, giving -0.2.
// FromPosition inverts each case.
TEST(MmDesignSpace, MappingWalksThePointsAndExtrapolates) {
  MM_DESIGN_SPACE s;
  s.AddAxis("Weight");
  s.map_size[0] = 3;
  s.design_map[0][0] = {100, 0};
  s.design_map[0][1] = {400, 0.6};
  s.design_map[0][2] = {900, 1};
  struct Case {
    double design, position;
  } cases[] = {{100, 0}, {250, 0.3}, {400, 0.6}, {650, 0.8}, {900, 1}, {1150, 1.2}, {0, -0.2}};
  for (const Case& c : cases) {
    EXPECT_NEAR(s.ToPosition(0, c.design), c.position, 1e-12) << c.design;
    EXPECT_NEAR(s.FromPosition(0, c.position), c.design, 1e-9) << c.position;
  }
  MM_DESIGN_SPACE d;
  d.AddAxis("Weight");
  EXPECT_DOUBLE_EQ(d.ToPosition(0, 1500), 1.5);  // beyond the default map
}

// MapY rounds the position to integer thousandths, interpolates in integers with truncating
// division, then divides by 1000.
TEST(MmDesignSpace, MapYUsesIntegerThousandths) {
  MM_DESIGN_SPACE s;
  EXPECT_EQ(s.MapY(0, 0.5), 0);  // no axis record
  s.AddAxis("Weight");
  EXPECT_DOUBLE_EQ(s.MapY(0, 0.25), 0.25);
  EXPECT_DOUBLE_EQ(s.MapY(0, 1.5), 1.5);  // the last segment extrapolates
  const __POINT<int32_t, int32_t> map[2] = {{0, 0}, {1000, 333}};
  s.axes[0]->y_map.RemoveAll();
  s.axes[0]->y_map.Append(map, 2);
  // b = 1, then 1 * 333 / 1000 truncates to 0.
  EXPECT_EQ(s.MapY(0, 0.001), 0.0);
  EXPECT_DOUBLE_EQ(s.MapY(0, 0.5), 0.166);  // 500 * 333 / 1000 = 166
  EXPECT_DOUBLE_EQ(s.MapY(0, 0.0025), 0.0);  // b = ceil(2.5 - 0.5) = 2
  // One point: its output.
  s.axes[0]->y_map.Delete(1, 1);
  EXPECT_DOUBLE_EQ(s.MapY(0, 0.7), 0.0);
}

// Segments whose inputs repeat must not divide by zero. They answer the segment's first output
// instead.
TEST(MmDesignSpace, MappingGuardsZeroSpansAndBadSizes) {
  MM_DESIGN_SPACE s;
  s.AddAxis("Weight");
  // Repeated design values: a zero span answers the segment's first position.
  s.map_size[0] = 3;
  s.design_map[0][0] = {0, 0};
  s.design_map[0][1] = {0, 0.5};
  s.design_map[0][2] = {0, 1};
  EXPECT_EQ(s.ToPosition(0, -10), 0);
  EXPECT_EQ(s.ToPosition(0, 10), 0.5);
  // Repeated positions.
  s.design_map[0][1] = {500, 0};
  s.design_map[0][2] = {1000, 0};
  EXPECT_EQ(s.FromPosition(0, 0.5), 500);
  // A y map of repeated inputs.
  const __POINT<int32_t, int32_t> flat[3] = {{0, 0}, {0, 400}, {0, 1000}};
  s.axes[0]->y_map.RemoveAll();
  s.axes[0]->y_map.Append(flat, 3);
  EXPECT_DOUBLE_EQ(s.MapY(0, 0.5), 0.4);
  // Extreme values do not overflow.
  const __POINT<int32_t, int32_t> steep[2] = {{INT32_MIN, INT32_MIN}, {INT32_MAX, INT32_MAX}};
  s.axes[0]->y_map.RemoveAll();
  s.axes[0]->y_map.Append(steep, 2);
  EXPECT_DOUBLE_EQ(s.MapY(0, 1e300), INT32_MAX / 1000.0);
  EXPECT_TRUE(std::isfinite(s.MapY(0, -1e300)));
  s.axes[0]->y_map.RemoveAll();
  EXPECT_EQ(s.MapY(0, 0.5), 0);
  // Stored sizes outside 2..10 and axes outside 0..3 read nothing beyond the maps.
  s.map_size[0] = 1000;
  EXPECT_TRUE(std::isfinite(s.ToPosition(0, 5000)));
  s.map_size[0] = 0;
  EXPECT_EQ(s.ToPosition(0, 5), 0);
  s.map_size[0] = -3;
  EXPECT_EQ(s.FromPosition(0, 5), 0);
  s.map_size[0] = 1;
  EXPECT_EQ(s.ToPosition(0, 5), 0);
  EXPECT_EQ(s.ToPosition(4, 5), 0);
  EXPECT_EQ(s.FromPosition(-1, 5), 0);
  EXPECT_EQ(s.MapY(7, 0.5), 0);
}

// Axis 0 pairs the masters that differ only on that axis: (0,1) and (2,3). RemoveAxis drops the
// axis record, and RemoveAxisMasters must follow to collapse masters and rename them. The
// survivors keep their width coordinate, and freed slots are blanked.
TEST(MmDesignSpace, RemovingAnAxis) {
  MM_DESIGN_SPACE s;
  s.AddAxis("Weight");
  s.AddAxis("Width");
  int32_t pairs[16][2];
  ASSERT_EQ(s.AxisMasterPairs(0, pairs), 2);
  EXPECT_EQ(pairs[0][0], 0);
  EXPECT_EQ(pairs[0][1], 1);
  EXPECT_EQ(pairs[1][0], 2);
  EXPECT_EQ(pairs[1][1], 3);
  EXPECT_EQ(s.RemoveAxis(0), 2);
  s.RemoveAxisMasters(0);
  ASSERT_EQ(s.axis_count, 1);
  ASSERT_EQ(s.master_count, 2);
  EXPECT_STREQ(s.axes[0]->name, "Width");
  EXPECT_STREQ(s.masters[0].name, "Wd0 ");
  EXPECT_STREQ(s.masters[1].name, "Wd1 ");
  EXPECT_EQ(s.masters[1].coordinates[0], 1);
  EXPECT_STREQ(s.masters[2].name, "");
  EXPECT_EQ(s.RemoveAxis(0), 1);
  s.RemoveAxisMasters(0);
  EXPECT_EQ(s.master_count, 1);
  EXPECT_STREQ(s.masters[0].name, "Untitled");
  EXPECT_EQ(s.RemoveAxis(0), 0);  // no axis left
  EXPECT_EQ(s.RemoveAxis(-1), 0);
}

// Once master 1 differs from master 0 on another coordinate, the count is still 1, and the pair's
// second entry reads 0.
TEST(MmDesignSpace, PairsWithoutAPartner) {
  MM_DESIGN_SPACE s;
  s.AddAxis("Weight");
  s.masters[1].coordinates[1] = 1;  // no longer matches master 0 elsewhere
  int32_t pairs[16][2];
  ASSERT_EQ(s.AxisMasterPairs(0, pairs), 1);
  EXPECT_EQ(pairs[0][1], 0);
}

// Copy replaces both counts, clears leftover axis and master slots, and allocates its own axis
// records. It takes the design map and y map as they are. Short name and type are derived again
// from the axis name, which discards "Bo" and "custom".
TEST(MmDesignSpace, CopyDerivesShortNamesAgain) {
  MM_DESIGN_SPACE a;
  a.AddAxis("Weight");
  std::strcpy(a.axes[0]->short_name, "Bo");
  std::strcpy(a.axes[0]->type, "custom");
  a.map_size[0] = 3;
  a.design_map[0][2] = {2000, 2};
  const __POINT<int32_t, int32_t> bend[3] = {{0, 0}, {500, 700}, {1000, 1000}};
  a.axes[0]->y_map.RemoveAll();
  a.axes[0]->y_map.Append(bend, 3);
  MM_DESIGN_SPACE b;
  b.AddAxis("X");
  b.AddAxis("Y");
  b.Copy(a);
  EXPECT_EQ(b.axis_count, 1);
  EXPECT_EQ(b.axes[1], nullptr);
  EXPECT_EQ(b.master_count, 2);
  EXPECT_STREQ(b.masters[2].name, "");
  EXPECT_STREQ(b.axes[0]->short_name, "Wt");
  EXPECT_STREQ(b.axes[0]->type, "Weight");
  EXPECT_NE(b.axes[0], a.axes[0]);
  ASSERT_EQ(b.axes[0]->y_map.count, 3);
  EXPECT_EQ(b.axes[0]->y_map.data[1].y, 700);
  EXPECT_EQ(b.map_size[0], 3);
  EXPECT_EQ(b.design_map[0][2].x, 2000);
  EXPECT_STREQ(b.masters[1].name, "Wt1 ");  // master records are taken as they are
}

// The base comes first, then "_", then each axis's design value and lowercased short name, all
// joined by the separator. Without a base the leading part is dropped, and with one master only
// the base is written. An 8-byte buffer keeps 7 characters plus the terminator.
TEST(MmDesignSpace, InstanceNames) {
  MM_DESIGN_SPACE s;
  char out[64];
  WEIGHTVECTOR w;
  s.MakeInstanceName(out, sizeof out, "Serif", w, " ");
  EXPECT_STREQ(out, "Serif");  // one master: the base alone
  s.AddAxis("Weight");
  const double d1[4] = {400, 0, 0, 0};
  s.DesignToWeights(d1, w);
  s.MakeInstanceName(out, sizeof out, "Serif", w, " ");
  EXPECT_STREQ(out, "Serif_400 wt");
  s.MakeInstanceName(out, sizeof out, "Serif", w, "_");
  EXPECT_STREQ(out, "Serif_400_wt");
  s.AddAxis("Width");
  const double d2[4] = {400, 100, 0, 0};
  s.DesignToWeights(d2, w);
  s.MakeInstanceName(out, sizeof out, nullptr, w, " ");
  EXPECT_STREQ(out, "400 wt 100 wd");
  // The caller's buffer limits the result.
  char small[8];
  s.MakeInstanceName(small, sizeof small, "Serif", w, " ");
  EXPECT_STREQ(small, "Serif_4");
}

// However long the formatted coordinates grow, the master name stops at 39 characters.
TEST(MmDesignSpace, MasterNamesAreCut) {
  MM_DESIGN_SPACE s;
  for (const char* a : {"Alpha", "Beta", "Gamma", "Delta"}) s.AddAxis(a);
  s.masters[3].coordinates[0] = 1e300;
  s.MakeMasterName(3);
  EXPECT_EQ(std::strlen(s.masters[3].name), 39u);
}

// Coordinates are stored in whole ten-thousandths, and a tie goes to the lower value. For example,
// -1.03125 becomes -1.0313, not -1.0312.
TEST(PrimaryInstance, StreamKeepsFourDecimals) {
  PRIMARY_INSTANCE p;
  std::strcpy(p.name, "Bold Condensed");
  // Values whose ten-thousandths end in an exact half.
  const double coordinates[4] = {700.03125, -1.03125, 3.09375, 12.5};
  std::memcpy(p.coordinates, coordinates, sizeof coordinates);
  BYTESTREAM out;
  out.growable = 1;
  EXPECT_EQ(p.Write(out), 1);
  BYTESTREAM in;
  in.OpenRead(out.GetStart(), out.GetLength());
  PRIMARY_INSTANCE q;
  EXPECT_EQ(q.Read(in), 1);
  EXPECT_STREQ(q.name, "Bold Condensed");
  EXPECT_DOUBLE_EQ(q.coordinates[0], 700.0312);  // halves toward the lower value
  EXPECT_DOUBLE_EQ(q.coordinates[1], -1.0313);
  EXPECT_DOUBLE_EQ(q.coordinates[2], 3.0937);
  EXPECT_DOUBLE_EQ(q.coordinates[3], 12.5);
}

// Read fails on every prefix of a valid record without touching the target. The last check shows
// the scale: a stored 10000 reads back as coordinate 1.0.
TEST(PrimaryInstance, ShortOrLongInput) {
  PRIMARY_INSTANCE p;
  std::strcpy(p.name, "Regular");
  for (double& c : p.coordinates) c = 400;
  BYTESTREAM out;
  out.growable = 1;
  p.Write(out);
  // Every cut of the stream fails and leaves the record as it was.
  for (int32_t n = 0; n < out.GetLength(); ++n) {
    PRIMARY_INSTANCE q;
    std::strcpy(q.name, "kept");
    for (double& c : q.coordinates) c = 1;
    BYTESTREAM in;
    in.OpenRead(out.GetStart(), n);
    EXPECT_EQ(q.Read(in), 0) << n;
    EXPECT_STREQ(q.name, "kept");
    EXPECT_EQ(q.coordinates[3], 1);
  }
  // A name longer than the field is cut to 31 characters.
  BYTESTREAM longName;
  longName.growable = 1;
  longName.WriteString("A name far longer than thirty-one characters");
  for (int i = 0; i < 4; ++i) longName.WriteInt(10000);
  BYTESTREAM in;
  in.OpenRead(longName.GetStart(), longName.GetLength());
  PRIMARY_INSTANCE q;
  EXPECT_EQ(q.Read(in), 1);
  EXPECT_EQ(std::strlen(q.name), 31u);
  EXPECT_EQ(q.coordinates[2], 1.0);
}

}  // namespace
