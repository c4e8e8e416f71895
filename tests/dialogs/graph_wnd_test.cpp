// The graph editor window: the movement rules of a curve's points, point
// insertion and removal with the mouse, a drag that grabbed a segment,
// the arrow keys, the layout's margins and ticks, and what the parent is
// told.
#include "dialogs/graph_wnd.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/messages.h"
#include "platform/core/window.h"
#include "platform/host/message_box.h"
#include "platform/host/virtual_keys.h"
#include "tests/support_host/host_harness.h"

namespace {

SCALEMAP Identity() { return SCALEMAP(); }

std::unique_ptr<GRAPH_CURVE> Curve(std::vector<GRAPH_POINT> points, int32_t flags, int32_t xMin = 0,
                                   int32_t yMin = 0, int32_t xMax = 1000, int32_t yMax = 1000) {
  auto c = std::make_unique<GRAPH_CURVE>();
  c->points = std::move(points);
  c->flags = flags;
  c->xMin = xMin, c->yMin = yMin, c->xMax = xMax, c->yMax = yMax;
  return c;
}

TEST(GraphCurve, MovementRules) {
  struct Case {
    const char* what;
    int32_t flags;
    int32_t point;
    GRAPH_POINT to;
    GRAPH_POINT expected;
  };
  // Points (100, 0), (500, 400), (900, 1000); bounds x 0..1000, y 0..1000.
  const Case cases[] = {
      {"axis map: first point right stops before the second, y kept", 0x100F, 0, {800, 300}, {499, 0}},
      {"axis map: first point left stops at x min", 0x100F, 0, {-50, 300}, {0, 0}},
      {"axis map: last point right stops at x max", 0x100F, 2, {5000, -70}, {1000, 1000}},
      {"axis map: last point left stops after the one before", 0x100F, 2, {100, 0}, {501, 1000}},
      {"interpolation: first point only moves up and down, within y", 0x200F, 0, {300, 5000}, {100, 1000}},
      {"interpolation: last point y below y min", 0x200F, 2, {300, -5}, {900, 0}},
      {"no end rule: first point both ways", 0x000F, 0, {50, 70}, {50, 70}},
      {"no end rule: first point x kept below the next", 0x000F, 0, {700, 70}, {499, 70}},
      {"inner point: x between neighbours, y bounded", 0x100F, 1, {2000, 2000}, {899, 1000}},
      {"inner point: x bounds do not apply", 0x100F, 1, {-9, -9}, {101, 0}},
      {"no y bounds: y free", 0x1000, 1, {500, -300}, {500, -300}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto curve = Curve({{100, 0}, {500, 400}, {900, 1000}}, c.flags);
    curve->MovePoint(c.point, c.to.x, c.to.y, Identity());
    EXPECT_EQ(curve->points[size_t(c.point)].x, c.expected.x);
    EXPECT_EQ(curve->points[size_t(c.point)].y, c.expected.y);
    for (size_t i = 1; i < curve->points.size(); i++) EXPECT_LT(curve->points[i - 1].x, curve->points[i].x);
  }
}

TEST(GraphCurve, TouchedAreaCoversOldNewAndNeighbours) {
  auto curve = Curve({{100, 0}, {500, 400}, {900, 1000}}, 0x100F);
  curve->MovePoint(1, 600, 200, Identity());
  EXPECT_EQ(curve->touched.left, 100);
  EXPECT_EQ(curve->touched.right, 900);
  EXPECT_EQ(curve->touched.top, 0);
  EXPECT_EQ(curve->touched.bottom, 1000);
}

TEST(GraphCurve, HitTestAndInsertion) {
  auto curve = Curve({{0, 0}, {100, 100}, {200, 100}}, 0x100F);
  double t = -1;
  EXPECT_EQ(curve->HitTest(Identity(), POINT{102, 97}, &t), 1);
  EXPECT_EQ(t, 0);
  EXPECT_EQ(curve->HitTest(Identity(), POINT{150, 102}, &t), 2);
  EXPECT_DOUBLE_EQ(t, 0.5);
  EXPECT_EQ(curve->HitTest(Identity(), POINT{150, 110}, &t), -1);
  // Insertion at t rounds halves down and keeps x strictly increasing.
  curve->InsertPoint(1, 0.255);
  ASSERT_EQ(curve->points.size(), 4u);
  EXPECT_EQ(curve->points[1].x, 25);  // 25.5 rounds down
  EXPECT_EQ(curve->points[1].y, 25);
  auto narrow = Curve({{0, 0}, {1, 10}}, 0x100F);
  narrow->InsertPoint(1, 0.5);
  EXPECT_EQ(narrow->points.size(), 2u);
}

TEST(GraphCurve, SegmentDragKeepsTheGrabbedSpotUnderThePointer) {
  struct Case {
    double t;
    GRAPH_POINT pointer;
    int32_t moved;
    GRAPH_POINT start, end;
  };
  // Segment (0, 0) - (400, 400), interpolation rules off but y free.
  const Case cases[] = {
      // t 0.25 grabbed at (100, 100); the start moves, the end stays.
      {0.25, {100, 160}, 0, {0, 80}, {400, 400}},
      // t 0.75 grabbed at (300, 300); the end moves.
      {0.75, {300, 240}, 1, {0, 0}, {400, 320}},
      // t 0.005: the nearer end itself follows the pointer.
      {0.005, {2, 50}, 0, {2, 50}, {400, 400}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.t);
    auto curve = Curve({{0, 0}, {400, 400}}, 0);
    const int32_t dragged = c.t < 0.5 ? 0 : 1;
    EXPECT_EQ(curve->DragTo(1, c.t, dragged, c.pointer.x, c.pointer.y, Identity()), c.moved);
    EXPECT_EQ(curve->points[0].x, c.start.x);
    EXPECT_EQ(curve->points[0].y, c.start.y);
    EXPECT_EQ(curve->points[1].x, c.end.x);
    EXPECT_EQ(curve->points[1].y, c.end.y);
  }
}

// The window in a logged parent.
class GraphWindow : public host_test::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    host_test::CreateShown(parent, RECT{0, 0, 460, 380});
    graph.xMin = 0, graph.xMax = 1000, graph.yMin = 0, graph.yMax = 1000;
    graph.baseXStep = 100, graph.baseYStep = 100;
    graph.displayFlags = 0x1F;
    graph.maxPoints = 10;
    ASSERT_TRUE(graph.CreateOver(&parent, RECT{10, 10, 440, 360}));
    graph.Layout();
    graph.AddCurve(Curve({{0, 0}, {1000, 1000}}, 0x100F, 0, 0, 1000, 1000));
    host_test::RunUntilIdle();
    parent.ClearLog();
  }
  void TearDown() override {
    graph.DestroyWindow();
    parent.DestroyWindow();
    HostTest::TearDown();
  }
  POINT At(int32_t x, int32_t y) const {
    const auto s = graph.map.ToScreen(x, y);
    return POINT{s.x, s.y};
  }
  // The parent's notifications as "code:value".
  std::vector<std::string> Notes() const {
    std::vector<std::string> out;
    for (const auto& e : parent.LogOf(QVFRAME_NOTIFY))
      out.push_back(std::to_string(e.wparam) + ":" + std::to_string(int64_t(e.lparam)));
    return out;
  }
  GRAPH_CURVE& C() { return *graph.Curve(0); }
  // Input to the graph, each event handled before the next.
  void MouseDown(POINT p, host_test::Button b = host_test::Button::Left, WPARAM keys = 0) {
    host_test::MouseDown(graph.GetSafeHwnd(), p, b, keys);
    host_test::RunUntilIdle();
  }
  void MouseUp(POINT p, host_test::Button b = host_test::Button::Left, WPARAM keys = 0) {
    host_test::MouseUp(graph.GetSafeHwnd(), p, b, keys);
    host_test::RunUntilIdle();
  }
  void MouseMove(POINT p, WPARAM keys = 0) {
    host_test::MouseMove(graph.GetSafeHwnd(), p, keys);
    host_test::RunUntilIdle();
  }
  void Click(POINT p) {
    MouseDown(p);
    MouseUp(p);
  }
  host_test::LoggedWindow parent;
  CGraphWnd graph;
};

