// The Find Glyph dialog, its search, and the glyph Find makes when nothing
// was found.
#include "dialogs/find_glyph_dlg.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numeric>

#include "model/data/encoding.h"
#include "model/font/font.h"
#include "model/font/font_info.h"
#include "model/glyph/glyph.h"
#include "model/options/options.h"
#include "model/text/nametable.h"
#include "platform/core/messages.h"
#include "platform/core/string_table.h"
#include "platform/core/window.h"
#include "platform/host/controls.h"
#include "platform/core/keyboard.h"
#include "views/font/font_chart.h"
#include "views/font/font_frame.h"

namespace {

// String-table ids of the relation names, the status texts, the caption and the tooltips.
constexpr uint32_t kStringBeginsWith = 4013;
constexpr uint32_t kStringEquals = 4014;
constexpr uint32_t kStringLessThan = 4015;
constexpr uint32_t kStringMoreThan = 4021;
constexpr uint32_t kStringEndsWith = 4022;
constexpr uint32_t kStringContains = 60481;
constexpr uint32_t kStringTotal = 56143;
constexpr uint32_t kStringTotalListed = 56144;
constexpr uint32_t kStringFindCaption = 122;
constexpr uint32_t kStringSelectTooltip = 56293;
constexpr uint32_t kStringMarkTooltip = 56294;
// The mark value OnMarkFound gives each found glyph.
constexpr uint16_t kFoundMark = 245;
// The query code sent with QVFRAME_QUERY in OnSelectFound to get the font's window.
constexpr WPARAM kQueryFontWindow = 14;
// The criterion box's index is stored as the criterion, so this order is the order of the FIND_
// values that SearchGlyphs switches on.
const char* const kCriteria[] = {"Name",   "Code", "ANSI character", "Unicode index", "Width",
                                 "Bottom", "Top",  "Components",     "Glyph index"};

// With a list, unicode holds the number of values; without one, it holds the single value, and 0
// counts as none. A null glyph counts 0.
int32_t Count(const GLYPH* g) {
  return g == nullptr ? 0 : g->unicodeList != nullptr ? g->unicode : (g->unicode != 0 ? 1 : 0);
}

// Leading digits are enough: "12abc" gives 12, while "abc" and "" fail. A value outside int32_t
// also fails.
bool ParseDecimal(const std::string& text, int32_t* out) {
  if (text.empty()) return false;
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (end == text.c_str() || v < INT32_MIN || v > INT32_MAX) return false;
  *out = int32_t(v);
  return true;
}

// Trailing text after the hex digits is ignored: "1F600" gives 0x1F600. Values above 0x7FFFFFFF
// fail.
bool ParseHex(const std::string& text, uint32_t* out) {
  if (text.empty()) return false;
  char* end = nullptr;
  const unsigned long v = std::strtoul(text.c_str(), &end, 16);
  if (end == text.c_str() || v > 0x7FFFFFFFul) return false;
  *out = uint32_t(v);
  return true;
}

// The Unicode value a code stands for in the font's view: the cell's in
// the Unicode modes, the slot name's in names mode.
int32_t CodeUnicode(const FONT* font, int32_t code) {
  // 0xffff stands for no value. In the Unicode modes it is given for a code past the last cell. In
  // names mode it is given when the slot, its name, or the name table's value for it is missing.
  if (font->IsUnicodeMode()) return code <= font->last_cell ? int32_t(font->CellToCode(code)) : 0xffff;
  const NAMETABLE* table = CurrentNameTable();
  if (font->encoding != nullptr && code < font->encoding->names.count && table != nullptr) {
    const char* name = font->encoding->names.data[code];
    const int32_t v = name != nullptr ? table->NameToUnicode(name) : -1;
    return v >= 0 ? v : 0xffff;
  }
  return 0xffff;
}

// The relations for numbers, in FindRelations' order: 0 is equal, 1 is less than, and any other is
// more than.
bool NumberMatches(int32_t relation, int32_t value, int32_t number) {
  switch (relation) {
    case 0: return value == number;
    case 1: return value < number;
    default: return value > number;
  }
}

void SetText(const CDialog& d, int32_t id, const std::string& text) {
  if (CWnd* w = d.GetDlgItem(id)) w->SetWindowText(text.c_str());
}

}  // namespace

