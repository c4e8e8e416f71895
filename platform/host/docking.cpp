/*
 * Keeps dockable panes and the mini frames that carry them while they float, and saves where they
 * are in a profile. A pane registers with its frame in Create, docks to one of the four sides
 * through DockToFrame, or floats through FloatPane, which moves it under a CMiniFrameWnd that the
 * pane owns; each of these changes ends in the frame's RecalcLayout. The mini frame draws its own
 * caption, close box and border, and it moves or sizes itself with the pointer captured, sending
 * each proposed rectangle through WM_MOVING or WM_GETMINMAXINFO. Pane state travels as nine 32-bit
 * fields through FormatPaneState and ParsePaneState. The frame saves, loads or deletes one profile
 * value for each pane and for each toolbar with a positive id.
 */
#include "platform/host/docking.h"

#include <algorithm>
#include <string>

#include "platform/core/profile.h"
#include "platform/host/host_window.h"
#include "platform/host/stored_fields.h"
#include "platform/host/toolbar.h"

#include <QWidget>

namespace {

constexpr int32_t kStateVersion = 1;
// The fields are version, side, floating, visible, thickness and the four rectangle edges, so a
// saved state is exactly 9 × 4 = 36 bytes.
constexpr size_t kStateFields = 9;
constexpr COLORREF kPaneFace = RGB(250, 250, 247);

// The int's bits are stored as a uint32 and GetInt casts them back, so a negative coordinate such
// as -5 reads back as -5.
void PutInt(std::string& out, int32_t v) { PutU32(out, static_cast<uint32_t>(v)); }
// Field `field` of a state whose length was checked.
int32_t GetInt(const std::string& in, size_t field) {
  // Field n starts at byte n*4, so field 8 (the rectangle's bottom) is bytes 32 to 35.
  size_t at = field * 4;
  uint32_t u = 0;
  GetU32(in, at, &u);
  return static_cast<int32_t>(u);
}

// Only exactly one of the four alignments counts as a side; zero or a combination of flags is
// rejected by both parsing and docking.
bool IsSide(uint32_t side) {
  return side == CBRS_ALIGN_LEFT || side == CBRS_ALIGN_TOP || side == CBRS_ALIGN_RIGHT || side == CBRS_ALIGN_BOTTOM;
}

// Each pane and each toolbar gets its own profile value, named by its id (pane 7 gives "Pane-7"),
// so two panes with the same id would share one value.
std::string PaneValueName(UINT id) { return "Pane-" + std::to_string(id); }
std::string ToolBarValueName(int32_t id) { return "Toolbar-" + std::to_string(id); }

}  // namespace

// Fails for a window that was not created or for a parent that was not created; a null parent
// makes the window top-level.
BOOL ReparentWindow(CWnd* window, CWnd* parent, POINT place) {
  if (!window || !window->IsCreated() || (parent && !parent->IsCreated())) return 0;
  HostWindow* s = window->GetHostWindow();
  HWND h = window->GetSafeHwnd();
  // Visibility is read before the reparenting, because Qt's setParent hides a widget and it has to
  // be shown again afterwards.
  bool visible = (window->GetStyle() & WS_VISIBLE) != 0;
  ::SetParent(h, parent ? parent->GetSafeHwnd() : nullptr);
  // Under a parent the window takes the child style; as a top-level window it only loses WS_CHILD,
  // and WS_POPUP is not added back.
  if (parent) window->ModifyStyle(WS_POPUP, WS_CHILD);
  else window->ModifyStyle(WS_CHILD, 0);
  // Only the place changes while cx and cy stay, so the size is kept and x, y are now in the new
  // parent's coordinates.
  s->x = place.x;
  s->y = place.y;
  if (s->widget) {
    // The Qt widget follows the new parent as well: the parent's host widget, or none for a
    // top-level window.
    s->widget->setParent(parent ? parent->GetHostWindow()->widget.data() : nullptr);
    s->widget->setGeometry(s->x, s->y, s->cx, s->cy);
    if (visible) s->widget->show();
  }
  return 1;
}

