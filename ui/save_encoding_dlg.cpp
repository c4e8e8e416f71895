// The save dialog of Save Encoding.
#include "ui/save_encoding_dlg.h"

#include "platform/host/controls.h"

CSaveEncodingDialog::CSaveEncodingDialog(const char* fileName, const char* filter, CWnd* parent)
    : CFileDialog(FALSE, "enc", fileName, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, filter, parent) {
  // Without this flag the dialog would not use lpTemplateName, and the name field's child area
  // would not appear.
  m_ofn.Flags |= OFN_ENABLETEMPLATE;
  m_ofn.lpTemplateName = IDD_SAVE_ENCODING_AREA;
}

void CSaveEncodingDialog::OnInitDone() {
  if (CWnd* edit = GetDlgItem(IDC_ENCODING_NAME)) edit->SetWindowText(m_name.c_str());
}

void CSaveEncodingDialog::OnNameChange() {
  // m_name follows every edit, so after OK it holds the typed name.
  if (CWnd* edit = GetDlgItem(IDC_ENCODING_NAME)) m_name = edit->GetWindowText();
}

BEGIN_MESSAGE_MAP(CSaveEncodingDialog, CFileDialog)
  ON_EN_CHANGE(IDC_ENCODING_NAME, OnNameChange)
END_MESSAGE_MAP()
