// The Drawing, add-point, Knife and Erase branches of the edit tool.
#include "tools/edit/edit_tool.h"

void EDITTOOL::DrawingPress(UINT, int32_t, int32_t, bool, bool, bool) {}
void EDITTOOL::DrawingDrag(UINT, int32_t, int32_t) {}
void EDITTOOL::DrawingRelease(UINT, int32_t, int32_t) {}
void EDITTOOL::AddPointOnSegment(int32_t, int32_t) {}
int32_t EDITTOOL::AddPointInSpace(int32_t, int32_t, bool) { return -1; }
void EDITTOOL::KnifePress(UINT, int32_t, int32_t, bool, bool) {}
void EDITTOOL::EraseMove(UINT, int32_t, int32_t) {}
void EDITTOOL::EraseRelease(UINT, int32_t, int32_t) {}
