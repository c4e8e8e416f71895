// The correspondence search of two contours.
#include "outline/blend/path_finder.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "model/geometry/rounding.h"
#include "model/geometry/spline.h"
#include "model/iterators/contour_iterator.h"
#include "model/outline/node.h"

namespace {

using IPOINT = __POINT<int32_t, int32_t>;
using DPOINT = __POINT<double, double>;

// Rounds to the nearest integer with halves going down: 2.5 gives 2, 2.6 gives 3, and -2.5 gives
// -3.
double Rnd(double v) { return std::ceil(v - 0.5); }

// The contour length walk: each addition truncated into an integer.
class MEASURE_LEN_ITERATOR : public CONTOUR_ITERATOR {
 public:
  // The running total in whole units. Begin resets it, and it is read after the walk ends.
  int32_t length = 0;

  void Begin() override { length = 0; }
  // Both the start and the current point are recorded so that later LineTo and ClosePath calls
  // measure from here. The second argument is ignored.
  void MoveTo(const IPOINT* point, uint16_t) override {
    start_ = *point;
    current_ = *point;
  }
  // The halving uses integer division, so odd doubled coordinates truncate toward zero. The
  // quadratic is then raised to a cubic with controls (p0 + 2q) / 3 and (2q + p2) / 3. For
  // example, p0 (0,0), q (3,3) and p2 (6,0) give controls (2,2) and (4,2).
  void Spline(const SHORTSPLINE* spline, int32_t) override {
    // The walk gives quadratic pieces doubled.
    const IPOINT p0(spline->p0.x / 2, spline->p0.y / 2), q(spline->p1.x / 2, spline->p1.y / 2),
        p2(spline->p2.x / 2, spline->p2.y / 2);
    const CURVE cubic(p0, IPOINT((p0.x + 2 * q.x) / 3, (p0.y + 2 * q.y) / 3),
                      IPOINT((2 * q.x + p2.x) / 3, (2 * q.y + p2.y) / 3), p2);
    Curve(&cubic);
  }
  void Curve(const CURVE* curve) override {
    // The curve length from 10 steps is rounded before the truncating Add. Moving current_ to p3
    // lets a following LineTo measure from the curve's end.
    Add(Rnd(curve->Length(10)));
    current_ = curve->p3;
  }
  void Segment(const VECTOR* vector) override {
    // A segment is measured between its own endpoints, not from current_, but it still moves
    // current_ on.
    Add(Distance(vector->p0, vector->p1));
    current_ = vector->p1;
  }
  void LineTo(const IPOINT* point) override {
    Add(Distance(current_, *point));
    current_ = *point;
  }
  // Adds the distance back to the contour's first point. current_ is left where it was.
  void ClosePath() override { Add(Distance(current_, start_)); }
  void End() override {}

 private:
  static double Distance(const IPOINT& a, const IPOINT& b) {
    return std::hypot(double(b.x) - a.x, double(b.y) - a.y);
  }
  // The sum is truncated on every addition, so fractions are lost each time: 10 + 2.9 gives 12,
  // and then + 0.5 gives 12 again. Sums of 2147483647 or more stay at INT32_MAX.
  void Add(double amount) {
    const double sum = std::trunc(double(length) + amount);
    length = sum >= 2147483647.0 ? INT32_MAX : int32_t(sum);
  }
  IPOINT current_;
  IPOINT start_;
};

// Indexes the vector cyclically, negative indices included. With a size of 5, -1 gives element 4
// and 6 gives element 1.
template <typename T>
const T& Wrapped(const std::vector<T>& v, int64_t i) {
  const int64_t n = int64_t(v.size());
  i %= n;
  if (i < 0) i += n;
  return v[size_t(i)];
}

DPOINT At(const PATH_SAMPLE& s) { return DPOINT(s.x, s.y); }
// The comparison is exact, which works because Sample writes exactly 1.0 for node samples and j /
// n below 1 for the others.
bool IsNode(const PATH_SAMPLE& s) { return s.t == 1.0; }

// Returns the squared distance between the two vectors, signed by their cross product. For unit
// vectors this goes from 0 (same direction) to 4 (opposite). For example, (1,0) and (0,1) give +2,
// and (1,0) and (0,-1) give -2.
double SignedTurn(const DPOINT& r, const DPOINT& s) {
  const double d = r.DistanceSquaredD(s);
  return r.x * s.y - r.y * s.x < 0 ? -d : d;
}

IPOINT P(const SHORTPOINT& p) { return IPOINT(p.x, p.y); }

}  // namespace

