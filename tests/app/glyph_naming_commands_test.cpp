// The Glyph menu's Generate Glyphs in the editor: the dialog on the current
// font, the entries built into it as its settings say, the preview of what
// the entries make, glyph list files, and numbers beyond their limits
// reported with the entry.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/main_frame.h"
#include "dialogs/add_glyph_dlg.h"
#include "dialogs/find_glyph_dlg.h"
#include "dialogs/generate_names_dlg.h"
#include "dialogs/rename_glyph_dlg.h"
#include "files/font_list.h"
#include "files/native/vfb_font.h"
#include "model/base/strings.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/options/options.h"
#include "model/text/nametable.h"
#include "platform/host/common_dialogs.h"
#include "platform/host/list_view.h"
#include "platform/host/menu.h"
#include "platform/host/modal_script.h"
#include "tests/app/app_test_support.h"
#include "tests/files/native/rich_font.h"
#include "tests/support/temp_files.h"
#include "views/font/cell_chart.h"
#include "views/font/font_chart.h"
#include "views/font/font_frame.h"

namespace {

using app_test::AppTest;
using app_test::TakeMessages;

// A box glyph of one master from (x0, y0) to (x1, y1).
GLYPH* Box(const char* name, int32_t unicode, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t advance) {
  // One-master glyph with four nodes: a move and three lines tracing the rectangle. Only the x of
  // the advance is set, cast to int16_t. A unicode of 0 or less adds no value.
  GLYPH* g = new GLYPH(1);
  g->SetName(name, 0);
  g->AddNode(rich_font::Node(1, nMOVE, x0, y0).Node());
  g->AddNode(rich_font::Node(1, nLINE, x1, y0).Node());
  g->AddNode(rich_font::Node(1, nLINE, x1, y1).Node());
  g->AddNode(rich_font::Node(1, nLINE, x0, y1).Node());
  g->advance[0] = SHORTPOINT(int16_t(advance), 0);
  if (unicode > 0) g->AddUnicode(unicode);
  return g;
}

class GlyphCommands : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    ASSERT_TRUE(Start());
    // The settings outlive one test, so they are reset both here and in TearDown, and each test
    // starts from defaults.
    AddGlyphSettings() = ADD_GLYPH_SETTINGS();
  }
  void TearDown() override {
    AddGlyphSettings() = ADD_GLYPH_SETTINGS();
    AppTest::TearDown();
  }
  // Opens a font of A, grave, f and l (1000 units per em).
  FONT* OpenLatin() {
    // The font is built in memory, saved and reopened through the frame. The pointer returned is
    // the frame's opened copy, not this local one.
    FONT font(1);
    StrAssign(&font.info.font_name, "Gen");
    StrAssign(&font.info.full_name, "Gen");
    font.info.upm = 1000;
    GLYPH* glyphs[] = {Box("A", 0x41, 0, 0, 600, 700, 600), Box("grave", 0x60, 100, 500, 200, 650, 300),
                       Box("f", 0x66, 50, 0, 250, 700, 300), Box("l", 0x6C, 50, 0, 150, 700, 200)};
    for (GLYPH* g : glyphs) font.glyphs->Append(&g, 1);
    EXPECT_EQ(SaveFontFile((fonts + "gen.vfb").c_str(), &font), kSaveFontOk);
    EXPECT_EQ(Frame().OpenFontFile((fonts + "gen.vfb").c_str(), kOpenRemember), 1);
    return Fonts().GetCurrentFont();
  }
  bool Enabled(UINT id) {
    CMenu* menu = Frame().GetMenu();
    // Looks in each top-level submenu for the id and updates only the one that has it before
    // reading its state. An id that no submenu has is a test failure.
    for (int32_t k = 0; k < menu->GetMenuItemCount(); ++k) {
      CMenu* sub = menu->GetSubMenu(k);
      if (sub == nullptr || sub->FindItem(id, MF_BYCOMMAND) == nullptr) continue;
      UpdateMenuItems(*sub, &Frame(), true);
      return (sub->GetMenuState(id, MF_BYCOMMAND) & MF_GRAYED) == 0;
    }
    ADD_FAILURE() << "no menu item " << id;
    return false;
  }
  void Generate(const std::string& text, std::vector<std::pair<int32_t, std::string>> more = {}) {
    // The text answer is put first, ahead of any extra control values the caller gives.
    more.insert(more.begin(), {IDC_ADD_GLYPH_TEXT, text});
    // The answer is queued before the command, because the dialog runs modally inside SendMessage.
    host_test::AnswerDialog(IDD_ADD_GLYPH, IDOK, more);
    Frame().SendMessage(WM_COMMAND, ID_SYMBOL_GENERATE_GLYPHS, 0);
  }
  static int32_t Find(const FONT* font, const char* name) {
    int32_t i = -1;
    // Returns -1 when no glyph has the name.
    return font->FindGlyph(name, &i, 0) ? i : -1;
  }
};

