// The outline painter. Steps run in a fixed order, each drawing over the
// earlier ones: ticks, current point, vectors, components, echo, outline,
// then (after the pixel buffer is stored) the sprite marks.
#include "render/outline_painter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "model/geometry/rounding.h"
#include "model/geometry/weights.h"
#include "model/glyph/attachments.h"
#include "model/glyph/glyph.h"
#include "model/options/options.h"
#include "render/contour_stroke.h"
#include "render/view_flags.h"
#include "render/view_resources.h"

namespace {

constexpr COLORREF kVectorColor = 0xB0B0B0;
constexpr COLORREF kLabelColor = 0x303030;
constexpr COLORREF kJoinColor = 0x808000;

// Without view resources this gives a null pen rather than failing; ResBitmap does the same for
// bitmaps.
HPEN ResPen(int32_t i) {
  VIEW_RESOURCES* r = ViewResources();
  return r ? r->Pen(i) : nullptr;
}

HBITMAP ResBitmap(int32_t i) {
  VIEW_RESOURCES* r = ViewResources();
  return r ? r->Bitmap(i) : nullptr;
}

// Bitmap 16 holds the small node marks and bitmap 0 the normal ones.
HBITMAP NodeSheet(int32_t smallMarks) { return ResBitmap(smallMarks ? 16 : 0); }

LPOINT ToScreen(const VIEWPORT& view, const SHORTPOINT& p) { return view.ToScreenLong(LPOINT(p.x, p.y)); }

// The points of a node of the glyph for the view's master or blend, in
// design units, unslanted.
void ViewPoints(const VIEWPORT& view, const CONTOUR& outline, const NODE* node, SHORTPOINT* out) {
  // A negative master index means a blend: the view's weights are passed and the master is -1.
  // Otherwise the master's own points are read with no weights.
  int32_t m = view.masterIndex;
  node->GetPoints(out, outline.masterCount, m < 0 ? -1 : m, m < 0 ? view.weights : nullptr);
}

int32_t Sign(double v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }

// A mark of the node sheet centred on (x, y): mask row with SRCAND, then
// image row with SRCPAINT.
void SheetMark(CANVAS& canvas, HBITMAP sheet, int32_t x, int32_t y, int32_t column, int32_t imageRow) {
  canvas.DrawBitmap(sheet, x - 3, y - 3, 7, 7, column * 7, imageRow + 7, SRCAND);
  canvas.DrawBitmap(sheet, x - 3, y - 3, 7, 7, column * 7, imageRow, SRCPAINT);
}

double ScaleX(const VIEWPORT& view) { return view.scaleMap ? std::fabs(view.scaleMap->scaleX) : 1.0; }

// One tick from the on-curve point P away from its control point C, the
// other control point O telling the side.
void Tick(const VIEWPORT& view, CANVAS& canvas, const SHORTPOINT& p, const SHORTPOINT& c, const SHORTPOINT& o,
          uint16_t header, HBITMAP sheet) {
  // (nx, ny) is perpendicular to P−C, made unit length. s is the sign of the cross product of P−C
  // and O−C, so the tick points to the side facing away from the other control. The length is the
  // handle's screen length capped at 7 pixels. Example: P (0,0), C (10,0) at scale 0.5 gives a
  // 5-pixel tick. If P equals C the tick has zero length. The y step is negated for screen
  // coordinates.
  double nx = double(p.y) - c.y, ny = double(c.x) - p.x;
  double len = std::sqrt(nx * nx + ny * ny);
  if (len != 0) nx /= len, ny /= len;
  int32_t s = Sign((double(p.x) - c.x) * (double(o.y) - c.y) - (double(p.y) - c.y) * (double(o.x) - c.x));
  double t = std::min(len * ScaleX(view), 7.0);
  LPOINT start = ToScreen(view, p);
  LPOINT end = start;
  if (t != 0) end = LPOINT(start.x + RoundToInt(s * nx * t), start.y + RoundToInt(-s * ny * t));
  canvas.MoveTo(start.x, start.y);
  canvas.LineTo(end.x, end.y);
  // Header bit 0x2000 adds a 3-by-3 mark at the tick's end unless EditBCPsFixed is set.
  if ((header & 0x2000) && !GlobalOptions().EditBCPsFixed)
    canvas.DrawBitmap(sheet, end.x - 1, end.y - 1, 3, 3, 35, 7, SRCCOPY);
  canvas.DrawBitmapCell(sheet, end.x, end.y, 7, 7, (header & nSMOOTH) ? kMarkTickSmooth : kMarkTickCorner,
                        ROP_XNOR_SOURCE, 0x22);
}

// One painter serves one PaintGlyphOutline call and holds references to its arguments. copy,
// outlinePen, sheet and S are set only in Run, and every step that uses Screen relies on that.
struct Painter {
  const GLYPH_RASTERIZER& ref;
  const GLYPH& glyph;
  const VIEWPORT& view;
  CANVAS& canvas;
  HPEN pen;
  const EXARRAY<GLYPH*>* glyphs;
  int32_t active;
  double slant;
  const OPTIONS& o = GlobalOptions();
  uint32_t flags;
  std::unique_ptr<CONTOUR> copy;
  HPEN outlinePen = nullptr;
  COLORREF outlineColor = 0;
  COLORREF openColor = 0;
  HBITMAP sheet = nullptr;
  // Row offset for the node sheet: 28 with EditBitmapStyle, else 0.
  int32_t S = 0;

