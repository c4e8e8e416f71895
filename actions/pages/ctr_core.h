// CTR_Core: the base of the actions' parameter pages. A page is a child
// dialog made over its host's placeholder control; it holds one value per
// control (the action's values struct) and tells its host when a value is
// committed (QVFRAME_NOTIFY sub-code 1: a button or list notification, an
// edit losing the focus, Enter) or dropped (sub-code 0: Escape). It never
// closes itself.
#pragma once

#include <cstdint>

#include "actions/core/action_page.h"
#include "platform/host/dialog.h"

inline constexpr WPARAM kPageCommitted = 1;
inline constexpr WPARAM kPageDropped = 0;

class CTR_Core : public CDialog {
 public:
  CTR_Core(UINT templateId, CWnd* parent) : CDialog(templateId, parent) {}

  BOOL PreTranslateMessage(MSG* message) override;
  // The page's window as a child of owner over its placeholder, filled
  // from the members and shown.
  bool OpenOver(CWnd* owner);

 protected:
  BOOL OnCommand(WPARAM wparam, LPARAM lparam) override;
  void OnOK() override;
  void OnCancel() override;
  void Notify(WPARAM subCode);
  void Enable(int32_t id, bool enable);
};

// A page of the values struct V: the action's ACTION_PAGE over CTR_Core.
template <typename V>
class CTR_PAGE : public CTR_Core, public ACTION_PAGE_OF<V> {
 public:
  CTR_PAGE(UINT templateId, CWnd* parent) : CTR_Core(templateId, parent) {}
  bool Open(CWnd* owner) override { return OpenOver(owner); }
  void ReadControls() override {
    if (GetSafeHwnd() != nullptr) UpdateData(1);
  }
  void WriteControls() override {
    if (GetSafeHwnd() != nullptr) UpdateData(0);
  }
};
