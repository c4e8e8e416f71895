// The modifier tests every tool asks before it acts. Tools pass the flags
// word of the mouse message they are handling; code outside mouse handling
// passes none and reads the keyboard state as of the message being handled
// (GetKeyState, not the asynchronous state). Each answers 1 or 0.
#pragma once

#include <cstdint>

// With flags: the MK_CONTROL bit (0x0008); without: the Ctrl key's state.
int32_t IsCtrlDown(const uint32_t* mouseFlags = nullptr);
// With flags: the MK_SHIFT bit (0x0004); without: the Shift key's state.
int32_t IsShiftDown(const uint32_t* mouseFlags = nullptr);
// The Alt key's state; mouse flags carry no Alt bit.
int32_t IsAltDown();
// With flags: the MK_RBUTTON bit (0x0002); without: 0.
int32_t IsRightButtonFlag(const uint32_t* mouseFlags = nullptr);
// Whether the key with that virtual-key code is down.
int32_t IsKeyDown(int32_t virtualKey);
