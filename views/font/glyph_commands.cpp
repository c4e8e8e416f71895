// The font window's commands on the glyphs of the selected cells and on the
// selection itself: marks, removing Unicode values, the default glyph,
// deleting and creating glyphs, the selection commands, and opening the
// current glyph. Font Info, Close, Transform and Action Set are the main
// frame's own commands; Rename waits for its dialog.
#include <algorithm>
#include <string>
#include <vector>

#include "model/base/strings.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "platform/core/keyboard.h"
#include "platform/core/messages.h"
#include "platform/core/string_table.h"
#include "platform/host/cmd_ui.h"
#include "render/empty_cell_glyph.h"
#include "ui/mark_dlg.h"
#include "ui/msg_dialogs.h"
#include "ui/name_suffix_dlg.h"
#include "views/font/font_chart.h"
#include "views/font/font_frame.h"

namespace {

constexpr uint32_t kTextDeleteNotUndoable = 64614;
constexpr uint32_t kTextDeleteQuestion = 64615;
constexpr uint32_t kTextCreatingOverGlyphs = 64618;
constexpr uint32_t kTextYes = 61344;
constexpr uint32_t kTextNo = 61345;

// QVFRAME_NOTIFY: the font's glyphs changed.
constexpr WPARAM kNotifyGlyphsChanged = 2014;

// QVFONT_CHANGED flags.
constexpr LPARAM kChangedCells = 2;
constexpr LPARAM kChangedGlyphs = 6;

// A menu id and the value it stores in GLYPH::mark.
struct MarkCommand {
  UINT id;
  uint16_t value;
};
// ID_FONT_MARK_NONE stores 0, which the update rule reads as no mark.
constexpr MarkCommand kMarks[] = {
    {ID_FONT_MARK_NONE, 0},      {ID_FONT_MARK_RED, 1},      {ID_FONT_MARK_BLUE, 170},
    {ID_FONT_MARK_GREEN, 80},    {ID_FONT_MARK_MAGENTA, 210}, {ID_FONT_MARK_CYAN, 130},
};

// With a list, unicode is read as the count, clamped to 0..64; without one it is the single code
// point, so any nonzero value counts one.
int32_t UnicodeCount(const GLYPH* g) {
  if (g == nullptr) return 0;
  if (g->unicodeList != nullptr) return std::clamp<int32_t>(g->unicode, 0, 64);
  return g->unicode != 0 ? 1 : 0;
}

// Event 1 (a glyph removed) and 3 (glyphs renumbered) to the windows, each
// followed by a selection notice.
void DeleteObserver(int32_t event, FONT* font, intptr_t value) {
  // Without a main window nothing is sent.
  const HWND to = GetMainWindow();
  if (to == nullptr) return;
  // SendMessage is synchronous, so the windows handle each event before the deletion goes on.
  if (event == FONT_EVENT_REMOVED)
    ::SendMessage(to, QVGLYPH_DELETED, WPARAM(value), reinterpret_cast<LPARAM>(font));
  else if (event == FONT_EVENT_RENUMBERED)
    ::SendMessage(to, QVGLYPH_REMAP, WPARAM(value), reinterpret_cast<LPARAM>(font));
  else
    return;
  ::SendMessage(to, QVGLYPHS_SELCHANGED, 1, 0);
}

// The high bit of GetKeyState means the key is down now.
bool Down(int key) { return (GetKeyState(key) & 0x8000) != 0; }

}  // namespace

// ---- Marks, Unicode values and the default glyph ----

void FCHART::MarkSelected(uint16_t value) {
  // Two passes: cells with a glyph are gathered and differing marks counted, then all are set. No
  // differing mark means no modified flag and no refresh. Counting is per cell, so a glyph shown
  // by two cells counts twice; under 32, each gathered cell is refreshed and messaged, otherwise
  // one whole refresh and a -1 message.
  FONT* font = GetFont();
  if (font == nullptr || chart == nullptr) return;
  int32_t changed = 0;
  std::vector<int32_t> cells;
  for (int32_t c = 0; c < chart->cell_count; ++c) {
    if (!chart->IsSelected(c)) continue;
    GLYPH* g = font->GetCellGlyph(c);
    if (g == nullptr) continue;
    cells.push_back(c);
    if (g->mark != value) ++changed;
  }
  for (int32_t c : cells) font->GetCellGlyph(c)->mark = value;
  if (changed == 0) return;
  font->SetModified(1);
  const LPARAM fontParam = reinterpret_cast<LPARAM>(font);
  if (changed < 32) {
    for (int32_t c : cells) {
      chart->RefreshCell(c);
      ToMain(QVGLYPH_MARKCHANGED, WPARAM(c), fontParam);
    }
  } else {
    chart->RefreshAll(false);
    ToMain(QVGLYPH_MARKCHANGED, WPARAM(-1), fontParam);
  }
}

