// The Reference Point dialog (see reference_point_dlg.h).
#include "dialogs/reference_point_dlg.h"

#include <algorithm>

#include "platform/host/controls.h"
#include "platform/host/cursors.h"
#include "platform/host/ddx.h"
#include "platform/host/system_metrics.h"

POINT CZeroPoinDlg::PlaceNear(POINT pointer, SIZE dialog, SIZE screen) {
  // The sums are done in 64 bits so large coordinates cannot wrap. With pointer (1900, 500),
  // dialog 300×200 and screen 1920×1080, left is 1908 and would end at 2216, so it becomes 1612,
  // while top stays at 508.
  int64_t left = int64_t(pointer.x) + 8, top = int64_t(pointer.y) + 8;
  if (left + dialog.cx + 8 > screen.cx) left = int64_t(screen.cx) - dialog.cx - 8;
  if (top + dialog.cy + 8 > screen.cy) top = int64_t(screen.cy) - dialog.cy - 8;
  return POINT{int32_t(std::max<int64_t>(0, left)), int32_t(std::max<int64_t>(0, top))};
}

void CZeroPoinDlg::DoDataExchange(CDataExchange* dx) {
  // A refused value leaves both members as they were.
  int32_t newX = x, newY = y;
  DDX_Text(dx, kX, newX);
  if (dx->m_bSaveAndValidate) DDV_MinMaxInt(dx, newX, -32768, 32767);
  DDX_Text(dx, kY, newY);
  if (dx->m_bSaveAndValidate) DDV_MinMaxInt(dx, newY, -32768, 32767);
  x = newX;
  y = newY;
}

BOOL CZeroPoinDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // The spin range of ±10000 is narrower than the accepted -32768 to 32767, so values beyond it
  // can only be typed.
  for (int32_t id : {kSpinX, kSpinY})
    if (auto* spin = Control<CSpinButtonCtrl>(id)) spin->SetRange32(-kSpinRange, kSpinRange);
  POINT pointer{0, 0};
  GetCursorPos(&pointer);
  RECT r;
  GetWindowRect(&r);
  const POINT at = PlaceNear(pointer, SIZE{r.right - r.left, r.bottom - r.top},
                             SIZE{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)});
  MoveWindow(at.x, at.y, r.right - r.left, r.bottom - r.top);
  // The fields are filled from x and y only after the dialog has been moved.
  UpdateData(FALSE);
  return TRUE;
}
