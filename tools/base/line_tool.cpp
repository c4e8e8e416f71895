#include "tools/base/line_tool.h"

LINETOOL::LINETOOL(CEditWnd* view, TOOL* previous, HCURSOR cursor, const SHORTPOINT* startPoint, int32_t active)
    : TOOL(view, previous) {
  if (startPoint != nullptr) start = *startPoint;
  end = start;
  this->active = active;
  this->cursor = cursor;
}
void LINETOOL::OnLButtonDown(UINT, int32_t, int32_t) {}
void LINETOOL::OnMouseMove(UINT, int32_t, int32_t) {}
void LINETOOL::OnLButtonUp(UINT, int32_t, int32_t) {}
void LINETOOL::Draw(CANVAS&) {}
uint32_t LINETOOL::UpdateMeterInfo(int32_t* x, int32_t* y, char* tx, char* ty) {
  return TOOL::UpdateMeterInfo(x, y, tx, ty);
}
void LINETOOL::DrawFeedback(CANVAS*) {}
int32_t LINETOOL::HandOver() { return 1; }
SHORTPOINT LINETOOL::SnappedPoint(int32_t x, int32_t y) { return SHORTPOINT(x, y); }
