#include "tools/base/one_click_tool.h"

ONECLICKTOOL::ONECLICKTOOL(CEditWnd* view, TOOL* previous) : TOOL(view, previous) {}
void ONECLICKTOOL::OnLButtonDown(UINT, int32_t x, int32_t y) { Click(true, x, y); }
void ONECLICKTOOL::OnRButtonDown(UINT, int32_t x, int32_t y) { Click(false, x, y); }
void ONECLICKTOOL::Finish() { TOOL::Finish(); }
void ONECLICKTOOL::Accept() { Finish(); }
void ONECLICKTOOL::Cancel() { Accept(); }
BOOL ONECLICKTOOL::OnLeftClick(int32_t, int32_t, double, int32_t, int32_t) { return 0; }
BOOL ONECLICKTOOL::OnRightClick(int32_t, int32_t, double, int32_t, int32_t) { return 0; }
void ONECLICKTOOL::Deactivate() {}
void ONECLICKTOOL::Click(bool, int32_t, int32_t) {}

INVERTTOOL::INVERTTOOL(CEditWnd* view, TOOL* previous) : ONECLICKTOOL(view, previous) { tool_id = 10; }
INVERTTOOL::~INVERTTOOL() = default;
void INVERTTOOL::LoadToolCursor() { TOOL::LoadToolCursor(); }
int32_t INVERTTOOL::GetPromptId() { return 22010; }
void INVERTTOOL::OnLButtonDblClk(UINT, int32_t, int32_t) { Accept(); }
BOOL INVERTTOOL::WantsRButton(UINT, int32_t, int32_t) { return 1; }
void INVERTTOOL::OnUpdateKeyCommand(UINT, int32_t* enable, int32_t* check) {
  *enable = 1;
  *check = 0;
}
void INVERTTOOL::OnGlyphChanging(int32_t) {}
void INVERTTOOL::OnGlyphChanged() { undo_saved = 0; }
void INVERTTOOL::Draw(CANVAS&) {}
BOOL INVERTTOOL::OnLeftClick(int32_t, int32_t, double, int32_t, int32_t) { return 0; }
void INVERTTOOL::Deactivate() {}

STARTPOINTTOOL::STARTPOINTTOOL(CEditWnd* view, TOOL* previous) : ONECLICKTOOL(view, previous) { tool_id = 11; }
STARTPOINTTOOL::~STARTPOINTTOOL() = default;
void STARTPOINTTOOL::LoadToolCursor() { TOOL::LoadToolCursor(); }
int32_t STARTPOINTTOOL::GetPromptId() { return 22011; }
BOOL STARTPOINTTOOL::CanSwitchToEditTool() { return 1; }
void STARTPOINTTOOL::OnLButtonDblClk(UINT, int32_t, int32_t) { Accept(); }
BOOL STARTPOINTTOOL::WantsRButton(UINT, int32_t, int32_t) { return 1; }
void STARTPOINTTOOL::OnUpdateKeyCommand(UINT, int32_t* enable, int32_t* check) {
  *enable = 1;
  *check = 0;
}
void STARTPOINTTOOL::OnUpdateToolCommand(UINT id, int32_t* enable, int32_t* check) {
  TOOL::OnUpdateToolCommand(id, enable, check);
}
void STARTPOINTTOOL::OnGlyphChanging(int32_t) {}
void STARTPOINTTOOL::OnGlyphChanged() { undo_saved = 0; }
void STARTPOINTTOOL::DoCommand(UINT, int32_t) {}
void STARTPOINTTOOL::OnExitMenuLoop() {}
void STARTPOINTTOOL::Draw(CANVAS&) {}
BOOL STARTPOINTTOOL::OnLeftClick(int32_t, int32_t, double, int32_t, int32_t) { return 0; }
BOOL STARTPOINTTOOL::OnRightClick(int32_t, int32_t, double, int32_t, int32_t) { return 0; }
void STARTPOINTTOOL::Deactivate() {}
