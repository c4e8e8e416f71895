// The Reference Point dialog: where it opens beside the pointer, the spin
// ranges, and the fields refusing what a 16-bit coordinate cannot hold.
#include "dialogs/reference_point_dlg.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/host/controls.h"
#include "platform/host/modal_script.h"
#include "tests/support_host/host_harness.h"

namespace {

TEST(ReferencePointPlace, StaysOnTheScreen) {
  struct Case {
    POINT pointer;
    POINT expected;
  };
  const SIZE dialog{200, 100}, screen{1000, 800};
  const Case cases[] = {
      {{100, 100}, {108, 108}},
      {{950, 100}, {792, 108}},   // past the right edge: left just enough
      {{100, 790}, {108, 692}},   // past the bottom: up just enough
      {{995, 795}, {792, 692}},   // bottom right corner: wholly visible
      {{-50, -50}, {0, 0}},       // never negative
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.pointer.x) + "," + std::to_string(c.pointer.y));
    const POINT at = CZeroPoinDlg::PlaceNear(c.pointer, dialog, screen);
    EXPECT_EQ(at.x, c.expected.x);
    EXPECT_EQ(at.y, c.expected.y);
  }
  // A dialog larger than the screen starts at 0.
  const POINT big = CZeroPoinDlg::PlaceNear(POINT{10, 10}, SIZE{2000, 2000}, screen);
  EXPECT_EQ(big.x, 0);
  EXPECT_EQ(big.y, 0);
}

class ReferencePoint : public host_test::HostTest {
 protected:
  void TearDown() override {
    ClearModalRequests();
    HostTest::TearDown();
  }
};

TEST_F(ReferencePoint, ValuesAndSpinRanges) {
  CZeroPoinDlg dialog;
  dialog.x = -12;
  dialog.y = 700;
  host_test::AnswerDialog(CZeroPoinDlg::kTemplate, IDOK, {{CZeroPoinDlg::kX, "32767"}, {CZeroPoinDlg::kY, "-32768"}});
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.x, 32767);
  EXPECT_EQ(dialog.y, -32768);
  ASSERT_FALSE(GetModalRequests().empty());
  // The fields showed the opener's values.
  const auto& shown = GetModalRequests().back().shown;
  bool sawX = false;
  for (const auto& [id, text] : shown)
    if (id == CZeroPoinDlg::kX) sawX = text == "-12";
  EXPECT_TRUE(sawX);

  CZeroPoinDlg spins;
  ASSERT_TRUE(spins.Create(CZeroPoinDlg::kTemplate, nullptr));
  for (int32_t id : {int32_t(CZeroPoinDlg::kSpinX), int32_t(CZeroPoinDlg::kSpinY)}) {
    int32_t low = 0, high = 0;
    spins.Control<CSpinButtonCtrl>(id)->GetRange32(&low, &high);
    EXPECT_EQ(low, -10000);
    EXPECT_EQ(high, 10000);
  }
  spins.DestroyWindow();
}

TEST_F(ReferencePoint, OutsideSixteenBitsIsRefused) {
  for (const char* typed : {"32768", "-32769", "100000", "x"}) {
    SCOPED_TRACE(typed);
    CZeroPoinDlg dialog;
    dialog.x = 5;
    ASSERT_TRUE(dialog.Create(CZeroPoinDlg::kTemplate, nullptr));
    ClearModalRequests();
    ::SetWindowText(dialog.GetDlgItem(CZeroPoinDlg::kX)->GetSafeHwnd(), typed);
    host_test::AnswerNextModal(IDOK);
    EXPECT_FALSE(dialog.UpdateData(TRUE));
    ASSERT_EQ(GetModalRequests().size(), 1u);
    EXPECT_EQ(GetModalRequests()[0].kind, "messagebox");
    EXPECT_EQ(dialog.x, 5);
    dialog.DestroyWindow();
  }
}

}  // namespace
