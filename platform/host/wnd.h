// The program's windows. A CWnd is a window of the platform core (a handle
// with numbered messages) that takes its messages through a message map and,
// once created, is shown through the host: it has a place and a size, a back
// buffer its WM_PAINT handler draws into, and receives input, timers and
// posted messages. Geometry is kept here in whole pixels: a top-level
// window's position is in screen coordinates, a child's in its parent's
// client coordinates. Windows have no non-client area of their own (the
// desktop draws the frames of top-level windows), so the window rectangle
// and the client rectangle have the same size.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/window.h"
#include "platform/core/window_queue.h"
#include "platform/host/cmd_target.h"
#include "platform/gdi/gdi.h"
#include "platform/host/host_types.h"

struct HostWindow;  // the host's state of a created window
struct HCURSOR__;
using HCURSOR = HCURSOR__*;
struct HACCEL__;
struct HICON__;
using HICON = HICON__*;
using HACCEL = HACCEL__*;

struct CREATESTRUCT {
  void* lpCreateParams = nullptr;
  HWND hwndParent = nullptr;
  int32_t cy = 0;
  int32_t cx = 0;
  int32_t y = 0;
  int32_t x = 0;
  uint32_t style = 0;
  const char* lpszName = nullptr;
  const char* lpszClass = nullptr;
  uint32_t dwExStyle = 0;
};

// ShowWindow commands.
constexpr int32_t SW_HIDE = 0;
constexpr int32_t SW_SHOWNORMAL = 1;
constexpr int32_t SW_SHOWMINIMIZED = 2;
constexpr int32_t SW_SHOWMAXIMIZED = 3;
constexpr int32_t SW_MAXIMIZE = 3;
constexpr int32_t SW_SHOWNOACTIVATE = 4;
constexpr int32_t SW_SHOW = 5;
constexpr int32_t SW_MINIMIZE = 6;
constexpr int32_t SW_SHOWMINNOACTIVE = 7;
constexpr int32_t SW_SHOWNA = 8;
constexpr int32_t SW_RESTORE = 9;

// SetWindowPos flags and z-order places.
constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOREDRAW = 0x0008;
constexpr UINT SWP_NOACTIVATE = 0x0010;
constexpr UINT SWP_SHOWWINDOW = 0x0040;
constexpr UINT SWP_HIDEWINDOW = 0x0080;
inline HWND const HWND_TOP = nullptr;
inline HWND const HWND_BOTTOM = reinterpret_cast<HWND>(uintptr_t{1});

// WM_ACTIVATE states (low word of wparam).
constexpr UINT WA_INACTIVE = 0;
constexpr UINT WA_ACTIVE = 1;

// WM_SIZE types.
constexpr UINT SIZE_RESTORED = 0;
constexpr UINT SIZE_MINIMIZED = 1;
constexpr UINT SIZE_MAXIMIZED = 2;

// Hit-test codes (WM_NCHITTEST's answer, and WM_SETCURSOR's and the
// non-client button messages' code): where a screen point lies in a window.
constexpr UINT HTNOWHERE = 0;
constexpr UINT HTCLIENT = 1;
constexpr UINT HTCAPTION = 2;
constexpr UINT HTSYSMENU = 3;
constexpr UINT HTMINBUTTON = 8;
constexpr UINT HTMAXBUTTON = 9;
constexpr UINT HTLEFT = 10;
constexpr UINT HTRIGHT = 11;
constexpr UINT HTTOP = 12;
constexpr UINT HTTOPLEFT = 13;
constexpr UINT HTTOPRIGHT = 14;
constexpr UINT HTBOTTOM = 15;
constexpr UINT HTBOTTOMLEFT = 16;
constexpr UINT HTBOTTOMRIGHT = 17;
constexpr UINT HTBORDER = 18;
constexpr UINT HTCLOSE = 20;

// A press or double click of the left button on a window's non-client part
// (wparam the hit-test code, lparam the screen point).
constexpr UINT WM_NCLBUTTONDOWN = 0x00A1;
constexpr UINT WM_NCLBUTTONDBLCLK = 0x00A3;

