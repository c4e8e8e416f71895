// Making, reconnecting and deleting links between nodes.
#include "tools/guides/link_tool.h"

#include <cstdio>
#include <memory>

#include "model/glyph/glyph.h"
#include "model/glyph/hints.h"
#include "model/glyph/meter_info.h"
#include "model/options/options.h"
#include "platform/core/messages.h"
#include "platform/core/window.h"
#include "platform/host/cursors.h"
#include "render/canvas.h"
#include "render/hint_layers.h"
#include "render/view_resources.h"
#include "tools/base/tool_support.h"
#include "tools/guides/guide_common.h"
#include "views/glyph/edit_wnd.h"

namespace {

// Cursor resource ids per direction, one shown over a node and one over free space, loaded by
// LoadToolCursor.
constexpr uint32_t kHNodeCursor = 20019;
constexpr uint32_t kHFreeCursor = 284;
constexpr uint32_t kVNodeCursor = 20018;
constexpr uint32_t kVFreeCursor = 20017;
// The view flag under which every node is a hit candidate.
constexpr uint32_t kAllNodesFlag = 0x1;
// The node-mark sheet of 11 by 11 markers and the link target's cell.
constexpr int32_t kMarkerSheet = 6;
constexpr int32_t kTargetCellX = 11;

// The on-curve point of the node under the screen point, or -1; never
// `exclude`.
int32_t NodeUnder(const CEditWnd* view, SHORTPOINT screen, int32_t exclude) {
  const GLYPH* glyph = view->m_glyph;
  if (glyph == nullptr) return -1;
  // A copy of the viewport is used, so turning on the all-nodes flag never changes the view's own
  // layers.
  VIEWPORT v = view->m_view;
  v.layers |= kAllNodesFlag;
  int32_t kind = -1;
  double t = 1.0;
  const int32_t n = glyph->HitContour(&v, int16_t(GlobalOptions().EditHitDistance), screen, 0x1, &kind, &t, exclude);
  // Only a hit of kind 0 counts, and the excluded node is refused here as well as being passed to
  // HitContour.
  if (n < 0 || kind != 0 || n == exclude) return -1;
  return n;
}

}  // namespace

bool CanDragLink(const CEditWnd* view, int32_t direction, int32_t index) {
  const GLYPH* glyph = view != nullptr ? view->m_glyph : nullptr;
  // A link is draggable when the glyph has hints, the index lies in the direction's list, the
  // first node exists and the second is below nodeCount; a negative second (a free end) is
  // accepted only for direction 1. Example: second -1 passes for a horizontal link but not for a
  // vertical one.
  if (glyph == nullptr || glyph->hints == nullptr) return false;
  const EXARRAY<HLINK>* links = glyph->hints->Links(direction);
  if (links == nullptr || index < 0 || index >= links->count) return false;
  const HLINK& l = links->data[index];
  if (l.first < 0 || l.first >= glyph->nodeCount || l.second >= glyph->nodeCount) return false;
  return direction == 1 || l.second >= 0;
}

TOOL* MakeLinkTool(CEditWnd* view, TOOL* previous, int32_t direction, int32_t index, int32_t grabbedEnd) {
  if (!CanDragLink(view, direction, index)) return nullptr;
  // newLink 0 makes the tool start active, so it begins the drag inside its constructor.
  if (direction == 1) return new HLINKTOOL(view, previous, index, grabbedEnd, 0);
  return new VLINKTOOL(view, previous, index, grabbedEnd, 0);
}

// Both public constructors delegate to the six-argument one, which fixes the direction: 1 here, 2
// for VLINKTOOL.
HLINKTOOL::HLINKTOOL(CEditWnd* view, TOOL* previous, int32_t index, int32_t grabbedEnd, int32_t newLink)
    : HLINKTOOL(view, previous, index, grabbedEnd, newLink, 1) {}

