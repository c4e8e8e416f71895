// Assign Mask and Assign Master, driven headless over a main window that
// answers for four open fonts: the list (sorted, each entry its own font,
// a nameless font marked), the rows of the chosen font, "Assign all
// masters" and the rows it disables, the master list, and the answers.
#include "dialogs/assign_font_dlg.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/base/strings.h"
#include "model/font/font.h"
#include "model/font/mm_design_space.h"
#include "platform/core/messages.h"
#include "platform/core/window.h"
#include "platform/host/controls.h"
#include "platform/host/modal_script.h"
#include "tests/model/font/font_measure_fixture.h"
#include "tests/support/options_guard.h"
#include "tests/support_host/host_harness.h"
#include "ui/font_preview.h"

namespace {

// Stands in for the main window that the dialogs query. A QVFRAME_QUERY with kQueryFontCount
// answers the vector's size. QVFONT_GET answers the FONT pointer at index wparam. Every other
// message goes to CWnd.
class FontsMain : public CWnd {
 public:
  std::vector<FONT*> fonts;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override {
    if (message == QVFRAME_QUERY && wparam == CAssignFontDlg::kQueryFontCount) return LRESULT(fonts.size());
    // An index at or past the end answers 0 instead of reading outside the vector.
    if (message == QVFONT_GET) return wparam < fonts.size() ? LRESULT(fonts[wparam]) : 0;
    return CWnd::WindowProc(message, wparam, lparam);
  }
};

// Wraps a dialog class so a test can act on the dialog while DoModal is running. The helpers read
// and drive its controls directly.
template <class Base>
class Stepped : public Base {
 public:
  using Base::Base;
  // Runs once per dialog, from OnInitDialog, while the dialog is still modal. Results must be
  // copied out through the lambda's captures.
  std::function<void(Stepped&)> steps;
  // Tests only the control's own WS_VISIBLE bit, so a hidden row reads false even when the dialog
  // itself is shown.
  bool Shown(int32_t id) { return (GetWindowStyle(this->GetDlgItem(id)->GetSafeHwnd()) & WS_VISIBLE) != 0; }
  bool Enabled(int32_t id) { return IsWindowEnabled(this->GetDlgItem(id)->GetSafeHwnd()); }
  std::vector<std::string> Entries() {
    std::vector<std::string> out;
    auto* list = this->template Control<CListBox>(CAssignFontDlg::kFonts);
    for (int32_t i = 0; i < list->GetCount(); i++) {
      std::string t;
      list->GetText(i, &t);
      out.push_back(t);
    }
    return out;
  }
  // SetCurSel alone sends no selection notification, so LBN_SELCHANGE is sent by hand. The
  // notification code goes in the high word and the list's id in the low word, as the dialog's
  // WM_COMMAND handler expects.
  void Select(int32_t entry) {
    this->template Control<CListBox>(CAssignFontDlg::kFonts)->SetCurSel(entry);
    ::SendMessage(this->GetSafeHwnd(), WM_COMMAND, WPARAM((LBN_SELCHANGE << 16) | CAssignFontDlg::kFonts),
                  LPARAM(this->GetDlgItem(CAssignFontDlg::kFonts)->GetSafeHwnd()));
  }
  void Click(int32_t id) { this->template Control<CButton>(id)->Click(); }

