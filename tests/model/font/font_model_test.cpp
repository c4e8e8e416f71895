/*
 * Exercises FONT's non-metric behaviour: construction defaults, encoding selection through the
 * installable encoding services, the modified callback, glyph notifications to the main window,
 * unicode and cell lookups, the font name and stored TrueType tables. FakeFill plays the services,
 * logging each request into g_log so tests can check which encodings a font loads and in what
 * order. The WithServices fixture installs it before each test and removes it after, so plain TEST
 * cases see a font without services. RecordingWindow stands as the main window, and the observer
 * set on a font picks which notifications reach it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "model/font/font.h"
#include "model/data/encoding.h"
#include "model/font/font_observers.h"
#include "model/font/tt_custom_table.h"
#include "model/glyph/glyph.h"
#include "model/layout/ot_data.h"
#include "model/options/hinting_params.h"
#include "model/base/strings.h"
#include "platform/core/messages.h"
#include "tests/support/recording_window.h"

namespace {

// A stand-in for the application's encoding list: it knows encodings 1 to
// 10, names slot 65 of each after its id, and records what the font asks.
std::vector<std::string> g_log;

// Ids above 10 fail with 0 and leave the target untouched; the others reset it, add filler names
// when asked and name slot 65 after the id, so Slot65 shows which fill reached an encoding.
int32_t FakeFill(ENCODING* target, int32_t id, int32_t withFiller) {
  g_log.push_back("fill " + std::to_string(id) + (withFiller ? " filler" : ""));
  if (id > 10) return 0;
  target->Reset();
  if (withFiller) target->FillUnencoded();
  StrAssign(target->names.At(65), ("id" + std::to_string(id)).c_str());
  return 1;
}

const FONT_ENCODING_SERVICES kServices = {FakeFill};

// "(none)" covers both a missing encoding and an empty slot.
std::string Slot65(const ENCODING* e) { return e && e->GetName(65) ? e->GetName(65) : "(none)"; }

struct WithServices : ::testing::Test {
  void SetUp() override {
    g_log.clear();
    SetFontEncodingServices(&kServices);
  }
  // Removing the services lets tests outside the fixture run without them.
  void TearDown() override { SetFontEncodingServices(nullptr); }
};

void AddGlyph(FONT& font, GLYPH* glyph) { font.glyphs->Append(&glyph, 1); }

TEST(FontModel, ConstructionDefaultsWithoutEncoding) {
  FONT font(0);
  EXPECT_EQ(nullptr, font.encoding);
  EXPECT_EQ(nullptr, font.saved_encoding);
  EXPECT_EQ(nullptr, font.hinting_params);
  EXPECT_EQ(0, font.export_flags);
  EXPECT_EQ(1, font.encoding_id);
  EXPECT_EQ(256, font.fixed_cells);
  EXPECT_EQ(1, font.mode);
  EXPECT_EQ(300, font.measurement);
  EXPECT_EQ(-1, font.pending_upm);
  EXPECT_EQ(-1, font.last_cell);
  EXPECT_EQ(1, font.use_name_index);
  EXPECT_STREQ("_%u", font.glyph_name_pattern);
  ASSERT_NE(nullptr, font.glyphs);
  EXPECT_EQ(0, font.glyphs->count);
  ASSERT_NE(nullptr, font.cells);
  EXPECT_EQ(-1, *font.cells->At(-1));  // the default item
  EXPECT_NE(nullptr, font.design_space);
  EXPECT_EQ(nullptr, font.layout);
  EXPECT_TRUE(font.unicode_table.empty());
  EXPECT_EQ(0, font.modified);
  EXPECT_EQ(0, font.pclt.font_number);
  // An empty font maps no unicode value and no cell.
  EXPECT_EQ(-1, font.UnicodeToGlyph(0x41));
  EXPECT_EQ(-1, font.CellToGlyph(0));
}

TEST_F(WithServices, ConstructionFillsApplicationEncodingOne) {
  FONT font(1);
  ASSERT_NE(nullptr, font.encoding);
  EXPECT_EQ("id1", Slot65(font.encoding));
  EXPECT_EQ(1, font.encoding_id);
  // Building with 1 fills encoding 1 once; building with 0 asks the services nothing.
  EXPECT_EQ((std::vector<std::string>{"fill 1"}), g_log);
  g_log.clear();
  FONT bare(0);
  EXPECT_TRUE(g_log.empty());
}

TEST(FontModel, WithoutTheApplicationListOnlyTheStandardEncodingIsKnown) {
  FONT font(1);
  ASSERT_NE(nullptr, font.encoding);
  // Encoding 1 is not known: filler names.
  EXPECT_STREQ("_0065", font.encoding->GetName(65));
  // Without services, id 2 still gets real names, such as A in slot 65.
  EXPECT_EQ(1, font.SelectEncoding(2));
  EXPECT_STREQ("A", font.encoding->GetName(65));
  EXPECT_STREQ("germandbls", font.encoding->GetName(251));
}

TEST_F(WithServices, SelectEncoding) {
  FONT font(1);
  g_log.clear();
  // The encoding shown so far becomes the font's own.
  EXPECT_EQ(1, font.SelectEncoding(0));
  ASSERT_NE(nullptr, font.saved_encoding);
  // The saved encoding is a separate object, so later selections leave it as it was.
  EXPECT_NE(font.encoding, font.saved_encoding);
  EXPECT_EQ("id1", Slot65(font.saved_encoding));
  // A second 0 changes nothing and returns 0.
  EXPECT_EQ(0, font.SelectEncoding(0));
  EXPECT_EQ(1, font.SelectEncoding(4));
  EXPECT_EQ("id4", Slot65(font.encoding));
  EXPECT_EQ("id1", Slot65(font.saved_encoding));
  // Back to the font's own.
  EXPECT_EQ(1, font.SelectEncoding(0));
  EXPECT_EQ("id1", Slot65(font.encoding));
  // An unknown id falls back to encoding 1 with filler names.
  g_log.clear();
  EXPECT_EQ(1, font.SelectEncoding(42));
  // Fill 42 fails, so encoding 1 is filled with fillers; the id stays 42 while slot 66 shows a
  // filler name.
  EXPECT_EQ((std::vector<std::string>{"fill 42", "fill 1 filler"}), g_log);
  EXPECT_EQ(42, font.encoding_id);
  EXPECT_EQ("id1", Slot65(font.encoding));
  EXPECT_STREQ("_0066", font.encoding->GetName(66));

  // A font built without one gets an encoding when it selects one.
  FONT bare(0);
  EXPECT_EQ(1, bare.SelectEncoding(3));
  ASSERT_NE(nullptr, bare.encoding);
  EXPECT_EQ("id3", Slot65(bare.encoding));
  // Selecting by id keeps nothing as the font's own.
  EXPECT_EQ(nullptr, bare.saved_encoding);
  // Without an encoding shown there is nothing to keep as its own.
  FONT other(0);
  EXPECT_EQ(1, other.SelectEncoding(0));
  EXPECT_EQ(nullptr, other.saved_encoding);
  ASSERT_NE(nullptr, other.encoding);
  // The font gets an encoding, but an empty one: slot 65 has no name.
  EXPECT_EQ(nullptr, other.encoding->GetName(65));
}

TEST_F(WithServices, SelectEncodingByName) {
  struct Case {
    const char* name;
    int32_t id;
  } cases[] = {{"StandardEncoding", 1}, {"symbolencoding", 7}, {"ISOLATIN1ENCODING", 3},
               {"MacRomanEncoding", 1}, {nullptr, 1}};
  for (const Case& c : cases) {
    FONT font(1);
    font.SelectEncoding(5);
    g_log.clear();
    // Names match without regard to case; MacRomanEncoding and null land on id 1 like
    // StandardEncoding.
    font.SelectEncodingByName(c.name);
    EXPECT_EQ(c.id, font.encoding_id) << (c.name ? c.name : "null");
    // StandardEncoding reloads nothing: the id was set to 1 first.
    if (c.id == 1) {
      EXPECT_TRUE(g_log.empty()) << (c.name ? c.name : "null");
      // Id 1 is set but nothing reloads, so the encoding still holds encoding 5's names.
      EXPECT_EQ("id5", Slot65(font.encoding));
    } else {
      EXPECT_EQ("id" + std::to_string(c.id), Slot65(font.encoding));
    }
  }
}

int g_modifiedCalls = 0;

TEST(FontModel, ModifiedCallbackOnlyOnChange) {
  FONT font(0);
  g_modifiedCalls = 0;
  font.modified_callback = [](FONT*) { g_modifiedCalls++; };
  font.SetModified(1);
  font.SetModified(1);
  // Setting the same value twice calls back once; only a change calls.
  EXPECT_EQ(1, g_modifiedCalls);
  font.SetModified(0);
  EXPECT_EQ(2, g_modifiedCalls);
}

int g_layoutsDeleted = 0;
struct CountingLayout : OT_DATA {
  // Counts destructor runs to show the font deletes its layout exactly once.
  ~CountingLayout() override { g_layoutsDeleted++; }
};

TEST_F(WithServices, DestructionTellsOfEachGlyphBeforeFreeingIt) {
  RecordingWindow main;
  SetMainWindow(main.GetHandle());
  g_layoutsDeleted = 0;
  FONT* font = new FONT(1);
  AddGlyph(*font, new GLYPH(1));
  AddGlyph(*font, nullptr);  // an empty slot is told of, then skipped
  AddGlyph(*font, new GLYPH(1));
  font->layout = new CountingLayout();
  font->note = StrDup("note");
  font->hinting_params = new HINTING_PARAMS();  // owned: the leak checker would see it left behind
  font->observer = FontObserverDelete;
  std::vector<bool> glyphPresent;
  main.OnMessage([&](const RecordingWindow::Message& m) {
    int32_t i = int32_t(m.wparam);
    // Slot 1 is null by design; every other glyph must still be there when its message arrives,
    // and the list must not shrink.
    glyphPresent.push_back(font->glyphs->data[i] != nullptr || i == 1);
    EXPECT_EQ(3, font->glyphs->count);
  });
  g_log.clear();
  delete font;
  SetMainWindow(nullptr);
  // The pointer is taken after the delete only as a number to compare with each message's lparam.
  const LPARAM f = reinterpret_cast<LPARAM>(font);
  // Each slot, the empty one included, is told of in order with the font as lparam.
  EXPECT_EQ((std::vector<RecordingWindow::Message>{
                {QVGLYPH_DELETED, 0, f}, {QVGLYPH_DELETED, 1, f}, {QVGLYPH_DELETED, 2, f}}),
            main.Messages());
  EXPECT_EQ((std::vector<bool>{true, true, true}), glyphPresent);
  EXPECT_EQ(1, g_layoutsDeleted);
}

TEST(FontModel, NoObserverNothingCalled) {
  // A main window is there to receive, but a font without an observer
  // sends it nothing, not even while it is destroyed.
  RecordingWindow main;
  SetMainWindow(main.GetHandle());
  FONT* font = new FONT(0);
  AddGlyph(*font, new GLYPH(2));
  const int32_t table[1] = {0};
  // Without an observer these calls neither send anything nor touch the glyph list.
  font->NotifyGlyphRemoved(0);
  font->NotifyGlyphMoved(0, 1);
  font->NotifyGlyphsRenumbered(table, 1);
  EXPECT_EQ(1, font->glyphs->count);
  EXPECT_NE(nullptr, font->glyphs->data[0]);
  delete font;
  SetMainWindow(nullptr);
  EXPECT_TRUE(main.Messages().empty());
}

TEST(FontModel, EventsReachTheMainWindow) {
  RecordingWindow main;
  SetMainWindow(main.GetHandle());
  FONT font(0);
  const LPARAM f = reinterpret_cast<LPARAM>(&font);

  // Moves: the pair is valid while the message is handled.
  std::vector<std::pair<int32_t, int32_t>> pairs;
  main.OnMessage([&](const RecordingWindow::Message& m) {
    if (m.message != QVGLYPH_MOVED) return;
    const int32_t* pair = reinterpret_cast<const int32_t*>(m.wparam);
    pairs.emplace_back(pair[0], pair[1]);
    EXPECT_EQ(f, m.lparam);
  });
  font.observer = FontObserverGenerate;
  font.NotifyGlyphMoved(3, 5);
  font.NotifyGlyphMoved(5, 3);
  font.NotifyGlyphRemoved(2);  // not of interest to generation
  // Generate passes on moves only, so two messages, each carrying a pointer to its pair.
  EXPECT_EQ((std::vector<std::pair<int32_t, int32_t>>{{3, 5}, {5, 3}}), pairs);
  EXPECT_EQ(2u, main.Messages().size());

  main.Clear();
  main.OnMessage(nullptr);
  const int32_t table[3] = {0, -1, 1};
  font.observer = FontObserverDelete;
  GLYPH_RENUMBERING told{nullptr, 0};
  main.OnMessage([&](const RecordingWindow::Message& m) {
    // The renumbering record is copied while the message is handled; its table pointer is the
    // caller's own array.
    if (m.message == QVGLYPH_REMAP) told = *reinterpret_cast<const GLYPH_RENUMBERING*>(m.wparam);
  });
  font.NotifyGlyphsRenumbered(table, 3);
  main.OnMessage(nullptr);
  EXPECT_EQ(table, told.table);
  EXPECT_EQ(3, told.count);
  font.NotifyGlyphRemoved(4);
  font.NotifyGlyphMoved(1, 2);  // not of interest to deletion
  // After the REMAP, deletion sends only the removal of glyph 4, with the index itself as wparam.
  EXPECT_EQ((std::vector<RecordingWindow::Message>{
                {QVGLYPH_DELETED, 4, f}}),
            std::vector<RecordingWindow::Message>(main.Messages().begin() + 1, main.Messages().end()));
  EXPECT_EQ(QVGLYPH_REMAP, main.Messages()[0].message);
  EXPECT_EQ(f, main.Messages()[0].lparam);

  main.Clear();
  font.observer = FontObserverPaste;
  // Paste turns both a removal and a renumbering into QVGLYPH_UPDATE, the first with 7 as wparam.
  font.NotifyGlyphRemoved(7);
  font.NotifyGlyphsRenumbered(table, 3);
  ASSERT_EQ(2u, main.Messages().size());
  EXPECT_EQ(QVGLYPH_UPDATE, main.Messages()[0].message);
  EXPECT_EQ(7u, main.Messages()[0].wparam);
  EXPECT_EQ(QVGLYPH_UPDATE, main.Messages()[1].message);
  font.observer = nullptr;
  SetMainWindow(nullptr);
}

TEST(FontModel, UnicodeAndCellLookups) {
  FONT font(0);
  EXPECT_EQ(-1, font.UnicodeToGlyph(0x1F600));  // no table
  font.unicode_table.Allocate(65536);
  // 0xffff in the table marks an unmapped code.
  font.unicode_table.Fill(0xffff);
  font.unicode_table[0x41] = 12;
  UNICODE_PAIR pairs[] = {{20, 0x1F600}, {21, 0x1F601}, {22, 0x10FFFF}};
  // Codes past the 16-bit table are looked up in these pairs.
  font.unicode_pairs.Append(pairs, 3);

  struct Case {
    uint32_t value;
    int32_t glyph;
  } unicode[] = {{0x41, 12}, {0x42, -1}, {0xffff, -1}, {0xffffffffu, -1}, {0xffff0000u + 7, 7},
                 {0x1F600, 20}, {0x1F601, 21}, {0x10FFFF, 22}, {0x1F602, -1}, {0x10000, -1}};
  // A value whose high 16 bits are all set names the glyph directly, so 0xffff0007 gives glyph 7;
  // 0xffff and 0xffffffff give -1, as do codes past 16 bits without an exact pair, such as
  // 0x10000.
  for (const Case& c : unicode) EXPECT_EQ(c.glyph, font.UnicodeToGlyph(c.value)) << std::hex << c.value;

  int32_t cellValues[] = {0x41, int32_t(0xffff0000u + 7), 0xffff, -1, 0x42, 9};
  font.cells->Append(cellValues, 6);
  EXPECT_EQ(-1, font.CellToGlyph(0));  // not built yet
  font.cells_valid = 1;
  // Modes 2 and 3 read the cell as a unicode value, mode 1 as a glyph index and mode 4 returns the
  // stored value; modes 0 and 5 and cells outside 0 to 5 give -1.
  struct CellCase {
    int32_t mode, cell, glyph;
  } cells[] = {{2, 0, 12}, {2, 1, 7}, {2, 2, -1}, {2, 3, -1}, {2, 4, -1}, {3, 0, 12},
               {1, 5, 9},  {1, 2, -1}, {1, 3, -1}, {4, 0, 0x41}, {1, -1, -1}, {1, 6, -1},
               {0, 5, -1}, {5, 5, -1}};
  for (const CellCase& c : cells) {
    font.mode = c.mode;
    EXPECT_EQ(c.glyph, font.CellToGlyph(c.cell)) << c.mode << " " << c.cell;
  }
}

TEST(FontModel, FontName) {
  FONT font(0);
  // Neither name set gives null; the full name wins once both are set.
  EXPECT_EQ(nullptr, font.GetFontName());
  StrAssign(&font.info.font_name, "Sample-Bold");
  EXPECT_STREQ("Sample-Bold", font.GetFontName());
  StrAssign(&font.info.full_name, "Sample Bold");
  EXPECT_STREQ("Sample Bold", font.GetFontName());
}

void AddTable(FONT& font, const char tag[5]) {
  TT_CUSTOM_TABLE* table = new TT_CUSTOM_TABLE();
  // The tag's first character goes into the lowest byte.
  table->tag = uint32_t(uint8_t(tag[0])) | uint32_t(uint8_t(tag[1])) << 8 | uint32_t(uint8_t(tag[2])) << 16 |
               uint32_t(uint8_t(tag[3])) << 24;
  table->SetData("abc", 3);
  font.truetypetables.Append(&table, 1);
}

TEST(FontModel, StoredTables) {
  FONT font(0);
  // An empty list has no layout tables to drop, with either argument.
  EXPECT_EQ(0, font.DropLayoutTables(1));
  EXPECT_EQ(0, font.DropLayoutTables(0));
  AddTable(font, "cvt ");
  AddTable(font, "GPOS");
  AddTable(font, "EULA");
  AddTable(font, "GSUB");
  EXPECT_EQ(0, font.FindTrueTypeTable("cvt"));
  EXPECT_EQ(1, font.FindTrueTypeTable("GPOS"));
  // "cvt" finds "cvt " and "EULAX" finds EULA, while GDEF and the empty tag find none.
  EXPECT_EQ(2, font.FindTrueTypeTable("EULAX"));
  EXPECT_EQ(-1, font.FindTrueTypeTable("GDEF"));
  EXPECT_EQ(-1, font.FindTrueTypeTable(""));
  EXPECT_EQ(1, font.DropLayoutTables(1));
  // With 1 it reports layout tables but removes none.
  EXPECT_EQ(4, font.truetypetables.count);
  EXPECT_EQ(1, font.DropLayoutTables(0));
  // With 0, GPOS and GSUB go and the others move up, so a third call finds nothing.
  ASSERT_EQ(2, font.truetypetables.count);
  EXPECT_EQ(0, font.FindTrueTypeTable("cvt "));
  EXPECT_EQ(1, font.FindTrueTypeTable("EULA"));
  EXPECT_EQ(0, font.DropLayoutTables(0));
}

}  // namespace
