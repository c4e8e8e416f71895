/*
 * Tests host timers driven by the event loop. A Ticking window records each WM_TIMER id through
 * its message map, and the free Callback counts ticks delivered to a timer procedure instead. The
 * tests check that timers repeat until killed, that a callback takes the tick in place of the
 * window, and that destroying a window leaves no timer pending.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "tests/support_host/host_harness.h"

using namespace host_test;

namespace {

class Timers : public HostTest {};

class Ticking : public CWnd {
 public:
  std::vector<UINT_PTR> ticks;
  bool killOnFirst = false;

 protected:
  void OnTimer(UINT_PTR id) {
    ticks.push_back(id);
    // Killing the timer inside the handler stops each id after one tick, so the sorted list is
    // exactly {1, 2}.
    if (killOnFirst) KillTimer(id);
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(Ticking, CWnd)
  ON_WM_TIMER()
END_MESSAGE_MAP()

int callbacks = 0;
HWND callbackWindow = nullptr;
void Callback(HWND window, UINT message, UINT_PTR, DWORD) {
  if (message == WM_TIMER) ++callbacks;
  callbackWindow = window;
}

}  // namespace

TEST_F(Timers, TimersTickThroughTheEventLoopUntilKilled) {
  Ticking w;
  CreateShown(w, {0, 0, 40, 40});
  EXPECT_EQ(w.SetTimer(1, 20), 1u);
  EXPECT_EQ(w.SetTimer(2, 20), 2u);
  w.killOnFirst = true;  // each id stops itself after its first tick
  RunFor(120);
  std::vector<UINT_PTR> sorted = w.ticks;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (std::vector<UINT_PTR>{1, 2}));

  w.killOnFirst = false;
  w.ticks.clear();
  w.SetTimer(3, 10);
  RunFor(100);
  EXPECT_GE(w.ticks.size(), 2u);  // a timer repeats
  EXPECT_TRUE(w.KillTimer(3));
  w.ticks.clear();
  RunFor(50);
  EXPECT_TRUE(w.ticks.empty());
  EXPECT_FALSE(w.KillTimer(3));
}

TEST_F(Timers, CallbacksAndTimersOfDestroyedWindows) {
  callbacks = 0;
  Ticking w;
  CreateShown(w, {0, 0, 40, 40});
  w.SetTimer(5, 10, &Callback);
  RunFor(40);
  EXPECT_GE(callbacks, 1);
  EXPECT_EQ(callbackWindow, w.GetSafeHwnd());
  EXPECT_TRUE(w.ticks.empty());  // the callback takes the tick instead of the window
  w.KillTimer(5);

  auto doomed = std::make_unique<Ticking>();
  CreateShown(*doomed, {0, 0, 40, 40});
  doomed->SetTimer(1, 10);
  doomed->DestroyWindow();
  RunFor(30);
  EXPECT_TRUE(doomed->ticks.empty());
  // The test expects -1 here, meaning no timer remains pending once the doomed window is
  // destroyed.
  EXPECT_EQ(MillisecondsToNextTimer(), -1);
}
