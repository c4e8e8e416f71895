// "String Size": the size of a sample text picked with a slider or typed,
// each change told at once to the window that opened the dialog
// (QVFRAME_NOTIFY 2037 with the size), which shows it.
#pragma once
#include <cstdint>

#include "platform/host/dialog.h"

enum : int32_t {
  IDD_STRING_SIZE = 27453,
  IDC_STRING_SIZE_SLIDER = 2190,
  IDC_STRING_SIZE_EDIT = 2192,
  IDC_STRING_SIZE_SPIN = 2238,
};

class CMetricsSizeDlg : public CDialog {
 public:
  explicit CMetricsSizeDlg(CWnd* parent = nullptr);

  int32_t initialised = 0;
  uint32_t size = 0;       // 1 to 512
  int32_t slider_pos = 0;
  CWnd* owner = nullptr;   // told of each change; null: none

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* exchange) override;
  BOOL OnCommand(WPARAM wparam, LPARAM lparam) override;
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;

 private:
  void Notify();
};