// Docking pane -------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDockablePane, CControlBar)
  ON_WM_PAINT()
  ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdate)
END_MESSAGE_MAP()

CDockablePane::CDockablePane() { thickness_ = 150; }

CDockablePane::~CDockablePane() {
  // The pane unregisters from the frame first, so the frame's pane and bar lists keep no pointer
  // to it.
  if (owner_) owner_->RemovePaneFromDockManager(this);
  owner_ = nullptr;
  // The pane goes before the mini frame that carries it.
  if (floating_) {
    DestroyWindow();
    floating_.reset();
  }
}

BOOL CDockablePane::Create(const char* title, CFrameWnd* frame, UINT id, uint32_t side, int32_t thickness) {
  // A null frame or a side that is not one of the four is rejected; thickness is at least 1, so 0
  // or -20 becomes 1.
  if (!frame || !IsSide(side)) return 0;
  owner_ = frame;
  id_ = id;
  side_ = side;
  thickness_ = std::max(1, thickness);
  SetBackgroundColor(kPaneFace);
  if (!CWnd::Create(nullptr, title, WS_CHILD | WS_VISIBLE, RECT{0, 0, thickness_, thickness_}, frame, id)) return 0;
  // The pane registers with the frame only once its window exists, so a failed create leaves the
  // frame's pane list unchanged.
  frame->AddPane(this);
  return 1;
}

// A hidden pane is not docked, even though it still has a side.
bool CDockablePane::IsDocked() const { return IsCreated() && visible_ && !floating_; }

BOOL CDockablePane::DockToFrame(uint32_t side) {
  // The frame must allow the side: when GetDockingSides() gives left|right, docking to the top
  // fails and the pane stays where it was.
  if (!owner_ || !IsSide(side) || (owner_->GetDockingSides() & side) == 0) return 0;
  if (floating_) {
    RECT r;
    floating_->GetWindowRect(&r);
    // Remembers where the pane floated, so a later FloatPane reuses that size.
    floatRect_ = r;
    // The pane leaves the mini frame before that frame is destroyed, so it is no longer the mini
    // frame's child when that window goes.
    ReparentWindow(this, owner_, POINT{0, 0});
    floating_->DestroyWindow();
    floating_.reset();
  }
  side_ = side;
  owner_->RecalcLayout();
  return 1;
}

BOOL CDockablePane::FloatPane(POINT screen) {
  if (!owner_ || !IsCreated()) return 0;
  // The size comes from the last floating rectangle with at least 40×40: a stored rect of
  // {10,10,30,500} gives 40×490.
  int32_t cx = std::max<int32_t>(40, floatRect_.right - floatRect_.left);
  int32_t cy = std::max<int32_t>(40, floatRect_.bottom - floatRect_.top);
  floatRect_ = RECT{screen.x, screen.y, screen.x + cx, screen.y + cy};
  // Already floating: only the mini frame moves, with no new frame and no layout pass.
  if (floating_) {
    floating_->MoveWindow(screen.x, screen.y, cx, cy);
    return 1;
  }
  // The mini frame is made with this pane as its bar, so its close and caption handling reaches
  // the pane.
  auto mini = std::make_unique<CMiniFrameWnd>(this);
  std::string title = GetWindowText();
  // On a failed create the pane stays docked, but floatRect_ already holds the new place.
  if (!mini->Create(nullptr, title.c_str(), WS_POPUP | (visible_ ? WS_VISIBLE : 0), floatRect_, nullptr, 0)) return 0;
  floating_ = std::move(mini);
  SetOwnerWindow(floating_.get(), owner_);
  ReparentWindow(this, floating_.get(), POINT{0, 0});
  // The pane sits at 0,0 in the mini frame; the mini frame's OnSize places it below the caption
  // whenever the frame's size changes.
  MoveWindow(0, 0, cx, cy);
  // The frame is laid out again because the pane no longer counts as docked.
  owner_->RecalcLayout();
  return 1;
}

