/*
 * Draws one Unicode plane of the bound font as a 256 by 256 map and lets the user pick a code from
 * it. FONT_MAP_BITS turns the font's glyph codes into a glyph table and a coverage map with one
 * bit per code. CMapMapWnd paints that map either one pixel per cell or as a stretched 32 by 32
 * window of cells, and tracks a drag that moves the current cell, scrolling the zoomed view while
 * the button is held. Releasing the button looks up the cell's glyph and sends it to the main
 * window. CMapDlg hosts the map window, parses the plane field, routes the zoom and update
 * commands, and refreshes its controls after each one.
 */
#include "panels/font_map.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "platform/core/messages.h"
#include "platform/gdi/gdi.h"
#include "platform/host/cursors.h"

namespace {

constexpr UINT_PTR kScrollTimer = 1;
constexpr int32_t kCell = 8;  // pixels per cell in the zoomed view
constexpr int32_t kZoomCells = 32;
constexpr int32_t kMaxOrigin = 256 - kZoomCells;
constexpr COLORREF kCovered = RGB(0, 0, 255);
constexpr COLORREF kEmpty = RGB(255, 255, 255);
constexpr COLORREF kNoFont = RGB(192, 192, 192);
constexpr COLORREF kGrid = RGB(192, 192, 192);

// With a list present, the glyph's unicode field is read as the number of codes in it; without
// one, the field is the single code itself, and zero counts as no code.
int32_t UnicodeCount(const GLYPH& g) { return g.unicodeList != nullptr ? g.unicode : (g.unicode != 0 ? 1 : 0); }

// Each helper creates and deletes its own GDI object, so callers never hold a brush or pen between
// calls.
void Fill(HDC dc, const RECT& r, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

void Line(HDC dc, int32_t x0, int32_t y0, int32_t x1, int32_t y1, COLORREF colour) {
  HPEN pen = CreatePen(PS_SOLID, 1, colour);
  // The previous pen is selected back before the new one is deleted, because a pen still selected
  // into a DC cannot be deleted.
  HGDIOBJ old = SelectObject(dc, pen);
  MoveToEx(dc, x0, y0, nullptr);
  LineTo(dc, x1, y1);
  SelectObject(dc, old);
  DeleteObject(pen);
}

void Label(HDC dc, const std::string& text, RECT r, UINT format) {
  DrawText(dc, text.c_str(), int32_t(text.size()), &r, format | DT_SINGLELINE | DT_NOPREFIX);
}

}  // namespace

// Map bits ---------------------------------------------------------------------------

FONT_MAP_BITS::FONT_MAP_BITS() : glyphs(65536, 0xFFFF) {}

void FONT_MAP_BITS::Build(const FONT* font, int32_t plane) {
  // Both tables are reset first, so a null font or an empty plane leaves every code at 0xFFFF and
  // every bit clear.
  std::fill(glyphs.begin(), glyphs.end(), uint16_t(0xFFFF));
  fontMap.fill(0);
  if (font == nullptr) return;
  const int32_t count = font->GlyphCount();
  for (int32_t i = 0; i < count; ++i) {
    const GLYPH* g = font->GetGlyph(i);
    if (g == nullptr) continue;
    const int32_t values = UnicodeCount(*g);
    for (int32_t k = 0; k < values; ++k) {
      const uint32_t u = uint32_t(g->GetUnicode(k));
      // Only codes whose upper 16 bits equal the plane are kept, indexed by their low 16 bits; for
      // plane 1, code 0x1F600 lands at 0xF600. Indices are capped at 0xFFFE so a glyph never reads
      // as the 0xFFFF none marker.
      if (int32_t(u >> 16) == plane) glyphs[u & 0xFFFF] = uint16_t(std::min(i, 0xFFFE));
    }
  }
  // Each code sets bit 0x80 >> (code & 7) of byte code >> 3, most significant bit first; code
  // 0x0041 sets bit 0x40 of byte 8.
  for (int32_t code = 0; code < 65536; ++code)
    if (glyphs[size_t(code)] != 0xFFFF) fontMap[size_t(code >> 3)] |= uint8_t(0x80 >> (code & 7));
}

bool FONT_MAP_BITS::Covered(int32_t row, int32_t column) const {
  // Cells outside 0..255 read as uncovered instead of indexing past the 8192-byte map.
  if (row < 0 || row > 255 || column < 0 || column > 255) return false;
  // row * 32 + column / 8 equals (row * 256 + column) >> 3, the same byte Build set; row 0, column
  // 0x41 reads bit 6 of byte 8.
  return (fontMap[size_t(row * 32 + column / 8)] >> (7 - column % 8)) & 1;
}

int32_t FONT_MAP_BITS::CoveredCount() const {
  int32_t n = 0;
  // Adds up the set bits of all 8192 bytes with the GCC/Clang builtin, giving the number of codes
  // in the plane that have a glyph.
  for (uint8_t b : fontMap) n += __builtin_popcount(b);
  return n;
}

// Map window ---------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CMapMapWnd, CWnd)
  ON_WM_PAINT()
  ON_WM_LBUTTONDOWN()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONUP()
  ON_WM_TIMER()
END_MESSAGE_MAP()

CMapMapWnd::CMapMapWnd() = default;
CMapMapWnd::~CMapMapWnd() = default;

void CMapMapWnd::SetFont(FONT* font) {
  font_ = font;
  Rebuild();
}

void CMapMapWnd::SetPlane(int32_t plane) {
  plane_ = plane;
  Rebuild();
}

// Shared by SetFont, SetPlane and the panel's update command. Invalidation waits until the window
// exists, so these calls can run before creation.
void CMapMapWnd::Rebuild() {
  bits_.Build(font_, plane_);
  if (IsCreated()) Invalidate(0);
}

void CMapMapWnd::ToggleZoom() {
  // Entering the zoom centres the 32-cell window on the current cell where the edges allow; cell
  // (10, 200) gives origin (0, 184), because 10 − 16 clamps to 0.
  if (!zoomed_)
    zoomOrigin_ = POINT{std::clamp<int32_t>(cell_.x - 16, 0, kMaxOrigin), std::clamp<int32_t>(cell_.y - 16, 0, kMaxOrigin)};
  zoomed_ = !zoomed_;
  if (IsCreated()) Invalidate(0);
}

std::string CMapMapWnd::StatusText() const {
  char text[32];
  // The plane fills the upper 16 bits and the cell gives the low 16 bits; plane 1, row 0xF6,
  // column 0 prints "Uni: 1F600".
  std::snprintf(text, sizeof text, "Uni: %.4X", unsigned((uint32_t(plane_) << 16) | uint32_t(cell_.y * 256 + cell_.x)));
  return text;
}

POINT CMapMapWnd::CellAt(POINT p) const {
  // Zoomed, each cell spans kCell pixels. Integer division truncates toward zero, so the −1 for
  // points left of or above the map steps the result below the origin; a point 3 pixels left of
  // the map gives origin.x − 1, not origin.x.
  if (zoomed_) return POINT{zoomOrigin_.x + (p.x - kMap.left) / kCell - (p.x < kMap.left ? 1 : 0),
                            zoomOrigin_.y + (p.y - kMap.top) / kCell - (p.y < kMap.top ? 1 : 0)};
  // Unzoomed, one pixel is one cell, so the result can fall outside 0..255 and callers clamp it.
  return POINT{p.x - kMap.left, p.y - kMap.top};
}

bool CMapMapWnd::ScrollToward(POINT p) {
  if (!zoomed_) return false;
  const POINT before = zoomOrigin_;
  const POINT at = CellAt(p);
  // The origin moves only as far as needed for the pointed cell to become the first or last
  // visible one, then is clamped to 0..kMaxOrigin.
  if (at.x < zoomOrigin_.x) zoomOrigin_.x = at.x;
  else if (at.x >= zoomOrigin_.x + kZoomCells) zoomOrigin_.x = at.x - kZoomCells + 1;
  if (at.y < zoomOrigin_.y) zoomOrigin_.y = at.y;
  else if (at.y >= zoomOrigin_.y + kZoomCells) zoomOrigin_.y = at.y - kZoomCells + 1;
  zoomOrigin_.x = std::clamp<int32_t>(zoomOrigin_.x, 0, kMaxOrigin);
  zoomOrigin_.y = std::clamp<int32_t>(zoomOrigin_.y, 0, kMaxOrigin);
  return zoomOrigin_.x != before.x || zoomOrigin_.y != before.y;
}

void CMapMapWnd::OnLButtonDown(UINT, POINT p) {
  // Presses outside the map or during a drag are ignored. The right and bottom edges are accepted
  // and give cell 256, which the clamp below turns into 255.
  if (tracking_ || p.x < kMap.left || p.x > kMap.right || p.y < kMap.top || p.y > kMap.bottom) return;
  tracking_ = true;
  // Capture keeps mouse messages arriving after the pointer leaves the window. The 100 ms timer
  // keeps the zoomed view scrolling while the pointer stands still outside the map.
  SetCapture();
  SetTimer(kScrollTimer, 100);
  const POINT at = CellAt(p);
  cell_ = POINT{std::clamp<int32_t>(at.x, 0, 255), std::clamp<int32_t>(at.y, 0, 255)};
  Invalidate(0);
}

void CMapMapWnd::OnMouseMove(UINT, POINT p) {
  if (!tracking_) return;
  const bool scrolled = ScrollToward(p);
  const POINT at = CellAt(p);
  const POINT cell{std::clamp<int32_t>(at.x, 0, 255), std::clamp<int32_t>(at.y, 0, 255)};
  // Repaints only when the cell changed or the view scrolled.
  if (scrolled || cell.x != cell_.x || cell.y != cell_.y) {
    cell_ = cell;
    Invalidate(0);
  }
}

void CMapMapWnd::OnTimer(UINT_PTR id) {
  if (id != kScrollTimer || !tracking_) return;
  // The pointer where it is: a zoomed view keeps scrolling toward it.
  POINT p{};
  GetCursorPos(&p);
  ScreenToClient(&p);
  OnMouseMove(MK_LBUTTON, p);
}

// The glyph is chosen only on release, after capture ends, so moving through cells during a drag
// selects nothing.
void CMapMapWnd::OnLButtonUp(UINT, POINT) {
  if (!tracking_) return;
  tracking_ = false;
  KillTimer(kScrollTimer);
  ReleaseCapture();
  SelectCurrentCell();
}

void CMapMapWnd::SelectCurrentCell() {
  if (font_ == nullptr) return;
  const int32_t code = int32_t((uint32_t(plane_) << 16) | uint32_t(cell_.y * 256 + cell_.x));
  // A low half of 0xFFFF is skipped, matching the value Build uses as its none marker.
  if ((code & 0xFFFF) == 0xFFFF) return;
  const int32_t glyph = font_->FindGlyphByUnicode(code);
  if (glyph < 0) return;
  // The glyph index goes to the main window in wParam; a negative lookup result above sends
  // nothing.
  if (HWND main = GetMainWindow()) ::SendMessage(main, QVWINDOW_SETGLYPH, WPARAM(glyph), 0);
}

// Each paint redraws everything: the background, two frame lines two and one pixel outside the
// map, the map (or a grey fill without a font), the rulers and the marker.
void CMapMapWnd::OnPaint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(GetSafeHwnd(), &ps);
  RECT all;
  GetClientRect(&all);
  Fill(dc, all, GetSysColor(COLOR_BTNFACE));
  Line(dc, 0, 0, all.right, 0, RGB(128, 128, 128));
  Line(dc, kMap.left - 2, kMap.top - 2, all.right, kMap.top - 2, RGB(0, 0, 0));
  Line(dc, kMap.left - 2, kMap.top - 2, kMap.left - 2, all.bottom, RGB(0, 0, 0));
  Line(dc, kMap.left - 1, kMap.top - 1, all.right, kMap.top - 1, RGB(192, 192, 192));
  Line(dc, kMap.left - 1, kMap.top - 1, kMap.left - 1, all.bottom, RGB(192, 192, 192));
  SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(0, 0, 0));
  const int32_t side = kMap.right - kMap.left;
  if (font_ == nullptr) {
    Fill(dc, kMap, kNoFont);
  } else {
    // The cells as one picture, copied (or, zoomed, stretched) onto the map.
    uint32_t* pixels = nullptr;
    BITMAPINFO info = TopDownDib32(256, 256);
    // A fresh 256 by 256 DIB is filled from bits_ on every paint, one pixel per cell in row-major
    // order.
    HBITMAP dib = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&pixels), nullptr, 0);
    if (dib != nullptr && pixels != nullptr) {
      // A COLORREF keeps red in its low byte while a 32-bit DIB pixel keeps blue there, so the
      // channels are swapped and the top byte is set.
      auto bgr = [](COLORREF c) { return 0xFF000000u | (uint32_t(GetRValue(c)) << 16) | (uint32_t(GetGValue(c)) << 8) | GetBValue(c); };
      const uint32_t covered = bgr(kCovered), empty = bgr(kEmpty);
      for (int32_t r = 0; r < 256; ++r)
        for (int32_t c = 0; c < 256; ++c) pixels[size_t(r) * 256 + size_t(c)] = bits_.Covered(r, c) ? covered : empty;
      HDC source = CreateCompatibleDC(dc);
      HGDIOBJ old = SelectObject(source, dib);
      // Zoomed, the 32 by 32 cells from the origin are stretched over the 256-pixel side, eight
      // pixels per cell as kCell assumes; unzoomed, all 256 cells are copied one to one.
      if (zoomed_)
        StretchBlt(dc, kMap.left, kMap.top, side, side, source, zoomOrigin_.x, zoomOrigin_.y, kZoomCells, kZoomCells,
                   SRCCOPY);
      else
        BitBlt(dc, kMap.left, kMap.top, side, side, source, 0, 0, SRCCOPY);
      // The memory DC gets its previous bitmap back before it is deleted, and the DIB is freed
      // even when no pixels were mapped.
      SelectObject(source, old);
      DeleteDC(source);
    }
    if (dib != nullptr) DeleteObject(dib);
  }
  char digits[8];
  if (!zoomed_) {
    // Rulers: the high digit of each column and row, every 16 cells.
    for (int32_t k = 0; k < 16; ++k) {
      std::snprintf(digits, sizeof digits, "%X", unsigned(k));
      Label(dc, digits, RECT{kMap.left + 16 * k, 1, kMap.left + 16 * k + 16, kMap.top - 2}, DT_CENTER);
      Label(dc, digits, RECT{1, kMap.top + 16 * k, kMap.left - 2, kMap.top + 16 * k + 16}, DT_CENTER | DT_VCENTER);
    }
  } else {
    // Zoomed view: grid lines between cells, a tick at each cell boundary in both margins, and a
    // two-digit hex label every fourth boundary; origin 0xB8 gives the labels B8, BC, C0 and so
    // on.
    for (int32_t i = 0; i <= kZoomCells; ++i) {
      const int32_t x = kMap.left + kCell * i, y = kMap.top + kCell * i;
      if (i > 0 && i < kZoomCells) {
        Line(dc, x, kMap.top, x, kMap.bottom, kGrid);
        Line(dc, kMap.left, y, kMap.right, y, kGrid);
      }
      Line(dc, x, 14, x, 9, RGB(0, 0, 0));
      Line(dc, 14, y, 9, y, RGB(0, 0, 0));
      if (i % 4 == 0 && i < kZoomCells) {
        std::snprintf(digits, sizeof digits, "%.2X", unsigned(zoomOrigin_.x + i));
        Label(dc, digits, RECT{x - 8, 0, x + 24, 10}, DT_LEFT);
        std::snprintf(digits, sizeof digits, "%.2X", unsigned(zoomOrigin_.y + i));
        Label(dc, digits, RECT{0, y, 15, y + 10}, DT_LEFT);
      }
    }
  }
  if (marker_) {
    // The current cell: a cross through the whole map, or its square zoomed.
    if (!zoomed_) {
      Line(dc, kMap.left, kMap.top + cell_.y, kMap.right, kMap.top + cell_.y, RGB(128, 128, 128));
      Line(dc, kMap.left + cell_.x, kMap.top, kMap.left + cell_.x, kMap.bottom, RGB(128, 128, 128));
    } else if (cell_.x >= zoomOrigin_.x && cell_.x < zoomOrigin_.x + kZoomCells && cell_.y >= zoomOrigin_.y &&
               cell_.y < zoomOrigin_.y + kZoomCells) {
      // The square is drawn only when the current cell lies inside the visible window; a cell at
      // origin.x + 3 inverts pixels 40 to 48 across.
      const RECT square{kMap.left + kCell * (cell_.x - zoomOrigin_.x), kMap.top + kCell * (cell_.y - zoomOrigin_.y),
                        kMap.left + kCell * (cell_.x - zoomOrigin_.x + 1),
                        kMap.top + kCell * (cell_.y - zoomOrigin_.y + 1)};
      InvertRect(dc, &square);
    }
  }
  EndPaint(GetSafeHwnd(), &ps);
}

