/*
 * Checks the window handle layer: synchronous SendMessage with answers, null and dead handles, and
 * a procedure destroying its own window. It also covers the main window setting, fixed message
 * numbers, the parent and owner tree with its destruction order, and visibility and enable state
 * taken from ancestors. Focus and capture notifications and signed coordinate packing are checked
 * last. RecordingWindow from the test support records each message and returns preset answers.
 * LoggingWindow, defined here, writes the messages of several windows into one shared log so that
 * the order across windows can be checked.
 */
#include "platform/core/messages.h"
#include "platform/core/window.h"
#include "tests/support/recording_window.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// Message parameters and results must be pointer-sized, since the tests pass pointers and handles
// through wparam and lparam.
static_assert(sizeof(WPARAM) == sizeof(void*) && sizeof(LPARAM) == sizeof(void*) &&
              sizeof(LRESULT) == sizeof(void*));

TEST(Window, SendMessageDispatchesSynchronouslyAndAnswers) {
  RecordingWindow w;
  // SetResult presets the answer for one message; messages without one answer 0, as the second
  // send shows.
  w.SetResult(QVFONT_GETCURRENTINDEX, 7);
  int seenDuringCall = 0;
  int local = 41;
  w.OnMessage([&](const RecordingWindow::Message& m) {
    // Dereferences wparam inside the handler, which only works because SendMessage runs the
    // handler before it returns while local still lives.
    if (m.message == QVGLYPH_MOVED) seenDuringCall = *reinterpret_cast<int*>(m.wparam);
  });
  EXPECT_EQ(SendMessage(w.GetHandle(), QVFONT_GETCURRENTINDEX, 0, 0), 7);
  EXPECT_EQ(SendMessage(w.GetHandle(), QVGLYPH_MOVED, reinterpret_cast<WPARAM>(&local), -1), 0);
  EXPECT_EQ(seenDuringCall, 41);  // the pointer was read while the call lasted
  ASSERT_EQ(w.Messages().size(), 2u);
  EXPECT_EQ(w.Messages()[1], (RecordingWindow::Message{QVGLYPH_MOVED, reinterpret_cast<WPARAM>(&local), -1}));
}

TEST(Window, NullAndDeadHandlesAnswerZero) {
  EXPECT_EQ(SendMessage(nullptr, QVGLYPH_UPDATE, WPARAM(-1), 0), 0);
  EXPECT_FALSE(IsWindow(nullptr));

  auto w = std::make_unique<RecordingWindow>();
  w->SetResult(WM_USER, 5);
  HWND h = w->GetHandle();
  EXPECT_TRUE(IsWindow(h));
  // DestroyHandle kills h while the object still lives; sends to it answer 0 and reach no handler.
  w->DestroyHandle();
  EXPECT_FALSE(IsWindow(h));
  EXPECT_EQ(SendMessage(h, WM_USER, 0, 0), 0);
  EXPECT_TRUE(w->Messages().empty());
  w.reset();

  // A later window never gets the old number back.
  RecordingWindow other;
  // Handles are not reused by later windows, so a stale h cannot reach other.
  EXPECT_NE(other.GetHandle(), h);
  EXPECT_EQ(SendMessage(h, WM_USER, 0, 0), 0);
  EXPECT_TRUE(other.Messages().empty());
}

namespace {
// Destroys itself while it handles a message.
class SelfClosing : public WindowBase {
 protected:
  // Answers 1 for WM_CLOSE after destroying its own handle in the middle of the call, and 2 for
  // anything else.
  LRESULT WindowProc(UINT message, WPARAM, LPARAM) override {
    if (message == WM_CLOSE) {
      DestroyHandle();
      return 1;
    }
    return 2;
  }
};
}  // namespace

TEST(Window, ProcedureMayDestroyItsOwnWindow) {
  SelfClosing w;
  HWND h = w.GetHandle();
  EXPECT_EQ(SendMessage(h, WM_USER, 0, 0), 2);
  EXPECT_EQ(SendMessage(h, WM_CLOSE, 0, 0), 1);
  // After the self-destruction the handle is dead, so the answer is 0 instead of 2.
  EXPECT_EQ(SendMessage(h, WM_USER, 0, 0), 0);
}

