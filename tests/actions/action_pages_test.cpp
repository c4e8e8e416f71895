// The geometric actions' pages as windows: shown by their actions, what
// they tell the host, their enabling rules and the values read back.
#include <QtCore/Qt>
#include <string>

#include <gtest/gtest.h>

#include "actions/core/action_base.h"
#include "actions/geometric/geometric_actions.h"
#include "actions/metrics/metrics_actions.h"
#include "actions/pages/action_pages.h"
#include "actions/pages/envelope_page.h"
#include "platform/core/messages.h"
#include "platform/host/controls.h"
#include "platform/host/modal_script.h"
#include "platform/host/owner_draw.h"
#include "platform/host/virtual_keys.h"
#include "tests/support_host/host_harness.h"

using namespace host_test;

namespace {

// Each test gets a shown 500 by 300 host window that logs the messages it receives, and has the
// action pages installed, so ShowPage can build real page windows parented to that host.
class ActionPages : public HostTest {
 protected:
  // The order matters: the harness comes first, then the page factory, then the host is shown, so
  // a page made by ShowPage has a live, visible parent.
  void SetUp() override {
    HostTest::SetUp();
    InstallActionPages();
    CreateShown(host, RECT{0, 0, 500, 300});
  }
  // The page factory is cleared before the host is destroyed, so no later test finds this
  // fixture's factory still installed.
  void TearDown() override {
    SetActionPageFactory(nullptr);
    host.DestroyWindow();
    HostTest::TearDown();
  }
  // The page's window (the action's page is a CWnd of its own).
  CWnd* PageWindow(ACTION_BASE& action) { return dynamic_cast<CWnd*>(action.page.get()); }
  // Neither GetDlgItem result is checked, so this assumes the page is shown and has a control with
  // that id.
  HWND Item(ACTION_BASE& action, int32_t id) { return PageWindow(action)->GetDlgItem(id)->GetSafeHwnd(); }
  // Gathers the wparam of every QVFRAME_NOTIFY logged since the last ClearLog, in order. In these
  // tests a commit logs 1 and Escape logs 0.
  std::vector<WPARAM> Notices() {
    std::vector<WPARAM> out;
    for (const auto& e : host.LogOf(QVFRAME_NOTIFY)) out.push_back(e.wparam);
    return out;
  }
  LoggedWindow host;
};

// Describe is called while the page is still open, so it reads the edits' current text rather than
// the parsed fields.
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
  // 20000 is held to 16000, and the expression 2*5 is evaluated to 10.
  EXPECT_EQ(line, "Shift (16000, 10) M");
  shift->HidePage();
  EXPECT_EQ(shift->page, nullptr);
  // HidePage writes the same clamped values into the parameters and releases the page. The third
  // field keeps the 1 it was given by ParseParams.
  EXPECT_EQ(shift->FormatParams(), "16000 10 1");
  // An action without a page template shows nothing.
  auto autohint = CreateAction(kActionAutohint, &host);
  autohint->ShowPage();
  EXPECT_EQ(autohint->page, nullptr);
}

// RunUntilIdle before ClearLog drains the messages caused by moving the focus, so the typing step
// starts with an empty log.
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
  // Clicking button 1836 also commits at once.
  static_cast<CButton*>(PageWindow(*shift)->GetDlgItem(1836))->Click();
  RunUntilIdle();
  EXPECT_EQ(Notices(), std::vector<WPARAM>{1});
  host.ClearLog();
  // Return commits with 1, and Escape then tells 0, in that order; neither closes the page.
  KeyOnFace(Item(*shift, 1435), Qt::Key_Return);
  RunUntilIdle();
  KeyOnFace(Item(*shift, 1435), Qt::Key_Escape);
  RunUntilIdle();
  EXPECT_EQ(Notices(), (std::vector<WPARAM>{1, 0}));
  EXPECT_NE(shift->page, nullptr);  // the page stays
  shift->HidePage();
  // The 5 committed earlier survives the Escape. No ParseParams ran on this action, so the 0 and
  // the 1 are its defaults.
  EXPECT_EQ(shift->FormatParams(), "5 0 1");
}