TEST_F(GraphWindow, LayoutMarginsAndTicks) {
  RECT client;
  graph.GetClientRect(&client);
  // Labels on: 22 px at left and bottom, 18 at top and right.
  EXPECT_EQ(graph.map.ToScreenX(0), client.left + 22);
  EXPECT_EQ(graph.map.ToScreenX(1000), client.right - 18);
  EXPECT_EQ(graph.map.ToScreenY(1000), client.top + 18);
  EXPECT_EQ(graph.map.ToScreenY(0), client.bottom - 22);
  // Ticks about 10 px apart or more, multiples of the base step.
  EXPECT_EQ(graph.tickXStep, 100);
  EXPECT_EQ(graph.firstXTick, 0);
  EXPECT_EQ(graph.lastXTick, 10);
  graph.displayFlags = 0x1B;
  graph.Layout();
  EXPECT_EQ(graph.map.ToScreenX(0), client.left + 18);
  EXPECT_EQ(graph.map.ToScreenY(0), client.bottom - 18);
  // A fine base step on a narrow window grows to a multiple of itself.
  graph.baseXStep = 10;
  graph.baseYStep = 1;
  graph.Layout();
  EXPECT_EQ(graph.tickXStep % 10, 0);
  EXPECT_GE(graph.tickXStep * std::fabs(graph.map.scaleX), 9.5);
  EXPECT_GE(graph.tickYStep * std::fabs(graph.map.scaleY), 9.5);
  // A range not on a tick starts the view at the tick below.
  graph.xMin = 230;
  graph.baseXStep = 100;
  graph.Layout();
  EXPECT_EQ(graph.firstXTick, 2);
  EXPECT_EQ(graph.map.ToScreenX(200), client.left + 18);
}

