// Brush stroke outlines: the pen, its envelope along a path, the outline.

#include "outline/stroke/pen_path.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "model/containers/exarray.h"
#include "model/geometry/rounding.h"
#include "model/iterators/flatten_iterators.h"
#include "model/iterators/simple_iterator.h"
#include "model/iterators/split_iterators.h"
#include "model/options/options.h"
#include "model/outline/node.h"
#include "outline/fitting/approximation.h"

namespace {

using IPOINT = __POINT<int32_t, int32_t>;
using DPOINT = __POINT<double, double>;

DPOINT Direction(const PEN_POINT& a, const PEN_POINT& b) {
  return DPOINT(double(b.x) - a.x, double(b.y) - a.y).UnitVectorD();
}

// A value of 1024 is a factor of 1, so 512 draws the pen at half its size.
double Factor(const PEN_POINT& p) { return p.value / 1024.0; }

// Points go onto the envelope with a mark in value: 0 lies inside a run to be fitted, 1 is a
// corner that ends a run, and 2 ends a closed side.
struct ENVELOPE_WRITER {
  std::vector<PEN_POINT>& e;
  const PEN_SHAPE& pen;
  void Put(const PEN_POINT& p, double k, int32_t v, uint16_t mark) {
    const DPOINT s = pen.ScaledVertex(k, v);
    e.push_back(PEN_POINT{p.x + RoundToInt(s.x), p.y + RoundToInt(s.y), mark});
  }
  void PutPoint(const IPOINT& p, uint16_t mark) { e.push_back(PEN_POINT{p.x, p.y, mark}); }
  // The pen points from vertex f round to g; with the join flag f and g only.
  void Arc(const PEN_POINT& p, double k, int32_t f, int32_t g, bool join, uint16_t endMark) {
    const size_t first = e.size();
    Put(p, k, f, 0);
    if (join) {
      Put(p, k, g, 0);
    } else {
      for (int32_t v = f; v != g;) {
        v = pen.Next(v);
        Put(p, k, v, 0);
      }
    }
    if (f != g) {
      e[first].value = endMark;
      e.back().value = endMark;
    }
  }
};

// One side of the envelope along points[from] .. points[to] (backward when
// from > to), its first point already put; f is the support vertex so far.
void Side(const std::vector<PEN_POINT>& pts, int32_t from, int32_t to, const PEN_SHAPE& pen,
          ENVELOPE_WRITER& w, int32_t& f, int32_t flags, double inward, double outward) {
  const int32_t step = to >= from ? 1 : -1;
  for (int32_t e = from + step; e != to; e += step) {
    const PEN_POINT& a = pts[size_t(e - step)];
    const PEN_POINT& p = pts[size_t(e)];
    const PEN_POINT& b = pts[size_t(e + step)];
    const double k = Factor(p);
    const DPOINT u1 = Direction(a, p), u2 = Direction(p, b);
    // The support vertex for the incoming direction is searched from the previous one, and g for
    // the outgoing direction is searched from that.
    f = pen.SupportVertex(k, u1, f);
    const int32_t g = pen.SupportVertex(k, u2, f);
    // m is the cross product of the two unit directions, positive for a left turn with y up; dot
    // <= 0 means a turn of 90 degrees or more.
    const double m = u1.x * u2.y - u1.y * u2.x;
    const double dot = u1.x * u2.x + u1.y * u2.y;
    if (f == g) {
      // A single vertex serves both segments, so one point is put; it is a corner when the turn
      // passes the inward or outward threshold or is 90 degrees or more.
      const bool corner = (m < 0 && std::fabs(m) > inward) || m > outward || dot <= 0;
      w.Put(p, k, f, corner ? 1 : 0);
    } else if (m >= 0) {
      const bool corner = m > outward || dot <= 0;
      w.Arc(p, k, f, g, (flags & PEN_CUT_JOINS) != 0, corner ? 1 : 0);
    } else {
      const PEN_POINT last = w.e.back();
      const DPOINT sf = pen.ScaledVertex(k, f), sg = pen.ScaledVertex(k, g);
      const DPOINT sn = pen.ScaledVertex(Factor(b), g);
      const IPOINT aStart(last.x, last.y);
      IPOINT aEnd(p.x + RoundToInt(sf.x), p.y + RoundToInt(sf.y));
      // For aStart (0,0) and aEnd (60,0), aEnd moves to (70,0).
      aEnd = IPOINT(aEnd.x + (aEnd.x - aStart.x) / 6, aEnd.y + (aEnd.y - aStart.y) / 6);
      const IPOINT bEnd(b.x + RoundToInt(sn.x), b.y + RoundToInt(sn.y));
      IPOINT bStart(p.x + RoundToInt(sg.x), p.y + RoundToInt(sg.y));
      bStart = IPOINT(bStart.x - (bEnd.x - bStart.x) / 6, bStart.y - (bEnd.y - bStart.y) / 6);
      const uint16_t mark = (std::fabs(m) > inward || dot < 0) ? 1 : 0;
      DPOINT x;
      if (VECTOR(aStart, aEnd).Intersect(VECTOR(bStart, bEnd), x)) {
        w.PutPoint(RoundToPoint(x), mark);
      } else {
        // If the lengthened segments still do not cross, both ends are kept.
        w.PutPoint(aEnd, mark);
        w.PutPoint(bStart, mark);
      }
      // f is already g here; continue skips the update at the foot of the loop.
      f = g;
      continue;
    }
    f = g;
  }
}

// Collects the points of fitted curves for the outline's writer.
class RUN_FITTER {
 public:
  static void Fit(const std::vector<DPOINT>& pts, double tolerance, CONTOUR_ITERATOR* out) {
    // A run of fewer than two points writes nothing.
    if (pts.size() < 2) return;
    FitPointRun(pts.data(), int32_t(pts.size()), tolerance, out);
  }
};

// Each row holds width factors at five evenly spaced positions along a stroke, which SetWidths
// interpolates.
constexpr double kBodies[7][5] = {
    {1, 1, 1, 1, 1},          {1, 0.7, 0.5, 0.7, 1}, {1, 0.87, 0.75, 0.72, 0.5}, {1, 0.7, 0.5, 0.3, 0},
    {0.5, 0.72, 0.75, 0.87, 1}, {0, 0.3, 0.5, 0.7, 1}, {0.5, 0.85, 1, 0.85, 0.5}};

}  // namespace