// With these parameters, box 1421 starts checked and the second edit (1420) is disabled.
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
  // The text of edit 1419 is copied into 1420 once the queued messages run, with the comma written
  // as a point.
  EXPECT_EQ(page->GetDlgItem(1420)->GetWindowText(), "1.5");
  static_cast<CButton*>(page->GetDlgItem(1421))->Click();
  RunUntilIdle();
  // Unchecking box 1421 enables 1420 again, so the two edits can now differ.
  EXPECT_TRUE(::IsWindowEnabled(Item(*scale, 1420)));
  page->GetDlgItem(1419)->SetWindowText("250");
  page->GetDlgItem(1420)->SetWindowText("50");
  scale->HidePage();
  // The edits are read as percents: 250 gives 2.5 and 50 gives 0.5. The last three fields stay as
  // they were parsed.
  EXPECT_EQ(scale->FormatParams(), "2.5 0.5 1 0 1");
}

TEST_F(ActionPages, RotateCentreFieldsOnlyForAnExactPosition) {
  auto rotate = CreateAction(kActionRotate, &host);
  rotate->ShowPage();
  ASSERT_NE(rotate->page, nullptr);
  // With the defaults, the centre fields start disabled.
  EXPECT_FALSE(::IsWindowEnabled(Item(*rotate, 1415)));
  auto* list = static_cast<CComboBox*>(PageWindow(*rotate)->GetDlgItem(1414));
  // SetCurSel raises no notification in this test, so CBN_SELCHANGE is sent by hand to run the
  // page's selection handler.
  list->SetCurSel(3);
  ::SendMessage(PageWindow(*rotate)->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(1414, CBN_SELCHANGE),
                LPARAM(list->GetSafeHwnd()));
  RunUntilIdle();
  EXPECT_TRUE(::IsWindowEnabled(Item(*rotate, 1415)));
  EXPECT_TRUE(::IsWindowEnabled(Item(*rotate, 1416)));
  PageWindow(*rotate)->GetDlgItem(1415)->SetWindowText("100");
  PageWindow(*rotate)->GetDlgItem(1416)->SetWindowText("200");
  rotate->HidePage();
  // The first two fields are the defaults, 3 is the chosen list entry, and 100 and 200 come from
  // the centre edits.
  EXPECT_EQ(rotate->FormatParams(), "15.00 1 3 100 200");
}

TEST_F(ActionPages, SidebearingBandFieldsFollowLimitBoxAndValuesAreClamped) {
  auto bearing = CreateAction(kActionBearing, &host);
  bearing->ParseParams("5 6 1 2 0 0 0 0 1");
  bearing->ShowPage();
  ASSERT_NE(bearing->page, nullptr);
  CWnd* page = PageWindow(*bearing);
  // The fourth parsed field (2) selects entry 2 of combo 1470. The fifth field (0) leaves box 1723
  // unchecked, so both band fields are disabled.
  EXPECT_EQ(static_cast<CComboBox*>(page->GetDlgItem(1470))->GetCurSel(), 2);
  EXPECT_FALSE(::IsWindowEnabled(Item(*bearing, 1446)));
  EXPECT_FALSE(::IsWindowEnabled(Item(*bearing, 1724)));
  static_cast<CButton*>(page->GetDlgItem(1723))->Click();
  RunUntilIdle();
  // Checking box 1723 enables the band fields, and the written fifth field becomes 1.
  EXPECT_TRUE(::IsWindowEnabled(Item(*bearing, 1446)));
  EXPECT_TRUE(::IsWindowEnabled(Item(*bearing, 1447)));
  page->GetDlgItem(1444)->SetWindowText("-20000");
  page->GetDlgItem(1446)->SetWindowText("700");
  bearing->HidePage();
  // -20000 is held to -16000 in the first field, and the 700 from edit 1446 becomes the seventh
  // field.
  EXPECT_EQ(bearing->FormatParams(), "-16000 6 1 2 1 0 700 0 1");
}

