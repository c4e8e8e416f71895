/*
 * Checks PS_HINTING and its two-master set PS_HINTING_SET. A fresh record holds defaults for 1000
 * units per em and an empty box. SetDefaults rescales those defaults to any unit count and clears
 * every other field except the box. Interpolate blends the masters with a WEIGHTVECTOR, each field
 * following either the x or the y weights, and sets the force-bold flag through ForceBold against
 * the set's threshold.
 */
#include "model/font/ps_hinting.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Expected scaled values for one units-per-em count; upm only labels failures.
struct Defaults {
  int32_t upm, std_hstem, std_vstem, default_width, ascender, descender, x_height, cap_height;
};

// Fields outside Defaults must be the same at any scale. Among the arrays, only blue_values and
// stem_snap_v are scanned.
void ExpectDefaults(const PS_HINTING& h, const Defaults& d) {
  EXPECT_EQ(h.std_hstem, d.std_hstem) << d.upm;
  EXPECT_EQ(h.std_vstem, d.std_vstem) << d.upm;
  EXPECT_EQ(h.default_width, d.default_width) << d.upm;
  EXPECT_EQ(h.ascender, d.ascender) << d.upm;
  EXPECT_EQ(h.descender, d.descender) << d.upm;
  EXPECT_EQ(h.x_height, d.x_height) << d.upm;
  EXPECT_EQ(h.cap_height, d.cap_height) << d.upm;
  EXPECT_EQ(h.blue_scale, 0.039625);
  EXPECT_EQ(h.blue_shift, 7);
  EXPECT_EQ(h.blue_fuzz, 1);
  EXPECT_EQ(h.force_bold, 0);
  EXPECT_EQ(h.average_width, 0);
  EXPECT_EQ(h.max_width, 0);
  const double matrix[6] = {0.001, 0, 0, 0.001, 0, 0};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(h.font_matrix[i], matrix[i]);
  for (int v : h.blue_values) EXPECT_EQ(v, 0);
  for (int v : h.stem_snap_v) EXPECT_EQ(v, 0);
}

// The shares at 1000 units are 10% and 5% for the stems, half an em for width and x height, and
// 75%, -25% and 70% for the vertical metrics. At 2048 the stems come to 204.8 and 102.4, stored as
// 205 and 102.
const Defaults k1000 = {1000, 100, 50, 500, 750, -250, 500, 700};
// 2048 * 0.7 = 1433.6 rounds to 1434 here (the TrueType defaults truncate).
const Defaults k2048 = {2048, 205, 102, 1024, 1536, -512, 1024, 1434};

TEST(PsHinting, ConstructedForThousandUnitsWithAnEmptyBox) {
  PS_HINTING h;
  ExpectDefaults(h, k1000);
  EXPECT_TRUE(h.bbox.IsEmpty());
  EXPECT_EQ(h.bbox.left, SHORTRECT::kEmptyMin);
}

// The fields are dirtied first, so the check shows that SetDefaults resets all but bbox. Running
// 2048 then 1000 shows that a second call replaces the first call's values.
TEST(PsHinting, SetDefaultsScalesWithTheUnitsAndKeepsTheBox) {
  PS_HINTING h;
  h.bbox = SHORTRECT(-10, -200, 900, 800);
  h.blue_values[3] = 12;
  h.stem_snap_h[11] = 9;
  h.force_bold = 1;
  h.average_width = 400;
  for (const Defaults& d : {k2048, k1000}) {
    h.SetDefaults(d.upm);
    ExpectDefaults(h, d);
    EXPECT_EQ(h.stem_snap_h[11], 0);
    EXPECT_EQ(h.bbox, SHORTRECT(-10, -200, 900, 800));
  }
}