  Painter(const GLYPH_RASTERIZER& r, const VIEWPORT& v, CANVAS& c, HPEN p, const EXARRAY<GLYPH*>* g, int32_t a,
          double sl)
      : ref(r), glyph(*r.glyph), view(v), canvas(c), pen(p), glyphs(g), active(a), slant(sl), flags(v.layers) {}

  bool Has(uint32_t bit) const { return (flags & bit) != 0; }
  LPOINT Screen(int32_t i, int32_t j = 0) const { return ToScreen(view, copy->GetNode(i)->Points()[j]); }
  // Current-node marks belong only to the active outline, with an index inside the glyph.
  bool CurrentValid() const { return active == 1 && glyph.currentIndex >= 0 && glyph.currentIndex < glyph.nodeCount; }
  bool IsLast(int32_t i) const { return i == copy->nodeCount - 1; }
  const NODE* Next(int32_t i) const { return IsLast(i) ? nullptr : copy->GetNode(i + 1); }
  // The previous node as the current-node marks take it: the contour's last
  // node for a move node or node 0.
  int32_t Previous(int32_t i) const {
    if (i == 0 || copy->GetNode(i)->IsType(nMOVE)) return copy->GetContourEnd(i);
    return i - 1;
  }

  // This walks the glyph's own nodes in design units, not the slanted working copy. Each curve is
  // passed as the previous point, its end point and its two controls. A contour's last curve that
  // lands on its move point gets end header 0, so no end tick is doubled there. The DC is saved
  // because PaintConnectionTicks selects a pen.
  void ConnectionTicks() {
    canvas.SaveDC();
    uint16_t prevHeader = 0;
    SHORTPOINT prevPoint, start;
    SHORTPOINT pts[NODE_MAX_POINTS];
    const NODE* node = glyph.GetNode(0);
    for (int32_t i = 0; i < glyph.nodeCount && node; i++, node = node->Next(glyph.masterCount)) {
      ViewPoints(view, glyph, node, pts);
      if (node->IsType(nMOVE)) start = pts[0];
      if (node->IsType(nCURVE)) {
        // Next is read only when the node is not the glyph's last, so the last node never
        // dereferences a missing successor.
        bool last = i == glyph.nodeCount - 1 || node->Next(glyph.masterCount)->IsType(nMOVE);
        uint16_t end = (last && pts[0] == start) ? 0 : node->header;
        SHORTPOINT seg[4] = {prevPoint, pts[0], pts[1], pts[2]};
        PaintConnectionTicks(view, seg, canvas, prevHeader, end, ref.smallMarks);
      }
      prevHeader = node->header;
      prevPoint = pts[0];
    }
    canvas.RestoreDC();
  }

  // Both headers are the current node's. For a curve, only the end tick at the node is drawn.
  // Otherwise the next curve's start tick at the node is drawn. Either way the tick sits on the
  // current node.
  void CurrentTick() {
    int32_t ci = glyph.currentIndex;
    const NODE* n = glyph.GetNode(ci);
    SHORTPOINT pts[NODE_MAX_POINTS], other[NODE_MAX_POINTS];
    ViewPoints(view, glyph, n, pts);
    if (n->IsType(nCURVE)) {
      ViewPoints(view, glyph, glyph.GetNode(Previous(ci)), other);
      SHORTPOINT seg[4] = {other[0], pts[0], pts[1], pts[2]};
      PaintConnectionTicks(view, seg, canvas, n->header, n->header, ref.smallMarks);
    } else if (ci < glyph.nodeCount - 1 && glyph.GetNode(ci + 1)->IsType(nCURVE)) {
      ViewPoints(view, glyph, glyph.GetNode(ci + 1), other);
      SHORTPOINT seg[4] = {pts[0], other[0], other[1], other[2]};
      PaintConnectionTicks(view, seg, canvas, n->header, n->header, ref.smallMarks);
    }
  }

  // The current point in design units: part 1 is the first control point
  // of the segment leaving the node (at a contour's last node, the segment
  // after its move node when the contour closes on its start; else the
  // node's own point), part 3 the node's point.
  SHORTPOINT CurrentPosition() const {
    // currentPoint 3 reads part 0, the node's own point.
    const int32_t ci = glyph.currentIndex;
    int32_t at = ci, part = glyph.currentPoint == 3 ? 0 : glyph.currentPoint;
    if (part == 1) {
      const int32_t end = glyph.GetContourEnd(ci);
      if (ci < end) {
        at = ci + 1;
      } else {
        const int32_t start = glyph.GetContourStart(ci);
        SHORTPOINT last, first;
        glyph.GetSegmentPoint(last, &view, ci, 0, 1.0, nullptr);
        glyph.GetSegmentPoint(first, &view, start, 0, 1.0, nullptr);
        // The contour counts as closed when its move node is not open and the last node's point
        // equals the first.
        const bool closes = !(glyph.GetNode(start)->header & nOPEN) && last == first;
        if (closes && start + 1 <= end && glyph.GetNode(start + 1)->IsType(nCURVE))
          at = start + 1;
        else
          part = 0;
      }
    }
    SHORTPOINT out;
    return glyph.GetSegmentPoint(out, &view, at, part, 1.0, nullptr);
  }

