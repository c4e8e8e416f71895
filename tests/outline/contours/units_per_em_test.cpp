// A new units per em for a whole font: outlines, metrics, kerning, zones,
// stems and TrueType values scaled with the one rounding, and the values a
// font may not take refused.
#include <gtest/gtest.h>

#include <cstring>

#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "outline/font/units_per_em.h"
#include "tests/model/font/font_measure_fixture.h"

namespace {

TEST(UnitsPerEm, ThousandTo2048ScalesEveryMeasure) {
  // The second argument is the font's units per em, as the range test below confirms through
  // info.upm.
  auto font = measure_test::MakeFont(2, 1000);
  GLYPH* a = measure_test::AddBoxGlyph(*font, "A", {{10, -15, 200, 700}, {20, 0, 300, 710}}, 600);
  measure_test::AddBoxGlyph(*font, "V", {{0, 0, 10, 10}});
  const int16_t kern[2] = {-50, -60};
  a->SetKerningPair(1, -50, 0, 0, kern);
  font->info.blue_values_num = 2;
  font->info.stem_snap_h_num = 1;
  font->info.underline_position = -100;
  for (int32_t m = 0; m < 2; m++) {
    PS_HINTING& h = font->hinting_sets.masters[m];
    h.blue_values[0] = -15;
    h.blue_values[1] = 0;
    h.blue_values[2] = 77;  // past the count: left alone
    h.stem_snap_h[0] = 85;
    // default_width and blue_shift are expected to come through unscaled.
    h.default_width = 500;
    h.blue_shift = 7;
  }
  TT_STEM stem{};
  stem.Init(85, 1000);
  font->ttinfo.hstem_data.Append(&stem, 1);
  TT_ZONE zone{};
  zone.position = 700;
  zone.width = 15;
  font->ttinfo.top_zones.Append(&zone, 1);
  font->ttinfo.hhea_ascender = 900;
  font->ttinfo.os2_s_typo_descender = -250;
  font->ttinfo.os2_us_win_ascent = 950;
  font->ttinfo.head_units_per_em = 0;  // an imported font without the value

  // Every expected value follows ceil(v * 2.048 - 0.5). For example, -15 gives ceil(-31.22) = -31
  // and the 600 advance gives ceil(1228.3) = 1229.
  ASSERT_EQ(ChangeUnitsPerEm(*font, 2048, kScaleGlyphParts), 1);
  EXPECT_EQ(font->info.upm, 2048);
  // A stored value of 0 still ends up as the new units per em.
  EXPECT_EQ(font->ttinfo.head_units_per_em, 2048);
  EXPECT_EQ(font->modified, 1);
  // Outline, advance and kerning of each master: ceil(v * 2.048 - 0.5).
  EXPECT_EQ(a->GetNode(0)->Point(2, 0, 0).x, 20);
  EXPECT_EQ(a->GetNode(0)->Point(2, 0, 0).y, -31);
  // 710 in master 1 scales to 1454.08, which gives 1454.
  EXPECT_EQ(a->GetNode(2)->Point(2, 0, 1).y, 1454);
  EXPECT_EQ(a->advance[0].x, 1229);
  // Kerning values -50 and -60 become ceil(-102.9) = -102 and ceil(-123.38) = -123.
  EXPECT_EQ(a->kernValues->At(0)[0], -102);
  EXPECT_EQ(a->kernValues->At(0)[1], -123);
  for (int32_t m = 0; m < 2; m++) {
    const PS_HINTING& h = font->hinting_sets.masters[m];
    EXPECT_EQ(h.blue_values[0], -31);
    EXPECT_EQ(h.blue_values[2], 77);
    EXPECT_EQ(h.stem_snap_h[0], 174);
    EXPECT_EQ(h.default_width, 500);
    EXPECT_EQ(h.blue_shift, 7);
    EXPECT_EQ(h.ascender, 1536);
  }
  EXPECT_EQ(font->info.underline_position, -205);
  EXPECT_EQ(font->ttinfo.hstem_data.data[0].width, 174);
  // The zone at 700 scales to 1433.6, giving 1434. Its width 15 scales to 30.72, giving 31.
  EXPECT_EQ(font->ttinfo.top_zones.data[0].position, 1434);
  EXPECT_EQ(font->ttinfo.top_zones.data[0].width, 31);
  EXPECT_EQ(font->ttinfo.hhea_ascender, 1843);
  // -250 scales to exactly -512, and ceil(-512.5) keeps it at -512.
  EXPECT_EQ(font->ttinfo.os2_s_typo_descender, -512);
  EXPECT_EQ(font->ttinfo.os2_us_win_ascent, 1946);
}

TEST(UnitsPerEm, ValuesOutsideTheRangeAreRefusedAndChangeNothing) {
  struct Case {
    int32_t fontUpm;
    int32_t value;
    int32_t answer;
  };
  // Values 16 through 16000 are accepted, including the current value. Values outside that range
  // are refused, and so is any value for a font whose units per em is 0.
  const Case cases[] = {{1000, 0, 0}, {1000, 15, 0}, {1000, 16001, 0}, {0, 2048, 0},
                        {1000, 16, 1}, {1000, 16000, 1}, {1000, 1000, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    auto font = measure_test::MakeFont(1, c.fontUpm);
    GLYPH* g = measure_test::AddBoxGlyph(*font, "A", {{100, 0, 200, 700}});
    EXPECT_EQ(ChangeUnitsPerEm(*font, c.value, kScaleGlyphParts), c.answer);
    // A refusal leaves the old units per em in place, even when that old value is 0.
    const int32_t expected = c.answer && c.fontUpm != 0 ? c.value : c.fontUpm;
    EXPECT_EQ(font->info.upm, expected);
    // Only refused or unchanged cases check that the outline stayed at x 100.
    if (!c.answer || c.value == c.fontUpm) EXPECT_EQ(g->GetNode(0)->Point(1, 0, 0).x, 100);
  }
}

}  // namespace
