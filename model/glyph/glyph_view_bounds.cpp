// What a view must repaint when a part of a glyph changes: the update
// rectangle grown by nodes, hints, links, guides, anchors and the element a
// tool is working on; the screen lines of slanted guides; and the boxes of a
// glyph as a view shows it.
#include <algorithm>
#include <memory>

#include "model/geometry/curve.h"
#include "model/geometry/rounding.h"
#include "model/geometry/segment.h"
#include "model/geometry/spline.h"
#include "model/geometry/weights.h"
#include "model/glyph/anchors.h"
#include "model/glyph/glyph.h"
#include "model/glyph/glyph_links.h"
#include "model/glyph/guides.h"
#include "model/glyph/hints.h"
#include "model/glyph/viewport.h"

namespace {

// Subtracts in unsigned arithmetic, so a result outside the int32_t range wraps modulo 2^32
// instead of being signed overflow; AddWrapped below does the same for a sum.
int32_t SubWrapped(int32_t a, int32_t b) { return int32_t(uint32_t(a) - uint32_t(b)); }
int32_t AddWrapped(int32_t a, int32_t b) { return int32_t(uint32_t(a) + uint32_t(b)); }

// A screen point stored in 16 bits, as the update rectangle keeps it.
SHORTPOINT Short(int32_t x, int32_t y) { return SHORTPOINT(x, y); }

// Widens a 16-bit point so that it can be passed to ToScreenLong.
__POINT<int32_t, int32_t> Long(const SHORTPOINT& p) { return {p.x, p.y}; }

// The box of half-size r around a screen point.
void ExtendAround(VIEWPORT& view, int32_t x, int32_t y, int32_t r) {
  // The two opposite corners are (x - r, y - r) and (x + r, y + r), each narrowed to 16 bits by
  // Short; for example x = 100, y = 50, r = 8 gives (92, 42) and (108, 58).
  view.ExtendBounds(Short(SubWrapped(x, r), SubWrapped(y, r)));
  view.ExtendBounds(Short(AddWrapped(x, r), AddWrapped(y, r)));
}

}  // namespace

// Guides

void VIEWPORT::HGuideToScreen(int32_t& leftY, int32_t& rightY, const SHINT& guide,
                              const LONGRECT& design) const {
  // When zoomed in, the slant is applied to screen distances rather than design ones. a is the
  // screen row of the guide's position and b is the screen column of design x = 0. Each end is
  // offset by width times its column's distance from b over 10000 and subtracted from a. For
  // example, width 500 with c - b = 200 gives round(500 * 0.02) = 10, so leftY = a - 10.
  if (scaleMap != nullptr && scaleMap->scaleX > 1.0) {
    // Zoomed in: slant the line on the screen, so that it stays straight to
    // the pixel whatever the rounding of the design values.
    const int32_t a = ToScreenY(guide.position);
    const int32_t b = ToScreenX(0);
    const int32_t c = ToScreenX(design.left);
    const int32_t d = ToScreenX(design.right);
    leftY = SubWrapped(a, RoundToInt(guide.width * ((double(c) - b) / 10000.0)));
    rightY = SubWrapped(a, RoundToInt(guide.width * ((double(d) - b) / 10000.0)));
    return;
  }
  // At other scales the design-unit value at each edge of the given design rectangle is mapped to
  // a screen row.
  leftY = ToScreenY(SHINT::GuideOffsetAt(guide, design.left));
  rightY = ToScreenY(SHINT::GuideOffsetAt(guide, design.right));
}

// This mirrors HGuideToScreen for a vertical guide: offsets come from the screen distance of the
// top and bottom rows to the row of design y = 0, and are added to the guide's screen column.
void VIEWPORT::VGuideToScreen(int32_t& topX, int32_t& bottomX, const SHINT& guide,
                              const LONGRECT& design) const {
  if (scaleMap != nullptr && scaleMap->scaleX > 1.0) {
    const int32_t a = ToScreenX(guide.position);
    const int32_t b = ToScreenY(0);
    const int32_t c = ToScreenY(design.top);
    const int32_t d = ToScreenY(design.bottom);
    topX = AddWrapped(a, RoundToInt(guide.width * ((double(b) - c) / 10000.0)));
    bottomX = AddWrapped(a, RoundToInt(guide.width * ((double(b) - d) / 10000.0)));
    return;
  }
  topX = ToScreenX(SHINT::GuideOffsetAt(guide, design.top));
  bottomX = ToScreenX(SHINT::GuideOffsetAt(guide, design.bottom));
}

