/*
 * Makes a floating tool-window dialog bar from a template for an owner window and passes on to
 * that owner whatever commands and notifications the bar's own message map does not take. Create
 * records the owner, style and id, refuses child-page templates, then builds the window through
 * CreateFromTemplate; FloatAt then moves it to a screen point and shows it without activating it.
 */
#include "platform/host/dialog_bar.h"

CDialogBar::CDialogBar() { toolWindow_ = true; }

BOOL CDialogBar::Create(CWnd* owner, UINT templateId, uint32_t style, UINT id) {
  // Refuses a missing or not yet created owner, and a bar whose window already exists.
  if (!owner || !owner->IsCreated() || IsCreated()) return 0;
  templateId_ = templateId;
  parent_ = owner;
  owner_ = owner;
  barStyle_ = style;
  barId_ = id;
  DialogTemplate tmpl;
  // A child page's template makes no floating bar.
  if (!FindDialogTemplate(templateId, &tmpl) || (tmpl.flags & DIF_CHILD)) return 0;
  return CreateFromTemplate(false);
}

void CDialogBar::FloatAt(POINT screen) {
  if (!IsCreated()) return;
  ::SetWindowPos(GetSafeHwnd(), nullptr, screen.x, screen.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  ShowWindow(SW_SHOWNA);
}

BOOL CDialogBar::OnCommand(WPARAM wparam, LPARAM lparam) {
  if (CWnd::OnCommand(wparam, lparam)) return 1;
  // The bar answers 1 whether or not the owner took the command, so nothing after it treats the
  // command as unhandled.
  if (owner_ && ::IsWindow(owner_->GetSafeHwnd())) ::SendMessage(owner_->GetSafeHwnd(), WM_COMMAND, wparam, lparam);
  return 1;
}

LRESULT CDialogBar::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NOTIFY && lparam) {
    auto* header = reinterpret_cast<NMHDR*>(lparam);
    LRESULT result = 0;
    NotifyCall call{header, &result};
    UINT id = UINT(header->idFrom);
    // When a tooltip names its tool by window handle (TTF_IDISHWND), idFrom holds that handle, so
    // the route id becomes the control's id to match ON_NOTIFY entries.
    if (header->code == UINT(TTN_NEEDTEXT) && (reinterpret_cast<NMTTDISPINFO*>(header)->uFlags & TTF_IDISHWND))
      id = UINT(::GetDlgCtrlID(reinterpret_cast<HWND>(header->idFrom)));
    CHostControl* from = ControlFromHandle(header->hwndFrom);
    // Tried in order: the sending control, then the bar's map, then the owner.
    if (from && from->OnChildNotify(message, wparam, lparam, &result)) return result;
    if (OnCmdMsg(id, NotifyRouteCode(int32_t(header->code)), &call, nullptr)) return result;
    if (owner_ && ::IsWindow(owner_->GetSafeHwnd())) return ::SendMessage(owner_->GetSafeHwnd(), message, wparam, lparam);
    return 0;
  }
  return CDialog::WindowProc(message, wparam, lparam);
}
