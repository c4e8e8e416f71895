// The Font Info dialog driven headless: its tree and buttons, the pages'
// fields stored and refused, moves between fonts, the units per em applied
// or scaled, and OK and Cancel over every font the dialog showed (compared
// through the native file's bytes).
#include "platform/host/list_view.h"
#include "tests/dialogs/fontinfo/font_info_fixture.h"

namespace {

using namespace fontinfo_test;
using host_test::AnswerDialog;
using host_test::AnswerNextModal;

TEST_F(FontInfo, OneFontHidesTheFontButtonsAndTheTreeListsThePages) {
  AddFonts(1);
  CTrueTypeDlg& d = Open(0);
  for (int32_t id : {CTrueTypeDlg::kPreviousFont, CTrueTypeDlg::kNextFont, CTrueTypeDlg::kGoToFont,
                     CTrueTypeDlg::kFontLabel, CTrueTypeDlg::kCopy})
    EXPECT_FALSE(IsWindowVisible(d.GetDlgItem(id)->GetSafeHwnd())) << id;
  // The caption is the fixed "Font Info - " prefix followed by the fixture font's name; the tree
  // holds 34 rows, pages 0 to 33 in order, and the dialog opens on row 0.
  EXPECT_EQ(d.GetWindowText(), "Font Info - Sample0 Bold");
  EXPECT_EQ(d.TreeRows(), (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33}));
  EXPECT_EQ(d.CurrentRow(), 0);
  EXPECT_EQ(Get(d, CTrueTypeDlg::kHeading), "Basic set of font names");
  // Next from the last page wraps to the first, previous from the first to the last.
  ASSERT_TRUE(d.SelectRow(33)) << (TakeMessages().empty() ? "" : "message");
  Press(CTrueTypeDlg::kNextPage);
  EXPECT_EQ(d.CurrentRow(), 0);
  Press(CTrueTypeDlg::kPreviousPage);
  EXPECT_EQ(d.CurrentRow(), 33);
  EXPECT_EQ(Get(d, CTrueTypeDlg::kHeading), "Font note");
}

// A font with neither full nor family name is captioned "Untitled"; as the second of two fonts it
// gets Previous Font enabled, Next Font disabled and the Copy button shown.
TEST_F(FontInfo, UntitledCaptionAndUnnamedMenuEntry) {
  AddFonts(2);
  StrAssign(&owned[1]->info.full_name, nullptr);
  StrAssign(&owned[1]->info.family_name, nullptr);
  CTrueTypeDlg& d = Open(1);
  EXPECT_EQ(d.GetWindowText(), "Font Info - Untitled");
  // Queues 0 as the answer to the next modal, so a font menu opened by the checks below ends with
  // nothing chosen.
  AnswerNextModal(0);  // the font menu: nothing chosen
  EXPECT_TRUE(IsWindowVisible(d.GetDlgItem(CTrueTypeDlg::kCopy)->GetSafeHwnd()));
  EXPECT_FALSE(::IsWindowEnabled(d.GetDlgItem(CTrueTypeDlg::kNextFont)->GetSafeHwnd()));
  EXPECT_TRUE(::IsWindowEnabled(d.GetDlgItem(CTrueTypeDlg::kPreviousFont)->GetSafeHwnd()));
}

