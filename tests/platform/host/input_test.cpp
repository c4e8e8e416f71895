/*
 * Feeds synthetic mouse, key and wheel events to host windows and checks the window messages they
 * become: their targets, wparam flags, lparam coordinates and key bits. InputWindow records every
 * input message together with GetKeyState sampled inside its window procedure. This lets the tests
 * tell when key state changes relative to queued messages. Events are queued and dispatched only
 * by RunUntilIdle, and the tests lean on that order to check capture, double-click timing, focus
 * routing, accelerators, disabled windows and context-menu requests passed up to a parent.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/keyboard.h"
#include "platform/host/cursors.h"
#include "platform/host/input_state.h"
#include "platform/host/resources.h"
#include "platform/host/virtual_keys.h"
#include "tests/support_host/host_harness.h"

using namespace host_test;

namespace {

class Input : public HostTest {};

// Records the mouse and key messages with the key state seen while each
// was handled.
class InputWindow : public CWnd {
 public:
  // One recorded message with its raw parameters, plus the shift, control and left-button state
  // that GetKeyState gave while it was handled.
  struct Seen {
    UINT message;
    WPARAM wparam;
    LPARAM lparam;
    bool shift, control, left;
  };
  std::vector<Seen> seen;
  // Command ids from WM_COMMAND, as accelerators send them.
  std::vector<UINT> commands;
  std::vector<UINT> Messages() const {
    std::vector<UINT> out;
    for (const Seen& s : seen) out.push_back(s.message);
    return out;
  }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override {
    // The two ranges cover the mouse messages from move to wheel and the key messages from
    // key-down to system character. Capture changes are kept too, so a test can see when capture
    // was lost.
    bool input = (message >= WM_MOUSEMOVE && message <= WM_MOUSEWHEEL) ||
                 (message >= WM_KEYDOWN && message <= WM_SYSCHAR) || message == WM_CAPTURECHANGED;
    if (input)
      seen.push_back({message, wparam, lparam, GetKeyState(VK_SHIFT) < 0, GetKeyState(VK_CONTROL) < 0,
                      GetKeyState(VK_LBUTTON) < 0});
    if (message == WM_COMMAND) commands.push_back(LOWORD(wparam));
    // Every message still goes on to the default handling, which is what passes the wheel and
    // context-menu requests up to a parent.
    return CWnd::WindowProc(message, wparam, lparam);
  }
};

}  // namespace

TEST_F(Input, ButtonsCarryPositionFlagsAndKeyStateOfTheirMoment) {
  InputWindow w;
  CreateShown(w, {100, 100, 300, 300});
  HWND h = w.GetSafeHwnd();
  MouseDown(h, {10, 20}, Button::Left, MK_SHIFT);
  MouseMove(h, {15, 25}, MK_SHIFT);
  // The release still brings the left button up in the key state, even though no window gets a
  // message for it.
  MouseUp(h, {-5, 300});  // released outside every window: nobody gets it, but the button is up
  Click(h, {40, 50}, Button::Right, MK_CONTROL);
  // Key state moves only as the messages are taken: nothing yet.
  EXPECT_FALSE(GetKeyState(VK_SHIFT) < 0);
  RunUntilIdle();
  std::vector<UINT> expected{WM_LBUTTONDOWN, WM_MOUSEMOVE, WM_RBUTTONDOWN, WM_RBUTTONUP};
  ASSERT_EQ(w.Messages(), expected);  // the release outside the window has no target
  const auto& s = w.seen;
  // The left press carries MK_LBUTTON as well as the shift flag fed with it, and its lparam holds
  // the client point 10, 20.
  EXPECT_EQ(s[0].wparam, MK_LBUTTON | MK_SHIFT);
  EXPECT_EQ(GET_X_LPARAM(s[0].lparam), 10);
  EXPECT_EQ(GET_Y_LPARAM(s[0].lparam), 20);
  EXPECT_TRUE(s[0].shift && s[0].left);
  EXPECT_TRUE(s[1].shift && s[1].left);
  EXPECT_FALSE(s[2].shift || s[2].left);  // the left button came up outside
  EXPECT_TRUE(s[2].control);
  EXPECT_EQ(s[2].wparam, MK_RBUTTON | MK_CONTROL);
  // The right release carries only MK_CONTROL, because the right button is no longer down within
  // its own release.
  EXPECT_EQ(s[3].wparam, MK_CONTROL);
  EXPECT_FALSE(GetKeyState(VK_RBUTTON) < 0);
}

TEST_F(Input, CaptureTakesEveryMouseMessageInItsOwnCoordinates) {
  InputWindow frame, view, other;
  CreateShown(frame, {100, 100, 400, 400});
  // view is a child at 50, 50 inside frame, so its client origin lies at 150, 150 on the screen.
  CreateShown(view, {50, 50, 150, 150}, &frame, 1);
  CreateShown(other, {500, 100, 600, 200});
  RunUntilIdle();
  view.seen.clear();
  frame.seen.clear();
  view.SetCapture();
  MouseMove(frame.GetSafeHwnd(), {10, 10});  // over the frame, captured by the view
  MouseMove(other.GetSafeHwnd(), {5, 5});    // over another top-level window
  RunUntilIdle();
  ASSERT_EQ(view.Messages(), (std::vector<UINT>{WM_MOUSEMOVE, WM_MOUSEMOVE}));
  // The move at frame point 10, 10 is screen 110, 110, which is -40, -40 in the view's
  // coordinates.
  EXPECT_EQ(GET_X_LPARAM(view.seen[0].lparam), -40);
  EXPECT_EQ(GET_Y_LPARAM(view.seen[0].lparam), -40);
  // The move over other is at screen x 505, which is 505 - 150 = 355 in the view.
  EXPECT_EQ(GET_X_LPARAM(view.seen[1].lparam), 500 + 5 - 150);
  EXPECT_TRUE(frame.seen.empty());
  EXPECT_TRUE(other.seen.empty());
  ReleaseCapture();
  // ReleaseCapture delivers WM_CAPTURECHANGED to the view at once, before any RunUntilIdle.
  EXPECT_EQ(view.seen.back().message, UINT(WM_CAPTURECHANGED));
  // Without capture, the move goes to the window under the cursor again.
  MouseMove(frame.GetSafeHwnd(), {10, 10});
  RunUntilIdle();
  EXPECT_EQ(frame.Messages(), (std::vector<UINT>{WM_MOUSEMOVE}));
}

TEST_F(Input, DoubleClickNeedsTheSameButtonSoonAndNear) {
  InputWindow w;
  CreateShown(w, {0, 0, 200, 200});
  HWND h = w.GetSafeHwnd();
  struct Case {
    const char* what;
    Button second;
    DWORD delay;
    POINT at;
    UINT expected;
  } cases[] = {
      {"in time", Button::Left, 400, {10, 10}, WM_LBUTTONDBLCLK},
      {"at the limit", Button::Left, 500, {12, 8}, WM_LBUTTONDBLCLK},
      {"too late", Button::Left, 501, {10, 10}, WM_LBUTTONDOWN},
      {"too far", Button::Left, 100, {13, 10}, WM_LBUTTONDOWN},
      {"other button", Button::Right, 100, {10, 10}, WM_RBUTTONDOWN},
      {"middle", Button::Middle, 0, {10, 10}, WM_MBUTTONDOWN},
  };
  // t starts high and advances 10000 ms per case, so a case's first click cannot pair with the
  // previous case's last click.
  DWORD t = 1000000;
  for (const Case& c : cases) {
    w.seen.clear();
    t += 10000;
    // Each case's first click is left, except the middle case, which uses middle presses
    // throughout.
    Button first = c.second == Button::Middle ? Button::Middle : Button::Left;
    Click(h, {10, 10}, first, 0, t);
    // The cases bound the double click. A delay of 500 still pairs and 501 does not. An offset of
    // 2 in x and y still pairs, but 3 in x does not. A different button never pairs.
    Click(h, c.at, c.second, 0, t + c.delay);
    if (c.second == Button::Middle) {
      // A third press after a double click starts over.
      Click(h, c.at, Button::Middle, 0, t + 200);
      Click(h, c.at, Button::Middle, 0, t + 300);
    }
    RunUntilIdle();
    std::vector<UINT> downs;
    // Moves and releases are dropped, so the list holds one entry per press.
    for (UINT m : w.Messages())
      if (m != WM_MOUSEMOVE && m != WM_LBUTTONUP && m != WM_RBUTTONUP && m != WM_MBUTTONUP) downs.push_back(m);
    if (c.second == Button::Middle) {
      EXPECT_EQ(downs, (std::vector<UINT>{WM_MBUTTONDOWN, WM_MBUTTONDBLCLK, WM_MBUTTONDOWN, WM_MBUTTONDBLCLK}))
          << c.what;
    } else {
      ASSERT_EQ(downs.size(), 2u) << c.what;
      EXPECT_EQ(downs[1], c.expected) << c.what;
    }
  }
  // With the limit raised to 1000 ms, a gap of 900 ms, which would fail under the 500 ms limit
  // shown above, now gives a double click as the third message, after the first down and up.
  SetDoubleClickTime(1000);
  w.seen.clear();
  Click(h, {10, 10}, Button::Left, 0, t + 50000);
  Click(h, {10, 10}, Button::Left, 0, t + 50900);
  RunUntilIdle();
  EXPECT_EQ(w.seen[2].message, UINT(WM_LBUTTONDBLCLK));
}

TEST_F(Input, KeysGiveVirtualKeysCharactersAndSystemKeys) {
  InputWindow frame, view;
  CreateShown(frame, {0, 0, 200, 200});
  CreateShown(view, {0, 0, 100, 100}, &frame, 1);
  // The view takes focus, so key events fed to the frame's handle are delivered to the view.
  view.SetFocus();
  HWND h = frame.GetSafeHwnd();
  KeyDown(h, Qt::Key_Shift, 0);
  KeyDown(h, Qt::Key_A, MK_SHIFT, "A");
  // The last argument marks an auto-repeat of the key already held.
  KeyDown(h, Qt::Key_A, MK_SHIFT, "A", true);
  KeyUp(h, Qt::Key_A, MK_SHIFT);
  KeyUp(h, Qt::Key_Shift, MK_SHIFT);
  KeyDown(h, Qt::Key_F7, MK_ALT);
  KeyUp(h, Qt::Key_F7, MK_ALT);
  KeyDown(h, Qt::Key_Eacute, 0, "\xC3\xA9");  // é: Windows-1252 0xE9
  RunUntilIdle();
  EXPECT_TRUE(frame.seen.empty());  // keys go to the focus window
  // Each key-down that produces a character is followed by WM_CHAR. F7 with Alt gives system key
  // messages. The é event gives only a character, with no key-down message.
  std::vector<UINT> expected{WM_KEYDOWN, WM_KEYDOWN, WM_CHAR,      WM_KEYDOWN, WM_CHAR,
                             WM_KEYUP,   WM_KEYUP,   WM_SYSKEYDOWN, WM_SYSKEYUP, WM_CHAR};
  ASSERT_EQ(view.Messages(), expected);
  const auto& s = view.seen;
  EXPECT_EQ(s[0].wparam, WPARAM(VK_SHIFT));
  EXPECT_TRUE(s[0].shift);  // shift is down while its own key-down is handled
  EXPECT_EQ(s[1].wparam, WPARAM('A'));
  EXPECT_TRUE(s[1].shift);
  EXPECT_EQ(s[2].wparam, WPARAM('A'));
  // Bits 0 to 15 hold the repeat count and bit 30 the previous state, so 1 means a single press of
  // a key that was up.
  EXPECT_EQ(uint32_t(s[1].lparam) & 0x4000FFFF, 1u);           // repeat 1, was up
  EXPECT_EQ(uint32_t(s[3].lparam) & 0x40000000, 0x40000000u);  // auto-repeat: was down
  // Bits 30 and 31 together mean the key was down and is being released.
  EXPECT_EQ(uint32_t(s[5].lparam) & 0xC0000000, 0xC0000000u);  // key-up bits
  // s[6] is the shift key-up, and shift already reads as up while it is handled.
  EXPECT_FALSE(s[6].shift);
  EXPECT_EQ(s[7].wparam, WPARAM(VK_F1 + 6));
  EXPECT_EQ(uint32_t(s[7].lparam) & 0x20000000, 0x20000000u);  // Alt held
  EXPECT_EQ(s[9].wparam, WPARAM(0xE9));
}

TEST_F(Input, AcceleratorsSendCommandsAndSwallowTheCharacter) {
  // Table 128 comes from the resources. The commands checked below are its entries for the keys
  // pressed.
  HACCEL table = LoadAccelerators(128);
  ASSERT_NE(table, nullptr);
  InputWindow frame;
  CreateShown(frame, {0, 0, 200, 200});
  frame.SetAccelerators(table);
  HWND h = frame.GetSafeHwnd();
  KeyDown(h, Qt::Key_Control, 0);
  KeyDown(h, Qt::Key_N, MK_CONTROL, "\x0E");  // Ctrl+N: FileNew
  KeyUp(h, Qt::Key_N, MK_CONTROL);
  KeyDown(h, Qt::Key_Shift, MK_CONTROL);
  KeyDown(h, Qt::Key_NumberSign, MK_CONTROL | MK_SHIFT, "#");  // Ctrl+Shift+3: ActionConvertToBeziers
  KeyUp(h, Qt::Key_NumberSign, MK_CONTROL | MK_SHIFT);
  KeyUp(h, Qt::Key_Shift, MK_CONTROL | MK_SHIFT);
  KeyUp(h, Qt::Key_Control, MK_CONTROL);
  KeyDown(h, Qt::Key_Pause, MK_CONTROL);  // Ctrl+Break (virtual key 3): ActionConvertToBeziers
  KeyDown(h, Qt::Key_N, 0, "n");  // plain N is no accelerator
  KeyDown(h, Qt::Key_F7, 0);      // F7: ActionAutohinting
  RunUntilIdle();
  // One command each for Ctrl+N, Ctrl+Shift+3, Ctrl+Break and F7, in that order; plain N sends
  // none.
  EXPECT_EQ(frame.commands, (std::vector<UINT>{57600, 32892, 32892, 32816}));
  std::vector<UINT> chars;
  for (const auto& s : frame.seen)
    if (s.message == WM_CHAR) chars.push_back(UINT(s.wparam));
  // The characters of Ctrl+N and Ctrl+Shift+3 are swallowed along with their accelerators, so only
  // plain n reaches WM_CHAR.
  EXPECT_EQ(chars, (std::vector<UINT>{'n'}));
}

TEST_F(Input, WheelGoesToTheWindowUnderTheCursorAndOnToItsParent) {
  InputWindow frame;
  CWnd view;  // does not handle the wheel: its default passes it up
  CreateShown(frame, {100, 100, 300, 300});
  CreateShown(view, {10, 10, 110, 110}, &frame, 1);
  // A delta of -240 is two notches of 120 downwards, sent with control held.
  Wheel(view.GetSafeHwnd(), {5, 6}, -240, MK_CONTROL);
  RunUntilIdle();
  ASSERT_EQ(frame.Messages(), (std::vector<UINT>{WM_MOUSEWHEEL}));
  // The high word of wparam carries the delta and the low word carries the key flags.
  EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(frame.seen[0].wparam), -240);
  EXPECT_EQ(LOWORD(frame.seen[0].wparam), MK_CONTROL);
  // The view's client origin is at screen 110, 110, so point 5, 6 arrives as 115, 116.
  EXPECT_EQ(GET_X_LPARAM(frame.seen[0].lparam), 115);  // screen coordinates
  EXPECT_EQ(GET_Y_LPARAM(frame.seen[0].lparam), 116);
}

TEST_F(Input, SetCursorPosMovesTheMouseOverAWindow) {
  InputWindow w;
  CreateShown(w, {100, 100, 300, 300});
  RunUntilIdle();
  w.seen.clear();
  // SetCursorPos moves the cursor at once. The display's own report of the move then arrives in
  // client coordinates: 150 - 100 and 160 - 100.
  SetCursorPos(150, 160);
  MouseMove(w.GetSafeHwnd(), {50, 60});  // the display reporting the same move
  RunUntilIdle();
  ASSERT_EQ(w.Messages(), (std::vector<UINT>{WM_MOUSEMOVE}));
  EXPECT_EQ(GET_X_LPARAM(w.seen[0].lparam), 50);
  EXPECT_EQ(GET_Y_LPARAM(w.seen[0].lparam), 60);
  POINT p;
  GetCursorPos(&p);
  EXPECT_EQ(p.x, 150);
  EXPECT_EQ(p.y, 160);
}

TEST_F(Input, DisabledWindowsGetNoInput) {
  InputWindow frame, view;
  CreateShown(frame, {0, 0, 200, 200});
  CreateShown(view, {0, 0, 100, 100}, &frame, 1);
  RunUntilIdle();
  // Clicks on the disabled child go to the frame instead, which gets both the press and the
  // release.
  EnableWindow(view.GetSafeHwnd(), false);
  Click(view.GetSafeHwnd(), {10, 10});
  RunUntilIdle();
  EXPECT_TRUE(view.seen.empty());
  EXPECT_EQ(frame.Messages(), (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP}));
}

namespace {
// Takes the context menu request; the view below it has no handler.
class MenuFrame : public CWnd {
 public:
  // One context-menu request: the window it came from and its point.
  struct Request {
    HWND window;
    POINT at;
  };
  std::vector<Request> requests;

 protected:
  // The window argument can be null, which is stored as a null handle.
  void OnContextMenu(CWnd* window, POINT at) { requests.push_back({window ? window->GetSafeHwnd() : nullptr, at}); }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(MenuFrame, CWnd)
  ON_WM_CONTEXTMENU()
END_MESSAGE_MAP()
}  // namespace

TEST_F(Input, RightButtonAndMenuKeysAskForTheContextMenu) {
  MenuFrame frame;
  CWnd view;
  CreateShown(frame, {100, 100, 300, 300});
  CreateShown(view, {10, 10, 110, 110}, &frame, 1);
  view.SetFocus();
  Click(view.GetSafeHwnd(), {5, 6}, Button::Right);
  KeyDown(view.GetSafeHwnd(), Qt::Key_Menu);
  KeyUp(view.GetSafeHwnd(), Qt::Key_Menu);
  KeyDown(view.GetSafeHwnd(), Qt::Key_F10, MK_SHIFT);
  RunUntilIdle();
  // Three requests arrive in order: the right click, the menu key and Shift+F10.
  ASSERT_EQ(frame.requests.size(), 3u);
  // The view did not take it, so the frame got the view's request.
  EXPECT_EQ(frame.requests[0].window, view.GetSafeHwnd());
  EXPECT_EQ(frame.requests[0].at.x, 115);  // screen coordinates
  EXPECT_EQ(frame.requests[0].at.y, 116);
  for (int i : {1, 2}) {
    EXPECT_EQ(frame.requests[i].at.x, -1);  // from the keyboard
    EXPECT_EQ(frame.requests[i].at.y, -1);
  }
}
