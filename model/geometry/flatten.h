// Flattening of cubic segments into short runs of integer points, the form
// in which outlines are painted, hit-tested and cut by lines.
//
// The output keeps only the points where the polyline turns, never repeats
// a point, never holds the start point (a caller that needs it prepends it
// with step 0) and always ends exactly on the end point. At most
// kMaxFlattenSteps entries are written; callers that prepend the start point
// size their arrays for kMaxFlattenSteps + 1.
#pragma once

#include <cstdint>
#include <functional>

#include "model/geometry/point.h"

inline constexpr int32_t kMaxFlattenSteps = 40;

// One flattened point with the index (1..n) of the step at which it was
// first reached; step / (the last entry's step) is its curve parameter.
struct FLATTEN_SAMPLE {
  int32_t x;
  int32_t y;
  int32_t step;
};

// Receives the parameters (t0, t1) of one piece of a cut segment; the
// pieces arrive in increasing order and together cover 0..1. The result is
// not looked at.
using CURVE_PIECE_CALLBACK = std::function<int(double, double)>;

// Flattens the cubic s, s + h0, e + h1, e, whose handles are offsets in
// doubles, into at most min(n, 40) points; answers the number written.
int32_t FlattenCubic(__POINT<int32_t, int32_t>* points, const __POINT<int32_t, int32_t>& s,
                     const __POINT<double, double>& h0, const __POINT<double, double>& h1,
                     const __POINT<int32_t, int32_t>& e, int32_t n);
