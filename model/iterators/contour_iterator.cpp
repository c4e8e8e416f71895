/*
 * Each flag-taking operation drops its flags word and calls its plain form, so a subclass
 * overrides only the forms whose flags mean something to it.
 */
#include "model/iterators/contour_iterator.h"

void CONTOUR_ITERATOR::SplineWithFlags(const SHORTSPLINE* spline, int32_t endsAtNode, uint32_t) {
  Spline(spline, endsAtNode);
}

void CONTOUR_ITERATOR::CurveWithFlags(const CURVE* curve, uint32_t) { Curve(curve); }

void CONTOUR_ITERATOR::SegmentWithFlags(const VECTOR* vector, uint32_t) { Segment(vector); }

void CONTOUR_ITERATOR::LineToWithFlags(const __POINT<int32_t, int32_t>* point, uint32_t) {
  LineTo(point);
}
