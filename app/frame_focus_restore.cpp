// The main frame's focus restore after the program is activated again: the
// window that had the focus when the program was left gets it back for a
// short while, whatever took it meanwhile on the way back.
#include "app/main_frame.h"
#include "platform/core/window.h"

namespace {

constexpr UINT_PTR kTimerFocusRestore = 38;
constexpr int32_t kLastRestoringTick = 10;

}  // namespace

LRESULT FMAIN::OnActivateApp(WPARAM active, LPARAM) {
  if (active == 0) {
    focusBeforeDeactivation_ = ::GetFocus();
    return 0;
  }
  if (focusBeforeDeactivation_ != nullptr && ::IsWindow(focusBeforeDeactivation_)) {
    focusTicks_ = 0;
    focusRestoring_ = true;
    SetTimer(kTimerFocusRestore, 100);
  }
  // The keyboard layout list is rebuilt here once the program has one.
  return 0;
}

bool FMAIN::OnFocusRestoreTimer(UINT_PTR id) {
  if (id == 0) {
    focusRestoring_ = false;
    KillTimer(kTimerFocusRestore);
    return false;
  }
  if (id != kTimerFocusRestore) return false;
  if (focusRestoring_ && focusTicks_ <= kLastRestoringTick) {
    if (::IsWindow(focusBeforeDeactivation_) && ::GetFocus() != focusBeforeDeactivation_)
      ::SetFocus(focusBeforeDeactivation_);
  } else {
    focusRestoring_ = false;
    KillTimer(kTimerFocusRestore);
  }
  ++focusTicks_;
  return true;
}
