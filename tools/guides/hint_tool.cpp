// Moving a hint or one of its edges, on the guide tools' drag protocol.
#include "tools/guides/hint_tool.h"

#include <algorithm>
#include <cstdio>

#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/glyph/hints.h"
#include "model/glyph/meter_info.h"
#include "model/options/options.h"
#include "platform/core/keyboard.h"
#include "platform/core/messages.h"
#include "platform/core/window.h"
#include "render/canvas.h"
#include "render/view_resources.h"
#include "tools/base/tool_support.h"
#include "tools/guides/guide_common.h"
#include "views/glyph/edit_wnd.h"

namespace {

// The colours given to SetColors and the view-resource pen index drawn with in DrawFeedback.
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kHintLabel = 0x008000;
constexpr int32_t kHintPen = 3;
// The view flag under which every node, not only the selected ones, is a
// snapping candidate.
constexpr uint32_t kAllNodesFlag = 0x1;

}  // namespace

// Takes the previous tool's id when there is one, then seeds the dragged coordinate from the
// grabbed edge through LoadValue before the cursor is loaded.
template <class BASE>
HINT_DRAG<BASE>::HINT_DRAG(CEditWnd* view, TOOL* previous, int32_t index, GLYPH_HINTS* hints,
                           int32_t grabbedEdge, int32_t newHint, int32_t snapAllNodes)
    : BASE(view, previous, index),
      hints(hints),
      grabbed_edge(grabbedEdge),
      new_hint(newHint),
      snap_all_nodes(snapAllNodes) {
  SendMessage(GetMainWindow(), QVFRAME_NOTIFY, 2038, 3);
  if (previous != nullptr) this->tool_id = previous->tool_id;
  // A hint pulled from a ruler starts with undo_saved set, as if its undo point were already
  // taken.
  if (new_hint) this->undo_saved = 1;
  LoadValue();
  this->LoadToolCursor();
  this->RefreshCursor();
}

// Binds the drag to the horizontal guide base; VHINTTOOL below does the same with the vertical
// base.
HHINTTOOL::HHINTTOOL(CEditWnd* view, TOOL* previous, int32_t index, GLYPH_HINTS* hints, int32_t grabbedEdge,
                     int32_t newHint, int32_t snapAllNodes)
    : HINT_DRAG<HGUIDETOOL>(view, previous, index, hints, grabbedEdge, newHint, snapAllNodes) {}

VHINTTOOL::VHINTTOOL(CEditWnd* view, TOOL* previous, int32_t index, GLYPH_HINTS* hints, int32_t grabbedEdge,
                     int32_t newHint, int32_t snapAllNodes)
    : HINT_DRAG<VGUIDETOOL>(view, previous, index, hints, grabbedEdge, newHint, snapAllNodes) {}

template <class BASE>
int32_t HINT_DRAG<BASE>::Master() const {
  // Maps the tool's master through HolderMaster against the hint table's master count; with no
  // table it falls back to master 0.
  return hints != nullptr ? guide_tools::HolderMaster(this->master, hints->masters) : 0;
}

template <class BASE>
SHINT* HINT_DRAG<BASE>::Element() const {
  // Every operation below checks this first, so a hint deleted or an index out of range turns the
  // tool into a no-op.
  return hints != nullptr ? guide_tools::ElementRow(hints->Hints(this->orientation), this->index) : nullptr;
}

template <class BASE>
SHINT HINT_DRAG<BASE>::Current() const {
  const SHINT* e = Element();
  // A missing hint reads as a default SHINT, so callers that skip the Element check still get a
  // value.
  return e != nullptr ? e[Master()] : SHINT();
}

template <class BASE>
void HINT_DRAG<BASE>::SetEdited(int32_t value) {
  // Writes the edited-hint slot of this orientation (1 horizontal, otherwise vertical); -1 clears
  // the mark.
  if (hints == nullptr) return;
  (this->orientation == 1 ? hints->editedHorizontalHint : hints->editedVerticalHint) = value;
}

