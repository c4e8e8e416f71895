// The TrueType table pages: the ppem range texts, the gasp ranges (split,
// merge, ends, the last range's split kept below 0xFFFF), the head values,
// the hdmx sizes and VDMX switch, and the stored binary tables, whose
// hinting row alone, when deleted, resets the font's TrueType data.
#include <cstring>

#include "dialogs/fontinfo/font_info_truetype.h"
#include "model/options/hinting_params.h"
#include "model/options/options.h"
#include "model/font/tt_custom_table.h"
#include "platform/host/list_view.h"
#include "tests/dialogs/fontinfo/font_info_fixture.h"

namespace {

using namespace fontinfo_test;
using host_test::AnswerNextModal;

// Dialog page-list rows of the device, gasp, head and stored-tables pages.
constexpr int32_t kDeviceRow = 25;
constexpr int32_t kGaspRow = 26;
constexpr int32_t kHeadRow = 27;
constexpr int32_t kTablesRow = 32;

TEST(FontInfoNumbers, PpemRangeTexts) {
  struct Case {
    const char* text;
    std::vector<uint8_t> numbers;
    const char* formatted;
  };
  // Parsing sorts the numbers and drops duplicates, and caps them at 254, so an endless upper
  // bound stops there. It drops a range without both ends, and drops letters and semicolons, which
  // can join the digits around them. Formatting collapses consecutive numbers into a-b runs, and
  // parsing that text returns the same numbers.
  const Case cases[] = {
      {"9-13, 15-17, 19", {9, 10, 11, 12, 13, 15, 16, 17, 19}, "9-13, 15-17, 19"},
      {"11 13, 15-12", {11, 13}, "11, 13"},  // a falling range is left out
      {"", {}, ""},
      {"  ", {}, ""},
      {"5,5,4", {4, 5}, "4-5"},
      {"250-9999999999999", {250, 251, 252, 253, 254}, "250-254"},
      {"x1y,2;;3", {1, 23}, "1, 23"},  // dropped characters join digits
      {"-4,-,7-", {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::vector<uint8_t> numbers = ParseNumberRanges(c.text);
    EXPECT_EQ(numbers, c.numbers);
    EXPECT_EQ(FormatNumberRanges(numbers), c.formatted);
    EXPECT_EQ(ParseNumberRanges(FormatNumberRanges(numbers)), numbers);
  }
}

// Writes each range as "end/behavior " so a whole list compares as one string.
std::string Ends(const std::vector<GASP_RANGE>& ranges) {
  std::string out;
  for (const GASP_RANGE& r : ranges) out += std::to_string(r.ppm) + "/" + std::to_string(r.behavior) + " ";
  return out;
}

TEST(FontInfoNumbers, GaspSplitMergeAndEnds) {
  // The default ranges end at 8, 16 and 65535. Splitting range 0 (0..8) adds an end at its middle,
  // 4, and both halves keep behavior 2.
  std::vector<GASP_RANGE> ranges = DefaultGaspRanges();
  ASSERT_TRUE(SplitGaspRange(ranges, 0));
  EXPECT_EQ(Ends(ranges), "4/2 8/2 16/1 65535/3 ");
  // Splitting the open last range (17..65535) ends the new range at 17 + 8 = 25.
  ASSERT_TRUE(SplitGaspRange(ranges, 3));
  EXPECT_EQ(Ends(ranges), "4/2 8/2 16/1 25/3 65535/3 ");
  // Merging range 2 removes the range before it, so range 2, with behavior 1, now covers 5..16.
  // Range 0 has nothing before it, so merging it fails.
  EXPECT_TRUE(MergeGaspRange(ranges, 2));
  EXPECT_EQ(Ends(ranges), "4/2 16/1 25/3 65535/3 ");
  EXPECT_FALSE(MergeGaspRange(ranges, 0));
  // Range 1 now spans 5..16 and the next range ends at 25, so 40 is held at 24 and 1 is raised to
  // 5.
  SetGaspRangeEnd(ranges, 1, 40);  // stops one below the next range's end
  EXPECT_EQ(ranges[1].ppm, 24);
  SetGaspRangeEnd(ranges, 1, 1);  // and at its own start
  EXPECT_EQ(ranges[1].ppm, 5);
  SetGaspRangeEnd(ranges, 3, 7);  // the last range has no end of its own
  EXPECT_EQ(ranges[3].ppm, 65535);
  // A range of one ppem cannot be split, nor any range of 64.
  std::vector<GASP_RANGE> single = {{8, 2}, {9, 1}, {65535, 3}};
  EXPECT_FALSE(SplitGaspRange(single, 1));
  std::vector<GASP_RANGE> full;
  for (int32_t i = 0; i < kMaxGaspRanges - 1; i++) full.push_back({uint16_t(i * 10 + 9), 1});
  full.push_back({65535, 3});
  EXPECT_FALSE(CanSplitGaspRange(full, 0));
  EXPECT_FALSE(CanSplitGaspRange(full, kMaxGaspRanges - 1));
  // The last range near the top splits below 0xFFFF, never wrapping to 0.
  std::vector<GASP_RANGE> high = {{0xFFF7, 1}, {65535, 3}};
  ASSERT_TRUE(SplitGaspRange(high, 1));
  EXPECT_EQ(Ends(high), "65527/1 65534/3 65535/3 ");
  std::vector<GASP_RANGE> top = {{0xFFFE, 1}, {65535, 3}};
  EXPECT_FALSE(SplitGaspRange(top, 1));
  // A font's last range stored with a low end still reaches 0xFFFF: the
  // split keeps the list ascending.
  std::vector<GASP_RANGE> stored = {{8, 2}, {12, 1}};
  ASSERT_TRUE(SplitGaspRange(stored, 1));
  EXPECT_EQ(Ends(stored), "8/2 17/1 65535/1 ");
}

class TrueTypePages : public FontInfo {};

TEST_F(TrueTypePages, GaspDefaultsEditedAndStored) {
  AddFonts(1);
  FONT& font = *owned[0];
  ASSERT_EQ(font.ttinfo.gasp_count, 0);
  Open(0);
  auto& page = Show<CTTO_Gasp>(kGaspRow);
  // Each row reads "from\t-\tto \t\tflags", with S and G for the behavior bits and "..." for the
  // open end of the last range.
  EXPECT_EQ(Items(page, CTTO_Gasp::kList),
            (std::vector<std::string>{"0\t-\t8 \t\tS", "9\t-\t16 \t\tG", "17\t-\t... \t\tSG"}));
  Set(page, CTTO_Gasp::kList, "9\t-\t16 \t\tG");
  EXPECT_EQ(Get(page, CTTO_Gasp::kFrom), "9");
  EXPECT_EQ(Get(page, CTTO_Gasp::kTo), "16");
  // Smoothing on top of G stores behavior 3. Lowering To to 12 moves the next row's start to 13 at
  // once.
  Set(page, CTTO_Gasp::kSmoothing, "1");
  Set(page, CTTO_Gasp::kTo, "12");
  EXPECT_EQ(Items(page, CTTO_Gasp::kList)[2], "13\t-\t... \t\tSG");
  Set(page, CTTO_Gasp::kList, "13\t-\t... \t\tSG");
  EXPECT_FALSE(Enabled(page, CTTO_Gasp::kTo));  // the last range's end is fixed
  Press(IDOK);
  dialog->Finish(IDOK);
  // The font had no gasp data, so OK stores the three edited ranges.
  ASSERT_EQ(font.ttinfo.gasp_count, 3);
  EXPECT_EQ(font.ttinfo.gasp[1].ppm, 12);
  EXPECT_EQ(font.ttinfo.gasp[1].behavior, 3);
  EXPECT_EQ(font.ttinfo.gasp[2].ppm, 0xFFFF);
}

TEST_F(TrueTypePages, GaspSplitAndMergeButtons) {
  AddFonts(1);
  Open(0);
  auto& page = Show<CTTO_Gasp>(kGaspRow);
  Set(page, CTTO_Gasp::kList, "9\t-\t16 \t\tG");
  page.Control<CButton>(CTTO_Gasp::kMerge)->Click();
  // Merging the selected 9-16 row folds the row above it in and keeps G.
  EXPECT_EQ(Items(page, CTTO_Gasp::kList), (std::vector<std::string>{"0\t-\t16 \t\tG", "17\t-\t... \t\tSG"}));
  // Merge on the first row does nothing.
  page.Control<CButton>(CTTO_Gasp::kMerge)->Click();
  EXPECT_EQ(Items(page, CTTO_Gasp::kList).size(), 2u);
  Set(page, CTTO_Gasp::kList, "17\t-\t... \t\tSG");
  page.Control<CButton>(CTTO_Gasp::kSplit)->Click();
  EXPECT_EQ(Items(page, CTTO_Gasp::kList),
            (std::vector<std::string>{"0\t-\t16 \t\tG", "17\t-\t25 \t\tSG", "26\t-\t... \t\tSG"}));
  ASSERT_TRUE(Commit(true).empty());
  EXPECT_EQ(owned[0]->ttinfo.gasp_count, 3);
  // Defaults brings back the three default rows even after the committed split.
  page.Control<CButton>(CTTO_Gasp::kDefaults)->Click();
  EXPECT_EQ(Items(page, CTTO_Gasp::kList).size(), 3u);
  EXPECT_EQ(Items(page, CTTO_Gasp::kList)[0], "0\t-\t8 \t\tS");
}

TEST_F(TrueTypePages, HeadAndDeviceValues) {
  AddFonts(1);
  FONT& font = *owned[0];
  font.ttinfo.head_font_direction_hint = 2;
  // With 0x20000 set in head_flags the device page's VDMX box shows checked.
  font.ttinfo.head_flags = 0x20000;
  Open(0);
  auto& head = Show<CTTO_Head>(kHeadRow);
  EXPECT_EQ(Get(head, CTTO_Head::kDirection), "2");
  // A lowest ppem of 200 is stored as 128, and "two" is no number, so the stored direction 2 is
  // kept.
  Set(head, CTTO_Head::kLowest, "200");
  Set(head, CTTO_Head::kDirection, "two");
  ASSERT_TRUE(Commit(true).empty());
  EXPECT_EQ(font.ttinfo.head_lowest_rec_ppem, 128);
  EXPECT_EQ(font.ttinfo.head_font_direction_hint, 2);
  Set(head, CTTO_Head::kDirection, "-2");
  Set(head, CTTO_Head::kLowest, "9");
  ASSERT_TRUE(Commit(true).empty());
  EXPECT_EQ(font.ttinfo.head_font_direction_hint, -2);
  EXPECT_EQ(font.ttinfo.head_lowest_rec_ppem, 9);
  // Text, empty and negative lowest values each raise one message that starts with the field's
  // label.
  for (const char* bad : {"x", "", "-1"}) {
    SCOPED_TRACE(bad);
    Set(head, CTTO_Head::kLowest, bad);
    const std::vector<std::string> shown = Commit(false);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].rfind("LowestRecPPeM:", 0), 0u) << shown[0];
  }
  // Puts a valid value back so the later commits from the device page succeed.
  Set(head, CTTO_Head::kLowest, "9");

  auto& device = Show<CTTO_Device>(kDeviceRow);
  // The size list shown for a font with no hdmx data of its own.
  EXPECT_EQ(Get(device, CTTO_Device::kSizes),
            "9-13, 15-17, 19, 21, 24, 27, 29, 32-33, 37, 42, 46, 50, 54, 58, 67, 75");
  EXPECT_EQ(device.Control<CHostControl>(CTTO_Device::kVdmx)->GetAnswerValue(), "1");
  // The sizes parse to 11 and 13, so two hdmx entries are stored. Clearing VDMX leaves head_flags
  // 0.
  Set(device, CTTO_Device::kSizes, "11 13, 15-12");
  Set(device, CTTO_Device::kVdmx, "0");
  ASSERT_TRUE(Commit(true).empty());
  ASSERT_EQ(font.ttinfo.hdmx_count, 2);
  EXPECT_EQ(font.ttinfo.hdmx[1], 13);
  EXPECT_EQ(font.ttinfo.head_flags, 0u);
  // An empty list stores no sizes and frees the array.
  Set(device, CTTO_Device::kSizes, "");
  ASSERT_TRUE(Commit(true).empty());
  EXPECT_EQ(font.ttinfo.hdmx_count, 0);
  EXPECT_EQ(font.ttinfo.hdmx, nullptr);
}

// ---- Stored tables ----

void AddTable(FONT& font, const char tag[4]) {
  auto* table = new TT_CUSTOM_TABLE;
  // The first tag character goes into the low byte, the order in which Tags reads it back. The
  // table data is the tag text itself.
  table->tag = uint32_t(uint8_t(tag[0])) | uint32_t(uint8_t(tag[1])) << 8 | uint32_t(uint8_t(tag[2])) << 16 |
               uint32_t(uint8_t(tag[3])) << 24;
  table->SetData(tag, 4);
  font.truetypetables.Append(&table, 1);
}

std::string Tags(const FONT& font) {
  std::string out;
  for (int32_t i = 0; i < font.truetypetables.count; i++) {
    const uint32_t t = font.truetypetables.data[i]->tag;
    for (int32_t k = 0; k < 4; k++) out += char((t >> (8 * k)) & 0xFF);
    out += ' ';
  }
  return out;
}

TEST_F(TrueTypePages, TablesPlaceholderAndAVisitChangeNothing) {
  AddFonts(1);
  FONT& font = *owned[0];
  // The fpgm data alone gives the single "--TT" row.
  font.ttinfo.fpgm_length = 3;
  font.ttinfo.fpgm = new uint8_t[3]{1, 2, 3};
  const std::string before = NativeBytes(font);
  Open(0);
  auto& page = Show<CTTO_CustomTables>(kTablesRow);
  auto* list = page.Control<CListCtrl>(CTTO_CustomTables::kList);
  ASSERT_EQ(list->GetItemCount(), 1);
  EXPECT_EQ(list->GetItemText(0, 0), "--TT");
  // Visiting the page and pressing OK keeps the font's TrueType data.
  Press(IDOK);
  dialog->Finish(IDOK);
  EXPECT_EQ(font.ttinfo.fpgm_length, 3);
  EXPECT_EQ(NativeBytes(font), before);
  EXPECT_EQ(font.modified, 0);
  // A font without any shows the placeholder, the list disabled.
  dialog.reset();
  owned.clear();
  frame.fonts.clear();
  AddFonts(1);
  Open(0);
  auto& empty = Show<CTTO_CustomTables>(kTablesRow);
  auto* rows = empty.Control<CListCtrl>(CTTO_CustomTables::kList);
  ASSERT_EQ(rows->GetItemCount(), 1);
  EXPECT_EQ(rows->GetItemText(0, 1), "This font doesn't have any binary or custom tables");
  EXPECT_FALSE(Enabled(empty, CTTO_CustomTables::kList));
  EXPECT_FALSE(Enabled(empty, CTTO_CustomTables::kDelete));
  Press(IDOK);
  dialog->Finish(IDOK);
  EXPECT_EQ(owned[0]->modified, 0);
}

TEST_F(TrueTypePages, TablesDeletedOnApplyOnly) {
  AddFonts(1);
  FONT& font = *owned[0];
  for (const char* tag : {"GSUB", "EBSC", "GDEF", "zzzz", "DSIG"}) AddTable(font, tag);
  font.ttinfo.prep_length = 2;
  font.ttinfo.prep = new uint8_t[2]{1, 2};
  const std::string before = NativeBytes(font);
  Open(0);
  auto& page = Show<CTTO_CustomTables>(kTablesRow);
  auto* list = page.Control<CListCtrl>(CTTO_CustomTables::kList);
  std::vector<std::string> shown;
  for (int32_t i = 0; i < list->GetItemCount(); i++) shown.push_back(list->GetItemText(i, 0) + "|" + list->GetItemText(i, 1));
  // GSUB and GDEF share one "--OT" row and prep gives "--TT". The other tables get one row each,
  // and the unknown zzzz has an empty description.
  EXPECT_EQ(shown, (std::vector<std::string>{"--OT|Stored binary OpenType layout tables",
                                             "--TT|Stored TrueType native hinting",
                                             "EBSC|Embedded bitmap scaling control table", "zzzz|", "DSIG|Digital signature table"}));
  // Delete the layout row and "zzzz"; Cancel leaves the font as it was.
  for (int32_t row : {3, 0}) {
    list->SetItemState(-1, 0, LVIS_SELECTED);
    list->SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
    page.Control<CButton>(CTTO_CustomTables::kDelete)->Click();
  }
  EXPECT_EQ(list->GetItemCount(), 3);
  // Deleting rows changes only the list; the font's tables stay as they were until the page is
  // applied.
  EXPECT_EQ(Tags(font), "GSUB EBSC GDEF zzzz DSIG ");
  Press(IDCANCEL);
  dialog->Finish(IDCANCEL);
  EXPECT_EQ(NativeBytes(font), before);

  // Applied: the rows kept, in order; the hinting row kept keeps the hints.
  dialog.reset();
  Open(0);
  auto& again = Show<CTTO_CustomTables>(kTablesRow);
  auto* rows = again.Control<CListCtrl>(CTTO_CustomTables::kList);
  // The fresh dialog lists the five rows again, so row 3 is zzzz.
  rows->SetItemState(3, LVIS_SELECTED, LVIS_SELECTED);  // zzzz
  again.Control<CButton>(CTTO_CustomTables::kDelete)->Click();
  ASSERT_TRUE(dialog->CommitPage());
  // After applying, the single-table rows that were kept come first, followed by the layout
  // tables.
  EXPECT_EQ(Tags(font), "EBSC DSIG GSUB GDEF ");
  // Deleting the hinting row resets the TrueType data on OK.
  rows->SetItemState(-1, 0, LVIS_SELECTED);
  // With zzzz gone, "--TT" is still row 1.
  rows->SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
  ASSERT_EQ(rows->GetItemText(1, 0), "--TT");
  again.Control<CButton>(CTTO_CustomTables::kDelete)->Click();
  Press(IDOK);
  dialog->Finish(IDOK);
  EXPECT_EQ(font.ttinfo.prep_length, 0);
  EXPECT_EQ(font.modified, 1);
}

}  // namespace

