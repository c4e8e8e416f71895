// Installing the edit tool's maker and the shared edit mode's calls.
#include "tools/edit/edit_hooks.h"

#include "tools/edit/edit_tool.h"
#include "views/glyph/edit_wnd.h"

namespace {

// Makes a new edit tool on the canvas and passes it the tool it replaces.
TOOL* MakeEdit(CEditWnd* canvas, TOOL* previous) { return new EDITTOOL(canvas, previous); }
int32_t GetMode() { return edit_mode; }
void SetMode(int32_t mode) {
  // Values outside EDITMODE_EDIT..EDITMODE_SLANT leave the shared mode unchanged.
  if (mode >= EDITMODE_EDIT && mode <= EDITMODE_SLANT) edit_mode = mode;
}
void SetParked(TOOL* tool, int32_t parked) {
  // Only a tool flagged as an edit tool is cast. For null or any other tool the call does nothing.
  // A parked tool ignores Ctrl in OnKeyDown and DrawingDrag.
  if (tool != nullptr && tool->is_edit_tool) static_cast<EDITTOOL*>(tool)->ctrl_switched = parked;
}

}  // namespace

void InstallEditToolHooks() {
  // Starts from the installed hooks, so entries not set here keep their values.
  TEMPORARY_TOOL_HOOKS hooks = TemporaryToolHooks();
  hooks.makeEdit = MakeEdit;
  hooks.getMode = GetMode;
  hooks.setMode = SetMode;
  hooks.setParked = SetParked;
  SetTemporaryToolHooks(hooks);
}
