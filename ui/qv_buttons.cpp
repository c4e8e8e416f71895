/*
 * Implements a push button that highlights under the pointer, the tooltip setters, and an
 * owner-drawn check button. CQVButton notices the pointer entering through mouse moves. Instead of
 * capturing the mouse, it starts a timer that compares the cursor with the window rectangle and
 * clears the highlight, pushed and captured state once the pointer has gone. CCheckButton takes
 * over the button's default window procedure. A left press starts tracking with capture, moves
 * update whether the pointer is inside, and a release inside counts as a click that toggles an
 * automatic button and notifies BN_CLICKED. Painting goes through PaintOwnerDrawnButton to
 * DrawItem, which draws the face, the bevel and the one image.
 */
#include "ui/qv_buttons.h"

#include <string>

#include "platform/core/string_table.h"
#include "platform/host/cursors.h"
#include "platform/host/owner_draw.h"
#include "platform/host/resources.h"

namespace {
// Half-open test in client coordinates: a point on the right or bottom edge counts as outside, so
// for a client 100 pixels wide x = 99 is inside and x = 100 is not.
bool InClient(HWND window, POINT point) {
  RECT r;
  ::GetClientRect(window, &r);
  return point.x >= r.left && point.x < r.right && point.y >= r.top && point.y < r.bottom;
}

// Treated as transparent when a bitmap is added to the image list, and used as the blend colour of
// the disabled image.
constexpr COLORREF kLightGrey = RGB(192, 192, 192);
}  // namespace

// CQVButton ----------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CQVButton, CMFCButton)
  ON_WM_MOUSEMOVE()
  ON_WM_TIMER()
END_MESSAGE_MAP()

void CQVButton::SetTooltipId(UINT stringId) { SetTooltip(std::string(GetStringText(stringId)).c_str()); }

// Invalidates with erase and paints at once rather than waiting for the queue, so a change of
// highlight or push shows while the mouse is still moving.
void CQVButton::Redraw() {
  ShowState();
  Invalidate(1);
  UpdateWindow();
}

void CQVButton::OnMouseMove(UINT flags, POINT point) {
  // Cleared first so that the hover flag stays set only while this move falls inside the client
  // area; the early return below leaves it cleared.
  m_bHover = false;
  bool leftDown = (flags & MK_LBUTTON) != 0;
  // The three-dimensional look without theming shows no hover.
  if (!leftDown && m_nFlatStyle == BUTTONSTYLE_3D && (!m_bWinXPTheme || m_bDontUseWinXPTheme)) {
    Default();
    return;
  }
  bool redraw = false;
  if (InClient(GetSafeHwnd(), point)) {
    m_bHover = true;
    if (!m_bHighlighted) {
      m_bHighlighted = true;
      redraw = true;
    }
    // Pushes the button again when the pointer comes back with the button held, but only for a
    // press that began inside this button.
    if (leftDown && !m_bPushed && m_bClickiedInside) {
      m_bPushed = true;
      redraw = true;
    }
    if (!m_bCaptured) {
      // Polls for the pointer leaving instead of holding the mouse.
      if (!hoverTimer_) hoverTimer_ = UINT(SetTimer(kButtonHoverTimer, kButtonHoverDelay));
      // Here m_bCaptured means the timer watch is on, not a mouse capture; the timer or a move
      // outside with no button held resets it.
      m_bCaptured = true;
    }
  } else {
    // While the button is held, leaving only unpushes it; the highlight stays until release, so
    // coming back pushes it again.
    if (leftDown && m_bPushed) {
      m_bPushed = false;
      redraw = true;
    }
    if (!leftDown && m_bHighlighted) {
      m_bHighlighted = false;
      redraw = true;
    }
    if (!leftDown && m_bCaptured) m_bCaptured = false;
  }
  if (redraw) Redraw();
  // Runs after the state change, so the base class still sees every move.
  Default();
}

// Uses the window rectangle because the cursor position is in screen coordinates; while the
// pointer stays over the button the timer keeps running.
void CQVButton::OnTimer(UINT_PTR id) {
  if (id != kButtonHoverTimer) return;
  POINT at;
  GetCursorPos(&at);
  RECT r;
  GetWindowRect(&r);
  if (at.x >= r.left && at.x < r.right && at.y >= r.top && at.y < r.bottom) return;
  bool redraw = m_bPushed || m_bHighlighted || m_bCaptured;
  m_bPushed = m_bHighlighted = m_bCaptured = false;
  if (redraw) Redraw();
  // The timer stops only once the pointer has gone, and hoverTimer_ = 0 lets the next entry start
  // it again.
  KillTimer(kButtonHoverTimer);
  hoverTimer_ = 0;
}

void CQVMenuButton::SetTooltipId(UINT stringId) { SetTooltip(std::string(GetStringText(stringId)).c_str()); }

// CCheckButton --------------------------------------------------------------------

QWidget* CCheckButton::MakeFace(const DialogItemData& item) {
  // Subclassed onto a button of the template: an automatic check box
  // toggles itself; either way the button draws itself.
  automatic_ = item.kind == DIK_CHECK ? 1 : 0;
  // The copy changes only the kind and keeps the rest of the template item.
  DialogItemData owner = item;
  owner.kind = DIK_OWNERDRAW;
  return CButton::MakeFace(owner);
}

