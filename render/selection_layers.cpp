// The selected element's highlight and the XOR band.
#include "render/selection_layers.h"

#include <algorithm>
#include <utility>

#include "model/font/font.h"
#include "model/geometry/rounding.h"
#include "model/glyph/anchors.h"
#include "model/glyph/glyph.h"
#include "model/glyph/guides.h"
#include "model/glyph/hints.h"
#include "render/layer_common.h"

using namespace layers;

namespace {

constexpr int32_t kMasters = 16;

LONGRECT DesignOf(const VIEWPORT& view, const RECT& client) {
  return view.RectToDesign(LONGRECT(client.left, client.top, client.right, client.bottom));
}

// The per-master values of element i of an array, in a 16-value buffer.
bool Element(const EXARRAY<SHINT>* array, int32_t i, SHINT* buffer) {
  if (array == nullptr || i < 0 || i >= array->count) return false;
  const int32_t n = std::min(array->multiplicity, kMasters);
  const SHINT* element = array->data + int64_t(i) * array->multiplicity;
  std::copy(element, element + n, buffer);
  return true;
}

// The double tick across the segment ending at node i, at its middle.
void SegmentTicks(const GLYPH& glyph, const VIEWPORT& view, CANVAS& canvas, int32_t i) {
  SHORTPOINT middle;
  double normal[2] = {0, 0};
  // The midpoint sits at parameter 0.5 of the segment ending at node i, and its normal is written
  // to normal.
  glyph.GetSegmentPoint(middle, &view, i, 0, 0.5, normal);
  // The unit tangent from the normal (dy, -dx), turned to the screen's
  // downward y; N is T turned a quarter.
  const double tx = -normal[1], ty = -normal[0];
  const double nx = -ty, ny = tx;
  const LPOINT p = Screen(view, middle);
  // n moves along the normal and t along the tangent, in pixels from the midpoint.
  auto at = [&](double n, double t) {
    return LPOINT(RoundToInt(p.x + n * nx + t * tx), RoundToInt(p.y + n * ny + t * ty));
  };
  SAVED_DC saved(canvas);
  canvas.SetROP2(R2_XORPEN);
  canvas.SelectPen(Pen(7));
  // Two 14-pixel strokes across the segment, 4 pixels apart along it. Because they are XOR-drawn,
  // painting them again erases them.
  for (double t : {2.0, -2.0}) {
    const LPOINT a = at(7, t), b = at(-7, t);
    canvas.MoveTo(a.x, a.y);
    canvas.LineTo(b.x, b.y);
  }
}

void MetricLine(const VIEWPORT& view, CANVAS& canvas, int32_t i, const RECT& client, const FONT* font) {
  // A blend view has no single master's values to show, so nothing is drawn.
  if (i < 0 || font == nullptr || view.masterIndex < 0) return;
  const PS_HINTING& h = font->hinting_sets.masters[std::min(view.masterIndex, kMasters - 1)];
  int32_t value = 0;
  switch (i) {
    case 0: value = font->measurement; break;
    case 2: value = h.ascender; break;
    case 3: value = h.descender; break;
    case 4: value = h.x_height; break;
    case 5: value = h.cap_height; break;
    // Index 1 and unknown indices take 0, the baseline.
    default: value = 0; break;
  }
  const int32_t y = view.ToScreenY(value);
  SAVED_DC saved(canvas);
  canvas.SetROP2(R2_XORPEN);
  canvas.SelectPen(Pen(7));
  // XOR lines one pixel above and below bracket the metric line without covering it.
  canvas.DrawHLine(client.left, client.right, y - 1);
  canvas.DrawHLine(client.left, client.right, y + 1);
}

}  // namespace

