#include "platform/host/mdi.h"

#include <algorithm>

#include "platform/host/host_window.h"

namespace {

constexpr UINT kMdiClientId = 0xE900;
constexpr UINT kFirstChildId = 0xFF00;
constexpr int32_t kCaptionHeight = 18;

// The caption strip of a child frame (the desktop draws no frame inside
// the MDI client): the caption, in the active colour for the active child.
class CChildCaption : public CControlBar {
 public:
  CChildCaption() {
    side_ = CBRS_ALIGN_TOP;
    thickness_ = kCaptionHeight;
  }

 protected:
  void OnPaint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(GetSafeHwnd(), &ps);
    RECT all;
    GetClientRect(&all);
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
      DrawText(dc, caption.c_str(), int32_t(caption.size()), &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }
    EndPaint(GetSafeHwnd(), &ps);
  }
  void OnLButtonDown(UINT, POINT) {
    if (auto* child = dynamic_cast<CMDIChildWnd*>(GetOwnerFrame())) child->MDIActivate();
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CChildCaption, CControlBar)
  ON_WM_PAINT()
  ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

// The MDI tabs.
class CMDITabBar : public CControlBar {
 public:
  explicit CMDITabBar(CMDIFrameWnd* frame) : frame_(frame) {
    side_ = CBRS_ALIGN_TOP;
    thickness_ = 22;
  }
  bool HugsClient() const override { return true; }
  RECT TabRect(int32_t index) const {
    if (index < 0 || index >= frame_->GetTabCount() || !IsCreated()) return RECT{0, 0, 0, 0};
    HDC dc = ::GetDC(GetSafeHwnd());
    SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    int32_t x = 2;
    RECT r{0, 0, 0, 0};
    for (int32_t k = 0; k <= index; ++k) {
      std::string text = frame_->GetTabChild(k)->GetWindowText();
      SIZE size{0, 0};
      GetTextExtentPoint32(dc, text.c_str(), int32_t(text.size()), &size);
      r = RECT{x, 2, x + size.cx + 16, thickness_};
      x = r.right + 2;
    }
    ::ReleaseDC(GetSafeHwnd(), dc);
    return r;
  }

 protected:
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
      DrawText(dc, text.c_str(), int32_t(text.size()), &r, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
    }
    DeleteObject(active);
    DeleteObject(other);
    DeleteObject(edge);
    EndPaint(GetSafeHwnd(), &ps);
  }
  void OnLButtonDown(UINT, POINT point) {
    for (int32_t k = 0; k < frame_->GetTabCount(); ++k)
      if (PointInRect(TabRect(k), point)) {
        frame_->MDIActivate(frame_->GetTabChild(k));
        return;
      }
  }
  DECLARE_MESSAGE_MAP()

 private:
  CMDIFrameWnd* frame_;
};
BEGIN_MESSAGE_MAP(CMDITabBar, CControlBar)
  ON_WM_PAINT()
  ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

void RepaintCaption(CMDIChildWnd* child) {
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
  // The client window goes first: the layout must not reach it after.
  SetClientWindow(nullptr);
  tabs_.reset();
}

void CMDIFrameWnd::EnableMDITabs(bool on) {
  if (on == (tabs_ != nullptr)) return;
  if (!on) {
    tabs_.reset();  // the bar leaves the layout as it goes
    return;
  }
  auto bar = std::make_unique<CMDITabBar>(this);
  bar->SetOwnerFrame(this);
  bar->SetBackgroundColor(RGB(214, 218, 224));
  if (!bar->Create(nullptr, "MDI tabs", WS_CHILD | WS_VISIBLE, RECT{0, 0, 100, 22}, this, 0xE811)) return;
  tabs_ = std::move(bar);
  AddControlBar(tabs_.get());
}

CMDIChildWnd* CMDIFrameWnd::GetTabChild(int32_t index) const {
  return index >= 0 && index < GetTabCount() ? opened_[size_t(index)] : nullptr;
}

