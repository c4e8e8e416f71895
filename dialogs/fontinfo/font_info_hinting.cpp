/*
 * Font Info pages for PostScript hinting: the blue zone values with a blue scale shown in one of
 * three units, the Type 1 autohinting thresholds, the Type 1 export switches, and the standard
 * stem widths of each direction. Each page follows the same cycle: FontToControls copies the font
 * into member fields, DoDataExchange moves those fields to and from the controls, and
 * ControlsToFont writes them back. The autohinting and export pages share the font's optional
 * HINTING_PARAMS block, which is created from the program's options only when the font needs its
 * own. The stem page writes widths into the font as they are edited, and a timer tracks the caret
 * across a text line of widths.
 */
#include "dialogs/fontinfo/font_info_hinting.h"

#include <algorithm>
#include <string>

#include "dialogs/fontinfo/font_info_metrics.h"
#include "model/font/font.h"
#include "model/font/mm_design_space.h"
#include "model/font/style_words.h"
#include "model/font/tt_stem.h"
#include "ui/expression.h"
#include "platform/host/message_box.h"
#include "model/options/hinting_params.h"
#include "model/options/options.h"
#include "platform/core/string_table.h"
#include "platform/host/controls.h"
#include "platform/host/ddx.h"

namespace {

// String table ids that are passed with the field exchanges and used for the stem buttons'
// tooltips and the master-count message.
constexpr uint32_t kStringThreshold = 64680;
constexpr uint32_t kStringScale = 64681;
constexpr uint32_t kStringShift = 64682;
constexpr uint32_t kStringFuzz = 64683;
constexpr uint32_t kStringAutohintFirst = 64696;  // the six thresholds, then the two ratios
constexpr uint32_t kStringStemWidth = 64704;        // horizontal, vertical
constexpr uint32_t kStringStemsMastersDiffer = 64706;
constexpr uint32_t kStringAddStemTip = 64707;
constexpr uint32_t kStringDeleteStemTip = 64708;

// The point size and the pixel size up to which overshoot is suppressed:
// v = b x factor + offset.
constexpr double kFactor[3] = {1, 240, 800};
// Example: a stored scale of 0.039625 shows as 0.039625 × 240 + 0.49 = 10.0 in unit 1, and as
// 0.039625 × 800 + 1.633333 ≈ 33.33 in unit 2.
constexpr double kOffset[3] = {0, 0.49, 1.633333};

// Clamps the combo index so the tables are never read out of range; -1 becomes 0 and 5 becomes 2.
int32_t Unit(int32_t unit) { return std::clamp(unit, 0, 2); }

}  // namespace

double BlueScaleShown(double stored, int32_t unit) {
  const int32_t u = Unit(unit);
  return u == 0 ? stored : stored * kFactor[u] + kOffset[u];
}

double BlueScaleStored(double shown, int32_t unit) {
  const int32_t u = Unit(unit);
  // The inverse of BlueScaleShown: a shown value of 10 in unit 1 gives (10 − 0.49) / 240 =
  // 0.039625.
  return u == 0 ? shown : (shown - kOffset[u]) / kFactor[u];
}

BEGIN_MESSAGE_MAP(CTTO_Blues, CTTO_Core)
  ON_CBN_SELCHANGE(CTTO_Blues::kMaster, OnMasterChosen)
  ON_CBN_SELCHANGE(CTTO_Blues::kUnit, OnUnitChosen)
END_MESSAGE_MAP()

BOOL CTTO_Blues::OnInitDialog() {
  // FontToControls reads m_master, so the master list is filled and m_master is set before the
  // font is loaded, and only then are the fields pushed to the controls.
  CPanelDlg::OnInitDialog();
  SetCtrlTabCommands(kFontInfoNextPage, kFontInfoPreviousPage);
  FillMasterList(kMaster);
  m_master = 0;
  FontToControls();
  UpdateData(FALSE);
  return TRUE;
}

