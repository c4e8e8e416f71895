/*
 * Shows a font's kerning pairs in a modal dialog and edits them in place. The list is virtual:
 * rows_ holds (left glyph, pair index) entries, and OnGetText draws row i from rows_[i]. The list
 * selection and the two combos set item, left and pair, after which ShowPair, UpdateCounts and
 * UpdateControls refresh the fields. The suppress_ and showing_ counters stop list and edit-field
 * notifications caused by the dialog's own calls from being taken as user input. Every change goes
 * straight into the glyphs, with an undo step and a frame update. OK then removes zero pairs and,
 * after asking, duplicate pairs as one grouped undo step.
 */
#include "views/metrics/kerning_info_dlg.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <memory>

#include "model/containers/exarray.h"
#include "model/font/font.h"
#include "model/font/mm_design_space.h"
#include "model/font/undo_buffer.h"
#include "model/glyph/glyph.h"
#include "platform/core/messages.h"
#include "platform/core/window.h"
#include "platform/host/controls.h"
#include "platform/host/ddx.h"
#include "platform/host/message_box.h"
#include "ui/msg_dialogs.h"

namespace {

// The design space's master count, or 1 without one, held to 1..16. OnAddPair's 16-value row
// buffer relies on this upper limit.
int32_t Masters(const FONT& font) {
  return std::clamp(font.design_space != nullptr ? font.design_space->master_count : 1, 1, 16);
}

// Whether a pair of the glyph is 0 in every master (OK removes those).
bool HasZeroPair(const GLYPH& glyph) {
  if (glyph.kernValues == nullptr) return false;
  const int32_t k = glyph.kernValues->multiplicity;
  // Only the rows present in both the pair array and the value array are checked.
  const int32_t n = std::min(glyph.kernPairs.count, glyph.kernValues->count);
  for (int32_t r = 0; r < n; r++) {
    const int16_t* row = glyph.kernValues->data + int64_t(r) * k;
    if (std::all_of(row, row + k, [](int16_t v) { return v == 0; })) return true;
  }
  return false;
}

// Returns an empty string for a missing glyph or name, so strcmp, std::string and SetWindowText
// callers need no null check.
const char* NameOf(const GLYPH* glyph) { return glyph != nullptr && glyph->name != nullptr ? glyph->name : ""; }

// Does nothing when there is no main window.
void TellFrame(UINT message, WPARAM wparam, LPARAM lparam) {
  if (HWND main = GetMainWindow()) ::SendMessage(main, message, wparam, lparam);
}

// Filled by snprintf in OnValueChanged with the value after limiting.
constexpr const char* kValueRange = "A kerning value lies between -32768 and 32767; the value was limited to %d.";

}  // namespace

BEGIN_MESSAGE_MAP(CKerningDialog, CDialog)
  ON_NOTIFY(LVN_ITEMCHANGED, CKerningDialog::kList, CKerningDialog::OnItemChanged)
  ON_NOTIFY(LVN_COLUMNCLICK, CKerningDialog::kList, CKerningDialog::OnColumnClick)
  ON_NOTIFY(LVN_GETDISPINFO, CKerningDialog::kList, CKerningDialog::OnGetText)
  ON_EN_CHANGE(CKerningDialog::kValue, CKerningDialog::OnValueChanged)
  ON_BN_CLICKED(CKerningDialog::kAdd, CKerningDialog::OnAddPair)
  ON_BN_CLICKED(CKerningDialog::kDelete, CKerningDialog::OnDeletePair)
  ON_CBN_SELCHANGE(CKerningDialog::kMaster, CKerningDialog::OnMasterChanged)
  ON_BN_CLICKED(CKerningDialog::kCurrentOnly, CKerningDialog::OnCurrentGlyphOnly)
  ON_CBN_EDITCHANGE(CKerningDialog::kLeftCombo, CKerningDialog::OnLeftEdit)
  ON_CBN_SELCHANGE(CKerningDialog::kLeftCombo, CKerningDialog::OnLeftSelect)
  ON_CBN_EDITCHANGE(CKerningDialog::kRightCombo, CKerningDialog::OnRightEdit)
  ON_CBN_SELCHANGE(CKerningDialog::kRightCombo, CKerningDialog::OnRightSelect)
END_MESSAGE_MAP()

CKerningDialog::CKerningDialog(CWnd* parent) : CDialog(kTemplate, parent) { UseControl(kList, list_); }

