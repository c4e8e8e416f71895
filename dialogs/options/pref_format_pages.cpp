/*
 * Gives the format pages of the Options dialog the behaviour their binding table lacks. That
 * covers controls enabled from the boxes they follow, values packed into or out of option words
 * and strings, the tracer's presets with its scroll bars and fields kept in step, and checked
 * folder paths. The AfterOptionsToMembers hooks turn the record's values into the members the
 * controls show, and the BeforeMembersToOptions and AfterMembersToOptions hooks turn them back on
 * a commit. Most click handlers first call UpdateData(TRUE) so the members hold the controls'
 * current state, then act and refresh. The Unicode page shares the chosen glyph-name file with the
 * dialog through CPreferencesDlg::ChosenNameTable.
 */
#include "dialogs/options/pref_format_pages.h"

#include <dirent.h>
#include <strings.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "dialogs/options/name_tables.h"
#include "dialogs/options/options_dlg.h"
#include "files/codepage_list.h"
#include "model/options/options.h"
#include "model/options/options_profile.h"
#include "platform/core/file_helpers.h"
#include "platform/core/string_table.h"
#include "platform/core/text.h"
#include "platform/gdi/gdi.h"
#include "platform/host/common_dialogs.h"
#include "platform/host/controls.h"
#include "platform/host/message_box.h"
#include "ui/last_folders.h"

namespace {
// Ids of texts in the string table, read through GetStringText for tooltips, dialog titles,
// prompts, list entries and messages.
constexpr uint32_t kStringBrowse = 64793;
constexpr uint32_t kStringExecutableFilter = 64829;
constexpr uint32_t kStringSharedTitle = 64830;
constexpr uint32_t kStringSharedPrompt = 64831;
constexpr uint32_t kStringApplicationTitle = 64832;
constexpr uint32_t kStringApplicationPrompt = 64833;
constexpr uint32_t kStringSelectAll = 64834;
constexpr uint32_t kStringUnselect = 64835;
constexpr uint32_t kStringNoSuchFolder = 64842;
constexpr uint32_t kStringStandardTable = 64843;
constexpr uint32_t kStringCmapContents = 64844;
constexpr uint32_t kStringCurrentCodePage = 64845;
// The longest path kept: longer text is cut to this many characters, and a folder of exactly this
// length without a final '/' is refused because the '/' would not fit.
constexpr size_t kPathMost = 2047;

}  // namespace

// ---- Unicode and OpenType ----

BEGIN_MESSAGE_MAP(CPref_OpenType, CPref_Table)
  ON_BN_CLICKED(1373, OnClasses)
END_MESSAGE_MAP()

CPref_OpenType::CPref_OpenType(CWnd* parent) : CPref_Table(kPageId, 27416, parent) {
  // Empty until the page opens, so a dialog run that never shows this page leaves no choice for
  // the name-table step.
  CPreferencesDlg::ChosenNameTable().clear();
}

BOOL CPref_OpenType::OnInitDialog() {
  OptionsProfile* profile = GetOptionsProfile();
  // Starts from the profile's current file, so a page shown but left alone chooses the same file
  // the profile already names.
  CPreferencesDlg::ChosenNameTable() =
      profile != nullptr ? profile->GetOptionString("NamesFileName", "STANDARD.NAM") : "STANDARD.NAM";
  const OPTIONS& o = m_options != nullptr ? *m_options : GlobalOptions();
  // The folders are searched in this order: user application, user shared, machine application,
  // machine shared.
  tables_ = ListNameTables({o.ApplicationPathUser, o.SharedPathUser, o.ApplicationPathPC, o.SharedPathPC},
                           std::string(GetStringText(kStringStandardTable)));
  // Entry 0 is the fallback: the loop below matches files from index 1 only, so a file found in no
  // later entry leaves the list on entry 0.
  chosen_ = 0;
  auto* list = Control<CComboBox>(1722);
  for (size_t i = 0; i < tables_.size(); i++) {
    if (list != nullptr) list->AddString(tables_[i].title.c_str());
    // No break: when several entries name the same file, the last one is chosen.
    if (i > 0 && tables_[i].file == CPreferencesDlg::ChosenNameTable()) chosen_ = int32_t(i);
  }
  return CPref_Table::OnInitDialog();
}

