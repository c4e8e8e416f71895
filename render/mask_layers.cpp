// Global mask, glyph mask and the other masters.
#include "render/mask_layers.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "model/glyph/glyph.h"
#include "model/options/options.h"
#include "outline/contours/flatten_glyph.h"
#include "render/contour_stroke.h"
#include "render/layer_common.h"
#include "render/outline_painter.h"

using namespace layers;

namespace {

constexpr COLORREF kWhite = 0xFFFFFF;

// A temporary glyph that borrows a mask contour's node block for the
// painters and gives it back however the painter ends.
class BORROWED_MASK {
 public:
  // The constructor moves the contour's nodes into a new glyph and the destructor moves them back,
  // so the contour lacks its nodes only while this object lives. Copying is deleted so the block
  // cannot be handed back twice.
  explicit BORROWED_MASK(CONTOUR& mask) : mask_(mask), glyph_(std::make_unique<GLYPH>(1)) {
    glyph_->TakeOver(&mask_);
  }
  ~BORROWED_MASK() { mask_.TakeOver(glyph_.get()); }
  BORROWED_MASK(const BORROWED_MASK&) = delete;
  BORROWED_MASK& operator=(const BORROWED_MASK&) = delete;
  GLYPH* Glyph() const { return glyph_.get(); }

 private:
  CONTOUR& mask_;
  std::unique_ptr<GLYPH> glyph_;
};

// The painters' copy of the view: its master, weights and mapping, no flags.
VIEWPORT PlainCopy(const VIEWPORT& view) {
  // The flags are passed as 0, so the painters given this copy draw with no layer flags of their
  // own (no nodes, labels or selection).
  return VIEWPORT(view.masterIndex, view.weights, 0, view.scaleMap, 0, 0);
}

// Flattening callback. The box is inclusive, so right and bottom grow by one for RectVisible; a
// box from 10 to 20 becomes the RECT 10 to 21. Without a canvas nothing is kept.
int32_t KeepVisible(const LONGRECT& box, CANVAS* canvas) {
  RECT r{box.left, box.top, box.right + 1, box.bottom + 1};
  return canvas && canvas->RectVisible(r) ? 1 : 0;
}

// The outline of the temporary glyph as polylines, for the polygons that
// show in the canvas's clip box.
void StrokeFlattened(GLYPH* glyph, VIEWPORT& view, CANVAS& canvas) {
  // The clip box bounds the flattening, and KeepVisible drops polygons outside it. FlattenGlyph
  // returns the polygon count n. With counts, each polygon's size goes into sizes and the point
  // total is their sum: counts {4, 3} give 7 points drawn as two polylines. Without counts, the n
  // points form one polyline.
  RECT clip{0, 0, 0, 0};
  GetClipBox(canvas.dc, &clip);
  const LONGRECT area(clip.left, clip.top, clip.right, clip.bottom);
  FLATTEN_PARAMS params(glyph, &view, &area, nullptr, 0, 1, &KeepVisible, &canvas);
  FLATTEN_POINTS points;
  FLATTEN_COUNTS counts;
  const int32_t n = FlattenGlyph(params, points, counts);
  // An empty or failed flattening draws nothing.
  if (n <= 0 || !points) return;
  int64_t total = n;
  std::vector<DWORD> sizes;
  if (counts) {
    total = 0;
    sizes.resize(size_t(n));
    for (int32_t i = 0; i < n; i++) {
      sizes[size_t(i)] = DWORD(counts[i]);
      total += counts[i];
    }
  }
  std::vector<POINT> line(static_cast<size_t>(total));
  for (int64_t i = 0; i < total; i++) line[size_t(i)] = POINT{points[i].x, points[i].y};
  canvas.Polyline(line.data(), counts ? sizes.data() : nullptr, counts ? n : int32_t(total));
}

// The masters a view shows besides its own, in index order, within the
// glyph's masters (the view's mask may name masters the glyph lacks).
int32_t ShownMasters(const VIEWPORT& view, int32_t masters, int32_t* out) {
  // Out must hold 16 entries, since only masters 0 to 15 are tested. The view's own master is
  // included unless its index is negative. Example: masterIndex 1, shownMasters 0b101 and 3
  // masters give {0, 1, 2}.
  int32_t n = 0;
  for (int32_t m = 0; m < masters && m < 16; m++)
    if (m == view.masterIndex || (view.shownMasters & (1u << m))) out[n++] = m;
  return n;
}

}  // namespace

