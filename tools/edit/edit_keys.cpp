// The edit tool's Esc, wheel, activation, glyph change and the states of
// its mode commands. The arrow, Tab and page keys come with the keyboard
// commands.
#include "tools/edit/edit_internal.h"

using namespace edit_tool;

void EDITTOOL::OnKeyDown(UINT key, UINT, UINT) {
  if (key == VK_SHIFT || key == VK_CONTROL || key == VK_MENU) ApplyCursor();
}

void EDITTOOL::OnKeyUp(UINT, UINT, UINT) {
  ApplyCursor();
  key_undo_saved = 0;
}

BOOL EDITTOOL::OnTabKey() { return active ? 1 : 0; }

void EDITTOOL::MoveByKeys(int32_t, int32_t) {}

void EDITTOOL::Cancel() {
  ShowProperties(0, LPARAM(view));
  if (GLYPH* g = Glyph()) {
    g->ResetEditState();
    RepaintAll(view);
  }
}

BOOL EDITTOOL::OnMouseWheel(UINT, int32_t, int32_t, int32_t) { return active ? 1 : 0; }

void EDITTOOL::OnActivateView(int32_t state) {
  if (previous != nullptr) previous->OnActivateView(state);
}

// A drag's indexes and drag record do not survive a new glyph or an undo:
// the drag ends uncommitted.
void EDITTOOL::OnGlyphChanging(int32_t) { AbandonDrag(); }

void EDITTOOL::OnGlyphChanged() { draw_point = SHORTPOINT(); }

void EDITTOOL::OnUpdateToolCommand(UINT, int32_t* enable, int32_t* check) {
  *check = 0;
  *enable = Glyph() != nullptr ? 1 : 0;
}

void EDITTOOL::OnUpdateKeyCommand(UINT id, int32_t* enable, int32_t* check) {
  *enable = 0;
  *check = 0;
  const bool locked = Locked(view, kLockOutline);
  if (locked && edit_mode != EDITMODE_EDIT && edit_mode != EDITMODE_WAND) {
    edit_mode = EDITMODE_EDIT;
    ApplyCursor();
  }
  const int32_t mode = EditModeOfCommand(id);
  if (mode < 0) return;
  *enable = mode == EDITMODE_EDIT || !locked ? 1 : 0;
  *check = edit_mode == mode ? 1 : 0;
}
