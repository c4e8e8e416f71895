// CMarkDlg ("Mark", template 681): a custom mark value 1 to 255 for the
// selected glyphs, with a slider and an edit box; "Mark glyphs" off marks
// none. The value is kept in the option CustomMarkColor.
#pragma once
#include <cstdint>

#include "platform/host/dialog.h"

constexpr UINT IDD_MARK = 681;
constexpr int32_t IDC_MARK_ON = 4;
constexpr int32_t IDC_MARK_SLIDER = 2190;
constexpr int32_t IDC_MARK_SWATCH = 2191;
constexpr int32_t IDC_MARK_VALUE = 2192;

class CMarkDlg : public CDialog {
 public:
  explicit CMarkDlg(CWnd* parent = nullptr);

  int32_t m_markOn = 0;
  int32_t m_value = 1;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnValueChange();
  void OnMarkClicked();
  DECLARE_MESSAGE_MAP()

 private:
  void EnableValue();
};
