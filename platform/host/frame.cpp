/*
 * Implements frame windows with their docked control bars, the menu bar, and saving and restoring
 * of window placement. The frame keeps non-owning lists of bars and panes while each bar points
 * back at its frame, and each side clears the other when it goes: a bar's destructor calls
 * ForgetBar, and the frame's destructor clears its bars' owners. RecalcLayout reruns whenever
 * bars, the client window or the size change. It carves the client rectangle side by side (menu
 * bar, status bar, other bars, docking panes, then bars hugging the client) and gives what remains
 * to the client window. Placement is stored as a fixed 24-byte record that is range-checked on
 * reading.
 */
#include "platform/host/frame.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

#include "platform/core/profile.h"
#include "platform/core/string_table.h"
#include "platform/host/docking.h"
#include "platform/host/host_window.h"
#include "platform/host/message_box.h"
#include "platform/host/printing.h"
#include "platform/host/status_bar.h"

namespace {

constexpr COLORREF kBarFace = RGB(236, 233, 226);

bool HasSide(uint32_t side, uint32_t mask) { return (side & mask) != 0; }

// A 32-bit little-endian field list, read back only whole.
void PutInt(std::string& out, int32_t v) {
  // Bytes go out low first whatever the host's byte order. For example, 1 becomes 01 00 00 00 and
  // -1 becomes four FF bytes.
  uint32_t u = static_cast<uint32_t>(v);
  for (int k = 0; k < 4; ++k) out += char((u >> (8 * k)) & 0xFF);
}
int32_t GetInt(const std::string& in, size_t at) {
  uint32_t u = 0;
  // Four bytes must exist at `at`; ParseWindowPlacement checks the length before any read.
  for (int k = 0; k < 4; ++k) u |= uint32_t(static_cast<uint8_t>(in[at + size_t(k)])) << (8 * k);
  return static_cast<int32_t>(u);
}

}  // namespace

// Control bars ---------------------------------------------------------------

CControlBar::~CControlBar() {
  // Lets the frame drop the bar from its lists and lay out again, so no stale pointer stays in
  // them.
  if (owner_) owner_->ForgetBar(this);
}

// Here any created, visible bar counts as docked; derived bars can answer otherwise.
bool CControlBar::IsDocked() const { return IsCreated() && (GetStyle() & WS_VISIBLE); }

CFrameWnd* CControlBar::GetOwnerFrame() const {
  if (owner_) return owner_;
  // With no owner set, the nearest ancestor that is a CFrameWnd answers.
  for (HWND w = ::GetParent(GetSafeHwnd()); w; w = ::GetParent(w))
    if (auto* f = dynamic_cast<CFrameWnd*>(CWnd::FromHandle(w))) return f;
  return nullptr;
}

// Menu bar -------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CMenuBar, CControlBar)
  ON_WM_PAINT()
  ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

CMenuBar::CMenuBar() {
  side_ = CBRS_ALIGN_TOP;
  thickness_ = 20;
}

BOOL CMenuBar::Create(CFrameWnd* frame, CMenu* menu) {
  menu_ = menu;
  owner_ = frame;
  SetBackgroundColor(kBarFace);
  // Created 100 pixels wide and one thickness high; the frame's layout gives it its real size.
  return CWnd::Create(nullptr, "Menu bar", WS_CHILD | WS_VISIBLE, RECT{0, 0, 100, thickness_}, frame, 0xE81E);
}

void CMenuBar::SetMenu(CMenu* menu) {
  menu_ = menu;
  Invalidate();
}

