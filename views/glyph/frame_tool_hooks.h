// The tools the glyph window frame starts live in tools/, above the frame:
// tools/ installs these makers. The edit tool comes through the canvas's
// TEMPORARY_TOOL_HOOKS::makeEdit. A maker not installed makes nothing, and
// the command then leaves the chain as it was.
#pragma once

class CEditWnd;
class TOOL;

struct FRAME_TOOL_HOOKS {
  // New tools over `previous` (not yet current).
  TOOL* (*makeZoom)(CEditWnd* canvas, TOOL* previous) = nullptr;
  TOOL* (*makeReverse)(CEditWnd* canvas, TOOL* previous) = nullptr;
  TOOL* (*makeStartPoint)(CEditWnd* canvas, TOOL* previous) = nullptr;
  TOOL* (*makeSet)(CEditWnd* canvas, TOOL* previous) = nullptr;
  TOOL* (*makeInterpolate)(CEditWnd* canvas, TOOL* previous) = nullptr;
  TOOL* (*makeTransform)(CEditWnd* canvas, TOOL* previous) = nullptr;
};
void SetFrameToolHooks(const FRAME_TOOL_HOOKS& hooks);
const FRAME_TOOL_HOOKS& FrameToolHooks();
