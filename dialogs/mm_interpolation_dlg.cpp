// The X/Y Axis Interpolation dialog (see mm_interpolation_dlg.h).
#include "dialogs/mm_interpolation_dlg.h"

#include <memory>

#include "model/font/mm_design_space.h"
#include "platform/core/messages.h"
#include "platform/host/controls.h"

// The reset button's click and double-click both go to OnReset, so a quick second click resets
// again instead of being lost.
BEGIN_MESSAGE_MAP(CMMInterpolationDlg, CDialog)
  ON_CBN_SELCHANGE(CMMInterpolationDlg::kAxisList, CMMInterpolationDlg::OnAxisChange)
  ON_BN_CLICKED(CMMInterpolationDlg::kReset, CMMInterpolationDlg::OnReset)
  ON_BN_DOUBLECLICKED(CMMInterpolationDlg::kReset, CMMInterpolationDlg::OnReset)
  ON_MESSAGE(QVFRAME_NOTIFY, CMMInterpolationDlg::OnGraphNotify)
END_MESSAGE_MAP()

CMMInterpolationDlg::CMMInterpolationDlg(CWnd* parent) : CDialog(kTemplate, parent) { UseControl(kReset, reset_); }

BOOL CMMInterpolationDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  reset_.SetImage(kResetBitmap);
  reset_.SetTooltipId(kResetTip);
  // Both graph axes run from 0 to 1000. These are the bounds LoadAxis gives each curve and the
  // ends of the line OnReset writes.
  graph_.xMin = 0, graph_.xMax = 1000, graph_.yMin = 0, graph_.yMax = 1000;
  graph_.baseXStep = 100, graph_.baseYStep = 100;
  graph_.displayFlags = 0x0F;
  graph_.xLabelDivisor = 100, graph_.yLabelDivisor = 100;
  graph_.maxPoints = -1;
  RECT none{0, 0, 0, 0};
  if (graph_.CreateOver(this, none)) PlaceWindowOver(kGraphPlace, graph_, 200, 160);
  graph_.Layout();
  if (space_ != nullptr) {
    auto* list = Control<CComboBox>(kAxisList);
    // At most four axes are listed, the same limit LoadAxis, StoreAxis and OnReset check. An axis
    // with no record still gets an empty entry, so a list index stays equal to its axis index.
    for (int32_t a = 0; list != nullptr && a < space_->axis_count && a < 4; a++)
      list->AddString(space_->axes[a] != nullptr ? space_->axes[a]->name : "");
    axis_ = 0;
    LoadAxis(0);
    if (list != nullptr && list->GetCount() > 0) list->SetCurSel(0);
  }
  return TRUE;
}

void CMMInterpolationDlg::LoadAxis(int32_t a) {
  // The graph is emptied before the checks. An axis that cannot be loaded therefore shows no
  // curve, and StoreAxis then finds no curve 0 and stores nothing.
  graph_.ClearSelection(1);
  graph_.RemoveAllCurves();
  if (space_ == nullptr || a < 0 || a >= space_->axis_count || a >= 4 || space_->axes[a] == nullptr) return;
  auto curve = std::make_unique<GRAPH_CURVE>();
  curve->flags = 0x200F;
  curve->xMin = 0, curve->xMax = 1000, curve->yMin = 0, curve->yMax = 1000;
  const EXARRAY<__POINT<int32_t, int32_t>>& map = space_->axes[a]->y_map;
  for (int32_t i = 0; i < map.count; i++) curve->points.push_back(map.data[i]);
  graph_.AddCurve(std::move(curve));
}

void CMMInterpolationDlg::StoreAxis(int32_t a) {
  GRAPH_CURVE* curve = graph_.Curve(0);
  if (space_ == nullptr || curve == nullptr || a < 0 || a >= space_->axis_count || a >= 4 ||
      space_->axes[a] == nullptr)
    return;
  // The axis's map becomes exactly curve 0's points; a curve with no points leaves the map empty.
  EXARRAY<__POINT<int32_t, int32_t>>& map = space_->axes[a]->y_map;
  map.RemoveAll();
  if (!curve->points.empty()) map.Append(curve->points.data(), int32_t(curve->points.size()));
}

void CMMInterpolationDlg::OnAxisChange() {
  const auto* list = Control<CComboBox>(kAxisList);
  const int32_t next = list != nullptr ? list->GetCurSel() : -1;
  if (next < 0) return;
  // The axis being left is stored before the next one is loaded. LoadAxis removes every curve, so
  // loading first would drop the edits.
  StoreAxis(axis_);
  LoadAxis(next);
  axis_ = next;
}

void CMMInterpolationDlg::OnReset() {
  if (space_ == nullptr || axis_ < 0 || axis_ >= space_->axis_count || axis_ >= 4 || space_->axes[axis_] == nullptr)
    return;
  EXARRAY<__POINT<int32_t, int32_t>>& map = space_->axes[axis_]->y_map;
  // The straight line from (0,0) to (1000,1000) goes into the design space at once, and the graph
  // is then reloaded from it, so unstored graph edits on this axis are dropped.
  map.RemoveAll();
  const __POINT<int32_t, int32_t> line[2] = {{0, 0}, {1000, 1000}};
  map.Append(line, 2);
  LoadAxis(axis_);
}

void CMMInterpolationDlg::OnOK() {
  StoreAxis(axis_);
  EndDialog(IDOK);
}
