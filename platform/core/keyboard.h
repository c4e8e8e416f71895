// The keyboard state as of the message being handled. The window host
// records key transitions here as it delivers input messages; tests set the
// state directly. Code reads it through GetKeyState, as on Windows.
#pragma once
#include <cstdint>

constexpr int VK_LBUTTON = 0x01;
constexpr int VK_RBUTTON = 0x02;
constexpr int VK_MBUTTON = 0x04;
constexpr int VK_SHIFT = 0x10;
constexpr int VK_CONTROL = 0x11;
constexpr int VK_MENU = 0x12;

// The high bit (0x8000 as a 16-bit value) is set while the key is down; the
// low bit is the toggle state of keys that toggle.
int16_t GetKeyState(int virtualKey);

// Records a key as down or up; a press flips its toggle bit.
void SetKeyState(int virtualKey, bool down);

// Releases every key and clears every toggle (tests start from here).
void ResetKeyState();
