// The path fitting engine's least-squares cubics over the sample spans of a
// path, and the entry points that refit a whole set.

#include <algorithm>
#include <cmath>

#include "outline/fitting/fit_engine.h"

namespace {

// Cross with a unit first vector is the signed distance of the second vector from the line along
// the first.
FIT_POINT Sub(FIT_POINT a, FIT_POINT b) { return {a.x - b.x, a.y - b.y}; }
FIT_POINT Add(FIT_POINT a, FIT_POINT b) { return {a.x + b.x, a.y + b.y}; }
FIT_POINT Mul(FIT_POINT a, double f) { return {a.x * f, a.y * f}; }
double Dot(FIT_POINT a, FIT_POINT b) { return a.x * b.x + a.y * b.y; }
double Cross(FIT_POINT a, FIT_POINT b) { return a.x * b.y - a.y * b.x; }
// Font-unit magnitudes: the plain root needs none of hypot's overflow care,
// and the fitting loop measures every sample at every iteration.
double Length(FIT_POINT a) { return std::sqrt(a.x * a.x + a.y * a.y); }
// A zero vector stays zero rather than turning into NaN.
FIT_POINT Unit(FIT_POINT a) {
  const double l = Length(a);
  return l == 0 ? a : FIT_POINT{a.x / l, a.y / l};
}
FIT_POINT Neg(FIT_POINT a) { return {-a.x, -a.y}; }
// Unit vectors as complex numbers: a^2 times the conjugate of b.
FIT_POINT SquareTimesConj(FIT_POINT a, FIT_POINT b) {
  // For unit a at angle α and b at angle β the result lies at 2α − β: a at 90° and b at 0° give
  // (−1, 0), which is at 180°.
  const FIT_POINT sq{a.x * a.x - a.y * a.y, 2 * a.x * a.y};
  return {sq.x * b.x + sq.y * b.y, sq.y * b.x - sq.x * b.y};
}

struct CUBIC {
  FIT_POINT p[4];
  FIT_POINT At(double t) const {
    const double u = 1 - t;
    return Add(Add(Mul(p[0], u * u * u), Mul(p[1], 3 * t * u * u)),
               Add(Mul(p[2], 3 * t * t * u), Mul(p[3], t * t * t)));
  }
  FIT_POINT D1(double t) const {
    const double u = 1 - t;
    return Add(Add(Mul(Sub(p[1], p[0]), 3 * u * u), Mul(Sub(p[2], p[1]), 6 * u * t)),
               Mul(Sub(p[3], p[2]), 3 * t * t));
  }
  FIT_POINT D2(double t) const {
    const double u = 1 - t;
    const FIT_POINT a = Add(Sub(p[2], Mul(p[1], 2)), p[0]);
    const FIT_POINT b = Add(Sub(p[3], Mul(p[2], 2)), p[1]);
    return Add(Mul(a, 6 * u), Mul(b, 6 * t));
  }
};

// Wrap folds an index only once, which is enough for spans that cross the end of a closed path.
// With count 10, Count(8, 2) is 5 (samples 8, 9, 0, 1, 2) and Middle(8, 2) is 0; Count(a, a) is
// count + 1.
struct SPAN_FIT {
  FIT_STATE& s;
  int32_t Wrap(int32_t i) const { return i >= s.count ? i - s.count : i; }
  FIT_SAMPLE& S(int32_t i) { return s.samples[Wrap(i)]; }
  FIT_POINT P(int32_t i) { return {S(i).x, S(i).y}; }
  int32_t Count(int32_t a, int32_t b) const {
    if (a == b) return s.count + 1;  // the whole loop, back to a
    return b > a ? b - a + 1 : b - a + 1 + s.count;
  }
  int32_t Middle(int32_t a, int32_t b) const {
    if (b > a) return (a + b + 1) / 2;
    int32_t m = (a + b + s.count + 1) / 2;
    return m >= s.count ? m - s.count : m;
  }
};

// The first piece of a path also opens it with a MoveTo. Both handles within f of the chord's line
// make a LineTo, where f is a tenth of the tolerance and at least FIT_EPSILON. Coinciding ends
// also make a LineTo, since l and both crosses are then 0.
void Emit(FIT_STATE& s, const CUBIC& c) {
  if (s.startPending) {
    FitMoveTo(s.output, c.p[0].x, c.p[0].y);
    s.startPending = false;
  }
  const double f = std::max(s.tolerance / 10, FIT_EPSILON);
  const FIT_POINT chord = Sub(c.p[3], c.p[0]);
  const double l = Length(chord);
  if (std::fabs(Cross(Sub(c.p[1], c.p[0]), chord)) <= l * f &&
      std::fabs(Cross(Sub(c.p[2], c.p[0]), chord)) <= l * f)
    FitLineTo(s.output, c.p[3].x, c.p[3].y);
  else
    FitCurveTo(s.output, c.p[1].x, c.p[1].y, c.p[2].x, c.p[2].y, c.p[3].x, c.p[3].y);
}

CUBIC Straight(FIT_POINT a, FIT_POINT b) { return CUBIC{{a, b, b, b}}; }

// Each u becomes that sample's share of the polyline length: legs of 5 and 6 give u of 0, 5/11 and
// 1. When all points coincide the total is 0 and every u stays 0.
double ChordParams(SPAN_FIT& f, int32_t a, int32_t n) {
  f.S(a).u = 0;
  double total = 0;
  for (int32_t k = 1; k < n; k++) {
    total += Length(Sub(f.P(a + k), f.P(a + k - 1)));
    f.S(a + k).u = total;
  }
  if (total > 0)
    for (int32_t k = 1; k < n; k++) f.S(a + k).u /= total;
  return total;
}

// Only the two handle lengths are solved for. The ends sit on the first and last samples, and the
// handles run along the start tangent and along the end tangent, which points back into the span.
// The lengths come from the 2×2 normal equations over the interior samples.
CUBIC Generate(SPAN_FIT& f, int32_t a, int32_t n) {
  FIT_STATE& s = f.s;
  const FIT_POINT p0 = f.P(a), p3 = f.P(a + n - 1);
  const FIT_POINT t1 = s.startTangent, t2 = s.endTangent;
  double c11 = 0, c12 = 0, c22 = 0, x1 = 0, x2 = 0;
  for (int32_t k = 1; k < n - 1; k++) {
    const double u = f.S(a + k).u, v = 1 - u;
    const FIT_POINT a1 = Mul(t1, 3 * u * v * v), a2 = Mul(t2, 3 * u * u * v);
    const FIT_POINT q0 = Add(Mul(p0, v * v * v + 3 * u * v * v), Mul(p3, 3 * u * u * v + u * u * u));
    const FIT_POINT r = Sub(f.P(a + k), q0);
    c11 += Dot(a1, a1);
    c12 += Dot(a1, a2);
    c22 += Dot(a2, a2);
    x1 += Dot(a1, r);
    x2 += Dot(a2, r);
  }
  const double det = c11 * c22 - c12 * c12;
  double al1, al2;
  // When the system is near singular, as with no interior sample, both lengths take the handle
  // limit.
  if (std::fabs(det) < 1e-11) {
    al1 = al2 = s.currentHandleLimit;
  } else {
    al1 = (x1 * c22 - c12 * x2) / det;
    al2 = (c11 * x2 - c12 * x1) / det;
  }
  for (double* al : {&al1, &al2}) {
    if (std::fabs(*al) < FIT_EPSILON) *al = 0;
    if (*al > s.currentHandleLimit) *al = s.currentHandleLimit;
  }
  // A negative length would point a handle backwards, so both lengths become a third of the chord.
  if (al1 < 0 || al2 < 0) al1 = al2 = Length(Sub(p0, p3)) / 3;
  auto dir = [](FIT_POINT t) {
    const float l = float(std::hypot(t.x, t.y));
    return l < FIT_EPSILON ? FIT_POINT{} : FIT_POINT{t.x / l, t.y / l};
  };
  return CUBIC{{p0, Add(p0, Mul(dir(t1), al1)), Add(p3, Mul(dir(t2), al2)), p3}};
}

// worst stays at the span's middle when no interior sample lies off the curve, and the answer is
// then 0.
double MaxError(SPAN_FIT& f, int32_t a, int32_t b, int32_t n, const CUBIC& c, int32_t& worst) {
  worst = f.Middle(a, b);
  double best = 0;  // squared: one root for the span, not one per sample
  for (int32_t k = 1; k < n - 1; k++) {
    const FIT_POINT e = Sub(c.At(f.S(a + k).u), f.P(a + k));
    const double d = Dot(e, e);
    if (d > best) {
      best = d;
      worst = f.Wrap(a + k);
    }
  }
  return std::sqrt(best);
}

// Takes one Newton step per interior sample, where num is d·C′ and den is its derivative. A step
// of 1 or more, or a new u outside [−0.002, 1.002], answers false, and the samples before it have
// already been moved.
bool Reparameterize(SPAN_FIT& f, int32_t a, int32_t n, const CUBIC& c) {
  for (int32_t k = 1; k < n - 1; k++) {
    FIT_SAMPLE& sm = f.S(a + k);
    const FIT_POINT d = Sub(c.At(sm.u), FIT_POINT{sm.x, sm.y});
    const FIT_POINT q1 = c.D1(sm.u);
    const double num = Dot(d, q1);
    const double den = Dot(q1, q1) + Dot(d, c.D2(sm.u));
    if (std::fabs(den) <= std::fabs(num)) return false;
    const double u = sm.u - num / den;
    if (u < -0.002 || u > 1.002) return false;
    sm.u = std::clamp(u, 0.0, 1.0);
  }
  return true;
}

// A fit within a tenth of the tolerance is accepted at once. When a round fails to get below 90%
// of the previous error, or in round 15, the fit is accepted within the tolerance and fails above
// psi; otherwise psi drops to that error. Tolerance 30 and chord 400 start psi at 60, and a stall
// at 38 sets psi to 38.
bool SpanIterate(SPAN_FIT& f, int32_t a, int32_t b, int32_t n, CUBIC& out, int32_t& worst) {
  FIT_STATE& s = f.s;
  const double L = ChordParams(f, a, n);
  s.currentHandleLimit = std::min(L, s.handleLimit);
  double psi = std::max(L / 8, 2 * s.tolerance);
  double previous = psi;
  worst = f.Middle(a, b);
  for (int32_t i = 0; i < 15; i++) {
    if (i > 0 && !Reparameterize(f, a, n, out)) return false;
    out = Generate(f, a, n);
    const double e = MaxError(f, a, b, n, out, worst);
    if (e <= s.tolerance / 10) return true;
    if (e >= 0.9 * previous || i == 14) {
      if (e <= s.tolerance) return true;
      if (e > psi) return false;
      psi = std::min((4 * s.tolerance + psi) / 3, e);
    }
    previous = e;
  }
  return false;
}

// True when every interior sample lies within half the tolerance of the end-to-end line;
// coinciding ends count as straight.
bool IsStraight(SPAN_FIT& f, int32_t a, int32_t n) {
  const FIT_POINT pa = f.P(a);
  const FIT_POINT u = Unit(Sub(f.P(a + n - 1), pa));
  for (int32_t k = 1; k < n - 1; k++)
    if (std::fabs(Cross(u, Sub(f.P(a + k), pa))) > f.s.tolerance / 2) return false;
  return true;
}

// h is m pushed out to twice its distance from the chord. The cubic is the quadratic on h, so at t
// = 0.5 it lies as far out as m: p0 (0,0), m (2,1) and p3 (4,0) give h (2,2) and a midpoint of
// (2,1).
CUBIC ThreePoint(FIT_POINT p0, FIT_POINT m, FIT_POINT p3) {
  FIT_POINT h = m;
  if (Length(Sub(p3, p0)) > FIT_EPSILON) {
    const FIT_POINT u = Unit(Sub(p3, p0));
    const FIT_POINT nrm{-u.y, u.x};
    const double d = Dot(Sub(m, p0), nrm);
    h = Add(m, Mul(nrm, d));
  }
  return CUBIC{{p0, Add(p0, Mul(Sub(h, p0), 2.0 / 3)), Add(p3, Mul(Sub(h, p3), 2.0 / 3)), p3}};
}

constexpr int32_t kBreakFlags = FIT_CORNER | FIT_SMOOTH | FIT_TANGENT;

// Fits the span a..b; false with the worst index when one cubic is not
// close enough.
bool Span(SPAN_FIT& f, int32_t a, int32_t b, int32_t& worst) {
  FIT_STATE& s = f.s;
  const int32_t n = f.Count(a, b);
  worst = f.Middle(a, b);
  if (n < 2) return true;
  const int32_t bi = f.Wrap(a + n - 1);
  FIT_POINT left;
  // The start tangent is the right output at a; the end tangent is the left output at the last
  // sample.
  FitTangents(s, a, s.startTangent, left);
  FIT_POINT right;
  FitTangents(s, bi, right, s.endTangent);
  const bool cornerA = f.S(a).flags & FIT_CORNER, cornerB = f.S(bi).flags & FIT_CORNER;
  // Two samples give a straight piece unless an end is smooth. A corner end's tangent then turns
  // to 2·own − other + 180°, so tangents at 0° and 180° keep 0°. Handles are 0.39 of the chord.
  if (n == 2) {
    const FIT_POINT p0 = f.P(a), p3 = f.P(a + 1);
    if (!(f.S(a).flags & FIT_SMOOTH) && !(f.S(a + 1).flags & FIT_SMOOTH)) {
      Emit(s, Straight(p0, p3));
      return true;
    }
    FIT_POINT st = s.startTangent, en = s.endTangent;
    if (cornerA) st = Neg(SquareTimesConj(st, en));
    else if (cornerB) en = Neg(SquareTimesConj(en, st));
    const double h = 0.39 * Length(Sub(p3, p0));
    Emit(s, CUBIC{{p0, Add(p0, Mul(st, h)), Add(p3, Mul(en, h)), p3}});
    return true;
  }
  if (n <= 4 && cornerA && cornerB) {
    if (IsStraight(f, a, n)) {
      Emit(s, Straight(f.P(a), f.P(a + n - 1)));
      return true;
    }
    if (n == 3) {
      Emit(s, ThreePoint(f.P(a), f.P(a + 1), f.P(a + 2)));
      return true;
    }
  }
  int32_t c = n - 1;
  for (int32_t k = 1; k < n - 1; k++)
    if (f.S(a + k).flags & kBreakFlags) {
      c = k;
      break;
    }
  // A corner end's tangent turns to 2·own − t − 180°. For the start, t is the left tangent at the
  // first interior break sample; for the end, it is the right tangent at the last one.
  if (c != n - 1) {
    if (cornerA) {
      FIT_POINT r, l;
      FitTangents(s, f.Wrap(a + c), r, l);
      s.startTangent = Unit(SquareTimesConj(s.startTangent, Neg(l)));
    }
    if (cornerB) {
      int32_t c2 = 0;
      for (int32_t k = n - 2; k > 0; k--)
        if (f.S(a + k).flags & kBreakFlags) {
          c2 = k;
          break;
        }
      FIT_POINT r, l;
      FitTangents(s, f.Wrap(a + c2), r, l);
      s.endTangent = Unit(SquareTimesConj(s.endTangent, Neg(r)));
    }
  }
  CUBIC cubic{};
  if (!SpanIterate(f, a, b, n, cubic, worst)) return false;
  Emit(s, cubic);
  return true;
}

// Moves a split to the nearest flagged interior sample, taking the earlier one on a tie. FIT_NODE
// counts once curves were counted; otherwise corners, tangent joins and extremes do. With a = 5,
// split 8 and 10 samples, it checks samples 7 and 9, then 6 and 10.
int32_t AdjustSplit(SPAN_FIT& f, int32_t a, int32_t b, int32_t sIdx) {
  FIT_STATE& s = f.s;
  const int32_t mask = s.curveCount > 0 ? FIT_NODE : (FIT_CORNER | FIT_TANGENT | FIT_EXTREME);
  if (s.samples[sIdx].flags & mask) return sIdx;
  const int32_t n = f.Count(a, b);
  const int32_t pos = ((sIdx - a) % s.count + s.count) % s.count;
  for (int32_t k = 1; k < n; k++) {
    const int32_t back = pos - k, fwd = pos + k;
    if (back <= 0 && fwd >= n - 1) break;
    if (back > 0 && (f.S(a + back).flags & mask)) return f.Wrap(a + back);
    if (fwd < n - 1 && (f.S(a + fwd).flags & mask)) return f.Wrap(a + fwd);
  }
  return sIdx;
}

// Fits a..b or splits it, recursing on the left part and looping on the right until the engine has
// an error. A whole loop that starts at a smooth sample, or a span of over 1000 samples, is split
// at its middle without a fit.
void Range(SPAN_FIT& f, int32_t a, int32_t b) {
  FIT_STATE& s = f.s;
  while (FitError() == 0) {
    int32_t m = b - a;
    if (m <= 0) m += s.count;
    int32_t split;
    if ((a == b && (s.samples[a].flags & FIT_SMOOTH)) || m > 1000) {
      split = f.Middle(a, b);
    } else {
      int32_t worst;
      if (Span(f, a, b, worst)) return;
      if (s.failures < 127) s.failures++;
      split = worst;
    }
    split = AdjustSplit(f, a, b, split);
    if (split == a || split == b) {
      // No interior sample left to split at: the chord stands for the span.
      if (s.startPending) {
        FitMoveTo(s.output, s.samples[a].x, s.samples[a].y);
        s.startPending = false;
      }
      FitLineTo(s.output, s.samples[b].x, s.samples[b].y);
      return;
    }
    Range(f, a, split);
    a = split;
  }
}

// A closed path of 10 samples with breaks at 3 and 7 gives the ranges 3..7 and 7..3. A closed path
// without a break gives the single range 0..0, which is the whole loop.
void Drive(FIT_STATE& s) {
  SPAN_FIT f{s};
  const int32_t kBreak = FIT_CORNER | FIT_EXTREME;
  int32_t start = 0, stop = s.count - 1;
  if (s.closed) {
    start = 0;
    if (!(s.samples[0].flags & kBreak))
      for (int32_t i = 1; i < s.count; i++)
        if (s.samples[i].flags & kBreak) {
          start = i;
          break;
        }
    stop = start;
  }
  int32_t cur = start;
  do {
    int32_t next = stop;
    for (int32_t k = 1; k <= s.count; k++) {
      int32_t j = cur + k;
      if (s.closed) j %= s.count;
      if (j == stop || (s.samples[j].flags & kBreak)) {
        next = j;
        break;
      }
    }
    Range(f, cur, next);
    cur = next;
  } while (cur != stop && FitError() == 0);
}

struct AUTO_ROW {
  double factor;
  double angle;
  int32_t samples;
};
// Each row holds a tolerance as a share of the box diagonal, a corner angle in degrees and the
// samples per curve.
constexpr AUTO_ROW kAutoRows[5] = {
    {0.01, 30, 16}, {0.025, 30, 16}, {0.05, 45, 12}, {0.1, 60, 8}, {0.2, 60, 8}};

uint8_t Options(bool x, bool y) {
  return uint8_t((x ? FIT_SPLIT_X | FIT_EXTREMES_X : 0) | (y ? FIT_SPLIT_Y | FIT_EXTREMES_Y : 0));
}

// Keeps the first row that has no failures, a tolerance of a quarter of the diagonal or more, or
// at least (segments − 1)/5 segments removed: 21 segments fitted down to 16 remove 5 ≥ 4. A try
// that yields no path adds nothing to output.
void PathAuto(FIT_PATH* path, FIT_PATHSET* output, uint8_t options, bool allRows) {
  const double d = std::hypot(path->xMax - path->xMin, path->yMax - path->yMin);
  const int32_t segments = path->segmentCount;
  FIT_PATHSET* trial = nullptr;
  for (int32_t row = 0; row < (allRows ? 5 : 1); row++) {
    const AUTO_ROW& r = kAutoRows[row];
    const double tolerance = std::max(d * r.factor, 10 * FIT_EPSILON);
    FitFreePathSet(trial);
    trial = FitNewPathSet();
    if (trial == nullptr) return;
    const int32_t failures = FitPath(tolerance, r.angle, r.samples, options, trial, path);
    if (trial->first == nullptr) {
      FitFreePathSet(trial);
      return;
    }
    if (failures == 0 || d / 4 <= tolerance ||
        segments - trial->first->segmentCount >= (segments - 1) / 5)
      break;
  }
  if (trial != nullptr) {
    FitCopyPath(output, trial->first);
    FitFreePathSet(trial);
  }
}

}  // namespace