RECT CMDIFrameWnd::GetTabRect(int32_t index) const {
  return tabs_ ? static_cast<CMDITabBar*>(tabs_.get())->TabRect(index) : RECT{0, 0, 0, 0};
}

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
  CMDIChildWnd* active = order_.empty() ? nullptr : order_.front();
  if (maximized) *maximized = active && IsZoomed(active->GetSafeHwnd());
  return active;
}

void CMDIFrameWnd::MDIActivate(CMDIChildWnd* child) {
  if (!child || std::find(order_.begin(), order_.end(), child) == order_.end()) return;
  CMDIChildWnd* old = MDIGetActive();
  if (old == child && GetActiveView() == child) return;
  order_.erase(std::remove(order_.begin(), order_.end(), child), order_.end());
  order_.insert(order_.begin(), child);
  if (HostWindow* s = child->GetHostWindow(); s && s->widget) s->widget->raise();
  SetActiveView(child);
  HWND oldHandle = old && old != child ? old->GetSafeHwnd() : nullptr;
  if (oldHandle) ::SendMessage(oldHandle, WM_MDIACTIVATE, WPARAM(oldHandle), LPARAM(child->GetSafeHwnd()));
  ::SendMessage(child->GetSafeHwnd(), WM_MDIACTIVATE, WPARAM(oldHandle), LPARAM(child->GetSafeHwnd()));
  if (old != child) RepaintCaption(old);
  RepaintCaption(child);
  if (tabs_) tabs_->Invalidate();
}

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
  for (CMDIChildWnd* child : order_) list.push_back(child->GetWindowText());
  return list;
}

void CMDIFrameWnd::MDICascade() {
  RECT area;
  client_->GetClientRect(&area);
  int32_t step = kCaptionHeight + 4, k = 0;
  for (auto it = order_.rbegin(); it != order_.rend(); ++it, ++k) {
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
  if (order_.empty()) {
    SetActiveView(nullptr);
  } else {
    CMDIChildWnd* next = order_.front();
    SetActiveView(nullptr);
    MDIActivate(next);
  }
}

// MDI child -------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CMDIChildWnd, CFrameWnd)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

BOOL CMDIChildWnd::Create(const char* caption, CMDIFrameWnd* frame, HACCEL accelerators, const RECT* rect) {
  if (!frame || !frame->GetMDIClient() || IsCreated()) return 0;
  frame_ = frame;
  RECT place{0, 0, 300, 200};
  if (rect) {
    place = *rect;
  } else {
    int32_t k = int32_t(frame->GetChildren().size());
    place = RECT{k * 22, k * 22, k * 22 + 300, k * 22 + 200};
  }
  if (accelerators) SetAccelerators(accelerators);
  UINT id = kFirstChildId + UINT(frame->GetChildren().size());
  if (!CWnd::Create(nullptr, caption, WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, place, frame->GetMDIClient(), id))
    return 0;
  auto caption_bar = std::make_unique<CChildCaption>();
  caption_bar->SetOwnerFrame(this);
  if (!caption_bar->Create(nullptr, "Caption", WS_CHILD | WS_VISIBLE, RECT{0, 0, 10, kCaptionHeight}, this, 0xE810))
    return 0;
  AddControlBar(caption_bar.get());
  caption_ = std::move(caption_bar);
  frame->ChildCreated(this);
  return 1;
}

void CMDIChildWnd::MDIActivate() {
  if (frame_) frame_->MDIActivate(this);
}

void CMDIChildWnd::MDIMaximize() { ShowWindow(SW_MAXIMIZE); }
void CMDIChildWnd::MDIRestore() { ShowWindow(SW_RESTORE); }

BOOL CMDIChildWnd::PreTranslateMessage(MSG* message) {
  // A click anywhere in an inactive child activates it first.
  if (frame_ && (message->message == WM_LBUTTONDOWN || message->message == WM_RBUTTONDOWN ||
                 message->message == WM_MBUTTONDOWN) &&
      frame_->MDIGetActive() != this)
    frame_->MDIActivate(this);
  return CFrameWnd::PreTranslateMessage(message);
}

void CMDIChildWnd::OnDestroy() {
  if (frame_) frame_->ChildDestroyed(this);
  frame_ = nullptr;
}
