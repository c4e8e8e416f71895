#include "model/iterators/simple_iterator.h"

#include <cstdlib>

namespace {

using IPoint = __POINT<int32_t, int32_t>;

SHORTPOINT Short(const IPoint& p) { return SHORTPOINT(p.x, p.y); }

// Halving rounds toward zero.
IPoint Half(const IPoint& p) { return {p.x / 2, p.y / 2}; }

int64_t LengthSquared(const SHORTPOINT& v) { return int64_t(v.x) * v.x + int64_t(v.y) * v.y; }

// The alignment a junction with the incoming and outgoing directions
// deserves: fixed when the tangent is horizontal or vertical, smooth when
// both directions are longer than one unit, else none.
uint16_t JunctionBits(const SHORTPOINT& in, const SHORTPOINT& out) {
  if (!in.IsCollinearWith(out)) return 0;
  if ((in.x == 0) != (in.y == 0)) return nFIXED;
  if (LengthSquared(in) > 1 && LengthSquared(out) > 1) return nSMOOTH;
  return 0;
}

}  // namespace

SIMPLE_ITERATOR::SIMPLE_ITERATOR(CONTOUR* contour) { SetTarget(contour); }

void SIMPLE_ITERATOR::SetTarget(CONTOUR* contour) {
  target = contour;
  if (target != nullptr) target->ReserveBytes(4096);
  lastType = nMOVE;
  moveHeader = nMOVE;
  splinePending = 0;
  lastNode = nullptr;
  moveIndex = 0;
}

NODE* SIMPLE_ITERATOR::Append(uint16_t header, const IPoint* pts, int32_t count) {
  if (target == nullptr) return nullptr;
  const int32_t m = target->masterCount;
  const int32_t own = header & nPOINTCOUNT;
  if (m < 1 || count * m > NODE_MAX_POINTS || own * m > NODE_MAX_POINTS) return nullptr;
  // Only the points the block receives are written (a builder appends a
  // node per point, so clearing a whole buffer each time would cost more
  // than the node).
  alignas(NODE_BUFFER) unsigned char bytes[sizeof(NODE_BUFFER)];
  auto* node = reinterpret_cast<NODE*>(bytes);
  node->header = header;
  SHORTPOINT* points = node->Points();
  if (m == 1 && count >= own) {
    for (int32_t j = 0; j < own; j++) points[j] = Short(pts[j]);
    return target->AddNode(node);
  }
  for (int32_t j = 0; j < own; j++) {
    const SHORTPOINT value = j < count ? Short(pts[j]) : SHORTPOINT();
    for (int32_t i = 0; i < m; i++) points[j * m + i] = value;
  }
  return target->AddNode(node);
}

NODE* SIMPLE_ITERATOR::LastTargetNode() {
  if (lastNode != nullptr) return lastNode;
  if (target == nullptr || target->nodeCount <= 0) return nullptr;
  return target->GetNode(target->nodeCount - 1);
}

void SIMPLE_ITERATOR::Begin() { masterCount = 1; }

void SIMPLE_ITERATOR::MoveTo(const IPoint* point, uint16_t mark) {
  splinePending = 0;
  if (target == nullptr) return;
  const uint16_t header = uint16_t(nMOVE | (mark & nOPEN));
  // An unmarked move node written last is an empty contour: the new one
  // takes its place. The node itself is checked too, so that a target
  // handed over with nodes of its own never loses its last node.
  NODE* last = target->nodeCount > 0 ? target->GetNode(target->nodeCount - 1) : nullptr;
  if (lastType == nMOVE && last != nullptr && last->header == nMOVE) {
    lastNode = last;
    last->header = header;
    for (int32_t m = 0; m < target->masterCount; m++) last->Points()[m] = Short(*point);
    moveIndex = target->nodeCount - 1;
  } else {
    moveIndex = target->nodeCount;
    lastNode = Append(header, point, 1);
  }
  startPoint = *point;
  lastPoint = *point;
  moveHeader = header;
  lastType = header;
}

