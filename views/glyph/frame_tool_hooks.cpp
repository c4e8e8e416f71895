/*
 * Keeps one copy of the installed makers, all null until set.
 */
#include "views/glyph/frame_tool_hooks.h"

namespace {
FRAME_TOOL_HOOKS g_hooks;
}

void SetFrameToolHooks(const FRAME_TOOL_HOOKS& hooks) { g_hooks = hooks; }
const FRAME_TOOL_HOOKS& FrameToolHooks() { return g_hooks; }
