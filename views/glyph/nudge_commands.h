// The eight nudge commands of the glyph window ("ActionShiftLeft" ...): they
// hand a step of 1 or 10 font units to the canvas's current tool, which
// decides what moves. Up is the positive y direction of font units.
#pragma once

#include <cstdint>

#include "platform/core/window.h"

class CEditWnd;

struct NUDGE_COMMAND {
  UINT id;
  const char* name;  // in the command-name table
  int32_t dx, dy;
};

// The nudge of a command, or null.
const NUDGE_COMMAND* FindNudgeCommand(UINT id);

// Passes the command's step to the canvas's current tool (nothing without
// one); false for a command that is not a nudge.
bool DoNudgeCommand(CEditWnd* canvas, UINT id);