// Answers the number of failed fits. Paths of one or two segments, start included, are not fitted:
// two are copied and fewer are dropped.
int32_t FitPath(double tolerance, double cornerAngle, int32_t samplesPerCurve, uint8_t options,
                FIT_PATHSET* output, FIT_PATH* path) {
  if (FitError() != 0) return 0;
  FIT_STATE s;
  s.samplesPerCurve = int16_t(std::clamp(samplesPerCurve, 1, 32));
  s.options = options;
  FitSetup(tolerance, path->xMin, path->yMin, path->xMax, path->yMax, s);
  FitPrepass(s, path);
  if (path->segmentCount < 3) {
    if (path->segmentCount == 2) FitCopyPath(output, path);
    return 0;
  }
  // 16 samples per curve, 10 curves and 4 lines need 17·10 + 12 + 1 = 183 slots. A path past
  // FIT_MAX_SAMPLES, or one whose array cannot be had, is copied unchanged.
  const int64_t need = int64_t(s.samplesPerCurve + 1) * s.curveCount + 3 * int64_t(s.lineCount) + 1;
  if (need <= FIT_MAX_SAMPLES) {
    s.samples = static_cast<FIT_SAMPLE*>(FitAlloc(sizeof(FIT_SAMPLE) * size_t(need)));
    if (s.samples != nullptr) s.capacity = int32_t(need);
  }
  if (s.capacity < need) {
    FitCopyPath(output, path);
    return 0;
  }
  s.output = output;
  // 2·sin(angle/2) is the distance between unit vectors that far apart: 60° gives 1.
  s.cornerThreshold = 2 * std::sin(std::clamp(cornerAngle, 0.0, 180.0) * M_PI / 360);
  FitSamplePath(s, path, false);
  if (FitError() == 0 && s.count > 0) {
    FitMarkExtremes(s);
    FitPromoteTangentNodes(s);
    s.startPending = true;
    Drive(s);
  }
  FitFree(s.samples);
  return s.failures;
}

