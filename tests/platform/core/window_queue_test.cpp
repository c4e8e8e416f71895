/*
 * Checks the emulated message queue of one thread: posted messages in order behind sent ones,
 * re-entrant pumping, and dropping messages of destroyed windows. It also covers filtered peeking,
 * key state tied to the message being handled, deferred paint, timers, registered message numbers
 * and the hook called on each post. The fixture resets the queue and key state before each test
 * and the queue after, because both are process-wide and would otherwise carry from one test into
 * the next. Pump drains everything with PM_REMOVE and is the count most tests compare.
 */
#include "platform/core/window_queue.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "platform/core/keyboard.h"
#include "platform/core/messages.h"
#include "tests/support/recording_window.h"

namespace {

class WindowQueue : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetMessageQueue();
    ResetKeyState();
  }
  void TearDown() override { ResetMessageQueue(); }

  // Dispatches until the queue has nothing (paint and timers included).
  static int Pump() {
    // Counts each dispatched message, nested pumps inside handlers not included in this caller's
    // count.
    int n = 0;
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
      DispatchMessage(&m);
      ++n;
    }
    return n;
  }
};

}  // namespace

TEST_F(WindowQueue, PostedMessagesArriveInOrderAfterSentOnes) {
  RecordingWindow w;
  HWND h = w.GetHandle();
  EXPECT_TRUE(PostMessage(h, WM_USER + 1, 1, 0));
  EXPECT_TRUE(PostMessage(h, WM_USER + 2, 2, 0));
  SendMessage(h, WM_USER + 3, 3, 0);  // at once, ahead of the queue
  EXPECT_TRUE(PostMessage(h, WM_USER + 4, 4, 0));
  // Only the sent message has arrived before the pump.
  EXPECT_EQ(w.Messages().size(), 1u);
  // Three posted messages are dispatched; the sent one is not queued and does not count again.
  EXPECT_EQ(Pump(), 3);
  std::vector<UINT> order;
  for (const auto& m : w.Messages()) order.push_back(m.message);
  EXPECT_EQ(order, (std::vector<UINT>{WM_USER + 3, WM_USER + 1, WM_USER + 2, WM_USER + 4}));
  // Posting to a null window fails rather than queueing a thread message.
  EXPECT_FALSE(PostMessage(nullptr, WM_USER, 0, 0));
}

TEST_F(WindowQueue, InnerPumpDeliversTheRestInOrder) {
  RecordingWindow w;
  HWND h = w.GetHandle();
  // The first message's handler pumps the queue itself, as a progress loop
  // does; the messages behind it, and those it posts, arrive once each.
  w.OnMessage([&](const RecordingWindow::Message& m) {
    if (m.message == WM_USER + 1) {
      // Posted while WM_USER + 1 is handled, it goes to the back, behind WM_USER + 3, and the
      // inner pump delivers it along with the rest.
      PostMessage(h, WM_USER + 9, 0, 0);
      Pump();
    }
  });
  PostMessage(h, WM_USER + 1, 0, 0);
  PostMessage(h, WM_USER + 2, 0, 0);
  PostMessage(h, WM_USER + 3, 0, 0);
  Pump();
  std::vector<UINT> order;
  for (const auto& m : w.Messages()) order.push_back(m.message);
  EXPECT_EQ(order, (std::vector<UINT>{WM_USER + 1, WM_USER + 2, WM_USER + 3, WM_USER + 9}));
}

TEST_F(WindowQueue, MessagesForADestroyedWindowAreDropped) {
  auto doomed = std::make_unique<RecordingWindow>();
  RecordingWindow other;
  PostMessage(doomed->GetHandle(), WM_USER, 0, 0);
  PostMessage(other.GetHandle(), WM_USER + 1, 0, 0);
  SetPaintPending(doomed->GetHandle(), true);
  SetTimer(doomed->GetHandle(), 1, 10, nullptr);
  doomed.reset();  // the object is gone, its messages still queued
  // Only other's message is dispatched; doomed's posted message, pending paint and timer are all
  // discarded.
  EXPECT_EQ(Pump(), 1);
  EXPECT_EQ(other.Messages().size(), 1u);
  // -1 means no timer is left, so the destroyed window's timer was removed too.
  EXPECT_EQ(MillisecondsToNextTimer(), -1);
}

TEST_F(WindowQueue, FilterPeekAndNoRemove) {
  RecordingWindow a, b;
  PostMessage(a.GetHandle(), WM_USER, 0, 0);
  // WM_TIMER + 0 lies outside WM_USER..WM_USER + 10 and a's message belongs to another window, so
  // the filtered peeks below see only WM_USER + 5.
  PostMessage(b.GetHandle(), WM_TIMER + 0, 0, 0);
  PostMessage(b.GetHandle(), WM_USER + 5, 0, 0);
  MSG m;
  // PM_NOREMOVE leaves the message queued, so the PM_REMOVE peek after it finds the same one.
  ASSERT_TRUE(PeekMessage(&m, b.GetHandle(), WM_USER, WM_USER + 10, PM_NOREMOVE));
  EXPECT_EQ(m.message, WM_USER + 5);
  ASSERT_TRUE(PeekMessage(&m, b.GetHandle(), WM_USER, WM_USER + 10, PM_REMOVE));
  EXPECT_FALSE(PeekMessage(&m, b.GetHandle(), WM_USER, WM_USER + 10, PM_REMOVE));
  // What is left is a's WM_USER and b's WM_TIMER.
  EXPECT_EQ(Pump(), 2);
}

