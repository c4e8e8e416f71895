// The kerning assistance, headless over a small font of boxes: the lists
// and their order, ticks and current rows, the kerning text, class editing,
// class files in and out (a bad file changes nothing and names its line),
// the overlap check, compression, the kern feature (Cancel keeps it marked
// outdated) and the strip left to right and right to left.
#include "views/metrics/kerning_assistance.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "model/base/strings.h"
#include "model/font/class_flags.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/layout/ot_data.h"
#include "model/layout/ot_object.h"
#include "platform/core/messages.h"
#include "platform/host/common_dialogs.h"
#include "platform/host/modal_script.h"
#include "platform/host/toolbar.h"
#include "tests/model/font/font_measure_fixture.h"
#include "tests/support/temp_files.h"
#include "tests/support_host/host_harness.h"

namespace {

using measure_test::AddBoxGlyph;

std::string Golden(const char* name) { return std::string(QUORVIN_TEST_DATA) + "/" + name + ".png"; }

// Glyphs (boxes of different widths) and kerning classes:
//   _A: A' Aacute Agrave      _V: V' W Y       _o: o' e
//   _x: x' (x missing)        _f: f' (ticked left)
// with the pairs A V -80, V o -40, f o -10.
std::unique_ptr<FONT> MakeKerningFont(bool withClasses = true) {
  auto font = measure_test::MakeFont(1);
  AddBoxGlyph(*font, "A", {{20, 0, 580, 700}}, 600);
  AddBoxGlyph(*font, "Aacute", {{20, 0, 580, 850}}, 600);
  AddBoxGlyph(*font, "Agrave", {{20, 0, 580, 820}}, 600);
  AddBoxGlyph(*font, "V", {{10, 200, 590, 700}}, 600);
  AddBoxGlyph(*font, "W", {{10, 100, 790, 700}}, 800);
  AddBoxGlyph(*font, "Y", {{10, 300, 590, 700}}, 600);
  AddBoxGlyph(*font, "o", {{40, 0, 460, 480}}, 500);
  AddBoxGlyph(*font, "e", {{40, 0, 460, 470}}, 500);
  AddBoxGlyph(*font, "f", {{40, 0, 300, 720}}, 320);
  if (withClasses) {
    for (const char* text : {"_A: A' Aacute Agrave", "_V: V' W Y", "_o: o' e", "_x: x'", "_f: f'", "plain: A V"}) {
      char* copy = StrDup(text);
      font->classes.Append(&copy, 1);
    }
    font->UpdateGlyphClasses();
    EXARRAY<CLASS_KERNING_FLAGS> flags;
    font->GetClassFlags(&flags);
    flags.data[4].left = 1;  // _f
    font->SetClassFlags(flags);
  }
  int32_t a = -1, v = -1, o = -1, f = -1;
  font->FindGlyph("A", &a);
  font->FindGlyph("V", &v);
  font->FindGlyph("o", &o);
  font->FindGlyph("f", &f);
  font->GetGlyph(a)->SetKerningPair(v, -80, 0, 0, nullptr);
  font->GetGlyph(v)->SetKerningPair(o, -40, 0, 0, nullptr);
  font->GetGlyph(f)->SetKerningPair(o, -10, 0, 0, nullptr);
  font->kerning_modified = 0;
  return font;
}

std::vector<std::string> Labels(const CListCtrl& list) {
  std::vector<std::string> out;
  for (int32_t i = 0; i < list.GetItemCount(); i++) out.push_back(list.GetItemText(i, 0));
  return out;
}

class KerningAssistance : public host_test::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    ClearModalRequests();
    font = MakeKerningFont();
  }
  void TearDown() override {
    if (panel) panel->DestroyWindow();
    panel.reset();
    ClearModalRequests();
    HostTest::TearDown();
  }
  CKerningAssistance& Open(int32_t preselected = -1) {
    panel = std::make_unique<CKerningAssistance>();
    panel->font = font.get();
    panel->preselected = preselected;
    EXPECT_TRUE(panel->Create(CKerningAssistance::kTemplate));
    host_test::RunUntilIdle();
    return *panel;
  }
  // Makes the row of a class current in a list as the user's click does.
  void Click(CListCtrl& list, int32_t cls) {
    for (int32_t i = 0; i < list.GetItemCount(); i++)
      if (int32_t(list.GetItemData(i)) == cls) {
        list.SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
        list.SetItemState(i, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
      }
  }
  std::unique_ptr<FONT> font;
  std::unique_ptr<CKerningAssistance> panel;
  test_files::TempFolder folder;
};

