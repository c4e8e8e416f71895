// Mask to Master and Expand Master (one dialog on two templates: which
// master, over a preview of that master alone) and Rearrange Masters (the
// masters as rows the user drags into a new order). The font window's and
// the main frame's commands do the work.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/host/dialog.h"
#include "views/font/rearrange_list.h"

class CFontPreview;
class FONT;

class CMaskMasterDlg : public CDialog {
 public:
  static constexpr UINT kMaskToMaster = 27272;
  static constexpr UINT kExpandMaster = 27373;
  enum : int32_t { kMaster = 1630, kPreview = 2085, kNoInsert = 2095 };

  // A template id below 0 means Mask to Master.
  explicit CMaskMasterDlg(int32_t templateId, CWnd* parent = nullptr);
  ~CMaskMasterDlg() override;
  void SetFont(FONT* font) { font_ = font; }

  int32_t master = 0;  // the chosen master
  // The run's "insert no points" choice, kept between uses.
  static int32_t noInsertPoints;
  CFontPreview* Preview() { return preview_.get(); }

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnMasterChange();
  DECLARE_MESSAGE_MAP()

 private:
  FONT* font_ = nullptr;
  std::unique_ptr<CFontPreview> preview_;
};

// The row layout of a master: the row height for the screen's vertical
// resolution, and the vertical scale that fits the band from FitDescender
// to FitAscender (thousandths of the em) into the row above its name line.
// A band or units per em of 0 gives scale 0 (nothing drawn).
struct MASTER_ROW_LAYOUT {
  static int32_t RowHeight(int32_t dpiY) { return int32_t(int64_t(50) * dpiY / 96); }
  static double Scale(int32_t rowHeight, int32_t nameLine, int32_t upm, int32_t fitAscender, int32_t fitDescender);
};

// The master rows, each the master's name with its index as item data.
class CMasterListCtrl : public CRearrangeListCtrl {
 public:
  FONT* font = nullptr;
};

class CRearrangeMastersDlg : public CDialog {
 public:
  static constexpr UINT kTemplate = 27456;
  enum : int32_t { kList = 1936 };
  explicit CRearrangeMastersDlg(CWnd* parent = nullptr);
  void SetFont(FONT* font) { font_ = font; }

  int32_t order[16] = {0};  // after OK: entry i is the old index of the master now at i
  int32_t OrderCount() const { return count_; }
  bool Reordered() const;
  CMasterListCtrl& List() { return list_; }

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;

 private:
  FONT* font_ = nullptr;
  CMasterListCtrl list_;
  int32_t count_ = 0;
};
