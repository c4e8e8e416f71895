// Warps: iterators that sample every line and cubic of an outline densely,
// move the samples through a mapping of the plane and fit new cubics
// through the moved samples for their target (usually a SIMPLE_ITERATOR).
// Quadratic segments are not sampled: drivers put a TO_CURVES_ITERATOR in
// front. The whole output goes to the target at End.
#pragma once

#include <cstdint>
#include <vector>

#include "model/fitting/point_fitter.h"
#include "model/geometry/rect.h"
#include "model/iterators/contour_iterator.h"

class WARP_BASE : public CONTOUR_ITERATOR {
 public:
  CONTOUR_ITERATOR* target;
  std::vector<__POINT<double, double>> mapped;
  std::vector<__POINT<int32_t, int32_t>> samples;
  std::vector<int32_t> segmentStarts;
  std::vector<int32_t> contourStarts;
  std::vector<uint16_t> contourMarks;
  __POINT<int32_t, int32_t> current;
  __POINT<int32_t, int32_t> contourStart;
  uint16_t mark = 0;

  explicit WARP_BASE(CONTOUR_ITERATOR* target) : target(target) {}

  void Begin() override;
  void MoveTo(const __POINT<int32_t, int32_t>* point, uint16_t mark) override;
  void Spline(const SHORTSPLINE*, int32_t) override {}
  void Curve(const CURVE* curve) override;
  void Segment(const VECTOR* vector) override;
  void LineTo(const __POINT<int32_t, int32_t>* point) override;
  void ClosePath() override;
  // Maps every sample and writes the warped outline to the target. A
  // contour of a move node alone gives nothing, and the contours after it
  // keep their own starts and marks.
  void End() override;

  // The warped position of a point; unchanged here.
  virtual __POINT<double, double> Map(const __POINT<int32_t, int32_t>& p) { return {double(p.x), double(p.y)}; }

 private:
  POINT_FITTER fitter_;
  void AddSamples(const std::vector<__POINT<int32_t, int32_t>>& s);
  void EmitRange(int32_t i0, int32_t i1);
};

// Shifts points sideways along a sine wave: x + amplitude sin(y pi / 10).
class WARP_WAVE : public WARP_BASE {
 public:
  int32_t amplitude;
  WARP_WAVE(CONTOUR_ITERATOR* target, int32_t amplitude) : WARP_BASE(target), amplitude(amplitude) {}
  __POINT<double, double> Map(const __POINT<int32_t, int32_t>& p) override;
};

// Maps the inside of a rectangle through an envelope of eight cubics, two
// per side (curves 0-1 along the top y1 from x0 to x1, 2-3 down the right
// side, 4-5 along the bottom back to x0, 6-7 up the left side). Points
// outside the rectangle, and every point when the rectangle has no width
// or no height, stay where they are.
class WARP_ENVELOPE : public WARP_BASE {
 public:
  const CURVE* envelope;  // 8 curves, the caller's
  LONGRECT bounds;        // x0 = left, y0 = top (the smaller y), x1, y1

  WARP_ENVELOPE(CONTOUR_ITERATOR* target, const LONGRECT* bounds, const CURVE* envelope);
  __POINT<double, double> Map(const __POINT<int32_t, int32_t>& p) override;

  // The 24 control points of the undistorted envelope.
  static void DefaultPoints(int32_t x0, int32_t y0, int32_t x1, int32_t y1, __POINT<int32_t, int32_t>* points);
  // Curve k runs through points 3k .. 3k + 3 (point 24 being point 0).
  static void PointsToCurves(CURVE* curves, const __POINT<int32_t, int32_t>* points);
};
