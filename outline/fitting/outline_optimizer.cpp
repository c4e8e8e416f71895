// The outline optimiser: merge walk, alignment pass, straightening and
// curve refitting on a scaled 32-bit copy of the outline.
#include "outline/fitting/outline_optimizer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "model/fitting/curve_fitter.h"
#include "model/geometry/flatten.h"
#include "model/glyph/glyph.h"
#include "model/glyph/hints.h"

namespace {

// Coordinates are multiplied by 4 while working, so fits and averages keep quarter-unit precision
// until they are rounded back.
constexpr int32_t kScale = 4;

// Products are taken in 64 bits so that scaled 16-bit coordinates cannot overflow.
int64_t Cross(const IPoint& u, const IPoint& v) { return int64_t(u.x) * v.y - int64_t(u.y) * v.x; }
int64_t LengthSquared(const IPoint& v) { return int64_t(v.x) * v.x + int64_t(v.y) * v.y; }
IPoint Minus(const IPoint& a, const IPoint& b) { return {a.x - b.x, a.y - b.y}; }

// Smallest squared distance from p to the polyline through pts[0..n-1].
double DistanceSquaredToPolyline(const IPoint& p, const IPoint* pts, int32_t n) {
  // Distances to vertices come first. Then the perpendicular distance counts only where the
  // projection falls strictly inside a segment, and zero-length segments are skipped. With n = 0
  // the result is HUGE_VAL.
  double best = HUGE_VAL;
  for (int32_t i = 0; i < n; i++) {
    const double dx = double(p.x) - pts[i].x, dy = double(p.y) - pts[i].y;
    best = std::min(best, dx * dx + dy * dy);
  }
  for (int32_t i = 1; i < n; i++) {
    const double vx = double(pts[i].x) - pts[i - 1].x, vy = double(pts[i].y) - pts[i - 1].y;
    const double wx = double(p.x) - pts[i - 1].x, wy = double(p.y) - pts[i - 1].y;
    const double len = vx * vx + vy * vy;
    if (len <= 0) continue;
    const double t = (vx * wx + vy * wy) / len;
    if (t <= 0 || t >= 1) continue;
    const double c = vx * wy - vy * wx;
    best = std::min(best, c * c / len);
  }
  return best;
}

// Whether the tangent pair u (outgoing) and v (incoming) meets at a small
// kink worth smoothing: not nearly parallel, but close; `divisor` 3, or 4
// after a curve.
bool TangentsQualify(const IPoint& u, const IPoint& v, int32_t divisor, int32_t minLength) {
  // The cross product is compared with the sum of the L1 lengths. For u = (10, 0), v = (10, 1):
  // cross 10, sum 21, and 20 < 21 rejects the pair as nearly parallel. For v = (10, 3): cross 30,
  // sum 23, and 30 / 3 = 10 < 23 accepts it. minLength is compared with squared lengths.
  const int64_t cross = std::llabs(Cross(u, v));
  const int64_t sum = int64_t(std::abs(u.x)) + std::abs(u.y) + std::abs(v.x) + std::abs(v.y);
  if (2 * cross < sum) return false;
  if (cross / divisor >= sum) return false;
  return LengthSquared(u) > minLength && LengthSquared(v) > minLength;
}

}  // namespace

// Working copy of one node. original survives erasures, so write-back and deletion can still find
// the glyph's node.
struct OUTLINE_OPTIMIZER::WORK_NODE {
  uint16_t header;
  int32_t original;          // index in the glyph's outline
  std::vector<IPoint> pts;   // point j of master k at j * masters + k, scaled
  int32_t Type() const { return header & nTYPE; }
};

OPTIMIZER_PARAMS OPTIMIZER_PARAMS::FromLevels(int32_t reduce, int32_t align) {
  OPTIMIZER_PARAMS p;
  // For example, reduce 2 and align 3 give tolerance 10, pointTolerance 3 and maxSlope 0.08.
  // Reduce 0 gives a point tolerance of 0.
  p.tolerance = 5.0 * reduce;
  p.pointTolerance = reduce == 0 ? 0 : reduce + 1;
  p.maxSlope = (2 * align - 1) * 0.01 + 0.03;
  return p;
}

