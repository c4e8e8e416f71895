// The axis dialogs (see axis_dialogs.h).
#include "dialogs/axis_dialogs.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "dialogs/design_rows.h"
#include "model/font/font.h"
#include "platform/host/controls.h"
#include "platform/host/ddx.h"
#include "ui/res_string.h"

namespace {

// Resource ids of printf patterns: the axis being modified (%s), the selected axis (%s) and the
// masters count (%d).
constexpr uint32_t kStringModifying = 65350;
constexpr uint32_t kStringSelected = 65351;
constexpr uint32_t kStringMastersRemoved = 65352;

// Characters are widened through uint8_t so tolower never sees a negative value. An empty prefix
// always matches.
bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
  if (prefix.size() > text.size()) return false;
  for (size_t i = 0; i < prefix.size(); i++)
    if (std::tolower(uint8_t(text[i])) != std::tolower(uint8_t(prefix[i]))) return false;
  return true;
}

// The string's %s or %d filled in.
std::string Format(uint32_t id, const char* text) {
  const std::string pattern = GetResString(id);
  char out[512];
  std::snprintf(out, sizeof out, pattern.c_str(), text);
  return out;
}

std::string Format(uint32_t id, int32_t value) {
  const std::string pattern = GetResString(id);
  char out[512];
  std::snprintf(out, sizeof out, pattern.c_str(), int(value));
  return out;
}

// Copies at most `limit` characters and at most size−1, so the terminator always fits. Example:
// "Weight" with limit 2 into a buffer of 3 or more gives "We".
void CopyCut(char* to, size_t size, const std::string& from, size_t limit) {
  const size_t n = std::min({from.size(), limit, size - 1});
  std::memcpy(to, from.data(), n);
  to[n] = 0;
}

void Enable(CWnd& dialog, int32_t id, bool on) {
  if (CWnd* w = dialog.GetDlgItem(id)) ::EnableWindow(w->GetSafeHwnd(), on);
}

// Truncates toward zero, then clamps to the int32 range. Example: −3.7 becomes −3, and 5e10
// becomes 2147483647.
int32_t Truncated(double v) { return int32_t(std::clamp(std::trunc(v), -2147483648.0, 2147483647.0)); }

}  // namespace

std::string ProposedShortName(const std::string& fullName) {
  // AxisShortName writes into this six-byte buffer; its input is cut to 63 characters.
  char out[6];
  AxisShortName(out, fullName.substr(0, 63).c_str());
  return out;
}

void CopyDesignSpaceWithNames(MM_DESIGN_SPACE& to, const MM_DESIGN_SPACE& from) {
  to.Copy(from);
  // After Copy, short names and types are copied again for at most four axes, skipping an axis
  // missing on either side.
  for (int32_t a = 0; a < to.axis_count && a < 4; a++) {
    if (to.axes[a] == nullptr || from.axes[a] == nullptr) continue;
    std::memcpy(to.axes[a]->short_name, from.axes[a]->short_name, sizeof to.axes[a]->short_name);
    std::memcpy(to.axes[a]->type, from.axes[a]->type, sizeof to.axes[a]->type);
  }
}

CBoldHeadings::~CBoldHeadings() {
  // Only a font that Apply created is deleted.
  if (bold_ != nullptr) DeleteObject(bold_);
}

void CBoldHeadings::Apply(CDialog& dialog) {
  // Created on the first Apply and reused on later calls; each of the three labels gets it only if
  // it exists.
  if (bold_ == nullptr) {
    LOGFONTW bold;
    bold.lfWeight = 700;
    bold_ = CreateFontIndirectW(&bold);
  }
  for (int32_t id : {1944, 1945, 1946})
    if (auto* label = dialog.Control<CHostControl>(id)) label->SetFaceFont(bold_);
}

