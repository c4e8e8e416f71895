// Copy Metrics, driven headless: the candidates listed, the check states
// and the buttons they enable, the option box, and what OK answers.
#include "dialogs/copy_metrics_dlg.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "platform/core/window.h"
#include "platform/host/controls.h"
#include "platform/host/modal_script.h"
#include "tests/support_host/host_harness.h"

namespace {

// The dialog with steps run after it opened, and what it showed then.
class SteppedDlg : public CCopyMetricsDlg {
 public:
  using CCopyMetricsDlg::CCopyMetricsDlg;
  // Runs once the dialog has initialised, before Look takes its snapshot.
  std::function<void(SteppedDlg&)> steps;
  // One entry per list row: the row's text followed by " [x]" or " [ ]" for its check state.
  std::vector<std::string> rows;
  bool optionVisible = false;
  bool checkAllEnabled = false;
  bool uncheckAllEnabled = false;
  GLYPH* sampleGlyph = nullptr;

  // Sends the same BN_CLICKED command a real button press sends, with the button's window in
  // lparam, so the dialog's own command handler runs.
  void Click(int32_t id) {
    ::SendMessage(GetSafeHwnd(), WM_COMMAND, WPARAM((BN_CLICKED << 16) | id), LPARAM(GetDlgItem(id)->GetSafeHwnd()));
  }
  // SetCheck alone notifies nobody. The CLBN_CHKCHANGE command that follows is what lets the
  // dialog update its buttons and its result.
  void Tick(int32_t row, int32_t check) {
    Control<CListBox>(kList)->SetCheck(row, check);
    ::SendMessage(GetSafeHwnd(), WM_COMMAND, WPARAM((CLBN_CHKCHANGE << 16) | kList),
                  LPARAM(GetDlgItem(kList)->GetSafeHwnd()));
  }
  // Records what the dialog shows while its window still exists. After DoModal returns, only these
  // fields and the dialog's answers are left to check.
  void Look() {
    rows.clear();
    const auto* list = Control<CListBox>(kList);
    for (int32_t i = 0; i < list->GetCount(); i++) {
      std::string t;
      list->GetText(i, &t);
      rows.push_back(t + (list->GetCheck(i) ? " [x]" : " [ ]"));
    }
    // The dialog itself is not shown yet: the box's own style tells.
    optionVisible = (GetWindowStyle(GetDlgItem(kOption)->GetSafeHwnd()) & WS_VISIBLE) != 0;
    checkAllEnabled = IsWindowEnabled(GetDlgItem(kCheckAll)->GetSafeHwnd());
    uncheckAllEnabled = IsWindowEnabled(GetDlgItem(kUncheckAll)->GetSafeHwnd());
    sampleGlyph = Sample().glyph;
  }

 protected:
  // The steps run before Look, so the snapshot shows the state after the steps, not the state the
  // dialog opened with.
  BOOL OnInitDialog() override {
    BOOL r = CCopyMetricsDlg::OnInitDialog();
    if (steps) steps(*this);
    Look();
    return r;
  }
};

class CopyMetrics : public host_test::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    // Glyph 0 is A and glyphs 1 to 3 are its accented forms; the candidates are those three
    // indices.
    for (const char* n : {"A", "Aacute", "Agrave", "Adieresis"}) {
      GLYPH* g = new GLYPH(1);
      g->SetName(n, 0);
      g->advance[0] = SHORTPOINT(600, 0);
      font.glyphs->Append(&g, 1);
    }
    for (int32_t i : {1, 2, 3}) candidates.Append(&i, 1);
  }
  void TearDown() override {
    ClearModalRequests();
    HostTest::TearDown();
  }
  // Connects the font and the candidates and scripts the answer, plus any control values. It then
  // copies the dialog's result into a vector, which is empty when nothing was returned.
  std::vector<int32_t> Run(SteppedDlg& dialog, int32_t answer = IDOK,
                           std::vector<std::pair<int32_t, std::string>> values = {}) {
    dialog.font = &font;
    dialog.candidates = &candidates;
    host_test::AnswerDialog(CCopyMetricsDlg::kTemplate, answer, values);
    EXPECT_EQ(dialog.DoModal(), answer);
    return std::vector<int32_t>(dialog.result.data, dialog.result.data + dialog.result.count);
  }
  FONT font{0};
  EXARRAY<int32_t> candidates;
};

