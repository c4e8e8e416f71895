// Copy Font Info: the dialog's lists, directions and buttons, and the copy
// the Font Info dialog carries out with it (one page or all data, into the
// dialog's font or out of it, units per em asked about, Cancel restoring
// every font written).
#include "dialogs/fontinfo/font_info_copy_dlg.h"
#include "model/font/mm_design_space.h"
#include "tests/dialogs/fontinfo/font_info_fixture.h"

namespace {

using namespace fontinfo_test;
using host_test::AnswerDialog;
using host_test::AnswerNextModal;

class CopyFontInfo : public FontInfo {
 public:
  std::unique_ptr<CFICopyDlg> ask;
  void TearDown() override {
    ask.reset();
    FontInfo::TearDown();
  }

  CFICopyDlg& OpenCopy(FONT* excluded) {
    ask = std::make_unique<CFICopyDlg>(&frame, excluded);
    EXPECT_TRUE(ask->Create(CFICopyDlg::kTemplate, &frame));
    return *ask;
  }
  void Click(int32_t id) {
    ::SendMessage(ask->GetSafeHwnd(), WM_COMMAND, WPARAM((BN_CLICKED << 16) | id),
                  LPARAM(ask->GetDlgItem(id)->GetSafeHwnd()));
  }
  void Tick(int32_t row, int32_t check) {
    ask->Control<CListBox>(CFICopyDlg::kTargetList)->SetCheck(row, check);
    ::SendMessage(ask->GetSafeHwnd(), WM_COMMAND, WPARAM((CLBN_CHKCHANGE << 16) | CFICopyDlg::kTargetList),
                  LPARAM(ask->GetDlgItem(CFICopyDlg::kTargetList)->GetSafeHwnd()));
  }
  bool Enabled(int32_t id) const { return ::IsWindowEnabled(ask->GetDlgItem(id)->GetSafeHwnd()); }
  bool Shown(int32_t id) const {
    return (GetWindowStyle(ask->GetDlgItem(id)->GetSafeHwnd()) & WS_VISIBLE) != 0;
  }
  std::vector<std::string> Rows(int32_t list) const {
    std::vector<std::string> out;
    const auto* box = ask->Control<CListBox>(list);
    for (int32_t i = 0; i < box->GetCount(); i++) {
      std::string t;
      box->GetText(i, &t);
      out.push_back(t + ":" + std::to_string(box->GetItemData(i)));
    }
    return out;
  }
};

TEST_F(CopyFontInfo, ListsTheOtherFontsAndSelectsTheFirst) {
  AddFonts(3);
  StrAssign(&owned[2]->info.full_name, nullptr);
  StrAssign(&owned[2]->info.family_name, nullptr);
  StrAssign(&owned[0]->info.font_name, "Sample0-Bold");
  OpenCopy(owned[1].get());
  EXPECT_EQ(Rows(CFICopyDlg::kSourceList), (std::vector<std::string>{"Sample0-Bold:0", "<problem with this font>:2"}));
  EXPECT_EQ(Rows(CFICopyDlg::kTargetList),
            (std::vector<std::string>{" Sample0-Bold:0", " <problem with this font>:2"}));
  EXPECT_EQ(ask->GetDlgItem(CFICopyDlg::kLabel)->GetWindowText(), "Select the font to copy Font Info data FROM:");
  EXPECT_TRUE(Shown(CFICopyDlg::kSourceList));
  EXPECT_FALSE(Shown(CFICopyDlg::kTargetList));
  EXPECT_TRUE(Enabled(IDOK));
  EXPECT_FALSE(Enabled(CFICopyDlg::kCheckAll));
  EXPECT_FALSE(Enabled(CFICopyDlg::kUncheckAll));
  ASSERT_TRUE(ask->Control<CHostControl>(CFICopyDlg::kAllData)->SetAnswerValue("1"));
  Click(IDOK);
  EXPECT_EQ(ask->m_direction, 0);
  EXPECT_EQ(ask->m_scope, 1);
  EXPECT_EQ(ask->m_chosen, 0);
  EXPECT_TRUE(ask->m_targets.empty());
}

// Direction 1: OK waits for a checked row; the buttons follow the checks;
// the marks stay through a switch back to direction 0 and again.
TEST_F(CopyFontInfo, TargetChecksAndTheirButtons) {
  struct Case {
    const char* name;
    std::function<void(CopyFontInfo&)> steps;
    bool ok, checkAll, uncheckAll;
    std::vector<int32_t> targets;
  };
  const Case cases[] = {
      {"none checked", nullptr, false, true, false, {}},
      {"one checked", [](CopyFontInfo& t) { t.Tick(1, 1); }, true, true, true, {2}},
      {"check all", [](CopyFontInfo& t) { t.Click(CFICopyDlg::kCheckAll); }, true, false, true, {1, 2, 3}},
      {"check all then uncheck all",
       [](CopyFontInfo& t) {
         t.Click(CFICopyDlg::kCheckAll);
         t.Click(CFICopyDlg::kUncheckAll);
       },
       false, true, false, {}},
      {"marks kept through direction 0",
       [](CopyFontInfo& t) {
         t.Tick(0, 1);
         t.Tick(2, 1);
         ASSERT_TRUE(t.ask->Control<CHostControl>(CFICopyDlg::kDirection)
                         ->SetAnswerValue("Copy Font Info data TO current font"));
         EXPECT_FALSE(t.Enabled(CFICopyDlg::kCheckAll));
         EXPECT_TRUE(t.Enabled(IDOK));
         ASSERT_TRUE(t.ask->Control<CHostControl>(CFICopyDlg::kDirection)
                         ->SetAnswerValue("Copy Font Info data FROM current font"));
       },
       true, true, true, {1, 3}},
  };
  AddFonts(4);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenCopy(owned[0].get());
    ASSERT_TRUE(ask->Control<CHostControl>(CFICopyDlg::kDirection)
                    ->SetAnswerValue("Copy Font Info data FROM current font"));
    EXPECT_EQ(ask->GetDlgItem(CFICopyDlg::kLabel)->GetWindowText(),
              "Select target font(s) to copy Font Info data TO:");
    EXPECT_FALSE(Shown(CFICopyDlg::kSourceList));
    EXPECT_TRUE(Shown(CFICopyDlg::kTargetList));
    if (c.steps) c.steps(*this);
    EXPECT_EQ(Enabled(IDOK), c.ok);
    EXPECT_EQ(Enabled(CFICopyDlg::kCheckAll), c.checkAll);
    EXPECT_EQ(Enabled(CFICopyDlg::kUncheckAll), c.uncheckAll);
    if (c.ok) {
      Click(IDOK);
      EXPECT_EQ(ask->m_direction, 1);
      EXPECT_EQ(ask->m_chosen, 1);  // the selected row
      EXPECT_EQ(ask->m_targets, c.targets);
    }
    ask->DestroyWindow();
    ask.reset();
  }
}

