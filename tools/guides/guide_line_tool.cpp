// Moving and slanting one guide of a glyph or of the font.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <utility>

#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/glyph/guides.h"
#include "model/glyph/meter_info.h"
#include "model/options/options.h"
#include "platform/core/keyboard.h"
#include "platform/core/messages.h"
#include "platform/core/window.h"
#include "platform/host/cursors.h"
#include "render/canvas.h"
#include "render/hint_layers.h"
#include "render/view_resources.h"
#include "tools/base/tool_support.h"
#include "tools/guides/guide_common.h"
#include "tools/guides/guide_tool.h"
#include "tools/guides/node_tracking.h"
#include "views/glyph/edit_wnd.h"

namespace {

// The near and far cursors show the two slant modes; the move mode keeps the tool's own cursor.
constexpr uint32_t kHNearCursor = 20011;
constexpr uint32_t kHFarCursor = 20010;
constexpr uint32_t kVNearCursor = 20016;
constexpr uint32_t kVFarCursor = 20013;
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kGlobalLabel = 0x000080;
constexpr COLORREF kGlyphLabel = 0x800000;
// Within this many pixels of a view edge a press slants the guide.
constexpr int32_t kSlantEdge = 15;

// The slant is the rise per 10000 units along the guide, turned into degrees: a slant of 10000
// gives 45.0, and 0 gives 0.
double AngleOf(int32_t slant) { return std::atan2(double(slant), 10000.0) * 180.0 / std::numbers::pi; }

}  // namespace

template <class BASE>
GUIDELINE_DRAG<BASE>::GUIDELINE_DRAG(CEditWnd* view, TOOL* previous, int32_t index,
                                     GLYPH_GUIDES* guides, int32_t newGuide)
    : BASE(view, previous, index), guides(guides), new_guide(newGuide) {
  SendMessage(GetMainWindow(), QVFRAME_NOTIFY, 2038, 2);
  // A guide counts as global only when its holder is the font's own guide set; this picks its
  // colour, label background, commit message and node tracking.
  global_guide = guides != nullptr && view->m_font != nullptr && guides == view->m_font->guides ? 1 : 0;
  const OPTIONS& o = GlobalOptions();
  // The option colour applies unless the guide's extra record carries a colour other than -1.
  // Either one is cut to 24 bits.
  COLORREF colour = (global_guide ? o.ColorGlobalGuide : o.ColorGuide) & 0xFFFFFF;
  if (guides != nullptr && index >= 0 && index < guides->Extras(this->orientation).count) {
    const GUIDE_EXTRA* extra = *guides->Extras(this->orientation).At(index);
    if (extra != nullptr && extra->colour != -1) colour = COLORREF(extra->colour) & 0xFFFFFF;
  }
  this->pen = CreatePen(PS_DOT, 0, colour);
  if (new_guide) this->undo_saved = 1;
  this->LoadToolCursor();
  const bool h = this->orientation == 1;
  near_cursor = LoadCursor(h ? kHNearCursor : kVNearCursor);
  far_cursor = LoadCursor(h ? kHFarCursor : kVFarCursor);
  const RECT c = this->Client();
  // A press within 15 pixels of the near edge along the guide gives mode 1, and near the far edge
  // mode 2; the guide then slants. Anywhere else, mode 0 moves the guide. With a client width of
  // 800, a press at x 790 gives mode 2. In a client narrow enough for both tests to match, the far
  // edge wins because it is tested last.
  const int32_t at = h ? this->start_point.x : this->start_point.y;
  const int32_t farEdge = h ? c.right : c.bottom;
  mode = 0;
  if (at <= kSlantEdge) mode = 1;
  if (at >= farEdge - kSlantEdge) mode = 2;
  this->saved_first = this->saved_second = Current();
  this->ApplyCursor();
}

template <class BASE>
GUIDELINE_DRAG<BASE>::~GUIDELINE_DRAG() = default;