// WM_SYSCOMMAND commands (the low four bits are the system's own).
constexpr UINT SC_SIZE = 0xF000;
constexpr UINT SC_MOVE = 0xF010;
constexpr UINT SC_MINIMIZE = 0xF020;
constexpr UINT SC_MAXIMIZE = 0xF030;
constexpr UINT SC_CLOSE = 0xF060;
constexpr UINT SC_RESTORE = 0xF120;

// Check state of a button control (applied by CCmdUI to a control).
constexpr UINT BM_SETCHECK = 0x00F1;

constexpr COLORREF QV_WHITE = 0x00FFFFFF;

class CWnd : public WindowBase, public CCmdTarget {
 public:
  CWnd();
  ~CWnd() override;

  // Creates the window on the screen: sets its style, id, parent and place,
  // sends WM_CREATE (an answer of -1 destroys it again and fails), then
  // WM_SIZE, and shows it when the style has WS_VISIBLE. A child needs a
  // created parent. Fails when the window was already created.
  BOOL Create(const char* className, const char* windowName, uint32_t style, const RECT& rect, CWnd* parent,
              UINT id, void* createParams = nullptr);
  BOOL CreateEx(uint32_t exStyle, const char* className, const char* windowName, uint32_t style, const RECT& rect,
                CWnd* parent, UINT id, void* createParams = nullptr);
  BOOL DestroyWindow();

  // The handle while the window lives, else null.
  HWND GetSafeHwnd() const;
  // The CWnd of a handle, or null (dead handle, or a window of another kind).
  static CWnd* FromHandle(HWND window);
  bool IsCreated() const;

  // Shortcuts to the functions of the same name below.
  void GetClientRect(RECT* rect) const;
  void GetWindowRect(RECT* rect) const;
  void ClientToScreen(POINT* point) const;
  void ScreenToClient(POINT* point) const;
  void MoveWindow(int32_t x, int32_t y, int32_t width, int32_t height, BOOL repaint = 1);
  BOOL ShowWindow(int32_t command);
  void Invalidate(BOOL erase = 1);
  void InvalidateRect(const RECT* rect, BOOL erase = 1);
  void ValidateRect(const RECT* rect);
  void UpdateWindow();
  UINT_PTR SetTimer(UINT_PTR id, UINT elapse, TIMERPROC callback = nullptr);
  BOOL KillTimer(UINT_PTR id);
  LRESULT SendMessage(UINT message, WPARAM wparam = 0, LPARAM lparam = 0);
  BOOL PostMessage(UINT message, WPARAM wparam = 0, LPARAM lparam = 0);
  CWnd* GetParent() const;
  CWnd* GetDlgItem(int32_t id) const;
  int32_t GetDlgCtrlID() const;
  uint32_t GetStyle() const;
  // Removes then adds style bits; answers whether the style changed.
  BOOL ModifyStyle(uint32_t remove, uint32_t add);
  CWnd* SetFocus();
  CWnd* SetCapture();
  void SetWindowText(const char* text);
  std::string GetWindowText() const;

  // The colour the default WM_ERASEBKGND paints (white by default).
  void SetBackgroundColor(COLORREF color);
  COLORREF GetBackgroundColor() const;

  // The icon of a top-level window (from LoadIcon).
  void SetIcon(HICON icon);

  // The cursor the default WM_SETCURSOR shows over the client area (the
  // arrow by default).
  void SetClassCursor(HCURSOR cursor);

  // Commands route to the active view first (a window of its own route),
  // then to this window's map, and, for a top-level window, to the
  // application (GetCommandApp).
  void SetActiveView(CWnd* view);
  CWnd* GetActiveView() const;

  // The accelerator table PreTranslateMessage applies to keys bound for this
  // window or its descendants.
  void SetAccelerators(HACCEL table);
  HACCEL GetAccelerators() const;

  // Called for every message taken from the queue for this window or a
  // descendant (innermost window first) before it is dispatched; true eats
  // it. The base applies the accelerator table.
  virtual BOOL PreTranslateMessage(MSG* message);

