#include "dialogs/fontinfo/font_info_hinting.h"

#include <algorithm>
#include <string>

#include "dialogs/fontinfo/font_info_metrics.h"
#include "model/font/font.h"
#include "model/font/mm_design_space.h"
#include "platform/core/string_table.h"
#include "platform/host/controls.h"
#include "platform/host/ddx.h"

namespace {

constexpr uint32_t kStringSingleMaster = 64658;
constexpr uint32_t kStringThreshold = 64680;
constexpr uint32_t kStringScale = 64681;
constexpr uint32_t kStringShift = 64682;
constexpr uint32_t kStringFuzz = 64683;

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
