// The font window's four view modes, the selector of each mode in the
// toolbar's combo boxes and the bottom bar's menu, the code-page part
// selector and the caption and selector each mode remembers.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "files/codepage_list.h"
#include "files/encoding_list.h"
#include "model/base/strings.h"
#include "model/font/font.h"
#include "model/options/options.h"
#include "platform/core/messages.h"
#include "platform/core/string_table.h"
#include "ui/reencode_dlg.h"
#include "views/font/bottom_bar.h"
#include "views/font/font_chart.h"
#include "views/font/font_frame.h"

namespace {

// Switches the font window among four view modes, each of which maps the chart's cells to glyphs
// in its own way (encoding names, Unicode ranges, code pages, glyph index), and keeps the
// selectors in the toolbar combo and the bottom bar's menu in step. Each mode has a slot (mode
// minus one) in mode_caption and mode_selector; SaveModeState writes the outgoing mode's slot
// before font->mode changes, and ShowModeSlot reads the incoming one. BuildSelector fills the
// combo and the menu with the same entries in the same order, so a combo position, the offset of a
// menu id from ID_FONT_SELECTOR_FIRST, and the n taken by SelectMapping and SelectorText all name
// the same entry. In code-page mode, a second part selector picks one of the page's sub-tables.
constexpr UINT kStringImported = 59573;

// The default caption of each mode (slot 0 names ... slot 3 glyph index).
constexpr int32_t kDefaultCaption[4] = {CAPTION_NAME, CAPTION_UNICODE, CAPTION_UNICODE, CAPTION_INDEX};

// Modes 1 to 4 map to slots 0 to 3; anything else, or a null font, gives -1, which SaveModeStateOf
// ignores.
int32_t Slot(const FONT* font) { return font != nullptr && font->mode >= 1 && font->mode <= 4 ? font->mode - 1 : -1; }

int32_t RangeCount() { return UnicodeRanges().count; }


// Appends a menu entry under its group label: an empty label at the top,
// the label of the sub-menu opened last into it, any other label into a new
// sub-menu named by it.
struct GroupedMenu {
  // Sub-menus are reused only while consecutive entries share a label; a label that comes back
  // after another one gets a second sub-menu.
  CMenu* top;
  std::string last_label;
  bool has_last = false;
  void Add(const std::string& label, UINT id, const std::string& text) {
    if (label.empty()) {
      top->AppendMenu(MF_STRING, id, text.c_str());
      return;
    }
    if (!has_last || label != last_label) {
      top->AppendPopup(label.c_str(), std::make_unique<CMenu>());
      last_label = label;
      has_last = true;
    }
    top->GetSubMenu(top->GetMenuItemCount() - 1)->AppendMenu(MF_STRING, id, text.c_str());
  }
};

}  // namespace

// Returns the names selector position of the font's encoding: 0 is the imported entry and list
// item k is at k + 1. Encoding id 2 is looked up as 1, and an id not in the list falls back to 0.
int32_t NamesSelectorEntry(const FONT* font) {
  if (font == nullptr) return 0;
  const int32_t id = font->encoding_id == 2 ? 1 : font->encoding_id;
  const ENCODING_LIST& list = EncodingList();
  for (int32_t k = 0; k < list.items.count; ++k)
    if (list.items.data[k].id == id) return k + 1;
  return 0;
}

std::string FCHART::SelectorText(int32_t n) const {
  FONT* font = GetFont();
  if (font == nullptr || n < 0) return std::string();
  switch (font->mode) {
    case kModeNames: {
      if (n == 0) return std::string(GetStringText(kStringImported));
      const ENCODING_LIST& list = EncodingList();
      // Entry n of the names selector is list item n - 1 because entry 0 is the imported one.
      return n - 1 < list.items.count ? std::string(list.items.data[n - 1].name) : std::string();
    }
    case kModeRanges: return n < RangeCount() ? std::string(UnicodeRanges().data[n].name) : std::string();
    case kModePages: {
      const CODEPAGE* page = n < codepage_count ? GetCodePage(codepage_list[n]) : nullptr;
      return page != nullptr ? CodePageListText(page->name) : std::string();
    }
    default: return std::string();
  }
}

// ---- The four switches ----