// A function-local static, so the criterion and relation chosen last are kept across dialogs.
FIND_GLYPH_SETTINGS& FindGlyphSettings() {
  static FIND_GLYPH_SETTINGS settings;
  return settings;
}

// The chosen relation is an index into this list, so SearchGlyphs reads it in this order. For
// names: 0 begins with, 1 equals, 2 less than, 3 more than, 4 ends with, 5 contains.
std::vector<uint32_t> FindRelations(int32_t criterion) {
  switch (criterion) {
    case FIND_NAME:
      return {kStringBeginsWith, kStringEquals, kStringLessThan, kStringMoreThan, kStringEndsWith, kStringContains};
    case FIND_CODE:
    case FIND_CHARACTER: return {kStringEquals};
    case FIND_UNICODE: return {kStringBeginsWith, kStringEquals};
    default: return {kStringEquals, kStringLessThan, kStringMoreThan};
  }
}

// Answers the matching glyph indexes, one value per glyph, and the Unicode value sought (0xffff
// when none). The text is cut to 255 bytes. No font, or a textual criterion with empty text, finds
// nothing. When accept is set, it filters glyph indexes in addition to skipping missing glyphs.
FIND_RESULT SearchGlyphs(const FONT* font, int32_t criterion, int32_t relation, const std::string& fullText,
                         int32_t number, const std::function<bool(int32_t)>& accept) {
  FIND_RESULT r;
  if (font == nullptr) return r;
  const std::string text = fullText.substr(0, 255);
  const bool textual = criterion >= FIND_NAME && criterion <= FIND_UNICODE;
  if (textual && text.empty()) return r;
  auto accepted = [&](int32_t i) { return font->GetGlyph(i) != nullptr && (!accept || accept(i)); };
  // A code or a character finds at most one glyph. A code is a cell number; a character's first
  // byte is taken as an encoding code.
  if (criterion == FIND_CODE || criterion == FIND_CHARACTER) {
    int32_t code = 0;
    if (criterion == FIND_CODE) {
      if (!ParseDecimal(text, &code) || code < 0) return r;
    } else {
      code = uint8_t(text[0]);
    }
    r.sought = CodeUnicode(font, code);
    int32_t glyph = -1;
    if (criterion == FIND_CODE) glyph = font->CellToGlyph(code);
    else glyph = font->GlyphForCode(code);
    if (glyph >= 0 && accepted(glyph)) {
      r.glyphs.push_back(glyph);
      r.values.push_back(r.sought);
    }
    return r;
  }
  // low 1 and high 0 stand for an empty range. Up to four hex digits are read as the start of a
  // four-digit value: "4" spans 0x4000 to 0x4FFF, "41" spans 0x4100 to 0x41FF, and "0041" is only
  // 0x41. Longer texts leave the range empty.
  uint32_t low = 1, high = 0, typed = 0;
  if (criterion == FIND_UNICODE) {
    if (!ParseHex(text, &typed)) return r;
    if (text.size() <= 4) {
      const uint32_t span = 1u << (4 * (4 - text.size()));
      low = typed * span;
      high = low + span - 1;
    }
    // The middle of the range, such as 0x47FF for "4", or 0xffff when the range is empty.
    r.sought = low <= high ? int32_t((low + high) / 2) : 0xffff;
  } else if (criterion == FIND_NAME) {
    const NAMETABLE* table = CurrentNameTable();
    const int32_t v = table != nullptr ? table->NameToUnicode(text.c_str()) : -1;
    r.sought = v >= 0 ? v : 0xffff;
  }
  // The other criteria test every existing glyph the filter accepts, in index order.
  for (int32_t i = 0; i < font->GlyphCount(); ++i) {
    if (!accepted(i)) continue;
    const GLYPH* g = font->GetGlyph(i);
    int32_t value = 0;
    bool match = false;
    switch (criterion) {
      case FIND_NAME: {
        const std::string name = g->name != nullptr ? g->name : "";
        // The value is the glyph's first Unicode value, or -1 when it has none.
        value = Count(g) > 0 ? g->GetUnicode(0) : -1;
        const bool named = g->name != nullptr && g->name[0] != 0;
        switch (relation) {
          // Relation 0 tests that the name begins with the text. Relations 2 and 3 compare bytes.
          // Relations 4 and 5 never match an unnamed glyph.
          case 0: match = name.compare(0, text.size(), text) == 0 && name.size() >= text.size(); break;
          case 1: match = name == text; break;
          case 2: match = name < text; break;
          case 3: match = name > text; break;
          case 4:
            match = named && name.size() >= text.size() && name.compare(name.size() - text.size(), text.size(), text) == 0;
            break;
          default: match = named && name.find(text) != std::string::npos; break;
        }
        break;
      }
      case FIND_UNICODE:
        for (int32_t u = 0; u < Count(g) && !match; ++u) {
          const uint32_t v = uint32_t(g->GetUnicode(u));
          // Begins with: a value up to 0xFFFF matches inside the range. A larger value matches
          // when its hex digits begin with the typed text, so "1F6" finds 0x1F60 to 0x1F6F and
          // 0x1F600 alike.
          if (relation == 0) {
            if (v <= 0xFFFF) {
              match = low <= high && v >= low && v <= high;
            } else {
              char hex[16];
              std::snprintf(hex, sizeof hex, "%.4X", v);
              match = std::strncmp(hex, text.c_str(), text.size()) == 0;
            }
          } else {
            // Equals: the typed number exactly, whatever its count of digits.
            match = v == typed;
          }
          if (match) value = int32_t(v);
        }
        break;
      case FIND_WIDTH:
        // The width of master 0.
        value = g->advance[0].x;
        match = NumberMatches(relation, value, number);
        break;
      case FIND_BOTTOM:
      case FIND_TOP: {
        // Master 0's bounding box. A glyph with an empty box never matches. min and max pick the
        // bottom or the top whichever field holds it.
        SHORTRECT box;
        g->GetBoundingBox(0, box, font->glyphs, 0.0, 0);
        if (box.IsEmpty()) break;
        value = criterion == FIND_BOTTOM ? std::min(box.top, box.bottom) : std::max(box.top, box.bottom);
        match = NumberMatches(relation, value, number);
        break;
      }
      case FIND_COMPONENTS:
        value = g->components != nullptr ? g->components->count : 0;
        match = NumberMatches(relation, value, number);
        break;
      default:
        // The glyph-index criterion: the value is the index itself.
        value = i;
        match = NumberMatches(relation, value, number);
        break;
    }
    if (!match) continue;
    r.glyphs.push_back(i);
    r.values.push_back(value);
  }
  // Name matches sort by name bytes and the others by value. The sort is stable, so ties keep
  // glyph-index order. Sorting an index order keeps each glyph paired with its value.
  if (r.glyphs.size() > 1) {
    std::vector<size_t> order(r.glyphs.size());
    std::iota(order.begin(), order.end(), size_t(0));
    auto name = [&](size_t k) {
      const GLYPH* g = font->GetGlyph(r.glyphs[k]);
      return std::string(g->name != nullptr ? g->name : "");
    };
    if (criterion == FIND_NAME)
      std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return name(a) < name(b); });
    else
      std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return r.values[a] < r.values[b]; });
    FIND_RESULT sorted;
    sorted.sought = r.sought;
    for (size_t k : order) {
      sorted.glyphs.push_back(r.glyphs[k]);
      sorted.values.push_back(r.values[k]);
    }
    r = std::move(sorted);
  }
  return r;
}

