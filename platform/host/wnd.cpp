/*
 * Implements the CWnd window object and the free window functions (geometry, show state, hit
 * testing, text and idle update) over a HostWindow record that holds each window's position, size,
 * text and Qt widget. Every CWnd is entered in a set, so FromHandle and GetHostState give null for
 * any other window object, and every free function fails on that null. CreateEx fills the record,
 * makes the widget and then sends WM_CREATE, WM_SIZE and WM_MOVE in that order. WindowProc sends
 * commands through OnCommand and OnCmdMsg (active view, own map, then the application for
 * top-level windows) and other messages through the message map, with DefWindowProc as the
 * fallback; it keeps the current message for Default and uses a chain of flags so a handler may
 * delete the window. Positions are relative to the parent's client area with no frame, so screen
 * coordinates are sums over the parent chain.
 */
#include "platform/host/wnd.h"

#include <QIcon>
#include <QPixmap>
#include <QWindow>
#include <algorithm>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "platform/core/text.h"
#include "platform/host/cmd_ui.h"
#include "platform/host/cursors.h"
#include "platform/host/host_app.h"
#include "platform/host/host_window.h"
#include "platform/host/resources.h"
#include "platform/host/system_metrics.h"
#include "platform/host/virtual_keys.h"

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()

namespace {
// The window objects that are CWnds. Handles are looked up for nearly every
// call of the host, and telling a CWnd from another window object by its
// class hierarchy took longer than the lookup itself.
std::unordered_set<const WindowBase*>& HostWindowObjects() {
  // A function-local static is built on first use, so CWnds constructed during static
  // initialization of other units still find the set ready.
  static std::unordered_set<const WindowBase*> objects;
  return objects;
}
}  // namespace

// The object is entered in the set before anything can look it up. CreateEx expects the handle to
// be valid already, so the handle exists from construction, before Create.
CWnd::CWnd() : host_(std::make_unique<HostWindow>()) { HostWindowObjects().insert(this); }

CWnd::~CWnd() {
  // deletedFlag_ points at the local flag of the innermost running WindowProc; setting it tells
  // that call not to touch members once the handler returns.
  if (deletedFlag_) *deletedFlag_ = true;
  // Handlers of derived classes are gone by now: the window gets the base
  // handling of its last messages, its children their own.
  if (IsWindow(GetHandle())) ::DestroyWindow(GetHandle());
  // deleteLater rather than delete, because the widget may be delivering the event that led here.
  if (host_->widget) {
    host_->widget->Detach();
    host_->widget->hide();
    host_->widget->deleteLater();
  }
  // Erased last, so FromHandle keeps finding this object while the destruction above still sends
  // messages to it.
  HostWindowObjects().erase(this);
}

// Null both before Create and after the handle is gone, even though the handle exists from
// construction.
HWND CWnd::GetSafeHwnd() const { return IsCreated() ? GetHandle() : nullptr; }

CWnd* CWnd::FromHandle(HWND window) {
  WindowBase* object = WindowFromHandle(window);
  // The set check comes before the static_cast because WindowFromHandle may return window objects
  // that are not CWnds.
  return object != nullptr && HostWindowObjects().count(object) != 0 ? static_cast<CWnd*>(object) : nullptr;
}

bool CWnd::IsCreated() const { return host_->created && IsWindow(GetHandle()); }

HostWindow* GetHostState(HWND window) {
  CWnd* w = CWnd::FromHandle(window);
  return w ? w->GetHostWindow() : nullptr;
}

BOOL CWnd::Create(const char* className, const char* windowName, uint32_t style, const RECT& rect, CWnd* parent,
                  UINT id, void* createParams) {
  return CreateEx(0, className, windowName, style, rect, parent, id, createParams);
}

