#include "tools/base/hand_tool.h"

HANDTOOL::HANDTOOL(CEditWnd* view, TOOL* previous, int32_t active) : TOOL(view, previous) {
  this->active = active;
  quick_kind = 27;
}
void HANDTOOL::LoadToolCursor() { TOOL::LoadToolCursor(); }
void HANDTOOL::OnLButtonDown(UINT, int32_t, int32_t) {}
void HANDTOOL::OnMouseMove(UINT, int32_t, int32_t) {}
void HANDTOOL::OnLButtonUp(UINT, int32_t, int32_t) {}
BOOL HANDTOOL::HasOwnPaint() { return previous != nullptr ? previous->HasOwnPaint() : 0; }
BOOL HANDTOOL::GetPaintBounds(LONGRECT* bounds) { return previous != nullptr ? previous->GetPaintBounds(bounds) : 0; }
int32_t HANDTOOL::GetPromptId() { return 0; }