// Define New Axis ---------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CAddAxisDlg, CDialog)
  ON_EN_CHANGE(CAddAxisDlg::kShortName, CAddAxisDlg::OnFieldsChanged)
  ON_CBN_SELCHANGE(CAddAxisDlg::kType, CAddAxisDlg::OnFieldsChanged)
  ON_CBN_EDITCHANGE(CAddAxisDlg::kType, CAddAxisDlg::OnFieldsChanged)
  ON_CBN_SELENDOK(CAddAxisDlg::kType, CAddAxisDlg::OnFieldsChanged)
  ON_CBN_SELCHANGE(CAddAxisDlg::kFullName, CAddAxisDlg::OnFullNameChosen)
  ON_CBN_EDITCHANGE(CAddAxisDlg::kFullName, CAddAxisDlg::OnFullNameTyped)
  ON_BN_CLICKED(CAddAxisDlg::kRecalcShort, CAddAxisDlg::OnRecalcShort)
  ON_BN_CLICKED(CAddAxisDlg::kRecalcType, CAddAxisDlg::OnRecalcType)
END_MESSAGE_MAP()

void CAddAxisDlg::DoDataExchange(CDataExchange* dx) {
  DDX_CBString(dx, kFullName, fullName);
  DDX_Text(dx, kShortName, shortName);
  DDX_CBString(dx, kType, type);
  DDX_Check(dx, kConvertHints, convertHints);
}

void CAddAxisDlg::ShowFields() {
  // filling_ makes the change notifications raised by UpdateData(FALSE) be ignored instead of read
  // back in mid-fill.
  filling_ = true;
  UpdateData(FALSE);
  filling_ = false;
}

BOOL CAddAxisDlg::OnInitDialog() {
  // Notifications raised during the base initialization are ignored the same way.
  filling_ = true;
  CDialog::OnInitDialog();
  filling_ = false;
  headings_.Apply(*this);
  auto* names = Control<CComboBox>(kFullName);
  if (names != nullptr && font_ != nullptr && font_->design_space != nullptr) {
    // The loop runs backward so deleting entry i does not shift entries not yet checked; names of
    // axes the font already has are removed.
    for (int32_t i = names->GetCount() - 1; i >= 0; i--) {
      std::string entry;
      names->GetLBText(i, &entry);
      if (font_->design_space->FindAxis(entry.c_str()) >= 0) names->DeleteString(i);
    }
  }
  // The first remaining name is preselected and its short name and type proposed.
  if (names != nullptr && names->GetCount() > 0) {
    names->SetCurSel(0);
    names->GetLBText(0, &fullName);
    FillFromFullName();
    ShowFields();
  }
  UpdateButtons();
  return TRUE;
}

void CAddAxisDlg::FillFromFullName() {
  // The short name is set even when the type box is missing.
  shortName = ProposedShortName(fullName);
  auto* types = Control<CComboBox>(kType);
  if (types == nullptr) return;
  for (int32_t i = 0; i < types->GetCount(); i++) {
    std::string entry;
    types->GetLBText(i, &entry);
    // Example: a full name "wid" selects an entry "Width". With no matching entry, type keeps its
    // value.
    if (!fullName.empty() && StartsWithNoCase(entry, fullName)) {
      types->SetCurSel(i);
      type = entry;
      return;
    }
  }
}

void CAddAxisDlg::UpdateButtons() {
  // OK needs all three fields non-empty; both recalculate buttons need only the full name.
  Enable(*this, IDOK, !fullName.empty() && !shortName.empty() && !type.empty());
  Enable(*this, kRecalcShort, !fullName.empty());
  Enable(*this, kRecalcType, !fullName.empty());
}

void CAddAxisDlg::ReadFields() {
  UpdateData(TRUE);
  std::string entry;
  // A selected list entry overrides the combo's edit text read by UpdateData, for both type and
  // full name.
  if (const auto* types = Control<CComboBox>(kType); types != nullptr && types->GetCurSel() >= 0) {
    types->GetLBText(types->GetCurSel(), &entry);
    type = entry;
  }
  if (const auto* names = Control<CComboBox>(kFullName); names != nullptr && names->GetCurSel() >= 0) {
    names->GetLBText(names->GetCurSel(), &entry);
    fullName = entry;
  }
}

void CAddAxisDlg::OnFieldsChanged() {
  if (filling_) return;
  ReadFields();
  UpdateButtons();
}

void CAddAxisDlg::OnFullNameChosen() {
  const auto* names = Control<CComboBox>(kFullName);
  // Choosing a name from the list replaces any edited short name and type with the proposal.
  if (filling_ || names == nullptr || names->GetCurSel() < 0) return;
  names->GetLBText(names->GetCurSel(), &fullName);
  FillFromFullName();
  ShowFields();
  UpdateButtons();
}

