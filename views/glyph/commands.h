// The glyph window's own commands of the Edit, View and Tools menus and
// its status panes: Undo and Redo of the shown glyph (glyph_undo.h), layer
// toggles (layer_toggles.h), nudges (nudge_commands.h), base tools, the
// zoom tool, zoom modes and steps,
// the requests to the main frame and the panes' texts. The glyph editing
// frame offers every command and update to these after its current tool
// declined them.
#pragma once

#include <cstdint>

#include "platform/core/window.h"

class CCompleteEditFrame;
class CCmdUI;
struct CommandHandlerInfo;

// Ids of the base-tool commands and the tool choice each sets.
inline constexpr UINT ID_TOOL_EDIT = 32847;
inline constexpr UINT ID_TOOL_ERASE = 32848;
inline constexpr UINT ID_TOOL_CONTOUR = 32903;
inline constexpr UINT ID_TOOL_METER = 32850;
inline constexpr UINT ID_TOOL_MACRO = 33235;
inline constexpr UINT ID_TOOL_SKETCH = 33291;
inline constexpr UINT ID_REVERSE_TOOL = 32817;
inline constexpr UINT ID_STARTPOINT_TOOL = 32818;
inline constexpr UINT ID_SET_TOOL = 33048;
inline constexpr UINT ID_INTERPOLATE_TOOL = 32918;
inline constexpr UINT ID_TRANSFORM_TOOL = 32830;
inline constexpr UINT ID_ZOOM_TOOL = 32851;
inline constexpr UINT ID_ZOOM_TOOL_LIST = 34071;
inline constexpr UINT ID_ZOOM_FIT = 32852;
inline constexpr UINT ID_ZOOM_IN_CURSOR = 33062;
inline constexpr UINT ID_ZOOM_OUT_CURSOR = 33063;
inline constexpr UINT ID_ZOOM_IN_CENTRE = 33074;
inline constexpr UINT ID_ZOOM_OUT_CENTRE = 33075;
// Status panes.
inline constexpr UINT ID_PANE_PROMPT = 35001;
inline constexpr UINT ID_PANE_TOOL_TEXT = 22035;
inline constexpr UINT ID_PANE_NODE = 35004;
inline constexpr UINT ID_PANE_NODE_SPARE = 35005;
inline constexpr UINT ID_PANE_TOOLS_LIST = 33357;
// The zoom combo box of the local bar.
inline constexpr UINT ID_ZOOM_COMBO = 1202;

// The prompt without a tool (or with a tool that names none).
inline constexpr uint32_t kDefaultPromptId = 59504;

// The zoom mode (0 to 15) a zoom-mode command sets, or -1.
int32_t ZoomModeOfCommand(UINT id);

// Runs the command; false when it is none of these.
bool DoGlyphCommand(CCompleteEditFrame& frame, UINT id);
// Sets the command's state; false when it is none of these.
bool UpdateGlyphCommand(CCompleteEditFrame& frame, UINT id, CCmdUI* ui);

// The frame's command route for these commands (its OnCmdMsg calls it
// first): a command runs, an update lets the current tool claim it first,
// and a question for the handler names the frame. False for other ids.
bool RouteGlyphCommand(CCompleteEditFrame& frame, UINT id, int32_t code, void* extra,
                       CommandHandlerInfo* handlerInfo);
