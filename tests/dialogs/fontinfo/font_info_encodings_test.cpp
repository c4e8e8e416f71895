// The encoding pages: Unicode range bits and their Auto, the code-page
// lists, character set, default character and Mac script, the mapping
// switch, the font's own cmap subtables edited in place, and the values of
// these and the classification pages in a generated TrueType font.
#include <cstdio>
#include <string_view>

#include "dialogs/fontinfo/font_info_classes.h"
#include "dialogs/fontinfo/font_info_encodings.h"
#include "model/options/options.h"
#include "platform/host/list_view.h"
#include "tests/dialogs/fontinfo/font_info_fixture.h"

namespace {

using namespace fontinfo_test;
using host_test::AnswerNextModal;

constexpr int32_t kEmbeddingRow = 4;
constexpr int32_t kPanoseRow = 9;
constexpr int32_t kIbmRow = 10;
constexpr int32_t kCodepagesRow = 15;
constexpr int32_t kCmapTablesRow = 16;
constexpr int32_t kRangesRow = 17;
constexpr int32_t kMappingRow = 24;

// Reads one bit of a four-word range mask, low bit first in each word: bit 92 is word 2, bit 28,
// the place the Tags check reaches with 1u << (92 - 64).
bool Bit(const uint32_t* words, int32_t bit) { return (words[bit / 32] >> (bit % 32)) & 1u; }

// Builds a one-master font with a 1000-unit em and one box glyph per code point, named "u" plus
// the decimal value, every glyph 600 units wide.
std::unique_ptr<FONT> FontWith(const std::vector<int32_t>& unicodes) {
  auto font = measure_test::MakeFont(1, 1000);
  for (int32_t u : unicodes) {
    const std::string name = "u" + std::to_string(u);
    measure_test::AddBoxGlyph(*font, name.c_str(), {{10, 0, 200, 700}}, 600, u);
  }
  return font;
}

// Inclusive at both ends: Span(0x20, 0x7E) holds the 95 printable ASCII code points, and a first
// value above the last gives an empty list.
std::vector<int32_t> Span(int32_t first, int32_t last) {
  std::vector<int32_t> out;
  for (int32_t u = first; u <= last; u++) out.push_back(u);
  return out;
}

// SetUp saves the Unicode range percentage and the add-characters default, which the tests
// overwrite, and TearDown puts them back before the base fixture closes the dialog and the frame.
class EncodingPages : public FontInfo {
 protected:
  void SetUp() override {
    FontInfo::SetUp();
    savedPercent_ = GlobalOptions().UnicodeRangePercent;
    savedAdd_ = GlobalOptions().TTEAddCharacters;
  }
  void TearDown() override {
    GlobalOptions().UnicodeRangePercent = savedPercent_;
    GlobalOptions().TTEAddCharacters = savedAdd_;
    FontInfo::TearDown();
  }
  // Opens the dialog on a font of its own.
  FONT& OpenOn(std::unique_ptr<FONT> font) {
    // The font moves into owned before its raw pointer goes to the frame, so the pointer lives as
    // long as the test; the dialog then opens on the new last index.
    owned.push_back(std::move(font));
    frame.fonts.push_back(owned.back().get());
    Open(int32_t(frame.fonts.size()) - 1);
    return *owned.back();
  }
  int32_t savedPercent_ = 0, savedAdd_ = 0;
};

// ---- Unicode ranges ----

TEST(FontInfoRanges, DetectedBits) {
  struct Case {
    const char* name;
    std::vector<int32_t> unicodes;
    int32_t percent;
    std::vector<int32_t> on, off;
  };
  // Coverage counts code points of the range: Basic Latin holds 128, so 0x01..0x40 is 64, exactly
  // half, and sets bit 0, while 0x01..0x3F is 63 and does not. At 0% one Greek letter sets bit 7.
  // Old Italic sets its own bit 85 together with 57, while the CJK Extension B case sets 59
  // without 57.
  const Case cases[] = {
      {"all of Basic Latin at 50%", Span(0, 0x7F), 50, {0}, {1, 57}},
      {"half of Basic Latin at 50%", Span(1, 0x40), 50, {0}, {}},
      {"under half at 50%", Span(1, 0x3F), 50, {}, {0}},
      {"one Greek letter at 50%", {0x3B1}, 50, {}, {7}},
      {"one Greek letter at 0%", {0x3B1}, 0, {7}, {}},
      {"Old Italic beyond the BMP", {0x10300}, 0, {85, 57}, {}},
      {"CJK Extension B: bit 59 lists from the BMP", {0x20000}, 0, {59}, {57}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto font = FontWith(c.unicodes);
    uint32_t bits[4];
    DetectUnicodeRanges(*font, c.percent, bits);
    for (int32_t b : c.on) EXPECT_TRUE(Bit(bits, b)) << b;
    for (int32_t b : c.off) EXPECT_FALSE(Bit(bits, b)) << b;
  }
}

TEST_F(EncodingPages, RangesListAndAuto) {
  auto made = FontWith(Span(0x20, 0x7E));
  made->ttinfo.os2_ul_unicode_range[0] = 1u << 7;  // Greek, which the font lacks
  FONT& font = OpenOn(std::move(made));
  auto& page = Show<CTTO_Ranges>(kRangesRow);
  const std::vector<std::string> items = Items(page, CTTO_Ranges::kList);
  // One item per bit of the range table, named by its first record.
  EXPECT_EQ(items.size(), 87u);
  // Item texts begin with a space before the range name.
  EXPECT_EQ(items[0], " Basic Latin");
  auto* list = page.Control<CListBox>(CTTO_Ranges::kList);
  EXPECT_TRUE(list->GetCheck(7));
  // At 50% the 95 printable ASCII code points out of 128 pass for bit 0, and Greek, which has no
  // glyph, is dropped, leaving word 0 equal to 1.
  GlobalOptions().UnicodeRangePercent = 50;
  page.Control<CButton>(CTTO_Ranges::kAuto)->Click();
  EXPECT_EQ(font.ttinfo.os2_ul_unicode_range[0], 1u << 7);  // not before the page is applied
  // Commit applies the page; an empty list of shown messages means it was accepted.
  ASSERT_TRUE(Commit(true).empty());
  EXPECT_EQ(font.ttinfo.os2_ul_unicode_range[0], 1u);
  // None clears every check, so after the commit word 0 is zero and only the Tags bit is left, in
  // word 2.
  page.Control<CButton>(CTTO_Ranges::kNone)->Click();
  list->SetCheck(items.size() - 1, 1);  // the last item: Tags, bit 92
  ASSERT_TRUE(Commit(true).empty());
  EXPECT_EQ(font.ttinfo.os2_ul_unicode_range[0], 0u);
  EXPECT_EQ(font.ttinfo.os2_ul_unicode_range[2], 1u << (92 - 64));
}

// ---- Code pages ----

TEST(FontInfoCodepages, DisplayOrderTextsAndFondIds) {
  // The 64 bits are shown with the named code pages first in a fixed order (bit 16 at position 9,
  // bit 63 at 33) and the unnamed bits after them.
  const std::vector<int32_t>& order = CodePageDisplayOrder();
  ASSERT_EQ(order.size(), 64u);
  EXPECT_EQ(order[0], 0);
  EXPECT_EQ(order[9], 16);
  EXPECT_EQ(order[33], 63);
  EXPECT_EQ(order[34], 9);  // then the unnamed bits, ascending
  // A text holds the code page number, a tab and the name; a bit with no number starts with the
  // tab, and an unnamed bit reads as a reserved bit with two digits.
  EXPECT_EQ(CodePageBitText(0), "1252\tLatin 1");
  EXPECT_EQ(CodePageBitText(29), "\tMacintosh Character Set (US Roman)");
  EXPECT_EQ(CodePageBitText(9), "Reserved bit 09");
  struct Case {
    uint16_t id;
    int32_t script;
  };
  // The cases fit script = 1 + (id - 0x4000) / 512 for ids 0x4000..0x7FFF: 0x4000 + 1024 gives 3
  // and 0x7FFF gives 32, while 0x3FFF and 0x9000 both give 0.
  const Case cases[] = {{0x4000, 1}, {0x3FFF, 0}, {0x9000, 0}, {0x4000 + 512 * 2, 3}, {0x7FFF, 32}};
  for (const Case& c : cases) EXPECT_EQ(FondIdToScript(c.id), c.script) << c.id;
  // Fifty draws each: Korean ids must stay inside offsets 1040..1471 of script 3's block, Roman
  // ids between 513 and 64 below 0x4000.
  for (int32_t i = 0; i < 50; i++) {
    const int32_t korean = RandomFondId(3);
    EXPECT_GE(korean, 0x4000 + 1040);
    EXPECT_LT(korean, 0x4000 + 1472);
    EXPECT_EQ(FondIdToScript(uint16_t(korean)), 3);
    const int32_t roman = RandomFondId(0);
    EXPECT_GE(roman, 513);
    EXPECT_LT(roman, 0x4000 - 64);
  }
}

TEST_F(EncodingPages, CodePagesMovedStoredAndDetected) {
  auto made = FontWith(Span(0x20, 0x7E));
  // Bits 17 and 31 form the supported list, which leaves the other 62 bits available.
  made->ttinfo.os2_ul_code_page_range1 = (1u << 17) | (1u << 31);
  made->info.ms_charset = 7;  // not among the listed sets
  StrAssign(&made->default_character, "bullet");
  // 0x4000 maps to script 1, which the page shows as Japanese.
  made->info.fond_id = 0x4000;
  FONT& font = OpenOn(std::move(made));
  auto& page = Show<CTTO_Codepages>(kCodepagesRow);
  EXPECT_EQ(Items(page, CTTO_Codepages::kSupported),
            (std::vector<std::string>{"932\tJIS/Japan", "\tSymbol Character Set"}));
  EXPECT_EQ(Items(page, CTTO_Codepages::kAvailable).size(), 62u);
  // Set 7 is not in the list, so the charset choice shows empty.
  EXPECT_EQ(Get(page, CTTO_Codepages::kCharset), "");
  EXPECT_EQ(Get(page, CTTO_Codepages::kScript), "Japanese");
  // A supported entry goes back in display order.
  Set(page, CTTO_Codepages::kSupported, "932\tJIS/Japan");
  page.Control<CButton>(CTTO_Codepages::kDelete)->Click();
  const std::vector<std::string> available = Items(page, CTTO_Codepages::kAvailable);
  EXPECT_EQ(available[10], "932\tJIS/Japan");
  EXPECT_EQ(available[9], "874\tThai");
  // Cyrillic is bit 2, so after the commit the word holds bits 31 and 2.
  Set(page, CTTO_Codepages::kAvailable, "1251\tCyrillic");
  page.Control<CButton>(CTTO_Codepages::kAdd)->Click();
  // An empty default character is stored as a null name.
  Set(page, CTTO_Codepages::kDefaultChar, "");
  ASSERT_TRUE(Commit(true).empty());
  EXPECT_EQ(font.ttinfo.os2_ul_code_page_range1, (1u << 31) | (1u << 2));
  EXPECT_EQ(font.info.ms_charset, 7);  // kept: no set chosen
  EXPECT_EQ(font.default_character, nullptr);
  // Auto clears every bit first and sets only what the glyphs cover: ASCII
  // alone covers no code page.
  page.Control<CButton>(CTTO_Codepages::kAuto)->Click();
  EXPECT_TRUE(Items(page, CTTO_Codepages::kSupported).empty());
  EXPECT_FALSE(Enabled(page, CTTO_Codepages::kReset));
  Set(page, CTTO_Codepages::kCharset, "Cyrillic CP1251");
  // Choosing Korean fills the FOND ID field with a fresh random id in script 3's range, which the
  // commit then stores as shown.
  Set(page, CTTO_Codepages::kScript, "Korean");
  const int32_t fond = std::stoi(Get(page, CTTO_Codepages::kFondId));
  EXPECT_EQ(FondIdToScript(uint16_t(fond)), 3);
  ASSERT_TRUE(Commit(true).empty());
  EXPECT_EQ(font.ttinfo.os2_ul_code_page_range1, 0u);
  // 204 is what the Cyrillic CP1251 choice stores as the Windows charset.
  EXPECT_EQ(font.info.ms_charset, 204);
  EXPECT_EQ(font.info.fond_id, fond);
  // A typed ID moves the script; a bad one is refused naming the field.
  Set(page, CTTO_Codepages::kFondId, "100");
  // 100 lies below 0x4000, so its script is 0, shown as Roman.
  EXPECT_EQ(Get(page, CTTO_Codepages::kScript), "Roman");
  Set(page, CTTO_Codepages::kFondId, "x1");
  // The commit fails with one message that starts with the field's name, and the id stored earlier
  // stays.
  const std::vector<std::string> shown = Commit(false);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].rfind("FOND ID:", 0), 0u) << shown[0];
  EXPECT_EQ(font.info.fond_id, fond);
}

