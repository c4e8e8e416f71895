// The stroking brushes.

#include "outline/stroke/brushes.h"

#include <algorithm>
#include <cmath>

#include "model/geometry/rounding.h"
#include "model/outline/contour.h"
#include "model/outline/node.h"
#include "outline/fitting/approximation.h"
#include "outline/stroke/brush_stroke.h"

namespace {

using IPOINT = __POINT<int32_t, int32_t>;
using DPOINT = __POINT<double, double>;

// Turns a stroke sampled as points, each with a half width, into closed outlines written to a
// contour iterator. Begin and Add record the samples and a profile of cumulative length and half
// width. FLAT_BRUSH offsets them along a fixed nib direction, splitting the stroke where its
// motion changes side of the nib. ROUND_BRUSH smooths the samples, walks the right side forward
// and the left side back, and fits the joined offset points into curve runs, with round joins and
// caps.
constexpr double kCapArm = 1.3799249999999998;

int64_t DistanceSquared(const IPOINT& a, const IPOINT& b) {
  const int64_t dx = int64_t(a.x) - b.x, dy = int64_t(a.y) - b.y;
  return dx * dx + dy * dy;
}

IPOINT Plus(const IPOINT& a, const IPOINT& b) { return IPOINT(a.x + b.x, a.y + b.y); }
IPOINT Minus(const IPOINT& a, const IPOINT& b) { return IPOINT(a.x - b.x, a.y - b.y); }
IPOINT Scale(const DPOINT& v, double f) { return IPOINT(RoundToInt(v.x * f), RoundToInt(v.y * f)); }

// Collects the curves it is given, flattened, as points.
class FLATTENER : public CONTOUR_ITERATOR {
 public:
  std::vector<IPOINT> points;
  void Begin() override {}
  void MoveTo(const IPOINT*, uint16_t) override {}
  void Spline(const SHORTSPLINE*, int32_t) override {}
  void Curve(const CURVE* c) override {
    // The first curve's start is taken once. Each curve then adds its flattened points except the
    // last, which is replaced by the exact end p3.
    if (points.empty()) points.push_back(c->p0);
    IPOINT buf[64];
    const int32_t n = c->Flatten(buf, 10);
    for (int32_t i = 0; i + 1 < n; i++) points.push_back(buf[i]);
    points.push_back(c->p3);
  }
  void Segment(const VECTOR*) override {}
  void LineTo(const IPOINT*) override {}
  void ClosePath() override {}
  void End() override {}
};

// Passes curves on as curve-to operations of another iterator.
class CURVE_WRITER : public CONTOUR_ITERATOR {
 public:
  CONTOUR_ITERATOR* out;
  explicit CURVE_WRITER(CONTOUR_ITERATOR* out) : out(out) {}
  void Begin() override {}
  void MoveTo(const IPOINT*, uint16_t) override {}
  void Spline(const SHORTSPLINE*, int32_t) override {}
  // Only curves pass through, so the fitted runs continue the outline already being written.
  void Curve(const CURVE* c) override { out->Curve(c); }
  void Segment(const VECTOR*) override {}
  void LineTo(const IPOINT*) override {}
  void ClosePath() override {}
  void End() override {}
};

std::vector<DPOINT> ToDouble(const std::vector<IPOINT>& pts) {
  std::vector<DPOINT> d;
  d.reserve(pts.size());
  for (const IPOINT& p : pts) d.emplace_back(p.x, p.y);
  return d;
}

void Curve(CONTOUR_ITERATOR* out, const IPOINT& p0, const IPOINT& c1, const IPOINT& c2, const IPOINT& p3) {
  const CURVE c(p0, c1, c2, p3);
  out->Curve(&c);
}

}  // namespace

void BASE_BRUSH::Begin(const IPOINT& point, int32_t halfWidth) {
  samples.clear();
  profile.clear();
  samples.push_back(point);
  profile.push_back({0, halfWidth});
}