// A row outside 0..6 falls back to row 0.
const double* StrokeBody(int32_t row) { return kBodies[row >= 0 && row <= 6 ? row : 0]; }

// The vertices lie on an ellipse with semi-axes scale*a and scale*a*b, rotated by (90 - c) degrees
// and rounded to integers.
void PEN_SHAPE::Build(double a, double b, double c) {
  vertices.clear();
  const double turn = (90 - c) * M_PI / 180;
  const double cs = std::cos(turn), sn = std::sin(turn);
  for (int32_t i = 0; i < kVertices; i++) {
    const double t = i * 0.3306939635357677;
    const double x = std::cos(t) * scale * a, y = std::sin(t) * scale * a * b;
    vertices.emplace_back(RoundToInt(x * cs - y * sn), RoundToInt(x * sn + y * cs));
  }
}

// The search starts at vertex c and climbs toward the neighbour that reaches farther along u,
// stopping when the next vertex reaches less. If neither neighbour reaches at least as far as c, c
// is kept.
int32_t PEN_SHAPE::SupportVertex(double k, const DPOINT& u, int32_t c, double* reach) const {
  const double e = Reach(k, u, c);
  auto climb = [&](int32_t v, bool forward) {
    for (int32_t n = 0; n < kVertices; n++) {
      const int32_t next = forward ? Next(v) : Prev(v);
      if (Reach(k, u, next) < Reach(k, u, v)) break;
      v = next;
    }
    return v;
  };
  auto passFlat = [&](int32_t v, bool forward) {
    // A pen scaled above 1 can have several neighbouring vertices at the same reach. Up to nine of
    // them are stepped over so that a flat stretch does not stop the climb.
    if (k > 1)
      for (int32_t n = 0; n < 9 && Reach(k, u, v) == e; n++) v = forward ? Next(v) : Prev(v);
    return v;
  };
  int32_t v = passFlat(Next(c), true);
  if (Reach(k, u, v) > e) {
    v = climb(v, true);
  } else {
    v = passFlat(Prev(c), false);
    if (Reach(k, u, v) >= e && v != c) v = climb(v, false);
    else v = c;
  }
  if (reach != nullptr) *reach = Reach(k, u, v);
  return v;
}