void CPref_OpenType::DoDataExchange(CDataExchange* dx) {
  CPref_Table::DoDataExchange(dx);
  DDX_CBIndex(dx, 1722, chosen_);
}

void CPref_OpenType::BeforeMembersToOptions() {
  // Records the list's choice for the dialog's name-table step; with no selection (-1) or an index
  // past the list, the file taken from the profile stays.
  if (chosen_ >= 0 && size_t(chosen_) < tables_.size()) CPreferencesDlg::ChosenNameTable() = tables_[size_t(chosen_)].file;
}

// Control 1374 works only while box 1373 is checked.
void CPref_OpenType::UpdateEnabling() { Enable(1374, Value(1373) != 0); }

void CPref_OpenType::OnClasses() {
  // Reads the click into the members first, so UpdateEnabling sees the box's new state.
  UpdateData(TRUE);
  UpdateEnabling();
}

// ---- VudoVudez ----

BEGIN_MESSAGE_MAP(CPref_VudoVudez, CPref_Table)
  ON_CLBN_CHKCHANGE(CPref_Table::kCheckList, OnCheckChanged)
  ON_BN_CLICKED(2139, OnSelectAll)
  ON_BN_CLICKED(2140, OnUnselect)
END_MESSAGE_MAP()

CPref_VudoVudez::CPref_VudoVudez(CWnd* parent) : CPref_Table(kPageId, 27394, parent) {
  UseControl(2139, selectAll_);
  UseControl(2140, unselect_);
}

BOOL CPref_VudoVudez::OnInitDialog() {
  selectAll_.SetTooltipId(kStringSelectAll);
  unselect_.SetTooltipId(kStringUnselect);
  // One check entry per binding row of kind ListItem, in the table's order.
  if (auto* list = Control<CListBox>(kCheckList)) list->SetCheckStyle(true);
  for (const OPTION_BINDING* row : PageBindings(kPageId))
    if (row->kind == BindControl::ListItem) AddListEntry(row->control);
  return CPref_Table::OnInitDialog();
}

// Starts the word with every bit set (-1), so any bit that no list entry writes keeps the value 1.
void CPref_VudoVudez::BeforeMembersToOptions() { m_options->VudoVudez = -1; }

void CPref_VudoVudez::UpdateEnabling() {
  auto* list = Control<CListBox>(kCheckList);
  if (list == nullptr) return;
  // Counts the checked entries. Select all stays enabled while any entry is unchecked, and
  // Unselect while any is checked. With an empty list, both are disabled (0 < 0 and 0 > 0 are
  // false).
  int32_t checked = 0;
  const int32_t count = list->GetCount();
  for (int32_t i = 0; i < count; i++) checked += list->GetCheck(i) ? 1 : 0;
  Enable(2139, checked < count);
  Enable(2140, checked > 0);
}

void CPref_VudoVudez::OnCheckChanged() { UpdateEnabling(); }

// Sets every entry's check, then refreshes the two buttons from the new counts.
void CPref_VudoVudez::CheckAll(bool on) {
  if (auto* list = Control<CListBox>(kCheckList))
    for (int32_t i = 0; i < list->GetCount(); i++) list->SetCheck(i, on ? 1 : 0);
  UpdateEnabling();
}

void CPref_VudoVudez::OnSelectAll() { CheckAll(true); }
void CPref_VudoVudez::OnUnselect() { CheckAll(false); }

// ---- Opening OpenType and TrueType ----

BEGIN_MESSAGE_MAP(CPref_TTImport, CPref_Table)
  ON_BN_CLICKED(1378, OnLayout)
  ON_BN_CLICKED(1369, OnLayout)
END_MESSAGE_MAP()

void CPref_TTImport::AfterOptionsToMembers() { Value(1376) = (m_options->OTReadMort & 0xFFFF) != 0; }

// Loading counts any nonzero low 16 bits as checked, so a stored 1 shows checked and is saved back
// as 8.
void CPref_TTImport::AfterMembersToOptions() { m_options->OTReadMort = Value(1376) ? 8 : 0; }

