/*
 * Checks the key-state table: a key that is down sets the 0x8000 bit, each fresh press flips the
 * 0x0001 toggle, and codes -1 and 256 read 0.
 */
#include "platform/core/keyboard.h"

#include <gtest/gtest.h>

TEST(KeyState, DownSetsHighBitAndPressTogglesLowBit) {
  ResetKeyState();
  EXPECT_EQ(GetKeyState(VK_CONTROL), 0);
  SetKeyState(VK_CONTROL, true);
  EXPECT_EQ(uint16_t(GetKeyState(VK_CONTROL)), 0x8001);
  SetKeyState(VK_CONTROL, true);  // auto-repeat does not toggle again
  EXPECT_EQ(uint16_t(GetKeyState(VK_CONTROL)), 0x8001);
  SetKeyState(VK_CONTROL, false);
  // After release the high bit is cleared but the toggle stays on, giving 1.
  EXPECT_EQ(GetKeyState(VK_CONTROL), 1);
  SetKeyState(VK_CONTROL, true);
  SetKeyState(VK_CONTROL, false);
  EXPECT_EQ(GetKeyState(VK_CONTROL), 0);
  EXPECT_EQ(GetKeyState(-1), 0);
  EXPECT_EQ(GetKeyState(256), 0);
}
