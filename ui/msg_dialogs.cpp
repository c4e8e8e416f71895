/*
 * Builds the two question dialogs on the host dialog class. Both use SetUpAnswerButtons, which
 * hides OK or Cancel when its text is empty and loads the warning icon. CMsgDlg exchanges its
 * message, its question and whichever option checks the chosen template has, makes a bold font for
 * the question line and shrinks the layout when there is no question. CFileMsgDlg fills its combo
 * from a process-wide history and an optional first entry, lets Browse replace the path through a
 * file dialog that remembers its folder under m_folderKey, and at OK adds the path to the history
 * and records the combo's row.
 */
#include "ui/msg_dialogs.h"

#include <algorithm>

#include "platform/host/common_dialogs.h"
#include "platform/host/controls.h"
#include "platform/host/ddx.h"
#include "platform/host/dialog_layout.h"
#include "platform/host/resources.h"
#include "ui/last_folders.h"
#include "ui/res_string.h"

namespace {

constexpr uint32_t kOkText = 56006;
constexpr uint32_t kYesAllText = 56188;
constexpr uint32_t kAllFilesFilter = 56189;
constexpr uint32_t kBrowseTip = 56279;
constexpr uint32_t kCancelText = 56780;
constexpr uint32_t kWarningIcon = 2001;
constexpr uint32_t kBrowseBitmap = 481;

// A missing control is skipped, so these helpers work with every template.
void ShowControl(CWnd* dialog, int32_t id, bool show) {
  if (CWnd* control = dialog->GetDlgItem(id)) control->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void SetControlText(CWnd* dialog, int32_t id, const std::string& text) {
  if (CWnd* control = dialog->GetDlgItem(id)) control->SetWindowText(text.c_str());
}

void ShowWarningIcon(CWnd* dialog) {
  if (CWnd* icon = dialog->GetDlgItem(IDC_MSG_ICON))
    icon->SendMessage(STM_SETICON, reinterpret_cast<WPARAM>(LoadIcon(kWarningIcon)), 0);
}

// OK and Cancel with their texts (an empty text hides its button, and
// the flag says so), and the warning sign: what both question dialogs
// show alike.
void SetUpAnswerButtons(CWnd* dialog, const std::string& okText, const std::string& cancelText, int32_t& showOk,
                        int32_t& showCancel) {
  // An empty text overrides the caller's show flag, and because the flags are references the
  // member reads 0 after DoModal.
  if (okText.empty()) showOk = 0;
  if (cancelText.empty()) showCancel = 0;
  ShowControl(dialog, IDOK, showOk != 0);
  ShowControl(dialog, IDCANCEL, showCancel != 0);
  SetControlText(dialog, IDOK, okText);
  SetControlText(dialog, IDCANCEL, cancelText);
  ShowWarningIcon(dialog);
}

}  // namespace

// Question dialog -----------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CMsgDlg, CDialog)
  ON_BN_CLICKED(IDYES, OnYesAll)
END_MESSAGE_MAP()

CMsgDlg::CMsgDlg(CWnd* parent, UINT templateId)
    : CDialog(templateId, parent),
      m_okText(GetResString(kOkText)),
      m_yesAllText(GetResString(kYesAllText)),
      m_cancelText(GetResString(kCancelText)) {}

// The font is made once in OnInitDialog and belongs to the dialog until here.
CMsgDlg::~CMsgDlg() {
  if (m_boldFont) DeleteObject(m_boldFont);
}

void CMsgDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Text(dx, IDC_MSG_TEXT, m_text);
  DDX_Text(dx, IDC_MSG_QUESTION, m_question);
  // Not every template has the options.
  if (GetDlgItem(IDC_MSG_OPTION1)) DDX_Check(dx, IDC_MSG_OPTION1, m_option1);
  if (GetDlgItem(IDC_MSG_OPTION2)) DDX_Check(dx, IDC_MSG_OPTION2, m_option2);
}

BOOL CMsgDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // Only a value of exactly 1 shows and enables Yes-for-all; any other value hides it.
  if (CWnd* yesAll = GetDlgItem(IDYES)) {
    yesAll->ShowWindow(m_showYesAll == 1 ? SW_SHOW : SW_HIDE);
    ::EnableWindow(yesAll->GetSafeHwnd(), m_showYesAll == 1);
  }
  SetUpAnswerButtons(this, m_okText, m_cancelText, m_showOk, m_showCancel);
  // The dialog's own font with the weight bold: a font naming no face and
  // no height keeps the dialog's.
  if (!m_boldFont) {
    LOGFONTW bold;
    bold.lfWeight = 700;
    m_boldFont = CreateFontIndirectW(&bold);
  }
  if (auto* question = Control<CHostControl>(IDC_MSG_QUESTION)) question->SetFaceFont(m_boldFont);
  SetControlText(this, IDYES, m_yesAllText);
  SetControlText(this, IDC_MSG_OPTION1, m_option1Text);
  SetControlText(this, IDC_MSG_OPTION2, m_option2Text);
  if (m_question.empty()) {
    // Without the question line the buttons move up under the message and
    // the dialog becomes shorter by the line's place.
    ShowControl(this, IDC_MSG_QUESTION, false);
    FitDialogToLayout(GetSafeHwnd());
  }
  return 1;
}

