// Warp iterators: sample, map, refit.

#include "outline/warp/warp_iterators.h"

#include <cmath>

#include "model/geometry/rounding.h"

namespace {

using IPOINT = __POINT<int32_t, int32_t>;
using DPOINT = __POINT<double, double>;

// Both differences are widened to 64 bits before they are squared.
int64_t DistanceSquared(const IPOINT& a, const IPOINT& b) {
  const int64_t dx = int64_t(a.x) - b.x, dy = int64_t(a.y) - b.y;
  return dx * dx + dy * dy;
}

}  // namespace

// Every buffer is emptied so that one warp object can be run over several outlines; the reserves
// only size the first growth.
void WARP_BASE::Begin() {
  samples.clear();
  samples.reserve(2048);
  segmentStarts.clear();
  segmentStarts.reserve(1024);
  contourStarts.clear();
  contourStarts.reserve(64);
  contourMarks.clear();
  mapped.clear();
}

// A contour is the run of segments from the index recorded here up to the next contour's entry;
// its mark is kept and handed to the target's MoveTo in End.
void WARP_BASE::MoveTo(const IPOINT* point, uint16_t m) {
  current = contourStart = *point;
  mark = m;
  contourStarts.push_back(int32_t(segmentStarts.size()));
  contourMarks.push_back(m);
}

void WARP_BASE::LineTo(const IPOINT* point) {
  const VECTOR v(current, *point);
  Segment(&v);
}

// A line becomes a cubic whose inner control points lie about a third of the way in from each end,
// so it is sampled and bent by the mapping like any curve; a straight leg from (0,0) to (300,0)
// gets controls near (100,0) and (200,0).
void WARP_BASE::Segment(const VECTOR* v) {
  const IPOINT d = IPOINT(v->p1.x - v->p0.x, v->p1.y - v->p0.y).Scaled(0.33333);
  const CURVE c(v->p0, IPOINT(v->p0.x + d.x, v->p0.y + d.y), IPOINT(v->p1.x - d.x, v->p1.y - d.y), v->p1);
  Curve(&c);
}

// Samples at t = i/64 for i from 1 to 62, keeping one only when its squared distance from the last
// kept sample is over 100 (more than 10 units), so both ends are always present and at most 64
// samples are stored.
void WARP_BASE::Curve(const CURVE* c) {
  std::vector<IPOINT> s;
  s.reserve(65);
  s.push_back(c->p0);
  for (int32_t i = 1; i <= 62; i++) {
    const IPOINT q = RoundToPoint(c->PointAt(i / 64.0));
    if (DistanceSquared(q, s.back()) > 100) s.push_back(q);
  }
  s.push_back(c->p3);
  AddSamples(s);
  current = c->p3;
}

// segmentStarts gets the index of the segment's first sample, so segment s covers samples from
// segmentStarts[s] up to the next entry.
void WARP_BASE::AddSamples(const std::vector<IPOINT>& s) {
  if (s.empty()) return;
  segmentStarts.push_back(int32_t(samples.size()));
  samples.insert(samples.end(), s.begin(), s.end());
}

// No closing segment is added when the mark has bit 0x8000 set or when the contour already ends on
// its start point.
void WARP_BASE::ClosePath() {
  if (!(mark & 0x8000) && !(current == contourStart)) {
    const VECTOR v(current, contourStart);
    Segment(&v);
  }
}

void WARP_BASE::End() {
  mapped.resize(samples.size());
  for (size_t i = samples.size(); i-- > 0;) mapped[i] = Map(samples[i]);
  const int32_t segments = int32_t(segmentStarts.size());
  // The extra entry is an end marker: it gives the last segment its end index, so segmentStarts[s
  // + 1] is always valid inside the loop.
  segmentStarts.push_back(int32_t(samples.size()));
  target->Begin();
  bool open = false;
  const int32_t contours = int32_t(contourStarts.size());
  for (int32_t c = 0; c < contours; c++) {
    const int32_t first = contourStarts[size_t(c)];
    const int32_t end = c + 1 < contours ? contourStarts[size_t(c) + 1] : segments;
    if (first >= end) continue;  // a move node alone: nothing to warp
    // The previous contour is closed only once the next one is known to emit a move, so skipped
    // contours leave no empty closes.
    if (open) target->ClosePath();
    const IPOINT start = RoundToPoint(mapped[size_t(segmentStarts[size_t(first)])]);
    target->MoveTo(&start, contourMarks[size_t(c)]);
    open = true;
    for (int32_t s = first; s < end; s++) EmitRange(segmentStarts[size_t(s)], segmentStarts[size_t(s) + 1]);
  }
  target->ClosePath();
  target->End();
}