TEST_F(GlyphCommands, GenerateGlyphsBuildsEachEntryOfTheText) {
  EXPECT_FALSE(Enabled(ID_SYMBOL_GENERATE_GLYPHS));
  FONT* font = OpenLatin();
  ASSERT_NE(font, nullptr);
  EXPECT_TRUE(Enabled(ID_SYMBOL_GENERATE_GLYPHS));
  // Three entries apart by a comma with a blank and by a semicolon.
  Generate("A+grave=Agrave, f_f_l=ffl;x.sc");
  // The four starting glyphs plus Agrave, ffl and x.sc give 7.
  EXPECT_EQ(7, font->GlyphCount());
  const GLYPH* agrave = font->GetGlyph(Find(font, "Agrave"));
  ASSERT_NE(agrave, nullptr);
  ASSERT_NE(agrave->components, nullptr);
  ASSERT_EQ(2, agrave->components->count);
  // A is the base, grave its accent.
  EXPECT_EQ(Find(font, "grave"), agrave->components->data[1].glyphIndex);
  const GLYPH* ffl = font->GetGlyph(Find(font, "ffl"));
  ASSERT_NE(ffl, nullptr);
  ASSERT_NE(ffl->components, nullptr);
  EXPECT_EQ(3, ffl->components->count);
  // The ligature's advance is the sum of its parts: 300 + 300 + 200 for f, f and l.
  EXPECT_EQ(800, ffl->advance[0].x);
  // x.sc without an x: a glyph of that name with nothing in it.
  const GLYPH* xsc = font->GetGlyph(Find(font, "x.sc"));
  ASSERT_NE(xsc, nullptr);
  EXPECT_EQ(nullptr, xsc->components);
  EXPECT_NE(0, font->modified);
  // Marking was not asked for, so the new glyph keeps mark 0.
  EXPECT_EQ(0, xsc->mark);
}

