// Dialog bars: a template's controls in a small floating tool window of a
// frame (or any owner), for the panels tools show while they are active.
// The bar has a caption and no close box; it is placed by its owner. What
// its controls tell it (WM_COMMAND, WM_NOTIFY) goes to the owner unless
// the bar's own message map takes it, so Enter and Escape never close it.
#pragma once
#include <cstdint>

#include "platform/host/dialog.h"

class CDialogBar : public CDialog {
 public:
  CDialogBar();
  // Makes the bar from the template for `owner`, hidden until FloatAt;
  // `style` is the bar's alignment style (CBRS_ALIGN_TOP...) and `id` its
  // control id. False when the template is missing or the window cannot
  // be made (nothing is left behind).
  BOOL Create(CWnd* owner, UINT templateId, uint32_t style, UINT id);
  // Shows the bar floating with its top-left corner at the screen point.
  void FloatAt(POINT screen);
  CWnd* GetOwner() const { return owner_; }
  uint32_t GetBarStyle() const { return barStyle_; }
  UINT GetBarId() const { return barId_; }

 protected:
  BOOL OnCommand(WPARAM wparam, LPARAM lparam) override;
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;

 private:
  CWnd* owner_ = nullptr;
  uint32_t barStyle_ = 0;
  UINT barId_ = 0;
};
