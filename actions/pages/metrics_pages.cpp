// The metrics actions' pages.
#include "actions/pages/metrics_pages.h"

#include "platform/host/controls.h"
#include "ui/expr_ddx.h"

void CTR_Width::DoDataExchange(CDataExchange* dx) {
  DDX_CBIndex(dx, 1871, values.alignment);
  DDX_ExprInt(dx, 1442, values.width);
  DDX_Check(dx, 1872, values.shiftMask);
}

void CTR_Bearings::DoDataExchange(CDataExchange* dx) {
  DDX_ExprInt(dx, 1444, values.leftValue);
  DDX_ExprInt(dx, 1445, values.rightValue);
  DDX_CBIndex(dx, 1469, values.leftMode);
  DDX_CBIndex(dx, 1470, values.rightMode);
  DDX_ExprInt(dx, 1447, values.bottom);
  DDX_ExprInt(dx, 1446, values.top);
  DDX_Check(dx, 1723, values.limitBox);
  DDX_Check(dx, 1873, values.shiftMask);
  DDX_Check(dx, 2209, values.affectComposites);
}

BOOL CTR_Bearings::OnInitDialog() {
  // The base exchange runs first, so EnableBand sees the stored limitBox.
  CDialog::OnInitDialog();
  EnableBand();
  return 1;
}

void CTR_Bearings::EnableBand() {
  const bool band = values.limitBox != 0;
  // The top and bottom fields, 1446 and 1447, and controls 1724 and 1725 follow the check box.
  for (int32_t id : {1446, 1447, 1724, 1725}) Enable(id, band);
}

void CTR_Bearings::OnLimitBox() {
  // Reads every control, not only the check box, before recomputing which band fields are enabled.
  ReadControls();
  EnableBand();
}

BEGIN_MESSAGE_MAP(CTR_Bearings, CTR_Core)
  ON_BN_CLICKED(1723, OnLimitBox)
END_MESSAGE_MAP()

void CTR_Autospacing::DoDataExchange(CDataExchange* dx) {
  DDX_CBIndex(dx, 1485, values.shape);
  DDX_CBIndex(dx, 1484, values.space);
}

void CTR_Adjust::DoDataExchange(CDataExchange* dx) {
  for (int32_t bit = 0; bit < 4; ++bit) {
    // Each target bit is unpacked into an int for DDX_Check and then written back, leaving the
    // other bits alone. This works both ways: on load checked keeps the bit. With targets 0b0101,
    // for example, bit 1 loads as unchecked; if its box is then checked, saving gives 0b0111.
    int32_t checked = (values.targets >> bit) & 1;
    DDX_Check(dx, kAdjustTargetControls[bit], checked);
    values.targets = (values.targets & ~(1 << bit)) | (checked != 0 ? 1 << bit : 0);
  }
  DDX_Check(dx, 1872, values.shiftMask);
  DDX_Check(dx, 1974, values.useMeasurementLine);
  DDX_Check(dx, 1975, values.affectComposites);
  DDX_CBIndex(dx, 1875, values.percent);
  DDX_ExprInt(dx, 1876, values.amount);
}