PEN_PATH::PEN_PATH(const CONTOUR* outline) {
  // A null outline leaves the path without points.
  if (outline == nullptr) return;
  EXARRAY<IPOINT> flat;
  RENDER_ITERATOR render(&flat);
  NO_PEREGIB_ITERATOR inflections(&render);
  outline->Iterate(&inflections, 0, 0, 0);
  LoadPoints(flat.data, flat.count);
}

void PEN_PATH::LoadPoints(const IPOINT* pts, int32_t count) {
  points.clear();
  for (int32_t i = 0; i < count; i++)
    points.push_back(PEN_POINT{pts[i].x * scale, pts[i].y * scale, 1024});
}

void PEN_PATH::Smooth() {
  if (points.empty()) return;
  std::vector<IPOINT> flat{IPOINT(points[0].x, points[0].y)};
  if (points.size() > 1) {
    std::vector<DPOINT> list{DPOINT(points[0].x, points[0].y)};
    for (size_t i = 1; i < points.size(); i++) {
      const DPOINT a(points[i - 1].x, points[i - 1].y), b(points[i].x, points[i].y);
      const double d = a.DistanceD(b);
      // Long segments are cut into pieces of about 300 before fitting: d = 700 gives t = 2, which
      // adds one point 350 along.
      if (d > 300) {
        const int32_t t = RoundToInt(d / 300);
        for (int32_t j = 1; j < t; j++) list.push_back(a + (b - a) * (double(j) / t));
      }
      list.push_back(b);
    }
    EXARRAY<IPOINT> out;
    RENDER_ITERATOR render(&out);
    render.steps = 8;
    const IPOINT start = flat[0];
    render.MoveTo(&start, 0);
    // The MoveTo only places the renderer at the start; its output is cleared so that the start
    // point, already in flat, is not doubled.
    out.Delete(0, out.count);
    FitPointRun(list.data(), int32_t(list.size()), smoothingTolerance, &render);
    for (int32_t i = 0; i < out.count; i++) flat.push_back(out.data[i]);
  }
  std::vector<PEN_POINT> kept{PEN_POINT{flat[0].x, flat[0].y, 1024}};
  for (size_t i = 1; i < flat.size(); i++) {
    const double dx = double(flat[i].x) - kept.back().x, dy = double(flat[i].y) - kept.back().y;
    // Points closer than the square root of 26 (about 5.1) to the last kept point are dropped,
    // except the final one; all widths are reset to 1024.
    if (dx * dx + dy * dy >= 26 || i + 1 == flat.size()) kept.push_back(PEN_POINT{flat[i].x, flat[i].y, 1024});
  }
  points.swap(kept);
}

double PEN_PATH::Length() const {
  double l = 0;
  for (size_t i = 1; i < points.size(); i++)
    l += std::hypot(double(points[i].x) - points[i - 1].x, double(points[i].y) - points[i - 1].y);
  return l;
}

