/*
 * Routes the glyph editing frame's commands and status-pane updates. RouteGlyphCommand is the
 * entry point: IsGlyphCommand filters the ids, then a CN_COMMAND goes to DoGlyphCommand, and a
 * CN_UPDATE_COMMAND_UI goes to UpdateGlyphCommand once the frame's current tool has declined it.
 * Both of those try the layer, edit and nudge helpers and then this file's tables in a fixed
 * order, and the first match claims the id. The state they read (tool choice, tool kind, glyph,
 * zoom mode and lock flags) comes from the frame and its canvas.
 */
#include "views/glyph/commands.h"

#include <cstdio>
#include <string>

#include "model/glyph/glyph.h"
#include "platform/core/messages.h"
#include "platform/host/cmd_ui.h"
#include "platform/host/cursors.h"
#include "ui/qv_toolbar.h"
#include "ui/res_string.h"
#include "views/glyph/edit_commands.h"
#include "views/glyph/edit_wnd.h"
#include "views/glyph/frame_complete.h"
#include "views/glyph/glyph_undo.h"
#include "views/glyph/layer_toggles.h"
#include "views/glyph/nudge_commands.h"
#include "views/glyph/tool.h"

namespace {

// Lock-flag bit read through TestLockFlag; while it is set, the contour tool and the node tools
// are disabled.
constexpr uint32_t kOutlineLocked = 0x10;
constexpr UINT ID_TOOL_CONTEXT_MENU = 33168;  // the current tool's context menu, from the keyboard
constexpr UINT ID_TAB_KEY = 33731;

// Maps a command id to the zoom mode passed to SetZoomMode; each id should appear once because the
// lookup returns the first match.
struct ZOOM_COMMAND {
  UINT id;
  int32_t mode;
};
constexpr ZOOM_COMMAND kZoomCommands[] = {
    {33064, 0},  {33065, 1},  {33613, 2},  {33614, 3},  {33066, 4},  {33067, 5},  {33068, 6},  {33069, 7},
    {33071, 8},  {33072, 9},  {33726, 10}, {33652, 11}, {33653, 12}, {33654, 13}, {33655, 14}, {33656, 15},
};

// The choice is both the case DoBaseTool switches on and the value compared with the canvas's
// m_toolChoice for the radio mark.
struct BASE_TOOL {
  UINT id;
  int32_t choice;
};
constexpr BASE_TOOL kBaseTools[] = {
    {ID_TOOL_EDIT, 1}, {ID_TOOL_ERASE, 2}, {ID_TOOL_CONTOUR, 3}, {ID_TOOL_METER, 4}, {ID_TOOL_MACRO, 7}, {ID_TOOL_SKETCH, 8},
};

// Requests to the main frame: QVFRAME_NOTIFY code and value.
struct MAIN_REQUEST {
  UINT id;
  WPARAM code;
  LPARAM value;
  bool needsGlyph;  // the update enables it only with a glyph (false: no update handler)
};
constexpr MAIN_REQUEST kMainRequests[] = {
    {32894, 2004, -1, false},  // Options
    {32978, 2027, -1, true},   // Action
    {33078, 2009, 0, true},    // Open Font Window
};

// Linear scan returning the first entry with this id, or null; both running and updating a command
// use it.
const BASE_TOOL* FindBaseTool(UINT id) {
  for (const BASE_TOOL& t : kBaseTools)
    if (t.id == id) return &t;
  return nullptr;
}

const MAIN_REQUEST* FindMainRequest(UINT id) {
  for (const MAIN_REQUEST& r : kMainRequests)
    if (r.id == id) return &r;
  return nullptr;
}

// Sends synchronously; with no main window it returns 0, which a caller cannot tell apart from a
// reply of 0.
LRESULT ToMain(UINT message, WPARAM wparam, LPARAM lparam) {
  HWND main = GetMainWindow();
  return main ? SendMessage(main, message, wparam, lparam) : 0;
}

// Without a canvas nothing happens, yet the caller still reports the command as handled.
void DoBaseTool(CCompleteEditFrame& frame, const BASE_TOOL& tool) {
  CEditWnd* canvas = frame.GetCanvas();
  if (!canvas) return;
  switch (tool.choice) {
    case 1: frame.SelectEditTool(-1); break;
    case 2: frame.SelectEraser(); break;
    case 3: frame.SelectPaintTool(-1); break;
    case 4: frame.SelectMeterTool(); break;
    case 7: frame.StartScriptTool(); break;
    case 8:
      // Tool kind 0 is the same condition the radio mark uses, so the toggle-off happens only
      // while Sketch shows as selected.
      if (canvas->m_toolChoice == 8 && canvas->GetToolKind() == 0) {
        // Sketch again ends it: back to the Edit tool.
        frame.SelectEditTool(-1);
        return;
      }
      // The sketch tool comes with the drawing tools; the choice is kept meanwhile.
      canvas->DeleteTools();
      // The old tools are deleted before the choice changes, and TellToolKind runs last so the
      // frame reports the new state.
      canvas->m_toolChoice = 8;
      frame.TellToolKind();
      break;
  }
}

// The local bar's zoom combo of this frame: its bar and button index.
CToolBar* FindZoomCombo(CCompleteEditFrame& frame, int32_t* index) {
  for (CToolBar* bar : CToolBar::GetAllToolBars()) {
    const int32_t at = bar->CommandToIndex(ID_ZOOM_COMBO);
    if (at < 0) continue;
    auto* own = dynamic_cast<CQVToolBar*>(bar);
    if (!own || GetToolBarMDIChild(*own) != &frame) continue;
    *index = at;
    return bar;
  }
  return nullptr;
}

// Truncates each coordinate to 16 bits, x low and y high: (300, -2) gives 0x012C and 0xFFFE,
// packed as 0xFFFE012C.
uint32_t PackPoint(POINT p) { return uint32_t(uint16_t(p.x)) | (uint32_t(uint16_t(p.y)) << 16); }

void DoZoomStep(CCompleteEditFrame& frame, UINT id) {
  CEditWnd* canvas = frame.GetCanvas();
  if (!canvas || !canvas->IsCreated()) return;
  RECT client;
  canvas->GetClientRect(&client);
  POINT cursor{0, 0};
  GetCursorPos(&cursor);
  canvas->ScreenToClient(&cursor);
  // Centre-zoom ids always use the centre; cursor ids fall back to it when the cursor is outside
  // the client area, whose right and bottom edges are exclusive. With client (0,0,400,300) and
  // cursor (500,10), the zoom point is (200,150).
  const bool atCursor = id == ID_ZOOM_IN_CURSOR || id == ID_ZOOM_OUT_CURSOR;
  const bool inside = cursor.x >= client.left && cursor.x < client.right && cursor.y >= client.top &&
                      cursor.y < client.bottom;
  const bool useCentre = !(atCursor && inside);
  const POINT at = useCentre ? POINT{(client.left + client.right) / 2, (client.top + client.bottom) / 2} : cursor;
  // ZoomIn gets a second argument of 1 when centring and 0 at the cursor; ZoomOut takes only the
  // point.
  if (id == ID_ZOOM_IN_CURSOR || id == ID_ZOOM_IN_CENTRE)
    canvas->ZoomIn(PackPoint(at), useCentre ? 1 : 0);
  else
    canvas->ZoomOut(PackPoint(at));
  frame.SetFreeZoom(1);
  // "Custom" in the zoom combo, quietly: choosing it there would start the zoom tool.
  int32_t index = -1;
  if (CToolBar* bar = FindZoomCombo(frame, &index)) bar->SetComboSelection(index, 0);
}

std::string NodePaneText(const CEditWnd& canvas) {
  const GLYPH* glyph = canvas.m_glyph;
  SHORTPOINT p{0, 0};
  // Callers must first confirm a canvas with a current node (HasCurrentNode); the position
  // argument is 0.5 for current kind 18 and 1.0 otherwise.
  glyph->GetSegmentPoint(p, &canvas.m_view, glyph->currentIndex, 0, glyph->currentKind == 18 ? 0.5 : 1.0, nullptr);
  char text[40];
  // Coordinates are shown as signed 16-bit values; the largest text, "N: -32768, -32768", fits in
  // 40 bytes.
  std::snprintf(text, sizeof text, "N: %d, %d", int32_t(int16_t(p.x)), int32_t(int16_t(p.y)));
  return text;
}

bool HasCurrentNode(const CEditFrame& frame) {
  const CEditWnd* canvas = frame.GetCanvas();
  // HasGlyph is tested before m_glyph is dereferenced.
  return frame.HasGlyph() && canvas && canvas->m_glyph->HasCurrentNode();
}

// Returns false for ids that are not panes, so UpdateGlyphCommand goes on to its other checks.
bool UpdatePane(CCompleteEditFrame& frame, UINT id, CCmdUI* ui) {
  CEditWnd* canvas = frame.GetCanvas();
  TOOL* tool = canvas ? canvas->m_tool : nullptr;
  switch (id) {
    case ID_PANE_PROMPT: {
      const int32_t prompt = tool ? tool->GetPromptId() : 0;
      // A missing tool or a prompt id below 1 falls back to kDefaultPromptId.
      ui->SetText(GetResString(prompt >= 1 ? uint32_t(prompt) : kDefaultPromptId).c_str());
      return true;
    }
    case ID_PANE_TOOL_TEXT: {
      char text[256] = {};
      if (tool) tool->GetStatusText(text, 255);
      // Forces termination even if the tool fills all 255 bytes.
      text[255] = 0;
      ui->SetText(text);
      return true;
    }
    case ID_PANE_NODE:
    case ID_PANE_NODE_SPARE: {
      const bool node = HasCurrentNode(frame);
      ui->Enable(node ? 1 : 0);
      // The spare pane is enabled together with the node pane but always stays blank.
      ui->SetText(node && id == ID_PANE_NODE ? NodePaneText(*canvas).c_str() : "");
      return true;
    }
    case ID_PANE_TOOLS_LIST:
      ui->Enable(frame.HasGlyph() ? 1 : 0);
      return true;
  }
  return false;
}

}  // namespace

