// The calls through which the glyph canvas and frame make edit tools and
// read and park the shared edit mode; start-up installs them once, beside
// InstallToolHooks (tools/base/tool_hooks.h).
#pragma once

void InstallEditToolHooks();