void CTTO_Blues::DoDataExchange(CDataExchange* dx) {
  DDX_FieldReal(dx, kThreshold, m_threshold, 1, 0, kStringThreshold, false);
  DDX_CBIndex(dx, kUnit, m_unit);
  DDX_FieldReal(dx, kScale, m_scale, 1, 0, kStringScale, false);
  DDX_FieldInt(dx, kShift, m_shift, INT32_MIN, INT32_MAX, kStringShift);
  DDX_FieldInt(dx, kFuzz, m_fuzz, INT32_MIN, INT32_MAX, kStringFuzz);
  DDX_Check(dx, kFlex, m_flex);
}

void CTTO_Blues::ShowScale() {
  // shown_ is the value the formatted text parses back to, so formatting round-off in a field the
  // user has not typed over is not mistaken for an edit. That keeps base_ exact.
  m_scale = BlueScaleShown(base_, m_unit);
  // What the field will read back as: a value not typed over is not taken.
  shown_ = m_scale;
  ReadFieldNumber(FormatFieldNumber(m_scale), &shown_, false);
}

void CTTO_Blues::TakeScale() {
  // An untouched field changes nothing. A changed one is converted back through the current unit
  // and marked so that ControlsToFont stores it.
  if (m_scale == shown_) return;
  base_ = BlueScaleStored(m_scale, m_unit);
  edited_ = true;
  shown_ = m_scale;
}

void CTTO_Blues::FontToControls() {
  if (m_font == nullptr) return;
  // The master index is clamped to the 16 master slots.
  const PS_HINTING& h = m_font->hinting_sets.masters[std::clamp(m_master, 0, 15)];
  m_fuzz = h.blue_fuzz;
  m_shift = h.blue_shift;
  base_ = h.blue_scale;
  // The flag is reset so that a freshly loaded scale is written back only after it has been
  // changed.
  edited_ = false;
  ShowScale();
  m_threshold = m_font->hinting_sets.force_bold_threshold;
  m_flex = m_font->info.auto_flex != 0;
}

void CTTO_Blues::ControlsToFont() {
  if (m_font == nullptr) return;
  PS_HINTING& h = m_font->hinting_sets.masters[std::clamp(m_master, 0, 15)];
  h.blue_fuzz = m_fuzz;
  h.blue_shift = m_shift;
  // TakeScale runs first, so a value typed since the last unit change still counts. blue_scale is
  // written only when some edit was taken.
  TakeScale();
  if (edited_) h.blue_scale = base_;
  m_font->hinting_sets.force_bold_threshold = m_threshold;
  m_font->info.auto_flex = m_flex != 0;
}

void CTTO_Blues::OnMasterChosen() {
  ChooseMaster(kMaster, m_master);
}

void CTTO_Blues::OnUnitChosen() {
  const int32_t before = m_unit;
  auto* units = Control<CComboBox>(kUnit);
  // Without the combo, chosen equals before and the unit stays the same.
  const int32_t chosen = units != nullptr ? units->GetCurSel() : before;
  // The value shown is taken in the unit it was shown in.
  CWnd* field = GetDlgItem(kScale);
  double typed = m_scale;
  // The text is read straight from the field and converted in the unit it was typed in (before),
  // then redisplayed in the new unit. For example, 10 in unit 1 gives base 0.039625, which shows
  // as about 33.33 in unit 2. Unreadable text leaves base_ as it was.
  if (field != nullptr && ReadFieldNumber(field->GetWindowText(), &typed, false)) {
    m_scale = typed;
    m_unit = before;
    TakeScale();
  }
  m_unit = chosen;
  ShowScale();
  UpdateData(FALSE);
}

// ------------------------------------------------------ T1 autohinting

namespace {

// Index i ties together this member, control id kThresholdFields[i] and string
// kStringAutohintFirst + i, so the three tables must keep the same order.
int32_t HINTING_PARAMS::* const kThresholds[6] = {
    &HINTING_PARAMS::AutohintingMinHWidth, &HINTING_PARAMS::AutohintingMinVWidth,
    &HINTING_PARAMS::AutohintingMaxHWidth, &HINTING_PARAMS::AutohintingMaxVWidth,
    &HINTING_PARAMS::AutohintingMinHLen,   &HINTING_PARAMS::AutohintingMinVLen,
};
constexpr int32_t kThresholdFields[6] = {1002, 1003, 1004, 1005, 1006, 1007};

// The program's values as a block.
HINTING_PARAMS ProgramParams() {
  // The block is rebuilt from the global options on every call, so it always reflects the current
  // program settings.
  HINTING_PARAMS params;
  params.FromOptions(GlobalOptions());
  return params;
}

// Bit in FONT::export_flags that marks the font as using its own Type 1 export switches rather
// than the program's.
constexpr uint16_t kOwnType1Options = 2;

}  // namespace

