// Define New Axis, Modify Axis Names and Remove Axis, driven headless:
// the names offered and proposed, the enabling of OK, renaming in a
// working copy, and the position chosen on the axis to remove.
#include "dialogs/axis_dialogs.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/font/font.h"
#include "model/font/mm_design_space.h"
#include "platform/core/window.h"
#include "platform/host/controls.h"
#include "platform/host/modal_script.h"
#include "tests/model/font/font_measure_fixture.h"
#include "tests/support_host/host_harness.h"

namespace {

// A dialog with steps run once it is open.
template <class Base>
class Stepped : public Base {
 public:
  using Base::Base;
  // Run by OnInitDialog after the base dialog has set up its controls.
  std::function<void(Stepped&)> steps;

  // Builds WM_COMMAND the way a control sends it: the notification code in the high word of
  // wparam, the control id in the low word, and the control's handle in lparam; the id must name
  // an existing control, because GetDlgItem(id) is dereferenced.
  void Command(int32_t id, int32_t code) {
    ::SendMessage(this->GetSafeHwnd(), WM_COMMAND, WPARAM((code << 16) | id),
                  LPARAM(this->GetDlgItem(id)->GetSafeHwnd()));
  }
  // The text is set before the notification is sent, so the dialog's handler reads the new value.
  void SetText(int32_t id, const char* text, int32_t code) {
    this->GetDlgItem(id)->SetWindowText(text);
    Command(id, code);
  }
  bool Enabled(int32_t id) { return IsWindowEnabled(this->GetDlgItem(id)->GetSafeHwnd()); }
  std::string Text(int32_t id) { return this->GetDlgItem(id)->GetWindowText(); }
  // Returns the combo box's entries in index order.
  std::vector<std::string> ComboItems(int32_t id) {
    std::vector<std::string> out;
    // "this->template" is required because Control is a member template of a dependent base class.
    auto* box = this->template Control<CComboBox>(id);
    for (int32_t i = 0; i < box->GetCount(); i++) {
      std::string t;
      box->GetLBText(i, &t);
      out.push_back(t);
    }
    return out;
  }

