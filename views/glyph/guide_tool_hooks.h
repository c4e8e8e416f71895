// The guide, hint and link tools live in tools/, above the glyph window:
// tools/ installs these calls, through which the rulers start a guide or
// hint drag (the top ruler, the left ruler, the corner box) and the frame's
// "Add New Horizontal Link" and "Add New Vertical Link" commands start a new
// link. A call not installed does nothing.
#pragma once

#include <cstdint>

#include "platform/core/window.h"

class CEditFrame;

// Command ids of the new-link commands (keys [ and ]).
inline constexpr UINT ID_ADD_HORIZONTAL_LINK = 32962;
inline constexpr UINT ID_ADD_VERTICAL_LINK = 32963;

struct GUIDE_TOOL_HOOKS {
  // A press on a ruler: place 1 the top ruler, 2 the left ruler, 3 the
  // corner box; keyFlags are the press's MK_ flags.
  void (*rulerPress)(CEditFrame* frame, int32_t place, UINT keyFlags) = nullptr;
  // A new link of direction 1 (horizontal) or 2 (vertical).
  void (*newLink)(CEditFrame* frame, int32_t direction) = nullptr;
};
void SetGuideToolHooks(const GUIDE_TOOL_HOOKS& hooks);
const GUIDE_TOOL_HOOKS& GuideToolHooks();