OPTIMIZER_PARAMS OPTIMIZER_PARAMS::ForBlending() {
  OPTIMIZER_PARAMS p;
  p.tolerance = 8.0;
  p.pointTolerance = 3;
  // A zero slope limit makes every sloped line fail the alignment test, so blending never aligns.
  p.maxSlope = 0.0;
  return p;
}

int32_t OUTLINE_OPTIMIZER::SetGlyph(GLYPH* glyph) {
  glyph_ = glyph;
  if (glyph == nullptr) return 0;
  // Both tolerances are scaled to working units: a point tolerance of 3 becomes 12. A null glyph
  // leaves them as they were.
  scaledTolerance_ = kScale * params.tolerance;
  scaledPointTolerance_ = int32_t(kScale * double(params.pointTolerance));
  return 1;
}

void OUTLINE_OPTIMIZER::GatherEdges(int32_t m) {
  horizontalEdges_.clear();
  verticalEdges_.clear();
  const GLYPH_HINTS* h = glyph_->hints.get();
  if (h == nullptr || m >= h->masters) return;
  const int32_t mc = glyph_->masterCount;
  // Direction 1 fills the horizontal edges and direction 2 the vertical ones. Each stem gives two
  // scaled edges, its position and its position plus its width.
  for (int32_t direction = 1; direction <= 2; direction++) {
    std::vector<int32_t>& edges = direction == 1 ? horizontalEdges_ : verticalEdges_;
    auto add = [&](const SHINT& s) {
      edges.push_back(kScale * s.position);
      edges.push_back(kScale * (s.position + s.width));
    };
    // Hint data holds multiplicity entries per hint, so master m of hint i sits at i *
    // multiplicity + m.
    if (const EXARRAY<SHINT>* hints = h->Hints(direction))
      if (m < hints->multiplicity)
        for (int32_t i = 0; i < hints->count; i++) add(hints->data[int64_t(i) * hints->multiplicity + m]);
    // Links count by the edges they stand for now.
    if (const EXARRAY<HLINK>* links = h->Links(direction)) {
      // ToHints fills one stem per master into resolved, and only master m's stem is used.
      std::vector<SHINT> resolved(static_cast<size_t>(std::max(mc, 1)));
      for (int32_t i = 0; i < links->count; i++)
        if (links->data[i].ToHints(glyph_, resolved.data(), direction)) add(resolved[size_t(m)]);
    }
  }
}

bool OUTLINE_OPTIMIZER::OnHintEdge(const std::vector<int32_t>& edges, int32_t c) const {
  // An exact match suffices because points and edges are scaled by the same kScale.
  return std::find(edges.begin(), edges.end(), c) != edges.end();
}

int32_t OUTLINE_OPTIMIZER::AlignHorizontal(IPoint& a, IPoint& b) const {
  const int32_t dy = std::abs(a.y - b.y), dx = std::abs(a.x - b.x);
  // Only a long, nearly horizontal line qualifies: a(0,0) to b(400,12) has slope 0.03 and aligns
  // when maxSlope is 0.08. A line that is already flat returns 0.
  if (dy == 0 || dx == 0 || dx < params.minLineLength || double(dy) / dx > params.maxSlope) return 0;
  if (params.flags & OPTIMIZE_KEEP_HINT_EDGES) {
    const bool onA = OnHintEdge(horizontalEdges_, a.y), onB = OnHintEdge(horizontalEdges_, b.y);
    if (onA && onB) return 0;
    // An endpoint on a hint edge stays put and pulls the other one to its level; with both on
    // edges, nothing moves.
    if (onA) { b.y = a.y; return 1; }
    if (onB) { a.y = b.y; return 1; }
  }
  // An endpoint on the baseline y = 0 keeps it. Otherwise b takes a's y.
  if (b.y == 0) a.y = 0;
  else b.y = a.y;
  return 1;
}

