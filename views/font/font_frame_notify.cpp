// The font window's answers to glyph changes made elsewhere, its closing,
// the commands that size it to a number of cells, and its command table.
#include <algorithm>
#include <memory>
#include <vector>

#include "model/font/font.h"
#include "model/font/undo_buffer.h"
#include "model/glyph/glyph.h"
#include "platform/core/messages.h"
#include "platform/core/window.h"
#include "platform/host/cmd_ui.h"
#include "ui/context_menu.h"
#include "views/font/bottom_bar.h"
#include "views/font/font_chart.h"
#include "views/font/font_frame.h"
#include "views/glyph/glyph_undo.h"

namespace {

// Keeps the font window's chart in step with glyph edits, undo and redo, and its own size and
// commands. RefreshGlyph drops the cached image of every glyph that is or contains a changed glyph
// and repaints the visible cells among them; the glyph notifications feed it. UndoSelected
// restores each selected glyph from the font's undo buffer and broadcasts updates through the main
// window, which come back to every window showing the font. RunCommand and UpdateCommand share one
// set of command ids: each case that acts also reports its enabled state, and ids not handled here
// are passed to the batch, glyph and clipboard handlers in that order.
constexpr UINT kStringChartPrompt = 61326;

// True when the glyph at index is g itself or lists g as one of its components; a null glyph never
// matches.
bool UsesGlyph(const GLYPH* glyph, int32_t g, int32_t index) {
  if (glyph == nullptr) return false;
  if (index == g) return true;
  if (!glyph->components) return false;
  for (int32_t i = 0; i < glyph->components->count; ++i)
    if (glyph->components->At(i)->glyphIndex == g) return true;
  return false;
}

}  // namespace

// ---- Glyph changes ----

void FCHART::RefreshGlyph(int32_t g) {
  FONT* font = GetFont();
  if (font == nullptr || chart == nullptr) return;
  // Every glyph is scanned, not only the visible ones, so a composite that scrolls into view later
  // is redrawn from the new outline.
  for (int32_t i = 0; i < font->GlyphCount(); ++i)
    if (UsesGlyph(font->GetGlyph(i), g, i)) chart->ForgetGlyphImage(i);
  // Only cells in the visible span are repainted, and the span is capped at cell_count in case it
  // runs past the last cell.
  for (int32_t c = chart->first_visible_cell; c <= chart->last_visible_cell && c < chart->cell_count; ++c) {
    const int32_t i = font->CellToGlyph(c);
    if (UsesGlyph(font->GetGlyph(i), g, i)) chart->RefreshCell(c);
  }
}

LRESULT FCHART::OnGlyphNotification(UINT message, WPARAM wparam, LPARAM lparam) {
  FONT* font = GetFont();
  switch (message) {
    case QVGLYPH_CHANGED: {
      // Only a view of another window that shows this font.
      auto* view = reinterpret_cast<CWnd*>(lparam);
      // The chart's own edits are skipped here because they already repaint it.
      if (font == nullptr || view == nullptr || view == chart) return 0;
      const HWND h = view->GetSafeHwnd();
      if (h == nullptr || !IsWindow(h)) return 0;
      const HWND owner = ::GetParent(h);
      // The view's parent is asked which font it shows (wparam 1); a parent that does not answer
      // yields 0, which never equals a real font.
      const LRESULT shown = owner != nullptr ? ::SendMessage(owner, QVWINDOW_GETFONT, 1, 0) : 0;
      // Views inside this frame and views of other fonts are ignored.
      if (owner == GetSafeHwnd() || reinterpret_cast<FONT*>(shown) != font) return 0;
      RefreshGlyph(int32_t(wparam));
      return 0;
    }
    case QVGLYPH_UPDATE:
    case QVGLYPH_BATCHITEM:
      if (font == nullptr || reinterpret_cast<FONT*>(lparam) != font) return 0;
      // A wparam of -1 stands for every glyph, so every cached preview and thumbnail is thrown
      // away and the whole chart repaints.
      if (int32_t(wparam) == -1) {
        font->FreeCellPreviews();
        chart->DropThumbnails();
        chart->RefreshAll();
      } else {
        RefreshGlyph(int32_t(wparam));
      }
      return 0;
    // When the main window reports idle, the chart's prompt string is put in the status bar.
    case QVSTATUS_IDLEHINT: return ToMain(QVSTATUS_SETTEXT, kStringChartPrompt, 0);
    default: return 0;
  }
}

// ---- Undo and Redo of the selected glyphs ----

bool FCHART::CanUndoSelected(bool redo) const {
  FONT* font = GetFont();
  // The result is true as soon as one selected glyph has a step in the chosen direction, matching
  // UndoSelected, which acts on each glyph that has one.
  if (font == nullptr || font->undo == nullptr || chart == nullptr) return false;
  for (int32_t g : SelectedGlyphIndexes())
    if (redo ? font->undo->CanRedo(g) : font->undo->CanUndo(g)) return true;
  return false;
}

