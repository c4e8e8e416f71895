// The one-click tools: each click that hits the outline acts on it, all the
// clicks of one run sharing one undo point. The reverse-contour tool turns
// a contour round; the start-point tool moves a contour's start and its
// place in the contour order.
#include "tools/base/one_click_tool.h"

#include "model/glyph/glyph.h"
#include "model/glyph/fa_list.h"
#include "model/options/options.h"
#include "platform/core/messages.h"
#include "platform/core/window.h"
#include "platform/core/window_queue.h"
#include "platform/host/cursors.h"
#include "render/tool_overlays.h"
#include "render/view_resources.h"
#include "tools/base/tool_support.h"
#include "views/glyph/edit_wnd.h"

using tool_support::FrameOf;

namespace {
constexpr uint32_t kInvertCursorId = 230;
constexpr uint32_t kStartPointCursorId = 236;
constexpr int32_t kContourMenuId = 217;

void Repaint(CEditWnd* view) {
  if (view != nullptr && view->GetSafeHwnd() != nullptr) view->Invalidate(1);
}
}  // namespace

// ---- The click protocol ----

ONECLICKTOOL::ONECLICKTOOL(CEditWnd* view, TOOL* previous) : TOOL(view, previous) {
  // The properties window is told which view the tool is working in.
  SendMessage(GetMainWindow(), QVPROPERTIES_SHOW, 0, LPARAM(view));
  undo_kind = 0;
  // No undo point is saved yet, so the first hit saves one.
  undo_saved = 0;
}

void ONECLICKTOOL::OnLButtonDown(UINT, int32_t x, int32_t y) { Click(true, x, y); }
void ONECLICKTOOL::OnRButtonDown(UINT, int32_t x, int32_t y) { Click(false, x, y); }

void ONECLICKTOOL::Click(bool left, int32_t x, int32_t y) {
  if (view == nullptr || !view->HasGlyph()) return;
  GLYPH* g = view->m_glyph;
  int32_t kind = 0;
  double t = 0.0;
  // The hit test runs with mask 0x1|0x2. `kind` and `t` go on to the click hooks.
  const int32_t node = g->HitContour(&view->m_view, int16_t(GlobalOptions().EditHitDistance), SHORTPOINT(x, y),
                                     0x1 | 0x2, &kind, &t, -1);
  // A miss neither saves undo nor calls a hook.
  if (node < 0) return;
  // The undo point is saved before the first change and skipped while `undo_saved` is set. The
  // subclasses clear it in OnGlyphChanged.
  if (!undo_saved) {
    SendMessage(GetMainWindow(), QVGLYPH_SAVEUNDO, WPARAM(view->m_glyphIndex), LPARAM(undo_kind));
    g->FreeHintedCache();
    undo_saved = 1;
  }
  // The undo point is saved before the hook runs, so a hit whose hook changes nothing still leaves
  // the undo saved.
  const BOOL changed = left ? OnLeftClick(node, kind, t, x, y) : OnRightClick(node, kind, t, x, y);
  if (!changed) return;
  // Mask status is refreshed here only after left clicks; the right-click path does not do it.
  if (left) g->UpdateMaskStatus();
  if (g->audit != nullptr) g->audit->Free();
  Repaint(view);
  SendMessage(GetMainWindow(), QVGLYPH_CHANGED, WPARAM(view->m_glyphIndex), LPARAM(view));
}

void ONECLICKTOOL::Finish() {
  // The tool dialog is hidden before the base finish takes the tool off.
  SendMessage(FrameOf(view), QVTOOLDLG_HIDE, 0, 0);
  TOOL::Finish();
}

void ONECLICKTOOL::Accept() {
  // The change is posted, not sent, so it is handled after Finish returns.
  PostMessage(GetMainWindow(), QVTOOL_CHANGED, 0, 0);
  Finish();
}

void ONECLICKTOOL::Cancel() {
  if (undo_saved) {
    // The undo brings the glyph back as before the first click; the tool
    // stays, and its glyph-changed handler clears undo_saved.
    SendMessage(GetMainWindow(), QVGLYPH_UNDO, 0, 0);
    return;
  }
  // With nothing to undo, Cancel acts as Accept. So after an undo, a second Cancel finishes the
  // tool.
  Accept();
}

// Base hooks report no change, so Click returns before repainting.
BOOL ONECLICKTOOL::OnLeftClick(int32_t, int32_t, double, int32_t, int32_t) { return 0; }
BOOL ONECLICKTOOL::OnRightClick(int32_t, int32_t, double, int32_t, int32_t) { return 0; }
void ONECLICKTOOL::Deactivate() {}

