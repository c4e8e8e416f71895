// Qt's input events become queued window messages: mouse buttons (with the
// double click decided here, by time and distance), moves, the wheel, keys
// with virtual-key codes and their characters. Each message carries the key
// and button transitions it causes, applied when the message leaves the
// queue, so that GetKeyState answers as of the message being handled.
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <array>
#include <cstdlib>
#include <vector>

#include "platform/core/text.h"
#include "platform/host/cursors.h"
#include "platform/host/host_window.h"
#include "platform/host/input_state.h"
#include "platform/host/virtual_keys.h"

namespace {

struct InputState {
  // The key state once every queued message has been taken.
  std::array<bool, 256> queuedDown{};
  // The last button press, for double clicks.
  UINT lastButton = 0;
  DWORD lastTime = 0;
  POINT lastPoint;
  HWND lastWindow = nullptr;
  bool lastValid = false;
  UINT doubleClickTime = 500;
  POINT cursor;
  // The last mouse move posted: a move to the same place with the same
  // buttons and keys gives no second message (as on Windows).
  bool moveValid = false;
  POINT movePoint;
  WPARAM moveFlags = 0;
  HWND moveTarget = nullptr;
};

InputState& Input() {
  static InputState state;
  return state;
}

// With nothing queued, the queued state is the current one (tests may have
// set it directly).
void SyncQueuedState() {
  if (HasQueuedMessages()) return;
  InputState& in = Input();
  for (int vk = 0; vk < 256; ++vk) in.queuedDown[static_cast<size_t>(vk)] = GetKeyState(vk) < 0;
}

struct Transitions {
  KeyTransition list[8];
  int32_t count = 0;
  void Set(int vk, bool down) {
    bool& queued = Input().queuedDown[static_cast<size_t>(vk)];
    if (queued == down || count >= 8) return;
    queued = down;
    list[count++] = KeyTransition{static_cast<uint8_t>(vk), down};
  }
};

// The modifier keys as Qt reports them, except the key being pressed itself.
void SyncModifiers(Transitions& t, Qt::KeyboardModifiers mods, int exceptVk) {
  if (exceptVk != VK_SHIFT) t.Set(VK_SHIFT, mods & Qt::ShiftModifier);
  if (exceptVk != VK_CONTROL) t.Set(VK_CONTROL, mods & Qt::ControlModifier);
  if (exceptVk != VK_MENU) t.Set(VK_MENU, mods & Qt::AltModifier);
}

WPARAM MouseKeyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods) {
  WPARAM f = 0;
  if (buttons & Qt::LeftButton) f |= MK_LBUTTON;
  if (buttons & Qt::RightButton) f |= MK_RBUTTON;
  if (buttons & Qt::MiddleButton) f |= MK_MBUTTON;
  if (mods & Qt::ShiftModifier) f |= MK_SHIFT;
  if (mods & Qt::ControlModifier) f |= MK_CONTROL;
  return f;
}

DWORD PackPoint(POINT p) { return MAKELONG(static_cast<uint32_t>(p.x), static_cast<uint32_t>(p.y)); }

// Where the mouse goes: the capture, else the window under the point.
HWND MouseTarget(POINT screen) {
  if (HWND capture = GetCapture()) return capture;
  return WindowFromPoint(screen);
}

void PostMouse(HWND target, UINT message, WPARAM flags, POINT screen, DWORD time, Transitions& t) {
  InputState& in = Input();
  if (message == WM_MOUSEMOVE) {
    if (in.moveValid && t.count == 0 && in.moveTarget == target && in.moveFlags == flags &&
        in.movePoint.x == screen.x && in.movePoint.y == screen.y)
      return;
    in.moveValid = true;
    in.moveTarget = target;
    in.moveFlags = flags;
    in.movePoint = screen;
  } else {
    in.moveValid = false;
  }
  POINT client = screen;
  if (target) ScreenToClient(target, &client);
  MSG m{target, message, flags, MAKELPARAM(client.x, client.y), time, PackPoint(screen)};
  PostInputMessage(m, t.list, t.count);
}

