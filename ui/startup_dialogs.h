// The dialogs the main window may show while it starts: the warning that
// the only scripting runtime found is too old (with links to where a newer
// one is had), and Reset Workspace, offered when Ctrl is held at start.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/dialog.h"
#include "ui/static_ex.h"

class CPythonWarningDlg : public CDialog {
 public:
  static constexpr UINT kTemplate = 27375;
  // The two download pages: fixed web addresses, never taken from outside.
  static constexpr const char* kPythonAddress = "https://www.python.org/downloads/";
  static constexpr const char* kActivePythonAddress = "https://www.activestate.com/products/python/";

  explicit CPythonWarningDlg(CWnd* parent = nullptr);
  ~CPythonWarningDlg() override;

  CStaticEx m_note, m_secondLink, m_firstLink;
  int32_t m_dontShowAgain = 0;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;

 private:
  HFONT noteFont_ = nullptr;
};

class CResetUIDlg : public CDialog {
 public:
  static constexpr UINT kTemplate = 27464;
  explicit CResetUIDlg(CWnd* parent = nullptr);

  // Set by the caller: the workspace files offered (not owned).
  const std::vector<std::string>* m_workspaces = nullptr;
  // After OK: 0 windows and panels only, 1 also the customisation to its
  // defaults, 2 + i also workspace i of m_workspaces.
  int32_t m_result = 0;
  int32_t m_choice = 0;  // the radio buttons 1473, 1474, 1475

  // A workspace file's name as listed: cut at its last '.'.
  static std::string ListedName(const std::string& file);

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnChoice();
  DECLARE_MESSAGE_MAP()
};