void CDockablePane::ShowPane(bool show, bool delay, bool activate) {
  // With delay only the request is stored, and a later call replaces an earlier one, so show then
  // hide leaves -1; OnIdleUpdate applies it.
  if (delay) {
    pendingShow_ = show ? 1 : -1;
    return;
  }
  // A direct call clears any pending request, so it wins over an earlier delayed one.
  pendingShow_ = 0;
  visible_ = show;
  // A floating pane also shows or hides its mini frame and activates it only when asked; the pane
  // itself is shown without activation.
  if (floating_) floating_->ShowWindow(show ? (activate ? SW_SHOW : SW_SHOWNA) : SW_HIDE);
  ShowWindow(show ? SW_SHOWNA : SW_HIDE);
  if (show && activate) SetFocus();
  if (owner_) owner_->RecalcLayout();
}

LRESULT CDockablePane::OnIdleUpdate(WPARAM, LPARAM) {
  // Applies the delayed request without activating; ShowPane resets pendingShow_, so each request
  // is applied once.
  if (pendingShow_) ShowPane(pendingShow_ > 0, false, false);
  return 0;
}

// Fills the client area, then draws an 18-pixel caption strip, a one-pixel frame and the title,
// starting 4 pixels in from the left inside the strip.
void CDockablePane::OnPaint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(GetSafeHwnd(), &ps);
  RECT all;
  GetClientRect(&all);
  // Each brush is deleted right after FillRect or FrameRect, and none of them is selected into the
  // DC.
  HBRUSH face = CreateSolidBrush(kPaneFace);
  FillRect(dc, &all, face);
  DeleteObject(face);
  // A caption strip with the pane's title.
  RECT caption{0, 0, all.right, 18};
  HBRUSH strip = CreateSolidBrush(RGB(214, 220, 230));
  FillRect(dc, &caption, strip);
  DeleteObject(strip);
  HBRUSH edge = CreateSolidBrush(RGB(160, 160, 160));
  FrameRect(dc, &all, edge);
  DeleteObject(edge);
  SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  SetBkMode(dc, TRANSPARENT);
  std::string title = GetWindowText();
  caption.left += 4;
  DrawText(dc, title.c_str(), int32_t(title.size()), &caption, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  EndPaint(GetSafeHwnd(), &ps);
}

std::string FormatPaneState(const PANE_STATE& state) {
  std::string bytes;
  // The fields are written in the order ParsePaneState reads them, with the version first so that
  // a different version is refused.
  PutInt(bytes, kStateVersion);
  PutInt(bytes, int32_t(state.side));
  PutInt(bytes, state.floating ? 1 : 0);
  PutInt(bytes, state.visible ? 1 : 0);
  PutInt(bytes, state.thickness);
  PutInt(bytes, state.floatRect.left);
  PutInt(bytes, state.floatRect.top);
  PutInt(bytes, state.floatRect.right);
  PutInt(bytes, state.floatRect.bottom);
  return bytes;
}

bool ParsePaneState(const std::string& bytes, PANE_STATE& out) {
  // Anything other than exactly 36 bytes carrying version 1 is refused before any other field is
  // read, which keeps GetInt's offsets inside the string.
  if (bytes.size() != kStateFields * 4 || GetInt(bytes, 0) != kStateVersion) return false;
  uint32_t side = static_cast<uint32_t>(GetInt(bytes, 1));
  int32_t floating = GetInt(bytes, 2), visible = GetInt(bytes, 3), thickness = GetInt(bytes, 4);
  RECT f{GetInt(bytes, 5), GetInt(bytes, 6), GetInt(bytes, 7), GetInt(bytes, 8)};
  // Coordinates must fit the signed 16-bit range, -32768 to 32767.
  auto coordinate = [](int32_t v) { return v >= -32768 && v <= 32767; };
  // Flags must be exactly 0 or 1 and the rectangle must not be empty: {10,10,10,50} fails because
  // right <= left.
  if (!IsSide(side) || (floating != 0 && floating != 1) || (visible != 0 && visible != 1) || thickness < 1 ||
      thickness > 32767 || !coordinate(f.left) || !coordinate(f.top) || !coordinate(f.right) ||
      !coordinate(f.bottom) || f.right <= f.left || f.bottom <= f.top)
    return false;
  out.side = side;
  out.floating = floating == 1;
  out.visible = visible == 1;
  out.thickness = thickness;
  out.floatRect = f;
  return true;
}