BOOL CWnd::CreateEx(uint32_t exStyle, const char* className, const char* windowName, uint32_t style,
                    const RECT& rect, CWnd* parent, UINT id, void* createParams) {
  HWND h = GetHandle();
  if (host_->created || !IsWindow(h)) return 0;
  if ((style & WS_CHILD) && (!parent || !parent->IsCreated())) return 0;
  StartHost();
  HWND parentHandle = (style & WS_CHILD) ? parent->GetHandle() : nullptr;
  if (parentHandle) ::SetParent(h, parentHandle);
  ::SetWindowLong(h, GWL_STYLE, static_cast<int32_t>(style & ~WS_VISIBLE));
  ::SetWindowLong(h, GWL_EXSTYLE, static_cast<int32_t>(exStyle));
  ::SetWindowLong(h, GWL_ID, static_cast<int32_t>(id));
  HostWindow& s = *host_;
  s.created = true;
  s.x = rect.left;
  s.y = rect.top;
  // Inverted rectangles clamp to zero: {10, 10, 5, 20} gives cx 0 and cy 10.
  s.cx = std::max<int32_t>(0, rect.right - rect.left);
  s.cy = std::max<int32_t>(0, rect.bottom - rect.top);
  s.text = windowName ? windowName : "";
  HostWindow* parentState = parentHandle ? parent->GetHostWindow() : nullptr;
  // The widget sits inside the parent's widget; a top-level window gets a widget with no parent.
  s.widget = new HostWidget(h, parentState ? parentState->widget.data() : nullptr);
  // A child made without WS_VISIBLE stays hidden when its parent shows
  // later (Qt would show a child that was never hidden explicitly).
  if (parentState) s.widget->hide();
  s.widget->setGeometry(s.x, s.y, s.cx, s.cy);
  // Only top-level windows show a title. The stored text goes through Cp1252ToUtf8 before it
  // reaches Qt.
  if (!parentHandle) s.widget->setWindowTitle(QString::fromStdString(Cp1252ToUtf8(s.text)));
  ResizeBackBuffer(s);

  // The structure carries the clamped geometry and the full style, WS_VISIBLE included, although
  // the stored style leaves that bit out.
  CREATESTRUCT cs;
  cs.lpCreateParams = createParams;
  cs.hwndParent = parentHandle;
  cs.x = s.x;
  cs.y = s.y;
  cs.cx = s.cx;
  cs.cy = s.cy;
  cs.style = style;
  cs.lpszName = windowName;
  cs.lpszClass = className;
  cs.dwExStyle = exStyle;
  // An answer of -1 to WM_CREATE refuses creation: the window is destroyed and Create returns 0.
  if (::SendMessage(h, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    ::DestroyWindow(h);
    return 0;
  }
  // A handler may destroy the window while it is being created, so the handle is checked again
  // after WM_CREATE and after the later sends.
  if (!IsWindow(h)) return 0;
  ::SendMessage(h, WM_SIZE, SIZE_RESTORED, MAKELPARAM(s.cx, s.cy));
  ::SendMessage(h, WM_MOVE, 0, MAKELPARAM(s.x, s.y));
  // WS_VISIBLE was left out of the stored style, so ShowWindow finds the window hidden, sets the
  // bit, sends WM_SHOWWINDOW and shows the widget.
  if (IsWindow(h) && (style & WS_VISIBLE)) ::ShowWindow(h, SW_SHOW);
  return IsWindow(h) ? 1 : 0;
}

BOOL CWnd::DestroyWindow() { return ::DestroyWindow(GetHandle()) ? 1 : 0; }

LRESULT CWnd::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  // While a long operation holds the interface, menu and accelerator
  // commands and close requests of the other windows do not run.
  if ((message == WM_CLOSE || (message == WM_COMMAND && lparam == 0)) && IsLockedOut(GetHandle())) return 0;
  // A handler may delete this window (PostNcDestroy); the destructor tells
  // every running WindowProc of it through these flags.
  bool deleted = false;
  // A handler may send another message to this same window. The outer call's flag and message are
  // saved here and restored below, so Default in the outer handler still replays its own message.
  bool* outerDeleted = deletedFlag_;
  deletedFlag_ = &deleted;
  UINT savedMessage = currentMessage_;
  WPARAM savedWparam = currentWparam_;
  LPARAM savedLparam = currentLparam_;
  currentMessage_ = message;
  currentWparam_ = wparam;
  currentLparam_ = lparam;
  LRESULT result = 0;
  // WM_COMMAND skips the message map and goes through OnCommand; if OnCommand does not handle it,
  // it reaches DefWindowProc, which answers 0.
  if (message == WM_COMMAND) {
    if (!OnCommand(wparam, lparam)) result = DefWindowProc(message, wparam, lparam);
  } else if (!DispatchMapMessage(message, wparam, lparam, &result)) {
    result = DefWindowProc(message, wparam, lparam);
  }
  // After deletion no member may be touched: the enclosing WindowProc calls are marked deleted as
  // well, and the saved state is not restored.
  if (deleted) {
    if (outerDeleted) *outerDeleted = true;
    return result;
  }
  deletedFlag_ = outerDeleted;
  currentMessage_ = savedMessage;
  currentWparam_ = savedWparam;
  currentLparam_ = savedLparam;
  // This cleanup runs after the handlers of WM_NCDESTROY, so they still see the widget and the
  // handle.
  if (message == WM_NCDESTROY) {
    if (host_->widget) {
      // The widget may be delivering the event that destroyed the window:
      // it goes once control is back in the event loop.
      host_->widget->Detach();
      host_->widget->hide();
      host_->widget->deleteLater();
    }
    // The pending update region and the paint flag are dropped so no paint is left waiting for a
    // handle that is going away.
    host_->created = false;
    host_->update = QRegion();
    SetPaintPending(GetHandle(), false);
    DestroyHandle();
    // After this only the local result is used.
    PostNcDestroy();  // may delete this
  }
  return result;
}

