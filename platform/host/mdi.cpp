/*
 * Runs MDI document windows inside a frame by hand: the frame owns a grey client window that holds
 * the children, and each child draws its own border, a caption strip with minimise, maximise and
 * close buttons, and an optional tab bar on the frame. The frame keeps two lists of children:
 * order_, in activation order with the active child first, and opened_, in creation order, which
 * the tabs follow. A child joins both lists through ChildCreated at the end of Create and leaves
 * them through ChildDestroyed in OnDestroy. Mouse moves and resizes begin in OnNcLButtonDown,
 * which takes the capture, and end in OnLButtonUp; keyboard Move and Size begin from the system
 * menu and are fed keys by PreTranslateMessage. Both kinds of drag compute each new place with
 * Dragged, applied to the rectangle the drag started from.
 */
#include "platform/host/mdi.h"

#include <algorithm>

#include "platform/host/cursors.h"
#include "platform/host/host_window.h"
#include "platform/host/menu.h"
#include "platform/host/virtual_keys.h"

namespace {

constexpr UINT kMdiClientId = 0xE900;
// Each child's id is this plus the number of the frame's children when it is created, so a child
// made while two exist gets 0xFF02.
constexpr UINT kFirstChildId = 0xFF00;
constexpr int32_t kCaptionHeight = 18;
constexpr int32_t kBorder = 4;         // the resize border of a normal child
// A border hit within this many pixels of a corner counts as the diagonal hit, so the corners are
// easier to grab than the 4-pixel border.
constexpr int32_t kCornerGrip = 12;    // a border's corner part, along each edge
constexpr int32_t kButtonCx = 16, kButtonCy = 14;
// Minimised children are placed in slots of this width, so slot k starts at x = k * 160.
constexpr int32_t kMinimizedCx = 160;  // a minimised child's caption
constexpr int32_t kTabCloseSize = 10;  // the close box on the active tab
const COLORREF kBorderColor = RGB(192, 196, 204);

// The caption strip of a child frame (the desktop draws no frame inside
// the MDI client): the caption, in the active colour for the active child.
class CChildCaption : public CControlBar {
 public:
  // Sets the bar to the top side with the caption's height, so the child's layout sets it along
  // its top edge.
  CChildCaption() {
    side_ = CBRS_ALIGN_TOP;
    thickness_ = kCaptionHeight;
  }

 protected:
  // Fills the strip in the active colour only when the owner child is its frame's active child,
  // then draws the title, cut off before the minimise button, and then the three buttons.
  void OnPaint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(GetSafeHwnd(), &ps);
    RECT all;
    GetClientRect(&all);
    // When the owner is not an MDI child the cast gives null, and only the background is painted.
    auto* child = dynamic_cast<CMDIChildWnd*>(GetOwnerFrame());
    bool active = child && child->GetMDIFrame() && child->GetMDIFrame()->MDIGetActive() == child;
    HBRUSH face = CreateSolidBrush(active ? RGB(58, 96, 160) : RGB(170, 176, 186));
    FillRect(dc, &all, face);
    DeleteObject(face);
    if (child) {
      SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, RGB(255, 255, 255));
      std::string caption = child->GetWindowText();
      RECT text = all;
      text.left += 4;
      // The title ends 2 pixels left of the minimise button in strip coordinates; the max with
      // text.left keeps the rectangle from turning inside out on a very narrow child.
      text.right = std::max(text.left, ToCaption(child, child->GetCaptionButtonRect(HTMINBUTTON)).left - 2);
      DrawText(dc, caption.c_str(), int32_t(caption.size()), &text,
               DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
      PaintButtons(dc, child);
    }
    EndPaint(GetSafeHwnd(), &ps);
  }
  // A plain click on the strip activates its child; presses the hit test turns into non-client
  // ones arrive through OnNcDown instead.
  void OnLButtonDown(UINT, POINT) {
    if (auto* child = dynamic_cast<CMDIChildWnd*>(GetOwnerFrame())) child->MDIActivate();
  }
  // The strip is the child's non-client part: the child answers for it.
  LRESULT OnNcHitTest(WPARAM wparam, LPARAM lparam) {
    // The screen point is passed on unchanged, so the child's HitTest answers HTCAPTION or a
    // button code for points on the strip; the non-client presses that follow are forwarded by
    // OnNcDown and OnNcDblClk.
    auto* child = dynamic_cast<CMDIChildWnd*>(GetOwnerFrame());
    return child ? child->SendMessage(WM_NCHITTEST, wparam, lparam) : LRESULT(HTCLIENT);
  }
  LRESULT OnNcDown(WPARAM wparam, LPARAM lparam) { return ToChild(WM_NCLBUTTONDOWN, wparam, lparam); }
  LRESULT OnNcDblClk(WPARAM wparam, LPARAM lparam) { return ToChild(WM_NCLBUTTONDBLCLK, wparam, lparam); }
  DECLARE_MESSAGE_MAP()

