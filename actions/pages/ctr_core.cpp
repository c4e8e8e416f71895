// The page base: commits and drops told to the host.
#include "actions/pages/ctr_core.h"

#include "actions/core/action_base.h"
#include "platform/core/messages.h"
#include "platform/core/window.h"
#include "platform/host/controls.h"
#include "platform/host/virtual_keys.h"

// Fails without a live owner window or when the dialog cannot be created. Otherwise the page is
// placed over the owner's placeholder control. UpdateData(0) then pushes the members into the
// controls before the window is shown, so the page first appears with the stored values.
bool CTR_Core::OpenOver(CWnd* owner) {
  if (owner == nullptr || owner->GetSafeHwnd() == nullptr) return false;
  if (!Create(GetTemplateId(), owner)) return false;
  PlaceOver(kActionPagePlaceholder);
  UpdateData(0);
  ShowWindow(SW_SHOWNORMAL);
  ::EnableWindow(GetSafeHwnd(), true);
  return true;
}

// SendMessage is synchronous, so the host has handled the commit or drop before this returns. A
// page with no parent tells no one.
void CTR_Core::Notify(WPARAM subCode) {
  if (CWnd* parent = GetParent()) ::SendMessage(parent->GetSafeHwnd(), QVFRAME_NOTIFY, subCode, 0);
}

// An id with no control is ignored, so a page may disable ids that its template lacks.
void CTR_Core::Enable(int32_t id, bool enable) {
  if (CWnd* control = GetDlgItem(id)) ::EnableWindow(control->GetSafeHwnd(), enable);
}

BOOL CTR_Core::OnCommand(WPARAM wparam, LPARAM lparam) {
  const int32_t code = HIWORD(wparam);
  // An lparam of zero means a menu or accelerator command, not a control. Code 1 is skipped; for
  // list and combo boxes that code is the selection change.
  if (lparam != 0 && code != 1) {
    // An edit commits when it loses the focus; buttons and lists with
    // every notification but a selection change.
    CWnd* control = GetDlgItem(LOWORD(wparam));
    bool counts = false;
    // Edits count only on EN_KILLFOCUS, so a keystroke (EN_CHANGE) never commits. Buttons, combo
    // boxes and list boxes count with any code that reaches here.
    if (dynamic_cast<CEdit*>(control) != nullptr) counts = code == EN_KILLFOCUS;
    else if (dynamic_cast<CButton*>(control) != nullptr || dynamic_cast<CComboBox*>(control) != nullptr ||
             dynamic_cast<CListBox*>(control) != nullptr)
      counts = true;
    if (counts) Notify(kPageCommitted);
  }
  // The host is told before the message map runs. For a click on CTR_Scale's check box, the commit
  // is therefore sent before OnProportional updates values.
  return CDialog::OnCommand(wparam, lparam);
}

// Enter and Escape are taken before the dialog's own key handling sees them. They never reach the
// default-button or cancel logic, and returning 1 marks them as handled.
BOOL CTR_Core::PreTranslateMessage(MSG* message) {
  if (message != nullptr && message->message == WM_KEYDOWN) {
    if (message->wParam == WPARAM(VK_RETURN)) {
      Notify(kPageCommitted);
      return 1;
    }
    if (message->wParam == WPARAM(VK_ESCAPE)) {
      Notify(kPageDropped);
      return 1;
    }
  }
  return CDialog::PreTranslateMessage(message);
}

// OK and Cancel only notify the host and never call EndDialog, so the page stays open.
void CTR_Core::OnOK() { Notify(kPageCommitted); }
void CTR_Core::OnCancel() { Notify(kPageDropped); }
