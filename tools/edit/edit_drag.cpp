// The edit tool's outline drag (threshold, snapping, Shift steps, magnetic
// ends, handle pulling), the release (joins, smooth closing points, exact
// alignment, click selection), the double click and the right button.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "model/glyph/anchors.h"
#include "model/glyph/fa_list.h"
#include "model/glyph/node_move_state.h"
#include "model/options/options.h"
#include "outline/contours/point_in_glyph.h"
#include "render/canvas.h"
#include "render/view_flags.h"
#include "tools/edit/edit_internal.h"
#include "views/glyph/group_member.h"

using namespace edit_tool;

namespace {

// The test is per axis. A press at (50, 50) with the pointer at (52, 48) is still within reach.
bool Within2(SHORTPOINT press, int32_t x, int32_t y) {
  return std::abs(x - press.x) <= 2 && std::abs(y - press.y) <= 2;
}

// A node within reach of the pointer, every node testable, or -1.
int32_t NodeNear(GLYPH* g, VIEWPORT* vp, int32_t reach, SHORTPOINT p, int32_t exclude) {
  const uint32_t saved = vp->layers;
  // VF_NODES is added only for this test and the saved layers are restored afterwards. Kind 0
  // means a node was hit; anything else gives -1.
  vp->layers |= VF_NODES;
  int32_t kind = -1;
  double t = 1.0;
  const int32_t n = g->HitContour(vp, int16_t(reach), p, 0x1, &kind, &t, exclude);
  vp->layers = saved;
  return n >= 0 && kind == 0 ? n : -1;
}

// Both control points of curve node n lie on their end points in every
// master: the curve becomes a line.
bool StraightenRetractedCurve(GLYPH* g, VIEWPORT* vp, int32_t n) {
  // Node 0 and any node that is not a curve are rejected. The test is per master: control point 1
  // must equal the preceding node's point, and point 2 must equal the node's own on-curve point.
  // One master that fails keeps the curve.
  if (n <= 0 || n >= g->nodeCount || !g->GetNode(n)->IsType(nCURVE)) return false;
  const int32_t before = PrevInContour(g, n);
  for (int32_t m = 0; m < g->masterCount; ++m) {
    const NODE* node = g->GetNode(n);
    const SHORTPOINT start = NodePoint(g, before, m);
    if (!(node->Point(g->masterCount, 1, m) == start) ||
        !(node->Point(g->masterCount, 2, m) == node->Point(g->masterCount, 0, m)))
      return false;
  }
  int32_t i = n;
  return g->CurveToLine(vp, i) != 0;
}

// The undo point of a selection change, once, when the option asks.
void SelectionUndo(EDITTOOL* tool) {
  // Selection changes save undo (id 10003) at most once per gesture. undo_saved also stops a later
  // outline change from saving again.
  if (tool->undo_saved == 0 && GlobalOptions().EditUndoSelection != 0) {
    SaveUndo(tool->view, 10003);
    tool->undo_saved = 1;
  }
}

}  // namespace

// The crosshair is drawn straight onto the window through a temporary canvas. Drawing it twice in
// one place removes it.
void EDITTOOL::XorCrosshair() {
  if (view->GetSafeHwnd() == nullptr) return;
  CANVAS canvas;
  canvas.Attach(view->GetSafeHwnd());
  DrawCrosshair(canvas);
  canvas.Detach();
}

// The dispatch order matters: erase first, then every mode from EDITMODE_SCALE up, then a drawing
// with a live draw node, and otherwise the outline drag.
void EDITTOOL::OnMouseMove(UINT flags, int32_t x, int32_t y) {
  if (!active || Glyph() == nullptr) return;
  if (edit_mode == EDITMODE_ERASE) {
    EraseMove(flags, x, y);
  } else if (edit_mode >= EDITMODE_SCALE) {
    TransformMove(flags, x, y);
  } else if (edit_mode == EDITMODE_DRAW && draw_node >= 0) {
    DrawingDrag(flags, x, y);
  } else {
    DragStep(flags, x, y);
  }
}

