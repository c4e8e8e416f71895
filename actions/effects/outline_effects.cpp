// The outline effects.
#include "actions/effects/outline_effects.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "actions/core/action_random.h"
#include "model/font/font.h"
#include "model/geometry/curve.h"
#include "model/geometry/segment.h"
#include "model/geometry/spline.h"
#include "model/glyph/glyph.h"
#include "model/iterators/simple_iterator.h"
#include "model/options/options.h"
#include "model/outline/node.h"
#include "outline/overlap/overlap.h"
#include "outline/stroke/brush_stroke.h"

namespace {

using IPOINT = __POINT<int32_t, int32_t>;

// Rounds to the nearest integer with halves going down: 2.5 gives ceil(2.0) = 2, -2.5 gives
// ceil(-3.0) = -3, and 2.6 gives ceil(2.1) = 3.
int32_t Round(double v) { return int32_t(std::ceil(v - 0.5)); }
// Holds a wide value at the nearest 16-bit end, so 40000 becomes 32767 and -40000 becomes -32768.
int16_t Held(int64_t v) { return int16_t(std::clamp<int64_t>(v, INT16_MIN, INT16_MAX)); }
int16_t HeldRound(double v) {
  // A NaN or infinite coordinate becomes 0. Other values are first clamped to ±1e9 so that the
  // conversion to int64 is defined, then held to 16 bits: 1e12 becomes 1e9 and then 32767.
  if (!std::isfinite(v)) return 0;
  return Held(int64_t(std::ceil(std::clamp(v, -1e9, 1e9) - 0.5)));
}

// Bounding box of master m. Callers read left > right as an outline with nothing in it.
SHORTRECT OwnBox(const GLYPH* glyph, int32_t m) {
  SHORTRECT box;
  glyph->GetBoundingBox(m, box, nullptr, 0.0, 0);
  return box;
}

// The stroke of the glyph with width w (master 0, style 3, mode 1).
std::unique_ptr<CONTOUR> StrokeOf(const GLYPH* glyph, int32_t w) {
  BRUSH_STROKE stroke(glyph, 0);
  stroke.width = w;
  stroke.height = w;
  stroke.style = 3;
  // The result may be null, and every caller checks for that before using it.
  stroke.Build(1);
  return std::move(stroke.result);
}

// Master k of c merged with itself (mode 2) and emitted into d; the
// engine's code is not looked at.
void Resolve(const CONTOUR& c, int32_t k, CONTOUR& d) {
  // Any exception from the engine is swallowed. d keeps only what the writer emitted before the
  // throw, often nothing, and the caller carries on with it.
  try {
    OVERLAP engine;
    engine.Begin();
    // The stroke contour can have a different master count from the glyph, so the master is held
    // to the last one c has.
    c.Iterate(&engine, std::min(k, c.masterCount - 1), -1, 0);
    engine.End();
    engine.RemoveOverlap(2);
    SIMPLE_ITERATOR writer(&d);
    engine.Emit(&writer, OVERLAP_SET::kept);
  } catch (...) {
  }
}

// A negative master means master 0, and one past the end means the last: master 5 of a 3-master
// glyph gives 2.
int32_t ChosenMaster(const GLYPH* glyph, int32_t master) {
  return master < 0 ? 0 : std::min(master, glyph->masterCount - 1);
}

}  // namespace

// ---- 3D rotation ----

bool EFFECT_3DROTATE::Project(double dx, double dy, double& x, double& y) const {
  // Turns the offset about the vertical axis by angleY, then turns (dy, z1) by angleZ, and then
  // projects. With both angles at 0, z2 is 0 and the point is unchanged.
  const double x1 = dx * std::cos(angleY);
  const double z1 = dx * std::sin(angleY);
  const double y2 = dy * std::cos(angleZ) - z1 * std::sin(angleZ);
  const double z2 = z1 * std::cos(angleZ) + dy * std::sin(angleZ);
  const double depth = focus + z2;
  // A point at or behind the eye has no projection: it keeps its place.
  if (!(depth > 1e-9)) return false;
  // x1 - x1*z2/depth equals x1*focus/depth. With angleY = π/2, angleZ = 0 and dx = 100, z2 = 100,
  // so for focus 1000, y becomes dy*1000/1100.
  x = x1 - x1 * z2 / depth;
  y = y2 - y2 * z2 / depth;
  return std::isfinite(x) && std::isfinite(y);
}