void CAddAxisDlg::OnFullNameTyped() {
  if (filling_) return;
  // Typed text is taken when the fields are next read.
  const auto* names = Control<CComboBox>(kFullName);
  // Typed text with no list selection leaves fullName unchanged until ReadFields runs.
  if (names != nullptr && names->GetCurSel() >= 0) names->GetLBText(names->GetCurSel(), &fullName);
  UpdateButtons();
}

void CAddAxisDlg::OnRecalcShort() {
  ReadFields();
  shortName = ProposedShortName(fullName);
  ShowFields();
  UpdateButtons();
}

void CAddAxisDlg::OnRecalcType() {
  ReadFields();
  // Only the type is recalculated; the short name is saved so FillFromFullName cannot replace it.
  const std::string shortKept = shortName;
  FillFromFullName();
  shortName = shortKept;
  UpdateButtons();
}

void CAddAxisDlg::OnOK() {
  // A failed exchange or an empty field keeps the dialog open.
  if (!UpdateData(TRUE)) return;
  if (fullName.empty() || shortName.empty() || type.empty()) return;
  EndDialog(IDOK);
}

// Modify Axis Names -------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CEditAxisDlg, CDialog)
  ON_CBN_SELCHANGE(CEditAxisDlg::kAxisList, CEditAxisDlg::OnAxisChange)
  ON_EN_CHANGE(CEditAxisDlg::kFullName, CEditAxisDlg::OnFieldsChanged)
  ON_EN_CHANGE(CEditAxisDlg::kShortName, CEditAxisDlg::OnFieldsChanged)
  ON_CBN_SELCHANGE(CEditAxisDlg::kType, CEditAxisDlg::OnFieldsChanged)
  ON_CBN_EDITCHANGE(CEditAxisDlg::kType, CEditAxisDlg::OnFieldsChanged)
  ON_BN_CLICKED(CEditAxisDlg::kRecalc, CEditAxisDlg::OnRecalc)
  ON_BN_CLICKED(CEditAxisDlg::kStore, CEditAxisDlg::OnStore)
END_MESSAGE_MAP()

void CEditAxisDlg::SetFont(FONT* font) {
  font_ = font;
  // Must precede OnInitDialog, which lists the axes of `working`. A font without a design space
  // leaves `working` as it was.
  if (font != nullptr && font->design_space != nullptr) CopyDesignSpaceWithNames(working, *font->design_space);
}

void CEditAxisDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, kFullName, fullName);
  DDX_Text(dx, kShortName, shortName);
  DDX_CBString(dx, kType, type);
}

void CEditAxisDlg::ShowFields() {
  filling_ = true;
  UpdateData(FALSE);
  filling_ = false;
}

BOOL CEditAxisDlg::OnInitDialog() {
  filling_ = true;
  CDialog::OnInitDialog();
  filling_ = false;
  headings_.Apply(*this);
  if (font_ != nullptr) {
    auto* list = Control<CComboBox>(kAxisList);
    // At most four axes are listed; a null axis gets an empty entry. Without a font, axis_ stays
    // −1 and LoadAxis clears the fields.
    for (int32_t a = 0; list != nullptr && a < working.axis_count && a < 4; a++)
      list->AddString(working.axes[a] != nullptr ? working.axes[a]->name : "");
    axis_ = 0;
    if (list != nullptr && list->GetCount() > 0) list->SetCurSel(0);
  }
  LoadAxis();
  return TRUE;
}

void CEditAxisDlg::UpdateButtons() {
  Enable(*this, kStore, !fullName.empty() && !shortName.empty() && !type.empty());
  Enable(*this, kRecalc, !fullName.empty());
}

void CEditAxisDlg::LoadAxis() {
  // With no valid axis the fields are cleared and the label disabled.
  const bool has = font_ != nullptr && axis_ >= 0 && axis_ < working.axis_count && axis_ < 4 &&
                   working.axes[axis_] != nullptr;
  if (!has) {
    fullName.clear();
    shortName.clear();
    type.clear();
    Enable(*this, kLabel, false);
  } else {
    const MM_AXIS& axis = *working.axes[axis_];
    fullName = axis.name;
    shortName = axis.short_name;
    type = axis.type;
    Enable(*this, kLabel, true);
    if (CWnd* label = GetDlgItem(kLabel)) label->SetWindowText(Format(kStringModifying, axis.name).c_str());
  }
  ShowFields();
  UpdateButtons();
}

