// Standard stems from the hints and links of all glyphs, and the
// unification of the TrueType stems' pixel sizes.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/base/progress.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/glyph/hints.h"
#include "tests/model/font/font_measure_fixture.h"

namespace {

using measure_test::AddBoxGlyph;
using measure_test::MakeFont;

// Adds one glyph per width (vertical hints, direction 2, or horizontal, 1),
// each hint with that width in master 0 and width + 4 in master 1.
void AddStemGlyphs(FONT& font, int32_t direction, const std::vector<int32_t>& widths) {
  // Rows are filled per master into a 16-entry array, so this helper needs fonts of at most 16
  // masters; the hint holder is sized by the same count.
  const int32_t n = font.design_space->master_count;
  for (int32_t w : widths) {
    // Each width adds one glyph named "g" with a 10 by 10 box; its stem is carried by the hint
    // row, e.g. width 80 gives 80 in master 0 and 84 in master 1.
    GLYPH* g = AddBoxGlyph(font, "g", {{0, 0, 10, 10}});
    g->hints = std::make_unique<GLYPH_HINTS>(n);
    SHINT row[16];
    for (int32_t m = 0; m < n; m++) row[m] = SHINT(100, m == 0 ? w : w + 4);
    g->hints->Hints(direction)->Append(row, 1);
  }
}

// Expands (width, count) pairs in order, e.g. {{80, 2}, {90, 1}} gives 80, 80, 90.
std::vector<int32_t> Repeat(std::vector<std::pair<int32_t, int32_t>> widthTimes) {
  std::vector<int32_t> out;
  for (auto [w, times] : widthTimes)
    for (int32_t k = 0; k < times; k++) out.push_back(w);
  return out;
}

// The snap values are per master but their count is the single font.info.stem_snap_v_num, so a
// count of 0 reads as an empty list for every master.
std::vector<int32_t> SnapsV(const FONT& font, int32_t master) {
  const int32_t* v = font.hinting_sets.masters[master].stem_snap_v;
  return std::vector<int32_t>(v, v + font.info.stem_snap_v_num);
}
std::vector<int32_t> SnapsH(const FONT& font, int32_t master) {
  const int32_t* v = font.hinting_sets.masters[master].stem_snap_h;
  return std::vector<int32_t>(v, v + font.info.stem_snap_h_num);
}
using V = std::vector<int32_t>;

TEST(StandardStems, SixteenSamplesAreTooFew) {
  for (int32_t extra : {12, 13}) {
    auto font = MakeFont(1);
    // A count preset to 3 shows that too few samples clear the count to 0 instead of leaving it.
    font->info.stem_snap_v_num = 3;
    // 80 twelve or thirteen times plus four single widths: 16 or 17 samples, and only 17 yields a
    // standard stem.
    AddStemGlyphs(*font, 2, Repeat({{80, extra}, {90, 1}, {100, 1}, {110, 1}, {120, 1}}));
    // The 6s are the requested value counts (see AtMostTwelveValuesWhateverIsAsked); a last
    // argument of 1 autohints unhinted glyphs first, as the FakeProgress tests show.
    font->ComputeStandardStems(0, 6, 6, 0);
    if (extra == 12) {
      EXPECT_EQ(SnapsV(*font, 0), V{});
      EXPECT_EQ(font->ttinfo.vstem_data.count, 0);
    } else {
      EXPECT_EQ(SnapsV(*font, 0), V{80});
      EXPECT_EQ(font->hinting_sets.masters[0].std_vstem, 80);
      ASSERT_EQ(font->ttinfo.vstem_data.count, 1);
      // Each standard vertical stem also becomes a TrueType stem named "X: " plus its width;
      // horizontal ones are named "Y: ".
      EXPECT_STREQ(font->ttinfo.vstem_data.data[0].name, "X: 80");
    }
    // No horizontal hints were added, so the horizontal list stays empty.
    EXPECT_EQ(SnapsH(*font, 0), V{});
  }
}

TEST(StandardStems, FrequentWidthsWithinTheToleranceAreLeftOut) {
  // 36 samples: 80 ten times, 85 eight times, 120 six times and twelve single widths.
  auto font = MakeFont(2);
  // Tolerance 80 / 15 = 5: 85 is left out, 120 kept; all per master.
  AddStemGlyphs(*font, 1, Repeat({{80, 10}, {85, 8}, {120, 6}, {150, 1}, {160, 1}, {170, 1},
                                  {180, 1}, {190, 1}, {200, 1}, {210, 1}, {220, 1}, {230, 1},
                                  {240, 1}, {250, 1}, {260, 1}}));
  font->ComputeStandardStems(0, 6, 6, 0);
  EXPECT_EQ(SnapsH(*font, 0), (V{80, 120}));
  // Master 1 gets every width plus 4, so the kept 80 and 120 read 84 and 124 there.
  EXPECT_EQ(SnapsH(*font, 1), (V{84, 124}));
  EXPECT_EQ(font->hinting_sets.masters[0].std_hstem, 80);
  ASSERT_EQ(font->ttinfo.hstem_data.count, 2);
  EXPECT_STREQ(font->ttinfo.hstem_data.data[1].name, "Y: 120");
}

TEST(StandardStems, SortedAfterTheMostFrequent) {
  // 100 twenty times, 160 nine, 60 eight, 130 seven, then thirty single widths from 300 to 590.
  auto font = MakeFont(1);
  std::vector<std::pair<int32_t, int32_t>> widths = {{100, 20}, {160, 9}, {60, 8}, {130, 7}};
  for (int32_t w = 300; w < 600; w += 10) widths.push_back({w, 1});
  AddStemGlyphs(*font, 2, Repeat(widths));
  font->ComputeStandardStems(0, 6, 6, 0);
  // The most frequent width leads; the next most frequent (160, 60, 130) and the singles 300 and
  // 310 fill the other five places, listed in ascending order.
  EXPECT_EQ(SnapsV(*font, 0), (V{100, 60, 130, 160, 300, 310}));
}

TEST(StandardStems, GhostsAndLinks) {
  auto font = MakeFont(1);
  // 17 ghost hints count for nothing.
  for (int32_t k = 0; k < 17; k++) {
    GLYPH* g = AddBoxGlyph(*font, "ghost", {{0, 0, 10, 10}});
    g->hints = std::make_unique<GLYPH_HINTS>(1);
    // Negative widths -20 and -21 mark ghost hints; 17 of them exceed the 16-sample minimum yet
    // give no value.
    SHINT row[1] = {SHINT(500, k % 2 ? -20 : -21)};
    g->hints->horizontalHints->Append(row, 1);
  }
  font->ComputeStandardStems(0, 6, 6, 0);
  EXPECT_EQ(font->info.stem_snap_h_num, 0);

  // Vertical links between the box's sides count with their width; a
  // horizontal link without a second node does not.
  auto linked = MakeFont(1);
  for (int32_t k = 0; k < 20; k++) {
    // Fifteen 70-wide boxes and five from 550 to 670 wide: 20 link samples, of which only 70
    // repeats.
    const int32_t w = k < 15 ? 70 : 100 + 30 * k;
    GLYPH* g = AddBoxGlyph(*linked, "l", {{0, 0, w, 600}});
    g->hints = std::make_unique<GLYPH_HINTS>(1);
    g->hints->verticalLinks = std::make_unique<EXARRAY<HLINK>>();
    HLINK link(0, 1);
    g->hints->verticalLinks->Append(&link, 1);
    g->hints->horizontalLinks = std::make_unique<EXARRAY<HLINK>>();
    // Second node -1: a link with one end adds no sample, so the horizontal count stays 0.
    HLINK ghost(2, -1);
    g->hints->horizontalLinks->Append(&ghost, 1);
  }
  linked->ComputeStandardStems(0, 6, 6, 0);
  EXPECT_EQ(SnapsV(*linked, 0), V{70});
  EXPECT_EQ(linked->info.stem_snap_h_num, 0);
}

TEST(StandardStems, HistogramHoldsAtMost512Widths) {
  auto font = MakeFont(1);
  std::vector<int32_t> widths;
  // 600 distinct widths from 40 to 24000 fill the 512-entry histogram before 33 appears.
  for (int32_t w = 1; w <= 600; w++) widths.push_back(w * 40);
  for (int32_t k = 0; k < 100; k++) widths.push_back(33);  // comes too late
  AddStemGlyphs(*font, 2, widths);
  font->ComputeStandardStems(0, 6, 6, 0);
  const V snaps = SnapsV(*font, 0);
  ASSERT_EQ(snaps.size(), 6u);
  // Every recorded width occurs once, and 40, the first, leads.
  EXPECT_EQ(snaps[0], 40);
  EXPECT_EQ(std::count(snaps.begin(), snaps.end(), 33), 0);
}

TEST(StandardStems, AtMostTwelveValuesWhateverIsAsked) {
  auto font = MakeFont(1);
  std::vector<std::pair<int32_t, int32_t>> widths;
  // 100 distinct widths, each twice: 200 samples and far more candidates than 12.
  for (int32_t w = 0; w < 100; w++) widths.push_back({50 + 20 * w, 2});
  AddStemGlyphs(*font, 2, Repeat(widths));
  // A marker in the horizontal array; with no horizontal samples it must keep its value.
  font->hinting_sets.masters[0].stem_snap_h[0] = 4321;
  font->ComputeStandardStems(0, 20, 20, 0);
  EXPECT_EQ(font->info.stem_snap_v_num, 12);
  EXPECT_EQ(font->hinting_sets.masters[0].stem_snap_h[0], 4321);
  EXPECT_EQ(font->ttinfo.vstem_data.count, 12);
}

TEST(StandardStems, ExistingTrueTypeStemIsNotDuplicated) {
  auto font = MakeFont(1);
  TT_STEM custom;
  // An existing vertical TrueType stem 80 wide, named "custom".
  custom.Init(80, 1000);
  std::strcpy(custom.name, "custom");
  font->ttinfo.vstem_data.Append(&custom, 1);
  AddStemGlyphs(*font, 2, Repeat({{80, 13}, {90, 1}, {100, 1}, {110, 1}, {120, 1}}));
  font->ComputeStandardStems(0, 6, 6, 0);
  // The computed stem 80 matches it, so no "X: 80" is appended and the existing name stays.
  ASSERT_EQ(font->ttinfo.vstem_data.count, 1);
  EXPECT_STREQ(font->ttinfo.vstem_data.data[0].name, "custom");
}

// The progress window as a recording fake that cancels on request.
struct PROGRESS_LOG {
  // State lives in function-local statics because the services table holds plain function
  // pointers; SetUp resets it before each test.
  static std::vector<std::pair<int32_t, int32_t>>& Positions() {
    static std::vector<std::pair<int32_t, int32_t>> calls;
    return calls;
  }
  static int32_t& Asked() {
    static int32_t asked = 0;
    return asked;
  }
  static int32_t& CancelAfter() {
    static int32_t after = -1;
    return after;
  }
  static int32_t& Percent() {
    static int32_t percent = -1;
    return percent;
  }
  // Records each (kind, value) report and never asks to stop.
  static int32_t Callback(int32_t kind, int32_t value) {
    Positions().push_back({kind, value});
    return 0;
  }
  // Counts queries only once CancelAfter is set; with CancelAfter 7 the first seven calls return 0
  // and the eighth returns 1.
  static int32_t IsCancelled() { return CancelAfter() >= 0 && Asked()++ >= CancelAfter() ? 1 : 0; }
  static void SetPercent(int32_t percent) { Percent() = percent; }
};

class FakeProgress : public ::testing::Test {
 protected:
  void SetUp() override {
    PROGRESS_LOG::Positions().clear();
    PROGRESS_LOG::Asked() = 0;
    PROGRESS_LOG::CancelAfter() = -1;
    PROGRESS_LOG::Percent() = -1;
    // SetProgressServices returns the services it replaces; TearDown puts them back so later tests
    // do not report into this log.
    previous_ = SetProgressServices(&services_);
  }
  void TearDown() override { SetProgressServices(previous_); }

