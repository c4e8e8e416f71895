#include "model/fitting/to_bspline.h"
#include "model/geometry/segment.h"

#include <cstdlib>

#include "model/fitting/dcurve.h"
#include "model/geometry/rounding.h"

using DPoint = __POINT<double, double>;
using IPoint = __POINT<int32_t, int32_t>;

namespace {

constexpr int32_t kMaxMasters = 16;
constexpr int32_t kMaxPieces = 10;
constexpr double kTolerance = 2.0;

using geom::ToDouble;

// The integer difference b - a as doubles, exact for any two points.
DPoint Difference(const IPoint& a, const IPoint& b) {
  return DPoint(double(int64_t(b.x) - a.x), double(int64_t(b.y) - a.y));
}

// (a + b) * 0.5 from the integer sum: the implied on-curve point of two
// control points, exact.
DPoint Midpoint(const IPoint& a, const IPoint& b) {
  return DPoint(double(int64_t(a.x) + b.x) * 0.5, double(int64_t(a.y) + b.y) * 0.5);
}

bool WithinOne(const IPoint& a, const IPoint& b) {
  return std::llabs(int64_t(a.x) - b.x) <= 1 && std::llabs(int64_t(a.y) - b.y) <= 1;
}

bool SinglePoint(const CURVE& c) { return c.p0 == c.p1 && c.p0 == c.p2 && c.p0 == c.p3; }

struct Inflection {
  double a = 0.0, b = 0.0, c = 0.0;
  explicit Inflection(const CURVE& curve) { curve.InflectionCoefficients(a, b, c); }
  bool Straight() const { return a == 0.0 && b == 0.0 && c == 0.0; }
  // The two inflection parameters coincide (or there is none to split):
  // chains of odd length are worth trying.
  bool DoubleRoot() const { return b * b == 4 * a * c; }
};

// The start handle retracted and the rest within a unit: the end is
// reached through the second control point alone.
bool TinyAfterRetractedStart(const CURVE& c) { return WithinOne(c.p0, c.p2) && WithinOne(c.p2, c.p3); }
bool TinyBeforeRetractedEnd(const CURVE& c) { return WithinOne(c.p0, c.p1) && WithinOne(c.p1, c.p2); }

// The control point that stands for the half of a curve next to a retracted
// handle: from the far end of the half, 0.88 of the way along its handle.
IPoint LeftHalfControl(const CURVE& h) { return h.p3 + (h.p2 - h.p3).Scaled(0.88); }
IPoint RightHalfControl(const CURVE& h) { return h.p0 + (h.p1 - h.p0).Scaled(0.88); }

}  // namespace

void TO_BSPLINE::AddPoints(const IPoint*, int32_t, int32_t) {}

void TO_BSPLINE::Start(const CURVE& curve) {
  lastPoint = curve.p0;
  AddPoint(lastPoint, 1);
}

void TO_BSPLINE::AddOnCurve(const IPoint& point) {
  if (point == lastPoint) return;
  lastPoint = point;
  AddPoint(lastPoint, 1);
}

int32_t TO_BSPLINE::CheckPiece(const CURVE& curve, double t0, double t1, const DPoint& a,
                               const IPoint& c, const DPoint& b) {
  return QuadraticPieceWithin(curve, t0, t1, a, c, b, kTolerance);
}

int32_t TO_BSPLINE::FitOneTo(const CURVE& curve, IPoint* out) {
  const DPoint ha = Difference(curve.p0, curve.p1);
  const DPoint hb = Difference(curve.p2, curve.p3);
  const DPoint w = Difference(curve.p1, curve.p2);
  const double g = ha.x * hb.y - ha.y * hb.x;
  if (!(std::abs(g) > 0.01)) return 0;  // parallel tangents or a retracted handle
  const double s = (ha.x * w.y - ha.y * w.x) / g + 1;
  const IPoint c = RoundToPoint(ToDouble(curve.p3) - hb * s);
  if (!CheckPiece(curve, 0.0, 1.0, ToDouble(curve.p0), c, ToDouble(curve.p3))) return 0;
  if (out != nullptr) *out = c;
  return 1;
}

int32_t TO_BSPLINE::FitOne(const CURVE& curve) {
  IPoint c;
  if (!FitOneTo(curve, &c)) return 0;
  AddPoint(c, 0);
  return 1;
}

