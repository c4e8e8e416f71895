#include "platform/core/messages.h"
#include "platform/core/window.h"
#include "tests/support/recording_window.h"

#include <gtest/gtest.h>

#include <memory>

static_assert(sizeof(WPARAM) == sizeof(void*) && sizeof(LPARAM) == sizeof(void*) &&
              sizeof(LRESULT) == sizeof(void*));

TEST(Window, SendMessageDispatchesSynchronouslyAndAnswers) {
  RecordingWindow w;
  w.SetResult(QVFONT_GETCURRENTINDEX, 7);
  int seenDuringCall = 0;
  int local = 41;
  w.OnMessage([&](const RecordingWindow::Message& m) {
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
  w->DestroyHandle();
  EXPECT_FALSE(IsWindow(h));
  EXPECT_EQ(SendMessage(h, WM_USER, 0, 0), 0);
  EXPECT_TRUE(w->Messages().empty());
  w.reset();

  // A later window never gets the old number back.
  RecordingWindow other;
  EXPECT_NE(other.GetHandle(), h);
  EXPECT_EQ(SendMessage(h, WM_USER, 0, 0), 0);
  EXPECT_TRUE(other.Messages().empty());
}

namespace {
// Destroys itself while it handles a message.
class SelfClosing : public WindowBase {
 protected:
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
  for (const Case& c : cases) EXPECT_EQ(c.value, c.expected);
}
