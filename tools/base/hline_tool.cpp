#include "tools/base/hline_tool.h"

HLINETOOL::HLINETOOL(CEditWnd* view, TOOL* previous, int32_t value, HPEN pen, int32_t index, int32_t lineFlags,
                     int32_t otherValue)
    : TOOL(view, previous), value(value), pen(pen), index(index), line_flags(lineFlags), other_value(otherValue) {
  active = 1;
}
void HLINETOOL::LoadToolCursor() { TOOL::LoadToolCursor(); }
void HLINETOOL::OnMouseMove(UINT, int32_t, int32_t) {}
void HLINETOOL::OnLButtonUp(UINT, int32_t, int32_t) {}
void HLINETOOL::Draw(CANVAS&) {}
uint32_t HLINETOOL::UpdateMeterInfo(int32_t* x, int32_t* y, char* tx, char* ty) {
  return TOOL::UpdateMeterInfo(x, y, tx, ty);
}
void HLINETOOL::OnGlyphChanging(int32_t) {}
void HLINETOOL::DrawFeedback(CANVAS*) {}
int32_t HLINETOOL::HandOver() { return 1; }
BOOL HLINETOOL::SnapValue(int32_t& y, POINT screen) { return SnapY(y, 0, &screen); }
