// Running a transformation program: every action of a program applied to
// chosen glyphs of one font, or to every glyph of every open font, under
// the shared progress window, with the views told through the main
// window's glyph messages.
//
// A run over one font is one undo step: before the first action changes a
// glyph, the glyph is saved for undo through the main window
// (QVGLYPH_SAVEUNDO) and joins one group of the font's undo buffer, which
// ActionUndoGroup() names for the run so that composites an action moves
// back join the same step. A run over more glyphs than the buffer can
// hold with its redo (kLargestUndoRun) is asked for first and drops those
// glyphs' history instead, rather than keep a step that would restore
// only some of them. A run over the open fonts drops the history of every
// glyph it changes.
#pragma once

#include <cstdint>
#include <vector>

#include "actions/program/transform_program.h"

class ACTION_BASE;
class CWnd;
class FONT;
class FONT_LIST;

// The largest run of one font kept as an undo step.
inline constexpr int32_t kLargestUndoRun = 128;
// Runs of fewer work items (glyphs times actions) tell the views of each
// glyph; larger ones end with one refresh of the whole font.
inline constexpr int32_t kPerGlyphUpdateRun = 32;

enum PROGRAM_RUN_RESULT : int32_t {
  kRunNothing = 0,    // no program, font or glyph: nothing changed
  kRunDone = 1,
  kRunDeclined = 2,   // the user declined the question: nothing changed
  kRunCancelled = 3,  // Cancel in the progress window: what ran so far stays
};

// What a run over one font is given.
struct PROGRAM_RUN {
  FONT* font = nullptr;
  // Glyph indexes, each once, in ascending order.
  std::vector<int32_t> glyphs;
  // The master each action works on; -1 every master.
  int32_t master = -1;
  // A glyph showing its mask in place of its outline is swapped back
  // before the first action.
  bool leaveMaskEditing = true;
  // The parent of the question and of the progress window (null: the main
  // window).
  CWnd* parent = nullptr;
};

// The actions in order over the glyphs.
PROGRAM_RUN_RESULT RunActions(const std::vector<ACTION_BASE*>& actions, const PROGRAM_RUN& run);
PROGRAM_RUN_RESULT RunProgram(const TRANSFORM_PROGRAM& program, const PROGRAM_RUN& run);

// The glyphs of the cells first .. last that are selected (bit i of the
// set: cell i; every cell of the range when no bit is set or there is no
// set), each once, in ascending order. Cells without a glyph give none;
// nothing when an end is negative or last is below first.
std::vector<int32_t> GlyphsOfCells(const FONT& font, int32_t first, int32_t last,
                                   const std::vector<uint32_t>* selection);

// Every action on every glyph, every master, of every open font in list
// order, after asking with the number of fonts.
PROGRAM_RUN_RESULT RunProgramOnOpenFonts(const TRANSFORM_PROGRAM& program, FONT_LIST& fonts, CWnd* parent);