int32_t TO_BSPLINE::FitTwoTo(const CURVE& curve, IPoint* out) {
  constexpr double kFraction = 0.7546;
  const IPoint c1 = curve.p0 + (curve.p1 - curve.p0).Scaled(kFraction);
  const IPoint c2 = curve.p3 + (curve.p2 - curve.p3).Scaled(kFraction);
  const DPoint m = Midpoint(c1, c2);
  if (!CheckPiece(curve, 0.0, 0.5, ToDouble(curve.p0), c1, m)) return 0;
  if (!CheckPiece(curve, 0.5, 1.0, m, c2, ToDouble(curve.p3))) return 0;
  if (out != nullptr) {
    out[0] = c1;
    out[1] = c2;
  }
  return 1;
}

int32_t TO_BSPLINE::FitTwo(const CURVE& curve) {
  IPoint c[2];
  if (!FitTwoTo(curve, c)) return 0;
  AddPoint(c[0], 0);
  AddPoint(c[1], 0);
  return 1;
}

namespace {

// The chain of n control points whose implied on-curve points lie on the
// curve at t = i / n. Each point goes to emit(i, point) once the chain is
// known to fit; chains of kMaxPieces or more are not tested and go out as
// they are computed. 1 on success.
template <class Emit>
int32_t Chain(TO_BSPLINE& self, const CURVE& curve, int32_t n, Emit emit) {
  if (n < 1) return 0;
  double f;
  IPoint d;
  if (n % 2 == 0) {
    f = 1.5 / n;
    d = curve.p1;
  } else if (curve.p1 == curve.p0) {
    f = 1.0 / double(int64_t(n) * n * n);
    d = curve.p2;
  } else if (curve.p3 == curve.p2) {
    f = double(3 * int64_t(n) * n - 1) / double(2 * int64_t(n) * n * n);
    d = curve.p1;
  } else {
    return 0;
  }
  const DPoint p0 = ToDouble(curve.p0);
  DPoint q = p0 + (ToDouble(d) - p0) * f;
  if (n >= kMaxPieces) {
    emit(0, RoundToPoint(q));
    for (int32_t i = 1; i < n; i++) {
      q = curve.PointAt(double(i) / n) * 2.0 - q;
      emit(i, RoundToPoint(q));
    }
    return 1;
  }
  IPoint k[kMaxPieces];
  k[0] = RoundToPoint(q);
  for (int32_t i = 1; i < n; i++) {
    q = curve.PointAt(double(i) / n) * 2.0 - q;
    k[i] = RoundToPoint(q);
  }
  DPoint a = p0;
  double t0 = 0.0;
  for (int32_t i = 1; i < n; i++) {
    const double t1 = double(i) / n;
    const DPoint m = Midpoint(k[i - 1], k[i]);
    if (!self.CheckPiece(curve, t0, t1, a, k[i - 1], m)) return 0;
    a = m;
    t0 = t1;
  }
  if (!self.CheckPiece(curve, t0, 1.0, a, k[n - 1], ToDouble(curve.p3))) return 0;
  for (int32_t i = 0; i < n; i++) emit(i, k[i]);
  return 1;
}

}  // namespace

int32_t TO_BSPLINE::FitManyTo(const CURVE& curve, int32_t n, IPoint* out) {
  return Chain(*this, curve, n, [out](int32_t i, const IPoint& p) {
    if (out != nullptr) out[i] = p;
  });
}

int32_t TO_BSPLINE::FitMany(const CURVE& curve, int32_t n) {
  return Chain(*this, curve, n, [this](int32_t, const IPoint& p) { AddPoint(p, 0); });
}

void TO_BSPLINE::AddCurve(const CURVE& curve) {
  const CURVE& c = curve;
  AddOnCurve(c.p0);
  if (c.p1 == c.p0 && c.p2 == c.p3) {
    AddPoint(c.p3, 1);
    return;
  }
  if (c.IsOutOfRange()) {
    AddPoint(c.p3, 1);
    return;
  }
  const Inflection inflection(c);
  if (inflection.Straight()) {
    AddOnCurve(c.p3);
    AddPoint(c.p3, 1);
    return;
  }
  if (c.p1 == c.p0) {
    if (TinyAfterRetractedStart(c)) {
      AddPoint(c.p2, 0);
      AddPoint(c.p3, 1);
      return;
    }
    const CURVE h = c.SplitLeft(0.5);
    if (!SinglePoint(h)) {
      if (!Inflection(h).Straight()) AddPoint(LeftHalfControl(h), 0);
      AddPoint(h.p3, 1);
    }
    AddCurve(c.SplitRight(0.5));
    return;
  }
  if (c.p3 == c.p2) {
    if (TinyBeforeRetractedEnd(c)) {
      AddPoint(c.p2, 0);
      AddPoint(c.p3, 1);
      return;
    }
    AddCurve(c.SplitLeft(0.5));
    const CURVE h = c.SplitRight(0.5);
    if (SinglePoint(h)) return;
    if (!Inflection(h).Straight()) AddPoint(RightHalfControl(h), 0);
    AddPoint(h.p3, 1);
    return;
  }
  if (!FitOne(c) && !FitTwo(c)) {
    const int32_t step = inflection.DoubleRoot() ? 1 : 2;
    for (int32_t n = 2; n <= kMaxPieces; n += step)
      if (FitMany(c, n)) break;
  }
  lastPoint = c.p3;
  AddPoint(c.p3, 1);
}