// One shared instance: a change made here affects every later LocalCost.
BLEND_MATCH_WEIGHTS& BlendMatchWeights() {
  static BLEND_MATCH_WEIGHTS weights;
  return weights;
}

int32_t MeasureContourLength(const CONTOUR& contour, int32_t master) {
  MEASURE_LEN_ITERATOR measure;
  contour.Iterate(&measure, master, 0, 0);
  return measure.length;
}

// ---- path_finder ----

bool path_finder::Allocate(int32_t n, int32_t m) {
  // Clearing first means a failed call leaves N = M = 0 and empty matrices, so Solve then returns
  // infinity. The product is taken in 64 bits so that large n and m cannot overflow the check.
  accumulated_.clear();
  cache_.clear();
  N = M = 0;
  if (n < 1 || m < 1 || int64_t(n) * m > kPathFinderMaxCells) return false;
  N = n;
  M = m;
  accumulated_.assign(size_t(n) * size_t(m), -1.0);
  cache_.assign(size_t(n) * size_t(m), -1.0);
  return true;
}

double path_finder::CachedCost(int32_t col, int32_t row) {
  // Cells are stored row by row with N columns. -1 marks a cell not yet computed, so a negative
  // Cost is never kept and is worked out again on every call.
  double& entry = cache_[size_t(col) + size_t(row) * size_t(N)];
  if (entry < 0) entry = Cost(col, row);
  return entry;
}

double path_finder::Solve() {
  path.clear();
  pathLength = 0;
  total = std::numeric_limits<double>::infinity();
  if (N < 1 || M < 1 || accumulated_.empty()) return total;
  // Both matrices are refilled because Cost depends on offset, so cached costs from an earlier
  // offset would be wrong.
  std::fill(accumulated_.begin(), accumulated_.end(), -1.0);
  std::fill(cache_.begin(), cache_.end(), -1.0);
  auto acc = [&](int32_t col, int32_t row) -> double& { return accumulated_[size_t(col) + size_t(row) * size_t(N)]; };
  // The start cell's own cost is left out here and added back to total once the end is reached.
  acc(0, 0) = 0.0;

  // The band's half-width w is an eighth of the grid diagonal, at least 3. With N = 40 and M = 30:
  // diag = 50, w = 6, kx = 0.8 and ky = 0.6.
  const float diag = std::sqrt(float(float(N) * float(N) + float(M) * float(M)));
  const int32_t w = std::max(int32_t(diag) / 8, 3);
  const float kx = float(N) / diag, ky = float(M) / diag;

  // Relaxes the three neighbours of a reached cell; a cell nothing reached
  // passes nothing on.
  auto relax = [&](int32_t col, int32_t row) {
    // Only forward moves (right, down, diagonal) are relaxed, each keeping the smaller sum. -1
    // marks an unreached cell.
    const double h = acc(col, row);
    if (h < 0) return;
    auto take = [&](int32_t c, int32_t r) {
      const double candidate = h + CachedCost(c, r);
      double& v = acc(c, r);
      if (v < 0 || v > candidate) v = candidate;
    };
    if (col < N - 1) take(col + 1, row);
    if (row < M - 1) take(col, row + 1);
    if (col < N - 1 && row < M - 1) take(col + 1, row + 1);
  };

  // Layer i holds the cells whose larger coordinate is i. Row i is done first, then column i,
  // ending at (i, i). Each cell is therefore relaxed only after all three of its predecessors. A
  // cell outside the band can still receive a value but never passes it on.
  const int32_t layers = std::max(N, M);
  for (int32_t i = 0; i < layers; ++i) {
    // Columns of row i kept around the scaled diagonal. With N = 40, M = 30, w = 6 and i = 15, the
    // range is trunc(13.6 - 3.6) = 10 to trunc(26.4 + 3.6) = 30, around column 20.
    const double loCol = std::trunc(double(N) * (i - w * double(kx)) / M - w * double(ky));
    const double hiCol = std::trunc(double(N) * (i + w * double(kx)) / M + w * double(ky));
    const double loRow = std::trunc(double(M) * (i - w * double(ky)) / N - w * double(kx));
    const double hiRow = std::trunc(double(M) * (i + w * double(ky)) / N + w * double(kx));
    auto rowCell = [&](int32_t col) {
      if (loCol <= col && col <= hiCol) relax(col, i);
    };
    auto colCell = [&](int32_t row) {
      if (loRow <= row && row <= hiRow) relax(i, row);
    };
    // Past the shorter side, only the longer side's line still exists in this layer.
    if (i >= M) {
      for (int32_t row = 0; row < M; ++row) colCell(row);
    } else if (i >= N) {
      for (int32_t col = 0; col < N; ++col) rowCell(col);
    } else {
      for (int32_t col = 0; col < i; ++col) rowCell(col);
      for (int32_t row = 0; row <= i; ++row) colCell(row);
    }
  }

  const double end = acc(N - 1, M - 1);
  // An unreached end leaves total at infinity and path empty.
  if (end < 0) return total;
  total = CachedCost(0, 0) + end;

  // The walk back from the end, counted once and then stored.
  auto walk = [&](std::vector<std::pair<int32_t, int32_t>>* out) {
    int32_t col = N - 1, row = M - 1, steps = 0;
    if (out != nullptr) out->push_back({col, row});
    while (col > 0 || row > 0) {
      int32_t nc, nr;
      if (row < 1) {
        nc = col - 1;
        nr = row;
      } else if (col < 1) {
        nc = col;
        nr = row - 1;
      } else {
        double best = total + 1;
        nc = -1;
        nr = -1;
        if (acc(col - 1, row - 1) >= 0) {
          best = acc(col - 1, row - 1);
          nc = col - 1;
          nr = row - 1;
        }
        if (acc(col, row - 1) >= 0 && acc(col, row - 1) < best) {
          best = acc(col, row - 1);
          nc = col;
          nr = row - 1;
        }
        if (acc(col - 1, row) >= 0 && acc(col - 1, row) < best) {
          nc = col - 1;
          nr = row;
        }
        if (nc < 0) break;
      }
      col = nc;
      row = nr;
      ++steps;
      if (out != nullptr) out->push_back({col, row});
    }
    return steps;
  };
  // The first walk only counts steps so the path can be reserved exactly. The second walk fills it
  // from the end, and reversing makes it run from (0, 0). pathLength counts cells, so it is steps
  // + 1.
  const int32_t count = walk(nullptr);
  path.reserve(size_t(count) + 1);
  walk(&path);
  std::reverse(path.begin(), path.end());
  pathLength = count + 1;
  return total;
}