VLINKTOOL::VLINKTOOL(CEditWnd* view, TOOL* previous, int32_t index, int32_t grabbedEnd, int32_t newLink)
    : HLINKTOOL(view, previous, index, grabbedEnd, newLink, 2) {}

HLINKTOOL::HLINKTOOL(CEditWnd* view, TOOL* previous, int32_t index, int32_t grabbedEnd, int32_t newLink,
                     int32_t linkDirection)
    : HGUIDETOOL(view, previous, index) {
  tool_id = kLinkToolId;
  SendMessage(GetMainWindow(), QVFRAME_NOTIFY, 2038, 3);
  SetupLink(grabbedEnd, newLink);
  // Direction is set after the base constructor and before LoadToolCursor, which picks the cursors
  // by it.
  direction = linkDirection;
  LoadToolCursor();
  cursor = free_cursor;
  RefreshCursor();
  ApplyCursor();
  // Only a link MakeLinkTool accepted comes here with a link to drag.
  if (active) BeginDrag();
}

void HLINKTOOL::LoadToolCursor() {
  node_cursor = LoadCursor(direction == 1 ? kHNodeCursor : kVNodeCursor);
  free_cursor = LoadCursor(direction == 1 ? kHFreeCursor : kVFreeCursor);
}

void HLINKTOOL::SetupLink(int32_t grabbedEnd, int32_t newLink) {
  grabbed_end = grabbedEnd;
  new_link = newLink;
  // A new link starts inactive and waits for a press on its first node; an existing link is active
  // at once.
  if (new_link) undo_saved = 1;
  target_node = -1;
  both_edges = 1;
  active = new_link ? 0 : 1;
}

GLYPH_HINTS* HLINKTOOL::Hints() const {
  GLYPH* g = Glyph();
  return g != nullptr ? g->hints.get() : nullptr;
}

EXARRAY<HLINK>* HLINKTOOL::Links() const {
  GLYPH_HINTS* h = Hints();
  return h != nullptr ? h->Links(direction) : nullptr;
}

void HLINKTOOL::SetEdited(int32_t value) {
  if (GLYPH_HINTS* h = Hints()) (direction == 1 ? h->editedHorizontalLink : h->editedVerticalLink) = value;
}

SHORTPOINT HLINKTOOL::NodePoint(int32_t node) const {
  const GLYPH* g = Glyph();
  // No glyph or an out-of-range node gives (0,0).
  if (g == nullptr || node < 0 || node >= g->nodeCount) return SHORTPOINT(0, 0);
  return view->m_view.GetShortPoint(&g->GetNode(node)->Point(g->masterCount, 0, 0));
}

void HLINKTOOL::BandFromLink() {
  const GLYPH* g = Glyph();
  GLYPH_HINTS* h = Hints();
  if (g == nullptr || h == nullptr) return;
  SHINT perMaster[16];
  // Every per-master slot starts as (0,21) before ToHints fills them; HintForView then picks the
  // band shown in this view.
  for (SHINT& s : perMaster) s = SHINT(0, 21);
  link.ToHints(g, perMaster, direction);
  band = h->HintForView(view->m_view, perMaster);
}

void HLINKTOOL::Abort() {
  StopAutoScroll();
  // Capture is released only when the view holds it; the posted tool change and Finish end the
  // tool.
  if (view != nullptr && GetCapture() == view->GetSafeHwnd()) ReleaseCapture();
  PostMessage(GetMainWindow(), QVTOOL_CHANGED, 0, 0);
  Finish();
}

