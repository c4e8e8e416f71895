#include "dialogs/options/pref_page.h"

#include "dialogs/fontinfo/font_info_page.h"
#include "platform/core/keyboard.h"
#include "platform/host/controls.h"
#include "platform/host/virtual_keys.h"
#include "ui/font_preview_combo.h"

namespace {
constexpr UINT kNextPage = 1949;
constexpr UINT kPreviousPage = 1950;
}  // namespace

CPref_Core::CPref_Core(UINT templateId, CWnd* parent) : CPanelDlg(templateId, parent), m_templateId(templateId) {}

BOOL CPref_Core::OnInitDialog() {
  CPanelDlg::OnInitDialog();
  OptionsToControls();
  UpdateData(FALSE);
  return TRUE;
}

void CPref_Core::OnOK() {
  if (CWnd* parent = GetParent()) parent->SendMessage(WM_COMMAND, IDOK, 0);
}

void CPref_Core::OnCancel() {
  if (CWnd* parent = GetParent()) parent->SendMessage(WM_COMMAND, IDCANCEL, 0);
}

BOOL CPref_Core::PreTranslateMessage(MSG* message) {
  // Ctrl+Tab and Ctrl+Shift+Tab inside a page move to the next and the
  // previous page.
  if (message->message == WM_KEYDOWN && message->wParam == VK_TAB && (GetKeyState(VK_CONTROL) & 0x8000)) {
    if (CWnd* parent = GetParent())
      parent->PostMessage(WM_COMMAND, (GetKeyState(VK_SHIFT) & 0x8000) ? kPreviousPage : kNextPage, 0);
    return TRUE;
  }
  return CPanelDlg::PreTranslateMessage(message);
}

CPref_Table::CPref_Table(int32_t pageId, UINT templateId, CWnd* parent)
    : CPref_Core(templateId, parent), pageId_(pageId) {}

void CPref_Table::Enable(int32_t control, bool on) {
  if (CWnd* w = GetDlgItem(control)) ::EnableWindow(w->GetSafeHwnd(), on);
}

void CPref_Table::OptionsToControls() {
  if (m_options == nullptr) return;
  for (const OPTION_BINDING* row : PageBindings(pageId_)) {
    std::string text;
    if (ReadTextOption(*m_options, row->key, &text))
      texts_[row->control] = row->kind == BindControl::Escaped ? OptionToText(*row, *m_options) : text;
    else
      values_[row->control] = OptionToControl(*row, *m_options);
  }
  AfterOptionsToMembers();
}

void CPref_Table::ControlsToOptions() {
  if (m_options == nullptr) return;
  BeforeMembersToOptions();
  for (const OPTION_BINDING* row : PageBindings(pageId_)) {
    if (row->conversion == BindConversion::Special) continue;
    if (row->kind == BindControl::Text || row->kind == BindControl::Escaped)
      TextToOption(*row, *m_options, texts_[row->control]);
    else
      ControlToOption(*row, *m_options, values_[row->control]);
  }
}

void CPref_Table::DoDataExchange(CDataExchange* dx) {
  CPref_Core::DoDataExchange(dx);
  for (const OPTION_BINDING* row : PageBindings(pageId_)) {
    if (GetDlgItem(row->control) == nullptr) continue;
    switch (row->kind) {
      case BindControl::Check: DDX_Check(dx, row->control, values_[row->control]); break;
      case BindControl::Number:
        DDX_FieldInt(dx, row->control, values_[row->control], row->lo, row->hi, row->nameId);
        break;
      case BindControl::DropList: DDX_CBIndex(dx, row->control, values_[row->control]); break;
      case BindControl::Text:
      case BindControl::Escaped: DDX_Text(dx, row->control, texts_[row->control]); break;
      case BindControl::FontList: DDX_FontPreviewCombo(dx, row->control, texts_[row->control]); break;
      case BindControl::FontChoice: break;  // the page's own
    }
  }
  if (!dx->m_bSaveAndValidate) UpdateEnabling();
}
