// The Font Info page of a multiple-master font's default design vector,
// axis by axis over a live sample, and the Primary Instances window it
// hosts, which lists, adds, renames, deletes and previews the font's named
// instances.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "dialogs/fontinfo/font_info_page.h"
#include "platform/host/dialog.h"

class CFontPreview;
class CTTO_Vector;

// The Primary Instances window: a modeless window of the page, hidden
// until asked for. Its edits act on the font at once (the dialog's Cancel
// restores them).
class CInstancesDlg : public CDialog {
 public:
  static constexpr UINT kTemplate = 328;
  enum : int32_t { kList = 1563, kRename = 1568, kAdd = 1564, kDelete = 1565, kDeleteAll = 1566, kPreview = 1567 };
  CInstancesDlg(CTTO_Vector* owner);

  FONT* m_font = nullptr;  // not owned
  double m_position[4] = {0, 0, 0, 0};
  int32_t m_selected = -1;

  void Refill();
  void UpdateButtons();
  // The row text: the name, or one made from the position.
  std::string RowText(int32_t index) const;

 protected:
  BOOL OnInitDialog() override;
  void OnCancel() override;
  void OnItemChanged(NMHDR* header, LRESULT* result);
  void OnEndLabelEdit(NMHDR* header, LRESULT* result);
  void OnRename();
  void OnAdd();
  void OnDelete();
  void OnDeleteAll();
  void OnPreview();
  DECLARE_MESSAGE_MAP()

 private:
  CPictureButtons pictures_;
  void Select(int32_t row);
  CTTO_Vector* owner_;
  bool filling_ = false;
};

class CTTO_Vector : public CTTO_Core {
 public:
  static constexpr UINT kTemplate = 27343;
  static constexpr int32_t kAxisNames[4] = {1337, 1338, 1339, 1340};
  static constexpr int32_t kAxisBars[4] = {1327, 1330, 1332, 1334};
  static constexpr int32_t kAxisValues[4] = {1328, 1331, 1333, 1335};
  enum : int32_t { kSample = 1329, kFromAxisPanel = 1592, kInstances = 1565 };
  // The sub-code of QVFRAME_SETSTATE the instances window sends with an
  // instance number.
  static constexpr WPARAM kShowInstance = 101;

  explicit CTTO_Vector(CWnd* parent);
  ~CTTO_Vector() override;

  int32_t m_values[4] = {0, 0, 0, 0};
  int32_t m_rows = 0;

  void FontToControls() override;
  void ControlsToFont() override;
  int32_t CopyFromFont(FONT* other, int32_t refresh) override;
  void OnPageHidden() override;
  // Shows a design position: values, bars, the instances window's position
  // and the sample.
  void ApplyPosition(const double position[4]);
  void ShowInstance(int32_t index);
  CInstancesDlg& Instances() { return *instances_; }

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnHScroll(UINT code, UINT pos, CWnd* bar);
  void OnValueEdited();
  void OnFromAxisPanel();
  void OnShowInstances();
  LRESULT OnSetState(WPARAM wparam, LPARAM lparam);
  DECLARE_MESSAGE_MAP()

 private:
  void LayOutRows();
  void PositionChanged();
  std::unique_ptr<CFontPreview> sample_;
  std::unique_ptr<CInstancesDlg> instances_;
  bool filling_ = false;
};