// Controls 1370 and 1369 follow box 1378. Controls 1381, 1376 and 1382 need both 1378 and 1369, so
// clearing 1378 disables all five.
void CPref_TTImport::UpdateEnabling() {
  const bool read = Value(1378) != 0;
  Enable(1370, read);
  Enable(1369, read);
  for (int32_t id : {1381, 1376, 1382}) Enable(id, read && Value(1369) != 0);
}

void CPref_TTImport::OnLayout() {
  UpdateData(TRUE);
  UpdateEnabling();
}

// ---- Generating OpenType and TrueType ----

BEGIN_MESSAGE_MAP(CPref_TTExport, CPref_Table)
  ON_BN_CLICKED(1370, OnLayout)
END_MESSAGE_MAP()

CPref_TTExport::CPref_TTExport(CWnd* parent) : CPref_Table(kPageId, 27415, parent) { UseControl(1946, warning_); }

BOOL CPref_TTExport::OnInitDialog() {
  // The warning text is drawn in the button-shadow colour.
  warning_.SetColor(GetSysColor(COLOR_BTNSHADOW));
  return CPref_Table::OnInitDialog();
}

void CPref_TTExport::UpdateEnabling() {
  // Each of these five controls works only while box 1370 is checked.
  for (int32_t id : {1371, 1377, 1378, 1374, 1372}) Enable(id, Value(1370) != 0);
}

void CPref_TTExport::OnLayout() {
  UpdateData(TRUE);
  UpdateEnabling();
}

BEGIN_MESSAGE_MAP(CPref_TTF_Export, CPref_Table)
  ON_BN_CLICKED(1341, OnSwitch)
  ON_BN_CLICKED(2089, OnSwitch)
  ON_BN_CLICKED(2043, OnBrowse)
END_MESSAGE_MAP()

CPref_TTF_Export::CPref_TTF_Export(CWnd* parent) : CPref_Table(kPageId, 27414, parent) { UseControl(2043, browse_); }

BOOL CPref_TTF_Export::OnInitDialog() {
  browse_.SetTooltipId(kStringBrowse);
  return CPref_Table::OnInitDialog();
}

// Radio index 0 stands for version 3 and index 1 for every other stored version.
void CPref_TTF_Export::AfterOptionsToMembers() { Value(1473) = m_options->TTEVersionOS2 == 3 ? 0 : 1; }

void CPref_TTF_Export::AfterMembersToOptions() {
  // Any choice but index 0 stores 2, so a stored 4, for example, becomes 2 on a commit.
  m_options->TTEVersionOS2 = Value(1473) == 0 ? 3 : 2;
  // The device-metrics program's path is cut to kPathMost characters before it is written.
  std::string path = TextValue(2090);
  if (path.size() > kPathMost) path.resize(kPathMost);
  WriteTextOption(*m_options, "CacheTTPath", path);
}

void CPref_TTF_Export::UpdateEnabling() {
  // The path field and its Browse button follow box 2089. Controls 1339, 1340 and 1344 follow box
  // 1341.
  for (int32_t id : {2090, 2043}) Enable(id, Value(2089) != 0);
  for (int32_t id : {1339, 1340, 1344}) Enable(id, Value(1341) != 0);
}

void CPref_TTF_Export::OnSwitch() {
  UpdateData(TRUE);
  UpdateEnabling();
}

void CPref_TTF_Export::OnBrowse() {
  UpdateData(TRUE);
  // Reads the fields first so other edits survive the UpdateData(FALSE) below. The chosen file
  // must exist, and cancelling leaves the path unchanged.
  CFileDialog dialog(TRUE, "exe", "cachett.exe", OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                     std::string(GetStringText(kStringExecutableFilter)).c_str(), this);
  if (dialog.DoModal() != IDOK) return;
  TextValue(2090) = dialog.GetPathName();
  UpdateData(FALSE);
}

// ---- OpenType TT encoding ----

std::string CPref_TTF_Enc::ListedName(const std::string& name) {
  // Tabs are expanded by their position p in the input, not in the output. For example, "ab\tc"
  // has its tab at 2, which becomes 4 blanks: "ab    c".
  std::string out;
  for (size_t p = 0; p < name.size(); p++) {
    if (name[p] != '\t') {
      out.push_back(name[p]);
    } else if (p > 0) {
      out.append(size_t(6 - p % 6), ' ');
    }
  }
  return out;
}

