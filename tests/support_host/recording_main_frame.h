// The program's main frame as far as the views and tools under test talk
// to it: it records the program's own messages (2024..2107) it receives, in
// order, answers the font queries from its list of fonts and, when asked
// to, keeps an undo point in the first font's buffer for every
// QVGLYPH_SAVEUNDO as the program's main frame does. A test frame records
// or answers more by overriding Records and Answer. Start and Close make
// it the program's main window and take it down again.
#pragma once
#include <cstdint>
#include <vector>

#include "model/font/font.h"
#include "model/font/undo_buffer.h"
#include "platform/core/messages.h"
#include "platform/host/mdi.h"
#include "tests/support_host/host_harness.h"

namespace host_test {

// One message a test window received.
struct Sent {
  UINT message;
  WPARAM wparam;
  LPARAM lparam;
};

// The messages a test window recorded, in order.
class SentLog {
 public:
  std::vector<Sent> sent;

  // The recorded messages of one number.
  std::vector<Sent> Of(UINT message) const {
    std::vector<Sent> out;
    for (const Sent& s : sent)
      if (s.message == message) out.push_back(s);
    return out;
  }

  static bool IsProgramMessage(UINT message) { return message >= 2024 && message <= 2107; }
};

class RecordingMainFrame : public CMDIFrameWnd, public SentLog {
 public:
  std::vector<FONT*> fonts;  // QVFONT_GET answers fonts[wparam]
  int32_t current = 0;       // QVFONT_GETCURRENTINDEX's answer
  bool keepsUndo = false;    // QVGLYPH_SAVEUNDO saves a state in fonts[0]'s undo buffer

  // Made (900 by 700) and shown as the program's main window.
  bool Start() {
    if (!LoadFrame(0, WS_OVERLAPPEDWINDOW, nullptr, "Main", RECT{0, 0, 900, 700})) return false;
    ShowWindow(SW_SHOWNORMAL);
    SetMainWindow(GetSafeHwnd());
    return true;
  }
  // Its document windows closed and their messages handled, then itself.
  void Close() {
    for (CMDIChildWnd* child : std::vector<CMDIChildWnd*>(GetChildren()))
      if (child != nullptr && child->GetSafeHwnd() != nullptr) child->DestroyWindow();
    RunUntilIdle();
    SetMainWindow(nullptr);
    DestroyWindow();
  }

 protected:
  // Whether the frame records and answers this message itself.
  virtual bool Records(UINT message) const { return IsProgramMessage(message); }
  // The answer to a recorded message, after it was recorded.
  virtual LRESULT Answer(UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == QVFONT_GET) return wparam < fonts.size() ? reinterpret_cast<LRESULT>(fonts[wparam]) : 0;
    if (message == QVFONT_GETCURRENTINDEX) return current;
    if (message == QVGLYPH_SAVEUNDO && keepsUndo && !fonts.empty() && fonts[0]->undo != nullptr)
      fonts[0]->undo->SaveState(fonts[0], fonts[0]->GetGlyph(int32_t(wparam)), int32_t(wparam), int32_t(lparam));
    return 0;
  }

  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override {
    if (!Records(message)) return CMDIFrameWnd::WindowProc(message, wparam, lparam);
    sent.push_back({message, wparam, lparam});
    return Answer(message, wparam, lparam);
  }
};

}  // namespace host_test