  // The current point's position label, when the option asks for it at
  // this stage (1: under the marks, 3: over them).
  void CurrentLabel(int32_t stage) {
    // Stage 1 runs before the marks and stage 3 after them; EditShowPosition chooses one.
    const int32_t part = glyph.currentPoint;
    if (o.EditShowPosition != stage || part == 3) return;
    // An on-curve point already gets its label from NodeMarks when nodes and positions are both
    // shown.
    if (part <= 0 && Has(VF_NODES) && Has(VF_POSITIONS)) return;  // the node marks label it
    PaintPositionLabel(ref, view, canvas, CurrentPosition(), kLabelColor);
  }

  // A control point detached from its node: from C to N + (C - N) / 3.
  void DetachedVector(const LPOINT& c, const LPOINT& n) {
    DrawVectorLine(canvas, c.x, c.y, static_cast<int32_t>(n.x + (int64_t(c.x) - n.x) / 3),
                   static_cast<int32_t>(n.y + (int64_t(c.y) - n.y) / 3), kVectorColor);
  }

  void CurveVectors(int32_t i, const LPOINT& previous) {
    DetachedVector(Screen(i, 1), previous);
    DetachedVector(Screen(i, 2), Screen(i, 0));
  }

  // Off-curve nodes chain into a run of lines from point to point. A line node ends the run by
  // drawing into it. A following move node, or the end of the nodes, closes the run back to the
  // contour's start. Curve nodes draw their two handles instead.
  void ControlVectors() {
    LPOINT prev, start;
    bool run = false;
    for (int32_t i = 0; i < copy->nodeCount; i++) {
      const NODE* node = copy->GetNode(i);
      LPOINT p = Screen(i);
      switch (node->Type()) {
        case nLINE:
          if (run) DrawVectorLine(canvas, prev.x, prev.y, p.x, p.y, kVectorColor);
          run = false;
          break;
        case nMOVE:
          if (i > 0 && run) DrawVectorLine(canvas, prev.x, prev.y, start.x, start.y, kVectorColor);
          run = false;
          start = p;
          break;
        case nCURVE: CurveVectors(i, prev); break;
        case nOFF:
          DrawVectorLine(canvas, prev.x, prev.y, p.x, p.y, kVectorColor);
          run = true;
          break;
        default: break;
      }
      prev = p;
    }
    if (copy->nodeCount > 0 && run) DrawVectorLine(canvas, prev.x, prev.y, start.x, start.y, kVectorColor);
  }

  // The control points shown for the current node, each with the on-curve
  // point it belongs to.
  int32_t CurrentControls(LPOINT* controls, LPOINT* owners) {
    int32_t ci = glyph.currentIndex, part = glyph.currentPoint, n = 0;
    const NODE* node = copy->GetNode(ci);
    LPOINT e = Screen(ci), q = Screen(Previous(ci));
    int32_t start = copy->GetContourStart(ci);
    const NODE* next = Next(ci);
    bool closing = (next == nullptr || next->IsType(nMOVE)) && e == Screen(start);
    int32_t master = view.masterIndex < 0 ? 0 : view.masterIndex;
    // Only the type bits of the returned value are used, to ask whether the closing node is a
    // curve.
    uint16_t closingHeader = static_cast<uint16_t>(glyph.ClosingNodeOnStart(master, ci, nullptr));
    auto add = [&](const LPOINT& c, const LPOINT& p) {
      controls[n] = c;
      owners[n++] = p;
    };
    if (part == 3) {
      if (node->IsType(nCURVE)) {
        add(Screen(ci, 2), e);
        add(Screen(ci, 1), q);
      }
      return n;
    }
    if (node->IsType(nCURVE)) add(Screen(ci, 2), e);
    if ((part == 0 || part == 2) && closing && start + 1 < copy->nodeCount &&
        copy->GetNode(start + 1)->IsType(nCURVE))
      add(Screen(start + 1, 1), e);
    if (next && next->IsType(nCURVE)) {
      add(Screen(ci + 1, 1), e);
      if (node->IsType(nMOVE) && (closingHeader & nTYPE) == nCURVE) add(Screen(copy->GetContourEnd(ci), 2), e);
    }
    return n;
  }