TEST_F(ActionPages, AdjustTargetsAreTheCheckedBoxesInBitOrder) {
  auto adjust = CreateAction(kActionAdjust, &host);
  adjust->ParseParams("9 15 1 0 1");  // left sidebearing and kerning
  adjust->ShowPage();
  ASSERT_NE(adjust->page, nullptr);
  CWnd* page = PageWindow(*adjust);
  auto check = [&](int32_t id) { return static_cast<CButton*>(page->GetDlgItem(id)); };
  // The first field is a bit mask, and each of the four boxes shows one bit: 9 sets bits 0 and 3,
  // so boxes 65320 and 65323 start checked.
  EXPECT_EQ(check(65320)->GetCheck(), 1);
  EXPECT_EQ(check(65321)->GetCheck(), 0);
  EXPECT_EQ(check(65322)->GetCheck(), 0);
  EXPECT_EQ(check(65323)->GetCheck(), 1);
  EXPECT_EQ(static_cast<CComboBox*>(page->GetDlgItem(1875))->GetCurSel(), 1);
  check(65320)->Click();
  check(65322)->Click();
  RunUntilIdle();
  adjust->HidePage();
  // Clearing bit 0 and setting bit 2 turns 9 into 8 + 4 = 12, which is written in hex as "c".
  EXPECT_EQ(adjust->FormatParams(), "c 15 1 0 1");
}

TEST_F(ActionPages, WidthAndAutospacingPagesRoundTrip) {
  auto width = CreateAction(kActionWidth, &host);
  width->ParseParams("640 2 1");
  width->ShowPage();
  ASSERT_NE(width->page, nullptr);
  EXPECT_EQ(PageWindow(*width)->GetDlgItem(1442)->GetWindowText(), "640");
  PageWindow(*width)->GetDlgItem(1442)->SetWindowText("500+20");
  width->HidePage();
  // The width edit takes an expression: "500+20" is stored as 520.
  EXPECT_EQ(width->FormatParams(), "520 2 1");
  auto spacing = CreateAction(kActionAutospacing, &host);
  spacing->ParseParams("3 1");
  spacing->ShowPage();
  ASSERT_NE(spacing->page, nullptr);
  EXPECT_EQ(static_cast<CComboBox*>(PageWindow(*spacing)->GetDlgItem(1484))->GetCurSel(), 3);
  static_cast<CComboBox*>(PageWindow(*spacing)->GetDlgItem(1485))->SetCurSel(4);
  // Combo 1485 was changed without any notification, so HidePage reads the combo directly when it
  // closes the page.
  spacing->HidePage();
  EXPECT_EQ(spacing->FormatParams(), "3 4");
}

TEST_F(ActionPages, RandomAndParallelSecondFieldsFollowTheirChecks) {
  auto random = CreateAction(kActionRandom, &host);
  random->ParseParams("7 7");
  random->ShowPage();
  ASSERT_NE(random->page, nullptr);
  CWnd* page = PageWindow(*random);
  // With "7 7", box 1421 starts checked and the second field is disabled. Text typed into the
  // first field is copied into the second.
  EXPECT_EQ(static_cast<CButton*>(page->GetDlgItem(1421))->GetCheck(), 1);
  EXPECT_FALSE(::IsWindowEnabled(Item(*random, 1420)));
  page->GetDlgItem(1419)->SetWindowText("12");
  RunUntilIdle();
  EXPECT_EQ(page->GetDlgItem(1420)->GetWindowText(), "12");
  random->HidePage();
  EXPECT_EQ(random->FormatParams(), "12 12");

  auto parallel = CreateAction(kActionParallel, &host);
  parallel->ParseParams("5 9 1 1 0");
  parallel->ShowPage();
  ASSERT_NE(parallel->page, nullptr);
  page = PageWindow(*parallel);
  // Here box 2070 starts unchecked, so the second offset (1472) can be edited.
  EXPECT_EQ(static_cast<CButton*>(page->GetDlgItem(2070))->GetCheck(), 0);
  EXPECT_TRUE(::IsWindowEnabled(Item(*parallel, 1472)));
  // Checking box 2070 disables 1472, and the written text repeats the first offset in place of 9.
  static_cast<CButton*>(page->GetDlgItem(2070))->Click();
  RunUntilIdle();
  EXPECT_FALSE(::IsWindowEnabled(Item(*parallel, 1472)));
  parallel->HidePage();
  EXPECT_EQ(parallel->FormatParams(), "5 5 1 1 0");  // uniform: the first offset twice
}

