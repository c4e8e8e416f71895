// The question dialogs: a message, an optional question line and up to
// three buttons (OK, Cancel, Yes-for-all), with two option check boxes
// (CMsgDlg) or a file choice (CFileMsgDlg). The caller picks the template,
// sets the members, runs DoModal and reads the result and the members.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/host/dialog.h"
#include "ui/qv_buttons.h"

// Controls shared by the question templates.
constexpr int32_t IDC_MSG_ICON = 2001;  // shows the icon resource of the same number
constexpr int32_t IDC_MSG_TEXT = 1482;
constexpr int32_t IDC_MSG_QUESTION = 1526;
constexpr int32_t IDC_MSG_OPTION1 = 1759;
constexpr int32_t IDC_MSG_OPTION2 = 1760;
constexpr int32_t IDC_MSG_FILE = 2044;
constexpr int32_t IDC_MSG_BROWSE = 2043;
constexpr int32_t IDC_MSG_DEFAULT_TABLE = 1473;
constexpr int32_t IDC_MSG_CUSTOM_TABLE = 1474;

// The templates: no option, one, two, a two-line question, a taller
// message; the file choice without and with the two radio buttons.
constexpr UINT IDD_MSG_PLAIN = 555;
constexpr UINT IDD_MSG_ONE_OPTION = 27298;
constexpr UINT IDD_MSG_TALL_QUESTION = 27361;
constexpr UINT IDD_MSG_TWO_OPTIONS = 27374;
constexpr UINT IDD_MSG_TALL_TEXT = 27478;
constexpr UINT IDD_FILE_MSG = 27364;
constexpr UINT IDD_FILE_MSG_TABLE = 27476;

// Answers IDOK, IDCANCEL (Cancel or Escape) or IDYES (Yes-for-all). Every
// way of closing reads the controls back first, so m_option1 and m_option2
// hold the user's choices even after Cancel.
class CMsgDlg : public CDialog {
 public:
  explicit CMsgDlg(CWnd* parent = nullptr, UINT templateId = IDD_MSG_PLAIN);
  ~CMsgDlg() override;

  int32_t m_showYesAll = 0;
  int32_t m_showOk = 1;
  int32_t m_showCancel = 1;
  std::string m_okText;      // empty hides OK
  std::string m_yesAllText;
  std::string m_cancelText;  // empty hides Cancel
  std::string m_option1Text;
  std::string m_option2Text;
  std::string m_text;
  std::string m_question;    // empty hides the question line and shortens the dialog
  int32_t m_option1 = 0;
  int32_t m_option2 = 0;
  // The dialog's font in bold, made for the question line.
  HFONT m_boldFont = nullptr;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnYesAll();

  DECLARE_MESSAGE_MAP()
};

// Asks for an auxiliary file: a sorted combo of the files proposed or
// browsed to earlier in this run, a Browse button and, in one template, a
// choice between the default table and a custom one. IDOK with m_path and
// m_selection filled, or IDCANCEL.
class CFileMsgDlg : public CDialog {
 public:
  explicit CFileMsgDlg(CWnd* parent = nullptr, UINT templateId = IDD_FILE_MSG);

  int32_t m_showOk = 1;
  int32_t m_showCancel = 1;
  std::string m_okText;
  std::string m_cancelText;
  std::string m_filter;      // of the file dialog Browse opens
  std::string m_defaultExt;
  std::string m_path;
  std::string m_folderKey;   // last-folder key of Browse (empty: none)
  std::string m_firstEntry = "!";  // shown first in the combo; "!" for none
  int32_t m_selection = 0;
  std::string m_text;
  std::string m_question;
  CQVButton m_browse;

  // Shared by every instance for the life of the process.
  static std::vector<std::string>& History();
  static int32_t& RadioChoice();

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnBrowse();
  void OnRadio();
  void EnableChoice();

  DECLARE_MESSAGE_MAP()
};
