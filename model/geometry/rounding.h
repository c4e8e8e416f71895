// The one rounding rule of the outline model and the small scalar helpers.
//
// Every computed double that becomes an integer coordinate, a screen
// position or a blended value is rounded with ceil(v - 0.5): the nearest
// integer, exact halves toward negative infinity (2.5 gives 2, -2.5 gives -3,
// 0.5 gives 0, -0.5 gives -1). It is not floor(v + 0.5); results that land on
// halves (scaling by 0.5, midpoints of odd spans, blends of two masters)
// depend on the difference.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

#include "model/geometry/point.h"

// Converts an integral double to int32_t. Values beyond the 32-bit range
// saturate and NaN gives 0, where a plain conversion would be undefined.
inline int32_t TruncateToInt(double v) {
  if (!(v == v)) return 0;
  if (v >= 2147483647.0) return INT32_MAX;
  if (v <= -2147483648.0) return INT32_MIN;
  return int32_t(v);
}

// The rounding rule: ceil(v - 0.5), then truncated to an integer. Inside
// the 32-bit range the ceiling is the truncation, raised by one where that
// fell below the value; this is exact and keeps the library call off the
// per-pixel paths. NaN and values beyond the range take the general path.
inline int32_t RoundToInt(double v) {
  const double w = v - 0.5;
  if (w > -2147483648.0 && w < 2147483647.0) {
    const int32_t i = int32_t(w);
    return i + int32_t(double(i) < w);
  }
  return TruncateToInt(std::ceil(w));
}

// Rounds each coordinate by the rounding rule. Every operation of the model
// that rounds a computed point goes through here.
inline __POINT<int32_t, int32_t> RoundToPoint(const __POINT<double, double>& p) {
  return {RoundToInt(p.x), RoundToInt(p.y)};
}

// The x where the line through (x1, y1) and (x2, y2) meets height y, rounded;
// x1 itself when x1 = x2 (and, as no caller asks, for a horizontal line).
inline int32_t InterpolateX(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t y) {
  if (x1 == x2 || y1 == y2) return x1;
  double v = (double(int64_t(y) - y2) * x1 - double(int64_t(y) - y1) * x2) /
             double(int64_t(y1) - y2);
  return RoundToInt(v);
}

// (a + b / 2) / b, both divisions truncating toward zero; 0 when b is 0.
// The result wraps at 32 bits as on the 32-bit machine.
inline int32_t RoundedDivide(int32_t a, int32_t b) {
  if (b == 0) return 0;
  return int32_t((int64_t(a) + b / 2) / b);
}

// 1.0, -1.0 or 0.0 by the sign of v.
inline double Sign(double v) {
  if (v > 0) return 1.0;
  if (v < 0) return -1.0;
  return 0.0;
}

// Ascending order of two int32 values (usable with qsort): the first minus
// the second, saturated to 32 bits so that far-apart values keep their order.
inline int CompareInts(const void* a, const void* b) {
  int32_t first, second;
  std::memcpy(&first, a, sizeof first);
  std::memcpy(&second, b, sizeof second);
  int64_t d = int64_t(first) - second;
  if (d > INT32_MAX) return INT32_MAX;
  if (d < INT32_MIN) return INT32_MIN;
  return int(d);
}
