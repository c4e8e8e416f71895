#include "dialogs/fontinfo/font_info_hinting.h"

#include <algorithm>
#include <string>

#include "dialogs/fontinfo/font_info_metrics.h"
#include "model/font/font.h"
#include "model/font/mm_design_space.h"
#include "model/options/hinting_params.h"
#include "model/options/options.h"
#include "platform/core/string_table.h"
#include "platform/host/controls.h"
#include "platform/host/ddx.h"

namespace {

constexpr uint32_t kStringSingleMaster = 64658;
constexpr uint32_t kStringThreshold = 64680;
constexpr uint32_t kStringScale = 64681;
constexpr uint32_t kStringShift = 64682;
constexpr uint32_t kStringFuzz = 64683;
constexpr uint32_t kStringAutohintFirst = 64696;  // the six thresholds, then the two ratios

// The point size and the pixel size up to which overshoot is suppressed:
// v = b x factor + offset.
constexpr double kFactor[3] = {1, 240, 800};
constexpr double kOffset[3] = {0, 0.49, 1.633333};

int32_t Unit(int32_t unit) { return std::clamp(unit, 0, 2); }

}  // namespace

double BlueScaleShown(double stored, int32_t unit) {
  const int32_t u = Unit(unit);
  return u == 0 ? stored : stored * kFactor[u] + kOffset[u];
}

double BlueScaleStored(double shown, int32_t unit) {
  const int32_t u = Unit(unit);
  return u == 0 ? shown : (shown - kOffset[u]) / kFactor[u];
}

BEGIN_MESSAGE_MAP(CTTO_Blues, CTTO_Core)
  ON_CBN_SELCHANGE(CTTO_Blues::kMaster, OnMasterChosen)
  ON_CBN_SELCHANGE(CTTO_Blues::kUnit, OnUnitChosen)
END_MESSAGE_MAP()

BOOL CTTO_Blues::OnInitDialog() {
  CPanelDlg::OnInitDialog();
  SetCtrlTabCommands(kFontInfoNextPage, kFontInfoPreviousPage);
  if (auto* masters = Control<CComboBox>(kMaster); masters != nullptr && m_font != nullptr) {
    const int32_t n = m_font->design_space->master_count;
    if (n <= 1) {
      masters->AddString(std::string(GetStringText(kStringSingleMaster)).c_str());
      ::EnableWindow(masters->GetSafeHwnd(), FALSE);
    } else {
      for (int32_t j = 0; j < n && j < 16; j++) masters->AddString(m_font->design_space->masters[j].name);
    }
    masters->SetCurSel(0);
  }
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
  m_scale = BlueScaleShown(base_, m_unit);
  // What the field will read back as: a value not typed over is not taken.
  shown_ = m_scale;
  ReadFieldNumber(FormatFieldNumber(m_scale), &shown_, false);
}

void CTTO_Blues::TakeScale() {
  if (m_scale == shown_) return;
  base_ = BlueScaleStored(m_scale, m_unit);
  edited_ = true;
  shown_ = m_scale;
}

void CTTO_Blues::FontToControls() {
  if (m_font == nullptr) return;
  const PS_HINTING& h = m_font->hinting_sets.masters[std::clamp(m_master, 0, 15)];
  m_fuzz = h.blue_fuzz;
  m_shift = h.blue_shift;
  base_ = h.blue_scale;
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
  TakeScale();
  if (edited_) h.blue_scale = base_;
  m_font->hinting_sets.force_bold_threshold = m_threshold;
  m_font->info.auto_flex = m_flex != 0;
}

void CTTO_Blues::OnMasterChosen() {
  auto* masters = Control<CComboBox>(kMaster);
  const int32_t chosen = masters != nullptr ? masters->GetCurSel() : -1;
  if (chosen < 0 || chosen == m_master) return;
  if (!UpdateData(TRUE)) {
    masters->SetCurSel(m_master);
    return;
  }
  ControlsToFont();
  m_master = chosen;
  FontToControls();
  UpdateData(FALSE);
}

void CTTO_Blues::OnUnitChosen() {
  const int32_t before = m_unit;
  auto* units = Control<CComboBox>(kUnit);
  const int32_t chosen = units != nullptr ? units->GetCurSel() : before;
  // The value shown is taken in the unit it was shown in.
  CWnd* field = GetDlgItem(kScale);
  double typed = m_scale;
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

int32_t HINTING_PARAMS::* const kThresholds[6] = {
    &HINTING_PARAMS::AutohintingMinHWidth, &HINTING_PARAMS::AutohintingMinVWidth,
    &HINTING_PARAMS::AutohintingMaxHWidth, &HINTING_PARAMS::AutohintingMaxVWidth,
    &HINTING_PARAMS::AutohintingMinHLen,   &HINTING_PARAMS::AutohintingMinVLen,
};
constexpr int32_t kThresholdFields[6] = {1002, 1003, 1004, 1005, 1006, 1007};

// The program's values as a block.
HINTING_PARAMS ProgramParams() {
  HINTING_PARAMS params;
  params.FromOptions(GlobalOptions());
  return params;
}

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
  for (int32_t id : {kPfm, kAfm, kUseOs2, kEncoding, kSort, kTerminal, kFsType, kSubroutines, kReset})
    if (CWnd* w = GetDlgItem(id)) ::EnableWindow(w->GetSafeHwnd(), !m_default);
}

void CTTO_T1Export::FontToControls() {
  if (m_font == nullptr) return;
  const HINTING_PARAMS* params = m_font->hinting_params;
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
    font.export_flags &= uint16_t(~kOwnType1Options);
    return;
  }
  font.export_flags |= kOwnType1Options;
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
    FontToControls();
    UpdateData(FALSE);
  }
}

void CTTO_T1Export::OnReset() {
  UpdateData(TRUE);
  if (m_font == nullptr) return;
  if (m_font->hinting_params == nullptr) m_font->hinting_params = new HINTING_PARAMS();
  *m_font->hinting_params = ProgramParams();
  FontToControls();
  UpdateData(FALSE);
}