// Virtual-key code of a Qt key; 0 for keys the program has no code for.
int VirtualKey(int key, bool keypad) {
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return 0x41 + (key - Qt::Key_A);
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return keypad ? VK_NUMPAD0 + (key - Qt::Key_0) : 0x30 + (key - Qt::Key_0);
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return VK_F1 + (key - Qt::Key_F1);
  switch (key) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab: case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Return: case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Pause: return VK_PAUSE;
    case Qt::Key_Cancel: return VK_CANCEL;
    case Qt::Key_Print: return VK_SNAPSHOT;
    case Qt::Key_Help: return VK_HELP;
    case Qt::Key_Clear: return VK_CLEAR;
    case Qt::Key_Menu: return VK_APPS;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_CapsLock: return VK_CAPITAL;
    case Qt::Key_NumLock: return VK_NUMLOCK;
    case Qt::Key_ScrollLock: return VK_SCROLL;
    case Qt::Key_Asterisk: return keypad ? VK_MULTIPLY : 0x38;
    case Qt::Key_Plus: return keypad ? VK_ADD : VK_OEM_PLUS;
    case Qt::Key_Minus: return keypad ? VK_SUBTRACT : VK_OEM_MINUS;
    case Qt::Key_Period: return keypad ? VK_DECIMAL : VK_OEM_PERIOD;
    case Qt::Key_Slash: return keypad ? VK_DIVIDE : VK_OEM_2;
    case Qt::Key_Semicolon: case Qt::Key_Colon: return VK_OEM_1;
    case Qt::Key_Equal: return VK_OEM_PLUS;
    case Qt::Key_Comma: case Qt::Key_Less: return VK_OEM_COMMA;
    case Qt::Key_Underscore: return VK_OEM_MINUS;
    case Qt::Key_Greater: return VK_OEM_PERIOD;
    case Qt::Key_Question: return VK_OEM_2;
    case Qt::Key_QuoteLeft: case Qt::Key_AsciiTilde: return VK_OEM_3;
    case Qt::Key_BracketLeft: case Qt::Key_BraceLeft: return VK_OEM_4;
    case Qt::Key_Backslash: case Qt::Key_Bar: return VK_OEM_5;
    case Qt::Key_BracketRight: case Qt::Key_BraceRight: return VK_OEM_6;
    case Qt::Key_Apostrophe: case Qt::Key_QuoteDbl: return VK_OEM_7;
    // Shifted digits of the US layout.
    case Qt::Key_Exclam: return 0x31;
    case Qt::Key_At: return 0x32;
    case Qt::Key_NumberSign: return 0x33;
    case Qt::Key_Dollar: return 0x34;
    case Qt::Key_Percent: return 0x35;
    case Qt::Key_AsciiCircum: return 0x36;
    case Qt::Key_Ampersand: return 0x37;
    case Qt::Key_ParenLeft: return 0x39;
    case Qt::Key_ParenRight: return 0x30;
    default: return 0;
  }
}

}  // namespace

void HandleMouseEvent(HostWidget* widget, QMouseEvent* event) {
  HWND own = widget->Window();
  if (!own) return;
  SyncQueuedState();
  InputState& in = Input();
  // Screen position from the host's own geometry, so that it agrees with
  // GetWindowRect whatever the desktop did.
  POINT screen{static_cast<LONG>(event->position().x()), static_cast<LONG>(event->position().y())};
  ClientToScreen(own, &screen);
  in.cursor = screen;
  DWORD time = static_cast<DWORD>(event->timestamp());
  Qt::KeyboardModifiers mods = event->modifiers();
  Transitions t;
  SyncModifiers(t, mods, 0);
  HWND target = MouseTarget(screen);
  // Which part of the window the pointer is over (the whole window is the
  // client area unless the window answers otherwise); a captured pointer
  // belongs to the client area of the window holding it.
  UINT hit = HTCLIENT;
  if (target && !GetCapture())
    hit = static_cast<UINT>(SendMessage(target, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y)));
  if (target && !IsWindow(target)) return;

  if (event->type() == QEvent::MouseMove) {
    if (target && !GetCapture())
      SendMessage(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target), MAKELPARAM(hit, WM_MOUSEMOVE));
    PostMouse(target, WM_MOUSEMOVE, MouseKeyFlags(event->buttons(), mods), screen, time, t);
    return;
  }

  int vk;
  UINT down;
  switch (event->button()) {
    case Qt::LeftButton: vk = VK_LBUTTON; down = WM_LBUTTONDOWN; break;
    case Qt::RightButton: vk = VK_RBUTTON; down = WM_RBUTTONDOWN; break;
    case Qt::MiddleButton: vk = VK_MBUTTON; down = WM_MBUTTONDOWN; break;
    default: return;
  }
  bool press = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
  if (press && target && !GetCapture())
    SendMessage(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target), MAKELPARAM(hit, down));
  t.Set(vk, press);
  UINT message;
  if (!press) {
    message = down + 1;  // the button's up message
  } else {
    // A second press of the same button on the same window, soon and near
    // enough, is a double click; a third starts over.
    bool isDouble = in.lastValid && in.lastButton == down && in.lastWindow == target &&
                    time - in.lastTime <= in.doubleClickTime && std::abs(screen.x - in.lastPoint.x) <= 2 &&
                    std::abs(screen.y - in.lastPoint.y) <= 2;
    if (isDouble) {
      message = down + 2;
      in.lastValid = false;
    } else {
      message = down;
      in.lastValid = true;
      in.lastButton = down;
      in.lastTime = time;
      in.lastPoint = screen;
      in.lastWindow = target;
    }
  }
  // The left button pressed on a non-client part (a caption, a border, a
  // caption button) tells the window which part, at the screen point.
  if (press && target && hit != HTCLIENT && vk == VK_LBUTTON) {
    in.moveValid = false;
    MSG m{target, message == down ? WM_NCLBUTTONDOWN : WM_NCLBUTTONDBLCLK, hit, MAKELPARAM(screen.x, screen.y), time,
          PackPoint(screen)};
    PostInputMessage(m, t.list, t.count);
    return;
  }
  PostMouse(target, message, MouseKeyFlags(event->buttons(), mods), screen, time, t);
}

