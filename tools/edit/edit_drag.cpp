// The edit tool's outline drag, release, double click and right button.
#include "tools/edit/edit_tool.h"

void EDITTOOL::OnMouseMove(UINT, int32_t, int32_t) {}
void EDITTOOL::AfterMouseMove(UINT, int32_t, int32_t) {}
void EDITTOOL::OnLButtonUp(UINT, int32_t, int32_t) {}
void EDITTOOL::OnLButtonDblClk(UINT, int32_t, int32_t) {}
void EDITTOOL::OnRButtonDown(UINT, int32_t, int32_t) {}
void EDITTOOL::DragStep(UINT, int32_t, int32_t) {}
void EDITTOOL::Release(UINT, int32_t, int32_t) {}