TEST(Window, MainWindowIsClearedWhenDestroyed) {
  EXPECT_EQ(GetMainWindow(), nullptr);
  {
    RecordingWindow frame;
    SetMainWindow(frame.GetHandle());
    EXPECT_EQ(GetMainWindow(), frame.GetHandle());
    SendMessage(GetMainWindow(), QVSTATUS_SETTEXT, 57345, 0);
    EXPECT_EQ(frame.MessagesOf(QVSTATUS_SETTEXT).size(), 1u);
  }
  // Destroying the frame object at the end of the block cleared the main window setting, and
  // sending to the null answer is harmless.
  EXPECT_EQ(GetMainWindow(), nullptr);
  EXPECT_EQ(SendMessage(GetMainWindow(), QVSTATUS_SETTEXT, 57345, 0), 0);
}

TEST(Window, MessageNumbers) {
  struct Case {
    UINT value, expected;
  } cases[] = {{QVSPLITTER_MOVED, 2024},   {QVGLYPH_SAVEUNDO, 2028}, {QVGLYPH_UPDATE, 2041},
               {QVSTATUS_SETTEXT, 2070},   {QVFRAME_QUERY, 2078},    {QVFRAME_SETSTATE, 2080},
               {QVGLYPH_DELETED, 2082},    {QVGLYPH_MOVED, 2088},    {QVMACRO_RUNFILE, 2093},
               {QVGLYPH_REMAP, 2096},      {QVPLACEEDIT_DONE, 2107}, {QVGLYPHS_SELCHANGED, 9025},
               {WM_COMMAND, 0x111},        {WM_DDE_EXECUTE, 1000}};
  // Pins each message constant to its number, so a change to any of them fails here.
  for (const Case& c : cases) EXPECT_EQ(c.value, c.expected);
}

namespace {
// Records the messages of several windows into one shared log, as
// "<name>:<message>".
class LoggingWindow : public WindowBase {
 public:
  // log is borrowed and must outlive the window.
  LoggingWindow(std::vector<std::string>* log, std::string name) : log_(log), name_(std::move(name)) {}

 protected:
  LRESULT WindowProc(UINT message, WPARAM, LPARAM) override {
    log_->push_back(name_ + ":" + std::to_string(message));
    return 0;
  }

 private:
  std::vector<std::string>* log_;
  std::string name_;
};
// Builds the same "<name>:<message>" text that LoggingWindow logs.
std::string Msg(const char* name, UINT message) { return std::string(name) + ":" + std::to_string(message); }
}  // namespace

TEST(WindowTree, ParentsChildrenIdsAndZOrder) {
  std::vector<std::string> log;
  LoggingWindow frame(&log, "frame"), a(&log, "a"), b(&log, "b"), grandchild(&log, "g");
  HWND f = frame.GetHandle();
  // A successful SetParent answers non-null; the refused ones below answer nullptr.
  ASSERT_NE(SetParent(a.GetHandle(), f), nullptr);
  ASSERT_NE(SetParent(b.GetHandle(), f), nullptr);
  ASSERT_NE(SetParent(grandchild.GetHandle(), b.GetHandle()), nullptr);
  SetWindowLong(a.GetHandle(), GWL_ID, 100);
  SetWindowLong(b.GetHandle(), GWL_ID, 200);
  SetWindowLong(grandchild.GetHandle(), GWL_ID, 300);

  EXPECT_EQ(GetParent(a.GetHandle()), f);
  // GA_ROOT walks to the top of the parent chain: grandchild to b to frame.
  EXPECT_EQ(GetAncestor(grandchild.GetHandle(), GA_ROOT), f);
  EXPECT_TRUE(IsChild(f, grandchild.GetHandle()));
  EXPECT_FALSE(IsChild(a.GetHandle(), grandchild.GetHandle()));
  EXPECT_EQ(GetDlgItem(f, 200), b.GetHandle());
  EXPECT_EQ(GetDlgItem(f, 300), nullptr);  // children only, not deeper
  EXPECT_EQ(GetDlgCtrlID(grandchild.GetHandle()), 300);
  // The last child added is on top.
  EXPECT_EQ(GetWindow(f, GW_CHILD), b.GetHandle());
  // GW_HWNDNEXT walks from top to bottom: b, then a, then nothing.
  EXPECT_EQ(GetWindow(b.GetHandle(), GW_HWNDNEXT), a.GetHandle());
  EXPECT_EQ(GetWindow(a.GetHandle(), GW_HWNDNEXT), nullptr);
  // BringToTop moves a above b among the frame's children.
  BringToTop(a.GetHandle());
  EXPECT_EQ(GetWindow(f, GW_CHILD), a.GetHandle());

  // No cycles: a window cannot go below itself.
  EXPECT_EQ(SetParent(f, grandchild.GetHandle()), nullptr);
  EXPECT_EQ(SetParent(b.GetHandle(), b.GetHandle()), nullptr);
  // The refused SetParent left frame without a parent.
  EXPECT_EQ(GetParent(f), nullptr);

  // The frame itself is not sent the message; every descendant is, the grandchild included.
  SendMessageToDescendants(f, WM_USER + 1, 0, 0);
  EXPECT_EQ(log, (std::vector<std::string>{Msg("a", WM_USER + 1), Msg("b", WM_USER + 1), Msg("g", WM_USER + 1)}));
}

