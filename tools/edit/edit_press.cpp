// The edit tool's left press: one ordered decision over the mode, the
// modifiers, the shown and locked layers and what lies under the pointer;
// and the results of the drag tools the press stacks.
#include <algorithm>
#include <cstdlib>
#include <type_traits>
#include <utility>

#include "model/font/undo_buffer.h"
#include "model/glyph/guides.h"
#include "model/glyph/hints.h"
#include "model/glyph/node_move_state.h"
#include "model/options/options.h"
#include "platform/host/message_box.h"
#include "render/view_flags.h"
#include "tools/base/tool_support.h"
#include "tools/edit/edit_internal.h"
#include "tools/edit/edit_stacking.h"

using namespace edit_tool;

namespace {

// These are the modes in which a press off the outline still reaches PressOutline, which then adds
// a point in space instead of starting the marquee.
bool AddMode(int32_t mode) {
  return mode == EDITMODE_CORNER || mode == EDITMODE_CURVE || mode == EDITMODE_TANGENT;
}

// A contour picked by a press: it becomes the selection (with Shift it is
// toggled in the selection), with Alt the contours inside it come too; the
// canvas and the frames follow.
void PickContour(CEditWnd* view, GLYPH* g, int32_t contour, bool shift, bool alt) {
  // Without Shift the old selection is dropped first, so the toggle acts on an empty selection.
  if (!shift) g->DeselectAll();
  g->ToggleContourSelection(&view->m_view, contour);
  if (alt) SelectEnclosedContours(g, contour);
  if (g->HasCurrentNode()) g->ResetEditState();
  RepaintAll(view);
  GlyphChanged(view);
}

}  // namespace

// The checks run in a fixed order, and each branch that handles the press returns: erase mode,
// notes, transform modes, the outline hit test, drawing and knife modes, adding on a segment,
// contour picking, the outline press, and last the other elements in PressElements.
void EDITTOOL::OnLButtonDown(UINT flags, int32_t x, int32_t y) {
  GLYPH* g = Glyph();
  if (g == nullptr) return;
  // The hit fields are cleared first, so a branch that returns early keeps no hit from an earlier
  // press.
  hit_node = -1;
  hit_t = 0.0;
  hit_sub = 0;
  // While ctrl_switched is set, a Ctrl press is read as a plain press by every branch below.
  const bool ctrl = (flags & kMouseCtrl) != 0 && ctrl_switched == 0;
  const bool shift = (flags & kMouseShift) != 0;
  const bool alt = KeyDown(VK_MENU);
  // A replayed press is remembered, so the outline hit test below leaves out flag 0x1.
  replayed_press = (flags & kReplayedPress) != 0 ? 1 : 0;
  undo_saved = 0;
  key_undo_saved = 0;
  handle_pulled = 0;
  const SHORTPOINT p(x, y);
  VIEWPORT* vp = &view->m_view;
  const bool outlineLocked = Locked(view, kLockOutline);

  // Erase: the pointer erases from the press to the release.
  if (edit_mode == EDITMODE_ERASE) {
    // A locked outline ignores the erase press entirely: no capture, no undo.
    if (outlineLocked) return;
    NotifyLayer(0);
    active = 1;
    view->SetCapture();
    SaveUndo(view);
    undo_saved = 1;
    // A plain press erases at once and keeps the capture for the drag. With Ctrl the capture is
    // released and a rectangle tool takes over, with the undo already saved.
    if (!ctrl) {
      EraseAt(x, y);
      return;
    }
    active = 0;
    ReleaseCapture();
    StackEraseRectTool(this, POINT{x, y});
    return;
  }

  // Notes.
  const int32_t note = g->HitNote(vp, p);
  // A note wins over the outline unless guides are locked; a Ctrl press on a note ends without
  // stacking a tool.
  if (note >= 0 && !Locked(view, kLockGuides)) {
    if (!ctrl) StackNoteTool(this, note);
    return;
  }

  // With Ctrl held or the outline locked, these modes go on to the checks below instead of
  // TransformPress.
  if (edit_mode >= EDITMODE_SCALE && !ctrl && !outlineLocked) {
    TransformPress(flags, x, y, alt);
    return;
  }

  // The outline.
  if (edit_mode <= EDITMODE_WAND && !outlineLocked) {
    int32_t kind = -1;
    double t = 1.0;
    int32_t node = -1;
    const int16_t d = int16_t(HitDistance());
    // Draw mode tests only with 0x1 and sets VF_NODES just for the test, so the view's layers are
    // restored unchanged right after.
    if (edit_mode == EDITMODE_DRAW) {
      const uint32_t saved = vp->layers;
      vp->layers |= VF_NODES;
      node = g->HitContour(vp, d, p, 0x1, &kind, &t, -1);
      vp->layers = saved;
    } else {
      // While something is selected, the test is first tried with 0x4 and then retried without it
      // on a miss.
      const int32_t nodes = replayed_press ? 0 : 0x1;
      if (g->HasSelection()) node = g->HitContour(vp, d, p, nodes | 0x2 | 0x4, &kind, &t, -1);
      if (node < 0) node = g->HitContour(vp, d, p, nodes | 0x2, &kind, &t, -1);
    }
    // Only a hit is stored; on a miss hit_node stays -1 from the reset above.
    if (node >= 0) {
      hit_node = node;
      hit_sub = kind;
      hit_t = t;
    }
  }

  if (edit_mode == EDITMODE_DRAW) {
    DrawingPress(flags, x, y, ctrl, shift, alt);
    return;
  }
  if (edit_mode == EDITMODE_KNIFE) {
    KnifePress(flags, x, y, ctrl, alt);
    return;
  }
  if (AddMode(edit_mode) && !alt && !outlineLocked && hit_node >= 0 && hit_t > 0.1 && hit_t < 0.9) {
    AddPointOnSegment(x, y);
    return;
  }

  // A contour under the pointer: the Magic Wand's, or Ctrl's off the outline.
  int32_t contour = -1;
  // The wand takes the hit contour directly. In wand mode with no hit, or on a Ctrl press off the
  // outline, the nearest contour is found and resolved to its start node.
  if (edit_mode == EDITMODE_WAND && hit_node >= 0) {
    contour = hit_node;
  } else if ((edit_mode == EDITMODE_WAND || (hit_node < 0 && ctrl)) && g->nodeCount > 0) {
    const int32_t k = g->FindNearestContour(vp, p);
    if (k >= 0) contour = g->FindContourStart(k);
  }
  // In other modes a Ctrl contour is carried to PressElements and picked there as step 17, after
  // the other elements have been tried.
  if (edit_mode >= EDITMODE_WAND && contour >= 0) {
    NotifyLayer(0);
    ShowProperties(0, LPARAM(view));
    PickContour(view, g, contour, shift, alt);
    return;
  }

  // In an add mode the outline press runs even with no hit, so a press in empty space adds a
  // point.
  if (hit_node >= 0 || AddMode(edit_mode)) {
    NotifyLayer(0);
    if (outlineLocked) return;
    PressOutline(flags, x, y, ctrl, shift, alt, 0);
    return;
  }
  if (AddMode(edit_mode)) return;
  PressElements(x, y, ctrl, shift, alt, contour);
}