  // Each handle ends 30% of the way from its owner to the control. Example: control (20,10) and
  // owner (0,0) give the end (6,3).
  void CurrentVectors() {
    canvas.SelectPen(ResPen(1));
    canvas.SetROP2(R2_COPYPEN);
    LPOINT controls[4], owners[4];
    int32_t n = CurrentControls(controls, owners);
    for (int32_t k = 0; k < n; k++) {
      const LPOINT& c = controls[k];
      const LPOINT& p = owners[k];
      DrawVectorLine(canvas, c.x, c.y, p.x + RoundToInt(0.3 * (double(c.x) - p.x)),
                     p.y + RoundToInt(0.3 * (double(c.y) - p.y)), kVectorColor);
    }
  }

  // Components are drawn with only VF_COMPONENT and the outline's open-ends flag, and with pen 12
  // unless a pen was given. Each made glyph is owned here and freed after its pass; one that
  // cannot be made is skipped. In plain mode this recurses through PaintGlyphOutline with active
  // 0.
  void Components() {
    VIEWPORT componentView = view;
    componentView.layers = VF_COMPONENT | (flags & VF_OPEN_ENDS);
    HPEN componentPen = pen ? pen : ResPen(12);
    for (int32_t i = 0; i < glyph.components->count; i++) {
      std::unique_ptr<GLYPH> made(glyph.components->At(i)->MakeGlyph(glyphs));
      if (!made) continue;
      GLYPH_RASTERIZER ref2(made.get());
      if (o.EditSmoothOutline)
        PaintGlyphContours(ref2, componentView, canvas, componentPen, nullptr, slant);
      else
        PaintGlyphOutline(ref2, componentView, canvas, componentPen, nullptr, 0, slant);
    }
  }

  // The pen is selected even when returning early. Under VF_VECTORS, ControlVectors has already
  // drawn every handle.
  void SelectedVectors() {
    canvas.SelectPen(ResPen(1));
    canvas.SetROP2(R2_COPYPEN);
    if (Has(VF_VECTORS)) return;
    uint16_t prevHeader = 0;
    LPOINT prev;
    for (int32_t i = 0; i < copy->nodeCount; i++) {
      const NODE* node = copy->GetNode(i);
      if (node->IsType(nCURVE) && (node->header & nSELECTED) && (prevHeader & nSELECTED)) CurveVectors(i, prev);
      prevHeader = node->header;
      prev = Screen(i);
    }
  }

  // Only a single-master reference copy with the same node count as the glyph is drawn. Each node
  // is compared on screen with the working copy at the same index. Nodes that match, with a
  // matching predecessor, get header 0x8011 in place of their own. An off-curve run that matches
  // throughout, between matching nodes, is deleted from the pieces.
  void Echo() {
    const CONTOUR* echo = glyph.referenceCopy.get();
    if (!echo || echo->masterCount != 1 || echo->nodeCount <= 0 || echo->nodeCount != glyph.nodeCount) return;
    VIEWPORT echoView(0, nullptr, 0, view.scaleMap, 0, 0);
    auto slanted = [&](SHORTPOINT p) {
      // Slant shifts x by slant times y in design units, clamped to int16. Example: slant 0.25
      // turns (100,200) into (150,200).
      if (slant != 0) p.x = static_cast<int16_t>(std::clamp<int64_t>(int64_t(p.x) + RoundToInt(slant * p.y), INT16_MIN, INT16_MAX));
      return p;
    };
    CONTOUR pieces(1);
    NODE_BUFFER buffer;
    bool prevUnchanged = false, run = false, runChanged = false, runPrevUnchanged = false;
    int32_t runStart = 0;
    int32_t moveIndex = -1;  // the echo's current move node
    SHORTPOINT moveDesign;
    LPOINT movePixels, lastPixels;
    // Move nodes are stored open, so a closed echo contour gets an explicit line back to its move
    // point. The line is skipped when the contour's last point already lands on that pixel.
    auto closeLine = [&]() {
      if (moveIndex < 0) return;
      if (echo->GetNode(moveIndex)->header & nOPEN) return;
      if (lastPixels == movePixels) return;
      SHORTPOINT p = moveDesign;
      buffer->Set(1, nLINE, &p);
      pieces.AddNode(buffer.Node());
    };
    const NODE* e = echo->GetNode(0);
    for (int32_t i = 0; i < echo->nodeCount && e; i++, e = e->Next(1)) {
      const NODE* w = copy->GetNode(i);
      bool unchanged = e->Type() == w->Type() && e->PointCount() == w->PointCount();
      SHORTPOINT ep[3];
      for (int32_t j = 0; j < e->PointCount() && j < 3; j++) ep[j] = slanted(e->Points()[j]);
      for (int32_t j = 0; unchanged && j < e->PointCount() && j < 3; j++)
        unchanged = ToScreen(echoView, ep[j]) == ToScreen(echoView, w->Points()[j]);
      uint16_t header = e->header;
      SHORTPOINT points[3] = {ep[0], ep[1], ep[2]};
      if (e->IsType(nMOVE)) {
        if (i > 0) closeLine();
        moveIndex = i;
        moveDesign = ep[0];
        movePixels = ToScreen(echoView, ep[0]);
        run = false;
        header = static_cast<uint16_t>(header | nOPEN);
      } else if (run && e->IsType(nOFF)) {
        if (!unchanged) runChanged = true;
      } else if (run) {
        run = false;
        if (!runChanged && runPrevUnchanged && unchanged) {
          // This removes the run's off-curve nodes added since runStart.
          pieces.DeleteNodes(runStart, pieces.nodeCount - runStart);
          header = 0x8011;
        }
      } else if (e->IsType(nOFF)) {
        run = true;
        runStart = pieces.nodeCount;
        runPrevUnchanged = prevUnchanged;
        runChanged = !unchanged;
      } else if (unchanged && prevUnchanged) {
        header = 0x8011;
      }
      // When the stored header's type bits read as a move on a node that was not one, its control
      // points are zeroed.
      if ((header & nTYPE) == nMOVE && !e->IsType(nMOVE)) points[1] = points[2] = SHORTPOINT();
      buffer->Set(1, header, points);
      pieces.AddNode(buffer.Node());
      lastPixels = ToScreen(echoView, ep[0]);
      prevUnchanged = unchanged;
    }
    closeLine();
    // Smooth mode blends the echo in the low 24 bits of ColorEcho; plain mode strokes it with pen
    // 29.
    if (o.EditSmoothOutline) {
      if (!canvas.pixels) canvas.LoadPixels();
      COLORREF c = o.ColorEcho & 0xFFFFFF;
      StrokeContourBlended(echoView, canvas, pieces, c, c, c);
    } else {
      HPEN p = ResPen(29);
      StrokeContourPen(echoView, canvas, pieces, p, p, p);
    }
  }