TEST(WindowTree, DestroyWindowOrderAndDeadHandles) {
  std::vector<std::string> log;
  LoggingWindow frame(&log, "frame"), view(&log, "view"), ruler(&log, "ruler");
  SetParent(view.GetHandle(), frame.GetHandle());
  SetParent(ruler.GetHandle(), view.GetHandle());
  SetFocus(ruler.GetHandle());
  SetCapture(view.GetHandle());
  // Drops the messages from setting focus and capture, so the log holds only what destruction
  // sends.
  log.clear();
  EXPECT_TRUE(DestroyWindow(frame.GetHandle()));
  // Capture is released first; WM_DESTROY then goes parent before children, and WM_NCDESTROY
  // innermost first.
  EXPECT_EQ(log, (std::vector<std::string>{Msg("view", WM_CAPTURECHANGED), Msg("frame", WM_DESTROY),
                                           Msg("view", WM_DESTROY), Msg("ruler", WM_DESTROY),
                                           Msg("ruler", WM_NCDESTROY), Msg("view", WM_NCDESTROY),
                                           Msg("frame", WM_NCDESTROY)}));
  EXPECT_FALSE(IsWindow(frame.GetHandle()));
  EXPECT_FALSE(IsWindow(ruler.GetHandle()));
  // Focus on ruler and capture on view both end with the tree.
  EXPECT_EQ(GetFocus(), nullptr);
  EXPECT_EQ(GetCapture(), nullptr);
  // A second destroy of the dead handle fails.
  EXPECT_FALSE(DestroyWindow(frame.GetHandle()));
}

TEST(WindowTree, DeletingAParentObjectUnlinksItsChildren) {
  std::vector<std::string> log;
  LoggingWindow child(&log, "child");
  {
    LoggingWindow parent(&log, "parent");
    SetParent(child.GetHandle(), parent.GetHandle());
  }
  // When the parent object goes away, the child window stays alive with no parent instead of being
  // destroyed with it.
  EXPECT_TRUE(IsWindow(child.GetHandle()));
  EXPECT_EQ(GetParent(child.GetHandle()), nullptr);
}

TEST(WindowTree, VisibleAndEnabledFollowAncestors) {
  std::vector<std::string> log;
  LoggingWindow frame(&log, "frame"), view(&log, "view");
  SetParent(view.GetHandle(), frame.GetHandle());
  SetWindowLong(view.GetHandle(), GWL_STYLE, static_cast<int32_t>(WS_CHILD | WS_VISIBLE));
  EXPECT_FALSE(IsWindowVisible(view.GetHandle()));  // the frame is hidden
  SetWindowLong(frame.GetHandle(), GWL_STYLE, static_cast<int32_t>(WS_OVERLAPPEDWINDOW | WS_VISIBLE));
  EXPECT_TRUE(IsWindowVisible(view.GetHandle()));

  SetFocus(view.GetHandle());
  log.clear();
  // EnableWindow answers whether the window was disabled before: false here, true when it is
  // enabled again below.
  EXPECT_FALSE(EnableWindow(view.GetHandle(), false));
  EXPECT_FALSE(IsWindowEnabled(view.GetHandle()));
  EXPECT_EQ(GetFocus(), nullptr);  // a disabled window loses the focus
  // Focus is taken away before WM_ENABLE arrives.
  EXPECT_EQ(log, (std::vector<std::string>{Msg("view", WM_KILLFOCUS), Msg("view", WM_ENABLE)}));
  // A disabled window cannot take the focus, so SetFocus answers nullptr and nothing changes.
  EXPECT_EQ(SetFocus(view.GetHandle()), nullptr);
  EXPECT_EQ(GetFocus(), nullptr);
  EXPECT_TRUE(EnableWindow(view.GetHandle(), true));
}

