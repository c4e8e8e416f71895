// The edit tool's left press and the results of the drag tools it stacks.
#include "tools/edit/edit_tool.h"

void EDITTOOL::OnLButtonDown(UINT, int32_t, int32_t) {}
void EDITTOOL::PressOutline(UINT, int32_t, int32_t, bool, bool, bool, uint16_t) {}
void EDITTOOL::PressElements(UINT, int32_t, int32_t, bool, bool, bool, int32_t) {}
int32_t EDITTOOL::OnToolResult(int32_t code, void* data) { return TOOL::OnToolResult(code, data); }
