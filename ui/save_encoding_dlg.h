// CSaveEncodingDialog: the save-file dialog of Save Encoding with a field
// for the encoding's name below the standard controls (child area 27281).
#pragma once
#include <string>

#include "platform/host/common_dialogs.h"

constexpr UINT IDD_SAVE_ENCODING_AREA = 27281;
constexpr int32_t IDC_ENCODING_NAME = 1652;

class CSaveEncodingDialog : public CFileDialog {
 public:
  CSaveEncodingDialog(const char* fileName, const char* filter, CWnd* parent);

  // The proposed name before the run; the entered one after OK.
  std::string m_name;

 protected:
  void OnInitDone() override;
  void OnNameChange();
  DECLARE_MESSAGE_MAP()
};