HGUIDELINETOOL::HGUIDELINETOOL(CEditWnd* view, TOOL* previous, int32_t index, GLYPH_GUIDES* guides,
                               int32_t newGuide)
    : GUIDELINE_DRAG<HGUIDETOOL>(view, previous, index, guides, newGuide) {}

VGUIDELINETOOL::VGUIDELINETOOL(CEditWnd* view, TOOL* previous, int32_t index, GLYPH_GUIDES* guides,
                               int32_t newGuide)
    : GUIDELINE_DRAG<VGUIDETOOL>(view, previous, index, guides, newGuide) {}

template <class BASE>
SHINT* GUIDELINE_DRAG<BASE>::Element() const {
  // Null when there is no holder or the index is not a guide of this orientation; every method
  // below checks this before touching the guide.
  return guides != nullptr ? guide_tools::ElementRow(guides->Guides(this->orientation), this->index) : nullptr;
}

template <class BASE>
SHINT GUIDELINE_DRAG<BASE>::Current() const {
  const SHINT* e = Element();
  // A missing guide reads as a zero SHINT; a master out of range reads master 0's row.
  return e != nullptr ? e[guide_tools::HolderMaster(this->master, guides->masters)] : SHINT(0, 0);
}

template <class BASE>
void GUIDELINE_DRAG<BASE>::SetEdited(int32_t value) {
  if (guides == nullptr) return;
  (this->orientation == 1 ? guides->editedHorizontalGuide : guides->editedVerticalGuide) = value;
}

template <class BASE>
int32_t GUIDELINE_DRAG<BASE>::EdgeCoord(bool far) const {
  const RECT c = this->Client();
  const SCALEMAP& map = this->view->ScaleMap();
  // Gives the design coordinate of a client edge along the guide's length: x of the left or right
  // edge for a horizontal guide, and y of the top or bottom edge for a vertical one.
  if (this->orientation == 1) return map.ToDesignX(far ? c.right : c.left);
  return map.ToDesignY(far ? c.bottom : c.top);
}

template <class BASE>
void GUIDELINE_DRAG<BASE>::OnMouseMove(UINT flags, int32_t x, int32_t y) {
  // Once the guide is gone, moves are not passed on to the base tool.
  if (guides == nullptr || Element() == nullptr) return;
  BASE::OnMouseMove(flags, x, y);
}

template <class BASE>
void GUIDELINE_DRAG<BASE>::BeginDrag() {
  if (Element() == nullptr) return;
  const SHINT g = Current();
  this->saved_first = this->saved_second = g;
  const SCALEMAP& map = this->view->ScaleMap();
  const int32_t e = this->orientation == 1 ? map.ToDesignX(this->start_point.x) : map.ToDesignY(this->start_point.y);
  // The grab offset keeps a slanted guide from jumping to the pointer: the dragged value is the
  // guide's offset under the press point, and the stored position is that value minus the offset.
  grab_offset = SHINT::GuideOffsetAt(g, e) - g.position;
  handle_coord = EdgeCoord(false);
  pivot_coord = EdgeCoord(true);
  // By default the handle is the near edge and the pivot the far one; mode 2 swaps them, so the
  // edge pressed on is the one that moves.
  if (mode == 2) std::swap(handle_coord, pivot_coord);
  pivot_value = mode == 0 ? g.position : SHINT::GuideOffsetAt(g, pivot_coord);
  this->ApplyCursor();
  SetEdited(this->index);
  // As in the line tools, the guide is marked edited and its band is repainted at once before the
  // XOR line is drawn over it.
  InvalidateElement();
  guide_tools::RepaintNow(this->view);
  LoadValue();
  DrawFeedback(nullptr);
}

template <class BASE>
void GUIDELINE_DRAG<BASE>::LoadValue() {
  if (Element() == nullptr) return;
  const SHINT g = Current();
  // Move mode loads the grabbed point's offset; slant mode loads the guide's offset at the handle
  // edge.
  this->Dragged() = int16_t(mode == 0 ? g.position + grab_offset : SHINT::GuideOffsetAt(g, handle_coord));
}