std::string CDockablePane::SaveState() const {
  PANE_STATE state;
  state.side = side_;
  state.floating = floating_ != nullptr;
  state.visible = visible_;
  state.thickness = thickness_;
  state.floatRect = floatRect_;
  // A floating pane reports its mini frame's current window rectangle, so a place reached by
  // dragging is what gets saved.
  if (floating_) floating_->GetWindowRect(&state.floatRect);
  return FormatPaneState(state);
}

bool CDockablePane::LoadState(const std::string& bytes) {
  PANE_STATE state;
  // Bytes that fail the checks leave the pane exactly as it was.
  if (!ParsePaneState(bytes, state)) return false;
  Apply(state);
  return true;
}

void CDockablePane::Apply(const PANE_STATE& state) {
  thickness_ = state.thickness;
  if (state.floating) {
    floatRect_ = state.floatRect;
    // The floating place lands on a monitor's work area.
    RECT area = GetMonitorWorkArea(POINT{state.floatRect.left, state.floatRect.top});
    // The saved top-left is clamped into the work area of the monitor at that point, with 40
    // pixels of room: for an area of {0,0,1920,1040}, a saved left of 1900 becomes 1880.
    POINT at{std::clamp(state.floatRect.left, area.left, std::max(area.left, area.right - 40)),
             std::clamp(state.floatRect.top, area.top, std::max(area.top, area.bottom - 40))};
    // The saved side is kept while the pane floats.
    side_ = state.side;
    // FloatPane takes its size from floatRect_, set above, so the saved width and height come
    // back.
    FloatPane(at);
  } else {
    // If the frame refuses the side, the side is still recorded, and a floating pane stays
    // floating.
    if (!DockToFrame(state.side)) side_ = state.side;
    // Set after docking, because DockToFrame overwrites floatRect_ with the mini frame's rectangle
    // when the pane was floating.
    floatRect_ = state.floatRect;
  }
  // Visibility is applied last and at once, which also clears any delayed show.
  ShowPane(state.visible, false, false);
}

// Mini frame ---------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CMiniFrameWnd, CWnd)
  ON_WM_SIZE()
  ON_WM_CLOSE()
  ON_WM_PAINT()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_CAPTURECHANGED()
END_MESSAGE_MAP()

CDockablePane* CMiniFrameWnd::GetPane() const { return dynamic_cast<CDockablePane*>(bar_); }

BOOL CMiniFrameWnd::CreateMiniFrame(const char* title, uint32_t style, const RECT& rect, CWnd* owner) {
  const bool visible = (style & WS_VISIBLE) != 0;
  SetBackgroundColor(GetSysColor(COLOR_BTNFACE));
  // Created hidden, as a popup and never as a child, so the window flags below are set before it
  // first appears; WS_VISIBLE is honoured afterwards with SW_SHOWNA.
  if (!Create(nullptr, title, (style | WS_POPUP) & ~(WS_VISIBLE | WS_CHILD), rect, nullptr, 0)) return 0;
  if (owner) SetOwnerWindow(this, owner);
  // The frame draws its own caption and border: the desktop adds none.
  if (HostWindow* s = GetHostWindow(); s && s->widget) {
    s->widget->setWindowFlags(s->widget->windowFlags() | Qt::Tool | Qt::FramelessWindowHint);
    s->widget->setGeometry(s->x, s->y, s->cx, s->cy);
  }
  if (visible) ShowWindow(SW_SHOWNA);
  return 1;
}