RECT CMenuBar::GetItemRect(int32_t position) const {
  // No menu, an uncreated bar or an out-of-range position gives an empty rectangle.
  if (!menu_ || position < 0 || position >= menu_->GetMenuItemCount() || !IsCreated()) return RECT{0, 0, 0, 0};
  // A borrowed DC measures with the same stock font that painting uses, so hit-testing and drawing
  // agree; it is released before returning.
  HDC dc = ::GetDC(GetSafeHwnd());
  SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  int32_t x = 2;
  RECT r{0, 0, 0, 0};
  // Titles run left to right from x 2, each its text width plus 14, so every earlier title is
  // measured. With titles 30 and 40 wide, position 1 spans 46 to 100.
  for (int32_t k = 0; k <= position; ++k) {
    const std::string& text = menu_->Items()[size_t(k)].text;
    RECT measure{0, 0, 0, 0};
    DrawText(dc, text.c_str(), int32_t(text.size()), &measure, DT_SINGLELINE | DT_CALCRECT);
    int32_t width = measure.right - measure.left + 14;
    r = RECT{x, 0, x + width, thickness_};
    x += width;
  }
  ::ReleaseDC(GetSafeHwnd(), dc);
  return r;
}

void CMenuBar::OnPaint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(GetSafeHwnd(), &ps);
  RECT all;
  GetClientRect(&all);
  // The brush is made and deleted on each paint, so no GDI object outlives the call.
  HBRUSH face = CreateSolidBrush(kBarFace);
  FillRect(dc, &all, face);
  DeleteObject(face);
  if (menu_) {
    SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    for (int32_t k = 0; k < menu_->GetMenuItemCount(); ++k) {
      RECT r = GetItemRect(k);
      const CMenu::Item& item = menu_->Items()[size_t(k)];
      // Grayed or disabled items draw in gray.
      SetTextColor(dc, item.flags & (MF_GRAYED | MF_DISABLED) ? RGB(150, 150, 150) : RGB(0, 0, 0));
      DrawText(dc, item.text.c_str(), int32_t(item.text.size()), &r, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    }
  }
  EndPaint(GetSafeHwnd(), &ps);
}

void CMenuBar::OpenPopup(int32_t position) {
  if (!menu_) return;
  CMenu* popup = menu_->GetSubMenu(position);
  CFrameWnd* frame = GetOwnerFrame();
  if (!popup || !frame) return;
  RECT r = GetItemRect(position);
  // The pop-up opens under the title's left edge, converted to screen coordinates, and its
  // commands go to the owner frame.
  POINT at{r.left, r.bottom};
  ClientToScreen(&at);
  popup->TrackPopupMenu(TPM_LEFTALIGN, at.x, at.y, frame);
}

void CMenuBar::OnLButtonDown(UINT, POINT point) {
  if (!menu_) return;
  for (int32_t k = 0; k < menu_->GetMenuItemCount(); ++k) {
    RECT r = GetItemRect(k);
    // The first title containing the point opens; clicks beside the titles do nothing.
    if (PointInRect(r, point)) {
      OpenPopup(k);
      return;
    }
  }
}

// Frame ----------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_WM_CLOSE()
  ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateMessage)
  ON_MESSAGE(WM_SETMESSAGESTRING, OnSetMessageString)
  ON_MESSAGE(WM_ACTIVATE, OnActivate)
  ON_MESSAGE(WM_MENUSELECT, OnMenuSelect)
  ON_MESSAGE(WM_EXITMENULOOP, OnExitMenuLoop)
END_MESSAGE_MAP()

CFrameWnd::CFrameWnd() = default;
CFrameWnd::~CFrameWnd() {
  // Bars that outlive the frame must not reach back into it.
  for (CControlBar* bar : bars_) bar->SetOwnerFrame(nullptr);
  bars_.clear();
  // Client, panes and status bar are not owned, so only the pointers are dropped.
  client_ = nullptr;
  panes_.clear();
  statusBar_ = nullptr;
}