void CTTO_T1Autohinting::DoDataExchange(CDataExchange* dx) {
  for (int32_t i = 0; i < 6; i++)
    DDX_FieldInt(dx, kThresholdFields[i], m_values[i], 0, INT32_MAX, kStringAutohintFirst + uint32_t(i));
  DDX_FieldReal(dx, 1008, m_hRatio, 0, 1000, kStringAutohintFirst + 6, false);
  DDX_FieldReal(dx, 1009, m_vRatio, 0, 1000, kStringAutohintFirst + 7, false);
}

void CTTO_T1Autohinting::FontToControls() {
  if (m_font == nullptr) return;
  // A font with no block of its own shows the program's values.
  const HINTING_PARAMS params = m_font->hinting_params != nullptr ? *m_font->hinting_params : ProgramParams();
  for (int32_t i = 0; i < 6; i++) m_values[i] = params.*kThresholds[i];
  m_hRatio = params.AutohintingHRatio;
  m_vRatio = params.AutohintingVRatio;
}

void CTTO_T1Autohinting::ControlsToFont() {
  if (m_font == nullptr) return;
  HINTING_PARAMS params = m_font->hinting_params != nullptr ? *m_font->hinting_params : ProgramParams();
  for (int32_t i = 0; i < 6; i++) params.*kThresholds[i] = m_values[i];
  params.AutohintingHRatio = m_hRatio;
  params.AutohintingVRatio = m_vRatio;
  // A font without a block gets one only when it is to differ from the
  // program's values.
  if (m_font->hinting_params == nullptr) {
    if (params.Equals(ProgramParams())) return;
    m_font->hinting_params = new HINTING_PARAMS(params);
    return;
  }
  *m_font->hinting_params = params;
}

// ------------------------------------------------------ PostScript export

BEGIN_MESSAGE_MAP(CTTO_T1Export, CTTO_Core)
  ON_BN_CLICKED(CTTO_T1Export::kDefault, OnDefault)
  ON_BN_CLICKED(CTTO_T1Export::kReset, OnReset)
END_MESSAGE_MAP()

void CTTO_T1Export::DoDataExchange(CDataExchange* dx) {
  DDX_Check(dx, kDefault, m_default);
  DDX_Check(dx, kPfm, m_pfm);
  DDX_Check(dx, kAfm, m_afm);
  DDX_Check(dx, kUseOs2, m_useOs2);
  DDX_CBIndex(dx, kEncoding, m_encoding);
  DDX_Check(dx, kSort, m_sort);
  DDX_Check(dx, kTerminal, m_terminal);
  DDX_Check(dx, kFsType, m_fsType);
  DDX_Check(dx, kSubroutines, m_subroutines);
}

void CTTO_T1Export::EnableOwn() {
  // While the default box is checked, every own-option control and Reset is disabled. The default
  // box itself always stays enabled.
  for (int32_t id : {kPfm, kAfm, kUseOs2, kEncoding, kSort, kTerminal, kFsType, kSubroutines, kReset})
    if (CWnd* w = GetDlgItem(id)) ::EnableWindow(w->GetSafeHwnd(), !m_default);
}

void CTTO_T1Export::FontToControls() {
  if (m_font == nullptr) return;
  const HINTING_PARAMS* params = m_font->hinting_params;
  // The page counts as default when there is no block or the bit is clear. In that case the member
  // fields keep whatever they held before.
  m_default = params == nullptr || !(m_font->export_flags & kOwnType1Options);
  EnableOwn();
  if (m_default) return;
  m_pfm = params->T1PFM;
  m_afm = params->T1AFM;
  m_useOs2 = params->T1UseOS2;
  m_encoding = params->T1Encoding;
  m_sort = params->T1Sort;
  m_terminal = params->T1Terminal;
  m_fsType = params->T1FSType;
  m_subroutines = params->TTESubrize;
}

