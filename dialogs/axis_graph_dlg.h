// CAxisGraphDlg: edits the maps from design values to positions of a
// multiple-master font's axes, one axis at a time as a curve in the graph
// editor window. Edits go into a working copy of the maps; Apply and OK
// write them into the font. Maps keep their doubles: a point the user did
// not move keeps its exact design value and position, and the font is
// written (and reported modified) only when its maps now differ.
#pragma once

#include <cstdint>

#include "dialogs/graph_wnd.h"
#include "model/geometry/point.h"
#include "platform/host/dialog.h"
#include "ui/qv_buttons.h"

class FONT;

// The axis maps of a design space: point counts and points per axis.
struct AXIS_MAPS {
  int32_t size[4] = {0, 0, 0, 0};
  __POINT<double, double> points[4][10] = {};
  bool Same(int32_t axis, const AXIS_MAPS& other) const;
};

class CAxisGraphDlg : public CDialog {
 public:
  static constexpr UINT kTemplate = 520;
  enum : int32_t {
    kHeading = 1944,
    kAxisList = 1277,
    kRangeStart = 1281,
    kRangeEnd = 1282,
    kPositionLabel = 1291,
    kPositionX = 1288,
    kYLabel = 1290,
    kPositionY = 1289,
    kDeletePoint = 1978,
    kReset = 1279,
    kApply = 1278,
    kGraphPlace = 1280,
  };
  static constexpr UINT kDeleteBitmap = 475;

  explicit CAxisGraphDlg(CWnd* parent = nullptr);
  ~CAxisGraphDlg() override;

  // Before DoModal.
  void SetFont(FONT* font) { font_ = font; }

  // Runs the dialog as its menu command does: on OK the windows hear of a
  // change; on Cancel the font's maps from before the dialog come back
  // (also after Apply). The main window is told.
  static int32_t Run(CAxisGraphDlg& dialog, FONT* font);

  int32_t modified = 0;  // the working maps differ from the font's (Apply enabled)
  int32_t applied = 0;   // Apply was used
  uint32_t rangeStart = 0, rangeEnd = 0;
  int32_t positionX = 0, positionY = 0;

  const AXIS_MAPS& Working() const { return working_; }
  int32_t CurrentAxis() const { return axis_; }
  CGraphWnd& Graph() { return graph_; }
  void LoadAxis(int32_t axis);
  // The curve into the working map of the shown axis: a point where the
  // working or the font's map shows one keeps that point's doubles.
  void StoreAxis();

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnAxisChange();
  void OnApply();
  void OnReset();
  void OnDeletePoint();
  void OnRangeStartLeft();
  void OnRangeEndLeft();
  void OnPositionLeft();
  LRESULT OnGraphNotify(WPARAM code, LPARAM value);
  DECLARE_MESSAGE_MAP()

 private:
  void ShowPositionControls(bool show, bool inner);
  void UpdateButtons();
  bool ReadRangeFields();
  void WriteMapsToFont();
  FONT* font_ = nullptr;
  AXIS_MAPS working_;
  int32_t axis_ = -1;
  int32_t pointSelected_ = 0;
  CGraphWnd graph_;
  CQVButton delete_;
  HFONT bold_ = nullptr;
};