// Each point's width is the table read at its fraction of the path length, interpolated linearly.
// For n = 5 at 0.6, pos is 2.4 and j is 2, giving table[2] + 0.4 * (table[3] - table[2]). The
// result is clamped to 0..63 and multiplied by 1024. A zero-length path keeps its widths.
void PEN_PATH::SetWidths(const double* table, int32_t n) {
  const double length = Length();
  if (length == 0 || n <= 0 || points.empty()) return;
  auto at = [&](double x) {
    if (x <= 0 || n == 1) return table[0];
    if (x >= 1) return table[n - 1];
    const double pos = x * (n - 1);
    const int32_t j = int32_t(pos);
    return table[j] + (table[j + 1] - table[j]) * (pos - j);
  };
  double along = 0;
  points[0].value = uint16_t(std::clamp(table[0], 0.0, 63.0) * 1024);
  for (size_t i = 1; i < points.size(); i++) {
    along += std::hypot(double(points[i].x) - points[i - 1].x, double(points[i].y) - points[i - 1].y);
    points[i].value = uint16_t(std::clamp(at(along / length), 0.0, 63.0) * 1024);
  }
}

// The envelope is one ring: the first side forward, the end cap, the return side backward, then
// the start cap. A pen without exactly kVertices vertices gives an empty envelope.
void PEN_PATH::Envelope(const PEN_SHAPE& pen, PEN_PATH& envelope, int32_t flags) const {
  std::vector<PEN_POINT>& e = envelope.points;
  e.clear();
  ENVELOPE_WRITER w{e, pen};
  const int32_t n = int32_t(points.size());
  if (n == 0 || int32_t(pen.vertices.size()) != PEN_SHAPE::kVertices) return;
  if (n == 1) {
    const double k = Factor(points[0]);
    if (k == 0 || ((flags & PEN_FLAT_START) && (flags & PEN_FLAT_END))) return;
    // A single point gives the whole pen polygon, with vertex 0 repeated to close it. It gives
    // nothing when its factor is 0 or both ends are flat.
    for (int32_t v = 0; v <= PEN_SHAPE::kVertices; v++) w.Put(points[0], k, v % PEN_SHAPE::kVertices, 0);
    return;
  }
  // First side.
  const PEN_POINT& p0 = points[0];
  int32_t f = pen.SupportVertex(Factor(p0), Direction(p0, points[1]), 0);
  w.Put(p0, Factor(p0), f, 0);
  int32_t sideStart = 0;
  Side(points, 0, n - 1, pen, w, f, flags, inwardCorner, outwardCorner);
  RemoveLoops(e, sideStart, int32_t(e.size()) - 1, 0);
  // End cap.
  const PEN_POINT& pl = points[size_t(n - 1)];
  const double kl = Factor(pl);
  const DPOINT ul = Direction(points[size_t(n - 2)], pl);
  f = pen.SupportVertex(kl, ul, f);
  int32_t g = pen.SupportVertex(kl, DPOINT(-ul.x, -ul.y), f);
  // On a closed path, mark 2 ends the first side's contour, and the return side starts a second
  // contour at g.
  if (flags & PEN_CLOSED) {
    w.Put(pl, kl, f, 2);
    w.Put(pl, kl, g, 0);
  } else if (flags & PEN_FLAT_END) {
    // A flat end is two corner points straight across; a round end is the pen arc from f to g.
    w.Put(pl, kl, f, 1);
    w.Put(pl, kl, g, 1);
  } else {
    w.Arc(pl, kl, f, g, false, 1);
  }
  // Return side.
  sideStart = int32_t(e.size()) - 1;
  f = g;
  Side(points, n - 1, 0, pen, w, f, flags, inwardCorner, outwardCorner);
  // The return side runs the other way, so loops of the opposite orientation are cut.
  RemoveLoops(e, sideStart, int32_t(e.size()) - 1, 1);
  // Start cap.
  const double k0 = Factor(p0);
  const DPOINT u0 = Direction(p0, points[1]);
  f = pen.SupportVertex(k0, DPOINT(-u0.x, -u0.y), f);
  g = pen.SupportVertex(k0, u0, f);
  // On a closed path, mark 2 on f ends the second contour; no g is put.
  if (flags & PEN_CLOSED) w.Put(p0, k0, f, 2);
  else if (flags & PEN_FLAT_START) w.Put(p0, k0, f, 1);
  else w.Arc(p0, k0, f, g, false, 1);
}