TEST_F(CopyMetrics, ListsTheCandidatesTicked) {
  SteppedDlg dialog;
  dialog.prompt = "You may copy metrics of the glyph A to the following composites:";
  dialog.optionText = "Copy only sidebearings";
  EXPECT_EQ(Run(dialog), (std::vector<int32_t>{1, 2, 3}));
  // Each row's text starts with a space as listed, and every candidate starts ticked.
  EXPECT_EQ(dialog.rows, (std::vector<std::string>{" Aacute [x]", " Agrave [x]", " Adieresis [x]"}));
  EXPECT_TRUE(dialog.optionVisible);
  // With every row ticked there is nothing left for Check All to do, so only Uncheck All is
  // enabled.
  EXPECT_FALSE(dialog.checkAllEnabled);
  EXPECT_TRUE(dialog.uncheckAllEnabled);
  EXPECT_EQ(dialog.sampleGlyph, font.GetGlyph(1));  // the first row is selected and shown
  EXPECT_EQ(dialog.option, 0);
}

TEST_F(CopyMetrics, CheckStates) {
  struct Case {
    const char* name;
    std::function<void(SteppedDlg&)> steps;
    bool checkAll, uncheckAll;
    std::vector<int32_t> result;
  };
  // Check All is enabled when any row is unticked, and Uncheck All when any row is ticked. The
  // result holds the ticked candidates in list order; for example, unticking row 1 leaves {1, 3}.
  const Case cases[] = {
      {"all ticked", nullptr, false, true, {1, 2, 3}},
      {"one unticked", [](SteppedDlg& d) { d.Tick(1, 0); }, true, true, {1, 3}},
      {"Uncheck All", [](SteppedDlg& d) { d.Click(CCopyMetricsDlg::kUncheckAll); }, true, false, {}},
      {"every row unticked by hand",
       [](SteppedDlg& d) {
         for (int32_t r = 0; r < 3; r++) d.Tick(r, 0);
       },
       true, false, {}},
      {"Check All after Uncheck All",
       [](SteppedDlg& d) {
         d.Click(CCopyMetricsDlg::kUncheckAll);
         d.Click(CCopyMetricsDlg::kCheckAll);
       },
       false, true, {1, 2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SteppedDlg dialog;
    dialog.optionText = "Copy only sidebearings";
    dialog.steps = c.steps;
    EXPECT_EQ(Run(dialog), c.result);
    EXPECT_EQ(dialog.checkAllEnabled, c.checkAll);
    EXPECT_EQ(dialog.uncheckAllEnabled, c.uncheckAll);
  }
}

// Without optionText the option box is hidden, and the option keeps its initial 0.
TEST_F(CopyMetrics, WithoutOptionTextTheBoxIsGone) {
  SteppedDlg dialog;
  Run(dialog);
  EXPECT_FALSE(dialog.optionVisible);
  EXPECT_EQ(dialog.option, 0);
}

TEST_F(CopyMetrics, OptionAnsweredAndMissingGlyphsLeftOut) {
  // Index -1 and index 17 lie outside the font's four glyphs. They are neither listed nor
  // returned.
  const int32_t missing[] = {-1, 17};
  for (int32_t m : missing) candidates.Append(&m, 1);
  SteppedDlg dialog;
  dialog.optionText = "Copy only sidebearings";
  // The scripted value "1" for the option box is what makes the option 1 after OK.
  EXPECT_EQ(Run(dialog, IDOK, {{CCopyMetricsDlg::kOption, "1"}}), (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(dialog.rows.size(), 3u);
  EXPECT_EQ(dialog.option, 1);
}

// Cancel returns no candidates, even though every row was ticked.
TEST_F(CopyMetrics, CancelAnswersNothing) {
  SteppedDlg dialog;
  EXPECT_EQ(Run(dialog, IDCANCEL), std::vector<int32_t>{});
}

}  // namespace
