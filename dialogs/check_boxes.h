// A dialog's check boxes by control id, for dialogs that read and set their
// ticks by hand rather than through data exchange.
#pragma once
#include <cstdint>

#include "platform/host/controls.h"
#include "platform/host/dialog.h"

// Whether the check box is ticked; false when the dialog has no such box.
inline bool Checked(const CDialog& d, int32_t id) {
  auto* b = d.Control<CButton>(id);
  return b != nullptr && b->GetCheck() != 0;
}

inline void SetChecked(const CDialog& d, int32_t id, bool on) {
  if (auto* b = d.Control<CButton>(id)) b->SetCheck(on ? 1 : 0);
}