void HLINKTOOL::BeginDrag() {
  GLYPH* glyph = Glyph();
  if (glyph == nullptr) return;
  if (new_link) {
    // A new link needs a node picked under the first press; with none, the tool is aborted.
    if (target_node < 0) {
      Abort();
      return;
    }
    // The picked node becomes the first end; the band starts with zero width at its coordinate and
    // the second end is the one dragged.
    link = HLINK(target_node, 0);
    fixed_point = NodePoint(target_node);
    position = fixed_point;
    band = SHINT(Coordinate(position), 0);
    target_node = -1;
    grabbed_end = 1;
    single_node = 0;
    UpdatePrompt();
    ApplyCursor();
  } else {
    const EXARRAY<HLINK>* links = Links();
    if (links == nullptr || index < 0 || index >= links->count) return;
    link = links->data[index];
    BandFromLink();
    // Grabbing end 0 of a link with no second node moves the band alone, with no arc.
    single_node = grabbed_end == 0 && link.second < 0 ? 1 : 0;
    // Example: a band at 300 with second -1 becomes (279,21).
    if (link.second == -1) band = SHINT(int32_t(band.position) - 21, 21);
    fixed_point = NodePoint(StayingNode());
    POINT p{0, 0};
    GetCursorPos(&p);
    view->ScreenToClient(&p);
    pointer = SHORTPOINT(p.x, p.y);
  }
  // The table is created if missing, so SetEdited and CommitDrag find one.
  if (glyph->hints == nullptr) glyph->hints = std::make_unique<GLYPH_HINTS>(glyph->masterCount);
  SetEdited(index);
  InvalidateElement();
  guide_tools::RepaintNow(view);
  // A new link turns active only here, after its first node is set.
  if (new_link) active = 1;
  LoadValue();
  both_edges = 1;
  DrawFeedback(nullptr);
}

void HLINKTOOL::LoadValue() { position = view->ScaleMap().ToDesignShort(pointer); }

void HLINKTOOL::OnLButtonDown(UINT, int32_t x, int32_t y) {
  // Only an inactive tool, a new link waiting for its first node, takes the press.
  if (active) return;
  pointer = SHORTPOINT(x, y);
  BeginDrag();
}

void HLINKTOOL::OnMouseMove(UINT, int32_t x, int32_t y) {
  if (active) {
    POINT p{x, y};
    ClampToWorkArea(p);
    // Moves within 2 pixels of the start point are ignored until the first real move.
    if (not_moved && std::abs(p.x - start_point.x) <= 2 && std::abs(p.y - start_point.y) <= 2) return;
    not_moved = 0;
    const SHORTPOINT d = view->ScaleMap().ToDesignShort(SHORTPOINT(p.x, p.y));
    if (d == position) return;
    // both_edges stays 0 for the erasing and the new draw alike, so both XOR passes paint the same
    // edges; it is back to 1 afterwards.
    both_edges = 0;
    if (view->GetSafeHwnd() != nullptr) {
      DrawFeedback(nullptr);
      position = d;
      ApplyValue();
      DrawFeedback(nullptr);
    }
    both_edges = 1;
    return;
  }
  if (!new_link) return;
  // While waiting for the first node, the marker is erased at the old node and drawn at the new
  // one only when the node under the pointer changes.
  const int32_t n = NodeUnder(view, SHORTPOINT(x, y), -1);
  if (n == target_node) return;
  tool_support::FEEDBACK_CANVAS fc(nullptr, view);
  DrawTargetMarker(fc.get());
  target_node = n;
  DrawTargetMarker(fc.get());
}

void HLINKTOOL::ApplyValue() {
  SaveUndoOnce();
  const int32_t v = Coordinate(position);
  // Example: band (100,50), v 90: single node gives position 90; end 1 gives width -10; end 0
  // gives (90,60), keeping the far edge at 150.
  if (single_node) {
    band.position = int16_t(v);
  } else if (grabbed_end == 1) {
    band.width = int16_t(v - band.position);
  } else {
    band.width = int16_t(int32_t(band.width) + band.position - v);
    band.position = int16_t(v);
  }
  FindTargetNode();
}

void HLINKTOOL::FindTargetNode() {
  const SHORTPOINT s = view->m_view.ToScreen(position);
  // The staying node is excluded, so a link can never join a node to itself; the cursor changes
  // only when the target does.
  const int32_t n = NodeUnder(view, s, StayingNode());
  if (n == target_node) return;
  target_node = n;
  ApplyCursor();
}