// Panel --------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CMapDlg, CPanelDlg)
END_MESSAGE_MAP()

CMapDlg::CMapDlg(CWnd* parent) : CPanelDlg(kMapPanelTemplate, parent), map_(std::make_unique<CMapMapWnd>()) {}

CMapDlg::~CMapDlg() {
  // The map window is destroyed here only if it was created, since map_ exists from construction.
  if (map_ && map_->IsCreated()) map_->DestroyWindow();
}

BOOL CMapDlg::OnInitDialog() {
  CPanelDlg::OnInitDialog();
  // The map is created at its fixed size and then moved over the template's placeholder; if Create
  // fails, the panel simply has no map window.
  if (map_->Create(nullptr, "", WS_CHILD | WS_VISIBLE, RECT{0, 0, CMapMapWnd::kWidth, CMapMapWnd::kHeight}, this, 0))
    PlaceWindowOver(kMapPlaceholder, *map_, CMapMapWnd::kWidth, CMapMapWnd::kHeight);
  if (auto* spin = dynamic_cast<CSpinButtonCtrl*>(GetDlgItem(kMapPlaneSpin))) spin->SetRange32(0, 9);
  UpdateControls();
  return 1;
}

void CMapDlg::UpdateControls() {
  const bool font = map_->GetFont() != nullptr;
  // Zoom is enabled only while a font is bound, and its check state follows the map's zoom.
  if (CWnd* zoom = GetDlgItem(int32_t(ID_MAP_ZOOM))) {
    EnableWindow(zoom->GetSafeHwnd(), font);
    if (auto* b = dynamic_cast<CButton*>(zoom)) b->SetCheck(map_->IsZoomed() ? 1 : 0);
  }
  // No code page with lead-byte tables is known: the code page layout
  // stays off.
  if (CWnd* codepage = GetDlgItem(int32_t(ID_MAP_CODEPAGE))) EnableWindow(codepage->GetSafeHwnd(), false);
  const std::string status = map_->StatusText();
  // The status line is written only when its text differs from the last text shown, which saves
  // repeated SetWindowText calls.
  if (status != shownStatus_) {
    if (CWnd* line = GetDlgItem(kMapStatus)) line->SetWindowText(status.c_str());
    shownStatus_ = status;
  }
}