// ---- Reverse contour ----

INVERTTOOL::INVERTTOOL(CEditWnd* view, TOOL* previous) : ONECLICKTOOL(view, previous) {
  LoadToolCursor();
  RefreshCursor();
  active = 1;
  // The glyph's edit state is reset before the contour directions are shown.
  if (view != nullptr && view->m_glyph != nullptr) view->m_glyph->ResetEditState();
  Repaint(view);
  tool_id = 10;
}

INVERTTOOL::~INVERTTOOL() {
  PostMessage(GetMainWindow(), QVTOOL_CHANGED, 0, 0);
  // The call is qualified so this class's Deactivate runs even during destruction.
  INVERTTOOL::Deactivate();
}

void INVERTTOOL::LoadToolCursor() { cursor = LoadCursor(kInvertCursorId); }
int32_t INVERTTOOL::GetPromptId() { return 22010; }
void INVERTTOOL::OnLButtonDblClk(UINT, int32_t, int32_t) { Accept(); }
// The right button is always taken. With the base right-click hook, a right click on the outline
// saves undo but changes nothing.
BOOL INVERTTOOL::WantsRButton(UINT, int32_t, int32_t) { return 1; }

void INVERTTOOL::OnUpdateKeyCommand(UINT, int32_t* enable, int32_t* check) {
  *enable = 1;
  *check = 0;
}

void INVERTTOOL::OnGlyphChanging(int32_t) {}
void INVERTTOOL::OnGlyphChanged() { undo_saved = 0; }

void INVERTTOOL::Draw(CANVAS& canvas) {
  if (!active || view == nullptr || !view->HasGlyph()) return;
  VIEW_RESOURCES* r = ViewResources();
  // Contour directions are drawn with pen 2 when view resources exist.
  PaintContourDirections(view->m_rasterizer, view->m_view, canvas, r != nullptr ? r->Pen(2) : nullptr);
}

BOOL INVERTTOOL::OnLeftClick(int32_t node, int32_t, double, int32_t, int32_t) {
  GLYPH* g = view->m_glyph;
  // After reversing, hint and mask status are updated because they depend on the contours.
  g->ReverseContour(node);
  g->UpdateHintStatus();
  g->UpdateMaskStatus();
  return 1;
}

void INVERTTOOL::Deactivate() {
  active = 0;
  Repaint(view);
}

// ---- Start point ----

STARTPOINTTOOL::STARTPOINTTOOL(CEditWnd* view, TOOL* previous) : ONECLICKTOOL(view, previous) {
  LoadToolCursor();
  RefreshCursor();
  if (view != nullptr) {
    saved_view_flags = view->m_view.layers;
    // The view's layers are saved, bits 0x2, 0x4 and 0x4000000 are cleared, and 0x1 is set for the
    // tool's display.
    view->m_view.layers = (view->m_view.layers & ~(0x2u | 0x4u | 0x4000000u)) | 0x1u;
    // The tool's own layer value is kept so Deactivate can tell whether the user changed the
    // layers since.
    tool_view_flags = view->m_view.layers;
  }
  active = 1;
  // A negative menu_first means no contour is highlighted.
  menu_first = -1;
  menu_last = -1;
  tool_id = 11;
  if (view != nullptr && view->m_glyph != nullptr) view->m_glyph->ResetEditState();
  Repaint(view);
}

STARTPOINTTOOL::~STARTPOINTTOOL() {
  PostMessage(GetMainWindow(), QVTOOL_CHANGED, 0, 0);
  STARTPOINTTOOL::Deactivate();
}

void STARTPOINTTOOL::LoadToolCursor() { cursor = LoadCursor(kStartPointCursorId); }
int32_t STARTPOINTTOOL::GetPromptId() { return 22011; }
BOOL STARTPOINTTOOL::CanSwitchToEditTool() { return 1; }
void STARTPOINTTOOL::OnLButtonDblClk(UINT, int32_t, int32_t) { Accept(); }
BOOL STARTPOINTTOOL::WantsRButton(UINT, int32_t, int32_t) { return 1; }

void STARTPOINTTOOL::OnUpdateKeyCommand(UINT, int32_t* enable, int32_t* check) {
  *enable = 1;
  *check = 0;
}

