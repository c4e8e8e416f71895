// Measures of a glyph as a view shows it, node selection by contour and by
// rectangle, the canvas edge bands, and the handle node and current item.
#include <algorithm>
#include <memory>

#include "model/geometry/curve.h"
#include "model/geometry/rounding.h"
#include "model/glyph/anchors.h"
#include "model/glyph/glyph.h"
#include "model/glyph/guides.h"
#include "model/glyph/hints.h"
#include "model/glyph/viewport.h"

namespace {

using LongPoint = __POINT<int32_t, int32_t>;

// Tests only the selection bit; the other header bits are ignored.
bool Selected(const NODE* node) { return (node->header & nSELECTED) != 0; }

// Shears the point sideways by slant times its y, in 32 bits so that a large slant near the 16-bit
// edge does not wrap; slant 0.2 turns (100, 50) into (110, 50).
LongPoint Slanted(const SHORTPOINT& p, double slant) {
  return {int32_t(p.x) + RoundToInt(slant * p.y), p.y};
}

}  // namespace

// Component boxes come first, each built with no glyph list, so a component's own components are
// not added. Then the outline's nodes are added: line, move and off-curve nodes add their point,
// and curve nodes add the bounds of the whole cubic from the previous point. Bit 0x0001 of flags
// measures the mask instead, but only while mask editing is on.
SHORTRECT& GLYPH::GetBoundingBoxInView(const VIEWPORT* view, SHORTRECT& out,
                                       const GLYPH_LIST* glyphs, double slant,
                                       int32_t flags) const {
  out.SetEmpty();
  if (view == nullptr) return out;
  if (glyphs != nullptr && components != nullptr) {
    for (int32_t c = 0; c < components->count; c++) {
      std::unique_ptr<GLYPH> outline(components->data[c].MakeGlyph(glyphs));
      if (outline == nullptr) continue;
      SHORTRECT box;
      outline->GetBoundingBoxInView(view, box, nullptr, slant, flags);
      out.Union(box);
    }
  }
  const CONTOUR* outline = (flags & 0x0001) && maskEditing ? mask.get() : this;
  if (outline != nullptr) {
    const int32_t m = outline->masterCount;
    LongPoint previous{0, 0};
    const NODE* node = outline->GetNode(0);
    for (int32_t i = 0; i < outline->nodeCount; i++, node = node->Next(m)) {
      SHORTPOINT p[NODE_MAX_POINTS];
      view->GetNodePoints(node, p, m, 0.0);
      const int32_t type = node->Type();
      if (type == nLINE || type == nMOVE || type == nOFF) {
        previous = Slanted(p[0], slant);
        out.Extend(SHORTPOINT(previous.x, previous.y));
      } else if (type == nCURVE) {
        // CURVE takes start, two controls and end, while the node holds its end in p[0] and its
        // controls in p[1] and p[2], hence the reordering.
        const CURVE curve(previous, Slanted(p[1], slant), Slanted(p[2], slant),
                          Slanted(p[0], slant));
        SHORTRECT box;
        box.SetFromLongRect(curve.GetBounds());
        out.Union(box);
        // The curve's end, already slanted, starts the next segment.
        previous = curve.p3;
      }
    }
  }
  // A box still inverted after all nodes means nothing was added, and it is normalised by
  // SetEmpty.
  if (out.right < out.left) out.SetEmpty();
  return out;
}

// Only selected nodes grow the view's bounds. A selected curve adds its controls only when the
// node before it in the list is selected too; otherwise it adds just its end point.
SHORTRECT& GLYPH::GetSelectionBounds(VIEWPORT* view, SHORTRECT& out) const {
  out.SetEmpty();
  if (view == nullptr) return out;
  view->ResetBounds();
  const NODE* node = GetNode(0);
  bool previousSelected = false;
  for (int32_t i = 0; i < nodeCount; i++, node = node->Next(masterCount)) {
    const bool selected = Selected(node);
    if (selected) {
      if (node->IsType(nCURVE)) {
        SHORTPOINT p[NODE_MAX_POINTS];
        view->GetNodePoints(node, p, masterCount, 0.0);
        if (previousSelected) {
          view->ExtendBounds(p[1]);
          view->ExtendBounds(p[2]);
        }
        view->ExtendBounds(p[0]);
      } else {
        view->ExtendBoundsByNode(node, masterCount, 0.0);
      }
    }
    previousSelected = selected;
  }
  // The view's bounds were reset above, so they hold only what this walk added.
  out = *view->GetBounds();
  if (out.right < out.left) out.SetEmpty();
  return out;
}