void CFrameWnd::ForgetBar(CControlBar* bar) {
  bars_.erase(std::remove(bars_.begin(), bars_.end(), bar), bars_.end());
  // The bar is also taken out of panes_ and statusBar_, so a pane or status bar destroyed before
  // the frame is not left listed.
  panes_.erase(std::remove(panes_.begin(), panes_.end(), bar), panes_.end());
  if (statusBar_ == bar) statusBar_ = nullptr;
  // RecalcLayout returns at once while inLayout_ is set, so the layout is skipped during one; this
  // guards a bar destroyed mid-layout.
  if (!inLayout_) RecalcLayout();
}

BOOL CFrameWnd::LoadFrame(UINT resourceId, uint32_t style, CWnd* parent, const char* title, const RECT& rect) {
  // The menu loads only when a menu resource with that id exists; the id is kept for ResetMenu.
  if (resourceId && FindMenuResource(resourceId)) {
    menu_ = std::make_unique<CMenu>();
    menu_->LoadMenu(resourceId);
    menuResource_ = resourceId;
  }
  if (resourceId)
    if (HACCEL table = LoadAccelerators(resourceId)) SetAccelerators(table);
  // Create comes after menu_ is set, so OnCreate can build the menu bar from it.
  return Create(nullptr, title, style, rect, parent, 0);
}

BOOL CFrameWnd::ResetMenu() {
  // Only a frame loaded with a menu resource can be reset; a failed reload keeps the current menu.
  if (!menuResource_ || !menu_) return 0;
  auto fresh = std::make_unique<CMenu>();
  if (!fresh->LoadMenu(menuResource_)) return 0;
  // The bar shows the new menu before the old one goes.
  if (menuBar_) menuBar_->SetMenu(fresh.get());
  // The old menu is freed only after the bar already points at the new one.
  menu_ = std::move(fresh);
  OnMenuReset();
  if (menuBar_) menuBar_->Invalidate();
  return 1;
}

int32_t CFrameWnd::OnCreate(CREATESTRUCT*) {
  // The menu bar is built only when a menu was loaded; if it cannot be created, -1 fails the
  // frame's creation.
  if (menu_) {
    menuBar_ = std::make_unique<CMenuBar>();
    if (!menuBar_->Create(this, menu_.get())) return -1;
    AddControlBar(menuBar_.get());
  }
  return 0;
}

void CFrameWnd::OnSize(UINT, int32_t, int32_t) { RecalcLayout(); }

void CFrameWnd::OnClose() {
  // What is being printed stays until the job ends.
  if (IsWindowBeingPrinted(GetSafeHwnd())) {
    MessageBeep(0);
    return;
  }
  DestroyWindow();
}

void CFrameWnd::AddControlBar(CControlBar* bar) {
  // Null or already-added bars are ignored, so each bar is placed once per layout.
  if (!bar || std::find(bars_.begin(), bars_.end(), bar) != bars_.end()) return;
  bars_.push_back(bar);
  RecalcLayout();
}

void CFrameWnd::AdoptControlBar(std::unique_ptr<CControlBar> bar) {
  // Adopting gives ownership only; a bar is laid out once AddControlBar lists it too.
  if (bar) adopted_.push_back(std::move(bar));
}

bool CFrameWnd::DestroyAdoptedBar(CControlBar* bar) {
  auto it = std::find_if(adopted_.begin(), adopted_.end(), [bar](const auto& owned) { return owned.get() == bar; });
  if (it == adopted_.end()) return false;
  // The bar leaves adopted_ before it is destroyed, so its destructor's ForgetBar and relayout see
  // a consistent list.
  std::unique_ptr<CControlBar> going = std::move(*it);
  adopted_.erase(it);
  going.reset();  // leaves the layout as it goes
  return true;
}

bool CFrameWnd::IsAdoptedBar(const CControlBar* bar) const {
  return std::any_of(adopted_.begin(), adopted_.end(), [bar](const auto& owned) { return owned.get() == bar; });
}

void CFrameWnd::RemoveControlBar(CControlBar* bar) {
  // Unlike ForgetBar, this leaves panes_ and statusBar_ as they are.
  bars_.erase(std::remove(bars_.begin(), bars_.end(), bar), bars_.end());
  RecalcLayout();
}