void EFFECT_3DROTATE::Apply(GLYPH* glyph, FONT*, int32_t master) {
  if (glyph == nullptr) return;
  glyph->OnOutlineChanged();
  const int32_t n = glyph->masterCount;
  // A negative master turns every master, from 0 to n-1. Any other value turns only that master,
  // held to the last one.
  const int32_t first = master < 0 ? 0 : std::min(master, n - 1);
  const int32_t last = master < 0 ? n - 1 : first;
  for (int32_t i = first; i <= last; ++i) {
    const SHORTRECT box = OwnBox(glyph, i);
    // The pivot is the horizontal middle of the master's box on y = 0. A box 100..500 gives (300,
    // 0), and an empty box gives the origin. The sum is taken in 32 bits before halving, so it
    // cannot wrap.
    centre = box.left > box.right ? SHORTPOINT(0, 0) : SHORTPOINT(Held((int32_t(box.left) + box.right) / 2), 0);
    for (int32_t k = 0; k < glyph->nodeCount; ++k) {
      NODE* node = glyph->GetNode(k);
      for (int32_t j = 0; j < node->PointCount(); ++j) {
        SHORTPOINT& p = node->Point(n, j, i);
        double x = 0, y = 0;
        // A point that cannot be projected is skipped and keeps its place.
        if (!Project(double(p.x) - centre.x, double(p.y) - centre.y, x, y)) continue;
        p = SHORTPOINT(HeldRound(x + centre.x), HeldRound(y + centre.y));
      }
    }
  }
}

// ---- Shadow ----

void EFFECT_SHADOW::Apply(GLYPH* glyph, FONT*, int32_t master) {
  if (glyph == nullptr) return;
  glyph->OnOutlineChanged();
  const int32_t m = ChosenMaster(glyph, master);
  // Strokes the whole outline at the shadow's width. A null stroke leaves the glyph with only the
  // change notice.
  std::unique_ptr<CONTOUR> r = StrokeOf(glyph, outline_width);
  if (r == nullptr) return;
  CONTOUR w(r->masterCount);
  // w starts as an unshifted copy of the stroke. The shifted copy is added to it later, so both
  // sit in one contour.
  w.Copy(r.get());
  for (int32_t k = 0; k < r->nodeCount; ++k) {
    NODE* node = r->GetNode(k);
    for (int32_t j = 0; j < node->PointCount(); ++j) {
      SHORTPOINT& p = node->Point(r->masterCount, j, 0);
      // Only master 0 of r is moved. With p_shift (100, 100), a point (10, 20) goes to (110, 120),
      // held at the 16-bit ends.
      p = SHORTPOINT(Held(int32_t(p.x) + p_shift.x), Held(int32_t(p.y) + p_shift.y));
    }
  }
  w.AppendNodes(r.get(), 0, r->nodeCount);
  CONTOUR s(glyph->masterCount);
  // Merges the stroke and its shifted copy into one outline, taken from master m.
  Resolve(w, m, s);
  // The glyph's own contours are reversed and copied from master m to all masters, and then the
  // merged shadow is appended.
  glyph->ReverseAll();
  glyph->CopyMasterToAll(m);
  glyph->AppendNodes(&s, 0, s.nodeCount);
}

// ---- College ----

