// The edit tool's element menus: opening the sub-menu of menu 153 for the
// element under the right click, the end of the menu loop, and the command
// steps with the edit-mode commands.
#include <vector>

#include "model/glyph/node_move_state.h"
#include "model/options/options.h"
#include "tools/edit/edit_internal.h"

using namespace edit_tool;

namespace {

// The sub-menu of menu 153 an element kind opens, or -1.
int32_t SubMenuOf(int32_t kind) {
  // Kinds not listed here return -1, so OpenElementMenu only makes the element current and opens
  // no menu.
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
  // The current node and segment kinds, and no element, open nothing.
  if (element_kind == ELEMENT_NONE || element_kind == ELEMENT_CURRENT_NODE ||
      element_kind == ELEMENT_CURRENT_SEGMENT)
    return;
  GLYPH* g = Glyph();
  // Taken before SetCurrentElement changes which node is current.
  const bool showNode = g != nullptr && g->HasCurrentNode() && element_kind == ELEMENT_NODE;
  view->SetCurrentElement(element_kind, element_index, 0, 0);
  if (showNode) ShowProperties(ELEMENT_CURRENT_NODE, element_index);
  const int32_t subMenu = SubMenuOf(element_kind);
  if (subMenu < 0) return;
  // The frame shows sub-menu subMenu of kElementMenuId at menu_point.
  CONTEXT_MENU_REQUEST request{menu_point[0], menu_point[1], subMenu, kElementMenuId, nullptr};
  Frame(view, QVFRAME_REQUEST, kFrameRequestContextMenu, LPARAM(&request));
}

void EDITTOOL::ShowContextMenuAtCursor() {
  GLYPH* g = Glyph();
  // Without a valid current node, the base tool's menu is used.
  if (g == nullptr || !g->HasCurrentNode() || g->currentIndex < 0 || g->currentIndex >= g->nodeCount) {
    TOOL::ShowContextMenuAtCursor();
    return;
  }
  SHORTPOINT at;
  // A segment is located at its midpoint (t 0.5). A node is located at its current point (0, 1 or
  // 2) at t 1.0.
  const double t = g->currentKind == ELEMENT_CURRENT_SEGMENT ? 0.5 : 1.0;
  g->GetSegmentPoint(at, &view->m_view, g->currentIndex, t == 1.0 ? g->currentPoint : 0, t, nullptr);
  const POINT screen = ToCanvas(view, at);
  menu_point[0] = screen.x;
  menu_point[1] = screen.y;
  // Acts like a right click on the current node, so the node sub-menu opens at that point.
  element_kind = ELEMENT_NODE;
  element_index = g->currentIndex;
  OpenElementMenu();
}

void EDITTOOL::OnExitMenuLoop() {
  // context_kind keeps the kind the menu was opened for, and DoCommand reads it afterwards. A node
  // element becomes the current node and other elements become none.
  context_kind = element_kind;
  element_kind = element_kind == ELEMENT_NODE ? ELEMENT_CURRENT_NODE : ELEMENT_NONE;
}

namespace {

// This is the same bit that the update of 40142 checks.
constexpr uint16_t kFixed = 0x2000;

// The node attribute commands (Sharp, Smooth, Fixed, the interpolation
// marks, Duplicate, Make Corner, Retract): on every selected node when N
// is selected and the command has a selection form, else on N alone.
void NodeAttribute(EDITTOOL& tool, GLYPH* g, UINT id, int32_t n) {
  CEditWnd* view = tool.view;
  VIEWPORT* vp = &view->m_view;
  // Fixed, Duplicate and Make Corner act on N alone even when N is selected.
  const bool selectionForm = (g->GetNode(n)->header & nSELECTED) != 0 && id != 40142 && id != 40190 && id != 40191;
  // One undo point covers every node changed.
  SaveUndo(view);
  vp->ResetBounds();
  auto apply = [&](int32_t i) {
    NODE* node = g->GetNode(i);
    switch (id) {
      case 40140: node->header = uint16_t(node->header & ~nSMOOTH); break;
      case 40141:
        node->header = uint16_t(node->header | nSMOOTH);
        g->SmoothNodeAllMasters(vp, i, 0);
        break;
      case 40142: node->header = uint16_t(node->header ^ kFixed); break;
      case 40145: node->header = uint16_t(node->header ^ nFLAG1); break;
      case 40146: node->header = uint16_t(node->header ^ nFLAG2); break;
      case 40187: node->header = uint16_t(node->header & ~nFLAG2); break;  // the vertical mark only
      case 40190: g->DuplicateNode(vp, i); break;
      case 40191: g->MakeCorner(vp, i, 1); break;
      case 40194: g->RetractHandles(vp, i, 3, 1); break;
    }
  };
  if (selectionForm) {
    for (int32_t i = 0; i < g->nodeCount; i++)
      if ((g->GetNode(i)->header & nSELECTED) != 0) apply(i);
  } else {
    apply(n);
  }
  g->audit.reset();
  RepaintAll(view);
  GlyphChanged(view);
  // After the selection form, the properties show the selection. Otherwise N becomes current if
  // its index still exists.
  if (selectionForm) {
    ShowProperties(ELEMENT_NODE_SELECTION, LPARAM(view));
  } else if (n < g->nodeCount) {
    view->SetCurrentElement(ELEMENT_CURRENT_NODE, n, 0, 1);
  }
}

// The contour commands on N's contour (Make Node First, make the contour
// first, Delete Contour, Reverse Contour(s), Close Contour).
void ContourCommand(EDITTOOL& tool, GLYPH* g, UINT id, int32_t n) {
  CEditWnd* view = tool.view;
  SaveUndo(view);
  // The edit state and properties are cleared before any contour change shifts node indexes.
  g->ResetEditState();
  ShowProperties(0, LPARAM(view));
  switch (id) {
    case 40158: g->SetStartNode(n, nullptr); break;
    case 40160: g->ReorderContour(n, 0); break;
    case 40161: g->DeleteContourAt(n); break;
    case 40177: g->CloseAtNode(n); break;
    case 40162:
      // When the menu was opened on a node, only N's contour is reversed. Otherwise every contour
      // with a selected node is reversed.
      if (tool.context_kind == ELEMENT_CURRENT_NODE || tool.context_kind == ELEMENT_NODE) {
        g->ReverseContour(n);
      } else {
        // Each contour holding a selected node, once, by its first node.
        std::vector<int32_t> starts;
        // s jumps to the first node of the next contour.
        for (int32_t s = 0; s < g->nodeCount; s = g->GetContourEnd(s) + 1)
          for (int32_t i = s; i <= g->GetContourEnd(s); i++)
            if ((g->GetNode(i)->header & nSELECTED) != 0) {
              starts.push_back(s);
              break;
            }
        // From the last back: reversing a contour renumbers only itself
        // and what follows it.
        for (auto it = starts.rbegin(); it != starts.rend(); ++it) g->ReverseContour(*it);
      }
      break;
  }
  g->audit.reset();
  RepaintAll(view);
  GlyphChanged(view);
}

bool IsNodeAttribute(UINT id) {
  switch (id) {
    case 40140: case 40141: case 40142: case 40145: case 40146: case 40187: case 40190: case 40191: case 40194:
      return true;
  }
  return false;
}

bool IsContourCommand(UINT id) { return id == 40158 || id == 40160 || id == 40161 || id == 40162 || id == 40177; }

}  // namespace

void EDITTOOL::DoCommand(UINT id, int32_t) {
  // Commands are ignored during a drag.
  if (active) return;
  const int32_t modeBefore = edit_mode;
  GLYPH* g = Glyph();
  if (g != nullptr) {
    RECT client;
    view->GetClientRect(&client);
    // The view's visible area is set from the client rectangle before any command runs.
    view->m_view.visible = LONGRECT(client.left, client.top, client.right, client.bottom);
    // n is -1 when element_index names no node.
    const int32_t n = element_index >= 0 && element_index < g->nodeCount ? element_index : -1;
    // A node command without node N is ignored, as its update disables it.
    if (IsNodeAttribute(id) && n >= 0 && !Locked(view, kLockOutline)) NodeAttribute(*this, g, id, n);
    // A reverse from a menu not opened on a node works on the selection, so it needs no N.
    const bool selectionReverse = id == 40162 && g->HasSelection() && context_kind != ELEMENT_CURRENT_NODE &&
                                  context_kind != ELEMENT_NODE;
    if (IsContourCommand(id) && (n >= 0 || selectionReverse) && !Locked(view, kLockOutline))
      ContourCommand(*this, g, id, n);
    // 40500 makes N the current node only when the menu came from a node.
    if (id == 40500 && n >= 0 && (context_kind == ELEMENT_CURRENT_NODE || context_kind == ELEMENT_NODE))
      view->SetCurrentElement(ELEMENT_CURRENT_NODE, n, 0, 0);
    if (id == 40148 && n >= 0) {
      const int32_t first = g->GetContourStart(n), last = g->GetContourEnd(n);
      // Select Contour toggles: a fully selected contour is deselected, and any other contour is
      // fully selected.
      bool all = true;
      for (int32_t i = first; i <= last; i++) all = all && (g->GetNode(i)->header & nSELECTED) != 0;
      for (int32_t i = first; i <= last; i++) {
        NODE* node = g->GetNode(i);
        node->header = uint16_t(all ? node->header & ~nSELECTED : node->header | nSELECTED);
      }
      RepaintAll(view);
      GlyphChanged(view);
      ShowProperties(0, LPARAM(view));
    }
    // Every id is offered, and the function returns false for ids it does not handle. The result
    // is not used.
    ElementItemCommand(*this, g, id, n);
    if (id == 40149 && n >= 0) {
      // The selection toggle records undo only with the EditUndoSelection option and when no undo
      // is already saved.
      if (!undo_saved && GlobalOptions().EditUndoSelection) SaveUndo(view, 10003);
      g->GetNode(n)->header ^= nSELECTED;
      RepaintAll(view);
      GlyphChanged(view);
      ShowProperties(ELEMENT_NODE_SELECTION, LPARAM(view));
    }
  }
  // Any mode command switches the shared mode. Entering Drawing mode clears the pulled handle
  // vector.
  const int32_t mode = EditModeOfCommand(id);
  if (mode >= 0) {
    edit_mode = mode;
    if (mode == EDITMODE_DRAW) draw_point = SHORTPOINT();
  }
  // Leaving Drawing mode removes its feedback.
  if (modeBefore == EDITMODE_DRAW && edit_mode != EDITMODE_DRAW) RepaintAll(view);
}

// The edit tool offers no neighbor choice: all three calls report nothing done.
bool EDITTOOL::ChooseNeighbor(char*, int32_t) { return false; }
BOOL EDITTOOL::SetLeftNeighbor(const char*) { return 0; }
BOOL EDITTOOL::SetRightNeighbor(const char*) { return 0; }
