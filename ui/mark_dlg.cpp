// The custom mark choice.
#include "ui/mark_dlg.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "model/options/options.h"
#include "platform/host/controls.h"

namespace {

// The edit's number cut to 1 .. 255 (1 for none).
int32_t ValueOf(const std::string& text) {
  // from_chars leaves value at 1 when no number starts the text, so "" or "abc" give 1 and "12px"
  // gives 12; the clamp then turns "300" into 255 and "-5" into 1.
  int32_t value = 1;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return std::clamp(value, 1, 255);
}

}  // namespace

CMarkDlg::CMarkDlg(CWnd* parent) : CDialog(IDD_MARK, parent) {}

BOOL CMarkDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  const int32_t stored = GlobalOptions().CustomMarkColor;
  // A stored 0 means marking is off; the clamp still gives the slider and edit 1, the lowest value
  // they can show.
  m_markOn = stored != 0 ? 1 : 0;
  m_value = std::clamp(stored, 1, 255);
  if (auto* slider = Control<CSliderCtrl>(IDC_MARK_SLIDER)) {
    slider->SetRange(1, 255);
    slider->SetPos(m_value);
  }
  if (CWnd* edit = GetDlgItem(IDC_MARK_VALUE)) edit->SetWindowText(std::to_string(m_value).c_str());
  if (auto* on = Control<CButton>(IDC_MARK_ON)) on->SetCheck(m_markOn);
  // Starts with the slider and edit disabled when marking is off.
  EnableValue();
  return 1;
}

void CMarkDlg::EnableValue() {
  for (int32_t id : {IDC_MARK_SLIDER, IDC_MARK_VALUE})
    if (CWnd* w = GetDlgItem(id)) ::EnableWindow(w->GetSafeHwnd(), m_markOn != 0);
}

void CMarkDlg::OnValueChange() {
  CWnd* edit = GetDlgItem(IDC_MARK_VALUE);
  if (edit == nullptr) return;
  // Typing moves the slider to the clamped number, even while the edit still holds an out-of-range
  // text such as "300".
  m_value = ValueOf(edit->GetWindowText());
  if (auto* slider = Control<CSliderCtrl>(IDC_MARK_SLIDER)) slider->SetPos(m_value);
}

void CMarkDlg::OnMarkClicked() {
  if (auto* on = Control<CButton>(IDC_MARK_ON)) m_markOn = on->GetCheck() != 0 ? 1 : 0;
  EnableValue();
}

void CMarkDlg::OnOK() {
  // Both controls are read again at OK, so the stored value is the edit's text clamped, whatever
  // change notices arrived before.
  if (CWnd* edit = GetDlgItem(IDC_MARK_VALUE)) m_value = ValueOf(edit->GetWindowText());
  if (auto* on = Control<CButton>(IDC_MARK_ON)) m_markOn = on->GetCheck() != 0 ? 1 : 0;
  GlobalOptions().CustomMarkColor = m_value;
  CDialog::OnOK();
}

BEGIN_MESSAGE_MAP(CMarkDlg, CDialog)
  ON_EN_CHANGE(IDC_MARK_VALUE, OnValueChange)
  ON_BN_CLICKED(IDC_MARK_ON, OnMarkClicked)
END_MESSAGE_MAP()