// ---- blend_path_finder ----

std::vector<std::vector<CURVE>> blend_path_finder::ToCurves(const CONTOUR& contour) {
  // An empty contour gives one empty piece list per master. Node 0 is only a start point, so
  // pieces begin at node 1.
  const int32_t masters = contour.masterCount;
  std::vector<std::vector<CURVE>> out(static_cast<size_t>(masters));
  if (contour.nodeCount < 1) return out;
  for (auto& pieces : out) pieces.reserve(size_t(contour.nodeCount) + 1);
  std::vector<IPOINT> runStart(static_cast<size_t>(masters)), control(static_cast<size_t>(masters));
  // Whether a run of off-curve nodes is pending. It is decided by node type, so it is shared by
  // all masters and keeps their piece counts equal.
  bool runOpen = false;
  // Raises the quadratic (start, control, end) to a cubic. Start (0,0), control (30,30) and end
  // (60,0) give controls (20,20) and (40,20).
  auto flush = [&](int32_t m, const IPOINT& end) {
    const IPOINT& s = runStart[size_t(m)];
    const IPOINT& q = control[size_t(m)];
    out[size_t(m)].push_back(CURVE(s, IPOINT((s.x + 2 * q.x) / 3, (s.y + 2 * q.y) / 3),
                                   IPOINT((end.x + 2 * q.x) / 3, (end.y + 2 * q.y) / 3), end));
  };
  auto line = [&](int32_t m, const SHORTPOINT& a, const SHORTPOINT& b) {
    const SHORTPOINT d = b - a;
    // The line's controls sit at about a third and two thirds of the way along it.
    const SHORTPOINT third = d.Scaled(0.33333);
    out[size_t(m)].push_back(CURVE(P(a), IPOINT(a.x + third.x, a.y + third.y),
                                   IPOINT(b.x - third.x, b.y - third.y), P(b)));
  };
  const NODE* first = contour.GetNode(0);
  const NODE* previous = first;
  const NODE* node = first->Next(masters);
  for (int32_t i = 1; i < contour.nodeCount; ++i, previous = node, node = node->Next(masters)) {
    const int32_t type = node->Type();
    for (int32_t m = 0; m < masters; ++m) {
      const SHORTPOINT from = previous->Point(masters, 0, m);
      const SHORTPOINT to = node->Point(masters, 0, m);
      if (type == nLINE && !runOpen) {
        line(m, from, to);
      } else if (type == nCURVE) {
        out[size_t(m)].push_back(
            CURVE(P(from), P(node->Point(masters, 1, m)), P(node->Point(masters, 2, m)), P(to)));
      } else if (type == nOFF && !runOpen) {
        runStart[size_t(m)] = P(from);
        control[size_t(m)] = P(to);
      } else if (type == nOFF) {
        // Two off-curve nodes in a row imply an on-curve point at their midpoint. Control (10,0)
        // and next (20,10) give (15,5), which ends one quadratic and starts the next.
        const IPOINT end((control[size_t(m)].x + to.x) / 2, (control[size_t(m)].y + to.y) / 2);
        flush(m, end);
        runStart[size_t(m)] = end;
        control[size_t(m)] = P(to);
      } else if (type == nLINE) {
        flush(m, P(to));
      }
    }
    if (type == nOFF) runOpen = true;
    else if (type == nLINE) runOpen = false;
  }
  // A run still open at the last node ends at the first node's point.
  if (runOpen)
    for (int32_t m = 0; m < masters; ++m) flush(m, P(first->Point(masters, 0, m)));
  const NODE* last = contour.GetNode(contour.nodeCount - 1);
  // The closing line is added for every master when any master's last point differs from its
  // first, so the piece counts stay equal.
  bool closes = true;
  for (int32_t m = 0; m < masters; ++m)
    if (!(last->Point(masters, 0, m) == first->Point(masters, 0, m))) closes = false;
  if (!closes)
    for (int32_t m = 0; m < masters; ++m) line(m, last->Point(masters, 0, m), first->Point(masters, 0, m));
  return out;
}