TEST_F(GraphWindow, DragFirstPointOfAnAxisMap) {
  MouseDown(At(0, 0));
  MouseMove(At(1200, 500), MK_LBUTTON);
  MouseUp(At(1200, 500));
  // Stops one unit before the other end; y stays.
  EXPECT_EQ(C().points[0].x, 999);
  EXPECT_EQ(C().points[0].y, 0);
  EXPECT_EQ(Notes(), (std::vector<std::string>{"1003:0", "1001:0", "2029:0"}));
  EXPECT_FALSE(graph.Dragging());
}

TEST_F(GraphWindow, CtrlClickInsertsAndRightButtonRemoves) {
  const int32_t beeps = GetBeepCount();
  // A two-point curve: the right button during a drag of an end does nothing.
  MouseDown(At(1000, 1000));
  MouseDown(At(1000, 1000), host_test::Button::Right, MK_LBUTTON);
  MouseUp(At(1000, 1000), host_test::Button::Right, MK_LBUTTON);
  EXPECT_EQ(C().points.size(), 2u);
  MouseUp(At(1000, 1000));
  parent.ClearLog();
  MouseDown(At(500, 500), host_test::Button::Left, MK_CONTROL);
  MouseUp(At(500, 500), host_test::Button::Left, MK_CONTROL);
  ASSERT_EQ(C().points.size(), 3u);
  EXPECT_NEAR(C().points[1].x, 500, 3);
  EXPECT_EQ(graph.SelectedPoint(), 1);
  EXPECT_EQ(Notes(), (std::vector<std::string>{"1003:1", "2029:0"}));
  parent.ClearLog();
  // Grab the inner point and delete it with the right button.
  const POINT inner = At(C().points[1].x, C().points[1].y);
  MouseDown(inner);
  MouseDown(inner, host_test::Button::Right, MK_LBUTTON);
  MouseUp(inner, host_test::Button::Right);
  EXPECT_EQ(C().points.size(), 2u);
  EXPECT_EQ(graph.SelectedPoint(), -1);
  EXPECT_FALSE(graph.Dragging());
  EXPECT_EQ(Notes(), (std::vector<std::string>{"1003:1", "1003:-1", "1002:1", "2029:0"}));
  MouseUp(inner);
  EXPECT_EQ(GetBeepCount(), beeps);
}

