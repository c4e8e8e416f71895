// Mouse cursors: the standard shapes, the program's own cursors from its
// resources, the current cursor, the show count and the wait cursor.
#pragma once
#include <cstdint>

#include "platform/host/host_types.h"

struct HCURSOR__;
using HCURSOR = HCURSOR__*;

// The standard shapes (as resource numbers of the system's cursors).
constexpr uint32_t IDC_ARROW = 32512;
constexpr uint32_t IDC_IBEAM = 32513;
constexpr uint32_t IDC_WAIT = 32514;
constexpr uint32_t IDC_CROSS = 32515;
constexpr uint32_t IDC_UPARROW = 32516;
constexpr uint32_t IDC_SIZENWSE = 32642;
constexpr uint32_t IDC_SIZENESW = 32643;
constexpr uint32_t IDC_SIZEWE = 32644;
constexpr uint32_t IDC_SIZENS = 32645;
constexpr uint32_t IDC_SIZEALL = 32646;
constexpr uint32_t IDC_NO = 32648;
constexpr uint32_t IDC_HAND = 32649;
constexpr uint32_t IDC_APPSTARTING = 32650;
constexpr uint32_t IDC_HELP = 32651;

// A standard shape; null for an unknown number.
HCURSOR LoadStandardCursor(uint32_t idc);
// The program's cursor resource of that id (a standard number gives the
// standard shape); null when there is none. Cursors live for the whole run.
HCURSOR LoadCursor(uint32_t resourceId);
// The resource id or standard number a cursor was loaded from.
uint32_t GetCursorId(HCURSOR cursor);

// Makes the cursor the one shown over the program's windows; null hides it.
// Answers the previous cursor.
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();

// Adds 1 (show) or -1 to the display count; the cursor shows while the
// count is 0 or more. Answers the new count.
int32_t ShowCursor(BOOL show);

// The cursor position in screen coordinates.
BOOL GetCursorPos(POINT* point);
// Moves the cursor; the window under it (or the capture) gets a mouse move,
// as when the user moved it (once: the move the display reports for the
// same place is not sent again).
BOOL SetCursorPos(int32_t x, int32_t y);

// The wait cursor over the whole program while the count is above 0
// (+1 begins, -1 ends, 0 shows it again after a change).
void DoWaitCursor(int32_t step);
void BeginWaitCursor();
void EndWaitCursor();
int32_t GetWaitCursorCount();
