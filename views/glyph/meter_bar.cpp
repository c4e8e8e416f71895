/*
 * Turns one METER_BAR_RECORD of pointer data into five two-line cells and shows them as
 * owner-drawn toolbar buttons. The cells are position, position relative to a reference point,
 * delta, distance and angle, and node and selection counts. The bar's own cell array is the master
 * copy. ReplaceCells installs button copies of it; UpdateMeter formats the record into the master
 * cells, then copies them into the buttons, which draw themselves.
 */
#include "views/glyph/meter_bar.h"

#include <charconv>
#include <cstring>

#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_text.h"

namespace {

// The command of each cell's button in the bar resource, by cell.
constexpr UINT kCellCommands[kMeterCells] = {33960, 33962, 33963, 33964, 33961};

std::string Integer(int64_t v) { return std::to_string(v); }

// "%.1f" without the C locale.
std::string OneDecimal(double v) {
  char buffer[64];
  // Fixed notation with one digit, so 12.34 becomes "12.3"; if the buffer is too small the cell
  // gets an empty string.
  auto result = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, 1);
  if (result.ec != std::errc()) return std::string();
  return std::string(buffer, result.ptr);
}

void SetCell(CMeterPanelField& cell, std::string upper, std::string lower, bool upperValid, bool lowerValid) {
  cell.m_value1 = std::move(upper);
  cell.m_value2 = std::move(lower);
  cell.m_enabled1 = upperValid ? 1 : 0;
  cell.m_enabled2 = lowerValid ? 1 : 0;
}

// Falls back to 96 when no memory DC can be made or it reports a non-positive value.
int32_t ScreenDpi() {
  HDC dc = CreateCompatibleDC(nullptr);
  const int32_t dpi = dc ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
  if (dc) DeleteDC(dc);
  return dpi > 0 ? dpi : 96;
}

}  // namespace

void FormatMeterCells(const METER_BAR_RECORD& m, CMeterPanelField* cells) {
  int64_t x = m.x, y = m.y;
  // At the end of a drag the point is moved back by the delta before display, so x 150 with dx 30
  // shows 120 in the first two cells.
  if (m.mask & METER_DRAG_END) {
    x -= m.dx;
    y -= m.dy;
  }
  const bool vx = m.mask & METER_VALID_X, vy = m.mask & METER_VALID_Y;
  SetCell(cells[0], Integer(x), Integer(y), vx, vy);
  SetCell(cells[1], Integer(x - m.refX), Integer(y - m.refY), vx, vy);
  SetCell(cells[2], Integer(m.dx), Integer(m.dy), m.mask & METER_VALID_DX, m.mask & METER_VALID_DY);
  SetCell(cells[3], OneDecimal(m.distance), OneDecimal(m.angle), m.mask & METER_VALID_DISTANCE,
          m.mask & METER_VALID_ANGLE);
  // The counts are always marked valid.
  SetCell(cells[4], Integer(m.nodeCount), Integer(m.selectedCount), true, true);
}

// A negative height asks for a character height of 7 points, with dpi capped at 120: 96 dpi gives
// -9 (672/72 truncated), and anything above 120 gives -11.
int32_t MeterFontHeight(int32_t dpi) {
  if (dpi > 120) dpi = 120;
  return -(7 * dpi / 72);
}

CMeterBar::CMeterBar(int32_t dpi) : m_meter(std::make_unique<METER_BAR_RECORD>()), dpi_(dpi > 0 ? dpi : ScreenDpi()) {
  LOGFONTA lf;
  lf.lfHeight = MeterFontHeight(dpi_);
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = ANSI_CHARSET;
  lf.lfPitchAndFamily = FF_SWISS;
  std::strncpy(lf.lfFaceName, "Small Fonts", sizeof lf.lfFaceName - 1);
  m_font = CreateFontIndirectA(&lf);
  int32_t lineHeight = 0;
  if (HDC dc = CreateCompatibleDC(nullptr)) {
    HGDIOBJ previous = SelectObject(dc, m_font);
    SIZE size{0, 0};
    // The height of "88" in the font becomes each cell's line height; it stays 0 if the DC or the
    // measurement fails.
    if (GetTextExtentPoint32A(dc, "88", 2, &size)) lineHeight = size.cy;
    SelectObject(dc, previous);
    DeleteDC(dc);
  }
  m_images.Create(kMeterIconsBitmap, 12, 1, 0x00FFFF);
  for (int32_t i = 0; i < kMeterCells; ++i) {
    CMeterPanelField& cell = m_cells[i];
    cell.m_images = &m_images;
    cell.m_font = m_font;
    cell.m_textHeight = lineHeight;
    cell.m_icon = i;
    // Each cell uses icon i, then a pair counted from 6: cell 0 uses 6 and 7, and cell 4 uses 14
    // and 15.
    cell.m_icon1 = 2 * i + 6;
    cell.m_icon2 = 2 * i + 7;
  }
}

CMeterBar::~CMeterBar() {
  // The buttons' copies of the cells point at the font: the bar goes first.
  if (m_font) DeleteObject(m_font);
}

void CMeterBar::ReplaceCells() {
  for (int32_t i = 0; i < kMeterCells; ++i) ReplaceButton(kCellCommands[i], m_cells[i].MakeButton(kCellCommands[i], dpi_));
  // A cell is as high as its size says; docked on a side the bar is a
  // column 60 pixels wide.
  SetButtonSize(kMeterColumnWidth, CMeterPanelField::CalcSize(dpi_).cy);
  Relayout();
}

void CMeterBar::UpdateMeter() {
  FormatMeterCells(*m_meter, m_cells);
  // The bar draws its buttons' own copies of the cells.
  for (int32_t i = 0; i < kMeterCells; ++i) {
    const int32_t index = CommandToIndex(kCellCommands[i]);
    CToolBar::Button* button = GetButtonForChange(index);
    // A cell whose command has no button is skipped.
    if (!button) continue;
    if (auto* cell = dynamic_cast<CMeterPanelField*>(button->object.get())) cell->CopyFrom(m_cells[i]);
  }
  if (IsCreated()) Invalidate();
}