void HandleWheelEvent(HostWidget* widget, QWheelEvent* event) {
  HWND own = widget->Window();
  int delta = event->angleDelta().y();
  if (!own || delta == 0) return;
  SyncQueuedState();
  POINT screen{static_cast<LONG>(event->position().x()), static_cast<LONG>(event->position().y())};
  ClientToScreen(own, &screen);
  Input().cursor = screen;
  Transitions t;
  SyncModifiers(t, event->modifiers(), 0);
  HWND target = MouseTarget(screen);
  WPARAM flags = MouseKeyFlags(event->buttons(), event->modifiers());
  MSG m{target, WM_MOUSEWHEEL, MAKEWPARAM(static_cast<uint32_t>(flags), static_cast<uint32_t>(delta)),
        MAKELPARAM(screen.x, screen.y), static_cast<DWORD>(event->timestamp()), PackPoint(screen)};
  PostInputMessage(m, t.list, t.count);
}

void HandleKeyEvent(HostWidget* widget, QKeyEvent* event) {
  HWND own = widget->Window();
  if (!own) return;
  SyncQueuedState();
  bool press = event->type() == QEvent::KeyPress;
  int vk = VirtualKey(event->key(), event->modifiers() & Qt::KeypadModifier);
  Qt::KeyboardModifiers mods = event->modifiers();
  // Ctrl+Pause is the Break key's code.
  if (vk == VK_PAUSE && (mods & Qt::ControlModifier)) vk = VK_CANCEL;
  Transitions t;
  SyncModifiers(t, mods, vk);
  HWND target = GetFocus();
  if (!target) target = GetAncestor(own, GA_ROOT);
  DWORD time = static_cast<DWORD>(event->timestamp());
  if (vk == 0) {
    // A key without a code of its own (a letter of another layout) still
    // types its characters.
    if (!press) return;
    std::u16string text = event->text().toStdU16String();
    for (char16_t c : text) {
      int32_t byte = UnicodeToCp1252(c);
      if (byte < 0) continue;
      MSG ch{target, WM_CHAR, static_cast<WPARAM>(byte), 1, time, PackPoint(Input().cursor)};
      PostInputMessage(ch, t.list, t.count);
      t.count = 0;
    }
    return;
  }
  bool wasDown = Input().queuedDown[static_cast<size_t>(vk)];
  t.Set(vk, press);

  bool alt = (vk == VK_MENU) ? press : (mods & Qt::AltModifier) != 0;
  bool control = (vk == VK_CONTROL) ? press : (mods & Qt::ControlModifier) != 0;
  bool system = (alt && !control) || vk == VK_F10;
  UINT message = press ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);

  uint32_t scan = event->nativeScanCode() > 8 ? (event->nativeScanCode() - 8) & 0xFF : 0;
  uint32_t repeat = static_cast<uint32_t>(std::max(1, event->count())) & 0xFFFF;
  uint32_t bits = repeat | (scan << 16);
  if (alt) bits |= 1u << 29;
  if (!press || wasDown) bits |= 1u << 30;  // the key was down before
  if (!press) bits |= 1u << 31;
  LPARAM lparam = static_cast<LPARAM>(static_cast<int32_t>(bits));
  MSG m{target, message, static_cast<WPARAM>(vk), lparam, time, PackPoint(Input().cursor)};
  PostInputMessage(m, t.list, t.count);

  if (!press) return;
  // The characters the key gives (Windows-1252; others are not sent).
  std::u16string text = event->text().toStdU16String();
  for (char16_t c : text) {
    int32_t byte = UnicodeToCp1252(c);
    if (byte < 0) continue;
    MSG ch{target, system ? WM_SYSCHAR : WM_CHAR, static_cast<WPARAM>(byte), lparam, time, PackPoint(Input().cursor)};
    PostInputMessage(ch, nullptr, 0);
  }
}

void PostSyntheticMouseMove(POINT screen) {
  SyncQueuedState();
  InputState& in = Input();
  in.cursor = screen;
  HWND target = MouseTarget(screen);
  WPARAM flags = 0;
  if (in.queuedDown[VK_LBUTTON]) flags |= MK_LBUTTON;
  if (in.queuedDown[VK_RBUTTON]) flags |= MK_RBUTTON;
  if (in.queuedDown[VK_MBUTTON]) flags |= MK_MBUTTON;
  if (in.queuedDown[VK_SHIFT]) flags |= MK_SHIFT;
  if (in.queuedDown[VK_CONTROL]) flags |= MK_CONTROL;
  Transitions t;
  PostMouse(target, WM_MOUSEMOVE, flags, screen, GetTickCount(), t);
}

POINT GetInputCursorPos() { return Input().cursor; }

void SetDoubleClickTime(UINT ms) { Input().doubleClickTime = ms ? ms : 500; }
UINT GetDoubleClickTime() { return Input().doubleClickTime; }

void ResetInputState() {
  InputState& in = Input();
  in.queuedDown.fill(false);
  in.lastValid = false;
  in.moveValid = false;
  in.doubleClickTime = 500;
}
