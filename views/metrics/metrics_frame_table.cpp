// The metrics window's table pane: the kerning or metrics table of the
// mode, filled from the frame's rows through the filter and sorted; the
// list items carry their row index and ask the frame for their texts.
#include <algorithm>
#include <cstring>

#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/options/options.h"
#include "platform/core/keyboard.h"
#include "platform/core/messages.h"
#include "platform/core/window.h"
#include "platform/host/system_metrics.h"
#include "platform/host/virtual_keys.h"
#include "views/metrics/metrics_frame.h"
#include "views/metrics/metrics_templates.h"

namespace {

// Adapter for SortKerningRows. The context must be a WPREVIEW, and ListRows passes the view as
// that context.
int32_t ClassKeyOfView(const void* context, int32_t glyph, int32_t side) {
  return static_cast<const WPREVIEW*>(context)->ClassKey(glyph, side);
}

}  // namespace

// Key-downs are offered to the owner first. When OnTableKey handles one, the list control never
// sees the key.
LRESULT CMetricsTableList::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_KEYDOWN && owner != nullptr && owner->OnTableKey(this, UINT(wparam))) return 0;
  return CListCtrl::WindowProc(message, wparam, lparam);
}

// Acts only for the table currently shown. Delete and Backspace are swallowed on the metrics table
// too, but delete a row only on the kerning table. Left and Right step the selected value by 1, or
// by the Shift10 option with Shift held, negated for Left, and pass Ctrl along. Other keys fall
// through to the list.
bool FPREVIEW::OnTableKey(const CListCtrl* table, UINT key) {
  if (table != current_table || view == nullptr) return false;
  const bool ctrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
  const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
  switch (int(key)) {
    case VK_DELETE:
    case VK_BACK:
      if (table == &kerning_table) DeleteKerningRow();
      return true;
    case VK_TAB:
      if (view->IsCreated()) view->SetFocus();
      return true;
    case VK_LEFT:
    case VK_RIGHT: {
      const int32_t step = shift ? GlobalOptions().Shift10 : 1;
      StepTableValue(int(key) == VK_LEFT ? -step : step, ctrl);
      return true;
    }
    default: return false;
  }
}

// Maps filter menu commands to a filter index. Two commands each map to 1 and to 2. Any unknown
// command gives 0, for which ListRows builds no glyph marks.
int32_t TableFilterOfCommand(UINT command) {
  switch (command) {
    case 33861:
    case 33870: return 1;
    case 33863:
    case 33869: return 2;
    case 33865: return 3;
    case 33866: return 4;
    default: return 0;
  }
}

// Sub-menu 0 holds the kerning filters and 1 the metrics filters. The filter index is also the
// item's position in that sub-menu, and its text becomes the button caption without '&' and capped
// at 253 characters. filter is set even when the button does not exist yet.
void FPREVIEW::UpdateFilterButton() {
  const bool kerning = current_table == &kerning_table;
  filter = kerning ? kerning_filter : metrics_filter;
  CMenu* popup = filter_menu.GetSubMenu(kerning ? 0 : 1);
  if (!filter_button.IsCreated()) return;
  filter_button.m_hMenu = popup;
  if (popup != nullptr) {
    std::string caption = popup->GetMenuString(UINT(filter), MF_BYPOSITION);
    caption.erase(std::remove(caption.begin(), caption.end(), '&'), caption.end());
    if (caption.size() > 253) caption.resize(253);
    filter_button.SetWindowText(caption.c_str());
  }
}

// Shows the number of listed items, that is, the rows left after filtering.
void FPREVIEW::UpdateCountLabel() {
  if (count_label.IsCreated() && current_table->IsCreated())
    count_label.SetWindowText(std::to_string(current_table->GetItemCount()).c_str());
}

// A no-op when the filter does not change. Otherwise it saves the filter per table and as an
// option, then lists again without collecting rows anew.
void FPREVIEW::ChooseFilter(UINT command) {
  const int32_t chosen = TableFilterOfCommand(command);
  if (chosen == filter) return;
  filter = chosen;
  if (current_table == &kerning_table) {
    kerning_filter = chosen;
    GlobalOptions().PreviewFilterKerning = chosen;
  } else {
    metrics_filter = chosen;
    GlobalOptions().PreviewFilterMetrics = chosen;
  }
  UpdateFilterButton();
  ListRows();
}