void CTTO_T1Export::ControlsToFont() {
  if (m_font == nullptr) return;
  FONT& font = *m_font;
  if (m_default) {
    // Clearing the bit keeps the block, because it also holds the autohinting page's values.
    font.export_flags &= uint16_t(~kOwnType1Options);
    return;
  }
  font.export_flags |= kOwnType1Options;
  // A new block is seeded with the program's values, so its autohinting thresholds start equal to
  // the program's.
  if (font.hinting_params == nullptr) font.hinting_params = new HINTING_PARAMS(ProgramParams());
  HINTING_PARAMS& params = *font.hinting_params;
  params.T1PFM = m_pfm;
  params.T1AFM = m_afm;
  params.T1UseOS2 = m_useOs2;
  params.T1Encoding = m_encoding;
  params.T1Sort = m_sort;
  params.T1Terminal = m_terminal;
  params.T1FSType = m_fsType;
  params.TTESubrize = m_subroutines;
}

void CTTO_T1Export::OnDefault() {
  // The check box takes effect on the font immediately, not only when the page is applied.
  UpdateData(TRUE);
  EnableOwn();
  if (m_font == nullptr) return;
  if (m_default) {
    m_font->export_flags &= uint16_t(~kOwnType1Options);
    return;
  }
  m_font->export_flags |= kOwnType1Options;
  if (m_font->hinting_params == nullptr) {
    m_font->hinting_params = new HINTING_PARAMS(ProgramParams());
    // The fields are reloaded only when a block was just created. Otherwise they keep what the
    // user sees.
    FontToControls();
    UpdateData(FALSE);
  }
}

void CTTO_T1Export::OnReset() {
  UpdateData(TRUE);
  if (m_font == nullptr) return;
  // The whole block is replaced by the program's values, including the autohinting thresholds. The
  // fields are reloaded only while the own-options bit is set, since FontToControls returns early
  // otherwise.
  if (m_font->hinting_params == nullptr) m_font->hinting_params = new HINTING_PARAMS();
  *m_font->hinting_params = ProgramParams();
  FontToControls();
  UpdateData(FALSE);
}

// ----------------------------------------------------------- standard stems

namespace {

// Throughout the stem page, d = 0 is the horizontal direction and d = 1 the vertical one.
int32_t* StemArray(PS_HINTING& h, int32_t d) { return d == 0 ? h.stem_snap_h : h.stem_snap_v; }
// The stem count is kept once in the font info and shared by all masters, while each master has
// its own widths.
int32_t& StemCount(FONT_INFO& info, int32_t d) { return d == 0 ? info.stem_snap_h_num : info.stem_snap_v_num; }
// The master count is clamped to 1..16, so a count of 0 still edits one master.
int32_t Masters(const FONT& font) { return std::clamp(font.design_space->master_count, 1, 16); }

// Control ids indexed by direction d.
constexpr int32_t kLineIds[2] = {1362, 1358};
constexpr int32_t kValueIds[2] = {1363, 1359};
constexpr int32_t kAddIds[2] = {1364, 1360};
constexpr int32_t kDeleteIds[2] = {1365, 1361};

}  // namespace

BEGIN_MESSAGE_MAP(CTTO_Stems, CTTO_Core)
  ON_WM_TIMER()
  ON_WM_DESTROY()
  ON_CBN_SELCHANGE(CTTO_Stems::kMaster, OnMasterChosen)
  ON_EN_CHANGE(CTTO_Stems::kHValue, OnHValue)
  ON_EN_CHANGE(CTTO_Stems::kVValue, OnVValue)
  ON_BN_CLICKED(CTTO_Stems::kHAdd, OnHAdd)
  ON_BN_CLICKED(CTTO_Stems::kVAdd, OnVAdd)
  ON_BN_CLICKED(CTTO_Stems::kHDelete, OnHDelete)
  ON_BN_DOUBLECLICKED(CTTO_Stems::kHDelete, OnHDelete)
  ON_BN_CLICKED(CTTO_Stems::kVDelete, OnVDelete)
  ON_BN_DOUBLECLICKED(CTTO_Stems::kVDelete, OnVDelete)
  ON_BN_CLICKED(CTTO_Stems::kAuto, OnAuto)
END_MESSAGE_MAP()

