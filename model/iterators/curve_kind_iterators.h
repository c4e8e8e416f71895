// Converting outlines between cubic curves and quadratic points while they
// are walked, keeping a map from the old node numbers to the new ones so
// that selection, hints, links and TrueType instructions can follow.
//
// TO_CURVES_ITERATOR replaces every run of quadratic off-curve points by
// cubic curves (BSPLINE_TO_CURVE does the fitting). TO_SPLINES_ITERATOR
// replaces every cubic curve by quadratic points (TO_BSPLINE's fitting,
// through TO_SPLINES_HELPER). CURVE_TO_BSPLINE and TO_BSPLINE_MM write the
// quadratic points of cubics as nodes of a CONTOUR, the one for a single
// master's points, the other for every master's.
//
// The node map, made when a source outline is given, has (source node
// count + 2) entries: entry i is the output index of the i-th node reported
// during the walk, -1 for a node that vanished; after End two closing
// entries follow. GLYPH::RemapNodeReferences consumes it.
#pragma once

#include <cstdint>
#include <memory>

#include "model/fitting/bspline_to_curve.h"
#include "model/fitting/to_bspline.h"
#include "model/iterators/simple_iterator.h"

class TO_CURVES_ITERATOR : public CONTOUR_ITERATOR {
 public:
  CONTOUR_ITERATOR* target;            // receives the converted outline
  int32_t runOpen = 0;                 // a run of off-curve points is being collected
  std::unique_ptr<int32_t[]> nodeMap;  // null without a source
  __POINT<int32_t, int32_t> contourStart;
  int32_t mapCount = 0;   // entries of nodeMap filled
  int32_t runStart = 0;   // mapCount when the open run began
  CONTOUR runContour;     // one master: receives one converted run
  SIMPLE_ITERATOR runBuilder;  // writes into runContour
  BSPLINE_TO_CURVE converter;  // fits the run; its target is runBuilder

  // May throw the converter's 10001 when its buffer cannot be had.
  TO_CURVES_ITERATOR(CONTOUR_ITERATOR* next, const CONTOUR* source);

  void Begin() override;
  void MoveTo(const __POINT<int32_t, int32_t>* point, uint16_t mark) override;
  void Spline(const SHORTSPLINE* spline, int32_t endsAtNode) override;
  void Curve(const CURVE* curve) override;
  void Segment(const VECTOR* vector) override;
  void LineTo(const __POINT<int32_t, int32_t>* point) override;
  void ClosePath() override;
  void End() override;

  // Opens a run: runContour emptied, runBuilder pointed at it.
  void StartRun();
  // Ends the open run at the on-curve point and passes its curves on.
  void FlushRun(const __POINT<int32_t, int32_t>& end);

 private:
  int32_t mapCapacity_ = 0;
  void MapEntry();
  void SetEntry(int32_t i, int32_t value);
};

class TO_SPLINES_ITERATOR : public CONTOUR_ITERATOR {
 public:
  CONTOUR_ITERATOR* target;
  std::unique_ptr<int32_t[]> nodeMap;  // null without a source
  int32_t mapCount = 0;
  int32_t outCount = 0;    // output nodes counted
  __POINT<int32_t, int32_t> contourStart;
  int32_t startIndex = 0;  // output index of the current contour's move node
  __POINT<int32_t, int32_t> lastPoint;  // end of the last segment passed on
  uint16_t lastType = nMOVE;  // nMOVE, nLINE, or nOFF after an implied end
  uint16_t mark = 0;          // the current contour's mark

  TO_SPLINES_ITERATOR(CONTOUR_ITERATOR* next, const CONTOUR* source);

  void Begin() override;
  void MoveTo(const __POINT<int32_t, int32_t>* point, uint16_t mark) override;
  void Spline(const SHORTSPLINE* spline, int32_t endsAtNode) override;
  void Curve(const CURVE* curve) override;
  void Segment(const VECTOR* vector) override;
  void LineTo(const __POINT<int32_t, int32_t>* point) override;
  void ClosePath() override;
  void End() override;

 private:
  int32_t mapCapacity_ = 0;
  void Append(int32_t value);
  void CountOutput();
};

// Reports the quadratic points of one cubic to an iterator: a run opens at
// its first off-curve point and is passed on segment by segment (doubled
// coordinates); `count` counts the output nodes made for the cubic.
class TO_SPLINES_HELPER : public TO_BSPLINE {
 public:
  CONTOUR_ITERATOR* target;
  int32_t skipFirst = 1;
  int32_t runOpen = 0;
  SHORTSPLINE spline;
  __POINT<int32_t, int32_t> previousPoint;  // the last on-curve point
  int32_t count = 0;

  explicit TO_SPLINES_HELPER(CONTOUR_ITERATOR* next) : target(next) {}

  // An on-curve point equal to the previous one is not passed on (a
  // builder would drop it, and it must not be counted).
  void AddPoint(const __POINT<int32_t, int32_t>& point, int32_t onCurve) override;
  void BeginCurve(const CURVE& curve);
};

// Appends each reported point as a node (nLINE on-curve, nOFF off-curve),
// the same point in every master.
class CURVE_TO_BSPLINE : public TO_BSPLINE {
 public:
  CONTOUR* target;
  explicit CURVE_TO_BSPLINE(CONTOUR* contour) : target(contour) {}
  void AddPoint(const __POINT<int32_t, int32_t>& point, int32_t onCurve) override;
};

// Appends each reported set of per-master points as one node.
class TO_BSPLINE_MM : public TO_BSPLINE {
 public:
  CONTOUR* target;
  explicit TO_BSPLINE_MM(CONTOUR* contour) : target(contour) {}
  void AddPoint(const __POINT<int32_t, int32_t>&, int32_t) override {}
  void AddPoints(const __POINT<int32_t, int32_t>* points, int32_t onCurve,
                 int32_t masterCount) override;
};