TEST_F(ActionPages, EnvelopePageShowsTheStoredShapeAndReadsTheChoiceBack) {
  auto envelope = CreateAction(kActionEnvelope, &host);
  envelope->ParseParams("5 40 1");
  envelope->ShowPage();
  ASSERT_NE(envelope->page, nullptr);
  CWnd* page = PageWindow(*envelope);
  auto* list = static_cast<CListBox*>(page->GetDlgItem(1518));
  // The list holds eight shapes, with texts "envelope 0" to "envelope 7".
  ASSERT_EQ(list->GetCount(), 8);
  std::string text;
  list->GetText(7, &text);
  EXPECT_EQ(text, "envelope 7");
  // The parsed fields fill the page: shape 5 is selected, force 40 goes into edit 1500, and the
  // randomize box 1499 is checked by the third field.
  EXPECT_EQ(list->GetCurSel(), 5);
  EXPECT_EQ(page->GetDlgItem(1500)->GetWindowText(), "40");
  EXPECT_EQ(static_cast<CButton*>(page->GetDlgItem(1499))->GetCheck(), 1);

  // A new choice is not told by the selection itself, but when the list
  // loses the focus; the randomize box commits at once.
  ::SetFocus(Item(*envelope, 1518));
  RunUntilIdle();
  host.ClearLog();
  // SetAnswerValue selects "envelope 2" by its text, and no notice follows while the list still
  // has the focus.
  list->SetAnswerValue("envelope 2");
  RunUntilIdle();
  EXPECT_TRUE(Notices().empty());
  ::SetFocus(Item(*envelope, 1500));
  RunUntilIdle();
  EXPECT_EQ(Notices(), std::vector<WPARAM>{1});
  host.ClearLog();
  static_cast<CButton*>(page->GetDlgItem(1499))->Click();
  RunUntilIdle();
  // The click unchecks randomize, which is why the third written field is 0.
  EXPECT_EQ(Notices(), std::vector<WPARAM>{1});
  page->GetDlgItem(1500)->SetWindowText("70");
  envelope->HidePage();
  // The shape read back is 2, from the selection made earlier.
  EXPECT_EQ(envelope->FormatParams(), "2 70 0");
}

TEST_F(ActionPages, EnvelopeDialogStartsAtTheFirstShapeAndOnlyItsButtonsCloseIt) {
  // No stored shape: the first is selected and taken.
  CTR_Warp cancelled(kEnvelopeDialogTemplate, &host);
  // The values start with force 25 and no stored shape (-1). AnswerDialog scripts the modal run to
  // end with Cancel after typing 90 into the force edit.
  cancelled.values = PAGE_ENVELOPE{25, 0, -1};
  AnswerDialog(kEnvelopeDialogTemplate, IDCANCEL, {{1500, "90"}});
  EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
  ASSERT_FALSE(GetModalRequests().empty());
  const ModalRequest& shown = GetModalRequests().back();
  EXPECT_EQ(shown.caption, "Select an Envelope");
  bool sawList = false;
  for (const auto& [id, value] : shown.shown)
    if (id == 1518) {
      // The dialog showed "envelope 0": with no stored shape, the first entry is selected.
      sawList = true;
      EXPECT_EQ(value, "envelope 0");
    }
  EXPECT_TRUE(sawList);
  EXPECT_EQ(cancelled.values.force, 25);  // Cancel reads nothing back

  CTR_Warp chosen(kEnvelopeDialogTemplate, &host);
  // The OK answer reads back all three controls: the force from 1500, the shape number from the
  // list text "envelope 3", and the randomize check.
  AnswerDialog(kEnvelopeDialogTemplate, IDOK, {{1500, "35"}, {1518, "envelope 3"}, {1499, "1"}});
  EXPECT_EQ(chosen.DoModal(), IDOK);
  EXPECT_EQ(chosen.values.force, 35);
  EXPECT_EQ(chosen.values.effect, 3);
  EXPECT_EQ(chosen.values.randomize, 1);
}