void blend_path_finder::Sample(const std::vector<CURVE>& pieces, int32_t step, std::vector<PATH_SAMPLE>& samples,
                               std::vector<int32_t>& nodeSamples) {
  // Node samples have t = 1.0. The first sample stands for the end of the last piece, which is why
  // it carries piece count - 1 and why the last piece gets no node sample of its own.
  samples.clear();
  nodeSamples.clear();
  if (pieces.empty()) return;
  samples.reserve(pieces.size() * 5);
  const int32_t count = int32_t(pieces.size());
  samples.push_back(PATH_SAMPLE{double(pieces[0].p0.x), double(pieces[0].p0.y), 1.0, count - 1});
  nodeSamples.push_back(0);
  // Lengths and the step are handled in thousandths. A length of 25 with step 10 gives n = (25000
  // + 9999) / 10000 = 3, so there are interior samples at t = 1/3 and 2/3 and then the node. n is
  // never below 2.
  const int64_t s = int64_t(std::max(step, 1)) * 1000;
  for (int32_t d = 0; d < count; ++d) {
    const CURVE& piece = pieces[size_t(d)];
    const int64_t length = int64_t(Rnd(piece.Length(10) * 1000.0));
    const int64_t n = std::max<int64_t>((length + s - 1) / s, 2);
    // Scaling by 1000 before rounding keeps three decimals in each sample's coordinates.
    const CURVE scaled(IPOINT(piece.p0.x * 1000, piece.p0.y * 1000), IPOINT(piece.p1.x * 1000, piece.p1.y * 1000),
                       IPOINT(piece.p2.x * 1000, piece.p2.y * 1000), IPOINT(piece.p3.x * 1000, piece.p3.y * 1000));
    for (int64_t j = 1; j < n; ++j) {
      const IPOINT p = RoundToPoint(scaled.PointAt(double(j) / double(n)));
      samples.push_back(PATH_SAMPLE{p.x * 0.001, p.y * 0.001, double(j) / double(n), d});
    }
    if (d != count - 1) {
      nodeSamples.push_back(int32_t(samples.size()));
      samples.push_back(PATH_SAMPLE{double(piece.p3.x), double(piece.p3.y), 1.0, d});
    }
  }
}