void CEditAxisDlg::StoreAxis() {
  if (axis_ < 0 || axis_ >= working.axis_count || axis_ >= 4 || working.axes[axis_] == nullptr) return;
  MM_AXIS& axis = *working.axes[axis_];
  // Lengths are held to 31, 2 and 31 characters within the buffers. Master names are rebuilt for
  // up to 16 masters after the axis changes. changed is set even when the text is the same.
  CopyCut(axis.name, sizeof axis.name, fullName, 31);
  CopyCut(axis.short_name, sizeof axis.short_name, shortName, 2);
  CopyCut(axis.type, sizeof axis.type, type, 31);
  for (int32_t j = 0; j < working.master_count && j < 16; j++) working.MakeMasterName(j);
  changed = 1;
}

void CEditAxisDlg::OnAxisChange() {
  auto* list = Control<CComboBox>(kAxisList);
  const int32_t next = list != nullptr ? list->GetCurSel() : -1;
  // Reselecting the current axis, or clearing the selection, does nothing.
  if (filling_ || next == axis_ || next < 0) return;
  // The edits are stored into the old axis before switching; its entry is replaced with the stored
  // name and the new selection restored, because deleting and inserting move it.
  ReadFields();
  StoreAxis();
  if (list != nullptr && axis_ >= 0 && axis_ < list->GetCount() && working.axes[axis_] != nullptr) {
    list->DeleteString(axis_);
    list->InsertString(axis_, working.axes[axis_]->name);
    list->SetCurSel(next);
  }
  axis_ = next;
  LoadAxis();
}

void CEditAxisDlg::OnFieldsChanged() {
  if (filling_) return;
  ReadFields();
  UpdateButtons();
}

void CEditAxisDlg::OnRecalc() {
  ReadFields();
  shortName = ProposedShortName(fullName);
  ShowFields();
  UpdateButtons();
}

void CEditAxisDlg::OnStore() {
  ReadFields();
  StoreAxis();
}

void CEditAxisDlg::OnOK() {
  // A failed exchange keeps the dialog open; otherwise the shown axis is stored before closing.
  if (!UpdateData(TRUE)) return;
  StoreAxis();
  EndDialog(IDOK);
}

// Remove Axis -------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CRemoveAxisDlg, CDialog)
  ON_LBN_SELCHANGE(CRemoveAxisDlg::kAxisList, CRemoveAxisDlg::OnAxisChange)
  ON_EN_CHANGE(CRemoveAxisDlg::kPosition, CRemoveAxisDlg::OnPositionTyped)
  ON_WM_HSCROLL()
END_MESSAGE_MAP()

BOOL CRemoveAxisDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  headings_.Apply(*this);
  int32_t masters = 0;
  if (font_ != nullptr && font_->design_space != nullptr) {
    const MM_DESIGN_SPACE& space = *font_->design_space;
    auto* list = Control<CListBox>(kAxisList);
    // At most four axes are listed. The count shown is master_count halved with integer division,
    // so 8 masters give 4 and 7 give 3.
    for (int32_t a = 0; list != nullptr && a < space.axis_count && a < 4; a++)
      list->AddString(space.axes[a] != nullptr ? space.axes[a]->name : "");
    masters = space.master_count;
  }
  if (CWnd* text = GetDlgItem(kMasters)) text->SetWindowText(Format(kStringMastersRemoved, masters / 2).c_str());
  // The choice controls stay disabled until an axis is selected.
  EnableChoice(false);
  return TRUE;
}

void CRemoveAxisDlg::EnableChoice(bool on) {
  for (int32_t id : {int32_t(kPrompt), int32_t(IDOK), int32_t(kMasters), int32_t(kBar), int32_t(kStart),
                     int32_t(kEnd), int32_t(kPosition)})
    Enable(*this, id, on);
}