  BOOL OnCmdMsg(UINT id, int32_t code, void* extra, CommandHandlerInfo* handlerInfo) override;

  // The host's state of a created window (host internals only).
  HostWindow* GetHostWindow() const { return host_.get(); }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;
  // WM_COMMAND: a command from a menu or an accelerator runs only while its
  // update state is enabled; it is routed through OnCmdMsg.
  virtual BOOL OnCommand(WPARAM wparam, LPARAM lparam);
  // What a message without a map entry does: painting validates, erasing
  // fills with the background colour, WM_CLOSE destroys the window, the
  // wheel and context-menu messages go on to the parent, the right button's
  // release, the menu key and Shift+F10 send WM_CONTEXTMENU (wparam the
  // window, lparam the screen point, or -1, -1 from the keyboard),
  // WM_SETCURSOR sets the class cursor, WM_SETTEXT and WM_GETTEXT keep the
  // text, WM_NCHITTEST answers HTCLIENT (a window has no non-client part
  // unless it answers otherwise), and a top-level window's
  // WM_NCLBUTTONDOWN on HTCAPTION or a border code lets the desktop move or
  // size it.
  virtual LRESULT DefWindowProc(UINT message, WPARAM wparam, LPARAM lparam);
  // Called last, after WM_NCDESTROY; a window that deletes itself does it here.
  virtual void PostNcDestroy() {}
  // Lets the current message take its default handling.
  LRESULT Default();

  DECLARE_MESSAGE_MAP()

 private:
  std::unique_ptr<HostWindow> host_;
  bool* deletedFlag_ = nullptr;  // set when this object is deleted during WindowProc
  UINT currentMessage_ = 0;
  WPARAM currentWparam_ = 0;
  LPARAM currentLparam_ = 0;
};

// Geometry --------------------------------------------------------------------
BOOL GetClientRect(HWND window, RECT* rect);   // (0, 0, width, height)
BOOL GetWindowRect(HWND window, RECT* rect);   // in screen coordinates
BOOL ClientToScreen(HWND window, POINT* point);
BOOL ScreenToClient(HWND window, POINT* point);
// Converts points from one window's client coordinates to another's (null:
// the screen).
int32_t MapWindowPoints(HWND from, HWND to, POINT* points, UINT count);
BOOL MoveWindow(HWND window, int32_t x, int32_t y, int32_t width, int32_t height, BOOL repaint);
BOOL SetWindowPos(HWND window, HWND insertAfter, int32_t x, int32_t y, int32_t cx, int32_t cy, UINT flags);
// Shows or hides the window (WM_SHOWWINDOW); answers whether it was visible.
// Maximising fills the screen's work area (a child: its parent's client
// area) and remembers the normal place; minimising keeps the place;
// restoring undoes either. WM_SIZE tells which (SIZE_MAXIMIZED,
// SIZE_MINIMIZED with a size of 0, SIZE_RESTORED).
BOOL ShowWindow(HWND window, int32_t command);
// Whether the window is minimised (WS_MINIMIZE) or maximised (WS_MAXIMIZE).
BOOL IsIconic(HWND window);
BOOL IsZoomed(HWND window);
// The deepest visible, enabled window at a screen point, or null.
HWND WindowFromPoint(POINT screen);
// The visible child of the window (not deeper) at a client point, or the
// window itself; null outside it.
HWND ChildWindowFromPoint(HWND parent, POINT client);
BOOL SetWindowText(HWND window, const char* text);
int32_t GetWindowText(HWND window, char* buffer, int32_t size);

// Painting --------------------------------------------------------------------
// Adds the rectangle (null: the whole client area), clipped to the client
// area, to the window's update region and asks for one WM_PAINT; with
// erase, the next BeginPaint erases the background first.
BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);
BOOL ValidateRect(HWND window, const RECT* rect);
// Sends WM_PAINT at once when the update region is not empty.
BOOL UpdateWindow(HWND window);
// The update region's bounding box; answers whether it is not empty.
BOOL GetUpdateRect(HWND window, RECT* rect, BOOL erase);

