// Settings and state of the host's input translation.
#pragma once
#include "platform/core/window_queue.h"

// Two presses of a button within this many milliseconds (and 2 pixels) make
// a double click. 0 restores the default of 500.
void SetDoubleClickTime(UINT ms);
UINT GetDoubleClickTime();

// Forgets pressed keys and the last click (tests start from here).
void ResetInputState();