// Only the textual criteria make a glyph, and the text is cut to 254 bytes. Answers null when
// neither a name nor a value can be derived.
GLYPH* MakeSoughtGlyph(const FONT* font, int32_t criterion, const std::string& fullText) {
  if (font == nullptr || criterion < FIND_NAME || criterion > FIND_UNICODE || fullText.empty()) return nullptr;
  const std::string text = fullText.substr(0, 254);
  const NAMETABLE* table = CurrentNameTable();
  std::string name;
  int32_t unicode = -1;
  bool cellWithoutValue = false;
  char buffer[256];
  // Without a name from the table, 0x41 gives "uni0041" and 0x1F600 gives "u1F600".
  auto nameOf = [&](int32_t v) {
    if (table != nullptr && table->UnicodeToName(buffer, sizeof buffer, v)) return std::string(buffer);
    char uni[32];
    std::snprintf(uni, sizeof uni, v < 0x10000 ? "uni%.4X" : "u%X", unsigned(v));
    return std::string(uni);
  };
  if (criterion == FIND_CODE || criterion == FIND_CHARACTER) {
    int32_t code = 0;
    if (criterion == FIND_CODE) {
      if (!ParseDecimal(text, &code) || code < 0) return nullptr;
    } else {
      code = uint8_t(text[0]);
    }
    if (font->IsUnicodeMode()) {
      const int32_t v = code <= font->last_cell ? int32_t(font->CellToCode(code)) : 0xffff;
      // A cell without a value gets a name from MakeUniqueName and is created by name.
      if (v == 0xffff || v < 0) {
        font->MakeUniqueName(code, buffer, 0);
        name = buffer;
        cellWithoutValue = true;
      } else {
        unicode = v;
        name = nameOf(v);
      }
    } else if (font->encoding != nullptr && code < font->encoding->names.count &&
               font->encoding->names.data[code] != nullptr) {
      // Names mode: the encoding's name for the code. A code past 255 without one gets a name from
      // MakeUniqueName.
      name = font->encoding->names.data[code];
    } else if (font->encoding != nullptr && code > 255) {
      font->MakeUniqueName(code, buffer, 0);
      name = buffer;
    }
  } else if (criterion == FIND_UNICODE) {
    uint32_t v = 0;
    if (!ParseHex(text, &v)) return nullptr;
    unicode = int32_t(v);
    name = nameOf(unicode);
  } else {
    name = text;
  }
  if (name.empty() && unicode < 0) return nullptr;
  // With chart generation on, the glyph GenerateGlyph answers for the name is returned. Otherwise
  // a blank glyph is made.
  if (GlobalOptions().ChartGenerate != 0 && !name.empty()) {
    if (GLYPH* built = const_cast<FONT*>(font)->GenerateGlyph(name.c_str(), nullptr, GlobalOptions().ChartGenerateRTL, 1, nullptr))
      return built;
  }
  // The new glyph gets as many masters as the font's first glyph (or 1), each with an advance of
  // half the units per em.
  const int32_t masters = font->glyphs->count > 0 && font->glyphs->data[0] != nullptr ? font->glyphs->data[0]->masterCount : 1;
  GLYPH* g = new GLYPH(masters);
  for (int32_t m = 0; m < masters; ++m) g->advance[m] = SHORTPOINT(int16_t(font->info.upm / 2), 0);
  // The glyph is made by name for the name criterion, for a cell without a value, and for a name
  // with no known value. Its Unicode values then come from the name only for the name criterion or
  // in names mode. In every other case the known value is added.
  const bool byName = criterion == FIND_NAME || cellWithoutValue || (unicode < 0 && !name.empty());
  if (!name.empty()) g->SetName(name.c_str(), 0);
  if (byName) {
    if (criterion == FIND_NAME || !font->IsUnicodeMode()) g->SetUnicodesFromName();
  } else if (unicode >= 0) {
    g->AddUnicode(unicode);
  }
  return g;
}