int32_t OUTLINE_OPTIMIZER::AlignVertical(IPoint& a, IPoint& b) const {
  const int32_t dx = std::abs(a.x - b.x), dy = std::abs(a.y - b.y);
  if (dx == 0 || dy == 0 || dy < params.minLineLength || double(dx) / dy > params.maxSlope) return 0;
  if (params.flags & OPTIMIZE_KEEP_HINT_EDGES) {
    const bool onA = OnHintEdge(verticalEdges_, a.x), onB = OnHintEdge(verticalEdges_, b.x);
    if (onA && onB) return 0;
    if (onA) { b.x = a.x; return 1; }
    if (onB) { a.x = b.x; return 1; }
  }
  b.x = a.x;
  return 1;
}

double OUTLINE_OPTIMIZER::Deviation(const CURVE& fitted, const CURVE* original, int32_t count) const {
  // The step count is fitPasses kept within 1..kMaxFlattenSteps.
  const int32_t steps = std::clamp(params.fitPasses, 1, kMaxFlattenSteps);
  IPoint samples[kMaxFlattenSteps];
  const int32_t n = fitted.Flatten(samples, steps);
  IPoint line[2 * kMaxFlattenSteps + 1];
  int32_t lineCount = 0;
  // The original polyline starts at the first curve's start point, and each Flatten appends its
  // points after it.
  line[lineCount++] = original[0].p0;
  for (int32_t k = 0; k < count; k++) lineCount += original[k].Flatten(line + lineCount, steps);
  const double limit = double(scaledPointTolerance_) * scaledPointTolerance_;
  double sum = 0.0;
  // The last sample is skipped. Any sample beyond the point tolerance returns -1 as a rejection,
  // which with a point tolerance of 0 means any deviation. Otherwise the result is the sum of
  // squared distances divided by n.
  for (int32_t i = 0; i + 1 < n; i++) {
    const double d = DistanceSquaredToPolyline(samples[i], line, lineCount);
    if (d > limit) return -1.0;
    sum += d;
  }
  return n > 0 ? sum / n : 0.0;
}

int32_t OUTLINE_OPTIMIZER::MergeCurves(const CURVE& first, const CURVE& second, CURVE& out) const {
  auto opposite = [](int32_t a, int32_t b) { return a != 0 && b != 0 && (a > 0) != (b > 0); };
  // Two halves that move in opposite directions along either axis are never merged; zero movement
  // on an axis never counts as opposite.
  if (opposite(first.p3.x - first.p0.x, second.p3.x - second.p0.x)) return 0;
  if (opposite(first.p3.y - first.p0.y, second.p3.y - second.p0.y)) return 0;
  CURVE_FITTER fitter(first);
  fitter.AddCurve(first);
  fitter.AddCurve(second);
  // The merged curve keeps the first curve's start handle direction and the second curve's end
  // handle direction.
  const CURVE fitted = fitter.GetCurve(Minus(first.p1, first.p0), Minus(second.p2, second.p3));
  const CURVE pair[2] = {first, second};
  const double mean = Deviation(fitted, pair, 2);
  if (mean < 0 || !(mean < scaledTolerance_)) return 0;
  out = fitted;
  return 1;
}

int32_t OUTLINE_OPTIMIZER::RefitCurve(CURVE& t, IPoint startTangent, IPoint endTangent) const {
  CURVE_FITTER fitter(t);
  fitter.AddCurve(t);
  const CURVE fitted = fitter.GetCurve(startTangent, endTangent);
  const double mean = Deviation(fitted, &t, 1);
  // On rejection t is left unchanged.
  if (mean < 0 || !(mean < params.refitLimit)) return 0;
  t = fitted;
  return 1;
}