void CRemoveAxisDlg::ShowPosition(int32_t value, bool field) {
  // Writing the field raises OnPositionTyped, which parses back the same value.
  position = value;
  if (auto* bar = Control<CScrollBar>(kBar)) bar->SetScrollPos(value);
  if (field)
    if (CWnd* w = GetDlgItem(kPosition)) w->SetWindowText(std::to_string(value).c_str());
}

void CRemoveAxisDlg::OnAxisChange() {
  const auto* list = Control<CListBox>(kAxisList);
  const int32_t chosen = list != nullptr ? list->GetCurSel() : -1;
  // The same selection again, or a font without a design space, changes nothing.
  if (chosen == axis_ || font_ == nullptr || font_->design_space == nullptr) return;
  EnableChoice(chosen >= 0);
  axis_ = chosen;
  const MM_DESIGN_SPACE& space = *font_->design_space;
  if (chosen < 0 || chosen >= space.axis_count || chosen >= 4) return;
  // The map size is clamped to 1..10 so the last index is 0..9.
  const int32_t n = std::clamp(space.map_size[chosen], 1, 10);
  start = Truncated(space.design_map[chosen][0].x);
  end = Truncated(space.design_map[chosen][n - 1].x);
  if (auto* bar = Control<CScrollBar>(kBar)) bar->SetScrollRange(start, end);
  // The midpoint is summed in 64 bits, and integer division truncates toward zero: start −5, end 4
  // gives −1/2 = 0.
  ShowPosition(int32_t((int64_t(start) + end) / 2), true);
  if (CWnd* w = GetDlgItem(kStart)) w->SetWindowText(std::to_string(start).c_str());
  if (CWnd* w = GetDlgItem(kEnd)) w->SetWindowText(std::to_string(end).c_str());
  const char* name = space.axes[chosen] != nullptr ? space.axes[chosen]->name : "";
  if (CWnd* w = GetDlgItem(kSelected)) w->SetWindowText(Format(kStringSelected, name).c_str());
}

void CRemoveAxisDlg::OnHScroll(UINT code, UINT, CWnd* bar) {
  auto* scroll = Control<CScrollBar>(kBar);
  // Scroll bars other than kBar are ignored.
  if (scroll == nullptr || bar == nullptr || bar->GetSafeHwnd() != scroll->GetSafeHwnd()) return;
  // Bounds are ordered with min and max, so a map with start greater than end still works.
  const std::optional<int32_t> value = ScrollCodeValue(*scroll, code, std::min(start, end), std::max(start, end));
  if (value && *value != position) ShowPosition(*value, true);
}

void CRemoveAxisDlg::OnPositionTyped() {
  const CWnd* field = GetDlgItem(kPosition);
  if (field == nullptr) return;
  const std::string text = field->GetWindowText();
  char* stop = nullptr;
  const long typed = std::strtol(text.c_str(), &stop, 10);
  // Text with no leading number is ignored.
  if (stop == text.c_str()) return;
  const int32_t low = std::min(start, end), high = std::max(start, end);
  // Example: range 100..900 with 1200 typed stores 900 and moves the bar; the field keeps its
  // typed text.
  const int32_t value = int32_t(std::clamp<long>(typed, low, high));
  position = value;
  if (auto* bar = Control<CScrollBar>(kBar)) bar->SetScrollPos(value);
}

void CRemoveAxisDlg::OnOK() {
  // The exchange only checks that the field parses as an integer; on failure the dialog stays
  // open, and the parsed value is discarded.
  CDataExchange dx(this, TRUE);
  int32_t typed = 0;
  try {
    if (axis_ >= 0) DDX_Text(&dx, kPosition, typed);
  } catch (const DataExchangeFailure&) {
    return;
  }
  const auto* list = Control<CListBox>(kAxisList);
  // The axis and position are taken from the list and the bar.
  axis_ = list != nullptr ? list->GetCurSel() : -1;
  if (const auto* bar = Control<CScrollBar>(kBar)) position = bar->GetScrollPos();
  EndDialog(IDOK);
}

double CRemoveAxisDlg::GetNormalizedPosition() const {
  // 0 without a font, a design space or a valid axis.
  if (font_ == nullptr || font_->design_space == nullptr || axis_ < 0 || axis_ >= font_->design_space->axis_count)
    return 0;
  return font_->design_space->ToPosition(axis_, double(position));
}
