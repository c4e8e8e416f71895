// Reencode Glyphs on a real font window: the code-page move and copy against
// Python's codecs, the names-mode exchange, and the choices that change
// nothing.
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "model/data/encoding.h"
#include "model/text/nametable.h"
#include "tests/support/run_program.h"
#include "tests/views/font/frame_fixture.h"
#include "ui/reencode_dlg.h"

namespace font_frame_test {
namespace {

// Returns the index of the first entry in the frame's code-page list whose name contains the given
// text, or -1 when none does. Because it matches a substring, "1252" finds whichever listed page
// first includes it, so callers check the result before using it as a position.
int32_t PagePosition(const FCHART* frame, const char* part) {
  for (int32_t k = 0; k < frame->codepage_count; ++k)
    if (std::strstr(GetCodePage(frame->codepage_list[k])->name, part) != nullptr) return k;
  return -1;
}

// Gives the text the reencode dialog's list shows for the page at this position, so a scripted
// answer can select it. The position indexes codepage_list unchecked and must be valid.
std::string PageItem(const FCHART* frame, int32_t position) {
  return CodePageListText(GetCodePage(frame->codepage_list[position])->name);
}

// Sends the command's update through a CCmdUI aimed at the frame and reports whether the handler
// left it enabled. The EXPECT fails when no handler took the update.
bool Enabled(FCHART* frame, UINT id) {
  CCmdUI ui;
  ui.m_nID = id;
  EXPECT_TRUE(ui.DoUpdate(frame, 0));
  return ui.m_enabled;
}

// Python's value of each byte 1-255 in each codec, -1 where it has none.
std::map<std::string, std::vector<int32_t>> PythonPages(const std::vector<std::string>& codecs) {
  // For every codec named on its command line, the script decodes each single byte and prints one
  // line: the codec name, then 256 numbers for bytes 0 to 255, with -1 wherever decoding raises
  // UnicodeDecodeError.
  std::string script =
      "import sys\n"
      "for name in sys.argv[1:]:\n"
      "    row = []\n"
      "    for c in range(256):\n"
      "        try: row.append(str(ord(bytes([c]).decode(name))))\n"
      "        except UnicodeDecodeError: row.append('-1')\n"
      "    print(name, ' '.join(row))\n";
  // The codec names follow the script, so the script sees them as sys.argv[1:].
  std::vector<std::string> argv{QUORVIN_PYTHON, "-c", script};
  argv.insert(argv.end(), codecs.begin(), codecs.end());
  const test_run::RunResult run = test_run::RunProgram(argv);
  EXPECT_EQ(0, run.status);
  std::map<std::string, std::vector<int32_t>> pages;
  std::istringstream in(run.out);
  std::string name;
  // Each line is read as a name followed by 256 integers, so index c of a row is byte c. Callers
  // skip index 0.
  while (in >> name) {
    std::vector<int32_t>& row = pages[name];
    for (int32_t c = 0; c < 256; ++c) {
      int32_t v = 0;
      in >> v;
      row.push_back(v);
    }
  }
  return pages;
}

std::vector<int32_t> Values(const GLYPH* g) {
  std::vector<int32_t> out;
  // With a unicodeList, the unicode field is the number of values. Without one, it is the single
  // value itself, where 0 means none. A null glyph yields an empty list.
  const int32_t count = g == nullptr ? 0 : g->unicodeList != nullptr ? g->unicode : (g->unicode != 0 ? 1 : 0);
  for (int32_t u = 0; u < count; ++u) out.push_back(g->GetUnicode(u));
  return out;
}

class ReencodeTest : public FontFrameTest {
 protected:
  // A glyph "gNN" for every byte with a value in the code page, shown in
  // pages mode at that page.
  FCHART* Paged(const std::vector<int32_t>& page, const char* pageName) {
    std::vector<GLYPH*> glyphs;
    // Byte 0 never gets a glyph, and bytes the page cannot decode are skipped, so every glyph
    // starts with exactly one value. For example, byte 0xC0 gives the glyph "gC0".
    for (int32_t c = 1; c < 256; ++c) {
      if (page[size_t(c)] < 0) continue;
      char name[16];
      std::snprintf(name, sizeof name, "g%.2X", unsigned(c));
      glyphs.push_back(Box(name, {page[size_t(c)]}));
    }
    FCHART* frame = Open(AddFont(MakeFont("Paged", glyphs)));
    // Pages mode is set before the page is chosen through the selector command, whose id is
    // ID_FONT_SELECTOR_FIRST plus the page's list position.
    frame->SetCodepagesMode();
    const int32_t at = PagePosition(frame, pageName);
    EXPECT_GE(at, 0);
    frame->SendMessage(WM_COMMAND, ID_FONT_SELECTOR_FIRST + UINT(at), 0);
    return frame;
  }
};

TEST_F(ReencodeTest, MovingFrom1252GivesEachCodeThePythonCodecsValue) {
  const auto pages = PythonPages({"cp1252", "cp1251", "cp1250", "cp437"});
  // All four rows must come back, or the at() calls below would throw.
  ASSERT_EQ(4u, pages.size());
  const std::vector<int32_t>& west = pages.at("cp1252");
  struct Case {
    const char* codec;
    const char* page;
  };
  const Case cases[] = {{"cp1251", "1251"}, {"cp1250", "1250"}, {"cp437", "437"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.codec);
    // Each case builds a fresh font, so every move starts from the cp1252 values and not from the
    // previous case's result.
    FCHART* frame = Paged(west, "1252");
    const int32_t target = PagePosition(frame, c.page);
    ASSERT_GE(target, 0);
    // The scripted answer moves rather than copies and leaves names alone, so the glyphs keep
    // their "gNN" names for the lookups below.
    host_test::AnswerDialog(IDD_REENCODE_CODEPAGE, IDOK,
                            {{IDC_REENCODE_LIST, PageItem(frame, target)}, {IDC_REENCODE_MOVE, "1"},
                             {IDC_REENCODE_REGENERATE, "0"}});
    main.sent.clear();
    frame->SendMessage(WM_COMMAND, ID_FONT_REENCODE, 0);
    FONT* font = frame->GetFont();
    const std::vector<int32_t>& want = pages.at(c.codec);
    int32_t checked = 0;
    // For each byte cp1252 decodes, the glyph must now hold exactly the target codec's value, or
    // no value where the target codec has none.
    for (int32_t code = 1; code < 256; ++code) {
      if (west[size_t(code)] < 0) continue;
      char name[16];
      std::snprintf(name, sizeof name, "g%.2X", unsigned(code));
      const GLYPH* g = font->GetGlyphByName(name);
      ASSERT_NE(g, nullptr);
      const std::vector<int32_t> expected =
          want[size_t(code)] < 0 ? std::vector<int32_t>{} : std::vector<int32_t>{want[size_t(code)]};
      EXPECT_EQ(expected, Values(g)) << name;
      // The window shows the new page: the glyph keeps its code's cell.
      int32_t index = -1;
      ASSERT_TRUE(font->FindGlyph(name, &index));
      // Glyphs left with no value are not checked for a cell.
      if (!expected.empty()) {
        EXPECT_EQ(code, font->GlyphToCell(index)) << name;
      }
      ++checked;
    }
    // More than 200 of the 255 bytes must have been checked, so an empty decode table cannot pass
    // unnoticed.
    EXPECT_GT(checked, 200);
    EXPECT_EQ(target, frame->codepage_position);
    EXPECT_EQ(1u, main.Of(QVFONT_CHANGED).size());
    EXPECT_EQ(4, main.Of(QVFONT_CHANGED)[0].lparam);
    EXPECT_TRUE(font->modified != 0);
    frame->DestroyWindow();
  }
}

TEST_F(ReencodeTest, CopyKeepsTheOldValueAndRegeneratesNames) {
  NAMETABLE table;
  // A return of 1 means the table was read. With this table current, regeneration can turn the
  // glyphs' values into names.
  ASSERT_EQ(1, table.ReadFile((std::string(QUORVIN_SOURCE_DIR) + "/data/mapping/STANDARD.NAM").c_str()));
  SetCurrentNameTable(&table);
  const auto pages = PythonPages({"cp1252"});
  FCHART* frame = Paged(pages.at("cp1252"), "1252");
  const int32_t cyrillic = PagePosition(frame, "1251");
  host_test::AnswerDialog(IDD_REENCODE_CODEPAGE, IDOK,
                          {{IDC_REENCODE_LIST, PageItem(frame, cyrillic)}, {IDC_REENCODE_COPY, "1"},
                           {IDC_REENCODE_REGENERATE, "1"}});
  frame->SendMessage(WM_COMMAND, ID_FONT_REENCODE, 0);
  FONT* font = frame->GetFont();
  const int32_t g = font->CellToGlyph(0xC0);
  ASSERT_GE(g, 0);
  // The copy keeps the cp1252 value 0xC0 first and appends that byte's cp1251 value, 0x410.
  EXPECT_EQ((std::vector<int32_t>{0xC0, 0x410}), Values(font->GetGlyph(g)));
  // The names follow the values (the first one names the glyph).
  EXPECT_STREQ("Agrave", font->GetGlyph(g)->name);
  SetCurrentNameTable(nullptr);
  // The settings stay for the next run.
  EXPECT_EQ(1, ReencodeCopyGlyphs());
  // The setting is reset so that later tests start from its default.
  ReencodeCopyGlyphs() = 0;
}

// The first command picks the page already shown, and the second cancels with another page
// selected. Neither may alter values, set modified or send QVFONT_CHANGED.
TEST_F(ReencodeTest, CancelOrTheSameCodePageChangesNothing) {
  const auto pages = PythonPages({"cp1252"});
  FCHART* frame = Paged(pages.at("cp1252"), "1252");
  const int32_t west = PagePosition(frame, "1252");
  const std::vector<int32_t> before = Values(frame->GetFont()->GetGlyph(frame->GetFont()->CellToGlyph(0xC0)));
  // Clearing modified first means the final check sees only what these two commands did.
  frame->GetFont()->modified = 0;
  main.sent.clear();
  host_test::AnswerDialog(IDD_REENCODE_CODEPAGE, IDOK, {{IDC_REENCODE_LIST, PageItem(frame, west)}});
  frame->SendMessage(WM_COMMAND, ID_FONT_REENCODE, 0);
  host_test::AnswerDialog(IDD_REENCODE_CODEPAGE, IDCANCEL, {{IDC_REENCODE_LIST, PageItem(frame, PagePosition(frame, "1251"))}});
  frame->SendMessage(WM_COMMAND, ID_FONT_REENCODE, 0);
  EXPECT_EQ(before, Values(frame->GetFont()->GetGlyph(frame->GetFont()->CellToGlyph(0xC0))));
  EXPECT_EQ(0, frame->GetFont()->modified);
  EXPECT_TRUE(main.Of(QVFONT_CHANGED).empty());
}

TEST_F(ReencodeTest, EnabledInNamesAndCodePageModesOnly) {
  FCHART* frame = Open(AddFont(LatinFont()));
  struct Case {
    UINT mode;
    bool enabled;
  };
  // Only pages and names modes enable the command.
  const Case cases[] = {{ID_FONT_MODE_INDEX, false}, {ID_FONT_MODE_RANGES, false}, {ID_FONT_MODE_PAGES, true},
                        {ID_FONT_MODE_NAMES, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    frame->SendMessage(WM_COMMAND, c.mode, 0);
    EXPECT_EQ(c.enabled, Enabled(frame, ID_FONT_REENCODE));
  }
}

TEST_F(ReencodeTest, NamesModeExchangesTheNamesOfGlyphsWhoseSlotsTradeThem) {
  // The font's own encoding has B in slot 65 and A in slot 66; the window
  // shows Windows 1252, where they are the other way round.
  auto font = MakeFont("Named", {Box("A", {0x41}), Box("B", {0x42}), Box("C", {0x43})});
  int32_t west = 0;
  const char* westPath = nullptr;
  // The list is searched for "Windows Western" to get its id and file path; if several entries
  // match, the last one wins.
  for (int32_t i = 0; i < EncodingList().items.count; ++i)
    if (std::strcmp(EncodingList().items.data[i].name, "Windows Western") == 0) {
      west = EncodingList().items.data[i].id;
      westPath = EncodingList().items.data[i].path;
    }
  ASSERT_NE(nullptr, westPath);
  font->saved_encoding = new ENCODING;
  font->saved_encoding->Load(westPath);
  // Slots 65 and 66 trade names relative to the loaded file.
  font->saved_encoding->SetName(65, "B");
  font->saved_encoding->SetName(66, "A");
  font->encoding_id = west;
  FCHART* frame = Open(AddFont(std::move(font)));
  frame->SetNamesMode();
  FONT* f = frame->GetFont();
  // In the window's Windows 1252 view, cell 65 holds glyph 0, "A".
  ASSERT_EQ(0, f->CellToGlyph(65));
  main.sent.clear();
  // "Imported" is the font's own encoding. The answer exchanges names and leaves Unicode values
  // alone.
  host_test::AnswerDialog(IDD_REENCODE_NAMES, IDOK,
                          {{IDC_REENCODE_LIST, "Imported"}, {IDC_REENCODE_EXCHANGE, "1"}, {IDC_REENCODE_REGENERATE, "0"}});
  frame->SendMessage(WM_COMMAND, ID_FONT_REENCODE, 0);
  // Glyphs 0 and 1 trade names to match their slots in the font's encoding, and C keeps its own.
  EXPECT_STREQ("B", f->GetGlyph(0)->name);
  EXPECT_STREQ("A", f->GetGlyph(1)->name);
  EXPECT_STREQ("C", f->GetGlyph(2)->name);
  // The window now shows the font's own encoding: each glyph keeps its slot.
  EXPECT_EQ(0, f->encoding_id);
  EXPECT_EQ(0, f->CellToGlyph(65));
  EXPECT_EQ(1, f->CellToGlyph(66));
  EXPECT_EQ(0, frame->ComboSelection(ID_FONT_SELECTOR_COMBO));
  // Unicode values are not given again with the box off.
  EXPECT_EQ(std::vector<int32_t>{0x41}, Values(f->GetGlyph(0)));
  ASSERT_EQ(1u, main.Of(QVFONT_CHANGED).size());
  EXPECT_EQ(4, main.Of(QVFONT_CHANGED)[0].lparam);
  // These settings persist between runs, so both are reset to the values later tests expect.
  ReencodeExchangeNames() = 0;
  ReencodeRegenerateUnicode() = true;
}

}  // namespace
}  // namespace font_frame_test