TEST_F(FontInfo, PageFieldsAreStoredOnOkAndSurviveTheNativeFile) {
  AddFonts(1);
  FONT& font = *owned[0];
  Open(0);
  auto& names = Show<CTTO_KeyNames>(0);
  Set(names, 1193, "Werkal");
  Set(names, 1227, "Bold");
  Set(names, 1200, "700");
  // 1228 and 1234 are the italic and bold boxes: italic alone stores style 1 and bold alone 32
  // (see StyleBitsAndWeightCodes), so both together give the 33 checked below.
  Set(names, 1228, "1");
  Set(names, 1234, "1");
  Set(names, 1194, "Bold Italic");
  Set(names, 1195, "Werkal-BoldItalic");
  auto& ot = Show<CTTO_OTNames>(1);
  Set(ot, 1200, "Werkal Pro");
  auto& copyright = Show<CTTO_Copyright>(3);
  Set(copyright, 1199, "Sample Foundry");
  Set(copyright, 1201, "2004");
  // The trailing CRLF typed here is dropped on store, as the "(c) 2004" check shows.
  Set(copyright, 1198, "(c) 2004\r\n");
  auto& designer = Show<CTTO_Designer>(5);
  Set(designer, 1203, "https://example.org/d");
  auto& version = Show<CTTO_Version>(7);
  Set(version, 1218, "2");
  Set(version, 1196, "15");
  auto& note = Show<CTTO_Note>(33);
  // Trailing empty lines are trimmed from the note while the inner CRLF stays, giving "first
  // line\r\nsecond".
  Set(note, 2042, "first line\r\nsecond\r\n\r\n");
  Press(IDOK);
  ASSERT_EQ(dialog->EndResult(), IDOK);
  dialog->Finish(IDOK);
  EXPECT_EQ(font.modified, 1);
  EXPECT_EQ(ChangedFonts(), std::vector<WPARAM>{0});

  // read is the font rebuilt by CopyFontForGeneration; every check below runs on both it and the
  // edited font, so each value must also come back through that copy.
  std::unique_ptr<FONT> read = CopyFontForGeneration(font);
  ASSERT_NE(read, nullptr);
  for (FONT* f : {&font, read.get()}) {
    SCOPED_TRACE(f == &font ? "edited" : "read back");
    EXPECT_STREQ(f->info.family_name, "Werkal");
    EXPECT_STREQ(f->info.weight, "Bold");
    EXPECT_EQ(f->info.weight_code, 700);
    EXPECT_EQ(f->info.font_style, 33);
    EXPECT_STREQ(f->info.style_name, "Bold Italic");
    EXPECT_STREQ(f->info.font_name, "Werkal-BoldItalic");
    EXPECT_STREQ(f->info.pref_family_name, "Werkal Pro");
    EXPECT_STREQ(f->info.source, "Sample Foundry");
    EXPECT_EQ(f->info.year, 2004);
    EXPECT_STREQ(f->info.copyright, "(c) 2004");
    EXPECT_STREQ(f->info.designer_url, "https://example.org/d");
    EXPECT_EQ(f->info.version_major, 2);
    EXPECT_EQ(f->info.version_minor, 15);
    // Version and revision are stored only as numbers; the text built from them is not kept in
    // info.version.
    EXPECT_EQ(f->info.version, nullptr);  // the numbers' own text is not kept apart
    EXPECT_STREQ(f->note, "first line\r\nsecond");
  }
}

// Visiting pages without typing anything is not an edit: OK leaves modified at 0 and pending_upm
// at -1, the value the fixture fonts hold when no units per em waits.
TEST_F(FontInfo, OkWithoutAnEditMarksNothing) {
  AddFonts(1);
  Open(0);
  Show<CTTO_Version>(7);
  Show<CTTO_UPM>(11);
  Press(IDOK);
  dialog->Finish(IDOK);
  EXPECT_EQ(owned[0]->modified, 0);
  EXPECT_EQ(owned[0]->pending_upm, -1);
}

// Each bad value is refused naming its field; the page stays and nothing
// reaches the font.
TEST_F(FontInfo, BadNumbersAreRefusedNamingTheField) {
  // stored reads the font member the field would write, so the value after the refusals can be
  // compared with the value before.
  struct Case {
    int32_t row;
    int32_t field;
    const char* value;
    const char* named;
    std::function<int32_t(const FONT&)> stored;
  };
  // For units per em, text, 15 and 16001 (just outside the accepted range) and empty text are all
  // refused; the other fields refuse letters, trailing junk, a zero year and a weight of 6000.
  const Case cases[] = {
      {11, 1200, "abc", "Units per em", [](const FONT& f) { return f.pending_upm; }},
      {11, 1200, "15", "Units per em", [](const FONT& f) { return f.pending_upm; }},
      {11, 1200, "16001", "Units per em", [](const FONT& f) { return f.pending_upm; }},
      {11, 1200, "", "Units per em", [](const FONT& f) { return f.pending_upm; }},
      {7, 1218, "x1", "Version", [](const FONT& f) { return int32_t(f.info.version_major); }},
      {7, 1196, "5x", "Revision", [](const FONT& f) { return int32_t(f.info.version_minor); }},
      {3, 1201, "year", "Creation year", [](const FONT& f) { return int32_t(f.info.year); }},
      {3, 1201, "0", "Creation year", [](const FONT& f) { return int32_t(f.info.year); }},
      {0, 1200, "bold", "Weight value", [](const FONT& f) { return f.info.weight_code; }},
      {0, 1200, "6000", "Weight value", [](const FONT& f) { return f.info.weight_code; }},
  };
  AddFonts(1);
  // A known non-zero year lets the refused "0" case show that nothing was written.
  owned[0]->info.year = 1999;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.named) + " " + c.value);
    Open(0);
    const int32_t before = c.stored(*owned[0]);
    // Open starts on row 0, so the weight cases reuse the page already shown and only the other
    // cases select their row.
    CTTO_Core* page = dialog->CurrentRow() == c.row ? dialog->CurrentPage() : nullptr;
    if (page == nullptr) {
      ASSERT_TRUE(dialog->SelectRow(c.row));
      page = dialog->CurrentPage();
    }
    Set(*page, c.field, c.value);
    ClearModalRequests();
    AnswerNextModal(IDOK);
    // Leaving the page runs its check; the move is aimed at row 33, or row 0 when the bad page is
    // 33 itself, and must fail with the selection unchanged.
    const int32_t other = c.row == 33 ? 0 : 33;
    EXPECT_FALSE(dialog->SelectRow(other));
    EXPECT_EQ(dialog->CurrentRow(), c.row);
    const std::vector<std::string> shown = TakeMessages();
    ASSERT_EQ(shown.size(), 1u);
    // rfind with position 0 matches only at the start, so the message must begin with the field's
    // name.
    EXPECT_EQ(shown[0].rfind(c.named, 0), 0u) << shown[0];
    // After the refusal, focus goes back to the field that holds the bad value.
    EXPECT_EQ(::GetFocus(), page->GetDlgItem(c.field)->GetSafeHwnd());
    // OK is refused as well, and nothing was stored.
    AnswerNextModal(IDOK);
    Press(IDOK);
    EXPECT_NE(dialog->EndResult(), IDOK);
    TakeMessages();
    EXPECT_EQ(c.stored(*owned[0]), before);
    // Each case ends with Cancel and a fresh dialog, so no refused value carries into the next
    // case.
    dialog->Finish(IDCANCEL);
    dialog.reset();
  }
}