void EFFECT_COLLEGE::Apply(GLYPH* glyph, FONT*, int32_t master) {
  if (glyph == nullptr) return;
  const bool swapped = glyph->maskEditing != 0;
  // In mask editing the mask is swapped in first, and the swap at the end swaps it back. The two
  // swaps must stay paired.
  if (swapped) glyph->SwapWithMask(0);
  glyph->OnOutlineChanged();
  const int32_t m = ChosenMaster(glyph, master);
  const SHORTRECT box = OwnBox(glyph, m);
  const int32_t n = glyph->masterCount;
  CONTOUR c1(n), c2(n);
  // Two strokes are built: one at the outline width and one wider by the distance. Each is merged
  // on its own from master m.
  if (std::unique_ptr<CONTOUR> s = StrokeOf(glyph, outline_width)) Resolve(*s, m, c1);
  if (std::unique_ptr<CONTOUR> s = StrokeOf(glyph, outline_width + distance_to_outline)) Resolve(*s, m, c2);
  glyph->CopyMasterToAll(m);
  // The inner stroke is reversed before both are appended after the original outline.
  c1.ReverseAll();
  glyph->AppendNodes(&c1, 0, c1.nodeCount);
  glyph->AppendNodes(&c2, 0, c2.nodeCount);
  const int32_t t = outline_width + distance_to_outline;
  const int16_t w = box.left > box.right ? 0 : int16_t(box.right - box.left);
  const int16_t h = box.left > box.right ? 0 : int16_t(std::abs(box.bottom - box.top));
  // Both factors are computed from the original box: width 500 with t = 30 gives sx = 500/560 ≈
  // 0.893. A zero denominator gives 1.
  const double sx = w + 2 * t != 0 ? double(w) / (w + 2 * t) : 1.0;
  const double sy = h + 2 * t != 0 ? double(h) / (h + 2 * t) : 1.0;
  const double factors[2] = {sx, sy};
  for (int32_t i = 0; i < n; ++i) {
    // In every master, the outline is shifted by (t, t) and then scaled about the origin by the
    // factors.
    glyph->ShiftAll(i, SHORTPOINT(Held(t), Held(t)), 0, nullptr, nullptr);
    glyph->Scale(i, factors, SHORTPOINT(0, 0), 0x5f);
  }
  if (swapped) glyph->SwapWithMask(0);
}

// ---- Gradient ----

EFFECT_GRADIENT::EFFECT_GRADIENT()
    : start(GlobalOptions().FitDescender), finish(GlobalOptions().FitAscender) {}

void EFFECT_GRADIENT::Stripe(int32_t i, int32_t& y0, int32_t& y1) const {
  // Each stripe gets a slot of step units. Its height is t*step, centred in the slot, and t grows
  // from 1/(stripes+1) to stripes/(stripes+1).
  const double step = double(finish - start) / stripes;
  double t = double(i + 1) / (stripes + 1);
  // Direction 1 makes the stripes thin toward the top instead of toward the bottom.
  if (direction == 1) t = 1.0 - t;
  // With start 0, finish 400 and 4 stripes, step is 100. Stripe 0 has t = 0.2 and spans 40..60.
  // Stripe 3 has t = 0.8 and spans 310..390.
  const double low = start + i * step + step * (1.0 - t) / 2.0;
  y0 = Round(low);
  y1 = Round(t * step + low);
}