LRESULT CWnd::Default() { return DefWindowProc(currentMessage_, currentWparam_, currentLparam_); }

BOOL CWnd::OnCommand(WPARAM wparam, LPARAM lparam) {
  UINT id = LOWORD(wparam);
  // The notification code is sign-extended: a HIWORD of 0xFFFF becomes -1, which matches negative
  // notification codes such as TVN_SELCHANGED.
  int32_t code = static_cast<int16_t>(HIWORD(wparam));
  // A zero lparam means no control sent the command. The HIWORD (0 for a menu, 1 for an
  // accelerator) is replaced by CN_COMMAND.
  if (lparam == 0) {
    // A menu (0) or an accelerator (1): both are commands, and a command
    // whose items are disabled does not run.
    code = CN_COMMAND;
    // An update pass runs before the command. If the update handler disables the item, the command
    // is swallowed and reported as handled, so it never reaches DefWindowProc.
    CCmdUI state;
    state.m_nID = id;
    OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &state, nullptr);
    if (!state.m_enabled) return 1;
  }
  return OnCmdMsg(id, code, nullptr, nullptr);
}

BOOL CWnd::OnCmdMsg(UINT id, int32_t code, void* extra, CommandHandlerInfo* handlerInfo) {
  // The active view gets the first chance. The view != this test keeps a window from sending the
  // command back into itself.
  if (CWnd* view = FromHandle(host_->activeView); view && view != this)
    if (view->OnCmdMsg(id, code, extra, handlerInfo)) return 1;
  if (CCmdTarget::OnCmdMsg(id, code, extra, handlerInfo)) return 1;
  // Only a top-level window passes the command on to the application, so a command climbing from a
  // child reaches the application once, from the top.
  CCmdTarget* app = GetCommandApp();
  if (app && app != this && IsWindow(GetHandle()) && !::GetParent(GetHandle()))
    return app->OnCmdMsg(id, code, extra, handlerInfo);
  return 0;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  HWND h = GetHandle();
  switch (message) {
    case WM_PAINT: {
      // Nobody paints: the background is erased where asked, and the
      // request ends.
      PAINTSTRUCT ps;
      if (::BeginPaint(h, &ps)) ::EndPaint(h, &ps);
      return 0;
    }
    // An answer of 1 tells the sender that the background was erased.
    case WM_ERASEBKGND:
      EraseBackground(h);
      return 1;
    // By default, closing destroys the window. A mapped WM_CLOSE handler that does not call
    // Default keeps it open.
    case WM_CLOSE:
      ::DestroyWindow(h);
      return 0;
    // WM_CONTEXTMENU carries screen coordinates. A press at client (10, 20) in a window whose
    // client origin is at (100, 50) sends (110, 70).
    case WM_RBUTTONUP: {
      // The right button's release asks for the context menu there.
      POINT p{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
      ::ClientToScreen(h, &p);
      return ::SendMessage(h, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(h), MAKELPARAM(p.x, p.y));
    }
    case WM_KEYUP:
      // The menu key asks for the context menu at the keyboard (-1, -1).
      if (wparam == VK_APPS) return ::SendMessage(h, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(h), MAKELPARAM(-1, -1));
      return 0;
    // GetKeyState is negative while the key is held down.
    case WM_SYSKEYDOWN:
      // So does Shift+F10.
      if (wparam == VK_F10 && GetKeyState(VK_SHIFT) < 0)
        return ::SendMessage(h, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(h), MAKELPARAM(-1, -1));
      return 0;
    // Both messages climb the parent chain until a handler answers or a top-level window returns
    // 0.
    case WM_MOUSEWHEEL:
    case WM_CONTEXTMENU:
      if (HWND parent = ::GetParent(h)) return ::SendMessage(parent, message, wparam, lparam);
      return 0;
    // The whole window is client area; there is no frame to hit.
    case WM_NCHITTEST:
      return HTCLIENT;
    case WM_NCLBUTTONDOWN: {
      // A top-level window that answers HTCAPTION or a border code for its
      // own area is moved or sized by the desktop, as its frame would be.
      QWindow* shown = !::GetParent(h) && host_->widget && !IsHeadless() ? host_->widget->windowHandle() : nullptr;
      if (!shown) return 0;
      Qt::Edges edges;
      // HTCAPTION starts a move and the eight border codes map to Qt edges for a resize; any other
      // code does nothing.
      switch (UINT(wparam)) {
        case HTCAPTION: shown->startSystemMove(); return 0;
        case HTLEFT: edges = Qt::LeftEdge; break;
        case HTRIGHT: edges = Qt::RightEdge; break;
        case HTTOP: edges = Qt::TopEdge; break;
        case HTBOTTOM: edges = Qt::BottomEdge; break;
        case HTTOPLEFT: edges = Qt::TopEdge | Qt::LeftEdge; break;
        case HTTOPRIGHT: edges = Qt::TopEdge | Qt::RightEdge; break;
        case HTBOTTOMLEFT: edges = Qt::BottomEdge | Qt::LeftEdge; break;
        case HTBOTTOMRIGHT: edges = Qt::BottomEdge | Qt::RightEdge; break;
        default: return 0;
      }
      shown->startSystemResize(edges);
      return 0;
    }
    // The parent gets the first say, and a nonzero answer ends the search. Otherwise, only over
    // the client area, the class cursor is set, or the arrow when there is none.
    case WM_SETCURSOR:
      if (HWND parent = ::GetParent(h))
        if (::SendMessage(parent, WM_SETCURSOR, wparam, lparam)) return 1;
      if (LOWORD(static_cast<uintptr_t>(lparam)) == HTCLIENT)
        SetCursor(host_->cursor ? host_->cursor : LoadStandardCursor(IDC_ARROW));
      return 0;
    case WM_SETTEXT: {
      // A null text is stored as empty. Only a top-level window passes the text on to its widget
      // title.
      host_->text = lparam ? reinterpret_cast<const char*>(lparam) : "";
      if (host_->widget && !::GetParent(h))
        host_->widget->setWindowTitle(QString::fromStdString(Cp1252ToUtf8(host_->text)));
      return 1;
    }
    case WM_GETTEXT: {
      // At most size - 1 characters are copied, plus a terminator, and the count copied is
      // returned: text "Hello" with size 4 gives "Hel" and 3.
      auto size = static_cast<size_t>(wparam);
      char* buffer = reinterpret_cast<char*>(lparam);
      if (!buffer || size == 0) return 0;
      size_t n = std::min(size - 1, host_->text.size());
      std::memcpy(buffer, host_->text.data(), n);
      buffer[n] = 0;
      return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH:
      // The length leaves out the terminator.
      return static_cast<LRESULT>(host_->text.size());
    default:
      return 0;
  }
}

BOOL CWnd::PreTranslateMessage(MSG* message) {
  // Only keyboard messages, WM_KEYDOWN through WM_SYSCHAR, are offered to the table. A nonzero
  // answer means the message was translated and is not dispatched further.
  if (host_->accelerators && message->message >= WM_KEYDOWN && message->message <= WM_SYSCHAR)
    return TranslateAccelerator(GetHandle(), host_->accelerators, message);
  return 0;
}

void CWnd::GetClientRect(RECT* rect) const { ::GetClientRect(GetHandle(), rect); }
void CWnd::GetWindowRect(RECT* rect) const { ::GetWindowRect(GetHandle(), rect); }
void CWnd::ClientToScreen(POINT* point) const { ::ClientToScreen(GetHandle(), point); }
void CWnd::ScreenToClient(POINT* point) const { ::ScreenToClient(GetHandle(), point); }
void CWnd::MoveWindow(int32_t x, int32_t y, int32_t width, int32_t height, BOOL repaint) {
  ::MoveWindow(GetHandle(), x, y, width, height, repaint);
}
BOOL CWnd::ShowWindow(int32_t command) { return ::ShowWindow(GetHandle(), command); }
void CWnd::Invalidate(BOOL erase) { ::InvalidateRect(GetHandle(), nullptr, erase); }
void CWnd::InvalidateRect(const RECT* rect, BOOL erase) { ::InvalidateRect(GetHandle(), rect, erase); }
void CWnd::ValidateRect(const RECT* rect) { ::ValidateRect(GetHandle(), rect); }
void CWnd::UpdateWindow() { ::UpdateWindow(GetHandle()); }
UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapse, TIMERPROC callback) {
  return ::SetTimer(GetHandle(), id, elapse, callback);
}
BOOL CWnd::KillTimer(UINT_PTR id) { return ::KillTimer(GetHandle(), id) ? 1 : 0; }
LRESULT CWnd::SendMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  return ::SendMessage(GetHandle(), message, wparam, lparam);
}
BOOL CWnd::PostMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  return ::PostMessage(GetHandle(), message, wparam, lparam) ? 1 : 0;
}
// Gives null when the parent is not a CWnd.
CWnd* CWnd::GetParent() const { return FromHandle(::GetParent(GetHandle())); }
CWnd* CWnd::GetDlgItem(int32_t id) const { return FromHandle(::GetDlgItem(GetHandle(), id)); }
int32_t CWnd::GetDlgCtrlID() const { return ::GetDlgCtrlID(GetHandle()); }
uint32_t CWnd::GetStyle() const { return GetWindowStyle(GetHandle()); }
// The style bits are changed with no repaint and no message. The call returns 0 when nothing
// changes: old 0x3 with remove 0x1 and add 0x1 stays 0x3.
BOOL CWnd::ModifyStyle(uint32_t remove, uint32_t add) {
  uint32_t old = GetStyle();
  uint32_t style = (old & ~remove) | add;
  if (style == old) return 0;
  ::SetWindowLong(GetHandle(), GWL_STYLE, static_cast<int32_t>(style));
  return 1;
}
CWnd* CWnd::SetFocus() { return FromHandle(::SetFocus(GetHandle())); }
CWnd* CWnd::SetCapture() { return FromHandle(::SetCapture(GetHandle())); }
void CWnd::SetWindowText(const char* text) { ::SetWindowText(GetHandle(), text); }
// Reads the stored text directly, so a mapped WM_GETTEXT handler is not consulted here.
std::string CWnd::GetWindowText() const { return host_->text; }
void CWnd::SetBackgroundColor(COLORREF color) { host_->background = color; }
COLORREF CWnd::GetBackgroundColor() const { return host_->background; }
void CWnd::SetClassCursor(HCURSOR cursor) { host_->cursor = cursor; }
void CWnd::SetIcon(HICON icon) {
  const ImageResource* r = GetIconImage(icon);
  if (!r || !host_->widget) return;
  // QImage wraps the resource's rows of width * 4 bytes without copying them; copy() gives the
  // pixmap pixels of its own.
  QImage image(reinterpret_cast<const uchar*>(r->pixels), r->width, r->height, r->width * 4, QImage::Format_ARGB32);
  host_->widget->setWindowIcon(QIcon(QPixmap::fromImage(image.copy())));
}
// The handle is stored, not the pointer, so GetActiveView answers through FromHandle.
void CWnd::SetActiveView(CWnd* view) { host_->activeView = view ? view->GetHandle() : nullptr; }
CWnd* CWnd::GetActiveView() const { return FromHandle(host_->activeView); }
void CWnd::SetAccelerators(HACCEL table) { host_->accelerators = table; }
HACCEL CWnd::GetAccelerators() const { return host_ ? host_->accelerators : nullptr; }