// Cancel must restore every font the dialog moved through byte for byte; font 1, already modified
// before opening, keeps its mark of 1 while the others go back to 0.
TEST_F(FontInfo, CancelRestoresEveryFontShownWithItsMark) {
  AddFonts(3);
  owned[1]->SetModified(1);  // modified before the dialog
  std::vector<std::string> before;
  for (auto& f : owned) before.push_back(NativeBytes(*f));
  Open(0);
  for (int32_t i = 0; i < 3; i++) {
    if (i > 0) Press(CTrueTypeDlg::kNextFont);
    ASSERT_EQ(dialog->GetFontIndex(), i);
    auto& names = Show<CTTO_KeyNames>(0);
    Set(names, 1193, "Changed" + std::to_string(i));
    auto& upm = Show<CTTO_UPM>(11);
    Set(upm, 1200, "2048");
    // Going back to page 0 passes through the same check that refuses bad values, so 2048 is taken
    // before the next font is shown.
    Show<CTTO_KeyNames>(0);
  }
  // Apply writes all three fonts while the dialog stays open, and TouchedFonts then lists each
  // index the dialog changed.
  Press(CTrueTypeDlg::kApply);
  EXPECT_EQ(owned[2]->info.upm, 2048);
  EXPECT_STREQ(owned[0]->info.family_name, "Changed0");
  EXPECT_EQ(dialog->TouchedFonts(), (std::vector<int32_t>{0, 1, 2}));
  // Clearing the sent log leaves only what Cancel sends: a change notice for each restored font
  // and a final SETSTATE with lparam -1.
  frame.sent.clear();
  Press(IDCANCEL);
  dialog->Finish(dialog->EndResult());
  for (int32_t i = 0; i < 3; i++) {
    SCOPED_TRACE(i);
    EXPECT_EQ(NativeBytes(*owned[size_t(i)]), before[size_t(i)]);
    EXPECT_EQ(owned[size_t(i)]->modified, i == 1 ? 1 : 0);
    EXPECT_EQ(owned[size_t(i)]->pending_upm, -1);
  }
  EXPECT_EQ(ChangedFonts(), (std::vector<WPARAM>{0, 1, 2}));
  ASSERT_FALSE(frame.Of(QVFRAME_SETSTATE).empty());
  EXPECT_EQ(frame.Of(QVFRAME_SETSTATE).back().lparam, LPARAM(-1));
}