template <class BASE>
void GUIDELINE_DRAG<BASE>::ApplyValue() {
  SHINT* e = Element();
  if (e == nullptr) return;
  // The undo point is taken before the first change to the guide.
  this->SaveUndoOnce();
  const int32_t value = this->Dragged();
  SHINT g = Current();
  if (mode == 0) {
    g.position = int16_t(value - grab_offset);
  } else {
    const bool h = this->orientation == 1;
    // Pivot and handle as design points, (along, value) turned to (x, y).
    POINT p = h ? POINT{pivot_coord, pivot_value} : POINT{pivot_value, pivot_coord};
    POINT q = h ? POINT{handle_coord, value} : POINT{value, handle_coord};
    if (GetKeyState(VK_SHIFT) & 0x8000) q = this->ConstrainAngle(nullptr, p, q, kGuideAngleStep);
    // Both points end up in (along, across) order for either orientation, which is the order the
    // viewport checks and SlantGuideThrough use here.
    const __POINT<int32_t, int32_t> pivot = h ? __POINT<int32_t, int32_t>(p.x, p.y) : __POINT<int32_t, int32_t>(p.y, p.x);
    const __POINT<int32_t, int32_t> handle = h ? __POINT<int32_t, int32_t>(q.x, q.y) : __POINT<int32_t, int32_t>(q.y, q.x);
    const VIEWPORT& v = this->view->m_view;
    // The check compares where the pivot's and the handle's across values land on screen.
    const bool sameRow = h ? v.ToScreenY(pivot.y) == v.ToScreenY(handle.y)
                           : v.ToScreenX(pivot.y) == v.ToScreenX(handle.y);
    // A handle on the pivot's own coordinate leaves the guide as it is.
    SlantGuideThrough(g, pivot, handle, sameRow);
  }
  // A slanted guide, one with a nonzero width, sets exact_snap.
  this->exact_snap = g.width != 0 ? 1 : 0;
  if (new_guide) {
    // A new guide is written to every master, so it starts out the same in all of them; an
    // existing guide changes only in the current master, or in master 0 when the current master is
    // out of range.
    for (int32_t m = 0; m < guides->masters; m++) e[m] = g;
  } else {
    e[guide_tools::HolderMaster(this->master, guides->masters)] = g;
  }
}

template <class BASE>
void GUIDELINE_DRAG<BASE>::CommitDrag() {
  if (Element() == nullptr) return;
  const SHINT g = Current();
  OPTIONS& o = GlobalOptions();
  (this->orientation == 1 ? o.HGuideSlant : o.VGuideSlant) = g.width;
  SetEdited(-1);
  if (this->previous != nullptr) this->previous->OnToolResult(this->orientation == 1 ? kResultHorizontal : kResultVertical, nullptr);
  // Holding Ctrl at release leaves the nodes where they are.
  if (!(GetKeyState(VK_CONTROL) & 0x8000)) TrackNodes(g);
  if (global_guide) {
    const LRESULT current = SendMessage(GetMainWindow(), QVFONT_GETCURRENTINDEX, 0, 0);
    // A global guide reports the whole font as changed, with the current font index and 8; a glyph
    // guide reports its glyph and repaints its own band.
    SendMessage(GetMainWindow(), QVFONT_CHANGED, WPARAM(current), 8);
  } else {
    SendMessage(GetMainWindow(), QVGLYPH_CHANGED, WPARAM(this->GlyphIndex()), reinterpret_cast<LPARAM>(this->view));
    InvalidateElement();
  }
}