void CFrameWnd::SetClientWindow(CWnd* client) {
  client_ = client;
  RecalcLayout();
}

RECT CFrameWnd::RecalcLayout() {
  RECT free{0, 0, 0, 0};
  // Before creation, or while a layout is already running, the answer is an empty rectangle and
  // nothing moves.
  if (!IsCreated() || inLayout_) return free;
  inLayout_ = true;
  GetClientRect(&free);
  // Insets by the border, and max keeps the rectangle from inverting. A 10-wide client with border
  // 6 gets left 6 and right max(6, 4) = 6.
  if (int32_t border = GetBorderWidth(); border > 0) {
    free.left += border;
    free.top += border;
    free.right = std::max(free.left, free.right - border);
    free.bottom = std::max(free.top, free.bottom - border);
  }
  // The menu bar first, then the other bars in the order added; the status
  // bar takes the bottom before anything else docks there. A bar docked in
  // another's row goes after the bars already in it.
  rows_.clear();
  // A row opened this pass: its leader, side and full rectangle, plus where the next follower
  // starts.
  struct OpenRow {
    HWND leader;
    uint32_t side;
    RECT rect;
    int32_t next;  // where the next bar of the row starts along the side
  };
  std::vector<OpenRow> open;
  auto place = [&](CControlBar* bar) {
    if (!bar->IsCreated() || !bar->IsDocked()) return;
    uint32_t side = bar->GetDockSide();
    bool across = side == CBRS_ALIGN_LEFT || side == CBRS_ALIGN_RIGHT;
    // A bar joins a row only if its leader was placed earlier in this pass on the same side;
    // otherwise it opens its own row.
    auto row = std::find_if(open.begin(), open.end(), [&](const OpenRow& o) {
      return bar->GetRowLeader() && o.leader == bar->GetRowLeader() && o.side == side;
    });
    if (row != open.end()) {
      int32_t length = bar->GetLength();
      RECT r = row->rect;
      if (across) {
        // On left and right sides, followers stack downward. In a row 0 to 200 with next 80,
        // length 50 places the bar 80 to 130 and next becomes 130. Length 0 takes the rest of the
        // row.
        r.top = row->next;
        r.bottom = length > 0 ? std::min(row->rect.bottom, r.top + length) : row->rect.bottom;
        row->next = r.bottom;
      } else {
        r.left = row->next;
        r.right = length > 0 ? std::min(row->rect.right, r.left + length) : row->rect.right;
        row->next = r.right;
      }
      bar->MoveWindow(r.left, r.top, std::max<int32_t>(0, r.right - r.left), std::max<int32_t>(0, r.bottom - r.top));
      rows_.push_back(DockRow{bar->GetSafeHwnd(), row->leader, row->rect});
      return;
    }
    // A new row cuts its thickness off that side of the free rectangle, clamped so free never
    // inverts. Top and any unknown side cut from the top.
    int32_t t = bar->GetThickness();
    RECT r = free;
    switch (side) {
      case CBRS_ALIGN_LEFT: r.right = std::min(free.right, free.left + t); free.left = r.right; break;
      case CBRS_ALIGN_RIGHT: r.left = std::max(free.left, free.right - t); free.right = r.left; break;
      case CBRS_ALIGN_BOTTOM: r.top = std::max(free.top, free.bottom - t); free.bottom = r.top; break;
      default: r.bottom = std::min(free.bottom, free.top + t); free.top = r.bottom; break;
    }
    RECT own = r;
    // A leader that others name keeps only its natural length, so its followers fit after it;
    // otherwise it spans the whole side.
    bool shared = std::any_of(bars_.begin(), bars_.end(), [&](CControlBar* other) {
      return other != bar && other->GetRowLeader() == bar->GetSafeHwnd();
    });
    int32_t length = bar->GetLength();
    if (shared && length > 0) {
      if (across) own.bottom = std::min(r.bottom, r.top + length);
      else own.right = std::min(r.right, r.left + length);
    }
    bar->MoveWindow(own.left, own.top, own.right - own.left, own.bottom - own.top);
    // next starts at the leader's own end, where its first follower goes.
    open.push_back(OpenRow{bar->GetSafeHwnd(), side, r, across ? own.bottom : own.right});
    rows_.push_back(DockRow{bar->GetSafeHwnd(), bar->GetSafeHwnd(), r});
  };
  // Placement order decides nesting: earlier bars sit further out on their side.
  if (menuBar_) place(menuBar_.get());
  if (statusBar_) place(statusBar_);
  for (CControlBar* bar : bars_)
    if (bar != menuBar_.get() && bar != statusBar_ && !dynamic_cast<CDockablePane*>(bar) && !bar->HugsClient())
      place(bar);
  for (CControlBar* bar : bars_)
    if (dynamic_cast<CDockablePane*>(bar)) place(bar);
  for (CControlBar* bar : bars_)
    if (bar->HugsClient()) place(bar);
  // The client window gets whatever is left, clamped at zero size.
  if (client_ && client_->IsCreated())
    client_->MoveWindow(free.left, free.top, std::max<int32_t>(0, free.right - free.left),
                        std::max<int32_t>(0, free.bottom - free.top));
  inLayout_ = false;
  return free;
}

