/*
 * Defines the process-wide globals declared in app_globals.h, all starting at zero or empty, and
 * registers the four named window messages, whose ids stay 0 until RegisterAppMessages runs.
 */
#include "app/app_globals.h"

#include "platform/core/window_queue.h"

UINT QVPOPUPMENU_STATUS = 0;
UINT QVTOOLBAR_RESETTOOLBAR = 0;
UINT QVTOOLBAR_RESETMENU = 0;
UINT QVTOOLBAR_CUSTOMIZE = 0;

std::vector<std::string> CommandLineFiles;
int32_t InitialShowCommand = 0;
int32_t ScriptingAvailable = 0;
int32_t ScriptRunning = 0;
uint32_t FrameTickCount = 0;

void RegisterAppMessages() {
  QVPOPUPMENU_STATUS = RegisterWindowMessage("QVPOPUPMENU_STATUS");
  QVTOOLBAR_RESETTOOLBAR = RegisterWindowMessage("QVTOOLBAR_RESETTOOLBAR");
  QVTOOLBAR_RESETMENU = RegisterWindowMessage("QVTOOLBAR_RESETMENU");
  QVTOOLBAR_CUSTOMIZE = RegisterWindowMessage("QVTOOLBAR_CUSTOMIZE");
}