template <class BASE>
int32_t HINT_DRAG<BASE>::Result() const {
  return this->orientation == 1 ? kResultHorizontal : kResultVertical;
}

template <class BASE>
void HINT_DRAG<BASE>::OnMouseMove(UINT flags, int32_t x, int32_t y) {
  // With no hint left under the index, the move is swallowed instead of reaching the base drag.
  if (Element() == nullptr) return;
  BASE::OnMouseMove(flags, x, y);
}

template <class BASE>
void HINT_DRAG<BASE>::LoadValue() {
  // Saves both edges as zero-width SHINTs for CommitDrag's node tracking and UpdateMeterInfo's
  // change, then sets the dragged coordinate to the grabbed edge. Example: position 100, width 40,
  // grabbed edge 1 gives saved edges 100 and 140 and a dragged value of 140.
  if (Element() == nullptr) return;
  const SHINT h = Current();
  const int32_t e0 = h.position;
  const int32_t e1 = int32_t(h.position) + h.width;
  this->saved_first = SHINT(e0, 0);
  this->saved_second = SHINT(e1, 0);
  this->position = SHORTPOINT(0, 0);
  this->Dragged() = int16_t(e0 + int32_t(h.width) * grabbed_edge);
}

template <class BASE>
void HINT_DRAG<BASE>::BeginDrag() {
  if (Element() == nullptr) return;
  // The hint is marked, invalidated and repainted at once before the values are reloaded and the
  // first XOR feedback is drawn.
  SetEdited(this->index);
  InvalidateElement();
  guide_tools::RepaintNow(this->view);
  LoadValue();
  DrawFeedback(nullptr);
}

template <class BASE>
BOOL HINT_DRAG<BASE>::SnapValue(int32_t* value, const POINT* screen) {
  VIEWPORT& v = this->view->m_view;
  const uint32_t savedLayers = v.layers;
  // The all-nodes flag is turned on only for this call; the view's own layers are restored before
  // returning.
  if (snap_all_nodes) v.layers |= kAllNodesFlag;
  const bool h = this->orientation == 1;
  // Horizontal hints hold y values, so they snap on Y; vertical ones snap on X.
  auto snap = [&](int32_t& x) { return h ? this->SnapY(x, 0, screen) : this->SnapX(x, 0, screen); };
  const int32_t original = *value;
  BOOL snapped = snap(*value);
  // Example: grabbed edge 0 at 100, width 40: if 100 does not snap but the other edge 140 snaps to
  // 145, the value becomes 105 and the whole hint follows.
  if (!snapped && GlobalOptions().ContourSnapAllPoints && screen != nullptr) {
    // The other edge onto a node moves the hint as well.
    const int32_t w = Current().width;
    // Offset from the grabbed edge to the other one: plus the width from the position edge, minus
    // it from the far edge.
    const int32_t o = grabbed_edge == 1 ? -w : w;
    int32_t other = original + o;
    if (snap(other)) {
      *value = other - o;
      snapped = 1;
    }
  }
  v.layers = savedLayers;
  return snapped;
}

template <class BASE>
void HINT_DRAG<BASE>::ApplyValue() {
  SHINT* e = Element();
  if (e == nullptr) return;
  // Taken before any master is changed, so undo restores the hint as it was before the drag.
  this->SaveUndoOnce();
  const int32_t v = this->Dragged();
  const bool oneEdge = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
  // A new hint moves in every master, an existing one only in the tool's master.
  const int32_t first = new_hint ? 0 : Master();
  const int32_t last = new_hint ? hints->masters - 1 : Master();
  for (int32_t i = first; i <= last; i++) {
    const int32_t p = e[i].position;
    const int32_t w = e[i].width;
    // Without Shift the hint moves and keeps its width; with Shift only the grabbed edge moves.
    // Example: position 100, width 40, v 90: no Shift with edge 0 gives (90,40); Shift with edge 0
    // gives (90,50); Shift with edge 1 gives (100,-10).
    if (!oneEdge) {
      e[i] = SHINT(v - w * grabbed_edge, w);
    } else if (grabbed_edge == 0) {
      e[i] = SHINT(v, w - (v - p));
    } else {
      e[i] = SHINT(p, v - p);
    }
  }
}

