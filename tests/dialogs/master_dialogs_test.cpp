// Mask to Master / Expand Master and Rearrange Masters, driven headless:
// the master list and its preview, the run's check box, the order a drag
// gives, and the master row layout with its guarded scale.
#include "dialogs/master_dialogs.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/font/font.h"
#include "model/font/mm_design_space.h"
#include "platform/host/controls.h"
#include "platform/host/modal_script.h"
#include "tests/model/font/font_measure_fixture.h"
#include "tests/support_host/host_harness.h"
#include "ui/font_preview.h"

namespace {

// Runs the test's steps right after the base dialog's OnInitDialog, so they see the list and
// preview the base class has filled while the dialog is still open; an empty steps runs nothing
// extra.
class SteppedMaskDlg : public CMaskMasterDlg {
 public:
  using CMaskMasterDlg::CMaskMasterDlg;
  std::function<void(SteppedMaskDlg&)> steps;

 protected:
  BOOL OnInitDialog() override {
    // The base runs first because the steps read and change controls it creates; its result is
    // passed back unchanged.
    BOOL r = CMaskMasterDlg::OnInitDialog();
    if (steps) steps(*this);
    return r;
  }
};

// Same pattern as SteppedMaskDlg, for the Rearrange Masters dialog.
class SteppedRearrangeDlg : public CRearrangeMastersDlg {
 public:
  using CRearrangeMastersDlg::CRearrangeMastersDlg;
  std::function<void(SteppedRearrangeDlg&)> steps;