TEST_F(KerningAssistance, ListsKerningClassesWithExistingKeysTickedFirst) {
  CKerningAssistance& p = Open();
  // _x has no key glyph in the font: no rows, and its record keeps -1.
  // Ticked first (_f on the left), then key names by length and bytes.
  EXPECT_EQ(Labels(p.FirstList()), (std::vector<std::string>{"_f, f", "_A, A", "_V, V", "_o, o"}));
  EXPECT_EQ(Labels(p.SecondList()), (std::vector<std::string>{"_A, A", "_V, V", "_f, f", "_o, o"}));
  EXPECT_EQ(p.records.data[3].keyGlyph, -1);
  EXPECT_TRUE(p.FirstList().GetCheck(0));
  EXPECT_FALSE(p.FirstList().GetCheck(1));
  EXPECT_FALSE(p.SecondList().GetCheck(2));
  // No preselected class: row 0 of each list.
  EXPECT_EQ(p.firstRow, 0);
  EXPECT_EQ(p.secondRow, 0);
}

TEST_F(KerningAssistance, SortsByTickThenKeyNameLengthThenBytes) {
  // Classes keyed on f, A.sc and Aacute, two keyed on o, all ticked left,
  // and one unticked class keyed on a short name.
  auto f = measure_test::MakeFont(1);
  for (const char* n : {"f", "A.sc", "Aacute", "o", "x"}) AddBoxGlyph(*f, n, {{0, 0, 100, 100}}, 200);
  for (const char* text : {"_zz: Aacute", "_b: o", "_a: o", "_q: A.sc", "_k: f", "_u: x"}) {
    char* copy = StrDup(text);
    f->classes.Append(&copy, 1);
  }
  EXARRAY<CLASS_KERNING_FLAGS> flags;
  f->GetClassFlags(&flags);
  for (int32_t i = 0; i < 5; i++) flags.data[i].left = 1;
  f->SetClassFlags(flags);
  font = std::move(f);
  CKerningAssistance& p = Open();
  EXPECT_EQ(Labels(p.FirstList()),
            (std::vector<std::string>{"_k, f", "_a, o", "_b, o", "_q, A.sc", "_zz, Aacute", "_u, x"}));
}

TEST_F(KerningAssistance, PreselectedClassIsCurrentAndKerningTextFollowsTheRows) {
  CKerningAssistance& p = Open(0);  // _A
  EXPECT_EQ(p.RowClass(p.FirstList(), p.firstRow), 0);
  EXPECT_EQ(p.RowClass(p.SecondList(), p.secondRow), 0);
  EXPECT_EQ(p.kerningText, "There is no kerning defined for this pair");
  EXPECT_EQ(p.classText, "_A: A' Aacute Agrave");
  Click(p.SecondList(), 1);  // _V
  EXPECT_EQ(p.kerningText, "Kerning: -80");
  // _V in the second list marks the first classes whose key kerns with V.
  EXPECT_EQ(p.records.data[0].leftMark & 1, 1);
  EXPECT_EQ(p.records.data[4].leftMark & 1, 0);
  // _A in the first list marks _V in the second.
  EXPECT_EQ(p.records.data[1].rightMark & 1, 1);
  EXPECT_EQ(p.records.data[2].rightMark & 1, 0);
}

TEST_F(KerningAssistance, TickingARowThatIsNotCurrentMakesItCurrent) {
  CKerningAssistance& p = Open(0);
  CListCtrl& second = p.SecondList();
  int32_t row = -1;
  for (int32_t i = 0; i < second.GetItemCount(); i++)
    if (int32_t(second.GetItemData(i)) == 2) row = i;  // _o
  ASSERT_GE(row, 0);
  second.SetCheck(row, TRUE);
  EXPECT_EQ(p.secondRow, row);
  EXPECT_EQ(p.records.data[2].right, 1);
}