// Returns -1 for unlisted ids; callers treat any value of 0 or more as a zoom-mode command.
int32_t ZoomModeOfCommand(UINT id) {
  for (const ZOOM_COMMAND& z : kZoomCommands)
    if (z.id == id) return z.mode;
  return -1;
}

// The order matters: an id claimed by an earlier helper never reaches the later checks.
bool DoGlyphCommand(CCompleteEditFrame& frame, UINT id) {
  if (DoLayerToggle(frame, id)) return true;
  if (DoEditCommand(frame, id)) return true;
  if (DoNudgeCommand(frame.GetCanvas(), id)) return true;
  if (const BASE_TOOL* tool = FindBaseTool(id)) {
    DoBaseTool(frame, *tool);
    return true;
  }
  if (const MAIN_REQUEST* request = FindMainRequest(id)) {
    ToMain(QVFRAME_NOTIFY, request->code, request->value);
    return true;
  }
  const int32_t mode = ZoomModeOfCommand(id);
  if (mode >= 0) {
    frame.SetZoomMode(mode);
    // The frame's own window is told the new mode after it has been set.
    SendMessage(frame.GetSafeHwnd(), QVFRAME_NOTIFY, kNotifyZoomChanged, mode);
    return true;
  }
  if (IsUndoCommand(id) || IsRedoCommand(id)) {
    if (IsUndoCommand(id)) frame.Undo();
    else frame.Redo();
    return true;
  }
  switch (id) {
    case ID_REVERSE_TOOL:
      frame.ToggleReverseTool();
      return true;
    case ID_STARTPOINT_TOOL:
      frame.ToggleStartPointTool();
      return true;
    case ID_TOOL_CONTEXT_MENU:
      // Without a tool the key is swallowed silently.
      if (TOOL* tool = frame.GetCanvas() != nullptr ? frame.GetCanvas()->m_tool : nullptr) tool->ShowContextMenuAtCursor();
      return true;
    case ID_TAB_KEY: {
      // A tool that does not take the Tab key leaves it to the strip's toggle.
      TOOL* tool = frame.GetCanvas() != nullptr ? frame.GetCanvas()->m_tool : nullptr;
      // Posted, so the strip toggle runs after this handler has returned.
      if (tool == nullptr || !tool->OnTabKey()) PostMessage(frame.GetSafeHwnd(), WM_COMMAND, ID_STRIP_TOGGLE, 0);
      return true;
    }
    case ID_ZOOM_TOOL:
    case ID_ZOOM_TOOL_LIST: {
      CEditWnd* canvas = frame.GetCanvas();
      // When the zoom tool is already active (kind 1), it is not restarted.
      if (!canvas || canvas->GetToolKind() == 1) return true;
      frame.StartZoomTool();
      frame.TellToolKind();
      return true;
    }
    case ID_ZOOM_FIT:
      frame.FitView();
      return true;
    case ID_ZOOM_IN_CURSOR:
    case ID_ZOOM_OUT_CURSOR:
    case ID_ZOOM_IN_CENTRE:
    case ID_ZOOM_OUT_CENTRE:
      DoZoomStep(frame, id);
      return true;
  }
  return false;
}