TEST_F(EncodingPages, AutoCodePagesFromTheGlyphs) {
  // Printable ASCII, Latin-1 0xA0..0xFF and the 27 characters that Windows-1252 places at
  // 0x80..0x9F cover code page 1252, bit 0.
  std::vector<int32_t> latin1 = Span(0x20, 0x7E);
  for (int32_t u : Span(0xA0, 0xFF)) latin1.push_back(u);
  for (int32_t u : {0x20AC, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152,
                    0x017D, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A,
                    0x0153, 0x017E, 0x0178})
    latin1.push_back(u);
  auto made = FontWith(latin1);
  // Bit 17 is set beforehand so that the commit shows Auto clearing a bit the glyphs don't cover.
  made->ttinfo.os2_ul_code_page_range1 = 1u << 17;
  FONT& font = OpenOn(std::move(made));
  auto& page = Show<CTTO_Codepages>(kCodepagesRow);
  page.Control<CButton>(CTTO_Codepages::kAuto)->Click();
  const std::vector<std::string> supported = Items(page, CTTO_Codepages::kSupported);
  ASSERT_FALSE(supported.empty());
  EXPECT_EQ(supported[0], "1252\tLatin 1");
  EXPECT_EQ(font.ttinfo.os2_ul_code_page_range1, 1u << 17);  // applied only with the page
  ASSERT_TRUE(Commit(true).empty());
  EXPECT_TRUE(font.ttinfo.os2_ul_code_page_range1 & 1u);
  EXPECT_FALSE(font.ttinfo.os2_ul_code_page_range1 & (1u << 17));
}

