/*
 * Makes and paints the meter bar's read-out cells. MakeButton wraps a Clone of a filled-in cell in
 * a disabled picture button, and Clone and CopyFrom carry every display member into that copy. The
 * toolbar then calls OnDraw, which hands off to Draw. Draw paints the frame and, when an image
 * list is set, the icon square, the two value rows and the separator lines into a buffered canvas.
 * RegisterMeterPanelField lets the toolbar make a blank cell by its class name.
 */
#include "views/glyph/meter_panel.h"

#include "render/canvas.h"

CMeterPanelField::CMeterPanelField() : m_colorFrame(GetSysColor(COLOR_BTNFACE)) {}

// Only the width follows the dpi, and it is truncated by integer division: 96 gives 70, 120 gives
// 8400 / 96 = 87, 144 gives 105. The height stays 23 at any dpi.
SIZE CMeterPanelField::CalcSize(int32_t dpi) { return SIZE{70 * dpi / 96, 23}; }

CToolBar::Button CMeterPanelField::MakeButton(UINT id, int32_t dpi) const {
  CToolBar::Button button;
  button.id = id;
  button.image = 0;
  button.kind = CToolBar::Kind::Picture;
  button.style = TBBS_BUTTON | TBBS_DISABLED;
  button.width = CalcSize(dpi).cx;
  // The button holds its own copy made by Clone, so later changes to this cell reach the button
  // only through another copy.
  button.object = ToolBarButtonObjectPtr(Clone());
  return button;
}

// The image list pointer and the font handle are copied as they are, so both cells then point at
// the same list and font.
void CMeterPanelField::CopyFrom(const CMeterPanelField& other) {
  m_value1 = other.m_value1;
  m_value2 = other.m_value2;
  m_icon = other.m_icon;
  m_icon1 = other.m_icon1;
  m_icon2 = other.m_icon2;
  m_enabled1 = other.m_enabled1;
  m_enabled2 = other.m_enabled2;
  m_images = other.m_images;
  m_font = other.m_font;
  m_textHeight = other.m_textHeight;
  m_colorFrame = other.m_colorFrame;
  m_colorIcon = other.m_colorIcon;
  m_colorValues = other.m_colorValues;
  m_colorText = other.m_colorText;
  m_colorTextOff = other.m_colorTextOff;
  m_colorSpare = other.m_colorSpare;
  m_colorLine = other.m_colorLine;
}

std::unique_ptr<CToolBarButtonObject> CMeterPanelField::Clone() const {
  auto copy = std::make_unique<CMeterPanelField>();
  copy->CopyFrom(*this);
  return copy;
}

bool CMeterPanelField::OnDraw(CToolBar& bar, HDC dc, const RECT& rect, bool vertical) {
  (void)bar, (void)vertical;
  // The bar and the orientation are not used, so the cell draws the same way in a horizontal or a
  // vertical bar.
  Draw(dc, rect);
  return true;
}

void CMeterPanelField::Draw(HDC dc, const RECT& rect) const {
  CANVAS_PAINT paint;
  paint.hdc = dc;
  // Widened one pixel left and up to match the frame fill below, which also covers the pixel just
  // before rect.
  paint.rcPaint = RECT{rect.left - 1, rect.top - 1, rect.right, rect.bottom};
  CANVAS canvas(paint);
  canvas.BeginBuffer();
  const int32_t L = rect.left, T = rect.top, R = rect.right, B = rect.bottom;
  canvas.FillColor(RECT{L - 1, T - 1, R, B}, m_colorFrame);
  // Example: a rect from 0,0 to 70,23 gives x0 1, w 69 and h 23. The icon square then runs from x
  // 1 to 21 and the values from 21 to 69, both from y 0 to 22, and mid is 10.
  const int32_t x0 = L + 1, w = R - L - 1, h = B - T;
  if (m_images) {
    int32_t iw = 0, ih = 0;
    m_images->GetImageSize(&iw, &ih);
    // The main icon on white, centred.
    const RECT iconSquare{x0, T, x0 + h - 3, T + h - 1};
    // One row shorter than the cell, so the bottom separator line is not painted over.
    canvas.FillColor(iconSquare, m_colorIcon);
    if (m_icon >= 0)
      m_images->Draw(canvas.dc, m_icon,
                     POINT{(iconSquare.left + iconSquare.right - iw) / 2,
                           (iconSquare.top + iconSquare.bottom - ih) / 2},
                     ILD_TRANSPARENT);
    const RECT values{x0 + h - 3, T, x0 + w - 1, T + h - 1};
    canvas.FillColor(values, m_colorValues);
    const int32_t mid = T + h / 2 - 1;
    if (m_icon1 >= 0)
      m_images->Draw(canvas.dc, m_icon1, POINT{values.left + 1, T + (h / 2 - ih) / 2 + 1}, ILD_TRANSPARENT);
    if (m_icon2 >= 0)
      m_images->Draw(canvas.dc, m_icon2, POINT{values.left + 1, mid + (h / 2 - ih) / 2}, ILD_TRANSPARENT);
    // The values, right-aligned.
    const int32_t textLeft = x0 + h - 2 + iw, textRight = x0 + w - 4;
    // Saved so that the selected font, background mode and colours are undone at RestoreDC.
    canvas.SaveDC();
    if (m_font) canvas.SelectFont(m_font);
    canvas.SetBkMode(OPAQUE);
    const int32_t top1 = T + (h / 2 - m_textHeight) / 2;
    int32_t bottom1 = mid - 1;
    // The upper text box is kept at least 11 pixels tall. With h 23 and a text height of 13, top1
    // is (11 - 13) / 2 = -1 and bottom1 is 9, which is 10 tall and so is raised to 10.
    if (bottom1 - top1 < 11) bottom1 = top1 + 11;
    canvas.SetColors(m_enabled1 ? m_colorText : m_colorTextOff, m_colorValues);
    canvas.DrawText(RECT{textLeft, top1, textRight, bottom1}, m_value1.c_str(), DT_RIGHT | DT_SINGLELINE, 0, 0);
    canvas.SetColors(m_enabled2 ? m_colorText : m_colorTextOff, m_colorValues);
    canvas.DrawText(RECT{textLeft, mid + (h / 2 - m_textHeight) / 2, textRight, T + h - 1}, m_value2.c_str(),
                    DT_RIGHT | DT_SINGLELINE, 0, 0);
    canvas.RestoreDC();
    // The separators along the bottom and the right edge.
    canvas.FillColor(RECT{x0, T + h - 1, x0 + w, T + h}, m_colorLine);
    canvas.FillColor(RECT{x0 + w - 1, T, x0 + w, T + h}, m_colorLine);
  }
  canvas.EndBuffer();
}

void RegisterMeterPanelField() {
  // The factory returns a default cell with no image list, so it draws only its frame until the
  // bar fills it in.
  RegisterToolBarButtonClass("CMeterPanelField", [] { return std::make_unique<CMeterPanelField>(); });
}
