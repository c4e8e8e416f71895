// CURVE::Join and CURVE::JoinVector, declared with the curve, live with the
// fitter they are built on.
#include "model/fitting/curve_fitter.h"
#include "model/geometry/curve.h"

using IPoint = __POINT<int32_t, int32_t>;

void CURVE::Join(const CURVE& other, int32_t useStart, int32_t useEnd) {
  CURVE_FITTER fitter(*this);
  fitter.AddCurve(*this);
  fitter.AddCurve(other);
  *this = fitter.GetCurve(useStart ? StartDirection() : IPoint(),
                          useEnd ? other.EndDirection() : IPoint());
}

void CURVE::JoinVector(const VECTOR& other, int32_t useStart, int32_t useEnd) {
  CURVE_FITTER fitter(*this);
  fitter.AddCurve(*this);
  fitter.AddVector(other);
  *this = fitter.GetCurve(useStart ? StartDirection() : IPoint(),
                          useEnd ? other.ReverseDelta() : IPoint());
}
