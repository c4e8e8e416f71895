// What the mouse does on the font window's cells beyond selecting and
// dragging: a double click opens the cell's glyph or makes one for an empty
// cell, the note marker shows or edits the glyph's note, the right button
// opens the context menu with the classes of the current glyph.
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "model/font/font.h"
#include "model/geometry/key_state.h"
#include "model/glyph/glyph.h"
#include "model/options/options.h"
#include "platform/core/messages.h"
#include "platform/core/string_table.h"
#include "platform/core/window.h"
#include "platform/host/cursors.h"
#include "platform/host/menu.h"
#include "render/empty_cell_glyph.h"
#include "ui/context_menu.h"
#include "ui/note_dlg.h"
#include "views/font/font_chart.h"
#include "views/font/font_frame.h"

namespace {

// Resource ids of the two menu texts that ShowFontContextMenu finds by comparing item strings;
// kNoteReach is the distance in pixels on each axis within which NoteAnchor keeps the marker's
// corner.
constexpr UINT kStringMore = 56566;
constexpr UINT kStringKeyGlyph = 56567;
constexpr int32_t kMacroKindFontWindow = 150;
constexpr int32_t kNoteReach = 30;

// A function-local static that holds the loaded context menu for the program's life.
// ShowFontContextMenu loads it on first use, and FontContextMenu hands out its raw pointer, which
// is null until then.
std::unique_ptr<CMenu>& KeptMenu() {
  static std::unique_ptr<CMenu> menu;
  return menu;
}

// Asks the chart's parent window for its font index with QVWINDOW_GETFONT, or gives -1 when the
// chart has no parent; the result is the LPARAM of QVGLYPH_EDITNEW.
int32_t FrameFontIndex(CWnd* chart) {
  CWnd* parent = chart->GetParent();
  return parent != nullptr ? int32_t(::SendMessage(parent->GetSafeHwnd(), QVWINDOW_GETFONT, 0, 0)) : -1;
}

}  // namespace

POINT GetCursorPosition() {
  POINT p{0, 0};
  GetCursorPos(&p);
  return p;
}

CMenu* FontContextMenu() { return KeptMenu().get(); }

// ---- Notes ----