CTTO_Stems::CTTO_Stems(CWnd* parent) : CTTO_Core(kTemplate, parent) {
  for (int32_t d = 0; d < 2; d++) {
    UseControl(kAddIds[d], add_[d]);
    UseControl(kDeleteIds[d], delete_[d]);
  }
}

BOOL CTTO_Stems::OnInitDialog() {
  CPanelDlg::OnInitDialog();
  SetCtrlTabCommands(kFontInfoNextPage, kFontInfoPreviousPage);
  // Polls the caret every 100 ms so the current stem follows clicks in the line. The timer is
  // killed in OnDestroy.
  SetTimer(kTimer, 100);
  for (int32_t d = 0; d < 2; d++) {
    add_[d].SetTooltipId(kStringAddStemTip);
    delete_[d].SetTooltipId(kStringDeleteStemTip);
  }
  FillMasterList(kMaster);
  m_master = 0;
  FontToControls();
  UpdateData(FALSE);
  return TRUE;
}

void CTTO_Stems::OnDestroy() { KillTimer(kTimer); }

void CTTO_Stems::DoDataExchange(CDataExchange* dx) {
  // Set while values are written to the controls, so the EN_CHANGE notifications this raises do
  // not run ValueChanged.
  filling_ = !dx->m_bSaveAndValidate;
  for (int32_t d = 0; d < 2; d++) {
    DDX_Text(dx, kLineIds[d], m_lines[d].text);
    DDX_FieldInt(dx, kValueIds[d], m_lines[d].value, 0, 32767, kStringStemWidth + uint32_t(d));
  }
  DDX_Check(dx, kForceBold, m_forceBold);
  filling_ = false;
}

void CTTO_Stems::BuildText(int32_t d) {
  LINE& l = m_lines[d];
  l.text.clear();
  for (int32_t i = 0; i < l.count; i++) {
    l.text += std::to_string(l.widths[i]) + " ";
    // ends[i] is the index of the space after width i. For widths 80 and 120 the text is "80 120 "
    // and ends is {2, 6}, so Highlight selects 0..2 for "80" and 3..6 for "120".
    l.ends[i] = int32_t(l.text.size()) - 1;
  }
}

void CTTO_Stems::Highlight(int32_t d) {
  const LINE& l = m_lines[d];
  auto* line = Control<CEdit>(kLineIds[d]);
  if (line == nullptr || l.current < 0 || l.current >= l.count) return;
  const int32_t start = l.current == 0 ? 0 : l.ends[l.current - 1] + 1;
  line->SetSel(start, l.ends[l.current]);
}

void CTTO_Stems::UpdateEnabling() {
  for (int32_t d = 0; d < 2; d++) {
    const LINE& l = m_lines[d];
    const bool font = m_font != nullptr;
    // Twelve is the capacity of the width arrays.
    if (CWnd* w = GetDlgItem(kAddIds[d])) ::EnableWindow(w->GetSafeHwnd(), font && l.count < 12);
    const bool current = font && l.count > 0 && l.current >= 0;
    if (CWnd* w = GetDlgItem(kDeleteIds[d])) ::EnableWindow(w->GetSafeHwnd(), current);
    if (CWnd* w = GetDlgItem(kValueIds[d])) ::EnableWindow(w->GetSafeHwnd(), current);
  }
}

void CTTO_Stems::FillLine(int32_t d) {
  LINE& l = m_lines[d];
  l.count = 0;
  if (m_font != nullptr) {
    const int32_t* widths = StemArray(m_font->hinting_sets.masters[std::clamp(m_master, 0, 15)], d);
    // The count is clamped to 0..12, and the widths come from the chosen master.
    l.count = std::clamp(StemCount(m_font->info, d), 0, 12);
    std::copy(widths, widths + l.count, l.widths);
  }
  l.value = l.count > 0 ? l.widths[0] : 0;
  BuildText(d);
  l.current = 0;
  if (CWnd* line = GetDlgItem(kLineIds[d])) {
    filling_ = true;
    line->SetWindowText(l.text.c_str());
    filling_ = false;
  }
  Highlight(d);
  UpdateEnabling();
}