 protected:
  BOOL OnInitDialog() override {
    BOOL r = Base::OnInitDialog();
    if (steps) steps(*this);
    return r;
  }
};

class AxisDialogs : public host_test::HostTest {
 protected:
  void TearDown() override {
    ClearModalRequests();
    HostTest::TearDown();
  }
  // Gives the dialog its font, queues the button that ends it together with any field values the
  // script fills in before closing, then runs it modally; values defaults to none.
  template <class D>
  int32_t Run(D& dialog, FONT* font, int32_t answer, std::vector<std::pair<int32_t, std::string>> values = {}) {
    dialog.SetFont(font);
    host_test::AnswerDialog(D::kTemplate, answer, values);
    return int32_t(dialog.DoModal());
  }
};

using AddDlg = Stepped<CAddAxisDlg>;
using EditDlg = Stepped<CEditAxisDlg>;
using RemoveDlg = Stepped<CRemoveAxisDlg>;

// A font lacks more axes the fewer masters it has: with 1 master all four names are offered, with
// 2 Weight is gone, with 4 Width is gone as well; the first name offered is proposed with its
// short name and type, and convertHints starts at 1.
TEST_F(AxisDialogs, DefineNewAxisOffersTheNamesTheFontLacks) {
  struct Case {
    int32_t masters;
    std::vector<std::string> offered;
    const char* fullName;
    const char* shortName;
    const char* type;
  };
  const Case cases[] = {
      {1, {"Weight", "Width", "OpticalSize", "Serif"}, "Weight", "Wt", "Weight"},
      {2, {"Width", "OpticalSize", "Serif"}, "Width", "Wd", "Width"},
      {4, {"OpticalSize", "Serif"}, "OpticalSize", "Op", "OpticalSize"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.masters);
    auto font = measure_test::MakeFont(c.masters);
    AddDlg dialog;
    std::vector<std::string> offered;
    dialog.steps = [&](AddDlg& d) { offered = d.ComboItems(CAddAxisDlg::kFullName); };
    ASSERT_EQ(Run(dialog, font.get(), IDOK), IDOK);
    EXPECT_EQ(offered, c.offered);
    EXPECT_EQ(dialog.fullName, c.fullName);
    EXPECT_EQ(dialog.shortName, c.shortName);
    EXPECT_EQ(dialog.type, c.type);
    // Every case leaves convertHints at 1, because no case changes it.
    EXPECT_EQ(dialog.convertHints, 1);
  }
}

TEST_F(AxisDialogs, DefineNewAxisTypedNameAndEnabling) {
  auto font = measure_test::MakeFont(1);
  // A full name typed by hand leaves the short name and type as they were.
  AddDlg typed;
  // The typed full name and convert hints "0" are the only values scripted; short name and type
  // stay as proposed for the first name offered, Weight.
  ASSERT_EQ(Run(typed, font.get(), IDOK, {{CAddAxisDlg::kFullName, "Contrast"}, {CAddAxisDlg::kConvertHints, "0"}}),
            IDOK);
  EXPECT_EQ(typed.fullName, "Contrast");
  EXPECT_EQ(typed.shortName, "Wt");
  EXPECT_EQ(typed.type, "Weight");
  EXPECT_EQ(typed.convertHints, 0);

  AddDlg dialog;
  // An empty short name turns OK off; Recalc fills it in again and turns OK back on.
  dialog.steps = [](AddDlg& d) {
    EXPECT_TRUE(d.Enabled(IDOK));
    d.SetText(CAddAxisDlg::kShortName, "", EN_CHANGE);
    EXPECT_FALSE(d.Enabled(IDOK));
    EXPECT_TRUE(d.Enabled(CAddAxisDlg::kRecalcShort));
    // Recalc proposes again from the full name.
    d.Command(CAddAxisDlg::kRecalcShort, BN_CLICKED);
    EXPECT_EQ(d.Text(CAddAxisDlg::kShortName), "Wt");
    EXPECT_TRUE(d.Enabled(IDOK));
    // Choosing another name proposes its short name and type.
    d.template Control<CComboBox>(CAddAxisDlg::kFullName)->SetCurSel(3);
    d.Command(CAddAxisDlg::kFullName, CBN_SELCHANGE);
    EXPECT_EQ(d.Text(CAddAxisDlg::kShortName), "Sr");
  };
  ASSERT_EQ(Run(dialog, font.get(), IDOK), IDOK);
  EXPECT_EQ(dialog.fullName, "Serif");
  EXPECT_EQ(dialog.type, "Serif");
}

TEST_F(AxisDialogs, ModifyAxisNamesRenamesInTheWorkingCopy) {
  // A font of 4 masters, whose axis list holds Weight and Width.
  auto font = measure_test::MakeFont(4);
  EditDlg dialog;
  std::vector<std::string> listAfterSwitch;
  std::string labelAfterSwitch;
  // Edits on the first axis must survive switching to the second: the list shows "Boldness"
  // afterwards.
  dialog.steps = [&](EditDlg& d) {
    EXPECT_EQ(d.Text(CEditAxisDlg::kLabel), "You are modifying axis \"Weight\".");
    d.SetText(CEditAxisDlg::kFullName, "Boldness", EN_CHANGE);
    // The short name is typed with four letters; the check below finds only "Bd" stored, its first
    // two letters.
    d.SetText(CEditAxisDlg::kShortName, "Bdxx", EN_CHANGE);
    d.template Control<CComboBox>(CEditAxisDlg::kAxisList)->SetCurSel(1);
    d.Command(CEditAxisDlg::kAxisList, CBN_SELCHANGE);
    listAfterSwitch = d.ComboItems(CEditAxisDlg::kAxisList);
    labelAfterSwitch = d.Text(CEditAxisDlg::kLabel);
    // Recalc on a name outside the four known ones: its first two letters.
    d.SetText(CEditAxisDlg::kFullName, "Contrast", EN_CHANGE);
    d.Command(CEditAxisDlg::kRecalc, BN_CLICKED);
    EXPECT_EQ(d.Text(CEditAxisDlg::kShortName), "Co");
  };
  // The dialog is cancelled, yet its working copy still holds the edits; only the font is left
  // unchanged, as the checks below confirm.
  ASSERT_EQ(Run(dialog, font.get(), IDCANCEL), IDCANCEL);
  EXPECT_EQ(listAfterSwitch, (std::vector<std::string>{"Boldness", "Width"}));
  EXPECT_EQ(labelAfterSwitch, "You are modifying axis \"Width\".");
  // The working copy has the renamed axis, its two-letter short name and
  // master names made from the short names; the font keeps its own.
  EXPECT_STREQ(dialog.working.axes[0]->name, "Boldness");
  EXPECT_STREQ(dialog.working.axes[0]->short_name, "Bd");
  EXPECT_STREQ(dialog.working.masters[1].name, "Bd1 Wd0 ");
  EXPECT_EQ(dialog.changed, 1);
  EXPECT_STREQ(font->design_space->axes[0]->name, "Weight");
  EXPECT_STREQ(font->design_space->axes[0]->short_name, "Wt");

  // OK with only the short name typed: the other fields stay the axis's.
  EditDlg plain;
  // Only the short name is scripted, so the full name and type stay as they were on the first
  // axis.
  ASSERT_EQ(Run(plain, font.get(), IDOK, {{CEditAxisDlg::kShortName, "Bq"}}), IDOK);
  EXPECT_STREQ(plain.working.axes[0]->name, "Weight");
  EXPECT_STREQ(plain.working.axes[0]->short_name, "Bq");
  EXPECT_STREQ(plain.working.axes[0]->type, "Weight");

  // OK stores the axis shown.
  EditDlg ok;
  ASSERT_EQ(Run(ok, font.get(), IDOK, {{CEditAxisDlg::kShortName, "Bx"}, {CEditAxisDlg::kType, "Serif"}}), IDOK);
  EXPECT_STREQ(ok.working.axes[0]->short_name, "Bx");
  EXPECT_STREQ(ok.working.axes[0]->type, "Serif");
  // A copy keeps short names and types.
  MM_DESIGN_SPACE copy;
  // Checks that the copy keeps the short name and type that OK stored in the working copy.
  CopyDesignSpaceWithNames(copy, ok.working);
  EXPECT_STREQ(copy.axes[0]->short_name, "Bx");
  EXPECT_STREQ(copy.axes[0]->type, "Serif");
}

TEST_F(AxisDialogs, RemoveAxisChoosesAPosition) {
  // The 16-master font's masters label starts with "8 ".
  auto font = measure_test::MakeFont(16);
  // The second axis maps 200 to 0 and 900 to 1, which gives the range 200 to 900 used below.
  font->design_space->design_map[1][0] = {200.0, 0.0};
  font->design_space->design_map[1][1] = {900.0, 1.0};
  RemoveDlg dialog;
  dialog.steps = [](RemoveDlg& d) {
    EXPECT_EQ(d.Text(CRemoveAxisDlg::kMasters).substr(0, 2), "8 ");
    // With no axis selected, OK and the scroll bar start disabled.
    EXPECT_FALSE(d.Enabled(IDOK));
    EXPECT_FALSE(d.Enabled(CRemoveAxisDlg::kBar));
    d.template Control<CListBox>(CRemoveAxisDlg::kAxisList)->SetCurSel(0);
    d.Command(CRemoveAxisDlg::kAxisList, LBN_SELCHANGE);
    EXPECT_TRUE(d.Enabled(IDOK));
    EXPECT_EQ(d.Text(CRemoveAxisDlg::kPosition), "500");
    EXPECT_EQ(d.template Control<CScrollBar>(CRemoveAxisDlg::kBar)->GetScrollPos(), 500);
    EXPECT_EQ(d.Text(CRemoveAxisDlg::kSelected), "You have selected axis \"Weight\" to be removed.");
    // The second axis: 200 to 900, its middle.
    d.template Control<CListBox>(CRemoveAxisDlg::kAxisList)->SetCurSel(1);
    d.Command(CRemoveAxisDlg::kAxisList, LBN_SELCHANGE);
    EXPECT_EQ(d.Text(CRemoveAxisDlg::kStart), "200");
    EXPECT_EQ(d.Text(CRemoveAxisDlg::kEnd), "900");
    // The middle of 200 to 900: (200 + 900) / 2 = 550.
    EXPECT_EQ(d.position, 550);
    struct Case {
      UINT code;
      int32_t expected;
    };
    // From 550, a line step moves 1 (to 549) and a page step moves 5 (to 554); Left and Right jump
    // to 200 and 900, further steps past an end stay clamped there, and SB_ENDSCROLL leaves the
    // position as it is.
    const Case cases[] = {{SB_LINELEFT, 549}, {SB_PAGERIGHT, 554}, {SB_LEFT, 200}, {SB_LINELEFT, 200},
                          {SB_PAGELEFT, 200}, {SB_RIGHT, 900},      {SB_PAGERIGHT, 900}, {SB_LINERIGHT, 900},
                          // The end of a scroll moves nothing.
                          {SB_ENDSCROLL, 900}};
    CWnd* bar = d.GetDlgItem(CRemoveAxisDlg::kBar);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.code);
      ::SendMessage(d.GetSafeHwnd(), WM_HSCROLL, WPARAM(c.code), LPARAM(bar->GetSafeHwnd()));
      EXPECT_EQ(d.position, c.expected);
      EXPECT_EQ(d.Text(CRemoveAxisDlg::kPosition), std::to_string(c.expected));
    }
    // Typed past the end: the bar goes to the end.
    d.SetText(CRemoveAxisDlg::kPosition, "5000", EN_CHANGE);
    EXPECT_EQ(d.template Control<CScrollBar>(CRemoveAxisDlg::kBar)->GetScrollPos(), 900);
    d.SetText(CRemoveAxisDlg::kPosition, "375", EN_CHANGE);
  };
  ASSERT_EQ(Run(dialog, font.get(), IDOK), IDOK);
  EXPECT_EQ(dialog.GetAxis(), 1);
  EXPECT_EQ(dialog.position, 375);
  // (375 - 200) / (900 - 200) = 175 / 700 = 0.25.
  EXPECT_DOUBLE_EQ(dialog.GetNormalizedPosition(), 0.25);

  RemoveDlg none;
  // Without a font and after Cancel, no axis is chosen (-1) and the normalized position is 0.
  ASSERT_EQ(Run(none, nullptr, IDCANCEL), IDCANCEL);
  EXPECT_EQ(none.GetAxis(), -1);
  EXPECT_EQ(none.GetNormalizedPosition(), 0);
}

}  // namespace
