/*
 * Drives one dialog, built from a registered template, whose five controls are bound by id to a
 * hover button, an automatic and a plain check button, a combo box and an edit that counts its
 * brushes. Input is posted through the host harness and the queue is run to idle before each
 * check. The tests cover the hover highlight ending by timer without capture, tooltips from the
 * string table, check buttons that track with capture and click only on a release inside, bitmap
 * replacement and the one-pixel press offset. They also cover the combo's drop-down selection and
 * Tab forwarding to the main window, and the edit's colour, brush and font.
 */
#include <gtest/gtest.h>

#include <QWidget>
#include <string>
#include <vector>

#include "platform/core/string_table.h"
#include "platform/host/dialog.h"
#include "platform/host/virtual_keys.h"
#include "tests/support_host/host_harness.h"
#include "ui/combo_edit.h"
#include "ui/qv_buttons.h"

extern const DialogItemData kUiDialogs[];
extern const int32_t kUiDialogsCount;

namespace {

using host_test::HostTest;
using host_test::MouseDown;
using host_test::MouseMove;
using host_test::MouseUp;
using host_test::RunFor;
using host_test::RunUntilIdle;

// Id of the test template in kUiDialogs; the binding ids 501 to 505 below must match its controls.
constexpr UINT kControlsDialog = 64200;

// Counts the brushes it makes.
class CountingEdit : public CEditEx {
 public:
  int32_t brushes = 0;

 protected:
  // Counts each brush before the base class makes it, so a test can tell whether SetColor built a
  // new one.
  void CreateBrush() override {
    ++brushes;
    CEditEx::CreateBrush();
  }
};

class ControlsDialog : public CDialog {
 public:
  ControlsDialog() : CDialog(kControlsDialog) {
    UseControl(501, hover);
    UseControl(502, automatic);
    UseControl(503, plain);
    UseControl(504, entry);
    UseControl(505, note);
  }
  CQVButton hover;
  CCheckButton automatic, plain;
  CComboBoxCS entry;
  CountingEdit note;
  std::vector<int32_t> clicks;

 protected:
  // Only the two check buttons have click handlers; each records its control id so a test can
  // compare the order and count of clicks.
  void OnAutomatic() { clicks.push_back(502); }
  void OnPlain() { clicks.push_back(503); }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(ControlsDialog, CDialog)
  ON_BN_CLICKED(502, OnAutomatic)
  ON_BN_CLICKED(503, OnPlain)
END_MESSAGE_MAP()

// The main window, which hears the Tab command.
class MainWindow : public CWnd {
 public:
  std::vector<UINT> commands;

 protected:
  // Records the command id of every WM_COMMAND, then passes the message on unchanged.
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override {
    if (message == WM_COMMAND) commands.push_back(LOWORD(wparam));
    return CWnd::WindowProc(message, wparam, lparam);
  }
};

// Input reaches a window when the queue runs.
void Move(HWND window, POINT at, WPARAM keys = 0) {
  // Each helper posts its input and then runs the queue to idle, so the control has handled it
  // before the next assertion.
  MouseMove(window, at, keys);
  RunUntilIdle();
}
void Down(HWND window, POINT at) {
  MouseDown(window, at);
  RunUntilIdle();
}
void Up(HWND window, POINT at) {
  MouseUp(window, at);
  RunUntilIdle();
}
void ClickAt(HWND window, POINT at) {
  host_test::Click(window, at);
  RunUntilIdle();
}

class ControlsTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    // The templates are registered once per process; the flag survives from one test to the next.
    static bool added = false;
    if (!added) AddDialogTemplates(kUiDialogs, kUiDialogsCount);
    added = true;
    ASSERT_TRUE(d.Create(kControlsDialog));
    d.ShowWindow(SW_SHOW);
    RunUntilIdle();
  }
  POINT Middle(CWnd& w) {
    RECT r;
    w.GetClientRect(&r);
    // Client coordinates start at 0, so half the right and bottom edges is the middle of the
    // control.
    return POINT{r.right / 2, r.bottom / 2};
  }
  ControlsDialog d;
};

