// The Interpolate Nodes tool: links from nodes to targets, a preview of the
// outline they give, and that outline put into the glyph when the tool ends.
#include "tools/shape/morph_tool.h"

#include <algorithm>

#include "model/font/font.h"
#include "model/glyph/fa_list.h"
#include "model/glyph/glyph.h"
#include "model/glyph/meter_info.h"
#include "model/options/options.h"
#include "platform/core/messages.h"
#include "platform/core/string_table.h"
#include "platform/core/window.h"
#include "platform/core/window_queue.h"
#include "platform/host/cursors.h"
#include "platform/host/menu.h"
#include "platform/host/resources.h"
#include "platform/host/wnd.h"
#include "render/canvas.h"
#include "render/glyph_rasterizer.h"
#include "render/outline_painter.h"
#include "render/view_resources.h"
#include "tools/base/box_tool.h"
#include "tools/base/tool_support.h"
#include "tools/shape/set_node_dlg.h"
#include "views/glyph/edit_wnd.h"

using namespace tool_support;

namespace {
constexpr uint32_t kMorphCursorId = 20072;
constexpr int32_t kMorphToolId = 17;
constexpr UINT kToolBarTemplate = 203;
constexpr uint32_t kBarCaption = 135;
constexpr uint32_t kDestinationTitle = 153;
constexpr UINT kNodeMenu = 682;
constexpr int32_t kOtherMenu = 320;
constexpr UINT kRemoveAllLinks = 40175;
constexpr UINT kOriginalPosition = 33743;
constexpr UINT kRemoveLink = 33744;
constexpr UINT kRepeatLastLink = 33745;
constexpr UINT kSetDestination = 33746;
constexpr double kFifteenDegrees = 0.2617993877991;

// The view is invalidated only while its window exists.
void Repaint(CEditWnd* view) {
  if (view != nullptr && view->GetSafeHwnd() != nullptr) view->Invalidate(1);
}
}  // namespace

// The preview is a separate glyph owned by the tool. The glyph and the master are taken from the
// view at creation.
MORPHTOOL::MORPHTOOL(CEditWnd* view, TOOL* previous) : TOOL(view, previous), preview(std::make_unique<GLYPH>(1)) {
  SendMessage(GetMainWindow(), QVFRAME_NOTIFY, 2038, 0);
  SendMessage(FrameOf(view), QVPROPERTIES_SHOW, 0, LPARAM(view));
  tool_id = kMorphToolId;
  if (view != nullptr) {
    glyph = view->m_glyph;
    master = view->m_view.masterIndex;
  }
  // The static string keeps the caption's buffer alive after the constructor returns, for the
  // frame that received the pointer.
  static const std::string caption(GetStringText(kBarCaption));
  SendMessage(FrameOf(view), QVTOOLDLG_SHOW, kToolBarTemplate, LPARAM(caption.c_str()));
  cursor = LoadCursor(kMorphCursorId);
  if (view != nullptr) {
    // set_view_flags records the layers as this tool left them. The destructor restores
    // saved_view_flags only if the layers still match set_view_flags, that is, if nothing changed
    // them since.
    saved_view_flags = view->m_view.layers;
    if (GlobalOptions().PaintAutoView) {
      view->m_view.layers |= 0x1u;
      Repaint(view);
    }
    set_view_flags = view->m_view.layers;
  }
  RefreshCursor();
}

// A tool ended without Accept or Cancel still commits its links here.
MORPHTOOL::~MORPHTOOL() {
  if (!applied) Apply();
  PostMessage(GetMainWindow(), QVTOOL_CHANGED, 0, 0);
  SendMessage(FrameOf(view), QVTOOLDLG_HIDE, 0, 0);
  if (view != nullptr && GlobalOptions().PaintAutoView && view->m_view.layers == set_view_flags) {
    view->m_view.layers = saved_view_flags;
    Repaint(view);
  }
}

int32_t MORPHTOOL::GetPromptId() { return 22031; }
BOOL MORPHTOOL::WantsRButton(UINT, int32_t, int32_t) { return 1; }
void MORPHTOOL::OnLButtonDblClk(UINT, int32_t, int32_t) { Accept(); }