// With a bar, the bar sets the caption height; without one it is kCaption.
int32_t CMiniFrameWnd::GetCaptionHeight() const { return bar_ ? bar_->GetFloatingCaptionHeight() : kCaption; }

// Only a frame without a bar and with WS_THICKFRAME has a border, kBorder wide.
int32_t CMiniFrameWnd::GetBorderWidth() const { return !bar_ && (GetStyle() & WS_THICKFRAME) ? kBorder : 0; }

// For a 200×100 client with border 3 and caption 17 this gives {3,17,197,97}; the min and max
// calls keep the rectangle from turning inside out when the client is smaller than caption plus
// border.
RECT CMiniFrameWnd::GetContentRect() const {
  RECT r;
  GetClientRect(&r);
  const int32_t b = GetBorderWidth();
  r.left += b;
  r.right = std::max(r.left, r.right - b);
  r.top = std::min(r.bottom, GetCaptionHeight());
  r.bottom = std::max(r.top, r.bottom - b);
  return r;
}

SIZE CMiniFrameWnd::FrameSizeFor(uint32_t style, SIZE content) {
  const int32_t b = (style & WS_THICKFRAME) ? kBorder : 0;
  // The caption covers the top border, so the height adds only one border: 24×8 content with
  // WS_THICKFRAME gives 30×28.
  return SIZE{content.cx + 2 * b, content.cy + kCaption + b};
}

RECT CMiniFrameWnd::CloseBoxRect() const {
  if (bar_ || !(GetStyle() & WS_SYSMENU)) return RECT{0, 0, 0, 0};
  RECT c;
  GetClientRect(&c);
  // A box one caption high at the right end of the caption: a client 200 wide gives
  // {183,1,198,16}.
  return RECT{c.right - kCaption, 1, c.right - 2, kCaption - 1};
}

UINT CMiniFrameWnd::HitTest(POINT p) const {
  RECT c;
  GetClientRect(&c);
  if (!PointInRect(c, p)) return HTNOWHERE;
  // With a bar there are only caption and client, with no border or close box.
  if (bar_) return p.y < GetCaptionHeight() ? HTCAPTION : HTCLIENT;
  const int32_t b = GetBorderWidth();
  if (b > 0) {
    const bool left = p.x < b, right = p.x >= c.right - b, bottom = p.y >= c.bottom - b, top = p.y < b;
    // Corners are tested before edges, so a point inside both the bottom and the right border
    // sizes diagonally.
    if (bottom && right) return HTBOTTOMRIGHT;
    if (bottom && left) return HTBOTTOMLEFT;
    if (top && right) return HTTOPRIGHT;
    if (top && left) return HTTOPLEFT;
    if (right) return HTRIGHT;
    if (left) return HTLEFT;
    if (bottom) return HTBOTTOM;
    if (top) return HTTOP;
  }
  // Border zones are tested first, so where they overlap the close box's top and right pixels, the
  // border wins.
  if (PointInRect(CloseBoxRect(), p)) return HTCLOSE;
  if (p.y < GetCaptionHeight()) return HTCAPTION;
  return HTCLIENT;
}

void CMiniFrameWnd::OnSize(UINT, int32_t cx, int32_t cy) {
  // The bar is resized only while it is still this frame's child, so a size message after
  // DockToFrame has moved it leaves it alone.
  if (!bar_ || !bar_->IsCreated() || ::GetParent(bar_->GetSafeHwnd()) != GetSafeHwnd()) return;
  const int32_t caption = bar_->GetFloatingCaptionHeight();
  // The bar fills the width under its caption; a frame shorter than the caption gives it height 0
  // rather than a negative one.
  bar_->MoveWindow(0, caption, cx, std::max(0, cy - caption));
}

