// Reencode Glyphs: the font moved to another code page or encoding, each
// glyph keeping its code or slot.
#include <algorithm>
#include <vector>

#include "files/codepage_list.h"
#include "files/encoding_list.h"
#include "model/data/encoding.h"
#include "model/font/font.h"
#include "platform/core/messages.h"
#include "ui/reencode_dlg.h"
#include "views/font/font_chart.h"
#include "views/font/font_frame.h"

namespace {

// The lparam sent with QVFONT_CHANGED once the cells have been reencoded.
constexpr LPARAM kChangedCells = 4;

}  // namespace

// Only the names and code-page modes can be reencoded. Every other mode, and a window with no
// font, answers false.
bool FCHART::CanReencode() const {
  const FONT* font = GetFont();
  return font != nullptr && (font->mode == kModeNames || font->mode == kModePages);
}

// The dialog follows the font's mode. A cancel, no choice, a choice equal to the current selector
// item, or (for pages) an index past the dialog's page list gives focus back to the chart and
// changes nothing. Both branches end by sizing the chart to last_cell + 1 and keeping the old
// current cell where it still exists.
void FCHART::ReencodeGlyphs() {
  FONT* font = GetFont();
  if (!CanReencode() || chart == nullptr) return;
  const int32_t current = ComboSelection(ID_FONT_SELECTOR_COMBO);
  const int32_t currentCell = chart->current_cell;
  int32_t chosen = -1;
  if (font->mode == kModePages) {
    CReencodeDlg dialog(this);
    dialog.m_current = current;
    if (dialog.DoModal() != IDOK || dialog.m_selected < 0 || dialog.m_selected == current ||
        dialog.m_selected >= int32_t(dialog.m_pages.size())) {
      if (chart->IsCreated()) chart->SetFocus();
      return;
    }
    chosen = dialog.m_selected;
    // A missing table returns here, before anything in the font has changed.
    const int32_t* table = GetCodePageTable(dialog.m_pages[size_t(chosen)], 0);
    if (table == nullptr) return;
    // The table's item 0 is its own; the 256 values follow, -1 where the
    // page has none, which the model reads as 0xffff: a glyph there loses
    // its old value in move mode and gets none.
    int32_t values[256];
    // Cell c reads table[c + 1]. For example, cell 65 takes table[66].
    for (int32_t c = 0; c < 256; ++c) values[c] = table[c + 1] < 0 ? 0xffff : table[c + 1];
    font->ApplyCodePage(values, ReencodeCopyGlyphs() != 0 ? 0x20 : 0);
    if (ReencodeRegenerateNames()) font->GenerateNames(0, nullptr);
    ShowSelectorItem(chosen);
    SelectInCombo(ID_FONT_SELECTOR_COMBO, chosen);
    codepage_position = chosen;
    codepage_part = 0;
    // The same 256 values, past the table's own item 0, give the cells' Unicode mapping.
    font->MapUnicodeCells(0, 255, table + 1);
  } else {
    CReencodeNames dialog(this);
    dialog.m_current = current;
    if (dialog.DoModal() != IDOK || dialog.m_selected < 0 || dialog.m_selected == current) {
      if (chart->IsCreated()) chart->SetFocus();
      return;
    }
    chosen = dialog.m_selected;
    const ENCODING_LIST& list = EncodingList();
    // Selector item 0 is the font's saved encoding, and item n is list entry n - 1. So any chosen
    // value above the list's count names no entry.
    if (chosen > list.items.count) return;
    ENCODING target;
    int32_t id = 0;
    if (chosen == 0) {
      if (font->saved_encoding != nullptr) target.Assign(font->saved_encoding);
    } else {
      const ENCODING_FILE& file = list.items.data[chosen - 1];
      target.Load(file.path);
      id = file.id;
    }
    // One slot per fixed cell, with a negative count read as none. Slots past the target's names
    // stay null.
    std::vector<const char*> names(size_t(std::max(font->fixed_cells, 0)), nullptr);
    for (int32_t i = 0; i < int32_t(names.size()) && i < target.names.count; ++i) names[size_t(i)] = target.names.data[i];
    font->ApplyNameList(names.data(), ReencodeExchangeNames());
    if (ReencodeRegenerateUnicode()) font->GenerateUnicode(8, nullptr);
    ShowSelectorItem(chosen);
    SelectInCombo(ID_FONT_SELECTOR_COMBO, chosen);
    // The font's encoding object is made on first use and then overwritten with the target.
    if (font->encoding == nullptr) font->encoding = new ENCODING;
    font->encoding->Assign(&target);
    font->encoding_id = id;
    font->MapEncoding();
  }
  chart->SetCellCount(font->last_cell + 1, true, false);
  // The old current cell is clamped into the new count. For example, cell 300 of a chart now
  // holding 256 cells becomes 255. An empty chart selects nothing.
  const int32_t cell = chart->cell_count > 0 ? std::clamp(currentCell, 0, chart->cell_count - 1) : -1;
  if (cell >= 0) chart->SetSelectionRange(cell, cell);
  chart->RefreshAll();
  ToMain(QVFONT_CHANGED, WPARAM(font_index), kChangedCells);
  ToMain(QVGLYPHS_SELCHANGED, 1, 0);
  if (chart->IsCreated()) chart->SetFocus();
}
