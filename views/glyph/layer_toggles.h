// The View menu's layer toggles of the glyph window: each command switches
// one bit of the canvas's layer word, lock word or snap word through the
// frame (which stores the word in the options and tells the main frame).
// The same bit value means different layers in the three words: this table
// is the only mapping.
#pragma once

#include <cstdint>

#include "platform/core/window.h"

class CEditFrame;
class CCmdUI;

enum class LAYER_WORD : int32_t { Layers, Lock, Snap };

struct LAYER_TOGGLE {
  UINT id;
  LAYER_WORD word;
  uint32_t bit;
};

// The toggle of a command, or null.
const LAYER_TOGGLE* FindLayerToggle(UINT id);

// Switches the command's bit; false for a command that is not a toggle.
bool DoLayerToggle(CEditFrame& frame, UINT id);
// Enabled with a glyph (node positions also need the nodes shown), checked
// while the bit is set; false for a command that is not a toggle.
bool UpdateLayerToggle(CEditFrame& frame, UINT id, CCmdUI* ui);