void EFFECT_GRADIENT::Apply(GLYPH* glyph, FONT* font, int32_t master) {
  // Zero stripes would divide by zero in Stripe, so the glyph is left untouched.
  if (font == nullptr || glyph == nullptr || stripes <= 0) return;
  glyph->OnOutlineChanged();
  std::unique_ptr<CONTOUR> open;
  // When the option is set, the open contours are lifted out. They are appended again unchanged
  // after the cut.
  if (GlobalOptions().EditNotFillOpen) open = glyph->ExtractMarkedContours();
  const int32_t m = ChosenMaster(glyph, master);
  const SHORTRECT box = OwnBox(glyph, m);
  if (box.left > box.right) return;
  // The closed contours only: the open ones are not cut.
  CONTOUR closed(glyph->masterCount);
  // Walks the glyph one contour at a time. A contour runs from node k up to the next nMOVE node.
  for (int32_t k = 0; k < glyph->nodeCount;) {
    int32_t end = k + 1;
    while (end < glyph->nodeCount && !glyph->GetNode(end)->IsType(nMOVE)) ++end;
    if (!(open != nullptr && (glyph->GetNode(k)->header & nOPEN))) closed.AppendNodes(glyph, k, end - k);
    k = end;
  }
  CONTOUR result(glyph->masterCount);
  try {
    OVERLAP bands;
    bands.Begin();
    for (int32_t i = 0; i < stripes; ++i) {
      int32_t y0, y1;
      Stripe(i, y0, y1);
      // Each band is a rectangle 5 units wider than the box on each side, so the cut crosses the
      // whole outline.
      const IPOINT corners[4] = {IPOINT(box.left - 5, y0), IPOINT(box.left - 5, y1), IPOINT(box.right + 5, y1),
                                 IPOINT(box.right + 5, y0)};
      bands.MoveTo(&corners[0], 0);
      for (int32_t c = 1; c < 4; ++c) bands.LineTo(&corners[c]);
      bands.ClosePath();
    }
    bands.End();
    OVERLAP g;
    g.Begin();
    closed.Iterate(&g, m, -1, 0);
    g.End();
    // The bands are subtracted from the glyph's closed contours in master m, which leaves the
    // stripes cut out.
    g.Subtract(bands, 2);
    SIMPLE_ITERATOR writer(&result);
    g.Emit(&writer, OVERLAP_SET::kept);
  } catch (...) {
    // Returns before TakeOver, so the closed contours are not replaced.
    return;
  }
  // Replaces the glyph's contour data with the cut result through the CONTOUR base.
  glyph->CONTOUR::TakeOver(&result);
  if (open != nullptr && open->nodeCount > 0) glyph->AppendNodes(open.get(), 0, open->nodeCount);
}

// ---- Added nodes ----

double EFFECT_ADDNODES::Jitter(double t, int32_t n) const {
  // Moves t by (0.5 − r/kActionRandomMax)/n for a draw r. With n = 4, a draw of 0 gives +0.125 and
  // a draw of kActionRandomMax gives −0.125.
  if (!randomize) return t;
  return t + (0.5 - NextActionRandom() / double(kActionRandomMax)) / n;
}

void EFFECT_ADDNODES::SplitLine(int32_t m, int32_t masters, const SHORTPOINT* prev, const SHORTPOINT* end,
                                CONTOUR& out, bool closing) const {
  // The length is measured in master m only. The piece count found from it is used in every
  // master, so all masters keep the same nodes.
  const int32_t length = int32_t(std::sqrt(double(prev[m].DistanceSquared(end[m]))));
  if (length == 0) return;
  // Divides to the nearest whole count: 250 units with length_ 100 gives (50+250)/100 = 3 pieces,
  // so 2 inner nodes at t = 1/3 and 2/3. A count of 0 or 1 adds no inner nodes.
  const int32_t n = (length_ / 2 + length) / length_;
  NODE_BUFFER b;
  SHORTPOINT points[16];
  for (int32_t i = 1; i < n; ++i) {
    const double t = Jitter(double(i) / n, n);
    for (int32_t j = 0; j < masters; ++j) {
      const double dx = double(end[j].x) - prev[j].x;
      const double dy = double(end[j].y) - prev[j].y;
      points[j] = SHORTPOINT(Held(int32_t(prev[j].x) + Round(dx * t)), Held(int32_t(prev[j].y) + Round(dy * t)));
    }
    b->Set(masters, nLINE, points);
    out.AddNode(b.Node());
  }
  // A closing segment ends at the contour's start node, which is already in out, so no end node is
  // added.
  if (!closing) {
    b->Set(masters, nLINE, end);
    out.AddNode(b.Node());
  }
}