template <class BASE>
void HINT_DRAG<BASE>::CommitDrag() {
  if (Element() == nullptr) return;
  SetEdited(-1);
  if (this->previous != nullptr) this->previous->OnToolResult(Result(), nullptr);
  const OPTIONS& o = GlobalOptions();
  GLYPH* glyph = this->Glyph();
  FONT* font = this->Font();
  // Node tracking runs only with tracking-mode bit 0 set, Ctrl up, and both glyph and font
  // present.
  if (!(GetKeyState(VK_CONTROL) & 0x8000) && (o.TrackingMode & 1) && glyph != nullptr && font != nullptr) {
    // Tracking distance in thousandths of the em. Example: upm 2048 and TrackingDistance 20 give
    // 40 (40.96 truncated); the 64-bit product keeps large values from overflowing.
    const int32_t d = int32_t(int64_t(font->info.upm) * o.TrackingDistance / 1000);
    const SHINT h = Current();
    const SHINT firstEdge(h.position, 0);
    const SHINT secondEdge(int32_t(h.position) + h.width, 0);
    VIEWPORT* v = &this->view->m_view;
    const int32_t dir = this->orientation;
    // The calls with last argument 0 act as a test; only when one of them returns true is undo
    // saved and both calls repeated with 1.
    if (glyph->MoveNodesWithEdge(v, this->saved_first, firstEdge, dir, d, 0) ||
        glyph->MoveNodesWithEdge(v, this->saved_second, secondEdge, dir, d, 0)) {
      // The gesture keeps one undo point: the one taken before the hint
      // moved already holds the nodes as they were.
      this->SaveUndoOnce();
      glyph->MoveNodesWithEdge(v, this->saved_first, firstEdge, dir, d, 1);
      glyph->MoveNodesWithEdge(v, this->saved_second, secondEdge, dir, d, 1);
      this->view->Invalidate(1);
    }
  }
  // Hint status is refreshed after any node moves, so it sees the final outline.
  if (glyph != nullptr) glyph->UpdateHintStatus();
  SendMessage(GetMainWindow(), QVGLYPH_CHANGED, WPARAM(this->GlyphIndex()), reinterpret_cast<LPARAM>(this->view));
  InvalidateElement();
}

template <class BASE>
void HINT_DRAG<BASE>::RemoveElement() {
  // A hint that is already gone leaves the tool without reporting anything.
  if (Element() == nullptr) return;
  this->SaveUndoOnce();
  // A hint deleted before any move is first shown as edited and repainted, as BeginDrag would have
  // done.
  if (this->not_moved) {
    SetEdited(this->index);
    InvalidateElement();
    guide_tools::RepaintNow(this->view);
  }
  // The replace table is cleared before the row is deleted, then the glyph status is refreshed and
  // the change is reported as in CommitDrag.
  hints->ClearReplaceTable();
  hints->Hints(this->orientation)->Delete(this->index, 1);
  if (GLYPH* glyph = this->Glyph()) glyph->UpdateHintStatus();
  SetEdited(-1);
  if (this->previous != nullptr) this->previous->OnToolResult(Result(), nullptr);
  SendMessage(GetMainWindow(), QVGLYPH_CHANGED, WPARAM(this->GlyphIndex()), reinterpret_cast<LPARAM>(this->view));
}

template <class BASE>
void HINT_DRAG<BASE>::EdgesOnScreen(int32_t& s0, int32_t& s1) const {
  // Converts both edges of the current master's hint to screen coordinates; s0 and s1 may come out
  // in either order.
  this->view->m_view.HintToScreen(Current(), s0, s1, this->orientation);
}