TEST_F(GlyphCommands, ExistingNamesFollowTheSettings) {
  FONT* font = OpenLatin();
  ASSERT_NE(font, nullptr);
  struct Case {
    const char* what;
    const char* create;
    const char* replace;
    int32_t count;      // glyphs afterwards
    int32_t lComponents;  // of the glyph named l afterwards (-1: no components)
  };
  // "f_f=l" makes a glyph named l from two f's; the cases run in turn on
  // one font.
  const Case cases[] = {
      {"dropped", "0", "0", 4, -1},
      {"added, the old l kept under a new name", "1", "0", 5, 2},
      {"replaces the glyph of that name in place", "1", "1", 5, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case uses the same text and changes only the create and replace boxes. Marking is on in
    // every case.
    Generate("f_f=l", {{IDC_ADD_GLYPH_EXISTING, c.create}, {IDC_ADD_GLYPH_REPLACE, c.replace}, {IDC_ADD_GLYPH_MARK, "1"}});
    EXPECT_EQ(c.count, font->GlyphCount());
    const GLYPH* l = font->GetGlyph(Find(font, "l"));
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(c.lComponents, l->components != nullptr ? l->components->count : -1);
    if (c.lComponents > 0) {
      // Only glyphs that were built carry the mark; the dropped case is skipped.
      EXPECT_EQ(100, l->mark);
    }
  }
}

TEST_F(GlyphCommands, ANumberBeyondItsLimitIsCutAndReportedWithItsEntry) {
  FONT* font = OpenLatin();
  ASSERT_NE(font, nullptr);
  TakeMessages();
  // The report is answered ahead so the command does not meet an unanswered dialog.
  host_test::AnswerDialog(555, IDOK);
  Generate("A+~-99999999grave=Alow A+*999999grave=Abig");
  // Both entries still make their glyphs, 4 + 2 = 6. Their out-of-range numbers are cut rather
  // than rejecting the entry.
  EXPECT_EQ(6, font->GlyphCount());
  const std::vector<std::string> messages = TakeMessages();
  ASSERT_EQ(1u, messages.size());
  // One message carries every offending entry, each quoted in full.
  EXPECT_NE(std::string::npos, messages[0].find("A+~-99999999grave=Alow"));
  EXPECT_NE(std::string::npos, messages[0].find("A+*999999grave=Abig"));
}

TEST_F(GlyphCommands, CancelOrAnEmptyTextAddsNothing) {
  FONT* font = OpenLatin();
  ASSERT_NE(font, nullptr);
  // Cancel discards the typed text. An OK with an empty text (next line) adds nothing either.
  host_test::AnswerDialog(IDD_ADD_GLYPH, IDCANCEL, {{IDC_ADD_GLYPH_TEXT, "A+grave=Agrave"}});
  Frame().SendMessage(WM_COMMAND, ID_SYMBOL_GENERATE_GLYPHS, 0);
  Generate("");
  EXPECT_EQ(4, font->GlyphCount());
  // Neither run marks the font modified.
  EXPECT_EQ(0, font->modified);
}

TEST_F(GlyphCommands, ThePreviewShowsTheFirst512GlyphsDecomposed) {
  FONT* font = OpenLatin();
  ASSERT_NE(font, nullptr);
  std::string text;
  // 600 entries, each making a glyph G0 to G599 from A and grave.
  for (int32_t i = 0; i < 600; ++i) text += "A+grave=G" + std::to_string(i) + " ";
  CAddGlyph dialog(&Frame());
  dialog.source = font;
  // Cancelled, yet the dialog keeps its preview font for reading afterwards.
  host_test::AnswerDialog(IDD_ADD_GLYPH, IDCANCEL, {{IDC_ADD_GLYPH_TEXT, text}});
  dialog.DoModal();
  ASSERT_NE(dialog.PreviewFont(), nullptr);
  EXPECT_EQ(600, dialog.PreviewFont()->GlyphCount());
  // The preview font holds all 600, but only 512 are counted as previewed.
  EXPECT_EQ(512, dialog.PreviewCount());
  // The preview's glyphs do not point into the source font.
  const GLYPH* first = dialog.PreviewFont()->GetGlyph(0);
  EXPECT_TRUE(first->components == nullptr || first->components->count == 0);
  // 8 nodes: the preview glyph has A's four and grave's four copied in, with no components.
  EXPECT_EQ(8, first->nodeCount);
  // The source font is untouched.
  EXPECT_EQ(4, font->GlyphCount());
}

TEST_F(GlyphCommands, AGlyphListFileLoadsAtMostTenThousandLines) {
  FONT* font = OpenLatin();
  ASSERT_NE(font, nullptr);
  const std::string path = fonts + "list.txt";
  {
    std::ofstream out(path, std::ios::binary);
    // Odd lines end in CRLF and even ones in LF, with an extra empty line after n3. The first
    // 10,000 lines are n0 to n3, one empty line and n4 to n9998, which gives 9,999 entries ending
    // at n9998.
    for (int32_t i = 0; i < 10005; ++i) out << "n" << i << (i % 2 ? "\r\n" : "\n") << (i == 3 ? "\n" : "");
  }
  std::string text;
  ASSERT_TRUE(ReadGlyphListFile(path, &text));
  const std::vector<std::string> entries = SplitGlyphEntries(text);
  // 10,000 lines read, one of them empty.
  ASSERT_EQ(9999u, entries.size());
  EXPECT_EQ("n0", entries.front());
  EXPECT_EQ("n9998", entries.back());
  EXPECT_FALSE(ReadGlyphListFile(fonts + "missing.txt", &text));
  // A missing file returns false and leaves the text empty.
  EXPECT_TRUE(text.empty());
  // Through the dialog's button: the file's lines become the entries.
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    // The blank CRLF line between the two entries gives no entry, so only Agrave and fl are made.
    out << "A+grave=Agrave\r\n\r\nf_l=fl\r\n";
  }
  ModalAnswer file;
  file.kind = "file-open";
  file.result = IDOK;
  file.values = {{ANSWER_FILE_NAME, path}};
  PushModalAnswer(file);
  // Setting this control to "1" presses the open button, which takes the queued file-open answer
  // before the dialog's OK.
  host_test::AnswerDialog(IDD_ADD_GLYPH, IDOK, {{IDC_ADD_GLYPH_OPEN, "1"}});
  Frame().SendMessage(WM_COMMAND, ID_SYMBOL_GENERATE_GLYPHS, 0);
  // 4 + 2 glyphs from the file's two entries.
  EXPECT_EQ(6, font->GlyphCount());
  EXPECT_GE(Find(font, "Agrave"), 0);
  EXPECT_GE(Find(font, "fl"), 0);
}

}  // namespace

