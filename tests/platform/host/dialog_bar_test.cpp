/*
 * Checks a CDialogBar made from a dialog template owned by a plain window. Creation leaves the bar
 * hidden, with a caption but no system menu, and FloatAt shows it with its top-left at the given
 * point. Creation fails a second time on the same object and for a missing or child template.
 * Control notifications reach the owner's WM_COMMAND unless the bar's own message map handles
 * them. Enter and Escape arrive as IDOK and IDCANCEL clicks while the bar stays shown.
 */
#include <gtest/gtest.h>

#include "platform/host/dialog_bar.h"
#include "platform/host/frame.h"
#include "tests/platform/host/dialog_fixtures.h"

using namespace host_test;

namespace {

// This is the template the bar is built from, and its caption becomes the bar's window text,
// "Knife".
constexpr UINT kToolBar = 64110;

// The bar's owner: notes every command and notification it hears.
class Owner : public CWnd {
 public:
  std::vector<std::pair<int32_t, int32_t>> commands;  // id, code

 protected:
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override {
    // The notification code is cast to int16_t, so a code above 0x7fff is recorded as negative.
    if (message == WM_COMMAND) commands.push_back({LOWORD(wparam), int16_t(HIWORD(wparam))});
    // Recording does not stop the message, because the base procedure still handles it.
    return CWnd::WindowProc(message, wparam, lparam);
  }
};

// A bar that handles its Apply button itself.
class KnifeBar : public CDialogBar {
 public:
  int32_t applied = 0;

 protected:
  void OnApply() { ++applied; }
  DECLARE_MESSAGE_MAP()
};
// Only button 603 is taken by the bar, so the test expects its click never to reach the owner.
BEGIN_MESSAGE_MAP(KnifeBar, CDialogBar)
  ON_BN_CLICKED(603, OnApply)
END_MESSAGE_MAP()

class DialogBars : public DialogTest {};

TEST_F(DialogBars, FloatsWhereItsOwnerPutsItWithoutACloseBox) {
  Owner owner;
  CreateShown(owner, RECT{40, 40, 440, 340});
  KnifeBar bar;
  ASSERT_TRUE(bar.Create(&owner, kToolBar, CBRS_ALIGN_TOP, 59646));
  EXPECT_FALSE(::IsWindowVisible(bar.GetSafeHwnd()));
  EXPECT_EQ(bar.GetWindowText(), "Knife");
  EXPECT_EQ(bar.GetBarId(), 59646u);
  EXPECT_FALSE(bar.GetStyle() & WS_SYSMENU);
  EXPECT_TRUE(bar.GetStyle() & WS_CAPTION);
  bar.FloatAt(POINT{120, 90});
  EXPECT_TRUE(::IsWindowVisible(bar.GetSafeHwnd()));
  RECT r;
  bar.GetWindowRect(&r);
  EXPECT_EQ(r.left, 120);
  EXPECT_EQ(r.top, 90);
  // A bar is made once; a missing or child template makes none.
  EXPECT_FALSE(bar.Create(&owner, kToolBar, CBRS_ALIGN_TOP, 59646));
  CDialogBar missing, child;
  EXPECT_FALSE(missing.Create(&owner, 99999, CBRS_ALIGN_TOP, 59646));
  EXPECT_FALSE(missing.IsCreated());
  EXPECT_FALSE(child.Create(&owner, 64103, CBRS_ALIGN_TOP, 59646));
  EXPECT_FALSE(child.IsCreated());
}

TEST_F(DialogBars, ControlsTalkToTheOwnerUnlessTheBarTakesIt) {
  Owner owner;
  CreateShown(owner, RECT{40, 40, 440, 340});
  KnifeBar bar;
  ASSERT_TRUE(bar.Create(&owner, kToolBar, CBRS_ALIGN_TOP, 59646));
  bar.FloatAt(POINT{10, 10});
  owner.commands.clear();
  bar.Control<CButton>(602)->Click();
  bar.Control<CButton>(603)->Click();
  ::SetWindowText(bar.GetDlgItem(601)->GetSafeHwnd(), "30");
  // The expected order is 602's click, then 601's change. The 603 click is missing because
  // KnifeBar's map consumed it.
  EXPECT_EQ(owner.commands, (std::vector<std::pair<int32_t, int32_t>>{{602, BN_CLICKED}, {601, EN_CHANGE}}));
  EXPECT_EQ(bar.applied, 1);
  // Enter and Escape go to the owner as IDOK and IDCANCEL; the bar stays.
  owner.commands.clear();
  HWND edit = bar.GetDlgItem(601)->GetSafeHwnd();
  ::SetFocus(edit);
  // The list is cleared after focusing, so anything that SetFocus sent is not counted.
  owner.commands.clear();
  KeyOnFace(edit, Qt::Key_Escape);
  KeyOnFace(edit, Qt::Key_Return);
  std::vector<int32_t> ids;
  // Only clicks are kept, because the edit may also send other notifications while the keys are
  // handled.
  for (auto [id, code] : owner.commands)
    if (code == BN_CLICKED) ids.push_back(id);
  EXPECT_EQ(ids, (std::vector<int32_t>{IDCANCEL, IDOK}));
  EXPECT_TRUE(::IsWindowVisible(bar.GetSafeHwnd()));
}

}  // namespace
