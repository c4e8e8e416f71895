// The edit tool's keys (arrows, Tab, the page keys, Esc), wheel,
// activation, glyph change and the states of its mode commands.
#include <algorithm>

#include "model/options/options.h"
#include "platform/host/virtual_keys.h"
#include "tools/edit/edit_internal.h"
#include "tools/edit/edit_stacking.h"

using namespace edit_tool;

namespace {

// OnKeyUp ends the two-arrow state only once this is false, that is, once every arrow key is up.
bool AnyArrowDown() { return KeyDown(VK_LEFT) || KeyDown(VK_RIGHT) || KeyDown(VK_UP) || KeyDown(VK_DOWN); }

// The node before (step -1) or after (+1) the current element's node, round
// the whole outline; node 0 without a current node.
int32_t StepNode(const GLYPH* g, int32_t step) {
  // With a current node at 0 and step -1, the result wraps to n - 1. With the last node and step
  // +1, it wraps to 0. A current index out of range also gives 0.
  const int32_t n = g->nodeCount;
  const int32_t i = g->HasCurrentNode() ? g->currentIndex : -1;
  if (i < 0 || i >= n) return 0;
  return step < 0 ? (i == 0 ? n - 1 : i - 1) : (i + 1 >= n ? 0 : i + 1);
}

// The node after i in its contour: the contour's first after its last.
int32_t NextInContour(const GLYPH* g, int32_t i) {
  // For a contour of nodes 3..6, node 6 gives 3 and node 4 gives 5.
  return i >= g->GetContourEnd(i) ? g->GetContourStart(i) : i + 1;
}

}  // namespace

void EDITTOOL::OnKeyDown(UINT key, UINT repeat, UINT) {
  // Modifier keys only refresh the cursor shape and never move anything.
  if (key == VK_SHIFT || key == VK_CONTROL || key == VK_MENU) {
    ApplyCursor();
    return;
  }
  GLYPH* g = Glyph();
  // Keys are ignored while a mouse drag is active.
  if (active || g == nullptr) return;
  const bool shift = KeyDown(VK_SHIFT);
  // Ctrl counts only while the tool is not parked through the SetParked hook.
  const bool ctrl = !ctrl_switched && KeyDown(VK_CONTROL);
  // Ctrl moves 100 units, Shift moves the Shift10 option's amount, and a plain arrow moves 1.
  const int32_t step = ctrl ? 100 : shift ? GlobalOptions().Shift10 : 1;
  // v and h read the arrows actually held, so a second arrow held with the pressed one adds a
  // perpendicular component.
  const int32_t v = KeyDown(VK_DOWN) ? -step : KeyDown(VK_UP) ? step : 0;
  const int32_t h = KeyDown(VK_LEFT) ? -step : KeyDown(VK_RIGHT) ? step : 0;
  // The repeat count (at least 1) scales the step, and the result is clamped to the int16 range
  // that MoveByKeys narrows to. For example, step 100 with repeat 400 gives 40000, which is
  // clamped to 32767.
  const int32_t distance = int32_t(std::clamp<int64_t>(int64_t(step) * std::max<int32_t>(int32_t(repeat), 1), -32767, 32767));
  const bool canMove = g->HasSelection() || g->HasCurrentNode();
  switch (key) {
    case VK_TAB:
      OnTabKey();
      break;
    case VK_PRIOR:
    case VK_NEXT: {
      // A glyph of components only hands the keys to the component tool,
      // on its last (Page Up) or first (Page Down) component.
      if (g->nodeCount <= 0) {
        if (g->components != nullptr && g->components->count > 0 && !g->maskEditing &&
            !Locked(view, kLockComponents))
          StackComponentTool(this, key == VK_PRIOR ? g->components->count - 1 : 0, nullptr);
        return;
      }
      // A current segment stays a segment while stepping; any other kind becomes a node.
      const int32_t kind = g->currentKind == ELEMENT_CURRENT_SEGMENT ? ELEMENT_CURRENT_SEGMENT : ELEMENT_CURRENT_NODE;
      view->SetCurrentElement(kind, StepNode(g, key == VK_PRIOR ? -1 : 1), 0, 1);
      break;
    }
    case VK_LEFT:
      // The perpendicular arrow is added only after arrow_held is set, so the first press of a
      // pair moves along one axis only.
      if (canMove) MoveByKeys(-distance, arrow_held ? v : 0);
      // arrow_held becomes 1 once another arrow is seen held, and it stays set until OnKeyUp finds
      // no arrow down.
      arrow_held = v != 0 ? 1 : arrow_held;
      break;
    case VK_RIGHT:
      if (canMove) MoveByKeys(distance, arrow_held ? v : 0);
      arrow_held = v != 0 ? 1 : arrow_held;
      break;
    case VK_UP:
      if (canMove) MoveByKeys(arrow_held ? h : 0, distance);
      arrow_held = h != 0 ? 1 : arrow_held;
      break;
    case VK_DOWN:
      if (canMove) MoveByKeys(arrow_held ? h : 0, -distance);
      arrow_held = h != 0 ? 1 : arrow_held;
      break;
    default:
      return;
  }
  // A held key records one undo point for its whole run.
  key_undo_saved = 1;
}

