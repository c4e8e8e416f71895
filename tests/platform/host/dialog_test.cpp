#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>
#include <array>

#include "platform/host/cursors.h"
#include "platform/host/host_window.h"
#include "platform/host/modal_script.h"
#include "platform/host/system_metrics.h"
#include "tests/platform/host/dialog_fixtures.h"

using namespace host_test;

namespace {

class Dialogs : public DialogTest {};

// Dialog 64101 ended by its button 118 with a code of its own, and an OnOK
// that refuses a number of times before it accepts.
class CountingDialog : public ExchangeDialog {
 public:
  int32_t okCalls = 0;
  int32_t refusals = 0;

 protected:
  void OnOK() override {
    ++okCalls;
    if (refusals > 0) {
      --refusals;
      return;
    }
    ExchangeDialog::OnOK();
  }
  void OnApply() { EndDialog(42); }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CountingDialog, ExchangeDialog)
  ON_BN_CLICKED(118, OnApply)
END_MESSAGE_MAP()

TEST_F(Dialogs, ModalDialogAnsweredHeadlessReturnsItsCodeAndMembers) {
  CountingDialog d;
  d.number = 5;
  AnswerDialog(kExchangeDialog, IDOK, {{101, "17"}, {104, "Hello"}, {110, "Beta"}, {106, "0"}, {107, "1"}});
  EXPECT_EQ(d.DoModal(), IDOK);
  EXPECT_EQ(d.number, 17);
  EXPECT_EQ(d.text, "Hello");
  EXPECT_EQ(d.listIndex, 1);
  EXPECT_EQ(d.radio, 1);
  EXPECT_FALSE(d.IsCreated()) << "the dialog's window is gone after DoModal";
  ASSERT_EQ(GetModalRequests().size(), 1u);
  const ModalRequest& r = GetModalRequests()[0];
  EXPECT_EQ(r.kind, "dialog");
  EXPECT_EQ(r.templateId, kExchangeDialog);
  EXPECT_EQ(r.caption, "Exchange");
  EXPECT_EQ(r.result, IDOK);
  EXPECT_TRUE(r.answered);
  // What the dialog showed when it opened: the members loaded.
  bool sawNumber = false;
  for (const auto& [id, value] : r.shown)
    if (id == 101) sawNumber = value == "5";
  EXPECT_TRUE(sawNumber);
}

TEST_F(Dialogs, EndDialogWithAnyCodeAndCancelLeavesMembers) {
  CountingDialog d;
  AnswerDialog(kExchangeDialog, 118);
  EXPECT_EQ(d.DoModal(), 42);
  // Cancel: the typed values never reach the members.
  CountingDialog cancelled;
  AnswerDialog(kExchangeDialog, IDCANCEL, {{101, "99"}});
  EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
  EXPECT_EQ(cancelled.number, 5);
}

TEST_F(Dialogs, RefusedOkKeepsTheDialogOpenForTheNextAnswer) {
  CountingDialog d;
  d.refusals = 1;
  AnswerDialog(kExchangeDialog, IDOK, {{101, "3"}});
  AnswerDialog(kExchangeDialog, IDOK);
  EXPECT_EQ(d.DoModal(), IDOK);
  EXPECT_EQ(d.okCalls, 2);
  EXPECT_EQ(d.number, 3);
}

TEST_F(Dialogs, BadEntryKeepsTheDialogOpenUntilCorrected) {
  CountingDialog d;
  AnswerDialog(kExchangeDialog, IDOK, {{101, "three"}});
  AnswerNextModal(IDOK);  // the message box
  AnswerDialog(kExchangeDialog, IDOK, {{101, "3"}});
  EXPECT_EQ(d.DoModal(), IDOK);
  EXPECT_EQ(d.number, 3);
  ASSERT_EQ(GetModalRequests().size(), 2u);
  EXPECT_EQ(GetModalRequests()[0].text, "Enter an integer.");
  EXPECT_EQ(GetModalRequests()[1].kind, "dialog");
}

TEST_F(Dialogs, AnswersFindTheirDialogByTemplate) {
  // An answer for another template waits for its own dialog.
  AnswerDialog(kNotesDialog, IDOK, {{401, "later"}});
  CountingDialog d;
  AnswerDialog(kExchangeDialog, IDCANCEL);
  EXPECT_EQ(d.DoModal(), IDCANCEL);
  EXPECT_EQ(PendingModalAnswerCount(), 1);
  CDialog notes(kNotesDialog);
  EXPECT_EQ(notes.DoModal(), IDOK);
}

TEST_F(Dialogs, UnansweredHeadlessDialogIsClosedAndMissingTemplateFails) {
  AllowUnansweredModal();
  CountingDialog d;
  EXPECT_EQ(d.DoModal(), IDCANCEL);
  EXPECT_FALSE(GetModalRequests().back().answered);
  CDialog missing(12345);
  EXPECT_EQ(missing.DoModal(), -1);
  EXPECT_FALSE(missing.Create(12345));
}

// Enter presses the default button and Escape cancels, whether the key
// comes through the program's queue or straight to a control's face; a
// multi-line edit keeps Enter for itself.
TEST_F(Dialogs, EnterAndEscapeInAModelessDialog) {
  {
    CountingDialog d;
    ASSERT_TRUE(d.Create(kExchangeDialog));
    HWND edit = d.GetDlgItem(101)->GetSafeHwnd();
    EXPECT_EQ(GetFocus(), edit) << "OnInitDialog's TRUE focuses the first field";
    KeyDown(d.GetSafeHwnd(), Qt::Key_Return);
    RunUntilIdle();
    EXPECT_EQ(d.okCalls, 1);
    EXPECT_FALSE(IsWindowVisible(d.GetSafeHwnd())) << "a modeless dialog's EndDialog hides it";
  }
  {
    CountingDialog d;
    ASSERT_TRUE(d.Create(kExchangeDialog));
    HWND notes = d.GetDlgItem(115)->GetSafeHwnd();
    ::SetFocus(notes);
    ::SetWindowText(notes, "line");
    d.Control<CEdit>(115)->SetSel(4, 4);
    KeyOnFace(notes, Qt::Key_Return);
    EXPECT_EQ(d.okCalls, 0);
    EXPECT_EQ(d.Control<CEdit>(115)->GetWindowText(), "line");
    EXPECT_EQ(Shown(d, 115), "line\r\n");
    KeyOnFace(d.GetDlgItem(104)->GetSafeHwnd(), Qt::Key_Escape);
    EXPECT_FALSE(IsWindowVisible(d.GetSafeHwnd()));
    EXPECT_EQ(d.okCalls, 0);
  }
}

TEST_F(Dialogs, TabMovesTheFocusInTemplateOrder) {
  CountingDialog d;
  ASSERT_TRUE(d.Create(kExchangeDialog));
  ASSERT_EQ(GetFocus(), d.GetDlgItem(101)->GetSafeHwnd());
  KeyDown(d.GetSafeHwnd(), Qt::Key_Tab);
  RunUntilIdle();
  EXPECT_EQ(GetFocus(), d.GetDlgItem(102)->GetSafeHwnd());
  KeyDown(d.GetSafeHwnd(), Qt::Key_Backtab, MK_SHIFT);
  RunUntilIdle();
  EXPECT_EQ(GetFocus(), d.GetDlgItem(101)->GetSafeHwnd());
}

TEST_F(Dialogs, PlacedAtTheMouseWithinTheWorkArea) {
  RECT area{0, 0, GetSystemMetrics(SM_CXFULLSCREEN), GetSystemMetrics(SM_CYFULLSCREEN)};
  const std::array<POINT, 3> places = {POINT{40, 30}, POINT{area.right - 5, area.bottom - 5}, POINT{-50, -50}};
  for (POINT at : places) {
    SetCursorPos(at.x, at.y);
    RunUntilIdle();
    CDialog d(kNotesDialog);
    d.SetPlaceAtCursor(true);
    ASSERT_TRUE(d.Create(kNotesDialog));
    RECT r;
    d.GetWindowRect(&r);
    EXPECT_GE(r.left, area.left);
    EXPECT_GE(r.top, area.top);
    EXPECT_LE(r.right, area.right);
    EXPECT_LE(r.bottom, area.bottom);
    if (at.x == 40) {
      EXPECT_EQ(r.left, 40);
      EXPECT_EQ(r.top, 30);
    }
  }
}

// A resizable dialog cannot shrink below its laid-out size, and its
// controls follow when it grows.
TEST_F(Dialogs, ResizableDialogKeepsItsMinimumAndControlsFollow) {
  CDialog d(kNotesDialog);
  ASSERT_TRUE(d.Create(kNotesDialog));
  RECT before, edit;
  d.GetClientRect(&before);
  QWidget* widget = d.GetHostWindow()->widget;
  widget->resize(10, 10);
  RunUntilIdle();
  RECT small;
  d.GetClientRect(&small);
  EXPECT_EQ(small.right, before.right);
  EXPECT_EQ(small.bottom, before.bottom);
  d.GetDlgItem(401)->GetClientRect(&edit);
  int32_t editWidth = edit.right;
  widget->resize(before.right + 100, before.bottom + 60);
  RunUntilIdle();
  RECT grown;
  d.GetClientRect(&grown);
  EXPECT_EQ(grown.right, before.right + 100);
  d.GetDlgItem(401)->GetClientRect(&edit);
  EXPECT_EQ(edit.right, editWidth + 100);
  // A fixed dialog keeps its size.
  CDialog fixed(kExchangeDialog);
  ASSERT_TRUE(fixed.Create(kExchangeDialog));
  RECT fixedBefore, fixedAfter;
  fixed.GetClientRect(&fixedBefore);
  fixed.GetHostWindow()->widget->resize(fixedBefore.right + 80, fixedBefore.bottom);
  RunUntilIdle();
  fixed.GetClientRect(&fixedAfter);
  EXPECT_EQ(fixedAfter.right, fixedBefore.right);
}

// The page dialog: three child pages made when first shown, switched by
// buttons and Ctrl+Tab, exchanging data with the dialog.
class Page : public CDialog {
 public:
  int32_t okCalls = 0;
  bool passCancel = false;
  std::string text;
  int32_t bold = 0;
  int32_t width = 1;