HWND CFrameWnd::GetDockRow(const CControlBar* bar, RECT* rect) const {
  if (!bar || !bar->IsCreated() || !bar->IsDocked()) return nullptr;
  // Only rows recorded by the last layout are searched; a bar shown since then is not found until
  // the next layout.
  for (const DockRow& row : rows_)
    if (row.bar == bar->GetSafeHwnd()) {
      if (rect) *rect = row.rect;
      return row.leader;
    }
  return nullptr;
}

void CFrameWnd::SetMinimumSize(int32_t cx, int32_t cy) {
  // Negative sizes clamp to 0; the widget's minimum is applied only to a top-level frame.
  minimum_ = SIZE{std::max(0, cx), std::max(0, cy)};
  if (HostWindow* s = GetHostWindow(); s && s->widget && !::GetParent(GetSafeHwnd()))
    s->widget->setMinimumSize(minimum_.cx, minimum_.cy);
  RECT r;
  GetWindowRect(&r);
  // GetWindowRect is in screen coordinates, so a child frame's corner is converted to its parent's
  // client coordinates. It then grows in place to the minimum.
  if (IsCreated() && (r.right - r.left < minimum_.cx || r.bottom - r.top < minimum_.cy)) {
    POINT p{r.left, r.top};
    if (HWND parent = ::GetParent(GetSafeHwnd())) ::ScreenToClient(parent, &p);
    MoveWindow(p.x, p.y, std::max(r.right - r.left, minimum_.cx), std::max(r.bottom - r.top, minimum_.cy));
  }
}

void CFrameWnd::SetMessageText(const char* text) {
  if (statusBar_) statusBar_->SetPaneText(0, text ? text : "");
}

void CFrameWnd::SetMessageText(UINT stringId) {
  std::string_view text = GetStringText(stringId);
  // The prompt is the part before the tooltip.
  size_t cut = text.find('\n');
  SetMessageText(std::string(text.substr(0, cut)).c_str());
}

LRESULT CFrameWnd::OnIdleUpdateMessage(WPARAM, LPARAM) {
  OnIdleUpdateCmdUI();
  return 0;
}

void CFrameWnd::OnIdleUpdateCmdUI() {
  // A top-level frame's menus; the bars update themselves on the same pass.
  if (menu_ && !::GetParent(GetSafeHwnd())) {
    UpdateMenuItems(*menu_, this, true);
    if (menuBar_) menuBar_->Invalidate();
  }
}