namespace {

class RenameCommand : public GlyphCommands {
 protected:
  void SetUp() override {
    GlyphCommands::SetUp();
    // Rename settings persist like the add settings, so they are reset on both sides of each test.
    RenameGlyphSettings() = RENAME_GLYPH_SETTINGS();
  }
  void TearDown() override {
    RenameGlyphSettings() = RENAME_GLYPH_SETTINGS();
    GlyphCommands::TearDown();
  }
  // Opens a font of a, b, b.001, A (0041 and 0391), x, with classes.
  FONT* OpenNames() {
    FONT font(1);
    StrAssign(&font.info.font_name, "Ren");
    StrAssign(&font.info.full_name, "Ren");
    font.info.upm = 1000;
    GLYPH* glyphs[] = {Box("a", 0x61, 0, 0, 10, 10, 100), Box("b", 0x62, 0, 0, 10, 10, 100),
                       Box("b.001", 0, 0, 0, 10, 10, 100), Box("A", 0x41, 0, 0, 10, 10, 100),
                       Box("x", 0x78, 0, 0, 10, 10, 100)};
    // A carries two values, 0041 and 0391, for the Unicode tests.
    glyphs[3]->AddUnicode(0x391);
    for (GLYPH* g : glyphs) font.glyphs->Append(&g, 1);
    // One class line listing a, b and x, used to check that renames follow into classes.
    char* lc = StrDup("lc: a b x");
    font.classes.Append(&lc, 1);
    EXPECT_EQ(SaveFontFile((fonts + "ren.vfb").c_str(), &font), kSaveFontOk);
    EXPECT_EQ(Frame().OpenFontFile((fonts + "ren.vfb").c_str(), kOpenRemember), 1);
    return Fonts().GetCurrentFont();
  }
  void MakeCurrent(int32_t glyph) {
    CMDIChildWnd* child = Frame().MDIGetActive();
    ASSERT_NE(child, nullptr);
    // The active child window is told which glyph is current, and the rename command acts on that
    // glyph.
    child->SendMessage(QVWINDOW_SETGLYPH, WPARAM(glyph), 0);
  }
  void Rename(std::vector<std::pair<int32_t, std::string>> values, int32_t button = IDOK) {
    host_test::AnswerDialog(IDD_RENAME_GLYPH, button, std::move(values));
    Frame().SendMessage(WM_COMMAND, ID_SYMBOL_RENAME, 0);
  }
  static std::string Name(const FONT* font, int32_t i) {
    const GLYPH* g = font->GetGlyph(i);
    return g != nullptr && g->name != nullptr ? g->name : "<none>";
  }
  static std::vector<int32_t> Values(const FONT* font, int32_t i) {
    const GLYPH* g = font->GetGlyph(i);
    std::vector<int32_t> out;
    // With a unicodeList, unicode holds the count of values. Without one, unicode is the single
    // value itself, and 0 means none.
    const int32_t n = g == nullptr ? 0 : g->unicodeList != nullptr ? g->unicode : (g->unicode != 0 ? 1 : 0);
    for (int32_t u = 0; u < n; ++u) out.push_back(g->GetUnicode(u));
    return out;
  }
};

TEST(RenameGlyphText, UnicodeListsReadEachHexadecimalValueOnce) {
  struct Case {
    std::string text;
    std::vector<int32_t> values;
  };
  const Case cases[] = {
      {"41, 0041;41 zz 42", {0x41, 0x42}},
      {"", {}},
      {"1F600", {0x1F600}},
      {std::string(600, '4'), {}},  // one piece too long for a value
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.values, ParseUnicodeList(c.text.c_str()));
  }
  std::string many;
  // 70 pieces, "1" to "70", each read as hexadecimal. Only the first 64 values are kept.
  for (int32_t v = 1; v <= 70; ++v) many += std::to_string(v) + " ";
  EXPECT_EQ(64u, ParseUnicodeList(many).size());
  // Values are written back as four-digit or longer upper-case hexadecimal, separated by a space.
  EXPECT_EQ("0041 1F600", UnicodeListText({0x41, 0x1F600}));
}

TEST_F(RenameCommand, ACollisionKeepsOkDisabledUntilReplacingIsAllowed) {
  FONT* font = OpenNames();
  ASSERT_NE(font, nullptr);
  MakeCurrent(0);
  // OK is refused while b exists: the dialog ends unanswered, nothing changes.
  AllowUnansweredModal();
  Rename({{IDC_RENAME_NAME, "b"}});
  EXPECT_EQ("a", Name(font, 0));
  EXPECT_EQ(0, font->modified);
  // Replacing and keeping: the old b takes the first free numbered name.
  Rename({{IDC_RENAME_NAME, "b"}, {IDC_RENAME_REPLACE, "1"}, {IDC_RENAME_KEEP, "1"}});
  EXPECT_EQ("b", Name(font, 0));
  // b.001 is taken, so the old b moves to b.002. The count stays 5 because keeping deletes
  // nothing.
  EXPECT_EQ("b.002", Name(font, 1));
  EXPECT_EQ(5, font->GlyphCount());
}