// A negative current master clamps to 0, and no view also gives 0.
int32_t FPREVIEW::TableMaster() const { return view != nullptr ? std::max(view->currentMaster, 0) : 0; }

// w is the width left beside the vertical scroll bar, and c is the narrow column. Example:
// table_width 217 with a 17-pixel scroll bar gives w 200 and c 50. The kerning columns become 75,
// 75 and 50, and the metrics columns 50 each. Every split column is at least 30.
void FPREVIEW::SizeTableColumns() {
  const int32_t w = table_width - GetSystemMetrics(SM_CXVSCROLL);
  const int32_t c = table_width < 151 ? 40 : 50;
  if (kerning_table.IsCreated()) {
    kerning_table.SetColumnWidth(0, std::max(30, (w - c) / 2));
    kerning_table.SetColumnWidth(1, std::max(30, (w - c) / 2));
    kerning_table.SetColumnWidth(2, c);
  }
  if (metrics_table.IsCreated()) {
    metrics_table.SetColumnWidth(0, c);
    for (int32_t k = 1; k <= 3; k++) metrics_table.SetColumnWidth(k, std::max(30, (w - c) / 3));
  }
}

// Needs both lists created. Showing hides the other table and shows the current one with its
// splitter, filter button and count. The first showing fills the table once, guarded by
// table_filled.
void FPREVIEW::ShowTablePane() {
  if (!kerning_table.IsCreated() || !metrics_table.IsCreated()) return;
  if (!show_table) {
    kerning_table.ShowWindow(SW_HIDE);
    metrics_table.ShowWindow(SW_HIDE);
    for (CWnd* child : std::initializer_list<CWnd*>{&splitter, &filter_button, &count_label})
      if (child->IsCreated()) child->ShowWindow(SW_HIDE);
    return;
  }
  CListCtrl* other = current_table == &kerning_table ? &metrics_table : &kerning_table;
  other->ShowWindow(SW_HIDE);
  current_table->ShowWindow(SW_SHOWNOACTIVATE);
  if (splitter.IsCreated()) splitter.ShowWindow(SW_SHOWNOACTIVATE);
  for (CWnd* child : std::initializer_list<CWnd*>{&filter_button, &count_label})
    if (child->IsCreated()) child->ShowWindow(SW_SHOWNOACTIVATE);
  UpdateFilterButton();
  if (!table_filled) {
    table_filled = 1;
    RefillTable();
  }
}

// Both row vectors are cleared, but only the current table's is collected, so the other's rows
// stay empty until the next refill. Kerning values are blended with the design weights in preview
// and text mode, and taken from the table master otherwise.
void FPREVIEW::RefillTable() {
  const FONT* font = GetFont();
  kerning_rows.clear();
  metrics_rows.clear();
  if (font != nullptr) {
    if (current_table == &kerning_table) {
      const bool blend = view->mode == PREVIEW_MODE || view->mode == TEXT_MODE;
      CollectKerningRows(*font, TableMaster(), blend ? &view->designWeights : nullptr, &kerning_rows);
    } else {
      CollectMetricsRows(*font, TableMaster(), &metrics_rows);
    }
  }
  ListRows();
}