void MORPHTOOL::OnUpdateToolCommand(UINT, int32_t* enable, int32_t* check) {
  *enable = 1;
  *check = 0;
}
void MORPHTOOL::OnUpdateKeyCommand(UINT, int32_t* enable, int32_t* check) {
  *enable = 1;
  *check = 0;
}

// This is a linear search. A node has at most one link because LinkOf and OnLButtonDown look for
// an existing link before adding one.
int32_t MORPHTOOL::FindLink(int32_t node) const {
  for (size_t i = 0; i < links.size(); i++)
    if (links[i].node == node) return int32_t(i);
  return -1;
}

// A new link starts with its target at the node's own point, so it moves nothing until the target
// changes.
int32_t MORPHTOOL::LinkOf(int32_t node) {
  const int32_t found = FindLink(node);
  if (found >= 0) return found;
  links.push_back({node, NodeAt(node)});
  return int32_t(links.size()) - 1;
}

// A master outside the glyph's range falls back to master 0. A missing glyph or an invalid node
// gives (0, 0).
SHORTPOINT MORPHTOOL::NodeAt(int32_t node) const {
  const GLYPH* g = view != nullptr ? view->m_glyph : nullptr;
  if (g == nullptr || node < 0 || node >= g->nodeCount) return SHORTPOINT(0, 0);
  const int32_t m = master >= 0 && master < g->masterCount ? master : 0;
  return g->GetNode(node)->Point(g->masterCount, 0, m);
}

// Only a contour hit of kind 0 at exactly t = 1.0 counts as a node. Any other hit gives -1, so a
// press on a segment's interior picks nothing.
int32_t MORPHTOOL::HitNode(int32_t x, int32_t y) const {
  if (view == nullptr || !view->HasGlyph()) return -1;
  int32_t kind = 0;
  double t = 0.0;
  const int32_t node = view->m_glyph->HitContour(&view->m_view, int16_t(GlobalOptions().EditHitDistance),
                                                 SHORTPOINT(x, y), 0x1, &kind, &t, -1);
  return node >= 0 && kind == 0 && t == 1.0 ? node : -1;
}

// The dialog opens with the base point and the current target. On OK the target becomes the typed
// values cut to int16; on cancel it stays as it was. Focus goes back to the view either way.
bool MORPHTOOL::AskDestination(SHORTPOINT base, SHORTPOINT& target) {
  CSetDlg dialog(view);
  dialog.caption = std::string(GetStringText(kDestinationTitle));
  dialog.values.baseX = base.x;
  dialog.values.baseY = base.y;
  dialog.values.nodeX = target.x;
  dialog.values.nodeY = target.y;
  const bool ok = dialog.DoModal() == IDOK;
  if (view != nullptr && view->GetSafeHwnd() != nullptr) view->SetFocus();
  if (ok) target = SHORTPOINT(int16_t(dialog.values.nodeX), int16_t(dialog.values.nodeY));
  return ok;
}

// ---- Feedback ----

void MORPHTOOL::DrawHover(CANVAS* canvas) {
  // The marker is drawn with XNOR, so a second call at the same node erases it. OnMouseMove
  // depends on this to move the hover mark.
  if (canvas == nullptr || hovered < 0 || view == nullptr || ViewResources() == nullptr) return;
  const SHORTPOINT s = view->m_view.ToScreen(NodeAt(hovered));
  canvas->DrawBitmap(ViewResources()->Bitmap(6), s.x - 5, s.y - 5, 11, 11, 11, 0, ROP_XNOR_SOURCE);
}

// The markers and the arrow are drawn in XOR-type modes, so drawing the same link twice erases it.
// Callers therefore erase with the old target, change the target and then draw again.
void MORPHTOOL::DrawLink(CANVAS* given, const INTERPOLATION_LINK& link) {
  if (view == nullptr || !view->HasGlyph()) return;
  FEEDBACK_CANVAS feedback(given, view);
  CANVAS* canvas = feedback.get();
  VIEW_RESOURCES* r = ViewResources();
  if (canvas == nullptr || r == nullptr) return;
  const SHORTPOINT from = view->m_view.ToScreen(NodeAt(link.node));
  const SHORTPOINT to = view->m_view.ToScreen(link.target);
  canvas->SaveDC();
  canvas->SetROP2(R2_NOTXORPEN);
  canvas->SelectPen(r->Pen(2));
  canvas->DrawBitmap(r->Bitmap(6), from.x - 5, from.y - 5, 11, 11, 22, 0, ROP_XNOR_SOURCE);
  canvas->MoveTo(from.x, from.y);
  canvas->ArrowTo(LPOINT{to.x, to.y}, 8);
  canvas->DrawBitmap(r->Bitmap(6), to.x - 5, to.y - 5, 11, 11, 11, 0, ROP_XNOR_SOURCE);
  canvas->RestoreDC();
}

