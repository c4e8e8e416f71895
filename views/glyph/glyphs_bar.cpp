/*
 * Shows a font's cells in a strip. Each cell is drawn through a chart painter, a glyph is picked
 * by double click or typed text, and notes are edited through an icon in the cell's corner. The
 * chart options set up the painter; its sample size gives the cell size and how many cells fit the
 * width. Choices mostly go out by message to the owner frame or the main window rather than
 * changing the edited glyph here. A double click on an empty cell first makes a glyph for it.
 */
#include "views/glyph/glyphs_bar.h"

#include <algorithm>
#include <cstring>

#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/options/options.h"
#include "platform/core/messages.h"
#include "platform/core/window.h"
#include "render/empty_cell_glyph.h"
#include "ui/context_menu.h"
#include "ui/note_dlg.h"
#include "views/glyph/edit_wnd.h"
#include "views/glyph/frame_complete.h"

// No cell is current at first (-1). Captions and marks start from the global chart options, and
// the cell metrics are then derived from them.
CGlyphsBar::CGlyphsBar() {
  m_cornerButton = 1;
  m_current = -1;
  m_showMarks = GlobalOptions().ChartPreviewMarks != 0;
  m_showCaptions = (GlobalOptions().ChartStyle & 0x1) != 0;
  ApplyChartOptions();
}

void CGlyphsBar::SetFont(FONT* font) {
  // Thumbnails are dropped only when the font really changes, so setting the same font again keeps
  // them.
  if (font != m_font) m_painter.DropThumbnails();  // the old font's pictures go with it
  m_font = font;
  m_painter.font = font;
  // The count is last_cell + 1: a font whose last cell is 255 gives 256 cells, and no font gives
  // 0.
  SetCount(font != nullptr ? font->last_cell + 1 : 0);
  if (IsCreated()) Invalidate(1);
}

void CGlyphsBar::ApplyChartOptions() {
  m_painter.ApplyChartStyle();
  m_painter.show_captions = m_showCaptions;
  m_painter.SetupFonts();
  m_sampleSize = m_painter.sample_size;
  m_showTemplates = m_painter.show_expected;
  m_greyCells = m_painter.smooth;
  m_imageWidth = m_painter.sample_width;
  m_imageHeight = m_painter.sample_height;
  // A cell pads its sample by 5 pixels across and 6 down. A 40 by 50 sample gives a 45 by 56 cell,
  // plus the caption height and 1 more when captions show.
  m_cellWidth = m_imageWidth + 5;
  m_cellHeight = m_imageHeight + 6;
  if (m_showCaptions) {
    m_captionHeight = std::max(m_painter.caption_height, 0);
    m_cellHeight += m_captionHeight + 1;
  }
  if (IsCreated()) {
    RECT client{0, 0, 0, 0};
    GetClientRect(&client);
    // Only whole cells are counted: a 200-pixel bar with 45-pixel cells fits 4.
    m_visible = client.right / m_cellWidth;
    Invalidate(1);
  }
}

void CGlyphsBar::RefreshCell(int32_t cell) {
  // The glyph's cached picture is dropped so that the repaint draws it anew.
  if (m_font != nullptr) m_painter.ForgetGlyphImage(m_font->CellToGlyph(cell));
  InvalidateCell(cell);
}

void CGlyphsBar::RefreshGlyph(int32_t glyph) {
  if (m_font == nullptr) return;
  // The sum is taken in 64 bits, so m_first + m_visible cannot overflow before it is clamped to
  // the last cell. The loop also reaches the cell just past the whole visible ones.
  const int32_t last = int32_t(std::min<int64_t>(int64_t{m_first} + m_visible, int64_t{m_count} - 1));
  for (int32_t cell = m_first; cell <= last; ++cell)
    if (m_font->CellToGlyph(cell) == glyph) RefreshCell(cell);
}

int32_t CGlyphsBar::CurrentGlyph() const {
  return m_font != nullptr && m_current >= 0 && m_current < m_count ? m_font->CellToGlyph(m_current) : -1;
}

// ---- Painting ----

void* CGlyphsBar::BeginPaintCells(CANVAS& canvas) {
  // The owner is asked for its edited glyph once per paint, so PaintCell compares each cell
  // without sending a message.
  m_editedGlyph = m_owner != nullptr ? int32_t(::SendMessage(m_owner->GetSafeHwnd(), QVWINDOW_GETGLYPH, 0, 0)) : -1;
  m_painter.caption_mode = m_captionMode;
  m_painter.show_marks = m_showMarks;
  return m_painter.BeginCellPaint(canvas);
}