// All data into the dialog's font: names, records, TrueType values, note
// and hinting; a different units per em is asked about: No keeps this
// font's own (its glyphs as they are), Yes scales its glyphs to the giver's.
TEST_F(CopyFontInfo, AllDataAsksAboutUnitsPerEm) {
  struct Case {
    int32_t answer;
    int32_t upm;
    int32_t advance;
  };
  const Case cases[] = {{IDNO, 1000, 600}, {IDYES, 2048, 1229}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer == IDYES ? "yes" : "no");
    owned.clear();
    frame.fonts.clear();
    AddFonts(2);
    FONT& font = *owned[0];
    FONT& source = *owned[1];
    source.info.upm = 2048;
    source.ttinfo.head_units_per_em = 2048;
    StrAssign(&source.info.font_name, "Giver-Bold");
    source.ttinfo.SetName(3, 1, 1033, 13, "Licence text");
    source.ttinfo.os2_fs_type = 8;
    source.ttinfo.hhea_ascender = 1900;
    StrAssign(&source.note, "from the giver");
    source.info.blue_values_num = 4;
    source.hinting_sets.masters[0].blue_values[2] = 1400;
    source.hinting_sets.masters[0].blue_values[3] = 1430;
    font.ttinfo.head_units_per_em = 1000;
    const std::string before = NativeBytes(font);
    Open(0);
    ClearModalRequests();
    AnswerNextModal(c.answer);
    dialog->CopyInfo(0, 1, 1, {});
    const std::vector<std::string> asked = TakeMessages();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_NE(asked[0].find("2048 units per em, this font 1000"), std::string::npos) << asked[0];
    EXPECT_EQ(font.info.upm, c.upm);
    EXPECT_EQ(font.GetGlyph(0)->advance[0].x, c.advance);
    EXPECT_EQ(font.ttinfo.head_units_per_em, c.upm);
    EXPECT_STREQ(font.info.font_name, "Giver-Bold");
    EXPECT_EQ(font.ttinfo.FindName(3, 1, 1033, 13), 0);
    EXPECT_EQ(font.ttinfo.os2_fs_type, 8);
    EXPECT_EQ(font.ttinfo.hhea_ascender, 1900);
    EXPECT_STREQ(font.note, "from the giver");
    EXPECT_EQ(font.info.blue_values_num, 4);
    EXPECT_EQ(font.hinting_sets.masters[0].blue_values[3], 1430);
    EXPECT_EQ(font.pending_upm, c.upm);
    // The page shown takes the new values.
    EXPECT_EQ(dialog->CurrentPage()->GetDlgItem(1195)->GetWindowText(), "Giver-Bold");
    // Cancel: the data goes back; a scaled font stays scaled.
    Press(IDCANCEL);
    dialog->Finish(dialog->EndResult());
    EXPECT_EQ(font.info.font_name, nullptr);
    EXPECT_EQ(font.note, nullptr);
    EXPECT_EQ(font.info.upm, c.upm);
    if (c.answer == IDNO) {
      EXPECT_EQ(NativeBytes(font), before);
      EXPECT_EQ(font.modified, 0);
    } else {
      EXPECT_EQ(font.modified, 1);
    }
    dialog.reset();
  }
}

