/*
 * Draws three status icons for the glyph that the window's SOURCE supplies. StatusMarkRows turns
 * the glyph's data and status bits into one source row of the icon bitmap for each mark. Paint
 * fills the background and copies each icon from its row. OnPaint wraps Paint in BeginPaint and
 * EndPaint, and Paint can also be called directly with any device context.
 */
#include "views/glyph/status_marks.h"

#include "model/glyph/glyph.h"
#include "platform/host/cursors.h"
#include "platform/host/resources.h"
#include "render/canvas.h"

namespace {
constexpr int32_t kIcon = 11;  // the side of an icon and the height of a row
}

// A mark whose condition fails keeps row 0. Example: TrueType data with at least one contour gives
// rows[0] = 11, while Present(0x1000) alone, without TrueType data, gives 22.
void StatusMarkRows(const GLYPH* glyph, int32_t rows[3]) {
  rows[0] = rows[1] = rows[2] = 0;
  if (!glyph) return;
  const bool ttData = glyph->ttData != nullptr;
  if ((ttData && glyph->ttData->contourCount > 0) || glyph->Present(0x1000))
    rows[0] = ttData ? kIcon : 2 * kIcon;
  if (glyph->Present(0x306)) {
    // When both hint bits are set, the overlap bit wins and the row is 11.
    if (glyph->status & GLYPH_STATUS_HINTS_OVERLAP)
      rows[1] = kIcon;
    else if (glyph->status & GLYPH_STATUS_HINTS_REPLACED)
      rows[1] = 2 * kIcon;
  }
  if (glyph->Present(0x80) && (glyph->masterCount == 1 || (glyph->status & GLYPH_STATUS_MASK_NODES)))
    rows[2] = (glyph->status & GLYPH_STATUS_MASK_COMPATIBLE) ? 2 * kIcon : kIcon;
}

BEGIN_MESSAGE_MAP(CMarksWnd, CWnd)
ON_WM_PAINT()
END_MESSAGE_MAP()

CMarksWnd::CMarksWnd() : m_bitmap(LoadBitmap(kMarksBitmap)) {}

CMarksWnd::~CMarksWnd() {
  if (m_bitmap) DeleteObject(m_bitmap);
}

BOOL CMarksWnd::Create(CWnd* parent, const RECT& rect, UINT id) {
  if (!CWnd::Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, rect, parent, id)) return 0;
  SetClassCursor(LoadCursor(IDC_ARROW));
  return 1;
}

void CMarksWnd::OnPaint() {
  PAINTSTRUCT ps;
  HDC dc = ::BeginPaint(GetSafeHwnd(), &ps);
  if (!dc) return;
  RECT client;
  GetClientRect(&client);
  Paint(dc, client);
  ::EndPaint(GetSafeHwnd(), &ps);
}

void CMarksWnd::Paint(HDC dc, const RECT& client) {
  CANVAS_PAINT paint;
  paint.hdc = dc;
  paint.rcPaint = client;
  CANVAS canvas(paint);
  canvas.BeginBuffer();
  canvas.OpenBitmapDC();
  // White where the window sits on the canvas with the rulers hidden, else
  // the grey of the ruler strip.
  bool onCanvas = false;
  if (source_ && !source_->RulersShown() && IsCreated()) {
    RECT mine;
    GetWindowRect(&mine);
    // The window's top-left is converted to the parent's client coordinates so that it can be
    // compared with CanvasTop.
    POINT topLeft{mine.left, mine.top};
    if (CWnd* parent = GetParent()) parent->ScreenToClient(&topLeft);
    onCanvas = topLeft.y >= source_->CanvasTop();
  }
  if (onCanvas)
    canvas.FillWhite(client);
  else
    canvas.FillLightGray(client);
  int32_t rows[3];
  StatusMarkRows(source_ ? source_->GetMarksGlyph() : nullptr, rows);
  // Centres the 11-pixel icon vertically. Example: a client area 15 pixels tall gives y = 2.
  const int32_t y = (client.bottom - client.top - kIcon) / 2;
  for (int32_t k = 0; k < 3; ++k) {
    // Each icon is drawn in two passes. The SRCAND pass ANDs in columns 11k of the chosen row, and
    // the SRCPAINT pass ORs in the same row from column 33 + 11k. Icon k lands at x = 2 + 11k.
    canvas.DrawBitmap(m_bitmap, client.left + 2 + kIcon * k, client.top + y, kIcon, kIcon, kIcon * k, rows[k], SRCAND);
    canvas.DrawBitmap(m_bitmap, client.left + 2 + kIcon * k, client.top + y, kIcon, kIcon, 33 + kIcon * k, rows[k],
                      SRCPAINT);
  }
  canvas.CloseBitmapDC();
  canvas.EndBuffer();
}