void MORPHTOOL::DrawLinks(CANVAS& canvas) {
  for (const INTERPOLATION_LINK& link : links) DrawLink(&canvas, link);
}

// The preview outline is painted only when links exist and the preview has nodes. The links and
// the hover mark are drawn over it, so the later incremental XOR draws match the screen.
void MORPHTOOL::Draw(CANVAS& canvas) {
  if (view == nullptr || !view->HasGlyph()) return;
  if (!links.empty() && preview->nodeCount > 0) {
    GLYPH_RASTERIZER shape(preview.get());
    VIEW_RESOURCES* r = ViewResources();
    PaintGlyphOutline(shape, view->m_view, canvas, r != nullptr ? r->Pen(7) : nullptr, view->m_font->glyphs, 0, 0.0);
  }
  DrawLinks(canvas);
  DrawHover(&canvas);
}

// ---- Mouse ----

void MORPHTOOL::OnMouseMove(UINT flags, int32_t x, int32_t y) {
  // Without a drag, only the hover mark follows the mouse. During a drag the current link's target
  // follows the clamped, snapped point.
  if (view == nullptr || !view->HasGlyph()) return;
  if (!active) {
    const int32_t node = HitNode(x, y);
    if (node == hovered) return;
    FEEDBACK_CANVAS feedback(nullptr, view);
    DrawHover(feedback.get());
    hovered = node;
    DrawHover(feedback.get());
    return;
  }
  if (current < 0 || current >= int32_t(links.size())) return;
  POINT screen{x, y};
  ClampToWorkArea(screen);
  SHORTPOINT p = ToDesign(view, screen.x, screen.y);
  view->m_glyph->SnapPoint(&view->m_view, GlobalOptions().EditHitDistance, int32_t(view->m_view.layers2 | 0x10u), p,
                           view->m_font->guides, view->m_font->global_mask, nullptr);
  // With Shift held, the target is constrained around start_point using a fifteen-degree step.
  if (flags & MK_SHIFT) {
    POINT r{};
    ConstrainAngle(&r, POINT{start_point.x, start_point.y}, POINT{p.x, p.y}, kFifteenDegrees);
    p = SHORTPOINT(int16_t(r.x), int16_t(r.y));
  }
  // An unchanged target skips the erase-and-redraw pair.
  if (p == links[size_t(current)].target) return;
  DrawLink(nullptr, links[size_t(current)]);
  links[size_t(current)].target = p;
  DrawLink(nullptr, links[size_t(current)]);
}

void MORPHTOOL::OnLButtonDown(UINT, int32_t x, int32_t y) {
  if (view == nullptr || !view->HasGlyph() || active) return;
  if (hovered < 0) hovered = HitNode(x, y);
  // A press away from the nodes opens a SELECTTOOL stacked over this tool, starting at the press
  // point, and this tool stays underneath.
  if (hovered < 0) {
    SendMessage(FrameOf(view), QVPROPERTIES_SHOW, 0, LPARAM(view));
    const RECT at{x, y, x, y};
    view->m_tool = new SELECTTOOL(view, this, &at, 1);
    return;
  }
  const int32_t node = hovered;
  {
    FEEDBACK_CANVAS feedback(nullptr, view);
    DrawHover(feedback.get());
  }
  active = 1;
  // At release this decides whether the other selected nodes follow by the same offset.
  node_was_selected = (view->m_glyph->GetNode(node)->header & nSELECTED) ? 1 : 0;
  start_point = NodeAt(node);
  int32_t link = FindLink(node);
  if (link < 0) {
    links.push_back({node, start_point});
    link = int32_t(links.size()) - 1;
    DrawLink(nullptr, links.back());
  } else {
    DrawLink(nullptr, links[size_t(link)]);
    // An existing link is reset to the node's own point, so the drag starts from a zero offset.
    links[size_t(link)].target = start_point;
    DrawLink(nullptr, links[size_t(link)]);
  }
  current = link;
  view->SetCapture();
}