// Geometry --------------------------------------------------------------------

namespace {
// The screen position of the window's client origin.
bool ClientOrigin(HWND window, int32_t* x, int32_t* y) {
  *x = 0;
  *y = 0;
  // The window's own x and y are summed with those of every ancestor: a child at (5, 7) in a
  // top-level window at (100, 200) has its origin at (105, 207). Any ancestor that is not a CWnd
  // makes the call fail.
  for (HWND w = window; w; w = ::GetParent(w)) {
    HostWindow* s = GetHostState(w);
    if (!s) return false;
    *x += s->x;
    *y += s->y;
  }
  return true;
}
}  // namespace

// Windows have no frame, so the client rect always starts at (0, 0) and the window rect is the
// same size.
BOOL GetClientRect(HWND window, RECT* rect) {
  HostWindow* s = GetHostState(window);
  if (!s || !rect) return 0;
  *rect = RECT{0, 0, s->cx, s->cy};
  return 1;
}

BOOL GetWindowRect(HWND window, RECT* rect) {
  HostWindow* s = GetHostState(window);
  int32_t x, y;
  if (!s || !rect || !ClientOrigin(window, &x, &y)) return 0;
  *rect = RECT{x, y, x + s->cx, y + s->cy};
  return 1;
}

BOOL ClientToScreen(HWND window, POINT* point) {
  int32_t x, y;
  if (!point || !ClientOrigin(window, &x, &y)) return 0;
  point->x += x;
  point->y += y;
  return 1;
}