void OUTLINE_OPTIMIZER::MergeWalk(std::vector<WORK_NODE>& nodes, std::vector<int32_t>& removed) const {
  const int32_t mc = glyph_->masterCount;
  const double pointLimit = double(scaledPointTolerance_) * scaledPointTolerance_;
  auto P = [&](int32_t i, int32_t j, int32_t k) -> IPoint& { return nodes[size_t(i)].pts[size_t(j * mc + k)]; };
  // Starting at 1 and stopping before the last node means node i always has a predecessor and a
  // successor.
  for (int32_t i = 1; i + 1 < int32_t(nodes.size()); i++) {
    const int32_t type = nodes[size_t(i)].Type(), next = nodes[size_t(i + 1)].Type();
    if (type == nMOVE) continue;
    if (type == nLINE && next == nLINE) {
      bool removable = true;
      // Every master must agree. For each master, b's projection must fall strictly between a and
      // c, and its squared distance from the chord a→c must stay within the point limit, and twice
      // that distance within the tolerance.
      for (int32_t k = 0; k < mc && removable; k++) {
        const IPoint a = P(i - 1, 0, k), b = P(i, 0, k), c = P(i + 1, 0, k);
        const IPoint v = Minus(c, a), w = Minus(b, a);
        const double len = double(LengthSquared(v));
        const double dot = double(v.x) * w.x + double(v.y) * w.y;
        if (!(dot > 0 && dot < len)) { removable = false; break; }
        const double cr = double(Cross(v, w));
        const double d = cr * cr / len;
        removable = d <= pointLimit && 2 * d <= scaledTolerance_;
      }
      if (removable) {
        removed.push_back(nodes[size_t(i)].original);
        nodes.erase(nodes.begin() + i);
      }
      continue;
    }
    if (type == nCURVE && next == nCURVE) {
      // Merges happen for all masters or for none, so the masters keep matching node structures.
      std::vector<CURVE> merged(static_cast<size_t>(mc));
      bool ok = true;
      for (int32_t k = 0; k < mc && ok; k++) {
        const CURVE first(P(i - 1, 0, k), P(i, 1, k), P(i, 2, k), P(i, 0, k));
        const CURVE second(P(i, 0, k), P(i + 1, 1, k), P(i + 1, 2, k), P(i + 1, 0, k));
        ok = MergeCurves(first, second, merged[size_t(k)]) != 0;
      }
      if (!ok) continue;
      removed.push_back(nodes[size_t(i)].original);
      nodes.erase(nodes.begin() + i);
      // After erasing, slot i holds the former second curve. It gets the merged handles and end
      // point, while its start comes from node i - 1.
      for (int32_t k = 0; k < mc; k++) {
        P(i, 1, k) = merged[size_t(k)].p1;
        P(i, 2, k) = merged[size_t(k)].p2;
        P(i, 0, k) = merged[size_t(k)].p3;
      }
      i--;  // the merged curve is looked at again
    }
  }
}

void OUTLINE_OPTIMIZER::Straighten(std::vector<WORK_NODE>& nodes, int32_t ia, int32_t ib, int32_t m) const {
  // Index m of pts is point 0 of master m, the node's on-curve point.
  IPoint a = nodes[size_t(ia)].pts[size_t(m)], b = nodes[size_t(ib)].pts[size_t(m)];
  const IPoint oldA = a, oldB = b;
  if (!AlignHorizontal(a, b)) AlignVertical(a, b);
  // A point that moves keeps an explicit closing node on its contour's
  // start, so that the contour stays closed.
  auto set = [&](int32_t i, const IPoint& old, const IPoint& value) {
    if (old == value) return;
    nodes[size_t(i)].pts[size_t(m)] = value;
    // Scans outward to the contour's bounds, which run from its nMOVE to the node before the next
    // nMOVE.
    int32_t start = i, end = i;
    while (start > 0 && nodes[size_t(start)].Type() != nMOVE) start--;
    while (end + 1 < int32_t(nodes.size()) && nodes[size_t(end + 1)].Type() != nMOVE) end++;
    if (end == start) return;
    // Moving the first or the last node of a contour also moves the other end when that end sat on
    // the old point. For example, with a contour of nodes 5..9 where node 9 repeats node 5's
    // point, moving 5 moves 9 too.
    const int32_t partner = i == start ? end : i == end ? start : -1;
    if (partner >= 0 && nodes[size_t(partner)].pts[size_t(m)] == old) nodes[size_t(partner)].pts[size_t(m)] = value;
  };
  set(ia, oldA, a);
  set(ib, oldB, b);
}