// Fills out with the indices of the components whose unslanted view box meets rect, skipping empty
// boxes. It returns their number, and out is cleared even when there are no components.
int32_t GLYPH::ComponentsInRect(const VIEWPORT* view, const SHORTRECT& rect,
                                EXARRAY<int32_t>& out, const GLYPH_LIST* glyphs) const {
  out.count = 0;
  if (components == nullptr || view == nullptr) return 0;
  for (int32_t c = 0; c < components->count; c++) {
    std::unique_ptr<GLYPH> outline(components->data[c].MakeGlyph(glyphs));
    if (outline == nullptr) continue;
    SHORTRECT box;
    outline->GetBoundingBoxInView(view, box, glyphs, 0.0, 0);
    if (!box.IsEmpty() && box.Intersects(rect)) out.Append(&c, 1);
  }
  return out.count;
}

// Without add, every selected node is cleared first. Each node whose on-curve point lies in rect
// is then toggled, so with add a node already selected inside rect becomes unselected. testOnly
// changes nothing. The result is 1 when anything was or would be changed. The view's bounds are
// grown, not reset, and only by toggled nodes.
int32_t GLYPH::SelectInRect(VIEWPORT* view, const SHORTRECT& rect, int32_t add, int32_t testOnly) {
  if (view == nullptr) return 0;
  int32_t result = 0;
  NODE* node = GetNode(0);
  for (int32_t i = 0; i < nodeCount; i++, node = node->Next(masterCount)) {
    if (!add && Selected(node)) {
      result = 1;
      if (!testOnly) node->header &= uint16_t(~nSELECTED);
    }
    SHORTPOINT p[NODE_MAX_POINTS];
    view->GetNodePoints(node, p, masterCount, 0.0);
    if (!rect.Contains(p[0])) continue;
    result = 1;
    if (testOnly) continue;
    node->header ^= nSELECTED;
    view->ExtendBoundsByNodePoints(node, p, masterCount);
  }
  return result;
}

// Returns 1 as soon as one requested band has something to show. With no view, f is 0, so only
// mask editing and the note or mark can answer. Bits 0x01 and 0x02 share the direction-1 guide and
// hint checks; bits 0x04 and 0x08 share the direction-2 ones.
int32_t GLYPH::HasEdgeMarks(const VIEWPORT* view, const GLYPH_GUIDES* fontGuides,
                            int32_t bands) const {
  const uint32_t f = view != nullptr ? view->layers : 0;
  // Zero when there is no font guide set or no list in that direction.
  auto fontGuideCount = [&](int32_t direction) {
    if (fontGuides == nullptr) return 0;
    const EXARRAY<SHINT>* guides = fontGuides->Guides(direction);
    return guides == nullptr ? 0 : guides->count;
  };
  if (((bands & 0x05) && maskEditing) || ((bands & 0x01) && (f & 0x1000))) return 1;
  if ((bands & 0x02) && ((note != nullptr && note[0] != 0) || mark != 0)) return 1;
  if (bands & 0x03) {
    if (f & 0x200000) return 1;
    if ((f & 0x10000) && Present(0x0102)) return 1;
    if ((f & 0x40000) && (Present(0x0008) || fontGuideCount(1) > 0)) return 1;
  }
  if ((bands & 0x04) && (f & 0x800000) && anchors != nullptr && anchors->carets.count > 0) return 1;
  if (bands & 0x0C) {
    if ((f & 0x10000) && Present(0x0204)) return 1;
    if ((f & 0x40000) && (Present(0x0010) || fontGuideCount(2) > 0)) return 1;
  }
  return 0;
}