// Starts a drag of the hit node, handle or segment. It resolves the hit, handles the Ctrl, Alt and
// right-button shortcuts, records the drag's points and calls MoveNode with the press flags. It
// then sets the handle node, captures the mouse and feeds the press to OnMouseMove.
void EDITTOOL::PressOutline(UINT flags, int32_t x, int32_t y, bool ctrl, bool shift, bool alt,
                            uint16_t addFlags) {
  GLYPH* g = Glyph();
  VIEWPORT* vp = &view->m_view;
  const SHORTPOINT p(x, y);
  bool added = false;
  // A negative result from AddPointInSpace ends the press. Otherwise its bits join addFlags and
  // the modifiers are cleared, so the new point is dragged plainly.
  if (AddMode(edit_mode) && hit_node < 0) {
    const int32_t more = AddPointInSpace(x, y, alt);
    if (more < 0) return;
    addFlags = uint16_t(addFlags | more);
    added = true;
    ctrl = shift = alt = false;
  }
  int32_t h = hit_node;
  if (h < 0 || h >= g->nodeCount) return;
  const OPTIONS& o = GlobalOptions();

  // The last node of a contour closed on its start stands for the start.
  if (hit_sub == 0 && hit_t == 1.0) {
    const int32_t first = ContourFirst(g, h);
    if (h != first && h == ContourLast(g, h) && g->ClosingNodeOnStart(-1, h, nullptr) != 0) {
      h = first;
      hit_node = h;
    }
  }

  // The Properties call sits between the two option checks, so only EditShowSelection can prevent
  // it; it fires off a node (t not 1.0) and without Ctrl.
  moving_selection = IsPartSelected(g, h, hit_sub, hit_t) ? 1 : 0;
  if (o.EditShowSelection != 0 && hit_sub != 0) moving_selection = 0;
  if (moving_selection && hit_t != 1.0 && !ctrl) ShowProperties(0, LPARAM(view));
  if (o.EditEditSelection != 0 && hit_t == 1.0) moving_selection = 0;

  const bool onNode = hit_t == 1.0 && hit_sub == 0;
  // Ctrl alone on a node opens its properties and starts no drag.
  if (ctrl && !shift && !alt && onNode) {
    ShowProperties(ELEMENT_NODE, h);
    return;
  }
  // Ctrl+Alt on a node that is not of type nOFF and not part of the moving selection tries to
  // break the contour there. If the break fails, the press beeps and ends unless the node is its
  // contour's first, in which case it goes on.
  if (ctrl && alt && onNode) {
    if (!moving_selection && !g->GetNode(h)->IsType(nOFF)) {
      SaveUndo(view);
      int32_t n = h;
      if (g->BreakAtNode(vp, n, 0) != 0) {
        g->DeselectAll();
        RepaintAll(view);
        ShowProperties(0, LPARAM(view));
        GlyphChanged(view);
        return;
      }
      if (h != ContourFirst(g, h)) {
        MessageBeep(MB_OK);
        return;
      }
    }
  }

  // A right button held on a segment inserts a node there.
  if ((flags & kMouseRight) != 0 && hit_t != 1.0) {
    SaveUndo(view);
    const int32_t n = g->InsertNode(vp, h, hit_t, 0);
    g->audit.reset();
    view->SetCurrentElement(ELEMENT_CURRENT_NODE, n, 0, 0);
    view->InvalidateMarkedArea();
    GlyphChanged(view);
    return;
  }

  // Alt on a straight segment makes it a curve that the same drag bends.
  if (alt && hit_t != 1.0 && !moving_selection) {
    const NODE* node = g->GetNode(h);
    if (node->IsType(nLINE) || h == ContourFirst(g, h)) {
      // Undo is saved at most once per press; undo_saved was cleared in OnLButtonDown.
      if (!undo_saved) {
        SaveUndo(view);
        undo_saved = 1;
      }
      vp->ResetBounds();
      const int32_t before = PrevInContour(g, h);
      if (node->IsType(nLINE) && before >= 0 && g->GetNode(before)->IsType(nOFF)) {
        ShowProperties(0, LPARAM(view));
        g->SplineRunToCurves(vp, before);
        g->audit.reset();
        RepaintAll(view);
        GlyphChanged(view);
        return;
      }
      int32_t i = h;
      g->LineToCurve(vp, i, 0);
      g->audit.reset();
      g->SetHandleNode(vp, i, 3, 1);
      view->InvalidateMarkedArea();
      GlyphChanged(view);
      int32_t kind = -1;
      double t = 1.0;
      const int32_t again = g->HitContour(vp, int16_t(HitDistance()), p, 0x2, &kind, &t, -1);
      if (again < 0) return;
      hit_node = h = again;
      hit_sub = kind;
      hit_t = t;
    }
  }

  element_index = h;
  // Ctrl without Alt on a moving selection shows the selection's properties instead of dragging.
  if (moving_selection && ctrl && !alt) {
    ShowProperties(ELEMENT_SELECTION, h);
    return;
  }

  const int32_t m = Master(view);
  // start_point is the point pressed on the hit part. last_point is the previous node for hit_sub
  // 1, the hit node for hit_sub 2 and the press point otherwise. A point just added leaves
  // last_point untouched.
  g->GetSegmentPoint(start_point, vp, h, hit_sub, hit_t, nullptr);
  current_point = start_point;
  if (!added) {
    if (hit_sub == 1)
      last_point = NodePoint(g, PrevInContour(g, h), m);
    else if (hit_sub == 2)
      last_point = NodePoint(g, h, m);
    else
      last_point = start_point;
  }

  press_point = p;
  vp->ResetBounds();
  // The modifiers become MOVE_ bits, and AddPointInSpace's bits ride along in the same flags.
  const uint16_t pressFlags = uint16_t((shift ? MOVE_SHIFT : 0) | (ctrl ? MOVE_CTRL : 0) |
                                       (alt ? MOVE_ALT : 0) | MOVE_INTERACTIVE | addFlags);
  press_flags_ = pressFlags;
  g->MoveNode(vp, h, hit_sub, hit_t, pressFlags);

  int32_t changed = 0;
  // MoveNode must run first, because its constraints decide the handle node. A selection drag
  // passes -1. Otherwise an end grab switches to drag->nodeIndex, and a segment or curve grab uses
  // point 3. Handles override both: hit_sub 1 is point 1 of node h - 1, and hit_sub 2 is point 2
  // of h.
  if (moving_selection) {
    changed = g->SetHandleNode(vp, -1, 0, 0);
  } else {
    int32_t node = h;
    int32_t point = 0;
    const NODE_MOVE_STATE* drag = g->constraints.get();
    if (drag != nullptr && drag->endGrab) node = drag->nodeIndex;
    if (drag != nullptr && (drag->segmentGrab || drag->curveGrab)) point = 3;
    if (hit_sub == 1) {
      node = h - 1;
      point = 1;
    } else if (hit_sub == 2) {
      point = 2;
    }
    changed = g->SetHandleNode(vp, node, point, 0);
  }
  if (changed) view->InvalidateMarkedArea();

  active = 1;
  first_move = 1;
  view->SetCapture();
  StartAutoScroll();
  // With first_move set, the press itself is handled as the first move of the drag.
  OnMouseMove(flags, x, y);
}