TEST_F(RenameCommand, ReplacingWithoutKeepingDeletesTheOtherGlyph) {
  FONT* font = OpenNames();
  ASSERT_NE(font, nullptr);
  MakeCurrent(4);
  // x takes b's name and A's 0041: b goes (its index with it), A keeps 0391.
  Rename({{IDC_RENAME_NAME, "b"}, {IDC_RENAME_UNICODE, "0041"}, {IDC_RENAME_REPLACE, "1"}, {IDC_RENAME_KEEP, "0"}});
  // The old b at index 1 is deleted, so every later index moves down one: b.001 to 1, A to 2, and
  // the renamed x to 3.
  ASSERT_EQ(4, font->GlyphCount());
  EXPECT_EQ("b.001", Name(font, 1));
  EXPECT_EQ("A", Name(font, 2));
  // A gives up 0041 to x and keeps only 0391.
  EXPECT_EQ(std::vector<int32_t>{0x391}, Values(font, 2));
  EXPECT_EQ("b", Name(font, 3));
  EXPECT_EQ(std::vector<int32_t>{0x41}, Values(font, 3));
}

TEST_F(RenameCommand, ClassesFollowAndRenameNextWrapsToTheFirstGlyph) {
  FONT* font = OpenNames();
  ASSERT_NE(font, nullptr);
  MakeCurrent(4);
  // x becomes y in the classes too; Next goes on to glyph 0, which OK keeps.
  Rename({{IDC_RENAME_CLASSES, "1"}, {IDC_RENAME_NAME, "y"}, {IDC_RENAME_NEXT, "1"}});
  EXPECT_EQ("y", Name(font, 4));
  // With the classes box on, the class line follows the rename.
  EXPECT_STREQ("lc: a b y", font->classes.data[0]);
  EXPECT_EQ("a", Name(font, 0));
  // Next moves on from the last glyph to glyph 0, and OK there with no new name leaves a and its
  // value unchanged.
  EXPECT_EQ(std::vector<int32_t>{0x61}, Values(font, 0));
}

}  // namespace