void OUTLINE_OPTIMIZER::AlignPass(std::vector<WORK_NODE>& nodes, int32_t m) const {
  const int32_t mc = glyph_->masterCount;
  const int32_t n = int32_t(nodes.size());
  auto P = [&](int32_t i, int32_t j) -> IPoint& { return nodes[size_t(i)].pts[size_t(j * mc + m)]; };
  std::vector<int32_t> starts(size_t(n), 0), ends(size_t(n), 0);
  // starts[i] is the nMOVE that opens i's contour.
  for (int32_t i = 0, s = 0; i < n; i++) {
    if (nodes[size_t(i)].Type() == nMOVE) s = i;
    starts[size_t(i)] = s;
  }
  // Scanning backward, ends[i] is the contour's last node; meeting an nMOVE makes the preceding
  // node the end of the earlier contour.
  for (int32_t i = n - 1, e = n - 1; i >= 0; i--) {
    ends[size_t(i)] = e;
    if (nodes[size_t(i)].Type() == nMOVE) e = i - 1;
  }
  auto nextOf = [&](int32_t i) { return i == ends[size_t(i)] ? starts[size_t(i)] : i + 1; };
  // Straightens the implicit closing segment from the last node to the start. It skips a closing
  // curve, and a contour whose last point already repeats its start.
  auto closeContour = [&](int32_t s) {
    const int32_t last = ends[size_t(s)];
    if (last == s || nodes[size_t(last)].Type() == nCURVE) return;
    if (P(last, 0) == P(s, 0)) return;
    Straighten(nodes, last, s, m);
  };
  const bool straighten = (params.flags & OPTIMIZE_STRAIGHTEN) != 0;
  const int32_t minTangent = params.minTangentLength;
  for (int32_t i = 0; i < n; i++) {
    const int32_t type = nodes[size_t(i)].Type();
    if (type == nMOVE) {
      // Reaching a new nMOVE means the previous contour is complete and can be closed.
      if (i > 0 && straighten) closeContour(starts[size_t(i - 1)]);
      continue;
    }
    const int32_t prev = i - 1;
    const int32_t prevType = nodes[size_t(prev)].Type();
    const int32_t nextType = nodes[size_t(nextOf(i))].Type();
    if (type == nLINE) {
      // Only lines between non-curve neighbours are straightened, so curve handles are never left
      // pointing off a moved line.
      if (straighten && prevType != nCURVE && nextType != nCURVE) Straighten(nodes, prev, i, m);
      continue;
    }
    if (type != nCURVE || !(params.flags & OPTIMIZE_ALIGN_TANGENTS)) continue;
    CURVE t(P(prev, 0), P(i, 1), P(i, 2), P(i, 0));
    const IPoint u = Minus(t.p1, t.p0);
    if (prevType == nLINE || prevType == nMOVE) {
      // At a contour's start, the incoming direction is the closing segment from the last node to
      // the start.
      const IPoint v = prevType == nLINE ? Minus(P(prev, 0), P(prev - 1, 0))
                                         : Minus(P(prev, 0), P(ends[size_t(prev)], 0));
      if (TangentsQualify(u, v, 3, minTangent)) RefitCurve(t, v, IPoint(0, 0));
    } else if (prevType == nCURVE) {
      const IPoint v = Minus(P(prev, 0), P(prev, 2));
      if (TangentsQualify(u, v, 4, minTangent)) {
        IPoint x;
        // An axis-aligned tangent on either side is kept. Otherwise the two directions are
        // averaged: u (4, 2) and v (6, 4) give (5, 3).
        if (v.x == 0 || v.y == 0) x = v;
        else if (u.x == 0 || u.y == 0) x = u;
        else x = IPoint((u.x + v.x) / 2, (u.y + v.y) / 2);
        RefitCurve(t, x, IPoint(0, 0));
        // The previous curve keeps its start and turns its end to X.
        CURVE before(P(prev - 1, 0), P(prev, 1), P(prev, 2), P(prev, 0));
        // The previous curve is written back only when its refit is accepted, and its points on
        // the curve never change.
        if (RefitCurve(before, Minus(before.p1, before.p0), x)) {
          P(prev, 1) = before.p1;
          P(prev, 2) = before.p2;
        }
      }
    }
    // The end handle is compared with the direction of the following segment, wrapping to the
    // contour's start when this is the last node.
    if (nextType != nCURVE) {
      const IPoint a = Minus(t.p3, t.p2), w = Minus(P(nextOf(i), 0), t.p3);
      if (TangentsQualify(a, w, 3, minTangent)) RefitCurve(t, Minus(t.p1, t.p0), w);
    }
    // t holds the accepted refits, or the original points if none was accepted.
    P(i, 1) = t.p1;
    P(i, 2) = t.p2;
    P(i, 0) = t.p3;
  }
  if (straighten && n > 0) closeContour(starts[size_t(n - 1)]);
}