// Each selected glyph is undone or redone by one step on its own, so glyphs with histories of
// different length each go back one step.
void FCHART::UndoSelected(bool redo) {
  FONT* font = GetFont();
  if (font == nullptr || font->undo == nullptr || chart == nullptr) return;
  for (int32_t index : SelectedGlyphIndexes()) {
    // A glyph without a step is left alone (asking the buffer would store
    // its present state).
    if (!(redo ? font->undo->CanRedo(index) : font->undo->CanUndo(index))) continue;
    GLYPH_UNDO_STEP step;
    TakeGlyphUndoStep(font, index, redo, &step);
    // The step's snapshot is owned here, so it is freed even when the glyph is gone and the loop
    // moves on.
    std::unique_ptr<GLYPH> snapshot(step.snapshot);
    GLYPH* glyph = font->GetGlyph(index);
    if (snapshot == nullptr || glyph == nullptr) continue;
    EXARRAY<int32_t> compensated;
    // The glyph is restored before any update is sent, so receivers draw the restored outline;
    // glyphs adjusted along with it are gathered in compensated.
    RestoreGlyphFromStep(font, glyph, snapshot.get(), step.kind, &compensated);
    snapshot.reset();
    // The windows showing the glyph (this one too) take it again.
    ToMain(QVGLYPH_UPDATE, WPARAM(index), reinterpret_cast<LPARAM>(font));
    // Glyphs the restore adjusted and glyphs the step itself names are announced too, so
    // composites and other windows redraw them.
    for (int32_t i = 0; i < compensated.count; ++i)
      ToMain(QVGLYPH_UPDATE, WPARAM(compensated.data[i]), reinterpret_cast<LPARAM>(font));
    for (int32_t i = 0; i < step.others.count; ++i)
      ToMain(QVGLYPH_UPDATE, WPARAM(step.others.data[i]), reinterpret_cast<LPARAM>(font));
    if (step.changes != 0)
      ToMain(QVFONT_CHANGED, WPARAM(font_index), (step.changes & 0x8000) != 0 ? 0 : LPARAM(step.changes));
  }
}

// ---- Closing and focus ----

void FCHART::OnClose() {
  // closing_ stops a second close, such as one arriving while the window is being destroyed, from
  // asking the main window again.
  if (closing_) return;
  // A 0 answer from the main window keeps the window open; with no main window the close always
  // goes ahead.
  if (ToMain(QVFONT_CLOSE, WPARAM(font_index), 0) == 0 && GetMainWindow() != nullptr) return;
  closing_ = true;
  // The chart is destroyed and its pointer cleared first, so the handlers above, which test chart
  // for null, do nothing while the frame is torn down.
  if (chart != nullptr && chart->IsCreated()) chart->DestroyWindow();
  chart = nullptr;
  DestroyWindow();
}

void FCHART::OnSetFocus(CWnd*) {
  // Focus given to the frame is passed on to the chart, which takes the keys.
  if (chart != nullptr && chart->IsCreated()) chart->SetFocus();
}

// ---- Width in cells ----

namespace {
// Returns the parent's client rectangle, or an all-zero rectangle when there is no parent, which
// makes every width test below fail.
RECT ChildArea(CWnd* frame) {
  RECT area{0, 0, 0, 0};
  if (CWnd* parent = frame->GetParent()) parent->GetClientRect(&area);
  return area;
}
}  // namespace

bool FCHART::CanSetWidthInCells(int32_t cells) {
  if (chart == nullptr) return false;
  const RECT area = ChildArea(this);
  // The width must be strictly smaller than the parent's area and leaves out the frame border; the
  // product is taken in 64 bits so a large count cannot overflow. With cell_width 40 and an
  // 800-pixel area, 16 cells (640) pass and 24 cells (960) do not.
  return int64_t(cells) * chart->cell_width < int64_t(area.right - area.left);
}

