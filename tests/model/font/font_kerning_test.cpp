// Alignment zones of a master, kerning counts and the font-wide kerning
// tools on a two-master font, and the average width of the automatic
// metrics.
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "tests/model/font/font_measure_fixture.h"

namespace {

using measure_test::AddBoxGlyph;
using measure_test::MakeFont;

// Reads one master's zones as (position, height) pairs; count starts at -1 so nothing is added
// unless GetMasterZones sets it.
std::vector<std::pair<int32_t, int32_t>> Zones(const FONT& font, int32_t master) {
  ZONE zones[12];
  int32_t count = -1;
  font.GetMasterZones(zones, count, master);
  std::vector<std::pair<int32_t, int32_t>> out;
  for (int32_t i = 0; i < count; i++) out.push_back({zones[i].position, zones[i].height});
  return out;
}

TEST(FontZones, FromBlueValuesAndOtherBlues) {
  auto font = MakeFont(1);
  PS_HINTING& h = font->hinting_sets.masters[0];
  const int32_t blues[7] = {-12, 0, 500, 512, 700, 712, 900};
  std::copy(blues, blues + 7, h.blue_values);
  h.other_blues[0] = -250;
  h.other_blues[1] = -240;
  font->info.blue_values_num = 6;
  using Z = std::vector<std::pair<int32_t, int32_t>>;
  // The first blue pair {-12, 0} is kept from below with height 12; later pairs are kept from
  // their top with a negative height, e.g. {500, 512} as 512, -12.
  EXPECT_EQ(Zones(*font, 0), (Z{{-12, 12}, {512, -12}, {712, -12}}));
  font->info.blue_values_num = 7;  // the odd value is left out
  EXPECT_EQ(Zones(*font, 0), (Z{{-12, 12}, {512, -12}, {712, -12}}));
  font->info.blue_values_num = 2;
  font->info.other_blues_num = 2;
  // Two blues and two other blues give the bottom pair plus {-250, -240}, also kept from below
  // with height 10.
  EXPECT_EQ(Zones(*font, 0), (Z{{-12, 12}, {-250, 10}}));
  font->info.blue_values_num = 0;
  font->info.other_blues_num = 0;
  EXPECT_EQ(Zones(*font, 0), Z{});
}

// Kerning pairs as rows {right, value in master 0, value in master 1}.
void Kern(GLYPH* g, std::vector<std::vector<int32_t>> rows) {
  // Each call installs a new two-value store, while the pair list keeps its earlier entries.
  g->kernValues = std::make_unique<EXARRAY<int16_t>>(2);
  for (const auto& r : rows) {
    const int32_t right = r[0];
    g->kernPairs.Append(&right, 1);
    // The slot at the current count is the next row, which Rows reads back as data[2 * r] and
    // data[2 * r + 1].
    int16_t* values = g->kernValues->At(g->kernValues->count);
    values[0] = int16_t(r[1]);
    values[1] = int16_t(r[2]);
  }
}

// Glyph 0 kerns with 1, 2, 3; glyph 1 with 0; glyph 2 has none; glyph 3
// has value storage but no pair.
std::unique_ptr<FONT> KernedFont() {
  auto font = MakeFont(2);
  for (const char* name : {"A", "V", "W", "T"}) AddBoxGlyph(*font, name, {});
  Kern(font->glyphs->data[0], {{1, -80, -90}, {2, -5, -12}, {3, 0, -20}});
  // The pair {1, 0, 0} is zero in both masters; the expected rows in the tests below show the
  // clearing tools dropping it.
  Kern(font->glyphs->data[1], {{0, 30, 0}, {1, 0, 0}});
  font->glyphs->data[3]->kernValues = std::make_unique<EXARRAY<int16_t>>(2);
  // Flags start clear so each test sees which tools mark glyphs and the font as modified.
  font->ClearGlyphsModified();
  font->SetModified(0);
  return font;
}

// Flattens a glyph's pairs into rows {right, master 0, master 1}, two stored values per pair.
std::vector<std::vector<int32_t>> Rows(const GLYPH* g) {
  std::vector<std::vector<int32_t>> out;
  for (int32_t r = 0; r < g->kernPairs.count; r++)
    out.push_back({g->kernPairs.data[r], g->kernValues->data[2 * r], g->kernValues->data[2 * r + 1]});
  return out;
}

using R = std::vector<std::vector<int32_t>>;

TEST(FontKerning, Counts) {
  auto font = KernedFont();
  // Master 0 counts -80, -5 and 30, skipping the zeros; master 5, past the two masters, counts
  // none.
  EXPECT_EQ(font->CountKerningPairs(0), 3);
  EXPECT_EQ(font->CountKerningPairs(1), 3);
  EXPECT_EQ(font->CountKerningPairs(5), 0);
  // Glyph 1 counts its pair with glyph 0 and glyph 0's pair naming it, the all-zero pair not
  // adding; glyph 2 only has glyph 0's pair.
  EXPECT_EQ(font->CountKerningWith(1), 2);
  EXPECT_EQ(font->CountKerningWith(2), 1);
  EXPECT_EQ(font->HasKerning(), 1);
  // Values 0 in master 0 but -20 in master 1: none counted in master 0,
  // kerning present all the same.
  auto second = MakeFont(2);
  AddBoxGlyph(*second, "A", {});
  Kern(second->glyphs->data[0], {{0, 0, -20}});
  EXPECT_EQ(second->CountKerningPairs(0), 0);
  EXPECT_EQ(second->HasKerning(), 1);
  // Once the stored values are zero in both masters the font reports no kerning.
  Kern(second->glyphs->data[0], {{0, 0, 0}});
  EXPECT_EQ(second->HasKerning(), 0);
}

// Values of small size are zeroed in the chosen master, or in all for -1, pairs left zero
// everywhere are dropped, and the number of changed glyphs is returned: 13 in master 1 zeroes -12
// but keeps -20, and 31 in all masters also clears glyph 1's 30, giving 2.
TEST(FontKerning, ClearSmallPerMasterAndForAll) {
  const struct {
    int32_t threshold, master;
    R glyph0, glyph1;
    int32_t changed;
  } cases[] = {
      {0, 0, R{{1, -80, -90}, {2, -5, -12}, {3, 0, -20}}, R{{0, 30, 0}}, 0},
      {10, 0, R{{1, -80, -90}, {2, 0, -12}, {3, 0, -20}}, R{{0, 30, 0}}, 1},
      {13, 1, R{{1, -80, -90}, {2, -5, 0}, {3, 0, -20}}, R{{0, 30, 0}}, 1},
      {21, -1, R{{1, -80, -90}}, R{{0, 30, 0}}, 1},
      {31, -1, R{{1, -80, -90}}, R{}, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.threshold << " in " << c.master);
    auto font = KernedFont();
    EXPECT_EQ(font->ClearSmallKerning(c.threshold, c.master), c.changed);
    EXPECT_EQ(Rows(font->glyphs->data[0]), c.glyph0);
    EXPECT_EQ(Rows(font->glyphs->data[1]), c.glyph1);
    // Threshold 0 changes no glyph, yet glyph 1's all-zero pair still goes and the font is still
    // marked modified.
    EXPECT_EQ(font->glyphs->data[0]->modified, c.changed > 0 ? 1 : 0);
    EXPECT_EQ(font->glyphs->data[2]->modified, 0);
    EXPECT_EQ(font->modified, 1);
  }
}

TEST(FontKerning, ClearAllAndOneMaster) {
  auto font = KernedFont();
  font->ClearMasterKerning(1);
  // With two masters, clearing master 1 keeps every pair, even {3, 0, 0}, which is now zero in
  // both.
  EXPECT_EQ(Rows(font->glyphs->data[0]), (R{{1, -80, 0}, {2, -5, 0}, {3, 0, 0}}));
  font->ClearAllKerning();
  // Every glyph ends up modified, including glyph 2, which had no kerning.
  for (int32_t i = 0; i < 4; i++) {
    EXPECT_EQ(font->glyphs->data[i]->kernPairs.count, 0);
    EXPECT_EQ(font->glyphs->data[i]->kernValues, nullptr);
    EXPECT_EQ(font->glyphs->data[i]->modified, 1);
  }
  auto single = MakeFont(1);
  AddBoxGlyph(*single, "A", {});
  GLYPH* a = single->glyphs->data[0];
  a->kernValues = std::make_unique<EXARRAY<int16_t>>(1);
  const int32_t right = 0;
  a->kernPairs.Append(&right, 1);
  *a->kernValues->At(0) = -40;
  // With one master the cleared pair holds no value at all and is removed.
  single->ClearMasterKerning(0);
  EXPECT_EQ(a->kernPairs.count, 0);
}

TEST(FontKerning, KeepLargestBelowAtAndAbove) {
  const struct {
    int32_t count;
    R glyph0, glyph1;
    int32_t modified0, fontModified;
  } cases[] = {
      // More asked than there are: nothing happens, not even the clean-up.
      {4, R{{1, -80, -90}, {2, -5, -12}, {3, 0, -20}}, R{{0, 30, 0}, {1, 0, 0}}, 0, 0},
      // Exactly as many: only pairs 0 in every master go.
      {3, R{{1, -80, -90}, {2, -5, -12}, {3, 0, -20}}, R{{0, 30, 0}}, 0, 1},
      {2, R{{1, -80, -90}, {2, 0, -12}, {3, 0, -20}}, R{{0, 30, 0}}, 1, 1},
      {1, R{{1, -80, -90}, {2, 0, -12}, {3, 0, -20}}, R{}, 1, 1},
      {0, R{{1, 0, -90}, {2, 0, -12}, {3, 0, -20}}, R{}, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    auto font = KernedFont();
    // Master 0 values are kept largest in size first: 2 keeps -80 and 30, 1 keeps only -80 and so
    // empties glyph 1's pair, 0 zeroes all of them while the master 1 values keep glyph 0's rows.
    font->KeepLargestKerning(c.count, 0);
    EXPECT_EQ(Rows(font->glyphs->data[0]), c.glyph0);
    EXPECT_EQ(Rows(font->glyphs->data[1]), c.glyph1);
    EXPECT_EQ(font->glyphs->data[0]->modified, c.modified0);
    EXPECT_EQ(font->modified, c.fontModified);
  }
}

TEST(FontKerning, AverageWidthOverCapitalsOrAllCells) {
  auto font = MakeFont(2);
  font->mode = 4;
  for (int32_t i = 0; i < 100; i++) {
    const std::string name = "g" + std::to_string(i);
    GLYPH* g = AddBoxGlyph(*font, name.c_str(), {}, i >= 65 && i <= 90 ? 600 : 100);
    g->advance[1].x = int16_t(g->advance[0].x * 2);
  }
  // Slot 70 is emptied, leaving 25 glyphs of 600 and 74 of 100.
  delete font->glyphs->data[70];
  font->glyphs->data[70] = nullptr;
  font->UpdateCells();
  // Second argument 0 averages only the glyphs at 65 to 90, all 600 wide, or 1200 in master 1.
  EXPECT_EQ(font->AverageWidth(0, 0), 600);
  EXPECT_EQ(font->AverageWidth(1, 0), 1200);
  // Over all 99 glyphs: (15000 + 7400) / 99 truncates to 226.
  EXPECT_EQ(font->AverageWidth(0, 1), (25 * 600 + 74 * 100) / 99);

  auto empty = MakeFont(1);
  empty->mode = 4;
  AddBoxGlyph(*empty, "A", {}, 500);
  empty->UpdateCells();
  // The font's one glyph sits at index 0, outside 65 to 90, so that average is 0.
  EXPECT_EQ(empty->AverageWidth(0, 0), 0);
  EXPECT_EQ(empty->AverageWidth(0, 1), 500);
}

}  // namespace
