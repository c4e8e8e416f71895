// The start-up dialogs: Reset Workspace's answer for each choice and its
// list of workspaces, and the old-runtime warning's fixed links and its
// "do not show again" box.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host/controls.h"
#include "platform/host/modal_script.h"
#include "tests/ui/ui_dialogs.h"
#include "ui/startup_dialogs.h"

namespace {

class StartupDialogs : public ui_test::UiDialogTest {};

TEST_F(StartupDialogs, ResetWorkspaceAnswersTheChoice) {
  const std::vector<std::string> workspaces{"Design.Wide.xml", "Alpha", "Kerning.xml"};
  struct Case {
    const char* name;
    int32_t radio;        // the radio button clicked, 0 none
    const char* chosen;   // the list row selected, null none
    int32_t result;
  };
  // A workspace answer is 2 plus the name's index in m_workspaces, not its row in the sorted list.
  // 'Design.Wide' is list row 1 but vector index 0, giving 2. 'Kerning' is index 2, giving 4.
  const Case cases[] = {
      {"layout only", 0, nullptr, 0},
      {"the customisation to its defaults", 1474, nullptr, 1},
      {"a workspace", 1475, "Design.Wide", 2 + 0},
      {"another workspace", 1475, "Kerning", 2 + 2},
      {"the workspace choice without a workspace is layout only", 1475, nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh dialog is built for each case, so no choice from an earlier case carries over.
    CResetUIDlg dialog;
    dialog.m_workspaces = &workspaces;
    ASSERT_TRUE(dialog.Create(CResetUIDlg::kTemplate));
    auto* list = dialog.Control<CListBox>(1722);
    std::vector<std::string> rows(size_t(list->GetCount()));
    for (size_t i = 0; i < rows.size(); i++) list->GetText(int32_t(i), &rows[i]);
    EXPECT_EQ(rows, (std::vector<std::string>{"Alpha", "Design.Wide", "Kerning"})) << "cut at the last '.', sorted";
    EXPECT_FALSE(::IsWindowEnabled(list->GetSafeHwnd())) << "disabled until the third choice";
    // The radio is set through its answer value, as a click would set it. Only 1475 enables the
    // list.
    if (c.radio != 0) ASSERT_TRUE(dialog.Control<CButton>(c.radio)->SetAnswerValue("1"));
    EXPECT_EQ(::IsWindowEnabled(list->GetSafeHwnd()) != 0, c.radio == 1475);
    // The row is chosen by its shown text, the name already cut at its last '.'.
    if (c.chosen != nullptr) ASSERT_TRUE(list->SetAnswerValue(c.chosen));
    dialog.Control<CButton>(IDOK)->Click();
    EXPECT_EQ(dialog.m_result, c.result);
  }
}

// Both link targets must pass LinkTargetAllowed. The first link is drawn in dark blue, RGB(0, 0,
// 128), and the note in mid grey.
TEST_F(StartupDialogs, OldRuntimeWarningLinksToFixedAddressesAndReadsItsBox) {
  CPythonWarningDlg dialog;
  ASSERT_TRUE(dialog.Create(CPythonWarningDlg::kTemplate));
  EXPECT_EQ(dialog.m_firstLink.Url(), "https://www.python.org/downloads/");
  EXPECT_EQ(dialog.m_secondLink.Url(), "https://www.activestate.com/products/python/");
  EXPECT_TRUE(LinkTargetAllowed(dialog.m_firstLink.Url()));
  EXPECT_TRUE(LinkTargetAllowed(dialog.m_secondLink.Url()));
  EXPECT_EQ(dialog.m_firstLink.TextColor(), RGB(0, 0, 128));
  EXPECT_EQ(dialog.m_note.TextColor(), RGB(128, 128, 128));
  // Ticking box 1472 before OK stores 1 in m_dontShowAgain.
  ASSERT_TRUE(dialog.Control<CButton>(1472)->SetAnswerValue("1"));
  dialog.Control<CButton>(IDOK)->Click();
  EXPECT_EQ(dialog.m_dontShowAgain, 1);
}

}  // namespace