void BASE_BRUSH::Add(const IPOINT& point, int32_t halfWidth) {
  // Add on an empty brush starts it, so the first sample's length is 0.
  if (samples.empty()) {
    Begin(point, halfWidth);
    return;
  }
  // Each step's distance is rounded before it is added, and the sum is clamped to INT32_MAX.
  // Example: two steps of 3.4 give lengths 3 and 6.
  const int64_t length = int64_t(profile.back().length) + RoundToInt(samples.back().Distance(point));
  samples.push_back(point);
  profile.push_back({int32_t(std::min<int64_t>(length, INT32_MAX)), halfWidth});
}

// The flat brush.

FLAT_BRUSH::IPOINT FLAT_BRUSH::NibEnd(int32_t i, int32_t halfWidth, bool flip) const {
  // The nib end is the sample moved by halfWidth along the nib direction, or against it when
  // flipped.
  const double w = flip ? -halfWidth : halfWidth;
  return Plus(samples[size_t(i)], IPOINT(RoundToInt(nibX * w), RoundToInt(nibY * w)));
}

int32_t FLAT_BRUSH::Outline(CONTOUR_ITERATOR* out) {
  const int32_t n = int32_t(samples.size());
  // Fewer than two samples write nothing and return 0. Two samples give one four-sided piece
  // between their nib ends.
  if (n < 2) return 0;
  if (n == 2) {
    const int32_t w0 = profile[0].halfWidth, w1 = profile[1].halfWidth;
    const IPOINT am = NibEnd(0, w0, true), ap = NibEnd(0, w0, false);
    const IPOINT bm = NibEnd(1, w1, true), bp = NibEnd(1, w1, false);
    out->MoveTo(&am, 0);
    out->LineTo(&bm);
    out->LineTo(&bp);
    out->LineTo(&ap);
    out->ClosePath();
    return 1;
  }
  // The nib direction is scaled by 100 to integers. side tells which side of the nib a step q→r
  // goes by the sign of d x (r−q).
  const IPOINT d(RoundToInt(nibX * 100), RoundToInt(nibY * 100));
  auto side = [&](const IPOINT& q, const IPOINT& r) {
    return int64_t(d.x) * (int64_t(r.y) - q.y) - int64_t(d.y) * (int64_t(r.x) - q.x) < 0;
  };
  int32_t runStart = 0;
  bool runSide = side(samples[0], samples[1]);
  int32_t looked = 1;
  for (int32_t i = 2; i < n; i++) {
    // Repeated samples are passed over, and the side is tested from the last distinct sample,
    // looked.
    if (samples[size_t(i)] == samples[size_t(looked)]) continue;
    // Where the side changes, the run ends at the previous sample, which also starts the next run,
    // so the pieces overlap there.
    if (side(samples[size_t(looked)], samples[size_t(i)]) != runSide) {
      OutlinePiece(out, runStart, i - 1, runSide);
      runStart = i - 1;
      runSide = !runSide;
    }
    looked = i;
  }
  OutlinePiece(out, runStart, n - 1, runSide);
  return 1;
}

void FLAT_BRUSH::OutlinePiece(CONTOUR_ITERATOR* out, int32_t a, int32_t b, bool flip) {
  // Only sample a's half width is used, since every point of the piece is offset by the same o.
  const IPOINT s = NibEnd(a, profile[size_t(a)].halfWidth, flip);
  const IPOINT o = Minus(s, samples[size_t(a)]);
  // The run's samples become a one-master path of a move and lines. It is passed to
  // ApproximateNodes with offset o, and its first node is then set to s.
  CONTOUR path(1);
  for (int32_t i = a; i <= b; i++) {
    NODE_BUFFER nb;
    nb->Set(1, i == a ? nMOVE : nLINE, nullptr);
    nb->Point(1, 0, 0) = SHORTPOINT(samples[size_t(i)].x, samples[size_t(i)].y);
    path.AddNode(nb.Node());
  }
  const SHORTPOINT offset(o.x, o.y);
  ApproximateNodes(&path, 0, &offset, 0, path.nodeCount - 1, nullptr, nullptr, 20.0);
  NODE* first = path.GetNode(0);
  if (first != nullptr) first->Point(1, 0, 0) = SHORTPOINT(s.x, s.y);
  auto pt = [&](int32_t i, int32_t j) {
    const SHORTPOINT q = path.GetNode(i)->Point(1, j, 0);
    return IPOINT(q.x, q.y);
  };
  // back is −2·o, so from s it lands on the nib's other end at sample a.
  const IPOINT back(-2 * o.x, -2 * o.y);
  out->MoveTo(&s, 0);
  const int32_t count = path.nodeCount;
  for (int32_t i = 1; i < count; i++) {
    if (path.GetNode(i)->IsType(nCURVE)) Curve(out, pt(i - 1, 0), pt(i, 1), pt(i, 2), pt(i, 0));
    else {
      const IPOINT p = pt(i, 0);
      out->LineTo(&p);
    }
  }
  IPOINT far = Plus(pt(count - 1, 0), back);
  out->LineTo(&far);
  // The return side walks the path backward shifted by back, writing each curve with its controls
  // in reverse order.
  for (int32_t i = count - 2; i >= 0; i--) {
    const IPOINT target = Plus(pt(i, 0), back);
    if (path.GetNode(i + 1)->IsType(nCURVE)) {
      Curve(out, far, Plus(pt(i + 1, 2), back), Plus(pt(i + 1, 1), back), target);
    } else {
      out->LineTo(&target);
    }
    far = target;
  }
  out->ClosePath();
}