 protected:
  // The base OnInitDialog runs first so the steps see filled lists and set-up rows; its return
  // value is passed on unchanged.
  BOOL OnInitDialog() override {
    BOOL r = Base::OnInitDialog();
    if (steps) steps(*this);
    return r;
  }
};
using MaskDlg = Stepped<CAssignMaskDlg>;
using MasterDlg = Stepped<CAssignMasterDlg>;

// Four fonts are answered by index in this order: 0 current, 1 other, 2 twin, 3 nameless. The
// tests below show other with two axes, twin and current with one, and nameless with none. Twin's
// map is changed so its first axis ends at 800.
class AssignFont : public host_test::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    options->MMExtrapolation = 0;
    current = measure_test::MakeFont(2);
    StrAssign(&current->info.font_name, "Current");
    other = measure_test::MakeFont(4);
    StrAssign(&other->info.full_name, "Other");
    twin = measure_test::MakeFont(2);
    StrAssign(&twin->info.family_name, "Other");
    twin->design_space->design_map[0][1] = {800.0, 1.0};
    nameless = measure_test::MakeFont(1);
    main.fonts = {current.get(), other.get(), twin.get(), nameless.get()};
    host_test::CreateShown(main, RECT{0, 0, 100, 100});
    SetMainWindow(main.GetSafeHwnd());
    // These checkbox values are static and outlive each dialog, as the mask test shows, so they
    // are cleared here to keep each test independent.
    CAssignMaskDlg::assignAllMasters = CAssignMaskDlg::createNewGlyphs = CAssignMaskDlg::selectedOnly = 0;
  }
  void TearDown() override {
    SetMainWindow(nullptr);
    main.DestroyWindow();
    ClearModalRequests();
    HostTest::TearDown();
  }
  template <class D>
  int32_t Run(D& dialog, int32_t answer = IDOK, std::vector<std::pair<int32_t, std::string>> values = {}) {
    dialog.SetFont(current.get());
    host_test::AnswerDialog(D::kTemplate, answer, values);
    return int32_t(dialog.DoModal());
  }
  OptionsGuard options;
  std::unique_ptr<FONT> current, other, twin, nameless;
  FontsMain main;
};

TEST_F(AssignFont, ListsEveryOpenFontUnderItsOwnEntry) {
  MaskDlg dialog;
  std::vector<std::string> entries;
  std::vector<int32_t> chosen;
  bool rowsHidden = false;
  dialog.steps = [&](MaskDlg& d) {
    entries = d.Entries();
    // The first entry is the nameless font: no rows.
    rowsHidden = !d.Shown(CDesignRows::kBars[0]);
    // Each entry's font is recorded by selecting it in turn, because two entries show the same
    // text "Other".
    for (int32_t e = 0; e < 4; e++) {
      d.Select(e);
      chosen.push_back(d.chosenFont);
    }
  };
  ASSERT_EQ(Run(dialog), IDOK);
  EXPECT_EQ(entries, (std::vector<std::string>{"<problem with this font>", "Current", "Other", "Other"}));
  EXPECT_TRUE(rowsHidden);
  // The nameless font sits at index 3 in main.fonts but sorts first under its marker text.
  EXPECT_EQ(chosen[0], 3);
  EXPECT_EQ(chosen[1], 0);
  // The two "Other" entries keep their own fonts.
  EXPECT_NE(chosen[2], chosen[3]);
  EXPECT_TRUE((chosen[2] == 1 && chosen[3] == 2) || (chosen[2] == 2 && chosen[3] == 1));
}