// A set of two masters with distinct values in every field.
PS_HINTING_SET TwoMasters() {
  // k is 1 for master 0 and 2 for master 1. The +1 and +3 offsets put weighted sums on quarters
  // and halves, and every array is filled to its full length.
  PS_HINTING_SET set;
  for (int m = 0; m < 2; ++m) {
    PS_HINTING& h = set.masters[m];
    int k = m + 1;
    for (int i = 0; i < 6; ++i) h.font_matrix[i] = 0.001 * k + i;
    for (int i = 0; i < 14; ++i) h.blue_values[i] = 10 * k + i;
    for (int i = 0; i < 10; ++i) h.other_blues[i] = -10 * k - i;
    for (int i = 0; i < 14; ++i) h.family_blues[i] = 20 * k + i;
    for (int i = 0; i < 10; ++i) h.family_other_blues[i] = -20 * k - i;
    for (int i = 0; i < 12; ++i) h.stem_snap_h[i] = 30 * k + i;
    for (int i = 0; i < 12; ++i) h.stem_snap_v[i] = 40 * k + i;
    h.blue_scale = 0.04 * k;
    h.blue_shift = 7 * k;
    h.blue_fuzz = k;
    h.std_hstem = 100 * k;
    h.std_vstem = 50 * k;
    h.bbox = SHORTRECT(-50 * k, -250 * k, 900 * k, 800 * k);
    h.average_width = 450 * k;
    h.max_width = 1000 * k;
    h.default_width = 500 * k + 1;
    h.ascender = 750 * k + 1;
    h.descender = -250 * k - 1;
    h.x_height = 500 * k + 3;
    h.cap_height = 700 * k + 3;
  }
  return set;
}

// Every field, compared one by one (the record has padding).
void ExpectSame(const PS_HINTING& a, const PS_HINTING& b, int m) {
  // memcmp compares bytes, so the font_matrix doubles must match exactly.
  auto same = [](const auto& x, const auto& y) { return std::memcmp(&x, &y, sizeof x) == 0; };
  EXPECT_TRUE(same(a.font_matrix, b.font_matrix)) << m;
  EXPECT_EQ(a.force_bold, b.force_bold) << m;
  EXPECT_TRUE(same(a.blue_values, b.blue_values)) << m;
  EXPECT_TRUE(same(a.other_blues, b.other_blues)) << m;
  EXPECT_TRUE(same(a.family_blues, b.family_blues)) << m;
  EXPECT_TRUE(same(a.family_other_blues, b.family_other_blues)) << m;
  EXPECT_EQ(a.blue_scale, b.blue_scale) << m;
  EXPECT_EQ(a.blue_shift, b.blue_shift) << m;
  EXPECT_EQ(a.blue_fuzz, b.blue_fuzz) << m;
  EXPECT_EQ(a.std_hstem, b.std_hstem) << m;
  EXPECT_EQ(a.std_vstem, b.std_vstem) << m;
  EXPECT_TRUE(same(a.stem_snap_h, b.stem_snap_h)) << m;
  EXPECT_TRUE(same(a.stem_snap_v, b.stem_snap_v)) << m;
  EXPECT_EQ(a.bbox, b.bbox) << m;
  EXPECT_EQ(a.average_width, b.average_width) << m;
  EXPECT_EQ(a.max_width, b.max_width) << m;
  EXPECT_EQ(a.default_width, b.default_width) << m;
  EXPECT_EQ(a.ascender, b.ascender) << m;
  EXPECT_EQ(a.descender, b.descender) << m;
  EXPECT_EQ(a.x_height, b.x_height) << m;
  EXPECT_EQ(a.cap_height, b.cap_height) << m;
}

WEIGHTVECTOR Weights(double x0, double x1, double y0, double y1) {
  WEIGHTVECTOR w(2);
  w.x[0] = x0;
  w.x[1] = x1;
  w.y[0] = y0;
  w.y[1] = y1;
  return w;
}