void EFFECT_ADDNODES::Apply(GLYPH* glyph, FONT*, int32_t master) {
  if (glyph == nullptr) return;
  glyph->OnOutlineChanged();
  if (glyph->nodeCount == 0) return;
  // A length of 0 or less would divide by zero or cut nothing: one unit
  // is the shortest piece.
  length_ = std::max(segment_length, 1);
  const int32_t m = ChosenMaster(glyph, master);
  // Spline nodes are turned into curves first, so only line, start and curve node types are
  // handled below.
  if (glyph->HasSplineNodes()) glyph->ConvertToCurves();
  const int32_t masters = glyph->masterCount;
  CONTOUR d(masters);
  // p holds the end point of the previous node in each master, and c holds the start of the
  // current contour. Both cover up to 16 masters.
  SHORTPOINT p[16] = {}, c[16] = {};
  NODE_BUFFER b;
  for (int32_t i = 0; i < glyph->nodeCount; ++i) {
    const NODE* node = glyph->GetNode(i);
    SHORTPOINT e[16];
    for (int32_t j = 0; j < masters; ++j) e[j] = node->Point(masters, 0, j);
    const int32_t type = node->header & 0xff;
    if (type == 0x01) {
      SplitLine(m, masters, p, e, d, false);
    } else if (type == 0x11) {
      // The first node has no contour before it. Later start nodes first split the segment that
      // closes the previous contour back to its start.
      if (i > 0) SplitLine(m, masters, p, c, d, true);
      for (int32_t j = 0; j < masters; ++j) c[j] = e[j];
      b->Set(masters, 0x11, c);
      d.AddNode(b.Node());
    } else if (type == 0x23) {
      CURVE curves[16];
      for (int32_t j = 0; j < masters; ++j)
        curves[j] = CURVE(IPOINT(p[j].x, p[j].y), IPOINT(node->Point(masters, 1, j).x, node->Point(masters, 1, j).y),
                          IPOINT(node->Point(masters, 2, j).x, node->Point(masters, 2, j).y), IPOINT(e[j].x, e[j].y));
      const int32_t length = int32_t(curves[m].Length(10));
      if (length != 0) {
        // A curve is always cut into at least one piece, so it is rewritten even when it is
        // shorter than half a length.
        const int32_t n = std::max((length_ / 2 + length) / length_, 1);
        double previous = 0.0;
        for (int32_t k = 1; k <= n; ++k) {
          const double t = Jitter(double(k) / n, n);
          CURVE pieces[16];
          bool isShort = true;
          for (int32_t j = 0; j < masters; ++j) {
            // Each master's piece runs from the previous cut to t, so the pieces of all masters
            // share their parameters.
            pieces[j] = curves[j].SubCurve(previous, t);
            // A piece becomes a line only when its control polygon is 10 units or less in every
            // master.
            if (pieces[j].ControlPolygonLength() > 10.0) isShort = false;
          }
          // Holds masters end points, then masters first controls, then masters second controls,
          // which is three blocks of at most 16.
          SHORTPOINT points[48];
          const bool line = to_lines || isShort;
          for (int32_t j = 0; j < masters; ++j) {
            points[j] = SHORTPOINT(Held(pieces[j].p3.x), Held(pieces[j].p3.y));
            if (line) continue;
            points[masters + j] = SHORTPOINT(Held(pieces[j].p1.x), Held(pieces[j].p1.y));
            points[2 * masters + j] = SHORTPOINT(Held(pieces[j].p2.x), Held(pieces[j].p2.y));
          }
          b->Set(masters, line ? uint16_t(0x01) : uint16_t(0x23), points);
          d.AddNode(b.Node());
          previous = t;
        }
      }
    }
    // Every node, of any type, becomes the previous point for the next one.
    for (int32_t j = 0; j < masters; ++j) p[j] = e[j];
  }
  // Splits the segment that closes the last contour.
  SplitLine(m, masters, p, c, d, true);
  glyph->CONTOUR::TakeOver(&d);
}

// ---- 3D extrusion ----

namespace {

// The products are taken in 64 bits, so 16-bit coordinates cannot overflow them.
double Cross(const IPOINT& a, const IPOINT& b) { return double(int64_t(a.x) * b.y - int64_t(a.y) * b.x); }

// The signed area (doubled) of the closed polygon through the points.
double Area(std::initializer_list<IPOINT> points) {
  double a = 0;
  const IPOINT* p = points.begin();
  const size_t n = points.size();
  // Shoelace sum. The square (0,0), (10,0), (10,10), (0,10) gives 200, twice its area, and is
  // positive in counter-clockwise order.
  for (size_t i = 0; i < n; ++i) a += Cross(p[i], p[(i + 1) % n]);
  return a;
}

IPOINT Plus(const IPOINT& a, const IPOINT& b) { return IPOINT(a.x + b.x, a.y + b.y); }

}  // namespace

