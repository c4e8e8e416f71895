// The edit tool's element menus: opening the sub-menu of menu 153 for the
// element under the right click, the end of the menu loop, and the command
// steps with the edit-mode commands.
#include "model/glyph/node_move_state.h"
#include "tools/edit/edit_internal.h"

using namespace edit_tool;

namespace {

// The sub-menu of menu 153 an element kind opens, or -1.
int32_t SubMenuOf(int32_t kind) {
  switch (kind) {
    case ELEMENT_NODE: return 0;
    case ELEMENT_HGUIDE: case ELEMENT_VGUIDE: return 3;
    case ELEMENT_HHINT: case ELEMENT_VHINT: return 4;
    case ELEMENT_SIDEBEARING: case ELEMENT_RIGHT_SIDEBEARING: case ELEMENT_BASELINE:
    case ELEMENT_ADVANCE_HEIGHT: case ELEMENT_BOTTOM_SIDEBEARING: case ELEMENT_FONT_METRICS: return 5;
    case ELEMENT_COMPONENT: return 9;
    case ELEMENT_SELECTION: return 2;
    case ELEMENT_HLINK: case ELEMENT_VLINK: return 6;
    case ELEMENT_HGLOBAL_GUIDE: case ELEMENT_VGLOBAL_GUIDE: return 7;
    case ELEMENT_ANCHOR: return 8;
    default: return -1;
  }
}

}  // namespace

void EDITTOOL::OpenElementMenu() {
  if (element_kind == ELEMENT_NONE || element_kind == ELEMENT_CURRENT_NODE ||
      element_kind == ELEMENT_CURRENT_SEGMENT)
    return;
  GLYPH* g = Glyph();
  const bool showNode = g != nullptr && g->HasCurrentNode() && element_kind == ELEMENT_NODE;
  view->SetCurrentElement(element_kind, element_index, 0, 0);
  if (showNode) ShowProperties(ELEMENT_CURRENT_NODE, element_index);
  const int32_t subMenu = SubMenuOf(element_kind);
  if (subMenu < 0) return;
  CONTEXT_MENU_REQUEST request{menu_point[0], menu_point[1], subMenu, kElementMenuId, nullptr};
  Frame(view, QVFRAME_REQUEST, kFrameRequestContextMenu, LPARAM(&request));
}

void EDITTOOL::ShowContextMenuAtCursor() {
  GLYPH* g = Glyph();
  if (g == nullptr || !g->HasCurrentNode() || g->currentIndex < 0 || g->currentIndex >= g->nodeCount) {
    TOOL::ShowContextMenuAtCursor();
    return;
  }
  SHORTPOINT at;
  const double t = g->currentKind == ELEMENT_CURRENT_SEGMENT ? 0.5 : 1.0;
  g->GetSegmentPoint(at, &view->m_view, g->currentIndex, t == 1.0 ? g->currentPoint : 0, t, nullptr);
  const POINT screen = ToCanvas(view, at);
  menu_point[0] = screen.x;
  menu_point[1] = screen.y;
  element_kind = ELEMENT_NODE;
  element_index = g->currentIndex;
  OpenElementMenu();
}

void EDITTOOL::OnExitMenuLoop() {
  context_kind = element_kind;
  element_kind = element_kind == ELEMENT_NODE ? ELEMENT_CURRENT_NODE : ELEMENT_NONE;
}

void EDITTOOL::DoCommand(UINT id, int32_t) {
  if (active) return;
  const int32_t modeBefore = edit_mode;
  if (GLYPH* g = Glyph()) {
    RECT client;
    view->GetClientRect(&client);
    view->m_view.visible = LONGRECT(client.left, client.top, client.right, client.bottom);
    (void)g;
  }
  const int32_t mode = EditModeOfCommand(id);
  if (mode >= 0) {
    edit_mode = mode;
    if (mode == EDITMODE_DRAW) draw_point = SHORTPOINT();
  }
  // Leaving Drawing mode removes its feedback.
  if (modeBefore == EDITMODE_DRAW && edit_mode != EDITMODE_DRAW) RepaintAll(view);
}

bool EDITTOOL::ChooseNeighbor(char*, int32_t) { return false; }
BOOL EDITTOOL::SetLeftNeighbor(const char*) { return 0; }
BOOL EDITTOOL::SetRightNeighbor(const char*) { return 0; }
