#include "tools/base/zoom_tool.h"

ZOOMTOOL::ZOOMTOOL(CEditWnd* view, TOOL* previous) : BOXTOOL(view, previous, nullptr, 0) {
  autoscroll = 0;
  quick_kind = 31;
  tool_id = 1;
}
ZOOMTOOL::~ZOOMTOOL() = default;
void ZOOMTOOL::LoadToolCursor() { TOOL::LoadToolCursor(); }
void ZOOMTOOL::ApplyCursor() { TOOL::ApplyCursor(); }
void ZOOMTOOL::OnLButtonDown(UINT f, int32_t x, int32_t y) { BOXTOOL::OnLButtonDown(f, x, y); }
void ZOOMTOOL::OnMouseMove(UINT f, int32_t x, int32_t y) { BOXTOOL::OnMouseMove(f, x, y); }
void ZOOMTOOL::OnLButtonUp(UINT f, int32_t x, int32_t y) { BOXTOOL::OnLButtonUp(f, x, y); }
BOOL ZOOMTOOL::OnTimer(UINT_PTR) { return 0; }
void ZOOMTOOL::OnKeyUp(UINT, UINT, UINT) {}
int32_t ZOOMTOOL::GetPromptId() { return 22000; }
int32_t ZOOMTOOL::HandOver() { return 1; }
int32_t ZOOMTOOL::Tolerance() const { return 5; }