int32_t PEN_PATH::RemoveLoops(std::vector<PEN_POINT>& e, int32_t a, int32_t last, int32_t orientation) {
  last = std::min(last, int32_t(e.size()) - 1);
  // At least four points are needed before any segment can cross a segment that is not its
  // neighbour.
  if (a < 0 || last < a + 3) return last;
  // One pass with a write position: each point is appended, then the
  // segment ending at it is tried against the few before it; a loop found
  // is cut by dropping its points and putting the crossing in place of the
  // point before them. The points behind the cut were tried already and are
  // as they were, so this finds what scanning again from the beginning
  // after every cut finds, in time linear in the side's length.
  auto point = [](const PEN_POINT& p) { return IPOINT(p.x, p.y); };
  int32_t w = a + 3;  // e[0 .. w - 1] are written
  for (int32_t r = a + 3; r <= last; r++) {
    e[size_t(w)] = e[size_t(r)];
    int32_t i = w++;
    for (bool cut = true; cut && i >= a + 3;) {
      cut = false;
      // Segment i is tried only against the six segments before it, leaving out its direct
      // neighbour.
      for (int32_t j = std::max(a + 1, i - 7); j <= i - 2; j++) {
        const VECTOR sj(point(e[size_t(j - 1)]), point(e[size_t(j)]));
        const VECTOR si(point(e[size_t(i - 1)]), point(e[size_t(i)]));
        DPOINT x;
        if (!sj.Intersect(si, x)) continue;
        const IPOINT xr = RoundToPoint(x);
        double area = 0;
        IPOINT prev = xr;
        // The shoelace sum over the loop from the crossing through e[j]..e[i-1] gives the loop's
        // signed area. Only loops whose sign matches orientation are cut: negative area for 1,
        // positive or zero for 0.
        for (int32_t k = j; k <= i - 1; k++) {
          const IPOINT q = point(e[size_t(k)]);
          area += double(prev.x) * q.y - double(q.x) * prev.y;
          prev = q;
        }
        area += double(prev.x) * xr.y - double(xr.x) * prev.y;
        if ((area < 0 ? 1 : 0) != orientation) continue;
        e[size_t(j)] = PEN_POINT{xr.x, xr.y, 1};
        e[size_t(j + 1)] = e[size_t(i)];
        w = j + 2;
        i = j + 1;
        cut = true;
        break;
      }
    }
  }
  const int32_t removed = last + 1 - w;
  e.erase(e.begin() + w, e.begin() + last + 1);
  // The returned value is the side's new last index after the erase.
  return last - removed;
}

// Runs are split at each point with a nonzero mark and each run is curve-fitted. A mark of 2
// closes the contour and starts a new one at the next point. Nodes already in target stay, and the
// new ones are appended after them.
void PEN_PATH::BuildOutline(CONTOUR* target, const PEN_SHAPE& pen, int32_t flags) const {
  PEN_PATH env;
  Envelope(pen, env, flags);
  const std::vector<PEN_POINT>& e = env.points;
  if (e.size() < 2 || target == nullptr) return;
  CONTOUR temp(target->masterCount);
  SIMPLE_ITERATOR w(&temp);
  w.Begin();
  auto scaled = [&](const PEN_POINT& p) { return DPOINT(p.x * outputScale, p.y * outputScale); };
  const IPOINT start = RoundToPoint(scaled(e[0]));
  w.MoveTo(&start, 0);
  std::vector<DPOINT> run{scaled(e[0])};
  for (size_t i = 1; i < e.size(); i++) {
    run.push_back(scaled(e[i]));
    const bool end = i + 1 == e.size();
    if (e[i].value == 0 && !end) continue;
    RUN_FITTER::Fit(run, fitTolerance, &w);
    run.clear();
    if (e[i].value == 2 && !end) {
      w.ClosePath();
      const IPOINT next = RoundToPoint(scaled(e[i + 1]));
      w.MoveTo(&next, 0);
      run.push_back(scaled(e[i + 1]));
      i++;
    } else {
      run.push_back(scaled(e[i]));
    }
  }
  w.ClosePath();
  w.End();
  temp.CheckConnection(nullptr);
  target->AppendNodes(&temp, 0, temp.nodeCount);
}

