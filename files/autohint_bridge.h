// Puts psautohint at the service of every autohinting command: finds the
// helper script among the data files (helpers/psautohint_bridge.py) for
// CAutoHint (formats/type1/t1_autohint.h) and makes it the TrueType
// import's engine 1. Called at start and whenever the data folders are read
// again; without the script every request runs the own autohinter.
#pragma once

// 1 when the script was found.
int InstallAutohintBridge();