TEST_F(ActionPages, EnvelopeDialogIgnoresReturn) {
  // Create shows the dialog modelessly, so it stays open until the DestroyWindow at the end.
  CTR_Warp dialog(kEnvelopeDialogTemplate, &host);
  ASSERT_TRUE(dialog.Create(kEnvelopeDialogTemplate, &host));
  MSG key{};
  key.hwnd = dialog.GetDlgItem(1500)->GetSafeHwnd();
  key.message = WM_KEYDOWN;
  key.wParam = WPARAM(VK_RETURN);
  // PreTranslateMessage returns true for Return on the force edit, which consumes the key, and the
  // dialog stays visible afterwards.
  EXPECT_TRUE(dialog.PreTranslateMessage(&key));
  RunUntilIdle();
  EXPECT_TRUE(::IsWindowVisible(dialog.GetSafeHwnd()));
  dialog.DestroyWindow();
}

TEST(EffectList, PicturesTakeTheHighlightColoursWhenSelectedAndFocusAddsARectangle) {
  CEffectList list;
  // Turns the surface's QRgb pixel into an RGB value so it can be compared with GetSysColor.
  const auto pixel = [](const ItemSurface& s, int32_t x, int32_t y) {
    const QRgb c = s.image().pixel(x, y);
    return RGB(qRed(c), qGreen(c), qBlue(c));
  };
  struct Case {
    UINT state;
    int32_t ink;     // the picture's black pixels
    int32_t ground;  // its white ones
  };
  const Case cases[] = {{0, COLOR_WINDOWTEXT, COLOR_WINDOW}, {ODS_SELECTED, COLOR_HIGHLIGHTTEXT, COLOR_HIGHLIGHT}};
  for (const Case& c : cases) {
    // Picture 4 (the S-bent rectangle, second row) has ink at its centre
    // and none in its corner.
    ItemSurface surface(40, 40);
    DRAWITEMSTRUCT item;
    item.itemID = 4;
    item.itemState = c.state;
    item.hDC = surface.dc();
    item.rcItem = RECT{0, 0, 40, 40};
    // Without ODS_SELECTED, the picture uses the window text and window colours; with it, the
    // highlight colours.
    list.DrawItem(&item);
    EXPECT_EQ(pixel(surface, 20, 20), GetSysColor(c.ink)) << c.state;
    EXPECT_EQ(pixel(surface, 1, 1), GetSysColor(c.ground)) << c.state;
    ItemSurface focused(40, 40);
    item.itemState = c.state | ODS_FOCUS;
    item.hDC = focused.dc();
    list.DrawItem(&item);
    int32_t differ = 0;
    // Counts the top-row pixels that differ from the unfocused drawing. The focus rectangle must
    // change at least one of them and leave the centre alone.
    for (int32_t x = 0; x < 40; x++) differ += pixel(focused, x, 0) != pixel(surface, x, 0);
    EXPECT_GT(differ, 0) << c.state;
    EXPECT_EQ(pixel(focused, 20, 20), pixel(surface, 20, 20));
  }
  MEASUREITEMSTRUCT measure;
  list.MeasureItem(&measure);
  // MeasureItem gives every cell 40 by 40, the size the drawing cases use.
  EXPECT_EQ(measure.itemWidth, 40u);
  EXPECT_EQ(measure.itemHeight, 40u);
}

}  // namespace
