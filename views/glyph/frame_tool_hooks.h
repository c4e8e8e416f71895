// The tools the glyph window frame starts live in tools/, above the frame:
// tools/ installs these makers. The edit tool comes through the canvas's
// TEMPORARY_TOOL_HOOKS::makeEdit. A maker not installed makes nothing, and
// the command then leaves the chain as it was.
#pragma once

#include <cstdint>

class CEditWnd;
class TOOL;

struct FRAME_TOOL_HOOKS {
  // New tools over `previous` (not yet current).
  TOOL* (*makeZoom)(CEditWnd* canvas, TOOL* previous) = nullptr;
  TOOL* (*makeReverse)(CEditWnd* canvas, TOOL* previous) = nullptr;
  TOOL* (*makeStartPoint)(CEditWnd* canvas, TOOL* previous) = nullptr;
  // The meter tool of the frame's Meter Mode (the chain's only tool).
  TOOL* (*makeMeter)(CEditWnd* canvas, TOOL* previous) = nullptr;
  // The eraser of the frame's Erase command (the chain's only tool).
  TOOL* (*makeEraser)(CEditWnd* canvas, TOOL* previous) = nullptr;
  // The paint tool of the frame's paint commands (the chain's only tool).
  TOOL* (*makePaint)(CEditWnd* canvas, TOOL* previous) = nullptr;
  // The paint tool's sub-tool of the kind (1-10), when `tool` is the paint
  // tool; false otherwise.
  bool (*selectPaintSubTool)(TOOL* tool, int32_t kind) = nullptr;
  // The tools the frame's tool commands toggle (views/glyph/
  // hint_tool_commands.cpp); each command stays disabled while its maker is
  // not installed. Kinds: transform 13, node interpolation 17, Type 1 hint
  // replacement 12, TrueType hinting 15, background image 19, envelope 20,
  // simplify path 21, move node 22, composite 4.
  TOOL* (*makeTransform)(CEditWnd* canvas, TOOL* previous) = nullptr;
  TOOL* (*makeInterpolate)(CEditWnd* canvas, TOOL* previous) = nullptr;
  TOOL* (*makeHintReplace)(CEditWnd* canvas, TOOL* previous) = nullptr;
  TOOL* (*makeTrueType)(CEditWnd* canvas, TOOL* previous) = nullptr;
  TOOL* (*makeBitmap)(CEditWnd* canvas, TOOL* previous) = nullptr;
  TOOL* (*makeEnvelope)(CEditWnd* canvas, TOOL* previous) = nullptr;
  TOOL* (*makeSimplify)(CEditWnd* canvas, TOOL* previous) = nullptr;
  TOOL* (*makeMoveNode)(CEditWnd* canvas, TOOL* previous) = nullptr;
  TOOL* (*makeComposite)(CEditWnd* canvas, TOOL* previous) = nullptr;
  // The component tool over `previous` with the listed components selected
  // (count at least 1); when `previous` is the component tool already, it
  // selects them and is answered. Null when it cannot be made.
  TOOL* (*makeComponents)(CEditWnd* canvas, TOOL* previous, const int32_t* list, int32_t count) = nullptr;
};
void SetFrameToolHooks(const FRAME_TOOL_HOOKS& hooks);
const FRAME_TOOL_HOOKS& FrameToolHooks();
