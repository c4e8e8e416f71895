/*
 * Draws the panels' small buttons by hand. Both classes turn their template item into an
 * owner-drawn button in MakeFace and paint it in DrawItem. CMyCheckBox also handles the mouse and
 * the check messages itself, keeping its mark in m_state and flipping it on a completed click only
 * when made over a check item. CExpandButton chooses one of four icons from m_expanded and the
 * pressed state, and draws it through DrawIconAt.
 */
#include "ui/panel_buttons.h"

#include <string>

#include "platform/gdi/gdi.h"
#include "platform/host/owner_draw.h"

namespace {

bool InClient(HWND window, POINT p) {
  RECT r;
  ::GetClientRect(window, &r);
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

}  // namespace

void DrawIconAt(HDC dc, int32_t x, int32_t y, HICON icon) {
  const ImageResource* image = GetIconImage(icon);
  if (!image) return;
  for (int32_t row = 0; row < image->height; ++row)
    for (int32_t col = 0; col < image->width; ++col) {
      // Pixels are stored row by row, each as alpha, red, green, blue from the high byte down; an
      // alpha below 128 leaves the spot untouched.
      const uint32_t p = image->pixels[size_t(row) * size_t(image->width) + size_t(col)];
      if ((p >> 24) < 128) continue;
      SetPixel(dc, x + col, y + row, RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF));
    }
}

// Check box ---------------------------------------------------------------------

QWidget* CMyCheckBox::MakeFace(const DialogItemData& item) {
  // The kind is read before it is replaced by owner drawing, which makes DrawItem paint the
  // button.
  m_autoCheck = item.kind == DIK_CHECK ? 1 : 0;
  DialogItemData owner = item;
  owner.kind = DIK_OWNERDRAW;
  return CButton::MakeFace(owner);
}

void CMyCheckBox::SetState(int32_t state) {
  m_state = state;
  Invalidate(1);
}

LRESULT CMyCheckBox::DefWindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  const HWND h = GetSafeHwnd();
  switch (message) {
    case WM_PAINT:
      PaintOwnerDrawnButton(this, 0);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      m_pressed = 1;
      SetFocus();
      SetCapture();
      return 0;
    case WM_MOUSEMOVE:
      return 0;
    case WM_LBUTTONUP: {
      if (::GetCapture() == h) ReleaseCapture();
      // A click counts only when the press began on this button and the release lands inside its
      // client area; dragging out before releasing cancels it.
      if (m_pressed == 1 && InClient(h, POINT{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)})) {
        if (m_autoCheck == 1) m_state = m_state ? 0 : 1;
        Notify(BN_CLICKED);
      }
      // The click's handlers may have destroyed the button, so its fields and window are touched
      // only if it still exists.
      if (!IsWindow(h)) return 0;
      m_pressed = 0;
      Invalidate(1);
      return 0;
    }
    case BM_GETCHECK:
      return m_state;
    case BM_SETCHECK:
      SetState(int32_t(wparam));
      return 0;
    default:
      return CButton::DefWindowProc(message, wparam, lparam);
  }
}

void CMyCheckBox::DrawItem(DRAWITEMSTRUCT* item) {
  HDC dc = item->hDC;
  const RECT& r = item->rcItem;
  HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
  FillRect(dc, &r, face);
  DeleteObject(face);
  // The strip's column picks the mark and its row the enabled or disabled look; a checked disabled
  // box, for example, copies the cell at (13, 13).
  const int32_t x = (m_state ? 1 : 0) * kCheckBoxCell;
  const int32_t y = (item->itemState & ODS_DISABLED) ? kCheckBoxCell : 0;
  if (HBITMAP strip = LoadBitmap(kCheckBoxBitmap)) {
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(source, strip);
    BitBlt(dc, r.left, r.top, kCheckBoxCell, kCheckBoxCell, source, x, y, SRCCOPY);
    SelectObject(source, old);
    DeleteDC(source);
    DeleteObject(strip);
  }
  const std::string text = GetWindowText();
  RECT area{r.left + 16, r.top, r.right, r.bottom};
  SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  DrawText(dc, text.c_str(), int32_t(text.size()), &area, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
}

// Expand button -------------------------------------------------------------------

QWidget* CExpandButton::MakeFace(const DialogItemData& item) {
  DialogItemData owner = item;
  owner.kind = DIK_OWNERDRAW;
  return CButton::MakeFace(owner);
}

void CExpandButton::SetImages(UINT expanded, UINT expandedPressed, UINT collapsed, UINT collapsedPressed) {
  // Icons live for the whole run: letting go of the old ones is forgetting them.
  m_expandedIcon = LoadIcon(expanded);
  m_expandedPressedIcon = LoadIcon(expandedPressed);
  m_collapsedIcon = LoadIcon(collapsed);
  m_collapsedPressedIcon = LoadIcon(collapsedPressed);
  Invalidate(1);
}

HICON CExpandButton::IconFor(bool pressed) const {
  // Only exactly 1 counts as expanded; any other value draws the collapsed icons.
  if (m_expanded == 1) return pressed ? m_expandedPressedIcon : m_expandedIcon;
  return pressed ? m_collapsedPressedIcon : m_collapsedIcon;
}

void CExpandButton::DrawItem(DRAWITEMSTRUCT* item) {
  HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
  FillRect(item->hDC, &item->rcItem, face);
  DeleteObject(face);
  DrawIconAt(item->hDC, item->rcItem.left, item->rcItem.top, IconFor((item->itemState & ODS_SELECTED) != 0));
}