BOOL CPref_TTF_Enc::OnInitDialog() {
  auto* first = Control<CComboBox>(1543);
  auto* cmap = Control<CComboBox>(1544);
  // codePages_ keeps the code-page index behind each listed entry. Code pages that are not loaded
  // or have no name are skipped, so list positions and code-page indexes can differ.
  codePages_.clear();
  for (int32_t i = 0; i < GetCodePageCount(); i++) {
    const char* name = GetCodePageName(i);
    if (GetCodePage(i) == nullptr || name == nullptr || name[0] == 0) continue;
    codePages_.push_back(i);
    const std::string shown = ListedName(name);
    if (first != nullptr) first->AddString(shown.c_str());
    if (cmap != nullptr) cmap->AddString(shown.c_str());
  }
  return CPref_Table::OnInitDialog();
}

void CPref_TTF_Enc::AfterOptionsToMembers() {
  // Bit 0x2 marks a chosen code page, whose index sits in bits 2 to 13. For example, word 0x16 has
  // 0x2 set and index (0x16 & 0x3FFF) >> 2 = 5, so first = 6.
  const int32_t word = m_options->TTEExportUnicode;
  int32_t first = (word & 0x2) != 0 ? ((word & 0x3FFF) >> 2) + 1 : 0;
  int32_t cmap = m_options->TTECmap10;
  // When the stored count differs from the listed one, the stored positions may name other code
  // pages, so both choices fall back to 0.
  if (m_options->CodepagesCount != int32_t(codePages_.size())) {
    first = 0;
    cmap = 0;
  } else if (first > 0) {
    // Turns the code-page index into its list position plus 1. With codePages_ {0, 2, 5}, index 5
    // gives 3, and an unlisted index gives 0.
    const auto it = std::find(codePages_.begin(), codePages_.end(), first - 1);
    first = it != codePages_.end() ? int32_t(it - codePages_.begin()) + 1 : 0;
  }
  // The cmap choice accepts 0 to the listed count plus 1; anything else shows 0.
  const int32_t cmapMost = int32_t(codePages_.size()) + 1;
  Value(1543) = first;
  Value(1544) = cmap >= 0 && cmap <= cmapMost ? cmap : 0;
}

void CPref_TTF_Enc::AfterMembersToOptions() {
  // Keeps bits 0x1, 0x4000 and 0x8000, and drops the old 0x2 flag and index before setting the new
  // ones.
  int32_t word = m_options->TTEExportUnicode & (0x1 | 0x4000 | 0x8000);
  const int32_t first = Value(1543);
  // For example, position 3 with codePages_[2] = 5 adds 0x2 | (5 << 2) = 0x16. Value 0 leaves the
  // flag clear.
  if (first > 0 && size_t(first) <= codePages_.size()) word |= 0x2 | ((codePages_[size_t(first - 1)] << 2) & 0x3FFF);
  m_options->TTEExportUnicode = uint16_t(word);
  m_options->TTECmap10 = Value(1544);
  // Stored so that loading can tell whether the list still matches the saved positions.
  m_options->CodepagesCount = int32_t(codePages_.size());
}

// ---- Kerning export ----

BEGIN_MESSAGE_MAP(CPref_KernExport, CPref_Table)
  ON_BN_CLICKED(1373, OnSwitch)
  ON_BN_CLICKED(1768, OnSwitch)
  ON_BN_CLICKED(1473, OnSwitch)
  ON_BN_CLICKED(1474, OnSwitch)
  ON_CBN_SELCHANGE(1722, OnCodePage)
END_MESSAGE_MAP()

BOOL CPref_KernExport::OnInitDialog() {
  // Entries 0 and 1 are fixed texts; code-page names follow from entry 2 on.
  if (auto* list = Control<CComboBox>(1722)) {
    list->AddString(std::string(GetStringText(kStringCmapContents)).c_str());
    list->AddString(std::string(GetStringText(kStringCurrentCodePage)).c_str());
    for (int32_t i = 0; i < GetCodePageCount(); i++) {
      const char* name = GetCodePageName(i);
      if (name != nullptr && name[0] != 0) list->AddString(name);
    }
  }
  return CPref_Table::OnInitDialog();
}