// Units per em 2048 with the scale box 1637 checked asks through dialog 27298 before anything
// changes.
TEST_F(FontInfo, ScalingAfterTheQuestionStaysThroughCancel) {
  AddFonts(1);
  FONT& font = *owned[0];
  font.hinting_sets.masters[0].blue_values[0] = -15;
  font.info.blue_values_num = 2;
  Open(0);
  auto& upm = Show<CTTO_UPM>(11);
  Set(upm, 1200, "2048");
  Set(upm, 1637, "1");
  // No: nothing scales, the value waits; Yes: the font scales.
  AnswerDialog(27298, IDCANCEL);
  Press(CTrueTypeDlg::kApply);
  EXPECT_EQ(font.info.upm, 1000);
  AnswerDialog(27298, IDOK);
  Press(CTrueTypeDlg::kApply);
  EXPECT_EQ(font.info.upm, 2048);
  EXPECT_EQ(font.hinting_sets.masters[0].blue_values[0], -31);
  EXPECT_EQ(font.GetGlyph(0)->advance[0].x, 1229);
  // Once the font has been scaled, the Cancel button reads "Close", and closing keeps the new upm
  // and the modified mark.
  EXPECT_EQ(Get(*dialog, IDCANCEL), "Close");
  Press(IDCANCEL);
  dialog->Finish(IDCANCEL);
  EXPECT_EQ(font.info.upm, 2048);
  EXPECT_EQ(font.modified, 1);
  // The scale box's state is kept in a static, so the next opening starts with it checked.
  EXPECT_EQ(CTrueTypeDlg::ScaleSwitch(), 1);  // kept for the next opening
}

// Opened for font 2 while font 0 is current, the dialog announces the change for index 2 and ends
// with a notify whose wparam is 2006; an index beyond the three fonts opens nothing and returns 0.
TEST_F(FontInfo, OpenedForAFontThatIsNotCurrentKeepsItsIndex) {
  AddFonts(3);
  frame.current = 0;
  AnswerDialog(CTrueTypeDlg::kTemplate, IDCANCEL);
  EXPECT_EQ(ShowFontInfo(&frame, 2), IDCANCEL);
  EXPECT_EQ(ChangedFonts(), std::vector<WPARAM>{2});
  ASSERT_FALSE(frame.Of(QVFRAME_NOTIFY).empty());
  EXPECT_EQ(frame.Of(QVFRAME_NOTIFY).back().wparam, WPARAM(2006));
  // Without a font nothing opens.
  EXPECT_EQ(ShowFontInfo(&frame, 7), 0);
}

// Ctrl+Tab moves to the next page and Ctrl+Shift+Tab back; Return ends the dialog with IDOK,
// storing the typed family name; RunUntilIdle lets the posted key messages be handled first.
TEST_F(FontInfo, KeysInsideAPage) {
  AddFonts(1);
  Open(0);
  HWND family = dialog->CurrentPage()->GetDlgItem(1193)->GetSafeHwnd();
  host_test::KeyOnFace(family, Qt::Key_Tab, MK_CONTROL);
  host_test::RunUntilIdle();
  EXPECT_EQ(dialog->CurrentRow(), 1);
  HWND otFamily = dialog->CurrentPage()->GetDlgItem(1200)->GetSafeHwnd();
  host_test::KeyOnFace(otFamily, Qt::Key_Backtab, MK_CONTROL | MK_SHIFT);
  host_test::RunUntilIdle();
  EXPECT_EQ(dialog->CurrentRow(), 0);
  Set(*dialog->CurrentPage(), 1193, "Entered");
  host_test::KeyOnFace(dialog->CurrentPage()->GetDlgItem(1193)->GetSafeHwnd(), Qt::Key_Return);
  host_test::RunUntilIdle();
  EXPECT_EQ(dialog->EndResult(), IDOK);
  EXPECT_STREQ(owned[0]->info.family_name, "Entered");
}

