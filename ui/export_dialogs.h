// The small modal dialogs of font generation: the open-contours warning,
// the choice of the custom tables written, the units-per-em warning and the
// signing password. The opener builds one with the main window as parent,
// sets its members, runs it and reads the members back.
//
// The open-contours choice, its highlight switch and the silencing of the
// units-per-em warning last for the run of the program and are never
// written to the profile; neither is the password, which lives only in the
// dialog and in what the opener hands it to.
#pragma once
#include <cstdint>
#include <string>

#include "platform/host/dialog.h"
#include "platform/host/list_view.h"

class FONT;

constexpr UINT IDD_OPEN_CONTOURS = 27372;
constexpr UINT IDD_CUSTOM_TABLES = 27367;
constexpr UINT IDD_UPM_WARNING = 27355;
constexpr UINT IDD_PASSWORD = 27426;

constexpr int32_t IDC_OPEN_ALL = 2083;
constexpr int32_t IDC_OPEN_CLOSED_ONLY = 2084;
constexpr int32_t IDC_OPEN_HIGHLIGHT = 4;
constexpr int32_t IDC_TABLES_LIST = 1936;
constexpr int32_t IDC_TABLES_NONE = 2067;
constexpr int32_t IDC_UPM_DROP_KEEP = 1759;
constexpr int32_t IDC_UPM_SILENCE = 1760;
constexpr int32_t IDC_PASSWORD_TEXT = 2152;
constexpr int32_t IDC_PASSWORD_KEY = 2044;

// What the dialogs keep for the rest of the run.
struct EXPORT_DIALOG_SETTINGS {
  int32_t openChoice = 1;     // 0 export all contours, 1 only the closed ones
  int32_t openHighlight = 1;  // mark the glyphs with open contours
  int32_t upmSilenced = 0;    // the units-per-em warning is not shown again
  int32_t unicodeSilenced = 0;  // the few-Unicode-values question is not asked again
  int32_t otfUpmSilenced = 0;   // the OpenType units-per-em question is not asked again
};
EXPORT_DIALOG_SETTINGS& ExportDialogSettings();

class COpenContoursWarning : public CDialog {
 public:
  explicit COpenContoursWarning(CWnd* parent = nullptr);
  int32_t m_choice = 1;
  int32_t m_highlight = 1;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
};

// Runs the open-contours warning with the run's settings and keeps what
// was chosen: 0x1000 for Cancel, else 1, plus 2 for "Export only closed
// contours", plus 4 when the glyphs are to be marked.
int32_t RunOpenContoursWarning(CWnd* parent);

// The font's stored tables other than GDEF, GPOS, GSUB, DSIG and EULA, one
// checked row each. Continue leaves out (skip 1) every unchecked row, or
// every row with "Do not export any unknown tables"; Escape writes them all.
class CTTCustomTablesDlg : public CDialog {
 public:
  CTTCustomTablesDlg(FONT* font, CWnd* parent = nullptr);
  FONT* m_font;
  int32_t m_noneExported = 0;
  CListCtrl m_list;

  // True when the font has a table the dialog would list.
  static bool HasListedTables(const FONT& font);

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void DoDataExchange(CDataExchange* dx) override;
};

class CUPMWarning : public CDialog {
 public:
  explicit CUPMWarning(CWnd* parent = nullptr);
  int32_t m_dropKeep = 0;
  int32_t m_silence = 0;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
};

class CPasswordDlg : public CDialog {
 public:
  explicit CPasswordDlg(CWnd* parent = nullptr);
  std::string m_password;  // at most 254 characters after OK
  std::string m_keyPath;   // shown only

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;
};

// Asks for the private key's password (the key file of the option
// DSIG_KeyPath is shown). True with the password on OK; false on Cancel.
bool AskSigningPassword(CWnd* parent, std::string* password);