void EDITTOOL::DragStep(UINT flags, int32_t x, int32_t y) {
  GLYPH* g = Glyph();
  VIEWPORT* vp = &view->m_view;
  const bool ctrl = (flags & kMouseCtrl) != 0 && ctrl_switched == 0;
  const bool shift = (flags & kMouseShift) != 0;
  bool alt = KeyDown(VK_MENU);
  // Until something has moved, or during a replayed press, a move within 2 pixels of the press is
  // ignored. Once the drag has begun, small moves go through.
  if ((undo_saved == 0 || replayed_press) && Within2(press_point, x, y)) return;
  draw_point = SHORTPOINT();
  // With no drag state and no selection being moved, there is nothing to drag.
  if (g->constraints == nullptr && !moving_selection) return;

  // This is the unit direction from the press, with y negated because screen rows grow downward.
  // PullOutHandle uses it below. A zero-length move leaves (0, 0).
  double ux = x - press_point.x, uy = -(y - press_point.y);
  const double length = std::sqrt(ux * ux + uy * uy);
  if (length > 0) {
    ux /= length;
    uy /= length;
  }
  POINT screen{x, y};
  ClampToWorkArea(screen);
  SHORTPOINT q = ToDesign(view, screen.x, screen.y);
  const OPTIONS& o = GlobalOptions();
  const int32_t d = HitDistance();
  NODE_MOVE_STATE* drag = g->constraints.get();
  const int32_t mark = drag != nullptr ? drag->grabKind : -1;

  // The first drag of an on-curve point (point index 0) clears any other selection unless
  // EditEditSelection keeps it.
  if (!moving_selection && g->HasSelection() && drag != nullptr && drag->pointIndex == 0 &&
      o.EditEditSelection == 0) {
    g->DeselectAll();
    RepaintAll(view);
    GlyphChanged(view);
  }
  // Snapping applies only when no grab kind is set (mark -1). The metrics snap comes first, then
  // the glyph snap against the points collected when undo was saved.
  if (mark == -1) {
    SnapToMetrics(q, screen);
    FONT* font = view->m_font;
    g->SnapPoint(vp, d, int32_t(vp->layers2), q, font != nullptr ? font->guides : nullptr,
                 font != nullptr ? font->global_mask : nullptr, snap_points.get());
  }
  // With Shift, the move is constrained to 45-degree steps from last_point, or 90-degree steps
  // with Ctrl as well, unless the press flags already carry MOVE_SHIFT.
  if (shift && (press_flags_ & MOVE_SHIFT) == 0) {
    POINT r;
    ConstrainAngle(&r, POINT{last_point.x, last_point.y}, POINT{q.x, q.y}, ctrl ? kStep90 : kStep45);
    q = SHORTPOINT(r.x, r.y);
  }
  // Magnetic ends: an open end dragged near another one lands on it.
  if (!alt && !ctrl && element_index >= 0) {
    const int32_t other = NodeNear(g, vp, d * 3 / 2, SHORTPOINT(x, y), element_index);
    int32_t a = element_index, b = other;
    // When JoinEnds accepts the two ends, the dragged point lands on the other node's point in the
    // shown master.
    if (other >= 0 && g->JoinEnds(vp, a, b, 1)) q = NodePoint(g, other, Master(view));
  }
  // After the first move, an unchanged design point does nothing.
  if (!first_move && q == current_point) return;

  // The first real move saves undo, gathers the snap points and makes the reference copy that
  // DragChangedArea compares against. undo_saved makes this happen once per drag. A selection move
  // notifies the frame (2024) beforehand.
  if (undo_saved == 0) {
    if (moving_selection) Main(QVFRAME_NOTIFY, 2024, 0);
    SaveUndo(view);
    snap_points->RemoveAll();
    g->CollectPoints(*vp, snap_points.get());
    g->MakeReferenceCopy(vp->masterIndex, vp->weights);
    undo_saved = 1;
  }

  if (moving_selection) {
    if (q == current_point) return;
    // The selection moves by the step since the last move, while the frame gets the total offset
    // from start_point. For example, start (100, 100) and q = (130, 90) send (30, -10).
    g->MoveSelectionInView(vp, q - current_point, alt ? 1 : 0);
    double offset[2] = {double(q.x - start_point.x), double(q.y - start_point.y)};
    Main(QVFRAME_NOTIFY, 2023, LPARAM(offset));
  } else {
    // Alt on the first move of a plain node point (no segment, end or curve grab) pulls a handle
    // out along the drag direction. The drag state is read again because the pull changes it, and
    // alt is cleared so MOVE_ALT is not set.
    if (first_move && alt && drag->pointIndex == 0 && !drag->segmentGrab && !drag->endGrab &&
        !drag->curveGrab) {
      if (g->PullOutHandle(vp, element_index, ux, uy)) {
        drag = g->constraints.get();
        element_index = drag->nodeIndex;
        g->SetHandleNode(vp, drag->pointIndex == 1 ? element_index - 1 : element_index, 0, 1);
        view->InvalidateMarkedArea();
        alt = false;
        handle_pulled = 1;
      }
    }
    drag = g->constraints.get();
    if (drag == nullptr) return;
    // The modifier flags are rebuilt on each move, so pressing or releasing Ctrl or Alt mid-drag
    // takes effect.
    drag->flags = uint16_t(drag->flags & ~(MOVE_ALT | MOVE_CTRL));
    if (ctrl) drag->flags |= MOVE_CTRL;
    if (alt && !handle_pulled) drag->flags |= MOVE_ALT;
    SHORTPOINT reached;
    g->ConstrainPoint(reached, vp, q);
    q = reached;
  }

  // The crosshair is erased at the old point and drawn at the new one. On the first move none has
  // been drawn yet, and mark drags draw none at all.
  if (!first_move && mark == -1) XorCrosshair();
  current_point = q;
  if (mark == -1) XorCrosshair();
  first_move = 0;

  SHORTRECT changed;
  if (g->DragChangedArea(Master(view), g->referenceCopy.get(), changed,
                         moving_selection ? -1 : element_index)) {
    const POINT a = ToCanvas(view, SHORTPOINT(changed.left, changed.top));
    const POINT b = ToCanvas(view, SHORTPOINT(changed.right, changed.bottom));
    // The changed design area is turned into screen pixels, and min/max order the corners because
    // the mapping can swap them.
    vp->bounds = SHORTRECT(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
  }
  view->InvalidateMarkedArea();
  AutoScroll(x, y, 0, 1);
  view->UpdateWindow();
  Main(QVGLYPH_SELCHANGED, WPARAM(view->m_glyphIndex), LPARAM(view));
}

void EDITTOOL::AfterMouseMove(UINT, int32_t, int32_t) {
  GLYPH* g = Glyph();
  if (!active || g == nullptr || !Shown(view, VF_AUDIT)) return;
  // The marks follow the drag: the shown master is audited again.
  view->AuditShownMaster();
  RepaintAll(view);
}

void EDITTOOL::OnLButtonUp(UINT flags, int32_t x, int32_t y) {
  if (!active || Glyph() == nullptr) return;
  if (edit_mode == EDITMODE_ERASE) {
    EraseRelease(flags, x, y);
  } else if (edit_mode >= EDITMODE_SCALE) {
    TransformRelease(flags, x, y);
  } else if (edit_mode == EDITMODE_DRAW && draw_node >= 0) {
    DrawingRelease(flags, x, y);
  } else {
    Release(flags, x, y);
  }
}

// The reference copy is freed first, which forces a full repaint. A replayed press (from a double
// click) ends here without any click or join handling.
void EDITTOOL::Release(UINT flags, int32_t x, int32_t y) {
  GLYPH* g = Glyph();
  VIEWPORT* vp = &view->m_view;
  const bool ctrl = (flags & kMouseCtrl) != 0 && ctrl_switched == 0;
  const bool shift = (flags & kMouseShift) != 0;
  const bool alt = KeyDown(VK_MENU);
  const OPTIONS& o = GlobalOptions();
  const int32_t d = HitDistance();
  StopAutoScroll();
  bool repaintAll = false;
  if (g->referenceCopy != nullptr) {
    g->FreeReferenceCopy();
    repaintAll = true;
  }
  if (replayed_press) {
    replayed_press = 0;
    active = 0;
    ReleaseCapture();
    RepaintAll(view);
    if (undo_saved) GlyphChanged(view);
    return;
  }
  const NODE_MOVE_STATE* drag = g->constraints.get();
  const int32_t mark = drag != nullptr ? drag->grabKind : -1;
  const bool segmentDrag = drag != nullptr && (drag->curveGrab || drag->segmentGrab);
  const int32_t dragNode = drag != nullptr ? drag->nodeIndex : element_index;
  const int32_t dragPoint = drag != nullptr ? drag->pointIndex : 0;

  // Alt-click on a segment changes its kind.
  if (!undo_saved && alt && segmentDrag) {
    SaveUndo(view);
    g->FreeCaches();
    int32_t n = dragNode;
    const NODE* node = g->GetNode(n);
    // An off-curve node turns its run into curves. A segment grab followed by an off-curve node
    // converts that following run, and n = -1 leaves the handle node unset. A curve gets
    // arc-fitted handles with Shift, or else becomes splines.
    if (node->IsType(nOFF)) {
      g->SplineRunToCurves(vp, n);
    } else if (drag->segmentGrab && n + 1 < g->nodeCount && g->GetNode(n + 1)->IsType(nOFF)) {
      g->SplineRunToCurves(vp, n + 1);
      n = -1;
    } else if (node->IsType(nCURVE)) {
      if (shift)
        g->FitArcHandles(vp, n);
      else
        g->ConvertCurveToSplines(vp, n);
    }
    g->audit.reset();
    if (n >= 0) g->SetHandleNode(vp, n, 3, 1);
    view->InvalidateMarkedArea();
    GlyphChanged(view);
    active = 0;
    ReleaseCapture();
    element_index = -1;
    return;
  }

  bool joined = false;
  bool shiftClick = false;
  if (undo_saved) {
    if (mark == -1) {
      // This erases the crosshair left by the last move.
      XorCrosshair();
      const int32_t m = Master(view);
      if (!alt && !ctrl && !moving_selection) {
        int32_t n = dragNode;
        // A dragged on-curve point may join a nearby open end. A dragged handle instead tries to
        // straighten a fully retracted curve.
        if (dragPoint == 0) {
          const int32_t other = NodeNear(g, vp, d * 3 / 2, SHORTPOINT(x, y), n);
          int32_t a = n, b = other;
          if (other >= 0 && g->JoinEnds(vp, a, b, 0)) {
            joined = true;
            n = a;
          }
        } else if (StraightenRetractedCurve(g, vp, n)) {
          joined = true;
        }
        if (joined) {
          active = 0;
          repaintAll = true;
        }
        // A contour closed on its start: smooth there when both tangents
        // run on in one line, else a corner.
        if (!shift && n >= 0 && n < g->nodeCount) {
          const int32_t first = ContourFirst(g, n), last = ContourLast(g, n);
          // The end-point test applies only when the dragged node is its contour's first or last
          // node and both ends sit at one point in the shown master.
          if ((n == first || n == last) && first != last &&
              NodePoint(g, first, m) == NodePoint(g, last, m)) {
            NODE* f = g->GetNode(first);
            const NODE* l = g->GetNode(last);
            const int32_t after = first + 1 <= last ? first + 1 : -1;
            bool smooth = false;
            if (after >= 0 && l->IsType(nCURVE) && g->GetNode(after)->IsType(nCURVE)) {
              const SHORTPOINT in = NodePoint(g, last, m) - NodePoint(g, last, m, 2);
              const SHORTPOINT out = NodePoint(g, after, m, 1) - NodePoint(g, first, m);
              // The squared length must exceed 1, so a tangent of length 1, such as (1, 0), is too
              // short to count. For example, in = (10, 0) and out = (20, 0) give smooth.
              auto longer = [](SHORTPOINT v) { return int32_t(v.x) * v.x + int32_t(v.y) * v.y > 1; };
              smooth = longer(in) && longer(out) && in.IsCollinearWith(out);
            }
            f = g->GetNode(first);
            NODE* lw = g->GetNode(last);
            // Both ends get the same alignment bits: cleared first, then nSMOOTH is set or they
            // are left as corners.
            f->header = uint16_t((f->header & ~nALIGNMENT) | (smooth ? nSMOOTH : 0));
            lw->header = uint16_t((lw->header & ~nALIGNMENT) | (smooth ? nSMOOTH : 0));
          }
        }
        // Exact alignment with what shares the dragged point's pixel row or
        // column.
        if (!joined && element_index >= 0 && g->constraints != nullptr) {
          const NODE_MOVE_STATE* now = g->constraints.get();
          const int32_t node = now->nodeIndex, point = now->pointIndex;
          if (node >= 0 && node < g->nodeCount && point < g->GetNode(node)->PointCount()) {
            const SHORTPOINT at = NodePoint(g, node, m, point);
            const int32_t sx = vp->ToScreenX(at.x), sy = vp->ToScreenY(at.y);
            SHORTPOINT target = at;
            // Every point of every other node is compared by screen column and row. When several
            // match, the last one in node order sets the coordinate.
            for (int32_t i = 0; i < g->nodeCount; ++i) {
              if (i == node) continue;
              const NODE* other = g->GetNode(i);
              for (int32_t k = 0; k < other->PointCount(); ++k) {
                const SHORTPOINT o2 = other->Point(g->masterCount, k, m);
                if (vp->ToScreenX(o2.x) == sx) target.x = o2.x;
                if (vp->ToScreenY(o2.y) == sy) target.y = o2.y;
              }
            }
            if (!(target == at)) {
              SHORTPOINT reached;
              g->ConstrainPoint(reached, vp, target);
            }
          }
        }
      }
    } else {
      // A mark drag simply ends; the marked area is repainted unless a full repaint is already
      // pending.
      active = 0;
      if (!repaintAll) view->InvalidateMarkedArea();
    }
    // At the end of a selection move, selected ends within the hit distance are joined, and the
    // selection is then cleared.
    if (moving_selection && g->JoinSelectedEnds(vp, d)) {
      g->DeselectAll();
      repaintAll = true;
    }
  } else {
    // A click.
    active = 0;
    bool changed = false;
    // A click without Shift clears the selection, unless a selection move or EditEditSelection
    // keeps it, and it resets the current node either way.
    if (!shift && g->HasSelection()) {
      if (!moving_selection && o.EditEditSelection == 0) {
        SelectionUndo(this);
        g->DeselectAll();
        changed = true;
      }
      g->ResetEditState();
    }
    if (shift && edit_mode == EDITMODE_EDIT && !segmentDrag && dragNode >= 0 && dragNode < g->nodeCount) {
      SelectionUndo(this);
      // With a current node but no selection, a Shift click selects both the current node and the
      // clicked one. In the other cases it toggles the clicked node.
      if (g->HasCurrentNode()) {
        if (g->HasSelection()) {
          g->GetNode(dragNode)->header ^= nSELECTED;
        } else {
          g->GetNode(g->currentIndex)->header |= nSELECTED;
          g->GetNode(dragNode)->header |= nSELECTED;
        }
      } else {
        g->GetNode(dragNode)->header ^= nSELECTED;
      }
      g->ResetEditState();
      changed = shiftClick = true;
    } else if (shift && edit_mode == EDITMODE_EDIT && segmentDrag && hit_node >= 0) {
      const int32_t h = hit_node;
      const int32_t before = PrevInContour(g, h);
      // A Shift click on a segment deselects both of its nodes when the segment is already
      // selected, and selects both otherwise.
      const bool both = g->IsSegmentSelected(h, 1, 0.5) != 0;
      SelectionUndo(this);
      for (int32_t i : {h, before}) {
        NODE* node = g->GetNode(i);
        node->header = uint16_t(both ? node->header & ~nSELECTED : node->header | nSELECTED);
      }
      g->ResetEditState();
      changed = shiftClick = true;
    }
    if (changed) repaintAll = true;
  }

  active = 0;
  if (!moving_selection) {
    if (shiftClick || joined) {
      ShowProperties(ELEMENT_NODE_SELECTION, LPARAM(view));
    } else if (segmentDrag) {
      if (g->HasSelection()) {
        SelectionUndo(this);
        g->DeselectAll();
      }
      view->SetCurrentElement(ELEMENT_CURRENT_SEGMENT, element_index, 0, 0);
    } else if (dragNode >= 0) {
      const int32_t node = dragPoint == 1 ? dragNode - 1 : dragNode;
      view->SetCurrentElement(ELEMENT_CURRENT_NODE, dragPoint == 1 ? dragNode : node, dragPoint, 0);
    }
  } else if (g->HasCurrentNode() || g->currentKind != 0) {
    g->ResetEditState();
    ShowProperties(0, LPARAM(view));
  }

  element_index = -1;
  ReleaseCapture();
  if (undo_saved) {
    // A changed glyph is repainted fully when a full repaint is pending or it has hints, and
    // GlyphChanged is sent once.
    if (repaintAll || g->hints != nullptr) RepaintAll(view);
    GlyphChanged(view);
  } else if (repaintAll) {
    RepaintAll(view);
  }
}

// The answer is the glyph index of the first group member under the point, or -1. With the mask in
// front, GroupShapeMask 1 turns the test off, 2 tests the members' masks, and any other nonzero
// value tests them as they are.
int32_t EDITTOOL::HitGroupMember(SHORTPOINT p) {
  FONT* font = view->m_font;
  GLYPH* shown = Glyph();
  if (font == nullptr || shown == nullptr) return -1;
  const OPTIONS& o = GlobalOptions();
  const bool maskInFront = shown->maskEditing != 0;
  if (maskInFront && o.GroupShapeMask == 1) return -1;
  GROUP_MEMBER_SHAPE::SHOW show = GROUP_MEMBER_SHAPE::SHOW_OUTLINE;
  if (maskInFront && o.GroupShapeMask == 2) show = GROUP_MEMBER_SHAPE::SHOW_MASK;
  if (maskInFront && o.GroupShapeMask != 0 && o.GroupShapeMask != 2) show = GROUP_MEMBER_SHAPE::SHOW_AS_IS;
  // Members count as filled with GroupShapeFill 1, or with 0 while the preview is shown. They are
  // then hit anywhere inside; otherwise only their contours are hit.
  const bool filled =
      o.GroupShapeFill == 1 || (o.GroupShapeFill == 0 && (view->m_view.layers & VF_PREVIEW) != 0);
  view->LayoutGroupMembers();
  SCALEMAP& map = view->ScaleMap();
  VIEWPORT* vp = &view->m_view;
  const int32_t savedX = map.originX, savedY = map.originY;
  // The members are drawn as the blend of the design vector, whatever their
  // masters: they are tested as drawn.
  const int32_t savedMaster = vp->masterIndex;
  vp->masterIndex = -1;
  int32_t found = -1;
  for (int32_t i = 0; i < view->m_groupGlyphs.count && i < view->m_groupOffsets.count && found < 0; i++) {
    GLYPH* member = font->GetGlyph(view->m_groupGlyphs.data[i]);
    if (member == nullptr) continue;
    // Each member is tested at its own offset from the saved origin, exactly as it was laid out.
    map.originX = savedX + view->m_groupOffsets.data[i].x;
    map.originY = savedY + view->m_groupOffsets.data[i].y;
    const GROUP_MEMBER_SHAPE shape(member, show);
    bool hit = false;
    if (filled) {
      hit = PointInGlyph(vp, member, p, font->glyphs);
    } else {
      int32_t kind = -1;
      double t = 1.0;
      hit = member->HitContour(vp, int16_t(HitDistance()), p, 0x3, &kind, &t, -1) >= 0;
    }
    if (hit) found = view->m_groupGlyphs.data[i];
  }
  vp->masterIndex = savedMaster;
  // A hit keeps the origin the member had, so the glyph it opens stands
  // where it was drawn.
  if (found < 0) {
    map.originX = savedX;
    map.originY = savedY;
  }
  return found;
}

void EDITTOOL::OnLButtonDblClk(UINT flags, int32_t x, int32_t y) {
  GLYPH* g = Glyph();
  if (active || g == nullptr) return;
  VIEWPORT* vp = &view->m_view;
  const bool ctrl = (flags & kMouseCtrl) != 0 && ctrl_switched == 0;
  const bool shift = (flags & kMouseShift) != 0;
  const bool alt = KeyDown(VK_MENU);
  const OPTIONS& o = GlobalOptions();
  const SHORTPOINT p(x, y);
  // The flag is set before the hit test, so that a press replayed below is treated as replayed.
  // Every path that replays nothing clears it again.
  replayed_press = 1;
  int32_t kind = -1;
  double t = 1.0;
  int32_t hit = -1;
  if (!ctrl) hit = g->HitContour(vp, int16_t(HitDistance()), p, 0x3, &kind, &t, -1);

  // With no outline hit, or the outline locked, the first match wins: another master, the mask,
  // the background image, a group member, a neighbour, and finally the glyph fill.
  if (hit < 0 || Locked(view, kLockOutline)) {
    replayed_press = 0;
    FONT* font = view->m_font;
    const GLYPH_LIST* glyphs = font != nullptr ? font->glyphs : nullptr;
    if (g->masterCount > 1) {
      const int32_t master = g->HitOtherMaster(vp, int16_t(HitDistance()), p, glyphs);
      if (master >= 0) {
        Frame(view, QVFRAME_REQUEST, kFrameRequestMaster, LPARAM(master));
        return;
      }
    }
    // The mask: edit it.
    if (o.EditDoubleClickMask != 0 && g->Present(0x80) && Shown(view, VF_MASK) && !Locked(view, kLockMask) &&
        g->mask != nullptr) {
      // The mask is copied into a temporary glyph, so that the same contour hit test can run on
      // it.
      GLYPH mask(g->mask->masterCount);
      mask.CONTOUR::Copy(g->mask.get());
      int32_t kind = -1;
      double t = 1.0;
      if (mask.HitContour(vp, int16_t(HitDistance()), p, 0x3, &kind, &t, -1) >= 0) {
        Main(WM_COMMAND, 33181, 0);
        return;
      }
    }
    // The background image: the frame starts the bitmap tool.
    if (o.EditDoubleClickBitmap != 0 && g->image.width > 0 && g->image.height > 0 && g->image.data != nullptr &&
        Shown(view, VF_BITMAP)) {
      const SHORTPOINT at = ToDesign(view, x, y);
      const SHORTRECT& r = g->imageRect;
      // The image rectangle's corners may come in either order, hence min and max.
      if (at.x >= std::min(r.left, r.right) && at.x <= std::max(r.left, r.right) &&
          at.y >= std::min(r.top, r.bottom) && at.y <= std::max(r.top, r.bottom)) {
        Frame(view, QVFRAME_NOTIFY, 2003, 0);
        return;
      }
    }
    if (Shown(view, VF_GLYPH_GROUPS) && o.GroupDoubleClick != 0) {
      const int32_t member = HitGroupMember(p);
      if (member >= 0) {
        Main(QVWINDOW_SETGLYPH, WPARAM(member), 0);
        return;
      }
    }
    if (Shown(view, VF_NEIGHBORS) && o.GroupDoubleClick != 0) {
      if (HitLeftNeighbor(POINT{x, y}, 0)) {
        // With Alt, a double click on a neighbour is consumed without switching glyphs.
        if (!alt && view->m_leftNeighborIndex >= 0)
          Main(QVWINDOW_SETGLYPH, WPARAM(view->m_leftNeighborIndex), 0);
        return;
      }
      if (HitRightNeighbor(POINT{x, y}, 0)) {
        if (!alt && view->m_rightNeighborIndex >= 0)
          Main(QVWINDOW_SETGLYPH, WPARAM(view->m_rightNeighborIndex), 0);
        return;
      }
    }
    if (!ctrl && Shown(view, VF_PREVIEW) && PointInGlyph(vp, g, p, glyphs))
      ShowProperties(ELEMENT_GLYPH_FILL, 0);
    return;
  }

  active = 0;
  const bool inSelection = IsPartSelected(g, hit, kind, t);
  int32_t dummy = 0;
  // A double click without Shift inside a selection of more than one node opens the transform
  // through the frame.
  if (!shift && inSelection && g->CountSelected(&dummy) > 1) {
    replayed_press = 0;
    ShowProperties(0, LPARAM(view));
    if (g->HasCurrentNode()) {
      g->ResetEditState();
      RepaintAll(view);
    }
    Frame(view, QVTOOL_TRANSFORM, 0, 0);
    return;
  }
  // Shift, a hit inside a segment, or any non-node hit selects by contour. With Shift, the contour
  // ends up selected only if the hit node was selected before. A selected contour then gets a
  // replayed press, so the double click can go on to drag it.
  if (shift || t != 1.0 || kind != 0) {
    if (undo_saved == 0 && o.EditUndoSelection != 0) SaveUndo(view, 10003);
    undo_saved = 1;
    ShowProperties(0, LPARAM(view));
    if (!shift) g->DeselectAll();
    const bool wasSelected = (g->GetNode(hit)->header & nSELECTED) != 0;
    g->DeselectContour(vp, hit);
    if (!(shift && !wasSelected)) g->ToggleContourSelection(vp, hit);
    if (g->HasCurrentNode()) g->ResetEditState();
    RepaintAll(view);
    if (g->IsContourSelected(hit)) {
      OnLButtonDown(flags | kReplayedPress, x, y);
    } else {
      replayed_press = 0;
      GlyphChanged(view);
    }
    return;
  }
  replayed_press = 0;
  SaveUndo(view);
  NODE* node = g->GetNode(hit);
  // Alt clears nSMOOTH and bit 0x2000 before the connection is toggled, and it is passed to the
  // smoothing as well.
  if (alt) node->header = uint16_t(node->header & ~(nSMOOTH | 0x2000));
  g->ToggleConnection(vp, hit);
  g->SmoothNodeAllMasters(vp, hit, alt ? 1 : 0);
  view->InvalidateMarkedArea();
  GlyphChanged(view);
  if (g->HasCurrentNode()) ShowProperties(ELEMENT_CURRENT_NODE, g->currentIndex);
}

void EDITTOOL::OnRButtonDown(UINT flags, int32_t x, int32_t y) {
  GLYPH* g = Glyph();
  if (g == nullptr) return;
  g->FreeReferenceCopy();
  replayed_press = 0;
  VIEWPORT* vp = &view->m_view;
  if (active) {
    // Erase has no dragged point: the right button only ends its gesture.
    if (edit_mode == EDITMODE_ERASE) {
      EraseRelease(flags, x, y);
      return;
    }
    // Only the outline-dragging modes react. In them, the right button ends the drag, saves undo
    // if needed, and deletes the dragged node point, unless the drag state is stale or a selection
    // is being moved.
    const bool outlineDrag = edit_mode == EDITMODE_EDIT || edit_mode == EDITMODE_CORNER ||
                             edit_mode == EDITMODE_CURVE || edit_mode == EDITMODE_TANGENT ||
                             edit_mode == EDITMODE_WAND;
    if (!outlineDrag) return;
    StopAutoScroll();
    active = 0;
    key_undo_saved = 0;
    ReleaseCapture();
    if (undo_saved == 0) SaveUndo(view);
    undo_saved = 1;
    g->DeselectAll();
    const NODE_MOVE_STATE* drag = g->constraints.get();
    if (drag != nullptr && !drag->stale && !moving_selection) {
      const int32_t node = drag->nodeIndex, point = drag->pointIndex;
      g->DeleteNode(vp, node, point);
    }
    g->audit.reset();
    g->ResetEditState();
    element_index = -1;
    RepaintAll(view);
    GlyphChanged(view);
    return;
  }
  // While idle, the right button acts only with Shift and Alt held.
  if (!(KeyDown(VK_SHIFT) && KeyDown(VK_MENU))) return;
  // Shift and Alt: a new anchor at the pointer.
  if (undo_saved == 0) SaveUndo(view);
  if (g->anchors == nullptr) g->anchors = std::make_unique<GLYPH_ANCHORS>();
  if (!Shown(view, VF_ANCHORS)) {
    vp->layers |= VF_ANCHORS;
    // Anchors are switched on in the view and in PaintStyleEx, so the new anchor can be seen.
    GlobalOptions().PaintStyleEx |= int32_t(VF_ANCHORS);
    Main(QVFRAME_NOTIFY, 2013, 0);
    RepaintAll(view);
  }
  const bool ctrl = KeyDown(VK_CONTROL) && ctrl_switched == 0;
  const char* const plain[] = {"top", "bottom", "left", "right"};
  const char* const marks[] = {"_top", "_bottom", "left", "right"};
  char name[65] = {};
  // The first unused name is taken, from the mark names with Ctrl and the plain ones otherwise.
  // When all four are taken, the count is appended: with 4 anchors, the name is anchor4.
  for (const char* candidate : ctrl ? marks : plain) {
    if (g->anchors->FindAnchor(candidate, 0) < 0) {
      std::snprintf(name, sizeof name, "%s", candidate);
      break;
    }
  }
  if (name[0] == 0) std::snprintf(name, sizeof name, "anchor%d", int(g->anchors->anchors.count));
  const SHORTPOINT at = ToDesign(view, x, y);
  OTANCHOR anchor;
  anchor.x.value = at.x;
  anchor.y.value = at.y;
  // Every entry in positions gets the same pointer point.
  for (auto& position : anchor.positions) position = {at.x, at.y};
  std::snprintf(anchor.name, sizeof anchor.name, "%s", name);
  g->anchors->anchors.Append(&anchor, 1);
  const int32_t index = g->anchors->anchors.count - 1;
  vp->ResetBounds();
  vp->ExtendBoundsByAnchor(g, index);
  view->InvalidateMarkedArea();
  GlyphChanged(view);
  Main(QVFRAME_NOTIFY, 2015, LPARAM(view->GetParent() != nullptr ? view->GetParent()->GetSafeHwnd() : nullptr));
  ShowProperties(0, LPARAM(view));
}

// All drag state is dropped without undo or repaint; capture is released only while a drag is
// active.
void EDITTOOL::AbandonDrag() {
  GLYPH* g = Glyph();
  StopAutoScroll();
  if (active) ReleaseCapture();
  active = 0;
  first_move = 0;
  draw_node = -1;
  element_index = -1;
  replayed_press = 0;
  if (g != nullptr) {
    g->FreeReferenceCopy();
    g->constraints.reset();
  }
}
