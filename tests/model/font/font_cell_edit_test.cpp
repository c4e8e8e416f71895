// Moving glyphs between cells, deleting the glyphs of cells, renaming and
// re-encoding.
#include <string>
#include <vector>

#include "model/base/strings.h"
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

// Append takes a pointer to the first element and a count, so passing &g with 1 appends exactly
// the one glyph pointer g.
void Add(FONT& font, GLYPH* g) { font.glyphs->Append(&g, 1); }

TEST(FontMoveCell, NamesModeDragOntoASlotTakesItsName) {
  FONT font;
  font.encoding->SetStandard();
  // Slot 200 of the standard encoding gets the name "a.sc", so the move below has a named target
  // slot whose name the glyph can take.
  StrAssign(&font.encoding->names.data[200], "a.sc");
  Fill(font, {"a", "zz"});
  font.MapEncoding();
  // "a" sits in its slot; move "zz" from its extra cell onto slot 200.
  const int32_t from = font.GlyphToCell(1);
  // With flags 0x01 and 0x02 the glyph moved onto slot 200 is renamed to that slot's name, as the
  // next line checks.
  ASSERT_EQ(1, font.MoveCellGlyph(from, 200, 0x01 | 0x02));
  EXPECT_EQ("a.sc", NameAt(font, 1));
  EXPECT_EQ(1, font.CellToGlyph(200));
  // Once "zz" leaves its extra cell, no cell past the fixed ones is used, so last_cell falls back
  // to fixed_cells - 1.
  EXPECT_EQ(font.fixed_cells - 1, font.last_cell);  // the extra cell was removed
}

TEST(FontMoveCell, NamesModeOccupiedTargetMovesItsGlyphToTheEnd) {
  FONT font;
  font.encoding->SetStandard();
  Fill(font, {"A", "B"});
  font.MapEncoding();
  // Cell 65 is slot "A" with glyph 0 and cell 66 is slot "B" with glyph 1; with flag 0x01 glyph 1
  // becomes "A", the old occupant is renamed "A.001" and sent to the last cell, and cell 66 is
  // left empty.
  ASSERT_EQ(1, font.MoveCellGlyph(66, 65, 0x01));
  EXPECT_EQ(1, font.CellToGlyph(65));
  EXPECT_EQ("A", NameAt(font, 1));
  EXPECT_EQ("A.001", NameAt(font, 0));
  EXPECT_EQ(0, font.CellToGlyph(font.last_cell));
  EXPECT_EQ(-1, font.CellToGlyph(66));
  // With replace the occupant goes.
  ASSERT_EQ(1, font.MoveCellGlyph(font.last_cell, 65, 0x08));
  EXPECT_EQ((std::vector<std::string>{"A.001"}), Names(font));
  EXPECT_EQ(0, font.CellToGlyph(65));
}

TEST(FontMoveCell, UnicodeModeMovesTheValue) {
  FONT font;
  Add(font, MakeGlyph("A", {0x41}));
  // For the range 0x40..0x4F, cell n stands for 0x40 + n, so cell 1 is U+0041 and cell 2 is
  // U+0042.
  font.MapUnicodeCells(0x40, 0x4F, nullptr);
  // With flags 0 the glyph's value is replaced: 0x41 goes and the target's 0x42 comes.
  ASSERT_EQ(1, font.MoveCellGlyph(1, 2, 0));
  EXPECT_EQ((std::vector<int32_t>{0x42}), Codes(font.GetGlyph(0)));
  EXPECT_EQ(0, font.FindGlyphByUnicode(0x42));
  EXPECT_EQ(-1, font.FindGlyphByUnicode(0x41));
  // Keeping its own value adds the target's.
  ASSERT_EQ(1, font.MoveCellGlyph(2, 3, 0x20));
  EXPECT_EQ((std::vector<int32_t>{0x42, 0x43}), Codes(font.GetGlyph(0)));
}

TEST(FontDeleteCells, ASecondValueCellKeepsTheGlyph) {
  FONT font;
  Add(font, MakeGlyph("space", {0x20, 0x21}));
  Add(font, MakeGlyph("x", {0x22}));
  font.MapUnicodeCells(0x20, 0x2F, nullptr);
  // Cell 0 is U+0020; "space" still has U+0021, so it loses only 0x20 and both glyphs remain.
  font.DeleteCellGlyphs(0, 0, nullptr);
  EXPECT_EQ(2, font.GlyphCount());
  EXPECT_EQ((std::vector<int32_t>{0x21}), Codes(font.GetGlyph(0)));
  // The map is rebuilt so that cell 1 reflects "space"'s remaining value before the selected
  // delete.
  font.UpdateCells();
  // Bit 1 selects cell 1 (U+0021) within the 0..15 range passed below.
  uint32_t selection[1] = {1u << 1};
  font_test::EventLog log(font);
  // "space" has no other value left, so it is deleted; "x" drops to index 0, which is logged first
  // as a renumbering.
  font.DeleteCellGlyphs(0, 15, selection);
  EXPECT_EQ((std::vector<std::string>{"x"}), Names(font));
  ASSERT_FALSE(log.events.empty());
  EXPECT_EQ(FONT_EVENT_RENUMBERED, log.events[0].kind);
}

