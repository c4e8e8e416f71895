// Per-master font box and widths, the vertical metric lines and zone edges
// of the glyph window, and the comparison of alignment values.
#include <gtest/gtest.h>

#include "model/font/font.h"
#include "model/glyph/viewport.h"
#include "model/options/hinting_params.h"
#include "model/options/options.h"
#include "tests/model/font/font_measure_fixture.h"
#include "tests/support/options_guard.h"

namespace {

using measure_test::AddBoxGlyph;
using measure_test::MakeFont;

// -1 stands for all masters, 0 to 3 here, and a master number gives itself at both ends; the -5
// starting values show both outputs are written.
TEST(FontMetrics, MasterRange) {
  auto font = MakeFont(4);
  int32_t first = -5, last = -5;
  font->MasterRange(-1, first, last);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(last, 3);
  font->MasterRange(2, first, last);
  EXPECT_EQ(first, 2);
  EXPECT_EQ(last, 2);
}

TEST(FontMetrics, BoundsPerMasterScaledAndClamped) {
  auto font = MakeFont(2, 2048);
  // Each master's box joins the boxes of that master's glyphs, passing over the null slot.
  AddBoxGlyph(*font, "a", {{10, -20, 300, 400}, {5, -30, 320, 420}});
  AddBoxGlyph(*font, "b", {{-40, 0, 100, 900}, {-50, 0, 100, 950}});
  font->glyphs->Append(std::vector<GLYPH*>{nullptr}.data(), 1);
  AddBoxGlyph(*font, "space", {});
  font->UpdateMasterBounds(-1, 0, 0);
  EXPECT_EQ(font->hinting_sets.masters[0].bbox, SHORTRECT(-40, -20, 300, 900));
  EXPECT_EQ(font->hinting_sets.masters[1].bbox, SHORTRECT(-50, -30, 320, 950));
  // Per 1000 units, one master only.
  font->hinting_sets.masters[0].bbox = SHORTRECT(1, 1, 1, 1);
  // Only master 1 is updated, scaled from 2048 to 1000 units and rounded: 950 * 1000 / 2048 =
  // 463.9 gives 464, and -30 gives -15.
  font->UpdateMasterBounds(1, 0, 1);
  EXPECT_EQ(font->hinting_sets.masters[0].bbox, SHORTRECT(1, 1, 1, 1));
  EXPECT_EQ(font->hinting_sets.masters[1].bbox, SHORTRECT(-24, -15, 156, 464));

  // Units per em 0 (a damaged file): the box is taken unscaled. A tiny
  // units per em scales past 16 bits: the values stop at the edge.
  font->info.upm = 0;
  font->UpdateMasterBounds(0, 0, 1);
  EXPECT_EQ(font->hinting_sets.masters[0].bbox, SHORTRECT(-40, -20, 300, 900));
  font->info.upm = 16;
  font->UpdateMasterBounds(0, 0, 1);
  // At 16 units per em the factor is 62.5, so 900 becomes 56250 and is held at 32767.
  EXPECT_EQ(font->hinting_sets.masters[0].bbox, SHORTRECT(-2500, -1250, 18750, 32767));
}

TEST(FontMetrics, VerticalBoundsFromOs2) {
  auto font = MakeFont(1);
  AddBoxGlyph(*font, "a", {{0, -10, 100, 500}});
  font->hinting_params = new HINTING_PARAMS();
  font->hinting_params->T1UseOS2 = 1;
  font->export_flags = 2;
  font->ttinfo.os2_us_win_ascent = 1900;
  font->ttinfo.os2_us_win_descent = 500;
  font->ttinfo.head_units_per_em = 2048;
  // With the font's parameters asking for OS/2 and export flags 2, the vertical extents become the
  // win ascent and the negated win descent scaled by 1000 / 2048: 1900 gives 928 and 500 gives
  // -244, while the horizontal ones stay from the outline.
  font->UpdateMasterBounds(-1, 1, 0);
  EXPECT_EQ(font->hinting_sets.masters[0].bbox, SHORTRECT(0, -244, 100, 928));
  // Units per em 0 in the TrueType record: the step is skipped.
  font->ttinfo.head_units_per_em = 0;
  font->UpdateMasterBounds(-1, 1, 0);
  EXPECT_EQ(font->hinting_sets.masters[0].bbox, SHORTRECT(0, -10, 100, 500));
  // The font's own block is not for Type 1 here: the options decide.
  font->ttinfo.head_units_per_em = 2048;
  font->export_flags = 0;
  OptionsGuard options;
  options->T1UseOS2 = 0;
  // The options set T1UseOS2 to 0, so the outline box stands.
  font->UpdateMasterBounds(-1, 1, 0);
  EXPECT_EQ(font->hinting_sets.masters[0].bbox, SHORTRECT(0, -10, 100, 500));
}

TEST(FontMetrics, WidthsWeightedOrPlain) {
  auto font = MakeFont(1);
  const char* letters = "abcdefghijklmnopqrstuvwxyz";
  for (const char* c = letters; *c; c++) {
    const char name[2] = {*c, 0};
    AddBoxGlyph(*font, name, {}, *c == 'e' ? 1000 : 400);
  }
  AddBoxGlyph(*font, "space", {}, 200);
  font->UpdateMasterWidths(-1);
  // (100 * 1000 + 166 * 200 + 734 * 400) / 1000, truncated
  EXPECT_EQ(font->hinting_sets.masters[0].average_width, 426);
  // The maximum is the widest glyph, the e.
  EXPECT_EQ(font->hinting_sets.masters[0].max_width, 1000);

  // A second "a": the weights add up past 1000 and the plain average holds.
  AddBoxGlyph(*font, "a", {}, 400);
  font->UpdateMasterWidths(-1);
  // (1000 + 200 + 26 * 400) / 28 truncates to 414.
  EXPECT_EQ(font->hinting_sets.masters[0].average_width, (1000 + 200 + 26 * 400) / 28);

  auto empty = MakeFont(2);
  empty->hinting_sets.masters[1].average_width = 77;
  empty->hinting_sets.masters[1].max_width = 77;
  // With no glyphs the average is reset to 0 but the stored maximum is left as it was.
  empty->UpdateMasterWidths(-1);
  EXPECT_EQ(empty->hinting_sets.masters[1].average_width, 0);
  EXPECT_EQ(empty->hinting_sets.masters[1].max_width, 77);
}

TEST(FontMetrics, VerticalMetricLinesAndZoneEdges) {
  auto font = MakeFont(2);
  PS_HINTING& h = font->hinting_sets.masters[1];
  h.ascender = 750;
  h.descender = -250;
  h.x_height = 500;
  h.cap_height = 700;
  const int32_t blues[4] = {-15, 0, 500, 515};
  std::copy(blues, blues + 4, h.blue_values);
  h.other_blues[0] = -260;
  h.other_blues[1] = -250;
  font->info.blue_values_num = 4;
  font->info.other_blues_num = 2;

  // The first two viewports differ only in their flags; the third passes -1 and a weight vector.
  VIEWPORT shown(1, nullptr, 0x1000 | 0x200000, nullptr, 0, 0);
  VIEWPORT hidden(1, nullptr, 0, nullptr, 0, 0);
  WEIGHTVECTOR weights(2);
  VIEWPORT blend(-1, &weights, 0x1000 | 0x200000, nullptr, 0, 0);
  // Metric 4 is the x height, 500; metric 1 reads 0, as do the out-of-range -3 and metric 2 of the
  // blended viewport.
  EXPECT_EQ(font->GetVerticalMetric(&shown, 4), 500);
  EXPECT_EQ(font->GetVerticalMetric(&shown, 1), 0);
  EXPECT_EQ(font->GetVerticalMetric(&shown, -3), 0);
  EXPECT_EQ(font->GetVerticalMetric(&blend, 2), 0);
  // Edges run through the four blues and then the two other blues, so edge 5 is -250 and edge 6,
  // past them, reads 0.
  EXPECT_EQ(font->GetZoneEdge(&shown, 5), -250);
  EXPECT_EQ(font->GetZoneEdge(&shown, 6), 0);
  EXPECT_EQ(font->GetZoneEdge(&shown, -1), 0);

  // Without a scale map screen units are font units.
  EXPECT_EQ(font->HitVerticalMetric(&shown, SHORTPOINT(10, 503)), 4);
  EXPECT_EQ(font->HitVerticalMetric(&shown, SHORTPOINT(10, 600)), -1);
  // Neither the flagless nor the blended viewport reports a hit even at the x height itself.
  EXPECT_EQ(font->HitVerticalMetric(&hidden, SHORTPOINT(10, 500)), -1);
  EXPECT_EQ(font->HitVerticalMetric(&blend, SHORTPOINT(10, 500)), -1);
  // With 2 passed, points one unit off -250 and off 0 hit edges 5 and 1.
  EXPECT_EQ(font->HitZoneEdge(&shown, 2, SHORTPOINT(0, -251)), 5);
  EXPECT_EQ(font->HitZoneEdge(&shown, 2, SHORTPOINT(0, 1)), 1);
  EXPECT_EQ(font->HitZoneEdge(&hidden, 2, SHORTPOINT(0, 1)), -1);
}

TEST(FontMetrics, SameAlignmentValues) {
  auto a = MakeFont(1);
  auto b = MakeFont(1);
  a->info.blue_values_num = b->info.blue_values_num = 2;
  a->hinting_sets.masters[0].blue_values[1] = b->hinting_sets.masters[0].blue_values[1] = 0;
  a->info.stem_snap_h_num = 1;
  a->hinting_sets.masters[0].stem_snap_h[0] = 80;
  // b has no stem snaps: only the blues are compared.
  EXPECT_EQ(a->SameAlignmentValues(b.get()), 1);
  b->hinting_sets.masters[0].blue_values[0] = -12;
  // One differing blue is enough for 0.
  EXPECT_EQ(a->SameAlignmentValues(b.get()), 0);
  b->hinting_sets.masters[0].blue_values[0] = a->hinting_sets.masters[0].blue_values[0];
  b->info.stem_snap_h_num = 1;
  b->hinting_sets.masters[0].stem_snap_h[0] = 81;
  // Stem snaps present in both fonts are compared, and 80 differs from 81.
  EXPECT_EQ(a->SameAlignmentValues(b.get()), 0);
  EXPECT_EQ(a->SameAlignmentValues(nullptr), 0);
  auto c = MakeFont(1, 2048);
  // A null font, another units per em and another master count also give 0.
  EXPECT_EQ(a->SameAlignmentValues(c.get()), 0);
  auto d = MakeFont(2);
  EXPECT_EQ(a->SameAlignmentValues(d.get()), 0);
}

}  // namespace