template <class BASE>
void GUIDELINE_DRAG<BASE>::TrackNodes(const SHINT& g) {
  const OPTIONS& o = GlobalOptions();
  FONT* font = this->Font();
  GLYPH* glyph = this->Glyph();
  if (!(o.TrackingMode & 2) || font == nullptr || glyph == nullptr) return;
  // The tracking distance is in thousandths of the em: with upm 1000 and a TrackingDistance of 20,
  // d is 20 font units. The product is taken in 64 bits.
  const int32_t d = int32_t(int64_t(font->info.upm) * o.TrackingDistance / 1000);
  if (global_guide && (o.TrackingMode & 4)) {
    // With mode bit 4, a global guide tracks nodes across the font instead of in this glyph.
    guide_tools::TrackNodesInFont(this->view, this->saved_first, g, this->orientation, d);
    return;
  }
  VIEWPORT* v = &this->view->m_view;
  // The call with last argument 0 decides whether to go on; undo is saved and the call repeated
  // with 1 only when it answers true.
  if (!glyph->MoveNodesWithEdge(v, this->saved_first, g, this->orientation, d, 0)) return;
  // The gesture's one undo point holds the glyph before the guide moved,
  // and so before its nodes follow.
  this->SaveUndoOnce();
  glyph->MoveNodesWithEdge(v, this->saved_first, g, this->orientation, d, 1);
  this->view->Invalidate(1);
}

template <class BASE>
void GUIDELINE_DRAG<BASE>::RemoveElement() {
  if (Element() == nullptr) return;
  this->SaveUndoOnce();
  // A guide that was never dragged is first marked edited and repainted now, the same way
  // BeginDrag does, before it is deleted.
  if (this->not_moved) {
    SetEdited(this->index);
    InvalidateElement();
    guide_tools::RepaintNow(this->view);
  }
  if (this->orientation == 1)
    guides->DeleteHorizontal(this->index);
  else
    guides->DeleteVertical(this->index);
  SetEdited(-1);
  if (this->previous != nullptr) this->previous->OnToolResult(this->orientation == 1 ? kResultHorizontal : kResultVertical, nullptr);
  // Unlike a commit, a removal always reports a change to this glyph, whichever holder the guide
  // came from.
  SendMessage(GetMainWindow(), QVGLYPH_CHANGED, WPARAM(this->GlyphIndex()), reinterpret_cast<LPARAM>(this->view));
}

template <class BASE>
void GUIDELINE_DRAG<BASE>::EndsOnScreen(const SHINT& g, int32_t& a, int32_t& b) const {
  RECT r = this->Client();
  // The client rectangle loses one pixel at the left and top, the same as the area DrawFeedback
  // draws in.
  r.left += 1;
  r.top += 1;
  const VIEWPORT& v = this->view->m_view;
  const LONGRECT design = v.RectToDesign(LONGRECT(r.left, r.top, r.right, r.bottom));
  if (this->orientation == 1) {
    v.HGuideToScreen(a, b, g, design);
    // The ends are put in screen order, because the feedback line runs from a at the left or top
    // of the client to b at the other side.
    if (v.ToScreenX(design.left) > v.ToScreenX(design.right)) std::swap(a, b);
  } else {
    v.VGuideToScreen(a, b, g, design);
    if (v.ToScreenY(design.top) > v.ToScreenY(design.bottom)) std::swap(a, b);
  }
}