void CMiniFrameWnd::OnClose() {
  // A bar handles the close itself (a pane just hides) and the frame is not destroyed; without a
  // bar the default handling runs.
  if (bar_) bar_->OnFloatingClose();
  else Default();
}

void CMiniFrameWnd::OnPaint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(GetSafeHwnd(), &ps);
  const int32_t caption = GetCaptionHeight();
  RECT all;
  GetClientRect(&all);
  // Only a frame without a bar fills its face and draws its border.
  if (!bar_) {
    HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
    FillRect(dc, &all, face);
    DeleteObject(face);
    HBRUSH edge = CreateSolidBrush(RGB(150, 156, 166));
    FrameRect(dc, &all, edge);
    DeleteObject(edge);
  }
  if (caption > 0) {
    RECT strip{0, 0, all.right, caption};
    HBRUSH fill = CreateSolidBrush(RGB(214, 220, 230));
    FillRect(dc, &strip, fill);
    DeleteObject(fill);
    SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    std::string title = bar_ ? bar_->GetWindowText() : GetWindowText();
    strip.left += 3;
    const RECT box = CloseBoxRect();
    // The title stops where the close box starts, so it never runs under the cross.
    if (box.right > box.left) strip.right = box.left;
    DrawText(dc, title.c_str(), int32_t(title.size()), &strip, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    if (box.right > box.left) {
      // The close box: a cross, sunk while pressed inside.
      if (track_ == Track::Close && closeInside_) {
        HBRUSH sunk = CreateSolidBrush(RGB(180, 188, 200));
        FillRect(dc, &box, sunk);
        DeleteObject(sunk);
      }
      HPEN pen = CreatePen(PS_SOLID, 1, RGB(40, 40, 40));
      HGDIOBJ old = SelectObject(dc, pen);
      const int32_t m = 4;
      // The two diagonals are inset 4 pixels, and the second starts one pixel further left; since
      // LineTo leaves out its end point, both lines cover the same columns.
      MoveToEx(dc, box.left + m, box.top + m, nullptr);
      LineTo(dc, box.right - m, box.bottom - m);
      MoveToEx(dc, box.right - m - 1, box.top + m, nullptr);
      LineTo(dc, box.left + m - 1, box.bottom - m);
      // The old pen goes back into the DC before the new pen is deleted.
      SelectObject(dc, old);
      DeleteObject(pen);
    }
  }
  EndPaint(GetSafeHwnd(), &ps);
}

void CMiniFrameWnd::OnLButtonDown(UINT, POINT point) {
  if (bar_) {
    // With a bar, only caption presses go to the bar, with y measured from the caption's bottom:
    // caption 17 and a press at y 5 gives -12.
    if (point.y < bar_->GetFloatingCaptionHeight())
      bar_->OnFloatingCaptionPress(POINT{point.x, point.y - bar_->GetFloatingCaptionHeight()});
    return;
  }
  const UINT hit = HitTest(point);
  POINT screen = point;
  ClientToScreen(&screen);
  // The press point and the starting window rectangle are kept, and every move is computed from
  // them rather than from the previous move.
  grab_ = screen;
  GetWindowRect(&startRect_);
  switch (hit) {
    case HTCAPTION: track_ = Track::Move; break;
    case HTCLOSE:
      track_ = Track::Close;
      closeInside_ = true;
      Invalidate(0);
      break;
    case HTLEFT: case HTRIGHT: case HTTOP: case HTBOTTOM:
    case HTTOPLEFT: case HTTOPRIGHT: case HTBOTTOMLEFT: case HTBOTTOMRIGHT:
      track_ = Track::Size;
      sizeEdge_ = hit;
      break;
    // Any other spot starts no tracking and takes no capture.
    default: return;
  }
  // Capture keeps the moves and the release coming here even after the pointer leaves the small
  // frame.
  SetCapture();
}

