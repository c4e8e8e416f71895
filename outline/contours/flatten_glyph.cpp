// The outline as polygons. Cubics are cut into fixed steps or halved
// adaptively; quadratic pieces are raised to cubics first; segments outside
// the clip area or hidden on the canvas collapse to their end point.
#include "outline/contours/flatten_glyph.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "model/geometry/curve.h"
#include "model/geometry/rect.h"
#include "model/geometry/rounding.h"
#include "model/glyph/glyph.h"
#include "model/glyph/viewport.h"
#include "model/options/options.h"

namespace {

using LongPoint = __POINT<int32_t, int32_t>;

constexpr int32_t kPointsPerNode = 60;
constexpr int32_t kMostInitialPoints = 100000;
constexpr int32_t kGrowth = 2048;
// Halving stops at this depth. A limit on the number of splits of the
// whole cubic would be spent on its first part, leaving the rest a chord.
constexpr int32_t kMostDepth = 10;

// Grows a heap block of items to hold `want` of them; false when the memory
// is not there (the block stays as it was).
template <typename T, typename Owner>
bool GrowTo(Owner& block, int32_t want) {
  void* moved = std::realloc(block.get(), size_t(want) * sizeof(T));
  if (moved == nullptr) return false;
  block.release();
  block.reset(static_cast<T*>(moved));
  return true;
}

// A block shrunk to n items; on failure the larger block serves as well.
template <typename T, typename Owner>
void ShrinkTo(Owner& block, int32_t n) {
  GrowTo<T>(block, std::max<int32_t>(n, 1));
}

LongPoint Mid(const LongPoint& a, const LongPoint& b) {
  return {RoundToInt((double(a.x) + b.x) * 0.5), RoundToInt((double(a.y) + b.y) * 0.5)};
}

// All four points within two units of the start: halving with rounding
// reproduces such a piece, so it would spend every split and leave the rest
// of the cubic as a chord.
bool Tiny(const CURVE& c) {
  for (const LongPoint& p : {c.p1, c.p2, c.p3})
    if (std::abs(int64_t(p.x) - c.p0.x) > 2 || std::abs(int64_t(p.y) - c.p0.y) > 2) return false;
  return true;
}

}  // namespace

FLATTEN_PARAMS::FLATTEN_PARAMS(GLYPH* glyph, VIEWPORT* view, const LONGRECT* area,
                               int32_t* totalOut, double slant, uint16_t flags,
                               FLATTEN_VISIBLE visible, CANVAS* canvas)
    : glyph(glyph), view(view), area(area), totalOut(totalOut), slant(slant), flags(flags),
      visible(visible), canvas(canvas) {}

void FLATTEN_PARAMS::AddPoint(int32_t x, int32_t y) {
  if (failed) return;
  if (pointCount >= capacity) {
    if (capacity > INT32_MAX - kGrowth || !GrowTo<LongPoint>(points, capacity + kGrowth)) {
      failed = 1;
      return;
    }
    capacity += kGrowth;
  }
  points[pointCount] = LongPoint(x, y);
  pointCount++;
  polygonPoints++;
}

void FLATTEN_PARAMS::AddCurve(const CURVE& curve) {
  if (area != nullptr || visible != nullptr) {
    LONGRECT box = curve.ControlBounds();
    if (area != nullptr) {
      box.InflateByOne();
      box.Intersect(*area);
      if (box.IsEmpty()) {
        AddPoint(curve.p3);
        return;
      }
    }
    if (visible != nullptr && visible(box, canvas) == 0) {
      AddPoint(curve.p3);
      return;
    }
  }
  if (flags & FLATTEN_ADAPTIVE) {
    subdivisions = 0;
    FlattenCurveAdaptive(curve, 0.5);
    return;
  }
  LongPoint steps[kMaxFlattenSteps];
  const int32_t n = curve.Flatten(steps, 30);
  for (int32_t i = 0; i + 1 < n; i++) AddPoint(steps[i]);
  AddPoint(curve.p3);
}

void FLATTEN_PARAMS::AddSpline(const LongPoint& p0, const LongPoint& q, const LongPoint& p2) {
  // Integer division truncates toward zero; the sums are formed in 64 bits.
  auto third = [](int64_t a, int64_t b) { return int32_t((a + 2 * b) / 3); };
  AddCurve(CURVE(p0, LongPoint(third(p0.x, q.x), third(p0.y, q.y)),
                 LongPoint(third(p2.x, q.x), third(p2.y, q.y)), p2));
}

void FLATTEN_PARAMS::FlattenCurveAdaptive(const CURVE& c, double tolerance) {
  FlattenAdaptive(c, tolerance, 0);
}

