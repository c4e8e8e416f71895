// The two small panels of multiple-master fonts. CDesignVector: one slider
// and one number field per axis of the bound font's design space, setting
// the blend position at which the active window shows the font; Align,
// Auto Align, the font's named instances and the X/Y interpolation curves.
// CLayersList: the font's masters, eight rows at a time, each a visibility
// box and a name button; it sets the active master and the visible masters
// of the active window. The main frame floats each in a CTTFrame, binds
// them on every window activation and passes their messages on.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/host/dialog.h"
#include "ui/panel_buttons.h"
#include "ui/qv_buttons.h"

class CMenu;
class FONT;
class WEIGHTVECTOR;
struct MM_DESIGN_SPACE;

// QVFRAME_QUERY codes the panels ask the main frame.
constexpr WPARAM kQueryPanelActiveMaster = 5;  // the masters panel's active master, or -1
constexpr WPARAM kQueryPanelAutoAlign = 6;     // the design vector panel's Auto Align
constexpr WPARAM kQueryPanelActiveChild = 12;  // the active document window
// QVFRAME_NOTIFY: the active window takes the focus back into its canvas.
constexpr WPARAM kNotifyPanelFocusBack = 2006;

class CDesignVector : public CDialog {
 public:
  static constexpr UINT kTemplate = 207;
  enum : int32_t { kAlign = 1293, kAutoAlign = 1300, kInstances = 1294, kInterpolation = 1986, kSeparator = 1301 };
  static constexpr int32_t kLabels[4] = {1225, 1123, 1228, 1231};
  static constexpr int32_t kSliders[4] = {1226, 1223, 1229, 1232};
  static constexpr int32_t kFields[4] = {1224, 1222, 1227, 1230};
  static constexpr UINT kAlignBitmap = 705;
  static constexpr UINT kInterpolationBitmap = 155;
  static constexpr UINT kAlignTip = 56277;
  static constexpr UINT kInstancesTip = 56278;
  static constexpr UINT kInterpolationTip = 56276;

  explicit CDesignVector(CWnd* parent = nullptr);
  ~CDesignVector() override;

  // Binds the font (null: none): its design space and its named instances.
  void SetFont(FONT* font);
  // The rows of the design space's axes (null: none).
  void SetDesignSpace(const MM_DESIGN_SPACE* space);
  // Shows the design position of the weights; nothing without weights or
  // a bound design space.
  void SetWeightVector(const WEIGHTVECTOR* weights);
  // Clears out[0..3]; the value of each shown axis field.
  void GetValues(double out[4]);
  // One value per shown axis, truncated toward zero, into field and slider.
  void SetValues(const double* values);
  // The fields' position as weights to the main frame (QVWINDOW_SETDESIGNVECTOR 0).
  void SendWeightVector();

  FONT* Font() const { return font_; }
  const MM_DESIGN_SPACE* DesignSpace() const { return space_.get(); }
  int32_t Rows() const { return rows_; }
  int32_t AxisMin(int32_t row) const { return axisMin_[row]; }
  int32_t AxisMax(int32_t row) const { return axisMax_[row]; }
  int32_t FieldValue(int32_t row) const { return fieldValue_[row]; }
  int32_t SliderPosition(int32_t row) const { return sliderPos_[row]; }
  // Whether the row's field is coloured as outside its axis's range.
  bool IsOutside(int32_t row) const;
  int32_t AutoAlign() const { return autoAlign_; }
  CMenu* InstancesMenu() const { return menu_.get(); }