bool blend_path_finder::Setup(const CONTOUR& contour1, const CONTOUR& contour2, int32_t master1, int32_t master2,
                              int32_t step1, int32_t step2) {
  // Pieces are built for every master, but only the chosen master of each contour is sampled. The
  // master check comes after ToCurves, so pieces1 and pieces2 are replaced even when this call
  // returns false.
  memo_.clear();
  pieces1 = ToCurves(contour1);
  pieces2 = ToCurves(contour2);
  masters1 = contour1.masterCount;
  masters2 = contour2.masterCount;
  if (master1 < 0 || master1 >= masters1 || master2 < 0 || master2 >= masters2) return false;
  Sample(pieces1[size_t(master1)], step1, samples1, nodeSamples1);
  Sample(pieces2[size_t(master2)], step2, samples2, nodeSamples2);
  if (samples1.size() < 2 || samples2.size() < 2) return false;
  // Finds the samples' bounding box and scales it to 1000 units along each axis, so the distance
  // term in LocalCost ignores size and position.
  auto normalise = [](const std::vector<PATH_SAMPLE>& samples, double* box, double* k) {
    box[0] = box[1] = std::numeric_limits<double>::max();
    box[2] = box[3] = -std::numeric_limits<double>::max();
    for (const PATH_SAMPLE& p : samples) {
      box[0] = std::min(box[0], p.x);
      box[1] = std::min(box[1], p.y);
      box[2] = std::max(box[2], p.x);
      box[3] = std::max(box[3], p.y);
    }
    // Samples without width or height have no scale to normalise by.
    if (!(box[2] > box[0]) || !(box[3] > box[1])) return false;
    k[0] = 1000.0 / (box[2] - box[0]);
    k[1] = 1000.0 / (box[3] - box[1]);
    return true;
  };
  if (!normalise(samples1, box1, &norm[0]) || !normalise(samples2, box2, &norm[2])) return false;
  // The first contour's samples are the N columns, and the second's are the M rows.
  if (!Allocate(int32_t(samples1.size()), int32_t(samples2.size()))) return false;
  // The memo is keyed by unrotated sample indices, so it stays valid while only offset changes
  // between solves.
  memo_.assign(size_t(N) * size_t(M), -1.0);
  offset = 0;
  return true;
}

void blend_path_finder::RotateSamples(int32_t k) {
  // A left rotation: old sample k becomes sample 0. nodeSamples2 and the memo keep indices of the
  // order before the rotation.
  if (samples2.empty() || k <= 0) return;
  k %= int32_t(samples2.size());
  std::rotate(samples2.begin(), samples2.begin() + k, samples2.end());
}

int32_t blend_path_finder::RotatedIndex(int32_t row) const {
  // Row 0 maps to sample offset. With M = 50 and offset 12, row 45 gives sample 7.
  const int64_t m = int64_t(samples2.size());
  int64_t i = (int64_t(row) + offset) % m;
  if (i < 0) i += m;
  return int32_t(i);
}

double blend_path_finder::Cost(int32_t col, int32_t row) {
  // A penalty for straying from proportional progress along both contours. N = 11, M = 21, column
  // 5 and row 5 give 2 × |0.5 - 0.25| = 0.5. A node paired with a non-node raises that to 0.75.
  double drift = 2.0 * std::fabs(double(col) / (N - 1) - double(row) / (M - 1));
  if (IsNode(samples1[size_t(col)]) != IsNode(samples2[size_t(RotatedIndex(row))])) drift *= 1.5;
  return drift + MemoCost(col, row);
}

double blend_path_finder::MemoCost(int32_t col, int32_t row) {
  const int32_t b = RotatedIndex(row);
  double& entry = memo_[size_t(col) + size_t(b) * size_t(N)];
  // -1 is compared exactly as the not-yet-computed mark.
  if (entry == -1.0) entry = LocalCost(col, b);
  return entry;
}