void HLINKTOOL::ApplyCursor() { SetCursor(active && target_node >= 0 ? node_cursor : free_cursor); }

void HLINKTOOL::FinishChange() {
  // Reports kResultHorizontal for either direction, then refreshes hint status, notifies the glyph
  // change and posts a tool change.
  if (previous != nullptr) previous->OnToolResult(kResultHorizontal, nullptr);
  if (GLYPH* g = Glyph()) g->UpdateHintStatus();
  SendMessage(GetMainWindow(), QVGLYPH_CHANGED, WPARAM(GlyphIndex()), reinterpret_cast<LPARAM>(view));
  PostMessage(GetMainWindow(), QVTOOL_CHANGED, 0, 0);
  InvalidateElement();
}

void HLINKTOOL::CommitDrag() {
  GLYPH* glyph = Glyph();
  if (glyph == nullptr || glyph->hints == nullptr) return;
  SetEdited(-1);
  GLYPH_HINTS& h = *glyph->hints;
  if (new_link) {
    // Without a target node the second end is free: -1 for a positive width, -2 otherwise (zero
    // included).
    link.second = target_node >= 0 ? target_node : (band.width > 0 ? -1 : -2);
    if (h.horizontalLinks == nullptr) h.horizontalLinks = std::make_unique<EXARRAY<HLINK>>();
    h.horizontalLinks->Append(&link, 1);
  } else if (!not_moved && index >= 0 && h.horizontalLinks != nullptr && index < h.horizontalLinks->count) {
    // A click that never moved leaves the link as it was.
    HLINK& stored = h.horizontalLinks->data[index];
    // A target node reattaches the grabbed end; an end-1 drag into free space makes the end free
    // by the width's sign.
    if (target_node >= 0) {
      (grabbed_end == 0 ? stored.first : stored.second) = target_node;
    } else if (grabbed_end == 1) {
      stored.second = band.width > 0 ? -1 : -2;
    } else if (stored.second < 0) {
      h.horizontalLinks->Delete(index, 1);
    } else {
      stored.first = stored.second;
      stored.second = band.width < 0 ? -1 : -2;
    }
  }
  FinishChange();
}

void VLINKTOOL::CommitDrag() {
  GLYPH* glyph = Glyph();
  if (glyph == nullptr) return;
  SetEdited(-1);
  // Without a target, an existing vertical link keeps its nodes; the feedback is erased and the
  // band is reloaded from the stored link.
  if (!new_link) {
    EXARRAY<HLINK>* links = Links();
    if (target_node >= 0 && links != nullptr && index >= 0 && index < links->count) {
      (grabbed_end == 0 ? links->data[index].first : links->data[index].second) = target_node;
    } else {
      DrawFeedback(nullptr);
      if (links != nullptr && index >= 0 && index < links->count) link = links->data[index];
      BandFromLink();
    }
  } else if (target_node >= 0) {
    DrawFeedback(nullptr);
    link.second = target_node;
    if (glyph->hints == nullptr) glyph->hints = std::make_unique<GLYPH_HINTS>(glyph->masterCount);
    if (glyph->hints->verticalLinks == nullptr) glyph->hints->verticalLinks = std::make_unique<EXARRAY<HLINK>>();
    glyph->hints->verticalLinks->Append(&link, 1);
  }
  FinishChange();
}