// In Unicode mode only the cell's own code point goes; in other modes every code point of the
// glyph is cleared.
void FCHART::RemoveSelectedUnicodes() {
  FONT* font = GetFont();
  if (font == nullptr || chart == nullptr) return;
  const bool unicodeMode = font->IsUnicodeMode() != 0;
  bool changed = false;
  for (int32_t c = 0; c < chart->cell_count; ++c) {
    if (!chart->IsSelected(c)) continue;
    GLYPH* g = font->GetCellGlyph(c);
    if (g == nullptr) continue;
    if (unicodeMode) {
      // Only the code point of this cell; a cell that stands for the glyph
      // itself has none.
      const uint32_t code = font->CellToCode(c);
      // FindUnicode gives -1 when the glyph lacks the code, as when another selected cell of the
      // same glyph already removed it.
      const int32_t at = code < 0xffff0000u ? g->FindUnicode(int32_t(code)) : -1;
      if (at >= 0) {
        g->RemoveUnicode(at);
        changed = true;
      }
    } else if (UnicodeCount(g) > 0) {
      g->ClearUnicodes();
      changed = true;
    }
    // Called for every selected glyph, changed or not.
    g->UpdateUnicodeStatus();
  }
  if (!changed) return;
  font->SetModified(1);
  // kChangedCells tells the windows the cells must be rebuilt.
  ToMain(QVFONT_CHANGED, WPARAM(font_index), kChangedCells);
}

void FCHART::SelectDefaultGlyph() {
  FONT* font = GetFont();
  if (font == nullptr || chart == nullptr) return;
  // Only a current glyph with a non-empty name can become the default; the default is stored by
  // name.
  const GLYPH* current = font->GetCellGlyph(chart->current_cell);
  if (current == nullptr || current->name == nullptr || current->name[0] == 0) return;
  int32_t old = -1;
  // The old default is looked up by name; when found and shown in a cell, that cell is refreshed
  // too.
  if (font->default_character != nullptr && font->FindGlyph(font->default_character, &old, 0) && old >= 0) {
    const int32_t cell = font->GlyphToCell(old);
    if (cell >= 0) chart->RefreshCell(cell);
  }
  StrAssign(&font->default_character, current->name);
  font->SetModified(1);
  chart->RefreshCell(chart->current_cell);
}

// ---- The name suffix ----

void FCHART::AddSuffixToSelected(const std::string& suffix, bool replace) {
  FONT* font = GetFont();
  if (font == nullptr || chart == nullptr) return;
  std::vector<int32_t> renamed;
  for (int32_t g : SelectedGlyphIndexes()) {
    GLYPH* glyph = font->GetGlyph(g);
    // Unnamed glyphs are skipped and left unselected afterwards.
    if (glyph->name == nullptr || glyph->name[0] == 0) continue;
    const std::string name = SuffixedGlyphName(glyph->name, suffix, replace);
    font->RenameGlyph(g, name.c_str(), 0, nullptr, 0);
    glyph->SetModified(1);
    renamed.push_back(g);
  }
  // After the renames the cells are rebuilt, and the renamed glyphs are selected again by glyph
  // index, not by cell.
  font->UpdateCells();
  chart->SetCellCount(font->last_cell + 1, false, false);
  SelectGlyphCells(renamed);
  ToMain(QVFONT_CHANGED, WPARAM(font_index), 0);
}

void FCHART::OnAddSuffix() {
  if (GetFont() == nullptr) return;
  CNameSuffixDlg dialog(CWnd::FromHandle(GetMainWindow()));
  if (dialog.DoModal() != IDOK) return;
  // ReplaceNameSuffix is read after the dialog closes.
  AddSuffixToSelected(dialog.m_suffix, ReplaceNameSuffix());
}

// ---- Deleting and creating glyphs ----

