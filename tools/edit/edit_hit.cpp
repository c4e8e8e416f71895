// The edit tool's hit tests: the hover cursor (the visible hit test), the
// right-button decision that picks the element of the context menu, the
// component and neighbour tests, erasing at a point, selecting the contours
// inside a contour, and the meter read-out.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "model/geometry/weights.h"
#include "model/glyph/attachments.h"
#include "model/glyph/guides.h"
#include "model/glyph/hints.h"
#include "model/glyph/meter_info.h"
#include "model/glyph/node_move_state.h"
#include "model/options/options.h"
#include "outline/contours/flatten_glyph.h"
#include "outline/contours/point_in_glyph.h"
#include "platform/gdi/gdi.h"
#include "platform/host/cursors.h"
#include "render/view_flags.h"
#include "tools/base/tool_support.h"
#include "tools/edit/edit_internal.h"
#include "tools/edit/edit_stacking.h"

using namespace edit_tool;

namespace {

// Returns true only when the cursor is over the view's own window, not another window covering it,
// and inside its client rectangle, with the right and bottom edges excluded. Only then are the
// client coordinates written to *client; on false it is left as it was.
bool CursorOverCanvas(CEditWnd* view, POINT* client) {
  POINT p;
  if (view->GetSafeHwnd() == nullptr || !GetCursorPos(&p)) return false;
  if (WindowFromPoint(p) != view->GetSafeHwnd()) return false;
  view->ScreenToClient(&p);
  RECT r;
  view->GetClientRect(&r);
  if (p.x < r.left || p.x >= r.right || p.y < r.top || p.y >= r.bottom) return false;
  *client = p;
  return true;
}

// A horizontal (1) or vertical (2) guide of the list within 4 pixels.
int32_t GuideDirection(const GLYPH_GUIDES* guides, const VIEWPORT& vp, SHORTPOINT p) {
  if (guides == nullptr) return 0;
  // The horizontal guide is tested first, so a point near guides of both directions reports 1.
  if (guides->HitGuide(vp, 4, p, 1, nullptr) >= 0) return 1;
  if (guides->HitGuide(vp, 4, p, 2, nullptr) >= 0) return 2;
  return 0;
}

// The glyph's neighbour: shifted in x by its offset for the test.
bool HitNeighbor(CEditWnd* view, const GLYPH* neighbor, int32_t shift, POINT point, BOOL byBox) {
  if (neighbor == nullptr || (view->m_view.layers & VF_NEIGHBORS) == 0) return false;
  SCALEMAP& map = view->ScaleMap();
  // The view's shared scale map is shifted in place and shifted back at the end. Every branch
  // below falls through to that restore, so an early return added between here and there would
  // leave the view offset by the neighbour's shift.
  map.originX += shift;
  VIEWPORT vp = view->m_view;
  // Only this copy of the viewport gets no master index and the view's design vector as weights;
  // the view's own viewport is left as it was.
  vp.masterIndex = -1;
  vp.weights = &view->m_designVector;
  const GLYPH_LIST* glyphs = view->m_font != nullptr ? view->m_font->glyphs : nullptr;
  const SHORTPOINT p(point.x, point.y);
  bool hit = false;
  const int32_t groupFill = GlobalOptions().GroupFill;
  if (byBox) {
    SHORTRECT box;
    neighbor->GetBounds(&vp, box, glyphs, 0.0, 0);
    // Min and max are used so the box test holds whichever way round top/bottom and left/right
    // come back from GetBounds.
    hit = point.x >= std::min(box.left, box.right) && point.x <= std::max(box.left, box.right) &&
          point.y >= std::min(box.top, box.bottom) && point.y <= std::max(box.top, box.bottom);
  } else if (groupFill == 1 || (groupFill == 0 && (view->m_view.layers & VF_PREVIEW) != 0)) {
    hit = PointInGlyph(&vp, neighbor, p, glyphs);
  } else {
    int32_t kind = -1;
    double t = 1.0;
    hit = neighbor->HitContour(&vp, int16_t(GlobalOptions().EditHitDistance), p, 0x3, &kind, &t, -1) >= 0;
  }
  map.originX -= shift;
  return hit;
}

}  // namespace