void CGlyphsBar::EndPaintCells(CANVAS& canvas, void* context) { m_painter.EndCellPaint(canvas, context); }

void CGlyphsBar::PaintCell(CANVAS& canvas, const RECT& rect, int32_t index, bool isCurrent, void* context) {
  if (context == nullptr || m_font == nullptr) return;
  const int32_t glyph = m_font->CellToGlyph(index);
  // The edited glyph's cell takes the painter's selected colours.
  m_painter.DrawCell(canvas, rect, index, isCurrent, glyph >= 0 && glyph == m_editedGlyph, context);
}

// ---- Notes ----

int32_t CGlyphsBar::HitNoteIcon(POINT* point) const {
  if (!GlobalOptions().ChartShowNotes || m_font == nullptr) return -1;
  const int32_t last = int32_t(std::min<int64_t>(int64_t{m_first} + m_visible, int64_t{m_count} - 1));
  for (int32_t cell = std::max(m_first, 0); cell <= last; ++cell) {
    RECT r;
    GetCellRect(cell, &r);
    // The icon is a 10-pixel square at the cell's top-right corner, inset by 1. It reaches further
    // down by the caption height when captions show.
    const RECT icon{r.right - 1 - 10, r.top + 1, r.right - 1, r.top + 1 + 10 + (m_showCaptions ? m_captionHeight : 0)};
    if (point->x < icon.left || point->x >= icon.right || point->y < icon.top || point->y >= icon.bottom) continue;
    *point = POINT{icon.right, icon.bottom};
    const int32_t g = m_font->CellToGlyph(cell);
    const GLYPH* glyph = m_font->GetGlyph(g);
    return glyph != nullptr && glyph->note != nullptr && glyph->note[0] != 0 ? g : -1;
  }
  return -1;
}

void CGlyphsBar::EditNote(int32_t g, bool readOnly) {
  GLYPH* glyph = g >= 0 && m_font != nullptr ? m_font->GetGlyph(g) : nullptr;
  if (glyph == nullptr) return;
  const int32_t cell = m_font->GlyphToCell(g);
  RECT r;
  GetCellRect(cell, &r);
  // The dialog opens at the same corner that HitNoteIcon reports.
  POINT at{r.right - 1, r.top + 1 + 10 + (m_showCaptions ? m_captionHeight : 0)};
  ClientToScreen(&at);
  CNoteDlg dialog(this);
  dialog.popup = 1;
  dialog.viewer = readOnly ? 1 : 0;
  dialog.position = at;
  // A glyph with no note opens the dialog with empty text.
  dialog.text = glyph->note != nullptr ? glyph->note : "";
  const intptr_t answer = dialog.DoModal();
  if (readOnly || answer != IDOK) return;
  // The glyph is found again: the dialog's time may have changed the font.
  glyph = m_font != nullptr ? m_font->GetGlyph(g) : nullptr;
  if (glyph == nullptr) return;
  ::SendMessage(GetMainWindow(), QVGLYPH_SAVEUNDO, WPARAM(g), 0);
  glyph->SetNote(dialog.text.c_str());
  ::SendMessage(GetMainWindow(), QVGLYPH_UPDATE, WPARAM(g), reinterpret_cast<LPARAM>(m_font));
  InvalidateCell(cell);
}

// ---- Mouse ----

void CGlyphsBar::OnDoubleClick(UINT flags, POINT point) {
  if (m_count <= 0 || m_font == nullptr) return;
  POINT hit = point;
  // A double click on a note icon opens the note for editing instead of choosing the glyph.
  const int32_t noted = HitNoteIcon(&hit);
  if (noted >= 0) {
    EditNote(noted, false);
    return;
  }
  int32_t glyph = CurrentGlyph();
  if (glyph < 0) {
    // With Ctrl held, an empty cell stays empty. Otherwise a glyph is built for it from the
    // template font, and the cell is repainted whether or not that worked.
    if (flags & MK_CONTROL) return;
    glyph = CreateGlyphFromSystemFont(m_font, m_current, kEmptyCellFromComponents | kEmptyCellInsertFlag,
                                      m_painter.template_logfont);
    InvalidateCell(m_current);
    if (glyph < 0) return;
  }
  if (m_owner == nullptr) return;
  ::SendMessage(m_owner->GetSafeHwnd(), QVWINDOW_SETGLYPH, WPARAM(glyph), 0);
  if (CEditWnd* canvas = m_owner->GetCanvas()) canvas->SetFocus();
}