void FCHART::SetNamesMode() {
  FONT* font = GetFont();
  if (font == nullptr) return;
  // The outgoing mode's caption and selector are saved before font->mode changes, since
  // SaveModeState finds the slot through the current mode.
  SaveModeState();
  font->mode = kModeNames;
  // Unlike the ranges and code-page switches, this one also runs when names mode is already on,
  // and the encoding is mapped again.
  font->SelectEncoding(font->encoding_id);
  font->MapEncoding();
  ShowSwitchedMode(font, 0);
}

void FCHART::SetRangesMode() {
  FONT* font = GetFont();
  if (font == nullptr || font->mode == kModeRanges) return;
  SaveModeState();
  font->mode = kModeRanges;
  const int32_t count = RangeCount();
  // The remembered range is clamped into the present list; with no ranges at all, cells 0 to 0xFF
  // are mapped.
  const int32_t entry = count > 0 ? std::clamp(mode_selector[1], 0, count - 1) : 0;
  if (count > 0) {
    const UNICODE_RANGE& range = UnicodeRanges().data[entry];
    font->MapUnicodeCells(uint32_t(range.first), uint32_t(range.last), nullptr);
  } else {
    font->MapUnicodeCells(0, 0xFF, nullptr);
  }
  ShowSwitchedMode(font, 1);
}

void FCHART::SetCodepagesMode() {
  FONT* font = GetFont();
  if (font == nullptr || font->mode == kModePages) return;
  SaveModeState();
  font->mode = kModePages;
  const int32_t entry = mode_selector[2];
  const int32_t* table = entry >= 0 && entry < codepage_count ? GetCodePageTable(codepage_list[entry], 0) : nullptr;
  // The table's first element is skipped when it is passed; with no table the old cell mapping
  // stays, yet the mode still switches.
  if (table != nullptr) font->MapUnicodeCells(0, 255, table + 1);
  ShowSwitchedMode(font, 2);
}

void FCHART::SetIndexMode() {
  FONT* font = GetFont();
  if (font == nullptr) return;
  SaveModeState();
  font->mode = kModeIndex;
  font->MapIndexCells();
  ShowSwitchedMode(font, 3);
}

void FCHART::SaveModeState() { SaveModeStateOf(Slot(GetFont())); }

void FCHART::SaveModeStateOf(int32_t slot) {
  if (GetFont() == nullptr || slot < 0 || slot > 3 || chart == nullptr) return;
  // A caption equal to the mode's default is stored as -1, so the mode follows the default if that
  // changes later.
  mode_caption[slot] = chart->caption_mode == kDefaultCaption[slot] ? -1 : chart->caption_mode;
  // Index mode has no selector, so it always stores 0, as does an empty combo selection (-1).
  mode_selector[slot] = slot == 3 ? 0 : std::max(ComboSelection(ID_FONT_SELECTOR_COMBO), 0);
}

void FCHART::SyncMode() {
  FONT* font = GetFont();
  // menu_mode is the mode the selector was last built for, so a mismatch means another window
  // switched the font's mode.
  if (font == nullptr || font->mode == menu_mode) return;
  // The mode changed elsewhere: what the selector shows belongs to the mode
  // it was built for, and the frame follows with the new mode's slots.
  SaveModeStateOf(menu_mode - 1);
  const int32_t slot = Slot(font);
  if (slot < 0) return;
  // Unlike ShowSwitchedMode, the cell count is not set again here.
  ShowModeSlot(font, slot);
  chart->ClearSelection();
  chart->SelectRange(chart->current_cell, chart->current_cell);
  ToMain(QVGLYPHS_SELCHANGED, 1, 0);
}

void FCHART::ShowModeSlot(const FONT* font, int32_t slot) {
  // Captions are switched with the mode only while the ChartAutoUnicode option is on.
  if (GlobalOptions().ChartAutoUnicode)
    SetCaption(mode_caption[slot] >= 0 ? mode_caption[slot] : kDefaultCaption[slot]);
  BuildSelector();
  // Names mode takes its entry from the font's encoding, index mode shows no entry (-1), and the
  // other two use the remembered position.
  const int32_t entry = slot == 0 ? NamesSelectorEntry(font) : slot == 3 ? -1 : mode_selector[slot];
  ShowSelectorItem(entry);
  if (slot == 2) FillPartSelector(entry);
}

