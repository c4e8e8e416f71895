// The message queue of the user-interface thread: posted messages and input,
// in the order they arrive, then a paint message for each window that asked
// for one, then due timers — the order in which Windows hands them out.
// A message for a window that died meanwhile is dropped when its turn comes
// (handles are never reused, so it cannot reach another window).
//
// The window host wakes its event loop through the posted hook and pumps the
// queue with PeekMessage and DispatchMessage; a handler may pump it again
// (a progress window does), and the inner pump simply takes the next
// messages in order.
#pragma once
#include <cstdint>

#include "platform/core/window.h"

using DWORD = uint32_t;
using UINT_PTR = uintptr_t;

struct MSG {
  HWND hwnd = nullptr;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  DWORD time = 0;    // GetTickCount when it was queued
  DWORD pos = 0;     // cursor position in screen coordinates, as GetMessagePos
};

constexpr UINT PM_NOREMOVE = 0;
constexpr UINT PM_REMOVE = 1;

// Queues the message; false (and nothing queued) for a null or dead window.
bool PostMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// A key or button that goes down or up when an input message is taken from
// the queue, so that GetKeyState answers as of the message being handled.
struct KeyTransition {
  uint8_t virtualKey = 0;
  bool down = false;
};

// Queues an input message (stamped with `time` and the screen position
// `pos`) with the key transitions it carries. The transitions are applied
// when the message leaves the queue, even when its window died.
void PostInputMessage(const MSG& message, const KeyTransition* transitions, int32_t count);

// Takes (PM_REMOVE) or looks at the first message for the window (null: any
// window) whose number lies in first..last (0, 0: any number). Posted and
// input messages come first, then WM_PAINT for a visible window marked for
// painting (the mark stays until the window validates itself; a hidden
// window keeps it until it is shown), then WM_TIMER for a due timer. False
// when there is none.
bool PeekMessage(MSG* message, HWND window, UINT first, UINT last, UINT remove);

// Hands the message to its window (a WM_TIMER with a callback in lparam
// calls the callback instead) and answers the window's result.
LRESULT DispatchMessage(const MSG* message);

// The time and screen position of the message most recently taken from the
// queue (the position packed as two signed 16-bit values).
DWORD GetMessageTime();
DWORD GetMessagePos();

// Milliseconds since an arbitrary start, wrapping at 2^32.
DWORD GetTickCount();

// Whether posted or input messages wait (not counting paint and timers).
bool HasQueuedMessages();
// Drops every queued message, paint mark and timer (tests start from here).
void ResetMessageQueue();

// Called after each message is queued, a window is marked for painting or a
// timer is set, so that the host can wake its event loop. One hook.
void SetMessagePostedHook(void (*hook)());

// Numbers for messages known by name, 0xC000 to 0xFFFF; the same name
// always gets the same number during a run. 0 for an empty or null name or
// when the range is used up.
UINT RegisterWindowMessage(const char* name);

// Painting --------------------------------------------------------------------
// Marks or unmarks the window as needing WM_PAINT (the host keeps the region).
void SetPaintPending(HWND window, bool pending);
bool IsPaintPending(HWND window);

// Timers -------------------------------------------------------------------------
using TIMERPROC = void (*)(HWND window, UINT message, UINT_PTR id, DWORD time);

// Starts or restarts the window's timer `id`: WM_TIMER (wparam id, lparam the
// callback) every `elapse` ms (at least 10) while the window lives. With a
// null window a new id is chosen and the callback must be given. Answers the
// id, 0 on failure (a dead window, or neither window nor callback).
UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC callback);
// Stops the timer; a WM_TIMER of it not yet taken is not delivered.
bool KillTimer(HWND window, UINT_PTR id);
// Milliseconds until the next timer is due (0 if one is due now), -1 when
// there is no timer.
int32_t MillisecondsToNextTimer();
