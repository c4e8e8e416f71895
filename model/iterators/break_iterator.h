// BREAK_ITERATOR: the builder behind the knife. It writes what it receives
// like a SIMPLE_ITERATOR and records, in `breaks`, the index of every node
// written at a cut (a piece or crossing that arrives with flags bit 1).
#pragma once

#include <cstdint>

#include "model/containers/exarray.h"
#include "model/iterators/simple_iterator.h"

class BREAK_ITERATOR : public SIMPLE_ITERATOR {
 public:
  // Index in the target of each node at a cut, ascending, each once. A cut
  // that lands on a node already written (a knife through an existing
  // on-curve point) names that node; a cut on a contour's implied closing
  // point names the contour's move node.
  EXARRAY<int32_t> breaks;

  explicit BREAK_ITERATOR(CONTOUR* target) : SIMPLE_ITERATOR(target) {}

  void SplineWithFlags(const SHORTSPLINE* spline, int32_t endsAtNode, uint32_t flags) override;
  void CurveWithFlags(const CURVE* curve, uint32_t flags) override;
  // A cut is written as an on-curve node through the plain LineTo.
  void LineToWithFlags(const __POINT<int32_t, int32_t>* point, uint32_t flags) override;
  void ClosePath() override;

 private:
  // Records the node the builder ended on, once.
  void RecordLast();
};