  // 20 unhinted I's 600 high (16 of them 80 wide) and one glyph with a hint.
  std::unique_ptr<FONT> Unhinted() {
    auto font = MakeFont(1);
    for (int32_t k = 0; k < 20; k++) {
      // Widths: sixteen at 80, then 100, 120, 140 and 160.
      const int32_t w = k < 16 ? 80 : 100 + 20 * (k - 16);
      AddBoxGlyph(*font, "I", {{0, 0, w, 600}});
    }
    // Glyph 20 is hinted with width 75 and must keep that hint.
    AddStemGlyphs(*font, 2, {75});
    return font;
  }

  PROGRESS_SERVICES services_{PROGRESS_LOG::Callback, PROGRESS_LOG::IsCancelled,
                              PROGRESS_LOG::SetPercent};
  const PROGRESS_SERVICES* previous_ = nullptr;
};

TEST_F(FakeProgress, AutohintingForTheMeasurementLeavesHintsAsTheyWere) {
  auto font = Unhinted();
  // An empty hint holder on glyph 3 must come back empty, not removed.
  font->glyphs->data[3]->hints = std::make_unique<GLYPH_HINTS>(1);  // empty holder
  // With 1 the unhinted boxes are autohinted to be measured, and the sixteen 80-wide ones give the
  // only standard stem.
  font->ComputeStandardStems(0, 6, 6, 1);
  EXPECT_EQ(SnapsV(*font, 0), V{80});
  for (int32_t i = 0; i < 20; i++) {
    const GLYPH* g = font->glyphs->data[i];
    if (i == 3) {
      ASSERT_NE(g->hints, nullptr);
      EXPECT_EQ(g->hints->verticalHints->count, 0);
      EXPECT_EQ(g->hints->horizontalHints->count, 0);
    } else {
      EXPECT_EQ(g->hints, nullptr) << i;
    }
  }
  EXPECT_EQ(font->glyphs->data[20]->hints->verticalHints->count, 1);
  // Kind 1 is reported every five glyphs from 0 to 20, and the percent is set to 100 at the end.
  EXPECT_EQ(PROGRESS_LOG::Positions(),
            (std::vector<std::pair<int32_t, int32_t>>{{1, 0}, {1, 5}, {1, 10}, {1, 15}, {1, 20}}));
  EXPECT_EQ(PROGRESS_LOG::Percent(), 100);

  // Without the flag nothing is autohinted and the window is not used.
  PROGRESS_LOG::Positions().clear();
  auto plain = Unhinted();
  plain->ComputeStandardStems(0, 6, 6, 0);
  EXPECT_EQ(plain->info.stem_snap_v_num, 0);
  // With 0 the single 75 hint is the only sample, so nothing is found and nothing is reported.
  EXPECT_TRUE(PROGRESS_LOG::Positions().empty());
}

TEST_F(FakeProgress, CancelEndsTheWalkButNotTheProcedure) {
  auto font = Unhinted();
  // The eighth cancel query returns 1, so the walk stops after seven glyphs, having reported
  // positions 0 and 5 only.
  PROGRESS_LOG::CancelAfter() = 7;
  font->info.stem_snap_v_num = 5;
  font->ComputeStandardStems(0, 6, 6, 1);
  // Seven glyphs measured: too few samples, so the counts are reset.
  EXPECT_EQ(font->info.stem_snap_v_num, 0);
  EXPECT_EQ(PROGRESS_LOG::Positions().size(), 2u);
  // The percent is still set to 100 after a cancel.
  EXPECT_EQ(PROGRESS_LOG::Percent(), 100);
  // Hints added for the measurement are removed even when the walk was cancelled.
  for (int32_t i = 0; i < 20; i++) EXPECT_EQ(font->glyphs->data[i]->hints, nullptr);
}

TEST(UnifyStemPpms, ClustersTakeTheRootMeanSquare) {
  TT_INFO info;
  info.UnifyStemPpms();  // no stems: nothing
  // Two horizontal stems with ppm2 20 and 40 and one vertical with 24; the ppm3 values are 30, 30
  // and 41.
  for (int16_t p2 : {20, 40}) {
    TT_STEM s{};
    s.ppm2 = p2;
    s.ppm3 = 30;
    info.hstem_data.Append(&s, 1);
  }
  TT_STEM v{};
  v.ppm2 = 24;
  v.ppm3 = 41;
  info.vstem_data.Append(&v, 1);
  info.UnifyStemPpms();
  // 20 and 24 form one cluster across both directions: sqrt((400 + 576) / 2) = sqrt(488), about
  // 22.1, stored as 22, while 40 stays apart.
  EXPECT_EQ(info.hstem_data.data[0].ppm2, 22);
  EXPECT_EQ(info.vstem_data.data[0].ppm2, 22);
  EXPECT_EQ(info.hstem_data.data[1].ppm2, 40);
  // 30, 30 and 41: 41 - 30 = 11 exceeds 30 / 3 = 10.
  EXPECT_EQ(info.hstem_data.data[0].ppm3, 30);
  EXPECT_EQ(info.vstem_data.data[0].ppm3, 41);
  EXPECT_EQ(info.FindHorizontalStem(0), 0);
  EXPECT_EQ(info.FindVerticalStem(7), -1);
}

}  // namespace