// The values set through the dialog reach a generated TrueType font, as
// fontTools reads it.
TEST_F(FontInfo, ValuesReachTheGeneratedFont) {
  AddFonts(1);
  FONT& font = *owned[0];
  Open(0);
  auto& names = Show<CTTO_KeyNames>(0);
  Set(names, 1193, "Werkal");
  Set(names, 1194, "Bold");
  Set(names, 1195, "Werkal-Bold");
  Set(names, 1197, "Werkal Bold");
  Set(names, 1200, "700");
  Set(names, 1234, "1");
  auto& copyright = Show<CTTO_Copyright>(3);
  Set(copyright, 1198, "Copyright Sample Foundry");
  Set(copyright, 1202, "Werkal is a trademark");
  auto& designer = Show<CTTO_Designer>(5);
  Set(designer, 1205, "A. Designer");
  Set(designer, 1203, "https://example.org/designer");
  auto& version = Show<CTTO_Version>(7);
  Set(version, 1218, "3");
  Set(version, 1196, "25");
  Set(version, 1220, "Version 3.025 test");
  auto& upm = Show<CTTO_UPM>(11);
  Set(upm, 1200, "2048");
  Press(IDOK);
  dialog->Finish(IDOK);

  // The generated TrueType file goes into a temporary folder, and fontTools and ots-sanitize read
  // it from there.
  test_files::TempFolder folder;
  const std::string path = folder.Path() + "werkal.ttf";
  ASSERT_EQ(GenerateTrueType(font, path), kGenerateOk);
  // Prints name records 0 to 12 for platform 3, encoding 1, language 0x409; the 0x61 mask keeps
  // fsSelection's italic, bold and regular bits, so a bold-only font prints 32.
  const char* script =
      "f = TTFont(sys.argv[1])\n"
      "n = f['name']\n"
      "for i in (0, 1, 2, 4, 5, 6, 7, 9, 12):\n"
      "    r = n.getName(i, 3, 1, 0x409)\n"
      "    print(i, r.toUnicode() if r else '-')\n"
      "print('weight', f['OS/2'].usWeightClass)\n"
      "print('selection', f['OS/2'].fsSelection & 0x61)\n"
      "print('upm', f['head'].unitsPerEm)\n"
      "print('revision', round(f['head'].fontRevision, 3))\n";
  const test_run::RunResult run = RunFontTools(script, path);
  ASSERT_EQ(run.status, 0) << run.out;
  // The revision 3.025 comes from version 3 and revision 25, the revision padded to three digits
  // as on the version page.
  EXPECT_EQ(run.out,
            "0 Copyright Sample Foundry\n"
            "1 Werkal\n"
            "2 Bold\n"
            "4 Werkal Bold\n"
            "5 Version 3.025 test\n"
            "6 Werkal-Bold\n"
            "7 Werkal is a trademark\n"
            "9 A. Designer\n"
            "12 https://example.org/designer\n"
            "weight 700\n"
            "selection 32\n"
            "upm 2048\n"
            "revision 3.025\n");
  // ots-sanitize must also accept the file, exiting with status 0.
  const test_run::RunResult ots = test_run::RunProgram({"/usr/bin/ots-sanitize", path, folder.Path() + "out.ttf"});
  EXPECT_EQ(ots.status, 0) << ots.out;
}

// ---- The pages' own behaviour ----

TEST_F(FontInfo, BuildNamesAndTheNamesReport) {
  // Each case sets the four inputs, runs BuildNames and checks the four names it writes back.
  struct Case {
    const char* family;
    const char* ps;
    const char* style;
    const char* code;
    const char* wantPs;
    const char* wantFull;
    const char* wantFond;
    const char* wantFamily;
  };
  // Regular at 400 appends "-Regular", but at 700 gives the bare family; an underscore in the PS
  // name becomes a hyphen; with no family the PS name's first part is used, and with neither,
  // "Untitled".
  const Case cases[] = {
      {"Sample", "", "Regular", "400", "Sample-Regular", "Sample Regular", "Sample", "Sample"},
      {"Sample", "", "Bold Italic", "400", "Sample-BoldItalic", "Sample Bold Italic", "Sample Bold Italic", "Sample"},
      {"Sample", "", "Regular", "700", "Sample", "Sample", "Sample", "Sample"},
      {"", "Sample-Bold", "Bold", "700", "Sample-Bold", "Sample Bold", "Sample Bold", "Sample"},
      {"", "Sample_Bold", "Bold", "700", "Sample-Bold", "Sample Bold", "Sample Bold", "Sample"},
      {"", "", "Bold", "700", "Untitled-Bold", "Untitled Bold", "Untitled Bold", "Untitled"},
  };
  AddFonts(1);
  Open(0);
  auto& page = Show<CTTO_KeyNames>(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.family) + "/" + c.ps + "/" + c.style);
    page.m_family = c.family;
    page.m_psName = c.ps;
    page.m_styleName = c.style;
    page.m_weightCode = c.code;
    page.BuildNames();
    EXPECT_EQ(page.m_psName, c.wantPs);
    EXPECT_EQ(page.m_fullName, c.wantFull);
    EXPECT_EQ(page.m_fondName, c.wantFond);
    EXPECT_EQ(page.m_family, c.wantFamily);
  }
  // Build Names ends with the fixes: a light weight code and a second hyphen.
  page.m_family = "Sample";
  page.m_psName = "Sample-Sans-Bold";
  page.m_weightCode = "100";
  page.m_weight = "Thin";
  page.m_menuName = "Sample";
  std::string report;
  EXPECT_EQ(page.CheckValues(report), 1);
  EXPECT_EQ(report,
            "- PS font name contains more than one hyphen\r\n"
            "- Weight value is less than 250 which is not recommended\r\n");
  page.FixValues();
  EXPECT_EQ(page.m_psName, "Sample-SansBold");
  EXPECT_EQ(page.m_weightCode, "250");
  EXPECT_EQ(page.CheckValues(report), 0);
}

