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

// A point of the walk with its step and its unrounded position (the
// accumulators, or the double position).
template <class Acc>
struct WalkPoint {
  IPoint p;
  int32_t step;
  Acc ax, ay;
};

// The turning-point walk shared by the integer and the double variants.
// `next(k)` advances to step k and returns the new WalkPoint; `emit(p, step)`
// writes one entry. Returns the number written.
template <class Acc, class Next, class Emit>
int32_t Walk(const IPoint& p0, int32_t n, WalkPoint<Acc> start, Next&& next, Emit&& emit) {
  int32_t k = 1;
  WalkPoint<Acc> c{};
  for (; k <= n; k++) {
    c = next(k);
    if (!(c.p == p0)) break;
  }
  if (k > n) return 0;
  int32_t written = 0;
  WalkPoint<Acc> q = start;
  for (k++; k <= n; k++) {
    WalkPoint<Acc> m = next(k);
    if (m.p == c.p) continue;
    int64_t ex = int64_t(c.p.x) - q.p.x, ey = int64_t(c.p.y) - q.p.y;
    int64_t nx = int64_t(m.p.x) - c.p.x, ny = int64_t(m.p.y) - c.p.y;
    int64_t turn = nx * ey - ny * ex;
    // The unrounded turn is needed only where the rounded one is not zero.
    auto exact = [&] {
      return Sign(double(m.ax - c.ax) * double(c.ay - q.ay) - double(m.ay - c.ay) * double(c.ax - q.ax));
    };
    if ((turn < 0 && exact() <= 0) || (turn > 0 && exact() >= 0) || nx * ex + ny * ey < 0) {
      // Q is kept unless it lies on the line from the curve's start to C.
      int64_t qx = int64_t(q.p.x) - p0.x, qy = int64_t(q.p.y) - p0.y;
      if (q.step != 0 && qx * ey - qy * ex != 0) {
        emit(q.p, q.step);
        written++;
      }
      q = c;
    }
    c = m;
  }
  int64_t qx = int64_t(q.p.x) - p0.x, qy = int64_t(q.p.y) - p0.y;
  int64_t ex = int64_t(c.p.x) - q.p.x, ey = int64_t(c.p.y) - q.p.y;
  if (q.step != 0 && (qx * ey - qy * ex != 0 || qx * ex + qy * ey < 0)) {
    emit(q.p, q.step);
    written++;
  }
  emit(c.p, c.step);
  return written + 1;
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

// floor(a / m) for the accumulators by one wide multiply: with
// M = ceil(2^64 / m), floor(a M / 2^64) = floor(a / m) whenever a m < 2^64,
// far beyond any accumulator of a curve in range (below 2^40). Larger values
// and m = 1 (whose M does not fit) divide.
class AccumulatorDivider {
 public:
  explicit AccumulatorDivider(uint64_t m) : m_(m), magic_(m > 1 ? UINT64_MAX / m + 1 : 0) {}
  uint64_t operator()(uint64_t a) const {
    if (magic_ == 0 || (a >> 47) != 0) return a / m_;
    __extension__ typedef unsigned __int128 Wide;
    return static_cast<uint64_t>((Wide{a} * magic_) >> 64);
  }

 private:
  uint64_t m_;
  uint64_t magic_;
};

template <class Emit>
int32_t FlattenFixed(const CURVE& c, int32_t n, Emit&& emit) {
  bool outOfRange = c.IsOutOfRange();
  int64_t l = 0;
  int64_t d1x = 0, d1y = 0, d2x = 0, d2y = 0, d3x = 0, d3y = 0;
  if (!outOfRange) {
    d1x = int64_t(c.p1.x) - c.p0.x, d1y = int64_t(c.p1.y) - c.p0.y;
    d2x = int64_t(c.p2.x) - c.p1.x, d2y = int64_t(c.p2.y) - c.p1.y;
    d3x = int64_t(c.p3.x) - c.p2.x, d3y = int64_t(c.p3.y) - c.p2.y;
    l = d1x * d1x + d1y * d1y + d2x * d2x + d2y * d2y + d3x * d3x + d3y * d3y;
  }
  if (outOfRange || l < 2) {
    emit(c.p3, 1);
    return !(c.p3 == c.p0);
  }
  n = StepCount(double(l), n);
  int64_t m = int64_t(n) * n * n;
  FixedAxis x(d1x, d2x, d3x, n, m);
  FixedAxis y(d1y, d2y, d3y, n, m);
  const AccumulatorDivider divide{uint64_t(m)};
  WalkPoint<int64_t> start{c.p0, 0, x.acc, y.acc};
  auto next = [&](int32_t k) {
    x.Advance();
    y.Advance();
    // The accumulators stay positive: every offset is above -kBias.
    IPoint p(int32_t(int64_t(divide(uint64_t(x.acc))) - kBias + c.p0.x),
             int32_t(int64_t(divide(uint64_t(y.acc))) - kBias + c.p0.y));
    return WalkPoint<int64_t>{p, k, x.acc, y.acc};
  };
  return Walk(c.p0, n, start, next, emit);
}

}  // namespace