 private:
  // Answers 0 when the owner is not an MDI child.
  LRESULT ToChild(UINT message, WPARAM wparam, LPARAM lparam) {
    auto* child = dynamic_cast<CMDIChildWnd*>(GetOwnerFrame());
    return child ? child->SendMessage(message, wparam, lparam) : 0;
  }
  // A rectangle of the child's client coordinates in the strip's.
  RECT ToCaption(CMDIChildWnd* child, RECT r) const {
    // The strip sits on the child's caption rectangle, so moving a rectangle into strip
    // coordinates subtracts that rectangle's origin: with a 4-pixel border, a button at x 244 in
    // the child is at x 240 in the strip.
    RECT caption = child->GetCaptionRect();
    return RECT{r.left - caption.left, r.top - caption.top, r.right - caption.left, r.bottom - caption.top};
  }
  // Draws the three button glyphs; a maximise button on a maximised child and a minimise button on
  // a minimised child show the restore glyph of two overlapping boxes instead.
  void PaintButtons(HDC dc, CMDIChildWnd* child) {
    HBRUSH face = CreateSolidBrush(RGB(224, 226, 230));
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(40, 40, 40));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    bool zoomed = IsZoomed(child->GetSafeHwnd()), iconic = IsIconic(child->GetSafeHwnd());
    for (UINT hit : {HTMINBUTTON, HTMAXBUTTON, HTCLOSE}) {
      RECT r = ToCaption(child, child->GetCaptionButtonRect(hit));
      FillRect(dc, &r, face);
      // The glyph area is inset 4 pixels sideways and 3 vertically, so a 16 by 14 button gets an 8
      // by 8 glyph.
      int32_t l = r.left + 4, t = r.top + 3, rr = r.right - 4, b = r.bottom - 3;
      auto line = [&](int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
        MoveToEx(dc, x0, y0, nullptr);
        LineTo(dc, x1, y1);
      };
      auto box = [&](int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
        line(x0, y0, x1, y0);
        line(x1, y0, x1, y1);
        line(x1, y1, x0, y1);
        line(x0, y1, x0, y0);
        // The second top line gives each box a title bar two pixels thick.
        line(x0, y0 + 1, x1, y0 + 1);
      };
      bool restore = (hit == HTMAXBUTTON && zoomed) || (hit == HTMINBUTTON && iconic);
      if (hit == HTCLOSE) {
        // The cross's end points reach one pixel further because LineTo leaves out the pixel it
        // ends on.
        line(l, t, rr, b + 1);
        line(rr - 1, t, l - 1, b + 1);
      } else if (restore) {
        box(l + 2, t, rr, b - 3);
        box(l, t + 3, rr - 2, b);
      } else if (hit == HTMAXBUTTON) {
        box(l, t, rr, b);
      } else {
        // The minimise glyph is a two-pixel bar along the bottom.
        line(l, b, rr, b);
        line(l, b - 1, rr, b - 1);
      }
    }
    // The pen is taken out of the DC before it is deleted, as GDI requires of objects still
    // selected.
    SelectObject(dc, oldPen);
    DeleteObject(pen);
    DeleteObject(face);
  }
};
BEGIN_MESSAGE_MAP(CChildCaption, CControlBar)
  ON_WM_PAINT()
  ON_WM_LBUTTONDOWN()
  ON_MESSAGE(WM_NCHITTEST, OnNcHitTest)
  ON_MESSAGE(WM_NCLBUTTONDOWN, OnNcDown)
  ON_MESSAGE(WM_NCLBUTTONDBLCLK, OnNcDblClk)
END_MESSAGE_MAP()

// The MDI tabs.
class CMDITabBar : public CControlBar {
 public:
  // The bar reads every tab from the frame (GetTabChild, in creation order) and keeps no state of
  // its own beyond the frame pointer.
  explicit CMDITabBar(CMDIFrameWnd* frame) : frame_(frame) {
    side_ = CBRS_ALIGN_TOP;
    thickness_ = 22;
  }
  bool HugsClient() const override { return true; }
  // Tabs sit left to right from x 2 with 2-pixel gaps, each as wide as its text in the default GUI
  // font plus 16, plus 14 when tabs have close boxes; texts 50 and 30 pixels wide give {2,2,68,22}
  // and {70,2,116,22}. Finding one tab measures every tab before it.
  RECT TabRect(int32_t index) const {
    // An index out of range, or a bar with no window yet to take a DC from, gives an empty
    // rectangle.
    if (index < 0 || index >= frame_->GetTabCount() || !IsCreated()) return RECT{0, 0, 0, 0};
    HDC dc = ::GetDC(GetSafeHwnd());
    SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    int32_t x = 2;
    RECT r{0, 0, 0, 0};
    for (int32_t k = 0; k <= index; ++k) {
      std::string text = frame_->GetTabChild(k)->GetWindowText();
      SIZE size{0, 0};
      GetTextExtentPoint32(dc, text.c_str(), int32_t(text.size()), &size);
      r = RECT{x, 2, x + size.cx + 16 + (frame_->HasTabCloseButton() ? kTabCloseSize + 4 : 0), thickness_};
      x = r.right + 2;
    }
    ::ReleaseDC(GetSafeHwnd(), dc);
    return r;
  }
  // Only the active child's tab has a close box, and only when close boxes are on; it is 10 by 10,
  // 4 pixels from the tab's right edge and centred vertically, so the tab {2,2,82,22} gets
  // {68,7,78,17}.
  RECT CloseRect(int32_t index) const {
    if (!frame_->HasTabCloseButton() || frame_->GetTabChild(index) == nullptr ||
        frame_->GetTabChild(index) != frame_->MDIGetActive())
      return RECT{0, 0, 0, 0};
    RECT tab = TabRect(index);
    int32_t top = tab.top + (tab.bottom - tab.top - kTabCloseSize) / 2;
    return RECT{tab.right - 4 - kTabCloseSize, top, tab.right - 4, top + kTabCloseSize};
  }