template <class BASE>
void GUIDELINE_DRAG<BASE>::DrawFeedback(CANVAS* given) {
  if (Element() == nullptr) return;
  tool_support::FEEDBACK_CANVAS fc(given, this->view);
  CANVAS* canvas = fc.get();
  if (canvas == nullptr) return;
  RECT r = this->Client();
  r.left += 1;
  r.top += 1;
  const SHINT g = Current();
  int32_t a = 0, b = 0;
  EndsOnScreen(g, a, b);
  canvas->SaveDC();
  canvas->SetROP2(R2_NOTXORPEN);
  canvas->SelectPen(this->pen);
  const int32_t angle = GuideAngle(g.width);
  // Global and glyph guides get label backgrounds of different colours.
  const COLORREF back = global_guide ? kGlobalLabel : kGlyphLabel;
  if (this->orientation == 1) {
    canvas->MoveTo(r.left - 1, a);
    canvas->LineTo(r.right + 1, b);
    canvas->SetColors(kWhite, back);
    canvas->DrawSmallNumber(r.left + 1, a - 7, g.position, 0, ROP_XNOR_SOURCE);
    // The position label goes at the start of the line. The angle label goes at the far end, above
    // the line for a positive angle and below it for a negative one; for vertical guides the sign
    // picks the side instead.
    if (angle != 0) canvas->DrawSmallNumber(r.right - 1, angle > 0 ? b - 7 : b + 2, angle, 1, ROP_XNOR_SOURCE);
  } else {
    canvas->MoveTo(a, r.top);
    canvas->LineTo(b, r.bottom);
    canvas->SetColors(kWhite, back);
    canvas->DrawSmallNumber(a - 2, r.top + 1, g.position, 1, ROP_XNOR_SOURCE);
    if (angle > 0) canvas->DrawSmallNumber(b - 2, r.bottom - 7, angle, 1, ROP_XNOR_SOURCE);
    if (angle < 0) canvas->DrawSmallNumber(b + 2, r.bottom - 7, angle, 0, ROP_XNOR_SOURCE);
  }
  canvas->RestoreDC();
}

template <class BASE>
void GUIDELINE_DRAG<BASE>::InvalidateElement() {
  if (Element() == nullptr) return;
  int32_t a = 0, b = 0;
  EndsOnScreen(Current(), a, b);
  if (this->orientation == 1) {
    const VIEW_RESOURCES* res = ViewResources();
    const int32_t h = std::max(res != nullptr ? res->smallTextHeight : 0, 12);
    // The band reaches 8 pixels above the higher end and below the lower end by the label height,
    // at least 12. For example, a 100 and b 120 with h 12 give rows 92 to 133.
    guide_tools::InvalidateBand(this->view, 1, std::min(a, b) - 8, std::max(b + h, a) + 1);
  } else {
    // A vertical guide's band spans 35 pixels left and 34 right of its ends, room for the labels
    // on either side.
    guide_tools::InvalidateBand(this->view, 2, std::min(b, a) - 35, std::max(a, b + 34) + 1);
  }
}

template <class BASE>
uint32_t GUIDELINE_DRAG<BASE>::UpdateMeterInfo(int32_t* x, int32_t* y, char* textX, char* textY) {
  const SHINT g = Current();
  const double angle = AngleOf(g.width);
  METER_INFO info(this->Glyph());
  const bool h = this->orientation == 1;
  // The change is the start position minus the current one, so a guide moved from 100 to 120
  // reports -20.
  const int32_t change = int32_t(this->saved_first.position) - g.position;
  if (h) {
    info.y = g.position;
    info.dy = change;
    // New guides send a different mask than existing ones.
    info.mask = new_guide ? 34 : 42;
  } else {
    info.x = g.position;
    info.dx = change;
    info.mask = new_guide ? 33 : 37;
  }
  info.angle = angle;
  tool_support::SendMeter(this->view, info);
  if (x != nullptr) *x = info.x;
  if (y != nullptr) *y = info.y;
  // Both texts are written with a fixed limit of 128 bytes: for example "Y: 120" and "A: 2.9".
  if (textX != nullptr) std::snprintf(textX, 128, h ? "Y: %i" : "X: %i", int32_t(g.position));
  if (textY != nullptr) std::snprintf(textY, 128, "A: %.1f", angle);
  return 12;
}

template <class BASE>
int32_t GUIDELINE_DRAG<BASE>::GetPromptId() {
  return mode == 0 ? kPromptMoveGuide : kPromptSlantGuide;
}

template <class BASE>
void GUIDELINE_DRAG<BASE>::ApplyCursor() {
  // Mode 0 shows the tool's own cursor, mode 1 the near cursor and mode 2 the far one.
  SetCursor(mode == 0 ? this->cursor : mode == 1 ? near_cursor : far_cursor);
}

// The template's members are defined only in this file, so both orientations are instantiated
// here.
template class GUIDELINE_DRAG<HGUIDETOOL>;
template class GUIDELINE_DRAG<VGUIDETOOL>;