void CPref_KernExport::AfterOptionsToMembers() {
  const int32_t flags = m_options->ExpandKernFlags;
  codePage_ = m_options->ExpandKernCodepage;
  int32_t index = -1;
  // Flag 0x4 wins over 0x8, and either one wins over a stored name.
  if (flags & 0x4) {
    index = 0;
  } else if (flags & 0x8) {
    index = 1;
  } else if (auto* list = Control<CComboBox>(1722)) {
    const int32_t count = list->GetCount();
    // Starting at k + 2 with wrap-around, and skipping i below 2, searches entries 2 onwards for
    // the first case-insensitive match. When nothing matches, index stays -1 and no entry is
    // shown.
    for (int32_t k = 0; k < count && index < 0; k++) {
      const int32_t i = (k + 2) % count;
      std::string text;
      list->GetLBText(i, &text);
      if (i >= 2 && strcasecmp(text.c_str(), codePage_.c_str()) == 0) index = i;
    }
  }
  Value(1722) = index;
}

void CPref_KernExport::AfterMembersToOptions() {
  // Clears the whole stored name before anything is written, so index 0 or 1 leaves it empty.
  std::memset(m_options->ExpandKernCodepage, 0, sizeof m_options->ExpandKernCodepage);
  const int32_t index = Value(1722);
  // Index 0 adds flag 0x4 and index 1 adds 0x8. Any other index, -1 included, stores the
  // remembered name, cut to 127 characters.
  if (index == 0) m_options->ExpandKernFlags |= 0x4;
  else if (index == 1) m_options->ExpandKernFlags |= 0x8;
  else WriteTextOption(*m_options, "ExpandKernCodepage", codePage_.substr(0, 127));
}

void CPref_KernExport::UpdateEnabling() {
  // The choice controls need boxes 1373 and 1768. List 1722 also needs 1473, and control 2206 also
  // needs 1474.
  const bool expand = Value(1373) && Value(1768);
  Enable(1473, expand);
  Enable(1474, expand);
  Enable(1722, expand && Value(1473));
  Enable(2206, expand && Value(1474));
}

void CPref_KernExport::OnSwitch() {
  UpdateData(TRUE);
  UpdateEnabling();
}

void CPref_KernExport::OnCodePage() {
  UpdateData(TRUE);
  auto* list = Control<CComboBox>(1722);
  // Only code-page entries (index 2 and up) change the remembered name; the two fixed entries
  // leave it.
  if (list != nullptr && Value(1722) >= 2) list->GetLBText(Value(1722), &codePage_);
}

// ---- Trace ----

namespace {
struct PRESET {
  int32_t tolerance, angle, curveFit;
};
// Each row holds a tolerance, a straighten angle and a curve fit in tenths; row 2 is the fallback
// preset.
constexpr PRESET kPresets[5] = {{1, 1, 0}, {1, 2, 5}, {1, 3, 10}, {2, 5, 20}, {4, 10, 50}};
constexpr int32_t kBars[3] = {1046, 1047, 1048};
constexpr int32_t kFields[3] = {1116, 1117, 1286};
constexpr int32_t kLow[3] = {1, 1, 0};
constexpr int32_t kHigh[3] = {10, 100, 10};
}  // namespace

BEGIN_MESSAGE_MAP(CPref_Trace, CPref_Table)
  ON_WM_HSCROLL()
  ON_BN_CLICKED(1049, OnSwitch)
  ON_BN_CLICKED(1050, OnSwitch)
  ON_CBN_SELCHANGE(1527, OnPreset)
  ON_EN_CHANGE(1116, OnToleranceChanged)
  ON_EN_CHANGE(1117, OnCurveFitChanged)
  ON_EN_CHANGE(1286, OnAngleChanged)
  ON_EN_KILLFOCUS(1116, OnFieldLeft)
  ON_EN_KILLFOCUS(1117, OnFieldLeft)
  ON_EN_KILLFOCUS(1286, OnFieldLeft)
END_MESSAGE_MAP()

CPref_Trace::~CPref_Trace() {
  // The bold font made in OnInitDialog lives as long as the page, because the two titles keep
  // using it.
  if (bold_ != nullptr) DeleteObject(bold_);
}

