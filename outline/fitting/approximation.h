// Outline approximation: cubic curves fitted to runs of points by least
// squares, Newton steps on the points' parameters and splitting at the
// worst point until every piece is close enough. Each finished cubic goes
// to a CONTOUR_ITERATOR's Curve.
//
// Errors are squared distances in font units: a fit is accepted when its
// largest squared deviation is below `error` (30 accepts about 5.48 units).
//
// A run whose points all coincide has no chord to measure along: it is
// reported as nothing. Equal neighbours inside a run are harmless.
#pragma once

#include <cstdint>

#include "model/fitting/point_fitter.h"
#include "model/iterators/contour_iterator.h"

using FIT_DPOINT = __POINT<double, double>;

// Writes every reported curve as a curve node into a target outline, each
// master's points moved by that master's offset. The connection at the
// node before a new curve becomes smooth or fixed when the handles there
// line up.
class APPROX_ITERATOR : public CONTOUR_ITERATOR {
 public:
  NODE* lastNode = nullptr;
  CONTOUR* target;
  const SHORTPOINT* offsets;  // one per master of the target
  int32_t masterCountOfTarget;

  APPROX_ITERATOR(CONTOUR* target, const SHORTPOINT* offsets);

  void Begin() override {}
  void MoveTo(const __POINT<int32_t, int32_t>*, uint16_t) override {}
  void Spline(const SHORTSPLINE* spline, int32_t endsAtNode) override;
  void Curve(const CURVE* curve) override;
  void Segment(const VECTOR*) override {}
  void LineTo(const __POINT<int32_t, int32_t>*) override {}
  void ClosePath() override {}
  void End() override {}

 private:
  void Append(uint16_t header, const SHORTPOINT* pts, int32_t count);
};

// Curves for points 0..count - 1, the end tangents taken from the first
// and last legs. Fewer than 2 points: nothing.
void FitPointRun(const FIT_DPOINT* points, int32_t count, double error, CONTOUR_ITERATOR* sink);
// Curves for points first..last with the given unit end tangents (the start
// tangent points into the run, the end tangent back into it).
void FitPointRange(const FIT_DPOINT* points, int32_t first, int32_t last, FIT_DPOINT startTan,
                   FIT_DPOINT endTan, double error, CONTOUR_ITERATOR* sink);

// Replaces nodes first + 1 .. last by curves fitted through the points of
// nodes first..last in the given master, every master getting the fitted
// shape moved by its offset. last is clamped to the end of node first's
// contour, so a fit never reaches into the next contour. The directions,
// when given, fix the end tangents. Answers 1.
int32_t ApproximateNodes(CONTOUR* contour, int32_t master, const SHORTPOINT* offsets, int32_t first,
                         int32_t last, const SHORTPOINT* startDir, const SHORTPOINT* endDir,
                         double error);

// Fits curves as the points of a stroke arrive: the curve being built is
// reported once adding a point makes it stray beyond the tolerance, and the
// last one when the stroke ends.
class STROKE_APPROXIMATOR {
 public:
  __POINT<int32_t, int32_t> startTangent;
  __POINT<int32_t, int32_t> endTangent;
  __POINT<int32_t, int32_t> freeTangent;
  CONTOUR_ITERATOR* target;
  POINT_FITTER fitter;
  POINT_FITTER trial;
  CURVE current;
  CURVE candidate;
  int32_t curveCount = 0;
  double tolerance = 10.0;

  explicit STROKE_APPROXIMATOR(CONTOUR_ITERATOR* target) : target(target) {}
  void Start(const __POINT<int32_t, int32_t>& point, const __POINT<int32_t, int32_t>* startDir,
             const __POINT<int32_t, int32_t>* endDir);
  void AddPoint(const __POINT<int32_t, int32_t>& point, int32_t last);

 private:
  void Restart(const __POINT<int32_t, int32_t>& point);
};