 protected:
  void OnOK() override { ++okCalls; }  // Enter in a page does nothing
  void OnCancel() override {
    if (passCancel) GetParent()->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  }
  void DoDataExchange(CDataExchange* dx) override {
    if (GetTemplateId() == 64103) DDX_Text(dx, 301, text);
    if (GetTemplateId() == 64104) {
      DDX_Text(dx, 311, text);
      DDX_Check(dx, 312, bold);
    }
    if (GetTemplateId() == 64105) DDX_CBIndex(dx, 321, width);
  }
};

class PagesDialog : public CDialog {
 public:
  PagesDialog() : CDialog(kPagesDialog) {}
  std::array<Page, 3> pages;
  int32_t current = -1;
  int32_t okCalls = 0;

  void ShowPage(int32_t index) {
    Page& page = pages[size_t(index)];
    if (!page.IsCreated()) {
      ASSERT_TRUE(page.Create(64103 + UINT(index), this));
      ASSERT_TRUE(page.PlaceOver(200));
      page.SetCtrlTabCommands(1949, 1950);
    }
    for (Page& other : pages)
      if (&other != &page && other.IsCreated()) other.ShowWindow(SW_HIDE);
    page.ShowWindow(SW_SHOW);
    current = index;
  }

 protected:
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    ShowPage(0);
    return TRUE;
  }
  void OnOK() override {
    ++okCalls;
    for (Page& page : pages)
      if (page.IsCreated() && !page.UpdateData(TRUE)) return;
    EndDialog(IDOK);
  }
  void OnNext() { ShowPage((current + 1) % 3); }
  void OnPrevious() { ShowPage((current + 2) % 3); }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(PagesDialog, CDialog)
  ON_COMMAND(1949, OnNext)
  ON_COMMAND(1950, OnPrevious)
END_MESSAGE_MAP()

// A split template: each item is a pane of its splitter, nested splitters
// and blocks included; a pane's size moves its neighbour, never below 50
// pixels; a control outside every splitter has no pane.
TEST_F(Dialogs, SplitPanesShareTheirSplitterAndMoveTogether) {
  CDialog d(64112);
  ASSERT_TRUE(d.Create(64112));
  d.GetHostWindow()->widget->resize(400, 300);
  d.ShowWindow(SW_SHOW);
  RunUntilIdle();
  CWnd* list = d.GetDlgItem(701);
  CWnd* notes = d.GetDlgItem(702);
  CWnd* inside = d.GetDlgItem(703);
  CWnd* below = d.GetDlgItem(704);
  ASSERT_TRUE(list && notes && inside && below);
  auto rectOf = [](CWnd* w) {
    RECT r{0, 0, 0, 0};
    w->GetWindowRect(&r);
    return r;
  };
  // The list's pane and the column's (as wide as the notes in it).
  const int32_t across = GetSplitPaneSize(list) + int32_t(rectOf(notes).right - rectOf(notes).left);
  ASSERT_GT(GetSplitPaneSize(list), 0);
  ASSERT_TRUE(SetSplitPaneSize(list, 120));
  RunUntilIdle();
  EXPECT_EQ(GetSplitPaneSize(list), 120);
  EXPECT_EQ(rectOf(list).right - rectOf(list).left, 120);
  // The column moved along: the notes and the box start right of the list.
  EXPECT_GT(rectOf(notes).left, rectOf(list).right - 1);
  EXPECT_GT(rectOf(inside).left, rectOf(list).right - 1);
  // The notes' pane is a height in its column; the box's group is its
  // neighbour there.
  ASSERT_TRUE(SetSplitPaneSize(notes, 80));
  RunUntilIdle();
  EXPECT_EQ(GetSplitPaneSize(notes), 80);
  EXPECT_EQ(rectOf(notes).bottom - rectOf(notes).top, 80);
  EXPECT_GE(rectOf(inside).top, rectOf(notes).bottom);
  // Limits: each pane keeps 50 pixels, its neighbour too.
  for (int32_t wanted : {0, 10}) {
    ASSERT_TRUE(SetSplitPaneSize(list, wanted));
    EXPECT_EQ(GetSplitPaneSize(list), 50) << wanted;
  }
  ASSERT_TRUE(SetSplitPaneSize(list, 100000));
  EXPECT_EQ(GetSplitPaneSize(list), across - 50);
  const int32_t notesWide = rectOf(notes).right - rectOf(notes).left;
  EXPECT_GE(notesWide, 50);
  // Outside every splitter.
  EXPECT_EQ(GetSplitPaneSize(below), -1);
  EXPECT_FALSE(SetSplitPaneSize(below, 60));
  EXPECT_EQ(GetSplitPaneSize(nullptr), -1);
}

TEST_F(Dialogs, PagesAreMadeWhenFirstShownAndExchangeData) {
  PagesDialog d;
  ASSERT_TRUE(d.Create(kPagesDialog));
  EXPECT_TRUE(d.pages[0].IsCreated());
  EXPECT_FALSE(d.pages[1].IsCreated());
  EXPECT_FALSE(d.pages[2].IsCreated());
  // The page covers the placeholder.
  RECT area, page;
  d.GetDlgItem(200)->GetWindowRect(&area);
  d.pages[0].GetWindowRect(&page);
  EXPECT_EQ(page.left, area.left);
  EXPECT_EQ(page.top, area.top);
  EXPECT_GT(page.right - page.left, 0);

  d.Control<CButton>(1949)->Click();
  EXPECT_TRUE(d.pages[1].IsCreated());
  EXPECT_FALSE(IsWindowVisible(d.pages[0].GetSafeHwnd()));
  EXPECT_TRUE(IsWindowVisible(d.pages[1].GetSafeHwnd()));
  // Ctrl+Tab in a page's control is a command posted to the dialog.
  KeyOnFace(d.pages[1].GetDlgItem(311)->GetSafeHwnd(), Qt::Key_Tab, MK_CONTROL);
  EXPECT_EQ(d.current, 1) << "posted, not sent";
  RunUntilIdle();
  EXPECT_EQ(d.current, 2);
  EXPECT_TRUE(d.pages[2].IsCreated());
  KeyOnFace(d.pages[2].GetDlgItem(321)->GetSafeHwnd(), Qt::Key_Backtab, MK_CONTROL | MK_SHIFT);
  RunUntilIdle();
  EXPECT_EQ(d.current, 1);

  // Values in all three pages reach their members.
  d.pages[0].Control<CHostControl>(301)->SetAnswerValue("Serif");
  d.pages[1].Control<CHostControl>(311)->SetAnswerValue("700");
  d.pages[1].Control<CHostControl>(312)->SetAnswerValue("1");
  d.pages[2].Control<CHostControl>(321)->SetAnswerValue("Expanded");
  d.Control<CButton>(IDOK)->Click();
  EXPECT_EQ(d.pages[0].text, "Serif");
  EXPECT_EQ(d.pages[1].text, "700");
  EXPECT_EQ(d.pages[1].bold, 1);
  EXPECT_EQ(d.pages[2].width, 2);
  EXPECT_FALSE(IsWindowVisible(d.GetSafeHwnd()));
}

TEST_F(Dialogs, EnterInAPageWhoseOkDoesNothingLeavesItOpen) {
  PagesDialog d;
  ASSERT_TRUE(d.Create(kPagesDialog));
  HWND field = d.pages[0].GetDlgItem(301)->GetSafeHwnd();
  ::SetFocus(field);
  KeyDown(field, Qt::Key_Return);  // through the program's queue
  RunUntilIdle();
  KeyOnFace(field, Qt::Key_Return);  // straight to the field
  EXPECT_EQ(d.pages[0].okCalls, 2);
  EXPECT_EQ(d.okCalls, 0);
  EXPECT_TRUE(IsWindowVisible(d.pages[0].GetSafeHwnd()));
  EXPECT_TRUE(IsWindowVisible(d.GetSafeHwnd()));
  // Escape in a page that passes it on cancels the dialog.
  d.pages[0].passCancel = true;
  KeyOnFace(field, Qt::Key_Escape);
  EXPECT_FALSE(IsWindowVisible(d.GetSafeHwnd()));
}

TEST_F(Dialogs, ModalPagesDialogAnsweredThroughItsPages) {
  PagesDialog d;
  AnswerDialog(kPagesDialog, IDOK, {{301, "Sans"}});
  EXPECT_EQ(d.DoModal(), IDOK);
  EXPECT_EQ(d.pages[0].text, "Sans");
}

// The representative page: 20 controls of mixed kinds, pixel for pixel.
TEST_F(Dialogs, RepresentativeDialogMatchesItsGolden) {
  QApplication::setCursorFlashTime(0);  // the caret shows steadily
  CDialog d(kPropertiesDialog);
  ASSERT_TRUE(d.Create(kPropertiesDialog));
  RunUntilIdle();
  EXPECT_TRUE(MatchesGoldenImage(GrabWindow(d.GetSafeHwnd()),
                                 std::string(QUORVIN_TEST_DATA) + "/glyph_properties_dialog.png"));
}

}  // namespace
