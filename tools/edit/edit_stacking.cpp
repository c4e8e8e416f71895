// The drag tools the edit tool stacks; a tool not built yet is not stacked
// (the press then ends, or goes on to the next element where it may).
#include "tools/edit/edit_stacking.h"

#include "render/view_resources.h"
#include "tools/base/box_tool.h"
#include "tools/base/hline_tool.h"
#include "tools/base/line_tool.h"
#include "tools/base/position_tool.h"
#include "tools/edit/edit_tool.h"
#include "views/glyph/edit_wnd.h"

namespace {

bool Stack(EDITTOOL* below, TOOL* tool) {
  if (tool == nullptr) return false;
  below->view->m_tool = tool;
  return true;
}

}  // namespace

bool StackEraseRectTool(EDITTOOL* below, POINT pressed) {
  return Stack(below, new ERASERECTTOOL(below->view, below, RECT{pressed.x, pressed.y, pressed.x, pressed.y}));
}
bool StackKnifeLineTool(EDITTOOL* below, HCURSOR cursor, SHORTPOINT start) {
  return Stack(below, new LINETOOL(below->view, below, cursor, &start, 1));
}
bool StackSelectTool(EDITTOOL* below, POINT pressed) {
  const RECT box{pressed.x, pressed.y, pressed.x, pressed.y};
  return Stack(below, new SELECTTOOL(below->view, below, &box, 1));
}
bool StackPositionTool(EDITTOOL* below, UINT flags, int32_t x, int32_t y) {
  return Stack(below, new POSITIONTOOL(below->view, below, flags, x, y));
}
bool StackNoteTool(EDITTOOL*, int32_t) { return false; }
bool StackComponentTool(EDITTOOL*, int32_t, POINT) { return false; }
bool StackZeroTool(EDITTOOL*) { return false; }
bool StackAnchorTool(EDITTOOL*, int32_t) { return false; }
bool StackHintTool(EDITTOOL*, int32_t, int32_t, GLYPH_HINTS*, int32_t) { return false; }
bool StackLinkTool(EDITTOOL*, int32_t, int32_t, int32_t) { return false; }
bool StackGuideTool(EDITTOOL*, int32_t, int32_t, GLYPH_GUIDES*) { return false; }
bool StackHLineTool(EDITTOOL* below, int32_t y, int32_t pen, int32_t index, int32_t lineFlags,
                    int32_t otherY) {
  VIEW_RESOURCES* res = ViewResources();
  HPEN handle = res != nullptr ? res->Pen(pen) : nullptr;
  return Stack(below, new HLINETOOL(below->view, below, y, handle, index, lineFlags, otherY));
}
bool StackBaselineTool(EDITTOOL*, int32_t) { return false; }
bool StackMarginTool(EDITTOOL*, int32_t) { return false; }
bool StackCaretTool(EDITTOOL*, int32_t) { return false; }
