// The state of one command's user-interface items (menu item, toolbar
// button, control), set by the update handlers of the message maps. The
// idle pass and the menus create one, name the command id and let the
// command route update it (DoUpdate). Subclasses apply the state to their
// own kind of item; the base applies it to a window (m_pOther) when one is
// given and keeps the last state asked for, so that callers can read it.
#pragma once
#include <cstdint>
#include <string>

#include "platform/host/cmd_target.h"

class CWnd;

class CCmdUI {
 public:
  CCmdUI() = default;
  virtual ~CCmdUI() = default;

  // Virtual operations in this order: Enable, SetCheck, SetRadio, SetText.
  virtual void Enable(BOOL on = 1);
  // 0 unchecked, 1 checked, 2 indeterminate.
  virtual void SetCheck(int32_t check = 1);
  // A radio mark: checked as a member of a group.
  virtual void SetRadio(BOOL on = 1);
  // The item's text (Windows-1252 bytes).
  virtual void SetText(const char* text);

  // Lets the update request go on to the next object of the route after
  // this handler.
  void ContinueRouting() { m_bContinueRouting = true; }

  // Offers the update request to the target's command route. When nobody
  // enabled or disabled the item and disableIfNoHandler is set, the item is
  // enabled exactly when some object of the route handles the command.
  // Answers whether an update handler ran.
  BOOL DoUpdate(CCmdTarget* target, BOOL disableIfNoHandler);

  UINT m_nID = 0;
  UINT m_nIndex = 0;
  UINT m_nIndexMax = 0;
  CWnd* m_pOther = nullptr;       // a window item (a control), or null
  bool m_bEnableChanged = false;  // a handler called Enable
  bool m_bContinueRouting = false;

  // The last state asked for.
  bool m_enabled = true;
  int32_t m_check = 0;
  bool m_radio = false;
  bool m_textSet = false;
  std::string m_text;
};
