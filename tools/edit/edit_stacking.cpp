// The drag tools the edit tool stacks; a tool not built yet is not stacked
// (the press then ends, or goes on to the next element where it may).
#include "tools/edit/edit_stacking.h"

#include "render/view_resources.h"
#include "tools/base/box_tool.h"
#include "tools/base/hline_tool.h"
#include "tools/base/line_tool.h"
#include "tools/base/position_tool.h"
#include "tools/edit/edit_tool.h"
#include "tools/edit/marker_tools.h"
#include "tools/edit/metric_tools.h"
#include "tools/guides/guide_tools.h"
#include "tools/shape/component_tool.h"
#include "views/glyph/edit_wnd.h"

namespace {

// The new tool replaces the view's current tool and is built with the edit tool as its second
// argument. A null tool stacks nothing and returns false; StackComponentTool's caller then goes on
// to the later elements.
bool Stack(EDITTOOL* below, TOOL* tool) {
  if (tool == nullptr) return false;
  below->view->m_tool = tool;
  return true;
}

}  // namespace

bool StackEraseRectTool(EDITTOOL* below, POINT pressed) {
  // The rectangle starts empty at the press point and grows with the drag.
  return Stack(below, new ERASERECTTOOL(below->view, below, RECT{pressed.x, pressed.y, pressed.x, pressed.y}));
}
bool StackKnifeLineTool(EDITTOOL* below, HCURSOR cursor, SHORTPOINT start) {
  return Stack(below, new LINETOOL(below->view, below, cursor, &start, 1));
}
bool StackSelectTool(EDITTOOL* below, POINT pressed) {
  // As with erasing, the marquee starts as an empty box at the press point.
  const RECT box{pressed.x, pressed.y, pressed.x, pressed.y};
  return Stack(below, new SELECTTOOL(below->view, below, &box, 1));
}
bool StackPositionTool(EDITTOOL* below, UINT flags, int32_t x, int32_t y) {
  return Stack(below, new POSITIONTOOL(below->view, below, flags, x, y));
}
bool StackNoteTool(EDITTOOL* below, int32_t note) { return Stack(below, new NOTETOOL(below->view, below, note)); }
bool StackComponentTool(EDITTOOL* below, int32_t component, const POINT* pressed) {
  return Stack(below, new SEACTOOL(below->view, below, component, pressed));
}
bool StackZeroTool(EDITTOOL* below) { return Stack(below, new ZEROTOOL(below->view, below)); }
bool StackAnchorTool(EDITTOOL* below, int32_t anchor) {
  return Stack(below, new ANCHORTOOL(below->view, below, anchor));
}
bool StackHintTool(EDITTOOL* below, int32_t direction, int32_t hint, GLYPH_HINTS*, int32_t edge) {
  return Stack(below, guide_tools::MakeHintTool(below->view, below, direction, hint, edge, 0));
}
// A link the tool cannot drag is refused before any tool is made.
bool StackLinkTool(EDITTOOL* below, int32_t direction, int32_t link, int32_t end) {
  return Stack(below, guide_tools::MakeLinkDragTool(below->view, below, direction, link, end));
}
bool StackGuideTool(EDITTOOL* below, int32_t direction, int32_t guide, GLYPH_GUIDES* guides) {
  return Stack(below, guide_tools::MakeGuideTool(below->view, below, direction, guide, guides));
}
bool StackHLineTool(EDITTOOL* below, int32_t y, int32_t pen, int32_t index, int32_t lineFlags,
                    int32_t otherY) {
  VIEW_RESOURCES* res = ViewResources();
  // Without view resources the line tool gets a null pen.
  HPEN handle = res != nullptr ? res->Pen(pen) : nullptr;
  return Stack(below, new HLINETOOL(below->view, below, y, handle, index, lineFlags, otherY));
}
bool StackBaselineTool(EDITTOOL* below, int32_t bits) {
  return Stack(below, new BASELINETOOL(below->view, below, bits));
}
// Over the baseline tool when one press stacked both.
bool StackMarginTool(EDITTOOL* below, int32_t bits) {
  // The margin tool is built over whatever tool the view holds now, not the edit tool. After
  // StackBaselineTool in the same press, that is the baseline tool, so releasing the margin tool
  // returns to it.
  return Stack(below, new MARGINTOOL(below->view, below->view->m_tool, bits));
}
bool StackCaretTool(EDITTOOL* below, int32_t caret) {
  return Stack(below, new CARETTOOL(below->view, below, caret));
}