void FLATTEN_PARAMS::FlattenAdaptive(const CURVE& c, double tolerance, int32_t depth) {
  using D = __POINT<double, double>;
  auto d = [](const LongPoint& p) { return D(p.x, p.y); };
  auto mid = [](const D& a, const D& b) { return D((a.x + b.x) * 0.5, (a.y + b.y) * 0.5); };
  const D m01 = mid(d(c.p0), d(c.p1)), m12 = mid(d(c.p1), d(c.p2)), m23 = mid(d(c.p2), d(c.p3));
  const D m012 = mid(m01, m12), m123 = mid(m12, m23);
  const D m = mid(m012, m123);
  const D chord = mid(d(c.p0), d(c.p3));
  if (depth > kMostDepth || Tiny(c) || m.DistanceD(chord) < tolerance) {
    AddPoint(c.p3);
    return;
  }
  const LongPoint rm = RoundToPoint(m);
  subdivisions++;
  FlattenAdaptive(CURVE(c.p0, RoundToPoint(m01), RoundToPoint(m012), rm), tolerance, depth + 1);
  FlattenAdaptive(CURVE(rm, RoundToPoint(m123), RoundToPoint(m23), c.p3), tolerance, depth + 1);
}

int32_t FlattenGlyph(FLATTEN_PARAMS& params, FLATTEN_POINTS& points, FLATTEN_COUNTS& counts) {
  points.reset();
  counts.reset();
  GLYPH* g = params.glyph;
  if (g == nullptr || g->nodeCount <= 0 || params.view == nullptr) return -1;
  FLATTEN_PARAMS& p = params;
  p.pointCount = 0;
  p.polygonPoints = 0;
  p.failed = 0;
  p.points.reset();
  p.capacity = int32_t(std::min<int64_t>(int64_t(g->nodeCount) * kPointsPerNode, kMostInitialPoints));
  p.points.reset(static_cast<LongPoint*>(std::calloc(size_t(p.capacity), sizeof(LongPoint))));
  FLATTEN_COUNTS polygonCounts(static_cast<int32_t*>(std::calloc(kGrowth, sizeof(int32_t))));
  int32_t countCapacity = kGrowth;
  if (p.points == nullptr || polygonCounts == nullptr) {
    p.points.reset();
    p.capacity = 0;
    return -1;
  }
  int32_t polygons = 0;
  const int32_t m = g->masterCount;
  const bool notFillOpen = GlobalOptions().EditNotFillOpen != 0;
  const int32_t least = (p.flags & FLATTEN_KEEP_SINGLE) ? 0 : 1;

  LongPoint q, s, p0, p1;
  uint16_t moveHeader = nMOVE;
  bool run = false;
  bool skipping = false;

  auto close = [&](bool atMove) {
    if (p.polygonPoints > least) {
      if (run)
        p.AddSpline(p0, p1, s);
      else if (!(moveHeader & nOPEN) && !(s == q))
        p.AddPoint(s);
      if (polygons >= countCapacity) {
        // More polygons than the array holds: it grows with them.
        if (countCapacity > INT32_MAX - kGrowth ||
            !GrowTo<int32_t>(polygonCounts, countCapacity + kGrowth)) {
          p.failed = 1;
          return;
        }
        countCapacity += kGrowth;
      }
      polygonCounts[polygons++] = p.polygonPoints;
    } else if (atMove && p.polygonPoints > 0) {
      p.pointCount--;
    }
  };

  LongPoint pts[NODE_MAX_POINTS];
  for (int32_t i = 0; i < g->nodeCount && !p.failed; i++) {
    const NODE* node = g->GetNode(i);
    if (skipping && !node->IsType(nMOVE)) continue;
    p.view->GetNodePointsLong(node, pts, m, p.slant);
    const LongPoint pt = pts[0];
    switch (node->Type()) {
      case nLINE:
        if (run)
          p.AddSpline(p0, p1, pt);
        else if (!(pt == q))
          p.AddPoint(pt);
        run = false;
        break;
      case nMOVE: {
        close(true);
        moveHeader = node->header;
        p.polygonPoints = 0;
        run = false;
        const bool open = (node->header & nOPEN) != 0;
        skipping = notFillOpen && (((p.flags & FLATTEN_SKIP_OPEN) && open) ||
                                   ((p.flags & FLATTEN_SKIP_CLOSED) && !open));
        if (skipping) continue;
        p.AddPoint(pt);
        s = pt;
        break;
      }
      case nCURVE:
        p.AddCurve(CURVE(q, pts[1], pts[2], pt));
        run = false;
        break;
      case nOFF:
        if (run) {
          const LongPoint mid = Mid(p1, pt);
          p.AddSpline(p0, p1, mid);
          p0 = mid;
          p1 = pt;
        } else {
          run = true;
          p0 = q;
          p1 = pt;
        }
        break;
      default:
        break;
    }
    q = pt;
  }
  if (!p.failed && !skipping) close(false);
  if (p.failed || p.pointCount == 0) {
    p.points.reset();
    p.capacity = 0;
    return -1;
  }
  ShrinkTo<LongPoint>(p.points, p.pointCount);
  p.capacity = p.pointCount;
  points = std::move(p.points);
  p.capacity = 0;
  if (p.totalOut != nullptr) *p.totalOut = p.pointCount;
  if (polygons < 2) return polygons == 0 ? 0 : polygonCounts[0];
  ShrinkTo<int32_t>(polygonCounts, polygons);
  counts = std::move(polygonCounts);
  return polygons;
}
