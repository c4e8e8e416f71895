// The Paste Special layer choice.
#include "ui/paste_layers_dlg.h"

#include "platform/host/controls.h"

const PASTE_SPECIAL_ROW kPasteSpecialRows[] = {
    {" Outline", 0x1},
    {" Left sidebearing", 0x2},
    {" Right sidebearing", 0x4},
    {" Adv. width", 0x8},
    {" Left Kerning", 0x10},
    {" Right Kerning", 0x20},
    {" Mask", 0x400},
    {" Guidelines", 0x40},
    {" Sketch", 0x80},
    {" Bitmap background", 0x200},
    {" TrueType instructions", 0x2000},
    {" TrueType bitmaps", 0x100},
    {" Mark color", 0x8000},
    {" Glyph as component", 0x800},
};
// Counts the rows from the array itself, so a row added above is shown and read without other
// changes.
const int32_t kPasteSpecialRowCount = int32_t(sizeof kPasteSpecialRows / sizeof kPasteSpecialRows[0]);

uint32_t& PasteSpecialLayers() {
  // One set for the whole run, 0 until the first store; callers read and write it through the
  // returned reference.
  static uint32_t layers = 0;
  return layers;
}

CPasteSpecialDlg::CPasteSpecialDlg(CWnd* parent) : CDialog(IDD_PASTE_SPECIAL, parent) {}

BOOL CPasteSpecialDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  if (auto* list = Control<CListBox>(IDC_PASTE_SPECIAL_LIST)) {
    list->SetCheckStyle(true);
    // Without the same font the last row, Glyph as component, is left out, so the list positions
    // still match the array's first rows.
    const int32_t rows = m_sameFont ? kPasteSpecialRowCount : kPasteSpecialRowCount - 1;
    for (int32_t i = 0; i < rows; ++i) {
      const int32_t at = list->AddString(kPasteSpecialRows[i].text);
      list->SetCheck(at, (m_layers & kPasteSpecialRows[i].bit) != 0 ? 1 : 0);
    }
  }
  if (auto* b = Control<CButton>(IDC_PASTE_SPECIAL_MEASURE)) b->SetCheck((m_layers & kPasteMeasureLine) != 0);
  if (auto* b = Control<CButton>(IDC_PASTE_SPECIAL_BY_NAME)) b->SetCheck((m_layers & kPasteByName) != 0);
  return 1;
}

void CPasteSpecialDlg::OnOK() {
  // The set is rebuilt from 0, so a bit whose row is hidden is cleared: with m_sameFont false,
  // 0x800 never survives OK.
  uint32_t layers = 0;
  if (auto* list = Control<CListBox>(IDC_PASTE_SPECIAL_LIST))
    for (int32_t i = 0; i < list->GetCount() && i < kPasteSpecialRowCount; ++i)
      if (list->GetCheck(i)) layers |= kPasteSpecialRows[i].bit;
  if (auto* b = Control<CButton>(IDC_PASTE_SPECIAL_MEASURE); b != nullptr && b->GetCheck()) layers |= kPasteMeasureLine;
  if (auto* b = Control<CButton>(IDC_PASTE_SPECIAL_BY_NAME); b != nullptr && b->GetCheck()) layers |= kPasteByName;
  m_layers = layers;
  // The chosen set is in m_layers before the base OnOK ends the dialog.
  CDialog::OnOK();
}