BOOL ScreenToClient(HWND window, POINT* point) {
  int32_t x, y;
  if (!point || !ClientOrigin(window, &x, &y)) return 0;
  point->x -= x;
  point->y -= y;
  return 1;
}

int32_t MapWindowPoints(HWND from, HWND to, POINT* points, UINT count) {
  int32_t fx = 0, fy = 0, tx = 0, ty = 0;
  // A null handle stands for the screen. The shift goes in the low word (x) and the high word (y):
  // from origin (105, 207) to origin (100, 200) the points move by (5, 7).
  if (from && !ClientOrigin(from, &fx, &fy)) return 0;
  if (to && !ClientOrigin(to, &tx, &ty)) return 0;
  int32_t dx = fx - tx, dy = fy - ty;
  for (UINT i = 0; i < count; ++i) {
    points[i].x += dx;
    points[i].y += dy;
  }
  return static_cast<int32_t>(MAKELONG(static_cast<uint32_t>(dx), static_cast<uint32_t>(dy)));
}

BOOL SetWindowPos(HWND window, HWND insertAfter, int32_t x, int32_t y, int32_t cx, int32_t cy, UINT flags) {
  HostWindow* s = GetHostState(window);
  if (!s || !s->created) return 0;
  if (!(flags & SWP_NOZORDER)) {
    // HWND_BOTTOM lowers the window; any other insertAfter raises it.
    BringToTop(window, insertAfter != HWND_BOTTOM);
    if (s->widget && !IsHeadless()) insertAfter == HWND_BOTTOM ? s->widget->lower() : s->widget->raise();
  }
  // A position or size equal to the current one counts as no change, so it sends no WM_SIZE or
  // WM_MOVE and does not repaint.
  bool move = !(flags & SWP_NOMOVE) && (x != s->x || y != s->y);
  bool size = !(flags & SWP_NOSIZE) && (cx != s->cx || cy != s->cy);
  if (move) {
    s->x = x;
    s->y = y;
  }
  if (size) {
    s->cx = std::max(0, cx);
    s->cy = std::max(0, cy);
    ResizeBackBuffer(*s);
  }
  if ((move || size) && s->widget) s->widget->setGeometry(s->x, s->y, s->cx, s->cy);
  if (size) {
    ::SendMessage(window, WM_SIZE, IsZoomed(window) ? SIZE_MAXIMIZED : SIZE_RESTORED, MAKELPARAM(s->cx, s->cy));
    if (!(flags & SWP_NOREDRAW)) InvalidateRect(window, nullptr, 1);
  }
  // WM_SIZE handlers may have destroyed the window, so it is checked before WM_MOVE.
  if (move && IsWindow(window)) ::SendMessage(window, WM_MOVE, 0, MAKELPARAM(s->x, s->y));
  // When both flags are given, the hide runs last and wins.
  if (flags & SWP_SHOWWINDOW) ShowWindow(window, SW_SHOWNA);
  if (flags & SWP_HIDEWINDOW) ShowWindow(window, SW_HIDE);
  return 1;
}

