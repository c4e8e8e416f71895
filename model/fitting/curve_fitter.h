// CURVE_FITTER: the least-squares fit of one cubic segment to a path given
// piece by piece (points reached by straight lines, VECTORs, CURVEs).
//
// The fitter keeps no copy of the path, only five weighted integrals of it,
// the moments M0..M4: Mi = (i + 2)(i + 3) times the integral over the path
// of s^(i + 1) P(s) ds, s being the path position (0 at the start). From
// them it solves in closed form for the cubic that starts at the path's
// first point, ends at its last and lies closest to the path in between, in
// the sense of the integral over u of u (1 - u) |C(u) - P(uL)|^2 (L the path
// length), optionally with prescribed tangent directions at either end.
// A prescribed tangent fixes only a direction: the handle's length, and its
// sign, come out of the fit. A tangent (0, 0) leaves that end free.
//
// All arithmetic is in doubles; only GetCurve rounds, by the model's
// rounding rule, the end points and the handles each on their own.
#pragma once

#include <cstdint>

#include "model/geometry/curve.h"
#include "model/geometry/point.h"
#include "model/geometry/segment.h"

class CURVE_FITTER {
 public:
  int32_t fitted;                        // 1 once a fit has been computed
  double length;                         // path position of the current end
  __POINT<double, double> start;         // first point of the path
  __POINT<double, double> startHandle;   // last fit: first control point - start
  __POINT<double, double> endHandle;     // last fit: second control point - end
  __POINT<double, double> end;           // current end point of the path
  __POINT<double, double> moments[5];    // M0..M4

  // Everything zero; Begin must follow before pieces are added.
  CURVE_FITTER();
  // Zero, then Begin at the curve's p0.
  explicit CURVE_FITTER(const CURVE& curve);

  // Starts a path at p: start = end = p, length and moments zero. The
  // handles and `fitted` keep their values.
  void Begin(const __POINT<double, double>& p);

  // Pieces at their own length: a straight piece from `end` to p, a vector
  // (which starts at its own p0, not at `end`), a cubic (likewise from its
  // p0; its length by Simpson's rule over 20 intervals).
  void LineTo(const __POINT<double, double>& p);
  void AddVector(const VECTOR& v);
  void AddCurve(const CURVE& c);

  // The same pieces ending at path position s1, which need not exceed the
  // current `length` (a piece over a reversed interval counts with its
  // sign). The curve's parameter runs linearly from 0 at `length` to 1 at
  // s1. Afterwards `length` is s1.
  void LineToAt(double s1, const __POINT<double, double>& p);
  void VectorAt(double s1, const VECTOR& v);
  void CurveAt(double s1, const CURVE& c);

  // Handles (0, 0) and `fitted` = 1, then, for a path of non-zero length,
  // Solve with the given tangent directions.
  void Fit(const __POINT<int32_t, int32_t>& t1, const __POINT<int32_t, int32_t>& t2);
  // Computes the handles; `normalised` receives Ni = Mi / L^(i + 2).
  void Solve(const __POINT<int32_t, int32_t>& t1, const __POINT<int32_t, int32_t>& t2,
             __POINT<double, double>* normalised);
  // Fit, then the curve with rounded end points and, added to them, the
  // rounded handles.
  CURVE GetCurve(const __POINT<int32_t, int32_t>& t1, const __POINT<int32_t, int32_t>& t2);

 protected:
  // Adds the straight piece from a (at position `length`) to b (at s1) and
  // stores what it added to each moment in `added` when not null; then
  // `length` = s1 and `end` = b.
  void AddLine(double s1, const __POINT<double, double>& a, const __POINT<double, double>& b,
               __POINT<double, double>* added);
  // The rounded curve of the current handles.
  CURVE RoundedCurve() const;
};