int32_t CPref_Trace::Position(int32_t bar) const {
  // Bar 1046 is tolerance and 1047 the curve fit; any other id answers the angle.
  return bar == 1046 ? tolerance_ : bar == 1047 ? curveFit_ : angle_;
}

BOOL CPref_Trace::OnInitDialog() {
  LOGFONTW bold;
  bold.lfWeight = 700;
  bold_ = CreateFontIndirectW(&bold);
  for (int32_t id : {1944, 1945})
    if (auto* title = Control<CHostControl>(id)) title->SetFaceFont(bold_);
  for (int32_t i = 0; i < 3; i++)
    if (auto* bar = Control<CScrollBar>(kBars[i])) bar->SetScrollRange(kLow[i], kHigh[i]);
  return CPref_Table::OnInitDialog();
}

void CPref_Trace::FormatTexts() {
  texts_[0] = std::to_string(tolerance_);
  char fit[32];
  // The curve fit is held in tenths and shown with one decimal: 25 shows "2.5" and 100 shows
  // "10.0".
  std::snprintf(fit, sizeof fit, "%d.%d", curveFit_ / 10, curveFit_ % 10);
  texts_[1] = fit;
  texts_[2] = std::to_string(angle_);
}

void CPref_Trace::ApplyPreset(int32_t preset) {
  // A preset outside 0 to 4 falls back to row 2 (tolerance 1, angle 3, curve fit 1.0). Both boxes
  // are checked by any preset.
  const PRESET& p = kPresets[preset >= 0 && preset < 5 ? preset : 2];
  tolerance_ = p.tolerance;
  angle_ = p.angle;
  curveFit_ = p.curveFit;
  curves_ = extremes_ = 1;
  preset_ = preset >= 0 && preset < 5 ? preset : 2;
  FormatTexts();
}

void CPref_Trace::DoDataExchange(CDataExchange* dx) {
  CPref_Table::DoDataExchange(dx);
  DDX_CBIndex(dx, 1527, preset_);
  DDX_Check(dx, 1049, curves_);
  DDX_Check(dx, 1050, extremes_);
  // Only when loading the controls. formatting_ makes the change handlers ignore the text writes
  // below; on saving, the fields are not read back, since the change handlers already keep the
  // members current.
  if (!dx->m_bSaveAndValidate) {
    formatting_ = true;
    for (int32_t i = 0; i < 3; i++) {
      if (auto* bar = Control<CScrollBar>(kBars[i])) bar->SetScrollPos(Position(kBars[i]));
      DDX_Text(dx, kFields[i], texts_[i]);
    }
    formatting_ = false;
  }
}

void CPref_Trace::AfterOptionsToMembers() {
  const OPTIONS& o = *m_options;
  // A stored preset overrides the separate values stored beside it.
  if (o.TracerPresetMode != -1) {
    ApplyPreset(o.TracerPresetMode);
    return;
  }
  curves_ = o.TracerCurves != 0;
  extremes_ = o.TracerExtremePoints != 0;
  tolerance_ = std::clamp(o.TracerTolerance, kLow[0], kHigh[0]);
  angle_ = std::clamp(o.TracerStraightenAngle, kLow[2], kHigh[2]);
  // The curve fit is clamped first so the conversion to int cannot overflow, then rounded to
  // tenths: 2.36 gives ceil(23.1) = 24.
  const double fit = std::ceil(std::clamp(o.TracerCurveFit, -1e6, 1e6) * 10.0 - 0.5);
  curveFit_ = std::clamp(int32_t(fit), kLow[1], kHigh[1]);
  preset_ = -1;
  FormatTexts();
}

void CPref_Trace::AfterMembersToOptions() {
  OPTIONS& o = *m_options;
  o.TracerCurves = curves_;
  o.TracerExtremePoints = extremes_;
  o.TracerTolerance = tolerance_;
  o.TracerStraightenAngle = angle_;
  // Tenths go back to a real number: 24 is stored as 2.4.
  o.TracerCurveFit = curveFit_ / 10.0;
  o.TracerPresetMode = preset_;
}

// Leaving a preset: reads the other controls first so their edits survive, then shows no preset in
// the list.
void CPref_Trace::MarkCustom() {
  if (preset_ == -1) return;
  UpdateData(TRUE);
  preset_ = -1;
  UpdateData(FALSE);
}

