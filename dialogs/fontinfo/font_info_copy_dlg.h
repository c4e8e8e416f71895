// The Copy Font Info dialog: which way to copy (from one other open font
// into the Font Info dialog's font, or from that font into other open
// fonts), which fonts, and whether only the current page or all font
// information. The Font Info dialog carries out the copy.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/dialog.h"

class FONT;

class CFICopyDlg : public CDialog {
 public:
  static constexpr UINT kTemplate = 27354;
  enum : int32_t {
    kDirection = 2215,
    kLabel = 2214,
    kSourceList = 1792,
    kTargetList = 1936,
    kCheckAll = 1989,
    kUncheckAll = 2140,
    kPageOnly = 1967,
    kAllData = 1968,
  };

  // The excluded font (the Font Info dialog's) is not listed.
  CFICopyDlg(CWnd* parent, FONT* excluded);

  FONT* m_excluded;  // not owned
  // 0: from the chosen font into the current one; 1: from the current font
  // into the checked ones.
  int32_t m_direction = 0;
  // 0: only the current page; 1: all font information.
  int32_t m_scope = 0;
  // The open-font index of the selected row, -1 when none.
  int32_t m_chosen = -1;
  // Direction 1: the indexes of the checked rows in list order (the chosen
  // font when none is checked).
  std::vector<int32_t> m_targets;

  // The checked rows of the target list.
  int32_t CheckedCount() const;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;
  void OnDirection();
  void OnCheckChange();
  void OnCheckAll();
  void OnUncheckAll();
  DECLARE_MESSAGE_MAP()

 private:
  void ShowDirection();
  void EnableControls();
  void CheckAll(int32_t check);
  std::string label_;
};