void SIMPLE_ITERATOR::LineTo(const IPoint* point) {
  if (target == nullptr || *point == lastPoint) return;
  lastNode = Append(nLINE, point, 1);
  lastPoint = *point;
  lastType = nLINE;
  splinePending = 0;
}

void SIMPLE_ITERATOR::Segment(const VECTOR* vector) { LineTo(&vector->p1); }

void SIMPLE_ITERATOR::LineToWithFlags(const IPoint* point, uint32_t flags) {
  if (target == nullptr) return;
  const uint16_t type = (flags & 0xffff) != 0 ? nLINE : nOFF;
  lastNode = Append(type, point, 1);
  lastPoint = *point;
  lastType = type;
  splinePending = 0;
}

void SIMPLE_ITERATOR::Spline(const SHORTSPLINE* s, int32_t endsAtNode) {
  lastPoint = Half(s->p2);
  lastType = nLINE;
  bool addOff = true;
  if (splinePending) {
    // The previous segment ended at the implied midpoint of its control
    // point and this one's: that on-curve node becomes this control point.
    const int64_t hx = (int64_t(lastSpline.p1.x) + s->p1.x) / 2;
    const int64_t hy = (int64_t(lastSpline.p1.y) + s->p1.y) / 2;
    if (hx == s->p0.x && hy == s->p0.y && !(lastSpline.p1 == s->p1)) {
      if (NODE* last = LastTargetNode(); last != nullptr && last->PointCount() == 1) {
        last->header = nOFF;
        last->SetPointAllMasters(target->masterCount, Short(Half(s->p1)), 0);
      }
      addOff = false;
    }
  }
  lastSpline = *s;
  if (target != nullptr) {
    if (addOff) {
      const IPoint off = Half(s->p1);
      Append(nOFF, &off, 1);
    }
    lastNode = Append(nLINE, &lastPoint, 1);
  }
  splinePending = endsAtNode == 0 ? 1 : 0;
}

void SIMPLE_ITERATOR::Curve(const CURVE* c) {
  if (straightCheck) {
    if (c->p1 == lastPoint && c->p2 == lastPoint && c->p3 == lastPoint) return;
    if (c->IsStraight()) {
      LineTo(&c->p3);
      return;
    }
  }
  if (target == nullptr) return;
  if (lastType == nCURVE) {
    if (NODE* last = LastTargetNode(); last != nullptr && last->PointCount() == 3) {
      const int32_t m = target->masterCount;
      const SHORTPOINT at = last->Point(m, 0, 0);
      last->header |= JunctionBits(at - last->Point(m, 2, 0), Short(c->p1) - at);
    }
  }
  const IPoint pts[3] = {c->p3, c->p1, c->p2};
  lastNode = Append(nCURVE, pts, 3);
  lastPoint = c->p3;
  lastType = nCURVE;
  splinePending = 0;
}

void SIMPLE_ITERATOR::ClosePath() {
  // Open contours are left exactly as written.
  if (target == nullptr || target->nodeCount <= 0 || (moveHeader & nOPEN) != 0) return;
  if (!(lastPoint == startPoint)) return;
  if (lastType == nLINE) {
    // The closing segment is implied by the contour. Only a line this
    // builder has just written goes: not again on a second ClosePath, nor
    // an older node when the append failed.
    if (lastNode == nullptr) return;
    target->RemoveLastNode();
    lastNode = nullptr;
    return;
  }
  if (lastNode == nullptr || target->nodeCount <= 1 || lastType != nCURVE) return;
  if (moveIndex + 1 >= target->nodeCount) return;
  // The curve that ends on the start meets the contour's first curve there.
  NODE* first = target->GetNode(moveIndex + 1);
  NODE* move = target->GetNode(moveIndex);
  if (first == nullptr || move == nullptr || !first->IsType(nCURVE)) return;
  const int32_t m = target->masterCount;
  const SHORTPOINT start = Short(startPoint);
  const uint16_t bits =
      JunctionBits(start - lastNode->Point(m, 2, 0), first->Point(m, 1, 0) - start);
  lastNode->header |= bits;
  move->header |= bits;
}

void SIMPLE_ITERATOR::End() {
  if (target == nullptr) return;
  target->Compact(1);
  lastNode = nullptr;
}