int32_t FCHART::CountGlyphsLosingEveryCell(bool ask) const {
  FONT* font = GetFont();
  if (font == nullptr || chart == nullptr) return 0;
  // Outside Unicode mode each selected cell counts, empty cells too when ask is set.
  if (!font->IsUnicodeMode()) {
    int32_t n = 0;
    for (int32_t c = 0; c < chart->cell_count; ++c)
      if (chart->IsSelected(c) && (ask || font->CellToGlyph(c) >= 0)) ++n;
    return n;
  }
  std::vector<int32_t> left(size_t(font->GlyphCount()), 0);
  // Each glyph starts with its code-point count, at least 1, and counts once all its cells are
  // selected: with 3 code points and 2 cells selected, 1 stays and it is not counted.
  for (int32_t g = 0; g < font->GlyphCount(); ++g) left[size_t(g)] = std::max(1, UnicodeCount(font->GetGlyph(g)));
  int32_t n = 0;
  for (int32_t c = 0; c < chart->cell_count; ++c) {
    if (!chart->IsSelected(c)) continue;
    const int32_t g = font->CellToGlyph(c);
    if (g < 0 || g >= font->GlyphCount()) continue;
    if (--left[size_t(g)] == 0) ++n;
  }
  return n;
}

void FCHART::DeleteSelected(bool confirm) {
  FONT* font = GetFont();
  if (font == nullptr || chart == nullptr || !chart->HasSelection()) return;
  // First and last are read before the prompts, which can change focus.
  const int32_t first = chart->GetFirstSelected();
  const int32_t last = chart->GetLastSelected();
  if (!ConfirmDropLayoutTables(font)) return;
  // Asked after the layout-table prompt, so declining that one shows no second prompt.
  const int32_t count = CountGlyphsLosingEveryCell(true);
  if (confirm && count > 0) {
    CMsgDlg dialog(CWnd::FromHandle(GetMainWindow()), IDD_MSG_PLAIN);
    dialog.m_text = FormatString(kTextDeleteNotUndoable, {std::to_string(count)});
    dialog.m_question = std::string(GetStringText(kTextDeleteQuestion));
    dialog.m_okText = std::string(GetStringText(kTextYes));
    dialog.m_cancelText = std::string(GetStringText(kTextNo));
    if (dialog.DoModal() != IDOK) return;
  }
  // One word per 32 cells: cell 37 sets bit 5 of word 1; cell_count/32+1 words always cover the
  // last cell.
  std::vector<uint32_t> selection(size_t(chart->cell_count / 32 + 1), 0);
  for (int32_t c = first; c <= last; ++c)
    if (chart->IsSelected(c)) selection[size_t(c / 32)] |= 1u << (c % 32);
  // The windows follow the removal and the renumbering as they happen.
  const FONT_OBSERVER previous = font->observer;
  // Swapped only around DeleteCellGlyphs and then restored, so later changes reach the previous
  // observer.
  font->observer = DeleteObserver;
  font->DeleteCellGlyphs(first, last, selection.data());
  font->observer = previous;
  font->UpdateCells();
  ToMain(QVFONT_CHANGED, WPARAM(font_index), kChangedGlyphs);
  // The selection is reset before the cell count shrinks.
  chart->ResetSelection();
  font->SetModified(1);
  chart->SetCellCount(font->last_cell + 1, false, false);
  chart->RefreshAll();
  // The current cell stays inside the encoding; past it, it moves back to
  // the first deleted cell (or the last cell).
  int32_t current = chart->current_cell;
  const int32_t encodingSize = font->fixed_cells;
  // With fixed_cells 256, current 300 and first 280, the current cell moves to 280, or to the last
  // cell when fewer remain.
  if (current >= encodingSize) current = std::min(first, chart->cell_count - 1);
  // Clamped to 0; with no cells left nothing is selected.
  current = std::max(current, 0);
  if (chart->cell_count > 0) {
    chart->SetSelectionRange(current, current);
    chart->current_cell = current;
    chart->EnsureVisible(current, current);
  }
  ToMain(QVGLYPHS_SELCHANGED, 1, 0);
  if (chart->IsCreated()) chart->SetFocus();
  // Sent last, after the selection and focus settle.
  ToMain(QVFRAME_NOTIFY, kNotifyGlyphsChanged, LPARAM(font_index));
}