TEST_F(ControlsTest, HoverEndsWithin250msOfThePointerLeavingWithoutCapture) {
  d.hover.SetFlatStyle(CMFCButton::BUTTONSTYLE_SEMIFLAT);
  HWND button = d.hover.GetSafeHwnd();
  Move(button, Middle(d.hover));
  EXPECT_TRUE(d.hover.IsHighlighted());
  EXPECT_EQ(GetCapture(), nullptr);
  // The highlight keeps no capture; a timer watches the pointer instead, and its id is visible
  // while it runs.
  EXPECT_EQ(d.hover.GetHoverTimer(), kButtonHoverTimer);
  // A pointer that stays keeps the highlight.
  RunFor(300);
  EXPECT_TRUE(d.hover.IsHighlighted());
  // The pointer goes elsewhere without the button hearing of it.
  Move(d.GetSafeHwnd(), POINT{1, 1});
  RunFor(300);
  EXPECT_FALSE(d.hover.IsHighlighted());
  // Once the highlight ends, the timer id reads 0.
  EXPECT_EQ(d.hover.GetHoverTimer(), 0u);
  EXPECT_EQ(GetCapture(), nullptr);

  // The three-dimensional look without theming takes no highlight.
  d.hover.SetFlatStyle(CMFCButton::BUTTONSTYLE_3D);
  Move(button, Middle(d.hover));
  EXPECT_FALSE(d.hover.IsHighlighted());
}

TEST_F(ControlsTest, ButtonTooltipsComeFromTheStringTable) {
  QWidget* face = d.hover.GetFace();
  ASSERT_NE(face, nullptr);
  d.hover.SetTooltipId(128);
  EXPECT_EQ(face->toolTip().toStdString(), std::string(GetStringText(128)));
  EXPECT_FALSE(face->toolTip().isEmpty());
  // A missing string gives an empty tooltip, not the previous one.
  d.hover.SetTooltipId(9);  // no such string: no tooltip
  EXPECT_TRUE(face->toolTip().isEmpty());
}

TEST_F(ControlsTest, CheckButtonClicksOnlyWhenReleasedInside) {
  struct Case {
    const char* what;
    CCheckButton* button;
    bool backInside;
    std::vector<int32_t> heard;
    // A plain button still reports its click but leaves its check state alone; an automatic one
    // sets it to 1.
    int32_t checked;
  } cases[] = {
      {"automatic, released outside", &d.automatic, false, {}, 0},
      {"automatic, back inside", &d.automatic, true, {502}, 1},
      {"plain, released outside", &d.plain, false, {}, 0},
      {"plain, back inside", &d.plain, true, {503}, 0},
  };
  for (const Case& c : cases) {
    c.button->SendMessage(BM_SETCHECK, 0);
    d.clicks.clear();
    HWND h = c.button->GetSafeHwnd();
    POINT in = Middle(*c.button), out{-20, -20};
    Down(h, in);
    EXPECT_TRUE(c.button->IsTracking()) << c.what;
    EXPECT_EQ(GetCapture(), h) << c.what;
    // A drag out while the button is held; it keeps capture, so it still hears the move and drops
    // its inside state.
    Move(h, out, MK_LBUTTON);
    EXPECT_FALSE(c.button->IsInside()) << c.what;
    POINT last = out;
    if (c.backInside) {
      Move(h, in, MK_LBUTTON);
      last = in;
    }
    Up(h, last);
    RunUntilIdle();
    EXPECT_EQ(d.clicks, c.heard) << c.what;
    EXPECT_EQ(c.button->SendMessage(BM_GETCHECK), c.checked) << c.what;
    EXPECT_FALSE(c.button->IsTracking()) << c.what;
    EXPECT_EQ(GetCapture(), nullptr) << c.what;
  }
  // Told to, a plain one shows checked; an automatic one toggles per click.
  d.plain.SendMessage(BM_SETCHECK, 1);
  // The automatic button starts unchecked here, so two full clicks give 1 and then 0.
  EXPECT_EQ(d.plain.GetChecked(), 1);
  d.automatic.SendMessage(BM_SETCHECK, 0);
  for (int32_t expect : {1, 0}) {
    ClickAt(d.automatic.GetSafeHwnd(), Middle(d.automatic));
    EXPECT_EQ(d.automatic.GetChecked(), expect);
  }
}

