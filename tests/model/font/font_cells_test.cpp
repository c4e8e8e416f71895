// Cell maps in the four modes, cell lookups and the glyph-order operations.
#include <memory>
#include <string>
#include <vector>

#include "model/data/encoding.h"
#include "model/font/encoding_slots.h"
#include "model/font/font.h"
#include "model/font/undo_buffer.h"
#include "model/glyph/glyph.h"
#include "model/options/options.h"
#include "tests/model/font/font_fixture.h"
#include "tests/support/options_guard.h"

namespace {

using font_test::Fill;
using font_test::MakeGlyph;
using font_test::NameAt;
using font_test::Names;


void Add(FONT& font, GLYPH* g) { font.glyphs->Append(&g, 1); }

// Copies cells fixed_cells through last_cell inclusive: the cells past the slot cells.
std::vector<int32_t> CellsAfterFixed(const FONT& font) {
  return std::vector<int32_t>(font.cells->data + font.fixed_cells, font.cells->data + font.last_cell + 1);
}

// Glyph-only cells in the Unicode modes hold this value plus the glyph index, as the expectations
// below use it.
constexpr int32_t kOnly = int32_t(0xffff0000u);

TEST(FontCells, NamesModeFillsSlotsThenTheRest) {
  FONT font;
  font.encoding->SetStandard();
  Fill(font, {"A", "zzz"});
  Add(font, new GLYPH(1));
  Add(font, MakeGlyph("null"));
  // 256 fixed cells; "A" sits in slot 65 and the three other glyphs fill cells 256..258, so the
  // last cell is 258.
  EXPECT_EQ(258, font.MapEncoding());
  EXPECT_EQ(256, font.fixed_cells);
  EXPECT_EQ(0, font.cells->data[65]);
  EXPECT_EQ((std::vector<int32_t>{1, 2, 3}), CellsAfterFixed(font));
  // The unnamed glyph and the one named "null" are renamed by their glyph index, to "_2" and "_3".
  EXPECT_EQ((std::vector<std::string>{"A", "zzz", "_2", "_3"}), Names(font));
  EXPECT_EQ(0, font.CellToGlyph(65));
  EXPECT_EQ(65, font.GlyphToCell(0));
  EXPECT_EQ(-1, font.CellToGlyph(66));
}

// A map made again leaves nothing of the one before: every cell it does not
// fill is empty, in the storage the array had and in what it grew by.
TEST(FontCells, AMapMadeAgainEmptiesEveryCellItDoesNotFill) {
  struct Case {
    const char* what;
    int32_t before;    // glyphs when the first map is made
    bool indexFirst;   // the first map is the glyph-index one
    int32_t after;     // glyphs when names mode maps them again
  };
  for (const Case& c : {Case{"index map, then names over the same glyphs", 600, true, 600},
                        Case{"names map, then names over many more glyphs", 2, false, 600}}) {
    FONT font;
    font.encoding->SetStandard();
    for (int32_t i = 0; i < c.before; i++) Add(font, MakeGlyph(("q" + std::to_string(i)).c_str()));
    if (c.indexFirst)
      font.MapIndexCells();
    else
      font.MapEncoding();
    for (int32_t i = c.before; i < c.after; i++) Add(font, MakeGlyph(("q" + std::to_string(i)).c_str()));
    // No name is a slot name, so all glyphs go past the 256 fixed cells: for 600 glyphs the last
    // cell is 256 + 600 - 1 = 855.
    ASSERT_EQ(256 + c.after - 1, font.MapEncoding()) << c.what;
    // No standard name is any glyph's: the slots stay empty, the rest follow in order.
    for (int32_t cell = 0; cell < 256; cell++) EXPECT_EQ(-1, font.cells->data[cell]) << c.what << " cell " << cell;
    std::vector<int32_t> order(size_t(c.after));
    for (int32_t i = 0; i < c.after; i++) order[size_t(i)] = i;
    EXPECT_EQ(order, CellsAfterFixed(font)) << c.what;
    // Cells past last_cell up to the array's count must be empty as well, including any the array
    // grew by.
    for (int32_t cell = font.last_cell + 1; cell < font.cells->count; cell++)
      EXPECT_EQ(-1, font.cells->data[cell]) << c.what << " cell " << cell;
  }
}

// Every glyph whose name some slot has lands in that slot, whatever else
// the name shares with the slot names (first bytes, length), and the map
// made again maps the same cells.
TEST(FontCells, NamesModeFindsEverySlotName) {
  FONT font;
  font.encoding->SetStandard();
  // Names that share first bytes or lengths with slot names, a null name, and an empty name.
  Fill(font, {"AE", "AEx", "A", "a", "n", "nul", "nullx", "null", nullptr, "ae", "aE", "zzzzzzzzzzzzzzzzzzzz",
              "quotedblbase", "quotedbl", "Q", ""});
  const int32_t last = font.MapEncoding();

  std::vector<int32_t> rest;
  // A glyph with a slot name must sit in that slot; every other one is collected in index order to
  // match the extra cells.
  for (int32_t i = 0; i < font.GlyphCount(); i++) {
    const GLYPH* g = font.GetGlyph(i);
    if (g == nullptr) continue;
    int32_t slot = -1;
    if (font.encoding->FindName(g->name, &slot)) {
      EXPECT_EQ(i, font.cells->data[slot]) << g->name;
    } else {
      rest.push_back(i);
    }
  }
  EXPECT_EQ(rest, CellsAfterFixed(font));
  EXPECT_EQ(last, font.last_cell);
  // The null name of glyph 7 and the empty name of glyph 15 are replaced by their indexes, while
  // "nullx" is kept as is.
  EXPECT_EQ("_7", NameAt(font, 7));
  EXPECT_EQ("_15", NameAt(font, 15));
  EXPECT_EQ("nullx", NameAt(font, 6));

  const std::vector<int32_t> cells(font.cells->data, font.cells->data + font.last_cell + 1);
  // A second map must return the same last cell and cell contents.
  EXPECT_EQ(last, font.MapEncoding());
  EXPECT_EQ(cells, std::vector<int32_t>(font.cells->data, font.cells->data + font.last_cell + 1));
}

// Slots learnt of the glyphs before the map give the full walk's cells and
// names; learnt against other names, of other glyphs than the font's, or
// with a glyph that came without an encoding, they are set aside.
TEST(FontCells, NamesModeFromLearntSlotsIsTheFullWalk) {
  struct Case {
    const char* name;
    void (*after)(FONT&);    // done to the font after learning
    bool withoutEncoding;    // glyph 1 came without an encoding
  };
  const Case cases[] = {
      {"learnt as the font is", nullptr, false},
      {"a slot renamed since", [](FONT& f) { f.encoding->SetName(66, "zzz"); }, false},
      {"slots added since", [](FONT& f) { f.encoding->SetName(299, "q"); }, false},
      {"a glyph learnt is gone", [](FONT& f) {
         delete f.glyphs->data[3];
         f.glyphs->data[3] = nullptr;
       }, false},
      {"a glyph added since", [](FONT& f) {
         GLYPH* g = MakeGlyph("B");
         f.glyphs->Append(&g, 1);
       }, false},
      {"a glyph without an encoding", nullptr, true},
  };
  // Includes a duplicate "A" (indexes 0 and 8), a null name and an empty name.
  const std::vector<const char*> names = {"A", "null", "zzz", "quotedbl", nullptr, "", "AE", "q", "A", "nul"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FONT learnt, walked;
    // Both fonts get identical encodings and glyphs; only the way the map is built differs.
    for (FONT* f : {&learnt, &walked}) {
      f->encoding->SetStandard();
      Fill(*f, names);
    }
    GLYPH_SLOTS slots;
    for (int32_t i = 0; i < learnt.GlyphCount(); i++)
      if (const GLYPH* g = learnt.GetGlyph(i))
        slots.Learn(c.withoutEncoding && i == 1 ? nullptr : learnt.encoding, i, g->name);
    if (c.after != nullptr) {
      c.after(learnt);
      // The change is made to both fonts, so they stay comparable.
      c.after(walked);
    }
    // Mapping from learnt slots must give the same last cell, fixed count, whole cell array and
    // names as the full walk.
    EXPECT_EQ(learnt.MapEncoding(slots), walked.MapEncoding());
    EXPECT_EQ(learnt.fixed_cells, walked.fixed_cells);
    EXPECT_EQ(std::vector<int32_t>(learnt.cells->data, learnt.cells->data + learnt.cells->count),
              std::vector<int32_t>(walked.cells->data, walked.cells->data + walked.cells->count));
    EXPECT_EQ(Names(learnt), Names(walked));
  }
}

TEST(FontCells, NamesModeHasOneFixedCellPerSlot) {
  FONT font;
  font.encoding->SetStandard();
  // Reaching entry 299 grows the name list to 300 slots.
  font.encoding->names.At(299);  // a 300-slot encoding
  Fill(font, {"zzz"});
  font.MapEncoding();
  EXPECT_EQ(300, font.fixed_cells);
  // Cell 300, the first one past the slots, holds the unmatched glyph 0.
  EXPECT_EQ(0, font.cells->data[300]);
}

TEST(FontCells, UnicodeRangeAndChartSorting) {
  struct Case {
    int32_t sorting;
    std::vector<int32_t> rest;  // cells after the fixed ones
  } cases[] = {
      // glyphs: 0 "zz" none, 1 afii10017 U+0410, 2 A U+0041, 3 ".notdef" none, 4 "b" U+0030
      {0, {kOnly + 0, kOnly + 3, 0x30, 0x41}},
      {1, {0x30, 0x41, kOnly + 0, kOnly + 3}},
      {2, {kOnly + 0, 0x41, kOnly + 3, 0x30}},
      {3, {kOnly + 3, 0x41, 0x30, kOnly + 0}},
  };
  // For each sorting value, the cells past the fixed ones hold glyph-only entries as kOnly plus
  // the index and out-of-range codes as the code itself, in the order given for that case.
  for (const Case& c : cases) {
    OptionsGuard options;
    options->ChartSorting = c.sorting;
    FONT font;
    Add(font, MakeGlyph("zz"));
    Add(font, MakeGlyph("afii10017", {0x0410}));
    Add(font, MakeGlyph("A", {0x41}));
    Add(font, MakeGlyph(".notdef"));
    Add(font, MakeGlyph("b", {0x30}));
    font.mode = 2;
    font.MapUnicodeCells(0x0400, 0x04FF, nullptr);
    EXPECT_EQ(256, font.fixed_cells);
    // U+0410 is 0x410 - 0x400 = 16 cells into the range, so cell 16 shows glyph 1.
    EXPECT_EQ(0x0410, font.cells->data[16]) << c.sorting;
    EXPECT_EQ(1, font.CellToGlyph(16));
    EXPECT_EQ(c.rest, CellsAfterFixed(font)) << c.sorting;
    // A glyph-only cell has no code and answers 0xffff.
    EXPECT_EQ(0xffffu, font.CellToCode(font.fixed_cells));
    EXPECT_EQ(0x0401u, font.CellToCode(1));
    EXPECT_EQ(16, font.CodeToCell(0x0410));
    // U+0500 lies past 0x04FF, so no cell stands for it.
    EXPECT_EQ(-1, font.CodeToCell(0x0500));
  }
}

TEST(FontCells, CodePageTheLaterSlotWins) {
  // Identity page where 0x80 and 0x90 both stand for U+20AC and 0x91 for a code above U+FFFF.
  int32_t page[256];
  for (int32_t i = 0; i < 256; i++) page[i] = i;
  page[0x80] = 0x20AC;
  page[0x90] = 0x20AC;
  page[0x91] = 0x1F600;
  FONT font;
  Add(font, MakeGlyph("Euro", {0x20AC}));
  Add(font, MakeGlyph("smile", {0x1F600}));
  font.MapUnicodeCells(0, 0, page);
  EXPECT_EQ(3, font.mode);
  // Of the two U+20AC slots, only the later one, 0x90, shows the glyph; 0x80 is empty.
  EXPECT_EQ(-1, font.CellToGlyph(0x80));
  EXPECT_EQ(0, font.CellToGlyph(0x90));
  EXPECT_EQ(1, font.CellToGlyph(0x91));
  // Code-to-cell lookup answers the first slot holding the code, even though that slot shows no
  // glyph.
  EXPECT_EQ(0x80, font.CodeToCell(0x20AC));  // the first slot holding it
  EXPECT_EQ(0x20ACu, font.CellToCode(0x80));
  EXPECT_EQ(1, font.FindGlyphByUnicode(0x1F600));
}

TEST(FontCells, DeletingAGlyphInUnicodeModeLowersGlyphOnlyCells) {
  FONT font;
  // Six glyphs; only glyph 2 carries a value, U+0041, which puts it in cell 1.
  for (int32_t i = 0; i < 6; i++) Add(font, MakeGlyph(("g" + std::to_string(i)).c_str(), i == 2 ? std::initializer_list<int32_t>{0x41} : std::initializer_list<int32_t>{}));
  font.MapUnicodeCells(0x40, 0x4F, nullptr);
  ASSERT_EQ(kOnly + 5, font.cells->data[font.last_cell]);
  // Deleting glyph 3 removes its glyph-only cell and lowers the entries for glyphs 4 and 5 to 3
  // and 4.
  font.DeleteCellGlyph(font.GlyphToCell(3), 0);
  EXPECT_EQ((std::vector<int32_t>{kOnly + 0, kOnly + 1, kOnly + 3, kOnly + 4}), CellsAfterFixed(font));
  EXPECT_EQ(1, font.cells->data[1] == 0x41);
  EXPECT_EQ(2, font.FindGlyphByUnicode(0x41));
  // Deleting the carrier of U+0041 lowers glyph indexes in the map too.
  font.DeleteCellGlyph(1, 0);
  EXPECT_EQ(0xffff, font.cells->data[1]);
  EXPECT_EQ(-1, font.FindGlyphByUnicode(0x41));
  EXPECT_EQ((std::vector<int32_t>{kOnly + 0, kOnly + 1, kOnly + 2, kOnly + 3}), CellsAfterFixed(font));
}

TEST(FontCells, NamesModeRemovalClosesUpAndLowers) {
  FONT font;
  font.encoding->SetStandard();
  // "A" sits in slot 65; x1, y1 and z1 take cells 256, 257 and 258.
  Fill(font, {"x1", "A", "y1", "z1"});
  font.MapEncoding();
  // Deleting x1 lowers every glyph index by one: slot 65 now shows 0, and y1 and z1 become 1 and
  // 2.
  font.DeleteCellGlyph(256, 0);  // x1
  EXPECT_EQ(0, font.cells->data[65]);
  EXPECT_EQ((std::vector<int32_t>{1, 2}), CellsAfterFixed(font));
  // Deleting "A" empties slot 65, marked 0xffff, and the extra cells close up to 0 and 1.
  font.DeleteCellGlyph(65, 0);
  EXPECT_EQ(0xffff, font.cells->data[65]);
  EXPECT_EQ((std::vector<int32_t>{0, 1}), CellsAfterFixed(font));
}

TEST(FontCells, LookupsAndNames) {
  font_test::NameTableScope names;
  FONT font;
  font.encoding->SetStandard();
  Fill(font, {"A"});
  font.MapEncoding();
  font.cells->At(300);
  // At(300) grows the array to hold cell 300; being past last_cell, it still yields no glyph.
  font.cells->data[300] = 0;  // beyond the last used cell
  EXPECT_EQ(nullptr, font.GetCellGlyph(300));
  EXPECT_STREQ("A", font.GetCellName(65));
  // Slot 66 is empty, yet its slot name is still answered.
  EXPECT_STREQ("B", font.GetCellName(66));
  // Filler slot names are no names; others are.
  FONT fillers(1);
  fillers.MapEncoding();  // encoding 1 of an empty list: filler names only
  EXPECT_EQ(nullptr, fillers.GetCellName(5));
  FONT range;
  range.MapUnicodeCells(0x40, 0x4F, nullptr);
  EXPECT_STREQ("A", range.GetCellName(1));
  // The 16-cell range covers cells 0..15, so cell 20 has no name.
  EXPECT_EQ(nullptr, range.GetCellName(20));
  FONT index;
  Fill(index, {nullptr});
  index.mode = 4;
  index.MapIndexCells();
  // In index mode, a glyph with a null name gives an empty name, not null.
  EXPECT_STREQ("", index.GetCellName(0));
  // A negative slot finds no glyph; slot 65 finds glyph 0 "A" and the empty slot 66 finds none.
  EXPECT_EQ(-1, font.FindSlotGlyph(-1, font.encoding));
  EXPECT_EQ(0, font.FindSlotGlyph(65, font.encoding));
  EXPECT_EQ(-1, font.FindSlotGlyph(66, font.encoding));
}

TEST(FontOrder, CompareGlyphNames) {
  // "Z" sorts before "AA" while "AB" sorts after "AA", so length decides before the bytes.
  EXPECT_LT(CompareGlyphNames("Z", "AA"), 0);
  EXPECT_LT(CompareGlyphNames("A", "B"), 0);
  EXPECT_LT(CompareGlyphNames(nullptr, "A"), 0);
  // A null name sorts first, and two nulls still compare as -1.
  EXPECT_EQ(-1, CompareGlyphNames(nullptr, nullptr));
  EXPECT_GT(CompareGlyphNames("AB", "AA"), 0);
}

// Five glyphs; glyph 4 kerns with 1 and has a component on 2; the
// collection lists 1 and 3.
void FillReferenced(FONT& font) {
  Fill(font, {"a", "b", "c", "d", "e"});
  GLYPH* e = font.glyphs->data[4];
  // The kerning values array is created with argument 1 and then appended in step with kernPairs,
  // one value per pair.
  e->kernValues = std::make_unique<EXARRAY<int16_t>>(1);
  const int32_t right = 1;
  const int16_t value = -30;
  e->kernPairs.Append(&right, 1);
  e->kernValues->Append(&value, 1);
  e->components = std::make_unique<EXARRAY<SEACDATA>>();
  SEACDATA component;
  component.glyphIndex = 2;
  e->components->Append(&component, 1);
  for (int32_t entry : {1, 3}) font.collection.Append(&entry, 1);
}

std::string Target(const FONT& font, int32_t index) { return font_test::NameAt(font, index); }

TEST(FontOrder, ReorderRenumbersEveryReference) {
  FONT font;
  FillReferenced(font);
  font.encoding->SetStandard();
  font.MapEncoding();
  const int32_t order[5] = {4, 3, 2, 1, 0};
  // New index i takes old glyph order[i], so old 1 ("b") becomes 3, old 2 stays 2, and collection
  // entries 1 and 3 swap.
  ASSERT_EQ(1, font.ReorderGlyphs(order, 5));
  EXPECT_EQ((std::vector<std::string>{"e", "d", "c", "b", "a"}), Names(font));
  const GLYPH* e = font.GetGlyph(0);
  EXPECT_EQ("b", Target(font, e->kernPairs.data[0]));
  EXPECT_EQ("c", Target(font, e->components->data[0].glyphIndex));
  EXPECT_EQ("b", Target(font, font.collection.data[0]));
  EXPECT_EQ("d", Target(font, font.collection.data[1]));
  // Each slot cell still shows the glyph of its name.
  for (const char* name : {"a", "b", "c", "d", "e"}) {
    // This equals name[0], so "c" looks in slot 99, the standard slot of "c".
    const int32_t slot = 'a' + (name[0] - 'a');
    EXPECT_EQ(name, Target(font, font.CellToGlyph(slot)));
  }
}

TEST(FontOrder, BadPermutationsAreRefused) {
  // Refused in turn: too short, a repeated index, an index past the end, and a negative index.
  const std::vector<std::vector<int32_t>> bad = {{0, 1, 2, 3}, {0, 1, 2, 3, 3}, {0, 1, 2, 3, 5}, {-1, 1, 2, 3, 4}};
  for (const std::vector<int32_t>& order : bad) {
    FONT font;
    FillReferenced(font);
    EXPECT_EQ(0, font.ReorderGlyphs(order.data(), int32_t(order.size())));
    EXPECT_EQ((std::vector<std::string>{"a", "b", "c", "d", "e"}), Names(font));
    EXPECT_EQ(1, font.GetGlyph(4)->kernPairs.data[0]);
  }
  FONT font;
  FillReferenced(font);
  // Null orders and out-of-range indexes are refused, and the names stay unchanged.
  EXPECT_EQ(0, font.ReorderGlyphs(nullptr, 5));
  EXPECT_EQ(0, font.SwapGlyphs(0, 5));
  EXPECT_EQ(0, font.SwapGlyphs(-1, 2));
  EXPECT_EQ(0, font.MoveGlyph(5, 0));
  EXPECT_EQ(0, font.MoveGlyph(0, -1));
  EXPECT_EQ((std::vector<std::string>{"a", "b", "c", "d", "e"}), Names(font));
  const int32_t identity[5] = {0, 1, 2, 3, 4};
  // The identity order is accepted and changes nothing.
  EXPECT_EQ(1, font.ReorderGlyphs(identity, 5));
  EXPECT_EQ((std::vector<std::string>{"a", "b", "c", "d", "e"}), Names(font));
}

TEST(FontOrder, SwapTellsThreeMoves) {
  FONT font;
  Fill(font, {"g0", "g1", "g2", "g3", "g4", "g5", "g6", "g7"});
  GLYPH* g7 = font.glyphs->data[7];
  g7->components = std::make_unique<EXARRAY<SEACDATA>>();
  SEACDATA component;
  component.glyphIndex = 3;
  g7->components->Append(&component, 1);
  font_test::EventLog log(font);
  // The swap goes through the spare index 8, the glyph count: 3 to 8, 5 to 3, then 8 to 5; the
  // component on glyph 3 follows it to 5.
  ASSERT_EQ(1, font.SwapGlyphs(3, 5));
  EXPECT_EQ(5, g7->components->data[0].glyphIndex);
  EXPECT_EQ("g3", Target(font, 5));
  ASSERT_EQ(3u, log.events.size());
  EXPECT_EQ(3, log.events[0].a);
  EXPECT_EQ(8, log.events[0].b);
  EXPECT_EQ(5, log.events[1].a);
  EXPECT_EQ(3, log.events[1].b);
  EXPECT_EQ(8, log.events[2].a);
  EXPECT_EQ(5, log.events[2].b);
  EXPECT_EQ(8, font.GlyphCount());
}

TEST(FontOrder, MoveShiftsTheGlyphsBetween) {
  FONT font;
  Fill(font, {"g0", "g1", "g2", "g3", "g4", "g5", "g6"});
  GLYPH* g6 = font.glyphs->data[6];
  g6->kernValues = std::make_unique<EXARRAY<int16_t>>(1);
  for (int32_t right : {3, 4, 5, 2}) {
    const int16_t v = 1;
    g6->kernPairs.Append(&right, 1);
    g6->kernValues->Append(&v, 1);
  }
  // A count of 0 appends nothing; only the entry 4 below is listed.
  font.collection.Append(&font.glyphs->count, 0);
  const int32_t listed = 4;
  font.collection.Append(&listed, 1);
  font_test::EventLog log(font);
  // g2 goes to 5 while g3..g5 shift down one, so kern pairs 3, 4, 5 and 2 become 2, 3, 4 and 5,
  // and collection entry 4 becomes 3 (g4).
  ASSERT_EQ(1, font.MoveGlyph(2, 5));
  EXPECT_EQ((std::vector<std::string>{"g0", "g1", "g3", "g4", "g5", "g2", "g6"}), Names(font));
  for (int32_t i = 0; i < 4; i++) {
    static const char* const expected[4] = {"g3", "g4", "g5", "g2"};
    EXPECT_EQ(expected[i], Target(font, g6->kernPairs.data[i]));
  }
  EXPECT_EQ("g4", Target(font, font.collection.data[0]));
  // Through the spare index 7, so that following each move in turn works.
  ASSERT_EQ(5u, log.events.size());
  EXPECT_EQ(2, log.events[0].a);
  EXPECT_EQ(7, log.events[0].b);
  EXPECT_EQ(3, log.events[1].a);
  EXPECT_EQ(2, log.events[1].b);
  EXPECT_EQ(7, log.events[4].a);
  EXPECT_EQ(5, log.events[4].b);
  EXPECT_EQ(1, font.modified);
}

}  // namespace
