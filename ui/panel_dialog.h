// The base of every dialog that lives inside another window: the pages of
// the Options, Font Info and Printing dialogs and the content dialogs of
// panels. A page is a child dialog made from its template when its host
// first shows it; Enter and Escape typed inside it neither validate nor
// close it; its controls take their tooltips from the string table (the
// part after the first line feed of the entry under the control's id); no
// command-update pass runs over its controls.
#pragma once
#include <cstdint>
#include <string>

#include "platform/host/dialog.h"
#include "ui/qv_toolbar.h"

class CPanelDlg : public CDialog {
 public:
  CPanelDlg(UINT templateId, CWnd* parent);
  ~CPanelDlg() override;

  // Made only by pages that show a local toolbar.
  CQVToolBar m_toolBar;
  // 1 once OnInitDialog has run; size and change handlers do nothing
  // before (their messages may come before the controls exist).
  int32_t m_initialized = 0;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void OnToolTipText(NMHDR* header, LRESULT* result);
  LRESULT OnIdleUpdateCmdUI(WPARAM, LPARAM);

  DECLARE_MESSAGE_MAP()
};

// The tooltip of a control id: the text after the first line feed of its
// string-table entry, at most 79 characters; empty for id 0, an id without
// an entry and an entry without a line feed.
std::string PanelToolTip(uint32_t id);
// The same for an entry's text.
std::string ToolTipOfEntry(const std::string& entry);
