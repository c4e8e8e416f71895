// CMMInterpolationDlg: edits the Y interpolation curve of each axis of a
// design space (the one the design vector panel keeps for its font) on the
// graph editor window. Switching axes and the reset button store into that
// design space at once; OK stores the axis shown. The opener copies the
// design space into its font.
#pragma once

#include <cstdint>

#include "dialogs/graph_wnd.h"
#include "platform/host/dialog.h"
#include "ui/qv_buttons.h"

struct MM_DESIGN_SPACE;

class CMMInterpolationDlg : public CDialog {
 public:
  static constexpr UINT kTemplate = 552;
  enum : int32_t { kAxisList = 1277, kGraphPlace = 1865, kReset = 1979 };
  static constexpr UINT kResetBitmap = 475;
  static constexpr UINT kResetTip = 56316;

  explicit CMMInterpolationDlg(CWnd* parent = nullptr);

  void SetDesignSpace(MM_DESIGN_SPACE* space) { space_ = space; }
  int32_t CurrentAxis() const { return axis_; }
  CGraphWnd& Graph() { return graph_; }
  void LoadAxis(int32_t axis);
  void StoreAxis(int32_t axis);

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnAxisChange();
  void OnReset();
  LRESULT OnGraphNotify(WPARAM, LPARAM) { return 0; }
  DECLARE_MESSAGE_MAP()

 private:
  MM_DESIGN_SPACE* space_ = nullptr;
  int32_t axis_ = 0;
  CGraphWnd graph_;
  CQVButton reset_;
};