void MORPHTOOL::OnLButtonUp(UINT flags, int32_t, int32_t) {
  if (!active || view == nullptr || current < 0 || current >= int32_t(links.size())) return;
  ReleaseCapture();
  SHORTPOINT target = links[size_t(current)].target;
  const int32_t node = links[size_t(current)].node;
  // Ctrl at release opens the dialog to type the exact destination.
  if (flags & MK_CONTROL) AskDestination(NodeAt(node), target);
  active = 0;
  links[size_t(current)].target = target;
  const SHORTPOINT origin = NodeAt(node);
  // For example, a node at (100, 200) dragged to (130, 180) gives an offset of (30, -20). A
  // selected node at (50, 50) then gets the target (80, 30).
  last_offset = SHORTPOINT(int16_t(target.x - origin.x), int16_t(target.y - origin.y));
  last_offset_valid = 1;
  // The other selected nodes go along by the same offset, each from its
  // own place, instead of all onto the one target point.
  if (node_was_selected && view->HasGlyph()) {
    const GLYPH* g = view->m_glyph;
    for (int32_t i = 0; i < g->nodeCount; i++) {
      if (i == node || !(g->GetNode(i)->header & nSELECTED)) continue;
      const SHORTPOINT own = NodeAt(i);
      const int32_t link = LinkOf(i);
      links[size_t(link)].target = SHORTPOINT(int16_t(own.x + last_offset.x), int16_t(own.y + last_offset.y));
    }
  }
  hovered = -1;
  node_was_selected = 0;
  UpdatePreview();
}

// A right click on a node shows the node menu. Original Position is greyed when the target already
// equals the node, Remove Link when the node has no link, and Repeat Last Link before any offset
// exists.
void MORPHTOOL::OnRButtonDown(UINT, int32_t x, int32_t y) {
  if (active || view == nullptr || !view->HasGlyph()) return;
  const int32_t node = HitNode(x, y);
  if (node < 0) {
    ShowContextMenu(x, y);
    return;
  }
  CMenu menu;
  if (!menu.LoadMenu(kNodeMenu) || menu.GetSubMenu(0) == nullptr) return;
  CMenu* popup = menu.GetSubMenu(0);
  const int32_t link = FindLink(node);
  if (link >= 0 && links[size_t(link)].target == NodeAt(node)) popup->EnableMenuItem(kOriginalPosition, MF_GRAYED);
  if (link < 0) popup->EnableMenuItem(kRemoveLink, MF_GRAYED);
  if (!last_offset_valid) popup->EnableMenuItem(kRepeatLastLink, MF_DISABLED);
  POINT at{x, y};
  view->ClientToScreen(&at);
  // TPM_RETURNCMD returns the choice instead of posting it, so NodeCommand runs here, while node
  // is still known.
  const UINT chosen = popup->TrackPopupMenu(TPM_RETURNCMD | TPM_NONOTIFY, at.x, at.y, view);
  if (chosen != 0) NodeCommand(node, chosen);
}

// Original Position keeps a link whose target is the node itself and creates one if none exists.
// Unknown ids, a cancelled dialog, or removing a link that does not exist return without
// rebuilding the preview.
void MORPHTOOL::NodeCommand(int32_t node, UINT id) {
  switch (id) {
    case kOriginalPosition:
      links[size_t(LinkOf(node))].target = NodeAt(node);
      break;
    case kRepeatLastLink: {
      if (!last_offset_valid) return;
      const SHORTPOINT own = NodeAt(node);
      links[size_t(LinkOf(node))].target = SHORTPOINT(int16_t(own.x + last_offset.x), int16_t(own.y + last_offset.y));
      break;
    }
    case kSetDestination: {
      const int32_t link = FindLink(node);
      SHORTPOINT target = link >= 0 ? links[size_t(link)].target : NodeAt(node);
      if (!AskDestination(NodeAt(node), target)) return;
      links[size_t(LinkOf(node))].target = target;
      break;
    }
    case kRemoveLink: {
      const int32_t link = FindLink(node);
      if (link < 0) return;
      links.erase(links.begin() + link);
      break;
    }
    default: return;
  }
  UpdatePreview();
}