 protected:
  // Paints the active child's tab white and the others a darker shade; each label is centred in
  // its tab less the close box's width.
  void OnPaint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(GetSafeHwnd(), &ps);
    RECT all;
    GetClientRect(&all);
    HBRUSH face = CreateSolidBrush(RGB(214, 218, 224));
    FillRect(dc, &all, face);
    DeleteObject(face);
    SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    HBRUSH active = CreateSolidBrush(RGB(255, 255, 255)), other = CreateSolidBrush(RGB(236, 233, 226));
    HBRUSH edge = CreateSolidBrush(RGB(150, 150, 150));
    for (int32_t k = 0; k < frame_->GetTabCount(); ++k) {
      RECT r = TabRect(k);
      CMDIChildWnd* child = frame_->GetTabChild(k);
      FillRect(dc, &r, child == frame_->MDIGetActive() ? active : other);
      FrameRect(dc, &r, edge);
      std::string text = child->GetWindowText();
      RECT label = r;
      if (frame_->HasTabCloseButton()) label.right -= kTabCloseSize + 4;
      DrawText(dc, text.c_str(), int32_t(text.size()), &label, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
      // CloseRect is empty on every tab except the active one with close boxes on, so only that
      // tab gets the cross.
      RECT box = CloseRect(k);
      if (box.right > box.left) {
        HPEN pen = CreatePen(PS_SOLID, 1, RGB(60, 60, 60));
        HGDIOBJ old = SelectObject(dc, pen);
        MoveToEx(dc, box.left + 2, box.top + 2, nullptr);
        LineTo(dc, box.right - 2, box.bottom - 2);
        MoveToEx(dc, box.right - 3, box.top + 2, nullptr);
        LineTo(dc, box.left + 1, box.bottom - 2);
        SelectObject(dc, old);
        DeleteObject(pen);
      }
    }
    DeleteObject(active);
    DeleteObject(other);
    DeleteObject(edge);
    EndPaint(GetSafeHwnd(), &ps);
  }
  // Close boxes are tested first because each lies inside its tab. Closing goes through SC_CLOSE,
  // which the child turns into WM_CLOSE, so the child may still refuse.
  void OnLButtonDown(UINT, POINT point) {
    for (int32_t k = 0; k < frame_->GetTabCount(); ++k)
      if (PointInRect(CloseRect(k), point)) {
        frame_->GetTabChild(k)->SendMessage(WM_SYSCOMMAND, SC_CLOSE);
        return;
      }
    for (int32_t k = 0; k < frame_->GetTabCount(); ++k)
      if (PointInRect(TabRect(k), point)) {
        frame_->MDIActivate(frame_->GetTabChild(k));
        return;
      }
  }
  DECLARE_MESSAGE_MAP()

 private:
  // The frame owns the bar through its tabs_ member, and the bar does not own the frame.
  CMDIFrameWnd* frame_;
};
BEGIN_MESSAGE_MAP(CMDITabBar, CControlBar)
  ON_WM_PAINT()
  ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

void RepaintCaption(CMDIChildWnd* child) {
  // Invalidates each caption strip among the child's bars; a null child is ignored.
  if (!child) return;
  for (CControlBar* bar : child->GetControlBars())
    if (dynamic_cast<CChildCaption*>(bar)) bar->Invalidate();
}

}  // namespace

// MDI frame -------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CMDIFrameWnd, CFrameWnd)
  ON_WM_CREATE()
END_MESSAGE_MAP()

CMDIFrameWnd::CMDIFrameWnd() = default;
CMDIFrameWnd::~CMDIFrameWnd() {
  // The children go while the frame's lists of them still exist: each
  // tells the frame on its way out.
  if (client_ != nullptr && client_->IsCreated()) client_->DestroyWindow();
  // The client window goes first: the layout must not reach it after.
  SetClientWindow(nullptr);
  // The bar goes last, after the client window has left the layout.
  tabs_.reset();
}

void CMDIFrameWnd::EnableMDITabs(bool on) {
  // Asking for the state already in force does nothing.
  if (on == (tabs_ != nullptr)) return;
  if (!on) {
    tabs_.reset();  // the bar leaves the layout as it goes
    return;
  }
  auto bar = std::make_unique<CMDITabBar>(this);
  bar->SetOwnerFrame(this);
  bar->SetBackgroundColor(RGB(214, 218, 224));
  // If the window cannot be made, tabs_ stays empty and the layout is unchanged.
  if (!bar->Create(nullptr, "MDI tabs", WS_CHILD | WS_VISIBLE, RECT{0, 0, 100, 22}, this, 0xE811)) return;
  tabs_ = std::move(bar);
  // The bar joins the layout only once tabs_ holds it.
  AddControlBar(tabs_.get());
}

void CMDIFrameWnd::EnableTabCloseButton(bool on) {
  tabClose_ = on;
  if (tabs_) tabs_->Invalidate();
}

RECT CMDIFrameWnd::GetTabCloseRect(int32_t index) const {
  // tabs_ is set here only from a CMDITabBar, so the cast is sound.
  return tabs_ ? static_cast<CMDITabBar*>(tabs_.get())->CloseRect(index) : RECT{0, 0, 0, 0};
}

CMDIChildWnd* CMDIFrameWnd::GetTabChild(int32_t index) const {
  // Out of range, or with no children, answers null.
  return index >= 0 && index < GetTabCount() ? opened_[size_t(index)] : nullptr;
}

RECT CMDIFrameWnd::GetTabRect(int32_t index) const {
  return tabs_ ? static_cast<CMDITabBar*>(tabs_.get())->TabRect(index) : RECT{0, 0, 0, 0};
}

// The frame fails to be created (-1) when either the base frame or the MDI client window cannot be
// made.
int32_t CMDIFrameWnd::OnCreate(CREATESTRUCT* create) {
  if (CFrameWnd::OnCreate(create) != 0) return -1;
  client_ = std::make_unique<CWnd>();
  client_->SetBackgroundColor(RGB(171, 171, 171));
  if (!client_->Create(nullptr, "MDI client", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, RECT{0, 0, 100, 100}, this,
                       kMdiClientId))
    return -1;
  SetClientWindow(client_.get());
  return 0;
}

CMDIChildWnd* CMDIFrameWnd::MDIGetActive(BOOL* maximized) const {
  // The front of order_ is the active child; maximized reports whether it is zoomed, and false
  // when there is none.
  CMDIChildWnd* active = order_.empty() ? nullptr : order_.front();
  if (maximized) *maximized = active && IsZoomed(active->GetSafeHwnd());
  return active;
}