int32_t RemoveContourOverlaps(CONTOUR& contour, int32_t master) {
  int32_t code = 0;
  try {
    OVERLAP engine;
    engine.Begin();
    contour.Iterate(&engine, std::min(master, contour.masterCount - 1), -1, 0);
    engine.End();
    // The engine's code is returned. The contour is replaced only after the merged result has been
    // fully emitted.
    code = engine.RemoveOverlap(2);
    CONTOUR merged(contour.masterCount);
    SIMPLE_ITERATOR writer(&merged);
    engine.Emit(&writer, OVERLAP_SET::kept);
    contour.TakeOver(&merged);
  } catch (int thrown) {
    // An int thrown by the engine becomes the code, and any other exception gives -1. In both
    // cases the contour keeps its old nodes.
    code = thrown;
  } catch (...) {
    code = -1;
  }
  return code;
}

EFFECT_3D_ITERATOR::EFFECT_3D_ITERATOR(CONTOUR_ITERATOR* t, IPOINT s)
    : target(t), shift(s), shift_direction(s.x == 0 && s.y == 0 ? __POINT<double, double>(0, 0) : s.UnitVector()) {}

void EFFECT_3D_ITERATOR::Begin() { target->Begin(); }
void EFFECT_3D_ITERATOR::End() { target->End(); }

// Nothing is written: a face needs a segment. The start is kept for ClosePath.
void EFFECT_3D_ITERATOR::MoveTo(const IPOINT* point, uint16_t) { current = start_point = *point; }

void EFFECT_3D_ITERATOR::LineTo(const IPOINT* point) {
  const VECTOR v(current, *point);
  Segment(&v);
}

void EFFECT_3D_ITERATOR::ClosePath() {
  // A contour already back at its start gets no closing face.
  if (current == start_point) return;
  const VECTOR v(current, start_point);
  Segment(&v);
}

void EFFECT_3D_ITERATOR::Segment(const VECTOR* vector) {
  const IPOINT p0 = vector->p0, p1 = vector->p1;
  const IPOINT q0 = Plus(p0, shift), q1 = Plus(p1, shift);
  // The face is p0, p1, q1, q0. From (0,0) to (100,0) with shift (0,50), its area is 10000, so it
  // is written forward. A negative area makes it start from p1 instead.
  if (Area({p0, p1, q1, q0}) < 0) {
    target->MoveTo(&p1, 0);
    target->LineTo(&p0);
    target->LineTo(&q0);
    target->LineTo(&q1);
  } else {
    target->MoveTo(&p0, 0);
    target->LineTo(&p1);
    target->LineTo(&q1);
    target->LineTo(&q0);
  }
  target->ClosePath();
  // The walk moves on to the segment's end, so the next LineTo starts there.
  current = p1;
}

void EFFECT_3D_ITERATOR::Spline(const SHORTSPLINE* spline, int32_t) {
  const IPOINT p0 = spline->p0, p1 = spline->p1, p2 = spline->p2;
  const IPOINT q0 = Plus(p0, shift), q1 = Plus(p1, shift), q2 = Plus(p2, shift);
  if (Area({p0, p1, p2, q2, q1, q0}) < 0) {
    // In the reversed case, the spline runs back from p2 and the moved copy runs forward from q0.
    // The LineTo from p0 to q0 joins them.
    const SHORTSPLINE back(p2, p1, p0), moved(q0, q1, q2);
    target->MoveTo(&p2, 0);
    target->Spline(&back, 0);
    target->LineTo(&q0);
    target->Spline(&moved, 0);
  } else {
    const SHORTSPLINE forth(p0, p1, p2), moved(q2, q1, q0);
    target->MoveTo(&p0, 0);
    target->Spline(&forth, 0);
    target->LineTo(&q2);
    target->Spline(&moved, 0);
  }
  target->ClosePath();
  current = p2;
}