// The round brush.

int32_t ROUND_BRUSH::RadiusAt(const std::vector<PROFILE_ENTRY>& p, int32_t length) {
  // Lengths outside the profile clamp to the end entries and an exact hit returns its entry.
  // Otherwise the pair bracketing the length, found by bisection, is interpolated with integer
  // division. Example: (0,10) and (100,30) at length 25 give 10 + 20·25/100 = 15.
  if (p.empty()) return 0;
  if (length <= p.front().length) return p.front().halfWidth;
  if (length >= p.back().length) return p.back().halfWidth;
  size_t lo = 0, hi = p.size() - 1;
  while (hi - lo > 1) {
    const size_t mid = (lo + hi) / 2;
    if (p[mid].length == length) return p[mid].halfWidth;
    if (p[mid].length < length) lo = mid;
    else hi = mid;
  }
  const int64_t l0 = p[lo].length, l1 = p[hi].length;
  // Equal bracketing lengths would divide by zero, so the lower entry is taken.
  if (l1 == l0) return p[lo].halfWidth;
  return int32_t(p[lo].halfWidth + (int64_t(p[hi].halfWidth) - p[lo].halfWidth) * (length - l0) / (l1 - l0));
}

void ROUND_BRUSH::OffsetSides(const IPOINT& p, const IPOINT& q, int32_t rp, int32_t rq, IPOINT& start,
                              IPOINT& end, DPOINT& dir, IPOINT* left) const {
  // start and end are pushed right of p→q by their own radii, so dir tilts when the radius
  // changes. The left point at q uses dir, not v.
  const DPOINT v = Minus(q, p).UnitVector();
  start = IPOINT(p.x + RoundToInt(rp * v.y), p.y - RoundToInt(rp * v.x));
  end = IPOINT(q.x + RoundToInt(rq * v.y), q.y - RoundToInt(rq * v.x));
  dir = Minus(end, start).UnitVector();
  if (left != nullptr) *left = IPOINT(q.x - RoundToInt(rq * dir.y), q.y + RoundToInt(rq * dir.x));
}

void ROUND_BRUSH::StartSide() {
  IPOINT start;
  // A new run opens at the offset start of prev_→cur_. prevOffEnd_ stays pending until the next
  // step decides its corner.
  OffsetSides(prev_, cur_, rPrev_, rCur_, start, prevOffEnd_, prevDir_, nullptr);
  runStart_ = start;
  run_.clear();
  run_.push_back(runStart_);
}

void ROUND_BRUSH::FlushRun() {
  if (run_.empty()) return;
  // A single point is dropped. Two or more are passed to FitPointRun, and its curves go straight
  // to out_.
  if (run_.size() >= 2) {
    const std::vector<DPOINT> pts = ToDouble(run_);
    CURVE_WRITER writer(out_);
    FitPointRun(pts.data(), int32_t(pts.size()), 8.0, &writer);
  }
  run_.clear();
}

