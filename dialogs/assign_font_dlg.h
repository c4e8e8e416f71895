// Assign Mask and Assign Master: choose an open font and a position in its
// design space (the design position rows over its preview), whose blended
// glyphs become the masks of the current font's glyphs, or one master of
// them. The dialogs only deliver the choices; the commands do the work.
#pragma once

#include <cstdint>
#include <memory>

#include "dialogs/design_rows.h"
#include "model/geometry/weights.h"
#include "platform/host/dialog.h"

class CFontPreview;
class FONT;

// What the two dialogs share: the list of open fonts, the rows and the
// preview of the chosen one.
class CAssignFontDlg : public CDialog {
 public:
  enum : int32_t { kSelected = 1325, kFonts = 1326, kPreview = 1329 };
  static constexpr WPARAM kQueryFontCount = 7;

  CAssignFontDlg(UINT templateId, CWnd* parent);
  ~CAssignFontDlg() override;

  void SetFont(FONT* font) { font_ = font; }

  int32_t chosenFont = -1;  // the open-font index of the chosen entry
  WEIGHTVECTOR designVector;  // the preview's, after OK
  CDesignRows& Rows() { return rows_; }
  CFontPreview* Preview() { return preview_.get(); }
  const FONT* ChosenFont() const { return chosen_; }

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnFontSelected();
  void OnHScroll(UINT code, UINT pos, CWnd* bar);
  void OnFieldChanged(UINT id);
  LRESULT OnCtlColorEdit(WPARAM dc, LPARAM edit);
  DECLARE_MESSAGE_MAP()

  // The rows of a chosen font shown anew start enabled when this answers true.
  virtual bool RowsEnabled() const { return true; }
  // After a font is chosen.
  virtual void FontChosen() {}
  // The dialog's own fields, read on OK; false keeps it open.
  virtual bool ReadOwnFields() { return true; }

  FONT* font_ = nullptr;
  const FONT* chosen_ = nullptr;

 private:
  void Choose(int32_t entry);
  std::unique_ptr<CFontPreview> preview_;
  CDesignRows rows_;
  bool filling_ = false;
};

class CAssignMaskDlg : public CAssignFontDlg {
 public:
  static constexpr UINT kTemplate = 522;
  enum : int32_t { kAllMasters = 2127, kCreateNew = 1570, kSelectedOnly = 1571 };
  explicit CAssignMaskDlg(CWnd* parent = nullptr) : CAssignFontDlg(kTemplate, parent) {}

  int32_t fromFontWindow = 0;  // set by the opener
  // The run's check boxes, kept between uses (unchecked at start).
  static int32_t assignAllMasters, createNewGlyphs, selectedOnly;
  // Whether "Assign all masters" may be checked for the chosen font.
  bool AllMastersAvailable() const;

 protected:
  BOOL OnInitDialog() override;
  void OnAllMastersClicked();
  void OnCreateNewClicked();
  bool RowsEnabled() const override;
  void FontChosen() override;
  bool ReadOwnFields() override;
  DECLARE_MESSAGE_MAP()

 private:
  void EnableSelectedOnly();
};

class CAssignMasterDlg : public CAssignFontDlg {
 public:
  static constexpr UINT kTemplate = 27382;
  enum : int32_t { kMaster = 1630, kNoInsert = 2095, kNoInterpolate = 2096 };
  explicit CAssignMasterDlg(CWnd* parent = nullptr) : CAssignFontDlg(kTemplate, parent) {}

  int32_t master = 0;
  // The run's check boxes, kept between uses.
  static int32_t noInsertPoints, noInterpolateCompatible;

 protected:
  BOOL OnInitDialog() override;
  bool ReadOwnFields() override;
};