void EFFECT_3D_ITERATOR::CurveFace(const CURVE& c) {
  const IPOINT q0 = Plus(c.p0, shift), q1 = Plus(c.p1, shift), q2 = Plus(c.p2, shift), q3 = Plus(c.p3, shift);
  // Same orientation test as a segment face, over the curve's four control points and their moved
  // copies.
  if (Area({c.p0, c.p1, c.p2, c.p3, q3, q2, q1, q0}) < 0) {
    const CURVE back(c.p3, c.p2, c.p1, c.p0), moved(q0, q1, q2, q3);
    target->MoveTo(&c.p3, 0);
    target->Curve(&back);
    target->LineTo(&q0);
    target->Curve(&moved);
  } else {
    const CURVE moved(q3, q2, q1, q0);
    target->MoveTo(&c.p0, 0);
    target->Curve(&c);
    target->LineTo(&q3);
    target->Curve(&moved);
  }
  target->ClosePath();
  current = c.p3;
}

void EFFECT_3D_ITERATOR::Curve(const CURVE* curve) {
  // In the extrusion's frame x runs across the shift: its extremes are
  // where the tangent is parallel to the shift.
  const double ux = shift_direction.x, uy = shift_direction.y;
  auto rotate = [&](const IPOINT& p) {
    const double dx = p.x - curve->p0.x, dy = p.y - curve->p0.y;
    // Turns each offset from p0 so that the shift direction (ux, uy) maps onto (0, 1). For
    // example, (ux, uy) · (uy, ux) gives x = 0 and y = ux² + uy² = 1.
    return IPOINT(curve->p0.x + Round(uy * dx - ux * dy), curve->p0.y + Round(ux * dx + uy * dy));
  };
  const CURVE rotated(curve->p0, rotate(curve->p1), rotate(curve->p2), rotate(curve->p3));
  bool any = false;
  rotated.SplitAtExtremes(
      [&](double t0, double t1) {
        any = true;
        // Rotation is linear, so the parameters found on the rotated copy mark the same places on
        // the original curve, up to the rounding of the rotated points. Each span gets its own
        // face.
        CurveFace(curve->SubCurve(t0, t1));
        return 1;
      },
      1);
  // When no span is reported, the whole curve is one face.
  if (!any) CurveFace(*curve);
}

void EFFECT_3D::Apply(GLYPH* glyph, FONT*, int32_t master) {
  if (glyph == nullptr) return;
  glyph->OnOutlineChanged();
  if (glyph->nodeCount == 0) return;
  const int32_t m = ChosenMaster(glyph, master);
  // Every side face is built from the stroke of the outline, not from the outline itself.
  std::unique_ptr<CONTOUR> s1 = StrokeOf(glyph, outline_width - 3);
  if (s1 == nullptr) return;
  CONTOUR faces(glyph->masterCount);
  try {
    SIMPLE_ITERATOR writer(&faces);
    EFFECT_3D_ITERATOR extrude(&writer, IPOINT(p_shift.x, p_shift.y));
    s1->Iterate(&extrude, std::min(m, s1->masterCount - 1), 0, 0);
  } catch (...) {
    // If the sweep throws, the glyph keeps its outline.
    return;
  }
  RemoveContourOverlaps(faces, m);
  // A 3-unit stroke of the stroke outline is merged and added to the faces, and the union is
  // merged once more.
  BRUSH_STROKE thin(s1.get(), 0);
  thin.width = thin.height = 3.0;
  thin.style = 3;
  thin.Build(0);
  if (thin.result != nullptr) {
    RemoveContourOverlaps(*thin.result, m);
    faces.AppendNodes(thin.result.get(), 0, thin.result->nodeCount);
  }
  RemoveContourOverlaps(faces, m);
  // The glyph is reduced to master m everywhere and reversed, and then the faces are appended.
  glyph->CopyMasterToAll(m);
  glyph->ReverseAll();
  glyph->AppendNodes(&faces, 0, faces.nodeCount);
}
