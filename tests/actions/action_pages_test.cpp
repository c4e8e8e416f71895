// The geometric actions' pages as windows: shown by their actions, what
// they tell the host, their enabling rules and the values read back.
#include <QtCore/Qt>
#include <string>

#include <gtest/gtest.h>

#include "actions/core/action_base.h"
#include "actions/geometric/geometric_actions.h"
#include "actions/pages/action_pages.h"
#include "platform/core/messages.h"
#include "platform/host/controls.h"
#include "tests/support_host/host_harness.h"

using namespace host_test;

namespace {

class ActionPages : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    InstallActionPages();
    CreateShown(host, RECT{0, 0, 500, 300});
  }
  void TearDown() override {
    SetActionPageFactory(nullptr);
    host.DestroyWindow();
    HostTest::TearDown();
  }
  // The page's window (the action's page is a CWnd of its own).
  CWnd* PageWindow(ACTION_BASE& action) { return dynamic_cast<CWnd*>(action.page.get()); }
  HWND Item(ACTION_BASE& action, int32_t id) { return PageWindow(action)->GetDlgItem(id)->GetSafeHwnd(); }
  std::vector<WPARAM> Notices() {
    std::vector<WPARAM> out;
    for (const auto& e : host.LogOf(QVFRAME_NOTIFY)) out.push_back(e.wparam);
    return out;
  }
  LoggedWindow host;
};

TEST_F(ActionPages, ShowFillsThePageAndHideReadsItBackWithinLimits) {
  auto shift = CreateAction(kActionShift, &host);
  shift->ParseParams("12 -3 1");
  shift->ShowPage();
  ASSERT_NE(shift->page, nullptr);
  CWnd* page = PageWindow(*shift);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->GetParent(), &host);
  EXPECT_EQ(page->GetDlgItem(1434)->GetWindowText(), "12");
  EXPECT_EQ(page->GetDlgItem(1435)->GetWindowText(), "-3");
  page->GetDlgItem(1434)->SetWindowText("20000");
  page->GetDlgItem(1435)->SetWindowText("2*5");
  std::string line;
  shift->Describe(line);
  EXPECT_EQ(line, "Shift (16000, 10) M");
  shift->HidePage();
  EXPECT_EQ(shift->page, nullptr);
  EXPECT_EQ(shift->FormatParams(), "16000 10 1");
  // Each action without a page class shows nothing.
  auto bold = CreateAction(kActionBold, &host);
  bold->ShowPage();
  EXPECT_EQ(bold->page, nullptr);
}

TEST_F(ActionPages, CommitsOnLeavingAnEditOnClicksAndOnEnterAndDropsOnEscape) {
  auto shift = CreateAction(kActionShift, &host);
  shift->ShowPage();
  ASSERT_NE(shift->page, nullptr);
  const HWND dx = Item(*shift, 1434);
  ::SetFocus(dx);
  RunUntilIdle();
  host.ClearLog();
  TypeInto(dx, "5");
  RunUntilIdle();
  EXPECT_TRUE(Notices().empty());  // typing alone commits nothing
  ::SetFocus(Item(*shift, 1435));
  RunUntilIdle();
  EXPECT_EQ(Notices(), std::vector<WPARAM>{1});
  host.ClearLog();
  static_cast<CButton*>(PageWindow(*shift)->GetDlgItem(1836))->Click();
  RunUntilIdle();
  EXPECT_EQ(Notices(), std::vector<WPARAM>{1});
  host.ClearLog();
  KeyOnFace(Item(*shift, 1435), Qt::Key_Return);
  RunUntilIdle();
  KeyOnFace(Item(*shift, 1435), Qt::Key_Escape);
  RunUntilIdle();
  EXPECT_EQ(Notices(), (std::vector<WPARAM>{1, 0}));
  EXPECT_NE(shift->page, nullptr);  // the page stays
  shift->HidePage();
  EXPECT_EQ(shift->FormatParams(), "5 0 1");
}

TEST_F(ActionPages, ProportionalScaleCopiesTheHorizontalFieldWithAPoint) {
  auto scale = CreateAction(kActionScale, &host);
  scale->ParseParams("1 1 1 0 1");
  scale->ShowPage();
  ASSERT_NE(scale->page, nullptr);
  CWnd* page = PageWindow(*scale);
  EXPECT_EQ(static_cast<CButton*>(page->GetDlgItem(1421))->GetCheck(), 1);
  EXPECT_FALSE(::IsWindowEnabled(Item(*scale, 1420)));
  TypeInto(Item(*scale, 1419), "");
  page->GetDlgItem(1419)->SetWindowText("1,5");
  RunUntilIdle();
  EXPECT_EQ(page->GetDlgItem(1420)->GetWindowText(), "1.5");
  static_cast<CButton*>(page->GetDlgItem(1421))->Click();
  RunUntilIdle();
  EXPECT_TRUE(::IsWindowEnabled(Item(*scale, 1420)));
  page->GetDlgItem(1419)->SetWindowText("250");
  page->GetDlgItem(1420)->SetWindowText("50");
  scale->HidePage();
  EXPECT_EQ(scale->FormatParams(), "2.5 0.5 1 0 1");
}

TEST_F(ActionPages, RotateCentreFieldsOnlyForAnExactPosition) {
  auto rotate = CreateAction(kActionRotate, &host);
  rotate->ShowPage();
  ASSERT_NE(rotate->page, nullptr);
  EXPECT_FALSE(::IsWindowEnabled(Item(*rotate, 1415)));
  auto* list = static_cast<CComboBox*>(PageWindow(*rotate)->GetDlgItem(1414));
  list->SetCurSel(3);
  ::SendMessage(PageWindow(*rotate)->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(1414, CBN_SELCHANGE),
                LPARAM(list->GetSafeHwnd()));
  RunUntilIdle();
  EXPECT_TRUE(::IsWindowEnabled(Item(*rotate, 1415)));
  EXPECT_TRUE(::IsWindowEnabled(Item(*rotate, 1416)));
  PageWindow(*rotate)->GetDlgItem(1415)->SetWindowText("100");
  PageWindow(*rotate)->GetDlgItem(1416)->SetWindowText("200");
  rotate->HidePage();
  EXPECT_EQ(rotate->FormatParams(), "15.00 1 3 100 200");
}

}  // namespace