void FCHART::CreateGlyphsInSelectedCells() {
  FONT* font = GetFont();
  if (font == nullptr || chart == nullptr || !chart->HasSelection()) return;
  std::vector<int32_t> cells;
  for (int32_t c = 0; c < chart->cell_count; ++c)
    if (chart->IsSelected(c)) cells.push_back(c);
  const std::vector<std::string> names = ReplacedGlyphNames(cells);
  const int32_t mode = AskReplaceMode(names, kTextCreatingOverGlyphs);
  // AskReplaceMode returns 0 when the user cancels.
  if (mode == 0) return;
  // Replaced in place only when the user was asked and chose so.
  const int32_t flags = kEmptyCellFromComponents | (mode == 0x08 ? kEmptyCellInsertFlag : 0);
  for (int32_t c : cells) CreateGlyphInCell(c, flags);
}

// No prompt; only selected cells without a glyph get one, each flagged as needing a code.
void FCHART::CreateGlyphsInEmptyCells() {
  FONT* font = GetFont();
  if (font == nullptr || chart == nullptr) return;
  // Cells are numbered before the glyphs are made; a new glyph past the
  // last cell only adds cells behind.
  const int32_t cells = chart->cell_count;
  for (int32_t c = 0; c < cells; ++c)
    if (chart->IsSelected(c) && font->CellToGlyph(c) < 0)
      CreateGlyphInCell(c, kEmptyCellFromComponents | kEmptyCellNeedsCode);
}

// The enable rule for Create If Empty: a selected empty cell that has a name.
bool FCHART::AnySelectedEmptyNamedCell() const {
  FONT* font = GetFont();
  if (font == nullptr || chart == nullptr) return false;
  for (int32_t c = 0; c < chart->cell_count; ++c) {
    if (!chart->IsSelected(c) || font->CellToGlyph(c) >= 0) continue;
    const char* name = font->GetCellName(c);
    if (name != nullptr && name[0] != 0) return true;
  }
  return false;
}

// ---- The selection ----

void FCHART::SelectModified(bool add) {
  FONT* font = GetFont();
  if (font == nullptr || chart == nullptr) return;
  // With add set (Shift held) the old selection is kept and modified glyphs are added.
  if (!add) chart->ResetSelection();
  for (int32_t c = 0; c < chart->cell_count; ++c) {
    const GLYPH* g = font->GetCellGlyph(c);
    if (g != nullptr && g->modified) chart->SetSelected(c, true);
  }
  chart->RefreshAll(false);
}

// ---- The command table of these commands ----

bool FCHART::RunGlyphCommand(UINT id) {
  // The mark table is tried first, then the switch; ids not here return false so other handlers
  // can take them.
  FONT* font = GetFont();
  for (const MarkCommand& m : kMarks)
    if (m.id == id) {
      MarkSelected(m.value);
      return true;
    }
  switch (id) {
    case ID_FONT_MARK_CUSTOM: {
      CMarkDlg dialog(CWnd::FromHandle(GetMainWindow()));
      // An unchecked mark stores 0, the same as ID_FONT_MARK_NONE.
      if (dialog.DoModal() == IDOK) MarkSelected(dialog.m_markOn ? uint16_t(dialog.m_value) : 0);
      return true;
    }
    case ID_FONT_REMOVE_UNICODE: RemoveSelectedUnicodes(); return true;
    case ID_FONT_SELECT_DEFAULT: SelectDefaultGlyph(); return true;
    case ID_FONT_DELETE: DeleteSelected(true); return true;
    case ID_FONT_CREATE_IF_EMPTY: CreateGlyphsInEmptyCells(); return true;
    case ID_FONT_CREATE_GLYPHS: CreateGlyphsInSelectedCells(); return true;
    case ID_FONT_SELECT_ALL:
      if (chart->cell_count > 0) chart->SetSelectionRange(0, chart->cell_count - 1);
      ToMain(QVGLYPHS_SELCHANGED, 1, 0);
      return true;
    case ID_FONT_INVERT_SELECTION:
      for (int32_t c = 0; c < chart->cell_count; ++c) chart->SetSelected(c, !chart->IsSelected(c));
      chart->RefreshAll(false);
      ToMain(QVGLYPHS_SELCHANGED, 1, 0);
      return true;
    case ID_FONT_DESELECT:
    case ID_FONT_DESELECT_ALT:
      chart->ClearSelection();
      ToMain(QVGLYPHS_SELCHANGED, 1, 0);
      return true;
    case ID_FONT_SELECT_MODIFIED: SelectModified(Down(VK_SHIFT)); return true;
    case ID_FONT_SELECT_ENCODING:
      if (font != nullptr && font->fixed_cells > 0)
        chart->SetSelectionRange(0, std::min(font->fixed_cells, chart->cell_count) - 1);
      ToMain(QVGLYPHS_SELCHANGED, 1, 0);
      return true;
    case ID_FONT_EDIT:
      if (font != nullptr)
        ToMain(QVGLYPH_EDIT, WPARAM(chart->current_cell >= 0 ? font->CellToGlyph(chart->current_cell) : -1),
               LPARAM(font_index));
      return true;
    case ID_FONT_OPEN_GLYPH:
      if (font != nullptr && font->CellToGlyph(chart->current_cell) >= 0)
        ToMain(QVGLYPH_EDITNEW, WPARAM(font->CellToGlyph(chart->current_cell)), LPARAM(font_index));
      return true;
    case ID_FONT_SAVE_ENCODING: SaveEncoding(); return true;
    // Handled, with nothing done.
    case ID_FONT_OPEN_CMAP: return true;
    case ID_FONT_EXPAND_NAMES: ExpandNamesFile(); return true;
    case ID_FONT_NAME_SUFFIX: OnAddSuffix(); return true;
    case ID_FONT_REENCODE: ReencodeGlyphs(); return true;
    case ID_FONT_RENAME: ToMain(QVFRAME_NOTIFY, kFontNotifyRename, 0); return true;
    default: return false;
  }
}