// Mirrors DoGlyphCommand's order, except that panes are checked here as well.
bool UpdateGlyphCommand(CCompleteEditFrame& frame, UINT id, CCmdUI* ui) {
  if (UpdateLayerToggle(frame, id, ui)) return true;
  if (UpdatePane(frame, id, ui)) return true;
  if (UpdateEditCommand(frame, id, ui)) return true;
  const CEditWnd* canvas = frame.GetCanvas();
  const bool hasGlyph = frame.HasGlyph();
  if (const BASE_TOOL* tool = FindBaseTool(id)) {
    bool enable = hasGlyph;
    // The contour tool also needs the outline to be unlocked.
    if (id == ID_TOOL_CONTOUR) enable = enable && !frame.TestLockFlag(kOutlineLocked);
    ui->Enable(enable ? 1 : 0);
    // Shown as selected only when no other tool kind overrides the choice (kind 0).
    ui->SetRadio(canvas && canvas->m_toolChoice == tool->choice && canvas->GetToolKind() == 0 ? 1 : 0);
    return true;
  }
  if (const MAIN_REQUEST* request = FindMainRequest(id)) {
    // Entries without needsGlyph return false, so their update falls through to other handlers.
    if (!request->needsGlyph) return false;
    ui->Enable(hasGlyph ? 1 : 0);
    return true;
  }
  const int32_t mode = ZoomModeOfCommand(id);
  if (mode >= 0) {
    ui->Enable(hasGlyph ? 1 : 0);
    bool check = frame.GetZoomMode() == mode;
    // Mode 0 is checked from the combo showing item 0, not from the frame's mode; with no combo it
    // stays unchecked.
    if (mode == 0) {
      int32_t index = -1;
      CToolBar* bar = FindZoomCombo(frame, &index);
      check = bar && bar->GetComboSelection(index) == 0;
    }
    ui->SetCheck(check ? 1 : 0);
    return true;
  }
  if (IsUndoCommand(id) || IsRedoCommand(id)) {
    ui->Enable((IsUndoCommand(id) ? frame.CanUndo() : frame.CanRedo()) ? 1 : 0);
    ui->SetCheck(0);
    return true;
  }
  switch (id) {
    case ID_REVERSE_TOOL:
    case ID_STARTPOINT_TOOL: {
      // Enabled only with a glyph, the Edit choice (1), an unlocked outline and at least one node.
      const bool enable = hasGlyph && canvas->m_toolChoice == 1 && !frame.TestLockFlag(kOutlineLocked) &&
                          canvas->m_glyph->nodeCount > 0;
      ui->Enable(enable ? 1 : 0);
      ui->SetCheck(canvas && canvas->GetToolKind() == (id == ID_REVERSE_TOOL ? 10 : 11) ? 1 : 0);
      return true;
    }
    case ID_SET_TOOL:
    case ID_INTERPOLATE_TOOL: {
      const bool enable = hasGlyph && canvas->m_toolChoice == 1 && !frame.TestLockFlag(kOutlineLocked) &&
                          canvas->m_glyph->nodeCount > 0;
      ui->Enable(enable ? 1 : 0);
      // Checked while tool kind 22 (Set) or 17 (Interpolate) is active.
      ui->SetCheck(canvas && canvas->GetToolKind() == (id == ID_SET_TOOL ? 22 : 17) ? 1 : 0);
      return true;
    }
    case ID_TRANSFORM_TOOL: {
      // One selected node alone has nothing to transform.
      const bool enable = hasGlyph && canvas->m_toolChoice == 1 && !frame.TestLockFlag(kOutlineLocked) &&
                          canvas->m_glyph->nodeCount > 0 && canvas->m_glyph->CountSelected(nullptr) != 1;
      ui->Enable(enable ? 1 : 0);
      ui->SetCheck(canvas && canvas->GetToolKind() == 13 ? 1 : 0);
      return true;
    }
    case ID_ZOOM_TOOL:
    case ID_ZOOM_TOOL_LIST:
      ui->Enable(hasGlyph ? 1 : 0);
      ui->SetCheck(canvas && canvas->GetToolKind() == 1 ? 1 : 0);
      return true;
    case ID_ZOOM_IN_CURSOR:
    case ID_ZOOM_OUT_CURSOR:
    case ID_ZOOM_IN_CENTRE:
    case ID_ZOOM_OUT_CENTRE:
      ui->Enable(hasGlyph ? 1 : 0);
      return true;
  }
  return false;
}