COLORREF MasterColor(int32_t i) {
  static const COLORREF kColors[16] = {0xFF0000, 0xFF8000, 0x00FF00, 0xFFFF00, 0xFF00FF, 0x004080,
                                       0x408080, 0x008000, 0x80FF00, 0xFF8080, 0x8000FF, 0x4080FF,
                                       0x008080, 0x0040FF, 0x800080, 0x00FFFF};
  return i >= 0 && i < 16 ? kColors[i] : 0;
}

// Channels are taken from the low three bytes only, so a top byte is dropped. Example: 0x80FF20
// gives 0x58D700, because 0x20 is below 40 and goes to 0.
COLORREF DarkerMaskColor(uint32_t color) {
  COLORREF out = 0;
  for (int32_t shift : {0, 8, 16}) {
    const int32_t channel = int32_t((color >> shift) & 0xFF);
    out |= COLORREF(channel < 40 ? 0 : channel - 40) << shift;
  }
  return out;
}

bool SmoothViewMode() {
  const OPTIONS& o = GlobalOptions();
  return o.EditSmoothOutline && o.EditAllSmooth;
}

// The mask must be borrowed after the DC is saved. That way it is given back before the DC is
// restored, and both happen on any return from the painter.
void PaintGlobalMask(const GLYPH_RASTERIZER&, const VIEWPORT& view, CANVAS& canvas, CONTOUR* contour) {
  if (contour == nullptr || !(view.layers & VF_TEMPLATE)) return;
  SAVED_DC saved(canvas);
  BORROWED_MASK borrowed(*contour);
  PaintGlyphContours(GLYPH_RASTERIZER(borrowed.Glyph()), PlainCopy(view), canvas, Pen(28), nullptr, 0);
}

void PaintMask(const GLYPH_RASTERIZER& ref, const VIEWPORT& view, CANVAS& canvas) {
  if (ref.glyph == nullptr || !ref.glyph->mask || !(view.layers & VF_MASK)) return;
  SAVED_DC saved(canvas);
  BORROWED_MASK borrowed(*ref.glyph->mask);
  PaintGlyphContours(GLYPH_RASTERIZER(borrowed.Glyph()), PlainCopy(view), canvas, Pen(19), nullptr, 0);
}

// In smooth mode this draws nothing; PaintGlobalMask covers that case.
void PaintGlobalMaskLines(const GLYPH_RASTERIZER&, const VIEWPORT& view, CANVAS& canvas, CONTOUR* contour) {
  if (contour == nullptr || !(view.layers & VF_TEMPLATE) || SmoothViewMode()) return;
  SAVED_DC saved(canvas);
  // The copy is kept non-const because StrokeFlattened takes the view by reference.
  VIEWPORT copy = PlainCopy(view);
  BORROWED_MASK borrowed(*contour);
  canvas.SelectPen(Pen(28));
  canvas.SetROP2(R2_COPYPEN);
  StrokeFlattened(borrowed.Glyph(), copy, canvas);
}