void EDITTOOL::OnKeyUp(UINT, UINT, UINT) {
  ApplyCursor();
  // Releasing the key lets the next key run record its own undo point.
  key_undo_saved = 0;
  if (!AnyArrowDown()) arrow_held = 0;
}

BOOL EDITTOOL::OnTabKey() {
  GLYPH* g = Glyph();
  if (g == nullptr) return 0;
  // During a drag, Tab is consumed but does nothing.
  if (active) return 1;
  if (!g->HasCurrentNode()) return 0;
  const int32_t i = g->currentIndex;
  // A current segment first becomes the current node at the same index, without cycling points.
  if (g->currentKind != ELEMENT_CURRENT_NODE) {
    view->SetCurrentElement(ELEMENT_CURRENT_NODE, i, 0, 1);
    return 1;
  }
  // Point 0 goes to i's point 2 if i is a curve, else to the next node's point 1 if that is a
  // curve. Point 1 goes to the previous node's point 0 if i is a curve, else to i's point 0. Point
  // 2 goes to the next node's point 1 if it is a curve, else to point 0.
  const int32_t s = NextInContour(g, i);
  const bool iCurve = g->GetNode(i)->IsType(nCURVE);
  // s == i on a one-node contour, where the next node wraps to itself.
  const bool sCurve = s != i && g->GetNode(s)->IsType(nCURVE);
  int32_t node = i, point = g->currentPoint;
  switch (g->currentPoint) {
    case 0:
      if (iCurve) point = 2;
      else if (sCurve) node = s, point = 1;
      break;
    case 1:
      node = iCurve ? PrevInContour(g, i) : i;
      point = 0;
      break;
    case 2:
      if (sCurve) node = s, point = 1;
      else point = 0;
      break;
  }
  view->SetCurrentElement(ELEMENT_CURRENT_NODE, node, point, 1);
  return 1;
}

void EDITTOOL::MoveByKeys(int32_t dx, int32_t dy) {
  GLYPH* g = Glyph();
  // With the outline locked or nothing to move, no undo point is saved.
  if (g == nullptr || Locked(view, kLockOutline) || !(g->HasSelection() || g->HasCurrentNode())) return;
  if (!key_undo_saved) SaveUndo(view);
  VIEWPORT* vp = &view->m_view;
  const SHORTPOINT d = SHORTPOINT(int16_t(dx), int16_t(dy));
  // A control point (part 1 or 2) of the handle node is picked.
  const bool handle = g->handleNode >= 0 && (g->handlePart == 1 || g->handlePart == 2);
  const bool currentPoint = g->handleNode >= 0;
  vp->ResetBounds();
  // The selection moves as a whole unless a control point is picked, or unless the
  // EditEditSelection option is on and some point is picked. In those cases only the current
  // element moves.
  if (g->HasSelection() && !(GlobalOptions().EditEditSelection && currentPoint) && !handle) {
    g->MoveSelectionInView(vp, d, 0);
  } else if (g->HasCurrentNode()) {
    const int32_t i = g->currentIndex;
    if (g->currentKind == ELEMENT_CURRENT_SEGMENT) {
      // With EditKeyboardEditBCP on a curve segment, the segment's point at t 0.5 is carried from
      // at to at + d through MoveNode and ConstrainPoint, reshaping the curve instead of shifting
      // its ends.
      if (GlobalOptions().EditKeyboardEditBCP && g->GetNode(i)->IsType(nCURVE)) {
        SHORTPOINT at;
        g->GetSegmentPoint(at, vp, i, 0, 0.5, nullptr);
        g->MoveNode(vp, i, 0, 0.5, 0);
        SHORTPOINT reached;
        g->ConstrainPoint(reached, vp, at + d);
        g->constraints.reset();
      } else {
        // The segment's two end nodes are selected only for this move. The DeselectAll calls also
        // clear any selection the user had.
        const int32_t before = PrevInContour(g, i);
        g->DeselectAll();
        g->GetNode(i)->header |= nSELECTED;
        g->GetNode(before)->header |= nSELECTED;
        g->MoveSelectionInView(vp, d, 0);
        g->DeselectAll();
      }
    } else {
      const int32_t part = g->currentPoint;
      SHORTPOINT at;
      g->GetSegmentPoint(at, vp, i, part, 1.0, nullptr);
      g->MoveNode(vp, i, part, 1.0, 0);
      SHORTPOINT reached;
      g->ConstrainPoint(reached, vp, at + d);
      g->constraints.reset();
    }
  }
  // The hinted cache is freed because the outline changed.
  g->FreeHintedCache();
  if (g->HasCurrentNode()) ShowProperties(ELEMENT_CURRENT_NODE, LPARAM(g->currentIndex));
  RepaintAll(view);
  GlyphChanged(view);
}