// Tries the non-outline elements in the priority numbered below; the first hit shows properties or
// stacks a tool, then returns. Only a component whose tool is not stacked lets the search go on.
void EDITTOOL::PressElements(int32_t x, int32_t y, bool ctrl, bool shift, bool alt,
                             int32_t contour) {
  GLYPH* g = Glyph();
  FONT* font = view->m_font;
  VIEWPORT* vp = &view->m_view;
  const SHORTPOINT p(x, y);
  const int32_t d = HitDistance();

  // 1 Components.
  if (!g->maskEditing && g->components != nullptr && !Locked(view, kLockComponents)) {
    const int32_t c = ComponentFromPoint(POINT{x, y});
    if (c >= 0) {
      NotifyLayer(0);
      if (ctrl) {
        ShowProperties(ELEMENT_COMPONENT, c);
        return;
      }
      if (g->currentKind == ELEMENT_COMPONENT)
        ShowProperties(ELEMENT_COMPONENT, c);
      else
        ShowProperties(0, LPARAM(view));
      const POINT pressed{x, y};
      if (StackComponentTool(this, c, &pressed)) return;
    }
  }

  // 2 The reference point.
  if (Shown(view, VF_METRICS)) {
    SHORTPOINT r;
    g->GetRPoint(r);
    // The reach is the hit distance but at least 5, checked per axis as a square: with d 3, a
    // press 5 px right and 5 px down still hits.
    const int32_t reach = d > 5 ? d : 5;
    if (std::abs(vp->ToScreenX(r.x) - x) <= reach && std::abs(vp->ToScreenY(r.y) - y) <= reach) {
      NotifyLayer(1);
      // The reference-point dialog of the Ctrl press comes with the dialogs.
      if (!ctrl) StackZeroTool(this);
      return;
    }
  }

  // 3 Anchors.
  if (!Locked(view, kLockAnchors)) {
    const int32_t a = g->HitOTAnchor(vp, int16_t(d), p);
    if (a >= 0) {
      // A plain press saves undo before stacking the anchor drag; Ctrl and Shift/Alt save none.
      if (ctrl) {
        ShowProperties(ELEMENT_ANCHOR, a);
      } else if (shift || alt) {
        view->EditAnchorName(a);
      } else {
        SaveUndo(view);
        StackAnchorTool(this, a);
      }
      return;
    }
  }

  // 4 to 7 Hints and links.
  if (g->hints != nullptr && !Locked(view, kLockHints) && !g->maskEditing) {
    // Horizontal (direction 1) is tried before vertical, and every hint before any link.
    for (int32_t direction = 1; direction <= 2; ++direction) {
      int32_t edge = 0;
      const int32_t i = g->hints->HitHint(vp, d, p, direction, edge, nullptr);
      if (i < 0) continue;
      NotifyLayer(3);
      if (ctrl)
        ShowProperties(direction == 1 ? ELEMENT_HHINT : ELEMENT_VHINT, i);
      else
        StackHintTool(this, direction, i, g->hints.get(), edge);
      return;
    }
    for (int32_t direction = 1; direction <= 2; ++direction) {
      int32_t edge = 0;
      const int32_t i = g->hints->HitLink(vp, g, d, p, direction, edge, nullptr);
      if (i < 0) continue;
      NotifyLayer(3);
      if (ctrl)
        ShowProperties(direction == 1 ? ELEMENT_HLINK : ELEMENT_VLINK, i);
      else
        StackLinkTool(this, direction, i, edge);
      return;
    }
  }

  // 8 to 11 Guides of the glyph, then of the font.
  auto guides = [&](GLYPH_GUIDES* list, int32_t hKind, int32_t vKind) {
    if (list == nullptr) return false;
    for (int32_t direction = 1; direction <= 2; ++direction) {
      // Guides use a fixed reach of 4 instead of d, and only a horizontal guide notifies layer 2.
      const int32_t i = list->HitGuide(*vp, 4, p, direction, nullptr);
      if (i < 0) continue;
      if (direction == 1) NotifyLayer(2);
      if (ctrl)
        ShowProperties(direction == 1 ? hKind : vKind, i);
      else
        StackGuideTool(this, direction, i, list);
      return true;
    }
    return false;
  };
  if (!Locked(view, kLockGuides)) {
    if (guides(g->guides.get(), ELEMENT_HGUIDE, ELEMENT_VGUIDE)) return;
    if (!Locked(view, kLockGlobal) && font != nullptr &&
        guides(font->guides, ELEMENT_HGLOBAL_GUIDE, ELEMENT_VGLOBAL_GUIDE))
      return;
  }

  const OPTIONS& o = GlobalOptions();
  // 12 The measurement line.
  if (o.EditShowMeasurementLine != 0 && Shown(view, VF_VERTICAL_METRICS) &&
      !Locked(view, kLockVerticalMetrics) && font != nullptr &&
      vp->HintLineHit(font->measurement, p, 1, 4)) {
    NotifyLayer(1);
    if (ctrl)
      ShowProperties(ELEMENT_FONT_METRICS, 0);
    else
      StackHLineTool(this, font->measurement, 2, -1, 0, 0);
    return;
  }

  // 13 The glyph's metrics lines.
  int32_t bits = g->HitMetrics(vp, int16_t(d), p, shift ? 1 : 0);
  if (bits != 0) {
    NotifyLayer(1);
    if (((bits & 0x4) && Locked(view, kLockVerticalMetrics)) ||
        ((bits & 0x18) && Locked(view, kLockMetrics)) || ((bits & 0x3) && Locked(view, kLockMetrics)))
      bits = 0;
  }
  if (bits != 0) {
    if (ctrl) {
      // With several bits set, the later test wins. Bits 0x5 give ELEMENT_SIDEBEARING; bits 0x18
      // give ELEMENT_BOTTOM_SIDEBEARING.
      int32_t kind = 0;
      if (bits & 0x8) kind = ELEMENT_ADVANCE_HEIGHT;
      if (bits & 0x10) kind = ELEMENT_BOTTOM_SIDEBEARING;
      if (bits & 0x4) kind = ELEMENT_BASELINE;
      if (bits & 0x1) kind = ELEMENT_SIDEBEARING;
      if (bits & 0x2) kind = ELEMENT_RIGHT_SIDEBEARING;
      ShowProperties(kind, 0);
      return;
    }
    // Both tools may be stacked by one press, the margin tool then going over the baseline tool.
    if (bits & 0x1C) StackBaselineTool(this, bits & 0x1C);
    if (bits & 0x3) StackMarginTool(this, bits & 0x3);
    return;
  }

  // 14 Carets, 15 zone edges, 16 vertical metrics lines.
  const int32_t caret = g->HitCaret(vp, int16_t(d), p);
  // Carets follow the anchors' lock and have no Ctrl branch.
  if (caret >= 0 && !Locked(view, kLockAnchors)) {
    NotifyLayer(1);
    StackCaretTool(this, caret);
    return;
  }
  if (font != nullptr && Shown(view, VF_BLUES) && !Locked(view, kLockZones)) {
    const int32_t k = font->HitZoneEdge(vp, d, p);
    if (k >= 0) {
      NotifyLayer(3);
      // Zone edges pair as (0,1), (2,3) and so on, and the partner's position goes with the edge:
      // k 5 pairs with 4.
      const int32_t other = (k & 1) != 0 ? k - 1 : k + 1;
      StackHLineTool(this, font->GetZoneEdge(vp, k), 14, k, 1, font->GetZoneEdge(vp, other));
      return;
    }
  }
  if (font != nullptr && !Locked(view, kLockVerticalMetrics)) {
    const int32_t line = font->HitVerticalMetric(vp, p);
    // The tool gets the negated line number as its index, matching what case 203 of OnToolResult
    // reads: -2 ascender down to -5 cap height.
    if (line >= 2 && line <= 5) {
      NotifyLayer(1);
      if (ctrl)
        ShowProperties(ELEMENT_FONT_METRICS, line);
      else
        StackHLineTool(this, font->GetVerticalMetric(vp, line), 7, -line, 0, 0);
      return;
    }
  }

  // 17 Ctrl over a contour selects it.
  if (ctrl && contour >= 0) {
    NotifyLayer(0);
    ShowProperties(0, LPARAM(view));
    // Undo is saved here, under code 10003, only when EditUndoSelection is on and none was saved
    // yet.
    if (!undo_saved && o.EditUndoSelection != 0) {
      SaveUndo(view, 10003);
      undo_saved = 1;
    }
    PickContour(view, g, contour, shift, alt);
    return;
  }

  // 18 Nothing: the marquee.
  ShowProperties(0, LPARAM(view));
  // With the outline locked, a press on nothing starts no marquee.
  if (!Locked(view, kLockOutline)) StackSelectTool(this, POINT{x, y});
}

