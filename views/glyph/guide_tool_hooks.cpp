/*
 * Keeps one process-wide copy of the hooks; setting replaces both together.
 */
#include "views/glyph/guide_tool_hooks.h"

namespace {
GUIDE_TOOL_HOOKS g_hooks;
}

void SetGuideToolHooks(const GUIDE_TOOL_HOOKS& hooks) { g_hooks = hooks; }
const GUIDE_TOOL_HOOKS& GuideToolHooks() { return g_hooks; }