// A click away from the nodes asks the frame for its general context menu.
void MORPHTOOL::ShowContextMenu(int32_t x, int32_t y) {
  CONTEXT_MENU_REQUEST request{x, y, 0, kOtherMenu, nullptr};
  SendMessage(FrameOf(view), QVFRAME_REQUEST, WPARAM(kFrameRequestContextMenu), LPARAM(&request));
}

// Only Remove All Links is handled here.
void MORPHTOOL::DoCommand(UINT id, int32_t) {
  if (id != kRemoveAllLinks) return;
  links.clear();
  UpdatePreview();
}

// ---- The outline ----

void MORPHTOOL::UpdatePreview() {
  // The preview is copied again from the glyph each time and the moves are applied to that copy.
  // Link edits therefore never build up, and the glyph stays untouched until Apply.
  glyph = view != nullptr ? view->m_glyph : nullptr;
  if (glyph != nullptr) {
    preview->Assign(glyph);
    std::vector<NODE_MOVE> moves;
    for (const INTERPOLATION_LINK& l : links) moves.push_back({l.node, l.target});
    preview->Interpolate(moves.data(), int32_t(moves.size()), master < 0 ? 0 : master, glyph);
  }
  Repaint(view);
}

void MORPHTOOL::Apply() {
  // applied is set first, so the destructor does not call Apply again, even when there was nothing
  // to apply.
  applied = 1;
  glyph = view != nullptr ? view->m_glyph : nullptr;
  if (glyph == nullptr || links.empty()) return;
  // The undo point is saved before the glyph changes. The preview is then reloaded with the
  // untouched glyph and passed to the glyph's Interpolate, the reverse of the roles in
  // UpdatePreview.
  SendMessage(GetMainWindow(), QVGLYPH_SAVEUNDO, WPARAM(view->m_glyphIndex), 0);
  preview->Assign(glyph);
  glyph->FreeCaches();
  std::vector<NODE_MOVE> moves;
  for (const INTERPOLATION_LINK& l : links) moves.push_back({l.node, l.target});
  glyph->Interpolate(moves.data(), int32_t(moves.size()), master < 0 ? 0 : master, preview.get());
  glyph->UpdateHintStatus();
  if (glyph->audit != nullptr) glyph->audit->Free();
  SendMessage(GetMainWindow(), QVGLYPH_CHANGED, WPARAM(view->m_glyphIndex), LPARAM(view));
  // The links are cleared once committed, so a later Apply through Accept or the destructor finds
  // none and returns early.
  links.clear();
  Repaint(view);
}

// A new glyph in the canvas: the links name the old one's nodes. They are
// applied to it while it is still there, and the tool ends.
void MORPHTOOL::OnGlyphChanging(int32_t) {
  // The capture is released first, so a drag does not carry over to the new glyph.
  if (active) {
    active = 0;
    ReleaseCapture();
  }
  Accept();
}

void MORPHTOOL::OnMasterChanged() {
  // The links keep their targets, and later NodeAt calls and interpolation use the new master.
  if (view != nullptr) master = view->m_view.masterIndex;
  Repaint(view);
}

void MORPHTOOL::Finish() {
  PostMessage(GetMainWindow(), QVTOOL_CHANGED, 0, 0);
  SendMessage(FrameOf(view), QVTOOLDLG_HIDE, 0, 0);
  TOOL::Finish();
}

void MORPHTOOL::Accept() {
  // finished keeps a double-click followed by a glyph change from accepting twice.
  if (finished) return;
  finished = 1;
  Apply();
  Finish();
}

void MORPHTOOL::Cancel() {
  // Clearing the links and setting applied makes the destructor commit nothing.
  links.clear();
  applied = 1;
  Repaint(view);
  Finish();
}

uint32_t MORPHTOOL::UpdateMeterInfo(int32_t* x, int32_t* y, char* textX, char* textY) {
  if (!active || current < 0 || current >= int32_t(links.size()) || view == nullptr)
    return TOOL::UpdateMeterInfo(x, y, textX, textY);
  // While dragging, the meter shows the move from start_point to the current target, and the base
  // answer is still returned.
  const uint32_t answer = TOOL::UpdateMeterInfo(x, y, textX, textY);
  METER_INFO info(view->m_glyph);
  info.Set(view->m_glyph, start_point, links[size_t(current)].target);
  SendMeter(view, info);
  return answer;
}
