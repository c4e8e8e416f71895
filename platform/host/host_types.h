// The records the window host shares with the drawing library (POINT, SIZE,
// RECT, COLORREF, BOOL) and the message queue's types.
#pragma once
#include "platform/core/window_queue.h"
#include "platform/gdi/gdi_types.h"