BOOL MoveWindow(HWND window, int32_t x, int32_t y, int32_t width, int32_t height, BOOL repaint) {
  // MoveWindow never changes the z-order.
  return SetWindowPos(window, nullptr, x, y, width, height, SWP_NOZORDER | (repaint ? 0 : SWP_NOREDRAW));
}

namespace {
// Minimises, maximises or restores the window as the command asks.
void ChangeShowState(HWND window, HostWindow& s, int32_t command) {
  uint32_t style = GetWindowStyle(window);
  bool top = !::GetParent(window);
  bool headless = IsHeadless();
  // The normal rectangle is saved before maximising so a later restore can return to it. A
  // top-level window fills the full-screen metrics; a child fills its parent's client area.
  if (command == SW_SHOWMAXIMIZED && !(style & WS_MAXIMIZE)) {
    s.normalX = s.x;
    s.normalY = s.y;
    s.normalCx = s.cx;
    s.normalCy = s.cy;
    SetWindowLong(window, GWL_STYLE, static_cast<int32_t>((style | WS_MAXIMIZE) & ~WS_MINIMIZE));
    RECT area;
    if (top) {
      area = RECT{0, 0, GetSystemMetrics(SM_CXFULLSCREEN), GetSystemMetrics(SM_CYFULLSCREEN)};
    } else {
      ::GetClientRect(::GetParent(window), &area);
    }
    if (top && s.widget && !headless) s.widget->showMaximized();
    SetWindowPos(window, nullptr, area.left, area.top, area.right - area.left, area.bottom - area.top,
                 SWP_NOZORDER);
  } else if ((command == SW_MINIMIZE || command == SW_SHOWMINIMIZED || command == SW_SHOWMINNOACTIVE) &&
             !(style & WS_MINIMIZE)) {
    // Minimising moves nothing: it sets the style bit, takes the focus from the window and its
    // descendants, and reports SIZE_MINIMIZED with a zero size.
    SetWindowLong(window, GWL_STYLE, static_cast<int32_t>(style | WS_MINIMIZE));
    if (top && s.widget && !headless) s.widget->showMinimized();
    HWND focus = GetFocus();
    if (focus && (focus == window || IsChild(window, focus))) SetFocus(nullptr);
    ::SendMessage(window, WM_SIZE, SIZE_MINIMIZED, 0);
  } else if (command == SW_RESTORE || command == SW_SHOWNORMAL) {
    // WS_MAXIMIZE survives minimising, so a maximised window that was minimised comes back
    // maximised without a move.
    if (style & WS_MINIMIZE) {
      // Back to what it was before: maximised or normal.
      SetWindowLong(window, GWL_STYLE, static_cast<int32_t>(style & ~WS_MINIMIZE));
      if (top && s.widget && !headless) (style & WS_MAXIMIZE) ? s.widget->showMaximized() : s.widget->showNormal();
      ::SendMessage(window, WM_SIZE, (style & WS_MAXIMIZE) ? SIZE_MAXIMIZED : SIZE_RESTORED, MAKELPARAM(s.cx, s.cy));
    } else if (style & WS_MAXIMIZE) {
      SetWindowLong(window, GWL_STYLE, static_cast<int32_t>(style & ~WS_MAXIMIZE));
      if (top && s.widget && !headless) s.widget->showNormal();
      // Leaving the maximised state puts back the rectangle saved when it was maximised.
      SetWindowPos(window, nullptr, s.normalX, s.normalY, s.normalCx, s.normalCy, SWP_NOZORDER);
    }
  }
}
}  // namespace

