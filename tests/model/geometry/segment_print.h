// Readable failure messages for the geometry value types.
#pragma once

#include <ostream>

#include "model/geometry/curve.h"
#include "model/geometry/spline.h"

// googletest calls these PrintTo overloads to show these types in failure messages, for example a
// point as (3, -7).
inline void PrintTo(const __POINT<int32_t, int32_t>& p, std::ostream* os) {
  *os << "(" << p.x << ", " << p.y << ")";
}
inline void PrintTo(const __POINT<double, double>& p, std::ostream* os) {
  *os << "(" << p.x << ", " << p.y << ")";
}
inline void PrintTo(const LONGRECT& r, std::ostream* os) {
  *os << "[" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << "]";
}
// Points are written back to back with no separator, so a vector reads (0, 0)(5, -3).
inline void PrintTo(const VECTOR& v, std::ostream* os) {
  PrintTo(v.p0, os);
  PrintTo(v.p1, os);
}
// The control points come out in order, p0 to p3.
inline void PrintTo(const CURVE& c, std::ostream* os) {
  PrintTo(c.p0, os);
  PrintTo(c.p1, os);
  PrintTo(c.p2, os);
  PrintTo(c.p3, os);
}
inline void PrintTo(const SHORTSPLINE& s, std::ostream* os) {
  PrintTo(s.p0, os);
  PrintTo(s.p1, os);
  PrintTo(s.p2, os);
}