TEST_F(KerningAssistance, AppliedTextsGetTheUnderscoreAndMemberlessTextsKeepTheLabel) {
  struct Case {
    const char* typed;
    const char* stored;
    const char* label;  // of the class's first-list row
  } cases[] = {
      {"  A2: Agrave' A  ", "_A2: Agrave' A", "_A2, Agrave"},
      {"_A3:", "_A3:", "_A, A"},            // no members: the row keeps its label
      {"_A4: Missing", "_A: A' Aacute Agrave", "_A, A"},  // a key glyph the font lacks
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    font = MakeKerningFont();
    CKerningAssistance& p = Open(0);
    p.focusSide = CKerningAssistance::Side::First;
    p.classText = c.typed;
    p.UpdateData(FALSE);
    p.ApplyClassText();
    EXPECT_STREQ(font->classes.data[0], c.stored);
    int32_t row = -1;
    for (int32_t i = 0; i < p.FirstList().GetItemCount(); i++)
      if (p.FirstList().GetItemData(i) == 0) row = i;
    EXPECT_EQ(p.FirstList().GetItemText(row, 0), c.label);
    p.DestroyWindow();
    panel.reset();
  }
}

TEST_F(KerningAssistance, NewClassIsCurrentInBothListsAndSaveStoresNoSideForIt) {
  CKerningAssistance& p = Open();
  const int32_t before = font->classes.count;
  p.NewClass();
  ASSERT_EQ(font->classes.count, before + 1);
  EXPECT_STREQ(font->classes.data[before], "_new: ");
  EXPECT_EQ(p.RowClass(p.FirstList(), p.firstRow), before);
  EXPECT_EQ(p.RowClass(p.SecondList(), p.secondRow), before);
  EXPECT_EQ(p.FirstList().GetItemText(p.firstRow, 0), "_new");
  p.SendMessage(WM_COMMAND, IDOK, 0);
  EXARRAY<CLASS_KERNING_FLAGS> stored;
  font->GetClassFlags(&stored);
  ASSERT_EQ(stored.count, font->classes.count);
  EXPECT_EQ(stored.data[before].left, 0);
  EXPECT_EQ(stored.data[before].right, 0);
  EXPECT_EQ(stored.data[4].left, 1);  // _f as it was
  EXPECT_EQ(font->kerning_modified, 1);
}

TEST_F(KerningAssistance, ImportKeepsClassesAfterCancelButNotTheTicks) {
  const std::string path = (folder.Path() + "more.qvc");
  {
    auto source = MakeKerningFont(false);
    char* copy = StrDup("_e: e' o");
    source->classes.Append(&copy, 1);
    std::string text;
    source->WriteClassFile(&text);
    std::ofstream(path, std::ios::binary) << text;
  }
  CKerningAssistance& p = Open();
  const int32_t before = font->classes.count;
  p.SendMessage(WM_COMMAND, CKerningAssistance::kCmdCheckSecond, 0);
  ASSERT_TRUE(p.ImportClassData(path));
  EXPECT_EQ(font->classes.count, before + 1);
  EXPECT_EQ(font->kerning_modified, 1);
  EXPECT_EQ(p.GetDlgItem(IDCANCEL)->GetWindowText(), "Close");
  p.SendMessage(WM_COMMAND, IDCANCEL, 0);
  EXARRAY<CLASS_KERNING_FLAGS> stored;
  font->GetClassFlags(&stored);
  for (int32_t i = 0; i < stored.count; i++) EXPECT_EQ(stored.data[i].right, 0) << i;
}

TEST_F(KerningAssistance, BadClassFileIsReportedWithItsLineAndChangesNothing) {
  const std::string path = (folder.Path() + "bad.qvc");
  std::ofstream(path, std::ios::binary) << "%%QUORVIN CLASSES\r\n%%CLASS _e\r\n%%GLYPHS e' o\r\n%%NOSUCH\r\n";
  CKerningAssistance& p = Open();
  const int32_t classes = font->classes.count;
  host_test::AnswerNextModal(IDOK);
  EXPECT_FALSE(p.ImportClassData(path));
  EXPECT_EQ(font->classes.count, classes);
  EXPECT_EQ(font->kerning_modified, 0);
  EXPECT_EQ(font->modified, 0);
  ASSERT_EQ(GetModalRequests().size(), 1u);
  EXPECT_NE(GetModalRequests()[0].text.find("bad.qvc"), std::string::npos) << GetModalRequests()[0].text;
  EXPECT_NE(GetModalRequests()[0].text.find("line 4"), std::string::npos) << GetModalRequests()[0].text;
  // A file that is not there: the same, told.
  ClearModalRequests();
  host_test::AnswerNextModal(IDOK);
  EXPECT_FALSE(p.ImportClassData((folder.Path() + "none.keq")));
  EXPECT_EQ(font->classes.count, classes);
}