void FCHART::ShowSwitchedMode(const FONT* font, int32_t slot) {
  ShowModeSlot(font, slot);
  // The chart gets one cell per mapped cell, from 0 through last_cell.
  chart->SetCellCount(font->last_cell + 1, true, true);
  chart->ClearSelection();
  // The selection collapses to the current cell, since the old cells now hold other glyphs.
  chart->SelectRange(chart->current_cell, chart->current_cell);
  chart->RefreshAll();
  ToMain(QVGLYPHS_SELCHANGED, 1, 0);
  // The main window is told about the new selection and a font change with code 4.
  ToMain(QVFONT_CHANGED, WPARAM(font_index), 4);
}

// ---- The selector ----

void FCHART::BuildSelector() {
  if (self == nullptr) return;
  const int32_t combo = toolbar.CommandToIndex(ID_FONT_SELECTOR_COMBO);
  if (combo >= 0) toolbar.SetComboItems(combo, {});
  FONT* font = GetFont();
  // Recorded so SyncMode can tell when the font's mode has moved away from this selector.
  menu_mode = font != nullptr ? font->mode : -1;
  auto enable = [&](bool on) {
    if (combo >= 0) {
      UINT style = toolbar.GetButtonStyle(combo);
      // Only the TBBS_DISABLED bit of the combo's style is changed; the bottom bar's selector is
      // switched with it.
      toolbar.SetButtonStyle(combo, on ? (style & ~TBBS_DISABLED) : (style | TBBS_DISABLED));
    }
    if (bottom_bar != nullptr) bottom_bar->EnableSelector(on);
  };
  if (font == nullptr) {
    enable(false);
    return;
  }
  if (bottom_bar != nullptr) bottom_bar->ShowMode(font->mode - 1);
  auto menu = std::make_unique<CMenu>();
  GroupedMenu grouped{menu.get()};
  std::vector<std::string> items;
  enable(font->mode != kModeIndex);
  switch (font->mode) {
    case kModeNames: {
      ShowPartSelector(false);
      const std::string imported(GetStringText(kStringImported));
      items.push_back(imported);
      // The imported entry takes the first id and encoding k takes the id after it, matching the
      // positions NamesSelectorEntry returns.
      menu->AppendMenu(MF_STRING, ID_FONT_SELECTOR_FIRST, imported.c_str());
      const ENCODING_LIST& list = EncodingList();
      for (int32_t k = 0; k < list.items.count; ++k) {
        const ENCODING_FILE& entry = list.items.data[k];
        items.emplace_back(entry.name);
        grouped.Add(entry.group, ID_FONT_SELECTOR_FIRST + 1 + UINT(k), entry.name);
      }
      break;
    }
    case kModeRanges: {
      ShowPartSelector(false);
      const EXARRAY<UNICODE_RANGE>& ranges = UnicodeRanges();
      CMenu* open = nullptr;
      for (int32_t j = 0; j < ranges.count; ++j) {
        const char* name = ranges.data[j].name;
        items.emplace_back(name);
        const UINT id = ID_FONT_SELECTOR_FIRST + UINT(j);
        // Range names starting with a space are sub-entries: each goes into the sub-menu of the
        // header before it, or to the top when none is open yet.
        if (name[0] == ' ') {
          (open != nullptr ? open : menu.get())->AppendMenu(MF_STRING, id, name);
          continue;
        }
        // A range followed by a spaced name becomes a sub-menu, listed again as its own first item
        // so it can still be picked.
        const bool heads = j + 1 < ranges.count && ranges.data[j + 1].name[0] == ' ';
        if (heads) {
          menu->AppendPopup(name, std::make_unique<CMenu>());
          open = menu->GetSubMenu(menu->GetMenuItemCount() - 1);
          open->AppendMenu(MF_STRING, id, name);
        } else {
          menu->AppendMenu(MF_STRING, id, name);
        }
      }
      break;
    }
    case kModePages: {
      for (int32_t k = 0; k < codepage_count; ++k) {
        const CODEPAGE* page = GetCodePage(codepage_list[k]);
        // The combo keeps the full text even for custom entries; only the menu entry is shortened.
        const std::string text = CodePageListText(page != nullptr ? page->name : "");
        items.push_back(text);
        const char* label = GetCodePageLabel(codepage_list[k]);
        std::string entry = text;
        const std::string group = label != nullptr ? label : "";
        // Entries under "custom" lose their last seven characters.
        const bool custom = !group.empty() && StrIEqual(group.c_str(), "custom", true);
        // A text of seven characters or fewer becomes empty.
        if (custom) entry = entry.size() > 7 ? entry.substr(0, entry.size() - 7) : std::string();
        grouped.Add(group, ID_FONT_SELECTOR_FIRST + UINT(k), entry);
      }
      break;
    }
    default: ShowPartSelector(false); break;
  }
  if (combo >= 0) toolbar.SetComboItems(combo, items);
  if (bottom_bar != nullptr) bottom_bar->SetSelectorMenu(std::move(menu));
}