RECT CFontChart::NoteMarkerRect(int32_t cell) const {
  RECT r{0, 0, 0, 0};
  GetCellRect(cell, &r);
  const RECT shrunk{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
  return RECT{shrunk.right - 10, shrunk.top, shrunk.right, shrunk.top + caption_height + 10};
}

// Only the visible cells are tested, and the marker's right and bottom edges are exclusive. The
// first cell whose marker holds the point decides: its glyph index is returned only when that
// glyph has a non-empty note, and otherwise -1 is returned without testing later cells.
int32_t CFontChart::NoteFromPoint(POINT point) const {
  if (!GlobalOptions().ChartShowNotes || font == nullptr) return -1;
  for (int32_t c = first_visible_cell; c <= last_visible_cell && c < cell_count; ++c) {
    const RECT m = NoteMarkerRect(c);
    if (point.x < m.left || point.x >= m.right || point.y < m.top || point.y >= m.bottom) continue;
    const int32_t g = font->CellToGlyph(c);
    const GLYPH* glyph = font->GetGlyph(g);
    return glyph != nullptr && glyph->note != nullptr && glyph->note[0] != 0 ? g : -1;
  }
  return -1;
}

// The anchor starts at the marker's lower right and is turned into screen coordinates. If the
// pointer is more than kNoteReach away on either axis, the dialog goes to the pointer instead.
// Example: anchor (300,200) with the pointer at (340,210) differs by 40 on x, so the anchor
// becomes (340,210).
POINT CFontChart::NoteAnchor(int32_t g, POINT pointer) const {
  RECT r{0, 0, 0, 0};
  GetCellRect(font != nullptr ? font->GlyphToCell(g) : -1, &r);
  // The lower right corner of the note marker, unless the pointer is far from it.
  POINT anchor{r.right - 1, r.top + 1 + 10 + (show_captions ? caption_height : 0)};
  ClientToScreen(&anchor);
  if (std::abs(pointer.x - anchor.x) > kNoteReach || std::abs(pointer.y - anchor.y) > kNoteReach) anchor = pointer;
  return anchor;
}

// In show-only mode the dialog is a viewer and nothing is written. On OK, QVGLYPH_SAVEUNDO goes to
// the main window before SetNote so the undo step holds the old text; then QVGLYPH_UPDATE is sent
// and the cell is redrawn.
void CFontChart::EditNote(int32_t g, bool show_only) {
  GLYPH* glyph = g >= 0 && font != nullptr ? font->GetGlyph(g) : nullptr;
  if (glyph == nullptr) return;
  const int32_t cell = font->GlyphToCell(g);
  const POINT anchor = NoteAnchor(g, GetCursorPosition());
  CNoteDlg dialog(this);
  dialog.popup = 1;
  dialog.viewer = show_only ? 1 : 0;
  dialog.position = anchor;
  dialog.text = glyph->note != nullptr ? glyph->note : "";
  const intptr_t answer = dialog.DoModal();
  if (show_only || answer != IDOK) return;
  ::SendMessage(GetMainWindow(), QVGLYPH_SAVEUNDO, WPARAM(g), 0);
  glyph->SetNote(dialog.text.c_str());
  ::SendMessage(GetMainWindow(), QVGLYPH_UPDATE, WPARAM(g), reinterpret_cast<LPARAM>(font));
  RefreshCell(cell);
}

// ---- Double click and the right button ----

void CFontChart::OnLButtonDblClk(UINT flags, POINT point) {
  // A double click on a note marker edits that note and does nothing else.
  const int32_t noted = NoteFromPoint(point);
  if (noted >= 0) {
    EditNote(noted, false);
    return;
  }
  // ChartDoubleClick 0 turns double clicks off. With bit 2 set or Ctrl held, a cell with a glyph
  // sends QVGLYPH_EDITNEW with the frame's font index. Every other case, empty cells included,
  // sends the parent QVGLYPH_EDIT with the cell number.
  const int32_t how = GlobalOptions().ChartDoubleClick;
  if (how == 0 || font == nullptr) return;
  const int32_t cell = CellFromPointClamped(point.x, point.y);
  const int32_t g = font->CellToGlyph(cell);
  if (g >= 0 && (IsCtrlDown(&flags) || (how & 2) != 0)) {
    ::SendMessage(GetMainWindow(), QVGLYPH_EDITNEW, WPARAM(g), LPARAM(FrameFontIndex(this)));
    return;
  }
  if (CWnd* parent = GetParent()) ::SendMessage(parent->GetSafeHwnd(), QVGLYPH_EDIT, WPARAM(cell), 0);
}

void CFontChart::OnRButtonDown(UINT flags, POINT point) {
  // A right press on a marker shows the note read-only. Ctrl with a glyph at the current cell
  // edits that glyph's note. Anything else goes on to the context menu.
  const int32_t noted = NoteFromPoint(point);
  if (noted >= 0) {
    EditNote(noted, true);
    return;
  }
  if (IsCtrlDown(&flags) && font != nullptr && current_cell >= 0 && font->CellToGlyph(current_cell) >= 0) {
    EditNote(font->CellToGlyph(current_cell), false);
    return;
  }
  POINT screen = point;
  ClientToScreen(&screen);
  // The menu acts on the selection as it is: the press selects nothing.
  if (GetCapture() != nullptr || !HasSelection()) return;
  ShowFontContextMenu(this, screen);
}

// Works on the first pop-up of the kept menu. Each call first removes a key-glyph item left from
// an earlier showing and picks the insert place: just after the item matching the "more" text,
// else the removed item's place, else 0. When the current cell's glyph has classes, it builds a
// sub-menu of class names with command ids ID_FONT_KEY_CLASS_FIRST plus the class index, skipping
// indices outside the font's class list.
void ShowFontContextMenu(CFontChart* chart, POINT screen) {
  std::unique_ptr<CMenu>& kept = KeptMenu();
  if (kept == nullptr) {
    kept = std::make_unique<CMenu>();
    // A failed load drops the menu, so the next call tries to load it again.
    if (!kept->LoadMenu(kFontContextMenu)) {
      kept.reset();
      return;
    }
  }
  CMenu* menu = kept->GetSubMenu(0);
  if (menu == nullptr) return;
  const std::string more(GetStringText(kStringMore));
  const std::string keyGlyph(GetStringText(kStringKeyGlyph));
  int32_t insertAt = 0;
  for (int32_t i = 0; i < menu->GetMenuItemCount(); ++i) {
    const std::string text = menu->GetMenuString(UINT(i), MF_BYPOSITION);
    if (text == more) insertAt = i + 1;
    if (text == keyGlyph) {
      // Left from an earlier showing.
      menu->DeleteMenu(UINT(i), MF_BYPOSITION);
      insertAt = i;
      // Stepping back makes the loop test the item that slid into the deleted position.
      --i;
    }
  }
  FONT* font = chart->font;
  const GLYPH* glyph =
      font != nullptr && chart->current_cell >= 0 ? font->GetGlyph(font->CellToGlyph(chart->current_cell)) : nullptr;
  if (glyph != nullptr && glyph->classes.count > 0) {
    auto classes = std::make_unique<CMenu>();
    for (int32_t k = 0; k < glyph->classes.count; ++k) {
      const int32_t index = glyph->classes.data[k];
      if (index < 0 || index >= font->classes.count) continue;
      char name[256] = {};
      FONT::GetClassName(name, int32_t(sizeof name), font->classes.data[index]);
      classes->AppendMenu(MF_STRING, ID_FONT_KEY_CLASS_FIRST + UINT(index), name);
    }
    // An item at its place that then takes the sub-menu.
    menu->InsertMenu(UINT(insertAt), MF_BYPOSITION, 0, keyGlyph.c_str());
    if (CMenu::Item* item = menu->FindItem(UINT(insertAt), MF_BYPOSITION)) {
      item->popup = std::move(classes);
      item->flags |= MF_POPUP;
    }
  }
  TrackContextMenu(menu, screen.x, screen.y, kMacroKindFontWindow, CWnd::FromHandle(GetMainWindow()));
}

// ---- Options ----

void CFontChart::OnOptionsChanged() {
  // Cached cell previews are freed when they were made for another sample size or another state of
  // style bit 0x800. preview_key holds the size above its two low bits and that flag in bit 1; for
  // example, key 0x2A means size 10 with the flag set.
  const OPTIONS& o = GlobalOptions();
  if (font != nullptr && font->preview_key != 0 &&
      ((font->preview_key >> 2) != o.ChartSampleSize || ((font->preview_key & 2) != 0) != ((o.ChartStyle & 0x800) != 0)))
    font->FreeCellPreviews();
  // The selection then collapses to the current cell. The font's cells are rebuilt and the count
  // is set again before the style, the main window's notice and the layout follow.
  cell_flags = kMultiSelection | (o.ChartDragDrop ? kDragSelection : 0);
  SetSelectionRange(current_cell, current_cell);
  if (font != nullptr) {
    font->CheckNameUnicodes();
    font->UpdateCells();
    SetCellCount(font->last_cell + 1, false, true);
  }
  ApplyChartStyle();
  ::SendMessage(GetMainWindow(), QVGLYPHS_SELCHANGED, 1, 0);
  RecalcLayout();
}

// ---- The frame's side ----

LRESULT FCHART::OnGlyphEdit(WPARAM wparam, LPARAM) {
  // wparam is a cell number. A cell with a glyph goes to the main window as QVGLYPH_EDIT with the
  // glyph index and this frame's font index.
  FONT* font = GetFont();
  if (font == nullptr) return 0;
  const int32_t cell = int32_t(wparam);
  const int32_t g = font->CellToGlyph(cell);
  if (g >= 0) {
    ToMain(QVGLYPH_EDIT, WPARAM(g), LPARAM(font_index));
    return 0;
  }
  // An empty cell gets a glyph; no window opens.
  CreateGlyphInCell(cell, 1);
  ToMain(QVGLYPHS_SELCHANGED, 1, 0);
  return 0;
}

// Returns the new glyph's index, or -1. The cell count is set again from last_cell unless the
// flags carry kEmptyCellInsertFlag.
int32_t FCHART::CreateGlyphInCell(int32_t cell, int32_t flags) {
  FONT* font = GetFont();
  if (font == nullptr || chart == nullptr) return -1;
  const int32_t index = CreateGlyphFromSystemFont(font, cell, flags, chart->template_logfont);
  if (index >= 0) {
    chart->RefreshCell(cell);
    if ((flags & kEmptyCellInsertFlag) == 0) chart->SetCellCount(font->last_cell + 1, false, true);
  }
  return index;
}