BOOL IsIconic(HWND window) { return (GetWindowStyle(window) & WS_MINIMIZE) ? 1 : 0; }
BOOL IsZoomed(HWND window) { return (GetWindowStyle(window) & WS_MAXIMIZE) ? 1 : 0; }

// Returns the earlier visibility. The style bit changes before WM_SHOWWINDOW, so its handler
// already sees the new state.
BOOL ShowWindow(HWND window, int32_t command) {
  HostWindow* s = GetHostState(window);
  if (!s || !s->created) return 0;
  uint32_t style = GetWindowStyle(window);
  bool wasVisible = (style & WS_VISIBLE) != 0;
  bool show = command != SW_HIDE;
  if (show != wasVisible) {
    SetWindowLong(window, GWL_STYLE, static_cast<int32_t>(show ? (style | WS_VISIBLE) : (style & ~WS_VISIBLE)));
    ::SendMessage(window, WM_SHOWWINDOW, show ? 1 : 0, 0);
    // A WM_SHOWWINDOW handler may destroy the window.
    if (!IsWindow(window)) return wasVisible;
    if (s->widget) s->widget->setVisible(show);
    if (show) {
      InvalidateRect(window, nullptr, 1);
    } else if (HWND focus = GetFocus(); focus && (focus == window || IsChild(window, focus))) {
      SetFocus(nullptr);
    }
  }
  // Runs for every command. SW_HIDE matches none of its cases and changes nothing there.
  ChangeShowState(window, *s, command);
  if (!IsWindow(window)) return wasVisible;
  // SW_SHOWNA, SW_SHOWNOACTIVATE and the minimising commands show the window without activating
  // it.
  bool activate = command == SW_SHOW || command == SW_SHOWNORMAL || command == SW_SHOWMAXIMIZED ||
                  command == SW_RESTORE;
  // Only a top-level window is raised and activated. Focus moves to it unless it already rests
  // inside it.
  if (show && activate && !::GetParent(window)) {
    BringToTop(window, true);
    if (s->widget && !IsHeadless()) {
      s->widget->raise();
      s->widget->activateWindow();
    }
    HWND focus = GetFocus();
    if (!focus || GetAncestor(focus, GA_ROOT) != window) SetFocus(window);
  }
  return wasVisible;
}