// Grows the view bounds around the old handle and then around the new one, so that both are
// redrawn. It returns 0 when nothing changes and force is off. It also returns 0 when a stored
// handle lies past the node count: that handle is dropped and the new index is not taken.
int32_t GLYPH::SetHandleNode(VIEWPORT* view, int32_t index, int32_t part, int32_t force) {
  if (!force && index == handleNode && part == handlePart) return 0;
  // The node, its neighbours around the contour, and the start point's
  // handle drawn for a closing curve.
  auto around = [&](int32_t n, int32_t nPart) {
    if (view == nullptr) return;
    const int32_t start = GetContourStart(n);
    const int32_t last = GetContourEnd(n);
    // For a move node, the neighbour before it is the contour's last node, since the contour
    // closes on itself.
    const int32_t before = GetNode(n)->IsType(nMOVE) ? last : n - 1;
    // -1 marks that there is no node after the final one, and the range test drops it.
    for (int32_t k : {before, n, n < nodeCount - 1 ? n + 1 : -1})
      if (k >= 0 && k < nodeCount) view->ExtendBoundsByNode(GetNode(k), masterCount, 0.0);
    // Part 2 on the last node of a contour closing on its start also covers the node after the
    // start.
    if (nPart == 2 && n == last && ClosingNodeOnStart(-1, n, nullptr) && start + 1 < nodeCount)
      view->ExtendBoundsByNode(GetNode(start + 1), masterCount, 0.0);
  };
  if (handleNode >= 0) {
    if (handleNode >= nodeCount) {
      handleNode = -1;
      return 0;
    }
    around(handleNode, handlePart);
  }
  // Reached with force when nothing changed: the area was grown once already.
  if (index == handleNode && part == handlePart) return 1;
  // Clamped into range: index 12 with 10 nodes becomes 9, and any negative index means no handle.
  handleNode = index < 0 ? -1 : std::min(index, nodeCount - 1);
  handlePart = part;
  if (handleNode >= 0) around(handleNode, handlePart);
  return 1;
}

// The bounds are reset, the visible rect set, and the current item added before and after the
// change, so that both old and new are redrawn. Clearing when nothing is current returns 0.
int32_t GLYPH::SetCurrentItem(VIEWPORT* view, int32_t kind, int32_t index, int32_t point,
                              const LONGRECT& rect) {
  if (kind == 0 && currentKind == 0) return 0;
  if (view != nullptr) {
    view->ResetBounds();
    view->visible = rect;
    view->ExtendBoundsByCurrent(this);
  }
  currentKind = int16_t(kind);
  currentIndex = index;
  // HasCurrentNode is asked after the new kind and index are stored; point is kept only when it
  // holds.
  currentPoint = HasCurrentNode() ? int16_t(point) : int16_t(0);
  if (view != nullptr) view->ExtendBoundsByCurrent(this);
  return 1;
}

// 1 only when every node from the contour's start to its end is selected; an out-of-range index
// gives 0.
int32_t CONTOUR::IsContourSelected(int32_t i) const {
  if (i < 0 || i >= nodeCount) return 0;
  const int32_t last = GetContourEnd(i);
  for (int32_t n = GetContourStart(i); n <= last; n++)
    if (!Selected(GetNode(n))) return 0;
  return 1;
}

// Flips each node of the contour, so a partly selected contour becomes its inverse. The bounds are
// reset even when i is out of range.
void CONTOUR::ToggleContourSelection(VIEWPORT* view, int32_t i) {
  if (view != nullptr) view->ResetBounds();
  if (i < 0 || i >= nodeCount) return;
  const int32_t last = GetContourEnd(i);
  for (int32_t n = GetContourStart(i); n <= last; n++) {
    GetNode(n)->header ^= nSELECTED;
    if (view != nullptr) view->ExtendBoundsByNode(GetNode(n), masterCount, 0.0);
  }
}

void CONTOUR::DeselectContour(VIEWPORT* view, int32_t i) {
  if (view != nullptr) view->ResetBounds();
  if (i < 0 || i >= nodeCount) return;
  const int32_t last = GetContourEnd(i);
  for (int32_t n = GetContourStart(i); n <= last; n++) {
    GetNode(n)->header &= uint16_t(~nSELECTED);
    if (view != nullptr) view->ExtendBoundsByNode(GetNode(n), masterCount, 0.0);
  }
}

// With t other than 1.0, the segment ending at n counts when n and the node before it are both
// selected; for a move node, the node before is the contour's last. With t of 1.0, whole 0 asks
// only about n, and whole nonzero needs n and n - 1 with no wrap, so n of 0 gives 0.
int32_t CONTOUR::IsSegmentSelected(int32_t n, int32_t whole, double t) const {
  if (n < 0 || n >= nodeCount) return 0;
  const NODE* node = GetNode(n);
  if (t != 1.0) {
    const int32_t before = node->IsType(nMOVE) ? GetContourEnd(n) : n - 1;
    return before >= 0 && Selected(node) && Selected(GetNode(before)) ? 1 : 0;
  }
  if (!whole) return Selected(node) ? 1 : 0;
  return n > 0 && Selected(node) && Selected(GetNode(n - 1)) ? 1 : 0;
}