// Returns 0 and leaves the image list as it was when the resource does not load. Only image 0 is
// drawn, so an earlier image is removed first. The list is created once, at the first bitmap's
// size.
BOOL CCheckButton::SetBitmap(UINT bitmapId) {
  HBITMAP bitmap = LoadBitmap(bitmapId);
  if (!bitmap) return 0;
  BITMAP bm;
  GetObject(bitmap, sizeof bm, &bm);
  if (images_.IsCreated() && images_.GetImageCount() > 0) images_.Remove(0);
  if (!images_.IsCreated()) images_.Create(bm.bmWidth, bm.bmHeight, ILC_COLOR4 | ILC_MASK, 1, 1);
  images_.Add(bitmap, kLightGrey);
  DeleteObject(bitmap);
  Invalidate(1);
  return 1;
}

// A disabled button ignores the press. With tracking_ and inside_ both set, the face draws sunk
// and shifted. Capture makes the release arrive here even when it happens outside the button.
void CCheckButton::Press() {
  HWND h = GetSafeHwnd();
  if (!IsWindowEnabled(h)) return;
  tracking_ = inside_ = 1;
  Invalidate(1);
  SetFocus();
  SetCapture();
}

LRESULT CCheckButton::DefWindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  HWND h = GetSafeHwnd();
  // Meaningful only for mouse messages; the other cases ignore it.
  POINT point{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
  switch (message) {
    case WM_PAINT: Paint(); return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: Press(); return 0;
    case WM_MOUSEMOVE:
      // Moves do nothing unless a press is in progress; during one, only a change between inside
      // and outside repaints.
      if (tracking_) {
        int32_t now = InClient(h, point) ? 1 : 0;
        if (now != inside_) {
          inside_ = now;
          Invalidate(1);
        }
      }
      return 0;
    case WM_LBUTTONUP: {
      // A release with no tracked press still clears the state and repaints; only a release inside
      // after a press here is a click.
      if (GetCapture() == h) ReleaseCapture();
      bool click = tracking_ && inside_;
      tracking_ = inside_ = 0;
      if (click) {
        if (automatic_) checked_ = checked_ ? 0 : 1;
        Notify(BN_CLICKED);
      }
      // The BN_CLICKED handler may destroy the button, so the handle is checked before repainting.
      if (IsWindow(h)) Invalidate(1);
      return 0;
    }
    case BM_GETCHECK: return checked_;
    case BM_SETCHECK:
      // Any nonzero wparam is stored as given; painting tests only zero against nonzero.
      checked_ = int32_t(wparam);
      Invalidate(1);
      return 0;
    // A programmatic click skips tracking: only an enabled button toggles an automatic button and
    // notifies, just as a mouse click does.
    case BM_CLICK:
      if (IsWindowEnabled(h)) {
        if (automatic_) checked_ = checked_ ? 0 : 1;
        Notify(BN_CLICKED);
        Invalidate(1);
      }
      return 0;
    default: return CButton::DefWindowProc(message, wparam, lparam);
  }
}

void CCheckButton::Paint() {
  PaintOwnerDrawnButton(this, (checked_ ? ODS_CHECKED : 0) | (tracking_ && inside_ ? ODS_SELECTED : 0));
}

void CCheckButton::DrawItem(DRAWITEMSTRUCT* item) {
  HDC dc = item->hDC;
  RECT r = item->rcItem;
  bool enabled = IsWindowEnabled(GetSafeHwnd());
  // During a press the face follows the pointer and is sunk only while the pointer is inside;
  // otherwise it shows the checked state. A disabled button never looks pressed.
  bool pressed = enabled && (tracking_ ? inside_ != 0 : checked_ != 0);
  // The push-button face: sunk while pressed, raised otherwise, flat grey
  // edges when disabled.
  HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
  FillRect(dc, &r, face);
  DeleteObject(face);
  COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT), dark = GetSysColor(COLOR_BTNSHADOW),
           darker = GetSysColor(COLOR_3DDKSHADOW);
  // Draws a one-pixel frame: top and left strips in the first colour, then bottom and right in the
  // second, which overlap the corners last.
  auto edge = [&](COLORREF topLeft, COLORREF bottomRight, RECT e) {
    HBRUSH a = CreateSolidBrush(topLeft), b = CreateSolidBrush(bottomRight);
    RECT top{e.left, e.top, e.right, e.top + 1}, left{e.left, e.top, e.left + 1, e.bottom};
    RECT bottom{e.left, e.bottom - 1, e.right, e.bottom}, right{e.right - 1, e.top, e.right, e.bottom};
    FillRect(dc, &top, a);
    FillRect(dc, &left, a);
    FillRect(dc, &bottom, b);
    FillRect(dc, &right, b);
    DeleteObject(a);
    DeleteObject(b);
  };
  // A second ring one pixel inside gives each state a two-pixel bevel.
  RECT inner{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
  if (!enabled) {
    edge(dark, dark, r);
  } else if (pressed) {
    edge(darker, light, r);
    edge(dark, GetSysColor(COLOR_BTNFACE), inner);
  } else {
    edge(light, darker, r);
    edge(GetSysColor(COLOR_BTNFACE), dark, inner);
  }
  int32_t cx = 0, cy = 0;
  if (images_.GetImageCount() > 0 && images_.GetImageSize(&cx, &cy)) {
    // Centred, with an odd remainder rounded toward the left or top: a 16-pixel image on a button
    // 25 pixels wide starts at x = 4.
    int32_t x = (r.right - r.left - cx) / 2, y = (r.bottom - r.top - cy) / 2;
    // Only a press in progress moves the image; a checked button stays put.
    if (tracking_ && inside_) ++x, ++y;
    // A disabled button draws its image blended 25% toward light grey.
    if (enabled) images_.Draw(dc, 0, POINT{x, y}, ILD_TRANSPARENT);
    else images_.Draw(dc, 0, POINT{x, y}, ILD_TRANSPARENT | ILD_BLEND25, kLightGrey);
  }
}