// ---- TrueType export options ----

namespace {

constexpr int32_t kExportRow = 23;

TEST(FontInfoExport, CodePageListNames) {
  // A tab is replaced by spaces, here 4 after "MS" and 6 after "ABCDEF", and a leading tab is
  // dropped.
  EXPECT_EQ(CodePageListName("MS\tWindows 1252"), "MS    Windows 1252");
  EXPECT_EQ(CodePageListName("\tAB"), "AB");
  EXPECT_EQ(CodePageListName("ABCDEF\tX"), "ABCDEF      X");
}

TEST_F(TrueTypePages, ExportOptionsOwnOrTheProgramsAndNoProgramOptionWritten) {
  AddFonts(1);
  FONT& font = *owned[0];
  OPTIONS& options = GlobalOptions();
  // GlobalOptions is shared program state, so the values the test touches are saved and put back
  // at the end.
  const int32_t savedHint = options.TTEHint, savedCount = options.CodepagesCount;
  options.TTEHint = 1;
  Open(0);
  auto& page = Show<CTTO_TTExport>(kExportRow);
  auto checked = [&page](int32_t id) { return page.Control<CHostControl>(id)->GetAnswerValue(); };
  // While the default box is checked the font has no block of its own and the per-font options are
  // disabled.
  EXPECT_EQ(checked(CTTO_TTExport::kDefault), "1");
  for (int32_t id : {CTTO_TTExport::kHint, CTTO_TTExport::kKernTable, CTTO_TTExport::kCmap10, CTTO_TTExport::kReset})
    EXPECT_FALSE(Enabled(page, id)) << id;
  EXPECT_EQ(font.hinting_params, nullptr);
  // Clearing the box makes the font's block from the program's options.
  Set(page, CTTO_TTExport::kDefault, "0");
  ASSERT_NE(font.hinting_params, nullptr);
  EXPECT_TRUE(font.export_flags & 1);
  EXPECT_EQ(checked(CTTO_TTExport::kHint), "1");
  EXPECT_TRUE(Enabled(page, CTTO_TTExport::kKeep));
  // Hinting off disables its three options and keeps their values.
  Set(page, CTTO_TTExport::kKeep, "1");
  Set(page, CTTO_TTExport::kHint, "0");
  EXPECT_FALSE(Enabled(page, CTTO_TTExport::kKeep));
  EXPECT_FALSE(Enabled(page, CTTO_TTExport::kVisual));
  EXPECT_EQ(checked(CTTO_TTExport::kKeep), "1");
  // Ignore-unicode stores TTEExportUnicode 0 over the preset 0x4001, and clearing reorder stores
  // TTENoReorder 1.
  Set(page, CTTO_TTExport::kIgnoreUnicode, "1");
  Set(page, CTTO_TTExport::kReorder, "0");
  font.hinting_params->TTEExportUnicode = 0x4001;
  ASSERT_TRUE(Commit(true).empty());
  EXPECT_EQ(font.hinting_params->TTEHint, 0);
  EXPECT_EQ(font.hinting_params->TTEKeep, 1);
  EXPECT_EQ(font.hinting_params->TTEExportUnicode, 0);
  EXPECT_EQ(font.hinting_params->TTENoReorder, 1);
  EXPECT_EQ(options.TTEHint, 1);
  EXPECT_EQ(options.CodepagesCount, savedCount);  // no program option changes
  // Back to the default: the flag goes, the block stays.
  Set(page, CTTO_TTExport::kDefault, "1");
  ASSERT_TRUE(Commit(true).empty());
  EXPECT_FALSE(font.export_flags & 1);
  EXPECT_NE(font.hinting_params, nullptr);
  Press(IDCANCEL);
  dialog->Finish(IDCANCEL);
  // Cancel removes the block created while the dialog was open.
  EXPECT_EQ(font.hinting_params, nullptr);
  options.TTEHint = savedHint;
}

}  // namespace

