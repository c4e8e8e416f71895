// The alignment bits of nodes worked out from one master's geometry.
#include <cstdlib>

#include "model/outline/contour_reverse.h"

namespace {

// Widened to 64 bits so that squaring a 16-bit coordinate cannot overflow.
int64_t LengthSquared(const SHORTPOINT& v) { return int64_t(v.x) * v.x + int64_t(v.y) * v.y; }
// Needs a squared length above 1, so the zero vector and single-unit axis steps such as (1,0)
// fail, while (1,1), whose squared length is 2, passes.
bool LongEnough(const SHORTPOINT& v) { return LengthSquared(v) > 1; }
// True only when exactly one component is zero; the zero vector gives false.
bool AxisAligned(const SHORTPOINT& v) { return (v.x == 0) != (v.y == 0); }
bool SmoothPair(const SHORTPOINT& in, const SHORTPOINT& out) {
  return LongEnough(in) && LongEnough(out) && in.IsCollinearWith(out);
}

}  // namespace

namespace contour_ops {

// Recomputes, from one master's points, the alignment bits of every node in the contour. prevPt
// carries the previous point-bearing node's point 0, and startPt and startNode track the move that
// opened the current contour.
void DetectAlignment(CONTOUR& contour, int32_t master) {
  const int32_t mc = contour.masterCount;
  if (master < 0 || master >= mc || contour.data == nullptr || contour.nodeCount <= 0) return;
  auto pt = [&](const NODE* node, int32_t j) { return node->Point(mc, j, master); };
  NODE* first = contour.GetNode(0);
  SHORTPOINT prevPt;
  SHORTPOINT startPt;
  NODE* startNode = nullptr;
  bool curveFirst = false;
  // The contour that just ended closes with an implicit straight segment
  // into a first curve: its start is smooth when the two line up.
  auto closeContour = [&]() {
    if (!curveFirst || startNode == nullptr || prevPt == startPt) return;
    const NODE* after = startNode->Next(mc);
    if (SmoothPair(prevPt - startPt, pt(after, 1) - startPt)) startNode->header |= nSMOOTH;
  };
  NODE* p = first;
  for (int32_t i = 0; i < contour.nodeCount; i++) {
    // The last node wraps to node 0, so a curve that ends the outline sees that move as its next
    // node.
    NODE* next = i + 1 < contour.nodeCount ? p->Next(mc) : first;
    // Bits are cleared before the zero-point skip, so even a node without points loses its old
    // alignment.
    p->header &= uint16_t(~nALIGNMENT);
    if (p->PointCount() == 0) {
      p = next;
      continue;
    }
    const SHORTPOINT at = pt(p, 0);
    switch (p->Type()) {
      case nLINE:
        if (next->IsType(nCURVE) && SmoothPair(at - prevPt, pt(next, 1) - at))
          p->header |= nSMOOTH;
        break;
      case nMOVE:
        if (i > 0) closeContour();
        // False when the move is the last node, because its wrapped next node belongs to another
        // contour.
        curveFirst = next->IsType(nCURVE) && i + 1 < contour.nodeCount;
        startPt = at;
        startNode = p;
        break;
      case nCURVE: {
        // The incoming tangent runs from the second handle (point 2) to the on-curve point.
        const SHORTPOINT in = at - pt(p, 2);
        if (next->IsType(nLINE)) {
          if (SmoothPair(in, pt(next, 0) - at)) p->header |= nSMOOTH;
        } else if (next->IsType(nMOVE)) {
          // The curve lands exactly on the contour's start and the first segment is a curve, so
          // the join is tested against that curve's first handle. An axis-aligned tangent marks
          // both nodes nFIXED instead of nSMOOTH.
          if (at == startPt && curveFirst && startNode != nullptr) {
            const NODE* after = startNode->Next(mc);
            if (SmoothPair(in, pt(after, 1) - at)) {
              const uint16_t bits = AxisAligned(in) ? nFIXED : nSMOOTH;
              p->header |= bits;
              startNode->header |= bits;
            }
          } else if (SmoothPair(in, startPt - at)) {
            p->header |= nSMOOTH;
          }
        } else if (next->IsType(nCURVE)) {
          const SHORTPOINT out = pt(next, 1) - at;
          // With collinear tangents, an axis-aligned one gets nFIXED without the length check, so
          // (0,1) qualifies.
          if (in.IsCollinearWith(out)) {
            if (AxisAligned(in))
              p->header |= nFIXED;
            else if (LongEnough(in) && LongEnough(out))
              p->header |= nSMOOTH;
          }
        }
        break;
      }
      default:
        break;
    }
    prevPt = at;
    p = next;
  }
  // The final contour has no following move to trigger its closing test.
  closeContour();
}

// Recomputes node i alone and returns 1 when its alignment bits changed.
int32_t UpdateAlignmentAt(CONTOUR& contour, int32_t master, int32_t i) {
  const int32_t mc = contour.masterCount;
  if (master < 0 || master >= mc || i < 0 || i >= contour.nodeCount || contour.data == nullptr)
    return 0;
  auto pt = [&](const NODE* node, int32_t j) { return node->Point(mc, j, master); };
  NODE* p = contour.GetNode(i);
  const int32_t s = contour.GetContourStart(i);
  const int32_t e = contour.GetContourEnd(i);
  // The ends of an open contour have only one neighbouring segment, so their bits are cleared.
  // Only a lost nSMOOTH counts as a change.
  if ((i == s || i == e) && (p->header & nOPEN) != 0) {
    const bool wasSmooth = (p->header & nSMOOTH) != 0;
    p->header &= uint16_t(~nALIGNMENT);
    return wasSmooth ? 1 : 0;
  }
  if (p->PointCount() == 0) return 0;
  NODE* start = contour.GetNode(s);
  const NODE* next = i == e ? start : contour.GetNode(i + 1);
  const NODE* before = i == s ? contour.GetNode(e) : contour.GetNode(i - 1);
  const SHORTPOINT at = pt(p, 0);
  SHORTPOINT in;
  SHORTPOINT out;
  bool startTakesPart = false;
  if (p->IsType(nCURVE)) {
    in = at - pt(p, 2);
    if (i == e) {
      if (p->SamePosition(mc, start)) {
        // Closed explicitly: the curve meets the contour's first segment.
        const NODE* g = s + 1 < contour.nodeCount ? contour.GetNode(s + 1) : start;
        out = g->IsType(nCURVE) ? pt(g, 1) - at : pt(start, 0) - at;
        startTakesPart = true;
      } else {
        out = pt(start, 0) - at;
      }
    } else {
      out = next->IsType(nCURVE) ? pt(next, 1) - at : pt(next, 0) - at;
    }
  } else {
    in = at - pt(before, 0);
    // Returns here before the bits are cleared, so they stay as they were.
    if (!next->IsType(nCURVE)) return 0;
    out = pt(next, 1) - at;
  }
  const uint16_t old = p->header & nALIGNMENT;
  p->header &= uint16_t(~nALIGNMENT);
  // Only nSMOOTH is ever set here, never nFIXED.
  if (SmoothPair(in, out)) {
    p->header |= nSMOOTH;
    if (startTakesPart) start->header |= nSMOOTH;
  }
  return (p->header & nALIGNMENT) != old ? 1 : 0;
}

}  // namespace contour_ops
