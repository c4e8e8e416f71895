/*
 * Maps each nudge command id to its step through a fixed table searched in order. A found step
 * goes to the canvas's current tool through Nudge.
 */
#include "views/glyph/nudge_commands.h"

#include "views/glyph/edit_wnd.h"
#include "views/glyph/tool.h"

namespace {

constexpr NUDGE_COMMAND kNudges[] = {
    {33147, "ActionShiftLeft", -1, 0},     {33148, "ActionShiftRight", 1, 0},
    {33149, "ActionShiftUp", 0, 1},        {33150, "ActionShiftDown", 0, -1},
    {33151, "ActionShiftLeft10", -10, 0},  {33152, "ActionShiftRight10", 10, 0},
    {33153, "ActionShiftUp10", 0, 10},     {33154, "ActionShiftDown10", 0, -10},
};

}  // namespace

const NUDGE_COMMAND* FindNudgeCommand(UINT id) {
  for (const NUDGE_COMMAND& n : kNudges)
    if (n.id == id) return &n;
  return nullptr;
}

bool DoNudgeCommand(CEditWnd* canvas, UINT id) {
  const NUDGE_COMMAND* nudge = FindNudgeCommand(id);
  if (!nudge) return false;
  // True for a nudge id even with no canvas or tool, since the id is still a nudge.
  if (canvas && canvas->m_tool) canvas->m_tool->Nudge(nudge->dx, nudge->dy, 0);
  return true;
}