void PaintSelection(const GLYPH_RASTERIZER& ref, const VIEWPORT& view, CANVAS& canvas, const RECT& client,
                    const FONT* font) {
  const GLYPH* glyph = ref.glyph;
  if (glyph == nullptr) return;
  const int32_t i = glyph->currentIndex, j = glyph->currentPoint;
  // The kind selects the element type. Guide kinds 2 and 3, hint kinds 4 and 5 and link kinds 12
  // and 13 each reduce to a direction of 1 or 2, and direction 1 draws horizontal lines.
  switch (glyph->currentKind) {
    case 1: PaintNodeHighlight(ref, view, canvas, i); break;
    case 2:
    case 3: PaintGuideHighlight(ref, view, canvas, glyph->currentKind - 1, i, client); break;
    case 4:
    case 5: PaintHintHighlight(ref, view, canvas, glyph->currentKind - 3, i, client); break;
    case 12:
    case 13: PaintLinkHighlight(ref, view, canvas, glyph->currentKind - 11, i, client); break;
    case 17: {
      // The point must be one the node has.
      const NODE* node = i >= 0 && i < glyph->nodeCount ? glyph->GetNode(i) : nullptr;
      if (node == nullptr || j < 0 || j >= node->PointCount()) break;
      SHORTPOINT point;
      // Parameter 1.0 gives point j of node i itself rather than an interpolated point.
      const LPOINT p = Screen(view, glyph->GetSegmentPoint(point, &view, i, j, 1.0, nullptr));
      SAVED_DC saved(canvas);
      canvas.DrawPointBox(p.x, p.y, 4);
      break;
    }
    case 18:
      if (i >= 0 && i < glyph->nodeCount) SegmentTicks(*glyph, view, canvas, i);
      break;
    case 19: PaintAnchorHighlight(ref, view, canvas, i); break;
    case 23: MetricLine(view, canvas, i, client, font); break;
    default: break;
  }
}

void PaintNodeHighlight(const GLYPH_RASTERIZER& ref, const VIEWPORT& view, CANVAS& canvas, int32_t i) {
  const GLYPH* glyph = ref.glyph;
  if (glyph == nullptr || i < 0 || i >= glyph->nodeCount) return;
  LPOINT p[NODE_MAX_POINTS];
  view.GetNodePointsLong(glyph->GetNode(i), p, glyph->masterCount, 0);
  SAVED_DC saved(canvas);
  // Only the node's first point, its on-curve position, gets the box.
  canvas.DrawPointBox(p[0].x, p[0].y, 4);
}

void PaintAnchorHighlight(const GLYPH_RASTERIZER& ref, const VIEWPORT& view, CANVAS& canvas, int32_t i) {
  const GLYPH* glyph = ref.glyph;
  if (glyph == nullptr || !glyph->anchors || i < 0 || i >= glyph->anchors->anchors.count) return;
  // The anchor's per-master positions resolve to the view's master or blend before mapping to the
  // screen.
  const LPOINT p = view.ToScreenLong(view.GetPoint(glyph->anchors->anchors.data[i].positions));
  SAVED_DC saved(canvas);
  canvas.DrawXorCircle(p.x, p.y, 7);
}

void PaintGuideHighlight(const GLYPH_RASTERIZER& ref, const VIEWPORT& view, CANVAS& canvas, int32_t direction,
                         int32_t index, const RECT& client) {
  const GLYPH* glyph = ref.glyph;
  if (glyph == nullptr || !glyph->guides) return;
  SHINT perMaster[kMasters];
  if (!Element(glyph->guides->Guides(direction), index, perMaster)) return;
  const SHINT guide = glyph->guides->GuideForView(view, perMaster);
  const LONGRECT design = DesignOf(view, client);
  SAVED_DC saved(canvas);
  canvas.SetROP2(R2_XORPEN);
  canvas.SelectPen(Pen(7));
  if (direction == 1) {
    int32_t yl = 0, yr = 0;
    // yl and yr are the guide's screen y at the left and right of the visible design area, which
    // lets a slanted guide be drawn.
    view.HGuideToScreen(yl, yr, guide, design);
    // In a horizontally mirrored view, the design left falls at the screen right, so the ends swap
    // to keep yl at client.left.
    if (view.ToScreenX(design.left) > view.ToScreenX(design.right)) std::swap(yl, yr);
    for (int32_t d : {1, -1}) {
      canvas.MoveTo(client.left, yl + d);
      canvas.LineTo(client.right, yr + d);
    }
  } else {
    int32_t xt = 0, xb = 0;
    view.VGuideToScreen(xt, xb, guide, design);
    if (view.ToScreenY(design.top) > view.ToScreenY(design.bottom)) std::swap(xt, xb);
    for (int32_t d : {1, -1}) {
      // The guide is drawn from bottom to top, with two XOR lines one pixel on each side.
      canvas.MoveTo(xb + d, client.bottom);
      canvas.LineTo(xt + d, client.top);
    }
  }
}