  // As the user's actions: a slider's scroll code; Align; Auto Align
  // changed; named instance k chosen (menu item k + 1); the X/Y button.
  void ScrollRow(int32_t row, UINT code);
  void Align();
  void SetAutoAlign(int32_t on);
  void ChooseInstance(int32_t item);
  void EditInterpolation();
  // The X/Y dialog, run by the main frame on the panel's design space
  // copy: true when confirmed.
  std::function<bool(MM_DESIGN_SPACE&)> runInterpolation;

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wparam, LPARAM lparam) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  void OnHScroll(UINT code, UINT pos, CWnd* bar);
  LRESULT OnCtlColorEdit(WPARAM, LPARAM edit);
  void OnOK() override {}
  void OnCancel() override {}
  DECLARE_MESSAGE_MAP()

 private:
  void FieldTyped(int32_t row);
  // Fields (expressions allowed, unreadable text ignored) and Auto Align
  // into the members.
  void ReadControls();
  void ShowRow(int32_t row);
  void Colour();
  void FitHeight();

  FONT* font_ = nullptr;
  std::unique_ptr<MM_DESIGN_SPACE> space_;
  int32_t rows_ = -1;
  int32_t axisMin_[4] = {0, 0, 0, 0}, axisMax_[4] = {0, 0, 0, 0};
  int32_t fieldValue_[4] = {0, 0, 0, 0}, sliderPos_[4] = {0, 0, 0, 0};
  bool outside_[4] = {false, false, false, false};
  std::unique_ptr<CMenu> menu_;
  int32_t autoAlign_ = 0;
  bool filling_ = false;
  HBRUSH yellow_ = nullptr;
  CQVButton align_, interpolation_;
  CQVMenuButton instances_;
};

class CLayersList : public CDialog {
 public:
  static constexpr UINT kTemplate = 511;
  enum : int32_t { kHideAll = 1292, kShowAll = 1293, kSynchronize = 2244, kSeparator = 1302, kScroll = 1268 };
  static constexpr int32_t kBoxes[8] = {1248, 1261, 1262, 1263, 1264, 1265, 1266, 1267};
  static constexpr int32_t kNames[8] = {1249, 1250, 1251, 1252, 1253, 1254, 1255, 1256};
  static constexpr UINT kHideBitmap = 738;
  static constexpr UINT kShowBitmap = 737;

  explicit CLayersList(CWnd* parent = nullptr);
  ~CLayersList() override;

  void SetDesignSpace(const MM_DESIGN_SPACE* space, int32_t disable);
  void SetActiveMaster(int32_t master);
  int32_t GetActiveMaster() const { return activeMaster_; }
  void SetVisibleMask(uint16_t mask);
  uint16_t VisibleMask() const { return mask_; }
  void EnableCheckBoxes(int32_t on);
  void EnableMasterButtons(int32_t on);
  // With Auto Align on: the design vector onto the active master alone.
  void ApplyActiveMaster();

  int32_t MasterCount() const { return count_; }
  int32_t FirstShown() const { return first_; }
  int32_t ActiveRow() const { return activeRow_; }
  // The row's name button as drawn (0, or 1 for the active master's row)
  // and its caption; the row's visibility box.
  int32_t NameState(int32_t row) const;
  std::string NameText(int32_t row) const;
  bool BoxChecked(int32_t row) const;

  // As the user's actions: a row's box set; Show all, Hide all; a name
  // button pressed; Synchronize; the scroll bar's code.
  void CheckRow(int32_t row, bool on);
  void ShowAll();
  void HideAll();
  void PressName(int32_t row);
  void SetSynchronize(int32_t on);
  void ScrollMasters(UINT code);

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wparam, LPARAM lparam) override;
  void OnVScroll(UINT code, UINT pos, CWnd* bar);
  void OnOK() override {}
  void OnCancel() override {}
  DECLARE_MESSAGE_MAP()

 private:
  void BoxesChanged();
  void SendMask();
  void FitHeight();

  std::unique_ptr<MM_DESIGN_SPACE> space_;
  int32_t count_ = 0;
  int32_t first_ = 0;
  int32_t activeMaster_ = 0;
  int32_t activeRow_ = -1;
  uint16_t mask_ = 0;
  int32_t boxesEnabled_ = 0, namesEnabled_ = 0;
  int32_t synchronize_ = 0;
  bool applying_ = false;
  bool resizing_ = false;
  CQVButton hide_, show_;
  CMyCheckBox names_[8];
};
