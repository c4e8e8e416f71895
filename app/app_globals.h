// What exists before start-up: the registered window messages, the files
// named on the command line and the process-wide flags set at start-up.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/window.h"

// The registered messages, numbered by the message queue when registered;
// RegisterAppMessages registers them in their fixed order (the numbers are
// 0 before). A second process registering the same names gets the same
// numbers only within its own queue: nothing carries them across.
extern UINT QVPOPUPMENU_STATUS;
extern UINT QVTOOLBAR_RESETTOOLBAR;
extern UINT QVTOOLBAR_RESETMENU;
extern UINT QVTOOLBAR_CUSTOMIZE;
void RegisterAppMessages();

// The files named on the command line, in order.
extern std::vector<std::string> CommandLineFiles;
// The show command the process started with (SW_MAXIMIZE once the frame
// came up maximised).
extern int32_t InitialShowCommand;
// The scripting runtime was loaded; a script runs. Neither exists yet.
extern int32_t ScriptingAvailable;
extern int32_t ScriptRunning;
// Ticks of the main frame's 500 ms timer.
extern uint32_t FrameTickCount;
