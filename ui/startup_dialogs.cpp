/*
 * Two dialogs shown at start. CPythonWarningDlg binds three labels, makes two of them links to
 * fixed download pages, styles the note and exchanges only the don't-show-again box. CResetUIDlg
 * exchanges the radio choice, lists the workspace names with their indexes, enables the list only
 * for the third choice and folds the choice and the selected row into m_result on OK.
 */
#include "ui/startup_dialogs.h"

#include <cstring>

#include "platform/gdi/gdi.h"
#include "platform/host/controls.h"
#include "platform/host/ddx.h"

// ---- The old scripting runtime ----

CPythonWarningDlg::CPythonWarningDlg(CWnd* parent) : CDialog(kTemplate, parent) {
  // Ties each label member to its control id, so the label's own colours and click handling apply
  // to that control.
  UseControl(1944, m_note);
  UseControl(2087, m_secondLink);
  UseControl(2086, m_firstLink);
}

CPythonWarningDlg::~CPythonWarningDlg() {
  if (noteFont_ != nullptr) {
    if (m_note.GetSafeHwnd() != nullptr) m_note.SetFaceFont(nullptr);
    DeleteObject(noteFont_);
  }
}

BOOL CPythonWarningDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  LOGFONTA underlined{};
  // Only the underline is set; every other field of the font description stays zero.
  underlined.lfUnderline = 1;
  const struct {
    CStaticEx* link;
    const char* address;
  } links[] = {{&m_firstLink, kPythonAddress}, {&m_secondLink, kActivePythonAddress}};
  for (const auto& l : links) {
    l.link->SetUrl(l.address);
    l.link->linkCursor = 1;
    // SS_NOTIFY makes the control report clicks so the link can open.
    l.link->ModifyStyle(0, SS_NOTIFY);
    l.link->SetLinkFont(&underlined);
    l.link->SetColor(RGB(0, 0, 128));
  }
  m_note.SetFontFace(-9, 400, 0, "Small Fonts");
  m_note.SetColor(RGB(128, 128, 128));
  return TRUE;
}

void CPythonWarningDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Check(dx, 1472, m_dontShowAgain);
}

// ---- Reset Workspace ----

BEGIN_MESSAGE_MAP(CResetUIDlg, CDialog)
  ON_BN_CLICKED(1473, OnChoice)
  ON_BN_CLICKED(1474, OnChoice)
  ON_BN_CLICKED(1475, OnChoice)
END_MESSAGE_MAP()

CResetUIDlg::CResetUIDlg(CWnd* parent) : CDialog(kTemplate, parent) {}

std::string CResetUIDlg::ListedName(const std::string& file) {
  // Cuts at the last dot: "a.b.wsp" gives "a.b"; a name without a dot is listed whole.
  const size_t dot = file.rfind('.');
  return dot == std::string::npos ? file : file.substr(0, dot);
}

BOOL CResetUIDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  if (CWnd* list = GetDlgItem(1722)) ::EnableWindow(list->GetSafeHwnd(), m_choice == 2);
  if (auto* list = Control<CListBox>(1722); list != nullptr && m_workspaces != nullptr)
    for (size_t i = 0; i < m_workspaces->size(); i++) {
      // The list may place a row away from position i, so each row stores its index into
      // m_workspaces.
      const int32_t row = list->AddString(ListedName((*m_workspaces)[i]).c_str());
      list->SetItemData(row, uintptr_t(i));
    }
  m_result = 0;
  return TRUE;
}

void CResetUIDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Radio(dx, 1473, m_choice);
}

void CResetUIDlg::OnChoice() {
  UpdateData(TRUE);
  if (CWnd* list = GetDlgItem(1722)) ::EnableWindow(list->GetSafeHwnd(), m_choice == 2);
}

void CResetUIDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  m_result = m_choice;
  if (m_choice == 2) {
    auto* list = Control<CListBox>(1722);
    const int32_t row = list != nullptr ? list->GetCurSel() : -1;
    // A workspace row maps to 2 + its stored index, so index 1 gives 3. No selection, or no list,
    // falls back to 0.
    m_result = row >= 0 ? 2 + int32_t(list->GetItemData(row)) : 0;
  }
  CDialog::OnOK();
}
