#include "tools/base/box_tool.h"

BOXTOOL::BOXTOOL(CEditWnd* view, TOOL* previous, const RECT*, int32_t active) : TOOL(view, previous) {
  this->active = active;
}
void BOXTOOL::OnLButtonDown(UINT, int32_t, int32_t) {}
void BOXTOOL::OnLButtonDblClk(UINT, int32_t, int32_t) {}
void BOXTOOL::OnMouseMove(UINT, int32_t, int32_t) {}
void BOXTOOL::OnLButtonUp(UINT, int32_t, int32_t) {}
void BOXTOOL::Draw(CANVAS&) {}
uint32_t BOXTOOL::UpdateMeterInfo(int32_t* x, int32_t* y, char* tx, char* ty) {
  return TOOL::UpdateMeterInfo(x, y, tx, ty);
}
void BOXTOOL::OnGlyphChanging(int32_t) {}
int32_t BOXTOOL::HandOver() { return 1; }
void BOXTOOL::OnBoxChanged() {}
void BOXTOOL::DrawFeedback(CANVAS*) {}
void BOXTOOL::BeginBox(int32_t, int32_t) {}
void BOXTOOL::StopBox() {}
RECT BOXTOOL::ScreenBox() const { return RECT{0, 0, 0, 0}; }

ERASERECTTOOL::ERASERECTTOOL(CEditWnd* view, TOOL* previous, const RECT& screenRect)
    : BOXTOOL(view, previous, &screenRect, 1) {}
void ERASERECTTOOL::LoadToolCursor() { TOOL::LoadToolCursor(); }
int32_t ERASERECTTOOL::GetPromptId() { return 22033; }
int32_t ERASERECTTOOL::HandOver() { return 1; }

SELECTTOOL::SELECTTOOL(CEditWnd* view, TOOL* previous, const RECT* screenRect, int32_t active)
    : BOXTOOL(view, previous, screenRect, active) {}
SELECTTOOL::~SELECTTOOL() = default;
void SELECTTOOL::LoadToolCursor() { TOOL::LoadToolCursor(); }
int32_t SELECTTOOL::GetPromptId() { return 22001; }
int32_t SELECTTOOL::HandOver() { return BOXTOOL::HandOver(); }
void SELECTTOOL::RestoreViewFlags() {}