  // Thick plotting applies only to the active outline with EditThickOutline set, and is cleared
  // right after.
  void Outline() {
    if (o.EditSmoothOutline) {
      if (!canvas.pixels) canvas.LoadPixels();
      canvas.thickPlotting = (active == 1 && o.EditThickOutline) ? 1 : 0;
      StrokeContourBlended(view, canvas, *copy, outlineColor, 0x0000FF, openColor);
      canvas.thickPlotting = 0;
    } else {
      HPEN open = outlinePen, closed = outlinePen;
      // With NULL_PEN and EditNotFillOpen, open contours get pen 34 so they still show.
      if (outlinePen == static_cast<HPEN>(GetStockObject(NULL_PEN)) && o.EditNotFillOpen) open = ResPen(34);
      StrokeContourPen(view, canvas, *copy, open, ResPen(2), closed);
    }
  }

  // Point k of a glyph node for the view's master (or its blend) and the
  // shown masters, joined pair by pair.
  void JoinMasters(const NODE* node, int32_t k) {
    int32_t mc = glyph.masterCount;
    LPOINT chain[17];
    int32_t n = 0;
    if (view.masterIndex < 0) {
      SHORTPOINT pts[NODE_MAX_POINTS];
      ViewPoints(view, glyph, node, pts);
      chain[n++] = ToScreen(view, pts[k]);
    }
    for (int32_t m = 0; m < mc && m < 16; m++) {
      if (m == view.masterIndex || (view.shownMasters & (1u << m)))
        chain[n++] = ToScreen(view, node->Point(mc, k, m));
    }
    int32_t opacity = o.EditBCVOpacity / 2;
    for (int32_t i = 0; i + 1 < n; i++)
      canvas.DrawBlendedLineOnDC(chain[i].x, chain[i].y, chain[i + 1].x, chain[i + 1].y, kJoinColor, opacity);
  }

  // g walks the glyph's nodes in step with the copy's index, so JoinMasters reads every master's
  // points. With a pen, this marks master points and joins masters. Without one, it marks selected
  // controls, unless node marks with vectors already do.
  void SelectionMarks() {
    auto dark = [](COLORREF c, int shift) {
      int32_t v = int32_t((c >> shift) & 0xFF) - 40;
      return COLORREF(v < 0 ? 0 : v) << shift;
    };
    // Each channel of the outline colour less 40, floored at 0, as DarkerMaskColor does.
    COLORREF darkened = dark(outlineColor, 0) | dark(outlineColor, 8) | dark(outlineColor, 16);
    HBITMAP marks15 = ResBitmap(15);
    uint16_t prevHeader = 0;
    const NODE* g = glyph.GetNode(0);
    for (int32_t i = 0; i < copy->nodeCount && g; i++, g = g->Next(glyph.masterCount)) {
      const NODE* node = copy->GetNode(i);
      bool selected = (node->header & nSELECTED) != 0;
      if (node->IsType(nCURVE) && selected && (prevHeader & nSELECTED)) {
        if (pen) {
          if (o.EditShowMasterPoints)
            for (int32_t j = 1; j <= 2; j++) {
              LPOINT c = Screen(i, j);
              canvas.DrawBitmap(marks15, c.x - 1, c.y - 1, 3, 3, 11, 1, SRCAND);
            }
          if (o.EditConnectMasters) {
            JoinMasters(g, 1);
            JoinMasters(g, 2);
          }
        } else if (!(Has(VF_NODES) && Has(VF_VECTORS))) {
          for (int32_t j = 1; j <= 2; j++) {
            LPOINT c = Screen(i, j);
            SheetMark(canvas, sheet, c.x, c.y, kMarkControl + kMarkSelected, S);
          }
        }
      }
      if (selected && pen) {
        if (o.EditShowMasterPoints) {
          canvas.SetColors(darkened, 0xFFFFFF);
          LPOINT p = Screen(i);
          canvas.DrawBitmap(marks15, p.x - 1, p.y - 1, 3, 3, 6, 1, SRCAND);
        }
        if (o.EditConnectMasters) JoinMasters(g, 0);
      }
      prevHeader = node->header;
    }
  }