void CMDIFrameWnd::MDIActivate(CMDIChildWnd* child) {
  // A child not registered through ChildCreated is ignored.
  if (!child || std::find(order_.begin(), order_.end(), child) == order_.end()) return;
  CMDIChildWnd* old = MDIGetActive();
  // A repeat call returns early only when the child is both at the front and the active view;
  // otherwise activation runs again and the messages are sent anew.
  if (old == child && GetActiveView() == child) return;
  order_.erase(std::remove(order_.begin(), order_.end(), child), order_.end());
  order_.insert(order_.begin(), child);
  if (HostWindow* s = child->GetHostWindow(); s && s->widget) s->widget->raise();
  SetActiveView(child);
  // When the same child is activated again, oldHandle is null, so it hears no deactivation and its
  // own message carries a null previous window.
  HWND oldHandle = old && old != child ? old->GetSafeHwnd() : nullptr;
  // The deactivated child hears WM_MDIACTIVATE before the new one, both with wParam the old window
  // and lParam the new.
  if (oldHandle) ::SendMessage(oldHandle, WM_MDIACTIVATE, WPARAM(oldHandle), LPARAM(child->GetSafeHwnd()));
  ::SendMessage(child->GetSafeHwnd(), WM_MDIACTIVATE, WPARAM(oldHandle), LPARAM(child->GetSafeHwnd()));
  if (old != child) RepaintCaption(old);
  RepaintCaption(child);
  if (tabs_) tabs_->Invalidate();
}

// With order A, B, C (A active), next makes B, A, C and then moves A to the back for B, C, A;
// previous brings C forward for C, A, B.
void CMDIFrameWnd::MDINext(bool previous) {
  if (order_.size() < 2) return;
  // Next: the window behind the active one comes forward and the active
  // one goes to the back; previous: the backmost comes forward.
  if (previous) {
    MDIActivate(order_.back());
    return;
  }
  CMDIChildWnd* active = order_.front();
  MDIActivate(order_[1]);
  order_.erase(std::remove(order_.begin(), order_.end(), active), order_.end());
  order_.push_back(active);
}

std::vector<std::string> CMDIFrameWnd::GetWindowList() const {
  std::vector<std::string> list;
  // Titles come in activation order, active child first.
  for (CMDIChildWnd* child : order_) list.push_back(child->GetWindowText());
  return list;
}

// Goes from the backmost child to the front one, so the active child is placed last with the
// biggest offset. Each child is two thirds of the client area, at least 100 by 80: 400 by 266 in a
// 600 by 400 area.
void CMDIFrameWnd::MDICascade() {
  RECT area;
  client_->GetClientRect(&area);
  int32_t step = kCaptionHeight + 4, k = 0;
  for (auto it = order_.rbegin(); it != order_.rend(); ++it, ++k) {
    // The for-increment still runs for a minimised child, so it leaves an empty step in the
    // cascade.
    if (IsIconic((*it)->GetSafeHwnd())) continue;
    if (IsZoomed((*it)->GetSafeHwnd())) (*it)->ShowWindow(SW_RESTORE);
    (*it)->MoveWindow(k * step, k * step, std::max(100, area.right * 2 / 3), std::max(80, area.bottom * 2 / 3));
  }
}

void CMDIFrameWnd::MDITile() {
  RECT area;
  client_->GetClientRect(&area);
  std::vector<CMDIChildWnd*> shown;
  for (CMDIChildWnd* c : order_)
    if (!IsIconic(c->GetSafeHwnd())) shown.push_back(c);
  if (shown.empty()) return;
  int32_t n = int32_t(shown.size()), w = area.right / n;
  for (int32_t k = 0; k < n; ++k) {
    if (IsZoomed(shown[size_t(k)]->GetSafeHwnd())) shown[size_t(k)]->ShowWindow(SW_RESTORE);
    shown[size_t(k)]->MoveWindow(k * w, 0, w, area.bottom);
  }
}

CFrameWnd* CMDIFrameWnd::GetActiveFrame() {
  CMDIChildWnd* active = MDIGetActive();
  return active ? static_cast<CFrameWnd*>(active) : this;
}

// The active child's maximised state is read before the new child is added, so a new child opens
// maximised when the active one was. It is appended to both lists, and MDIActivate then moves it
// to the front of order_.
void CMDIFrameWnd::ChildCreated(CMDIChildWnd* child) {
  BOOL maximized = 0;
  MDIGetActive(&maximized);
  order_.push_back(child);
  opened_.push_back(child);
  if (tabs_) tabs_->Invalidate();
  if (maximized) child->ShowWindow(SW_MAXIMIZE);
  MDIActivate(child);
}

void CMDIFrameWnd::ChildDestroyed(CMDIChildWnd* child) {
  bool wasActive = MDIGetActive() == child;
  order_.erase(std::remove(order_.begin(), order_.end(), child), order_.end());
  opened_.erase(std::remove(opened_.begin(), opened_.end(), child), opened_.end());
  if (tabs_) tabs_->Invalidate();
  if (!wasActive) return;
  // With no children left, nothing is active.
  if (order_.empty()) {
    SetActiveView(nullptr);
  } else {
    CMDIChildWnd* next = order_.front();
    // next is already at the front, so MDIActivate sees it as the old child; clearing the view,
    // which still names the destroyed child, makes sure activation runs in full, and with
    // oldHandle null only next hears WM_MDIACTIVATE.
    SetActiveView(nullptr);
    MDIActivate(next);
  }
}

// MDI child -------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CMDIChildWnd, CFrameWnd)
  ON_WM_DESTROY()
  ON_WM_SIZE()
  ON_WM_PAINT()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONUP()
  ON_WM_CAPTURECHANGED()
  ON_WM_KILLFOCUS()
  ON_MESSAGE(WM_NCHITTEST, OnNcHitTest)
  ON_MESSAGE(WM_NCLBUTTONDOWN, OnNcLButtonDown)
  ON_MESSAGE(WM_NCLBUTTONDBLCLK, OnNcLButtonDblClk)
  ON_MESSAGE(WM_SYSCOMMAND, OnSysCommand)
  ON_MESSAGE(WM_SETCURSOR, OnSetCursorMessage)
  ON_MESSAGE(WM_SETTEXT, OnSetTextMessage)
END_MESSAGE_MAP()