std::unique_ptr<CONTOUR> ExpandStrokePen(const CONTOUR& outline, int32_t master,
                                         const PAINT_BRUSH_SETTINGS* given, int32_t flags) {
  // A master outside the outline gives no result.
  if (master < 0 || master >= outline.masterCount) return nullptr;
  PAINT_BRUSH_SETTINGS s;
  if (given != nullptr) {
    s = *given;
  } else {
    // Without given settings, the pen comes from the global paint brush options.
    const OPTIONS& o = GlobalOptions();
    s.body = o.PaintBrushBody;
    s.cap = o.PaintBrushCap;
    s.join = o.PaintBrushJoin;
    s.width = o.PaintBrushWidth;
    s.roundness = o.PaintBrushRoundness;
    s.nibX = o.PaintBrushVectorX;
    s.nibY = o.PaintBrushVectorY;
  }
  const int32_t body = s.body >= 0 && s.body <= 6 ? s.body : 0;
  int32_t penFlags = PEN_FIT_CURVES;
  if (!(s.cap & 1)) penFlags |= PEN_FLAT_START;
  if (!(s.cap & 2)) penFlags |= PEN_FLAT_END;
  if (s.join != 1) penFlags |= PEN_CUT_JOINS;
  // The pen takes half the width, a roundness in thousandths and an angle in degrees taken from
  // the nib vector.
  const PEN_SHAPE pen(s.width * 0.5, s.roundness / 1000.0, std::atan2(s.nibY, s.nibX) * 180 / M_PI);
  auto out = std::make_unique<CONTOUR>(1);
  const bool all = (flags & 1) || !outline.HasSelection();
  const int32_t mc = outline.masterCount;
  for (int32_t st = 0; st < outline.nodeCount;) {
    const int32_t en = outline.GetContourEnd(st);
    CONTOUR work(1);
    for (int32_t i = st; i <= en; i++) {
      const NODE* n = outline.GetNode(i);
      NODE_BUFFER b;
      b->Set(1, n->header, nullptr);
      for (int32_t j = 0; j < n->PointCount(); j++) b->Point(1, j, 0) = n->Point(mc, j, master);
      work.AddNode(b.Node());
    }
    // A contour that is not chosen is copied through unchanged, with the chosen master's points.
    if (!all && !outline.ContourHasSelection(st)) {
      out->AppendNodes(&work, 0, work.nodeCount);
    } else {
      const bool open = (work.GetNode(0)->header & nOPEN) != 0;
      int32_t f = penFlags;
      if (!open) {
        f |= PEN_CLOSED;
        const NODE* last = work.GetNode(work.nodeCount - 1);
        // A closed contour whose last node is not at the first node's position gets a closing
        // line, so the path returns to its start.
        if (!last->SamePosition(1, work.GetNode(0))) {
          NODE_BUFFER b;
          b->Set(1, nLINE, nullptr);
          b->Point(1, 0, 0) = work.GetNode(0)->Point(1, 0, 0);
          work.AddNode(b.Node());
        }
      }
      PEN_PATH path(&work);
      path.fitTolerance = 8.0;
      // The five entries of the body row give the widths along the path.
      path.SetWidths(StrokeBody(body), 5);
      path.BuildOutline(out.get(), pen, f);
    }
    st = en + 1;
  }
  return out;
}