void CGlyphsBar::OnRightButton(POINT point) {
  // No menu is shown while the bar tracks the mouse.
  if (m_tracking) return;
  POINT hit = point;
  const int32_t noted = HitNoteIcon(&hit);
  if (noted >= 0) {
    // A right click on a note icon shows the note read-only.
    EditNote(noted, true);
    return;
  }
  POINT screen = point;
  ClientToScreen(&screen);
  ShowContextMenu(kGlyphsBarMenu, 0, screen.x, screen.y, -1, m_owner);
}

// ---- Typed text ----

void CGlyphsBar::SelectByChar(int32_t code) {
  if (m_font == nullptr) return;
  // Only the low byte of the code is looked up, so 0x141 looks for 0x41.
  const int32_t glyph = m_font->GlyphForCode(code & 0xFF);
  if (glyph >= 0) {
    ::SendMessage(GetMainWindow(), QVWINDOW_SETGLYPH, WPARAM(glyph), 0);
    return;
  }
  // A code past the last cell stops at the last cell.
  if (m_count > 0) SetCurrent(std::min(code & 0xFF, m_count - 1));
}

void CGlyphsBar::FindByText(const char* text) {
  if (m_font == nullptr || text == nullptr || text[0] == 0) return;
  // The search length is capped at kTypedTextMax.
  const size_t length = strnlen(text, size_t(kTypedTextMax));
  if (length == 1) {
    SelectByChar(uint8_t(text[0]));
    return;
  }
  int32_t found = -1;
  // A prefix match keeps the last matching glyph unless an exact name ends the search first.
  // Typing "ab" with "abc" at 3 and "ab" at 7 stops at 7; with "abc" at 3 and "abd" at 9 it ends
  // at 9.
  for (int32_t g = 0; g < m_font->GlyphCount(); ++g) {
    const GLYPH* glyph = m_font->GetGlyph(g);
    if (glyph == nullptr || glyph->name == nullptr || std::strncmp(glyph->name, text, length) != 0) continue;
    found = g;
    if (glyph->name[length] == 0) break;  // the exact name
  }
  if (found >= 0) {
    ::SendMessage(GetMainWindow(), QVWINDOW_SETGLYPH, WPARAM(found), 0);
    return;
  }
  // Go on from the last character alone.
  const char last = text[length - 1];
  m_typed[0] = last;
  m_typed[1] = 0;
  // As a signed byte, only values 33 to 127 select, so spaces, control characters and bytes from
  // 128 up are skipped.
  if (int8_t(last) > 32) SelectByChar(uint8_t(last));
}

// ---- Commands ----

void CGlyphsBar::OnCornerButton() {
  // Only an owner that is a complete edit frame has a strip to move between top and bottom.
  if (auto* frame = dynamic_cast<CCompleteEditFrame*>(m_owner)) frame->SetStripTop(!frame->StripTop());
}

void CGlyphsBar::ToggleCaptions() {
  m_showCaptions = !m_showCaptions;
  // With an owner, the change goes out as QVOPTIONS_CHANGED; without one, the bar applies the
  // options itself.
  if (m_owner != nullptr) ::SendMessage(m_owner->GetSafeHwnd(), QVOPTIONS_CHANGED, 0, 0);
  else ApplyChartOptions();
}

void CGlyphsBar::ToggleMarks() {
  m_showMarks = !m_showMarks;
  if (IsCreated()) Invalidate(1);
}

void CGlyphsBar::SetCaptionMode(int32_t mode) {
  m_captionMode = mode;
  if (IsCreated()) Invalidate(1);
}

void CGlyphsBar::OpenInNewWindow() {
  const int32_t glyph = CurrentGlyph();
  if (glyph < 0) return;
  // The glyph opens in a new window for the main window's current font.
  const LRESULT font = ::SendMessage(GetMainWindow(), QVFONT_GETCURRENTINDEX, 0, 0);
  ::SendMessage(GetMainWindow(), QVGLYPH_EDITNEW, WPARAM(glyph), font);
}

LRESULT CGlyphsBar::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  // The point is decoded for every message but used only by the two mouse cases; every other
  // message goes to the base list.
  const POINT point{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
  switch (message) {
    case WM_LBUTTONDBLCLK: OnDoubleClick(UINT(wparam), point); return 0;
    case WM_RBUTTONDOWN: OnRightButton(point); return 0;
    default: return CByteList::WindowProc(message, wparam, lparam);
  }
}
