/*
 * Drives a splitter bar between two sibling panes with synthetic mouse input and checks where the
 * bar and the panes land. Rig builds a parent with two panes and sets the bar's orientation and
 * margins before Create and Attach. It then clears the parent's log and the move counter, so only
 * later notifications count. SplitterBarTest replaces the whole rig on each Make, which lets one
 * test run several cases in turn. Positions are read back in parent client coordinates through
 * InParent.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/messages.h"
#include "tests/support_host/host_harness.h"
#include "ui/splitter_bar.h"

namespace {

using host_test::LoggedWindow;
using host_test::MouseDown;
using host_test::MouseMove;
using host_test::MouseUp;
using host_test::RunUntilIdle;

// Counts OnPanesMoved calls, so a test can check that the hook ran as well as the QVSPLITTER_MOVED
// message logged on the parent.
class CountingSplitter : public CSplitterBar {
 public:
  int32_t moved = 0;

 protected:
  void OnPanesMoved() override { ++moved; }
};

// GetWindowRect gives screen coordinates. Mapping from the desktop (a null source) to the parent
// turns both corners into parent client coordinates.
RECT InParent(CWnd& child) {
  RECT r;
  child.GetWindowRect(&r);
  POINT p[2] = {{r.left, r.top}, {r.right, r.bottom}};
  MapWindowPoints(nullptr, ::GetParent(child.GetSafeHwnd()), p, 2);
  return RECT{p[0].x, p[0].y, p[1].x, p[1].y};
}

// A 400 x 300 parent; the first pane above (or left of) the second.
struct Rig {
  void Make(bool horizontal, int32_t minMargin = 0, int32_t maxMargin = 0) {
    host_test::CreateShown(parent, RECT{50, 50, 450, 350});
    host_test::CreateShown(first, horizontal ? RECT{10, 10, 390, 100} : RECT{10, 10, 150, 290}, &parent, 0,
                           WS_CHILD | WS_VISIBLE);
    host_test::CreateShown(second, horizontal ? RECT{10, 120, 390, 290} : RECT{170, 10, 390, 290}, &parent, 0,
                           WS_CHILD | WS_VISIBLE);
    bar.m_horizontal = horizontal ? 1 : 0;
    bar.m_minMargin = minMargin;
    bar.m_maxMargin = maxMargin;
    ASSERT_TRUE(bar.Create(WS_VISIBLE, RECT{0, 0, 10, 10}, &parent, 77));
    bar.Attach(&first, &second);
    RunUntilIdle();
    // Attach's own layout may already have notified the parent. Clearing here keeps the expected
    // count at exactly one per drag.
    parent.ClearLog();
    bar.moved = 0;
  }
  // Drags the bar by its middle to a point of the parent's client area.
  void Drag(POINT toParent) {
    const HWND h = bar.GetSafeHwnd();
    RECT r;
    bar.GetClientRect(&r);
    // The press goes to the bar's centre. The target point is mapped from parent to bar
    // coordinates, because the move and the release are given in the bar's own client coordinates.
    MouseDown(h, POINT{r.right / 2, r.bottom / 2});
    RunUntilIdle();
    POINT to = toParent;
    MapWindowPoints(parent.GetSafeHwnd(), h, &to, 1);
    MouseMove(h, to, MK_LBUTTON);
    RunUntilIdle();
    MouseUp(h, to);
    RunUntilIdle();
  }
  LoggedWindow parent, first, second;
  CountingSplitter bar;
};

class SplitterBarTest : public host_test::HostTest {
 protected:
  void Make(bool horizontal, int32_t minMargin = 0, int32_t maxMargin = 0) {
    rig = std::make_unique<Rig>();
    rig->Make(horizontal, minMargin, maxMargin);
  }
  void Drag(POINT to) { rig->Drag(to); }
  std::unique_ptr<Rig> rig;
};

// With the bar horizontal, it takes the first pane's bottom, 100, and is 3 pixels tall. The second
// pane therefore starts at 103 and keeps its bottom of 290. The limits are the first pane's top,
// 10, and the second pane's bottom, 290.
TEST_F(SplitterBarTest, AttachPlacesAThreePixelBarUnderTheFirstPane) {
  Make(true);
  const RECT b = InParent(rig->bar), f = InParent(rig->first), s = InParent(rig->second);
  EXPECT_EQ(b.left, 10);
  EXPECT_EQ(b.top, 100);
  EXPECT_EQ(b.right - b.left, 380);
  EXPECT_EQ(b.bottom - b.top, 3);
  EXPECT_EQ(f.bottom, 100);
  EXPECT_EQ(s.top, 103);
  EXPECT_EQ(s.bottom, 290);
  EXPECT_EQ(rig->bar.GetMinPos(), 10);
  EXPECT_EQ(rig->bar.GetMaxPos(), 290);
}

TEST_F(SplitterBarTest, ReleaseLandsWithinTheLimits) {
  // The minimum is the first pane's top plus minMargin, and the maximum is the second pane's
  // bottom minus maxMargin. Horizontally that is 10 + 20 = 30 and 290 - 40 = 250; vertically it is
  // 10 + 15 = 25 and 390 - 10 = 380.
  struct Case {
    const char* what;
    bool horizontal;
    int32_t minMargin, maxMargin;
    int32_t to;        // pointer's parent coordinate along the axis
    int32_t expected;  // the bar's top (or left) edge afterwards
  } cases[] = {
      {"horizontal, inside", true, 0, 0, 150, 150},
      {"horizontal, above the minimum", true, 20, 0, 5, 30},
      {"horizontal, below the maximum", true, 0, 40, 299, 250},
      {"vertical, inside", false, 0, 0, 200, 200},
      {"vertical, left of the minimum", false, 15, 0, 0, 25},
      {"vertical, right of the maximum", false, 0, 10, 399, 380},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Make(c.horizontal, c.minMargin, c.maxMargin);
    Drag(c.horizontal ? POINT{200, c.to} : POINT{c.to, 150});
    const RECT b = InParent(rig->bar), f = InParent(rig->first), s = InParent(rig->second);
    if (c.horizontal) {
      EXPECT_EQ(b.top, c.expected);
      EXPECT_EQ(f.bottom, b.top);
      EXPECT_EQ(s.top, b.bottom);
    } else {
      EXPECT_EQ(b.left, c.expected);
      EXPECT_EQ(f.right, b.left);
      EXPECT_EQ(s.left, b.right);
    }
    // Each drag, clamped or not, yields exactly one notification and one OnPanesMoved call, and it
    // releases the mouse capture.
    EXPECT_EQ(rig->parent.LogOf(QVSPLITTER_MOVED).size(), 1u);
    EXPECT_EQ(rig->bar.moved, 1);
    EXPECT_FALSE(rig->bar.IsDragging());
    EXPECT_EQ(GetCapture(), nullptr);
  }
}

// With a margin of 50, the live tracker still follows the pointer to parent y 0. Only the release
// clamps the bar, to 10 + 50 = 60.
TEST_F(SplitterBarTest, TrackerFollowsWithoutLimitsAndGoesAtRelease) {
  Make(true, 50, 0);
  const HWND h = rig->bar.GetSafeHwnd();
  MouseDown(h, POINT{5, 1});
  RunUntilIdle();
  ASSERT_NE(rig->bar.GetTrackerWindow(), nullptr);
  POINT to{5, 0};
  MapWindowPoints(rig->parent.GetSafeHwnd(), h, &to, 1);  // parent y 0, above the minimum
  MouseMove(h, POINT{5, to.y}, MK_LBUTTON);
  RunUntilIdle();
  ASSERT_NE(rig->bar.GetTrackerWindow(), nullptr);
  const RECT t = InParent(*rig->bar.GetTrackerWindow());
  EXPECT_EQ(t.top, 0);
  EXPECT_EQ(t.bottom - t.top, 3);
  EXPECT_EQ(t.right - t.left, 380);
  MouseUp(h, POINT{5, to.y});
  RunUntilIdle();
  EXPECT_EQ(rig->bar.GetTrackerWindow(), nullptr);
  EXPECT_EQ(InParent(rig->bar).top, 60);  // the first pane's top + the margin
}

// A press and release with no movement in between still notifies the parent once, and the bar
// stays at 100.
TEST_F(SplitterBarTest, PressAndReleaseInPlaceStillTellsTheParent) {
  Make(true);
  const HWND h = rig->bar.GetSafeHwnd();
  MouseDown(h, POINT{3, 0});
  MouseUp(h, POINT{3, 0});
  RunUntilIdle();
  EXPECT_EQ(rig->parent.LogOf(QVSPLITTER_MOVED).size(), 1u);
  EXPECT_EQ(InParent(rig->bar).top, 100);
}

// When both panes already meet the bar, LayoutPanes calls OnPanesMoved and repaints the panes. It
// does not resize them, so no WM_SIZE arrives.
TEST_F(SplitterBarTest, VerticalPanesThatMeetTheBarStayButAreRelaidOut) {
  Make(false);
  const RECT f = InParent(rig->first), s = InParent(rig->second);
  rig->first.ClearLog();
  rig->second.ClearLog();
  rig->bar.LayoutPanes();
  RunUntilIdle();
  EXPECT_EQ(rig->bar.moved, 1);
  EXPECT_TRUE(rig->first.LogOf(WM_SIZE).empty());
  EXPECT_TRUE(rig->second.LogOf(WM_SIZE).empty());
  EXPECT_EQ(InParent(rig->first).right, f.right);
  EXPECT_EQ(InParent(rig->second).left, s.left);
  EXPECT_FALSE(rig->first.LogOf(WM_PAINT).empty());
  EXPECT_FALSE(rig->second.LogOf(WM_PAINT).empty());
}

// When the minimum exceeds the maximum, the maximum wins, so a drag to 150 lands at 40.
TEST_F(SplitterBarTest, CrossedLimitsLetTheMaximumWin) {
  Make(true, 250, 250);  // minimum 260, maximum 40
  Drag(POINT{200, 150});
  EXPECT_EQ(InParent(rig->bar).top, 40);
}

}  // namespace