// From a font of other masters: the names come, the hinting values, their
// counts and the weight vector stay the font's own.
TEST_F(CopyFontInfo, AllDataFromOtherMastersKeepsTheHinting) {
  AddFonts(1);
  auto two = measure_test::MakeFont(2, 1000);
  StrAssign(&two->info.family_name, "Twofold");
  two->info.blue_values_num = 6;
  two->hinting_sets.masters[0].blue_values[4] = 900;
  owned.push_back(std::move(two));
  frame.fonts.push_back(owned.back().get());
  FONT& font = *owned[0];
  font.info.blue_values_num = 2;
  font.hinting_sets.masters[0].blue_values[0] = -12;
  const int32_t weights = font.info.weight_vector.count;
  Open(0);
  dialog->CopyInfo(0, 1, 1, {});
  EXPECT_TRUE(TakeMessages().empty());  // the same units per em: nothing asked
  EXPECT_STREQ(font.info.family_name, "Twofold");
  EXPECT_EQ(font.info.blue_values_num, 2);
  EXPECT_EQ(font.hinting_sets.masters[0].blue_values[0], -12);
  EXPECT_EQ(font.hinting_sets.masters[0].blue_values[4], 0);
  EXPECT_EQ(font.info.weight_vector.count, weights);
  Press(IDOK);
  dialog->Finish(IDOK);
  EXPECT_EQ(font.modified, 1);
}

// The current page from the dialog's font into two others; each is
// touched, told of the change and restored by Cancel with its mark.
TEST_F(CopyFontInfo, CurrentPageIntoTargetsAndCancel) {
  AddFonts(3);
  std::vector<std::string> before;
  for (auto& f : owned) before.push_back(NativeBytes(*f));
  Open(0);
  auto& version = Show<CTTO_Version>(7);
  Set(version, 1218, "4");
  Set(version, 1196, "2");
  frame.sent.clear();
  dialog->CopyInfo(1, 0, 1, {1, 2});
  for (int32_t i = 0; i < 3; i++) {
    SCOPED_TRACE(i);
    EXPECT_EQ(owned[size_t(i)]->info.version_major, 4);
    EXPECT_EQ(owned[size_t(i)]->info.version_minor, 2);
    EXPECT_STREQ(owned[size_t(i)]->info.family_name, ("Sample" + std::to_string(i)).c_str());
  }
  EXPECT_EQ(ChangedFonts(), (std::vector<WPARAM>{1, 2}));
  EXPECT_EQ(dialog->TouchedFonts(), (std::vector<int32_t>{0, 1, 2}));
  Press(IDCANCEL);
  dialog->Finish(IDCANCEL);
  for (int32_t i = 0; i < 3; i++) {
    SCOPED_TRACE(i);
    EXPECT_EQ(NativeBytes(*owned[size_t(i)]), before[size_t(i)]);
    EXPECT_EQ(owned[size_t(i)]->modified, 0);
    EXPECT_EQ(owned[size_t(i)]->pending_upm, -1);
  }
}

// The current page from another font, through the Copy button: the page
// shows the giver's values and writes them into the dialog's font; the
// giver is left as it was.
TEST_F(CopyFontInfo, CurrentPageFromAnotherFontThroughTheButton) {
  AddFonts(2);
  FONT& source = *owned[1];
  StrAssign(&source.info.copyright, "Giver's copyright");
  source.info.year = 1987;
  const std::string giver = NativeBytes(source);
  Open(0);
  auto& page = Show<CTTO_Copyright>(3);
  AnswerDialog(CFICopyDlg::kTemplate, IDOK, {{CFICopyDlg::kSourceList, "Sample1 Bold"}});
  Press(CTrueTypeDlg::kCopy);
  EXPECT_EQ(Get(page, 1198), "Giver's copyright");
  EXPECT_STREQ(owned[0]->info.copyright, "Giver's copyright");
  EXPECT_EQ(owned[0]->info.year, 1987);
  EXPECT_EQ(NativeBytes(source), giver);
  EXPECT_EQ(source.pending_upm, -1);
  // Cancelled, the copy does nothing.
  StrAssign(&source.info.copyright, "Other");
  AnswerDialog(CFICopyDlg::kTemplate, IDCANCEL);
  Press(CTrueTypeDlg::kCopy);
  EXPECT_STREQ(owned[0]->info.copyright, "Giver's copyright");
}

}  // namespace
