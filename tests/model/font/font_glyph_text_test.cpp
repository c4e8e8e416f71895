#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/font/font.h"
#include "model/options/options.h"
#include "tests/model/font/font_fixture.h"
#include "tests/support/options_guard.h"

using namespace font_test;

namespace {

void Add(FONT& font, GLYPH* g) { font.glyphs->Append(&g, 1); }

// 0 A, 1 B.sc, 2 acutecomb, 3 slash, 4 at, 5 backslash, 6 Euro (no value),
// 7 space, 8 afii10017.
void FillText(FONT& font) {
  Add(font, MakeGlyph("A", {0x41}));
  Add(font, MakeGlyph("B.sc"));
  Add(font, MakeGlyph("acutecomb", {0x301}));
  Add(font, MakeGlyph("slash", {0x2F}));
  Add(font, MakeGlyph("at", {0x40}));
  Add(font, MakeGlyph("backslash", {0x5C}));
  Add(font, MakeGlyph("Euro"));
  Add(font, MakeGlyph("space", {0x20}));
  Add(font, MakeGlyph("afii10017", {0x410}));
  font.mode = 1;
}

TEST(GlyphText, ParsesCharactersNamesValuesAndCodes) {
  NameTableScope names;
  FONT font;
  FillText(font);
  struct Case {
    std::string text;
    int32_t placeholder;
    std::vector<int32_t> glyphs;
    std::vector<int32_t> positions;  // empty: not checked
  };
  const std::vector<Case> cases = {
      {"A/B.sc\\u0301", -1, {0, 1, 2}, {0, 1, 6, 12}},
      {"A/B.sc \\0301", -1, {0, 1, 2}, {0, 1, 7, 12}},  // the blank after a name is its end
      {"//", -1, {3}, {0, 2}},
      {"\\\\", -1, {5}, {}},
      {"@x@@", 99, {99, 4}, {0, 2, 4}},
      {"@", -1, {4}, {}},              // no placeholder: a plain '@'
      {"/#410", -1, {8}, {}},
      {"/65/64", -1, {0, 4}, {}},       // codes
      {"/70000A", -1, {}, {}},          // one token: beyond 16 bits, ignored
      {"/70000 A", -1, {0}, {}},
      {"\x80", -1, {6}, {}},            // the Euro byte: by the name table's name
      {"/missing x/A", -1, {0}, {0 + 10, 12}},
      {"\\zz A", -1, {0}, {}},          // not hexadecimal: skipped
      {"/" + std::string(40, 'a') + " A", -1, {0}, {}},  // a name longer than 39: no glyph
      {"/", -1, {}, {1}},
      {"B", -1, {}, {}},                // no glyph for the code
  };
  for (const Case& c : cases) {
    int32_t target[8];
    int32_t positions[9];
    int32_t n = font.ParseGlyphText(c.text.c_str(), target, 8, positions, c.placeholder);
    EXPECT_EQ(std::vector<int32_t>(target, target + n), c.glyphs) << c.text;
    if (!c.positions.empty()) EXPECT_EQ(std::vector<int32_t>(positions, positions + n + 1), c.positions) << c.text;
  }
  // The target is never overrun.
  int32_t two[2];
  EXPECT_EQ(font.ParseGlyphText("AAAA", two, 2, nullptr, -1), 2);
  EXPECT_EQ(font.ParseGlyphText(nullptr, two, 2, nullptr, -1), 0);
}

TEST(GlyphText, WideTextHasLineBreaksAndWideCodes) {
  FONT font;
  FillText(font);
  struct Case {
    std::u16string text;
    int32_t flags;
    std::vector<int32_t> glyphs;
  };
  const std::vector<Case> cases = {
      {u"A\\n A", 1, {0, -2, 7, 0}},
      {u"A\\n A", 0, {0, 0}},
      {u"\u0410/A", 0, {8, 0}},
      {u"\u0141", 0, {}},
  };
  for (const Case& c : cases) {
    int32_t target[8];
    int32_t positions[9];
    int32_t n = font.ParseGlyphTextW(c.text.c_str(), target, 8, positions, -1, c.flags);
    EXPECT_EQ(std::vector<int32_t>(target, target + n), c.glyphs) << c.flags;
    EXPECT_EQ(positions[n], int32_t(c.text.size()));
  }
}

TEST(GlyphText, GlyphForCodeByCellMode) {
  NameTableScope names;
  {
    // A symbol font finds 0xF000 + the code.
    FONT font;
    Add(font, MakeGlyph("A", {0x41}));
    Add(font, MakeGlyph("uniF041", {0xF041}));
    font.mode = 1;
    EXPECT_EQ(font.GlyphForCode('A'), 0);
    font.info.ms_charset = 2;
    EXPECT_EQ(font.GlyphForCode('A'), 1);
  }
  {
    // Unicode range: codes below 256 through the map only.
    FONT font;
    FillText(font);
    font.mode = 2;
    EXPECT_EQ(font.GlyphForCode('A'), -1);
    font.MapUnicodeCells(0x40, 0x4F, nullptr);
    ASSERT_FALSE(font.unicode_table.empty());
    EXPECT_EQ(font.GlyphForCode('A'), 0);
    EXPECT_EQ(font.GlyphForCode(0x410), 8);
    EXPECT_EQ(font.GlyphForCode(0x411), -1);
    EXPECT_EQ(font.GlyphForCode(-5), -1);
  }
  {
    // Code page: the glyph of cell `code`.
    int32_t page[256];
    for (int32_t i = 0; i < 256; i++) page[i] = i;
    page[0x41] = 0x410;  // cell 'A' shows the Cyrillic A
    FONT font;
    FillText(font);
    font.MapUnicodeCells(0, 0, page);
    ASSERT_EQ(font.mode, 3);
    EXPECT_EQ(font.GlyphForCode('A'), 8);
  }
}

TEST(GlyphText, GlyphCodeAndStepping) {
  NameTableScope names;
  FONT font;
  FillText(font);
  EXPECT_EQ(font.GlyphCode(0), 0x41);
  EXPECT_EQ(font.GlyphCode(99), -1);
  font.mode = 4;
  EXPECT_EQ(font.GlyphCode(6), 0x20AC);  // the name's value
  EXPECT_EQ(font.GlyphCode(1), -1);
  font.mode = 2;
  EXPECT_EQ(font.GlyphCode(6), -1);
  EXPECT_EQ(font.NextGlyph(8), 0);
  EXPECT_EQ(font.PreviousGlyph(0), 8);
  EXPECT_EQ(font.NextGlyph(3), 4);
  EXPECT_EQ(font.PreviousGlyph(3), 2);
  FONT empty;
  EXPECT_EQ(empty.NextGlyph(0), -1);
}

TEST(GlyphText, CompareGlyphsBySortMode) {
  OptionsGuard guard;
  OPTIONS& options = *guard;
  FONT font;
  Add(font, MakeGlyph("b", {0x62}));
  Add(font, MakeGlyph("a", {0x61}));
  Add(font, MakeGlyph("zz"));
  Add(font, MakeGlyph("y"));
  font.MapUnicodeCells(0x60, 0x6F, nullptr);
  auto cmp = [&font](int32_t a, int32_t b) {
    int32_t r = font.CompareGlyphs(a, font.GetGlyph(a), b, font.GetGlyph(b));
    return r < 0 ? -1 : r > 0 ? 1 : 0;
  };
  struct Case {
    int32_t mode, sorting, a, b, order;
  };
  const std::vector<Case> cases = {
      {0, 0, 0, 1, 1},   // "b" after "a"
      {0, 0, 2, 3, 1},   // longer names later
      {2, 0, 1, 0, -1},  // by value
      {2, 0, 0, 2, 1},   // a value after none while ChartSorting is 0 ...
      {2, 1, 0, 2, -1},  // ... and before otherwise
      {2, 0, 3, 2, -1},  // neither: by name
      {1, 0, 1, 0, -1},  // by cell
      {7, 0, 0, 1, 0},
  };
  for (const Case& c : cases) {
    options.GlyphNameSortMode = c.mode;
    options.ChartSorting = c.sorting;
    EXPECT_EQ(cmp(c.a, c.b), c.order) << c.mode << " " << c.a << " " << c.b;
  }
}

}  // namespace