double blend_path_finder::LocalCost(int32_t a, int32_t b) {
  const BLEND_MATCH_WEIGHTS& weights = BlendMatchWeights();
  const auto& p1 = samples1;
  const auto& p2 = samples2;
  auto unit = [](const DPOINT& v) { return v.UnitVectorD(); };
  // Tangents come from the wrapped neighbours on either side. The angle term is 0 for matching
  // directions and up to 4 for opposite ones.
  const DPOINT t1 = unit(At(Wrapped(p1, a + 1)) - At(Wrapped(p1, a - 1)));
  const DPOINT t2 = unit(At(Wrapped(p2, b + 1)) - At(Wrapped(p2, b - 1)));
  double cost = weights.angle * std::fabs(SignedTurn(t1, t2));

  // A neighbour closer than 3 units is skipped in favour of the one after it, so short steps do
  // not distort the turn.
  auto neighbours = [](const std::vector<PATH_SAMPLE>& p, int32_t i, int64_t& next, int64_t& prev) {
    next = At(Wrapped(p, i)).DistanceD(At(Wrapped(p, i + 1))) < 3 ? i + 2 : i + 1;
    prev = At(Wrapped(p, i)).DistanceD(At(Wrapped(p, i - 1))) < 3 ? i - 2 : i - 1;
  };
  int64_t an, ap, bn, bp;
  neighbours(p1, a, an, ap);
  neighbours(p2, b, bn, bp);
  const DPOINT pa = At(Wrapped(p1, a)), pb = At(Wrapped(p2, b));
  const double turn1 = SignedTurn(unit(At(Wrapped(p1, an)) - pa), unit(pa - At(Wrapped(p1, ap))));
  const double turn2 = SignedTurn(unit(At(Wrapped(p2, bn)) - pb), unit(pb - At(Wrapped(p2, bp))));
  auto mid = [&](int64_t i, int64_t j) { return (At(Wrapped(p1, i)) + At(Wrapped(p2, j))) * 0.5; };
  const DPOINT m0 = mid(a, b);
  // The turn of the contour halfway between the paired samples. Each contour is charged for how
  // far its own turn differs from this one.
  const double turnM = SignedTurn(unit(mid(an, bn) - m0), unit(m0 - mid(ap, bp)));
  const double turnTerm = (std::fabs(turn1 - turnM) + std::fabs(turn2 - turnM)) * weights.turn;
  cost += turnTerm;
  const bool node1 = IsNode(Wrapped(p1, a)), node2 = IsNode(Wrapped(p2, b));
  // A large turn mismatch adds 4, or 6 when only one of the two samples is a node.
  if (turnTerm > weights.turnThreshold) cost += node1 != node2 ? 6 : 4;
  const DPOINT q1((pa.x - box1[0]) * norm[0], (pa.y - box1[1]) * norm[1]);
  const DPOINT q2((pb.x - box2[0]) * norm[2], (pb.y - box2[1]) * norm[3]);
  // Distance in the normalised boxes. With the default weight of 0.005, a distance of 200 adds
  // 1.0.
  cost += weights.distance * q1.DistanceD(q2);
  // Pairing two nodes halves the whole cost.
  if (node1 && node2) cost *= 0.5;
  return cost;
}

bool FindContourCorrespondence(blend_path_finder& finder, const CONTOUR& contour1, const CONTOUR& contour2,
                               int32_t master1, int32_t master2, int32_t* bestStart) {
  if (contour1.nodeCount < 1 || contour2.nodeCount < 1) return false;
  const int32_t len1 = MeasureContourLength(contour1, master1);
  if (len1 <= 0) return false;
  // About three samples per node of the first contour. step2 scales this so that both contours get
  // similar sample counts. For example, len1 1200 with 20 nodes gives step 20, and len2 600 then
  // gives step2 10.
  const double step = double(len1) / contour1.nodeCount / 3.0;
  const int32_t len2 = MeasureContourLength(contour2, master2);
  if (len2 <= 0) return false;
  const double step2 = step * len2 / len1;
  const int32_t s1 = std::max(1.0, Rnd(step)) > 2e9 ? INT32_MAX : int32_t(std::max(1.0, Rnd(step)));
  const int32_t s2 = std::max(1.0, Rnd(step2)) > 2e9 ? INT32_MAX : int32_t(std::max(1.0, Rnd(step2)));
  if (!finder.Setup(contour1, contour2, master1, master2, s1, s2)) return false;
  double bestCost = -1;
  int32_t best = -1;
  std::vector<std::pair<int32_t, int32_t>> bestPath;
  // Each node sample of the second contour is tried as the start. Unreached ends are skipped, ties
  // keep the earlier start, and the path is copied because the next Solve clears it.
  for (int32_t k : finder.nodeSamples2) {
    finder.offset = k;
    const double cost = finder.Solve();
    if (!std::isfinite(cost)) continue;
    if (bestCost < 0 || bestCost > cost) {
      bestCost = cost;
      best = k;
      bestPath = finder.path;
    }
  }
  if (best < 0) return false;
  // Rotating samples2 to the winner with offset 0 makes each row of the stored path index samples2
  // directly.
  finder.offset = 0;
  finder.RotateSamples(best);
  finder.path = std::move(bestPath);
  finder.pathLength = int32_t(finder.path.size());
  finder.total = bestCost;
  if (bestStart != nullptr) *bestStart = best;
  return true;
}
