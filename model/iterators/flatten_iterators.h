// Iterators that turn an outline into straight pieces and measure it along
// horizontal lines.
//
// RENDER_ITERATOR collects the flattened outline of one master as one list
// of points (contours follow each other, no closing point is repeated).
// RENDER_CONTOUR_ITERATOR passes the outline on to another iterator with its
// curves replaced by straight segments. BAR_ITERATOR finds the leftmost and
// rightmost crossings of the straight segments it receives with the line
// y = level; LIMIT_ITERATOR does the same for the band lower..upper. The bars
// keep their results across walks, so several walks give one extent.
//
// Flattening is coarse, for display and measuring: at most `steps` (10)
// steps for RENDER_ITERATOR's cubic curves, 20 for those passed on, 10 for
// quadratic segments; the end of each curve is taken exactly.
#pragma once

#include <cstdint>

#include "model/containers/exarray.h"
#include "model/iterators/contour_iterator.h"

class RENDER_ITERATOR : public CONTOUR_ITERATOR {
 public:
  EXARRAY<__POINT<int32_t, int32_t>>* output;  // receives the points; the caller's
  int32_t steps = 10;  // most steps for a cubic curve
  int32_t scale = 1;   // both coordinates of every point appended are multiplied by it

  explicit RENDER_ITERATOR(EXARRAY<__POINT<int32_t, int32_t>>* output) : output(output) {}

  void Begin() override {}
  void MoveTo(const __POINT<int32_t, int32_t>* point, uint16_t mark) override;
  void Spline(const SHORTSPLINE* spline, int32_t endsAtNode) override;
  void Curve(const CURVE* curve) override;
  void Segment(const VECTOR* vector) override;
  void LineTo(const __POINT<int32_t, int32_t>* point) override;
  void ClosePath() override {}
  void End() override {}

 private:
  void Append(const __POINT<int32_t, int32_t>& point);
};

class RENDER_CONTOUR_ITERATOR : public CONTOUR_ITERATOR {
 public:
  CONTOUR_ITERATOR* target = nullptr;  // receives the flattened outline; set by the owner

  RENDER_CONTOUR_ITERATOR() = default;

  void Begin() override;
  void MoveTo(const __POINT<int32_t, int32_t>* point, uint16_t mark) override;
  void Spline(const SHORTSPLINE* spline, int32_t endsAtNode) override;
  void Curve(const CURVE* curve) override;
  void Segment(const VECTOR* vector) override;
  void LineTo(const __POINT<int32_t, int32_t>* point) override;
  void ClosePath() override;
  void End() override;
};

class BAR_ITERATOR : public CONTOUR_ITERATOR {
 public:
  int32_t minX = 1000000;   // smallest crossing found; 1000000 while none
  int32_t maxX = -1000000;  // largest crossing found; -1000000 while none
  int32_t level;            // y of the line
  VECTOR segment;           // the straight segment under test
  __POINT<int32_t, int32_t> contourStart;  // first point of the current contour

  explicit BAR_ITERATOR(int32_t level) : level(level) {}

  void Begin() override {}
  void MoveTo(const __POINT<int32_t, int32_t>* point, uint16_t mark) override;
  // A bar sees curves only through a RENDER_CONTOUR_ITERATOR in front of it.
  void Spline(const SHORTSPLINE*, int32_t) override {}
  void Curve(const CURVE*) override {}
  void Segment(const VECTOR* vector) override;
  void LineTo(const __POINT<int32_t, int32_t>* point) override;
  // Tests the closing segment back to the contour's start. A walk ends
  // with ClosePath even when it reported no contour: then nothing is tested.
  void ClosePath() override;
  void End() override {}

  // Folds `segment` into minX and maxX.
  virtual void Test();

 protected:
  void Fold(int32_t x);

 private:
  bool inContour_ = false;  // a MoveTo came since the last ClosePath
};

class LIMIT_ITERATOR : public BAR_ITERATOR {
 public:
  int32_t upper;  // the band runs from lower to upper in y
  int32_t lower;

  LIMIT_ITERATOR(int32_t upper, int32_t lower) : BAR_ITERATOR(upper), upper(upper), lower(lower) {}

  // Segments inside the band count whole; those crossing it count where
  // they cross its two lines.
  void Test() override;
};
