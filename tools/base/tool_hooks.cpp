#include "tools/base/tool_hooks.h"

namespace {
EditToolMaker g_editMaker = nullptr;
}

void InstallToolHooks() {}
void SetEditToolMaker(EditToolMaker maker) { g_editMaker = maker; }
EditToolMaker GetEditToolMaker() { return g_editMaker; }