void PaintMaskLines(const GLYPH_RASTERIZER& ref, const VIEWPORT& view, CANVAS& canvas) {
  if (ref.glyph == nullptr || !ref.glyph->mask || !(view.layers & VF_MASK)) return;
  SAVED_DC saved(canvas);
  VIEWPORT copy = PlainCopy(view);
  BORROWED_MASK borrowed(*ref.glyph->mask);
  GLYPH* mask = borrowed.Glyph();
  if (!SmoothViewMode()) {
    canvas.SelectPen(Pen(19));
    canvas.SetROP2(R2_COPYPEN);
    StrokeFlattened(mask, copy, canvas);
  }

  const OPTIONS& o = GlobalOptions();
  // Small marks are 5 pixels and sit on row 0 of bitmap 15; large ones are 7 pixels on row 5. For
  // 7 the half is 3, so a mark spans p−3 to p+3.
  const int32_t s = (ref.smallMarks || o.EditSmallNodes) ? 5 : 7;
  const int32_t half = s / 2, row = s == 5 ? 0 : 5;
  const COLORREF darker = DarkerMaskColor(o.ColorMaskPen);
  // A value in the colour's top byte turns the marks of every node on.
  const bool allNodes = uint32_t(o.ColorMaskPen) > 0xFFFFFF;
  HBITMAP sheet = Bitmap(15);
  canvas.SelectPen(Pen(30));
  int32_t contourNumber = 1;
  LPOINT previous;
  const NODE* node = mask->GetNode(0);
  // The walk stops at nodeCount or at the first null link, whichever comes first.
  for (int32_t i = 0; i < mask->nodeCount && node; i++, node = node->Next(mask->masterCount)) {
    LPOINT p[NODE_MAX_POINTS];
    copy.GetNodePointsLong(node, p, mask->masterCount, 0);
    // Move nodes start contours. Each gets a grey mark from column 0 and, with labels on, its
    // 1-based contour number offset 3 pixels right and down.
    if (node->IsType(nMOVE)) {
      canvas.SetColors(0xA0A0A0, kWhite);
      canvas.DrawBitmap(sheet, p[0].x - half, p[0].y - half, s, s, 0, row, SRCAND);
      if (Labels(view)) {
        canvas.SetColors(kWhite, darker);
        canvas.DrawSmallNumber(p[0].x + 3, p[0].y + 3, contourNumber, 0, SRCAND);
      }
      contourNumber++;
    } else if (allNodes) {
      canvas.SetColors(darker, 0xF0F0F0);
      canvas.DrawBitmap(sheet, p[0].x - half, p[0].y - half, s, s, s, row, SRCAND);
      if (node->IsType(nCURVE) && (node->header & nSELECTED)) {
        canvas.SetColors(0x808080, kWhite);
        for (int32_t j : {1, 2}) canvas.DrawBitmap(sheet, p[j].x - half, p[j].y - half, s, s, 2 * s, row, SRCAND);
        const LPOINT from[2] = {previous, p[0]};
        for (int32_t j : {1, 2}) {
          const LPOINT& a = from[j - 1];
          canvas.MoveTo(p[j].x, p[j].y);
          canvas.LineTo(static_cast<int32_t>(a.x + (int64_t(p[j].x) - a.x) / 3),
                        static_cast<int32_t>(a.y + (int64_t(p[j].y) - a.y) / 3));
        }
      }
    }
    // This is set for every node, so the next curve node's first handle uses it.
    previous = p[0];
  }
}

// The other masters are painted only for a multiple-master glyph outside smooth mode. The view's
// own outline is always painted last, on top, with active set so its current-node marks show.
void PaintMasterOutlines(const GLYPH_RASTERIZER& ref, const VIEWPORT& view, CANVAS& canvas,
                         const EXARRAY<GLYPH*>* glyphs, double slant) {
  const GLYPH* glyph = ref.glyph;
  if (glyph == nullptr) return;
  SAVED_DC saved(canvas);
  if (glyph->masterCount > 1 && !SmoothViewMode()) {
    // RESTORE lives only inside this block, so EditSmoothOutline is back to its value before the
    // glyph's own outline is painted at the end. Turning it off makes each master's outline go
    // through the pen strokes rather than blending.
    OPTIONS& o = GlobalOptions();
    // The other masters are drawn as plain lines; the option comes back
    // however the painting ends.
    struct RESTORE {
      OPTIONS& o;
      decltype(o.EditSmoothOutline) value;
      ~RESTORE() { o.EditSmoothOutline = value; }
    } restore{o, o.EditSmoothOutline};
    o.EditSmoothOutline = 0;
    // The view has no weights and no flags, so each master is drawn from its own points with no
    // node marks. Only masterIndex changes per pass.
    VIEWPORT q(0, nullptr, 0, view.scaleMap, 0, 0);
    for (int32_t i = 0; i < glyph->masterCount && i < 16; i++) {
      if (i == view.masterIndex || !(view.shownMasters & (1u << i))) continue;
      // Each master gets a solid pen in its fixed colour, made and deleted within one pass.
      HPEN pen = CreatePen(PS_SOLID, 1, MasterColor(i));
      q.masterIndex = i;
      PaintGlyphOutline(ref, q, canvas, pen, glyphs, 0, slant);
      if (pen) DeleteObject(pen);
    }
  }
  PaintGlyphOutline(ref, view, canvas, nullptr, glyphs, 1, slant);
}