  // Drawn only without node marks and without a pen: a 3-by-3 dot on each selected node.
  void SelectedDots() {
    HBITMAP small = ResBitmap(1);
    for (int32_t i = 0; i < copy->nodeCount; i++) {
      if (!(copy->GetNode(i)->header & nSELECTED)) continue;
      LPOINT p = Screen(i);
      canvas.DrawBitmap(small, p.x - 1, p.y - 1, 3, 3, 12, 0, SRCCOPY);
    }
  }

  bool Labels() const { return !Has(VF_NO_LABELS); }

  void NodeMarks() {
    uint16_t prevHeader = 0;
    SHORTPOINT prevDesign;
    SHORTPOINT pts[NODE_MAX_POINTS];
    // Without position labels a node's marks stay within a few pixels of
    // its points: nodes away from the clip box are passed over.
    const bool labels = Has(VF_POSITIONS) && Labels();
    RECT clip{0, 0, 0, 0};
    if (!labels) GetClipBox(canvas.dc, &clip);
    auto near = [&](const LPOINT& q) {
      constexpr int64_t kReach = 16;
      return int64_t(q.x) + kReach >= clip.left && int64_t(q.x) - kReach < clip.right &&
             int64_t(q.y) + kReach >= clip.top && int64_t(q.y) - kReach < clip.bottom;
    };
    const NODE* g = glyph.GetNode(0);
    for (int32_t i = 0; i < copy->nodeCount && g; i++, g = g->Next(glyph.masterCount)) {
      const NODE* node = copy->GetNode(i);
      if (!labels) {
        bool shows = near(Screen(i));
        if (!shows && node->IsType(nCURVE) && Has(VF_VECTORS)) shows = near(Screen(i, 1)) || near(Screen(i, 2));
        // A skipped node still records its header and point, so the next node's selected-handle
        // and coincident-point tests stay right.
        if (!shows) {
          ViewPoints(view, glyph, g, pts);
          prevHeader = node->header;
          prevDesign = pts[0];
          continue;
        }
      }
      ViewPoints(view, glyph, g, pts);
      bool selected = (node->header & nSELECTED) != 0;
      // A adds 8 to the column for a selected node; U adds 14 rows when the point equals the
      // previous node's point (never for moves).
      int32_t A = Has(VF_SELECTION) && selected ? 8 : 0;
      int32_t U = pts[0] == prevDesign && !node->IsType(nMOVE) ? 14 : 0;
      // At the last node, the next one wraps to the contour's start.
      const NODE* next = IsLast(i) ? copy->GetNode(copy->GetContourStart(i)) : copy->GetNode(i + 1);
      int32_t column = o.QuorvinNodes ? A + NodeMarkColumnByType(node->header)
                                      : NodeMarkColumnFor(*copy, i, next, A);
      LPOINT p = Screen(i);
      SheetMark(canvas, sheet, p.x, p.y, column, S + U);
      if (Has(VF_POSITIONS) && Labels()) PaintPositionLabel(ref, view, canvas, pts[0], kLabelColor);
      if (node->IsType(nCURVE) && Has(VF_VECTORS)) {
        int32_t B = Has(VF_SELECTION) && selected && (prevHeader & nSELECTED) ? 8 : 0;
        for (int32_t j = 1; j <= 2; j++) {
          LPOINT c = Screen(i, j);
          SheetMark(canvas, sheet, c.x, c.y, kMarkControl + B, S);
          if (Has(VF_POSITIONS) && Labels()) PaintPositionLabel(ref, view, canvas, pts[j], kLabelColor);
        }
      }
      // nFLAG1 adds a mark to the right of the node and nFLAG2 one above it, over a shared base
      // mark.
      if (node->header & (nFLAG1 | nFLAG2)) {
        canvas.DrawBitmap(sheet, p.x - 3, p.y - 3, 7, 7, 35, 21, SRCPAINT);
        if (node->header & nFLAG1) {
          canvas.DrawBitmap(sheet, p.x + 4, p.y - 3, 3, 7, 49, 21, SRCAND);
          canvas.DrawBitmap(sheet, p.x + 4, p.y - 3, 3, 7, 53, 21, SRCPAINT);
        }
        if (node->header & nFLAG2) {
          canvas.DrawBitmap(sheet, p.x - 3, p.y - 6, 7, 3, 35, 18, SRCAND);
          canvas.DrawBitmap(sheet, p.x - 3, p.y - 6, 7, 3, 35, 14, SRCPAINT);
        }
      }
      prevHeader = node->header;
      prevDesign = pts[0];
    }
  }