void CTTO_Stems::FontToControls() {
  FillLine(0);
  FillLine(1);
  if (m_font != nullptr) m_forceBold = m_font->hinting_sets.masters[std::clamp(m_master, 0, 15)].force_bold != 0;
}

void CTTO_Stems::ControlsToFont() {
  if (m_font == nullptr) return;
  FONT& font = *m_font;
  const PS_HINTING& h = font.hinting_sets.masters[std::clamp(m_master, 0, 15)];
  // Widths were already written during editing. Here, after any edit, each TrueType stem list that
  // is still empty is seeded from the chosen master's widths, while non-empty lists are left
  // alone.
  if (edited_) {
    for (int32_t d = 0; d < 2; d++) {
      EXARRAY<TT_STEM>& stems = d == 0 ? font.ttinfo.hstem_data : font.ttinfo.vstem_data;
      if (stems.count != 0) continue;
      const int32_t* widths = d == 0 ? h.stem_snap_h : h.stem_snap_v;
      for (int32_t i = 0; i < std::clamp(StemCount(font.info, d), 0, 12); i++) {
        TT_STEM stem;
        stem.Init(widths[i], font.info.upm);
        stems.Append(&stem, 1);
      }
    }
  }
  font.hinting_sets.masters[std::clamp(m_master, 0, 15)].force_bold = m_forceBold;
}

int32_t CTTO_Stems::CopyFromFont(FONT* other, int32_t refresh) {
  if (other == nullptr || m_font == nullptr) return 1;
  // With different master counts nothing is copied, and the warning appears only when refreshing.
  // Either way the result is 1.
  if (Masters(*other) != Masters(*m_font)) {
    if (refresh) AfxMessageBox(std::string(GetStringText(kStringStemsMastersDiffer)).c_str(), MB_OK | MB_ICONEXCLAMATION);
    return 1;
  }
  for (int32_t d = 0; d < 2; d++) StemCount(m_font->info, d) = StemCount(other->info, d);
  for (int32_t m = 0; m < Masters(*m_font); m++) {
    PS_HINTING& to = m_font->hinting_sets.masters[m];
    const PS_HINTING& from = other->hinting_sets.masters[m];
    to.force_bold = from.force_bold;
    for (int32_t d = 0; d < 2; d++) {
      const int32_t n = std::clamp(StemCount(other->info, d), 0, 12);
      // The cast only adapts to StemArray's non-const parameter; the source widths are only read.
      const int32_t* widths = StemArray(const_cast<PS_HINTING&>(from), d);
      std::copy(widths, widths + n, StemArray(to, d));
    }
  }
  edited_ = true;
  if (refresh) {
    FontToControls();
    UpdateData(FALSE);
  }
  return 1;
}

void CTTO_Stems::FollowCarets() {
  for (int32_t d = 0; d < 2; d++) {
    LINE& l = m_lines[d];
    const auto* line = Control<CEdit>(kLineIds[d]);
    if (line == nullptr || l.count == 0) continue;
    // The first stem whose span around the caret contains it is chosen. A caret past every span
    // falls back to stem 0.
    const int32_t p = line->GetCaret();
    int32_t found = 0;
    for (int32_t i = 0; i < l.count; i++) {
      const int32_t start = i == 0 ? 0 : l.ends[i - 1];
      if (p >= start && p <= l.ends[i] + 1) {
        found = i;
        break;
      }
    }
    // The same stem is reselected on each tick, so its highlight stays visible.
    if (found == l.current) {
      Highlight(d);
      continue;
    }
    l.current = found;
    l.value = l.widths[found];
    Highlight(d);
    // A newly reached stem's width goes into the value field with focus and all text selected,
    // ready to be typed over.
    if (CWnd* value = GetDlgItem(kValueIds[d])) {
      filling_ = true;
      value->SetWindowText(std::to_string(l.value).c_str());
      filling_ = false;
      value->SetFocus();
      if (auto* edit = dynamic_cast<CEdit*>(value)) edit->SetSel(0, -1);
    }
    UpdateEnabling();
  }
}

void CTTO_Stems::OnTimer(UINT_PTR id) {
  if (id == kTimer) FollowCarets();
}

void CTTO_Stems::OnMasterChosen() {
  ChooseMaster(kMaster, m_master);
}