TEST(WindowFocus, FocusAndCaptureNotifyTheOldAndNewWindow) {
  RecordingWindow a, b;
  EXPECT_EQ(SetFocus(a.GetHandle()), nullptr);
  // SetFocus answers the window that had the focus before.
  EXPECT_EQ(SetFocus(b.GetHandle()), a.GetHandle());
  ASSERT_EQ(a.MessagesOf(WM_KILLFOCUS).size(), 1u);
  // Each side's wparam names the other window: the losing one learns the new window, the gaining
  // one the old.
  EXPECT_EQ(a.MessagesOf(WM_KILLFOCUS)[0].wparam, reinterpret_cast<WPARAM>(b.GetHandle()));
  ASSERT_EQ(b.MessagesOf(WM_SETFOCUS).size(), 1u);
  EXPECT_EQ(b.MessagesOf(WM_SETFOCUS)[0].wparam, reinterpret_cast<WPARAM>(a.GetHandle()));
  SetFocus(nullptr);

  EXPECT_EQ(SetCapture(a.GetHandle()), nullptr);
  EXPECT_EQ(GetCapture(), a.GetHandle());
  EXPECT_EQ(SetCapture(b.GetHandle()), a.GetHandle());
  ASSERT_EQ(a.MessagesOf(WM_CAPTURECHANGED).size(), 1u);
  // WM_CAPTURECHANGED carries the new capture window in lparam, not wparam.
  EXPECT_EQ(a.MessagesOf(WM_CAPTURECHANGED)[0].lparam, reinterpret_cast<LPARAM>(b.GetHandle()));
  EXPECT_TRUE(ReleaseCapture());
  EXPECT_EQ(GetCapture(), nullptr);
  // ReleaseCapture sends b its own WM_CAPTURECHANGED, the only one it gets.
  EXPECT_EQ(b.MessagesOf(WM_CAPTURECHANGED).size(), 1u);
  // A dead window cannot take the capture or the focus.
  HWND dead = a.GetHandle();
  a.DestroyHandle();
  EXPECT_EQ(SetCapture(dead), nullptr);
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(SetFocus(dead), nullptr);
}

TEST(WindowMessages, PackingKeepsSignedCoordinates) {
  // The x of -5 is stored in the low 16 bits and must come back signed.
  LPARAM lp = MAKELPARAM(-5, 300);
  EXPECT_EQ(GET_X_LPARAM(lp), -5);
  EXPECT_EQ(GET_Y_LPARAM(lp), 300);
  // The wheel delta sits in the high word of wparam and MK_CONTROL in the low; -WHEEL_DELTA passed
  // as uint32_t still reads back as -120.
  EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(MAKEWPARAM(MK_CONTROL, static_cast<uint32_t>(-WHEEL_DELTA))), -120);
}

TEST(WindowTree, OwnedWindowsGoBeforeTheirOwner) {
  std::vector<std::string> log;
  LoggingWindow frame(&log, "frame"), view(&log, "view"), floating(&log, "floating"), tool(&log, "tool");
  SetParent(view.GetHandle(), frame.GetHandle());
  // Owned by a child means owned by its top-level window.
  ASSERT_TRUE(SetWindowOwner(floating.GetHandle(), view.GetHandle()));
  ASSERT_TRUE(SetWindowOwner(tool.GetHandle(), floating.GetHandle()));
  // floating was given view, but view is a child of frame, so its owner is frame.
  EXPECT_EQ(GetWindow(floating.GetHandle(), GW_OWNER), frame.GetHandle());
  // A child window has no owner.
  EXPECT_EQ(GetWindow(view.GetHandle(), GW_OWNER), nullptr);
  // No ownership cycles.
  EXPECT_FALSE(SetWindowOwner(frame.GetHandle(), tool.GetHandle()));
  EXPECT_FALSE(SetWindowOwner(floating.GetHandle(), floating.GetHandle()));
  log.clear();
  EXPECT_TRUE(DestroyWindow(frame.GetHandle()));
  // Owned windows are destroyed in full before their owner, the most deeply owned first: tool,
  // then floating, then frame with its child view.
  EXPECT_EQ(log, (std::vector<std::string>{Msg("tool", WM_DESTROY), Msg("tool", WM_NCDESTROY),
                                           Msg("floating", WM_DESTROY), Msg("floating", WM_NCDESTROY),
                                           Msg("frame", WM_DESTROY), Msg("view", WM_DESTROY),
                                           Msg("view", WM_NCDESTROY), Msg("frame", WM_NCDESTROY)}));
  EXPECT_FALSE(IsWindow(tool.GetHandle()));
}