  // Without node marks, the current node gets its own mark here, plus the previous node's mark for
  // part 3. Control marks are always drawn.
  void CurrentMarks() {
    int32_t ci = glyph.currentIndex, part = glyph.currentPoint;
    const NODE* node = copy->GetNode(ci);
    int32_t prev = Previous(ci);
    if (!Has(VF_NODES)) {
      LPOINT e = Screen(ci);
      int32_t column = o.QuorvinNodes ? NodeMarkColumnByType(node->header) : NodeMarkColumn(*copy, ci);
      bool onPrevious = !node->IsType(nMOVE) && node->Points()[0] == copy->GetNode(prev)->Points()[0];
      SheetMark(canvas, sheet, e.x, e.y, column, S + (onPrevious ? 14 : 0));
      if (part == 3) {
        LPOINT q = Screen(prev);
        const NODE* pn = copy->GetNode(prev);
        int32_t pc = o.QuorvinNodes ? NodeMarkColumnByType(pn->header) : NodeMarkColumn(*copy, prev);
        SheetMark(canvas, sheet, q.x, q.y, pc, S);
      }
    }
    LPOINT controls[4], owners[4];
    int32_t n = CurrentControls(controls, owners);
    for (int32_t k = 0; k < n; k++) SheetMark(canvas, sheet, controls[k].x, controls[k].y, kMarkControl, S);
  }

  // With VF_NO_OUTLINE this returns 0 without touching the DC. A given pen sets the outline
  // colour. A preview of a glyph, not a mask, at full master weight is drawn grey with pen 7.
  // Otherwise pen 34 is used.
  int32_t Run() {
    if (Has(VF_NO_OUTLINE)) return 0;
    canvas.SaveDC();
    outlineColor = openColor = o.ColorOutline & 0xFFFFFF;
    if (pen) {
      outlinePen = pen;
      outlineColor = PenColor(pen);
    } else if (Has(VF_PREVIEW) && !glyph.maskEditing &&
               (!view.weights || ViewMasterWeight(view) == 1.0)) {
      outlinePen = ResPen(7);
      outlineColor = 0x808080;
    } else {
      outlinePen = ResPen(34);
    }
    canvas.OpenBitmapDC();
    copy = MakeWorkingCopy(glyph, view, slant);
    sheet = NodeSheet(ref.smallMarks);
    S = o.EditBitmapStyle ? 28 : 0;

    if (Has(VF_CONNECTIONS)) ConnectionTicks();
    if (CurrentValid() && o.QuorvinNodes && !Has(VF_CONNECTIONS) && glyph.currentPoint != 3) CurrentTick();
    if (CurrentValid()) CurrentLabel(1);
    canvas.SelectPen(ResPen(1));
    canvas.SetROP2(R2_COPYPEN);
    if (Has(VF_VECTORS)) ControlVectors();
    if (CurrentValid() && !Has(VF_VECTORS)) CurrentVectors();
    if (glyph.components && glyph.components->count > 0 && glyphs && !Has(VF_NO_COMPONENTS)) Components();
    bool showSelection = !Has(VF_MARKS_ONLY) && o.EditShowSelection;
    if (showSelection && (!pen || o.EditShowMasterPoints)) SelectedVectors();
    if (!Has(VF_MARKS_ONLY) && o.EditLeaveEcho) Echo();
    if (!Has(VF_MARKS_ONLY)) Outline();
    // Blended drawing is stored before the sprite marks go onto the DC. The bitmap DC is reopened
    // if storing closed it.
    canvas.StoreAndFreePixels();
    if (!canvas.spriteDC) canvas.OpenBitmapDC();
    if (showSelection && (!pen || o.EditShowMasterPoints || o.EditConnectMasters)) SelectionMarks();
    if (!Has(VF_MARKS_ONLY) && !Has(VF_NODES) && !pen) SelectedDots();
    if (Has(VF_NODES)) NodeMarks();
    if (CurrentValid()) CurrentMarks();
    if (CurrentValid()) CurrentLabel(3);
    canvas.CloseBitmapDC();
    canvas.RestoreDC();
    return 1;
  }
};

}  // namespace

int32_t NodeMarkColumnByType(uint16_t header) {
  switch (header & nTYPE) {
    case nMOVE: return kMarkStart;
    case nCURVE: return kMarkSmooth;
    case nOFF: return kMarkSpline;
    default: return kMarkCorner;
  }
}