BOOL CMDIChildWnd::Create(const char* caption, CMDIFrameWnd* frame, HACCEL accelerators, const RECT* rect) {
  // Fails without a frame that has an MDI client, or when this window already exists.
  if (!frame || !frame->GetMDIClient() || IsCreated()) return 0;
  frame_ = frame;
  RECT place{0, 0, 300, 200};
  if (rect) {
    place = *rect;
  } else {
    // The system's default place of a new document window: three quarters
    // of the client area (at least 300 by 200), each new one a step further
    // down and right, starting over when it would leave the area.
    RECT client{0, 0, 0, 0};
    frame->GetMDIClient()->GetClientRect(&client);
    const int32_t cw = client.right - client.left, ch = client.bottom - client.top;
    // In an 800 by 600 client a child is 600 by 450; min(200, 150) / 22 + 1 gives 7 steps, so a
    // child made while two exist goes to 44, 44.
    const int32_t w = std::max<int32_t>(300, cw * 3 / 4), h = std::max<int32_t>(200, ch * 3 / 4);
    // The floor of 1 keeps the modulo below from dividing by zero when the client is smaller than
    // 300 by 200 and the differences are negative.
    const int32_t steps = std::max<int32_t>(1, std::min(cw - w, ch - h) / 22 + 1);
    const int32_t k = int32_t(frame->GetChildren().size()) % steps;
    place = RECT{k * 22, k * 22, k * 22 + w, k * 22 + h};
  }
  if (accelerators) SetAccelerators(accelerators);
  UINT id = kFirstChildId + UINT(frame->GetChildren().size());
  // The child is a window of the MDI client, not of the frame, so its places are in client
  // coordinates.
  if (!CWnd::Create(nullptr, caption, WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, place, frame->GetMDIClient(), id))
    return 0;
  auto caption_bar = std::make_unique<CChildCaption>();
  caption_bar->SetOwnerFrame(this);
  if (!caption_bar->Create(nullptr, "Caption", WS_CHILD | WS_VISIBLE, RECT{0, 0, 10, kCaptionHeight}, this, 0xE810))
    return 0;
  AddControlBar(caption_bar.get());
  caption_ = std::move(caption_bar);
  // The frame learns of the child last, once its caption bar is in place, and ChildCreated
  // activates it.
  frame->ChildCreated(this);
  return 1;
}

void CMDIChildWnd::MDIActivate() {
  if (frame_) frame_->MDIActivate(this);
}

void CMDIChildWnd::MDIMaximize() { ShowWindow(SW_MAXIMIZE); }
void CMDIChildWnd::MDIRestore() { ShowWindow(SW_RESTORE); }

// Keyboard tracking takes keys before anything else, then Alt+Minus, then the activating click,
// then the base frame's handling.
BOOL CMDIChildWnd::PreTranslateMessage(MSG* message) {
  // A Move or Size from the keyboard takes the keys first.
  if (IsKeyboardTracking() && (message->message == WM_KEYDOWN || message->message == WM_SYSKEYDOWN) &&
      KeyboardTrack(UINT(message->wParam)))
    return 1;
  // Alt+Minus opens the active child's system menu.
  if (message->message == WM_SYSKEYDOWN && (message->wParam == VK_OEM_MINUS || message->wParam == VK_SUBTRACT) &&
      (!frame_ || frame_->MDIGetActive() == this)) {
    ShowSystemMenu();
    return 1;
  }
  // A click anywhere in an inactive child, its caption and border included,
  // activates it first.
  UINT m = message->message;
  if (frame_ && (m == WM_LBUTTONDOWN || m == WM_RBUTTONDOWN || m == WM_MBUTTONDOWN || m == WM_NCLBUTTONDOWN ||
                 m == WM_NCLBUTTONDBLCLK) &&
      frame_->MDIGetActive() != this)
    frame_->MDIActivate(this);
  return CFrameWnd::PreTranslateMessage(message);
}

void CMDIChildWnd::OnDestroy() {
  // Clearing frame_ keeps later messages from reaching a frame that no longer lists this child.
  if (frame_) frame_->ChildDestroyed(this);
  frame_ = nullptr;
}

// Non-client parts ----------------------------------------------------------------

int32_t CMDIChildWnd::GetBorderWidth() const {
  HWND h = GetSafeHwnd();
  // The border is 4 pixels only on a normal child with a window; maximised and minimised children
  // have none.
  return h && !IsZoomed(h) && !IsIconic(h) ? kBorder : 0;
}

RECT CMDIChildWnd::GetCaptionRect() const {
  RECT all{0, 0, 0, 0};
  if (!IsCreated()) return all;
  GetClientRect(&all);
  int32_t b = GetBorderWidth();
  // The caption sits inside the border and is cut to the client height: a normal 300 by 200 child
  // gives {4,4,296,22}, and a minimised child 18 pixels tall gives {0,0,160,18}.
  return RECT{b, b, std::max(b, all.right - b), std::min(all.bottom, b + kCaptionHeight)};
}

RECT CMDIChildWnd::GetCaptionButtonRect(UINT hit) const {
  RECT caption = GetCaptionRect();
  // With the caption {4,4,296,22}, every button's top is 6; close is {278,6,294,20}, maximise
  // {260,6,276,20} and minimise {244,6,260,20}.
  int32_t top = caption.top + (kCaptionHeight - kButtonCy) / 2;
  // From the right: close, a gap, then maximise and minimise side by side.
  int32_t right;
  switch (hit) {
    case HTCLOSE: right = caption.right - 2; break;
    case HTMAXBUTTON: right = caption.right - 2 - kButtonCx - 2; break;
    case HTMINBUTTON: right = caption.right - 2 - kButtonCx - 2 - kButtonCx; break;
    default: return RECT{0, 0, 0, 0};
  }
  return RECT{right - kButtonCx, top, right, top + kButtonCy};
}