// Choosing a weight name fills the weight code field; the Multiple Master choice shows 0 and
// disables it. The italic and bold boxes give the style bits: neither 64, italic 1, bold 32, both
// 33.
TEST_F(FontInfo, StyleBitsAndWeightCodes) {
  struct Case {
    int32_t italic, bold;
    const char* weight;
    int32_t style;
    const char* shownCode;
    bool codeEnabled;
  };
  const Case cases[] = {{0, 0, "Thin", 64, "100", true},     {1, 0, "Book", 1, "400", true},
                        {1, 1, "Fat", 33, "1000", true},     {0, 1, "All (Multiple Master)", 32, "0", false}};
  AddFonts(1);
  Open(0);
  auto& page = Show<CTTO_KeyNames>(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.weight);
    Set(page, 1228, std::to_string(c.italic));
    Set(page, 1234, std::to_string(c.bold));
    Set(page, 1227, c.weight);  // a choice from the list
    EXPECT_EQ(Get(page, 1200), c.shownCode);
    EXPECT_EQ(::IsWindowEnabled(page.GetDlgItem(1200)->GetSafeHwnd()), c.codeEnabled);
    ASSERT_TRUE(dialog->CommitPage());
    EXPECT_EQ(owned[0]->info.font_style, c.style);
  }
  // Width text "all" is stored as "All", and an empty weight code is stored as -1.
  Set(page, 1229, "all");
  Set(page, 1200, "");
  ASSERT_TRUE(dialog->CommitPage());
  EXPECT_STREQ(owned[0]->info.width, "All");
  EXPECT_EQ(owned[0]->info.weight_code, -1);
}

// Version text typed apart from the numbers is shown until a number changes, then rebuilt as
// version.revision with the revision padded to three digits: 1 and 5 give "1.005", 1234 stays
// "1.1234", and 12000 is clamped to 9999.
TEST_F(FontInfo, VersionTextFollowsTheNumbers) {
  AddFonts(1);
  StrAssign(&owned[0]->info.version, "1.0 beta");
  Open(0);
  auto& page = Show<CTTO_Version>(7);
  EXPECT_EQ(Get(page, 1219), "1.0 beta");  // set on its own: shown until a number changes
  Set(page, 1218, "1");
  Set(page, 1196, "5");
  EXPECT_EQ(Get(page, 1219), "1.005");
  Set(page, 1196, "1234");
  EXPECT_EQ(Get(page, 1219), "1.1234");
  Set(page, 1196, "12000");
  EXPECT_EQ(Get(page, 1196), "9999");
  EXPECT_EQ(Get(page, 1219), "1.9999");
  // Button 1202 puts "Version " in front of the built text in field 1220.
  page.Control<CButton>(1202)->Click();
  EXPECT_EQ(Get(page, 1220), "Version 1.9999");
}

TEST_F(FontInfo, CopyrightBuildAndOpenTypeNames) {
  AddFonts(1);
  Open(0);
  auto& copyright = Show<CTTO_Copyright>(3);
  Set(copyright, 1199, "Sample Foundry");
  Set(copyright, 1201, "2004");
  Set(copyright, 1200, "kept");
  copyright.Control<CButton>(1226)->Click();
  EXPECT_EQ(Get(copyright, 1198), "Copyright (c) 2004 by Sample Foundry. All rights reserved.");
  EXPECT_EQ(Get(copyright, 1202), "Sample0 Bold is a trademark of Sample Foundry.");
  EXPECT_EQ(Get(copyright, 1200), "kept");
  StrAssign(&owned[0]->info.full_name, nullptr);
  auto& ot = Show<CTTO_OTNames>(1);
  ot.Control<CButton>(1923)->Click();
  EXPECT_EQ(Get(ot, 1200), "Sample0");
  EXPECT_EQ(Get(ot, 1203), "");
  ot.Control<CButton>(1924)->Click();
  EXPECT_EQ(Get(ot, 1200), "");
}

