// The warning before glyphs replace the glyphs of cells.
#include "ui/symbols_in_font_dlg.h"

#include "platform/host/controls.h"

// A function-local static: one flag for the whole program, false until the dialog first changes
// it.
bool& KeepReplacedGlyphs() {
  static bool keep = false;
  return keep;
}

CSymbolsInFontDlg::CSymbolsInFontDlg(CWnd* parent) : CDialog(IDD_SYMBOLS_IN_FONT, parent) {}

BOOL CSymbolsInFontDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  if (CWnd* text = GetDlgItem(IDC_SYMBOLS_TEXT)) text->SetWindowText(m_text.c_str());
  if (auto* list = Control<CListBox>(IDC_SYMBOLS_LIST))
    for (const std::string& name : m_names) list->AddString(name.c_str());
  // The check box starts from the remembered setting.
  if (auto* keep = Control<CButton>(IDC_SYMBOLS_KEEP)) keep->SetCheck(KeepReplacedGlyphs() ? 1 : 0);
  return 1;
}

void CSymbolsInFontDlg::OnOK() {
  // The setting is stored only on OK; Cancel leaves it as it was.
  if (auto* keep = Control<CButton>(IDC_SYMBOLS_KEEP)) KeepReplacedGlyphs() = keep->GetCheck() != 0;
  CDialog::OnOK();
}
