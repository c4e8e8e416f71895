/*
 * Fits one cubic curve to a run of lines, vectors and curves more closely than the plain
 * CURVE_FITTER does. Each piece passed in is fed to the base fitter and also recorded in a
 * pool-allocated list with the path length reached so far. GetAccurateCurve takes the plain fit,
 * turns the recorded lengths into parameters from 0 to 1, and then, for up to n rounds, gives each
 * piece's end the parameter of its nearest point on the current curve, replays the pieces into a
 * fresh base fit and stops once the inner control points no longer change. If the pool cannot
 * allocate, recording stops and only the plain fit remains.
 */
#include "model/fitting/accurate_fitter.h"
#include "model/geometry/segment.h"

#include <cmath>
#include <new>

#include "model/geometry/rounding.h"

using DPoint = __POINT<double, double>;
using IPoint = __POINT<int32_t, int32_t>;

namespace {

double Dot(const DPoint& a, const DPoint& b) { return a.x * b.x + a.y * b.y; }

using geom::ToDouble;

}  // namespace

// Items

void __ACCURATE_ITEM<DPoint>::Replay(CURVE_FITTER& fitter) const { fitter.LineToAt(param, *this); }

// Coordinates are cut toward zero, e.g. (2.7, -1.7) gives (2, -1).
IPoint __ACCURATE_ITEM<DPoint>::GetEnd() const {
  return IPoint(TruncateToInt(std::trunc(x)), TruncateToInt(std::trunc(y)));
}

void __ACCURATE_ITEM<VECTOR>::Replay(CURVE_FITTER& fitter) const { fitter.VectorAt(param, *this); }

IPoint __ACCURATE_ITEM<VECTOR>::GetEnd() const { return p1; }

void __ACCURATE_ITEM<CURVE>::Replay(CURVE_FITTER& fitter) const { fitter.CurveAt(param, *this); }

IPoint __ACCURATE_ITEM<CURVE>::GetEnd() const { return p3; }

// Sample table

double CURVE_SAMPLES::NearestParameter(const IPoint& q, double previous) {
  // Scans the flattened polyline samples[0] to samples[count] for the point nearest q; the squared
  // distance to the start point, with parameter 0, is the first candidate.
  const FLATTEN_SAMPLE& first = samples[0];
  double best = double(int64_t(q.x) - first.x) * double(int64_t(q.x) - first.x) +
                double(int64_t(q.y) - first.y) * double(int64_t(q.y) - first.y);
  double bestT = 0.0;
  for (int32_t i = 1; i <= count; i++) {
    const FLATTEN_SAMPLE& a = samples[i - 1];
    const FLATTEN_SAMPLE& b = samples[i];
    const DPoint edge(double(int64_t(b.x) - a.x), double(int64_t(b.y) - a.y));
    const DPoint toQ(double(int64_t(q.x) - a.x), double(int64_t(q.y) - a.y));
    const double w = Dot(edge, toQ);
    // q lies behind this edge's start, a point already covered by the previous edge or by the
    // start candidate.
    if (w <= 0) continue;
    const double lengthSquared = Dot(edge, edge);
    double o, h;
    if (w >= lengthSquared) {
      const DPoint fromB(double(int64_t(q.x) - b.x), double(int64_t(q.y) - b.y));
      o = Dot(fromB, fromB);
      // Parameters are sample steps divided by the last step, so they run from 0 to 1.
      h = b.step / steps;
    } else {
      const double cross = toQ.x * edge.y - toQ.y * edge.x;
      o = cross * cross / lengthSquared;
      // E.g. steps 16, a.step 4, b.step 8 and q projecting halfway along the edge give (4 + 0.5 *
      // 4) / 16 = 0.375.
      h = (a.step + (w / lengthSquared) * (b.step - a.step)) / steps;
    }
    // Negated so that a NaN distance is skipped; on a tie the parameter nearer the previous one
    // wins.
    if (!(best >= o)) continue;
    if (best > o || std::abs(h - previous) < std::abs(bestT - previous)) {
      best = o;
      bestT = h;
    }
  }
  return RefineParameter(q, bestT);
}

