// Contour directions, a stretch of outline and the contour starts.
#include "render/tool_overlays.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>

#include "model/geometry/rounding.h"
#include "model/glyph/glyph.h"
#include "render/layer_common.h"

using namespace layers;

namespace {

// The size passed to every direction mark drawn in this file.
constexpr int32_t kArrow = 8;

// Adds in double so that two large int32 coordinates cannot overflow before halving. Two quadratic
// control points in a row imply an on-curve point at their midpoint; for example, (2, 5) and (4,
// 9) give (3, 7).
LPOINT Midpoint(const LPOINT& a, const LPOINT& b) {
  return LPOINT(RoundToInt((double(a.x) + b.x) * 0.5), RoundToInt((double(a.y) + b.y) * 0.5));
}

// Each coordinate is added in 64 bits and clamped to the int32 range, so a shift past the limits
// saturates: INT32_MAX + 1 stays INT32_MAX.
LPOINT Shifted(const LPOINT& p, int32_t dx, int32_t dy) {
  auto add = [](int32_t v, int32_t d) {
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t(v) + d, INT32_MIN, INT32_MAX));
  };
  return LPOINT(add(p.x, dx), add(p.y, dy));
}

}  // namespace

// Walks every node through Next(masters) and marks each segment's direction at its end point.
// pending holds a quadratic control point until the node that ends its spline arrives. close()
// marks the segment back to the contour start when a new move arrives and after the last node.
// That mark is drawn as a spline when a control point is still pending, and as a line only for
// closed contours.
void PaintContourDirections(const GLYPH_RASTERIZER& ref, const VIEWPORT& view, CANVAS& canvas, HPEN pen) {
  const GLYPH* glyph = ref.glyph;
  if (glyph == nullptr) return;
  SAVED_DC saved(canvas);
  // A null pen falls back to the shared view pen 7.
  canvas.SelectPen(pen ? pen : Pen(7));
  std::optional<LPOINT> pending;  // a quadratic control point waiting for its segment
  uint16_t moveHeader = 0;
  bool started = false;
  auto close = [&]() {
    // Does nothing before the first move, or while the canvas counts no segments.
    if (!started || canvas.segmentCount == 0) return;
    if (pending)
      canvas.MarkSplineDirection(*pending, canvas.contourStart, kArrow, 0);
    else if (!(moveHeader & nOPEN))
      canvas.MarkLineDirection(canvas.contourStart, kArrow, 0);
  };
  const int32_t masters = glyph->masterCount;
  const NODE* node = glyph->GetNode(0);
  for (int32_t i = 0; i < glyph->nodeCount && node; i++, node = node->Next(masters)) {
    LPOINT p[NODE_MAX_POINTS];
    // p[0] is the node's end point; a curve's two control points come in p[1] and p[2], as the
    // curve branch uses them.
    view.GetNodePointsLong(node, p, masters, 0);
    // The previous contour is closed before the path start moves, because close() aims at
    // canvas.contourStart.
    if (node->IsType(nMOVE)) {
      close();
      canvas.SetPathStart(p[0].x, p[0].y);
      canvas.MoveTo(p[0].x, p[0].y);
      moveHeader = node->header;
      pending.reset();
      started = true;
    } else if (node->IsType(nLINE)) {
      if (pending)
        canvas.MarkSplineDirection(*pending, p[0], kArrow, 0);
      else
        canvas.MarkLineDirection(p[0], kArrow, 0);
      pending.reset();
    } else if (node->IsType(nCURVE)) {
      canvas.MarkCurveDirection(p[1], p[2], p[0], kArrow, 0);
      pending.reset();
    } else if (node->IsType(nOFF)) {
      // Two off-curve points in a row: the spline ends at their midpoint, and the newer point
      // becomes pending. For example, off (0, 0) then off (10, 20) marks a spline ending at (5,
      // 10).
      if (pending) canvas.MarkSplineDirection(*pending, Midpoint(*pending, p[0]), kArrow, 0);
      pending = p[0];
    }
  }
  close();
}