// ---- Mapping ----

TEST_F(EncodingPages, MappingSwitchIsTheFontsOnly) {
  AddFonts(1);
  FONT& font = *owned[0];
  // The program default is 1 while the font's head flags lack bit 18, and the switch still starts
  // at "0": it follows the font, not the option.
  GlobalOptions().TTEAddCharacters = 1;
  font.ttinfo.head_flags = 0x0B;
  Open(0);
  auto& page = Show<CTTO_Cmap>(kMappingRow);
  EXPECT_EQ(page.Control<CHostControl>(CTTO_Cmap::kAddCharacters)->GetAnswerValue(), "0");
  Set(page, CTTO_Cmap::kAddCharacters, "1");
  ASSERT_TRUE(Commit(true).empty());
  // Turning the switch on adds 0x40000, bit 18, to the 0x0B already there; turning it off removes
  // only that bit.
  EXPECT_EQ(font.ttinfo.head_flags, 0x4000Bu);
  Set(page, CTTO_Cmap::kAddCharacters, "0");
  ASSERT_TRUE(Commit(true).empty());
  EXPECT_EQ(font.ttinfo.head_flags, 0x0Bu);
  EXPECT_EQ(GlobalOptions().TTEAddCharacters, 1);  // the program's default stays
}

// ---- Custom cmap subtables ----

