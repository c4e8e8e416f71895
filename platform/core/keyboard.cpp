/*
 * Keeps one state byte per virtual key in a file-local array; SetKeyState updates it and
 * GetKeyState turns it into the 16-bit answer.
 */
#include "platform/core/keyboard.h"

#include <array>

namespace {
// Bit 0x80 down, bit 0x01 toggled, as in a Windows key-state array.
std::array<uint8_t, 256> keyState{};
}

int16_t GetKeyState(int virtualKey) {
  if (virtualKey < 0 || virtualKey > 255) return 0;
  uint8_t s = keyState[virtualKey];
  int16_t result = (s & 0x80) ? int16_t(0x8000) : int16_t(0);
  if (s & 0x01) result |= 1;
  return result;
}

void SetKeyState(int virtualKey, bool down) {
  if (virtualKey < 0 || virtualKey > 255) return;
  uint8_t& s = keyState[virtualKey];
  if (down) {
    // Only a change from up to down flips the toggle, so a repeated down while held leaves it as
    // it is.
    if (!(s & 0x80)) s ^= 0x01;
    s |= 0x80;
  } else {
    s &= uint8_t(~0x80);
  }
}

void ResetKeyState() { keyState.fill(0); }
