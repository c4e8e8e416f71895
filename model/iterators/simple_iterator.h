// SIMPLE_ITERATOR: the end of an iterator chain that rebuilds what it
// receives as nodes of a target CONTOUR.
//
// It works on one master: every node it writes carries the same point in
// every master of the target, each coordinate stored as the low 16 bits of
// its 32-bit value. Lines back to the last point are dropped, straight
// curves become lines (while straightCheck is set), tangent-continuous
// curve junctions are marked smooth or fixed, and a quadratic run reported
// as segments is rebuilt node for node. Storage failures are recorded in the
// target's error state; the builder goes on.
#pragma once

#include <cstdint>

#include "model/iterators/contour_iterator.h"

class SIMPLE_ITERATOR : public CONTOUR_ITERATOR {
 public:
  CONTOUR* target = nullptr;  // receives the nodes; while null nothing is written
  __POINT<int32_t, int32_t> lastPoint;   // point of the last node written
  __POINT<int32_t, int32_t> startPoint;  // point of the current contour's move node
  uint16_t lastType = nMOVE;             // header of the last node written
  uint16_t moveHeader = nMOVE;           // header of the current contour's move node
  NODE* lastNode = nullptr;              // last node written, valid until the next append
  int32_t straightCheck = 1;             // write straight and zero-length curves as lines
  int32_t moveIndex = 0;                 // index in the target of the current move node
  int32_t splinePending = 0;  // the last Spline ended at an implied point the next may absorb
  SHORTSPLINE lastSpline;     // the segment last received by Spline (doubled)

  SIMPLE_ITERATOR() = default;
  explicit SIMPLE_ITERATOR(CONTOUR* target);

  void Begin() override;
  void MoveTo(const __POINT<int32_t, int32_t>* point, uint16_t mark) override;
  void Spline(const SHORTSPLINE* spline, int32_t endsAtNode) override;
  void Curve(const CURVE* curve) override;
  void Segment(const VECTOR* vector) override;
  void LineTo(const __POINT<int32_t, int32_t>* point) override;
  // A non-zero low half of flags writes an on-curve line node, zero a
  // quadratic off-curve node; no duplicate test.
  void LineToWithFlags(const __POINT<int32_t, int32_t>* point, uint32_t flags) override;
  void ClosePath() override;
  void End() override;

  // Attaches the builder to a target and starts it afresh.
  virtual void SetTarget(CONTOUR* contour);

 protected:
  // Appends a node of the header with the points (point 0 first) in every
  // master; the new node, or null when the target refused it.
  NODE* Append(uint16_t header, const __POINT<int32_t, int32_t>* pts, int32_t count);
  // The last node of the target: lastNode, or looked up when that is null.
  NODE* LastTargetNode();
};
