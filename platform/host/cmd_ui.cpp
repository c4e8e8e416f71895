/*
 * Records the requested state of a command's item and, when a control window is attached, applies
 * it to that window; DoUpdate drives the update request through a target's command route.
 */
#include "platform/host/cmd_ui.h"

#include "platform/host/wnd.h"

void CCmdUI::Enable(BOOL on) {
  m_enabled = on != 0;
  m_bEnableChanged = true;
  if (m_pOther) EnableWindow(m_pOther->GetSafeHwnd(), m_enabled);
}

void CCmdUI::SetCheck(int32_t check) {
  m_check = check;
  if (m_pOther) SendMessage(m_pOther->GetSafeHwnd(), BM_SETCHECK, static_cast<WPARAM>(check), 0);
}

void CCmdUI::SetRadio(BOOL on) {
  m_radio = on != 0;
  // Goes through the virtual SetCheck, so a subclass's check handling also applies to radio marks.
  SetCheck(on ? 1 : 0);
}

void CCmdUI::SetText(const char* text) {
  m_textSet = true;
  m_text = text ? text : "";
  if (m_pOther) m_pOther->SetWindowText(m_text.c_str());
}

BOOL CCmdUI::DoUpdate(CCmdTarget* target, BOOL disableIfNoHandler) {
  // Separators and the like carry no command.
  if (m_nID == 0 || (m_nID & 0xFFFF) == 0xFFFF || !target) return 1;
  // Both flags are cleared before routing, so they show only what handlers did in this pass.
  m_bEnableChanged = false;
  m_bContinueRouting = false;
  BOOL result = target->OnCmdMsg(m_nID, CN_UPDATE_COMMAND_UI, this, nullptr);
  if (disableIfNoHandler && !m_bEnableChanged) {
    CommandHandlerInfo info;
    // The query calls no handler and returns 1 when any CN_COMMAND entry on the route matches.
    // Enable then records the result and applies it.
    Enable(target->OnCmdMsg(m_nID, CN_COMMAND, this, &info));
  }
  return result;
}
