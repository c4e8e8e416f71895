// Adding glyphs and placing them into cells: names stay unique and, in the
// Unicode modes, every value stays on one glyph.
#include <memory>
#include <string>
#include <vector>

#include "model/data/encoding.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "tests/model/font/font_fixture.h"

namespace {

using font_test::Codes;
using font_test::Fill;
using font_test::MakeGlyph;
using font_test::NameAt;
using font_test::Names;

// The last cell is expected to hold kOnly + 1, where 1 is the index of the glyph that lost its
// value.
constexpr int32_t kOnly = int32_t(0xffff0000u);

TEST(FontAddGlyph, UnnamedGlyphsAreNamedFromTheirValues) {
  font_test::NameTableScope table;
  struct Case {
    std::vector<int32_t> codes;
    std::vector<const char*> present;
    const char* expected;
  } cases[] = {
      {{0x41}, {}, "A"},
      {{0x1F600}, {}, "u1F600"},
      {{0x41}, {"A"}, "uni0041"},
      {{0x41, 0x42}, {"A"}, "B"},
      {{0x263A}, {}, "uni263A"},
  };
  // Each case starts from a fresh font holding the present names; with A taken, codes 0x41 0x42
  // give the name B, while 0x41 alone gives uni0041.
  for (const Case& c : cases) {
    FONT font;
    for (const char* n : c.present) Fill(font, {n});
    GLYPH* g = new GLYPH(1);
    for (int32_t v : c.codes) g->AddUnicode(v);
    const int32_t index = font.AddGlyph(g, 0);
    EXPECT_EQ(c.expected, NameAt(font, index));
  }
}

TEST(FontAddGlyph, NamesModeMovesTheHolderOfTheNameAside) {
  font_test::NameTableScope table;
  FONT font;
  font.encoding->SetStandard();
  Fill(font, {"A", "zz"});
  font.MapEncoding();
  const int32_t last = font.last_cell;
  // The newcomer takes the name A and cell 65; the former holder, index 0, becomes A.001 in one
  // new cell after the old last cell.
  const int32_t index = font.AddGlyph(MakeGlyph("A"), 0);
  EXPECT_EQ(2, index);
  EXPECT_EQ(2, font.CellToGlyph(65));
  EXPECT_EQ("A", NameAt(font, 2));
  EXPECT_EQ("A.001", NameAt(font, 0));
  EXPECT_EQ(last + 1, font.last_cell);
  EXPECT_EQ(0, font.CellToGlyph(font.last_cell));
  EXPECT_EQ((std::vector<int32_t>{0x41}), Codes(font.GetGlyph(2)));
}

TEST(FontAddGlyph, ReplaceKeepsTheGlyphObject) {
  font_test::NameTableScope table;
  FONT font;
  font.encoding->SetStandard();
  Fill(font, {"A"});
  font.MapEncoding();
  GLYPH* held = font.GetGlyph(0);
  GLYPH* incoming = MakeGlyph("A");
  incoming->advance[0].x = 777;
  // Flag 0x08 replaces: the glyph object at index 0 keeps its address and takes the newcomer's
  // contents, such as the advance 777, and no glyph is added.
  EXPECT_EQ(0, font.AddGlyph(incoming, 0x08));
  EXPECT_EQ(held, font.GetGlyph(0));
  EXPECT_EQ(777, held->advance[0].x);
  EXPECT_EQ(1, font.GlyphCount());
}

TEST(FontAddGlyph, UnicodeModeTakesTheValueFromItsCarrier) {
  FONT font;
  Fill(font, {"x"});
  font.AddGlyph(MakeGlyph("eacute", {0xE9}), 0);
  // Cells 0 to 0xFF are mapped by Unicode, so eacute, glyph 1, owns cell 0xE9 before the second e
  // arrives.
  font.MapUnicodeCells(0, 0xFF, nullptr);
  const int32_t index = font.AddGlyph(MakeGlyph("e.alt", {0xE9}), 0);
  EXPECT_EQ(2, index);
  EXPECT_EQ(2, font.CellToGlyph(0xE9));
  // eacute loses 0xE9 to the newcomer.
  EXPECT_TRUE(Codes(font.GetGlyph(1)).empty());
  EXPECT_EQ(kOnly + 1, font.cells->data[font.last_cell]);
  // With 0x10 the newcomer gives way instead.
  const int32_t third = font.AddGlyph(MakeGlyph("e.third", {0xE9}), 0x10);
  EXPECT_TRUE(Codes(font.GetGlyph(third)).empty());
  EXPECT_EQ(2, font.FindGlyphByUnicode(0xE9));
  // With 0x08 the carrier is deleted.
  const int32_t count = font.GlyphCount();
  const int32_t fourth = font.AddGlyph(MakeGlyph("e.four", {0xE9}), 0x08);
  EXPECT_EQ(count, font.GlyphCount());  // one gone, one added
  EXPECT_EQ(fourth, font.FindGlyphByUnicode(0xE9));
  EXPECT_EQ(fourth, font.CellToGlyph(0xE9));
}

TEST(FontAddGlyph, IndexModeSuffixesAndDropsTakenValues) {
  FONT font;
  Fill(font, {"a"});
  font.glyphs->data[0]->AddUnicode(0x61);
  font.mode = 4;
  // After the addition last_cell is 1, one past the single original glyph's cell.
  font.MapIndexCells();
  // The clashing name gets the suffix .001, and 0x61, already on glyph 0, is dropped.
  const int32_t index = font.AddGlyph(MakeGlyph("a", {0x61}), 0);
  EXPECT_EQ("a.001", NameAt(font, index));
  EXPECT_TRUE(Codes(font.GetGlyph(index)).empty());
  EXPECT_EQ(1, font.last_cell);
  const int32_t unnamed = font.AddGlyph(new GLYPH(1), 0);
  EXPECT_EQ("CR", NameAt(font, unnamed));  // index 2 has a reserved name
}

TEST(FontPlaceGlyph, IndexModeNewGlyphTakesTheCellsIndex) {
  FONT font;
  for (int32_t i = 0; i < 10; i++) Fill(font, {("g" + std::to_string(i)).c_str()});
  font.mode = 4;
  font.MapIndexCells();
  // The new glyph is appended at index 10 and named g3 after cell 3, and the call returns the cell
  // 3.
  PLACE_REQUEST request = {3, new GLYPH(1), 0, -1};
  EXPECT_EQ(3, font.PlaceGlyph(&request));
  EXPECT_EQ("g3", NameAt(font, 10));
  EXPECT_EQ(11, font.GlyphCount());
  EXPECT_EQ(10, font.last_cell);
  // An existing glyph cannot be moved this way.
  PLACE_REQUEST move = {2, font.GetGlyph(5), 0, 5};
  // Placing the existing glyph 5 into cell 2 is refused with -1.
  EXPECT_EQ(-1, font.PlaceGlyph(&move));
  // Replace keeps every other index.
  GLYPH* g9 = font.GetGlyph(9);
  // Glyph 9 gets a kern pair to glyph 6 so the replace below can show whether indices shift.
  g9->kernValues = std::make_unique<EXARRAY<int16_t>>(1);
  const int32_t right = 6;
  const int16_t v = 5;
  g9->kernPairs.Append(&right, 1);
  g9->kernValues->Append(&v, 1);
  PLACE_REQUEST replace = {4, MakeGlyph("n"), 0x08, -1};
  EXPECT_EQ(4, font.PlaceGlyph(&replace));
  EXPECT_EQ(11, font.GlyphCount());
  // The pair still points at g6, so replacing cell 4 with flag 0x08 shifted no glyph index.
  EXPECT_EQ("g6", NameAt(font, g9->kernPairs.data[0]));
}

TEST(FontPlaceGlyph, NamesModeEmptySlotNamesTheGlyph) {
  FONT font;
  font.encoding->SetStandard();
  Fill(font, {"zz"});
  font.MapEncoding();
  // Cell 66 is B in the standard encoding, so the glyph named "whatever" is renamed B.
  PLACE_REQUEST request = {66, MakeGlyph("whatever"), 0, -1};
  const int32_t index = font.PlaceGlyph(&request);
  EXPECT_EQ("B", NameAt(font, index));
  EXPECT_EQ(index, font.CellToGlyph(66));
  // A cell five past the last one: the name B is taken, so the glyph becomes B.001, and last_cell
  // afterwards is that cell.
  PLACE_REQUEST beyond = {font.last_cell + 5, MakeGlyph("B"), 0, -1};
  const int32_t second = font.PlaceGlyph(&beyond);
  EXPECT_EQ("B.001", NameAt(font, second));
  EXPECT_EQ(second, font.CellToGlyph(font.last_cell));
}

TEST(FontAddGlyph, AtMost65535Glyphs) {
  FONT font;
  // 65535 null slots fill the glyph table; the addition beyond them returns -1 and the count
  // stays.
  font.glyphs->Reserve(65535);
  for (int32_t i = 0; i < 65535; i++) {
    GLYPH* g = nullptr;
    font.glyphs->Append(&g, 1);
  }
  EXPECT_EQ(-1, font.AddGlyph(MakeGlyph("one.more"), 0));  // freed: ASan sees no leak
  EXPECT_EQ(65535, font.GlyphCount());
  // Freeing the last slot lets the next addition land at index 65534.
  font.glyphs->Delete(65534, 1);
  EXPECT_EQ(65534, font.AddGlyph(MakeGlyph("last"), 0));
}


// Glyph-index mode keeps its Unicode map through the single-glyph changes.
// Values may repeat there: once one carrier goes, the other still counts.
TEST(FontAddGlyph, IndexModeMapFollowsRemovals) {
  struct Case {
    const char* what;
    void (*change)(FONT&);
  };
  const Case cases[] = {
      {"cell deleted", [](FONT& f) { f.DeleteCellGlyph(0, 0); }},
      {"value renamed away", [](FONT& f) { f.RenameGlyph(0, "first", 0, nullptr, 0); }},
      {"glyph replaced",
       [](FONT& f) {
         PLACE_REQUEST request = {0, new GLYPH(1), 0x08, -1};
         f.PlaceGlyph(&request);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FONT font;
    Fill(font, {"x", "y", "z"});
    // x and z both carry 0x41; the lookup first gives x, glyph 0.
    font.glyphs->data[0]->AddUnicode(0x41);
    font.glyphs->data[2]->AddUnicode(0x41);
    font.glyphs->data[1]->AddUnicode(0x1F600);
    font.mode = 4;
    font.MapIndexCells();
    EXPECT_EQ(0, font.FindGlyphByUnicode(0x41));
    c.change(font);
    // Deletion removes x, so in every case z is the last glyph; 0x41 then resolves to z and y
    // keeps 0x1F600.
    const int32_t z = font.GlyphCount() - 1;
    EXPECT_EQ("z", NameAt(font, z));
    EXPECT_EQ(z, font.FindGlyphByUnicode(0x41));
    EXPECT_EQ(z - 1, font.FindGlyphByUnicode(0x1F600));
    // So an addition still gives up a value some glyph carries.
    const int32_t added = font.AddGlyph(MakeGlyph("new", {0x41, 0x42}), 0);
    EXPECT_TRUE(Codes(font.GetGlyph(added)).empty());
    const int32_t other = font.AddGlyph(MakeGlyph("other", {0x42, 0x1F601}), 0);
    EXPECT_EQ(other, font.FindGlyphByUnicode(0x42));
    EXPECT_EQ(other, font.FindGlyphByUnicode(0x1F601));
  }
}

}  // namespace