TEST_F(GraphWindow, InsertingPastThePointLimitBeeps) {
  C().points.clear();
  for (int32_t i = 0; i < 10; i++) C().points.push_back(GRAPH_POINT(i * 100 + (i == 9 ? 100 : 0), i * 100));
  graph.SelectPoint(3, 0, 0);
  parent.ClearLog();
  const int32_t beeps = GetBeepCount();
  MouseDown(At(50, 50), host_test::Button::Left, MK_CONTROL);
  EXPECT_EQ(GetBeepCount(), beeps + 1);
  EXPECT_EQ(C().points.size(), 10u);
  EXPECT_EQ(graph.SelectedPoint(), -1);
  EXPECT_EQ(Notes(), (std::vector<std::string>{"1003:-1"}));
}

TEST_F(GraphWindow, ArrowKeys) {
  C().points.insert(C().points.begin() + 1, GRAPH_POINT(500, 500));
  struct Case {
    UINT key;
    bool shift, ctrl;
    GRAPH_POINT expected;
  };
  const Case cases[] = {
      {VK_LEFT, false, false, {499, 500}},
      {VK_UP, true, false, {499, 510}},
      {VK_RIGHT, true, true, {599, 510}},  // Ctrl wins
      {VK_DOWN, false, true, {599, 410}},
  };
  graph.SelectPoint(1, 0, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    parent.ClearLog();
    EXPECT_TRUE(graph.NudgeSelected(c.key, c.shift, c.ctrl));
    EXPECT_EQ(C().points[1].x, c.expected.x);
    EXPECT_EQ(C().points[1].y, c.expected.y);
    EXPECT_EQ(Notes(), (std::vector<std::string>{"1001:1"}));  // no 2029
  }
  // Through the key path: Ctrl+Left moves by 100.
  graph.SetFocus();
  host_test::KeyDown(graph.GetSafeHwnd(), Qt::Key_Left, MK_CONTROL);
  host_test::RunUntilIdle();
  EXPECT_EQ(C().points[1].x, 499);
  graph.ClearSelection(0);
  EXPECT_TRUE(graph.NudgeSelected(VK_LEFT, false, false));
  EXPECT_EQ(C().points[1].x, 499);
  EXPECT_FALSE(graph.NudgeSelected(VK_RETURN, false, false));
}

TEST_F(GraphWindow, RemoveAllCurvesClearsTheSelection) {
  graph.SelectPoint(1, 0, 0);
  graph.RemoveAllCurves();
  EXPECT_EQ(graph.CurveCount(), 0);
  EXPECT_EQ(graph.SelectedPoint(), -1);
  EXPECT_EQ(graph.SelectedCurve(), -1);
  // A key after it touches nothing.
  EXPECT_TRUE(graph.NudgeSelected(VK_LEFT, false, false));
}

TEST_F(GraphWindow, ClickOnNothingClearsTheSelection) {
  graph.SelectPoint(0, 0, 0);
  parent.ClearLog();
  Click(At(900, 100));
  EXPECT_EQ(graph.SelectedPoint(), -1);
  EXPECT_EQ(Notes(), (std::vector<std::string>{"1003:-1"}));
}

}  // namespace