// A function-local static, so the "current glyph only" mode is shared by every dialog and kept
// between openings. It starts on, and OnInitDialog turns it off when there is no current glyph.
int32_t& CKerningDialog::CurrentOnly() {
  static int32_t on = 1;
  return on;
}

// Hides names that are empty, begin with '_', are .notdef or .null, begin with "null", or are 7
// characters starting with "uni". For example, "uni0041" is hidden and "uni00410" is listed.
bool CKerningDialog::Listable(const char* name) {
  if (name == nullptr || name[0] == 0 || name[0] == '_') return false;
  if (std::strcmp(name, ".notdef") == 0 || std::strcmp(name, ".null") == 0) return false;
  if (std::strncmp(name, "null", 4) == 0) return false;
  return !(std::strlen(name) == 7 && std::strncmp(name, "uni", 3) == 0);
}

// Returns false for blank text, text without leading digits, or anything but spaces and tabs after
// the number. For example, " 40000 " gives 32767 with *clamped set, and "-5x" is rejected.
bool CKerningDialog::ParseValue(const std::string& text, int32_t* out, bool* clamped) {
  *clamped = false;
  const char* s = text.c_str();
  while (*s == ' ' || *s == '\t') s++;
  if (*s == 0) return false;
  char* end = nullptr;
  errno = 0;
  const long long v = std::strtoll(s, &end, 10);
  if (end == s) return false;
  while (*end == ' ' || *end == '\t') end++;
  if (*end != 0) return false;
  // On overflow strtoll returns its own limit, so the sign of v alone picks -32768 or 32767.
  const long long c = errno == ERANGE ? (v < 0 ? -32768 : 32767) : std::clamp<long long>(v, -32768, 32767);
  *clamped = c != v || errno == ERANGE;
  *out = int32_t(c);
  return true;
}

GLYPH* CKerningDialog::Glyph(int32_t index) const { return font != nullptr ? font->GetGlyph(index) : nullptr; }

// In current-only mode with no left glyph chosen, the current glyph stands in as the left glyph.
int32_t CKerningDialog::EffectiveLeft() const { return left < 0 && CurrentOnly() ? current : left; }

// Returns the start of pair p's row of values, one per master, or null when the pair, its row or
// the selected master is out of range. Callers index the row with master.
int16_t* CKerningDialog::Values(int32_t l, int32_t p) const {
  GLYPH* glyph = Glyph(l);
  if (glyph == nullptr || glyph->kernValues == nullptr || p < 0 || p >= glyph->kernPairs.count ||
      p >= glyph->kernValues->count || master < 0 || master >= glyph->kernValues->multiplicity)
    return nullptr;
  return glyph->kernValues->data + int64_t(p) * glyph->kernValues->multiplicity;
}

int32_t CKerningDialog::ValueOf(int32_t l, int32_t p) const {
  const int16_t* row = Values(l, p);
  return row != nullptr ? row[master] : 0;
}

// A list index outside rows_ gives {-1, -1}, which callers test through left < 0.
CKerningDialog::ROW CKerningDialog::RowOf(int32_t listItem) const {
  return listItem >= 0 && size_t(listItem) < rows_.size() ? rows_[size_t(listItem)] : ROW{-1, -1};
}

void CKerningDialog::DoDataExchange(CDataExchange* dx) {
  // Binds the checkbox to the shared static mode, so UpdateData(TRUE) changes it for later dialogs
  // too.
  DDX_Check(dx, kCurrentOnly, CurrentOnly());
}

std::string CKerningDialog::ComboText(int32_t id) const {
  const CWnd* combo = GetDlgItem(id);
  return combo != nullptr ? combo->GetWindowText() : std::string();
}