// Applies results reported by stacked tools: 201 a knife line, 202 an erase rectangle, 203 a
// dragged horizontal line. Code 0 and these three return 1; any other code goes to TOOL.
int32_t EDITTOOL::OnToolResult(int32_t code, void* data) {
  GLYPH* g = Glyph();
  VIEWPORT* vp = &view->m_view;
  switch (code) {
    case 0:
      return 1;
    case 201: {
      if (g == nullptr || data == nullptr) return 1;
      const int32_t* line = static_cast<const int32_t*>(data);
      SaveUndo(view);
      // Knife bits are read from the keys when the result arrives: Alt clears bit 2, and an
      // unswitched Ctrl sets bit 1.
      uint16_t knife = KeyDown(VK_MENU) ? 0 : 2;
      if (KeyDown(VK_CONTROL) && ctrl_switched == 0) knife |= 1;
      // data holds four ints: the line's start x, y, then end x, y.
      const VECTOR cut({line[0], line[1]}, {line[2], line[3]});
      g->Knife(vp, cut, Master(view), knife);
      g->DeselectAll();
      RepaintAll(view);
      GlyphChanged(view);
      return 1;
    }
    case 202: {
      if (g == nullptr || data == nullptr) return 1;
      SaveUndo(view);
      tool_support::EraseScreenRect(view, *static_cast<const SHORTRECT*>(data));
      GlyphChanged(view);
      return 1;
    }
    case 203: {
      FONT* font = view->m_font;
      if (font == nullptr || data == nullptr) return 1;
      const int32_t* line = static_cast<const int32_t*>(data);
      SaveUndo(view);
      // Index -1 is the measurement line; it leaves the masters' hinting untouched.
      if (line[0] == -1) {
        font->measurement = line[1];
        Main(QVFONT_CHANGED, WPARAM(Main(QVFONT_GETCURRENTINDEX, 0, 0)), 16);
        return 1;
      }
      const int32_t m = vp->masterIndex;
      // Masters outside 0 to 15 skip the write but are still repainted.
      if (m >= 0 && m < 16) {
        PS_HINTING& h = font->hinting_sets.masters[m];
        if (line[0] >= -5 && line[0] <= -2) {
          auto& value = line[0] == -2 ? h.ascender : line[0] == -3 ? h.descender
                        : line[0] == -4 ? h.x_height : h.cap_height;
          value = decltype(value)(line[1]);
        } else if (line[0] >= 0) {
          // Blue values first, then the other blues; each pair stays
          // bottom edge first.
          const int32_t blues = std::clamp(font->info.blue_values_num, 0, 14);
          const int32_t others = std::clamp(font->info.other_blues_num, 0, 10);
          auto edges = [&](auto* values, int32_t count, int32_t k) {
            if (k >= count) return;
            values[k] = std::remove_reference_t<decltype(values[0])>(line[1]);
            const int32_t pair = k & ~1;
            if (pair + 1 < count && values[pair + 1] < values[pair]) std::swap(values[pair], values[pair + 1]);
          };
          if (line[0] < blues)
            edges(h.blue_values, blues, line[0]);
          else
            edges(h.other_blues, others, line[0] - blues);
        }
      }
      RepaintAll(view);
      GlyphChanged(view);
      return 1;
    }
    default:
      return TOOL::OnToolResult(code, data);
  }
}