namespace {

class NamingCommand : public RenameCommand {
 protected:
  // Writes a mapping file into the shared user folder.
  void WriteTable(const std::string& file, const std::string& text) {
    // Tables are looked for under the "mapping/" subfolder of the shared user path.
    const std::string folder = std::string(GlobalOptions().SharedPathUser) + "mapping/";
    std::filesystem::create_directories(folder);
    std::ofstream(folder + file, std::ios::binary) << text;
  }
  std::vector<std::string> ListedTables() {
    // Returns the tables list value shown by the first Generate Unicode or Generate Names request.
    // It returns nothing when neither was shown.
    for (const ModalRequest& r : GetModalRequests())
      if (r.templateId == IDD_GENERATE_UNICODE || r.templateId == IDD_GENERATE_NAMES)
        for (const auto& [id, value] : r.shown)
          if (id == IDC_GENERATE_TABLES) return {value};
    return {};
  }
};

TEST(GenerateNamesDialog, ATableIsListedOnlyWithAHeaderAndADescription) {
  test_files::TempFolder folder;
  struct Case {
    const char* first;
    bool listed;
    const char* description;
  };
  const Case cases[] = {
      {"%%QUORVIN NAMETABLE My names\r\n0x0041 A\r\n", true, "My names"},
      {"%%QUORVIN NAMETABLE:   Spaced\n", true, "Spaced"},
      {"%%QUORVIN NAMETABLE\r\n", false, ""},
      {"%%QUORVIN ENCODING: 1; x\n", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first);
    const std::string path = folder.Path() + "t.nam";
    std::ofstream(path, std::ios::binary | std::ios::trunc) << c.first;
    std::string description;
    EXPECT_EQ(c.listed, CGenerateDlg::ReadTableDescription(path, &description));
    if (c.listed) {
      EXPECT_EQ(c.description, description);
    }
  }
  std::string none;
  // A missing file is not listed.
  EXPECT_FALSE(CGenerateDlg::ReadTableDescription(folder.Path() + "missing.nam", &none));
}

TEST_F(NamingCommand, GenerateUnicodeGivesValuesFromNamesOfTheSelectedGlyphsOnly) {
  FONT* font = OpenNames();
  ASSERT_NE(font, nullptr);
  ASSERT_NE(CurrentNameTable(), nullptr);
  // Every value is cleared so that only the command's results remain.
  for (int32_t i = 0; i < font->GlyphCount(); ++i) font->GetGlyph(i)->ClearUnicodes();
  auto* window = dynamic_cast<FCHART*>(Frame().MDIGetActive());
  ASSERT_NE(window, nullptr);
  // Only glyph 0 (a) is selected for the selected-only run.
  window->GetChart()->SelectOnly(font->GlyphToCell(0));
  host_test::AnswerDialog(IDD_GENERATE_UNICODE, IDOK, {{IDC_GENERATE_SELECTED, "1"}});
  Frame().SendMessage(WM_COMMAND, ID_SYMBOL_GENERATE_UNICODE, 0);
  EXPECT_EQ(std::vector<int32_t>{0x61}, Values(font, 0));
  // b was not selected, so it gets no value.
  EXPECT_TRUE(Values(font, 1).empty());
  EXPECT_NE(0, font->modified);
  // Then all of them; the list held the standard table only.
  EXPECT_EQ(std::vector<std::string>{"Standard Table"}, ListedTables());
  ClearModalRequests();
  host_test::AnswerDialog(IDD_GENERATE_UNICODE, IDOK, {{IDC_GENERATE_SELECTED, "0"}});
  Frame().SendMessage(WM_COMMAND, ID_SYMBOL_GENERATE_UNICODE, 0);
  EXPECT_EQ(std::vector<int32_t>{0x62}, Values(font, 1));
  EXPECT_EQ(std::vector<int32_t>{0x41}, Values(font, 3));
  // The dialog's settings persist, so they are reset for later tests.
  GenerateNamesSettings() = GENERATE_NAMES_SETTINGS();
}

TEST_F(NamingCommand, AChosenTableServesOneRunOrBecomesTheDefault) {
  WriteTable("mine.nam", "%%QUORVIN NAMETABLE Mine\r\n0x0061 alpha\r\n0x0062 beta\r\n");
  // This table has no description, so it is not listed.
  WriteTable("bare.nam", "%%QUORVIN NAMETABLE\r\n0x0061 gamma\r\n");
  FONT* font = OpenNames();
  ASSERT_NE(font, nullptr);
  NAMETABLE* program = CurrentNameTable();
  // Generate Names with "Mine" for this run only.
  host_test::AnswerDialog(IDD_GENERATE_NAMES, IDOK, {{IDC_GENERATE_TABLES, "Mine"}, {IDC_GENERATE_KEEP, "1"}});
  Frame().SendMessage(WM_COMMAND, ID_SYMBOL_GENERATE_NAMES, 0);
  EXPECT_EQ("alpha", Name(font, 0));
  EXPECT_EQ("beta", Name(font, 1));
  EXPECT_EQ(program, CurrentNameTable());
  // The program's table and the names file option are unchanged after a one-run use.
  EXPECT_STREQ("STANDARD.NAM", GlobalOptions().NamesFileName);
  // Cancelled ("Close") with the default box on: no names change, but the
  // table becomes the default.
  const std::string nameBefore = Name(font, 4);
  // The dialog is closed with the default box on.
  host_test::AnswerDialog(IDD_GENERATE_NAMES, IDCANCEL, {{IDC_GENERATE_TABLES, "Mine"}, {IDC_GENERATE_DEFAULT, "1"}});
  Frame().SendMessage(WM_COMMAND, ID_SYMBOL_GENERATE_NAMES, 0);
  EXPECT_EQ(nameBefore, Name(font, 4));
  EXPECT_STREQ("mine.nam", GlobalOptions().NamesFileName);
  ASSERT_NE(CurrentNameTable(), nullptr);
  EXPECT_NE(program, CurrentNameTable());
  char name[64];
  // The new current table maps U+0061 to alpha, as mine.nam says.
  ASSERT_EQ(1, CurrentNameTable()->UnicodeToName(name, sizeof name, 0x61));
  EXPECT_STREQ("alpha", name);
  GenerateNamesSettings() = GENERATE_NAMES_SETTINGS();
}

TEST_F(NamingCommand, ClearUnicodeAsksFirst) {
  FONT* font = OpenNames();
  ASSERT_NE(font, nullptr);
  // The next confirmation is answered No, so the first clear changes nothing.
  app_test::AnswerNo();
  Frame().SendMessage(WM_COMMAND, ID_SYMBOL_CLEAR_UNICODE, 0);
  EXPECT_EQ(std::vector<int32_t>{0x61}, Values(font, 0));
  EXPECT_EQ(0, font->modified);
  app_test::AnswerYes();
  Frame().SendMessage(WM_COMMAND, ID_SYMBOL_CLEAR_UNICODE, 0);
  for (int32_t i = 0; i < font->GlyphCount(); ++i) EXPECT_TRUE(Values(font, i).empty()) << i;
  EXPECT_NE(0, font->modified);
}

}  // namespace

