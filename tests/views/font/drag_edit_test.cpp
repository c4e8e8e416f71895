// The edit field as a drag source: the ordered log of the protocol messages
// each window receives.
#include "views/font/drag_edit.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/host/dialog_template.h"
#include "tests/support_host/host_harness.h"

namespace {

// One logged drag message: the window that got it, the message and both params, with == so whole
// logs compare in one EXPECT_EQ. For LEAVE and OVER the lparam is stored as 0, so expected logs
// need no coordinates.
struct Heard {
  HWND window;
  UINT message;
  WPARAM wparam;
  LPARAM lparam;
  bool operator==(const Heard& o) const {
    return window == o.window && message == o.message && wparam == o.wparam && lparam == o.lparam;
  }
};
// The log of every window in the order the messages arrive; SetUp clears it and tests clear it
// again before the phase they check.
std::vector<Heard> gHeard;

// QVDRAG_TICK is not in this set, so timer ticks go to the base class and never reach the log.
bool IsDragMessage(UINT m) {
  return m == QVDRAG_QUERY || m == QVDRAG_ENTER || m == QVDRAG_LEAVE || m == QVDRAG_OVER || m == QVDRAG_DROP ||
         m == QVDRAG_END;
}

// A window that accepts kind 2 or not, logging what it gets (points as 0).
class Target : public CWnd {
 public:
  // Set per case in the refusal test; QUERY is accepted only while this is true and the offered
  // kind is DRAGKIND_CELLS.
  bool accepts = true;

 protected:
  LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override {
    if (!IsDragMessage(m)) return CWnd::WindowProc(m, w, l);
    gHeard.push_back({GetSafeHwnd(), m, w, m == QVDRAG_LEAVE || m == QVDRAG_OVER ? 0 : l});
    if (m == QVDRAG_QUERY) return accepts && w == WPARAM(DRAGKIND_CELLS) ? QVDRAG_ACCEPT : 0;
    // EndDrag passes this reply back to its caller, which is how the move test sees 77.
    if (m == QVDRAG_DROP) return 77;
    return 0;
  }
};

// An edit field that drags cells with the value 9 and may accept its own.
class Field : public CDragBasicEditCtrl {
 public:
  // Decides the field's own QUERY reply, whatever kind is offered.
  bool acceptsOwn = false;
  int32_t GetDragKind(POINT) override { return DRAGKIND_CELLS; }
  // This value arrives as the lparam of QVDRAG_DROP at the target.
  int32_t GetDropValue() override { return 9; }

 protected:
  LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override {
    if (!IsDragMessage(m)) return CDragBasicEditCtrl::WindowProc(m, w, l);
    gHeard.push_back({GetSafeHwnd(), m, w, m == QVDRAG_LEAVE || m == QVDRAG_OVER ? 0 : l});
    if (m == QVDRAG_QUERY) return acceptsOwn ? QVDRAG_ACCEPT : 0;
    return 0;
  }
};

// The field fills its 200x100 host at the screen origin, and the targets a and b sit beside it at
// x 300 and x 600, so their rectangles never overlap.
class DragEdit : public host_test::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    gHeard.clear();
    host_test::CreateShown(host, RECT{0, 0, 200, 100});
    ASSERT_TRUE(field.CreateControl(DIK_EDIT, 300, "", 0, &host, ""));
    field.MoveWindow(0, 0, 200, 100);
    field.ShowWindow(SW_SHOW);
    host_test::CreateShown(a, RECT{300, 0, 500, 200});
    host_test::CreateShown(b, RECT{600, 0, 800, 200});
    // Windows must be shown and placed before Over maps points through screen coordinates.
    host_test::RunUntilIdle();
  }
  // A point in the field's client coordinates lying inside `w`.
  POINT Over(CWnd& w) {
    // (50,50) lies inside any 200x200 target; it goes to screen and then into the field's client
    // space, because DragMove and EndDrag take field-client points.
    POINT p{50, 50};
    w.ClientToScreen(&p);
    field.ScreenToClient(&p);
    return p;
  }
  HWND F() { return field.GetSafeHwnd(); }
  // The source handle that QUERY, ENTER and END carry in lparam.
  LPARAM Src() { return DragSourceParam(F()); }
  CWnd host;
  Field field;
  Target a, b;
};