// Each fitted path is prepended to result, so result lists its paths in the reverse of set's
// order.
FIT_PATHSET* FitSimplify(FIT_PATHSET* set, double tolerance, double cornerAngle,
                         int32_t samplesPerCurve, bool x, bool y) {
  if (FitError() != 0 || set == nullptr) return nullptr;
  if (set->tag != FIT_SET_TAG) {
    FitSetError(FIT_ERR_BAD_SET);
    return nullptr;
  }
  FIT_PATHSET* result = FitNewPathSet();
  if (result == nullptr) return nullptr;
  for (FIT_PATH* p = set->first; p != nullptr; p = p->next) {
    if (FitError() != 0) return nullptr;
    FitPath(tolerance, cornerAngle, samplesPerCurve, Options(x, y), result, p);
  }
  return result;
}

FIT_PATHSET* FitSimplifyAuto(FIT_PATHSET* set, bool x, bool y, bool allRows) {
  if (FitError() != 0 || set == nullptr) return nullptr;
  if (set->tag != FIT_SET_TAG) {
    FitSetError(FIT_ERR_BAD_SET);
    return nullptr;
  }
  FIT_PATHSET* result = FitNewPathSet();
  if (result == nullptr) return nullptr;
  for (FIT_PATH* p = set->first; p != nullptr; p = p->next) {
    if (FitError() != 0) return nullptr;
    PathAuto(p, result, Options(x, y), allRows);
  }
  return result;
}
