// The edit tool's keys, Esc, wheel, activation, glyph change and command
// states.
#include "tools/edit/edit_tool.h"

void EDITTOOL::OnKeyDown(UINT, UINT, UINT) {}
void EDITTOOL::OnKeyUp(UINT, UINT, UINT) {}
BOOL EDITTOOL::OnTabKey() { return 0; }
void EDITTOOL::MoveByKeys(int32_t, int32_t) {}
void EDITTOOL::Cancel() {}
BOOL EDITTOOL::OnMouseWheel(UINT, int32_t, int32_t, int32_t) { return active; }
void EDITTOOL::OnActivateView(int32_t state) {
  if (previous != nullptr) previous->OnActivateView(state);
}
void EDITTOOL::OnGlyphChanging(int32_t) {}
void EDITTOOL::OnGlyphChanged() { draw_point = SHORTPOINT(); }
void EDITTOOL::OnUpdateToolCommand(UINT, int32_t* enable, int32_t* check) {
  *enable = 1;
  *check = 0;
}
void EDITTOOL::OnUpdateKeyCommand(UINT, int32_t* enable, int32_t* check) {
  *enable = 0;
  *check = 0;
}