void FCHART::ShowSelectorItem(int32_t n) {
  const int32_t combo = toolbar.CommandToIndex(ID_FONT_SELECTOR_COMBO);
  // A selection the combo rejects leaves the code-page position and the bottom bar unchanged.
  if (combo >= 0 && !toolbar.SetComboSelection(combo, n)) return;
  FONT* font = GetFont();
  if (font != nullptr) codepage_position = font->mode == kModePages ? n : -1;
  if (bottom_bar != nullptr) bottom_bar->SetSelectorText(n >= 0 ? SelectorText(n) : std::string());
}

void FCHART::SelectMapping(int32_t n) {
  // The part selection is reset on any mapping change; in code-page mode FillPartSelector sets it
  // again.
  part_selection = -1;
  FONT* font = GetFont();
  if (font == nullptr) return;
  if (n < 0) {
    if (bottom_bar != nullptr) bottom_bar->SetSelectorText(std::string());
    return;
  }
  // The glyphs of the selected cells, to select again in their new cells.
  std::vector<uint32_t> remembered((size_t(std::max(font->GlyphCount(), 0)) + 31) / 32, 0u);
  for (int32_t c = 0; c < chart->cell_count; ++c) {
    if (!chart->IsSelected(c)) continue;
    const int32_t g = font->CellToGlyph(c);
    if (g >= 0 && g < font->GlyphCount()) remembered[size_t(g) / 32] |= 1u << (g % 32);
  }
  if (font->mode == kModePages) {
    codepage_position = n;
    // FillPartSelector does the code-page remapping itself, with the part remembered in
    // codepage_part.
    FillPartSelector(n);
  } else if (font->mode == kModeRanges) {
    const int32_t count = RangeCount();
    if (count > 0) {
      // An entry past the end of the list falls back to the last range.
      const UNICODE_RANGE& range = UnicodeRanges().data[std::min(n, count - 1)];
      font->MapUnicodeCells(uint32_t(range.first), uint32_t(range.last), nullptr);
    }
  } else {
    const ENCODING_LIST& list = EncodingList();
    // Entry 0 selects encoding id 0, list item n - 1 gives its id, and an entry past the list
    // gives 0.
    const int32_t id = n < 1 ? n : n - 1 < list.items.count ? list.items.data[n - 1].id : 0;
    font->SelectEncoding(id);
    font->MapEncoding();
  }
  // The old cells now show other glyphs: the selection starts afresh, also
  // when the number of cells stays the same.
  chart->SetCellCount(font->last_cell + 1, true, false);
  chart->ClearSelection();
  int32_t last = -1;
  for (int32_t c = 0; c < chart->cell_count; ++c) {
    const int32_t g = font->CellToGlyph(c);
    // Every cell now showing a remembered glyph is selected, so a glyph in two cells is selected
    // in both.
    if (g >= 0 && g < font->GlyphCount() && (remembered[size_t(g) / 32] & (1u << (g % 32))) != 0) {
      chart->SetSelected(c, true);
      last = c;
    }
  }
  // When the current cell lost its selection, it moves to the last reselected cell.
  if (last >= 0 && !chart->IsSelected(chart->current_cell)) chart->current_cell = last;
  chart->RefreshAll();
  ToMain(QVFONT_CHANGED, WPARAM(font_index), 4);
  if (bottom_bar != nullptr) bottom_bar->SetSelectorText(SelectorText(n));
}

// ---- The code-page part ----