int32_t OUTLINE_OPTIMIZER::Optimize(int32_t m) {
  GLYPH* g = glyph_;
  // An empty glyph or a master out of range changes nothing and returns 0.
  if (g == nullptr || g->data == nullptr || g->nodeCount == 0) return 0;
  if (m < 0 || m >= g->masterCount) return 0;
  const int32_t mc = g->masterCount;
  bool splines = false;
  if (g->HasSplineNodes()) {
    // Spline outlines are converted to curves only for a single master, and they are converted
    // back at the end.
    if (mc > 1) return 0;
    g->OnOutlineChanged();
    if (!g->ConvertToCurves()) return 0;
    splines = true;
  }
  const bool extremesRan = mc == 1 && (params.flags & OPTIMIZE_ADD_EXTREMES) != 0;
  // The number of extremes added is the function's result. Extremes are only added for a single
  // master.
  const int32_t extremes = extremesRan ? g->AddExtremes(m, 0) : 0;

  std::vector<WORK_NODE> nodes(size_t(g->nodeCount));
  {
    const NODE* node = g->GetNode(0);
    for (int32_t i = 0; i < g->nodeCount; i++, node = node->Next(mc)) {
      WORK_NODE& w = nodes[size_t(i)];
      w.header = node->header;
      w.original = i;
      w.pts.resize(size_t(node->PointCount() * mc));
      for (int32_t j = 0; j < node->PointCount(); j++)
        for (int32_t k = 0; k < mc; k++) {
          const SHORTPOINT& p = node->Point(mc, j, k);
          // Every master is copied, because a merge rewrites all masters, even though alignment
          // works only on master m.
          w.pts[size_t(j * mc + k)] = IPoint(kScale * p.x, kScale * p.y);
        }
    }
  }
  GatherEdges(m);
  std::vector<int32_t> removed;
  if (params.flags & OPTIMIZE_MERGE) MergeWalk(nodes, removed);
  AlignPass(nodes, m);

  // Write back: points of the nodes that stay (master m, and every master
  // where a merge changed them), then the removals back to front.
  auto Unscale = [](const IPoint& p) {
    // Rounds to whole units and clamps to the 16-bit range: a working x of 101 becomes 25.25, so
    // 25.
    const double x = std::round(p.x / double(kScale)), y = std::round(p.y / double(kScale));
    return SHORTPOINT(int16_t(std::clamp(x, -32768.0, 32767.0)), int16_t(std::clamp(y, -32768.0, 32767.0)));
  };
  bool changed = !removed.empty();
  for (const WORK_NODE& w : nodes) {
    // Indices are still those of the untouched glyph, because deletions only happen after
    // write-back.
    NODE* node = g->GetNode(w.original);
    for (int32_t j = 0; j < node->PointCount(); j++)
      for (int32_t k = 0; k < mc; k++) {
        const SHORTPOINT p = Unscale(w.pts[size_t(j * mc + k)]);
        SHORTPOINT& target = node->Point(mc, j, k);
        if (!(target == p)) {
          target = p;
          changed = true;
        }
      }
  }
  if (changed) g->OnOutlineChanged();
  std::sort(removed.begin(), removed.end());
  // Deleting from the highest index down keeps the lower original indices valid.
  for (auto it = removed.rbegin(); it != removed.rend(); ++it) {
    g->OnNodesDeleted(nullptr, *it, 1);
    g->DeleteNode(*it);
  }
  if (splines) g->ConvertToSplines();
  if (extremesRan) g->CheckConnection(nullptr);
  return extremes;
}

