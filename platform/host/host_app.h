// The host's event loop: Qt's loop carries the program's message queue.
// Posting a message, marking a window for painting or setting a timer wakes
// the loop, which takes the queued messages in order, lets the windows'
// PreTranslateMessage see each one (accelerators), dispatches it, and runs
// the idle command-update pass when the queue has emptied.
#pragma once
#include <cstdint>

#include "platform/core/window_queue.h"

// Starts the host once: a Qt application on the platform Qt chooses (or the
// one QT_QPA_PLATFORM names: "offscreen" in tests). Later calls do nothing.
void StartHost();
bool IsHostStarted();
// Whether no person can answer (the offscreen or minimal platform).
bool IsHeadless();

// Runs the message loop until PostQuitMessage; answers its exit code.
int32_t RunMessageLoop();
void PostQuitMessage(int32_t exitCode);
bool IsQuitRequested();

// The re-entrant pump of progress windows: handles waiting Qt events and
// dispatches every waiting message (paint and due timers included) until
// none waits. Answers false once the program was asked to quit.
bool PumpWaitingMessages();

// The interface lock of a long operation (the progress window): while it
// holds, menu and accelerator commands (WM_COMMAND without a control) and
// close requests reach no window outside `open` (the progress window and
// its controls), and queued keys are dispatched without accelerator or
// dialog-key translation. A modal loop started under the lock (a question
// the operation asks) is not held by it.
void LockInterface(bool locked, HWND open = nullptr);
bool IsInterfaceLocked();
// Whether the lock keeps commands and close requests from the window.
bool IsLockedOut(HWND window);

// Takes one message from the queue, offers it to PreTranslateMessage of its
// window and the window's ancestors, and dispatches it unless one of them ate
// it. False when the queue had nothing.
bool PumpOneMessage();

// A modal loop for the window (a dialog or a box): runs until
// EndModalLoop(window, result) or until the window is destroyed (answer -1).
int32_t RunModalLoop(HWND window);
void EndModalLoop(HWND window, int32_t result);
// The number of modal loops running.
int32_t ModalLoopDepth();