void EDITTOOL::Cancel() {
  // The properties panel is reset to the canvas (kind 0) before the edit state is cleared.
  ShowProperties(0, LPARAM(view));
  if (GLYPH* g = Glyph()) {
    g->ResetEditState();
    RepaintAll(view);
  }
}

// Wheel messages are swallowed during a drag and not handled otherwise.
BOOL EDITTOOL::OnMouseWheel(UINT, int32_t, int32_t, int32_t) { return active ? 1 : 0; }

void EDITTOOL::OnActivateView(int32_t state) {
  // Activation is forwarded to the tool this one replaced, if any.
  if (previous != nullptr) previous->OnActivateView(state);
}

// A drag's indexes and drag record do not survive a new glyph or an undo:
// the drag ends uncommitted.
void EDITTOOL::OnGlyphChanging(int32_t) { AbandonDrag(); }

// Drawing mode must not reuse a handle vector pulled on the previous glyph.
void EDITTOOL::OnGlyphChanged() { draw_point = SHORTPOINT(); }

void EDITTOOL::OnUpdateToolCommand(UINT id, int32_t* enable, int32_t* check) {
  *check = 0;
  *enable = 1;
  GLYPH* g = Glyph();
  if (g == nullptr) {
    *enable = 0;
    return;
  }
  // element_index is the node N that the menu commands act on.
  const int32_t i = element_index;
  const bool hasN = i >= 0 && i < g->nodeCount;
  // Without node N its header reads as nMOVE, so the flag tests below are false.
  const uint16_t n = hasN ? g->GetNode(i)->header : nMOVE;
  const uint16_t next = i + 1 >= 0 && i + 1 < g->nodeCount ? g->GetNode(i + 1)->header : nMOVE;
  const bool selected = (n & nSELECTED) != 0;
  const bool curveNear = (n & nTYPE) == (nCURVE & nTYPE) || (next & nTYPE) == (nCURVE & nTYPE);
  auto set = [&](bool e, bool c = false) {
    *enable = e ? 1 : 0;
    *check = c ? 1 : 0;
  };
  switch (id) {
    // The node commands need node N: without one they are off.
    case 40140:
    case 40141: {
      // Sharp and Smooth are enabled for a selected N or a curve at or after N. They are checked
      // only for an unselected N, by its own smooth bit.
      const bool e = hasN && (selected || curveNear);
      const bool smooth = (n & nSMOOTH) != 0;
      set(e, e && !selected && (id == 40141 ? smooth : !smooth));
      return;
    }
    case 40142: {
      const bool e = hasN && curveNear;
      set(e, e && (n & 0x2000) != 0);
      return;
    }
    case 40145: set(hasN || g->HasSelection(), hasN && (n & nFLAG1) != 0); return;
    case 40146: set(hasN || g->HasSelection(), hasN && (n & nFLAG2) != 0); return;
    case 40187: set(hasN || g->HasSelection()); return;
    case 40148: {
      // Checked only when every node of N's contour is selected.
      bool all = hasN;
      if (hasN)
        for (int32_t k = g->GetContourStart(i); k <= g->GetContourEnd(i); k++)
          all = all && (g->GetNode(k)->header & nSELECTED) != 0;
      set(hasN, all);
      return;
    }
    case 40149: set(hasN, selected); return;
    // Make Node First needs N not already first in its contour, and 40160 needs the contour not
    // already first in the glyph.
    case 40158: set(hasN && g->GetContourStart(i) != i); return;
    case 40160: set(hasN && g->GetContourStart(i) != 0); return;
    case 40176: set(hasN); return;
    case 40177: set(hasN && (g->GetNode(g->GetContourStart(i))->header & nOPEN) != 0); return;
    // MakeCorner and RetractHandles are called here with a final 0 and their result decides the
    // state. NodeAttribute calls them with 1.
    case 40191: set(hasN && g->MakeCorner(&view->m_view, i, 0) != 0); return;
    case 40194: set(hasN && (selected || g->RetractHandles(&view->m_view, i, 3, 0) != 0)); return;
    case 40193: {
      int32_t last = -1;
      set(g->CountSelected(&last) > 1);
      return;
    }
    case 40153:
    case 40156:
    case 40161:
    case 40162:
    case 40163:
    case 40190:
      set(hasN || (id == 40162 && g->HasSelection()));
      return;
  }
}

void EDITTOOL::OnUpdateKeyCommand(UINT id, int32_t* enable, int32_t* check) {
  *enable = 0;
  *check = 0;
  const bool locked = Locked(view, kLockOutline);
  // The update handler itself forces Edit mode when the outline is locked, unless the mode is
  // Wand, and refreshes the cursor.
  if (locked && edit_mode != EDITMODE_EDIT && edit_mode != EDITMODE_WAND) {
    edit_mode = EDITMODE_EDIT;
    ApplyCursor();
  }
  const int32_t mode = EditModeOfCommand(id);
  // Commands that are not mode commands stay disabled and unchecked.
  if (mode < 0) return;
  *enable = mode == EDITMODE_EDIT || !locked ? 1 : 0;
  *check = edit_mode == mode ? 1 : 0;
}