template <class BASE>
void HINT_DRAG<BASE>::DrawFeedback(CANVAS* given) {
  if (Element() == nullptr) return;
  // Drawn with R2_NOTXORPEN and XNOR labels, so a second identical call erases the first.
  tool_support::FEEDBACK_CANVAS fc(given, this->view);
  CANVAS* canvas = fc.get();
  const VIEW_RESOURCES* res = ViewResources();
  if (canvas == nullptr || res == nullptr) return;
  RECT r = this->Client();
  r.left += 1;
  r.top += 1;
  const SHINT h = Current();
  int32_t s0 = 0, s1 = 0;
  EdgesOnScreen(s0, s1);
  const int32_t a = std::min(s0, s1);
  const int32_t b = std::max(s0, s1);
  canvas->SaveDC();
  canvas->SetROP2(R2_NOTXORPEN);
  canvas->SelectPen(res->Pen(kHintPen));
  canvas->SetColors(kWhite, kHintLabel);
  // Lines run one pixel past the inset client edges; the width label sits beside edge a, the
  // position label beside edge b.
  if (this->orientation == 1) {
    for (int32_t s : {s0, s1}) {
      canvas->MoveTo(r.left - 1, s);
      canvas->LineTo(r.right + 1, s);
    }
    canvas->DrawSmallNumber(r.right - 1, a + 2, h.width, 1, ROP_XNOR_SOURCE);
    canvas->DrawSmallNumber(r.left + 1, b - 7, h.position, 0, ROP_XNOR_SOURCE);
  } else {
    for (int32_t s : {s0, s1}) {
      canvas->MoveTo(s, r.top - 1);
      canvas->LineTo(s, r.bottom + 1);
    }
    canvas->DrawSmallNumber(a + 2, r.bottom - 7, h.width, 0, ROP_XNOR_SOURCE);
    canvas->DrawSmallNumber(b - 2, r.top + 1, h.position, 1, ROP_XNOR_SOURCE);
  }
  canvas->RestoreDC();
}

template <class BASE>
void HINT_DRAG<BASE>::InvalidateElement() {
  if (Element() == nullptr) return;
  int32_t s0 = 0, s1 = 0;
  EdgesOnScreen(s0, s1);
  const int32_t a = std::min(s0, s1);
  const int32_t b = std::max(s0, s1);
  // The band covers both edges plus the label offsets DrawFeedback uses. Example, horizontal, a
  // 50, b 60: from min(53,49)=49 to max(64,60)+1=65.
  if (this->orientation == 1)
    guide_tools::InvalidateBand(this->view, 1, std::min(b - 7, a - 1), std::max(a + 14, b) + 1);
  else
    guide_tools::InvalidateBand(this->view, 2, std::min(s0, s1 - 32) - 1, std::max(b, a + 38) + 1);
}

template <class BASE>
uint32_t HINT_DRAG<BASE>::UpdateMeterInfo(int32_t* x, int32_t* y, char* textX, char* textY) {
  const SHINT h = Current();
  METER_INFO info(this->Glyph());
  // The change is measured from the position edge saved at load time. Example: saved 100, now 112,
  // width 40, horizontal: y 112, dy 12, distance 40, texts "Y: 112" and "H: 40".
  const int32_t change = int32_t(h.position) - this->saved_first.position;
  const bool horizontal = this->orientation == 1;
  if (horizontal) {
    info.y = h.position;
    info.dy = change;
    info.mask = METER_Y | METER_DY | METER_DISTANCE;
  } else {
    info.x = h.position;
    info.dx = change;
    info.mask = METER_X | METER_DX | METER_DISTANCE;
  }
  info.distance = h.width;
  tool_support::SendMeter(this->view, info);
  if (x != nullptr) *x = info.x;
  if (y != nullptr) *y = info.y;
  // Each text buffer must hold 128 characters.
  if (textX != nullptr) std::snprintf(textX, 128, horizontal ? "Y: %i" : "X: %i", int32_t(h.position));
  if (textY != nullptr) std::snprintf(textY, 128, horizontal ? "H: %i" : "W: %i", int32_t(h.width));
  return 12;
}

template <class BASE>
int32_t HINT_DRAG<BASE>::GetPromptId() {
  return kPromptMoveHint;
}

// Explicit instantiations let the template's members stay in this file for both guide bases.
template class HINT_DRAG<HGUIDETOOL>;
template class HINT_DRAG<VGUIDETOOL>;