// One sample becomes a line to it; more are fitted by a single cubic, kept when its error is at
// most 9 times the fitted length, otherwise the range is halved and each half handled the same
// way; a range of two samples at i0 splits into lines to samples i0 and i0 + 1.
void WARP_BASE::EmitRange(int32_t i0, int32_t i1) {
  if (i1 <= i0) return;
  if (i1 - i0 == 1) {
    const IPOINT p = RoundToPoint(mapped[size_t(i0)]);
    target->LineTo(&p);
    return;
  }
  fitter_.Begin(mapped[size_t(i0)]);
  for (int32_t i = i0 + 1; i < i1; i++) fitter_.LineTo(mapped[size_t(i)]);
  const CURVE c = fitter_.GetCurve(IPOINT(0, 0), IPOINT(0, 0));
  if (fitter_.error <= 9.0 * fitter_.fitLength) {
    target->Curve(&c);
    return;
  }
  const int32_t mid = (i0 + i1) / 2;
  EmitRange(i0, mid);
  EmitRange(mid, i1);
}

// The shift repeats every 20 units of y; at y = 5 the sine is 1 and x moves by the full amplitude,
// at y = 10 it is back to zero.
DPOINT WARP_WAVE::Map(const IPOINT& p) {
  return DPOINT(p.x + amplitude * std::sin(p.y * 3.141592653589793 / 10), p.y);
}

WARP_ENVELOPE::WARP_ENVELOPE(CONTOUR_ITERATOR* target, const LONGRECT* b, const CURVE* envelope)
    : WARP_BASE(target), envelope(envelope), bounds(*b) {}

DPOINT WARP_ENVELOPE::Map(const IPOINT& p) {
  const int32_t x0 = bounds.left, y0 = bounds.top, x1 = bounds.right, y1 = bounds.bottom;
  const DPOINT same(p.x, p.y);
  if (p.x < x0 || p.x > x1 || p.y < y0 || p.y > y1) return same;
  // A rectangle without width or height has no inside to map.
  if (x1 <= x0 || y1 <= y0) return same;
  // With the centre on the left or top edge there is no half to scale by, so the point is left
  // where it is.
  const IPOINT c = IPOINT(x0 + x1, y0 + y1).Scaled(0.5);
  const double hw = c.x - x0, hh = c.y - y0;
  if (hw <= 0 || hh <= 0) return same;
  int32_t a, cc, b, d;
  double tx, ty;
  // The point's half picks curves on opposite sides: A on curve 0 or 1 at tx and C on the matching
  // curve 5 or 4, which runs backwards and so is read at 1 - tx; B and D likewise on the left and
  // right sides.
  if (p.x < c.x) {
    a = 0;
    cc = 5;
    tx = (p.x - x0) / hw;
  } else {
    a = 1;
    cc = 4;
    tx = (p.x - c.x) / hw;
  }
  if (p.y < c.y) {
    b = 6;
    d = 3;
    ty = (p.y - y0) / hh;
  } else {
    b = 7;
    d = 2;
    ty = (p.y - c.y) / hh;
  }
  const double sx = 1 - tx, sy = 1 - ty;
  const double u = double(p.x - x0) / (x1 - x0), v = double(p.y - y0) / (y1 - y0);
  auto at = [&](int32_t k, double t) {
    const IPOINT q = RoundToPoint(envelope[k].PointAt(t));
    return DPOINT(q.x, q.y);
  };
  const DPOINT A = at(a, tx), B = at(b, ty), C = at(cc, sx), D = at(d, sy);
  // A blend of both directions less the point itself: for the default envelope B + (D - B)u and C
  // + (A - C)v each come back to about p, so the point stays where it is.
  return same + (B + (D - B) * u - same) + (C + (A - C) * v - same);
}

// Walks along y1 from x0 to x1, down the x1 side to y0, back along y0 and up the x0 side, each
// side cut at sixths so every cubic's controls lie at thirds of its half and draw a straight edge;
// the sixths are integer divisions.
void WARP_ENVELOPE::DefaultPoints(int32_t x0, int32_t y0, int32_t x1, int32_t y1, IPOINT* pts) {
  const int32_t w = x1 - x0, h = y1 - y0;
  const IPOINT list[24] = {
      {x0, y1}, {x0 + w / 6, y1}, {x0 + w / 3, y1}, {x0 + w / 2, y1}, {x1 - w / 3, y1}, {x1 - w / 6, y1},
      {x1, y1}, {x1, y1 - h / 6}, {x1, y1 - h / 3}, {x1, y1 - h / 2}, {x1, y0 + h / 3}, {x1, y0 + h / 6},
      {x1, y0}, {x1 - w / 6, y0}, {x1 - w / 3, y0}, {x1 - w / 2, y0}, {x0 + w / 3, y0}, {x0 + w / 6, y0},
      {x0, y0}, {x0, y0 + h / 6}, {x0, y0 + h / 3}, {x0, y0 + h / 2}, {x0, y1 - h / 3}, {x0, y1 - h / 6}};
  for (int32_t i = 0; i < 24; i++) pts[i] = list[i];
}

// The modulo makes the last curve end on point 0 and close the envelope.
void WARP_ENVELOPE::PointsToCurves(CURVE* curves, const IPOINT* pts) {
  for (int32_t k = 0; k < 8; k++)
    curves[k] = CURVE(pts[3 * k], pts[3 * k + 1], pts[3 * k + 2], pts[(3 * k + 3) % 24]);
}