// Nothing is drawn unless at least one of the two options is set. The blended lines need the pixel
// buffer, so it is loaded when absent.
void PaintMasterPoints(const GLYPH_RASTERIZER& ref, const VIEWPORT& view, CANVAS& canvas, COLORREF color,
                       int32_t withControlPoints) {
  const GLYPH* glyph = ref.glyph;
  const OPTIONS& o = GlobalOptions();
  const bool showPoints = o.EditShowMasterPoints != 0, connect = o.EditConnectMasters != 0;
  if (glyph == nullptr || (!showPoints && !connect)) return;
  SAVED_DC saved(canvas);
  if (!canvas.pixels) canvas.LoadPixels();
  const COLORREF cross = DarkerMaskColor(color);
  // Handles use the full EditBCVOpacity and the joining lines half of it; 60 gives 30.
  const int32_t handleOpacity = o.EditBCVOpacity, connectOpacity = o.EditBCVOpacity / 2;
  const int32_t masters = glyph->masterCount;
  int32_t shown[16];
  const int32_t shownCount = ShownMasters(view, masters, shown);

  // A cross is two 3-pixel diagonals through p, at opacity 100.
  auto drawCross = [&](const LPOINT& p) {
    canvas.DrawBlendedLine(p.x - 1, p.y - 1, p.x + 1, p.y + 1, cross, 100);
    canvas.DrawBlendedLine(p.x + 1, p.y - 1, p.x - 1, p.y + 1, cross, 100);
  };
  // Point j of node i in each pair of consecutive shown masters, joined.
  auto connectPoint = [&](const NODE* node, int32_t j) {
    for (int32_t k = 0; k + 1 < shownCount; k++) {
      const SHORTPOINT a = node->Point(masters, j, shown[k]), b = node->Point(masters, j, shown[k + 1]);
      const LPOINT sa = Screen(view, a), sb = Screen(view, b);
      canvas.DrawBlendedLine(sa.x, sa.y, sb.x, sb.y, 0x808000, connectOpacity);
    }
  };

  bool previousSelected = false;
  LPOINT previous;
  const NODE* node = glyph->GetNode(0);
  for (int32_t i = 0; i < glyph->nodeCount && node; i++, node = node->Next(masters)) {
    LPOINT p[NODE_MAX_POINTS];
    view.GetNodePointsLong(node, p, masters, 0);
    const bool selected = (node->header & nSELECTED) != 0;
    // Control points count only on a selected curve whose previous node is selected too, as the
    // segment's two ends.
    if (withControlPoints && node->IsType(nCURVE) && selected && previousSelected) {
      if (showPoints) {
        const LPOINT from[2] = {previous, p[0]};
        // Each handle runs from the control point to one third of the way from its on-curve point:
        // control 1 pairs with the previous node and control 2 with this node.
        for (int32_t j : {1, 2}) {
          const LPOINT& a = from[j - 1];
          canvas.DrawBlendedLine(p[j].x, p[j].y, static_cast<int32_t>(a.x + (int64_t(p[j].x) - a.x) / 3),
                                 static_cast<int32_t>(a.y + (int64_t(p[j].y) - a.y) / 3), 0xB0B0B0, handleOpacity);
        }
        drawCross(p[1]);
        drawCross(p[2]);
      }
      if (connect) {
        connectPoint(node, 1);
        connectPoint(node, 2);
      }
    }
    if (selected) {
      if (showPoints) drawCross(p[0]);
      if (connect) connectPoint(node, 0);
    }
    previousSelected = selected;
    previous = p[0];
  }
}