int32_t EDITTOOL::ComponentFromPoint(POINT point) {
  GLYPH* g = Glyph();
  if (g == nullptr || g->components == nullptr) return -1;
  FONT* font = view->m_font;
  const GLYPH_LIST* glyphs = font != nullptr ? font->glyphs : nullptr;
  VIEWPORT* vp = &view->m_view;
  const SHORTPOINT p(point.x, point.y);
  // The outline test uses twice the tool's hit distance. If nothing is hit, components are tested
  // as filled shapes, but only when EditComponentsByOutline is 0 and the preview is shown.
  const int32_t c = g->HitComponent(vp, int16_t(2 * HitDistance()), p, glyphs);
  if (c >= 0) return c;
  if (GlobalOptions().EditComponentsByOutline != 0 || !Shown(view, VF_PREVIEW)) return -1;
  for (int32_t i = 0; i < g->components->count; ++i) {
    // Each component is built as a temporary glyph that the unique_ptr frees on every path. The
    // lowest index that contains the point wins.
    std::unique_ptr<GLYPH> placed(g->components->data[i].MakeGlyph(glyphs));
    if (placed != nullptr && PointInGlyph(vp, placed.get(), p, glyphs)) return i;
  }
  return -1;
}

void EDITTOOL::ApplyCursor() {
  POINT client;
  if (!CursorOverCanvas(view, &client)) return;
  // Cursor indices outside the cursor list are ignored, which leaves the current cursor unchanged.
  // The order of the checks below sets their priority.
  auto show = [&](int32_t i) {
    if (i >= 0 && i < cursors.count) SetCursor(cursors.data[i]);
  };
  auto own = [&]() { SetCursor(cursor); };
  if (edit_mode == EDITMODE_ERASE) return show(10);
  // With EditChangeCursor off, no hit testing is done. Edit mode shows the tool's own cursor, the
  // knife shows 7 and every other mode shows 6.
  if (GlobalOptions().EditChangeCursor == 0) {
    if (edit_mode == EDITMODE_EDIT) return own();
    return show(edit_mode == EDITMODE_KNIFE ? 7 : 6);
  }
  const bool shift = KeyDown(VK_SHIFT);
  // Ctrl counts only while ctrl_switched is 0.
  const bool ctrl = KeyDown(VK_CONTROL) && ctrl_switched == 0;
  const bool alt = KeyDown(VK_MENU);
  if (shift && ctrl && alt) {
    if (view->m_editCursor != nullptr) SetCursor(view->m_editCursor);
    return;
  }
  if (edit_mode == EDITMODE_WAND) return show(shift ? 12 : 11);
  // Modes ordered at or after SCALE show 11 or 12, by Shift, while Ctrl is held, and 13 otherwise.
  if (edit_mode >= EDITMODE_SCALE) return ctrl ? show(shift ? 12 : 11) : show(13);

  GLYPH* g = Glyph();
  VIEWPORT* vp = &view->m_view;
  const SHORTPOINT p(client.x, client.y);
  const int16_t d = int16_t(HitDistance());
  if (edit_mode == EDITMODE_DRAW) {
    if (g == nullptr) return show(15);
    // A current node counts only if the glyph has one and handleNode is a valid node index.
    const bool hasCurrent = g->HasCurrentNode() && g->handleNode >= 0 && g->handleNode < g->nodeCount;
    const int32_t c = hasCurrent ? g->handleNode : -1;
    if (g->nodeCount > 0 && hasCurrent) {
      int32_t kind = -1;
      double t = 1.0;
      const int32_t n = g->HitContour(vp, d, p, 0x3, &kind, &t, -1);
      // Hovering inside a segment (t other than 1) with neither Alt nor Ctrl shows 21.
      if (n >= 0 && t != 1.0 && !alt && !ctrl) return show(21);
      if (n >= 0 && t == 1.0 && kind == 0) {
        const int32_t first = ContourFirst(g, c);
        // Shows 19 for the first node of an open contour with more than one node when the current
        // node is that contour's last. For example, with an open contour of nodes 4..9, current
        // node 9 and the cursor over node 4.
        if (n == first && first != ContourLast(g, c) && (g->GetNode(first)->header & nOPEN) != 0 &&
            c == ContourLast(g, c))
          return show(19);
        // Hovering the current node itself shows 18, and another node of the same contour shows 22
        // when no modifier is held.
        if (n == c) return show(18);
        if (!alt && !ctrl && ContourFirst(g, n) == first && n != first) return show(22);
      }
    }
    const bool onCurve = hasCurrent && g->handlePart == 0;
    if (!onCurve) {
      if (alt || ctrl) return show(20);
      int32_t kind = -1;
      double t = 1.0;
      const int32_t n = g->HitContour(vp, d, p, 0x1, &kind, &t, -1);
      if (n >= 0) {
        const int32_t first = ContourFirst(g, n);
        const bool open = (g->GetNode(first)->header & nOPEN) != 0;
        // A node is an end when it is the glyph's last node, its contour's first node, or is
        // followed by a move node. Hovering an end of an open contour shows 23.
        const bool end = n == g->nodeCount - 1 || n == first || g->GetNode(n + 1)->IsType(nMOVE);
        if (open && end) return show(23);
      }
      return show(20);
    }
    return show(15);
  }

  if (g == nullptr) return edit_mode == EDITMODE_EDIT ? own() : show(6);
  // The add modes are the range CORNER..TANGENT, which relies on the order of the mode constants.
  const bool addMode = edit_mode >= EDITMODE_CORNER && edit_mode <= EDITMODE_TANGENT;
  if (!Locked(view, kLockOutline)) {
    int32_t kind = -1;
    double t = 1.0;
    const int32_t n = g->HitContour(vp, d, p, 0x3, &kind, &t, -1);
    if (n >= 0) {
      const bool segment = t != 1.0;
      if (edit_mode == EDITMODE_KNIFE) {
        // Knife: an on-curve node shows 8 (16 with Alt), and anything else hit shows 9 (8 with
        // Alt).
        if (!segment && kind == 0) return show(alt ? 16 : 8);
        return show(alt ? 8 : 9);
      }
      const bool selectedNode = (g->GetNode(n)->header & nSELECTED) != 0;
      // Alt+Ctrl in edit mode over an unselected on-curve node that is not off-curve shows 8.
      if (alt && ctrl && edit_mode == EDITMODE_EDIT && !segment && kind == 0 &&
          !g->GetNode(n)->IsType(nOFF) && !selectedNode)
        return show(8);
      // The add modes offer 9 only in the middle of a segment, with 0.1 < t < 0.9. Near either end
      // the test falls through to the segment cursor 5.
      if (!alt && addMode && segment && t > 0.1 && t < 0.9) return show(9);
      const bool inSelection = IsPartSelected(g, n, kind, t);
      // A selected segment always shows 1. A selected node shows 1 only when EditEditSelection is
      // 0.
      if (inSelection && (segment || (kind == 0 && GlobalOptions().EditEditSelection == 0))) return show(1);
      return show(segment ? 5 : 0);
    }
  }
  if (edit_mode == EDITMODE_KNIFE) return show(7);
  if (addMode) return show(6);
  if (g->components != nullptr && !Locked(view, kLockComponents) && ComponentFromPoint(client) >= 0)
    return show(2);
  if (Shown(view, VF_METRICS)) {
    SHORTPOINT r;
    g->GetRPoint(r);
    // The reference-point test is a square of at least 5 pixels on each axis, not a circle.
    const int32_t reach = std::max<int32_t>(d, 5);
    if (std::abs(vp->ToScreenX(r.x) - p.x) <= reach && std::abs(vp->ToScreenY(r.y) - p.y) <= reach)
      return show(17);
  }
  if (g->anchors != nullptr && !Locked(view, kLockAnchors) && g->HitOTAnchor(vp, d, p) >= 0) return own();
  if (!Locked(view, kLockGuides)) {
    // Glyph guides are tested before font guides. Direction 1 maps to cursor 3 and direction 2 to
    // cursor 4.
    const int32_t dir = GuideDirection(g->guides.get(), *vp, p);
    if (dir != 0) return show(dir == 1 ? 3 : 4);
    if (!Locked(view, kLockGlobal) && view->m_font != nullptr) {
      const int32_t global = GuideDirection(view->m_font->guides, *vp, p);
      if (global != 0) return show(global == 1 ? 3 : 4);
    }
  }
  if (g->hints != nullptr && !g->maskEditing && !Locked(view, kLockHints)) {
    int32_t edge = 0;
    if (g->hints->HitHint(vp, d, p, 1, edge, nullptr) >= 0 || g->hints->HitLink(vp, g, d, p, 1, edge, nullptr) >= 0)
      return show(3);
    if (g->hints->HitHint(vp, d, p, 2, edge, nullptr) >= 0 || g->hints->HitLink(vp, g, d, p, 2, edge, nullptr) >= 0)
      return show(4);
  }
  const int32_t bits = g->HitMetrics(vp, d, p, 0);
  // Metric bits 0x3 show 4, while 0x4 and 0x18 show 3, each gated by its own lock.
  if ((bits & 0x3) && !Locked(view, kLockMetrics)) return show(4);
  if ((bits & 0x4) && !Locked(view, kLockVerticalMetrics)) return show(3);
  if ((bits & 0x18) && !Locked(view, kLockMetrics)) return show(3);
  FONT* font = view->m_font;
  if (font != nullptr && !Locked(view, kLockZones) && font->HitZoneEdge(vp, d, p) >= 0) return show(3);
  if (font != nullptr && Shown(view, VF_VERTICAL_METRICS) && GlobalOptions().EditShowMeasurementLine != 0 &&
      !Locked(view, kLockVerticalMetrics) &&
      (font->HitVerticalMetric(vp, p) >= 0 || vp->HintLineHit(font->measurement, p, 1, 4)))
    return show(3);
  // If nothing was hit, Ctrl shows 11 or 12 by Shift, edit mode shows its own cursor and all other
  // modes show 6.
  if (ctrl) return show(shift ? 12 : 11);
  if (edit_mode == EDITMODE_EDIT) return own();
  show(6);
}