TEST_F(WindowQueue, KeyStateIsThatOfTheMessageBeingHandled) {
  RecordingWindow w;
  std::vector<int16_t> shiftSeen;
  w.OnMessage([&](const RecordingWindow::Message&) { shiftSeen.push_back(GetKeyState(VK_SHIFT)); });
  KeyTransition shiftDown{VK_SHIFT, true}, shiftUp{VK_SHIFT, false};
  // Each input message carries its key transitions, which are applied only as that message is
  // dispatched.
  PostInputMessage({w.GetHandle(), WM_KEYDOWN, VK_SHIFT, 1, 10, 0}, &shiftDown, 1);
  PostInputMessage({w.GetHandle(), WM_KEYUP, VK_SHIFT, 1, 11, 0}, &shiftUp, 1);
  // Both transitions are queued; the state has not moved yet.
  EXPECT_EQ(GetKeyState(VK_SHIFT) & 0x8000, 0);
  Pump();
  ASSERT_EQ(shiftSeen.size(), 2u);
  EXPECT_NE(shiftSeen[0] & 0x8000, 0);  // down while the key-down is handled
  EXPECT_EQ(shiftSeen[1] & 0x8000, 0);
  // GetMessageTime answers the time field of the last message dispatched, 11 from the key-up.
  EXPECT_EQ(GetMessageTime(), 11u);
}

TEST_F(WindowQueue, PaintComesAfterPostedMessagesAndOnceWhenVisible) {
  RecordingWindow w;
  HWND h = w.GetHandle();
  SetPaintPending(h, true);
  // A second request does not add a second paint.
  SetPaintPending(h, true);
  PostMessage(h, WM_USER, 0, 0);
  Pump();
  EXPECT_EQ(w.Messages().size(), 1u);  // hidden: the paint waits
  EXPECT_TRUE(IsPaintPending(h));
  // Making the window visible lets the pending paint through on the next pump, after the posted
  // message that came before it.
  SetWindowLong(h, GWL_STYLE, static_cast<int32_t>(WS_VISIBLE));
  Pump();
  std::vector<UINT> order;
  for (const auto& m : w.Messages()) order.push_back(m.message);
  EXPECT_EQ(order, (std::vector<UINT>{WM_USER, WM_PAINT}));
  EXPECT_FALSE(IsPaintPending(h));
}

namespace {
int callbackCount = 0;
void CountingCallback(HWND, UINT, UINT_PTR, DWORD) { ++callbackCount; }
}  // namespace

TEST_F(WindowQueue, TimersFireWhenDueAndStopWhenKilled) {
  RecordingWindow w;
  HWND h = w.GetHandle();
  // A window timer answers the id it was given.
  EXPECT_EQ(SetTimer(h, 7, 10, nullptr), 7u);
  EXPECT_EQ(SetTimer(nullptr, 0, 1, nullptr), 0u);  // a thread timer needs a callback
  UINT_PTR threadTimer = SetTimer(nullptr, 0, 10, &CountingCallback);
  EXPECT_NE(threadTimer, 0u);
  // Above 0 while no timer is due yet, so nothing is queued and the peek below finds nothing.
  EXPECT_GT(MillisecondsToNextTimer(), 0);
  MSG m;
  EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE));
  std::this_thread::sleep_for(std::chrono::milliseconds(25));
  // 0 means a timer is due now.
  EXPECT_EQ(MillisecondsToNextTimer(), 0);
  Pump();
  ASSERT_EQ(w.MessagesOf(WM_TIMER).size(), 1u);  // one WM_TIMER however late
  EXPECT_EQ(w.MessagesOf(WM_TIMER)[0].wparam, 7u);
  // The thread timer runs its callback rather than posting WM_TIMER to w.
  EXPECT_EQ(callbackCount, 1);
  EXPECT_TRUE(KillTimer(h, 7));
  // A second kill of the same id fails.
  EXPECT_FALSE(KillTimer(h, 7));
  EXPECT_TRUE(KillTimer(nullptr, threadTimer));
  std::this_thread::sleep_for(std::chrono::milliseconds(25));
  // Nothing fires after both kills, even with time gone by.
  EXPECT_EQ(Pump(), 0);
  EXPECT_EQ(MillisecondsToNextTimer(), -1);
}

TEST_F(WindowQueue, RegisteredMessagesByName) {
  UINT a = RegisterWindowMessage("QVTOOLBAR_RESETTOOLBAR");
  UINT b = RegisterWindowMessage("QVTOOLBAR_RESETMENU");
  // Registered numbers fall in 0xC000..0xFFFF, the same name answers the same number again, and an
  // empty or null name answers 0.
  EXPECT_GE(a, 0xC000u);
  EXPECT_LE(a, 0xFFFFu);
  EXPECT_NE(a, b);
  EXPECT_EQ(RegisterWindowMessage("QVTOOLBAR_RESETTOOLBAR"), a);
  EXPECT_EQ(RegisterWindowMessage(""), 0u);
  EXPECT_EQ(RegisterWindowMessage(nullptr), 0u);
}

TEST_F(WindowQueue, PostedHookIsCalled) {
  // static so the captureless lambda handed to SetMessagePostedHook can reach it; reset here
  // because it outlives the test.
  static int woken = 0;
  woken = 0;
  SetMessagePostedHook([] { ++woken; });
  RecordingWindow w;
  PostMessage(w.GetHandle(), WM_USER, 0, 0);
  SetPaintPending(w.GetHandle(), true);
  SetMessagePostedHook(nullptr);
  // Both a post and a paint request wake the hook, once each.
  EXPECT_EQ(woken, 2);
}
