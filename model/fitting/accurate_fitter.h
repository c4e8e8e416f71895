// ACCURATE_FITTER: a CURVE_FITTER that also records the pieces it is given
// and, after the plain fit, refits them by re-parameterisation.
//
// The plain fit pairs each path point with the curve parameter of its share
// of the arc length, which is poor where the fitted cubic's speed is far
// from uniform. The refit moves the end of every piece to the parameter of
// the nearest point on the current curve and fits again, until the control
// points stop changing or the iteration limit is reached.
//
// The pieces are recorded as ACCURATE_ITEMs in a BLOCK_POOL from Begin until
// the first GetAccurateCurve, which frees them all at once; a further refit
// needs a new Begin. When the pool cannot allocate, recording stops and only
// the plain fit remains (the moments are kept either way).
#pragma once

#include <cstdint>

#include "model/containers/block_pool.h"
#include "model/fitting/curve_fitter.h"
#include "model/geometry/curve.h"
#include "model/geometry/flatten.h"
#include "model/geometry/point.h"
#include "model/geometry/segment.h"

// One recorded piece. Items live in the pool and are never destroyed one by
// one, so there is no virtual destructor.
struct ACCURATE_ITEM {
  ACCURATE_ITEM* next = nullptr;  // the following item, or null
  double param = 0.0;  // position of the piece's end: path position, later curve parameter

  // Adds the piece to the fitter, ending at `param`.
  virtual void Replay(CURVE_FITTER& fitter) const = 0;
  // The piece's end point.
  virtual __POINT<int32_t, int32_t> GetEnd() const = 0;

 protected:
  ~ACCURATE_ITEM() = default;
};

// The recorded piece types: a point reached by a straight line, a VECTOR and
// a CURVE, each following the item's own fields.
template <class PIECE>
struct __ACCURATE_ITEM;

template <>
struct __ACCURATE_ITEM<__POINT<double, double>> : ACCURATE_ITEM, __POINT<double, double> {
  explicit __ACCURATE_ITEM(const __POINT<double, double>& p) : __POINT<double, double>(p) {}
  void Replay(CURVE_FITTER& fitter) const override;
  // The coordinates truncated toward zero, not rounded.
  __POINT<int32_t, int32_t> GetEnd() const override;
};

template <>
struct __ACCURATE_ITEM<VECTOR> : ACCURATE_ITEM, VECTOR {
  explicit __ACCURATE_ITEM(const VECTOR& v) : VECTOR(v) {}
  void Replay(CURVE_FITTER& fitter) const override;
  __POINT<int32_t, int32_t> GetEnd() const override;
};

template <>
struct __ACCURATE_ITEM<CURVE> : ACCURATE_ITEM, CURVE {
  explicit __ACCURATE_ITEM(const CURVE& c) : CURVE(c) {}
  void Replay(CURVE_FITTER& fitter) const override;
  __POINT<int32_t, int32_t> GetEnd() const override;
};

// The current fitted curve as the nearest-parameter search sees it: its
// flattening and its power-basis coefficients, C(t) = p0 + c1 t + c2 t^2 +
// c3 t^3.
struct CURVE_SAMPLES {
  int32_t count = 0;                 // index of the last sample
  double steps = 0.0;                // step number of the last sample
  __POINT<double, double> c0;        // p0 minus the query point (set per query)
  __POINT<double, double> c1;
  __POINT<double, double> c2;
  __POINT<double, double> c3;
  FLATTEN_SAMPLE samples[kMaxFlattenSteps + 1] = {};  // samples[0] is p0 at step 0

  // The curve parameter of the point nearest to q: the nearest point of the
  // sample polyline, at equal distance the one nearer to `previous`, then
  // one Newton step.
  double NearestParameter(const __POINT<int32_t, int32_t>& q, double previous);
  // t improved by one Newton step toward the point nearest to q; t itself
  // when the step would leave 0..1 or move away from q.
  double RefineParameter(const __POINT<int32_t, int32_t>& q, double t);
};

class ACCURATE_FITTER : public CURVE_FITTER {
 public:
  BLOCK_POOL pool;                        // where the items live
  ACCURATE_ITEM* firstItem = nullptr;     // head of the item list
  ACCURATE_ITEM** nextLink = nullptr;     // receives the next item; null: not recording

  // Begins at the curve's p0.
  explicit ACCURATE_FITTER(const CURVE& curve);
  ~ACCURATE_FITTER() = default;  // the pool frees its blocks
  ACCURATE_FITTER(const ACCURATE_FITTER&) = delete;
  ACCURATE_FITTER& operator=(const ACCURATE_FITTER&) = delete;

  // Starts a path and frees the items of the last one; recording is on.
  void Begin(const __POINT<double, double>& p);
  // The fitter's pieces, each also recorded while recording is on.
  void LineTo(const __POINT<double, double>& p);
  void AddVector(const VECTOR& v);
  void AddCurve(const CURVE& c);

  // The plain fit, refitted up to n times when at least two pieces were
  // recorded and the path has length; always a curve. Frees the items.
  CURVE GetAccurateCurve(const __POINT<int32_t, int32_t>& t1,
                         const __POINT<int32_t, int32_t>& t2, int32_t n);

 private:
  template <class PIECE>
  void Record(const PIECE& piece);
  // Frees the items and stops recording.
  void DropItems();
};