void TO_BSPLINE::AddCurves(const CURVE* curves, int32_t masterCount) {
  if (curves == nullptr || masterCount < 1 || masterCount > kMaxMasters) return;
  const int32_t mc = masterCount;
  IPoint ends[kMaxMasters];
  IPoint points[kMaxMasters];
  for (int32_t m = 0; m < mc; m++) ends[m] = curves[m].p3;

  auto every = [&](auto test) {
    for (int32_t m = 0; m < mc; m++)
      if (!test(curves[m])) return false;
    return true;
  };
  auto some = [&](auto test) {
    for (int32_t m = 0; m < mc; m++)
      if (test(curves[m])) return true;
    return false;
  };

  if (every([](const CURVE& c) { return c.p1 == c.p0 && c.p2 == c.p3; }) ||
      some([](const CURVE& c) { return c.IsOutOfRange() != 0; }) ||
      every([](const CURVE& c) { return Inflection(c).Straight(); })) {
    AddPoints(ends, 1, mc);
    return;
  }

  const bool startRetracted = every([](const CURVE& c) { return c.p1 == c.p0; });
  if (startRetracted || every([](const CURVE& c) { return c.p3 == c.p2; })) {
    if (every(startRetracted ? TinyAfterRetractedStart : TinyBeforeRetractedEnd)) {
      for (int32_t m = 0; m < mc; m++) points[m] = curves[m].p2;
      AddPoints(points, 0, mc);
      AddPoints(ends, 1, mc);
      return;
    }
    // The half at the retracted handle ends at its end point, after a
    // control point where it bends; nothing where every master's half is a
    // single point. The other half is fitted as a curve.
    auto addHalf = [&](const CURVE* half, IPoint (*halfControl)(const CURVE&)) {
      bool anyPiece = false, anyBent = false;
      for (int32_t m = 0; m < mc; m++) {
        ends[m] = half[m].p3;
        anyPiece = anyPiece || !SinglePoint(half[m]);
        anyBent = anyBent || !Inflection(half[m]).Straight();
      }
      if (!anyPiece) return;
      if (anyBent) {
        for (int32_t m = 0; m < mc; m++) points[m] = halfControl(half[m]);
        AddPoints(points, 0, mc);
      }
      AddPoints(ends, 1, mc);
    };
    CURVE left[kMaxMasters], right[kMaxMasters];
    for (int32_t m = 0; m < mc; m++) {
      left[m] = curves[m].SplitLeft(0.5);
      right[m] = curves[m].SplitRight(0.5);
    }
    if (startRetracted) {
      addHalf(left, LeftHalfControl);
      AddCurves(right, mc);
    } else {
      AddCurves(left, mc);
      addHalf(right, RightHalfControl);
    }
    return;
  }

  IPoint control[kMaxMasters][kMaxPieces] = {};
  int32_t pieces = 0;
  auto fitAll = [&](auto fit) {
    for (int32_t m = 0; m < mc; m++)
      if (!fit(curves[m], control[m])) return false;
    return true;
  };
  if (fitAll([this](const CURVE& c, IPoint* out) { return FitOneTo(c, out) != 0; })) {
    pieces = 1;
  } else if (fitAll([this](const CURVE& c, IPoint* out) { return FitTwoTo(c, out) != 0; })) {
    pieces = 2;
  } else {
    const int32_t step = some([](const CURVE& c) { return Inflection(c).DoubleRoot(); }) ? 1 : 2;
    for (int32_t n = 2; n <= kMaxPieces; n += step) {
      if (fitAll([this, n](const CURVE& c, IPoint* out) { return FitManyTo(c, n, out) != 0; })) {
        pieces = n;
        break;
      }
    }
  }
  for (int32_t k = 0; k < pieces; k++) {
    for (int32_t m = 0; m < mc; m++) points[m] = control[m][k];
    AddPoints(points, 0, mc);
  }
  AddPoints(ends, 1, mc);
}