std::string Records(const FONT& font) {
  // Each record becomes platform/encoding/language, format, kind and any page name, closed by ';',
  // so the order and fields of all records compare as one string.
  std::string out;
  for (int32_t i = 0; i < font.ttinfo.cmaptables.count; i++) {
    const CMAP_RECORD& r = *font.ttinfo.cmaptables.data[i];
    out += std::to_string(r.pid) + "/" + std::to_string(r.eid) + "/" + std::to_string(r.lid) + " f" +
           std::to_string(r.format) + " t" + std::to_string(r.type) + (r.pagename[0] ? std::string(" ") + r.pagename : "") +
           ";";
  }
  return out;
}

TEST_F(EncodingPages, CmapAutoRecords) {
  struct Case {
    const char* name;
    std::vector<int32_t> unicodes;
    uint16_t charset;
    const char* records;
  };
  // Auto writes a platform 1 format 6 font-window record, then Windows and Unicode format 4
  // records; a code point above 0xFFFF adds a 3/10 format 12 record, and Windows charset 2 gives
  // only the Mac record and a 3/0 format 0 record.
  const Case cases[] = {
      {"Latin text", {0x41, 0x42}, 0, "1/0/0 f6 t2;3/1/1033 f4 t0;0/3/1033 f4 t0;"},
      {"beyond the BMP", {0x41, 0x1D400}, 0, "1/0/0 f6 t2;3/1/1033 f4 t0;0/3/1033 f4 t0;3/10/0 f12 t0;"},
      {"symbol", {0xF041}, 2, "1/0/0 f6 t2;3/0/0 f0 t2;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto made = FontWith(c.unicodes);
    made->info.ms_charset = c.charset;
    FONT& font = OpenOn(std::move(made));
    auto& page = Show<CTTO_CmapTables>(kCmapTablesRow);
    // The Use switch has to be on before Auto and the list are enabled.
    Set(page, CTTO_CmapTables::kUse, "1");
    page.Control<CButton>(CTTO_CmapTables::kAuto)->Click();
    EXPECT_EQ(Records(font), c.records);  // at once, before any apply
    EXPECT_EQ(page.Control<CListCtrl>(CTTO_CmapTables::kList)->GetItemCount(), font.ttinfo.cmaptables.count);
    // OK is pressed and Finish called so the dialog ends as after the button; the custom-cmap
    // export bit, value 4, must then be set.
    Press(IDOK);
    dialog->Finish(IDOK);
    EXPECT_TRUE(font.export_flags & 4);
    // Each pass drops its dialog and clears the remembered page row, as SetUp does, before the
    // next font opens.
    dialog.reset();
    CTrueTypeDlg::LastPageRow() = 0;
  }
}

TEST_F(EncodingPages, CmapRecordsEditedInPlaceAndRestoredByCancel) {
  auto made = FontWith({0x41});
  // Three records of formats 4, 5 and 6, each with an encoding equal to its format, so rows can
  // still be told apart after a delete.
  for (uint16_t format : {4, 5, 6}) {
    auto r = std::make_unique<CMAP_RECORD>();
    r->Init();
    r->format = format;
    r->eid = format;
    made->ttinfo.cmaptables.Adopt(std::move(r));
  }
  FONT& font = OpenOn(std::move(made));
  // Native bytes taken before any edit; Cancel must give them back byte for byte.
  const std::string before = NativeBytes(font);
  auto& page = Show<CTTO_CmapTables>(kCmapTablesRow);
  auto* list = page.Control<CListCtrl>(CTTO_CmapTables::kList);
  // The switch enables the rest.
  EXPECT_FALSE(Enabled(page, CTTO_CmapTables::kList));
  Set(page, CTTO_CmapTables::kUse, "1");
  EXPECT_TRUE(Enabled(page, CTTO_CmapTables::kList));
  EXPECT_TRUE(Enabled(page, CTTO_CmapTables::kDelete));
  // A stored format 5 shows the format-4 item and stays 5 until written.
  page.SelectRow(1);
  EXPECT_EQ(Get(page, CTTO_CmapTables::kFormat), "[4] Segment mapping to delta values");
  EXPECT_EQ(font.ttinfo.cmaptables.data[1]->format, 5);
  // Column 2 is the language, left blank off the Mac platform.
  EXPECT_EQ(list->GetItemText(1, 2), "");  // no language outside the Mac platform
  // The Mac platform fills and enables the languages; a typed number is
  // stored at once, letters change nothing.
  Set(page, CTTO_CmapTables::kPlatform, "1 Macintosh");
  EXPECT_TRUE(Enabled(page, CTTO_CmapTables::kLanguage));
  EXPECT_GT(page.Control<CComboBox>(CTTO_CmapTables::kLanguage)->GetCount(), 0);
  // Setting the platform writes the selected record, which turns the stored 5 into the 4 the
  // format box showed.
  EXPECT_EQ(font.ttinfo.cmaptables.data[1]->format, 4);
  Set(page, CTTO_CmapTables::kLanguage, "1033");
  EXPECT_EQ(font.ttinfo.cmaptables.data[1]->lid, 1033);
  EXPECT_EQ(list->GetItemText(1, 2), "1033");
  // Letters are not a number, so the stored 1033 stays.
  Set(page, CTTO_CmapTables::kLanguage, "abc");
  EXPECT_EQ(font.ttinfo.cmaptables.data[1]->lid, 1033);
  Set(page, CTTO_CmapTables::kContents, "[Font window]");
  EXPECT_EQ(font.ttinfo.cmaptables.data[1]->type, CMAPTYPE_FONTWINDOW);
  Set(page, CTTO_CmapTables::kPlatform, "3 Microsoft");
  // Back on Microsoft the language box is disabled again.
  EXPECT_FALSE(Enabled(page, CTTO_CmapTables::kLanguage));
  // Deleting the middle record keeps the rows on their records.
  page.Control<CButton>(CTTO_CmapTables::kDelete)->Click();
  ASSERT_EQ(font.ttinfo.cmaptables.count, 2);
  // Rows now read formats 4 and 6, the first and third records, and the selection sits on row 1,
  // the former third record.
  EXPECT_EQ(list->GetItemText(0, 3), "4");
  EXPECT_EQ(list->GetItemText(1, 3), "6");
  EXPECT_EQ(page.SelectedRow(), 1);
  page.SelectRow(1);
  Set(page, CTTO_CmapTables::kEncoding, "10");
  EXPECT_EQ(font.ttinfo.cmaptables.data[1]->eid, 10);
  // Adding writes a record at once.
  page.Control<CButton>(CTTO_CmapTables::kAdd)->Click();
  ASSERT_EQ(font.ttinfo.cmaptables.count, 3);
  // The last record is cut out after the ';' that comes before the trailing one; the added record
  // reads 3/1/1033, format 4, Unicode.
  EXPECT_EQ(Records(font).substr(Records(font).rfind(';', Records(font).size() - 2) + 1), "3/1/1033 f4 t0;");
  // Cancel undoes the in-place edits, the delete and the add, so the native bytes equal those
  // taken before and the font stays unmodified.
  Press(IDCANCEL);
  dialog->Finish(IDCANCEL);
  EXPECT_EQ(NativeBytes(font), before);
  EXPECT_EQ(font.modified, 0);
}

// A heading click orders the rows by that column; the records keep their
// order in the font, and the selected row stays on its record.
TEST_F(EncodingPages, CmapRowsSortByTheClickedColumn) {
  struct Made {
    uint16_t pid, eid, lid, format;
    int32_t type;
    const char* page;
  };
  // Four records, indexes 0..3, whose platform, format and kind each sort in a different order.
  const Made made[] = {{3, 1, 1033, 4, CMAPTYPE_UNICODE, ""},
                       {1, 0, 0, 6, CMAPTYPE_FONTWINDOW, ""},
                       {2, 1, 0, 0, CMAPTYPE_CODEPAGE, "Zeta"},
                       {0, 3, 0, 12, CMAPTYPE_CODEPAGE, "Alpha"}};
  auto font0 = FontWith({0x41});
  for (const Made& m : made) {
    auto r = std::make_unique<CMAP_RECORD>();
    r->Init();
    r->pid = m.pid, r->eid = m.eid, r->lid = m.lid, r->format = m.format, r->type = m.type;
    std::snprintf(r->pagename, sizeof r->pagename, "%s", m.page);
    font0->ttinfo.cmaptables.Adopt(std::move(r));
  }
  FONT& font = OpenOn(std::move(font0));
  const std::string stored = Records(font);
  auto& page = Show<CTTO_CmapTables>(kCmapTablesRow);
  Set(page, CTTO_CmapTables::kUse, "1");
  auto* list = page.Control<CListCtrl>(CTTO_CmapTables::kList);
  auto order = [&] {
    std::vector<int32_t> records;
    // Each row's item data holds its record's index in the font, so this lists the records in row
    // order.
    for (int32_t row = 0; row < list->GetItemCount(); row++) records.push_back(int32_t(list->GetItemData(row)));
    return records;
  };
  // The font-window record is selected before every sort.
  auto rowOf = [&](int32_t record) {
    for (int32_t row = 0; row < list->GetItemCount(); row++)
      if (int32_t(list->GetItemData(row)) == record) return row;
    return -1;
  };
  struct Case {
    int32_t column;
    std::vector<int32_t> records;
  };
  // Platform sorts pids 3,1,2,0 into records 3,1,2,0; format sorts 4,6,0,12 into 2,0,1,3; kind
  // puts the Unicode record first, the code pages by name (Alpha before Zeta), the font window
  // last.
  const Case cases[] = {
      {0, {3, 1, 2, 0}},  // platform
      {3, {2, 0, 1, 3}},  // format
      {4, {0, 3, 2, 1}},  // Unicode, code pages by name, font window
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.column);
    page.SelectRow(rowOf(1));
    list->ClickColumn(c.column);
    EXPECT_EQ(order(), c.records);
    EXPECT_EQ(page.SelectedRow(), rowOf(1));
    EXPECT_EQ(list->GetItemText(page.SelectedRow(), 4), "[Font window]");
    // The font's own record order is the same after every sort.
    EXPECT_EQ(Records(font), stored);
  }
  // An edit after the sort reaches the selected row's record.
  Set(page, CTTO_CmapTables::kEncoding, "7");
  EXPECT_EQ(font.ttinfo.cmaptables.data[1]->eid, 7);
  // After the last sort record 1 is on row 3, whose encoding column now shows 7.
  EXPECT_EQ(list->GetItemText(3, 1), "7");
}

