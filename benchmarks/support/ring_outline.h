// One contour of the benchmarks' random outlines in the outline text form:
// `m` nodes (m even) round an ellipse of random centre and radii, each node
// pulled in or out a little, lines and quadratic runs alternating.
#pragma once

#include <cmath>
#include <cstdint>
#include <ostream>

namespace bench {

// `uniform(lo, hi)` answers a random whole number from lo to hi.
template <typename Uniform>
void WriteRingContour(std::ostream& out, Uniform& uniform, int32_t m) {
  const double cx = uniform(300, 700), cy = uniform(250, 550), rx = uniform(120, 280), ry = uniform(120, 240);
  for (int32_t k = 0; k < m; k++) {
    const double a = 2 * M_PI * k / m, jitter = 0.85 + 0.3 * (uniform(0, 1000) / 1000.0);
    const int32_t x = int32_t(cx + rx * jitter * std::cos(a)), y = int32_t(cy + ry * jitter * std::sin(a));
    out << (k == 0 ? "M " : k % 2 ? "O " : "L ") << x << " " << y << "\n";
  }
}

}  // namespace bench