void STARTPOINTTOOL::OnUpdateToolCommand(UINT id, int32_t* enable, int32_t* check) {
  *check = 0;
  switch (id) {
    case 40101:
    // Moving up or to the first place needs a contour after the first. Moving down or to the last
    // place needs one before last_contour.
    case 40103: *enable = menu_contour > 0 ? 1 : 0; break;
    case 40102:
    case 40104: *enable = menu_contour < last_contour ? 1 : 0; break;
    default: *enable = 0; break;
  }
}

void STARTPOINTTOOL::OnGlyphChanging(int32_t) {}
void STARTPOINTTOOL::OnGlyphChanged() { undo_saved = 0; }

void STARTPOINTTOOL::DoCommand(UINT id, int32_t) {
  int32_t target = 0;
  bool reorder = true;
  switch (id) {
    // Targets are the previous index, the next index, 0, or -1 for the last two commands.
    case 40101: target = menu_contour - 1; break;
    case 40102: target = menu_contour + 1; break;
    case 40103: target = 0; break;
    case 40104: target = -1; break;
    default: reorder = false; break;
  }
  // Only what the menu offers: moving the first contour up or the last one
  // down would wrap it to the other end.
  int32_t enable = 0, check = 0;
  if (reorder) OnUpdateToolCommand(id, &enable, &check);
  if (reorder && enable && view != nullptr && view->HasGlyph() && menu_node >= 0) {
    GLYPH* g = view->m_glyph;
    if (g->ReorderContour(menu_node, target)) {
      g->UpdateHintStatus();
      g->UpdateMaskStatus();
      // The menu loop repainted before the command came: show the new
      // order and tell the other windows.
      Repaint(view);
      SendMessage(GetMainWindow(), QVGLYPH_CHANGED, WPARAM(view->m_glyphIndex), LPARAM(view));
    }
  }
  // The highlight is cleared here; the repaint comes from Repaint or OnExitMenuLoop.
  menu_first = -1;
}

void STARTPOINTTOOL::OnExitMenuLoop() {
  // OnExitMenuLoop only acts while a highlight is set, then clears it and repaints.
  if (menu_first < 0) return;
  menu_first = -1;
  Repaint(view);
}

void STARTPOINTTOOL::Draw(CANVAS& canvas) {
  if (view == nullptr || !view->HasGlyph()) return;
  if (menu_first >= 0) {
    // The highlighted contour is drawn in red, 3 pixels wide. The pen is created and deleted on
    // every paint.
    HPEN red = CreatePen(PS_SOLID, 3, 0x0000FF);
    PaintContourRange(view->m_rasterizer, view->m_view, canvas, menu_first, menu_last, 0, 0, red);
    DeleteObject(red);
  }
  // The 0x4000000 bit is read from the saved flags, because the tool cleared it in the live ones.
  PaintStartPoints(view->m_rasterizer, view->m_view, canvas, (saved_view_flags & 0x4000000u) != 0 ? 1 : 0);
}

BOOL STARTPOINTTOOL::OnLeftClick(int32_t node, int32_t kind, double t, int32_t, int32_t) {
  // Only a hit of kind 0 with t exactly 1.0 moves the start; any other hit reports no change.
  if (kind != 0 || t != 1.0) return 0;
  // The glyph's node references (hints, links, program) follow the change.
  view->m_glyph->SetStartNode(node, nullptr);
  return 1;
}

BOOL STARTPOINTTOOL::OnRightClick(int32_t node, int32_t, double, int32_t x, int32_t y) {
  GLYPH* g = view->m_glyph;
  menu_node = node;
  // Contour indices come from CountContours: the last node gives last_contour and the clicked node
  // gives menu_contour.
  last_contour = g->CountContours(g->nodeCount - 1);
  menu_contour = g->CountContours(node);
  menu_first = g->GetContourStart(node);
  menu_last = g->GetContourEnd(node);
  Repaint(view);
  CONTEXT_MENU_REQUEST request{x, y, 0, kContourMenuId, nullptr};
  SendMessage(FrameOf(view), QVFRAME_REQUEST, WPARAM(kFrameRequestContextMenu), LPARAM(&request));
  // Returning 1 makes Click repaint and send a glyph change, even though only the menu opened.
  return 1;
}

void STARTPOINTTOOL::Deactivate() {
  active = 0;
  // The saved layers are restored only if the live value still equals the tool's own, so a change
  // the user made meanwhile is kept.
  if (view != nullptr && view->m_view.layers == tool_view_flags) view->m_view.layers = saved_view_flags;
  Repaint(view);
}
