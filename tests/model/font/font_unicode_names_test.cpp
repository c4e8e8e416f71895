// Names from Unicode values and values from names.
#include <string>
#include <vector>

#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "tests/model/font/font_fixture.h"

namespace {

using font_test::Codes;
using font_test::Fill;
using font_test::MakeGlyph;
using font_test::NameAt;
using font_test::Names;

// Appends without invalidating the name index; the generators here run on fonts filled only this
// way.
void Add(FONT& font, GLYPH* g) { font.glyphs->Append(&g, 1); }

TEST(FontGenerateNames, FromValuesThenNumbered) {
  font_test::NameTableScope table;
  FONT font;
  Add(font, MakeGlyph("x", {0x41}));
  Add(font, MakeGlyph("y", {0x41}));
  Add(font, MakeGlyph("z"));
  // x takes A from 0x41; y has the same value but A is taken, so y and the valueless z get the
  // fallback names .notdef and NULL in order.
  font.GenerateNames(0, nullptr);
  EXPECT_EQ((std::vector<std::string>{"A", ".notdef", "NULL"}), Names(font));
}

TEST(FontGenerateNames, KeptNamesCountAsTakenUntilTheyGo) {
  font_test::NameTableScope table;
  FONT font;
  Add(font, MakeGlyph("A", {0x42}));  // becomes B, which frees A
  Add(font, MakeGlyph("q", {0x41}));  // then takes A
  Add(font, MakeGlyph("r", {0x42}));  // B is taken: keeps its name
  Add(font, MakeGlyph("s"));
  // Flag 4 keeps names that cannot be replaced, as r and s show; glyphs are handled in order, so
  // glyph 0 frees A before glyph 1 asks for it.
  font.GenerateNames(4, nullptr);
  EXPECT_EQ((std::vector<std::string>{"B", "A", "r", "s"}), Names(font));
  // A selection leaves the others alone.
  FONT part;
  Add(part, MakeGlyph("keep", {0x41}));
  Add(part, MakeGlyph("was", {0x42}));
  // Bit 1 selects glyph 1 only; glyph 0 keeps its name although 0x41 would rename it.
  const uint32_t selection[1] = {2};
  part.GenerateNames(0, selection);
  EXPECT_EQ((std::vector<std::string>{"keep", "B"}), Names(part));
}

TEST(FontGenerateUnicode, FromTheTableAndUniNames) {
  font_test::NameTableScope table;
  FONT font;
  Add(font, MakeGlyph("uni20AD"));
  Add(font, MakeGlyph("space"));
  Add(font, MakeGlyph("A", {0x99}));
  // uni20AD gives 0x20AD, the table gives space two values, and A's 0x99 is replaced by 0x41.
  font.GenerateUnicode(0, nullptr);
  EXPECT_EQ((std::vector<int32_t>{0x20AD}), Codes(font.GetGlyph(0)));
  EXPECT_EQ((std::vector<int32_t>{0x20, 0xA0}), Codes(font.GetGlyph(1)));
  EXPECT_EQ((std::vector<int32_t>{0x41}), Codes(font.GetGlyph(2)));
}

TEST(FontGenerateUnicode, UnselectedValuesAreNeverGiven) {
  font_test::NameTableScope table;
  FONT font;
  Add(font, MakeGlyph("other", {0x41}));
  Add(font, MakeGlyph("A"));
  // Only glyph 1 is selected; 0x41 belongs to the unselected glyph 0, so glyph 1 gets nothing.
  const uint32_t selection[1] = {2};
  font.GenerateUnicode(0, selection);
  EXPECT_EQ((std::vector<int32_t>{0x41}), Codes(font.GetGlyph(0)));
  EXPECT_TRUE(Codes(font.GetGlyph(1)).empty());
}

TEST(FontGenerateUnicode, PrivateUseSkipsValuesInUseInEveryMode) {
  font_test::NameTableScope table;
  for (int32_t mode : {1, 2, 3}) {
    FONT font;
    Add(font, MakeGlyph(".notdef"));
    Add(font, MakeGlyph("taken", {0xE000}));
    Add(font, MakeGlyph("p1"));
    Add(font, MakeGlyph("p2"));
    int32_t page[256];
    for (int32_t i = 0; i < 256; i++) page[i] = i;
    // Modes 2 and 3 are entered through MapUnicodeCells, by a range or by a 256-entry page table.
    if (mode == 2) font.MapUnicodeCells(0, 0xFF, nullptr);
    if (mode == 3) font.MapUnicodeCells(0, 0, page);
    // 0xE000 is held, so p1 and p2 get 0xE001 and 0xE002 in order and .notdef gets none.
    font.GenerateUnicode(1 | 2, nullptr);
    EXPECT_TRUE(Codes(font.GetGlyph(0)).empty()) << mode;
    EXPECT_EQ((std::vector<int32_t>{0xE001}), Codes(font.GetGlyph(2))) << mode;
    EXPECT_EQ((std::vector<int32_t>{0xE002}), Codes(font.GetGlyph(3))) << mode;
  }
}

TEST(FontAssignUnicodes, ATakenValueIsNotGiven) {
  font_test::NameTableScope table;
  FONT font;
  Add(font, MakeGlyph("other", {0x41}));
  GLYPH* g = MakeGlyph("A", {0x99});
  // A would give 0x41, which other holds; g is left with no values at all, its 0x99 removed too.
  font.AssignUnicodesFromName(g);
  EXPECT_TRUE(Codes(g).empty());
  g->SetName("uni0416", 0);
  font.AssignUnicodesFromName(g);
  EXPECT_EQ((std::vector<int32_t>{0x416}), Codes(g));
  // g was never added to a font, so the test deletes it.
  delete g;
}

}  // namespace
