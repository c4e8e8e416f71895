// TOOL's base behaviour: what every tool of the glyph window inherits.
#include "views/glyph/tool.h"

#include "views/glyph/edit_wnd.h"

TOOL::TOOL(CEditWnd* view, TOOL* previous) : view(view), previous(previous) {}

TOOL::~TOOL() {}

int32_t TOOL::ComponentFromPoint(POINT) { return -1; }
BOOL TOOL::CanSwitchToEditTool() { return 0; }
BOOL TOOL::OnTimer(UINT_PTR) { return 0; }
void TOOL::GetStatusText(char* buffer, int32_t size) {
  if (buffer != nullptr && size > 0) buffer[0] = 0;
}
void TOOL::UpdatePrompt() {}
void TOOL::LoadToolCursor() {}
void TOOL::OnLButtonDown(UINT, int32_t, int32_t) {}
void TOOL::OnLButtonUp(UINT, int32_t, int32_t) {}
void TOOL::OnLButtonDblClk(UINT, int32_t, int32_t) {}
void TOOL::OnMouseMove(UINT, int32_t, int32_t) {}
void TOOL::AfterMouseMove(UINT, int32_t, int32_t) {}
void TOOL::OnRButtonDown(UINT, int32_t, int32_t) {}
void TOOL::OnRButtonUp(UINT, int32_t, int32_t) {}
void TOOL::OnRButtonDblClk(UINT, int32_t, int32_t) { Accept(); }
void TOOL::OnKeyDown(UINT, UINT, UINT) {}
void TOOL::OnKeyUp(UINT, UINT, UINT) {}
BOOL TOOL::WantsRButton(UINT, int32_t, int32_t) { return 0; }
void TOOL::OnGlyphChanging(int32_t) { Accept(); }
void TOOL::OnGlyphChanged() {}
BOOL TOOL::OnMouseWheel(UINT, int32_t, int32_t, int32_t) { return active; }
void TOOL::InvalidateRulers(uint32_t) {}
void TOOL::OnMasterChanged() {}
void TOOL::OnBlendChanged() {}
void TOOL::Refresh() {}
void TOOL::Nudge(int32_t, int32_t, int32_t) {}
void TOOL::ShowContextMenuAtCursor() {}
void TOOL::OnActivateView(int32_t) {}
void TOOL::OnSuspend() {}
BOOL TOOL::HasOwnPaint() { return 0; }
BOOL TOOL::GetPaintBounds(LONGRECT*) { return 0; }
void TOOL::Draw(CANVAS&) {}
void TOOL::ApplyCursor() {}
void TOOL::RefreshCursor() {}
int32_t TOOL::OnToolResult(int32_t, void*) { return 1; }
void TOOL::OnToolCommand(UINT id, int32_t code) {
  if (id == 40001) {
    Accept();
  } else if (id == 40002) {
    Cancel();
  } else {
    DoCommand(id, code);
  }
}
void TOOL::Finish() {}
void TOOL::DoCommand(UINT, int32_t) {}
void TOOL::Accept() {}
void TOOL::Cancel() {}
void TOOL::OnUpdateToolCommand(UINT, int32_t* enable, int32_t* check) {
  *enable = 0;
  *check = 0;
}
void TOOL::OnUpdateKeyCommand(UINT id, int32_t* enable, int32_t* check) {
  if (previous != nullptr) {
    previous->OnUpdateKeyCommand(id, enable, check);
    return;
  }
  *enable = 0;
  *check = 0;
}
BOOL TOOL::OnCommand(UINT, int32_t, LPARAM) { return 0; }
BOOL TOOL::OnUpdateCommand(UINT, int32_t*, int32_t*) { return 0; }
void TOOL::ShowContextMenu(int32_t, int32_t) {}
void TOOL::OnExitMenuLoop() {}
BOOL TOOL::OnTabKey() { return 0; }
void TOOL::SnapToMetrics(SHORTPOINT&, POINT) {}
uint32_t TOOL::UpdateMeterInfo(int32_t*, int32_t*, char*, char*) { return 0; }
int32_t TOOL::GetPromptId() { return kPromptMoveObjects; }
void TOOL::ClampToWorkArea(POINT&) {}
BOOL TOOL::AutoScroll(int32_t, int32_t, BOOL, BOOL) { return 0; }
void TOOL::StartAutoScroll() {}
void TOOL::StopAutoScroll() {}
POINT TOOL::ConstrainAngle(POINT* result, POINT, POINT end, double) {
  if (result != nullptr) *result = end;
  return end;
}
BOOL TOOL::SnapY(int32_t&, BOOL, const POINT*) { return 0; }
BOOL TOOL::SnapX(int32_t&, BOOL, const POINT*) { return 0; }