// The bar is found by its control id; bars not in kBars are ignored. Line and page steps both move
// one unit, and the thumb is clamped to the bar's range. Other codes, such as the end of
// scrolling, change nothing.
void CPref_Trace::OnHScroll(UINT code, UINT, CWnd* window) {
  auto* bar = dynamic_cast<CScrollBar*>(window);
  if (bar == nullptr) return;
  int32_t i = 0;
  while (i < 3 && bar->GetDlgCtrlID() != kBars[i]) i++;
  if (i == 3) return;
  int32_t pos = Position(kBars[i]);
  switch (code) {
    case SB_LINELEFT:
    case SB_PAGELEFT: pos = std::max(pos - 1, kLow[i]); break;
    case SB_LINERIGHT:
    case SB_PAGERIGHT: pos = std::min(pos + 1, kHigh[i]); break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: pos = std::clamp(bar->GetTrackPos(), kLow[i], kHigh[i]); break;
    case SB_LEFT: pos = kLow[i]; break;
    case SB_RIGHT: pos = kHigh[i]; break;
    default: return;
  }
  MarkCustom();
  // Reads the boxes into the members before UpdateData(FALSE) rewrites every control.
  UpdateData(TRUE);
  (i == 0 ? tolerance_ : i == 1 ? curveFit_ : angle_) = pos;
  FormatTexts();
  UpdateData(FALSE);
}

void CPref_Trace::OnSwitch() {
  MarkCustom();
  UpdateData(TRUE);
}

void CPref_Trace::OnPreset() {
  // Reads the new list index into preset_; an index outside 0 to 4 shows preset 2.
  UpdateData(TRUE);
  ApplyPreset(preset_);
  UpdateData(FALSE);
}

void CPref_Trace::OnToleranceChanged() {
  if (formatting_) return;
  CWnd* field = GetDlgItem(1116);
  if (field == nullptr) return;
  // Text that does not start with a number reads as 0. The result is clamped to 0 to 10, and the
  // text itself is left for OnFieldLeft to reformat.
  tolerance_ = std::clamp(std::atoi(field->GetWindowText().c_str()), 0, 10);
  if (auto* bar = Control<CScrollBar>(1046)) bar->SetScrollPos(tolerance_);
}

void CPref_Trace::OnAngleChanged() {
  if (formatting_) return;
  CWnd* field = GetDlgItem(1286);
  if (field == nullptr) return;
  angle_ = std::clamp(std::atoi(field->GetWindowText().c_str()), 0, 10);
  if (auto* bar = Control<CScrollBar>(1048)) bar->SetScrollPos(angle_);
}

void CPref_Trace::OnCurveFitChanged() {
  if (formatting_) return;
  CWnd* field = GetDlgItem(1117);
  if (field == nullptr) return;
  std::string text = field->GetWindowText();
  // Accepts a comma as the decimal sign, so "2,5" reads as 2.5.
  std::replace(text.begin(), text.end(), ',', '.');
  // A number at the start of the text (0 when there is none).
  double value = 0;
  const size_t start = text.find_first_not_of(" \t");
  if (start != std::string::npos) {
    if (std::from_chars(text.data() + start, text.data() + text.size(), value).ec != std::errc()) value = 0;
  }
  if (!std::isfinite(value)) value = 0;
  // Tenths clamped to 1 to 100: "2.5" gives 25, "12" gives 100, and text without a number gives 1.
  curveFit_ = int32_t(std::clamp(value * 10.0, 1.0, 100.0));
  if (auto* bar = Control<CScrollBar>(1047)) bar->SetScrollPos(curveFit_);
}

// Rewrites the fields only when one shows other text than the members format to. For example,
// "2,5" becomes "2.5" and "15" in tolerance becomes "10".
void CPref_Trace::OnFieldLeft() {
  std::string shown[3];
  for (int32_t i = 0; i < 3; i++)
    if (CWnd* field = GetDlgItem(kFields[i])) shown[i] = field->GetWindowText();
  FormatTexts();
  for (int32_t i = 0; i < 3; i++)
    if (shown[i] != texts_[i]) {
      UpdateData(FALSE);
      break;
    }
}

