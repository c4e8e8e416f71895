// The Axis Graph dialog, driven headless: the graph's range for a map,
// maps kept in doubles with only edited points stored, switching axes,
// Apply, Reset, Cancel after Apply, the range fields and the point
// controls.
#include "dialogs/axis_graph_dlg.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/font/font.h"
#include "model/font/mm_design_space.h"
#include "platform/core/messages.h"
#include "platform/core/window.h"
#include "platform/host/controls.h"
#include "platform/host/modal_script.h"
#include "platform/host/virtual_keys.h"
#include "tests/model/font/font_measure_fixture.h"
#include "tests/support_host/host_harness.h"

namespace {

using Map = std::vector<__POINT<double, double>>;

// Look runs both before and after the steps, so the fields read after DoModal show the dialog as
// the steps left it; steps may also call Look to take readings midway.
class SteppedDlg : public CAxisGraphDlg {
 public:
  using CAxisGraphDlg::CAxisGraphDlg;
  std::function<void(SteppedDlg&)> steps;
  // Readings of the graph taken by Look.
  int32_t xMin = 0, xMax = 0, tick = 0;
  bool applyEnabled = false, resetEnabled = false, deleteEnabled = false, positionShown = false;

  void Command(int32_t id, int32_t code) {
    ::SendMessage(GetSafeHwnd(), WM_COMMAND, WPARAM((code << 16) | id), LPARAM(GetDlgItem(id)->GetSafeHwnd()));
  }
  void ChooseAxis(int32_t a) {
    Control<CComboBox>(kAxisList)->SetCurSel(a);
    Command(kAxisList, CBN_SELCHANGE);
  }
  // The field is committed on EN_KILLFOCUS, the notification a real field sends when it loses
  // focus.
  void Type(int32_t id, const char* text) {
    GetDlgItem(id)->SetWindowText(text);
    Command(id, EN_KILLFOCUS);
  }
  void Look() {
    xMin = Graph().xMin;
    xMax = Graph().xMax;
    tick = Graph().tickXStep;
    applyEnabled = IsWindowEnabled(GetDlgItem(kApply)->GetSafeHwnd());
    resetEnabled = IsWindowEnabled(GetDlgItem(kReset)->GetSafeHwnd());
    deleteEnabled = IsWindowEnabled(GetDlgItem(kDeletePoint)->GetSafeHwnd());
    // A position field is counted as shown when its X field has WS_VISIBLE set.
    positionShown = (GetWindowStyle(GetDlgItem(kPositionX)->GetSafeHwnd()) & WS_VISIBLE) != 0;
  }