namespace {

std::vector<std::string> Names(const FONT& font, const FIND_RESULT& r) {
  std::vector<std::string> out;
  for (int32_t g : r.glyphs) out.push_back(font.GetGlyph(g)->name != nullptr ? font.GetGlyph(g)->name : "");
  return out;
}

TEST(FindGlyphSearch, CriteriaAndRelationsFindTheRightGlyphsInOrder) {
  FONT font(1);
  font.info.upm = 1000;
  GLYPH* glyphs[] = {Box("Ab", 0x4100, 0, -20, 10, 500, 300), Box("Aa", 0x41FF, 0, 0, 10, 700, 200),
                     Box("bA", 0x1F60, 0, 0, 10, 10, 600),   Box("x", 0x1F600, 0, 0, 10, 10, 100),
                     Box("y", 0x1F610, 0, 0, 10, 10, 100),   new GLYPH(1)};
  for (GLYPH* g : glyphs) font.glyphs->Append(&g, 1);
  struct Case {
    const char* what;
    int32_t criterion, relation;
    const char* text;
    int32_t number;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"name begins with, sorted by name", FIND_NAME, 0, "A", 0, {"Aa", "Ab"}},
      {"name ends with: never an unnamed glyph", FIND_NAME, 4, "A", 0, {"bA"}},
      {"name contains", FIND_NAME, 5, "b", 0, {"Ab", "bA"}},
      {"name less than", FIND_NAME, 2, "B", 0, {"", "Aa", "Ab"}},
      {"Unicode 41 spans U+4100 to U+41FF", FIND_UNICODE, 0, "41", 0, {"Ab", "Aa"}},
      {"Unicode 1F60 also begins larger values", FIND_UNICODE, 0, "1F60", 0, {"bA", "x"}},
      {"lower case finds U+1F60 only", FIND_UNICODE, 0, "1f60", 0, {"bA"}},
      {"Unicode equals", FIND_UNICODE, 1, "1F610", 0, {"y"}},
      {"a code that is no number", FIND_CODE, 0, "zz", 0, {}},
      {"a negative code", FIND_CODE, 0, "-3", 0, {}},
      {"width less than, by width", FIND_WIDTH, 1, "", 300, {"", "x", "y", "Aa"}},
      {"bottom below 0", FIND_BOTTOM, 1, "", 0, {"Ab"}},
      {"top above 600", FIND_TOP, 2, "", 600, {"Aa"}},
      {"glyph index more than", FIND_INDEX, 2, "", 3, {"y", ""}},
      {"an empty text finds nothing", FIND_NAME, 0, "", 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.names, Names(font, SearchGlyphs(&font, c.criterion, c.relation, c.text, c.number)));
  }
}

// Reads the list and the status label as the dialog closes.
class FindDialogProbe : public CGetGlyphDlg {
 public:
  using CGetGlyphDlg::CGetGlyphDlg;
  int32_t rows = -1;
  std::string status;

 protected:
  void OnCancel() override {
    if (auto* list = Control<CListCtrl>(IDC_FIND_LIST)) rows = list->GetItemCount();
    if (CWnd* label = GetDlgItem(IDC_FIND_STATUS)) status = label->GetWindowText();
    CGetGlyphDlg::OnCancel();
  }
};

TEST_F(NamingCommand, FindListsAtMost600RowsAndCountsTheRest) {
  FONT font(1);
  // 700 glyphs named g0 to g699, all matching "g".
  for (int32_t i = 0; i < 700; ++i) {
    GLYPH* g = Box(("g" + std::to_string(i)).c_str(), 0, 0, 0, 10, 10, 100);
    font.glyphs->Append(&g, 1);
  }
  // Starts the find from default settings.
  FindGlyphSettings() = FIND_GLYPH_SETTINGS();
  FindDialogProbe dialog(&Frame());
  dialog.font = &font;
  host_test::AnswerDialog(IDD_FIND_GLYPH, IDCANCEL, {{IDC_FIND_TEXT, "g"}});
  dialog.DoModal();
  // The search keeps all 700 matches. Only the list shown is capped.
  EXPECT_EQ(700u, dialog.Found().glyphs.size());
  EXPECT_EQ(600, dialog.rows);
  EXPECT_EQ("Total: 700; Listed: 600", dialog.status);
}