LRESULT CFrameWnd::OnSetMessageString(WPARAM wparam, LPARAM lparam) {
  // A non-zero wparam is a string id; otherwise lparam is the text, and null shows as empty.
  if (wparam) SetMessageText(UINT(wparam));
  else SetMessageText(reinterpret_cast<const char*>(lparam));
  return 0;
}

LRESULT CFrameWnd::OnActivate(WPARAM wparam, LPARAM) {
  if (LOWORD(wparam) != WA_INACTIVE) {
    CWnd* view = GetActiveView();
    // The innermost active view of the route (an MDI child's own view).
    while (view && view->GetActiveView() && view->GetActiveView() != view) view = view->GetActiveView();
    if (view && view->IsCreated()) view->SetFocus();
  }
  return 0;
}

BOOL SetOwnerWindow(CWnd* window, CWnd* owner) {
  // Only created top-level windows can take an owner.
  if (!window || !window->IsCreated() || ::GetParent(window->GetSafeHwnd())) return 0;
  if (!SetWindowOwner(window->GetSafeHwnd(), owner ? owner->GetSafeHwnd() : nullptr)) return 0;
  HostWindow* s = window->GetHostWindow();
  HWND root = owner ? GetAncestor(owner->GetSafeHwnd(), GA_ROOT) : nullptr;
  HostWindow* o = root ? GetHostState(root) : nullptr;
  if (s && s->widget) {
    bool visible = s->widget->isVisible();
    // A tool window of its owner's stays above it.
    s->widget->setParent(o && o->widget ? o->widget.data() : nullptr, o ? Qt::Tool : Qt::Window);
    s->widget->setGeometry(s->x, s->y, s->cx, s->cy);
    if (visible) s->widget->show();
  }
  return 1;
}

LRESULT CFrameWnd::OnMenuSelect(WPARAM wparam, LPARAM) {
  UINT id = LOWORD(wparam);
  // An id of 0 leaves the status text as it was.
  if (id) SetMessageText(id);
  return 0;
}

LRESULT CFrameWnd::OnExitMenuLoop(WPARAM, LPARAM) {
  // Leaving the menu puts the idle text back.
  SetMessageText(AFX_IDS_IDLEMESSAGE);
  return 0;
}

// Placement --------------------------------------------------------------------

std::string FormatWindowPlacement(const WINDOW_PLACEMENT_STATE& state) {
  std::string bytes;
  // Version 1 comes first; every record is six fields, 24 bytes.
  PutInt(bytes, 1);
  PutInt(bytes, state.show);
  PutInt(bytes, state.x);
  PutInt(bytes, state.y);
  PutInt(bytes, state.cx);
  PutInt(bytes, state.cy);
  return bytes;
}

bool ParseWindowPlacement(const std::string& bytes, WINDOW_PLACEMENT_STATE& out) {
  // Anything but exactly 24 bytes led by version 1 is refused before other fields are read.
  if (bytes.size() != 24 || GetInt(bytes, 0) != 1) return false;
  WINDOW_PLACEMENT_STATE s;
  s.show = GetInt(bytes, 4);
  s.x = GetInt(bytes, 8);
  s.y = GetInt(bytes, 12);
  s.cx = GetInt(bytes, 16);
  s.cy = GetInt(bytes, 20);
  // Sizes must be 1 to 32767 and positions -32768 to 32767; cx 0 or x 40000 refuses the record.
  if (s.cx <= 0 || s.cy <= 0 || s.cx > 32767 || s.cy > 32767 || s.x < -32768 || s.x > 32767 || s.y < -32768 ||
      s.y > 32767)
    return false;
  if (s.show != SW_SHOWNORMAL && s.show != SW_SHOWMAXIMIZED && s.show != SW_SHOWMINIMIZED) return false;
  out = s;
  return true;
}

