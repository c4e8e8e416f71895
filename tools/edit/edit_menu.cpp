// The edit tool's element menus and commands.
#include "tools/edit/edit_tool.h"

void EDITTOOL::OpenElementMenu() {}
void EDITTOOL::ShowContextMenuAtCursor() { TOOL::ShowContextMenuAtCursor(); }
void EDITTOOL::OnExitMenuLoop() {}
void EDITTOOL::DoCommand(UINT, int32_t) {}
bool EDITTOOL::ChooseNeighbor(char*, int32_t) { return false; }
BOOL EDITTOOL::SetLeftNeighbor(const char*) { return 0; }
BOOL EDITTOOL::SetRightNeighbor(const char*) { return 0; }