int32_t OptimizeGlyph(GLYPH& g, int32_t m, const OPTIMIZER_PARAMS& params) {
  if (g.data == nullptr || g.nodeCount == 0 || m >= g.masterCount) return 0;
  // A negative m optimises every master in turn. The added counts are ORed, not summed.
  const int32_t first = m < 0 ? 0 : m, last = m < 0 ? g.masterCount - 1 : m;
  auto run = [&](GLYPH& target) {
    int32_t added = 0;
    for (int32_t k = first; k <= last; k++) {
      OUTLINE_OPTIMIZER o;
      o.params = params;
      o.SetGlyph(&target);
      added |= o.Optimize(k);
    }
    return added;
  };
  const int32_t contours = g.CountContours(-1);
  std::vector<char> taking(size_t(std::max(contours, 0)), 0);
  bool all = true;
  // With a selection, only contours containing a selected node are taken. all stays true when
  // every contour has one, or when nothing is selected.
  if (g.HasSelection())
    for (int32_t k = 0; k < contours; k++) {
      taking[size_t(k)] = g.ContourHasSelection(g.FindContourStart(k)) ? 1 : 0;
      all = all && taking[size_t(k)];
    }
  // Links are treated as hints for the whole run, which GatherEdges relies on, and this is undone
  // at the end.
  if (g.hints) g.hints->BeginLinksAsHints(&g);
  int32_t added = 0;
  if (all) {
    added = run(g);
  } else {
    // The chosen contours are optimised on their own and put back in place.
    GLYPH part(g.masterCount);
    auto span = [](const CONTOUR& c, int32_t k, int32_t& start) {
      start = c.FindContourStart(k);
      return c.GetContourEnd(start) - start + 1;
    };
    for (int32_t k = 0, start = 0; k < contours; k++)
      if (taking[size_t(k)]) {
        const int32_t n = span(g, k, start);
        part.AppendNodes(&g, start, n);
      }
    // The part borrows the glyph's hints so its optimisers see the same edges, then hands them
    // back.
    std::swap(part.hints, g.hints);
    added = run(part);
    std::swap(part.hints, g.hints);
    CONTOUR made(g.masterCount);
    // The outline is rebuilt in the original contour order; pk counts through the part's contours
    // as each selected one is taken.
    for (int32_t k = 0, pk = 0, start = 0; k < contours; k++) {
      if (taking[size_t(k)]) {
        const int32_t n = span(part, pk++, start);
        made.AppendNodes(&part, start, n);
      } else {
        const int32_t n = span(g, k, start);
        made.AppendNodes(&g, start, n);
      }
    }
    // The glyph is replaced only when both copies built without error. Otherwise it keeps its old
    // outline and the result is 0.
    if (made.error == CONTOUR_NO_ERROR && part.error == CONTOUR_NO_ERROR) {
      g.OnOutlineChanged();
      g.TakeOver(&made);
    } else {
      added = 0;
    }
  }
  if (g.hints) g.hints->EndLinksAsHints(&g);
  return added;
}