void FCHART::FillPartSelector(int32_t n) {
  FONT* font = GetFont();
  if (self == nullptr || font == nullptr) return;
  // -1 means the combo's current entry, and nothing is done if the combo has no selection.
  if (n == -1) n = ComboSelection(ID_FONT_SELECTOR_COMBO);
  if (n == -1) return;
  if (font->mode != kModePages) {
    ShowPartSelector(false);
    return;
  }
  // A position outside the code-page list falls back to code page 0.
  const int32_t index = n >= 0 && n < codepage_count ? codepage_list[n] : 0;
  const CODEPAGE* page = GetCodePage(index);
  if (page == nullptr) return;
  std::vector<std::string> items;
  std::vector<int32_t> values;
  if (page->sub_tables.count > 0) {
    // Item 0, "00", stands for value 0, the page's base table; sub-table g follows as item g + 1
    // with its first value in two-digit hex, so a value of 0x81 shows as "81".
    items.emplace_back("00");
    values.push_back(0);
    for (int32_t g = 0; g < page->sub_tables.count; ++g) {
      const int32_t value = page->sub_tables.data[g][0];
      char text[16];
      std::snprintf(text, sizeof text, "%.2X", unsigned(value));
      items.emplace_back(text);
      values.push_back(value);
    }
  }
  if (items.empty()) {
    ShowPartSelector(false);
  } else {
    ShowPartSelector(true);
    int32_t chosen = 0;
    for (size_t i = 0; i < values.size(); ++i)
      if (values[i] == codepage_part) chosen = int32_t(i);
    // While the bottom bar is shown, its combo gets the items with each value stored as item data;
    // otherwise the toolbar combo gets the text alone.
    if (bottom_bar_shown && bottom_bar != nullptr) {
      CComboBox& box = bottom_bar->PartCombo();
      box.ResetContent();
      for (size_t i = 0; i < items.size(); ++i) box.SetItemData(box.AddString(items[i].c_str()), uintptr_t(values[i]));
      box.SetCurSel(chosen);
    } else {
      const int32_t at = toolbar.CommandToIndex(ID_FONT_PART_COMBO);
      if (at >= 0) {
        toolbar.SetComboItems(at, items);
        toolbar.SetComboSelection(at, chosen);
      }
    }
    part_selection = chosen;
  }
  const int32_t* table = page->GetTable(codepage_part);
  // The cells are remapped through the table for codepage_part, again skipping its first element.
  font->MapUnicodeCells(0, 255, table + 1);
}

void FCHART::ApplyPartSelection() {
  FONT* font = GetFont();
  if (font == nullptr || codepage_position < 0 || codepage_position >= codepage_count) return;
  const CODEPAGE* page = GetCodePage(codepage_list[codepage_position]);
  if (page == nullptr) return;
  int32_t s = -1, value = 0;
  if (bottom_bar_shown && bottom_bar != nullptr) {
    s = bottom_bar->PartCombo().GetCurSel();
    // The bottom bar reads the value back from the item data stored with each item.
    if (s >= 0) value = int32_t(bottom_bar->PartCombo().GetItemData(s));
  } else {
    s = ComboSelection(ID_FONT_PART_COMBO);
    // The toolbar's items are the values in "%.2X" form.
    if (s > 0 && s <= page->sub_tables.count) value = page->sub_tables.data[s - 1][0];
  }
  codepage_part = value;
  part_selection = s;
  font->MapUnicodeCells(0, 255, page->GetTable(value) + 1);
  // Unlike the mode switches, the selection is kept here, since only the part of the same code
  // page changes.
  chart->SetCellCount(font->last_cell + 1, false, true);
  chart->RefreshAll();
  ToMain(QVFONT_CHANGED, WPARAM(font_index), 4);
  if (chart->IsCreated()) chart->SetFocus();
}

void FCHART::ShowPartSelector(bool show) {
  if (show != part_shown_) {
    // The toolbar holds the part box only while it is shown.
    if (show) {
      CQVToolbarComboBoxButton combo(ID_FONT_PART_COMBO, -1, CBS_DROPDOWNLIST, 50);
      // The button goes in at toolbar position 6, and only if no part box is there yet.
      if (toolbar.CommandToIndex(ID_FONT_PART_COMBO) < 0) toolbar.InsertButton(combo.MakeButton(), 6);
    } else {
      const int32_t at = toolbar.CommandToIndex(ID_FONT_PART_COMBO);
      if (at >= 0) toolbar.RemoveButton(at);
    }
    part_shown_ = show;
    if (toolbar.IsCreated()) toolbar.AdjustLayout();
  }
  // The bottom bar is told on every call, even when the toolbar already matches.
  if (bottom_bar != nullptr) bottom_bar->ShowPartSelector(show);
}