void CMiniFrameWnd::OnMouseMove(UINT, POINT point) {
  if (track_ == Track::None) return;
  POINT screen = point;
  ClientToScreen(&screen);
  // Deltas are taken in screen coordinates, since the window itself moves under the pointer.
  const int32_t dx = screen.x - grab_.x, dy = screen.y - grab_.y;
  if (track_ == Track::Close) {
    // While the close box is pressed, only its sunken look follows the pointer, and the frame does
    // not move.
    const bool inside = PointInRect(CloseBoxRect(), point);
    if (inside != closeInside_) {
      closeInside_ = inside;
      Invalidate(0);
    }
    return;
  }
  RECT r = startRect_;
  // A move shifts the start rectangle by the deltas and offers it to WM_MOVING, whose handler may
  // change r in place before it is applied.
  if (track_ == Track::Move) {
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
    ::SendMessage(GetSafeHwnd(), WM_MOVING, 0, reinterpret_cast<LPARAM>(&r));
  } else {
    MINMAXINFO info;
    // The default least size is a frame around 24×8 content, the largest is 32767, and
    // WM_GETMINMAXINFO may change both.
    const SIZE least = FrameSizeFor(GetStyle(), SIZE{24, 8});
    info.ptMinTrackSize = POINT{least.cx, least.cy};
    info.ptMaxTrackSize = POINT{32767, 32767};
    ::SendMessage(GetSafeHwnd(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    const bool left = sizeEdge_ == HTLEFT || sizeEdge_ == HTTOPLEFT || sizeEdge_ == HTBOTTOMLEFT;
    const bool right = sizeEdge_ == HTRIGHT || sizeEdge_ == HTTOPRIGHT || sizeEdge_ == HTBOTTOMRIGHT;
    const bool top = sizeEdge_ == HTTOP || sizeEdge_ == HTTOPLEFT || sizeEdge_ == HTTOPRIGHT;
    const bool bottom = sizeEdge_ == HTBOTTOM || sizeEdge_ == HTBOTTOMLEFT || sizeEdge_ == HTBOTTOMRIGHT;
    // The maximum is raised to the minimum if a handler set it lower, so std::clamp always gets a
    // valid range.
    const int32_t minW = info.ptMinTrackSize.x, maxW = std::max(minW, info.ptMaxTrackSize.x);
    const int32_t minH = info.ptMinTrackSize.y, maxH = std::max(minH, info.ptMaxTrackSize.y);
    const int32_t w0 = startRect_.right - startRect_.left, h0 = startRect_.bottom - startRect_.top;
    // Dragging a left edge to the right shrinks the frame: a start width of 200 with dx +30 on
    // HTLEFT gives 170 before clamping.
    const int32_t w = std::clamp(w0 + (right ? dx : left ? -dx : 0), minW, maxW);
    const int32_t h = std::clamp(h0 + (bottom ? dy : top ? -dy : 0), minH, maxH);
    // The edge opposite the dragged one stays put.
    if (left) r.left = r.right - w;
    else r.right = r.left + w;
    if (top) r.top = r.bottom - h;
    else r.bottom = r.top + h;
  }
  RECT now;
  GetWindowRect(&now);
  // MoveWindow is skipped when nothing changed, such as a size already held at its minimum.
  if (r.left != now.left || r.top != now.top || r.right != now.right || r.bottom != now.bottom)
    MoveWindow(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

void CMiniFrameWnd::OnLButtonUp(UINT, POINT point) {
  const Track was = track_;
  // Close fires only when the release is inside the box, so a press dragged out and released
  // elsewhere does nothing.
  const bool close = was == Track::Close && PointInRect(CloseBoxRect(), point);
  // track_ is cleared before capture is released, so OnCaptureChanged, if ReleaseCapture triggers
  // it, finds no tracking to end.
  track_ = Track::None;
  if (::GetCapture() == GetSafeHwnd()) ReleaseCapture();
  if (was == Track::Close) Invalidate(0);
  // The close goes through WM_CLOSE, so OnClose chooses between the bar's handling and the
  // default.
  if (close) ::SendMessage(GetSafeHwnd(), WM_CLOSE, 0, 0);
}

void CMiniFrameWnd::OnCaptureChanged(CWnd*) {
  // Losing capture to another window ends any move, size or close press, and the window stays
  // where the last move left it.
  if (track_ == Track::Close) Invalidate(0);
  track_ = Track::None;
}

void CMiniFrameWnd::OnLButtonDblClk(UINT flags, POINT point) {
  if (bar_) {
    if (point.y < bar_->GetFloatingCaptionHeight()) bar_->OnFloatingCaptionDoubleClick();
    return;
  }
  // Without a bar a double click acts as a second press, so a quick second click still starts a
  // move or a size.
  OnLButtonDown(flags, point);
}

// The frame's pane list --------------------------------------------------------------

void CFrameWnd::AddPane(CDockablePane* pane) {
  // Null and duplicates are ignored, so each pane is listed once.
  if (!pane || std::find(panes_.begin(), panes_.end(), pane) != panes_.end()) return;
  panes_.push_back(pane);
  AddControlBar(pane);
}

void CFrameWnd::RemovePaneFromDockManager(CDockablePane* pane) {
  // Every copy is erased; a pane that is not listed leaves panes_ unchanged.
  panes_.erase(std::remove(panes_.begin(), panes_.end(), pane), panes_.end());
  RemoveControlBar(pane);
}

CDockablePane* CFrameWnd::GetPane(UINT id) const {
  // Returns the first pane with that id, or null if none has it.
  for (CDockablePane* pane : panes_)
    if (pane->GetPaneId() == id) return pane;
  return nullptr;
}

void CFrameWnd::SaveDockingState(Profile& profile, const char* section) const {
  for (CDockablePane* pane : panes_) profile.WriteBinary(section, PaneValueName(pane->GetPaneId()), pane->SaveState());
  // Toolbars count only when their control id is positive, because that id names their profile
  // value.
  for (CControlBar* bar : bars_)
    if (auto* toolbar = dynamic_cast<CToolBar*>(bar); toolbar && toolbar->GetDlgCtrlID() > 0)
      profile.WriteBinary(section, ToolBarValueName(toolbar->GetDlgCtrlID()), toolbar->SaveBarState());
}

void CFrameWnd::ForgetDockingState(Profile& profile, const char* section) const {
  // Deletes the same value names that SaveDockingState writes.
  for (CDockablePane* pane : panes_) profile.DeleteValue(section, PaneValueName(pane->GetPaneId()));
  for (CControlBar* bar : bars_)
    if (auto* toolbar = dynamic_cast<CToolBar*>(bar); toolbar && toolbar->GetDlgCtrlID() > 0)
      profile.DeleteValue(section, ToolBarValueName(toolbar->GetDlgCtrlID()));
}

void CFrameWnd::LoadDockingState(const Profile& profile, const char* section) {
  for (CDockablePane* pane : panes_) {
    std::string bytes;
    // A missing or refused value leaves the pane as it is.
    if (profile.ReadBinary(section, PaneValueName(pane->GetPaneId()), bytes)) pane->LoadState(bytes);
  }
  // A copy: a bar that floats or docks again may change the bar list's order.
  const std::vector<CControlBar*> bars = bars_;
  for (CControlBar* bar : bars) {
    auto* toolbar = dynamic_cast<CToolBar*>(bar);
    std::string bytes;
    if (toolbar && toolbar->GetDlgCtrlID() > 0 &&
        profile.ReadBinary(section, ToolBarValueName(toolbar->GetDlgCtrlID()), bytes))
      toolbar->LoadBarState(bytes);
  }
  // One layout pass runs after every pane and toolbar is restored.
  RecalcLayout();
}