// ---- CGetGlyphDlg ----

CGetGlyphDlg::CGetGlyphDlg(CWnd* parent) : CDialog(IDD_FIND_GLYPH, parent) {
  UseControl(IDC_FIND_SELECT, select_button_);
  UseControl(IDC_FIND_MARK, mark_button_);
  // The create box starts from the global option, and OnOK writes it back.
  m_create = GlobalOptions().CreateUnexistingCharacters != 0;
  caption = std::string(GetStringText(kStringFindCaption));
  SetPlaceAtCursor(true);
}

BOOL CGetGlyphDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  select_button_.SetTooltipId(kStringSelectTooltip);
  mark_button_.SetTooltipId(kStringMarkTooltip);
  // Select and Mark are shown only when actions are on and creating is allowed.
  const bool showActions = actions && !no_create;
  select_button_.ShowWindow(showActions ? SW_SHOW : SW_HIDE);
  mark_button_.ShowWindow(showActions ? SW_SHOW : SW_HIDE);
  SetWindowText(caption.c_str());
  if (auto* list = Control<CListCtrl>(IDC_FIND_LIST)) {
    list->InsertColumn(0, "", 160);
    list->InsertColumn(1, "", 70);
  }
  // filling_ keeps the combo boxes' change handlers from running while they are being filled.
  filling_ = true;
  if (auto* box = Control<CComboBox>(IDC_FIND_CRITERION)) {
    for (const char* c : kCriteria) box->AddString(c);
    box->SetCurSel(FindGlyphSettings().criterion);
  }
  if (auto* create = Control<CButton>(IDC_FIND_CREATE)) {
    create->SetCheck(m_create ? 1 : 0);
    if (no_create) create->ShowWindow(SW_HIDE);
  }
  filling_ = false;
  FillRelations();
  ShowCriterionControls();
  Refresh();
  return 0;
}