namespace {
// The rectangle is half-open: with left 0 and right 100, x = 99 is inside and x = 100 is not.
bool Contains(HWND window, int32_t sx, int32_t sy) {
  RECT r;
  return GetWindowRect(window, &r) && sx >= r.left && sx < r.right && sy >= r.top && sy < r.bottom;
}

// Descends into the first visible, enabled child in GW_CHILD order that holds the point. Disabled
// children are passed over, so their area falls to the parent.
HWND DeepestAt(HWND window, int32_t sx, int32_t sy) {
  for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (!(GetWindowStyle(child) & WS_VISIBLE) || !IsWindowEnabled(child)) continue;
    if (Contains(child, sx, sy)) return DeepestAt(child, sx, sy);
  }
  return window;
}
}  // namespace

HWND WindowFromPoint(POINT screen) {
  // The first call counts the top-level windows and the second fills the list. The first match in
  // list order wins.
  std::vector<HWND> top(static_cast<size_t>(GetTopLevelWindows(nullptr, 0)));
  GetTopLevelWindows(top.data(), static_cast<int32_t>(top.size()));
  for (HWND w : top) {
    HostWindow* s = GetHostState(w);
    if (!s || !s->created || !IsWindowVisible(w) || !IsWindowEnabled(w)) continue;
    if (Contains(w, screen.x, screen.y)) return DeepestAt(w, screen.x, screen.y);
  }
  return nullptr;
}

// Takes client coordinates and gives null outside the client area. It looks only at direct
// children; it skips hidden ones but not disabled ones, and gives the parent when no child holds
// the point.
HWND ChildWindowFromPoint(HWND parent, POINT client) {
  RECT r;
  if (!GetClientRect(parent, &r)) return nullptr;
  if (client.x < r.left || client.x >= r.right || client.y < r.top || client.y >= r.bottom) return nullptr;
  POINT screen = client;
  ClientToScreen(parent, &screen);
  for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    if ((GetWindowStyle(child) & WS_VISIBLE) && Contains(child, screen.x, screen.y)) return child;
  return parent;
}

BOOL SetWindowText(HWND window, const char* text) {
  if (!IsWindow(window)) return 0;
  // A null text is sent as empty, and the answer of WM_SETTEXT is returned.
  return ::SendMessage(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) ? 1 : 0;
}

int32_t GetWindowText(HWND window, char* buffer, int32_t size) {
  if (!buffer || size <= 0) return 0;
  // The buffer is cleared first, so it holds an empty string whenever the message copies nothing.
  buffer[0] = 0;
  return static_cast<int32_t>(
      ::SendMessage(window, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

// Idle --------------------------------------------------------------------------

void RunIdleUpdate() {
  // Hidden top-level windows are skipped together with their descendants; each visible one gets
  // WM_IDLEUPDATECMDUI first, then its descendants do.
  std::vector<HWND> top(static_cast<size_t>(GetTopLevelWindows(nullptr, 0)));
  GetTopLevelWindows(top.data(), static_cast<int32_t>(top.size()));
  for (HWND w : top) {
    if (!IsWindowVisible(w)) continue;
    ::SendMessage(w, WM_IDLEUPDATECMDUI, 1, 0);
    SendMessageToDescendants(w, WM_IDLEUPDATECMDUI, 1, 0, true);
  }
}