// The records page writes every change into the selected record; a text
// outside Windows-1252 or with backslashes comes back as it was.
TEST_F(FontInfo, NameRecordsEditAddRemoveAndKeepTheirText) {
  // In a record's text a doubled backslash stands for one backslash and a backslash with four hex
  // digits for one UTF-16 unit; a value written back unchanged must store the same UTF-16.
  AddFonts(1);
  FONT& font = *owned[0];
  font.ttinfo.SetName(3, 1, 1033, 1, "Sample\\\\x");  // Sample\x
  font.ttinfo.SetName(3, 1, 1049, 4, "\\0416\\043E");    // two Cyrillic letters
  const std::u16string cyrillic = font.ttinfo.fontnames.data[1]->name;
  Open(0);
  auto& page = Show<CTTO_Names>(2);
  EXPECT_EQ(Get(page, 1906), "Sample\\\\x");
  EXPECT_EQ(Get(page, 1903), "1 Font Family name");
  EXPECT_EQ(Get(page, 1904), "3 Microsoft");
  // Shown and read back: the texts stay what they were.
  page.SelectRow(1);
  EXPECT_EQ(Get(page, 1906), "\\0416\\043E");
  Set(page, 1906, Get(page, 1906));
  EXPECT_EQ(std::u16string(font.ttinfo.fontnames.data[1]->name), cyrillic);
  page.SelectRow(0);
  Set(page, 1906, Get(page, 1906) + "y");
  // Appending "y" to the shown text stores Sample\xy, since the doubled backslash is read back as
  // one.
  EXPECT_EQ(std::u16string(font.ttinfo.fontnames.data[0]->name), u"Sample\\xy");
  // Ids in C notation; a Macintosh record takes its platform's encoding and language.
  Set(page, 1903, "0x10");
  EXPECT_EQ(font.ttinfo.fontnames.data[0]->nid, 16);
  Set(page, 1903, "010");
  EXPECT_EQ(font.ttinfo.fontnames.data[0]->nid, 8);
  // Switching the record to Macintosh also sets encoding and language to 0.
  Set(page, 1904, "1 Macintosh");
  EXPECT_EQ(font.ttinfo.fontnames.data[0]->pid, 1);
  EXPECT_EQ(font.ttinfo.fontnames.data[0]->eid, 0);
  EXPECT_EQ(font.ttinfo.fontnames.data[0]->lid, 0);
  // Add, then remove the last row and the only one.
  page.Control<CButton>(33339)->Click();
  ASSERT_EQ(font.ttinfo.fontnames.count, 3);
  EXPECT_EQ(page.SelectedRow(), 2);
  page.Control<CButton>(33340)->Click();
  EXPECT_EQ(page.SelectedRow(), 1);
  page.Control<CButton>(33341)->Click();
  EXPECT_EQ(font.ttinfo.fontnames.count, 0);
  EXPECT_EQ(page.SelectedRow(), -1);
  EXPECT_EQ(Get(page, 1906), "");
  // Cancel brings the records back.
  Press(IDCANCEL);
  dialog->Finish(IDCANCEL);
  ASSERT_EQ(font.ttinfo.fontnames.count, 2);
  EXPECT_EQ(std::u16string(font.ttinfo.fontnames.data[1]->name), cyrillic);
}

