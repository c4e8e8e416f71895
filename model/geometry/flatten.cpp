// Flattening by forward differencing, keeping only the points where the
// rounded polyline really turns.
//
// The integer variants step a fixed-point position: accumulator / n^3 is the
// offset from p0, biased so that an unsigned division floors it, and the half
// unit n^3 / 2 makes it round to nearest with halves upward. The accumulators
// are 64-bit with a bias of 2^22, so the walk is exact for every curve inside
// the range of screen work (0x1fffff); with 32-bit accumulators and a bias of
// 0x8000 it went wrong beyond about 32767 units from p0. Inside that distance
// both give the same points and the same turning decisions.
#include <cmath>
#include <cstdint>

#include "model/geometry/curve.h"
#include "model/geometry/rounding.h"

using geom::DPoint;
using geom::IPoint;

namespace {

constexpr int64_t kBias = int64_t(1) << 22;  // beyond any offset inside the range

// The step count for squared control-polygon legs L and a request n: short
// curves take about 0.75 sqrt(L) steps, the request (at most 40) is the
// ceiling. A request below 1 counts as 1.
int32_t StepCount(double legs, int32_t n) {
  // Capping the request first gives the same count, since 0.75 sqrt(L)
  // reaches 40 exactly where L passes 16 * 40^2 / 9.
  if (n > kMaxFlattenSteps) n = kMaxFlattenSteps;
  if (n < 1) n = 1;
  if (legs <= double((16 * n * n) / 9)) n = legs < 12 ? 2 : RoundToInt(0.75 * std::sqrt(legs));
  return n > kMaxFlattenSteps ? kMaxFlattenSteps : n;
}

int64_t Sign(double v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }

// The walk in two passes: the first writes every step's rounded point and
// unrounded position into a track, entry k for step k and entry 0 for the
// start; the second keeps the points where that polyline turns. The
// unrounded position is the double one, or the accumulators as doubles:
// they stay below 2^40 and so convert exactly, and their differences are
// the same whether taken before the conversion or after.
struct Track {
  int32_t x[kMaxFlattenSteps + 1];
  int32_t y[kMaxFlattenSteps + 1];
  double ax[kMaxFlattenSteps + 1];
  double ay[kMaxFlattenSteps + 1];
};

// The turning points of a track of n steps, as steps into kept. Steps that
// round onto the point before them are passed over; of the rest, Q is the
// last point kept and C the one before M. C is kept where the rounded turn
// Q-C-M has a sign the unrounded one does not contradict, or where the
// polyline doubles back; Q only when it is off the line from the start to
// the point after it. The last point is always kept. Returns the count.
int32_t TurningSteps(const Track& t, int32_t n, int32_t* kept) {
  const int64_t x0 = t.x[0], y0 = t.y[0];
  int32_t c = 1;
  while (c <= n && t.x[c] == x0 && t.y[c] == y0) c++;
  if (c > n) return 0;
  int32_t count = 0;
  int32_t q = 0;
  // C - Q, carried from step to step.
  int64_t ex = t.x[c] - x0, ey = t.y[c] - y0;
  for (int32_t m = c + 1; m <= n; m++) {
    const int64_t nx = int64_t(t.x[m]) - t.x[c], ny = int64_t(t.y[m]) - t.y[c];
    if (nx == 0 && ny == 0) continue;
    const int64_t turn = nx * ey - ny * ex;
    // The unrounded turn is needed only where the rounded one is not zero.
    auto exact = [&] {
      return Sign((t.ax[m] - t.ax[c]) * (t.ay[c] - t.ay[q]) - (t.ay[m] - t.ay[c]) * (t.ax[c] - t.ax[q]));
    };
    if ((turn < 0 && exact() <= 0) || (turn > 0 && exact() >= 0) || nx * ex + ny * ey < 0) {
      if (q != 0 && (t.x[q] - x0) * ey - (t.y[q] - y0) * ex != 0) kept[count++] = q;
      q = c;
      ex = nx;
      ey = ny;
    } else {
      ex += nx;
      ey += ny;
    }
    c = m;
  }
  const int64_t qx = t.x[q] - x0, qy = t.y[q] - y0;
  if (q != 0 && (qx * ey - qy * ex != 0 || qx * ex + qy * ey < 0)) kept[count++] = q;
  kept[count++] = c;
  return count;
}

// The turning points written by `emit(i, p, step)`; answers their count.
template <class Emit>
int32_t Walk(const Track& t, int32_t n, Emit&& emit) {
  int32_t kept[kMaxFlattenSteps];
  const int32_t count = TurningSteps(t, n, kept);
  for (int32_t i = 0; i < count; i++) emit(i, IPoint(t.x[kept[i]], t.y[kept[i]]), kept[i]);
  return count;
}

// The fixed-point differences of one axis.
struct FixedAxis {
  int64_t acc, first, second, third;
  FixedAxis(int64_t d1, int64_t d2, int64_t d3, int64_t n, int64_t m) {
    int64_t a = d3 - 2 * d2 + d1;
    acc = m * kBias + m / 2;
    first = 3 * n * n * d1 + 3 * n * (d2 - d1) + a;
    second = 6 * n * (d2 - d1) + 6 * a;
    third = 6 * a;
  }
  void Advance() {
    acc += first;
    first += second;
    second += third;
  }
};

// floor(a / m), m = n^3, for the accumulators by one wide multiply: with
// M = ceil(2^64 / m), floor(a M / 2^64) = floor(a / m) whenever a m < 2^64.
// A curve in range keeps its accumulators positive and below m (2^23 + 1)
// (every point of it lies within 2^22 of p0), so a m stays below 2^56. The
// table holds M for each step count from 2 up; one step needs no division.
struct Reciprocals {
  uint64_t of[kMaxFlattenSteps + 1] = {};
  constexpr Reciprocals() {
    for (uint64_t n = 2; n <= kMaxFlattenSteps; n++) of[n] = UINT64_MAX / (n * n * n) + 1;
  }
};
constexpr Reciprocals kReciprocals;

int64_t Quotient(int64_t a, uint64_t reciprocal) {
  __extension__ typedef unsigned __int128 Wide;
  return int64_t((Wide{uint64_t(a)} * reciprocal) >> 64);
}

// abs(v) > 0x1fffff, as IsOutOfRange.
bool OutOfRange(int32_t v) { return uint32_t(v) + 0x1fffffu > 0x3ffffeu; }
bool OutOfRange(const IPoint& p) { return OutOfRange(p.x) || OutOfRange(p.y); }

template <class Emit>
int32_t FlattenFixed(const CURVE& c, int32_t n, Emit&& emit) {
  if (OutOfRange(c.p0) || OutOfRange(c.p1) || OutOfRange(c.p2) || OutOfRange(c.p3)) {
    emit(0, c.p3, 1);
    return !(c.p3 == c.p0);
  }
  const int64_t d1x = int64_t(c.p1.x) - c.p0.x, d1y = int64_t(c.p1.y) - c.p0.y;
  const int64_t d2x = int64_t(c.p2.x) - c.p1.x, d2y = int64_t(c.p2.y) - c.p1.y;
  const int64_t d3x = int64_t(c.p3.x) - c.p2.x, d3y = int64_t(c.p3.y) - c.p2.y;
  const int64_t l = d1x * d1x + d1y * d1y + d2x * d2x + d2y * d2y + d3x * d3x + d3y * d3y;
  if (l < 2) {
    emit(0, c.p3, 1);
    return !(c.p3 == c.p0);
  }
  n = StepCount(double(l), n);
  if (n == 1) {
    // The one step lands exactly on p3.
    if (c.p3 == c.p0) return 0;
    emit(0, c.p3, 1);
    return 1;
  }
  const int64_t m = int64_t(n) * n * n;
  FixedAxis x(d1x, d2x, d3x, n, m);
  FixedAxis y(d1y, d2y, d3y, n, m);
  const uint64_t reciprocal = kReciprocals.of[n];
  // The accumulators stay positive: every offset is above -kBias.
  const int64_t baseX = int64_t(c.p0.x) - kBias, baseY = int64_t(c.p0.y) - kBias;
  Track t;
  t.x[0] = c.p0.x;
  t.y[0] = c.p0.y;
  t.ax[0] = double(x.acc);
  t.ay[0] = double(y.acc);
  for (int32_t k = 1; k <= n; k++) {
    x.Advance();
    y.Advance();
    t.x[k] = int32_t(Quotient(x.acc, reciprocal) + baseX);
    t.y[k] = int32_t(Quotient(y.acc, reciprocal) + baseY);
    t.ax[k] = double(x.acc);
    t.ay[k] = double(y.acc);
  }
  return Walk(t, n, emit);
}

}  // namespace