// Weights of 1 and 0 must return the master itself; force_bold is switched both ways to show the
// flag follows that master.
TEST(PsHintingSet, InterpolatingAtAMasterReproducesIt) {
  PS_HINTING_SET set = TwoMasters();
  for (int m = 0; m < 2; ++m) {
    PS_HINTING out;
    WEIGHTVECTOR w = m == 0 ? Weights(1, 0, 1, 0) : Weights(0, 1, 0, 1);
    set.masters[m].force_bold = 1;
    set.Interpolate(out, w);
    ExpectSame(out, set.masters[m], m);
    set.masters[m].force_bold = 0;
    set.Interpolate(out, w);
    EXPECT_EQ(out.force_bold, 0);
  }
}

TEST(PsHintingSet, EachFieldFollowsItsAxisWeights) {
  PS_HINTING_SET set = TwoMasters();
  PS_HINTING out;
  // The axes get opposite weights, so each result reveals its axis: std_hstem under x is 0.25 *
  // 100 + 0.75 * 200 = 175, where y would give 125. Exact halves go toward negative infinity:
  // 787.5 gives 787 and -87.5 gives -88.
  set.Interpolate(out, Weights(0.25, 0.75, 0.75, 0.25));
  // x weights: 0.25 * a + 0.75 * b.
  EXPECT_EQ(out.default_width, 876);  // 125.25 + 750.75 = 876
  EXPECT_EQ(out.std_hstem, 175);
  EXPECT_EQ(out.average_width, 787);  // 787.5, halves down
  EXPECT_EQ(out.max_width, 1750);
  EXPECT_DOUBLE_EQ(out.blue_scale, 0.07);
  EXPECT_DOUBLE_EQ(out.font_matrix[0], 0.00175);
  EXPECT_EQ(out.bbox.left, -88);   // -87.5 rounds to -88
  EXPECT_EQ(out.bbox.right, 1575);
  // y weights: 0.75 * a + 0.25 * b.
  EXPECT_EQ(out.ascender, 938);    // 563.25 + 375.25 = 938.5, halves down
  EXPECT_EQ(out.descender, -314);  // -188.25 - 125.25 = -313.5, halves down
  EXPECT_EQ(out.std_vstem, 62);    // 62.5
  EXPECT_EQ(out.blue_shift, 9);    // 8.75
  EXPECT_EQ(out.blue_fuzz, 1);     // 1.25
  EXPECT_EQ(out.bbox.top, -313);   // -312.5
  // Left and right follow x, top and bottom follow y: 0.75 * 800 + 0.25 * 1600 = 1000.
  EXPECT_EQ(out.bbox.bottom, 1000);
  // Every array entry, in use or not.
  EXPECT_EQ(out.blue_values[13], 25);        // 12.5 + 13 = 25.5
  EXPECT_EQ(out.stem_snap_v[11], 61);        // 50 + 11
  EXPECT_EQ(out.family_other_blues[9], -34);  // -25 - 9
}

TEST(PsHintingSet, ForceBoldAgainstTheThreshold) {
  PS_HINTING_SET set;
  EXPECT_EQ(set.force_bold_threshold, 0.5);
  set.masters[1].force_bold = 1;
  WEIGHTVECTOR half = Weights(0.5, 0.5, 0.5, 0.5);
  // Only master 1 is bold; its weight of 0.5 meets the threshold of 0.5, and meeting it counts.
  EXPECT_EQ(set.ForceBold(half), 1);
  set.force_bold_threshold = 0.6;
  EXPECT_EQ(set.ForceBold(half), 0);
  // Master 1's x weight of 0.7 passes 0.6 even with every y weight zero.
  EXPECT_EQ(set.ForceBold(Weights(0.3, 0.7, 0, 0)), 1);
  // Only the masters of the weight vector count.
  set.force_bold_threshold = 0.5;
  WEIGHTVECTOR one(1);
  one.x[1] = 1;
  // The vector holds one master, so the weight on master 1 is not read.
  EXPECT_EQ(set.ForceBold(one), 0);
  PS_HINTING out;
  // out.force_bold takes the same answer: 1 at half weights and threshold 0.5.
  set.Interpolate(out, half);
  EXPECT_EQ(out.force_bold, 1);
}

}  // namespace