namespace {

// Whether the id is one of this file's commands or panes.
bool IsGlyphCommand(UINT id) {
  // An id absent from this test never reaches DoGlyphCommand or UpdateGlyphCommand through
  // RouteGlyphCommand.
  if (FindLayerToggle(id) || FindNudgeCommand(id) || FindBaseTool(id) || FindMainRequest(id) || ZoomModeOfCommand(id) >= 0 ||
      IsUndoCommand(id) || IsRedoCommand(id) || IsEditCommand(id))
    return true;
  switch (id) {
    case ID_REVERSE_TOOL:
    case ID_STARTPOINT_TOOL:
    case ID_TOOL_CONTEXT_MENU:
    case ID_TAB_KEY:
    case ID_ZOOM_TOOL:
    case ID_ZOOM_TOOL_LIST:
    case ID_ZOOM_FIT:
    case ID_ZOOM_IN_CURSOR:
    case ID_ZOOM_OUT_CURSOR:
    case ID_ZOOM_IN_CENTRE:
    case ID_ZOOM_OUT_CENTRE:
    case ID_PANE_PROMPT:
    case ID_PANE_TOOL_TEXT:
    case ID_PANE_NODE:
    case ID_PANE_NODE_SPARE:
    case ID_PANE_TOOLS_LIST:
      return true;
  }
  return false;
}

}  // namespace

// Returns false for any id outside this file, letting the frame's normal routing continue.
bool RouteGlyphCommand(CCompleteEditFrame& frame, UINT id, int32_t code, void* extra,
                       CommandHandlerInfo* handlerInfo) {
  if (!IsGlyphCommand(id)) return false;
  if (code == CN_COMMAND) {
    // A handler query only names the frame as the target, without running anything.
    if (handlerInfo) {
      handlerInfo->target = &frame;
      return true;
    }
    return DoGlyphCommand(frame, id);
  }
  // An update needs extra, which is cast to the CCmdUI to fill.
  if (code == CN_UPDATE_COMMAND_UI && extra) {
    if (handlerInfo) {
      handlerInfo->target = &frame;
      return true;
    }
    CCmdUI* ui = static_cast<CCmdUI*>(extra);
    // The current tool gets the first chance to set the command's state.
    if (frame.UpdateToolCommandUI(ui)) return true;
    return UpdateGlyphCommand(frame, id, ui);
  }
  return false;
}