// Rebuilds the list items from the row vectors. updating_table is raised so the item-changed
// notifications caused by deleting and inserting are ignored. The selection is remembered as a
// row-vector index and restored at that row's new position.
void FPREVIEW::ListRows() {
  if (!current_table->IsCreated()) return;
  updating_table = 1;
  const int32_t keptRow = SelectedRowIndex();
  current_table->DeleteAllItems();
  selected_row = -1;
  FONT* font = GetFont();
  if (font == nullptr) {
    updating_table = 0;
    UpdateCountLabel();
    return;
  }
  const bool kerning = current_table == &kerning_table;
  filter = kerning ? kerning_filter : metrics_filter;
  // Bit marks of glyphs: taken from the main frame's selected cells for selection filters, and
  // from the encoded glyphs for the others. A null answer counts as an empty selection.
  std::vector<uint32_t> marks;
  const bool bySelection = kerning ? (filter == KERNING_FILTER_ONE_SELECTED || filter == KERNING_FILTER_BOTH_SELECTED)
                                   : filter == METRICS_FILTER_SELECTED;
  if (filter != 0) {
    if (bySelection) {
      const LRESULT answer = ToMain(QVFRAME_QUERY, kQuerySelectedCells, -1);
      const CELL_SELECTION* cells = reinterpret_cast<const CELL_SELECTION*>(answer);
      marks = GlyphBitsOfCells(*font, cells != nullptr ? *cells : CELL_SELECTION{});
    } else {
      marks = EncodedGlyphBits(*font);
    }
  }
  std::vector<int32_t> order;
  if (kerning) {
    for (size_t i = 0; i < kerning_rows.size(); i++) {
      KERNING_ROW& r = kerning_rows[i];
      // -1 marks a row as not listed. The select-by-glyph and select-by-pair lookups skip such
      // rows. Rows whose glyphs no longer exist are dropped here.
      r.position = -1;
      if (font->GetGlyph(r.left) != nullptr && font->GetGlyph(r.right) != nullptr && KerningRowShown(r, filter, marks))
        order.push_back(int32_t(i));
    }
    const bool classes = view != nullptr && !view->glyphClassTable.empty();
    // Class keys are used for sorting only when the view has a class table.
    SortKerningRows(*font, &order, kerning_rows, kerning_sort, classes ? ClassKeyOfView : nullptr, view);
  } else {
    for (size_t i = 0; i < metrics_rows.size(); i++) {
      METRICS_ROW& r = metrics_rows[i];
      r.position = -1;
      if (font->GetGlyph(r.glyph) != nullptr && MetricsRowShown(r, filter, marks)) order.push_back(int32_t(i));
    }
    SortMetricsRows(*font, &order, metrics_rows, metrics_sort);
  }
  for (size_t p = 0; p < order.size(); p++) {
    LVITEM item;
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = int32_t(p);
    // Texts arrive through LVN_GETDISPINFO. lParam holds the index into the row vector, so
    // filtering and sorting never copy rows.
    item.pszText = LPSTR_TEXTCALLBACK;
    item.lParam = uintptr_t(order[p]);
    current_table->InsertItem(&item);
    // Sub-items 1 to 2 on the kerning table, 1 to 3 on the metrics table.
    for (int32_t column = 1; column < (kerning ? 3 : 4); column++)
      current_table->SetItemText(int32_t(p), column, LPSTR_TEXTCALLBACK);
    if (kerning)
      kerning_rows[size_t(order[p])].position = int32_t(p);
    else
      metrics_rows[size_t(order[p])].position = int32_t(p);
  }
  updating_table = 0;
  UpdateCountLabel();
  // If the kept row was filtered out, its position is -1 and SelectTableRow leaves nothing
  // selected.
  if (keptRow >= 0) {
    const size_t count = kerning ? kerning_rows.size() : metrics_rows.size();
    if (size_t(keptRow) < count)
      SelectTableRow(kerning ? kerning_rows[size_t(keptRow)].position : metrics_rows[size_t(keptRow)].position, 1);
  }
}

// The clicked column index becomes the sort key of the current table.
void FPREVIEW::SortTable(int32_t column) {
  (current_table == &kerning_table ? kerning_sort : metrics_sort) = column;
  ListRows();
}

// Returns the row-vector index, not the list position, or -1 when nothing valid is selected.
int32_t FPREVIEW::SelectedRowIndex() const {
  if (selected_row < 0 || !current_table->IsCreated() || selected_row >= current_table->GetItemCount()) return -1;
  return int32_t(current_table->GetItemData(selected_row));
}

