// The edit tool's hit tests: hover cursor, right-button decision, component
// and neighbour tests, erase at a point, enclosed contours, meter.
#include "tools/edit/edit_tool.h"

int32_t EDITTOOL::ComponentFromPoint(POINT) { return -1; }
void EDITTOOL::ApplyCursor() {}
BOOL EDITTOOL::WantsRButton(UINT, int32_t, int32_t) { return 0; }
BOOL EDITTOOL::HitLeftNeighbor(POINT, BOOL) { return 0; }
BOOL EDITTOOL::HitRightNeighbor(POINT, BOOL) { return 0; }
void EDITTOOL::EraseAt(int32_t, int32_t) {}
uint32_t EDITTOOL::UpdateMeterInfo(int32_t* x, int32_t* y, char* textX, char* textY) {
  return TOOL::UpdateMeterInfo(x, y, textX, textY);
}
void SelectEnclosedContours(GLYPH*, int32_t) {}