TEST(CmapRecordOrder, EveryColumnComparesItsField) {
  // A default pair; each case raises b in a single column.
  CMAP_RECORD a, b;
  a.Init();
  b.Init();
  struct Case {
    const char* name;
    void (*change)(CMAP_RECORD&);  // makes b greater in `column` only
    int32_t column;
  };
  const Case cases[] = {
      {"platform", [](CMAP_RECORD& r) { r.pid = 4; }, 0},  // past the default 3
      {"encoding", [](CMAP_RECORD& r) { r.eid = 10; }, 1},
      {"language", [](CMAP_RECORD& r) { r.lid = 2052; }, 2},
      {"format", [](CMAP_RECORD& r) { r.format = 12; }, 3},
      {"kind", [](CMAP_RECORD& r) { r.type = CMAPTYPE_FONTWINDOW; }, 4},
      {"page name bytes", [](CMAP_RECORD& r) { r.type = CMAPTYPE_CODEPAGE, r.pagename[0] = char(0xE9); }, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CMAP_RECORD x = a, y = b;
    // For the page-name case both sides are code pages and x gets "z", so only the name bytes
    // differ; 0xE9 ranking above 'z' (0x7A) means names compare as unsigned bytes.
    if (std::string_view(c.name) == "page name bytes") {
      x.type = CMAPTYPE_CODEPAGE;
      std::snprintf(x.pagename, sizeof x.pagename, "z");
    }
    c.change(y);
    EXPECT_LT(CompareCmapRecords(x, y, c.column), 0);
    EXPECT_GT(CompareCmapRecords(y, x, c.column), 0);
    // Every other column must compare the pair as equal.
    for (int32_t other = 0; other < 5; other++)
      if (other != c.column) EXPECT_EQ(CompareCmapRecords(x, y, other), 0) << other;
  }
}

// ---- The generated font ----

TEST_F(EncodingPages, ValuesReachTheGeneratedFont) {
  std::vector<int32_t> unicodes = Span(0x20, 0x7E);
  // Alpha, 0x3B1, gives the Greek range and code page a glyph to find.
  unicodes.push_back(0x3B1);
  FONT& font = OpenOn(FontWith(unicodes));
  auto& panose = Show<CTTO_IdentPanose>(kPanoseRow);
  // Ten PANOSE digits; the script prints family, serif, weight, proportion and x-height, the last
  // being the tenth digit, 4.
  const char* digits[10] = {"2", "11", "6", "9", "2", "2", "2", "2", "2", "4"};
  for (int32_t i = 0; i < 10; i++) Set(panose, CTTO_IdentPanose::kFirstDigit + i, digits[i]);
  auto& ibm = Show<CTTO_IdentIBM>(kIbmRow);
  Set(ibm, CTTO_IdentIBM::kClass, "Sans Serif");
  Set(ibm, CTTO_IdentIBM::kSubclass, "Neo-grotesque Gothic");
  auto& embedding = Show<CTTO_Embedding>(kEmbeddingRow);
  Set(embedding, CTTO_Embedding::kLevel, "Editing of the document is allowed");
  Set(embedding, CTTO_Embedding::kSubsetting, "0");
  auto& ranges = Show<CTTO_Ranges>(kRangesRow);
  // At 0% any covered range counts: Basic Latin and Greek give bits 0 and 7, which is 129.
  GlobalOptions().UnicodeRangePercent = 0;
  ranges.Control<CButton>(CTTO_Ranges::kAuto)->Click();
  auto& pages = Show<CTTO_Codepages>(kCodepagesRow);
  Set(pages, CTTO_Codepages::kAvailable, "1253\tGreek");
  pages.Control<CButton>(CTTO_Codepages::kAdd)->Click();
  auto& cmaps = Show<CTTO_CmapTables>(kCmapTablesRow);
  Set(cmaps, CTTO_CmapTables::kUse, "1");
  cmaps.Control<CButton>(CTTO_CmapTables::kAuto)->Click();
  Press(IDOK);
  dialog->Finish(IDOK);

  test_files::TempFolder folder;
  const std::string path = folder.Path() + "encodings.ttf";
  // The file is generated from the font as OK left it, through the TrueType route alone.
  ASSERT_EQ(GenerateTrueType(font, path), kGenerateOk);
  const char* script =
      "f = TTFont(sys.argv[1])\n"
      "o = f['OS/2']\n"
      "p = o.panose\n"
      "print('panose', p.bFamilyType, p.bSerifStyle, p.bWeight, p.bProportion, p.bXHeight)\n"
      "print('class', o.sFamilyClass, 'fsType', o.fsType)\n"
      "print('ranges', o.ulUnicodeRange1, o.ulUnicodeRange2, o.ulUnicodeRange3, o.ulUnicodeRange4)\n"
      "print('codepages', o.ulCodePageRange1, o.ulCodePageRange2)\n"
      "print('cmaps', sorted((t.platformID, t.platEncID, t.format) for t in f['cmap'].tables))\n"
      "print('fixed', f['post'].isFixedPitch)\n";
  const test_run::RunResult run = RunFontTools(script, path);
  ASSERT_EQ(run.status, 0) << run.out;
  // Class 2053 is 8 in the high byte and subclass 5 in the low; fsType 264 is 8 for editable
  // embedding plus 256 for no subsetting; code pages 8 is bit 3, the Greek 1253 that was added;
  // isFixedPitch 1 matches every glyph being 600 wide.
  EXPECT_EQ(run.out,
            "panose 2 11 6 9 4\n"
            "class 2053 fsType 264\n"
            "ranges 129 0 0 0\n"
            "codepages 8 0\n"
            "cmaps [(0, 3, 4), (1, 0, 6), (3, 1, 4)]\n"
            "fixed 1\n");
  // ots-sanitize must accept the file, exiting with 0.
  const test_run::RunResult ots = test_run::RunProgram({"/usr/bin/ots-sanitize", path, folder.Path() + "out.ttf"});
  EXPECT_EQ(ots.status, 0) << ots.out;
}

}  // namespace