TEST_F(KerningAssistance, ExportWritesTheTicksButLeavesTheFontsFlagsAsTheyWere) {
  CKerningAssistance& p = Open();
  p.SendMessage(WM_COMMAND, CKerningAssistance::kCmdCheckSecond, 0);
  const std::vector<uint8_t> block(font->class_flags.data(), font->class_flags.data() + font->class_flags.size());
  const std::string path = (folder.Path() + "out.qvc");
  ASSERT_TRUE(p.ExportClassData(path));
  EXPECT_EQ(std::vector<uint8_t>(font->class_flags.data(), font->class_flags.data() + font->class_flags.size()),
            block);
  EXPECT_EQ(font->kerning_modified, 0);
  // The file carries the ticks: read into a fresh font, every listed class
  // is a second-side class.
  auto other = MakeKerningFont();
  std::ifstream in(path, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(other->ReadClassFile(int32_t(text.size()), text.c_str()), 0);
  EXARRAY<CLASS_KERNING_FLAGS> read;
  other->GetClassFlags(&read);
  for (int32_t cls : {0, 1, 2, 4}) EXPECT_EQ(read.data[cls].right, 1) << cls;
  // A folder that is not there: told, and nothing written.
  host_test::AnswerNextModal(IDOK);
  EXPECT_FALSE(p.ExportClassData((folder.Path() + "no/such/folder/out.qvc")));
  EXPECT_EQ(GetModalRequests().size(), 1u);
}

TEST_F(KerningAssistance, SaveAndOpenCommandsAskForTheFile) {
  CKerningAssistance& p = Open();
  const std::string path = folder.Path() + "asked.qvc";
  auto kinds = [] {
    std::vector<std::string> out;
    for (const ModalRequest& r : GetModalRequests()) out.push_back(r.kind);
    return out;
  };
  // Cancelled: nothing written.
  ClearModalRequests();
  PushModalAnswer(ModalAnswer{IDCANCEL, {}, "file-save", 0});
  p.SendMessage(WM_COMMAND, CKerningAssistance::kCmdSave, 0);
  EXPECT_FALSE(std::filesystem::exists(path));
  PushModalAnswer(ModalAnswer{IDOK, {{ANSWER_FILE_NAME, path}}, "file-save", 0});
  p.SendMessage(WM_COMMAND, CKerningAssistance::kCmdSave, 0);
  EXPECT_TRUE(std::filesystem::exists(path));
  PushModalAnswer(ModalAnswer{IDOK, {{ANSWER_FILE_NAME, path}}, "file-open", 0});
  p.SendMessage(WM_COMMAND, CKerningAssistance::kCmdOpen, 0);
  // The file dialogs come first; reading the file may ask more after.
  std::vector<std::string> asked = kinds();
  ASSERT_GE(asked.size(), 3u);
  asked.resize(3);
  EXPECT_EQ(asked, (std::vector<std::string>{"file-save", "file-save", "file-open"}));
  EXPECT_EQ(PendingModalAnswerCount(), 0);
  ClearModalAnswers();
}

TEST_F(KerningAssistance, OverlapsOfBothSidesGiveOneErrorAndMarkTheClasses) {
  // Every class ticked on both sides. Left: _A2 (Aacute kerns) shares
  // Aacute with _A. Right: _V2 (V is a right glyph) shares W, its first
  // member, with _V.
  for (const char* text : {"_A2: Aacute' A", "_V2: W V'"}) {
    char* copy = StrDup(text);
    font->classes.Append(&copy, 1);
  }
  int32_t aacute = -1, v = -1, w = -1;
  font->FindGlyph("Aacute", &aacute);
  font->FindGlyph("V", &v);
  font->FindGlyph("W", &w);
  font->GetGlyph(aacute)->SetKerningPair(v, -70, 0, 0, nullptr);
  font->UpdateGlyphClasses();
  CKerningAssistance& p = Open();
  p.SendMessage(WM_COMMAND, CKerningAssistance::kCmdCheckFirst, 0);
  p.SendMessage(WM_COMMAND, CKerningAssistance::kCmdCheckSecond, 0);
  host_test::AnswerNextModal(IDOK);
  p.CheckOverlap();
  ASSERT_EQ(GetModalRequests().size(), 1u);
  EXPECT_EQ(GetModalRequests()[0].text,
            "ERROR: Glyph Aacute is referenced in two or more left classes. "
            "Glyph W is referenced in two or more right classes.");
  EXPECT_EQ(p.records.data[0].leftMark & 2, 2);
  EXPECT_EQ(p.records.data[6].leftMark & 2, 2);
  EXPECT_EQ(p.records.data[1].rightMark & 2, 2);
  EXPECT_EQ(p.records.data[7].rightMark & 2, 2);
  EXPECT_EQ(p.RowClass(p.FirstList(), p.firstRow), 6);
  EXPECT_EQ(p.RowClass(p.SecondList(), p.secondRow), 7);
  EXPECT_EQ(ClassRowBackground(p.records.data[6].leftMark), RGB(255, 128, 128));
}

TEST_F(KerningAssistance, NoOverlapWhenOnlyOppositeSidesShareGlyphs) {
  char* copy = StrDup("_A2: Aacute' A");
  font->classes.Append(&copy, 1);
  font->UpdateGlyphClasses();
  CKerningAssistance& p = Open();
  // _A ticked left, _A2 right only: the shared glyphs are on opposite sides.
  p.SendMessage(WM_COMMAND, CKerningAssistance::kCmdUncheckFirst, 0);
  for (int32_t i = 0; i < p.FirstList().GetItemCount(); i++)
    if (p.FirstList().GetItemData(i) == 0) p.FirstList().SetCheck(i, TRUE);
  for (int32_t i = 0; i < p.SecondList().GetItemCount(); i++)
    if (p.SecondList().GetItemData(i) == 6) p.SecondList().SetCheck(i, TRUE);
  host_test::AnswerNextModal(IDOK);
  p.CheckOverlap();
  ASSERT_EQ(GetModalRequests().size(), 1u);
  EXPECT_EQ(GetModalRequests()[0].text, "No errors found");
}

TEST_F(KerningAssistance, KernFeatureIsMadeOrReplacedAfterAskingAndCancelKeepsItOutdated) {
  CKerningAssistance& p = Open();
  font->kerning_modified = 1;
  p.UpdateKernFeature();  // no layout data yet: made without asking
  ASSERT_NE(font->layout, nullptr);
  ASSERT_GE(font->layout->FindFeatureInfo("kern"), 0);
  EXPECT_EQ(font->kerning_modified, 0);
  OT_FEATURE_INFO* kern = font->layout->feature_texts.data[font->layout->FindFeatureInfo("kern")];
  kern->SetText("feature kern { } kern;");
  font->kerning_modified = 1;
  host_test::AnswerNextModal(IDCANCEL);
  p.UpdateKernFeature();
  EXPECT_STREQ(kern->text, "feature kern { } kern;");
  EXPECT_EQ(font->kerning_modified, 1);
  host_test::AnswerNextModal(IDOK);
  p.UpdateKernFeature();
  EXPECT_NE(std::string(kern->text).find("pos"), std::string::npos) << kern->text;
  EXPECT_EQ(font->kerning_modified, 0);
  EXPECT_EQ(font->layout->feature_texts.count, 1);
}

TEST_F(KerningAssistance, CompressRemovesMemberPairsTheClassPairCovers) {
  // _A left and _V right: A V -80 stands for Aacute V and A W, which go
  // when their values are equal; Agrave V -60 differs and stays.
  int32_t a = -1, aacute = -1, agrave = -1, v = -1, w = -1;
  font->FindGlyph("A", &a);
  font->FindGlyph("Aacute", &aacute);
  font->FindGlyph("Agrave", &agrave);
  font->FindGlyph("V", &v);
  font->FindGlyph("W", &w);
  font->GetGlyph(aacute)->SetKerningPair(v, -80, 0, 0, nullptr);
  font->GetGlyph(a)->SetKerningPair(w, -80, 0, 0, nullptr);
  font->GetGlyph(agrave)->SetKerningPair(v, -60, 0, 0, nullptr);
  CKerningAssistance& p = Open();
  for (int32_t i = 0; i < p.FirstList().GetItemCount(); i++)
    if (p.FirstList().GetItemData(i) == 0) p.FirstList().SetCheck(i, TRUE);
  for (int32_t i = 0; i < p.SecondList().GetItemCount(); i++)
    if (p.SecondList().GetItemData(i) == 1) p.SecondList().SetCheck(i, TRUE);
  host_test::AnswerDialog(27446, IDCANCEL);
  EXPECT_FALSE(p.CompressKerning());
  EXPECT_GE(font->GetGlyph(aacute)->FindKerningPair(v), 0);
  host_test::AnswerDialog(27446, IDOK);
  EXPECT_TRUE(p.CompressKerning());
  EXPECT_LT(font->GetGlyph(aacute)->FindKerningPair(v), 0);
  EXPECT_LT(font->GetGlyph(a)->FindKerningPair(w), 0);
  EXPECT_GE(font->GetGlyph(agrave)->FindKerningPair(v), 0);
  EXPECT_GE(font->GetGlyph(a)->FindKerningPair(v), 0);
  EXPECT_EQ(font->kerning_modified, 1);
}

TEST_F(KerningAssistance, WithoutKerningClassesTheListsAreEmptyAndTheirCommandsOff) {
  struct Case {
    bool classes;
    bool check, save, overlap;
  } cases[] = {{false, false, false, false}, {true, true, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.classes);
    font = MakeKerningFont(c.classes);
    CKerningAssistance& p = Open();
    RunIdleUpdate();
    auto enabled = [&](UINT id) {
      for (int32_t i = 0; p.ToolBar().GetButtonAt(i) != nullptr; i++)
        if (p.ToolBar().GetButtonAt(i)->id == id) return (p.ToolBar().GetButtonAt(i)->style & TBBS_DISABLED) == 0;
      ADD_FAILURE() << "no button " << id;
      return false;
    };
    EXPECT_EQ(enabled(CKerningAssistance::kCmdCheckSecond), c.check);
    EXPECT_EQ(enabled(CKerningAssistance::kCmdSave), c.save);
    EXPECT_EQ(enabled(CKerningAssistance::kCmdOverlap), c.overlap);
    EXPECT_TRUE(enabled(CKerningAssistance::kCmdOpen));
    EXPECT_EQ(p.kerningText.empty(), !c.classes);
    // Every row of the first list is ticked (only _f is): Check All first
    // is on only while a row is unticked.
    EXPECT_EQ(enabled(CKerningAssistance::kCmdCheckFirst), c.classes);
    p.DestroyWindow();
    panel.reset();
  }
}

TEST(ClassRows, BackgroundFollowsTheMarks) {
  struct Case {
    uint16_t marks;
    COLORREF back;
  } cases[] = {{0, CLR_DEFAULT}, {1, GetSysColor(COLOR_INFOBK)}, {2, RGB(255, 128, 128)}, {3, RGB(255, 128, 128)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.marks);
    EXPECT_EQ(ClassRowBackground(c.marks), c.back);
  }
}

TEST_F(KerningAssistance, StripShowsTheKeyPairThenMemberPairsBothWays) {
  CKerningAssistance& p = Open(0);
  Click(p.SecondList(), 1);  // _A against _V
  for (int32_t i = 0; i < p.FirstList().GetItemCount(); i++)
    if (p.FirstList().GetItemData(i) == 0) p.FirstList().SetCheck(i, TRUE);
  for (int32_t i = 0; i < p.SecondList().GetItemCount(); i++)
    if (p.SecondList().GetItemData(i) == 1) p.SecondList().SetCheck(i, TRUE);
  CKerningClassPreview& strip = p.Preview();
  strip.MoveWindow(0, 0, 200, 90);
  strip.Invalidate(TRUE);
  host_test::RunUntilIdle();
  EXPECT_TRUE(host_test::MatchesGolden(strip.GetSafeHwnd(), Golden("kerning_strip_ltr")));
  p.SendMessage(WM_COMMAND, CKerningAssistance::kCmdRightToLeft, 0);
  EXPECT_TRUE(strip.rightToLeft);
  host_test::RunUntilIdle();
  EXPECT_TRUE(host_test::MatchesGolden(strip.GetSafeHwnd(), Golden("kerning_strip_rtl")));
  // Dragging right to left stays between 0 and the extent.
  ASSERT_GT(strip.extent, 0);
  strip.BeginDrag(100);
  strip.DragTo(60);
  EXPECT_EQ(strip.scroll, 0);
  strip.DragTo(100 + strip.extent + 50);
  EXPECT_EQ(strip.scroll, strip.extent);
  strip.EndDrag();
}

}  // namespace