// The update rectangle by glyph parts

void VIEWPORT::ExtendBoundsByNodes(const CONTOUR* outline, int32_t first, int32_t last) {
  // A null or node-less outline adds nothing. The lambda clamps both ends to 0 ... nodeCount - 1,
  // so indexes past either end are dropped rather than read.
  if (outline == nullptr || outline->nodeCount == 0) return;
  auto range = [&](int32_t from, int32_t to) {
    from = std::max(from, 0);
    to = std::min(to, outline->nodeCount - 1);
    for (int32_t i = from; i <= to; i++)
      ExtendBoundsByNode(outline->GetNode(i), outline->masterCount, 0.0);
  };
  // A range with last < first wraps over a contour's start: it covers from the contour start to
  // last, and from first to the contour end. For example, first = 8 and last = 2 on a contour of
  // nodes 0 ... 9 extends by nodes 0 ... 2 and 8 ... 9. Each half is taken only when its index
  // lies inside the outline.
  if (last < first) {
    if (last >= 0 && last < outline->nodeCount) range(outline->GetContourStart(last), last);
    if (first >= 0 && first < outline->nodeCount) range(first, outline->GetContourEnd(first));
    return;
  }
  range(first, last);
}

// The hint's per-master values are reduced by GetShownHint to the one the view shows, and that
// hint's edges extend the rectangle. A missing array or an index outside it adds nothing.
void VIEWPORT::ExtendBoundsByHint(const GLYPH_HINTS* hints, int32_t direction, int32_t index) {
  if (hints == nullptr) return;
  const EXARRAY<SHINT>* array = hints->Hints(direction);
  if (array == nullptr || index < 0 || index >= array->count) return;
  SHINT perMaster[kMaxLinkMasters];
  link_detail::CopyHint(*array, index, perMaster);
  SHINT shown;
  GLYPH_HINTS::GetShownHint(this, &shown, perMaster);
  ExtendBoundsByHintEdges(shown.position, shown.width, direction);
}

// The link is turned into one hint through the given points array, with no per-master step, unlike
// ExtendBoundsByGlyphLink.
void VIEWPORT::ExtendBoundsByLink(const EXARRAY<SHORTPOINT>* points, const GLYPH_HINTS* hints,
                                  int32_t direction, int32_t index) {
  if (hints == nullptr) return;
  const EXARRAY<HLINK>* links = hints->Links(direction);
  if (links == nullptr || index < 0 || index >= links->count) return;
  SHINT hint;
  links->data[index].ToHint(points, &hint, direction);
  ExtendBoundsByHintEdges(hint.position, hint.width, direction);
}

void VIEWPORT::ExtendBoundsByGlyphLink(const GLYPH* glyph, int32_t direction, int32_t index) {
  if (glyph == nullptr || glyph->hints == nullptr) return;
  const EXARRAY<HLINK>* links = glyph->hints->Links(direction);
  if (links == nullptr || index < 0 || index >= links->count) return;
  // Links name nodes of the real outline, which the mask holds while it is
  // being edited.
  const CONTOUR* outline = glyph->maskEditing ? glyph->mask.get() : glyph;
  SHINT perMaster[kMaxLinkMasters];
  // ToHints yields one hint per master from the chosen outline, and GetShownHint then picks or
  // blends the one the view shows.
  links->data[index].ToHints(outline, perMaster, direction);
  SHINT shown;
  GLYPH_HINTS::GetShownHint(this, &shown, perMaster);
  ExtendBoundsByHintEdges(shown.position, shown.width, direction);
}