int32_t CURVE::Flatten(IPoint* points, int32_t n) const {
  return FlattenFixed(*this, n, [&](const IPoint& p, int32_t) { *points++ = p; });
}

double CURVE::ControlPolygonLength() const { return p0.Distance(p1) + p1.Distance(p2) + p2.Distance(p3); }

int32_t FlattenQuadratic(IPoint* points, const IPoint& start, const IPoint& control, const IPoint& end, int32_t n) {
  auto third = [](int64_t a, int64_t c) { return int32_t((a + 2 * c) / 3); };
  CURVE c(start, IPoint(third(start.x, control.x), third(start.y, control.y)),
          IPoint(third(end.x, control.x), third(end.y, control.y)), end);
  return c.Flatten(points, n);
}

int32_t CURVE::FlattenSamples(FLATTEN_SAMPLE* samples, int32_t n) const {
  return FlattenFixed(*this, n, [&](const IPoint& p, int32_t step) {
    *samples++ = FLATTEN_SAMPLE{p.x, p.y, step};
  });
}

int32_t FlattenCubic(IPoint* points, const IPoint& s, const DPoint& h0, const DPoint& h1,
                     const IPoint& e, int32_t n) {
  auto emit = [&](const IPoint& p, int32_t) { *points++ = p; };
  // Handles too long to round into 32 bits are out of range anyway.
  auto handleOutOfRange = [](const IPoint& base, const DPoint& h) {
    if (!(std::fabs(h.x) <= 0x40000000) || !(std::fabs(h.y) <= 0x40000000)) return true;
    return (base + RoundToPoint(h)).IsOutOfRange() != 0;
  };
  if (s.IsOutOfRange() || e.IsOutOfRange() || handleOutOfRange(s, h0) ||
      handleOutOfRange(e, h1)) {
    emit(e, 1);
    return !(e == s);
  }
  DPoint d1 = h0;
  DPoint d2 = DPoint(double(e.x) - s.x, double(e.y) - s.y) + h1 - h0;
  DPoint d3 = DPoint(0, 0) - h1;
  double l = d1.x * d1.x + d1.y * d1.y + d2.x * d2.x + d2.y * d2.y + d3.x * d3.x + d3.y * d3.y;
  if (l < 2) {
    emit(e, 1);
    return !(e == s);
  }
  n = StepCount(l, n);
  double n1 = n, n2 = n1 * n1, n3 = n2 * n1;
  DPoint a = d3 - d2 * 2 + d1;
  DPoint pos(s.x, s.y);
  DPoint first = d1 * 3 / n1 + (d2 - d1) * 3 / n2 + a / n3;
  DPoint second = (d2 - d1) * 6 / n2 + a * 6 / n3;
  DPoint third = a * 6 / n3;
  WalkPoint<double> start{s, 0, pos.x, pos.y};
  auto next = [&](int32_t k) {
    pos = pos + first;
    first = first + second;
    second = second + third;
    return WalkPoint<double>{RoundToPoint(pos), k, pos.x, pos.y};
  };
  return Walk(s, n, start, next, emit);
}