void ROUND_BRUSH::EndSide() {
  run_.push_back(prevOffEnd_);
  FlushRun();
}

void ROUND_BRUSH::Step(const IPOINT& n, int32_t rn, bool last) {
  // Points within squared distance 8 of cur_ are skipped unless last. cur_ does not move, so the
  // next point is measured from it.
  if (!last && DistanceSquared(n, cur_) <= 8) return;
  IPOINT s, e;
  DPOINT dir;
  OffsetSides(cur_, n, rCur_, rn, s, e, dir, nullptr);
  const double dot = prevDir_.x * dir.x + prevDir_.y * dir.y;
  const double cross = prevDir_.x * dir.y - prevDir_.y * dir.x;
  IPOINT x;
  // On a gentle turn, the corner is the offset lines' crossing, or the pending end when they are
  // nearly parallel, and the run continues through it.
  if (dot > 0 && std::fabs(cross) < 0.8) {
    if (!IntersectOffsetLines(prevDir_, dir, prevOffEnd_, e, x)) x = prevOffEnd_;
    run_.push_back(x);
    runStart_ = x;
  } else if (cross < 0) {
    // On a sharp inner turn, the run ends at the crossing when |cross| ≥ 0.7 and the lines cross.
    // Otherwise it ends at the old offset end and a line steps to the new start, and a new run
    // opens there.
    if (std::fabs(cross) >= 0.7 && IntersectOffsetLines(prevDir_, dir, prevOffEnd_, e, x)) {
      run_.push_back(x);
      FlushRun();
      runStart_ = x;
    } else {
      run_.push_back(prevOffEnd_);
      FlushRun();
      out_->LineTo(&s);
      runStart_ = s;
    }
    run_.clear();
    run_.push_back(runStart_);
  } else {
    const IPOINT p = prevOffEnd_;
    run_.push_back(p);
    FlushRun();
    // An outer turn gets a cubic join with arms rCur_·0.55197·(1 − dot). For example, radius 10 at
    // a right angle gives about 5.52.
    const double l = rCur_ * 0.55197 * (1 - dot);
    Curve(out_, p, Plus(p, Scale(prevDir_, l)), Minus(s, Scale(dir, l)), s);
    runStart_ = s;
    run_.clear();
    run_.push_back(runStart_);
  }
  prevDir_ = dir;
  prevOffEnd_ = e;
  prev_ = cur_;
  rPrev_ = rCur_;
  cur_ = n;
  rCur_ = rn;
}

void ROUND_BRUSH::Smooth() {
  FLATTENER flat;
  // The sample path and the profile, read as (length, half width) points, are both fitted and
  // flattened. If too few points come back, the brush is left unchanged.
  const std::vector<DPOINT> pts = ToDouble(samples);
  FitPointRun(pts.data(), int32_t(pts.size()), 10.0, &flat);
  std::vector<IPOINT> prof;
  for (const PROFILE_ENTRY& e : profile) prof.emplace_back(e.length, e.halfWidth);
  FLATTENER flatProfile;
  const std::vector<DPOINT> pp = ToDouble(prof);
  FitPointRun(pp.data(), int32_t(pp.size()), 10.0, &flatProfile);
  if (flat.points.size() < 2 || flatProfile.points.empty()) return;
  std::vector<PROFILE_ENTRY> smoothed;
  for (const IPOINT& p : flatProfile.points) smoothed.push_back({p.x, p.y});
  // The flattened path becomes the samples. Their lengths are recomputed along it, and each half
  // width is read from the smoothed profile at that length.
  samples = flat.points;
  profile.clear();
  profile.push_back({0, smoothed.front().halfWidth});
  int64_t length = 0;
  for (size_t i = 1; i < samples.size(); i++) {
    length += RoundToInt(samples[i - 1].Distance(samples[i]));
    const int32_t l = int32_t(std::min<int64_t>(length, INT32_MAX));
    profile.push_back({l, RadiusAt(smoothed, l)});
  }
}

