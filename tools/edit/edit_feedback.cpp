// The edit tool's overlay: drag mark, crosshair and the Drawing handle.
#include "tools/edit/edit_tool.h"

void EDITTOOL::Draw(CANVAS&) {}
void EDITTOOL::DrawDragMark(CANVAS&) {}
void EDITTOOL::DrawCrosshair(CANVAS&) {}
