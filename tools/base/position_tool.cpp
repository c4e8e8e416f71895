#include "tools/base/position_tool.h"

POSITIONTOOL::POSITIONTOOL(CEditWnd* view, TOOL* previous, UINT, int32_t x, int32_t y) : TOOL(view, previous) {
  SetPosition(x, y, 0);
  active = 1;
}
POSITIONTOOL::~POSITIONTOOL() = default;
void POSITIONTOOL::OnMouseMove(UINT, int32_t x, int32_t y) {
  if (active) SetPosition(x, y, 1);
}
void POSITIONTOOL::OnRButtonUp(UINT, int32_t, int32_t) {
  if (active) End();
}
void POSITIONTOOL::OnLButtonDown(UINT, int32_t, int32_t) { End(); }
uint32_t POSITIONTOOL::UpdateMeterInfo(int32_t* x, int32_t* y, char* tx, char* ty) {
  return TOOL::UpdateMeterInfo(x, y, tx, ty);
}
void POSITIONTOOL::Draw(CANVAS& canvas) {
  if (active) DrawMarker(canvas);
}
void POSITIONTOOL::SetPosition(int32_t, int32_t, BOOL) {}
void POSITIONTOOL::DrawMarker(CANVAS&) {}
void POSITIONTOOL::End() {
  active = 0;
  Finish();
}