bool FCHART::UpdateGlyphCommand(CCmdUI* ui) {
  FONT* font = GetFont();
  const UINT id = ui->m_nID;
  const bool selected = font != nullptr && chart != nullptr && chart->HasSelection();
  const GLYPH* current = font != nullptr && chart != nullptr ? font->GetCellGlyph(chart->current_cell) : nullptr;
  auto set = [&](bool on) {
    ui->Enable(on);
    ui->SetCheck(0);
    return true;
  };
  auto anySelected = [&](auto&& test) {
    if (!selected) return false;
    for (int32_t g : SelectedGlyphIndexes())
      if (test(font->GetGlyph(g))) return true;
    return false;
  };
  // Checked before the table loop because ID_FONT_MARK_NONE is also in kMarks: enabled only when
  // some selected glyph carries a mark.
  if (id == ID_FONT_MARK_NONE) return set(anySelected([](const GLYPH* g) { return g->mark != 0; }));
  for (const MarkCommand& m : kMarks)
    if (m.id == id) return set(selected);
  switch (id) {
    case ID_FONT_MARK_CUSTOM: return set(selected);
    case ID_FONT_NAME_SUFFIX: return set(anySelected([](const GLYPH*) { return true; }));
    case ID_FONT_REMOVE_UNICODE: return set(anySelected([](const GLYPH* g) { return UnicodeCount(g) > 0; }));
    case ID_FONT_SELECT_DEFAULT:
      return set(current != nullptr && current->name != nullptr && current->name[0] != 0 &&
                 (font->default_character == nullptr || !StrEqual(font->default_character, current->name)));
    // Enabled by selected glyphs, not cells, so a selection of only empty cells leaves Delete off.
    case ID_FONT_DELETE: return set(!SelectedGlyphIndexes().empty());
    case ID_FONT_CREATE_IF_EMPTY: return set(AnySelectedEmptyNamedCell());
    case ID_FONT_CREATE_GLYPHS: return set(selected);
    case ID_FONT_SELECT_ALL:
    case ID_FONT_INVERT_SELECTION: return set(true);
    case ID_FONT_DESELECT:
    case ID_FONT_DESELECT_ALT: return set(selected);
    case ID_FONT_SELECT_MODIFIED: {
      bool any = false;
      // Stops at the first modified glyph found.
      for (int32_t c = 0; font != nullptr && !any && c < chart->cell_count; ++c) {
        const GLYPH* g = font->GetCellGlyph(c);
        any = g != nullptr && g->modified;
      }
      return set(any);
    }
    case ID_FONT_SELECT_ENCODING: return set(font != nullptr && chart->cell_count > 0 && font->fixed_cells > 0);
    case ID_FONT_EDIT: return set(font != nullptr && chart->current_cell >= 0 && chart->cell_count > 0);
    case ID_FONT_SAVE_ENCODING: return set(CanSaveEncoding());
    case ID_FONT_OPEN_GLYPH: return set(current != nullptr);
    // Enabled in Unicode mode even though the command does nothing.
    case ID_FONT_OPEN_CMAP: return set(font != nullptr && font->IsUnicodeMode());
    case ID_FONT_REENCODE: return set(CanReencode());
    case ID_FONT_RENAME: return set(current != nullptr);
    default: return false;
  }
}