int32_t CURVE::Flatten(IPoint* points, int32_t n) const {
  return FlattenFixed(*this, n, [points](int32_t i, const IPoint& p, int32_t) { points[i] = p; });
}

double CURVE::ControlPolygonLength() const { return p0.Distance(p1) + p1.Distance(p2) + p2.Distance(p3); }

int32_t FlattenQuadratic(IPoint* points, const IPoint& start, const IPoint& control, const IPoint& end, int32_t n) {
  auto third = [](int64_t a, int64_t c) { return int32_t((a + 2 * c) / 3); };
  CURVE c(start, IPoint(third(start.x, control.x), third(start.y, control.y)),
          IPoint(third(end.x, control.x), third(end.y, control.y)), end);
  return c.Flatten(points, n);
}

int32_t CURVE::FlattenSamples(FLATTEN_SAMPLE* samples, int32_t n) const {
  return FlattenFixed(*this, n, [samples](int32_t i, const IPoint& p, int32_t step) {
    samples[i] = FLATTEN_SAMPLE{p.x, p.y, step};
  });
}

int32_t FlattenCubic(IPoint* points, const IPoint& s, const DPoint& h0, const DPoint& h1,
                     const IPoint& e, int32_t n) {
  auto emit = [points](int32_t i, const IPoint& p, int32_t) { points[i] = p; };
  // Handles too long to round into 32 bits are out of range anyway.
  auto handleOutOfRange = [](const IPoint& base, const DPoint& h) {
    if (!(std::fabs(h.x) <= 0x40000000) || !(std::fabs(h.y) <= 0x40000000)) return true;
    return (base + RoundToPoint(h)).IsOutOfRange() != 0;
  };
  if (s.IsOutOfRange() || e.IsOutOfRange() || handleOutOfRange(s, h0) ||
      handleOutOfRange(e, h1)) {
    emit(0, e, 1);
    return !(e == s);
  }
  DPoint d1 = h0;
  DPoint d2 = DPoint(double(e.x) - s.x, double(e.y) - s.y) + h1 - h0;
  DPoint d3 = DPoint(0, 0) - h1;
  double l = d1.x * d1.x + d1.y * d1.y + d2.x * d2.x + d2.y * d2.y + d3.x * d3.x + d3.y * d3.y;
  if (l < 2) {
    emit(0, e, 1);
    return !(e == s);
  }
  n = StepCount(l, n);
  double n1 = n, n2 = n1 * n1, n3 = n2 * n1;
  DPoint a = d3 - d2 * 2 + d1;
  DPoint pos(s.x, s.y);
  DPoint first = d1 * 3 / n1 + (d2 - d1) * 3 / n2 + a / n3;
  DPoint second = (d2 - d1) * 6 / n2 + a * 6 / n3;
  DPoint third = a * 6 / n3;
  Track t;
  t.x[0] = s.x;
  t.y[0] = s.y;
  t.ax[0] = pos.x;
  t.ay[0] = pos.y;
  for (int32_t k = 1; k <= n; k++) {
    pos = pos + first;
    first = first + second;
    second = second + third;
    const IPoint p = RoundToPoint(pos);
    t.x[k] = p.x;
    t.y[k] = p.y;
    t.ax[k] = pos.x;
    t.ay[k] = pos.y;
  }
  return Walk(t, n, emit);
}
