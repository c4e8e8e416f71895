/*
 * Implements the flattening and measuring iterators. RENDER_ITERATOR appends flattened points,
 * scaled, to its output array. RENDER_CONTOUR_ITERATOR forwards every operation to its target and
 * replaces each curve by a chain of LineTo calls. BAR_ITERATOR keeps the previous point in
 * segment.p0, so that every LineTo, Segment and closing segment is tested in turn through the
 * virtual Test. LIMIT_ITERATOR replaces Test to measure a band instead of a line.
 */
#include "model/iterators/flatten_iterators.h"

#include <algorithm>

namespace {

using IPoint = __POINT<int32_t, int32_t>;

// Flattening always writes into this many points.
constexpr int32_t kFlattenBuffer = 40;

// Steps for curves passed on by RENDER_CONTOUR_ITERATOR and for quadratic
// segments.
constexpr int32_t kContourCurveSteps = 20;
// Quadratic segments use this fixed count in both render iterators; RENDER_ITERATOR's steps does
// not affect them.
constexpr int32_t kSplineSteps = 10;

// The end of a quadratic segment given in doubled coordinates.
IPoint HalvedEnd(const SHORTSPLINE& spline) { return {spline.p2.x / 2, spline.p2.y / 2}; }

// The product wraps at 32 bits rather than overflowing.
int32_t TimesWrapped(int32_t v, int32_t k) { return int32_t(uint32_t(int64_t(v) * k)); }

}  // namespace

// RENDER_ITERATOR

void RENDER_ITERATOR::Append(const IPoint& point) {
  if (output == nullptr) return;
  // Each coordinate is multiplied in 64 bits and truncated to its low 32 bits.
  const IPoint scaled(TimesWrapped(point.x, scale), TimesWrapped(point.y, scale));
  output->Append(&scaled, 1);
}

// A contour's start is one more point of the list.
void RENDER_ITERATOR::MoveTo(const IPoint* point, uint16_t) { LineTo(point); }

void RENDER_ITERATOR::LineTo(const IPoint* point) { Append(*point); }

void RENDER_ITERATOR::Segment(const VECTOR* vector) { Append(vector->p1); }

void RENDER_ITERATOR::Curve(const CURVE* curve) {
  IPoint points[kFlattenBuffer] = {};
  const int32_t n = curve->Flatten(points, steps);
  // All flattened points but the last are kept, and the exact end p3 takes the last one's place,
  // so a curve ends exactly where the next segment starts.
  for (int32_t i = 0; i + 1 < n; i++) Append(points[i]);
  Append(curve->p3);
}

void RENDER_ITERATOR::Spline(const SHORTSPLINE* spline, int32_t) {
  IPoint points[kFlattenBuffer] = {};
  // The segment is flattened from its doubled coordinates. Its end is halved toward zero, matching
  // the halving used elsewhere for doubled points.
  const int32_t n = spline->FlattenDoubled(points, kSplineSteps);
  for (int32_t i = 0; i + 1 < n; i++) Append(points[i]);
  Append(HalvedEnd(*spline));
}

// RENDER_CONTOUR_ITERATOR

void RENDER_CONTOUR_ITERATOR::Begin() {
  if (target) target->Begin();
}

void RENDER_CONTOUR_ITERATOR::MoveTo(const IPoint* point, uint16_t mark) {
  if (target) target->MoveTo(point, mark);
}

void RENDER_CONTOUR_ITERATOR::Segment(const VECTOR* vector) {
  if (target) target->Segment(vector);
}

void RENDER_CONTOUR_ITERATOR::LineTo(const IPoint* point) {
  if (target) target->LineTo(point);
}

void RENDER_CONTOUR_ITERATOR::ClosePath() {
  if (target) target->ClosePath();
}

void RENDER_CONTOUR_ITERATOR::End() {
  if (target) target->End();
}

void RENDER_CONTOUR_ITERATOR::Curve(const CURVE* curve) {
  if (!target) return;
  IPoint points[kFlattenBuffer] = {};
  const int32_t n = curve->Flatten(points, kContourCurveSteps);
  // Every piece of the curve reaches the target as a plain LineTo, so the target never sees Curve
  // or Spline.
  for (int32_t i = 0; i + 1 < n; i++) target->LineTo(&points[i]);
  target->LineTo(&curve->p3);
}

void RENDER_CONTOUR_ITERATOR::Spline(const SHORTSPLINE* spline, int32_t) {
  if (!target) return;
  IPoint points[kFlattenBuffer] = {};
  const int32_t n = spline->FlattenDoubled(points, kSplineSteps);
  for (int32_t i = 0; i + 1 < n; i++) target->LineTo(&points[i]);
  const IPoint end = HalvedEnd(*spline);
  target->LineTo(&end);
}

// BAR_ITERATOR

void BAR_ITERATOR::MoveTo(const IPoint* point, uint16_t) {
  // A contour's start is only remembered here; the first test happens on the next segment.
  segment.p0 = *point;
  contourStart = *point;
  inContour_ = true;
}

void BAR_ITERATOR::LineTo(const IPoint* point) {
  segment.p1 = *point;
  Test();
  // The tested segment's end becomes the start of the next one.
  segment.p0 = segment.p1;
}

void BAR_ITERATOR::Segment(const VECTOR* vector) {
  segment = *vector;
  Test();
  segment.p0 = segment.p1;
}

void BAR_ITERATOR::ClosePath() {
  // The guard means a second ClosePath, or one that follows no MoveTo, tests nothing.
  if (!inContour_) return;
  inContour_ = false;
  segment.p1 = contourStart;
  Test();
}

void BAR_ITERATOR::Fold(int32_t x) {
  minX = std::min(minX, x);
  maxX = std::max(maxX, x);
}

void BAR_ITERATOR::Test() {
  int32_t x;
  // Only a segment that crosses y = level gives an x to fold.
  if (segment.XAtY(level, x)) Fold(x);
}

// LIMIT_ITERATOR

void LIMIT_ITERATOR::Test() {
  const int32_t x0 = std::min(segment.p0.x, segment.p1.x);
  const int32_t x1 = std::max(segment.p0.x, segment.p1.x);
  const int32_t y0 = std::min(segment.p0.y, segment.p1.y);
  const int32_t y1 = std::max(segment.p0.y, segment.p1.y);
  // A segment lying wholly above or below the band adds nothing.
  if (y0 > upper || y1 < lower) return;
  // A segment inside the band contributes its whole x extent. Its crossings with the band's two
  // lines are still tested below.
  if (lower <= y0 && y1 <= upper) {
    minX = std::min(minX, x0);
    maxX = std::max(maxX, x1);
  }
  int32_t x;
  if (segment.XAtY(upper, x)) Fold(x);
  if (segment.XAtY(lower, x)) Fold(x);
}