double CURVE_SAMPLES::RefineParameter(const IPoint& q, double t) {
  // One Newton step on the squared distance from q to the cubic in power form, c0 being its start
  // point relative to q; f and g are half the first and second derivatives. The step is kept only
  // inside [0, 1] and only when the distance does not grow.
  c0 = DPoint(double(int64_t(samples[0].x) - q.x), double(int64_t(samples[0].y) - q.y));
  auto at = [this](double u) { return c0 + (c1 + (c2 + c3 * u) * u) * u; };
  const DPoint d = at(t);
  const DPoint first = c1 + (c2 * 2.0 + c3 * (3.0 * t)) * t;
  const DPoint second = c2 * 2.0 + c3 * (6.0 * t);
  const double f = Dot(d, first);
  const double g = Dot(first, first) + Dot(d, second);
  if (g == 0) return t;
  const double next = t - f / g;
  if (!(next >= 0 && next <= 1)) return t;
  const DPoint e = at(next);
  if (!(Dot(e, e) <= Dot(d, d))) return t;
  return next;
}

// Fitter

ACCURATE_FITTER::ACCURATE_FITTER(const CURVE& curve) : pool(4096) { Begin(ToDouble(curve.p0)); }

void ACCURATE_FITTER::Begin(const DPoint& p) {
  CURVE_FITTER::Begin(p);
  pool.FreeAll();
  firstItem = nullptr;
  nextLink = &firstItem;
}

void ACCURATE_FITTER::DropItems() {
  nextLink = nullptr;
  firstItem = nullptr;
  pool.FreeAll();
}

template <class PIECE>
void ACCURATE_FITTER::Record(const PIECE& piece) {
  if (nextLink == nullptr) return;
  using ITEM = __ACCURATE_ITEM<PIECE>;
  void* memory;
  try {
    memory = pool.Alloc(int32_t(sizeof(ITEM)));
  } catch (int) {
    // Without the items only the plain fit can be had; the moments already
    // hold the piece.
    DropItems();
    return;
  }
  ITEM* item = new (memory) ITEM(piece);
  // The base fitter has already added the piece, so param holds the path length up to this piece's
  // end; nextLink keeps the list in the order the pieces came.
  item->param = length;
  *nextLink = item;
  nextLink = &item->next;
}

void ACCURATE_FITTER::LineTo(const DPoint& p) {
  CURVE_FITTER::LineTo(p);
  Record(p);
}

void ACCURATE_FITTER::AddVector(const VECTOR& v) {
  CURVE_FITTER::AddVector(v);
  Record(v);
}

void ACCURATE_FITTER::AddCurve(const CURVE& c) {
  CURVE_FITTER::AddCurve(c);
  Record(c);
}

CURVE ACCURATE_FITTER::GetAccurateCurve(const IPoint& t1, const IPoint& t2, int32_t n) {
  CURVE curve = GetCurve(t1, t2);
  // A refit needs a live list of at least two pieces; the last piece always gets parameter 1, so a
  // single piece has nothing to move.
  const bool refit = nextLink != nullptr && length > 0 && n > 0 && firstItem != nullptr &&
                     firstItem->next != nullptr;
  if (refit) {
    for (ACCURATE_ITEM* item = firstItem; item != nullptr; item = item->next)
      item->param /= length;
    CURVE_SAMPLES table;
    const DPoint origin = start;
    const IPoint p0 = RoundToPoint(origin);
    table.samples[0] = FLATTEN_SAMPLE{p0.x, p0.y, 0};
    for (int32_t round = 0; round < n; round++) {
      table.count = curve.FlattenSamples(table.samples + 1, kMaxFlattenSteps);
      const DPoint d1 = ToDouble(curve.p1) - ToDouble(curve.p0);
      const DPoint d2 = ToDouble(curve.p2) - ToDouble(curve.p1);
      const DPoint d3 = ToDouble(curve.p3) - ToDouble(curve.p2);
      // c1, c2 and c3 are the curve's power-form coefficients relative to p0, in the form
      // RefineParameter evaluates.
      table.c1 = d1 * 3.0;
      table.c2 = (d2 - d1) * 3.0;
      table.c3 = (d3 - d2) - (d2 - d1);
      if (table.count < 1) break;
      table.steps = table.samples[table.count].step;
      // The base Begin resets the fit but keeps the recorded items; this class's Begin would free
      // them.
      CURVE_FITTER::Begin(origin);
      for (ACCURATE_ITEM* item = firstItem; item != nullptr; item = item->next) {
        if (item->next != nullptr)
          item->param = table.NearestParameter(item->GetEnd(), item->param);
        else
          item->param = 1.0;
        item->Replay(*this);
      }
      const CURVE next = GetCurve(t1, t2);
      // Ends early once the inner control points come out the same as in the round before.
      if (next.p1 == curve.p1 && next.p2 == curve.p2) break;
      curve.p1 = next.p1;
      curve.p2 = next.p2;
    }
  }
  // The items are dropped after every call, so later pieces are not recorded until Begin starts a
  // new list.
  if (nextLink != nullptr) DropItems();
  return curve;
}
