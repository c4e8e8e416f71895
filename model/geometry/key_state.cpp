/*
 * Reports whether Ctrl, Shift, Alt or the right mouse button is held, reading a mouse message's
 * flags word when one is given and otherwise the live keyboard state.
 */
#include "model/geometry/key_state.h"

#include "platform/core/keyboard.h"

namespace {
// Modifier bits of a mouse message's flags word.
constexpr uint32_t kMouseRightButton = 0x0002;
constexpr uint32_t kMouseShift = 0x0004;
constexpr uint32_t kMouseControl = 0x0008;
}  // namespace

// GetKeyState sets the high bit of its 16-bit result while the key is down; masking it ignores the
// toggle bit.
int32_t IsKeyDown(int32_t virtualKey) { return (uint16_t(GetKeyState(virtualKey)) & 0x8000) != 0; }

int32_t IsCtrlDown(const uint32_t* mouseFlags) {
  if (mouseFlags != nullptr) return (*mouseFlags & kMouseControl) != 0;
  return IsKeyDown(VK_CONTROL);
}

int32_t IsShiftDown(const uint32_t* mouseFlags) {
  if (mouseFlags != nullptr) return (*mouseFlags & kMouseShift) != 0;
  return IsKeyDown(VK_SHIFT);
}

int32_t IsAltDown() { return IsKeyDown(VK_MENU); }

int32_t IsRightButtonFlag(const uint32_t* mouseFlags) {
  if (mouseFlags != nullptr) return (*mouseFlags & kMouseRightButton) != 0;
  // Without a flags word the right button always reads as up; there is no keyboard fallback.
  return 0;
}