// Works in client coordinates; the border comes before the caption, so its corners win. On a 300
// by 200 child the point (2,5) is in the left border and within 12 of the top, which gives
// HTTOPLEFT.
UINT CMDIChildWnd::HitTest(POINT screen) const {
  if (!IsCreated()) return HTNOWHERE;
  POINT p = screen;
  ScreenToClient(&p);
  RECT all;
  GetClientRect(&all);
  if (!PointInRect(all, p)) return HTNOWHERE;
  if (int32_t b = GetBorderWidth(); b > 0) {
    bool left = p.x < kCornerGrip, right = p.x >= all.right - kCornerGrip;
    bool top = p.y < kCornerGrip, bottom = p.y >= all.bottom - kCornerGrip;
    if (p.y < b) return left ? HTTOPLEFT : right ? HTTOPRIGHT : HTTOP;
    if (p.y >= all.bottom - b) return left ? HTBOTTOMLEFT : right ? HTBOTTOMRIGHT : HTBOTTOM;
    if (p.x < b) return top ? HTTOPLEFT : bottom ? HTBOTTOMLEFT : HTLEFT;
    if (p.x >= all.right - b) return top ? HTTOPRIGHT : bottom ? HTBOTTOMRIGHT : HTRIGHT;
  }
  if (PointInRect(GetCaptionRect(), p)) {
    for (UINT hit : {HTMINBUTTON, HTMAXBUTTON, HTCLOSE})
      if (PointInRect(GetCaptionButtonRect(hit), p)) return hit;
    return HTCAPTION;
  }
  return HTCLIENT;
}

// The child draws only its border ring and edge; maximised and minimised children paint nothing
// here.
void CMDIChildWnd::OnPaint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(GetSafeHwnd(), &ps);
  RECT all;
  GetClientRect(&all);
  if (int32_t b = GetBorderWidth(); b > 0) {
    HBRUSH face = CreateSolidBrush(kBorderColor), edge = CreateSolidBrush(RGB(120, 124, 132));
    const RECT ring[] = {{0, 0, all.right, b}, {0, all.bottom - b, all.right, all.bottom}, {0, 0, b, all.bottom},
                         {all.right - b, 0, all.right, all.bottom}};
    for (const RECT& r : ring) FillRect(dc, &r, face);
    FrameRect(dc, &all, edge);
    DeleteObject(face);
    DeleteObject(edge);
  }
  EndPaint(GetSafeHwnd(), &ps);
}

LRESULT CMDIChildWnd::OnSetTextMessage(WPARAM, LPARAM) {
  // The default handling stores the new text first, so the caption and tabs repaint with it; tab
  // widths depend on the text.
  const LRESULT result = Default();
  RepaintCaption(this);
  if (frame_ != nullptr)
    if (CControlBar* tabs = frame_->GetTabBar(); tabs != nullptr && tabs->IsCreated()) tabs->Invalidate();
  return result;
}

LRESULT CMDIChildWnd::OnNcHitTest(WPARAM, LPARAM lparam) {
  return LRESULT(HitTest(POINT{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)}));
}

namespace {
// Relies on the standard hit codes from HTLEFT to HTBOTTOMRIGHT being consecutive.
bool IsSizingHit(UINT hit) { return hit >= HTLEFT && hit <= HTBOTTOMRIGHT; }
bool IsButtonHit(UINT hit) { return hit == HTMINBUTTON || hit == HTMAXBUTTON || hit == HTCLOSE; }
}  // namespace

// Starts a mouse drag: it records the hit, the starting point in screen coordinates and the
// window's rectangle, then takes the capture so moves and the release arrive as client mouse
// messages. Button presses are tracked too, so a button acts only on release.
LRESULT CMDIChildWnd::OnNcLButtonDown(WPARAM wparam, LPARAM lparam) {
  UINT hit = UINT(wparam);
  if (hit != HTCAPTION && !IsSizingHit(hit) && !IsButtonHit(hit)) return 0;
  // A maximised child neither moves nor resizes; a minimised one moves.
  if ((IsSizingHit(hit) && GetBorderWidth() == 0) || (hit == HTCAPTION && IsZoomed(GetSafeHwnd()))) return 0;
  tracking_.hit = hit;
  tracking_.start = POINT{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
  GetWindowRect(&tracking_.rect);
  // Mapping from the screen (null) into the parent puts the rectangle in the MDI client's
  // coordinates, which MoveWindow expects for a child.
  if (HWND parent = ::GetParent(GetSafeHwnd())) MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&tracking_.rect), 2);
  SetCapture();
  return 0;
}

LRESULT CMDIChildWnd::OnNcLButtonDblClk(WPARAM wparam, LPARAM) {
  if (UINT(wparam) == HTCAPTION) {
    // A double click on the caption restores a maximised or minimised child and maximises a normal
    // one.
    bool back = IsZoomed(GetSafeHwnd()) || IsIconic(GetSafeHwnd());
    SendMessage(WM_SYSCOMMAND, back ? SC_RESTORE : SC_MAXIMIZE);
  } else if (UINT(wparam) != HTCLIENT) {
    // The second press of a double click on a button is a press again.
    OnNcLButtonDown(wparam, LPARAM(0));
  }
  return 0;
}

// Works from the drag's starting rectangle and the total offset: the caption moves the whole
// rectangle, a sizing hit moves only its edges, and other hits change nothing. Each moved edge
// stops at the least size, at least 80 by 26, or GetMinimumSize's where that is larger; dragging
// the left edge of {0,0,300,200} by 250 stops it at 220.
RECT CMDIChildWnd::Dragged(const RECT& rect, UINT hit, int32_t dx, int32_t dy) const {
  RECT r = rect;
  if (hit == HTCAPTION) return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
  if (!IsSizingHit(hit)) return r;
  // The smallest child keeps its caption buttons and border.
  SIZE least = GetMinimumSize();
  least.cx = std::max<int32_t>(least.cx, 2 * kBorder + 3 * kButtonCx + 24);
  least.cy = std::max<int32_t>(least.cy, 2 * kBorder + kCaptionHeight);
  if (hit == HTLEFT || hit == HTTOPLEFT || hit == HTBOTTOMLEFT) r.left = std::min(r.left + dx, r.right - least.cx);
  if (hit == HTRIGHT || hit == HTTOPRIGHT || hit == HTBOTTOMRIGHT) r.right = std::max(r.right + dx, r.left + least.cx);
  if (hit == HTTOP || hit == HTTOPLEFT || hit == HTTOPRIGHT) r.top = std::min(r.top + dy, r.bottom - least.cy);
  if (hit == HTBOTTOM || hit == HTBOTTOMLEFT || hit == HTBOTTOMRIGHT)
    r.bottom = std::max(r.bottom + dy, r.top + least.cy);
  return r;
}

