/*
 * Tests the owner-drawn panel buttons in a dialog built from a test template. CMyCheckBox comes in
 * an automatic form that flips its state on each completed click and a plain form whose state only
 * its owner sets. Both forms report BN_CLICKED to the dialog, which records the ids. Clicks go
 * through the host's mouse events, and the queue is run until idle before each check. The drawing
 * tests compare pixels with the check box strip bitmap and check which icon the expand button
 * picks for its expanded state and press.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/host/dialog.h"
#include "platform/host/owner_draw.h"
#include "tests/ui/ui_dialogs.h"
#include "ui/panel_buttons.h"

namespace {

using host_test::Click;
using host_test::MouseDown;
using host_test::MouseMove;
using host_test::MouseUp;
using host_test::RunUntilIdle;

constexpr UINT kPanelButtons = 64230;

class ButtonsDialog : public CDialog {
 public:
  ButtonsDialog() : CDialog(kPanelButtons) {
    UseControl(601, automatic);
    UseControl(602, plain);
    UseControl(603, expand);
  }
  CMyCheckBox automatic, plain;
  CExpandButton expand;
  std::vector<UINT> clicks;

 protected:
  BOOL OnCommand(WPARAM wparam, LPARAM lparam) override {
    // Only BN_CLICKED notifications are recorded, by control id, and the base handling still runs
    // for every command.
    if (HIWORD(wparam) == BN_CLICKED) clicks.push_back(LOWORD(wparam));
    return CDialog::OnCommand(wparam, lparam);
  }
};

class PanelButtonsTest : public ui_test::UiDialogTest {
 protected:
  void SetUp() override {
    UiDialogTest::SetUp();
    // The dialog is shown and the queue drained so the controls have their client size before
    // Middle reads it.
    ASSERT_TRUE(d.Create(kPanelButtons));
    d.ShowWindow(SW_SHOW);
    RunUntilIdle();
  }
  // Centre of the control in its own client coordinates, the point every click in these tests
  // uses.
  static POINT Middle(CWnd& w) {
    RECT r;
    w.GetClientRect(&r);
    return POINT{r.right / 2, r.bottom / 2};
  }
  ButtonsDialog d;
};

TEST_F(PanelButtonsTest, AutomaticBoxTogglesAndPlainBoxOnlyReports) {
  struct Case {
    const char* what;
    CMyCheckBox* box;
    UINT id;
    int32_t afterOne, afterTwo;
  } cases[] = {
      {"automatic", &d.automatic, 601, 1, 0},
      {"plain", &d.plain, 602, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    d.clicks.clear();
    // Only the box with id 601 is automatic.
    EXPECT_EQ(c.box->IsAutoCheck(), c.id == 601);
    Click(c.box->GetSafeHwnd(), Middle(*c.box));
    RunUntilIdle();
    // One click checks the automatic box (1) and leaves the plain one at 0. After the second click
    // both read 0, and each click is reported once.
    EXPECT_EQ(c.box->SendMessage(BM_GETCHECK), c.afterOne);
    Click(c.box->GetSafeHwnd(), Middle(*c.box));
    RunUntilIdle();
    EXPECT_EQ(c.box->GetState(), c.afterTwo);
    EXPECT_EQ(d.clicks, (std::vector<UINT>{c.id, c.id}));
    // After a full click the box is no longer pressed and has released the mouse capture.
    EXPECT_FALSE(c.box->IsPressed());
    EXPECT_EQ(GetCapture(), nullptr);
  }
  // The owner sets a plain box's state.
  EXPECT_EQ(d.plain.SendMessage(BM_SETCHECK, 1), 0);
  EXPECT_EQ(d.plain.GetState(), 1);
}

TEST_F(PanelButtonsTest, ReleaseOutsideNeitherTogglesNorReports) {
  const HWND h = d.automatic.GetSafeHwnd();
  // Pressing captures the mouse to the box and marks it pressed.
  MouseDown(h, Middle(d.automatic));
  RunUntilIdle();
  EXPECT_TRUE(d.automatic.IsPressed());
  EXPECT_EQ(GetCapture(), h);
  // The release at (-30, -30) lies outside the box, so the click is dropped, yet the pressed state
  // and the capture are still cleared.
  MouseMove(h, POINT{-30, -30}, MK_LBUTTON);
  MouseUp(h, POINT{-30, -30});
  RunUntilIdle();
  EXPECT_EQ(d.automatic.GetState(), 0);
  EXPECT_TRUE(d.clicks.empty());
  EXPECT_FALSE(d.automatic.IsPressed());
  EXPECT_EQ(GetCapture(), nullptr);
}

// The cell copied to the item's corner: column by state, row by enabled.
TEST_F(PanelButtonsTest, BoxDrawsTheStripCellOfItsStateAndEnabledRow) {
  HBITMAP strip = LoadBitmap(kCheckBoxBitmap);
  ASSERT_NE(strip, nullptr);
  BITMAP bm;
  GetObject(strip, sizeof bm, &bm);
  // The strip is 26 pixels square: a 2 by 2 grid of 13-pixel cells.
  EXPECT_EQ(bm.bmWidth, 26);
  EXPECT_EQ(bm.bmHeight, 26);
  struct Case {
    int32_t state;
    bool disabled;
    // cellX is 13 times the state and cellY is 13 when disabled, so state 1 disabled reads the
    // cell at (13, 13).
    int32_t cellX, cellY;
  } cases[] = {{0, false, 0, 0}, {1, false, 13, 0}, {0, true, 0, 13}, {1, true, 13, 13}};
  HDC source = CreateCompatibleDC(nullptr);
  HGDIOBJ oldSource = SelectObject(source, strip);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "state " << c.state << (c.disabled ? " disabled" : " enabled"));
    ItemSurface surface(60, 16);
    d.plain.SetState(c.state);
    DRAWITEMSTRUCT item{};
    item.hDC = surface.dc();
    item.rcItem = RECT{0, 0, 60, 16};
    item.itemState = c.disabled ? ODS_DISABLED : 0;
    d.plain.DrawItem(&item);
    // Only the top-left 13 by 13 pixels of the item are compared, with the high byte of each pixel
    // value masked off.
    for (int32_t y = 0; y < 13; ++y)
      for (int32_t x = 0; x < 13; ++x)
        ASSERT_EQ(GetPixel(surface.dc(), x, y) & 0xFFFFFF, GetPixel(source, c.cellX + x, c.cellY + y) & 0xFFFFFF)
            << x << "," << y;
  }
  SelectObject(source, oldSource);
  DeleteDC(source);
  DeleteObject(strip);
}

TEST_F(PanelButtonsTest, ExpandButtonPicksItsIconByLookAndPress) {
  struct Case {
    int32_t expanded;
    bool pressed;
    // Expanded 1 uses icons 181 and 182 and expanded 0 uses 179 and 180, taking the second of each
    // pair when pressed.
    UINT icon;
  } cases[] = {{1, false, 181}, {1, true, 182}, {0, false, 179}, {0, true, 180}};
  for (const Case& c : cases) {
    d.expand.m_expanded = c.expanded;
    EXPECT_EQ(d.expand.IconFor(c.pressed), LoadIcon(c.icon)) << c.expanded << " " << c.pressed;
  }
  // The layers dialog's pair: one picture whether pressed or not.
  d.expand.SetImages(2024, 2024, 2023, 2023);
  // SetImages' first two ids serve the expanded look and the last two the collapsed one. Within
  // each pair the same id is given for pressed and unpressed.
  d.expand.m_expanded = 0;
  EXPECT_EQ(d.expand.IconFor(true), LoadIcon(2023));
  EXPECT_EQ(d.expand.IconFor(false), LoadIcon(2023));
  d.expand.m_expanded = 1;
  EXPECT_EQ(d.expand.IconFor(false), LoadIcon(2024));
  // Drawn at the top-left corner: the expanded triangle's dark pixels.
  ItemSurface surface(16, 16);
  DRAWITEMSTRUCT item{};
  item.hDC = surface.dc();
  item.rcItem = RECT{0, 0, 16, 16};
  // m_expanded is still 1 here, so icon 2024 is the one drawn.
  d.expand.DrawItem(&item);
  EXPECT_EQ(GetPixel(surface.dc(), 7, 6) & 0xFFFFFF, RGB(0x40, 0x40, 0x40));
  EXPECT_NE(GetPixel(surface.dc(), 0, 0) & 0xFFFFFF, RGB(0x40, 0x40, 0x40));
}

}  // namespace