struct PAINTSTRUCT {
  HDC hdc = nullptr;
  BOOL fErase = 0;  // the background still needs erasing (WM_ERASEBKGND did not)
  RECT rcPaint;     // the bounding box of what needs painting
  BOOL fRestore = 0;
  BOOL fIncUpdate = 0;
  BYTE rgbReserved[32] = {};
};

// Takes the update region (the window is valid from here on), sends
// WM_ERASEBKGND when erasing was asked for, and answers the window's device
// context over its back buffer, clipped to what needs painting. EndPaint
// shows the painted part.
HDC BeginPaint(HWND window, PAINTSTRUCT* paint);
BOOL EndPaint(HWND window, const PAINTSTRUCT* paint);
// The window's device context for drawing at once (the tools' XOR
// feedback), clipped to the client area; ReleaseDC shows the result. Uses
// nest: each ReleaseDC undoes the state changes since its GetDC.
HDC GetDC(HWND window);
int32_t ReleaseDC(HWND window, HDC dc);
// Moves the pixels of `scroll` (null: the client area) by dx, dy, changing
// only pixels inside `clip` (null: the client area); the update region moves
// along and what was uncovered becomes invalid (to be erased). Scrolling the
// whole client area moves the child windows too.
BOOL ScrollWindow(HWND window, int32_t dx, int32_t dy, const RECT* scroll, const RECT* clip);

// Idle --------------------------------------------------------------------------
// The idle pass: WM_IDLEUPDATECMDUI (wparam 1) to every visible top-level
// window and its descendants, so that menus, toolbars and bars update their
// items from the command route.
void RunIdleUpdate();

// Message-map entries for the standard messages, with the handler signatures
// of the class library (points are in client coordinates).
#define ON_WM_CREATE() \
  {WM_CREATE, 0, 0, 0, nullptr, QV_THUNK(return self->OnCreate(reinterpret_cast<CREATESTRUCT*>(qvCall.lparam));), false},
#define ON_WM_DESTROY() {WM_DESTROY, 0, 0, 0, nullptr, QV_THUNK(self->OnDestroy(); return 0;), false},
#define ON_WM_CLOSE() {WM_CLOSE, 0, 0, 0, nullptr, QV_THUNK(self->OnClose(); return 0;), false},
#define ON_WM_PAINT() {WM_PAINT, 0, 0, 0, nullptr, QV_THUNK(self->OnPaint(); return 0;), false},
#define ON_WM_SIZE()                                                                                            \
  {WM_SIZE, 0, 0, 0, nullptr,                                                                                   \
   QV_THUNK(self->OnSize(UINT(qvCall.wparam), LOWORD(uintptr_t(qvCall.lparam)), HIWORD(uintptr_t(qvCall.lparam))); \
            return 0;),                                                                                         \
   false},
#define ON_WM_TIMER() {WM_TIMER, 0, 0, 0, nullptr, QV_THUNK(self->OnTimer(UINT_PTR(qvCall.wparam)); return 0;), false},
#define ON_WM_SETFOCUS() \
  {WM_SETFOCUS, 0, 0, 0, nullptr, QV_THUNK(self->OnSetFocus(CWnd::FromHandle(HWND(qvCall.wparam))); return 0;), false},
#define ON_WM_KILLFOCUS() \
  {WM_KILLFOCUS, 0, 0, 0, nullptr, QV_THUNK(self->OnKillFocus(CWnd::FromHandle(HWND(qvCall.wparam))); return 0;), false},
#define ON_WM_CAPTURECHANGED()                                                                               \
  {WM_CAPTURECHANGED, 0, 0, 0, nullptr, QV_THUNK(self->OnCaptureChanged(CWnd::FromHandle(HWND(qvCall.lparam))); \
                                                 return 0;),                                                 \
   false},