void CMDIChildWnd::Track(POINT screen) {
  UINT hit = tracking_.hit;
  if (hit != HTCAPTION && !IsSizingHit(hit)) return;
  // Using the total offset from the drag's start, rather than each step's, means the window never
  // drifts from the pointer.
  RECT r = Dragged(tracking_.rect, hit, screen.x - tracking_.start.x, screen.y - tracking_.start.y);
  MoveWindow(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

// The system menu and Move and Size from the keyboard ---------------------------

void CMDIChildWnd::GetSystemMenu(CMenu* menu) const {
  // Each item is greyed when it cannot apply: Restore only when maximised or minimised, Move
  // unless maximised, Size only when normal; Close is always enabled.
  menu->DestroyMenu();
  HWND h = GetSafeHwnd();
  bool zoomed = h && IsZoomed(h), iconic = h && IsIconic(h);
  auto add = [menu](UINT id, const char* text, bool on) { menu->AppendMenu(MF_STRING | (on ? 0 : MF_GRAYED), id, text); };
  add(SC_RESTORE, "&Restore", zoomed || iconic);
  add(SC_MOVE, "&Move", !zoomed);
  add(SC_SIZE, "&Size", !zoomed && !iconic);
  add(SC_MINIMIZE, "Mi&nimize", !iconic);
  add(SC_MAXIMIZE, "Ma&ximize", !zoomed);
  menu->AppendMenu(MF_SEPARATOR);
  add(SC_CLOSE, "&Close\tCtrl+F4", true);
}

void CMDIChildWnd::ShowSystemMenu() {
  HWND h = GetSafeHwnd();
  if (!h) return;
  CMenu menu;
  GetSystemMenu(&menu);
  RECT caption = GetCaptionRect();
  // The menu opens at the caption's bottom-left corner, in screen coordinates.
  POINT at{caption.left, caption.bottom};
  ClientToScreen(&at);
  UINT chosen = menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RETURNCMD | TPM_NONOTIFY, at.x, at.y, this);
  // TPM_RETURNCMD gives back the choice instead of posting it; the command is sent only if one was
  // chosen and the window still exists.
  if (chosen && IsWindow(h)) SendMessage(WM_SYSCOMMAND, chosen);
}

void CMDIChildWnd::StartKeyboardTracking(bool size) {
  HWND h = GetSafeHwnd();
  // Neither Move nor Size applies to a maximised child, and Size does not apply to a minimised
  // one.
  if (!h || IsZoomed(h) || (size && IsIconic(h))) return;
  // A mouse drag in progress ends first, so only one kind of tracking is active at a time.
  if (tracking_.hit != HTNOWHERE) ReleaseCapture();
  if (frame_ && frame_->MDIGetActive() != this) frame_->MDIActivate(this);
  // Activation sends messages, so the window is checked again before tracking begins.
  if (!IsWindow(h)) return;
  keyTrack_ = KeyTracking{};
  keyTrack_.sizing = size;
  keyTrack_.hit = size ? HTCLIENT : HTCAPTION;  // HTCLIENT: no edge chosen yet
  // The starting rectangle, in MDI client coordinates, is what Esc restores and what every key's
  // offset applies to.
  GetWindowRect(&keyTrack_.rect);
  if (HWND parent = ::GetParent(h)) MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&keyTrack_.rect), 2);
  // Focus brings the keys here; losing it ends the tracking through OnKillFocus.
  SetFocus();
}

// Enter keeps the place and Esc restores it; every key is swallowed while tracking.
bool CMDIChildWnd::KeyboardTrack(UINT vk) {
  if (vk == VK_RETURN || vk == VK_ESCAPE) {
    EndKeyboardTracking(vk == VK_RETURN);
    return true;
  }
  int32_t x = vk == VK_LEFT ? -1 : vk == VK_RIGHT ? 1 : 0;
  int32_t y = vk == VK_UP ? -1 : vk == VK_DOWN ? 1 : 0;
  if (!x && !y) return true;  // other keys do nothing meanwhile
  KeyTracking& k = keyTrack_;
  if (k.sizing) {
    // An arrow along an axis without a chosen edge chooses that edge.
    if ((x && !k.sideX) || (y && !k.sideY)) {
      if (x) k.sideX = x;
      if (y) k.sideY = y;
      // Choosing Size and pressing Left gives sideX -1 and HTLEFT, then Up gives sideY -1 and
      // HTTOPLEFT; neither press moves anything, and later arrows move those edges.
      static constexpr UINT kHits[3][3] = {{HTTOPLEFT, HTTOP, HTTOPRIGHT},
                                           {HTLEFT, HTCLIENT, HTRIGHT},
                                           {HTBOTTOMLEFT, HTBOTTOM, HTBOTTOMRIGHT}};
      k.hit = kHits[k.sideY + 1][k.sideX + 1];
      return true;
    }
  }
  // The offsets add up across key presses and apply to the starting rectangle.
  k.dx += x * kKeyStep;
  k.dy += y * kKeyStep;
  RECT r = Dragged(k.rect, k.hit, k.dx, k.dy);
  MoveWindow(r.left, r.top, r.right - r.left, r.bottom - r.top);
  return true;
}

void CMDIChildWnd::EndKeyboardTracking(bool keep) {
  if (!IsKeyboardTracking()) return;
  RECT back = keyTrack_.rect;
  keyTrack_ = KeyTracking{};
  // Cancelling moves the window back to the rectangle saved at the start.
  if (!keep) MoveWindow(back.left, back.top, back.right - back.left, back.bottom - back.top);
}

void CMDIChildWnd::OnKillFocus(CWnd*) { EndKeyboardTracking(true); }