void HLINKTOOL::RemoveElement() {
  GLYPH* glyph = Glyph();
  EXARRAY<HLINK>* links = Links();
  // Only an existing link still inside the list is deleted; a new link is just cleared from the
  // view.
  if (!new_link && glyph != nullptr && links != nullptr && index >= 0 && index < links->count) {
    SaveUndoOnce();
    if (not_moved) {
      SetEdited(index);
      InvalidateElement();
      guide_tools::RepaintNow(view);
    }
    glyph->hints->ClearReplaceTable();
    links->Delete(index, 1);
    glyph->UpdateHintStatus();
  }
  SetEdited(-1);
  if (previous != nullptr) previous->OnToolResult(kResultHorizontal, nullptr);
  if (new_link) InvalidateElement();
  SendMessage(GetMainWindow(), QVGLYPH_CHANGED, WPARAM(GlyphIndex()), reinterpret_cast<LPARAM>(view));
}

void HLINKTOOL::OnGlyphChanging(int32_t) {
  // The tool ends at once when the glyph changes, releasing capture only if the view holds it.
  active = 0;
  SetEdited(-1);
  StopAutoScroll();
  if (view != nullptr && GetCapture() == view->GetSafeHwnd()) ReleaseCapture();
  Finish();
}

void HLINKTOOL::DrawTargetMarker(CANVAS* canvas) {
  const VIEW_RESOURCES* res = ViewResources();
  if (canvas == nullptr || res == nullptr || target_node < 0) return;
  const SHORTPOINT s = view->m_view.ToScreen(NodePoint(target_node));
  // The 11-by-11 marker is centred on the node with XNOR, so a second call at the same node erases
  // it.
  canvas->DrawBitmap(res->Bitmap(kMarkerSheet), s.x - 5, s.y - 5, 11, 11, kTargetCellX, 0, ROP_XNOR_SOURCE);
}

void HLINKTOOL::DrawFeedback(CANVAS* given) {
  tool_support::FEEDBACK_CANVAS fc(given, view);
  CANVAS* canvas = fc.get();
  if (canvas == nullptr) return;
  // An inactive new link draws only the target marker; otherwise the band is inverted and, unless
  // one node is moved alone, an arc runs from the staying node to the pointer.
  if (active || !new_link) {
    const RECT client = Client();
    const int32_t edges = single_node || both_edges ? -1 : grabbed_end;
    PaintHintBand(view->m_view, *canvas, band, direction, client, single_node, edges, PATINVERT);
    if (!single_node) {
      const SHORTPOINT a = view->m_view.ToScreen(fixed_point);
      const SHORTPOINT b = view->m_view.ToScreen(position);
      PaintLinkArc(view->m_view, *canvas, LPOINT(a.x, a.y), LPOINT(b.x, b.y), direction);
    }
  }
  DrawTargetMarker(canvas);
}

void HLINKTOOL::InvalidateElement() {
  VIEWPORT& v = view->m_view;
  const RECT c = Client();
  const LONGRECT keptVisible = v.visible;
  // The client rectangle stands in for the visible area while the band's edge bounds are computed,
  // then the view's visible area is restored.
  v.visible = LONGRECT(c.left, c.top, c.right, c.bottom);
  v.ResetBounds();
  v.ExtendBoundsByHintEdges(band.position, band.width, direction);
  v.visible = keptVisible;
  view->InvalidateMarkedArea();
}

uint32_t HLINKTOOL::UpdateMeterInfo(int32_t* x, int32_t* y, char* textX, char* textY) {
  METER_INFO info(Glyph());
  // Fills the y fields and the "Y" and "H" texts in either direction; each text buffer must hold
  // 128 characters.
  info.y = band.position;
  info.dy = band.width;
  info.mask = METER_Y | METER_DY;
  tool_support::SendMeter(view, info);
  if (x != nullptr) *x = position.x;
  if (y != nullptr) *y = band.position;
  if (textX != nullptr) std::snprintf(textX, 128, "Y: %i", int32_t(band.position));
  if (textY != nullptr) std::snprintf(textY, 128, "H: %i", int32_t(band.width));
  return 12;
}

// The first-node prompt shows only before a new link has its first node.
int32_t HLINKTOOL::GetPromptId() { return !active && new_link ? kPromptFirstLinkNode : kPromptDragLink; }