void FCHART::SetWidthInCells(int32_t cells) {
  if (chart == nullptr) return;
  // A maximized child cannot be resized, so it is restored first.
  if (IsZoomed(GetSafeHwnd())) MDIRestore();
  RECT window{0, 0, 0, 0}, client{0, 0, 0, 0};
  GetWindowRect(&window);
  chart->GetClientRect(&client);
  // Everything outside the chart's client area (borders, caption side parts, scroll bar) is kept
  // as it is. With a 700-pixel window and a 660-pixel chart client, frameWidth is 40, and 16 cells
  // of 40 give a width of 680.
  const int32_t frameWidth = (window.right - window.left) - (client.right - client.left);
  const int32_t width = cells * chart->cell_width + frameWidth;
  POINT topLeft{window.left, window.top};
  // The window rectangle is in screen coordinates; SetWindowPos on a child takes parent client
  // coordinates.
  if (CWnd* parent = GetParent()) parent->ScreenToClient(&topLeft);
  const RECT area = ChildArea(this);
  // A window that would run past the right edge is moved left just far enough, never past x 0; the
  // height stays as it was.
  if (topLeft.x + width > area.right - area.left) topLeft.x = std::max(area.right - area.left - width, 0);
  SetWindowPos(GetSafeHwnd(), nullptr, topLeft.x, topLeft.y, width, window.bottom - window.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

void FCHART::FitWidth() {
  // Unlike SetWidthInCells, a maximized window is left maximized.
  if (chart == nullptr || IsZoomed(GetSafeHwnd())) return;
  const RECT area = ChildArea(this);
  // The width is taken in blocks of eight cells, and the max guards against a zero cell width. A
  // 1000-pixel area with 40-pixel cells gives 1000 / 320 = 3, so 24 cells; the clamp keeps the
  // result between 8 and 32 cells.
  int32_t n = (area.right - area.left) / std::max(chart->cell_width * 8, 1);
  n = std::clamp(n, 1, 4);
  SetWidthInCells(n * 8);
}

// ---- Commands ----

bool FCHART::RunCommand(UINT id, int32_t code) {
  FONT* font = GetFont();
  // A true result means the command was handled and goes no further; false lets other handlers try
  // it.
  if (self == nullptr) return false;
  // The expand command is taken with notification code 5 as well as CN_COMMAND; every other
  // command here needs CN_COMMAND or 9.
  if (id == ID_FONT_EXPAND && (code == CN_COMMAND || code == 5)) {
    SwitchHeaderPanel();
    return true;
  }
  if (code != CN_COMMAND && code != 9) return false;
  switch (id) {
    case ID_FONT_MODE_NAMES:
    case ID_FONT_MODE_RANGES:
    case ID_FONT_MODE_PAGES:
    case ID_FONT_MODE_INDEX: {
      // The command counts as handled even without a font, so it is not passed on.
      if (font == nullptr) return true;
      // k is the mode's position in the bottom bar, in the same order as the four mode switches.
      const int32_t k = id == ID_FONT_MODE_NAMES ? 0 : id == ID_FONT_MODE_RANGES ? 1 : id == ID_FONT_MODE_PAGES ? 2 : 3;
      if (bottom_bar != nullptr) bottom_bar->ShowMode(k);
      if (k == 0) SetNamesMode();
      if (k == 1) SetRangesMode();
      if (k == 2) SetCodepagesMode();
      if (k == 3) SetIndexMode();
      return true;
    }
    case ID_FONT_SELECTOR_COMBO: {
      const int32_t n = ComboSelection(ID_FONT_SELECTOR_COMBO);
      if (font != nullptr && n >= 0) {
        SelectMapping(n);
        if (chart->IsCreated()) chart->SetFocus();
      }
      return true;
    }
    case ID_FONT_CAPTION_COMBO: {
      const int32_t item = ComboSelection(ID_FONT_CAPTION_COMBO);
      // Caption item 0 hides captions and the bottom bar gets -2; item k from 1 on shows caption k
      // - 1, turning captions on first if they were off.
      if (item == 0) {
        SetCaptionsShown(false);
        if (bottom_bar != nullptr) bottom_bar->ShowCaption(-2);
      } else if (item > 0) {
        if (!chart->show_captions) SetCaptionsShown(true);
        SetCaption(item - 1);
        if (chart->IsCreated()) chart->SetFocus();
      }
      return true;
    }
    case ID_FONT_PART_COMBO: ApplyPartSelection(); return true;
    case ID_FONT_ADD_NOTE:
      if (font != nullptr && chart->current_cell >= 0) chart->EditNote(font->CellToGlyph(chart->current_cell), false);
      return true;
    case ID_FONT_CREATE_CHARACTERS: return true;
    case ID_FONT_SORT_BY_NAME:
    case ID_FONT_SORT_BY_UNICODE:
    case ID_FONT_SORT_BY_CELLS: SortGlyphsBy(id); return true;
    case ID_FONT_WIDTH8: SetWidthInCells(8); return true;
    case ID_FONT_WIDTH16: SetWidthInCells(16); return true;
    case ID_FONT_WIDTH24: SetWidthInCells(24); return true;
    case ID_FONT_WIDTH32: SetWidthInCells(32); return true;
    default: break;
  }
  // Undo and redo act on the selected glyphs, not on the font as a whole.
  if (IsUndoCommand(id) || IsRedoCommand(id)) {
    UndoSelected(IsRedoCommand(id));
    return true;
  }
  if (RunGlyphBatchCommand(id) || RunGlyphCommand(id) || RunClipboardCommand(id)) return true;
  if (id >= ID_FONT_SELECTOR_FIRST && id <= ID_FONT_SELECTOR_LAST) {
    // Menu ids in the selector range map one to one onto selector entries, so the offset from the
    // first id is the entry; the combo is moved to match.
    const int32_t n = int32_t(id - ID_FONT_SELECTOR_FIRST);
    SelectMapping(n);
    SelectInCombo(ID_FONT_SELECTOR_COMBO, n);
    if (chart->IsCreated()) chart->SetFocus();
    return true;
  }
  if (id >= ID_FONT_KEY_CLASS_FIRST && id <= ID_FONT_KEY_CLASS_LAST) {
    ToMain(QVFRAME_SETSTATE, kFontStateShowClass, LPARAM(id - ID_FONT_KEY_CLASS_FIRST));
    return true;
  }
  if (id >= ID_FONT_SYSTEM_MACRO_FIRST + 150 && id <= ID_FONT_SYSTEM_MACRO_LAST) {
    // No scripting runtime: no system macros exist to run.
    return true;
  }
  return false;
}

bool FCHART::UpdateCommand(CCmdUI* ui) {
  FONT* font = GetFont();
  const UINT id = ui->m_nID;
  // The four mode commands are enabled whenever there is a font and checked when that mode is the
  // font's current one.
  auto modeCommand = [&](int32_t mode) {
    ui->Enable(font != nullptr);
    ui->SetCheck(font != nullptr && font->mode == mode ? 1 : 0);
    return true;
  };
  switch (id) {
    case ID_FONT_EXPAND: ui->Enable(1); return true;
    case ID_FONT_SORT_BY_NAME:
    case ID_FONT_SORT_BY_UNICODE: ui->Enable(1); return true;
    case ID_FONT_SORT_BY_CELLS:
      // Sorting by cells is disabled in index mode.
      ui->Enable(font != nullptr && font->mode != kModeIndex);
      return true;
    case ID_FONT_STATUS_PANE:
      ui->Enable(font != nullptr);
      ui->SetText(StatusPaneText().c_str());
      return true;
    case ID_FONT_MODE_NAMES: return modeCommand(kModeNames);
    case ID_FONT_MODE_RANGES: return modeCommand(kModeRanges);
    case ID_FONT_MODE_PAGES: return modeCommand(kModePages);
    case ID_FONT_MODE_INDEX: return modeCommand(kModeIndex);
    case ID_FONT_SELECTOR_COMBO: ui->Enable(font != nullptr && font->mode != kModeIndex); return true;
    case ID_FONT_CAPTION_COMBO:
    case ID_FONT_PART_COMBO: ui->Enable(1); return true;
    case ID_FONT_ADD_NOTE:
      // Add note is enabled only when the current cell holds a glyph; empty cells map to a
      // negative index.
      ui->Enable(font != nullptr && chart->current_cell >= 0 && font->CellToGlyph(chart->current_cell) >= 0);
      ui->SetCheck(0);
      return true;
    case ID_FONT_CREATE_CHARACTERS: {
      bool empty = false;
      // The scan stops at the first selected cell without a glyph, which is all it takes to enable
      // the command.
      for (int32_t c = 0; font != nullptr && !empty && c < chart->cell_count; ++c)
        empty = chart->IsSelected(c) && font->CellToGlyph(c) < 0;
      ui->Enable(empty);
      ui->SetCheck(0);
      return true;
    }
    // The fixed widths are disabled when they would not fit the parent area.
    case ID_FONT_WIDTH8: ui->Enable(CanSetWidthInCells(8)); return true;
    case ID_FONT_WIDTH16: ui->Enable(CanSetWidthInCells(16)); return true;
    case ID_FONT_WIDTH24: ui->Enable(CanSetWidthInCells(24)); return true;
    case ID_FONT_WIDTH32: ui->Enable(CanSetWidthInCells(32)); return true;
    default: break;
  }
  if (IsUndoCommand(id) || IsRedoCommand(id)) {
    ui->Enable(CanUndoSelected(IsRedoCommand(id)));
    ui->SetCheck(0);
    return true;
  }
  if (UpdateGlyphBatchCommand(ui) || UpdateGlyphCommand(ui) || UpdateClipboardCommand(ui)) return true;
  if ((id >= ID_FONT_SELECTOR_FIRST && id <= ID_FONT_SELECTOR_LAST) ||
      (id >= ID_FONT_KEY_CLASS_FIRST && id <= ID_FONT_KEY_CLASS_LAST) ||
      (id >= ID_FONT_SYSTEM_MACRO_FIRST && id <= ID_FONT_SYSTEM_MACRO_LAST)) {
    ui->Enable(1);
    return true;
  }
  return false;
}
