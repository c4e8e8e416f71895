// Vertical metrics and alignment zones measured from reference glyphs.
#include <vector>

#include <gtest/gtest.h>

#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "tests/model/font/font_measure_fixture.h"

namespace {

using measure_test::AddBoxGlyph;
using measure_test::BOX;
using measure_test::MakeFont;

// The count comes from info and is shared by all masters, while the values belong to one master.
std::vector<int32_t> Blues(const FONT& font, int32_t master) {
  const int32_t* b = font.hinting_sets.masters[master].blue_values;
  return std::vector<int32_t>(b, b + font.info.blue_values_num);
}

std::vector<int32_t> OtherBlues(const FONT& font, int32_t master) {
  const int32_t* b = font.hinting_sets.masters[master].other_blues;
  return std::vector<int32_t>(b, b + font.info.other_blues_num);
}

using V = std::vector<int32_t>;

// The ascender is the higher of b (690) and k (700), giving 700. The descender comes from q's -210
// and the x-height from x's 470. H has no outline, so cap_height keeps its preset 123.
TEST(ReferenceMetrics, VerticalMetricsFromExistingGlyphs) {
  auto font = MakeFont(1);
  AddBoxGlyph(*font, "b", {{0, 0, 100, 690}});
  AddBoxGlyph(*font, "k", {{0, 0, 100, 700}});
  AddBoxGlyph(*font, "q", {{0, -210, 100, 480}});
  AddBoxGlyph(*font, "x", {{0, 0, 100, 470}});
  AddBoxGlyph(*font, "H", {}, 700);  // no outline: ignored
  PS_HINTING& h = font->hinting_sets.masters[0];
  h.cap_height = 123;
  font->MeasureVerticalMetrics(0, 1 | 2 | 4 | 8);
  EXPECT_EQ(h.ascender, 700);
  EXPECT_EQ(h.descender, -210);
  EXPECT_EQ(h.x_height, 470);
  EXPECT_EQ(h.cap_height, 123);
  EXPECT_EQ(font->modified, 1);
  font->SetModified(0);
  h.ascender = 1;
  // With only bit 2 and the font marked unmodified, the preset ascender 1 must survive.
  font->MeasureVerticalMetrics(0, 2);
  EXPECT_EQ(h.ascender, 1);
}

TEST(ReferenceMetrics, LatinFontGetsThreeBluePairsAndOneOtherPair) {
  auto font = MakeFont(1);
  AddBoxGlyph(*font, "H", {{0, 0, 600, 700}});
  AddBoxGlyph(*font, "O", {{0, -12, 600, 712}});
  AddBoxGlyph(*font, "x", {{0, 0, 500, 480}});
  AddBoxGlyph(*font, "o", {{0, -10, 500, 492}});
  AddBoxGlyph(*font, "p", {{0, -220, 500, 490}});
  AddBoxGlyph(*font, "g", {{0, -232, 500, 490}});
  // Each pair runs from a flat height to its overshoot: baseline 0 with O at -12, x 480 with o at
  // 492, H 700 with O at 712. g's -232 and p's -220 give the one other pair.
  font->MeasureZones();
  EXPECT_EQ(Blues(*font, 0), (V{-12, 0, 480, 492, 700, 712}));
  EXPECT_EQ(OtherBlues(*font, 0), (V{-232, -220}));
  EXPECT_EQ(font->modified, 1);
}

TEST(ReferenceMetrics, ExistingBlueValuesAreKept) {
  auto font = MakeFont(1);
  AddBoxGlyph(*font, "x", {{0, 0, 500, 480}});
  font->info.blue_values_num = 2;
  font->info.other_blues_num = 2;
  font->hinting_sets.masters[0].blue_values[0] = -5;
  font->hinting_sets.masters[0].other_blues[0] = -300;
  // Counts already set stop MeasureZones, so the values stay and the font is not marked modified.
  font->MeasureZones();
  EXPECT_EQ(Blues(*font, 0), (V{-5, 0}));
  EXPECT_EQ(font->hinting_sets.masters[0].other_blues[0], -300);
  EXPECT_EQ(font->modified, 0);
}

TEST(ReferenceMetrics, ThirtyPercentRule) {
  // Each overshoot glyph decides in turn against the flat height 400.
  const struct {
    std::vector<int32_t> tops;  // a, c, e, o
    int32_t overshoot;
  } cases[] = {
      {{700, 0, 0, 0}, 400},    // 75 % above: the flat height
      {{700, 510, 0, 0}, 510},  // a later glyph within 30 % raises it again
      {{510, 700, 0, 0}, 400},  // and a later one beyond resets it
      {{390, 0, 0, 0}, 400},    // below the flat height
      {{520, 505, 0, 0}, 520},
  };
  for (const auto& c : cases) {
    auto font = MakeFont(1);
    AddBoxGlyph(*font, "x", {{0, 0, 500, 400}});
    const char* names[4] = {"a", "c", "e", "o"};
    for (size_t k = 0; k < 4; k++)
      if (c.tops[k] != 0) AddBoxGlyph(*font, names[k], {{0, 0, 500, c.tops[k]}});
    font->MeasureZones();
    ASSERT_EQ(font->info.blue_values_num, 4);
    EXPECT_EQ(font->hinting_sets.masters[0].blue_values[3], c.overshoot);
  }
}

TEST(ReferenceMetrics, FlatHeightWithoutOvershootMakesNoZone) {
  auto font = MakeFont(1);
  AddBoxGlyph(*font, "x", {{0, 0, 500, 480}});
  AddBoxGlyph(*font, "H", {{0, 0, 600, 700}});
  AddBoxGlyph(*font, "O", {{0, -12, 600, 712}});
  font->MeasureZones();
  // No lowercase overshoot glyph: the x-height is overwritten by the caps.
  EXPECT_EQ(Blues(*font, 0), (V{-12, 0, 700, 712}));
  EXPECT_EQ(font->info.other_blues_num, 0);
}

TEST(ReferenceMetrics, PairsThatTouchInOneMasterMerge) {
  auto font = MakeFont(2);
  // Master 0: x-height 500, overshoot 520 = caps height: the pairs touch.
  AddBoxGlyph(*font, "x", {{0, 0, 500, 500}, {0, 0, 500, 480}});
  AddBoxGlyph(*font, "o", {{0, 0, 500, 520}, {0, 0, 500, 490}});
  AddBoxGlyph(*font, "H", {{0, 0, 600, 520}, {0, 0, 600, 700}});
  AddBoxGlyph(*font, "O", {{0, -10, 600, 530}, {0, -14, 600, 712}});
  // In master 0 the x-height pair 500 to 520 touches the caps pair starting at 520, so they merge
  // into 500 to 530. Master 1 takes the same merge, spanning 480 to 712.
  font->MeasureZones();
  EXPECT_EQ(Blues(*font, 0), (V{-10, 0, 500, 530}));
  EXPECT_EQ(Blues(*font, 1), (V{-14, 0, 480, 712}));
}

TEST(ReferenceMetrics, FlatValueZeroInOneMasterDividesNothing) {
  // x-height and descender references reach past 0 only in master 1.
  auto font = MakeFont(2);
  AddBoxGlyph(*font, "x", {{0, -40, 500, 0}, {0, 0, 500, 480}});
  AddBoxGlyph(*font, "o", {{0, 0, 500, 10}, {0, -10, 500, 492}});
  AddBoxGlyph(*font, "p", {{0, 10, 500, 490}, {0, -220, 500, 490}});
  AddBoxGlyph(*font, "g", {{0, -5, 500, 490}, {0, -232, 500, 490}});
  font->MeasureZones();
  // Master 0's x-height pair touches its baseline pair, so they merge in
  // every master.
  EXPECT_EQ(Blues(*font, 0), (V{0, 0}));
  EXPECT_EQ(Blues(*font, 1), (V{0, 492}));
  EXPECT_EQ(OtherBlues(*font, 0), (V{0, 0}));
  EXPECT_EQ(OtherBlues(*font, 1), (V{-232, -220}));
}

TEST(ReferenceMetrics, FindByNameOrUnicode) {
  auto font = MakeFont(1);
  GLYPH* a = AddBoxGlyph(*font, "a", {});
  GLYPH* cyr = AddBoxGlyph(*font, "uni0430", {}, 500, 0x430);
  // A glyph is found by name first. "afii10065" is not present, so 0x430 finds "uni0430". With
  // neither a name nor a value matching, the result is nullptr.
  EXPECT_EQ(font->FindGlyphByNameOrUnicode("a", 0x61), a);
  EXPECT_EQ(font->FindGlyphByNameOrUnicode("afii10065", 0x430), cyr);
  EXPECT_EQ(font->FindGlyphByNameOrUnicode("rho", 0x3C1), nullptr);
}

}  // namespace