void VIEWPORT::ExtendBoundsByGuide(const GLYPH_GUIDES* guides, int32_t direction, int32_t index) {
  // Only directions 1 (horizontal) and 2 (vertical) are handled; any other value adds nothing.
  if (guides == nullptr || (direction != 1 && direction != 2)) return;
  const EXARRAY<SHINT>* array = guides->Guides(direction);
  if (array == nullptr || index < 0 || index >= array->count) return;
  SHINT perMaster[kMaxLinkMasters];
  link_detail::CopyHint(*array, index, perMaster);
  SHINT shown;
  guides->GetShownGuide(*this, shown, perMaster);
  // The guide is evaluated at the edges of the visible area, in design units, so that the whole
  // visible length of a slanted guide is covered.
  const LONGRECT design = RectToDesign(visible);
  if (direction == 1) {
    int32_t leftY = 0;
    int32_t rightY = 0;
    HGuideToScreen(leftY, rightY, shown, design);
    // A horizontal guide spans the full visible width, from the left edge at leftY to the right
    // edge at rightY. The vertical branch spans the full height in the same way.
    ExtendBounds(Short(visible.left, leftY));
    ExtendBounds(Short(visible.right, rightY));
  } else {
    int32_t topX = 0;
    int32_t bottomX = 0;
    VGuideToScreen(topX, bottomX, shown, design);
    ExtendBounds(Short(topX, visible.top));
    ExtendBounds(Short(bottomX, visible.bottom));
  }
}

void VIEWPORT::ExtendBoundsByAnchor(const GLYPH* glyph, int32_t index) {
  if (glyph == nullptr || glyph->anchors == nullptr) return;
  const EXARRAY<OTANCHOR>& anchors = glyph->anchors->anchors;
  if (index < 0 || index >= anchors.count) return;
  // A master the anchor rows do not hold has no position.
  if (masterIndex >= OTANCHOR::kMasters) return;
  const __POINT<int32_t, int32_t> p = GetPoint(anchors.data[index].positions);
  // The box runs from 5 design units below the anchor's coordinates to 80 above in x and 15 above
  // in y, and is mapped to the screen afterwards. For example, an anchor at (300, 500) gives (295,
  // 495) to (380, 515).
  const __POINT<int32_t, int32_t> low =
      ToScreenLong({SubWrapped(p.x, 5), SubWrapped(p.y, 5)});
  const __POINT<int32_t, int32_t> high =
      ToScreenLong({AddWrapped(p.x, 80), AddWrapped(p.y, 15)});
  ExtendBounds(Short(low.x, low.y));
  ExtendBounds(Short(high.x, high.y));
}

void VIEWPORT::ExtendBoundsByCurrent(const GLYPH* glyph) {
  if (glyph == nullptr) return;
  const int32_t index = glyph->currentIndex;
  // The kind of element being worked on decides what is added. Kinds 1 and 17 add a node point, 2
  // and 3 a guide, 4 and 5 a hint, 12 and 13 a link, 18 a segment's middle and 19 an anchor. Any
  // other kind adds nothing.
  switch (glyph->currentKind) {
    case 1:
    case 17: {
      if (index < 0 || index >= glyph->nodeCount) return;
      const NODE* node = glyph->GetNode(index);
      const int32_t j = glyph->currentPoint;
      if (j < 0 || j >= node->PointCount()) return;
      SHORTPOINT points[NODE_MAX_POINTS];
      // These points are passed to ExtendAround with no further mapping, so they are taken as
      // screen coordinates; the box is 8 pixels around point j.
      GetNodePoints(node, points, glyph->masterCount, 0.0);
      ExtendAround(*this, points[j].x, points[j].y, 8);
      return;
    }
    case 2:
    case 3:
      ExtendBoundsByGuide(glyph->guides.get(), glyph->currentKind == 2 ? 1 : 2, index);
      return;
    case 4:
    case 5:
      ExtendBoundsByHint(glyph->hints.get(), glyph->currentKind == 4 ? 1 : 2, index);
      return;
    case 12:
    case 13:
      ExtendBoundsByGlyphLink(glyph, glyph->currentKind == 12 ? 1 : 2, index);
      return;
    case 18: {
      if (index < 0 || index >= glyph->nodeCount) return;
      SHORTPOINT p;
      // The point at parameter 0.5 along segment index comes back in design units and is mapped to
      // the screen before a 6-pixel box is added.
      glyph->GetSegmentPoint(p, this, index, 0, 0.5, nullptr);
      const __POINT<int32_t, int32_t> screen = ToScreenLong(Long(p));
      ExtendAround(*this, screen.x, screen.y, 6);
      return;
    }
    case 19:
      ExtendBoundsByAnchor(glyph, index);
      return;
    default:
      return;
  }
}