namespace {

// The gasp ranges and head values set on the pages reach a generated font.
TEST_F(TrueTypePages, ValuesReachTheGeneratedFont) {
  AddFonts(1);
  FONT& font = *owned[0];
  Open(0);
  auto& gasp = Show<CTTO_Gasp>(kGaspRow);
  Set(gasp, CTTO_Gasp::kList, "0\t-\t8 \t\tS");
  // Splitting default row 0 ends a new range at 4, as the gasp test above traces.
  gasp.Control<CButton>(CTTO_Gasp::kSplit)->Click();
  auto& head = Show<CTTO_Head>(kHeadRow);
  Set(head, CTTO_Head::kLowest, "7");
  Set(head, CTTO_Head::kDirection, "-1");
  Press(IDOK);
  dialog->Finish(IDOK);

  test_files::TempFolder folder;
  const std::string path = folder.Path() + "truetype.ttf";
  ASSERT_EQ(GenerateTrueType(font, path), kGenerateOk);
  const char* script =
      "f = TTFont(sys.argv[1])\n"
      "print('gasp', sorted(f['gasp'].gaspRange.items()))\n"
      "print('head', f['head'].lowestRecPPEM, f['head'].fontDirectionHint)\n";
  const test_run::RunResult run = RunFontTools(script, path);
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(run.out,
            "gasp [(4, 2), (8, 2), (16, 1), (65535, 3)]\n"
            "head 7 -1\n");
  // ots-sanitize must exit 0 for the generated file.
  const test_run::RunResult ots = test_run::RunProgram({"/usr/bin/ots-sanitize", path, folder.Path() + "out.ttf"});
  EXPECT_EQ(ots.status, 0) << ots.out;
}

}  // namespace
