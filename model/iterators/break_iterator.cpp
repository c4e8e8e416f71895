#include "model/iterators/break_iterator.h"

void BREAK_ITERATOR::RecordLast() {
  if (target == nullptr || target->nodeCount <= 0) return;
  const int32_t index = target->nodeCount - 1;
  if (breaks.count > 0 && breaks.data[breaks.count - 1] >= index) return;
  breaks.Append(&index, 1);
}

void BREAK_ITERATOR::SplineWithFlags(const SHORTSPLINE* spline, int32_t endsAtNode,
                                     uint32_t flags) {
  Spline(spline, endsAtNode);
  if (flags & 1) RecordLast();
}

void BREAK_ITERATOR::CurveWithFlags(const CURVE* curve, uint32_t flags) {
  Curve(curve);
  if (flags & 1) RecordLast();
}

void BREAK_ITERATOR::LineToWithFlags(const __POINT<int32_t, int32_t>* point, uint32_t flags) {
  LineTo(point);
  if (flags & 1) RecordLast();
}

void BREAK_ITERATOR::ClosePath() {
  const int32_t before = target != nullptr ? target->nodeCount : 0;
  SIMPLE_ITERATOR::ClosePath();
  // A closing node on the start point was dropped: a cut recorded there is
  // the contour's start.
  if (target != nullptr && target->nodeCount < before && breaks.count > 0 &&
      breaks.data[breaks.count - 1] >= target->nodeCount) {
    breaks.count--;
    // The move node comes before the contour's other cuts: the list stays
    // ascending, each node once.
    int32_t at = breaks.count;
    while (at > 0 && breaks.data[at - 1] > moveIndex) at--;
    if (at == 0 || breaks.data[at - 1] != moveIndex) breaks.Insert(&moveIndex, at, 1);
  }
}
