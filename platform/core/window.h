// Window handles and synchronous numbered messages, without any windowing
// library. A window object registers itself under an opaque handle; messages
// sent to the handle reach its window procedure at once, on the calling
// thread, and the procedure's answer comes back. A null handle, or the handle
// of a window that was destroyed, answers 0 and does nothing, so that code can
// notify a main frame that does not exist (yet). The window host builds its
// windows on this base.
#pragma once
#include <cstdint>

using UINT = uint32_t;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;

struct HWND__;                 // never defined: a handle is only a number
using HWND = HWND__*;

class WindowBase {
 public:
  WindowBase();                // registers the window under a new handle
  virtual ~WindowBase();       // destroys the handle
  WindowBase(const WindowBase&) = delete;
  WindowBase& operator=(const WindowBase&) = delete;

  // The handle stays the same for the life of the window and is never given
  // to another window afterwards, so a stale copy stays detectably dead.
  HWND GetHandle() const { return handle_; }

  // Makes the handle invalid now (messages sent to it answer 0 from here on);
  // the object itself lives on until it is deleted. A window procedure may
  // destroy its own window while it handles a message.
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