BOOL EDITTOOL::WantsRButton(UINT flags, int32_t x, int32_t y) {
  GLYPH* g = Glyph();
  if (g == nullptr) return 0;
  // Returns 1 when the tool takes the right button itself, by stacking the position tool or
  // opening a menu. Shift+Alt takes it without doing either.
  if (KeyDown(VK_SHIFT) && KeyDown(VK_MENU)) return 1;
  VIEWPORT* vp = &view->m_view;
  const SHORTPOINT p(x, y);
  const int32_t d = HitDistance();
  const bool ctrl = (flags & kMouseCtrl) != 0 && ctrl_switched == 0;
  const bool shift = (flags & kMouseShift) != 0;
  const bool alt = KeyDown(VK_MENU);
  const bool outlineLocked = Locked(view, kLockOutline);

  // A note is edited in place by the canvas; the right button is taken.
  if (Shown(view, VF_GUIDELINES) && g->HitNote(vp, p) >= 0) return 1;
  int32_t kind = -1;
  double t = 1.0;
  // Uses 1.5 times the hit distance, wider than the hover test. A distance of 4 gives 6, and 5
  // gives 7 by integer division.
  const int32_t hit = g->HitContour(vp, int16_t(d * 3 / 2), p, 0x3, &kind, &t, -1);
  const bool inSelection = hit >= 0 && IsPartSelected(g, hit, kind, t);
  // The menu point is stored and element_kind is reset before any branch, because OpenElementMenu
  // and the neighbour request below read them.
  menu_point[0] = x;
  menu_point[1] = y;
  element_kind = 0;
  // Ctrl, or an unselected segment on an unlocked outline, stacks the position tool instead of
  // opening a menu.
  if ((!outlineLocked && hit >= 0 && t != 1.0 && !inSelection) || ctrl) {
    StackPositionTool(this, flags, x, y);
    return 1;
  }
  // element_index takes the contour hit even when it is -1; each later branch that opens a menu
  // overwrites it.
  element_index = hit;
  if (hit >= 0 && !outlineLocked) {
    element_kind = inSelection ? ELEMENT_SELECTION : ELEMENT_NODE;
    OpenElementMenu();
    return 1;
  }
  // Alt with an existing selection opens the selection menu even when no outline element was hit.
  if (g->HasSelection() && alt && !outlineLocked) {
    element_kind = ELEMENT_SELECTION;
    OpenElementMenu();
    return 1;
  }
  if (g->components != nullptr && !Locked(view, kLockComponents)) {
    element_index = ComponentFromPoint(POINT{x, y});
    if (element_index >= 0) {
      element_kind = ELEMENT_COMPONENT;
      OpenElementMenu();
      return 1;
    }
  }
  if (!Locked(view, kLockAnchors)) {
    const int32_t a = g->HitOTAnchor(vp, int16_t(d), p);
    if (a >= 0) {
      element_index = a;
      element_kind = ELEMENT_ANCHOR;
      OpenElementMenu();
      return 1;
    }
  }
  auto guides = [&](const GLYPH_GUIDES* list, int32_t hKind, int32_t vKind) {
    if (list == nullptr) return false;
    // Horizontal guides are tried before vertical ones, and the first hit opens the menu.
    for (int32_t direction = 1; direction <= 2; ++direction) {
      const int32_t i = list->HitGuide(*vp, 4, p, direction, nullptr);
      if (i < 0) continue;
      element_index = i;
      element_kind = direction == 1 ? hKind : vKind;
      OpenElementMenu();
      return true;
    }
    return false;
  };
  if (!Locked(view, kLockGuides) && guides(g->guides.get(), ELEMENT_HGUIDE, ELEMENT_VGUIDE)) return 1;
  if (!Locked(view, kLockGuides) && !Locked(view, kLockGlobal) && view->m_font != nullptr &&
      guides(view->m_font->guides, ELEMENT_HGLOBAL_GUIDE, ELEMENT_VGLOBAL_GUIDE))
    return 1;
  if (g->hints != nullptr && !g->maskEditing && !Locked(view, kLockHints)) {
    int32_t edge = 0;
    const struct {
      bool link;
      int32_t direction;
      int32_t kind;
    } rows[] = {{false, 1, ELEMENT_HHINT}, {false, 2, ELEMENT_VHINT}, {true, 1, ELEMENT_HLINK}, {true, 2, ELEMENT_VLINK}};
    for (const auto& row : rows) {
      const int32_t i = row.link ? g->hints->HitLink(vp, g, d, p, row.direction, edge, nullptr)
                                 : g->hints->HitHint(vp, d, p, row.direction, edge, nullptr);
      if (i < 0) continue;
      element_index = i;
      element_kind = row.kind;
      OpenElementMenu();
      return 1;
    }
  }
  // Shift passes 1 to HitMetrics, and element_index receives the raw hit bits rather than an
  // index.
  const int32_t bits = g->HitMetrics(vp, int16_t(d), p, shift ? 1 : 0);
  element_index = bits;
  if (bits != 0 && !Locked(view, kLockMetrics)) {
    if (bits & 0x3) {
      element_kind = ELEMENT_SIDEBEARING;
    } else {
      // Bit 0x4 selects the baseline and 0x10 the bottom sidebearing. Any other remaining bit
      // selects the advance height.
      element_kind = (bits & 0x4) ? ELEMENT_BASELINE : (bits & 0x10) ? ELEMENT_BOTTOM_SIDEBEARING : ELEMENT_ADVANCE_HEIGHT;
    }
    OpenElementMenu();
    return 1;
  }
  FONT* font = view->m_font;
  if (font != nullptr && !Locked(view, kLockVerticalMetrics)) {
    // Vertical metric lines are offered only when the viewport has a master index, and only for
    // line indices 2 and above.
    if (vp->masterIndex >= 0) {
      const int32_t line = font->HitVerticalMetric(vp, p);
      if (line >= 2) {
        element_index = line;
        element_kind = ELEMENT_FONT_METRICS;
        OpenElementMenu();
        return 1;
      }
    }
    if (GlobalOptions().EditShowMeasurementLine != 0 && Shown(view, VF_VERTICAL_METRICS) &&
        vp->HintLineHit(font->measurement, p, 1, 4)) {
      // The measurement line is reported as font-metrics element 0.
      element_index = 0;
      element_kind = ELEMENT_FONT_METRICS;
      OpenElementMenu();
      return 1;
    }
  }
  int32_t neighbor = 0;
  // Neighbours are tested by outline, not by box, and the left one first. Their menu goes to the
  // frame as a request, with context_kind also set, instead of through OpenElementMenu.
  if (HitLeftNeighbor(POINT{x, y}, 0))
    neighbor = ELEMENT_LEFT_NEIGHBOR;
  else if (HitRightNeighbor(POINT{x, y}, 0))
    neighbor = ELEMENT_RIGHT_NEIGHBOR;
  if (neighbor != 0) {
    element_kind = context_kind = neighbor;
    CONTEXT_MENU_REQUEST request{menu_point[0], menu_point[1], 10, kElementMenuId, nullptr};
    Frame(view, QVFRAME_REQUEST, kFrameRequestContextMenu, LPARAM(&request));
    return 1;
  }
  return 0;
}