void PaintHintHighlight(const GLYPH_RASTERIZER& ref, const VIEWPORT& view, CANVAS& canvas, int32_t direction,
                        int32_t index, const RECT& client) {
  const GLYPH* glyph = ref.glyph;
  if (glyph == nullptr || !glyph->hints) return;
  SHINT perMaster[kMasters];
  if (!Element(glyph->hints->Hints(direction), index, perMaster)) return;
  const SHINT hint = glyph->hints->HintForView(view, perMaster);
  int32_t first = 0, second = 0;
  view.HintToScreen(hint, first, second, direction);
  PaintXorBand(ref, view, canvas, direction, first, second, client);
}

void PaintLinkHighlight(const GLYPH_RASTERIZER& ref, const VIEWPORT& view, CANVAS& canvas, int32_t direction,
                        int32_t index, const RECT& client) {
  const GLYPH* glyph = ref.glyph;
  if (glyph == nullptr || !glyph->hints) return;
  const EXARRAY<HLINK>* links = glyph->hints->Links(direction);
  if (links == nullptr || index < 0 || index >= links->count) return;
  SHINT perMaster[kMasters];
  // While the mask is being edited, the link's nodes are looked up in the mask outline.
  const CONTOUR* outline = glyph->maskEditing ? glyph->mask.get() : glyph;
  // A link naming a node the outline lacks makes no hint to show.
  if (!links->data[index].ToHints(outline, perMaster, direction)) return;
  const SHINT hint = glyph->hints->HintForView(view, perMaster);
  int32_t first = 0, second = 0;
  view.HintToScreen(hint, first, second, direction);
  PaintXorBand(ref, view, canvas, direction, first, second, client);
}

void PaintXorBand(const GLYPH_RASTERIZER&, const VIEWPORT&, CANVAS& canvas, int32_t direction, int32_t a,
                  int32_t b, const RECT& client) {
  // Formed in 64 bits and kept in 32: the edges may lie anywhere.
  auto clamp = [](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
  // hi lies one past the larger edge. For a = 20 and b = 10, the outline lines fall at 9 and 21,
  // and the fill rectangle starts at 11.
  const int32_t lo = std::min(a, b), hi = clamp(int64_t(std::max(a, b)) + 1);
  const int32_t before = clamp(int64_t(lo) - 1), inside = clamp(int64_t(lo) + 1);
  SAVED_DC saved(canvas);
  canvas.SelectBrush(Brush(8));
  canvas.SelectPen(Pen(7));
  canvas.SetColors(0, 0xFFFFFF);
  canvas.SetBkMode(TRANSPARENT);
  canvas.SetROP2(R2_XORPEN);
  if (direction == 1) {
    canvas.DrawHLine(client.left, client.right, before);
    canvas.DrawHLine(client.left, client.right, hi);
  } else {
    canvas.DrawVLine(client.bottom, client.top, before);
    canvas.DrawVLine(client.bottom, client.top, hi);
  }
  // With the null pen, Rectangle fills only with the hatch brush, XORed between the two lines.
  canvas.SelectPen(static_cast<HPEN>(GetStockObject(NULL_PEN)));
  if (direction == 1)
    canvas.Rectangle(RECT{client.left, inside, client.right, hi});
  else
    canvas.Rectangle(RECT{inside, client.top, hi, client.bottom});
}