// Draws nodes first..last, every point shifted by (dx, dy). When the range starts inside a
// contour, the pen starts at node first-1 and the path start is taken from that contour's move
// node. The closing segment is drawn only when the range reaches the end of its contour.
void PaintContourRange(const GLYPH_RASTERIZER& ref, const VIEWPORT& view, CANVAS& canvas, int32_t first,
                       int32_t last, int32_t dx, int32_t dy, HPEN pen) {
  const GLYPH* glyph = ref.glyph;
  // The first node must be one of the outline's.
  if (glyph == nullptr || last < first || first < 0 || first >= glyph->nodeCount) return;
  SAVED_DC saved(canvas);
  canvas.SelectPen(pen ? pen : Pen(16));
  const int32_t masters = glyph->masterCount;
  auto pointsOf = [&](int32_t i, LPOINT* p) {
    view.GetNodePointsLong(glyph->GetNode(i), p, masters, 0);
    for (int32_t j = 0; j < NODE_MAX_POINTS; j++) p[j] = Shifted(p[j], dx, dy);
  };
  LPOINT p[NODE_MAX_POINTS];
  // (0, 0) stays the path start only when node first is itself a move, which replaces it in the
  // loop.
  canvas.SetPathStart(0, 0);
  uint16_t moveHeader = 0;
  if (!glyph->GetNode(first)->IsType(nMOVE)) {
    if (first > 0) {
      pointsOf(first - 1, p);
      canvas.MoveTo(p[0].x, p[0].y);
    }
    // The index of the move node that opens node first's contour. Its shifted point becomes the
    // target of the closing segment, and its header decides whether the contour is open.
    const int32_t start = glyph->GetContourStart(first);
    if (const NODE* move = glyph->GetNode(start)) {
      LPOINT s[NODE_MAX_POINTS];
      pointsOf(start, s);
      canvas.SetPathStart(s[0].x, s[0].y);
      moveHeader = move->header;
    }
  }
  // Kept to the glyph's last node: with 10 nodes, last = 50 becomes 9.
  last = std::min(last, glyph->nodeCount - 1);

  std::optional<LPOINT> pending;
  auto close = [&]() {
    if (pending) {
      // SplineTo leaves the pen at the start point. With VF_DIRECTION on, the pen is moved back to
      // where the spline began before the closing spline's direction is marked.
      const LPOINT from = canvas.current;
      const LPOINT start = canvas.contourStart;
      canvas.SplineTo(*pending, start);
      if (view.layers & VF_DIRECTION) {
        canvas.MoveTo(from.x, from.y);
        canvas.MarkSplineDirection(*pending, start, kArrow, 1);
      }
    } else if (!(moveHeader & nOPEN)) {
      canvas.LineTo(canvas.contourStart.x, canvas.contourStart.y);
    }
    pending.reset();
  };
  for (int32_t i = first; i <= last; i++) {
    const NODE* node = glyph->GetNode(i);
    pointsOf(i, p);
    if (node->IsType(nMOVE)) {
      // A move at node first only begins the drawing; any later move first closes the contour
      // before it.
      if (i != first) close();
      canvas.SetPathStart(p[0].x, p[0].y);
      canvas.MoveTo(p[0].x, p[0].y);
      moveHeader = node->header;
      pending.reset();
    } else if (node->IsType(nLINE)) {
      if (pending)
        canvas.SplineTo(*pending, p[0]);
      else
        canvas.LineTo(p[0].x, p[0].y);
      pending.reset();
    } else if (node->IsType(nCURVE)) {
      canvas.CurveTo(p[1], p[2], p[0]);
      pending.reset();
    } else if (node->IsType(nOFF)) {
      if (pending) canvas.SplineTo(*pending, Midpoint(*pending, p[0]));
      pending = p[0];
    }
  }
  // Closes only if the range ends its contour. Example: a contour of nodes 0..4 and a range 2..3
  // leave node 4, which is not a move, so nothing closes.
  if (last == glyph->nodeCount - 1 || glyph->GetNode(last + 1)->IsType(nMOVE)) close();
}

// Two passes over the nodes. The first draws a hollow 9-pixel circle (x-4..x+5) with pen 2 at
// every move node. The second draws, at each move, a tick and the contour number from 1; with
// withNumbers it also centres every node's index, from 0, under its point.
void PaintStartPoints(const GLYPH_RASTERIZER& ref, const VIEWPORT& view, CANVAS& canvas, int32_t withNumbers) {
  const GLYPH* glyph = ref.glyph;
  if (glyph == nullptr) return;
  SAVED_DC saved(canvas);
  const int32_t masters = glyph->masterCount;
  // The null brush leaves the circles unfilled.
  canvas.SelectBrush(static_cast<HBRUSH>(GetStockObject(NULL_BRUSH)));
  // Opaque mode makes the label text fill its rectangle's background.
  canvas.SetBkMode(OPAQUE);
  canvas.SelectPen(Pen(2));
  const NODE* node = glyph->GetNode(0);
  for (int32_t i = 0; i < glyph->nodeCount && node; i++, node = node->Next(masters)) {
    if (!node->IsType(nMOVE)) continue;
    LPOINT p[NODE_MAX_POINTS];
    view.GetNodePointsLong(node, p, masters, 0);
    canvas.Ellipse(RECT{p[0].x - 4, p[0].y - 4, p[0].x + 5, p[0].y + 5});
  }

  // Labels are numbers: none while the view hides them.
  if (!Labels(view)) return;
  canvas.SelectPen(Pen(7));
  canvas.SelectFont(Font(1));
  int32_t contour = 0;
  char label[24];
  node = glyph->GetNode(0);
  for (int32_t i = 0; i < glyph->nodeCount && node; i++, node = node->Next(masters)) {
    LPOINT p[NODE_MAX_POINTS];
    view.GetNodePointsLong(node, p, masters, 0);
    const int32_t x = p[0].x, y = p[0].y;
    if (node->IsType(nMOVE)) {
      contour++;
      // A short diagonal tick up and to the right, leading to the number's box above it.
      canvas.MoveTo(x + 4, y - 4);
      canvas.LineTo(x + 8, y - 8);
      std::snprintf(label, sizeof label, " %i ", contour);
      canvas.SetColors(0, 0x80FFFF);
      canvas.DrawText(RECT{x + 8, y - 18, x + 23, y - 8}, label, DT_CENTER | DT_VCENTER | DT_SINGLELINE, 0, 0);
    }
    if (withNumbers) {
      std::snprintf(label, sizeof label, " %d ", i);
      SIZE extent{0, 0};
      // The label's width centres its box on the point, padded by 2 on the left and 6 on the
      // right. A width of 20 gives x-12..x+16.
      GetTextExtentPoint32A(canvas.dc, label, int32_t(std::strlen(label)), &extent);
      canvas.SetColors(0, 0xFFFFE6);
      canvas.DrawText(RECT{x - extent.cx / 2 - 2, y + 4, x + extent.cx / 2 + 6, y + 18}, label,
                      DT_CENTER | DT_VCENTER | DT_SINGLELINE, 0, 0);
    }
  }
}