void CGetGlyphDlg::FillRelations() {
  FIND_GLYPH_SETTINGS& s = FindGlyphSettings();
  const std::vector<uint32_t> items = FindRelations(s.criterion);
  // The kept relation is clamped to the new list: going from the names' contains (5) to Unicode
  // leaves 1, equals.
  s.relation = std::clamp(s.relation, 0, int32_t(items.size()) - 1);
  filling_ = true;
  if (auto* box = Control<CComboBox>(IDC_FIND_RELATION)) {
    box->ResetContent();
    for (uint32_t id : items) box->AddString(std::string(GetStringText(id)).c_str());
    box->SetCurSel(s.relation);
  }
  filling_ = false;
}

void CGetGlyphDlg::ShowCriterionControls() {
  // Name, code, character and Unicode take text; the other criteria take a number. Create applies
  // to text criteria only.
  const bool textual = FindGlyphSettings().criterion <= FIND_UNICODE;
  CWnd* text = GetDlgItem(IDC_FIND_TEXT);
  CWnd* number = GetDlgItem(IDC_FIND_NUMBER);
  if (text != nullptr) {
    text->ShowWindow(textual ? SW_SHOW : SW_HIDE);
    ::EnableWindow(text->GetSafeHwnd(), textual);
  }
  if (number != nullptr) {
    number->ShowWindow(textual ? SW_HIDE : SW_SHOW);
    ::EnableWindow(number->GetSafeHwnd(), !textual);
  }
  if (CWnd* create = GetDlgItem(IDC_FIND_CREATE)) ::EnableWindow(create->GetSafeHwnd(), textual && !no_create);
}

