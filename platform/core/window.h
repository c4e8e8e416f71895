// Window handles and synchronous numbered messages, without any windowing
// library. A window object registers itself under an opaque handle; messages
// sent to the handle reach its window procedure at once, on the calling
// thread, and the procedure's answer comes back. A null handle, or the handle
// of a window that was destroyed, answers 0 and does nothing, so that code can
// notify a main frame that does not exist (yet). The window host builds its
// windows on this base.
//
// Windows form a tree: a child has a parent, a control id and a place in its
// parent's z-order (the first child is the top one). Styles, focus and mouse
// capture are kept here too, so that the rules do not depend on the screen;
// geometry and pixels belong to the window host. Everything runs on the
// user-interface thread.
#pragma once
#include <cstdint>

using UINT = uint32_t;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;

struct HWND__;                 // never defined: a handle is only a number
using HWND = HWND__*;

// Window styles (the bits the program reads).
constexpr uint32_t WS_OVERLAPPED = 0x00000000;
constexpr uint32_t WS_POPUP = 0x80000000;
constexpr uint32_t WS_CHILD = 0x40000000;
constexpr uint32_t WS_MINIMIZE = 0x20000000;
constexpr uint32_t WS_VISIBLE = 0x10000000;
constexpr uint32_t WS_DISABLED = 0x08000000;
constexpr uint32_t WS_CLIPSIBLINGS = 0x04000000;
constexpr uint32_t WS_CLIPCHILDREN = 0x02000000;
constexpr uint32_t WS_MAXIMIZE = 0x01000000;
constexpr uint32_t WS_CAPTION = 0x00C00000;
constexpr uint32_t WS_BORDER = 0x00800000;
constexpr uint32_t WS_VSCROLL = 0x00200000;
constexpr uint32_t WS_HSCROLL = 0x00100000;
constexpr uint32_t WS_SYSMENU = 0x00080000;
constexpr uint32_t WS_THICKFRAME = 0x00040000;
constexpr uint32_t WS_GROUP = 0x00020000;
constexpr uint32_t WS_TABSTOP = 0x00010000;
constexpr uint32_t WS_MINIMIZEBOX = 0x00020000;
constexpr uint32_t WS_MAXIMIZEBOX = 0x00010000;
constexpr uint32_t WS_OVERLAPPEDWINDOW =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;

// GetWindowLong / SetWindowLong indices.
constexpr int32_t GWL_STYLE = -16;
constexpr int32_t GWL_EXSTYLE = -20;
constexpr int32_t GWL_ID = -12;

// GetWindow relations.
constexpr UINT GW_HWNDFIRST = 0;
constexpr UINT GW_HWNDLAST = 1;
constexpr UINT GW_HWNDNEXT = 2;
constexpr UINT GW_HWNDPREV = 3;
constexpr UINT GW_OWNER = 4;
constexpr UINT GW_CHILD = 5;

class WindowBase {
 public:
  WindowBase();                // registers the window under a new handle
  virtual ~WindowBase();       // destroys the handle (and the child windows' handles)
  WindowBase(const WindowBase&) = delete;
  WindowBase& operator=(const WindowBase&) = delete;

  // The handle stays the same for the life of the window and is never given
  // to another window afterwards, so a stale copy stays detectably dead.
  HWND GetHandle() const { return handle_; }

  // Makes the handle invalid now (messages sent to it answer 0 from here on);
  // the object itself lives on until it is deleted. A window procedure may
  // destroy its own window while it handles a message. Child windows are
  // unlinked (their parent becomes null); DestroyWindow destroys them too.
  void DestroyHandle();

 protected:
  friend LRESULT SendMessage(HWND, UINT, WPARAM, LPARAM);
  // Handles one message; the base answers 0 to everything.
  virtual LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam);

 private:
  HWND handle_;
};

// Delivers the message synchronously and answers the window procedure's
// result; 0 for a null or dead handle.
LRESULT SendMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// Whether the handle names a live window.
bool IsWindow(HWND window);

// The live window object of a handle, or null.
WindowBase* WindowFromHandle(HWND window);

// The application's main window, reached from anywhere; null while there is
// none. Destroying the main window clears it.
HWND GetMainWindow();
void SetMainWindow(HWND window);

// The tree ------------------------------------------------------------------

// Makes the window a child of the parent (null: a top-level window), on top
// of its new siblings. Fails (answers null) for a dead window, a dead parent,
// or a parent that is the window itself or one of its descendants. Answers
// the old parent, or the window itself when it had none, so that success is
// never null.
HWND SetParent(HWND window, HWND parent);
HWND GetParent(HWND window);
// GA_PARENT: the parent; GA_ROOT: the top-level window that holds the window
// (the window itself when it has no parent).
constexpr UINT GA_PARENT = 1;
constexpr UINT GA_ROOT = 2;
HWND GetAncestor(HWND window, UINT flags);
// Whether `window` is a descendant of `parent` (children, their children...).
bool IsChild(HWND parent, HWND window);
// Siblings and children in z-order (first = top); null where there is none.
HWND GetWindow(HWND window, UINT relation);
// The child (not deeper) with that control id.
HWND GetDlgItem(HWND parent, int32_t id);
int32_t GetDlgCtrlID(HWND window);
// Moves the window to the top or bottom of its siblings.
bool BringToTop(HWND window, bool top = true);
// Top-level windows in z-order (top first; a new window starts on top).
// Answers their number; copies at most `capacity` handles.
int32_t GetTopLevelWindows(HWND* out, int32_t capacity);

// Makes `owner`'s top-level window the owner of a top-level window (null:
// none): GetWindow(window, GW_OWNER) answers it, and destroying the owner
// destroys the windows it owns first. False for a dead window or a cycle.
bool SetWindowOwner(HWND window, HWND owner);

// Sends the message to every child (and, when deep, to their children,
// depth first), not to the window itself.
void SendMessageToDescendants(HWND window, UINT message, WPARAM wparam, LPARAM lparam, bool deep = true);

// Destroys the window and its descendants: WM_DESTROY goes to the window and
// then its children (a parent before its children), WM_NCDESTROY to the
// children before the window; then the handles die. Focus and capture held
// by any of them are released. The objects live on until deleted (a window
// may delete itself on WM_NCDESTROY). False for a dead handle.
bool DestroyWindow(HWND window);

// Styles and ids ----------------------------------------------------------------
int32_t GetWindowLong(HWND window, int32_t index);
// Answers the old value (0 for a dead window or an unknown index).
int32_t SetWindowLong(HWND window, int32_t index, int32_t value);
uint32_t GetWindowStyle(HWND window);

// Whether the window and every ancestor have WS_VISIBLE.
bool IsWindowVisible(HWND window);
// Whether the window lacks WS_DISABLED (and is live).
bool IsWindowEnabled(HWND window);
// Sets or clears WS_DISABLED and sends WM_ENABLE when that changes; a
// disabled window loses the focus. Answers whether it was disabled before.
bool EnableWindow(HWND window, bool enable);

// Focus and capture -------------------------------------------------------
// The window that receives the keys. SetFocus sends WM_KILLFOCUS (wparam:
// the new window) to the old one and WM_SETFOCUS (wparam: the old window) to
// the new one; it answers the previous focus window. A dead or disabled
// window cannot take the focus (the answer is null and nothing changes).
HWND SetFocus(HWND window);
HWND GetFocus();

// The window that receives every mouse message while it holds the capture.
// Changing or releasing the capture sends WM_CAPTURECHANGED (lparam: the new
// owner) to the old owner. SetCapture answers the previous owner.
HWND SetCapture(HWND window);
bool ReleaseCapture();
HWND GetCapture();