void CFrameWnd::SaveWindowPlacement(Profile& profile, const char* section, const char* name) const {
  HostWindow* h = GetHostWindow();
  if (!h) return;
  // A maximized or minimized window saves its normal rectangle, so a restore gives back the size
  // it returns to.
  bool zoomed = IsZoomed(GetSafeHwnd()), iconic = IsIconic(GetSafeHwnd());
  bool normal = !zoomed && !iconic;
  WINDOW_PLACEMENT_STATE s;
  s.show = zoomed ? SW_SHOWMAXIMIZED : iconic ? SW_SHOWMINIMIZED : SW_SHOWNORMAL;
  s.x = normal ? h->x : h->normalX;
  s.y = normal ? h->y : h->normalY;
  s.cx = normal ? h->cx : h->normalCx;
  s.cy = normal ? h->cy : h->normalCy;
  profile.WriteBinary(section, name, FormatWindowPlacement(s));
}

bool CFrameWnd::RestoreWindowPlacement(const Profile& profile, const char* section, const char* name) {
  std::string bytes;
  WINDOW_PLACEMENT_STATE s;
  if (!profile.ReadBinary(section, name, bytes) || !ParseWindowPlacement(bytes, s)) return false;
  // A place off every monitor (one unplugged since) comes back on the
  // nearest work area.
  if (!::GetParent(GetSafeHwnd())) {
    // The area is picked by the rectangle's center; the size is shrunk to fit first, so the clamp
    // bounds stay ordered. With area 0 to 1920, x 1800 and cx 400, x becomes 1520.
    RECT area = GetMonitorWorkArea(POINT{s.x + s.cx / 2, s.y + s.cy / 2});
    s.cx = std::min(s.cx, area.right - area.left);
    s.cy = std::min(s.cy, area.bottom - area.top);
    s.x = std::clamp(s.x, area.left, area.right - s.cx);
    s.y = std::clamp(s.y, area.top, area.bottom - s.cy);
  }
  // Restoring first makes MoveWindow set the normal rectangle; a saved maximized state is then
  // reapplied, while a minimized one comes back normal.
  if (IsZoomed(GetSafeHwnd()) || IsIconic(GetSafeHwnd())) ShowWindow(SW_RESTORE);
  MoveWindow(s.x, s.y, s.cx, s.cy);
  if (s.show == SW_SHOWMAXIMIZED) ShowWindow(SW_SHOWMAXIMIZED);
  return true;
}

std::vector<RECT> GetMonitorWorkAreas() {
  std::vector<RECT> areas;
  for (QScreen* screen : QGuiApplication::screens()) {
    QRect a = screen->availableGeometry();
    areas.push_back(RECT{a.left(), a.top(), a.left() + a.width(), a.top() + a.height()});
  }
  // With no screens, one 1024 by 768 area at the origin is answered, so callers always get at
  // least one rectangle.
  if (areas.empty()) areas.push_back(RECT{0, 0, 1024, 768});
  return areas;
}

RECT GetMonitorWorkArea(POINT point) {
  std::vector<RECT> areas = GetMonitorWorkAreas();
  // The area holding the point, else the nearest one.
  int64_t best = -1;
  RECT chosen = areas.front();
  for (const RECT& a : areas) {
    // Distance to the nearest inside pixel, 0 when inside; right and bottom are exclusive, hence
    // the +1. For x 2000 against right 1920, dx is 81.
    int64_t dx = point.x < a.left ? a.left - point.x : point.x >= a.right ? point.x - a.right + 1 : 0;
    int64_t dy = point.y < a.top ? a.top - point.y : point.y >= a.bottom ? point.y - a.bottom + 1 : 0;
    int64_t d = dx * dx + dy * dy;
    // Squared distances are compared in 64 bits; on a tie the earlier screen stays chosen.
    if (best < 0 || d < best) {
      best = d;
      chosen = a;
    }
  }
  return chosen;
}
