// CONTOUR_ITERATOR: the visitor through which an outline is read segment by
// segment for one master, and the walk that drives it.
//
// The walk reports contour starts, straight segments, cubic curves,
// quadratic segments and contour ends. Quadratic segments travel in doubled
// coordinates, so that the implied on-curve midpoint of two off-curve points
// is an exact integer. Iterators that feed other iterators (and drivers that
// build outlines directly) also use Segment and the operations with a flags
// word, whose meaning belongs to the receiving class.
//
// The per-master arrays hold the segment being reported in every master of
// the walked outline (entries 0 to masterCount - 1; the others keep older
// values); the argument of an operation is always the walked master's.
#pragma once

#include <cstdint>

#include "model/geometry/curve.h"
#include "model/geometry/point.h"
#include "model/geometry/segment.h"
#include "model/geometry/spline.h"
#include "model/outline/contour.h"

// The most masters an outline has.
inline constexpr int32_t ITERATOR_MAX_MASTERS = 16;

class CONTOUR_ITERATOR {
 public:
  const NODE* prevNode = nullptr;  // the node before the one reported; for ClosePath the last node
  const NODE* curNode = nullptr;   // the node reported; for ClosePath the contour's move node
  __POINT<int32_t, int32_t> points[ITERATOR_MAX_MASTERS];  // start point of the contour
  VECTOR vectors[ITERATOR_MAX_MASTERS];                    // straight segment
  CURVE curves[ITERATOR_MAX_MASTERS];                      // cubic segment
  SHORTSPLINE splines[ITERATOR_MAX_MASTERS];               // quadratic segment, doubled
  int32_t masterCount = 0;  // master count of the outline being walked

  CONTOUR_ITERATOR() = default;
  // Iterators are usually objects on the stack of one command; the virtual
  // destructor makes deleting one through a base pointer safe as well.
  virtual ~CONTOUR_ITERATOR() = default;

  // The twelve operations, in their fixed order.
  virtual void Begin() = 0;
  // mark: 0, or 0x8000 for an open contour.
  virtual void MoveTo(const __POINT<int32_t, int32_t>* point, uint16_t mark) = 0;
  // endsAtNode: 1 when p2 is an on-curve node of the outline, 0 when it is
  // an implied midpoint or the contour's start point.
  virtual void Spline(const SHORTSPLINE* spline, int32_t endsAtNode) = 0;
  virtual void Curve(const CURVE* curve) = 0;
  virtual void Segment(const VECTOR* vector) = 0;
  virtual void LineTo(const __POINT<int32_t, int32_t>* point) = 0;
  // The forms with a flags word pass on to the plain forms unless a class
  // gives the word a meaning.
  virtual void SplineWithFlags(const SHORTSPLINE* spline, int32_t endsAtNode, uint32_t flags);
  virtual void CurveWithFlags(const CURVE* curve, uint32_t flags);
  virtual void SegmentWithFlags(const VECTOR* vector, uint32_t flags);
  virtual void LineToWithFlags(const __POINT<int32_t, int32_t>* point, uint32_t flags);
  virtual void ClosePath() = 0;
  virtual void End() = 0;
};

// Flags of a walk (only the low 16 bits count).
inline constexpr uint32_t ITERATE_SKIP_OPEN = 1;    // skip contours marked open (0x8000)
inline constexpr uint32_t ITERATE_SKIP_CLOSED = 2;  // skip contours not marked open

namespace contour_iteration {

// Walks the outline's nodes for one master into the iterator (the body of
// CONTOUR::Iterate).
//
// start 0: Begin, every node, the open quadratic run, ClosePath, End.
// start negative: the same without Begin and End, for drivers that walk
// several masters or outlines into one iterator.
// start n > 0: from node n, node n - 1 supplying the previous point; no
// Begin, ClosePath or End.
//
// Answers 1 when it walked. A null iterator, a master outside the outline's
// masters or a start past the node count answer 0 and call nothing.
int32_t Iterate(const CONTOUR& contour, CONTOUR_ITERATOR* iterator, int32_t master, int32_t start,
                uint32_t flags);

}  // namespace contour_iteration