#define QV_MOUSE_ENTRY(message, fn)                                                                       \
  {message, 0, 0, 0, nullptr,                                                                             \
   QV_THUNK(self->fn(UINT(qvCall.wparam), POINT{GET_X_LPARAM(qvCall.lparam), GET_Y_LPARAM(qvCall.lparam)}); \
            return 0;),                                                                                   \
   false},
#define ON_WM_MOUSEMOVE() QV_MOUSE_ENTRY(WM_MOUSEMOVE, OnMouseMove)
#define ON_WM_LBUTTONDOWN() QV_MOUSE_ENTRY(WM_LBUTTONDOWN, OnLButtonDown)
#define ON_WM_LBUTTONUP() QV_MOUSE_ENTRY(WM_LBUTTONUP, OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() QV_MOUSE_ENTRY(WM_LBUTTONDBLCLK, OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() QV_MOUSE_ENTRY(WM_RBUTTONDOWN, OnRButtonDown)
#define ON_WM_RBUTTONUP() QV_MOUSE_ENTRY(WM_RBUTTONUP, OnRButtonUp)
#define ON_WM_RBUTTONDBLCLK() QV_MOUSE_ENTRY(WM_RBUTTONDBLCLK, OnRButtonDblClk)
#define ON_WM_MBUTTONDOWN() QV_MOUSE_ENTRY(WM_MBUTTONDOWN, OnMButtonDown)
#define ON_WM_MBUTTONUP() QV_MOUSE_ENTRY(WM_MBUTTONUP, OnMButtonUp)
#define ON_WM_MBUTTONDBLCLK() QV_MOUSE_ENTRY(WM_MBUTTONDBLCLK, OnMButtonDblClk)
// BOOL OnMouseWheel(UINT flags, short delta, POINT screenPoint)
#define ON_WM_MOUSEWHEEL()                                                                               \
  {WM_MOUSEWHEEL, 0, 0, 0, nullptr,                                                                      \
   QV_THUNK(return self->OnMouseWheel(LOWORD(qvCall.wparam), int16_t(HIWORD(qvCall.wparam)),              \
                                      POINT{GET_X_LPARAM(qvCall.lparam), GET_Y_LPARAM(qvCall.lparam)});), \
   false},
#define QV_KEY_ENTRY(message, fn)                                                                     \
  {message, 0, 0, 0, nullptr,                                                                         \
   QV_THUNK(self->fn(UINT(qvCall.wparam), LOWORD(uintptr_t(qvCall.lparam)),                           \
                     HIWORD(uintptr_t(qvCall.lparam)));                                               \
            return 0;),                                                                               \
   false},
#define ON_WM_KEYDOWN() QV_KEY_ENTRY(WM_KEYDOWN, OnKeyDown)
#define ON_WM_KEYUP() QV_KEY_ENTRY(WM_KEYUP, OnKeyUp)
#define ON_WM_SYSKEYDOWN() QV_KEY_ENTRY(WM_SYSKEYDOWN, OnSysKeyDown)
#define ON_WM_SYSKEYUP() QV_KEY_ENTRY(WM_SYSKEYUP, OnSysKeyUp)
#define ON_WM_CHAR() QV_KEY_ENTRY(WM_CHAR, OnChar)
// void OnContextMenu(CWnd* window, POINT screenPoint)
#define ON_WM_CONTEXTMENU()                                                                                 \
  {WM_CONTEXTMENU, 0, 0, 0, nullptr,                                                                        \
   QV_THUNK(self->OnContextMenu(CWnd::FromHandle(HWND(qvCall.wparam)),                                      \
                                POINT{GET_X_LPARAM(qvCall.lparam), GET_Y_LPARAM(qvCall.lparam)});           \
            return 0;),                                                                                     \
   false},
// BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message)
#define ON_WM_SETCURSOR()                                                                                  \
  {WM_SETCURSOR, 0, 0, 0, nullptr,                                                                         \
   QV_THUNK(return self->OnSetCursor(CWnd::FromHandle(HWND(qvCall.wparam)), LOWORD(uintptr_t(qvCall.lparam)), \
                                     HIWORD(uintptr_t(qvCall.lparam)));),                                  \
   false},
