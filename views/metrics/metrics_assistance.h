// CMetricsAssistance: the modal "Metrics Assistance" dialog. Every metrics
// class ("." name with an existing key glyph) is a row whose members copy
// the key glyph's left sidebearing, right sidebearing and/or advance width,
// each changed by an adjustment in font units or percent. The rows can be
// reordered (the order classes are applied and stored in); a strip shows
// the key glyph and the members as the settings would space them
// (CMetricsPreview). "&Apply and Save" applies the ticked rows as one undo
// step, then stores the settings; "&Save" only stores them; "Cancel"
// stores nothing, while class texts already changed stay.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "model/containers/exarray.h"
#include "platform/host/dialog.h"
#include "platform/host/wnd.h"
#include "ui/qv_buttons.h"
#include "ui/qv_toolbar.h"
#include "views/font/rearrange_list.h"
#include "views/metrics/drag_strip.h"

class FONT;
class CMetricsAssistance;

struct METRICS_CLASS_STATE {
  int32_t copyLeft = 0, copyRight = 0, copyWidth = 0;
  int32_t adjustment = 0;
  uint16_t enabled = 0;
  uint16_t percent = 0;  // 0 font units, 1 percent
  int32_t ticked = 0;
  int32_t keyGlyph = -1;
};

// "left, right, width" as far as the flags say, the last ", " left off.
std::string MetricsCopyText(const METRICS_CLASS_STATE& r);
// "12%" in percent, else "12 units".
std::string MetricsAdjustText(const METRICS_CLASS_STATE& r);
// A copied value with the adjustment: plus the units, or plus value times
// percent / 100, truncated toward zero.
int32_t AdjustMetric(int32_t value, const METRICS_CLASS_STATE& r);

// The strip of the current class: its key glyph, then the members spaced
// as the class's settings would space them.
class CMetricsPreview : public CDragStrip {
 public:
  explicit CMetricsPreview(CMetricsAssistance* owner) : owner_(owner) {}

 protected:
  void OnPaint();
  DECLARE_MESSAGE_MAP()

 private:
  CMetricsAssistance* owner_;
};

class CMetricsAssistance : public CDialog {
 public:
  static constexpr UINT kTemplate = 27362;
  static constexpr UINT kToolBar = 576;
  enum : int32_t {
    kMasterLabel = 2041,
    kMaster = 2040,
    kList = 2015,
    kLabel = 2016,
    kLeft = 2017,
    kRight = 1473,
    kWidth = 1474,
    kAdjust = 2019,
    kSpin = 2020,
    kUnit = 2021,
    kMeasure = 2022,
    kStripFrame = 2039,
    kClassText = 2072,
    kApplyText = 2073,
    kNewClass = 1975,
    kApplyAndSave = 3,
  };
  enum : UINT { kCmdOpen = 33561, kCmdSave = 33562, kCmdSelectAll = 33572, kCmdDeselect = 33573 };

  explicit CMetricsAssistance(CWnd* parent = nullptr);

  FONT* font = nullptr;
  int32_t preselected = -1;
  int32_t currentRow = -1;
  int32_t master = 0;  // -1: every master
  int32_t updateLock = 1;
  // The controls' values.
  int32_t left = 0, right = 0, width = 0, adjustment = 0, unit = 0, measure = 0;
  std::string label, classText;
  std::vector<METRICS_CLASS_STATE> records;

  void FillList();
  void ShowClass(int32_t row);
  void StoreCopyFlags();
  void StoreAdjustment();
  void CheckSelected();
  void StoreMetricsFlags();
  void LoadMetricsFlags();
  // Applies the ticked rows in list order, each changed member saved for
  // undo under one step; widths beyond 16 bits are clamped and counted.
  // Answers the number of clamped values.
  int32_t ApplyMetrics();
  void SortList(int32_t column);
  void NewClass();
  void ApplyClassText();
  bool ImportClassData(const std::string& path);
  bool ExportClassData(const std::string& path);
  // A box click as the user's: the third flag set clears the other one.
  void ClickCopyBox(int32_t id);

  CRearrangeListCtrl& List() { return list_; }
  CMetricsPreview& Preview() { return preview_; }
  CQVToolBar& ToolBar() { return toolBar_; }
  int32_t RowClass(int32_t row) const;
  std::string Label(int32_t cls) const;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;
  void OnItemChanged(NMHDR* header, LRESULT* result);
  void OnLeft();
  void OnRight();
  void OnWidth();
  void OnAdjustChange();
  void OnMeasure();
  void OnMasterChange();
  void OnApplyText();
  void OnNewClass();
  void OnApplyAndSave();
  void OnOpen();
  void OnSave();
  void OnSelectAll(UINT id);
  void OnUpdateOpen(CCmdUI* ui);
  void OnUpdateSave(CCmdUI* ui);
  void OnUpdateSelect(CCmdUI* ui);
  LRESULT OnListNotify(WPARAM code, LPARAM argument);
  DECLARE_MESSAGE_MAP()

 private:
  friend class CMetricsPreview;
  void SetItemText(int32_t id, const char* text);
  void MakeCurrent(int32_t row);
  int32_t TickedRows() const;
  // Reads the controls quietly: a bad adjustment expression keeps the
  // last value.
  void ReadControls();

  CRearrangeListCtrl list_;
  CMetricsPreview preview_;
  CQVToolBar toolBar_;
  CQVButton apply_, new_;
};
