// The drag tools the edit tool stacks; a tool not built yet is not stacked.
#include "tools/edit/edit_stacking.h"

#include "tools/edit/edit_tool.h"

bool StackEraseRectTool(EDITTOOL*, POINT) { return false; }
bool StackKnifeLineTool(EDITTOOL*, HCURSOR, SHORTPOINT) { return false; }
bool StackSelectTool(EDITTOOL*, POINT) { return false; }
bool StackPositionTool(EDITTOOL*, UINT, int32_t, int32_t) { return false; }
bool StackNoteTool(EDITTOOL*, int32_t) { return false; }
bool StackComponentTool(EDITTOOL*, int32_t, POINT) { return false; }
bool StackZeroTool(EDITTOOL*) { return false; }
bool StackAnchorTool(EDITTOOL*, int32_t) { return false; }
bool StackHintTool(EDITTOOL*, int32_t, int32_t, GLYPH_HINTS*, int32_t) { return false; }
bool StackLinkTool(EDITTOOL*, int32_t, int32_t, int32_t) { return false; }
bool StackGuideTool(EDITTOOL*, int32_t, int32_t, GLYPH_GUIDES*) { return false; }
bool StackHLineTool(EDITTOOL*, int32_t, int32_t, int32_t, int32_t, int32_t) { return false; }
bool StackBaselineTool(EDITTOOL*, int32_t) { return false; }
bool StackMarginTool(EDITTOOL*, int32_t) { return false; }
bool StackCaretTool(EDITTOOL*, int32_t) { return false; }