TEST_F(DragEdit, StartOverItselfQueriesAndEntersTheField) {
  field.acceptsOwn = true;
  field.BeginDrag(POINT{5, 5});
  ASSERT_TRUE(field.IsDragging());
  EXPECT_EQ(field.GetDropTarget(), F());
  EXPECT_EQ(::GetCapture(), F());
  const std::vector<Heard> expected{{F(), QVDRAG_QUERY, DRAGKIND_CELLS, Src()}, {F(), QVDRAG_ENTER, 0, Src()}};
  EXPECT_EQ(gHeard, expected);
  // A second start changes nothing.
  field.BeginDrag(POINT{40, 40});
  EXPECT_EQ(gHeard, expected);
  EXPECT_EQ(field.StartPoint().x, 5);
  // Ends the drag so capture does not outlive the test.
  field.CancelDrag();
}

TEST_F(DragEdit, MovingBetweenTargetsLeavesTheFirstAndFocusesTheSecond) {
  field.BeginDrag(POINT{5, 5});
  field.DragMove(Over(a));
  field.DragMove(Over(a));
  // The first move queries and enters a; the second only re-queries, and clearing here leaves just
  // the switch to b in the log.
  gHeard.clear();
  field.DragMove(Over(b));
  // The new target is queried before the old one is left, and b is entered only after it accepts.
  const std::vector<Heard> expected{{b.GetSafeHwnd(), QVDRAG_QUERY, DRAGKIND_CELLS, Src()},
                                    {a.GetSafeHwnd(), QVDRAG_LEAVE, 0, 0},
                                    {b.GetSafeHwnd(), QVDRAG_ENTER, 0, Src()}};
  EXPECT_EQ(gHeard, expected);
  EXPECT_EQ(::GetFocus(), b.GetSafeHwnd());
  EXPECT_EQ(::GetCapture(), F());
  gHeard.clear();
  // The end order is LEAVE, END, then DROP, and DROP carries the kind and the field's value 9.
  EXPECT_EQ(field.EndDrag(Over(b), false), 77);
  const std::vector<Heard> dropped{{b.GetSafeHwnd(), QVDRAG_LEAVE, 0, 0},
                                   {b.GetSafeHwnd(), QVDRAG_END, 0, Src()},
                                   {b.GetSafeHwnd(), QVDRAG_DROP, DRAGKIND_CELLS, 9}};
  EXPECT_EQ(gHeard, dropped);
  EXPECT_FALSE(field.IsDragging());
  EXPECT_EQ(::GetCapture(), nullptr);
}

TEST_F(DragEdit, EndingOverARefusingWindowOrCancellingDropsNothing) {
  struct Case {
    const char* name;
    bool accepts, cancelled;
    std::vector<UINT> afterEnd;  // messages the window hears from the end
  } cases[] = {{"refused", false, false, {}},
               {"cancelled", true, true, {QVDRAG_LEAVE, QVDRAG_END}},
               {"dropped", true, false, {QVDRAG_LEAVE, QVDRAG_END, QVDRAG_DROP}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    a.accepts = c.accepts;
    field.BeginDrag(POINT{5, 5});
    field.DragMove(Over(a));
    gHeard.clear();
    // A cancel takes the cursor's place: put it over the window.
    POINT screen{350, 50};
    SetCursorPos(screen.x, screen.y);
    // In the refused case a was never entered, so the end sends it nothing at all.
    field.EndDrag(Over(a), c.cancelled);
    std::vector<UINT> heard;
    for (const Heard& h : gHeard) heard.push_back(h.message);
    EXPECT_EQ(heard, c.afterEnd);
    // Each case must leave the field idle so that the next case in the loop starts a fresh drag.
    EXPECT_FALSE(field.IsDragging());
  }
}

TEST_F(DragEdit, NoDragAndTheBaseKindOfferNothing) {
  field.no_drag = 1;
  field.BeginDrag(POINT{5, 5});
  EXPECT_FALSE(field.IsDragging());
  // A bare CDragBasicEditCtrl, with no overrides, does not start a drag either, and no window
  // hears anything.
  CDragBasicEditCtrl plain;
  ASSERT_TRUE(plain.CreateControl(DIK_EDIT, 301, "", 0, &host, ""));
  plain.BeginDrag(POINT{5, 5});
  EXPECT_FALSE(plain.IsDragging());
  EXPECT_TRUE(gHeard.empty());
  // It is local to the test, so it is destroyed here rather than in TearDown.
  plain.DestroyWindow();
}

}  // namespace