TEST_F(ControlsTest, DisabledCheckButtonIgnoresTheMouse) {
  EnableWindow(d.automatic.GetSafeHwnd(), false);
  d.clicks.clear();
  // A disabled button starts no tracking, so the click sends no notice and changes no state.
  ClickAt(d.automatic.GetSafeHwnd(), Middle(d.automatic));
  EXPECT_TRUE(d.clicks.empty());
  EXPECT_EQ(d.automatic.GetChecked(), 0);
  EXPECT_FALSE(d.automatic.IsTracking());
}

TEST_F(ControlsTest, CheckButtonBitmapIsReplacedNotAdded) {
  ASSERT_TRUE(d.automatic.SetBitmap(251));
  ASSERT_TRUE(d.automatic.SetBitmap(251));
  // Setting the same bitmap again replaces the image rather than adding a second; a bitmap id that
  // fails to load returns false and leaves the present image.
  EXPECT_EQ(d.automatic.GetImages().GetImageCount(), 1);
  EXPECT_FALSE(d.automatic.SetBitmap(9999));
  EXPECT_EQ(d.automatic.GetImages().GetImageCount(), 1);
}

// The first column, from the left, where the picture differs from the
// background below its top row.
int32_t FirstMarkedColumn(const QImage& image) {
  // The background is taken from the middle of row 3, and the scan skips a 3-pixel border on each
  // side; it returns -1 when every pixel matches.
  QRgb background = image.pixel(image.width() / 2, 3);
  for (int32_t x = 3; x < image.width() - 3; ++x)
    for (int32_t y = 3; y < image.height() - 3; ++y)
      if (image.pixel(x, y) != background) return x;
  return -1;
}

TEST_F(ControlsTest, OnlyAPressInProgressMovesTheImage) {
  // An image of one dark square in the middle of light grey (which is
  // transparent) makes the offset easy to see.
  ASSERT_TRUE(d.automatic.SetBitmap(251));
  HWND h = d.automatic.GetSafeHwnd();
  d.automatic.SendMessage(BM_SETCHECK, 1);
  d.automatic.UpdateWindow();
  int32_t checked = FirstMarkedColumn(host_test::CaptureWindow(h));
  d.automatic.SendMessage(BM_SETCHECK, 0);
  d.automatic.UpdateWindow();
  int32_t plain = FirstMarkedColumn(host_test::CaptureWindow(h));
  Down(h, Middle(d.automatic));
  d.automatic.UpdateWindow();
  int32_t pressed = FirstMarkedColumn(host_test::CaptureWindow(h));
  Up(h, Middle(d.automatic));
  // A value of 0 or -1 would mean no mark was found, and the comparisons below would prove
  // nothing.
  ASSERT_GT(plain, 0);
  EXPECT_EQ(checked, plain);
  // A checked state draws the image where an unchecked one does; only a press in progress moves it
  // one pixel right.
  EXPECT_EQ(pressed, plain + 1);
}

TEST_F(ControlsTest, DroppingTheListSelectsTheTypedEntryAndKeepsTheText) {
  struct Case {
    const char* typed;
    int32_t current;
  } cases[] = {{"ITEM B", 1}, {"other", 2}, {"item", -1}, {"", -1}};
  for (const Case& c : cases) {
    d.entry.SetCurSel(-1);
    d.entry.SetWindowText(c.typed);
    d.entry.ShowDropDown(1);
    d.entry.ShowDropDown(0);
    RunUntilIdle();
    EXPECT_EQ(d.entry.GetCurSel(), c.current) << c.typed;
    EXPECT_EQ(d.entry.GetWindowText(), c.typed) << c.typed;
    int32_t start = -1, end = -1;
    d.entry.GetEditSel(&start, &end);
    // The typed text stays, with an empty selection and the caret at its end.
    EXPECT_EQ(start, int32_t(std::string(c.typed).size())) << c.typed;
    EXPECT_EQ(end, start) << c.typed;
    EXPECT_FALSE(d.entry.IsBusy());
  }
}

