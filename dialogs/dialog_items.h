// Enabling and showing a dialog's control by its id (nothing for an id the
// dialog does not have).
#pragma once

#include <cstdint>

#include "platform/host/dialog.h"

inline void EnableDialogItem(CDialog& dialog, int32_t id, bool on) {
  if (CWnd* w = dialog.GetDlgItem(id)) ::EnableWindow(w->GetSafeHwnd(), on);
}

inline void ShowDialogItem(CDialog& dialog, int32_t id, bool on) {
  if (CWnd* w = dialog.GetDlgItem(id)) w->ShowWindow(on ? SW_SHOW : SW_HIDE);
}