void CMsgDlg::OnYesAll() {
  // EndDialog with IDYES makes DoModal return IDYES; the UpdateData call before it reads the
  // options back first.
  UpdateData(TRUE);
  EndDialog(IDYES);
}

void CMsgDlg::OnOK() { CDialog::OnOK(); }

void CMsgDlg::OnCancel() {
  // The explicit UpdateData(TRUE) reads the options back before the dialog closes with IDCANCEL.
  UpdateData(TRUE);
  EndDialog(IDCANCEL);
}

// File question ---------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CFileMsgDlg, CDialog)
  ON_BN_CLICKED(IDC_MSG_BROWSE, OnBrowse)
  ON_BN_CLICKED(IDC_MSG_DEFAULT_TABLE, OnRadio)
  ON_BN_CLICKED(IDC_MSG_CUSTOM_TABLE, OnRadio)
END_MESSAGE_MAP()

std::vector<std::string>& CFileMsgDlg::History() {
  // A function-local static: one list for every instance, created on first use; the shown code
  // only ever appends to it.
  static std::vector<std::string> history;
  return history;
}

int32_t& CFileMsgDlg::RadioChoice() {
  // Starts at 1, the second radio button (the custom table); DDX_Radio binds this shared value, so
  // the last choice carries over to the next dialog.
  static int32_t choice = 1;
  return choice;
}

CFileMsgDlg::CFileMsgDlg(CWnd* parent, UINT templateId)
    : CDialog(templateId, parent),
      m_okText(GetResString(kOkText)),
      m_cancelText(GetResString(kCancelText)),
      m_filter(GetResString(kAllFilesFilter)) {
  UseControl(IDC_MSG_BROWSE, m_browse);
}

void CFileMsgDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Text(dx, IDC_MSG_TEXT, m_text);
  DDX_Text(dx, IDC_MSG_QUESTION, m_question);
  DDX_CBString(dx, IDC_MSG_FILE, m_path);
  if (GetDlgItem(IDC_MSG_DEFAULT_TABLE)) DDX_Radio(dx, IDC_MSG_DEFAULT_TABLE, RadioChoice());
}

BOOL CFileMsgDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SetUpAnswerButtons(this, m_okText, m_cancelText, m_showOk, m_showCancel);
  m_browse.SetImage(kBrowseBitmap);
  m_browse.SetTooltipId(kBrowseTip);
  auto* combo = Control<CComboBox>(IDC_MSG_FILE);
  if (combo) {
    // The "!" sentinel means no first entry; any other text, even an empty one, is added.
    if (m_firstEntry != "!") combo->AddString(m_firstEntry.c_str());
    for (const std::string& entry : History()) combo->AddString(entry.c_str());
  }
  // UpdateData(FALSE) writes m_path into the combo first; when the history has entries, row 0 then
  // replaces it, so a caller's m_path shows only while the history is empty.
  UpdateData(FALSE);
  if (combo && !History().empty()) {
    combo->GetLBText(0, &m_path);
    combo->SetCurSel(0);
    combo->SetWindowText(m_path.c_str());
  }
  EnableChoice();
  return 1;
}

void CFileMsgDlg::EnableChoice() {
  // Templates without the radio buttons still read the shared value, which starts at 1, so there
  // the combo and Browse stay enabled.
  bool custom = RadioChoice() == 1;
  for (int32_t id : {IDC_MSG_FILE, IDC_MSG_BROWSE})
    if (CWnd* control = GetDlgItem(id)) ::EnableWindow(control->GetSafeHwnd(), custom);
}

void CFileMsgDlg::OnRadio() {
  // Reads the clicked radio into RadioChoice() before the controls are enabled to match.
  UpdateData(TRUE);
  EnableChoice();
}

void CFileMsgDlg::OnBrowse() {
  CFileDialog dialog(1, m_defaultExt.empty() ? nullptr : m_defaultExt.c_str(), nullptr,
                     OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | OFN_ENABLESIZING, m_filter.c_str(), this);
  if (!m_folderKey.empty()) dialog.m_ofn.lpstrInitialDir = GetLastFolder(m_folderKey);
  if (dialog.DoModal() != IDOK) return;
  // The folder is remembered only after OK in the file dialog; a cancelled browse leaves the
  // remembered folder and m_path as they were.
  if (!m_folderKey.empty()) SetLastFolder(dialog.GetPathName(), m_folderKey);
  m_path = dialog.GetPathName();
  // DDX_CBString puts the chosen path into the combo's text.
  UpdateData(FALSE);
}

void CFileMsgDlg::OnOK() {
  // m_path is still the proposed or browsed file: only those join the
  // history, never a path typed into the combo.
  std::vector<std::string>& history = History();
  // Paths are compared exactly, so two spellings differing only in case become two entries.
  if (!m_path.empty() && std::find(history.begin(), history.end(), m_path) == history.end())
    history.push_back(m_path);
  auto* combo = Control<CComboBox>(IDC_MSG_FILE);
  // -1 without a combo; otherwise the combo's current row, which is -1 when no row is selected.
  m_selection = combo ? combo->GetCurSel() : -1;
  CDialog::OnOK();
}
