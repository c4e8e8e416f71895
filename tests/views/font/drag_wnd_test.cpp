// The drag protocol between windows, as the ordered log of the messages each
// window receives.
#include "views/font/drag_wnd.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "tests/support_host/host_harness.h"

namespace {

// One logged message. Its point is read only for LEAVE and OVER, whose lparam points to a POINT.
struct Event {
  HWND window;
  UINT message;
  WPARAM wparam;
  LPARAM lparam;  // the source for QUERY/ENTER/END, the drop param for DROP
  POINT point;    // the pointed-to point of LEAVE and OVER
};
std::vector<Event> gLog;

// TICK is included here so tests can count the timer ticks a target receives.
bool IsDragMessage(UINT m) {
  return m == QVDRAG_QUERY || m == QVDRAG_ENTER || m == QVDRAG_LEAVE || m == QVDRAG_OVER || m == QVDRAG_DROP ||
         m == QVDRAG_TICK || m == QVDRAG_END;
}

LRESULT LogDrag(HWND self, UINT m, WPARAM w, LPARAM l) {
  Event e{self, m, w, l, {0, 0}};
  // The point is copied out during the call, because the log keeps only values.
  if (m == QVDRAG_LEAVE || m == QVDRAG_OVER) e.point = *reinterpret_cast<const POINT*>(l);
  gLog.push_back(e);
  return 0;
}

// A target that takes some kinds and, at the end of a drag, asks the source
// how many items it drags.
class Target : public CWnd {
 public:
  std::set<WPARAM> kinds;
  // Stays -1 until an END arrives; after that it holds the source's answer to DRAGINFO_COUNT.
  LRESULT askedCount = -1;

 protected:
  LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override {
    if (!IsDragMessage(m)) return CWnd::WindowProc(m, w, l);
    LogDrag(GetSafeHwnd(), m, w, l);
    if (m == QVDRAG_QUERY) return kinds.count(w) ? QVDRAG_ACCEPT : 0;
    // The handle in END's lparam lets the target reach the source; Source answers 3, so a 3 here
    // proves the target reached the source while the drag ended.
    if (m == QVDRAG_END) askedCount = AskDragSource(l, DRAGINFO_COUNT, 0);
    return 0;
  }
};

class Source : public CDragWnd {
 public:
  int32_t kind = DRAGKIND_CELLS;
  bool acceptsOwn = false;
  bool alwaysUpdate = false;
  int32_t cursorChanges = 0;

  int32_t GetDragKind(POINT) override { return kind; }
  // Arrives as the lparam of QVDRAG_DROP.
  int32_t GetDropParam() override { return 7; }
  bool AlwaysUpdateCursor() override { return alwaysUpdate; }
  // Counts every cursor decision, so the test can tell a per-move update from one made only on
  // change.
  void OnDragCursorChanged(bool) override { ++cursorChanges; }

 protected:
  LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override {
    // INFO is answered before logging, with 3 for DRAGINFO_COUNT and 0 for anything else, so it
    // never appears in the log.
    if (m == QVDRAG_INFO) return w == DRAGINFO_COUNT ? 3 : 0;
    if (!IsDragMessage(m)) return CDragWnd::WindowProc(m, w, l);
    LogDrag(GetSafeHwnd(), m, w, l);
    if (m == QVDRAG_QUERY) return acceptsOwn && LPARAM(w) == kind ? QVDRAG_ACCEPT : 0;
    return 0;
  }
};

// The source is at 0..200 and the targets at 300..500 and 600..800. a takes only cells, while b
// takes cells and classes.
class DragProtocol : public host_test::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    gLog.clear();
    host_test::CreateShown(source, RECT{0, 0, 200, 200});
    host_test::CreateShown(a, RECT{300, 0, 500, 200});
    host_test::CreateShown(b, RECT{600, 0, 800, 200});
    a.kinds = {WPARAM(DRAGKIND_CELLS)};
    b.kinds = {WPARAM(DRAGKIND_CELLS), WPARAM(DRAGKIND_CLASS)};
    host_test::RunUntilIdle();
  }
  // A point in the source's client coordinates that lies at `client` in `w`.
  POINT Over(CWnd& w, POINT client) {
    w.ClientToScreen(&client);
    source.ScreenToClient(&client);
    return client;
  }
  LPARAM Src() { return DragSourceParam(source.GetSafeHwnd()); }
  HWND S() { return source.GetSafeHwnd(); }
  // The resource id of the cursor now shown.
  uint32_t CursorShown() { return GetCursorId(GetCursor()); }

  Source source;
  Target a, b;
};