void CGetGlyphDlg::Refresh() {
  auto* list = Control<CListCtrl>(IDC_FIND_LIST);
  if (list != nullptr) list->DeleteAllItems();
  const FIND_GLYPH_SETTINGS& s = FindGlyphSettings();
  // Every change reruns the whole search.
  found_ = SearchGlyphs(font, s.criterion, s.relation, m_text, m_number);
  if (font != nullptr && list != nullptr) {
    const bool textual = s.criterion <= FIND_UNICODE;
    // Only the first kMaxRows results are listed, while the status counts them all. Each row's
    // data is its glyph index.
    for (size_t k = 0; k < found_.glyphs.size() && int32_t(k) < kMaxRows; ++k) {
      const GLYPH* g = font->GetGlyph(found_.glyphs[k]);
      const int32_t v = found_.values[k];
      char value[32];
      if (textual) {
        // -1 and 0xffff mean no value. A trailing comma marks a glyph that has more values.
        if (v == -1 || v == 0xffff) std::snprintf(value, sizeof value, "...");
        else std::snprintf(value, sizeof value, "%.4X%s", unsigned(v), Count(g) > 1 ? "," : "");
      } else {
        std::snprintf(value, sizeof value, "%d", v);
      }
      const int32_t row = list->InsertItem(int32_t(k), g->name != nullptr ? g->name : "");
      list->SetItemText(row, 1, value);
      list->SetItemData(row, uintptr_t(found_.glyphs[k]));
    }
    // The first row is selected so that OK answers it directly.
    if (list->GetItemCount() > 0) list->SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  }
  const int32_t total = int32_t(found_.glyphs.size());
  std::string status(GetStringText(total > kMaxRows ? kStringTotalListed : kStringTotal));
  // The "%d" marks are filled in order: first the total, then kMaxRows.
  for (int32_t n : {total, kMaxRows}) {
    const size_t at = status.find("%d");
    if (at != std::string::npos) status.replace(at, 2, std::to_string(n));
  }
  SetText(*this, IDC_FIND_STATUS, status);
  UpdateButtons();
}

// The first selected row's glyph index, or -1 when no row is selected.
int32_t CGetGlyphDlg::SelectedGlyph() const {
  auto* list = Control<CListCtrl>(IDC_FIND_LIST);
  const int32_t row = list != nullptr ? list->GetNextItem(-1, LVNI_SELECTED) : -1;
  return row >= 0 ? int32_t(list->GetItemData(row)) : -1;
}

void CGetGlyphDlg::UpdateButtons() {
  // OK needs a selected glyph or creation switched on. Select and Mark need any result, listed or
  // not.
  if (CWnd* ok = GetDlgItem(IDOK)) ::EnableWindow(ok->GetSafeHwnd(), SelectedGlyph() >= 0 || m_create);
  const bool rows = !found_.glyphs.empty();
  ::EnableWindow(select_button_.GetSafeHwnd(), rows);
  ::EnableWindow(mark_button_.GetSafeHwnd(), rows);
}

void CGetGlyphDlg::OnTextChange() {
  if (filling_) return;
  if (CWnd* w = GetDlgItem(IDC_FIND_TEXT)) m_text = w->GetWindowText();
  Refresh();
}

void CGetGlyphDlg::OnNumberChange() {
  if (filling_) return;
  CWnd* w = GetDlgItem(IDC_FIND_NUMBER);
  int32_t n = 0;
  // A text that is no number keeps the previous number and list.
  if (w != nullptr && ParseDecimal(w->GetWindowText().substr(0, 127), &n)) {
    m_number = n;
    Refresh();
  }
}

void CGetGlyphDlg::OnCriterionChange() {
  if (filling_) return;
  if (auto* box = Control<CComboBox>(IDC_FIND_CRITERION)) FindGlyphSettings().criterion = std::max(box->GetCurSel(), 0);
  // The relations are refilled and clamped before the controls switch and the search reruns.
  FillRelations();
  ShowCriterionControls();
  Refresh();
}

void CGetGlyphDlg::OnRelationChange() {
  if (filling_) return;
  if (auto* box = Control<CComboBox>(IDC_FIND_RELATION)) FindGlyphSettings().relation = std::max(box->GetCurSel(), 0);
  Refresh();
}