BOOL EDITTOOL::HitLeftNeighbor(POINT point, BOOL byBox) {
  return HitNeighbor(view, view->m_leftNeighbor.get(), view->m_leftNeighborShift, point, byBox) ? 1 : 0;
}

BOOL EDITTOOL::HitRightNeighbor(POINT point, BOOL byBox) {
  return HitNeighbor(view, view->m_rightNeighbor.get(), view->m_rightNeighborShift, point, byBox) ? 1 : 0;
}

void EDITTOOL::EraseAt(int32_t x, int32_t y) {
  if (Glyph() == nullptr) return;
  const int32_t size = GlobalOptions().EraseSize;
  // Erases a square of half-size EraseSize around the point. For example, size 3 at (10,10) erases
  // (7,7)-(13,13). The selection-change notice follows.
  tool_support::EraseScreenRect(view, SHORTRECT(x - size, y - size, x + size, y + size));
  Main(QVGLYPH_SELCHANGED, WPARAM(view->m_glyphIndex), LPARAM(view));
}

// Flattens the glyph through an identity viewport and takes the flattened contour whose index
// CountContours gives for the node. Any other contour whose first flattened point lies inside that
// polygon (alternate fill) has the selection bit of each of its nodes flipped.
void SelectEnclosedContours(GLYPH* glyph, int32_t node) {
  if (glyph == nullptr || node < 0 || node >= glyph->nodeCount) return;
  const int32_t contour = glyph->CountContours(node);
  VIEWPORT identity(0, nullptr, 0, nullptr, 0, 0);
  FLATTEN_PARAMS params(glyph, &identity, nullptr, nullptr, 0.0, FLATTEN_KEEP_SINGLE, nullptr, nullptr);
  FLATTEN_POINTS points;
  FLATTEN_COUNTS counts;
  const int32_t got = FlattenGlyph(params, points, counts);
  if (got <= 0 || counts == nullptr) return;
  std::vector<int32_t> starts(size_t(got) + 1, 0);
  // Prefix sums give each contour's first flattened point. For example, counts {4,6,5} give starts
  // {0,4,10,15}, so contour 1 spans points 4..9.
  for (int32_t k = 0; k < got; ++k) starts[size_t(k) + 1] = starts[size_t(k)] + counts[k];
  if (contour >= got) return;
  std::vector<POINT> polygon;
  for (int32_t i = starts[size_t(contour)]; i < starts[size_t(contour) + 1]; ++i)
    polygon.push_back(POINT{points[i].x, points[i].y});
  // Fewer than three points cannot form a polygon region.
  if (polygon.size() < 3) return;
  HRGN region = CreatePolygonRgn(polygon.data(), int32_t(polygon.size()), ALTERNATE);
  if (region == nullptr) return;
  for (int32_t k = 0; k < got; ++k) {
    if (k == contour || counts[k] <= 0) continue;
    const auto& first = points[starts[size_t(k)]];
    // Only the first point is tested, so a contour that lies partly inside is judged by that point
    // alone.
    if (!PtInRegion(region, first.x, first.y)) continue;
    const int32_t start = glyph->FindContourStart(k);
    const int32_t end = glyph->GetContourEnd(start);
    for (int32_t i = start; i <= end; ++i) glyph->GetNode(i)->header ^= nSELECTED;
  }
  DeleteObject(region);
}

