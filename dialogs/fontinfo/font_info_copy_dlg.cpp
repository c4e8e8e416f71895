/*
 * Fills two lists with the other open fonts, asked for by index from the main window, and shows
 * one of them according to the direction choice: a single-choice source list for direction 0, or a
 * checkable target list for direction 1. ShowDirection swaps the lists and the label.
 * EnableControls keeps OK and the two check buttons in step with how many rows are checked. OnOK
 * stores the open-font index of the selected row and, for direction 1, the checked indexes; the
 * caller reads these after the dialog closes.
 */
#include "dialogs/fontinfo/font_info_copy_dlg.h"

#include "model/font/font.h"
#include "platform/core/messages.h"
#include "platform/core/string_table.h"
#include "platform/core/window.h"
#include "platform/host/controls.h"
#include "platform/host/ddx.h"

namespace {

// Passed as the wParam of QVFRAME_QUERY, the main window answers with the number of open fonts.
constexpr WPARAM kQueryFontCount = 7;
constexpr uint32_t kStringProblemFont = 64570;
constexpr uint32_t kStringSourceLabel = 64571;
constexpr uint32_t kStringTargetLabel = 64572;

}  // namespace

BEGIN_MESSAGE_MAP(CFICopyDlg, CDialog)
  ON_CBN_SELCHANGE(CFICopyDlg::kDirection, CFICopyDlg::OnDirection)
  ON_CLBN_CHKCHANGE(CFICopyDlg::kTargetList, CFICopyDlg::OnCheckChange)
  ON_BN_CLICKED(CFICopyDlg::kCheckAll, CFICopyDlg::OnCheckAll)
  ON_BN_CLICKED(CFICopyDlg::kUncheckAll, CFICopyDlg::OnUncheckAll)
END_MESSAGE_MAP()

CFICopyDlg::CFICopyDlg(CWnd* parent, FONT* excluded)
    : CDialog(kTemplate, parent), m_excluded(excluded), label_(GetStringText(kStringSourceLabel)) {}

void CFICopyDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_CBIndex(dx, kDirection, m_direction);
  DDX_Radio(dx, kPageOnly, m_scope);
  DDX_Text(dx, kLabel, label_);
}

BOOL CFICopyDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  auto* sources = Control<CListBox>(kSourceList);
  auto* targets = Control<CListBox>(kTargetList);
  if (targets != nullptr) targets->SetCheckStyle(true);
  HWND main = GetMainWindow();
  const int32_t count = main != nullptr ? int32_t(::SendMessage(main, QVFRAME_QUERY, kQueryFontCount, 0)) : 0;
  for (int32_t i = 0; i < count && sources != nullptr && targets != nullptr; i++) {
    const FONT* font = reinterpret_cast<FONT*>(::SendMessage(main, QVFONT_GET, WPARAM(i), 0));
    // Skipped fonts leave gaps, so a row's position and its open-font index can differ; the index
    // lives only in the item data.
    if (font == nullptr || font == m_excluded) continue;
    const char* name = font->info.font_name;
    if (name == nullptr) name = font->info.full_name;
    if (name == nullptr) name = font->info.family_name;
    // The name falls back from font name to full name to family name, then to a placeholder string
    // when all three are null.
    const std::string text = name != nullptr ? std::string(name) : std::string(GetStringText(kStringProblemFont));
    sources->SetItemData(sources->AddString(text.c_str()), uintptr_t(i));
    // The target row gets a leading space before the name, but its item data is the same open-font
    // index as the matching source row.
    targets->SetItemData(targets->AddString((" " + text).c_str()), uintptr_t(i));
  }
  if (sources != nullptr && sources->GetCount() > 0) {
    sources->SetCurSel(0);
    targets->SetCurSel(0);
  }
  ShowDirection();
  return TRUE;
}

int32_t CFICopyDlg::CheckedCount() const {
  const auto* list = Control<CListBox>(kTargetList);
  int32_t n = 0;
  for (int32_t i = 0; list != nullptr && i < list->GetCount(); i++) n += list->GetCheck(i) != 0 ? 1 : 0;
  return n;
}

void CFICopyDlg::ShowDirection() {
  label_ = GetStringText(m_direction == 1 ? kStringTargetLabel : kStringSourceLabel);
  if (CWnd* w = GetDlgItem(kSourceList)) w->ShowWindow(m_direction == 1 ? SW_HIDE : SW_SHOW);
  if (CWnd* w = GetDlgItem(kTargetList)) w->ShowWindow(m_direction == 1 ? SW_SHOW : SW_HIDE);
  EnableControls();
  UpdateData(FALSE);
}

void CFICopyDlg::EnableControls() {
  const auto* list = Control<CListBox>(kTargetList);
  const int32_t rows = list != nullptr ? list->GetCount() : 0;
  const int32_t checked = CheckedCount();
  const bool targets = m_direction == 1;
  // In direction 1, OK needs at least one checked target. In direction 0 it stays enabled even
  // with an empty source list, and OnOK then leaves m_chosen at -1.
  if (CWnd* w = GetDlgItem(IDOK)) ::EnableWindow(w->GetSafeHwnd(), !targets || checked > 0);
  if (CWnd* w = GetDlgItem(kCheckAll)) ::EnableWindow(w->GetSafeHwnd(), targets && checked < rows);
  if (CWnd* w = GetDlgItem(kUncheckAll)) ::EnableWindow(w->GetSafeHwnd(), targets && checked > 0);
}

void CFICopyDlg::OnDirection() {
  // UpdateData reads m_direction from the combo box first; if the exchange fails, the lists stay
  // as they were.
  if (!UpdateData(TRUE)) return;
  ShowDirection();
}

void CFICopyDlg::OnCheckChange() { EnableControls(); }

void CFICopyDlg::CheckAll(int32_t check) {
  // Only the target list has checks, so both check buttons act only in direction 1.
  if (m_direction != 1) return;
  auto* list = Control<CListBox>(kTargetList);
  for (int32_t i = 0; list != nullptr && i < list->GetCount(); i++) list->SetCheck(i, check);
  EnableControls();
}

void CFICopyDlg::OnCheckAll() { CheckAll(1); }
void CFICopyDlg::OnUncheckAll() { CheckAll(0); }

void CFICopyDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  const auto* list = Control<CListBox>(m_direction == 1 ? kTargetList : kSourceList);
  const int32_t row = list != nullptr ? list->GetCurSel() : -1;
  m_chosen = row >= 0 ? int32_t(list->GetItemData(row)) : -1;
  m_targets.clear();
  if (m_direction == 1) {
    for (int32_t i = 0; i < list->GetCount(); i++)
      if (list->GetCheck(i) != 0) m_targets.push_back(int32_t(list->GetItemData(i)));
    // When no row is checked, the selected row becomes the only target.
    if (m_targets.empty() && m_chosen >= 0) m_targets.push_back(m_chosen);
  }
  EndDialog(IDOK);
}
