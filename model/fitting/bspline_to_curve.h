// BSPLINE_TO_CURVE: turns a quadratic outline (on-curve and off-curve
// points, two consecutive off-curve points implying an on-curve point
// midway) into cubic curves and straight lines for a target iterator.
//
// Each run of off-curve points between two on-curve points is replaced by
// as few cubics as keep every quadratic piece within the squared tolerance
// 3.0 (about 1.73 units): the exact cubic for one piece, a fitted cubic for
// two, a closed-form least-squares cubic for three or more, then a refined
// fit, and failing all of them the run split in two halves, each treated
// again.
//
// The run is buffered in a heap block of points grown 256 at a time. A
// block that cannot grow throws the integer 10001; a run longer than
// 0x1FFFFFFF points throws 10004. The converter need not be usable after
// a throw; its owner gives up the conversion.
#pragma once

#include <cstddef>
#include <cstdint>

#include "model/geometry/curve.h"
#include "model/geometry/point.h"
#include "model/iterators/contour_iterator.h"

class BSPLINE_TO_CURVE {
 public:
  __POINT<int32_t, int32_t> startPoint;       // first point of the current contour
  CONTOUR_ITERATOR* target = nullptr;         // receives the output; not owned
  __POINT<int32_t, int32_t>* points = nullptr;  // the run: start, off-curve points, end
  int32_t capacity = 0;                       // points the buffer holds
  int32_t count = 0;                          // points of the run (1 after an on-curve point)

  // The tolerance of a quadratic piece against its part of the cubic,
  // squared font units.
  static constexpr double kTolerance = 3.0;

  // Reallocates the point buffer; std::realloc unless a test replaces it.
  static void* (*reallocate)(void* block, size_t bytes);

  BSPLINE_TO_CURVE();
  ~BSPLINE_TO_CURVE();
  BSPLINE_TO_CURVE(const BSPLINE_TO_CURVE&) = delete;
  BSPLINE_TO_CURVE& operator=(const BSPLINE_TO_CURVE&) = delete;

  // Opens a contour and a run at the point: the target's MoveTo.
  void Start(const __POINT<int32_t, int32_t>& point, uint16_t mark);
  // An off-curve point (onCurve 0) joins the run; an on-curve point ends it
  // (its line or cubics go to the target) and starts the next.
  void AddPoint(const __POINT<int32_t, int32_t>& point, int32_t onCurve);
  // Ends a pending run at the contour's start and reports ClosePath.
  void Close();
  // Room for 256 more points.
  void Grow();

  // 1 when the quadratic (a, c, b) lies within the tolerance of the curve
  // between t0 and t1.
  int32_t CheckPiece(const CURVE& curve, double t0, double t1, const __POINT<double, double>& a,
                     const __POINT<int32_t, int32_t>& c, const __POINT<double, double>& b) const;
  // 1 when every piece of the current run passes CheckPiece, piece i
  // against the parameters (i - 1)/m .. i/m.
  int32_t CheckChain(const CURVE& curve) const;
  // Two pieces: one cubic reported (1) or nothing (0).
  int32_t FitTwo();
  // Three pieces or more: one cubic reported (1) or nothing (0).
  int32_t FitLeastSquares();
  // The run as one refined cubic, or as the output of its two halves.
  void FitFallback();
};