// ---- Folders ----

BEGIN_MESSAGE_MAP(CPref_TracePath, CPref_Table)
  ON_BN_CLICKED(2044, OnBrowseShared)
  ON_BN_CLICKED(2045, OnBrowseApplication)
END_MESSAGE_MAP()

CPref_TracePath::CPref_TracePath(CWnd* parent) : CPref_Table(kPageId, 27467, parent) {
  UseControl(2044, browseShared_);
  UseControl(2045, browseApplication_);
  UseControl(1944, note_);
}

std::string CPref_TracePath::NormalFolder(const std::string& text) {
  // Trailing doubled slashes are dropped one at a time: "/a///" becomes "/a/", while a lone "/"
  // stays as it is.
  std::string folder = text.substr(0, kPathMost);
  while (folder.size() > 1 && folder.back() == '/' && folder[folder.size() - 2] == '/') folder.pop_back();
  if (folder.empty() || !DirectoryExists(folder.c_str())) return {};
  if (folder.back() != '/') {
    if (folder.size() >= kPathMost) return {};
    folder.push_back('/');
  }
  return folder;
}

BOOL CPref_TracePath::OnInitDialog() {
  browseShared_.SetTooltipId(kStringBrowse);
  browseApplication_.SetTooltipId(kStringBrowse);
  note_.SetColor(GetSysColor(COLOR_BTNSHADOW));
  return CPref_Table::OnInitDialog();
}

void CPref_TracePath::DoDataExchange(CDataExchange* dx) {
  CPref_Table::DoDataExchange(dx);
  // Folders are checked only on a commit, and only with a record to compare against.
  if (!dx->m_bSaveAndValidate || m_options == nullptr) return;
  // A folder typed that does not exist is refused, naming it, the field
  // focused; a folder left as stored is taken as it is.
  for (int32_t id : {2294, 2295}) {
    // A field still equal to the stored folder passes even if that folder no longer exists; a
    // changed field that is no folder is refused.
    if (!Changed(id) || !NormalFolder(TextValue(id)).empty()) continue;
    // Marks the refused field for the exchange, shows its text as a path in the message, then
    // fails the commit.
    dx->PrepareEditCtrl(id);
    AfxMessageBox(FormatString(kStringNoSuchFolder, {PathToScreenText(TextValue(id))}).c_str(), MB_OK | MB_ICONEXCLAMATION);
    dx->Fail();
  }
}

bool CPref_TracePath::Changed(int32_t field) {
  std::string stored;
  // Field 2294 is compared with the shared folder and any other field with the application folder.
  // The comparison is exact, so "/a" against a stored "/a/" counts as changed.
  ReadTextOption(*m_options, field == 2294 ? "SharedPathUser" : "ApplicationPathUser", &stored);
  return TextValue(field) != stored;
}

void CPref_TracePath::AfterMembersToOptions() {
  // Only folders that exist are stored, ending in '/' (on a commit that
  // failed, a refused folder keeps the one stored). The profile is written
  // with the other options on OK.
  for (int32_t id : {2294, 2295}) {
    // A refused or unchanged field writes nothing, so the stored folder stays.
    const std::string folder = NormalFolder(TextValue(id));
    if (Changed(id) && !folder.empty())
      WriteTextOption(*m_options, id == 2294 ? "SharedPathUser" : "ApplicationPathUser", folder);
  }
}

void CPref_TracePath::Browse(int32_t field, uint32_t title, uint32_t prompt) {
  // Reads the fields first so other edits survive. The picker starts at the field's current text;
  // the chosen path is put in the field as it is and checked on the next commit.
  UpdateData(TRUE);
  CDirDialog dialog;
  dialog.m_caption = std::string(GetStringText(title));
  dialog.m_prompt = std::string(GetStringText(prompt));
  dialog.m_startFolder = TextValue(field);
  if (!dialog.Browse(this)) return;
  TextValue(field) = dialog.m_path;
  UpdateData(FALSE);
}

void CPref_TracePath::OnBrowseShared() { Browse(2294, kStringSharedTitle, kStringSharedPrompt); }
void CPref_TracePath::OnBrowseApplication() { Browse(2295, kStringApplicationTitle, kStringApplicationPrompt); }
