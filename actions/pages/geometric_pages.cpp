// The geometric actions' pages.
#include "actions/pages/geometric_pages.h"

#include <string>

#include "actions/core/param_text.h"
#include "platform/host/controls.h"
#include "ui/expr_ddx.h"

void CTR_Shift::DoDataExchange(CDataExchange* dx) {
  DDX_ExprInt(dx, 1434, values.dx);
  DDX_ExprInt(dx, 1435, values.dy);
  DDX_Check(dx, 1836, values.shiftMask);
}

void CTR_Mirror::DoDataExchange(CDataExchange* dx) {
  DDX_Check(dx, 1465, values.vertical);
  DDX_Check(dx, 1466, values.horizontal);
  DDX_Check(dx, 2126, values.mirrorMetrics);
}

// The proportional check box is exchanged before the two factors.
void CTR_Scale::DoDataExchange(CDataExchange* dx) {
  DDX_Check(dx, 1421, values.proportional);
  DDX_ExprFloat(dx, 1419, values.scaleX);
  DDX_ExprFloat(dx, 1420, values.scaleY);
  DDX_Check(dx, 1422, values.scaleHints);
  DDX_Check(dx, 1424, values.scaleMetrics);
  DDX_CBIndex(dx, 1415, values.center);
}

BOOL CTR_Scale::OnInitDialog() {
  // The base exchange fills the controls first, so EnableVertical reads the stored proportional
  // flag.
  CDialog::OnInitDialog();
  EnableVertical();
  return 1;
}

void CTR_Scale::EnableVertical() {
  const bool free = values.proportional == 0;
  // The vertical factor 1420 and control 1423 are enabled together, only while proportional is
  // zero.
  Enable(1420, free);
  Enable(1423, free);
}

void CTR_Scale::OnProportional() {
  // Only the check box is read, not the whole page, so a half-typed factor is not validated here.
  if (auto* check = Control<CButton>(1421)) values.proportional = check->GetCheck() != 0;
  EnableVertical();
}

void CTR_Scale::OnHorizontalChange() {
  if (values.proportional == 0) return;
  CWnd* horizontal = GetDlgItem(1419);
  if (horizontal == nullptr) return;
  std::string text = horizontal->GetWindowText();
  // Commas become points, so "1,5" is scanned as 1.5.
  for (char& c : text)
    if (c == ',') c = '.';
  SCANNED_FIELD f[1];
  // Unreadable text, such as an empty field, sets both factors to 0.0.
  const double factor = ScanFields(text.c_str(), "f", f) == 1 ? f[0].f : 0.0;
  values.scaleX = factor;
  values.scaleY = factor;
  // The vertical field gets the converted text, such as "1.5", not the typed "1,5". No handler is
  // mapped to 1420, so this does not loop.
  if (CWnd* vertical = GetDlgItem(1420)) vertical->SetWindowText(text.c_str());
}

BEGIN_MESSAGE_MAP(CTR_Scale, CTR_Core)
  ON_BN_CLICKED(1421, OnProportional)
  ON_EN_CHANGE(1419, OnHorizontalChange)
END_MESSAGE_MAP()

void CTR_Rotate::DoDataExchange(CDataExchange* dx) {
  DDX_ExprFloat(dx, 1411, values.angle);
  DDX_Radio(dx, 1412, values.sense);
  DDX_CBIndex(dx, 1414, values.center);
  DDX_ExprInt(dx, 1415, values.x);
  DDX_ExprInt(dx, 1416, values.y);
}

BOOL CTR_Rotate::OnInitDialog() {
  CDialog::OnInitDialog();
  EnableCentre();
  return 1;
}

void CTR_Rotate::EnableCentre() {
  // Centre choice 3 is the only one that enables the four centre controls, 1415 to 1418.
  const bool exact = values.center == 3;
  for (int32_t id : {1415, 1416, 1417, 1418}) Enable(id, exact);
}

void CTR_Rotate::OnCentreChange() {
  // GetCurSel gives -1 when nothing is selected, and that disables the centre fields.
  if (auto* list = Control<CComboBox>(1414)) values.center = list->GetCurSel();
  EnableCentre();
}

BEGIN_MESSAGE_MAP(CTR_Rotate, CTR_Core)
  ON_CBN_SELCHANGE(1414, OnCentreChange)
END_MESSAGE_MAP()

void CTR_Slant::DoDataExchange(CDataExchange* dx) {
  DDX_ExprFloat(dx, 1424, values.angle);
  DDX_Radio(dx, 1426, values.side);
  DDX_CBIndex(dx, 1415, values.center);
}