// The glyph's boxes as a view shows them

SHORTRECT& GLYPH::GetBounds(VIEWPORT* view, SHORTRECT& out, const GLYPH_LIST* glyphs,
                            double slant, int32_t flags) const {
  out.SetEmpty();
  if (view == nullptr) return out;
  // The view's rectangle is reset so that it collects only this glyph. The caller's previous
  // rectangle is lost, which is why GetViewBounds passes a copy.
  view->ResetBounds();
  const int32_t m = masterCount;
  if (glyphs != nullptr && components != nullptr) {
    // Only the first SEACDATA::kMasters masters are shifted and scaled; any further masters keep
    // the component's own coordinates.
    const int32_t masters = std::min(m, SEACDATA::kMasters);
    for (int32_t c = 0; c < components->count; c++) {
      const SEACDATA& component = components->data[c];
      // A component naming a glyph outside the list, or an empty slot, is skipped.
      if (component.glyphIndex < 0 || component.glyphIndex >= glyphs->count) continue;
      const GLYPH* other = glyphs->data[component.glyphIndex];
      if (other == nullptr) continue;
      // Flag bit 0x0001 selects the mask of a component whose mask is being edited.
      const CONTOUR* outline = (flags & 0x0001) && other->maskEditing ? other->mask.get() : other;
      // The component's nodes are read with this glyph's master count: one
      // of another count would be read past its nodes.
      if (outline == nullptr || outline->masterCount != m) continue;
      const NODE* node = outline->GetNode(0);
      for (int32_t i = 0; i < outline->nodeCount; i++, node = node->Next(m)) {
        // The node is copied so that transforming its points leaves the component glyph unchanged.
        NODE_BUFFER copy;
        copy->Set(m, node->header, node->Points());
        for (int32_t j = 0; j < copy->PointCount(); j++) {
          for (int32_t k = 0; k < masters; k++) {
            SHORTPOINT& p = copy->Point(m, j, k);
            // Each coordinate becomes shift + round(p * scale), summed in unsigned arithmetic and
            // truncated to 16 bits. For example, x = 100 with scale 0.5 and shift 200 gives 250.
            p.x = int16_t(uint32_t(int32_t(component.shift[k].x)) +
                          uint32_t(RoundToInt(p.x * component.scale[k].x)));
            p.y = int16_t(uint32_t(int32_t(component.shift[k].y)) +
                          uint32_t(RoundToInt(p.y * component.scale[k].y)));
          }
        }
        view->ExtendBoundsByNode(copy.Node(), m, slant);
      }
    }
  }
  const CONTOUR* outline = (flags & 0x0001) && maskEditing ? mask.get() : this;
  if (outline != nullptr) {
    const NODE* node = outline->GetNode(0);
    for (int32_t i = 0; i < outline->nodeCount; i++, node = node->Next(outline->masterCount))
      view->ExtendBoundsByNode(node, outline->masterCount, slant);
  }
  // The accumulated rectangle is read back, and an inverted one (right < left) is returned as
  // empty.
  out = *view->GetBounds();
  if (out.right < out.left) out.SetEmpty();
  return out;
}

SHORTRECT& GLYPH::GetViewBounds(const VIEWPORT* view, SHORTRECT& out, const GLYPH_LIST* glyphs,
                                double slant, int32_t flags) const {
  out.SetEmpty();
  if (view == nullptr) return out;
  // A working copy, so that the caller's update rectangle is left alone.
  VIEWPORT working = *view;
  // This clears showBlend on the copy only, so the caller's view keeps its setting.
  working.showBlend = 0;
  // A blend view (masterIndex < 0) is measured once.
  if (view->masterIndex < 0) return GetBounds(&working, out, glyphs, slant, flags);
  // Otherwise, each master up to the 16 that shownMasters can flag is measured if it is the view's
  // own master or has its bit set, and the boxes are united. For example, masterIndex 0 with
  // shownMasters 0b100 unites masters 0 and 2.
  for (int32_t k = 0; k < masterCount && k < 16; k++) {
    if (k != view->masterIndex && !(view->shownMasters & (1u << k))) continue;
    working.masterIndex = k;
    SHORTRECT box;
    GetBounds(&working, box, glyphs, slant, flags);
    out.Union(box);
  }
  return out;
}