 protected:
  BOOL OnInitDialog() override {
    BOOL r = CAxisGraphDlg::OnInitDialog();
    Look();
    if (steps) steps(*this);
    Look();
    return r;
  }
};

class AxisGraph : public host_test::HostTest {
 protected:
  // Axis 0 maps 200..900 with an inner point at 433.37 -> 0.41279, and axis 1 maps 0..1000. The
  // main window is registered so that font-change and frame notices reach its log.
  void SetUp() override {
    HostTest::SetUp();
    font = measure_test::MakeFont(4);
    SetMap(0, {{200.0, 0.0}, {433.37, 0.41279}, {900.0, 1.0}});
    SetMap(1, {{0.0, 0.0}, {1000.0, 1.0}});
    host_test::CreateShown(mainWindow, RECT{0, 0, 300, 200});
    SetMainWindow(mainWindow.GetSafeHwnd());
  }
  void TearDown() override {
    // The main window is unregistered before it is destroyed, so nothing sends it messages after
    // it is gone.
    SetMainWindow(nullptr);
    mainWindow.DestroyWindow();
    ClearModalRequests();
    HostTest::TearDown();
  }
  // Writes the size and the first points only; any entries past the new size keep their old
  // values.
  void SetMap(int32_t axis, const Map& map) {
    font->design_space->map_size[axis] = int32_t(map.size());
    for (size_t i = 0; i < map.size(); i++) font->design_space->design_map[axis][i] = map[i];
  }
  // Copies only the first map_size points of the axis's map.
  Map MapOf(int32_t axis) const {
    const MM_DESIGN_SPACE& s = *font->design_space;
    return Map(s.design_map[axis], s.design_map[axis] + s.map_size[axis]);
  }
  int32_t Run(SteppedDlg& dialog, int32_t answer = IDOK) {
    dialog.SetFont(font.get());
    host_test::AnswerDialog(CAxisGraphDlg::kTemplate, answer);
    return int32_t(dialog.DoModal());
  }
  // Counts the QVFONT_CHANGED messages the main window has logged.
  size_t FontChanges() const { return mainWindow.LogOf(QVFONT_CHANGED).size(); }
  std::unique_ptr<FONT> font;
  host_test::LoggedWindow mainWindow;
};

// Compares the doubles exactly, so any rounding of an unedited point makes the Map checks fail.
bool operator==(const __POINT<double, double>& a, const __POINT<double, double>& b) {
  return a.x == b.x && a.y == b.y;
}

TEST_F(AxisGraph, GraphRangeOfAMap) {
  struct Case {
    const char* what;
    Map map;
    int32_t xMin, xMax, step;
  };
  // Each map gives the graph's x range and its base step: 0..1000 step 100, 200..900 step 100,
  // 6..72 widened to 0..80 step 10, 300..700 step 50, 0..5000 step 200.
  const Case cases[] = {
      {"0 to 1000", {{0, 0}, {1000, 1}}, 0, 1000, 100},
      {"200 to 900", {{200, 0}, {900, 1}}, 200, 900, 100},
      {"optical size 6 to 72", {{6, 0}, {72, 1}}, 0, 80, 10},
      {"300 to 700", {{300, 0}, {700, 1}}, 300, 700, 50},
      {"0 to 5000", {{0, 0}, {5000, 1}}, 0, 5000, 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetMap(0, c.map);
    SteppedDlg dialog;
    // Cancel leaves axis 0 as set for the next case; no point is selected, so the position fields
    // stay hidden.
    ASSERT_EQ(Run(dialog, IDCANCEL), IDCANCEL);
    EXPECT_EQ(dialog.xMin, c.xMin);
    EXPECT_EQ(dialog.xMax, c.xMax);
    EXPECT_EQ(dialog.Graph().baseXStep, c.step);
    EXPECT_EQ(dialog.rangeStart, uint32_t(c.xMin));
    EXPECT_EQ(dialog.rangeEnd, uint32_t(c.xMax));
    EXPECT_FALSE(dialog.positionShown);
  }
}

// OK without an edit leaves the maps exact and reports nothing; an edit
// stores only the edited point, the others keep their doubles.
TEST_F(AxisGraph, OnlyEditedPointsAreStored) {
  const Map before = MapOf(0);
  SteppedDlg untouched;
  host_test::AnswerDialog(CAxisGraphDlg::kTemplate, IDOK);
  // The dialog's static Run, not this fixture's Run, whose effect on the font and the main window
  // is what is checked here.
  EXPECT_EQ(CAxisGraphDlg::Run(untouched, font.get()), IDOK);
  EXPECT_EQ(untouched.modified, 0);
  EXPECT_EQ(MapOf(0), before);
  EXPECT_EQ(FontChanges(), 0u);

  SteppedDlg dialog;
  dialog.steps = [](SteppedDlg& d) {
    d.Graph().SelectPoint(2, 0, 0);
    // In this file the nudge flags set the step: false,false moves 1, true,false moves 10,
    // false,true moves 100.
    d.Graph().NudgeSelected(VK_LEFT, false, true);  // the end slides to 800
    ::SendMessage(d.GetSafeHwnd(), QVFRAME_NOTIFY, CGraphWnd::kEditEnded, 0);
  };
  ASSERT_EQ(Run(dialog), IDOK);
  EXPECT_TRUE(dialog.applyEnabled);
  EXPECT_TRUE(dialog.resetEnabled);
  EXPECT_EQ(dialog.modified, 1);
  // Only the end point changed; the inner point keeps its exact doubles.
  EXPECT_EQ(MapOf(0), (Map{{200.0, 0.0}, {433.37, 0.41279}, {800.0, 1.0}}));
}

TEST_F(AxisGraph, SwitchingAxesKeepsEditsAndUneditedAxesStayExact) {
  SteppedDlg dialog;
  dialog.steps = [](SteppedDlg& d) {
    d.Graph().SelectPoint(1, 0, 0);
    // The graph shows 0.41279 as 412, i.e. map y times 1000 with the fraction dropped.
    d.Graph().NudgeSelected(VK_UP, true, false);  // 412 -> 422
    ::SendMessage(d.GetSafeHwnd(), QVFRAME_NOTIFY, CGraphWnd::kEditEnded, 0);
    d.ChooseAxis(1);
    EXPECT_EQ(d.CurrentAxis(), 1);
    d.ChooseAxis(0);
    // The edit is back on the graph.
    EXPECT_EQ(d.Graph().Curve(0)->points[1].y, 422);
  };
  ASSERT_EQ(Run(dialog), IDOK);
  // The edited point is stored from the graph's whole numbers, so 433.37 becomes 433.0 and 422
  // becomes 0.422.
  EXPECT_EQ(MapOf(0), (Map{{200.0, 0.0}, {433.0, 0.422}, {900.0, 1.0}}));
  EXPECT_EQ(MapOf(1), (Map{{0.0, 0.0}, {1000.0, 1.0}}));

  // Switching without an edit enables nothing.
  SteppedDlg quiet;
  quiet.steps = [](SteppedDlg& d) {
    d.ChooseAxis(1);
    d.ChooseAxis(0);
  };
  ASSERT_EQ(Run(quiet, IDCANCEL), IDCANCEL);
  EXPECT_FALSE(quiet.applyEnabled);
  EXPECT_EQ(quiet.modified, 0);
}

TEST_F(AxisGraph, ApplyResetAndCancelAfterApply) {
  const Map before = MapOf(0);
  struct Case {
    const char* what;
    bool reset;
    int32_t answer;
    Map expected;
    size_t changes;
  };
  // Apply stores the end moved one step, from 900 to 899.
  const Map applied{{200.0, 0.0}, {433.37, 0.41279}, {899.0, 1.0}};
  const Case cases[] = {
      // Reset after Apply restores the applied map, not the first one.
      {"apply, edit again, reset, OK", true, IDOK, applied, 1},
      // Cancel after Apply puts back the maps from before the dialog.
      {"apply, cancel", false, IDCANCEL, before, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The earlier case changed the font, so each case starts again from the first map with an
    // empty log.
    SetMap(0, before);
    mainWindow.ClearLog();
    host_test::AnswerDialog(CAxisGraphDlg::kTemplate, c.answer);
    SteppedDlg dialog;
    dialog.steps = [&](SteppedDlg& d) {
      d.Graph().SelectPoint(2, 0, 0);
      d.Graph().NudgeSelected(VK_LEFT, false, false);
      ::SendMessage(d.GetSafeHwnd(), QVFRAME_NOTIFY, CGraphWnd::kEditEnded, 0);
      d.Command(CAxisGraphDlg::kApply, BN_CLICKED);
      EXPECT_EQ(MapOf(0), applied);
      EXPECT_EQ(d.applied, 1);
      d.Graph().SelectPoint(2, 0, 0);
      d.Graph().NudgeSelected(VK_LEFT, false, true);
      ::SendMessage(d.GetSafeHwnd(), QVFRAME_NOTIFY, CGraphWnd::kEditEnded, 0);
      if (c.reset) d.Command(CAxisGraphDlg::kReset, BN_CLICKED);
    };
    ASSERT_EQ(CAxisGraphDlg::Run(dialog, font.get()), c.answer);
    EXPECT_EQ(MapOf(0), c.expected);
    EXPECT_EQ(FontChanges(), c.changes);
  }
}

TEST_F(AxisGraph, CancelWithoutApplyTellsOnlyTheFocusNotice) {
  const Map before = MapOf(0);
  SteppedDlg dialog;
  dialog.steps = [](SteppedDlg& d) {
    d.Graph().SelectPoint(2, 0, 0);
    d.Graph().NudgeSelected(VK_LEFT, false, false);
    ::SendMessage(d.GetSafeHwnd(), QVFRAME_NOTIFY, CGraphWnd::kEditEnded, 0);
  };
  host_test::AnswerDialog(CAxisGraphDlg::kTemplate, IDCANCEL);
  EXPECT_EQ(CAxisGraphDlg::Run(dialog, font.get()), IDCANCEL);
  EXPECT_EQ(MapOf(0), before);
  EXPECT_EQ(FontChanges(), 0u);
  // Only one frame notice arrives, and it carries the wparam checked on the next line.
  ASSERT_EQ(mainWindow.LogOf(QVFRAME_NOTIFY).size(), 1u);
  EXPECT_EQ(mainWindow.LogOf(QVFRAME_NOTIFY)[0].wparam, 2006u);
}

TEST_F(AxisGraph, RangeFieldsOnlyWiden) {
  SteppedDlg dialog;
  dialog.steps = [](SteppedDlg& d) {
    // Only a value that widens the range is taken: the start must be lower, the end higher.
    d.Type(CAxisGraphDlg::kRangeStart, "300");  // larger: ignored
    EXPECT_EQ(d.Graph().xMin, 200);
    d.Type(CAxisGraphDlg::kRangeStart, "100");
    EXPECT_EQ(d.Graph().xMin, 100);
    EXPECT_EQ(d.Graph().Curve(0)->xMin, 100);
    d.Type(CAxisGraphDlg::kRangeEnd, "800");  // smaller: ignored
    EXPECT_EQ(d.Graph().xMax, 900);
    d.Type(CAxisGraphDlg::kRangeEnd, "1200");
    EXPECT_EQ(d.Graph().xMax, 1200);
    // The first point may now follow to the left.
    d.Graph().SelectPoint(0, 0, 0);
    d.Graph().NudgeSelected(VK_LEFT, false, true);
    // With the range now starting at 100, the first point can move a full step of 100 to the left,
    // from 200 to 100.
    EXPECT_EQ(d.Graph().Curve(0)->points[0].x, 100);
  };
  ASSERT_EQ(Run(dialog, IDCANCEL), IDCANCEL);
}

TEST_F(AxisGraph, PointControlsFollowTheSelection) {
  SteppedDlg dialog;
  dialog.steps = [](SteppedDlg& d) {
    d.Graph().SelectPoint(0, 0, 0);
    d.Look();
    EXPECT_TRUE(d.positionShown);
    EXPECT_FALSE(d.deleteEnabled);  // an end point
    d.Graph().SelectPoint(1, 0, 0);
    d.Look();
    EXPECT_TRUE(d.deleteEnabled);
    EXPECT_EQ(d.GetDlgItem(CAxisGraphDlg::kPositionX)->GetWindowText(), "433");
    // Typed position: moved under the rules (x between the neighbours).
    d.GetDlgItem(CAxisGraphDlg::kPositionY)->SetWindowText("2000");
    d.Type(CAxisGraphDlg::kPositionX, "5000");
    // An x of 5000 is clamped to 899, one below the next point at 900, and a y of 2000 to the top,
    // 1000.
    EXPECT_EQ(d.Graph().Curve(0)->points[1].x, 899);
    EXPECT_EQ(d.Graph().Curve(0)->points[1].y, 1000);
    d.Command(CAxisGraphDlg::kDeletePoint, BN_CLICKED);
    EXPECT_EQ(d.Graph().Curve(0)->points.size(), 2u);
  };
  ASSERT_EQ(Run(dialog), IDOK);
  // The selection is gone by the time the dialog closes, so the position fields end up hidden.
  EXPECT_FALSE(dialog.positionShown);
  EXPECT_EQ(MapOf(0), (Map{{200.0, 0.0}, {900.0, 1.0}}));
}

}  // namespace
