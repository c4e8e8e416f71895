// Iterators that cut segments into pieces on their way to another iterator.
//
// MAKE_EXTREMES_ITERATOR cuts every cubic curve at its horizontal and
// vertical extremes, NO_PEREGIB_ITERATOR cuts every cubic curve at its
// inflection points, and INTERSECT_ITERATOR cuts every segment where it
// crosses a straight line (the knife). The first two pass quadratic
// segments on untouched.
//
// An iterator given master targets (one receiver per master of the walked
// outline) also hands every other master's segments to its own receiver,
// cut at the same parameters as the walked master's, so that the masters'
// results match node for node.
#pragma once

#include <cstdint>

#include "model/geometry/curve.h"
#include "model/geometry/segment.h"
#include "model/geometry/spline.h"
#include "model/iterators/flatten_iterators.h"

// What the piece callbacks of one split need: the splitting routines of the
// curve and quadratic segment report only the parameter interval of each
// piece. A splitting iterator fills one before each split; it is valid only
// during that split.
struct SPLIT_CONTEXT {
  CONTOUR_ITERATOR* target = nullptr;          // receives the pieces of the walked master
  CONTOUR_ITERATOR* const* masterTargets = nullptr;  // receives every master's pieces, or null
  const CONTOUR_ITERATOR* iterator = nullptr;  // supplies masterCount, curves and splines
  CURVE curve;                                 // the cubic being split
  SHORTSPLINE spline;                          // the quadratic being split (doubled)
  int32_t endsAtNode = 0;                      // that came with the quadratic
};

// The piece from t0 to t1 of the context's cubic (and of every master's),
// passed on with the flags word 1 when it ends at a cut (t1 not 1.0).
int ForwardCurvePiece(const SPLIT_CONTEXT& context, double t0, double t1);
// The same for the quadratic; a piece that ends at a cut ends at a real
// node (endsAtNode 1), the last one keeps the segment's own.
int ForwardSplinePiece(const SPLIT_CONTEXT& context, double t0, double t1);

// Keeps, in their order, the values t with margin < t < 1 - margin, moves
// them to the front and answers how many there are.
int32_t KeepInnerParameters(int32_t count, double* values, double margin);

class MAKE_EXTREMES_ITERATOR : public RENDER_CONTOUR_ITERATOR {
 public:
  // Anything but 0 merges extremes lying close to each other or to the
  // previous cut.
  double tolerance = 0.2;
  // One receiver per master of the walked outline, or null; the caller's.
  CONTOUR_ITERATOR* const* masterTargets = nullptr;

  explicit MAKE_EXTREMES_ITERATOR(CONTOUR_ITERATOR* next,
                                  CONTOUR_ITERATOR* const* masterTargets = nullptr);

  void Begin() override;
  void MoveTo(const __POINT<int32_t, int32_t>* point, uint16_t mark) override;
  void Spline(const SHORTSPLINE* spline, int32_t endsAtNode) override;
  void Curve(const CURVE* curve) override;
  void Segment(const VECTOR* vector) override;
  void LineTo(const __POINT<int32_t, int32_t>* point) override;
  void ClosePath() override;
  void End() override;
};

class NO_PEREGIB_ITERATOR : public RENDER_CONTOUR_ITERATOR {
 public:
  explicit NO_PEREGIB_ITERATOR(CONTOUR_ITERATOR* next) { target = next; }

  void Spline(const SHORTSPLINE* spline, int32_t endsAtNode) override;
  // Inflections closer than 0.05 to either end leave the curve whole.
  void Curve(const CURVE* curve) override;
};

class INTERSECT_ITERATOR : public CONTOUR_ITERATOR {
 public:
  VECTOR cutLine;                      // only crossings within it count
  CONTOUR_ITERATOR* target;            // receives the cut outline of the walked master
  CONTOUR_ITERATOR* const* masterTargets;  // one receiver per master, the caller's, or null
  __POINT<int32_t, int32_t> contourStart;  // first point of the current contour
  __POINT<int32_t, int32_t> current;       // end of the last segment passed on
  uint16_t mark = 0;                   // the current contour's mark
  int32_t found = 0;                   // 1 once any segment crossed the line

  INTERSECT_ITERATOR(const VECTOR* cut, CONTOUR_ITERATOR* next,
                     CONTOUR_ITERATOR* const* masterTargets);

  void Begin() override;
  void MoveTo(const __POINT<int32_t, int32_t>* point, uint16_t mark) override;
  void Spline(const SHORTSPLINE* spline, int32_t endsAtNode) override;
  void Curve(const CURVE* curve) override;
  void Segment(const VECTOR* vector) override;
  // A straight segment is cut at one crossing at most: the crossing goes on
  // as a node flagged 1, then the segment's own end.
  void LineTo(const __POINT<int32_t, int32_t>* point) override;
  // The implied closing segment of a closed contour is cut too; that of an
  // open one never.
  void ClosePath() override;
  void End() override;

 private:
  // Passes the crossing of the segment from `current` to `to` (and every
  // master's own segment) on, flagged 1; 1 when there is one.
  int32_t CutStraight(const __POINT<int32_t, int32_t>& to);
};
