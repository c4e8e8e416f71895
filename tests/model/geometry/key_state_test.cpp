/*
 * Tests the key-state queries against a shared key table that SetKeyState fills and ResetKeyState
 * clears. Each test resets the table before and after, so no key leaks into later tests. When a
 * flags pointer is given, IsCtrlDown, IsShiftDown and IsRightButtonFlag answer from its bits
 * alone. With a null pointer, the first two read the table instead.
 */
#include "model/geometry/key_state.h"

#include <gtest/gtest.h>

#include "platform/core/keyboard.h"

namespace {

TEST(KeyState, MouseFlagsWinOverTheKeyboard) {
  struct Case {
    const char* what;
    bool ctrlKey, shiftKey;
    const uint32_t* flags;
    int32_t ctrl, shift, right;
  };
  const uint32_t none = 0, ctrl = 0x0008, shift = 0x0004, right = 0x0002, all = 0x000e;
  Case cases[] = {
      {"keys down, flags lack them", true, true, &none, 0, 0, 0},
      {"keys up, flags have them", false, false, &all, 1, 1, 1},
      {"ctrl flag only", false, false, &ctrl, 1, 0, 0},
      {"shift flag only", false, false, &shift, 0, 1, 0},
      {"right button flag only", false, false, &right, 0, 0, 1},
      {"no flags, keys down", true, true, nullptr, 1, 1, 0},
      {"no flags, keys up", false, false, nullptr, 0, 0, 0},
  };
  for (const Case& c : cases) {
    // The table outlives each case, so every case starts from a cleared one.
    ResetKeyState();
    SetKeyState(VK_CONTROL, c.ctrlKey);
    SetKeyState(VK_SHIFT, c.shiftKey);
    SetKeyState(VK_RBUTTON, true);  // the right button state never counts without flags
    EXPECT_EQ(IsCtrlDown(c.flags), c.ctrl) << c.what;
    EXPECT_EQ(IsShiftDown(c.flags), c.shift) << c.what;
    EXPECT_EQ(IsRightButtonFlag(c.flags), c.right) << c.what;
  }
  ResetKeyState();
}

TEST(KeyState, KeyDownReadsOnlyTheDownBit) {
  ResetKeyState();
  EXPECT_EQ(IsAltDown(), 0);
  SetKeyState(VK_MENU, true);
  EXPECT_EQ(IsAltDown(), 1);
  EXPECT_EQ(IsKeyDown(VK_MENU), 1);
  // Releasing the key makes IsAltDown answer 0 again.
  SetKeyState(VK_MENU, false);  // toggled on, but up
  EXPECT_EQ(IsAltDown(), 0);
  EXPECT_EQ(IsKeyDown('A'), 0);
  SetKeyState('A', true);
  EXPECT_EQ(IsKeyDown('A'), 1);
  ResetKeyState();
}

}  // namespace