TEST(FontRename, ANameInUseIsSuffixedOrItsGlyphDeleted) {
  FONT font;
  for (int32_t i = 0; i < 10; i++) Fill(font, {("g" + std::to_string(i)).c_str()});
  // The return value is ignored; the call only needs to leave an index for RenameGlyph to keep in
  // order.
  font.FindGlyph("g0", nullptr);  // build the name index
  // With flags 0, glyph 9 keeps its glyph but its name gains the ".001" suffix.
  ASSERT_EQ(1, font.RenameGlyph(5, "g9", 0, nullptr, 0));
  EXPECT_EQ("g9", NameAt(font, 5));
  EXPECT_EQ("g9.001", NameAt(font, 9));
  // The index was kept in order.
  for (int32_t i = 0; i < 10; i++) {
    int32_t found = -1;
    EXPECT_EQ(1, font.FindGlyph(NameAt(font, i).c_str(), &found));
    EXPECT_EQ(i, found);
  }
  const int32_t codes[2] = {0x41, 0x42};
  // U+0041 is given to glyph 2 alone, so it is that value's only carrier.
  font.glyphs->data[2]->AddUnicode(0x41);
  // Flag 0x08 deletes glyph 1 (holder of "g1") and glyph 2 (carrier of U+0041); glyph 7 then
  // lowers by two, to 5, and takes both codes.
  ASSERT_EQ(1, font.RenameGlyph(7, "g1", 2, codes, 0x08));
  // g1 had the name and g2 the only value U+0041: both were deleted, and
  // the renamed glyph moved down to 5.
  EXPECT_EQ(8, font.GlyphCount());
  EXPECT_EQ("g1", NameAt(font, 5));
  EXPECT_EQ("g3", NameAt(font, 1));
  EXPECT_EQ((std::vector<int32_t>{0x41, 0x42}), Codes(font.GetGlyph(5)));
  int32_t carrier = -1;
  font.FindUnicode(0x41, &carrier);
  EXPECT_EQ(5, carrier);
}

TEST(FontReencode, CodePageTakesValuesFromTheirCarriers) {
  FONT font;
  // With the identity page below, X sits in cell 0xC4 and Y in cell 0x41.
  Add(font, MakeGlyph("X", {0xC4}));
  Add(font, MakeGlyph("Y", {0x41}));
  int32_t page[256];
  for (int32_t i = 0; i < 256; i++) page[i] = i;
  font.MapUnicodeCells(0, 0, page);
  int32_t next[256];
  for (int32_t i = 0; i < 256; i++) next[i] = i;
  next[0x41] = 0xC4;  // the cell showing Y now stands for U+00C4
  // Cell 0x41 now stands for U+00C4, so Y takes it and X, its former carrier, is left with no
  // value.
  ASSERT_EQ(1, font.ApplyCodePage(next, 0));
  EXPECT_EQ((std::vector<int32_t>{0xC4}), Codes(font.GetGlyph(1)));
  EXPECT_TRUE(Codes(font.GetGlyph(0)).empty());
}

TEST(FontReencode, AValueGivenToTwoCellsEndsOnOneGlyph) {
  FONT font;
  Add(font, MakeGlyph("X", {0x41}));
  Add(font, MakeGlyph("Y", {0x42}));
  int32_t page[256];
  for (int32_t i = 0; i < 256; i++) page[i] = i;
  font.MapUnicodeCells(0, 0, page);
  int32_t next[256];
  for (int32_t i = 0; i < 256; i++) next[i] = i;
  // Cells 0x41 and 0x42 both stand for U+0100; only glyph 1, in the later cell, keeps it.
  next[0x41] = 0x100;
  next[0x42] = 0x100;
  ASSERT_EQ(1, font.ApplyCodePage(next, 0));
  EXPECT_TRUE(Codes(font.GetGlyph(0)).empty());
  EXPECT_EQ((std::vector<int32_t>{0x100}), Codes(font.GetGlyph(1)));
  // Code 0 is "no value" to a glyph: a cell standing for U+0000 gives none.
  next[0x41] = 0;
  // The map is rebuilt before and after glyph 0 gets U+0041 back, so its cell is 0x41 again when
  // the page is applied.
  font.UpdateCells();
  font.glyphs->data[0]->AddUnicode(0x41);
  font.UpdateCells();
  ASSERT_EQ(1, font.ApplyCodePage(next, 0));
  EXPECT_TRUE(Codes(font.GetGlyph(0)).empty());
}

TEST(FontPlaceGlyph, AnUnnamedGlyphPlacedPastTheEndIsNamed) {
  // The loop runs once after a names map and once after a Unicode range map.
  for (int32_t mode : {1, 2}) {
    FONT font;
    Fill(font, {"a"});
    if (mode == 1) font.MapEncoding(); else font.MapUnicodeCells(0x40, 0x4F, nullptr);
    // A cell one past the last used one, so the glyph is placed past the end.
    const int32_t cell = font.last_cell + 1;
    // The new glyph has no name; the request is filled positionally.
    PLACE_REQUEST request = {cell, new GLYPH(1), 0, -1};
    const int32_t index = font.PlaceGlyph(&request);
    ASSERT_EQ(1, index);
    EXPECT_EQ("_" + std::to_string(cell), NameAt(font, 1)) << mode;  // numbered by its cell
  }
}

TEST(FontReencode, NameListSwapsOrNumbers) {
  for (int32_t swap : {1, 0}) {
    FONT font;
    font.encoding->SetStandard();
    Fill(font, {"A", "B"});
    font.MapEncoding();
    // One entry per fixed cell, all null except slot 65.
    std::vector<const char*> names(size_t(font.fixed_cells), nullptr);
    names[65] = "B";
    // Slot 65, where glyph 0 "A" sits, asks for "B", which glyph 1 already has.
    ASSERT_EQ(1, font.ApplyNameList(names.data(), swap));
    EXPECT_EQ("B", NameAt(font, 0));
    // Numbered from its own index 1, whose reserved name is free.
    EXPECT_EQ(swap ? "A" : "NULL", NameAt(font, 1)) << swap;
  }
  FONT bare(0);
  // A font built with argument 0 and given no list answers 0.
  EXPECT_EQ(0, bare.ApplyNameList(nullptr, 0));
}

}  // namespace