BOOL CKerningDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  RECT r{};
  list_.GetClientRect(&r);
  // Splits the client width, less the 60-pixel value column, between the two name columns, at
  // least 60 each. A 460-pixel list gives 200 each.
  const int32_t w = std::max<int32_t>((r.right - r.left - 60) / 2, 60);
  list_.InsertColumn(0, "1st glyph", w);
  list_.InsertColumn(1, "2nd glyph", w);
  list_.InsertColumn(2, "Kerning", 60);
  list_.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  // The master label and combo only appear for more than one master. Otherwise master is forced to
  // 0 so Values indexes the first value.
  const bool masters = font != nullptr && Masters(*font) > 1;
  if (CWnd* label = GetDlgItem(kMasterLabel)) label->ShowWindow(masters ? SW_SHOW : SW_HIDE);
  if (auto* combo = Control<CComboBox>(kMaster)) {
    combo->ShowWindow(masters ? SW_SHOW : SW_HIDE);
    if (masters) {
      for (int32_t i = 0; i < Masters(*font); i++) combo->AddString(font->design_space->masters[i].name);
      master = std::clamp(master, 0, Masters(*font) - 1);
      combo->SetCurSel(master);
    }
  }
  if (!masters) master = 0;
  if (font != nullptr) {
    auto* lefts = Control<CComboBox>(kLeftCombo);
    auto* rights = Control<CComboBox>(kRightCombo);
    int32_t listed = 0;
    // Both combos get the same names, and at most kComboNames of them. Names past that limit can
    // still be typed, because SetLeftGlyph and SetRightGlyph look names up in the font.
    for (int32_t i = 0; i < font->GlyphCount() && listed < kComboNames; i++) {
      const GLYPH* glyph = Glyph(i);
      if (glyph == nullptr || !Listable(glyph->name)) continue;
      if (lefts != nullptr) lefts->AddString(glyph->name);
      if (rights != nullptr) rights->AddString(glyph->name);
      listed++;
    }
  }
  if (auto* spin = Control<CSpinButtonCtrl>(kSpin)) spin->SetRange32(-1000, 1000);
  // With no current glyph, current-only mode is switched off and its box disabled. UpdateData
  // below then shows the box unticked.
  if (Glyph(current) == nullptr) {
    current = -1;
    CurrentOnly() = 0;
    if (CWnd* box = GetDlgItem(kCurrentOnly)) EnableWindow(box->GetSafeHwnd(), false);
  }
  UpdateData(FALSE);
  // The list must be filled and sorted before a row is selected. initialised_ is set last, so
  // edit-field notifications during setup are ignored.
  FillList();
  SortList(0);
  SelectItem(list_.GetItemCount() > 0 ? 0 : -1);
  if (item >= 0) ShowLeftName();
  UpdateCounts();
  ShowPair(true);
  UpdateControls();
  initialised_ = 1;
  return TRUE;
}

// Rebuilds rows_ from the glyphs: only the current glyph in current-only mode, else every glyph.
// Pairs whose right glyph is missing are left out.
void CKerningDialog::FillList() {
  suppress_++;
  list_.DeleteAllItems();
  rows_.clear();
  item = -1;
  if (font != nullptr) {
    // With current at -1 in current-only mode, first and last are both -1 and the loop runs from 0
    // to -1, adding nothing.
    const int32_t first = CurrentOnly() ? current : 0;
    const int32_t last = CurrentOnly() ? current : font->GlyphCount() - 1;
    for (int32_t i = std::max(first, 0); i <= last; i++) {
      const GLYPH* glyph = Glyph(i);
      if (glyph == nullptr) continue;
      for (int32_t j = 0; j < glyph->kernPairs.count; j++)
        if (Glyph(glyph->kernPairs.data[j]) != nullptr) rows_.push_back({i, j});
    }
  }
  // The list holds only the count: row i shows rows_[i].
  list_.SetItemCount(int32_t(rows_.size()));
  suppress_--;
}

// Keeps the virtual list's count equal to rows_.size(), which OnGetText and RowOf depend on.
int32_t CKerningDialog::InsertRow(int32_t at, int32_t l, int32_t p) {
  at = std::clamp<int32_t>(at, 0, int32_t(rows_.size()));
  rows_.insert(rows_.begin() + at, ROW{l, p});
  suppress_++;
  list_.SetItemCount(int32_t(rows_.size()));
  suppress_--;
  return at;
}

// Answers the virtual list's text requests. Column 0 is the left name, column 1 the right name,
// and any other column the value in the selected master.
void CKerningDialog::OnGetText(NMHDR* header, LRESULT* result) {
  *result = 0;
  auto* info = reinterpret_cast<NMLVDISPINFO*>(header);
  if ((info->item.mask & LVIF_TEXT) == 0 || info->item.pszText == nullptr || info->item.cchTextMax <= 0) return;
  const int32_t shown = info->item.iItem;
  text_.clear();
  if (shown >= 0 && size_t(shown) < rows_.size()) {
    const ROW row = rows_[size_t(shown)];
    const GLYPH* glyph = Glyph(row.left);
    if (glyph != nullptr && row.pair >= 0 && row.pair < glyph->kernPairs.count) {
      if (info->item.iSubItem == 0)
        text_ = NameOf(glyph);
      else if (info->item.iSubItem == 1)
        text_ = NameOf(Glyph(glyph->kernPairs.data[row.pair]));
      else
        text_ = std::to_string(ValueOf(row.left, row.pair));
    }
  }
  // Text longer than the control's buffer is cut to cchTextMax - 1 characters and always
  // terminated.
  const size_t n = std::min<size_t>(text_.size(), size_t(info->item.cchTextMax - 1));
  std::memcpy(info->item.pszText, text_.data(), n);
  info->item.pszText[n] = 0;
}