BOOL CMapDlg::OnCommand(WPARAM wparam, LPARAM lparam) {
  const UINT id = LOWORD(wparam);
  const int32_t code = HIWORD(wparam);
  if (id == kMapPlaneField && code == EN_CHANGE) {
    const std::string text = GetDlgItem(kMapPlaneField) ? GetDlgItem(kMapPlaneField)->GetWindowText() : "";
    char* end = nullptr;
    // The plane is read as hexadecimal. Empty text gives −1 and leaves end null, and trailing
    // characters stop end short of the terminator, so "" and "1x" are both rejected; only 0 to
    // 0x10 reaches SetPlane.
    const long plane = text.empty() ? -1 : std::strtol(text.c_str(), &end, 16);
    // A text that is not one hexadecimal number is ignored.
    if (end != nullptr && *end == 0 && plane >= 0 && plane <= 0x10) map_->SetPlane(int32_t(plane));
    UpdateControls();
    return 1;
  }
  // Zoom toggles only with a font bound; Update rebuilds the bits from the font so that glyph
  // changes made since the last build show up.
  if (code == BN_CLICKED && (id == ID_MAP_ZOOM || id == ID_MAP_UPDATE)) {
    if (id == ID_MAP_ZOOM && map_->GetFont() != nullptr) map_->ToggleZoom();
    if (id == ID_MAP_UPDATE) map_->Rebuild();
    UpdateControls();
    return 1;
  }
  // Every other command falls through to the base panel.
  return CPanelDlg::OnCommand(wparam, lparam);
}
