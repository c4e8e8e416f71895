// CZeroPoinDlg: the glyph's reference point typed in two fields with spin
// controls, opened next to the mouse pointer. The reference point is kept
// in 16 bits: values outside -32768 to 32767 are refused.
#pragma once

#include <cstdint>

#include "platform/host/dialog.h"

class CZeroPoinDlg : public CDialog {
 public:
  static constexpr UINT kTemplate = 27389;
  enum : int32_t { kX = 1537, kY = 1538, kSpinX = 1544, kSpinY = 1545 };
  static constexpr int32_t kSpinRange = 10000;

  explicit CZeroPoinDlg(CWnd* parent = nullptr) : CDialog(kTemplate, parent) {}

  int32_t x = 0, y = 0;

  // The top-left corner for a dialog of the size opened at the pointer:
  // 8 px right of and below it, moved left or up to stay 8 px inside the
  // screen, never negative.
  static POINT PlaceNear(POINT pointer, SIZE dialog, SIZE screen);

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
};