struct Expected {
  HWND window;
  UINT message;
  WPARAM wparam;
  LPARAM lparam;
  POINT point;
};

// The sizes are asserted first, so a length mismatch stops the test before indexing. Points are
// compared only for LEAVE and OVER, and lparam for the other messages.
void ExpectLog(const std::vector<Expected>& expected) {
  ASSERT_EQ(gLog.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(gLog[i].window, expected[i].window);
    EXPECT_EQ(gLog[i].message, expected[i].message);
    EXPECT_EQ(gLog[i].wparam, expected[i].wparam);
    if (expected[i].message == QVDRAG_LEAVE || expected[i].message == QVDRAG_OVER) {
      EXPECT_EQ(gLog[i].point.x, expected[i].point.x);
      EXPECT_EQ(gLog[i].point.y, expected[i].point.y);
    } else {
      EXPECT_EQ(gLog[i].lparam, expected[i].lparam);
    }
  }
}

TEST_F(DragProtocol, DropOnItselfIsAnOrdinaryDrop) {
  source.acceptsOwn = true;
  source.BeginDrag(POINT{10, 10});
  EXPECT_TRUE(source.IsDragging());
  EXPECT_EQ(GetCapture(), S());
  EXPECT_EQ(CursorShown(), IDC_DRAG_ACCEPT);
  source.DragMove(POINT{20, 25});
  // EndDrag returns the target's DROP reply, which is 0 from Source.
  EXPECT_EQ(source.EndDrag(POINT{20, 25}, false), 0);
  // Start: QUERY and ENTER to itself. Each move: another QUERY, then OVER with the point. End:
  // LEAVE at the point, END, then DROP with param 7.
  ExpectLog({{S(), QVDRAG_QUERY, WPARAM(DRAGKIND_CELLS), Src(), {}},
             {S(), QVDRAG_ENTER, 0, Src(), {}},
             {S(), QVDRAG_QUERY, WPARAM(DRAGKIND_CELLS), Src(), {}},
             {S(), QVDRAG_OVER, 0, 0, {20, 25}},
             {S(), QVDRAG_LEAVE, 0, 0, {20, 25}},
             {S(), QVDRAG_END, 0, Src(), {}},
             {S(), QVDRAG_DROP, WPARAM(DRAGKIND_CELLS), 7, {}}});
  EXPECT_FALSE(source.IsDragging());
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(DragProtocol, ReleaseOverTheDesktopSendsNothingMore) {
  source.BeginDrag(POINT{10, 10});
  // The source refuses its own kind, so the drag starts with the refuse cursor and no ENTER.
  EXPECT_EQ(CursorShown(), IDC_DRAG_REFUSE);
  source.DragMove(POINT{-5000, -5000});  // no window there
  source.EndDrag(POINT{-5000, -5000}, false);
  // With no window at (-5000,-5000), neither the move nor the release sends anything.
  ExpectLog({{S(), QVDRAG_QUERY, WPARAM(DRAGKIND_CELLS), Src(), {}}});
  EXPECT_FALSE(source.IsDragging());
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(source.GetDropTarget(), nullptr);
}

TEST_F(DragProtocol, FromOneTargetToAnotherLeavesThenEnters) {
  source.BeginDrag(POINT{10, 10});
  source.DragMove(Over(a, {5, 6}));
  // Entering a target gives it focus while the source keeps capture.
  EXPECT_EQ(GetFocus(), a.GetSafeHwnd());
  EXPECT_EQ(GetCapture(), S());
  EXPECT_EQ(CursorShown(), IDC_DRAG_ACCEPT);
  source.DragMove(Over(a, {15, 16}));
  source.DragMove(Over(b, {30, 40}));
  EXPECT_EQ(GetFocus(), b.GetSafeHwnd());
  EXPECT_EQ(GetCapture(), S());
  source.DragMove(Over(b, {31, 41}));
  source.EndDrag(Over(b, {31, 41}), false);
  EXPECT_EQ(b.askedCount, 3);  // the target reached the source during the drop
  // The pointer was at (30,40) in b when it left a, so LEAVE reports that spot in a's coordinates.
  POINT inA{30, 40};  // where the pointer left A, in A's coordinates
  b.ClientToScreen(&inA);
  a.ScreenToClient(&inA);
  HWND A = a.GetSafeHwnd(), B = b.GetSafeHwnd();
  WPARAM k = WPARAM(DRAGKIND_CELLS);
  // Every move re-queries the window under the pointer. The switch queries B, leaves A, then
  // enters B.
  ExpectLog({{S(), QVDRAG_QUERY, k, Src(), {}},
             {A, QVDRAG_QUERY, k, Src(), {}},
             {A, QVDRAG_ENTER, 0, Src(), {}},
             {A, QVDRAG_QUERY, k, Src(), {}},
             {A, QVDRAG_OVER, 0, 0, {15, 16}},
             {B, QVDRAG_QUERY, k, Src(), {}},
             {A, QVDRAG_LEAVE, 0, 0, inA},
             {B, QVDRAG_ENTER, 0, Src(), {}},
             {B, QVDRAG_QUERY, k, Src(), {}},
             {B, QVDRAG_OVER, 0, 0, {31, 41}},
             {B, QVDRAG_LEAVE, 0, 0, {31, 41}},
             {B, QVDRAG_END, 0, Src(), {}},
             {B, QVDRAG_DROP, k, 7, {}}});
}

TEST_F(DragProtocol, CancelOverATargetEndsWithoutDrop) {
  source.BeginDrag(POINT{10, 10});
  source.DragMove(Over(a, {5, 6}));
  gLog.clear();
  // Cancel sends LEAVE and END with no DROP, and the END handler still reaches the source.
  source.CancelDrag();
  ASSERT_EQ(gLog.size(), 2u);
  EXPECT_EQ(gLog[0].message, QVDRAG_LEAVE);
  EXPECT_EQ(gLog[1].message, QVDRAG_END);
  EXPECT_EQ(gLog[1].window, a.GetSafeHwnd());
  EXPECT_EQ(a.askedCount, 3);
  EXPECT_FALSE(source.IsDragging());
  EXPECT_EQ(GetCapture(), nullptr);
  // No drag is in progress, so the log stays at two entries.
  source.CancelDrag();  // no drag: nothing happens
  EXPECT_EQ(gLog.size(), 2u);
}

TEST_F(DragProtocol, RefusedKindAndRefusingWindowsGetOnlyTheQuestion) {
  // A refuses class drags and B accepts them, so the cursor follows whichever window is under the
  // pointer.
  source.kind = DRAGKIND_CLASS;  // A takes only cells, B takes classes
  source.BeginDrag(POINT{10, 10});
  source.DragMove(Over(a, {5, 6}));
  EXPECT_EQ(CursorShown(), IDC_DRAG_REFUSE);
  source.DragMove(Over(b, {5, 6}));
  EXPECT_EQ(CursorShown(), IDC_DRAG_ACCEPT);
  source.DragMove(Over(a, {7, 8}));
  EXPECT_EQ(CursorShown(), IDC_DRAG_REFUSE);
  // Moving from B onto A leaves B, and ending over A, which refuses, sends nothing more. A only
  // ever hears the two QUERYs, and B's LEAVE is the last message logged.
  source.EndDrag(Over(a, {7, 8}), false);
  std::vector<UINT> toA;
  for (const Event& e : gLog)
    if (e.window == a.GetSafeHwnd()) toA.push_back(e.message);
  EXPECT_EQ(toA, (std::vector<UINT>{QVDRAG_QUERY, QVDRAG_QUERY}));
  EXPECT_EQ(gLog.back().window, b.GetSafeHwnd());
  EXPECT_EQ(gLog.back().message, QVDRAG_LEAVE);
}

TEST_F(DragProtocol, NothingToDragIsAPlainPress) {
  // With DRAGKIND_NONE there is no drag, no capture and not even the source's own QUERY.
  source.kind = DRAGKIND_NONE;
  source.BeginDrag(POINT{10, 10});
  EXPECT_FALSE(source.IsDragging());
  EXPECT_TRUE(gLog.empty());
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(DragProtocol, CursorIsChosenAgainOnEveryMoveOnlyWhenAsked) {
  for (bool always : {false, true}) {
    SCOPED_TRACE(always);
    source.alwaysUpdate = always;
    source.cursorChanges = 0;
    source.BeginDrag(POINT{10, 10});
    source.DragMove(Over(a, {5, 6}));
    source.DragMove(Over(a, {6, 6}));
    source.DragMove(Over(a, {7, 6}));
    source.CancelDrag();
    // Both runs count the start and the switch to accepting over A. With the flag set, the two
    // further moves over A are counted as well.
    EXPECT_EQ(source.cursorChanges, always ? 4 : 2);
  }
}

TEST_F(DragProtocol, TicksReachTheAcceptingTargetWhileTheDragLasts) {
  source.BeginDrag(POINT{10, 10});
  source.DragMove(Over(a, {5, 6}));
  // 400 ms of events lets the drag's timer send ticks to the accepting target.
  host_test::RunFor(400);
  size_t ticks = 0;
  for (const Event& e : gLog) ticks += e.message == QVDRAG_TICK && e.window == a.GetSafeHwnd();
  EXPECT_GE(ticks, 1u);
  source.EndDrag(Over(a, {5, 6}), false);
  gLog.clear();
  // Once the drag has ended, no ticks arrive over the same span.
  host_test::RunFor(400);
  EXPECT_TRUE(gLog.empty());
}

// During a drag a green frame two pixels wide is painted along the client edges over the white
// background, and (2,2) inside it stays white. After a cancelled end and a repaint, the edges are
// white again.
TEST_F(DragProtocol, FeedbackFrameShowsAndIsRepaintedAway) {
  source.SetBackgroundColor(RGB(255, 255, 255));
  source.Invalidate();
  host_test::RunUntilIdle();
  source.BeginDrag(POINT{10, 10});
  QImage shown = host_test::CaptureWindow(source.GetSafeHwnd());
  RECT r;
  source.GetClientRect(&r);
  for (QPoint p : {QPoint(0, 0), QPoint(1, 1), QPoint(r.right - 1, r.bottom - 2), QPoint(50, 1)})
    EXPECT_EQ(shown.pixel(p) & 0xFFFFFF, 0x00FF00u) << p.x() << "," << p.y();
  EXPECT_EQ(shown.pixel(2, 2) & 0xFFFFFF, 0xFFFFFFu);
  source.EndDrag(POINT{10, 10}, true);
  host_test::RunUntilIdle();
  QImage hidden = host_test::CaptureWindow(source.GetSafeHwnd());
  EXPECT_EQ(hidden.pixel(0, 0) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(hidden.pixel(1, 1) & 0xFFFFFF, 0xFFFFFFu);
}

// A target takes a source only while it is a live window of this program.
TEST(DragSource, OnlyLiveWindowsOfThisProgramAreSources) {
  // Runs without the fixture and starts its own host.
  host_test::StartHeadlessHost();
  auto* source = new Source;
  host_test::CreateShown(*source, RECT{0, 0, 50, 50});
  LPARAM handle = DragSourceParam(source->GetSafeHwnd());
  // The handle maps back to the live source object, and asking it for the count returns 3.
  EXPECT_EQ(DragSourceWindow(handle), source);
  EXPECT_EQ(AskDragSource(handle, DRAGINFO_COUNT, 0), 3);
  source->DestroyWindow();
  // Once the window is destroyed, the handle resolves to nothing and questions answer 0.
  EXPECT_EQ(DragSourceWindow(handle), nullptr);
  EXPECT_EQ(AskDragSource(handle, DRAGINFO_COUNT, 0), 0);
  delete source;
  // Zero, small numbers, -1, an offset from a real handle and an arbitrary large value all resolve
  // to no source.
  for (LPARAM forged : {LPARAM(0), LPARAM(1), LPARAM(-1), handle + 4096, LPARAM(0x7fff0000)})
    EXPECT_EQ(DragSourceWindow(forged), nullptr) << forged;
}

}  // namespace