int32_t ROUND_BRUSH::Outline(CONTOUR_ITERATOR* out) {
  out_ = out;
  const int32_t n = int32_t(samples.size());
  if (n == 0) return 0;
  if (n == 1) {
    // A single sample gives a dot of two cubics, and only when both cap bits are set.
    if ((caps & 3) != 3) return 0;
    const IPOINT p = samples[0];
    const int32_t r = profile[0].halfWidth;
    const int32_t k = RoundToInt(r * kCapArm);
    const IPOINT a(p.x + r, p.y), b(p.x - r, p.y);
    out->MoveTo(&a, 0);
    Curve(out, a, IPOINT(p.x + r, p.y + k), IPOINT(p.x - r, p.y + k), b);
    Curve(out, b, IPOINT(p.x - r, p.y - k), IPOINT(p.x + r, p.y - k), a);
    out->ClosePath();
    return 1;
  }
  if (n == 2) {
    const IPOINT p0 = samples[0], p1 = samples[1];
    // Two samples use the average of their half widths at both ends.
    const int32_t r = (profile[0].halfWidth + profile[1].halfWidth) / 2;
    IPOINT s, r1, l1;
    DPOINT v;
    OffsetSides(p0, p1, r, r, s, r1, v, &l1);
    // r0 and l0 carry the offsets at p1 back to p0, so the sides are parallel.
    const IPOINT r0 = Plus(p0, Minus(r1, p1)), l0 = Plus(p0, Minus(l1, p1));
    const IPOINT arm = Scale(v, r * kCapArm);
    out->MoveTo(&r0, 0);
    out->LineTo(&r1);
    // Bit 1 caps the end with a cubic bulging along v, and bit 0 caps the start. Without bit 1 a
    // straight line crosses the end.
    if (caps & 2) Curve(out, r1, Plus(r1, arm), Plus(l1, arm), l1);
    else out->LineTo(&l1);
    out->LineTo(&l0);
    if (caps & 1) Curve(out, l0, Minus(l0, arm), Minus(r0, arm), r0);
    out->ClosePath();
    return 1;
  }
  // Three or more samples are smoothed first, and the smoothed path can still have fewer than two
  // points.
  Smooth();
  const int32_t m = int32_t(samples.size());
  if (m < 2) return 0;
  // Right side forward.
  prev_ = samples[0];
  rPrev_ = profile[0].halfWidth;
  cur_ = samples[1];
  rCur_ = profile[1].halfWidth;
  StartSide();
  const IPOINT first = runStart_;
  out->MoveTo(&first, 0);
  // The last point is stepped with last set, so it is never skipped as too close.
  for (int32_t i = 2; i < m; i++) Step(samples[size_t(i)], profile[size_t(i)].halfWidth, i == m - 1);
  EndSide();
  // End cap.
  const IPOINT c0 = prevOffEnd_;
  // The end cap's arms run along the last offset direction, scaled by the half width at sample m−2
  // times kCapArm.
  const IPOINT arm = Scale(prevDir_, profile[size_t(m - 2)].halfWidth * kCapArm);
  prev_ = samples[size_t(m - 1)];
  rPrev_ = profile[size_t(m - 1)].halfWidth;
  cur_ = samples[size_t(m - 2)];
  rCur_ = profile[size_t(m - 2)].halfWidth;
  // Starting a side on the reversed last segment gives the left side's first point, which is the
  // cap's far end.
  StartSide();
  const IPOINT c3 = runStart_;
  if (caps & 2) Curve(out, c0, Plus(c0, arm), Plus(c3, arm), c3);
  else out->LineTo(&c3);
  // Left side back.
  for (int32_t i = m - 3; i >= 0; i--) Step(samples[size_t(i)], profile[size_t(i)].halfWidth, i == 0);
  // Sample 0 is stepped with last set, so the left side reaches the stroke's start.
  EndSide();
  // Start cap.
  const IPOINT d0 = prevOffEnd_;
  // prevDir_ now points backward, so the start cap bulges beyond sample 0. Without bit 0 nothing
  // is written before ClosePath.
  const IPOINT startArm = Scale(prevDir_, profile[0].halfWidth * kCapArm);
  if (caps & 1) Curve(out, d0, Plus(d0, startArm), Plus(first, startArm), first);
  out->ClosePath();
  return 1;
}