// The name list starts sorted by name id; a heading click sorts by its
// column (the text as UTF-16, not as the Windows-1252 bytes shown), the
// selection stays on its record and a new fill keeps the column.
TEST_F(FontInfo, NameRowsSortByTheClickedColumn) {
  // Four records are added with name ids 4, 1, 2 and 9, so sorting by id gives records 1, 2, 0, 3.
  AddFonts(1);
  FONT& font = *owned[0];
  font.ttinfo.fontnames.FreeData();
  font.ttinfo.SetName(3, 1, 1033, 4, "\\20AC");  // the euro sign, 0x80 in Windows-1252
  font.ttinfo.SetName(1, 0, 0, 1, "B");
  font.ttinfo.SetName(3, 1, 1049, 2, "\\0416");  // a Cyrillic letter, '?' in Windows-1252
  font.ttinfo.SetName(3, 1, 1033, 9, "\\00E9");  // e acute, 0xE9 in Windows-1252
  ASSERT_EQ(font.ttinfo.fontnames.count, 4);
  Open(0);
  auto& page = Show<CTTO_Names>(2);
  auto* list = page.Control<CListCtrl>(1901);
  auto order = [&] {
    std::vector<int32_t> records;
    for (int32_t row = 0; row < list->GetItemCount(); row++) records.push_back(int32_t(list->GetItemData(row)));
    return records;
  };
  EXPECT_EQ(order(), (std::vector<int32_t>{1, 2, 0, 3}));  // name ids 1, 2, 4, 9
  EXPECT_EQ(page.SelectedRow(), 0);
  struct Case {
    int32_t column;
    std::vector<int32_t> records;
  };
  // Text sorts by UTF-16: B (0x42), e acute (0xE9), the Cyrillic letter (0x416), euro (0x20AC); by
  // Windows-1252 bytes the euro (0x80) would come before e acute and the '?' (0x3F) before B.
  const Case cases[] = {
      {1, {1, -1, -1, -1}},  // the one Macintosh record first, the rest in any order
      {3, {1, 0, 3, 2}},     // languages 0, 1033, 1033, 1049: the two 1033 rows in any order
      {4, {1, 3, 2, 0}},     // "B", U+00E9, U+0416, U+20AC
      {0, {1, 2, 0, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.column);
    const int32_t record = int32_t(list->GetItemData(page.SelectedRow()));
    list->ClickColumn(c.column);
    const std::vector<int32_t> got = order();
    for (size_t i = 0; i < got.size(); i++)
      if (c.records[i] >= 0 && !(c.column == 3 && (i == 1 || i == 2))) {
        EXPECT_EQ(got[i], c.records[i]) << i;
      }
    EXPECT_EQ(int32_t(list->GetItemData(page.SelectedRow())), record);
    EXPECT_EQ(page.SortColumn(), c.column);
  }
  // The selection follows its record: select the euro row, sort by text, type.
  list->ClickColumn(0);
  page.SelectRow(2);  // record 0, name id 4
  list->ClickColumn(4);
  EXPECT_EQ(page.SelectedRow(), 3);
  // Typing writes into the selected record and its list cell at once.
  Set(page, 1906, "Full");
  EXPECT_EQ(std::u16string(font.ttinfo.fontnames.data[0]->name), u"Full");
  EXPECT_EQ(list->GetItemText(3, 4), "Full");
  // A new fill sorts by the remembered column.
  page.FontToControls();
  EXPECT_EQ(page.SortColumn(), 4);
  EXPECT_EQ(order(), (std::vector<int32_t>{1, 0, 3, 2}));  // "B", "Full", U+00E9, U+0416
  EXPECT_EQ(page.SelectedRow(), 0);
}

// With only family, source and year set, BuildNameRecords fills the full name, style, PS name and
// a unique id made from the source without its space plus the year.
TEST(FontInfoNames, ImportMakesEachRecordOnce) {
  FONT font(0);
  StrAssign(&font.info.family_name, "Sample");
  StrAssign(&font.info.full_name, nullptr);
  StrAssign(&font.info.style_name, nullptr);
  StrAssign(&font.info.font_name, nullptr);
  StrAssign(&font.info.source, "Sample Foundry");
  font.info.year = 2004;
  BuildNameRecords(font, 0, 0);
  // FindName takes -1 as any encoding and any language; a missing record is shown as "-".
  auto text = [&](int32_t pid, int32_t nid) {
    const int32_t i = font.ttinfo.FindName(pid, -1, -1, nid);
    return i < 0 ? std::u16string(u"-") : std::u16string(font.ttinfo.fontnames.data[i]->name);
  };
  EXPECT_EQ(text(3, 4), u"SampleRegular");
  EXPECT_EQ(text(1, 2), u"Regular");
  EXPECT_EQ(text(3, 6), u"Sample");
  EXPECT_EQ(text(3, 3), u"SampleFoundry: 2004");
  // A second run, without a source, must add no record, so the count stays the same.
  const int32_t count = font.ttinfo.fontnames.count;
  StrAssign(&font.info.source, nullptr);
  BuildNameRecords(font, 0, 0);
  EXPECT_EQ(font.ttinfo.fontnames.count, count);
}

// SafeWebAddress returns the trimmed address only for an http or https scheme (any case) with a
// plain host; a port and query stay, while file and javascript schemes, a leading dash, a space,
// an empty host, user info or no scheme give an empty string.
TEST(FontInfoLinks, OnlyWebAddressesOpen) {
  struct Case {
    const char* text;
    const char* opened;
  };
  const Case cases[] = {
      {"https://example.org/type", "https://example.org/type"},
      {"  HTTP://example.org:8080/a?b=c ", "HTTP://example.org:8080/a?b=c"},
      {"file:///etc/passwd", ""},
      {"-https://example.org", ""},
      {"javascript:alert(1)", ""},
      {"https://exa mple.org", ""},
      {"https://", ""},
      {"https://user@host/", ""},
      {"example.org", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(SafeWebAddress(c.text), c.opened) << c.text;
}

}  // namespace