// A is 0 or 8 and offsets the column for selection; the triangle columns carry their own selected
// variant. With no node at i, A itself is returned.
int32_t NodeMarkColumnFor(const CONTOUR& copy, int32_t i, const NODE* next, int32_t A) {
  const NODE* node = copy.GetNode(i);
  if (!node) return A;
  bool smooth = (node->header & nSMOOTH) != 0;
  bool nextCurve = next && next->IsType(nCURVE);
  int32_t triangle = A == 8 ? kMarkTriangleSelected : kMarkTangent;
  switch (node->Type()) {
    case nLINE: return nextCurve && smooth ? triangle : A + kMarkCorner;
    case nMOVE: {
      if (!nextCurve) return A + kMarkStart;
      const NODE* last = copy.GetNode(copy.GetContourEnd(i));
      // A move node whose contour ends on its point takes the closing node's smoothness.
      if (last && last != node && last->Points()[0] == node->Points()[0])
        return (last->header & nSMOOTH) ? A + kMarkSmooth : A + kMarkStart;
      if (smooth) return A == 8 ? kMarkTriangleSelected : kMarkOpenSmoothStart;
      return A + kMarkStart;
    }
    case nCURVE: {
      if (!next || next->IsType(nMOVE)) {
        int32_t startIndex = copy.GetContourStart(i);
        const NODE* start = copy.GetNode(startIndex);
        if (start && node->Points()[0] == start->Points()[0]) return smooth ? A + kMarkSmooth : A + kMarkCorner;
        bool open = start && start->IsType(nMOVE) && (start->header & nOPEN);
        if (open || !smooth) return A + kMarkCorner;
        return triangle;
      }
      if (next->IsType(nCURVE)) return smooth ? A + kMarkSmooth : A + kMarkCorner;
      if (next->IsType(nLINE)) return smooth ? triangle : A + kMarkCorner;
      return A + kMarkCorner;
    }
    case nOFF: return A + kMarkSpline;
    default: return A + kMarkCorner;
  }
}

int32_t NodeMarkColumn(const CONTOUR& copy, int32_t index) {
  if (index < 0 || index >= copy.nodeCount) return kMarkCorner;
  // Past the last node this wraps to node 0, not to the contour's start.
  const NODE* next = index == copy.nodeCount - 1 ? copy.GetNode(0) : copy.GetNode(index + 1);
  return NodeMarkColumnFor(copy, index, next, 0);
}

// The end tick sits at the end point against the second control, with the first control telling
// the side. The start tick is drawn only when startHeader is not a curve.
void PaintConnectionTicks(const VIEWPORT& view, const SHORTPOINT* p, CANVAS& canvas, uint16_t startHeader,
                          uint16_t endHeader, int32_t smallMarks) {
  // p: start, end, first control, second control.
  canvas.SelectPen(ResPen(1));
  HBITMAP sheet = NodeSheet(smallMarks);
  if ((endHeader & nTYPE) == nCURVE) Tick(view, canvas, p[1], p[3], p[2], endHeader, sheet);
  if ((startHeader & nTYPE) == nCURVE) return;
  Tick(view, canvas, p[0], p[2], p[3], startHeader, sheet);
}

void PaintPositionLabel(const GLYPH_RASTERIZER&, const VIEWPORT& view, CANVAS& canvas, const SHORTPOINT& design,
                        COLORREF color) {
  SHORTPOINT s = view.ToScreen(design);
  char text[32];
  // The label is the design coordinates, such as "120,-40". It is placed 3 pixels right of and 15
  // above the screen point, and dropped if the text cannot be measured.
  int32_t n = std::snprintf(text, sizeof text, "%d,%d", design.x, design.y);
  canvas.SetColors(color, 0xF0F0F0);
  VIEW_RESOURCES* res = ViewResources();
  canvas.SelectFont(res ? res->Font(1) : nullptr);
  SIZE extent;
  if (!GetTextExtentPoint32A(canvas.dc, text, n, &extent)) return;
  RECT r{s.x + 3, s.y - 15, s.x + 8 + extent.cx, s.y - 15 + extent.cy};
  canvas.SetBkMode(OPAQUE);
  canvas.DrawText(r, text, DT_CENTER | DT_SINGLELINE, 1, SRCAND);
}

// Smooth mode blends into the pixel buffer. Plain mode draws a plain line at opacity 100 or more,
// and a blended line on the DC below that.
void DrawVectorLine(CANVAS& canvas, int32_t x1, int32_t y1, int32_t x2, int32_t y2, COLORREF color) {
  const OPTIONS& o = GlobalOptions();
  if (o.EditSmoothOutline) {
    if (!canvas.pixels) canvas.LoadPixels();
    canvas.DrawBlendedLine(x1, y1, x2, y2, color, o.EditBCVOpacity);
  } else if (o.EditBCVOpacity >= 100) {
    canvas.MoveTo(x1, y1);
    canvas.LineTo(x2, y2);
  } else {
    canvas.DrawBlendedLineOnDC(x1, y1, x2, y2, color, o.EditBCVOpacity);
  }
}

// A null glyph paints nothing and returns 0; otherwise the result is Run's.
int32_t PaintGlyphOutline(const GLYPH_RASTERIZER& glyph, const VIEWPORT& view, CANVAS& canvas, HPEN pen,
                          const EXARRAY<GLYPH*>* glyphs, int32_t active, double slant) {
  if (!glyph.glyph) return 0;
  return Painter(glyph, view, canvas, pen, glyphs, active, slant).Run();
}