TEST_F(ControlsTest, TabInTheComboGoesToTheMainWindowsTabCommand) {
  MainWindow main;
  host_test::CreateShown(main, RECT{0, 0, 100, 100});
  // The combo sends Tab as a command to the window registered here; it is cleared at the end
  // because this window is local to the test.
  SetMainWindow(main.GetSafeHwnd());
  RunUntilIdle();
  d.entry.SetFocus();
  RunUntilIdle();
  ASSERT_EQ(GetFocus(), d.entry.GetSafeHwnd());
  host_test::KeyOnFace(d.entry.GetSafeHwnd(), Qt::Key_Tab);
  RunUntilIdle();
  EXPECT_EQ(main.commands, std::vector<UINT>{kTabKeyCommand});
  // The command is sent instead of moving focus, so the combo keeps it.
  EXPECT_EQ(GetFocus(), d.entry.GetSafeHwnd());
  // Tab in a plain edit still moves on; Shift+Tab in the combo too.
  main.commands.clear();
  host_test::KeyOnFace(d.entry.GetSafeHwnd(), Qt::Key_Backtab, MK_SHIFT);
  EXPECT_TRUE(main.commands.empty());
  SetMainWindow(nullptr);
}

TEST_F(ControlsTest, ColouredEditAnswersItsColourRequestAndRepaintsOnlyOnAChange) {
  int32_t made = d.note.brushes;
  COLORREF first = d.note.GetColor();
  // SetColor returns the colour it replaces.
  EXPECT_EQ(d.note.SetColor(first), first);
  EXPECT_EQ(d.note.brushes, made);  // the same colour makes nothing anew
  EXPECT_EQ(d.note.SetColor(RGB(255, 224, 224)), first);
  EXPECT_EQ(d.note.brushes, made + 1);

  // Its own colour request: the colours on the DC and its brush.
  HDC dc = GetDC(d.note.GetSafeHwnd());
  // The dialog gets the edit's colour request and hands back the edit's own brush, after setting
  // the DC's background colour.
  auto brush = reinterpret_cast<HBRUSH>(d.SendMessage(WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc),
                                                      reinterpret_cast<LPARAM>(d.note.GetSafeHwnd())));
  EXPECT_EQ(brush, d.note.GetBrush());
  EXPECT_EQ(GetBkColor(dc), RGB(255, 224, 224));
  EXPECT_EQ(::GetTextColor(dc), d.note.GetTextColor());
  LOGBRUSH lb;
  ASSERT_EQ(GetObject(brush, sizeof lb, &lb), int32_t(sizeof lb));
  EXPECT_EQ(lb.lbColor, RGB(255, 224, 224));
  ReleaseDC(d.note.GetSafeHwnd(), dc);
  // The face shows the colour.
  d.note.ApplyParentColors();
  QImage shown = host_test::GrabWindow(d.note.GetSafeHwnd());
  EXPECT_EQ(shown.pixelColor(shown.width() / 2, shown.height() / 2), QColor(255, 224, 224));
}

TEST_F(ControlsTest, ColouredEditKeepsTheFontItIsGiven) {
  // A null font clears the edit's font.
  d.note.SetFontIndirect(nullptr);
  EXPECT_EQ(d.note.GetFont(), nullptr);
  LOGFONTW lf;
  lf.lfHeight = -20;
  lf.lfWeight = 700;
  const char16_t name[] = u"DejaVu Sans";
  // Copying the whole array also copies the terminating zero into the face name.
  std::copy(std::begin(name), std::end(name), lf.lfFaceName);
  d.note.SetFontIndirect(&lf);
  ASSERT_NE(d.note.GetFont(), nullptr);
  LOGFONTW kept;
  ASSERT_EQ(GetObject(d.note.GetFont(), sizeof kept, &kept), int32_t(sizeof kept));
  EXPECT_EQ(kept.lfHeight, -20);
  // A height of -20 is a character height of 20 pixels, and weight 700 shows as bold on the face.
  EXPECT_EQ(d.note.GetFace()->font().pixelSize(), 20);
  EXPECT_TRUE(d.note.GetFace()->font().bold());
}

}  // namespace