// position is a list position, and out-of-range values clear the selection. It does nothing when
// the position is unchanged, unless force is set. updating_table keeps these changes from reaching
// ApplyRowSelection.
void FPREVIEW::SelectTableRow(int32_t position, int32_t force) {
  if (!current_table->IsCreated()) return;
  if (position == selected_row && !force) return;
  updating_table = 1;
  if (selected_row >= 0 && selected_row < current_table->GetItemCount())
    current_table->SetItemState(selected_row, 0, LVIS_SELECTED | LVIS_FOCUSED);
  selected_row = position >= 0 && position < current_table->GetItemCount() ? position : -1;
  if (selected_row >= 0) {
    current_table->SetItemState(selected_row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    current_table->EnsureVisible(selected_row, 0);
  }
  updating_table = 0;
}

// The last listed row of the glyph wins. When none is listed, the selection is cleared.
void FPREVIEW::SelectMetricsRowOfGlyph(int32_t glyph) {
  int32_t position = -1;
  for (const METRICS_ROW& r : metrics_rows)
    if (r.glyph == glyph && r.position >= 0) position = r.position;
  SelectTableRow(position, 0);
}

// A negative left or right matches any glyph. Example: (5, -1) selects the first listed pair whose
// left glyph is 5.
void FPREVIEW::SelectKerningRowOfPair(int32_t left, int32_t right) {
  int32_t position = -1;
  for (const KERNING_ROW& r : kerning_rows)
    if ((left < 0 || r.left == left) && (right < 0 || r.right == right) && r.position >= 0) {
      position = r.position;
      break;
    }
  SelectTableRow(position, 0);
}

// Does nothing before the table's first fill. Metrics rows of the glyph are recomputed in place
// and keep their list position.
void FPREVIEW::UpdateTableRows(int32_t glyph) {
  const FONT* font = GetFont();
  if (font == nullptr || !table_filled) return;
  if (current_table == &metrics_table) {
    for (METRICS_ROW& r : metrics_rows)
      if (r.glyph == glyph) {
        const int32_t position = r.position;
        r = ComputeMetricsRow(*font, glyph, TableMaster());
        r.position = position;
      }
    if (current_table->IsCreated()) current_table->Invalidate(0);
    return;
  }
  // The pairs of the left glyph: values change in place; pairs added or
  // removed list the table again.
  const GLYPH* g = font->GetGlyph(glyph);
  const bool blend = view->mode == PREVIEW_MODE || view->mode == TEXT_MODE;
  const WEIGHTVECTOR* weights = blend ? &view->designWeights : nullptr;
  int32_t seen = 0;
  bool changed = false;
  // Example: a glyph with 3 pairs whose 3 rows all still resolve only has its values updated. A
  // vanished right glyph, or a fourth pair (seen 3 against count 4), forces a relist. With no
  // glyph, any row of it counts as changed.
  for (KERNING_ROW& r : kerning_rows) {
    if (r.left != glyph) continue;
    const int32_t pair = g != nullptr ? g->FindKerningPair(r.right) : -1;
    if (pair < 0) {
      changed = true;
      break;
    }
    seen++;
    r.value = TablePairValue(*font, glyph, pair, TableMaster(), weights);
  }
  if (changed || (g != nullptr && seen != g->kernPairs.count)) {
    int32_t left = -1, right = -1;
    const int32_t row = SelectedRowIndex();
    if (row >= 0) {
      left = kerning_rows[size_t(row)].left;
      right = kerning_rows[size_t(row)].right;
    }
    // The glyph's rows are dropped and its current pairs appended, unlisted. The selected pair is
    // remembered by its glyphs and selected again after the relist.
    std::vector<KERNING_ROW> kept;
    for (const KERNING_ROW& r : kerning_rows)
      if (r.left != glyph) kept.push_back(r);
    if (g != nullptr)
      for (int32_t p = 0; p < g->kernPairs.count; p++)
        kept.push_back({glyph, g->kernPairs.data[p], TablePairValue(*font, glyph, p, TableMaster(), weights), -1});
    kerning_rows.swap(kept);
    selected_row = -1;
    ListRows();
    if (left >= 0) SelectKerningRowOfPair(left, right);
  } else if (current_table->IsCreated()) {
    current_table->Invalidate(0);
  }
}

LRESULT FPREVIEW::OnTableNotify(NMHDR* header) {
  const bool kerning = header->idFrom == kKerningTableId;
  // Notifications from the hidden table are ignored.
  if ((kerning ? &kerning_table : &metrics_table) != current_table) return 0;
  switch (int32_t(header->code)) {
    case LVN_GETDISPINFO: {
      auto* info = reinterpret_cast<NMLVDISPINFO*>(header);
      const FONT* font = GetFont();
      // lParam is the row-vector index. An index out of range, or no font, yields empty text.
      const size_t row = size_t(info->item.lParam);
      std::string text;
      if (font != nullptr && kerning && row < kerning_rows.size())
        text = KerningCellText(*font, kerning_rows[row], info->item.iSubItem);
      else if (font != nullptr && !kerning && row < metrics_rows.size())
        text = MetricsCellText(*font, metrics_rows[row], info->item.iSubItem);
      if (info->item.pszText != nullptr && info->item.cchTextMax > 0) {
        // Truncates to the buffer and always NUL-terminates. Example: with cchTextMax 4, the text
        // "-120" becomes "-12".
        const size_t n = std::min(text.size(), size_t(info->item.cchTextMax - 1));
        std::memcpy(info->item.pszText, text.data(), n);
        info->item.pszText[n] = 0;
      }
      return 0;
    }
    case LVN_COLUMNCLICK:
      SortTable(reinterpret_cast<NMLISTVIEW*>(header)->iSubItem);
      return 0;
    case LVN_ITEMCHANGED: {
      auto* change = reinterpret_cast<NMLISTVIEW*>(header);
      // Acts only on an item newly becoming selected, and never while the table is being updated.
      if (updating_table || (change->uNewState & LVIS_SELECTED) == 0 || (change->uOldState & LVIS_SELECTED) != 0)
        return 0;
      selected_row = change->iItem;
      ApplyRowSelection();
      return 0;
    }
    default: return 0;
  }
}

// Swaps the glyph of one layout item in the main text using the view's text positions. It fails
// without a font or positions, and rebuilds the view's sequence on success.
bool FPREVIEW::ReplaceItemGlyph(int32_t item, int32_t glyph) {
  FONT* font = GetFont();
  int32_t count = 0;
  const int32_t* positions = view != nullptr ? view->TextPositions(&count) : nullptr;
  if (font == nullptr || positions == nullptr) return false;
  const METRICS_TEXT_EDIT edit{glyph, item, -1, -1, 0};
  if (!ApplyMetricsTextEdit(*font, view->mainText, WPREVIEW::kMaxText, positions, count, edit)) return false;
  view->RebuildSequence();
  return true;
}

// skip_table_select swallows exactly one selection. With a caret in metrics or kerning mode, the
// glyphs at the caret become the row's. Otherwise, unless the caret is set in preview mode, a
// template text replaces the whole text.
void FPREVIEW::ApplyRowSelection() {
  if (skip_table_select) {
    skip_table_select = 0;
    return;
  }
  FONT* font = GetFont();
  const int32_t row = SelectedRowIndex();
  if (font == nullptr || view == nullptr || row < 0) return;
  const bool kerning = current_table == &kerning_table;
  const int32_t left = kerning ? kerning_rows[size_t(row)].left : metrics_rows[size_t(row)].glyph;
  const int32_t right = kerning ? kerning_rows[size_t(row)].right : -1;
  const int32_t caret = view->caret;
  if (caret >= 0 && (view->mode == METRICS_MODE || view->mode == KERNING_MODE)) {
    // Nothing happens while undo runs or when the caret is beyond the laid-out items.
    if (undo_running || caret >= view->layoutCount) return;
    // The text before the row went in is the text undo's.
    const std::u16string before(view->mainText);
    bool changed = false;
    if (!kerning) {
      if (view->layout[caret].glyphIndex != left) changed = ReplaceItemGlyph(caret, left);
    } else {
      // A pair needs a laid-out glyph after the caret. If the row's pair is already there, nothing
      // changes.
      if (caret + 1 >= view->layoutCount || view->layout[caret + 1].glyphIndex < 0) return;
      if (view->layout[caret].glyphIndex == left && view->layout[caret + 1].glyphIndex == right) return;
      // The right glyph is replaced only after the left one succeeds.
      changed = ReplaceItemGlyph(caret, left) && ReplaceItemGlyph(caret + 1, right);
    }
    if (!changed) return;
    // The saved text goes to the undo buffer only when something changed.
    std::copy(before.begin(), before.end(), undo_text.get());
    undo_text[before.size()] = 0;
    view->Relayout();
    view->SetCaret(caret, 1);
    view->UpdateScrollBars(1, 0);
    view->EnsureVisible(caret);
    OnUpdate(23, 0);
    view->Invalidate(0);
    return;
  }
  if (caret >= 0 && view->mode == PREVIEW_MODE) return;
  // Templates apply only with the PreviewApplyTemplate option on and Ctrl not held.
  if (!GlobalOptions().PreviewApplyTemplate || (GetKeyState(VK_CONTROL) & 0x8000) != 0) return;
  std::string text;
  const bool made = kerning ? MetricsTemplates().PairText(&text, *font, left, right)
                            : MetricsTemplates().GlyphText(&text, *font, left);
  if (!made) return;
  // The caret is cleared before the template text replaces the view's text.
  view->caret = -1;
  SetText(text.c_str(), 0);
}
