/*
 * Tests the host window layer through the harness's windows, LoggedWindow among them, whose
 * message log is filtered by Without. The tests cover creation and failure, when a handle is
 * valid, child geometry and hit testing, and the order of sent and posted messages, including a
 * pump run from inside a handler. They also cover destruction while messages wait or while a
 * handler runs, closing, the modal loop, the show states and the system metric values. Most tests
 * run the event loop with RunUntilIdle or RunFor before checking the log.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/host/host_app.h"
#include "platform/host/system_metrics.h"
#include "tests/support_host/host_harness.h"

using namespace host_test;

namespace {
class WindowHost : public HostTest {};

// Keeps the order of messages and drops each one listed in drop; for example {WM_CREATE,
// WM_SETCURSOR, WM_SIZE} without {WM_SETCURSOR} gives {WM_CREATE, WM_SIZE}.
std::vector<UINT> Without(std::vector<UINT> messages, std::initializer_list<UINT> drop) {
  std::vector<UINT> out;
  for (UINT m : messages)
    if (std::find(drop.begin(), drop.end(), m) == drop.end()) out.push_back(m);
  return out;
}
}  // namespace

TEST_F(WindowHost, CreateSendsCreateAndSizeAndShowsTheWindow) {
  LoggedWindow w;
  CreateShown(w, {100, 50, 420, 290});
  EXPECT_EQ(Without(w.Messages(), {WM_SETCURSOR, WM_KILLFOCUS, WM_ERASEBKGND}),
            (std::vector<UINT>{WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW, WM_SETFOCUS}));
  // The rectangle {100,50,420,290} gives a width of 420 − 100 = 320 and a height of 290 − 50 =
  // 240, which is the size WM_SIZE reports.
  EXPECT_EQ(w.LogOf(WM_SIZE)[0].lparam, MAKELPARAM(320, 240));
  EXPECT_TRUE(IsWindowVisible(w.GetSafeHwnd()));
  EXPECT_EQ(GetFocus(), w.GetSafeHwnd());
  RECT client, window;
  w.GetClientRect(&client);
  w.GetWindowRect(&window);
  EXPECT_EQ(client.right, 320);
  EXPECT_EQ(client.bottom, 240);
  EXPECT_EQ(window.left, 100);
  EXPECT_EQ(window.top, 50);
}

namespace {
class Refusing : public CWnd {
 protected:
  // Returning -1 from creation makes Create fail.
  int OnCreate(CREATESTRUCT*) { return -1; }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(Refusing, CWnd)
  ON_WM_CREATE()
END_MESSAGE_MAP()
}  // namespace

TEST_F(WindowHost, CreateFailsWhenRefusedOrWithoutAParent) {
  Refusing refusing;
  HWND h = refusing.GetHandle();
  // The handle is taken before Create, and once creation is refused it no longer names a window.
  EXPECT_FALSE(refusing.Create(nullptr, "x", WS_OVERLAPPEDWINDOW, {0, 0, 10, 10}, nullptr, 0));
  EXPECT_FALSE(IsWindow(h));
  CWnd orphan;
  // A child style with no parent window is rejected.
  EXPECT_FALSE(orphan.Create(nullptr, "x", WS_CHILD, {0, 0, 10, 10}, nullptr, 1));
}

// A window has a safe handle only while it lives: not before it is made,
// nor after it is gone, so "no handle" tells code the window is not there.
TEST_F(WindowHost, SafeHandleOnlyWhileTheWindowLives) {
  CWnd window;
  EXPECT_EQ(window.GetSafeHwnd(), nullptr);
  ASSERT_TRUE(window.Create(nullptr, "x", WS_OVERLAPPEDWINDOW, {0, 0, 10, 10}, nullptr, 0));
  EXPECT_EQ(window.GetSafeHwnd(), window.GetHandle());
  window.DestroyWindow();
  EXPECT_EQ(window.GetSafeHwnd(), nullptr);
  Refusing refusing;
  EXPECT_FALSE(refusing.Create(nullptr, "x", WS_OVERLAPPEDWINDOW, {0, 0, 10, 10}, nullptr, 0));
  EXPECT_EQ(refusing.GetSafeHwnd(), nullptr);
}

TEST_F(WindowHost, ChildGeometryMappingAndHitTesting) {
  CWnd frame, panel, button, hidden;
  CreateShown(frame, {100, 100, 500, 400});
  CreateShown(panel, {50, 40, 250, 240}, &frame, 10);
  CreateShown(button, {10, 10, 60, 30}, &panel, 11);
  CreateShown(hidden, {0, 0, 200, 200}, &panel, 12);
  hidden.ShowWindow(SW_HIDE);

  POINT p{5, 6};
  button.ClientToScreen(&p);
  // Button client point (5,6) maps to the screen through the frame at 100, the panel at 50 and the
  // button at 10, which gives 165 and 156.
  EXPECT_EQ(p.x, 100 + 50 + 10 + 5);
  EXPECT_EQ(p.y, 100 + 40 + 10 + 6);
  button.ScreenToClient(&p);
  EXPECT_EQ(p.x, 5);
  POINT q{1, 1};
  MapWindowPoints(button.GetSafeHwnd(), frame.GetSafeHwnd(), &q, 1);
  // Mapping from the button to the frame adds only the panel's and the button's offsets: 1 + 50 +
  // 10 = 61 and 1 + 40 + 10 = 51.
  EXPECT_EQ(q.x, 61);
  EXPECT_EQ(q.y, 51);

  struct Case {
    POINT screen;
    HWND expected;
  } cases[] = {
      {{165, 155}, button.GetSafeHwnd()},  // the hidden sibling on top is skipped
      {{200, 300}, panel.GetSafeHwnd()},
      {{101, 101}, frame.GetSafeHwnd()},
      {{99, 101}, nullptr},
      {{500, 150}, nullptr},  // right edge is outside
  };
  // The button spans screen x 160 to 210 and y 150 to 170, and the panel spans x 150 to 350 and y
  // 140 to 340. Right and bottom edges fall outside.
  for (const Case& c : cases) EXPECT_EQ(WindowFromPoint(c.screen), c.expected) << c.screen.x << "," << c.screen.y;
  EnableWindow(button.GetSafeHwnd(), false);
  // A disabled window is passed over, so its parent is the one hit.
  EXPECT_EQ(WindowFromPoint({165, 155}), panel.GetSafeHwnd());
  EXPECT_EQ(frame.GetDlgItem(10), &panel);
  EXPECT_EQ(button.GetParent(), &panel);

  // Moving the panel moves its children on the screen.
  panel.MoveWindow(0, 0, 100, 100);
  RECT r;
  button.GetWindowRect(&r);
  // The panel now sits at the frame's origin, so the button is at 100 + 0 + 10 = 110.
  EXPECT_EQ(r.left, 110);
  EXPECT_EQ(r.top, 110);
}

TEST_F(WindowHost, PostedMessagesGoThroughTheEventLoopInOrder) {
  LoggedWindow w;
  CreateShown(w, {0, 0, 50, 50});
  RunUntilIdle();
  w.ClearLog();
  w.PostMessage(WM_USER + 1);
  w.PostMessage(WM_USER + 2);
  // A sent message is handled at once, before the posted ones, which wait for the loop.
  w.SendMessage(WM_USER + 3);
  EXPECT_EQ(w.Messages(), (std::vector<UINT>{WM_USER + 3}));
  RunUntilIdle();
  // WM_IDLEUPDATECMDUI is filtered out because running until idle may add it to the log.
  EXPECT_EQ(Without(w.Messages(), {WM_IDLEUPDATECMDUI}), (std::vector<UINT>{WM_USER + 3, WM_USER + 1, WM_USER + 2}));
}

namespace {
// Pumps the queue from inside a handler, as a progress window does.
class Progress : public LoggedWindow {
 public:
  int inner = 0;

 protected:
  LRESULT OnStart(WPARAM, LPARAM) {
    PostMessage(WM_USER + 2);
    for (int i = 0; i < 3; ++i) {
      // Counting the queue: +3 is waiting before +2 and +10 are posted, so the first pump delivers
      // +3, +2 and +10. The later pumps deliver +11 and then +12, each in the order it was posted.
      PostMessage(WM_USER + 10 + i);
      ++inner;
      PumpWaitingMessages();
    }
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(Progress, LoggedWindow)
  ON_MESSAGE(WM_USER + 1, OnStart)
END_MESSAGE_MAP()
}  // namespace

TEST_F(WindowHost, PumpIsReentrantAndKeepsOrder) {
  Progress w;
  CreateShown(w, {0, 0, 50, 50});
  RunUntilIdle();
  w.ClearLog();
  w.PostMessage(WM_USER + 1);
  w.PostMessage(WM_USER + 3);
  RunUntilIdle();
  EXPECT_EQ(Without(w.Messages(), {WM_IDLEUPDATECMDUI}),
            (std::vector<UINT>{WM_USER + 1, WM_USER + 3, WM_USER + 2, WM_USER + 10, WM_USER + 11, WM_USER + 12}));
}

TEST_F(WindowHost, DestroyedWhileMessagesWaitAndDestroyedWhileHandling) {
  auto doomed = std::make_unique<LoggedWindow>();
  LoggedWindow other;
  CreateShown(*doomed, {0, 0, 50, 50});
  CreateShown(other, {60, 0, 110, 50});
  RunUntilIdle();
  other.ClearLog();
  doomed->PostMessage(WM_USER);
  doomed->Invalidate();
  // The posted message, the pending paint and a timer are all left waiting when doomed is
  // destroyed; RunFor(30) lasts long enough for the 10 ms timer to come due.
  doomed->SetTimer(1, 10);
  other.PostMessage(WM_USER + 1);
  doomed.reset();
  RunFor(30);
  // The other window still gets its own posted message once the destroyed one's items are
  // discarded.
  EXPECT_EQ(other.LogOf(WM_USER + 1).size(), 1u);
}

namespace {
class ClosesOnClick : public CWnd {
 public:
  bool* deleted = nullptr;

 protected:
  void OnLButtonDown(UINT, POINT) { DestroyWindow(); }
  // Runs last during destruction and deletes the object, so it must be allocated with new and
  // deleted must point at a live flag.
  void PostNcDestroy() override {
    *deleted = true;
    delete this;
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(ClosesOnClick, CWnd)
  ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()
}  // namespace

TEST_F(WindowHost, WindowMayDeleteItselfFromAnInputHandler) {
  bool deleted = false;
  auto* w = new ClosesOnClick;
  w->deleted = &deleted;
  CreateShown(*w, {0, 0, 80, 80});
  HWND h = w->GetSafeHwnd();
  // The click destroys and deletes the window from inside its own button handler.
  Click(h, {10, 10});
  RunUntilIdle();
  EXPECT_TRUE(deleted);
  EXPECT_FALSE(IsWindow(h));
}

TEST_F(WindowHost, CloseDestroysByDefaultAndTextIsKept) {
  LoggedWindow w;
  CreateShown(w, {0, 0, 50, 50});
  w.SetWindowText("Caf\xE9");
  char buffer[4];
  // A four-byte buffer holds three characters and the terminator, so three are copied. The class's
  // own GetWindowText returns the whole text.
  EXPECT_EQ(GetWindowText(w.GetSafeHwnd(), buffer, sizeof buffer), 3);
  EXPECT_STREQ(buffer, "Caf");
  EXPECT_EQ(w.GetWindowText(), "Caf\xE9");
  HWND h = w.GetSafeHwnd();
  // With no close handler, WM_CLOSE destroys the window, and the log shows exactly one WM_DESTROY
  // and one WM_NCDESTROY.
  w.SendMessage(WM_CLOSE);
  EXPECT_FALSE(IsWindow(h));
  EXPECT_EQ(w.LogOf(WM_DESTROY).size(), 1u);
  EXPECT_EQ(w.LogOf(WM_NCDESTROY).size(), 1u);
}

TEST_F(WindowHost, ModalLoopEndsWithItsResultOrWhenItsWindowDies) {
  CWnd box;
  CreateShown(box, {0, 0, 50, 50});
  box.PostMessage(WM_USER);
  // The result is set from a handler running inside the loop.
  class Ender : public CWnd {
   public:
    HWND target = nullptr;

   protected:
    LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override {
      // Ends the loop for target with result 42 from a handler that runs while that loop is
      // pumping.
      if (message == WM_USER) EndModalLoop(target, 42);
      return CWnd::WindowProc(message, wparam, lparam);
    }
  } ender;
  CreateShown(ender, {60, 0, 110, 50});
  ender.target = box.GetSafeHwnd();
  ender.PostMessage(WM_USER);
  EXPECT_EQ(RunModalLoop(box.GetSafeHwnd()), 42);
  // The loop depth returns to 0 once the loop has ended.
  EXPECT_EQ(ModalLoopDepth(), 0);

  ender.target = nullptr;
  box.PostMessage(WM_CLOSE);
  // The posted WM_CLOSE destroys box inside the loop, which then ends with -1.
  EXPECT_EQ(RunModalLoop(box.GetSafeHwnd()), -1);
}

TEST_F(WindowHost, MaximiseMinimiseAndRestore) {
  LoggedWindow frame, child;
  CreateShown(frame, {10, 20, 210, 170});
  CreateShown(child, {5, 5, 50, 50}, &frame, 1);
  HWND f = frame.GetSafeHwnd();
  frame.ClearLog();

  ShowWindow(f, SW_SHOWMAXIMIZED);
  EXPECT_TRUE(IsZoomed(f));
  RECT r;
  frame.GetWindowRect(&r);
  // A maximised top-level window takes the full-screen size given by the system metrics.
  EXPECT_EQ(r.right - r.left, GetSystemMetrics(SM_CXFULLSCREEN));
  EXPECT_EQ(r.bottom - r.top, GetSystemMetrics(SM_CYFULLSCREEN));
  ASSERT_FALSE(frame.LogOf(WM_SIZE).empty());
  EXPECT_EQ(frame.LogOf(WM_SIZE).back().wparam, SIZE_MAXIMIZED);

  // Minimised and back: maximised again, and the focus left it meanwhile.
  frame.SetFocus();
  ShowWindow(f, SW_MINIMIZE);
  EXPECT_TRUE(IsIconic(f));
  EXPECT_TRUE(IsWindowVisible(f));
  // Minimising leaves the window visible but takes the focus away.
  EXPECT_EQ(GetFocus(), nullptr);
  EXPECT_EQ(frame.LogOf(WM_SIZE).back().wparam, SIZE_MINIMIZED);
  ShowWindow(f, SW_RESTORE);
  EXPECT_FALSE(IsIconic(f));
  // Restoring from minimised brings back the earlier maximised state, and only a second restore
  // returns to the original rectangle.
  EXPECT_TRUE(IsZoomed(f));
  EXPECT_EQ(frame.LogOf(WM_SIZE).back().wparam, SIZE_MAXIMIZED);

  ShowWindow(f, SW_RESTORE);
  EXPECT_FALSE(IsZoomed(f));
  frame.GetWindowRect(&r);
  EXPECT_EQ(r.left, 10);
  EXPECT_EQ(r.top, 20);
  EXPECT_EQ(r.right, 210);
  EXPECT_EQ(r.bottom, 170);
  EXPECT_EQ(frame.LogOf(WM_SIZE).back().wparam, SIZE_RESTORED);

  // A maximised child fills its parent's client area.
  ShowWindow(child.GetSafeHwnd(), SW_SHOWMAXIMIZED);
  child.GetClientRect(&r);
  // The frame's client area is 210 − 10 = 200 by 170 − 20 = 150, and the maximised child fills it.
  EXPECT_EQ(r.right, 200);
  EXPECT_EQ(r.bottom, 150);
}

TEST_F(WindowHost, SystemMetrics) {
  struct Case {
    int32_t index, value;
  } cases[] = {{SM_CXHSCROLL, 17}, {SM_CYVSCROLL, 17}, {SM_CXFRAME, 4}, {SM_CXDOUBLECLK, 4}, {SM_CXICON, 32},
               {12345, 0}};
  for (const Case& c : cases) EXPECT_EQ(GetSystemMetrics(c.index), c.value) << c.index;
  EXPECT_GT(GetSystemMetrics(SM_CXSCREEN), 0);
  EXPECT_LT(GetSystemMetrics(SM_CYFULLSCREEN), GetSystemMetrics(SM_CYSCREEN));
}