void CMDIChildWnd::OnMouseMove(UINT, POINT point) {
  // Nothing happens unless a mouse drag is in progress.
  if (tracking_.hit == HTNOWHERE) return;
  ClientToScreen(&point);
  Track(point);
}

void CMDIChildWnd::OnLButtonUp(UINT, POINT point) {
  if (tracking_.hit == HTNOWHERE) return;
  UINT hit = tracking_.hit;
  POINT screen = point;
  ClientToScreen(&screen);
  // The release makes the last move of a move or size drag; a button press does not move anything.
  if (!IsButtonHit(hit)) Track(screen);
  tracking_.hit = HTNOWHERE;
  ReleaseCapture();
  // A button acts when the press ends over it.
  if (IsButtonHit(hit) && HitTest(screen) == hit) {
    bool iconic = IsIconic(GetSafeHwnd()), zoomed = IsZoomed(GetSafeHwnd());
    UINT command = hit == HTCLOSE ? SC_CLOSE
                   : hit == HTMAXBUTTON ? (zoomed ? SC_RESTORE : SC_MAXIMIZE)
                                        : (iconic ? SC_RESTORE : SC_MINIMIZE);
    SendMessage(WM_SYSCOMMAND, command, MAKELPARAM(screen.x, screen.y));
  }
}

// Losing the capture ends the drag where the window stands, without moving it back.
void CMDIChildWnd::OnCaptureChanged(CWnd*) { tracking_.hit = HTNOWHERE; }

LRESULT CMDIChildWnd::OnSysCommand(WPARAM wparam, LPARAM) {
  // The low four bits of a system command are masked off, as Windows defines for SC_ values.
  switch (UINT(wparam) & 0xFFF0) {
    case SC_CLOSE: SendMessage(WM_CLOSE); break;  // the child may refuse
    case SC_MAXIMIZE: MDIMaximize(); break;
    case SC_MINIMIZE: ShowWindow(SW_MINIMIZE); break;
    case SC_RESTORE: MDIRestore(); break;
    case SC_MOVE: StartKeyboardTracking(false); break;
    case SC_SIZE: StartKeyboardTracking(true); break;
    default: break;
  }
  return 0;
}

LRESULT CMDIChildWnd::OnSetCursorMessage(WPARAM, LPARAM lparam) {
  // The low word of lParam is the hit code; client points keep the default cursor, border hits get
  // resize arrows, and others the arrow. Answering 1 marks the cursor as set.
  UINT hit = LOWORD(uintptr_t(lparam));
  if (hit == HTCLIENT) return Default();
  uint32_t shape = IDC_ARROW;
  switch (hit) {
    case HTLEFT: case HTRIGHT: shape = IDC_SIZEWE; break;
    case HTTOP: case HTBOTTOM: shape = IDC_SIZENS; break;
    case HTTOPLEFT: case HTBOTTOMRIGHT: shape = IDC_SIZENWSE; break;
    case HTTOPRIGHT: case HTBOTTOMLEFT: shape = IDC_SIZENESW; break;
    default: break;
  }
  SetCursor(LoadStandardCursor(shape));
  return 1;
}

// placing_ keeps this handler from acting on the MoveWindow calls it makes itself. A minimise
// sends the child to a slot, and a size change while it is marked as placed but no longer
// minimised brings it back.
void CMDIChildWnd::OnSize(UINT type, int32_t cx, int32_t cy) {
  CFrameWnd::OnSize(type, cx, cy);
  if (placing_) return;
  if (type == SIZE_MINIMIZED) {
    PlaceMinimized();
    return;
  }
  if (!iconPlaced_ || IsIconic(GetSafeHwnd())) return;
  // Back from minimised: to the normal place, or maximised over the client.
  iconPlaced_ = false;
  RECT back = beforeIcon_;
  placing_ = true;
  // When it comes back maximised, the place it had before minimising is written to the host window
  // as its normal place, so a later restore returns there; it then fills the parent's client area.
  if (IsZoomed(GetSafeHwnd())) {
    if (HostWindow* s = GetHostWindow()) {
      s->normalX = back.left;
      s->normalY = back.top;
      s->normalCx = back.right - back.left;
      s->normalCy = back.bottom - back.top;
    }
    RECT area;
    GetParent()->GetClientRect(&area);
    MoveWindow(0, 0, area.right, area.bottom);
  } else {
    MoveWindow(back.left, back.top, back.right - back.left, back.bottom - back.top);
  }
  placing_ = false;
  RecalcLayout();
}

void CMDIChildWnd::PlaceMinimized() {
  CWnd* parent = GetParent();
  if (!parent) return;
  // The normal place is saved only on the first minimise, so a second placement while still
  // minimised does not overwrite it.
  if (!iconPlaced_) {
    // The normal place (a maximised child's is the one it restores to).
    if (HostWindow* s = GetHostWindow(); s && IsZoomed(GetSafeHwnd())) {
      beforeIcon_ = RECT{s->normalX, s->normalY, s->normalX + s->normalCx, s->normalY + s->normalCy};
    } else {
      GetWindowRect(&beforeIcon_);
      MapWindowPoints(nullptr, parent->GetSafeHwnd(), reinterpret_cast<POINT*>(&beforeIcon_), 2);
    }
  }
  // Side by side along the bottom of the MDI client, in the order minimised.
  int32_t slot = 0;
  // The slot is the count of the frame's other children already placed as minimised: with two of
  // them, this child goes to x 320 along the client's bottom.
  if (frame_)
    for (CMDIChildWnd* other : frame_->GetChildren())
      if (other != this && other->iconPlaced_) ++slot;
  RECT area;
  parent->GetClientRect(&area);
  iconPlaced_ = true;
  placing_ = true;
  // The top is clamped at 0, so in a client shorter than the caption the minimised child stays at
  // the top.
  MoveWindow(slot * kMinimizedCx, std::max<int32_t>(0, area.bottom - kCaptionHeight), kMinimizedCx, kCaptionHeight);
  placing_ = false;
  RecalcLayout();
}