void CGetGlyphDlg::OnCreateClicked() {
  if (auto* b = Control<CButton>(IDC_FIND_CREATE)) m_create = b->GetCheck() != 0;
  UpdateButtons();
}

void CGetGlyphDlg::OnSelectFound() {
  if (!actions || font == nullptr) return;
  // The font's chart is found through the main window, and without it nothing happens. Without
  // Shift, the chart's selection is replaced; with Shift, the found cells are added to it.
  const HWND window = reinterpret_cast<HWND>(::SendMessage(GetMainWindow(), QVFRAME_QUERY, kQueryFontWindow, font_index));
  auto* frame = window != nullptr ? dynamic_cast<FCHART*>(CWnd::FromHandle(window)) : nullptr;
  CFontChart* chart = frame != nullptr ? frame->GetChart() : nullptr;
  if (chart == nullptr) return;
  if ((GetKeyState(VK_SHIFT) & 0x8000) == 0) chart->ClearSelection();
  // The last cell of each glyph counts.
  std::vector<int32_t> cellOf(size_t(std::max(font->GlyphCount(), 0)), -1);
  for (int32_t c = 0; c < chart->cell_count; ++c) {
    const int32_t g = font->CellToGlyph(c);
    if (g >= 0 && g < font->GlyphCount()) cellOf[size_t(g)] = c;
  }
  int32_t selected = 0;
  for (int32_t g : found_.glyphs) {
    const int32_t c = g >= 0 && g < int32_t(cellOf.size()) ? cellOf[size_t(g)] : -1;
    if (c < 0) continue;
    chart->SetSelected(c, true);
    ++selected;
  }
  const int32_t current = SelectedGlyph();
  // The current cell moves to the glyph selected in the list, when that glyph has a cell.
  if (current >= 0 && current < int32_t(cellOf.size()) && cellOf[size_t(current)] >= 0)
    chart->current_cell = cellOf[size_t(current)];
  chart->RefreshAll(false);
  // The main window is told only when some cell was selected. The dialog then closes with
  // IDCANCEL, so no glyph is returned as it would be by OK.
  if (selected > 0) ::SendMessage(GetMainWindow(), QVGLYPHS_SELCHANGED, 1, 0);
  EndDialog(IDCANCEL);
}

void CGetGlyphDlg::OnMarkFound() {
  if (!actions || font == nullptr) return;
  // Every found glyph is marked, listed or not, and the main window is told when any was.
  for (int32_t g : found_.glyphs)
    if (GLYPH* glyph = font->GetGlyph(g)) glyph->mark = kFoundMark;
  if (!found_.glyphs.empty()) ::SendMessage(GetMainWindow(), QVGLYPH_MARKCHANGED, WPARAM(-1), LPARAM(font_index));
  EndDialog(IDCANCEL);
}

void CGetGlyphDlg::OnOK() {
  if (auto* b = Control<CButton>(IDC_FIND_CREATE)) m_create = b->GetCheck() != 0;
  GlobalOptions().CreateUnexistingCharacters = m_create ? 1 : 0;
  // result is the selected glyph's index, or -1 when no row is selected.
  result = SelectedGlyph();
  CDialog::OnOK();
}

BEGIN_MESSAGE_MAP(CGetGlyphDlg, CDialog)
  ON_EN_CHANGE(IDC_FIND_TEXT, OnTextChange)
  ON_EN_CHANGE(IDC_FIND_NUMBER, OnNumberChange)
  ON_CBN_SELCHANGE(IDC_FIND_CRITERION, OnCriterionChange)
  ON_CBN_SELCHANGE(IDC_FIND_RELATION, OnRelationChange)
  ON_BN_CLICKED(IDC_FIND_CREATE, OnCreateClicked)
  ON_BN_CLICKED(IDC_FIND_SELECT, OnSelectFound)
  ON_BN_CLICKED(IDC_FIND_MARK, OnMarkFound)
END_MESSAGE_MAP()