TEST_F(NamingCommand, FindShowsTheChosenGlyphOrCreatesTheSoughtOne) {
  FONT* font = OpenNames();
  ASSERT_NE(font, nullptr);
  FindGlyphSettings() = FIND_GLYPH_SETTINGS();
  // Reset before checking find. The test does not rely on the chart option.
  GlobalOptions().ChartGenerate = 0;
  EXPECT_TRUE(Enabled(ID_EDIT_FIND));
  // A found glyph becomes the window's current one.
  host_test::AnswerDialog(IDD_FIND_GLYPH, IDOK, {{IDC_FIND_TEXT, "x"}});
  Frame().SendMessage(WM_COMMAND, ID_EDIT_FIND, 0);
  // x is glyph 4 and becomes current, without modifying the font.
  EXPECT_EQ(4, Frame().SendMessage(QVGLYPH_GETCURRENT, 0, 0));
  EXPECT_EQ(0, font->modified);
  // A code that is no number: the message, nothing added, nothing modified.
  TakeMessages();
  host_test::AnswerDialog(IDD_FIND_GLYPH, IDOK,
                          {{IDC_FIND_CRITERION, "Code"}, {IDC_FIND_TEXT, "zz"}, {IDC_FIND_CREATE, "1"}});
  // The message is answered ahead so the command does not block on it.
  host_test::AnswerDialog(555, IDOK);
  Frame().SendMessage(WM_COMMAND, ID_EDIT_FIND, 0);
  EXPECT_EQ(std::vector<std::string>{"Glyph with the name, code or Unicode index you entered cannot be created."},
            TakeMessages());
  // The failed create adds nothing, so there are still five glyphs.
  EXPECT_EQ(5, font->GlyphCount());
  EXPECT_EQ(0, font->modified);
  // Unicode 2A (none has it): a glyph named from the table with the value
  // and half the units per em, shown and marked modified.
  host_test::AnswerDialog(IDD_FIND_GLYPH, IDOK,
                          {{IDC_FIND_CRITERION, "Unicode index"}, {IDC_FIND_RELATION, "equals to"},
                           {IDC_FIND_TEXT, "2A"}, {IDC_FIND_CREATE, "1"}});
  Frame().SendMessage(WM_COMMAND, ID_EDIT_FIND, 0);
  ASSERT_EQ(6, font->GlyphCount());
  // The new glyph's name comes from the current name table.
  const int32_t added = Find(font, "asterisk");
  ASSERT_GE(added, 0);
  EXPECT_EQ(std::vector<int32_t>{0x2A}, Values(font, added));
  // The advance is half the units per em: 1000 / 2 = 500.
  EXPECT_EQ(500, font->GetGlyph(added)->advance[0].x);
  EXPECT_NE(0, font->modified);
  EXPECT_EQ(added, Frame().SendMessage(QVGLYPH_GETCURRENT, 0, 0));
  FindGlyphSettings() = FIND_GLYPH_SETTINGS();
  // The run left this option set, so it is cleared for later tests.
  GlobalOptions().CreateUnexistingCharacters = 0;
}

TEST_F(NamingCommand, FindMarksOrSelectsTheFoundGlyphs) {
  FONT* font = OpenNames();
  ASSERT_NE(font, nullptr);
  FindGlyphSettings() = FIND_GLYPH_SETTINGS();
  host_test::AnswerDialog(IDD_FIND_GLYPH, IDCANCEL, {{IDC_FIND_TEXT, "b"}, {IDC_FIND_MARK, "1"}});
  Frame().SendMessage(WM_COMMAND, ID_EDIT_FIND, 0);
  // a's name does not match "b", so it stays unmarked.
  EXPECT_EQ(0, font->GetGlyph(0)->mark);
  // b and b.001 match and get mark 245. The dialog was only cancelled, so marking happens without
  // OK.
  EXPECT_EQ(245, font->GetGlyph(1)->mark);
  EXPECT_EQ(245, font->GetGlyph(2)->mark);
  auto* window = dynamic_cast<FCHART*>(Frame().MDIGetActive());
  ASSERT_NE(window, nullptr);
  host_test::AnswerDialog(IDD_FIND_GLYPH, IDCANCEL, {{IDC_FIND_TEXT, "b"}, {IDC_FIND_SELECT, "1"}});
  Frame().SendMessage(WM_COMMAND, ID_EDIT_FIND, 0);
  CFontChart* chart = window->GetChart();
  // With the select box, only the two matching cells are selected in the chart.
  EXPECT_EQ(2, chart->GetSelectedCount());
  EXPECT_TRUE(chart->IsSelected(font->GlyphToCell(1)));
  EXPECT_TRUE(chart->IsSelected(font->GlyphToCell(2)));
}

}  // namespace