TEST_F(AssignFont, AssignAllMastersAndTheRows) {
  struct Case {
    const char* what;
    FONT* font;
    bool allChecked;
    bool available, rowsShown, rowsEnabled;
    int32_t rows;
  };
  // Each case selects one font and reads the "Assign all masters" box, the first row's bar and
  // field, and the row count.
  const Case cases[] = {
      {"two axes against one: not available", other.get(), true, false, true, true, 2},
      {"as many axes, unchecked", twin.get(), false, true, true, true, 1},
      {"as many axes, checked: rows shown disabled", twin.get(), true, true, true, false, 1},
      {"no axes: available, no rows", nameless.get(), true, true, false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CAssignMaskDlg::assignAllMasters = c.allChecked ? 1 : 0;
    MaskDlg dialog;
    bool available = false, shown = false, enabled = false;
    int32_t rows = -1;
    FONT* wanted = c.font;
    dialog.steps = [&](MaskDlg& d) {
      for (int32_t e = 0; e < 4; e++) {
        d.Select(e);
        // The loop stops on the wanted font rather than a fixed entry, since the order between the
        // two "Other" entries is not fixed.
        if (d.ChosenFont() == wanted) break;
      }
      available = d.Enabled(CAssignMaskDlg::kAllMasters);
      shown = d.Shown(CDesignRows::kBars[0]);
      enabled = d.Enabled(CDesignRows::kFields[0]);
      rows = d.Rows().rows;
    };
    ASSERT_EQ(Run(dialog, IDCANCEL), IDCANCEL);
    EXPECT_EQ(available, c.available);
    EXPECT_EQ(shown, c.rowsShown);
    EXPECT_EQ(enabled, c.rowsEnabled);
    EXPECT_EQ(rows, c.rows);
  }
}

TEST_F(AssignFont, MaskAnswersAndKeepsItsChecksForTheRun) {
  MaskDlg dialog;
  dialog.fromFontWindow = 1;
  bool selectedOnlyBefore = false, selectedOnlyAfter = true;
  const FONT* wanted = twin.get();
  dialog.steps = [&](MaskDlg& d) {
    for (int32_t e = 0; e < 4; e++) {
      d.Select(e);
      if (d.ChosenFont() == wanted) break;
    }
    selectedOnlyBefore = d.Enabled(CAssignMaskDlg::kSelectedOnly);
    // Checking "Create new" disables "Selected only", read once before and once after the click.
    d.Click(CAssignMaskDlg::kCreateNew);
    selectedOnlyAfter = d.Enabled(CAssignMaskDlg::kSelectedOnly);
    d.GetDlgItem(CDesignRows::kFields[0])->SetWindowText("600");
  };
  ASSERT_EQ(Run(dialog), IDOK);
  EXPECT_TRUE(selectedOnlyBefore);
  EXPECT_FALSE(selectedOnlyAfter);
  // Index 2 in main.fonts is twin, whose map the 600 below is measured against.
  EXPECT_EQ(dialog.chosenFont, 2);
  // 600 on a map 0..800: three quarters.
  EXPECT_DOUBLE_EQ(dialog.designVector.x[1], 0.75);
  EXPECT_EQ(CAssignMaskDlg::createNewGlyphs, 1);
  // The next use starts with the box as it was left.
  MaskDlg again;
  int32_t checked = 0;
  again.steps = [&](MaskDlg& d) { checked = d.template Control<CButton>(CAssignMaskDlg::kCreateNew)->GetCheck(); };
  ASSERT_EQ(Run(again, IDCANCEL), IDCANCEL);
  EXPECT_EQ(checked, 1);
}

TEST_F(AssignFont, MasterList) {
  MasterDlg dialog;
  bool enabled = false;
  dialog.steps = [&](MasterDlg& d) { enabled = d.Enabled(CAssignMasterDlg::kMaster); };
  // The scripted text "Wt1 " selects master 1 in the combo.
  ASSERT_EQ(Run(dialog, IDOK, {{CAssignMasterDlg::kMaster, "Wt1 "}}), IDOK);
  EXPECT_TRUE(enabled);
  EXPECT_EQ(dialog.master, 1);
  EXPECT_EQ(CAssignMasterDlg::noInterpolateCompatible, 1);

  // Run hands this one-master font to the dialog through SetFont, which disables the master list
  // and shows a single entry.
  current = measure_test::MakeFont(1);
  MasterDlg single;
  std::string text;
  single.steps = [&](MasterDlg& d) {
    enabled = d.Enabled(CAssignMasterDlg::kMaster);
    auto* box = d.template Control<CComboBox>(CAssignMasterDlg::kMaster);
    box->GetLBText(box->GetCurSel(), &text);
  };
  ASSERT_EQ(Run(single), IDOK);
  EXPECT_FALSE(enabled);
  EXPECT_EQ(text, "Single master");
  EXPECT_EQ(single.master, 0);
}

}  // namespace