uint32_t EDITTOOL::UpdateMeterInfo(int32_t* x, int32_t* y, char* textX, char* textY) {
  GLYPH* g = Glyph();
  if (g == nullptr) return TOOL::UpdateMeterInfo(x, y, textX, textY);
  if (active) {
    METER_INFO info(g, start_point, current_point);
    const int32_t dx = current_point.x - start_point.x, dy = current_point.y - start_point.y;
    // Halves round down: 2.5 gives 2, 2.6 gives 3, and -2.5 gives -3.
    auto round = [](double v) { return int32_t(std::ceil(v - 0.5)); };
    if (edit_mode == EDITMODE_SCALE) {
      info.mask = 15;
      // Scale percent: a 25-unit drag gives 100 × 1.1 = 110.
      info.dx = round(100.0 * (1.0 + 0.004 * dx));
      info.dy = round(100.0 * (1.0 + 0.004 * dy));
    } else if (edit_mode == EDITMODE_SLANT) {
      // Slant percent is relative to a third of the em. At upm 1000, k is 333.33 and a 100-unit
      // drag gives 30.
      const double k = view->m_font != nullptr ? view->m_font->info.upm / 3.0 : 333.33;
      info.mask = 15;
      info.dx = round(100.0 * dx / k);
      info.dy = round(100.0 * dy / k);
    }
    Frame(view, QVTOOL_METER, 1, LPARAM(&info));
    if (moving_selection) {
      std::snprintf(textX, 128, "DX: %i", dx);
      std::snprintf(textY, 128, "DY: %i", dy);
      return 12;
    }
    *x = current_point.x;
    *y = current_point.y;
    return 3;
  }
  int32_t reference = -1;
  int32_t point = 0;
  int32_t last = -1;
  // When idle, the reference node is the only selected node. Otherwise it is the current handle
  // node unless handlePart is 3, and handlePart 1 moves it to the next node; the part is passed on
  // to NodePoint.
  if (g->CountSelected(&last) == 1) {
    reference = last;
  } else if (g->HasCurrentNode() && g->handleNode >= 0 && g->handleNode < g->nodeCount && g->handlePart != 3) {
    reference = g->handleNode;
    point = g->handlePart;
    if (point == 1) ++reference;
  }
  if (reference < 0 || reference >= g->nodeCount) return TOOL::UpdateMeterInfo(x, y, textX, textY);
  POINT cursorPos{0, 0};
  POINT client{0, 0};
  const bool over = CursorOverCanvas(view, &client);
  // A cursor off the canvas still gives a position, converted from screen to client coordinates,
  // but the meter mask is then cut to 3.
  if (GetCursorPos(&cursorPos) && !over) {
    client = cursorPos;
    view->ScreenToClient(&client);
  }
  const SHORTPOINT at = ToDesign(view, client.x, client.y);
  *x = at.x;
  *y = at.y;
  const SHORTPOINT from = NodePoint(g, reference, Master(view), point);
  METER_INFO info(g, from, at);
  if (!over) info.mask = 3;
  // The start flag is always added, so the meter shows the reference point as well.
  info.mask |= METER_SHOW_START;
  Frame(view, QVTOOL_METER, 1, LPARAM(&info));
  return 3;
}
