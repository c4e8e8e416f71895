// Preparing a font for generation: the PostScript name, the special glyphs
// found, made and moved into their slots, and the TrueType hinting test.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/base/strings.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "tests/model/font/font_measure_fixture.h"

namespace {

using measure_test::AddBoxGlyph;

// A glyph to build: its name, its advance width, one Unicode value (0 adds none), and whether it
// gets a box outline.
struct GLYPH_SPEC {
  const char* name;
  int32_t width;
  int32_t unicode;
  bool outline;
};

// Outline glyphs all get the same box from 10 to 200 across and 0 to 300 up. The default em of
// 1000 is why a missing space yields 500-wide glyphs below.
std::unique_ptr<FONT> Font(std::vector<GLYPH_SPEC> glyphs, int32_t upm = 1000) {
  auto font = measure_test::MakeFont(1, upm);
  for (const GLYPH_SPEC& g : glyphs)
    AddBoxGlyph(*font, g.name, g.outline ? std::vector<measure_test::BOX>{{10, 0, 200, 300}}
                                         : std::vector<measure_test::BOX>{},
                g.width, g.unicode);
  return font;
}

// Glyph order and advance widths are flattened into one "name:width" string, so a whole expected
// layout is compared in one line.
std::string Order(const FONT& font) {
  std::string out;
  for (int32_t i = 0; i < font.GlyphCount(); i++) {
    if (i > 0) out += ' ';
    const GLYPH* g = font.GetGlyph(i);
    out += std::string(g->name) + ":" + std::to_string(g->advance[0].x);
  }
  return out;
}

TEST(PrepareForGeneration, SpecialGlyphsAndSlots) {
  struct Case {
    const char* what;
    std::vector<GLYPH_SPEC> glyphs;
    int32_t flags;
    const char* order;
  };
  // In the expected orders, a missing .notdef, NULL or CR is made with the width of the space.
  // Without a space the width comes from nbspace, or else from half the em (500). In the first row
  // the zero-width empty glyph at index 1 takes the null glyph's place, so no NULL is made. With
  // 0x40 the space moves to index 3, and a glyph displaced from there ends up elsewhere, as A
  // follows B.
  const Case cases[] = {
      {"a zero-width empty glyph 1 is the null glyph",
       {{"A", 600, 0x41, true}, {"empty", 0, 0, false}, {"space", 250, 0x20, false}},
       0x20,
       ".notdef:250 empty:0 space:250 CR:250 A:600"},
      {"an empty glyph 1 with a width is not",
       {{"A", 600, 0x41, true}, {"empty", 100, 0, false}, {"space", 250, 0x20, false}},
       0x20,
       ".notdef:250 empty:100 space:250 NULL:0 CR:250 A:600"},
      {"no space and no flag 8: half the em",
       {{"A", 600, 0x41, true}},
       0x20,
       ".notdef:500 NULL:0 CR:500 A:600"},
      {"flag 8 makes the space",
       {{"A", 600, 0x41, true}},
       0x28,
       ".notdef:500 NULL:0 CR:500 A:600 space:500"},
      {"flag 0x40 orders .notdef, null, CR, space",
       {{"A", 600, 0x41, true}, {"B", 600, 0x42, true}, {"space", 250, 0x20, false}, {".notdef", 300, 0, true}},
       0x60,
       ".notdef:300 NULL:0 CR:250 space:250 B:600 A:600"},
      {"a named carriage return at 2 is kept there",
       {{".notdef", 300, 0, true}, {"A", 600, 0x41, true}, {"nonmarkingreturn", 250, 0, false},
        {"space", 250, 0x20, false}},
       0x60,
       ".notdef:300 NULL:0 nonmarkingreturn:250 space:250 A:600"},
      {"Type 1 never makes or moves .notdef",
       {{"A", 600, 0x41, true}, {".notdef", 300, 0, true}},
       0xB0,
       "A:600 .notdef:300 NULL:0 CR:500"},
      {"nbspace gives the widths without a space",
       {{"A", 600, 0x41, true}, {"nbspace", 333, 0xA0, false}},
       0x20,
       ".notdef:333 nbspace:333 NULL:0 CR:333 A:600"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto font = Font(c.glyphs);
    // The same call both makes the special glyphs and reorders them, so the whole order is
    // compared after it.
    font->PrepareForGeneration(c.flags);
    EXPECT_EQ(Order(*font), c.order);
  }
}

TEST(PrepareForGeneration, SymbolFontSpaceAndExchangedReferences) {
  // ms_charset 2 with letters at 0xF041 and 0xF042 is the symbol case. The space that 0x68 creates
  // is expected at 0xF020, not 0x20.
  auto font = Font({{"A", 600, 0xF041, true}, {"B", 600, 0xF042, true}});
  font->info.ms_charset = 2;
  // A kerning pair from A to B follows both glyphs through the exchanges.
  font->GetGlyph(0)->SetKerningPair(1, -40, 0, 1, nullptr);
  // 0x68 holds both flag 8 (make the space) and flag 0x40 (slot order), so the space must end at
  // index 3.
  font->PrepareForGeneration(0x68);
  const int32_t space = font->GlyphCount() > 3 ? 3 : -1;
  ASSERT_EQ(space, 3);
  EXPECT_STREQ(font->GetGlyph(3)->name, "space");
  EXPECT_EQ(font->GetGlyph(3)->GetUnicode(0), 0xF020);
  int32_t a = -1, b = -1;
  // A and B are looked up again by name because the exchanges change their indexes. The pair must
  // now hold B's new index, not 1.
  ASSERT_TRUE(font->FindGlyph("A", &a, 0));
  ASSERT_TRUE(font->FindGlyph("B", &b, 0));
  const GLYPH* first = font->GetGlyph(a);
  ASSERT_EQ(first->kernPairs.count, 1);
  EXPECT_EQ(first->kernPairs.data[0], b);
}

TEST(PrepareForGeneration, PostScriptNameKeepsPrintableAscii) {
  auto font = Font({{"A", 600, 0x41, true}});
  // The space, the high byte and the trailing tab are dropped, giving "MyFont-Bold".
  StrAssign(&font->info.font_name, "My Font\xE9-Bold\t");
  font->PrepareForGeneration(0x80);
  EXPECT_STREQ(font->info.font_name, "MyFont-Bold");
}

TEST(PrepareForGeneration, MeasuresWidthsAndBox) {
  auto font = Font({{"A", 600, 0x41, true}, {"space", 200, 0x20, false}});
  font->PrepareForGeneration(0x30 | 0x80);
  // The widest advance is A's 600. The box's right edge is 200, the right edge of A's outline,
  // since the space has no outline.
  EXPECT_EQ(font->hinting_sets.masters[0].max_width, 600);
  EXPECT_EQ(font->hinting_sets.masters[0].bbox.right, 200);
}

TEST(PrepareForGeneration, TrueTypeHintingTest) {
  auto font = Font({{"A", 600, 0x41, true}, {"B", 600, 0x42, true}});
  // With no prep table there is no hinting. One prep byte is enough to count as hinted.
  EXPECT_EQ(font->HasTrueTypeHinting(), 0);
  font->ttinfo.prep = new uint8_t[1]{0xB0};
  font->ttinfo.prep_length = 1;
  EXPECT_EQ(font->HasTrueTypeHinting(), 1);
  const int32_t onlyB[] = {1, 1};
  // The overload taking a glyph list (here the array onlyB) still reports 1 for the same prep
  // table.
  EXPECT_EQ(font->HasTrueTypeHinting(onlyB), 1);
}

}  // namespace