void CTTO_Stems::ValueChanged(int32_t d) {
  if (filling_ || m_font == nullptr) return;
  LINE& l = m_lines[d];
  if (l.current < 0 || l.current >= l.count) return;
  const CWnd* field = GetDlgItem(kValueIds[d]);
  int32_t v = 0;
  // Text that is no width leaves the stem; the commit names the field.
  if (field == nullptr || !ScanInteger(field->GetWindowText(), "%d", &v) || v < 0 || v > 32767) return;
  l.value = v;
  l.widths[l.current] = v;
  // Only the chosen master's width changes here, while Add and Delete touch every master.
  StemArray(m_font->hinting_sets.masters[std::clamp(m_master, 0, 15)], d)[l.current] = v;
  edited_ = true;
  BuildText(d);
  if (CWnd* line = GetDlgItem(kLineIds[d])) {
    filling_ = true;
    line->SetWindowText(l.text.c_str());
    filling_ = false;
  }
  Highlight(d);
}

void CTTO_Stems::OnHValue() { ValueChanged(0); }
void CTTO_Stems::OnVValue() { ValueChanged(1); }

void CTTO_Stems::Add(int32_t d) {
  LINE& l = m_lines[d];
  if (m_font == nullptr || l.count >= 12) return;
  // A new stem repeats the last width, or 0 when there is none, and is written at slot n of every
  // master.
  const int32_t width = l.count > 0 ? l.widths[l.count - 1] : 0;
  l.widths[l.count++] = width;
  int32_t& n = StemCount(m_font->info, d);
  // Clamping to 0..11 keeps slot n within the 12-entry arrays before the count grows.
  n = std::clamp(n, 0, 11);
  for (int32_t m = 0; m < Masters(*m_font); m++) StemArray(m_font->hinting_sets.masters[m], d)[n] = width;
  n++;
  edited_ = true;
  l.current = l.count - 1;
  l.value = width;
  BuildText(d);
  UpdateData(FALSE);
  Highlight(d);
  UpdateEnabling();
}

void CTTO_Stems::Delete(int32_t d) {
  LINE& l = m_lines[d];
  if (m_font == nullptr || l.count == 0 || l.current < 0 || l.current >= l.count) return;
  const int32_t at = l.current;
  std::copy(l.widths + at + 1, l.widths + l.count, l.widths + at);
  l.count--;
  int32_t& n = StemCount(m_font->info, d);
  const int32_t used = std::clamp(n, 0, 12);
  for (int32_t m = 0; m < Masters(*m_font); m++) {
    int32_t* widths = StemArray(m_font->hinting_sets.masters[m], d);
    // Each master's widths are shifted down over the deleted slot, but only when that slot lies
    // within the stored count.
    if (at < used) std::copy(widths + at + 1, widths + used, widths + at);
  }
  // A count of 0 or less stays as it is; otherwise it becomes one less than the clamped count.
  if (n > 0) n = used - 1;
  edited_ = true;
  BuildText(d);
  // The selection keeps its index or moves to the last stem. For example, deleting stem 2 of 3
  // leaves current = 1, and an empty line gets -1.
  l.current = l.count == 0 ? -1 : std::min(at, l.count - 1);
  l.value = l.current >= 0 ? l.widths[l.current] : 0;
  UpdateData(FALSE);
  Highlight(d);
  UpdateEnabling();
}

void CTTO_Stems::OnHAdd() { Add(0); }
void CTTO_Stems::OnVAdd() { Add(1); }
void CTTO_Stems::OnHDelete() { Delete(0); }
void CTTO_Stems::OnVDelete() { Delete(1); }

void CTTO_Stems::OnAuto() {
  if (m_font == nullptr) return;
  // Recomputes the chosen master's standard stems in the font, then reloads both lines.
  m_font->ComputeStandardStems(std::clamp(m_master, 0, 15), 6, 6, 0);
  edited_ = true;
  FillLine(0);
  FillLine(1);
  // Only for single-master fonts, force bold is set from whether the weight name's code exceeds
  // 500.
  if (m_font->design_space->master_count <= 1) m_forceBold = WeightNameToCode(m_font->info.weight) > 500;
  UpdateData(FALSE);
  Highlight(0);
  Highlight(1);
}