int32_t CKerningDialog::RightOf(const ROW& row) const {
  const GLYPH* glyph = Glyph(row.left);
  return glyph != nullptr && row.pair >= 0 && row.pair < glyph->kernPairs.count ? glyph->kernPairs.data[row.pair]
                                                                                 : -1;
}

// Sorts rows_ itself and resets the list count, so the list draws the rows in their new order.
void CKerningDialog::SortList(int32_t column) {
  sortColumn_ = column;
  const ROW selected = RowOf(item);
  // The rows are sorted here and the list shows them anew; the selection
  // follows its pair.
  // Each glyph's place among the names (equal names share one), so that
  // sorting the rows compares numbers only.
  const int32_t glyphs = font != nullptr ? font->GlyphCount() : 0;
  std::vector<int32_t> byName(size_t(std::max(glyphs, 0)));
  for (int32_t g = 0; g < glyphs; g++) byName[size_t(g)] = g;
  const auto nameLess = [this](int32_t a, int32_t b) { return std::strcmp(NameOf(Glyph(a)), NameOf(Glyph(b))) < 0; };
  std::sort(byName.begin(), byName.end(), nameLess);
  // Equal names share the rank of the first of them. For names b, a, a at glyphs 0, 1, 2, the
  // sorted order is 1, 2, 0 and the ranks are 2, 0, 0.
  nameRank_.assign(byName.size(), 0);
  for (size_t k = 1; k < byName.size(); k++)
    nameRank_[size_t(byName[k])] =
        nameLess(byName[k - 1], byName[k]) ? int32_t(k) : nameRank_[size_t(byName[k - 1])];
  // Each row's key for the column, made once: left and right name, right
  // and left, or value, left and right; a missing glyph comes first.
  const auto rank = [this](int32_t glyph) {
    return glyph >= 0 && size_t(glyph) < nameRank_.size() ? nameRank_[size_t(glyph)] : -1;
  };
  struct KEY {
    int32_t first, second, third;
    ROW row;
  };
  std::vector<KEY> keys(rows_.size());
  for (size_t k = 0; k < rows_.size(); k++) {
    const ROW& row = rows_[k];
    const int32_t l = rank(row.left), r = rank(RightOf(row));
    KEY& key = keys[k];
    key.row = row;
    // For a column other than 0 to 2 every key is equal, and the stable sort leaves the order as
    // it was.
    if (column == 0) key.first = l, key.second = r, key.third = 0;
    else if (column == 1) key.first = r, key.second = l, key.third = 0;
    else if (column == 2) key.first = ValueOf(row.left, row.pair), key.second = l, key.third = r;
    else key.first = key.second = key.third = 0;
  }
  // A stable sort keeps the earlier order among rows with equal keys.
  std::stable_sort(keys.begin(), keys.end(), [](const KEY& a, const KEY& b) {
    return a.first != b.first ? a.first < b.first : a.second != b.second ? a.second < b.second : a.third < b.third;
  });
  for (size_t k = 0; k < rows_.size(); k++) rows_[k] = keys[k].row;
  suppress_++;
  list_.SetItemCount(int32_t(rows_.size()));
  suppress_--;
  // The previous selection is found again by its (left, pair) values, not by its old position. A
  // pair that is no longer present leaves nothing selected.
  item = -1;
  if (selected.left >= 0) {
    item = FindItem(selected.left, selected.pair);
    SelectItem(item);
  }
}

void CKerningDialog::OnColumnClick(NMHDR* header, LRESULT* result) {
  *result = 0;
  SortList(reinterpret_cast<NMLISTVIEW*>(header)->iSubItem);
}

int32_t CKerningDialog::FindItem(int32_t l, int32_t p) const {
  for (size_t i = 0; i < rows_.size(); i++)
    if (rows_[i].left == l && rows_[i].pair == p) return int32_t(i);
  return -1;
}