 protected:
  BOOL OnInitDialog() override {
    BOOL r = CRearrangeMastersDlg::OnInitDialog();
    if (steps) steps(*this);
    return r;
  }
};

class MasterDialogs : public host_test::HostTest {
 protected:
  void TearDown() override {
    // Drops the modal requests this test recorded so the next test starts with none.
    ClearModalRequests();
    HostTest::TearDown();
  }
};

TEST_F(MasterDialogs, MaskToMasterChoosesAMasterOverItsPreview) {
  auto font = measure_test::MakeFont(4);
  // noInsertPoints is static and outlives each dialog, so it is cleared before the run and again
  // at the end.
  CMaskMasterDlg::noInsertPoints = 0;
  SteppedMaskDlg dialog(-1);
  // -1 is a sentinel: if the steps never ran, the check against 1.0 fails.
  double shownWeight = -1;
  dialog.steps = [&](SteppedMaskDlg& d) {
    WEIGHTVECTOR w;
    d.Preview()->GetDesignVector(w);
    // At opening the preview's design vector puts the whole weight, 1.0, on master 0.
    EXPECT_EQ(w.x[0], 1.0);
    auto* list = d.Control<CComboBox>(CMaskMasterDlg::kMaster);
    EXPECT_EQ(list->GetCount(), 4);
    // SetCurSel alone sends no notification, so the CBN_SELCHANGE the dialog listens for is sent
    // by hand: notification code in the high word, control id in the low word.
    list->SetCurSel(2);
    ::SendMessage(d.GetSafeHwnd(), WM_COMMAND, WPARAM((CBN_SELCHANGE << 16) | CMaskMasterDlg::kMaster),
                  LPARAM(list->GetSafeHwnd()));
    d.Preview()->GetDesignVector(w);
    // After master 2 is chosen, its weight is read at index 2 and checked after the run; index 0
    // must drop to 0.
    shownWeight = w.x[2];
    EXPECT_EQ(w.x[0], 0.0);
  };
  dialog.SetFont(font.get());
  // The scripted answer closes the dialog with OK and the no-insert box set to "1".
  host_test::AnswerDialog(CMaskMasterDlg::kMaskToMaster, IDOK, {{CMaskMasterDlg::kNoInsert, "1"}});
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(shownWeight, 1.0);
  EXPECT_EQ(dialog.master, 2);
  EXPECT_EQ(CMaskMasterDlg::noInsertPoints, 1);
  // Kept for the next use.
  SteppedMaskDlg again(CMaskMasterDlg::kMaskToMaster);
  // Starts at 0 so that only a box shown checked makes the check below pass.
  int32_t checked = 0;
  // Reads the box at opening, before the Cancel answer closes the dialog.
  again.steps = [&](SteppedMaskDlg& d) { checked = d.Control<CButton>(CMaskMasterDlg::kNoInsert)->GetCheck(); };
  again.SetFont(font.get());
  host_test::AnswerDialog(CMaskMasterDlg::kMaskToMaster, IDCANCEL);
  ASSERT_EQ(again.DoModal(), IDCANCEL);
  // The box shows the value the first run stored in the static field.
  EXPECT_EQ(checked, 1);
  CMaskMasterDlg::noInsertPoints = 0;
}

TEST_F(MasterDialogs, SingleMasterFontShowsSingleMasterDisabled) {
  for (int32_t templateId : {int32_t(CMaskMasterDlg::kMaskToMaster), int32_t(CMaskMasterDlg::kExpandMaster)}) {
    SCOPED_TRACE(templateId);
    // A font of one master gives the combo box a single entry.
    auto font = measure_test::MakeFont(1);
    SteppedMaskDlg dialog(templateId);
    std::string text;
    bool enabled = true;
    dialog.steps = [&](SteppedMaskDlg& d) {
      auto* list = d.Control<CComboBox>(CMaskMasterDlg::kMaster);
      // Text of the current entry, read at opening.
      list->GetLBText(list->GetCurSel(), &text);
      enabled = IsWindowEnabled(list->GetSafeHwnd());
    };
    dialog.SetFont(font.get());
    host_test::AnswerDialog(UINT(templateId), IDOK);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(text, "Single master");
    EXPECT_FALSE(enabled);
    // With one master the result is always master 0.
    EXPECT_EQ(dialog.master, 0);
  }
}

TEST_F(MasterDialogs, RearrangeMastersAnswersTheNewOrder) {
  auto font = measure_test::MakeFont(4);
  // First run: opened and closed with OK and no drag.
  SteppedRearrangeDlg untouched;
  untouched.SetFont(font.get());
  host_test::AnswerDialog(CRearrangeMastersDlg::kTemplate, IDOK);
  ASSERT_EQ(untouched.DoModal(), IDOK);
  EXPECT_EQ(untouched.OrderCount(), 4);
  // Without a drag the order reports no change.
  EXPECT_FALSE(untouched.Reordered());

  // A drag needs the rows on the screen: the dialog shown modeless.
  CRearrangeMastersDlg dialog;
  dialog.SetFont(font.get());
  // Create shows the dialog modeless, so the test can drive the drag and still read the order
  // afterwards.
  ASSERT_TRUE(dialog.Create(CRearrangeMastersDlg::kTemplate, nullptr));
  dialog.ShowWindow(SW_SHOW);
  // Handles pending messages so the rows have their on-screen rectangles before GetItemRect is
  // called.
  host_test::RunUntilIdle();
  CMasterListCtrl& list = dialog.List();
  RECT r;
  list.GetItemRect(3, &r, LVIR_BOUNDS);
  // Picks up row 3 at a point 20 pixels in from the row's left edge and 10 above its vertical
  // middle.
  list.BeginRowDrag(3, POINT{r.left + 20, (r.top + r.bottom) / 2 - 10});
  list.GetItemRect(0, &r, LVIR_BOUNDS);
  // The drop point sits in row 0 at the same offset; the move and the release both use it.
  const POINT top{r.left + 20, (r.top + r.bottom) / 2 - 10};
  list.RowDragMove(top);
  list.RowDragEnd(top);
  ::SendMessage(dialog.GetSafeHwnd(), WM_COMMAND, WPARAM(IDOK), LPARAM(dialog.GetDlgItem(IDOK)->GetSafeHwnd()));
  EXPECT_TRUE(dialog.Reordered());
  // Row 3 dropped on top moves to the front and the others shift down by one: {3, 0, 1, 2}.
  EXPECT_EQ(std::vector<int32_t>(dialog.order, dialog.order + 4), (std::vector<int32_t>{3, 0, 1, 2}));
  // Destroyed only if the window still exists after OK.
  if (dialog.IsCreated()) dialog.DestroyWindow();
}

TEST(MasterRowLayout, HeightAndScale) {
  // Row heights for the arguments 96 and 120 are 50 and 62.
  EXPECT_EQ(MASTER_ROW_LAYOUT::RowHeight(96), 50);
  EXPECT_EQ(MASTER_ROW_LAYOUT::RowHeight(120), 62);
  struct Case {
    int32_t upm, ascender, descender;
    double scale;
  };
  // Each expected scale is built as 40 × 1000 / (upm × (ascender − descender)), e.g. 40000 / (1000
  // × 1400) ≈ 0.0286 and 40000 / (2048 × 1000) ≈ 0.0195. A zero band (500 − 500) or a zero upm
  // must give 0 and must not divide.
  const Case cases[] = {
      {1000, 1000, -400, 40.0 * 1000 / (1000.0 * 1400)},
      {2048, 800, -200, 40.0 * 1000 / (2048.0 * 1000)},
      {1000, 500, 500, 0.0},  // an empty band draws nothing, never divides by 0
      {0, 1000, -400, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.upm);
    // The row arguments 50 and 10 stay the same for every case; only the font metrics vary.
    EXPECT_DOUBLE_EQ(MASTER_ROW_LAYOUT::Scale(50, 10, c.upm, c.ascender, c.descender), c.scale);
  }
}

}  // namespace
