// The outline, hint, stroke and effect actions' pages.
#include "actions/pages/outline_pages.h"

#include <string>

#include "actions/core/param_text.h"
#include "platform/host/ddx.h"
#include "ui/expr_ddx.h"

// Each check box maps to one int of PAGE_REMOVE; the order of the exchanges does not matter.
void CTR_Remove::DoDataExchange(CDataExchange* dx) {
  DDX_Check(dx, 1438, values.horizontalGuides);
  DDX_Check(dx, 1436, values.horizontalHints);
  DDX_Check(dx, 1439, values.verticalGuides);
  DDX_Check(dx, 1437, values.verticalHints);
  DDX_Check(dx, 1440, values.links);
}

// 1548 is the first button of the radio group. values.button holds the chosen button's index.
void CTR_Reverse::DoDataExchange(CDataExchange* dx) { DDX_Radio(dx, 1548, values.button); }

void CTR_Optimize::DoDataExchange(CDataExchange* dx) {
  DDX_CBIndex(dx, 1727, values.simplify);
  DDX_CBIndex(dx, 1728, values.align);
}

void CTR_Cleanup::DoDataExchange(CDataExchange* dx) {
  DDX_Check(dx, 2306, values.extremes);
  DDX_Check(dx, 2307, values.simplify);
  // The level is read as a plain integer, not as an expression.
  DDX_Text(dx, 2305, values.level);
}

void CTR_Bold::DoDataExchange(CDataExchange* dx) {
  // The mode is the index in the radio group that starts at 1446.
  DDX_Radio(dx, 1446, values.mode);
  DDX_Check(dx, 1450, values.keepDimensions);
  DDX_Check(dx, 1451, values.roundCorners);
  DDX_ExprInt(dx, 1448, values.weightH);
  DDX_ExprInt(dx, 1449, values.weightV);
}

void CTR_Parallel::DoDataExchange(CDataExchange* dx) {
  DDX_ExprInt(dx, 1471, values.offset1);
  DDX_ExprInt(dx, 1472, values.offset2);
  DDX_Radio(dx, 1473, values.side);
  DDX_Check(dx, 2070, values.uniform);
  DDX_Check(dx, 2094, values.removeOriginal);
  DDX_Check(dx, 2095, values.closed);
}

BOOL CTR_Parallel::OnInitDialog() {
  // The base exchange runs first, so EnableSecond sees the stored uniform flag.
  CDialog::OnInitDialog();
  EnableSecond();
  return 1;
}

// Only the second offset, 1472, depends on the uniform check box.
void CTR_Parallel::EnableSecond() { Enable(1472, values.uniform == 0); }

void CTR_Parallel::OnUniform() {
  // Reads the whole page before recomputing whether the second offset is enabled.
  ReadControls();
  EnableSecond();
}

BEGIN_MESSAGE_MAP(CTR_Parallel, CTR_Core)
  ON_BN_CLICKED(2070, OnUniform)
END_MESSAGE_MAP()

void CTR_Expand::DoDataExchange(CDataExchange* dx) {
  DDX_ExprUInt(dx, 1001, values.width);
  DDX_ExprUInt(dx, 1004, values.roundness);
  // Width and roundness take unsigned expressions; the angle is a plain number.
  DDX_Text(dx, 1002, values.angle);
  DDX_CBIndex(dx, 1993, values.body);
  DDX_CBIndex(dx, 1994, values.join);
  DDX_CBIndex(dx, 1995, values.cap);
}

void CTR_Blend::DoDataExchange(CDataExchange* dx) { DDX_ExprInt(dx, 2068, values.amount); }

void CTR_College::DoDataExchange(CDataExchange* dx) {
  DDX_ExprUInt(dx, 1467, values.distance);
  DDX_ExprUInt(dx, 1468, values.weight);
}

void CTR_Shadow::DoDataExchange(CDataExchange* dx) {
  DDX_ExprInt(dx, 1434, values.dx);
  DDX_ExprInt(dx, 1435, values.dy);
  DDX_ExprUInt(dx, 1436, values.weight);
}

void CTR_3DRotate::DoDataExchange(CDataExchange* dx) {
  // Both angles are plain numbers exchanged as text, not expressions.
  DDX_Text(dx, 1462, values.angleY);
  DDX_Text(dx, 1463, values.angleZ);
}

void CTR_Gradient::DoDataExchange(CDataExchange* dx) {
  // The direction is the index in the radio group that starts at 1477.
  DDX_Radio(dx, 1477, values.direction);
  DDX_ExprInt(dx, 1475, values.start);
  DDX_ExprInt(dx, 1476, values.finish);
  DDX_ExprUInt(dx, 1479, values.stripes);
}

void CTR_AddNodes::DoDataExchange(CDataExchange* dx) {
  DDX_Check(dx, 2219, values.randomize);
  DDX_Check(dx, 2220, values.toLines);
  DDX_ExprInt(dx, 2218, values.segmentLength);
}

void CTR_Random::DoDataExchange(CDataExchange* dx) {
  DDX_Check(dx, 1421, values.proportional);
  DDX_Text(dx, 1419, values.amountX);
  DDX_Text(dx, 1420, values.amountY);
}

BOOL CTR_Random::OnInitDialog() {
  CDialog::OnInitDialog();
  EnableVertical();
  return 1;
}

void CTR_Random::EnableVertical() {
  const bool free = values.proportional == 0;
  // As in CTR_Scale, 1420 and 1423 are enabled only while proportional is zero.
  Enable(1420, free);
  Enable(1423, free);
}

void CTR_Random::OnProportional() {
  ReadControls();
  EnableVertical();
}

// Only the horizontal field is read: a half-typed text elsewhere must not
// stop the copy with a complaint.
void CTR_Random::OnHorizontalChange() {
  if (values.proportional == 0) return;
  CWnd* horizontal = GetDlgItem(1419);
  if (horizontal == nullptr) return;
  const std::string text = horizontal->GetWindowText();
  SCANNED_FIELD f[1];
  // Text that does not scan as an integer leaves both amounts unchanged, where CTR_Scale sets both
  // to zero. Commas are not converted here. "12", for example, sets both to 12.
  if (ScanFields(text.c_str(), "d", f) != 1) return;
  values.amountX = values.amountY = f[0].i;
  // The text is copied unchanged. No handler is mapped to 1420, so the copy does not come back
  // here.
  if (CWnd* vertical = GetDlgItem(1420)) vertical->SetWindowText(text.c_str());
}

BEGIN_MESSAGE_MAP(CTR_Random, CTR_Core)
  ON_BN_CLICKED(1421, OnProportional)
  ON_EN_CHANGE(1419, OnHorizontalChange)
END_MESSAGE_MAP()