// Setting the selection here does not reach OnItemChanged because of suppress_. Instead it copies
// the row's left and pair itself.
void CKerningDialog::SelectItem(int32_t index) {
  suppress_++;
  // Index -1 applies the state change to every item, clearing any old selection.
  list_.SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
  item = index >= 0 && index < list_.GetItemCount() ? index : -1;
  if (item >= 0) {
    list_.SetItemState(item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    list_.EnsureVisible(item, 0);
    const ROW row = RowOf(item);
    left = row.left;
    pair = row.pair;
  } else {
    // left is kept so a typed left glyph still counts without a selected row.
    pair = -1;
  }
  suppress_--;
}

// Shows the left glyph's pair count, how many pairs in the font use the right glyph, and the
// font-wide number of non-zero pairs. The last two are only shown when a left glyph exists.
void CKerningDialog::UpdateCounts() {
  for (int32_t id : {kFirstCount, kSecondCount, kTotal})
    if (CWnd* text = GetDlgItem(id)) text->SetWindowText("");
  const GLYPH* l = Glyph(EffectiveLeft());
  if (l == nullptr || font == nullptr) return;
  if (CWnd* text = GetDlgItem(kFirstCount)) text->SetWindowText(std::to_string(l->kernPairs.count).c_str());
  int32_t r = -1;
  if (pair >= 0 && pair < l->kernPairs.count) {
    r = l->kernPairs.data[pair];
  } else {
    // With no selected pair, the right glyph is looked up from the right combo's text. An unknown
    // name leaves r at -1 and the second count blank.
    font->FindGlyph(ComboText(kRightCombo).c_str(), &r, 0);
  }
  int32_t second = 0, total = 0;
  for (int32_t i = 0; i < font->GlyphCount(); i++) {
    const GLYPH* glyph = Glyph(i);
    if (glyph == nullptr) continue;
    for (int32_t j = 0; j < glyph->kernPairs.count; j++) {
      if (r >= 0 && glyph->kernPairs.data[j] == r) second++;
      // The total depends on the selected master: a pair that is 0 here but non-zero in another
      // master is not counted.
      if (ValueOf(i, j) != 0) total++;
    }
  }
  if (r >= 0)
    if (CWnd* text = GetDlgItem(kSecondCount)) text->SetWindowText(std::to_string(second).c_str());
  if (CWnd* text = GetDlgItem(kTotal)) text->SetWindowText(std::to_string(total).c_str());
}

// showing_ tells OnValueChanged that this text change comes from the dialog, not from typing.
void CKerningDialog::ShowValue() {
  showing_++;
  if (CWnd* field = GetDlgItem(kValue)) field->SetWindowText(std::to_string(value).c_str());
  showing_--;
}

// With a selected pair, this takes its right glyph and its value in the current master. Without
// one, value is left as it was, so a number typed for a new pair survives for OnAddPair.
void CKerningDialog::ShowPair(bool updateRightCombo) {
  const GLYPH* l = Glyph(left);
  if (item >= 0 && l != nullptr && pair >= 0 && pair < l->kernPairs.count) {
    right = l->kernPairs.data[pair];
    // Callers coming from the right combo pass false, so the name being typed there is not
    // overwritten.
    if (updateRightCombo)
      if (auto* combo = Control<CComboBox>(kRightCombo)) {
        combo->SetCurSel(combo->FindStringExact(-1, NameOf(Glyph(right))));
        combo->SetWindowText(NameOf(Glyph(right)));
      }
    value = ValueOf(left, pair);
  } else if (CurrentOnly() && Glyph(current) != nullptr) {
    if (CWnd* name = GetDlgItem(kLeftName)) name->SetWindowText(NameOf(Glyph(current)));
  }
  if (const GLYPH* shown = Glyph(EffectiveLeft()))
    if (CWnd* name = GetDlgItem(kLeftName)) name->SetWindowText(NameOf(shown));
  ShowValue();
}

void CKerningDialog::UpdateControls() {
  const auto enable = [this](int32_t id, bool on) {
    if (CWnd* control = GetDlgItem(id)) EnableWindow(control->GetSafeHwnd(), on);
  };
  // Add is enabled only when a non-zero value is typed and no existing pair is selected.
  enable(kDeleteAll, list_.GetItemCount() > 0);
  enable(kDelete, item >= 0);
  enable(kAdd, value != 0 && item < 0);
  if (CWnd* combo = GetDlgItem(kLeftCombo)) combo->ShowWindow(CurrentOnly() ? SW_HIDE : SW_SHOW);
  if (CWnd* name = GetDlgItem(kLeftName)) name->ShowWindow(CurrentOnly() ? SW_SHOW : SW_HIDE);
}

// Records the glyph's metrics state before a change. A non-zero group joins it with other glyphs
// into one undo step, as OnOK does.
void CKerningDialog::SaveUndo(int32_t glyph, int32_t group) {
  if (font == nullptr || font->undo == nullptr || Glyph(glyph) == nullptr) return;
  font->undo->SaveState(font, Glyph(glyph), glyph, UNDO_KIND_METRICS);
  if (group != 0) font->undo->JoinGroup(glyph, group);
}

// A change to any glyph other than the current one disables Cancel. Every change marks the font's
// kerning and the font as modified and tells the main window which glyph changed.
void CKerningDialog::Touched(int32_t glyph) {
  if (glyph != current)
    if (CWnd* cancel = GetDlgItem(IDCANCEL)) EnableWindow(cancel->GetSafeHwnd(), false);
  if (font != nullptr) font->kerning_modified = 1;
  if (font != nullptr) font->SetModified(1);
  TellFrame(QVGLYPH_UPDATE, WPARAM(glyph), reinterpret_cast<LPARAM>(font));
}

// Handles user selection only: while suppress_ is non-zero the dialog caused the change itself.
void CKerningDialog::OnItemChanged(NMHDR* header, LRESULT* result) {
  *result = 0;
  if (suppress_ != 0) return;
  const auto& change = *reinterpret_cast<NMLISTVIEW*>(header);
  // Only a row that has just become selected counts. Deselections and other state changes are
  // ignored.
  if ((change.uNewState & LVIS_SELECTED) == 0 || (change.uOldState & LVIS_SELECTED) != 0) return;
  const ROW row = RowOf(change.iItem);
  if (row.left < 0) return;
  item = change.iItem;
  left = row.left;
  pair = row.pair;
  // Clearing typing_ makes the next typed value on this pair start a new undo step.
  typing_ = ROW{-1, -1};
  ShowLeftName();
  UpdateCounts();
  ShowPair(true);
  UpdateControls();
}

void CKerningDialog::ShowLeftName() {
  if (CWnd* name = GetDlgItem(kLeftName)) name->SetWindowText(NameOf(Glyph(left)));
  if (!CurrentOnly())
    if (auto* combo = Control<CComboBox>(kLeftCombo)) {
      combo->SetCurSel(combo->FindStringExact(-1, NameOf(Glyph(left))));
      combo->SetWindowText(NameOf(Glyph(left)));
    }
}

// Runs on every keystroke in the value field. Until OnInitDialog is done, during ShowValue, or
// with no font, it does nothing.
void CKerningDialog::OnValueChanged() {
  if (!initialised_ || showing_ != 0 || font == nullptr) return;
  const CWnd* field = GetDlgItem(kValue);
  bool clamped = false;
  int32_t typed = 0;
  // Text that does not parse, such as a lone "-" while typing, leaves value and the pair
  // unchanged.
  if (field == nullptr || !ParseValue(field->GetWindowText(), &typed, &clamped)) return;
  value = typed;
  if (clamped) {
    // A value the pair cannot hold is limited, said, and shown as kept.
    char text[160];
    std::snprintf(text, sizeof text, kValueRange, int(value));
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
    // Writes the limited number back into the field; showing_ keeps this from coming back here as
    // a new edit.
    ShowValue();
  }
  if (int16_t* row = item >= 0 ? Values(left, pair) : nullptr) {
    // Typing a value changes the pair at each key: the first change of a
    // run on one pair is the undo step.
    if (typing_.left != left || typing_.pair != pair || typingMaster_ != master) {
      // Typing "1", "12", "120" on the same pair and master saves one undo state, before the first
      // keystroke.
      SaveUndo(left, 0);
      typing_ = ROW{left, pair};
      typingMaster_ = master;
    }
    // Only the selected master's value changes. Values returns null, so nothing is written, when
    // the master is out of range for the glyph.
    row[master] = int16_t(value);
    list_.RedrawItems(item, item);
    Touched(left);
  }
  UpdateControls();
}

// Adds a pair from the left glyph (the current glyph in current-only mode) to the glyph named in
// the right combo, with the typed value in the selected master and 0 in the others. Duplicate
// right glyphs are dealt with in OnOK.
void CKerningDialog::OnAddPair() {
  if (font == nullptr) return;
  const int32_t l = CurrentOnly() ? current : left;
  GLYPH* glyph = Glyph(l);
  int32_t r = -1;
  if (glyph == nullptr || !font->FindGlyph(ComboText(kRightCombo).c_str(), &r, 0) || Glyph(r) == nullptr) return;
  list_.SetFocus();
  const int32_t k = Masters(*font);
  int16_t row[16] = {};
  // A glyph whose value rows do not match the master count or its pair count gets no new pair, so
  // the arrays stay parallel.
  if (glyph->kernValues != nullptr &&
      (glyph->kernValues->multiplicity != k || glyph->kernValues->count != glyph->kernPairs.count))
    return;
  SaveUndo(l, 0);
  typing_ = ROW{-1, -1};
  if (glyph->kernValues == nullptr) {
    // A glyph with pairs but no values gets a zero row for each existing pair first, so pair p
    // still matches value row p.
    glyph->kernValues = std::make_unique<EXARRAY<int16_t>>(k);
    for (int32_t i = 0; i < glyph->kernPairs.count; i++) glyph->kernValues->Append(row, 1);
  }
  row[std::clamp(master, 0, k - 1)] = int16_t(value);
  glyph->kernPairs.Append(&r, 1);
  glyph->kernValues->Append(row, 1);
  left = l;
  Touched(l);
  // The new row goes in at the selected row's position, or at the top; it stays there until the
  // next sort.
  const int32_t at = InsertRow(std::max(item, 0), l, glyph->kernPairs.count - 1);
  SelectItem(at);
  UpdateCounts();
  ShowPair(false);
  UpdateControls();
}

// Removes the selected pair from rows_ first, then from the glyph, and selects the row that took
// its place.
void CKerningDialog::OnDeletePair() {
  GLYPH* glyph = Glyph(left);
  if (item < 0 || glyph == nullptr || pair < 0 || pair >= glyph->kernPairs.count) return;
  list_.SetFocus();
  SaveUndo(left, 0);
  typing_ = ROW{-1, -1};
  const int32_t at = item;
  rows_.erase(rows_.begin() + at);
  suppress_++;
  list_.SetItemCount(int32_t(rows_.size()));
  suppress_--;
  // Removing the glyph's only pair clears all of its kerning and leaves no row selected.
  if (glyph->kernPairs.count == 1) {
    glyph->ClearKerning();
    SelectItem(-1);
  } else {
    // Later pairs of the glyph move up one place in its list.
    for (ROW& row : rows_)
      if (row.left == left && row.pair > pair) row.pair--;
    glyph->kernPairs.Delete(pair, 1);
    if (glyph->kernValues != nullptr && pair < glyph->kernValues->count) glyph->kernValues->Delete(pair, 1);
    // Stays at the same position, or moves to the new last row. An empty list gives -1.
    SelectItem(std::min(at, list_.GetItemCount() - 1));
  }
  Touched(glyph == Glyph(current) ? current : left);
  UpdateCounts();
  ShowPair(true);
  UpdateControls();
}

// No selection in the master combo counts as master 0. Every row is redrawn because the value
// column shows the selected master.
void CKerningDialog::OnMasterChanged() {
  const auto* combo = Control<CComboBox>(kMaster);
  master = combo != nullptr ? std::max(combo->GetCurSel(), 0) : 0;
  list_.RedrawItems(0, list_.GetItemCount() - 1);
  UpdateCounts();
  ShowPair(true);
}

void CKerningDialog::OnCurrentGlyphOnly() {
  // Reads the checkbox into the shared mode before the list is rebuilt to match it.
  UpdateData(TRUE);
  FillList();
  SortList(0);
  SelectItem(list_.GetItemCount() > 0 ? 0 : -1);
  if (item < 0) left = -1;
  UpdateCounts();
  ShowPair(true);
  UpdateControls();
}

// A known name selects the first row whose left glyph it is, or no row, and becomes left. An
// unknown name clears both.
void CKerningDialog::SetLeftGlyph(const std::string& name) {
  int32_t g = -1;
  if (font != nullptr && font->FindGlyph(name.c_str(), &g, 0) && Glyph(g) != nullptr) {
    if (g != left) {
      int32_t first = -1;
      for (size_t i = 0; i < rows_.size() && first < 0; i++)
        if (rows_[i].left == g) first = int32_t(i);
      SelectItem(first);
      left = g;
    }
  } else {
    SelectItem(-1);
    left = -1;
  }
  UpdateCounts();
  ShowPair(true);
  UpdateControls();
}

// Selects the row of the effective left glyph's pair with this right glyph. Without such a pair,
// pair becomes -1, so Add can create it.
void CKerningDialog::SetRightGlyph(const std::string& name) {
  const GLYPH* l = Glyph(EffectiveLeft());
  int32_t g = -1;
  if (l != nullptr && font->FindGlyph(name.c_str(), &g, 0) && Glyph(g) != nullptr) {
    right = g;
    const int32_t found = l->FindKerningPair(g);
    if (found != pair || item < 0) {
      const int32_t at = found >= 0 ? FindItem(EffectiveLeft(), found) : -1;
      SelectItem(at);
      if (at < 0) pair = -1;
    }
  }
  UpdateCounts();
  // Passes false so the right combo's text, which the user may still be typing, is not replaced.
  ShowPair(false);
  UpdateControls();
}

void CKerningDialog::OnLeftEdit() { SetLeftGlyph(ComboText(kLeftCombo)); }

// Takes the name from the list entry at the new selection rather than from the combo's edit text.
// That text may not yet show the new choice when the selection-change notification arrives.
void CKerningDialog::OnLeftSelect() {
  const auto* combo = Control<CComboBox>(kLeftCombo);
  std::string name;
  if (combo != nullptr && combo->GetLBText(combo->GetCurSel(), &name) >= 0) SetLeftGlyph(name);
}

void CKerningDialog::OnRightEdit() { SetRightGlyph(ComboText(kRightCombo)); }

void CKerningDialog::OnRightSelect() {
  const auto* combo = Control<CComboBox>(kRightCombo);
  std::string name;
  if (combo != nullptr && combo->GetLBText(combo->GetCurSel(), &name) >= 0) SetRightGlyph(name);
}

// Before closing, this removes pairs that are 0 in every master and, if the user agrees, later
// pairs that repeat a right glyph. The first pair for each right glyph and its values are kept.
void CKerningDialog::OnOK() {
  bool yesToAll = false;
  if (font != nullptr) {
    // The clean-up of all glyphs is one undo step.
    int32_t group = 0;
    int32_t saved = -1;
    // Saves each glyph's state once before its first change. The group is created on the first
    // save, so all glyphs form one undo step.
    const auto before = [&](int32_t g) {
      if (saved == g) return;
      saved = g;
      if (group == 0 && font->undo != nullptr) group = font->undo->NewGroup();
      SaveUndo(g, group);
    };
    for (int32_t i = 0; i < font->GlyphCount(); i++) {
      GLYPH* glyph = Glyph(i);
      if (glyph == nullptr || glyph->kernPairs.count == 0) continue;
      if (HasZeroPair(*glyph)) before(i);
      glyph->RemoveZeroKerningPairs();
      bool asked = false, remove = yesToAll;
      for (int32_t p = 0; p < glyph->kernPairs.count; p++) {
        // q only advances when there is no match: after a deletion, the next pair has moved into
        // place q.
        for (int32_t q = p + 1; q < glyph->kernPairs.count;) {
          if (glyph->kernPairs.data[q] != glyph->kernPairs.data[p]) {
            q++;
            continue;
          }
          if (!asked && !yesToAll) {
            asked = true;
            CMsgDlg ask(this, IDD_MSG_PLAIN);
            char text[160];
            std::snprintf(text, sizeof text,
                          "You have two or more pairs with the same right glyph defined for the glyph %s.",
                          NameOf(glyph));
            ask.m_text = text;
            ask.m_question = "Remove duplicated pairs automatically?";
            ask.m_okText = "&Yes";
            ask.m_cancelText = "&No";
            ask.m_yesAllText = "Yes for &all";
            ask.m_showYesAll = 1;
            const intptr_t answer = ask.DoModal();
            // Yes to all also applies to the later glyphs, which are then not asked.
            yesToAll = answer == IDYES;
            remove = answer == IDOK || answer == IDYES;
          }
          // After No, each p stops at its first duplicate. asked stays true, so this glyph is not
          // asked again.
          if (!remove) break;
          before(i);
          glyph->kernPairs.Delete(q, 1);
          if (glyph->kernValues != nullptr && q < glyph->kernValues->count) glyph->kernValues->Delete(q, 1);
        }
      }
      // A glyph left with no pairs but still holding values is cleared, so it keeps no empty value
      // array.
      if (glyph->kernPairs.count == 0 && glyph->kernValues != nullptr) {
        before(i);
        glyph->ClearKerning();
      }
    }
    // The font is only marked modified when some glyph was saved for undo, which is when one was
    // changed here.
    if (saved >= 0) {
      font->kerning_modified = 1;
      font->SetModified(1);
    }
  }
  CDialog::OnOK();
}
