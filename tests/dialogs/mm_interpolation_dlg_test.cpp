// The X/Y Axis Interpolation dialog: the curve of each axis on the graph,
// end points sliding only vertically, switching axes and reset storing into
// the design space it was given, OK storing the axis shown.
#include "dialogs/mm_interpolation_dlg.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "model/font/mm_design_space.h"
#include "platform/core/messages.h"
#include "platform/core/window.h"
#include "platform/host/controls.h"
#include "platform/host/modal_script.h"
#include "platform/host/virtual_keys.h"
#include "tests/support_host/host_harness.h"

namespace {

using Curve = std::vector<__POINT<int32_t, int32_t>>;

// Runs the steps after the base OnInitDialog, while the dialog is open. Its helpers send the
// notifications the axis list and the Reset button would send, because setting a control from code
// sends none.
class SteppedDlg : public CMMInterpolationDlg {
 public:
  using CMMInterpolationDlg::CMMInterpolationDlg;
  std::function<void(SteppedDlg&)> steps;
  void ChooseAxis(int32_t a) {
    // SetCurSel is followed by a hand-sent CBN_SELCHANGE, the message that makes the dialog switch
    // axes.
    Control<CComboBox>(kAxisList)->SetCurSel(a);
    ::SendMessage(GetSafeHwnd(), WM_COMMAND, WPARAM((CBN_SELCHANGE << 16) | kAxisList),
                  LPARAM(GetDlgItem(kAxisList)->GetSafeHwnd()));
  }
  void Reset() {
    ::SendMessage(GetSafeHwnd(), WM_COMMAND, WPARAM((BN_CLICKED << 16) | kReset),
                  LPARAM(GetDlgItem(kReset)->GetSafeHwnd()));
  }

 protected:
  BOOL OnInitDialog() override {
    BOOL r = CMMInterpolationDlg::OnInitDialog();
    if (steps) steps(*this);
    return r;
  }
};

class Interpolation : public host_test::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    // Two axes. Axis 0 keeps the curve AddAxis gives it, whose end points are (0, 0) and (1000,
    // 1000), as the expected results below show.
    space.AddAxis("Weight");
    space.AddAxis("Width");
    const __POINT<int32_t, int32_t> bent[3] = {{0, 0}, {500, 300}, {1000, 1000}};
    // Axis 1's map is emptied before the three points are appended, so it holds exactly the bent
    // curve; its three points tell it apart from a reset, which leaves two.
    space.axes[1]->y_map.RemoveAll();
    space.axes[1]->y_map.Append(bent, 3);
  }
  void TearDown() override {
    ClearModalRequests();
    HostTest::TearDown();
  }
  Curve CurveOf(int32_t a) const {
    const auto& m = space.axes[a]->y_map;
    // Copies the stored map into a vector so whole curves compare with one EXPECT_EQ.
    return Curve(m.data, m.data + m.count);
  }
  MM_DESIGN_SPACE space;
};

// Gives the Curve comparisons the point equality they use.
bool operator==(const __POINT<int32_t, int32_t>& a, const __POINT<int32_t, int32_t>& b) {
  return a.x == b.x && a.y == b.y;
}

TEST_F(Interpolation, EndPointsSlideVerticallyAndOkStores) {
  SteppedDlg dialog;
  dialog.steps = [](SteppedDlg& d) {
    // The graph shows one curve, the current axis's.
    ASSERT_EQ(d.Graph().CurveCount(), 1);
    d.Graph().SelectPoint(0, 0, 0);
    d.Graph().NudgeSelected(VK_UP, false, true);   // up 100, x stays 0
    // A sideways nudge must leave an end point at x = 0.
    d.Graph().NudgeSelected(VK_RIGHT, false, true);
    d.Graph().SelectPoint(1, 0, 0);
    d.Graph().NudgeSelected(VK_UP, false, true);  // past the top: 1000
    // A further nudge up stays at the top, 1000.
    d.Graph().NudgeSelected(VK_UP, false, true);
  };
  dialog.SetDesignSpace(&space);
  host_test::AnswerDialog(CMMInterpolationDlg::kTemplate, IDOK);
  ASSERT_EQ(dialog.DoModal(), IDOK);
  // Axis 0's start point moved from 0 to 100; its end point is unchanged.
  EXPECT_EQ(CurveOf(0), (Curve{{0, 100}, {1000, 1000}}));
}

TEST_F(Interpolation, SwitchingAndResetStoreIntoTheDesignSpaceEvenOnCancel) {
  SteppedDlg dialog;
  dialog.steps = [](SteppedDlg& d) {
    d.Graph().SelectPoint(1, 0, 0);
    // Axis 0's end point moves from 1000 to 900.
    d.Graph().NudgeSelected(VK_DOWN, false, true);  // axis 0's end to 900
    // Switching axes stores axis 0's edit in the design space, so it survives the Cancel below.
    d.ChooseAxis(1);
    EXPECT_EQ(d.CurrentAxis(), 1);
    // Axis 1 now shows its three-point curve.
    EXPECT_EQ(d.Graph().Curve(0)->points.size(), 3u);
    d.Reset();
    // Reset leaves two points and stores them at once.
    EXPECT_EQ(d.Graph().Curve(0)->points.size(), 2u);
    // Inner points without limit.
    d.Graph().Curve(0)->InsertPoint(1, 0.5);
    // These inserted points come after the reset and are not in axis 1's stored curve once the
    // dialog is cancelled.
    d.Graph().Curve(0)->InsertPoint(1, 0.5);
  };
  dialog.SetDesignSpace(&space);
  host_test::AnswerDialog(CMMInterpolationDlg::kTemplate, IDCANCEL);
  ASSERT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(CurveOf(0), (Curve{{0, 0}, {1000, 900}}));
  // Axis 1 keeps the reset curve, not the bent one set up in SetUp.
  EXPECT_EQ(CurveOf(1), (Curve{{0, 0}, {1000, 1000}}));
}

TEST_F(Interpolation, WithoutADesignSpaceTheGraphIsBlank) {
  SteppedDlg dialog;
  // -1 sentinels make the checks fail if the steps never ran.
  int32_t curves = -1, items = -1;
  dialog.steps = [&](SteppedDlg& d) {
    curves = d.Graph().CurveCount();
    items = d.Control<CComboBox>(CMMInterpolationDlg::kAxisList)->GetCount();
  };
  // No SetDesignSpace call: the dialog opens with no axes.
  host_test::AnswerDialog(CMMInterpolationDlg::kTemplate, IDOK);
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(curves, 0);
  EXPECT_EQ(items, 0);
}

}  // namespace
