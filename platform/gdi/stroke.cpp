// Geometric strokes: a figure widened into polygons (segment bodies, joins,
// caps, dashes) whose union, filled with the winding rule, is the stroke,
// so that every pixel is painted once. Also the flattening of Beziers.
#include "platform/gdi/draw.h"

#include <algorithm>
#include <cmath>

namespace gdi {
namespace {

constexpr double kPi = 3.14159265358979323846;

struct Vec {
  double x, y;
};
Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y}; }
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y}; }
Vec operator*(Vec a, double k) { return {a.x * k, a.y * k}; }
double Cross(Vec a, Vec b) { return a.x * b.y - a.y * b.x; }
double Dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y; }
double Len(Vec a) { return std::sqrt(Dot(a, a)); }

// Rounds a 28.4 point to a FixPoint, first clamping each coordinate to plus or minus kCoordLimit *
// 16, the limit in 28.4 units.
FixPoint ToFix(Vec v) {
  auto c = [](double d) {
    double lim = static_cast<double>(kCoordLimit) * 16;
    return static_cast<int32_t>(std::lround(std::fmax(-lim, std::fmin(lim, d))));
  };
  return FixPoint{c(v.x), c(v.y)};
}

// Adds a polygon oriented so that its winding number inside is +1.
void AddOriented(Polygons& out, std::vector<Vec> pts) {
  // Twice the signed area, by the shoelace sum; its sign gives the orientation, and reversing the
  // points flips it, so every piece winds the same way.
  double area = 0;
  for (size_t i = 0; i < pts.size(); ++i) area += Cross(pts[i], pts[(i + 1) % pts.size()]);
  if (area < 0) std::reverse(pts.begin(), pts.end());
  // A degenerate polygon with all points on one line adds nothing and is dropped; a bevel at a
  // full reversal is one such case.
  if (area == 0) return;
  std::vector<FixPoint> poly;
  poly.reserve(pts.size());
  for (Vec v : pts) poly.push_back(ToFix(v));
  out.push_back(std::move(poly));
}

// Approximates a disc by a regular polygon with four vertices per pixel of radius, at least 8 and
// at most 256: a 10-pixel pen has radius 80 units and gets 80 / 16 * 4 = 20 vertices.
void AddDisc(Polygons& out, Vec c, double radius) {
  int n = static_cast<int>(std::clamp(radius / 16 * 4, 8.0, 256.0));
  std::vector<Vec> pts;
  for (int i = 0; i < n; ++i) {
    double a = 2 * kPi * i / n;
    pts.push_back({c.x + radius * std::cos(a), c.y + radius * std::sin(a)});
  }
  AddOriented(out, pts);
}

struct Widener {
  double hw;  // half the width, 28.4 units
  DWORD cap, join;
  Polygons out;

  // Adds the body of a segment, a rectangle reaching hw to each side of a..b. A capped end is
  // pushed out by hw for square caps, gets a disc for round caps, and stays at the point for flat
  // caps. Example: a = (0,0), b = (160,0), hw = 16 gives (0,16), (160,16), (160,-16), (0,-16).
  void Segment(Vec a, Vec b, bool capA, bool capB) {
    Vec d = b - a;
    double l = Len(d);
    if (l == 0) return;
    Vec u = d * (1 / l), n = Vec{-u.y, u.x} * hw;
    Vec ea = (capA && cap == PS_ENDCAP_SQUARE) ? u * hw : Vec{0, 0};
    Vec eb = (capB && cap == PS_ENDCAP_SQUARE) ? u * hw : Vec{0, 0};
    AddOriented(out, {a + n - ea, b + n + eb, b - n + eb, a - n - ea});
    if (capA && cap == PS_ENDCAP_ROUND) AddDisc(out, a, hw);
    if (capB && cap == PS_ENDCAP_ROUND) AddDisc(out, b, hw);
  }

  // Fills the wedge that two segment bodies leave open on the outer side of v: a disc for round
  // joins, a quad up to the miter tip, or a bevel triangle from v to the two outer corners.
  void Join(Vec prev, Vec v, Vec next) {
    Vec d1 = v - prev, d2 = next - v;
    double l1 = Len(d1), l2 = Len(d2);
    if (l1 == 0 || l2 == 0) return;
    if (join == PS_JOIN_ROUND) {
      AddDisc(out, v, hw);
      return;
    }
    Vec u1 = d1 * (1 / l1), u2 = d2 * (1 / l2);
    double turn = Cross(u1, u2);
    if (std::fabs(turn) < 1e-12 && Dot(u1, u2) > 0) return;  // straight on
    // The outer side is opposite to the turn.
    double side = turn > 0 ? -1 : 1;
    Vec n1 = Vec{-u1.y, u1.x} * (hw * side), n2 = Vec{-u2.y, u2.x} * (hw * side);
    if (join == PS_JOIN_MITER) {
      // The cosine of half the turn angle, since (1 + cos t) / 2 = cos^2(t/2); the miter tip lies
      // hw / cosHalf from v. At a right angle cosHalf is about 0.707, so the tip is about 1.414 hw
      // out along the bisector of the two outer normals.
      double cosHalf = std::sqrt(std::fmax(0.0, (1 + Dot(u1, u2)) / 2));
      // The tip may lie at most ten half-widths from the vertex. Sharper turns fall through to the
      // bevel below, and so does a U-turn, where cosHalf is 0.
      if (cosHalf > 0 && 1 / cosHalf <= 10.0) {  // the miter limit
        Vec bis = n1 + n2;
        double bl = Len(bis);
        if (bl > 0) {
          Vec tip = v + bis * (hw / cosHalf / bl);
          AddOriented(out, {v, v + n1, tip, v + n2});
          return;
        }
      }
    }
    AddOriented(out, {v, v + n1, v + n2});
  }

  // Strokes one polyline: a body for each segment, including the closing one when closed, then a
  // join at each vertex, with caps only on the two outer ends of an open figure.
  void Figure(const std::vector<Vec>& p, bool closed) {
    size_t n = p.size();
    if (n == 1 || (n > 1 && std::all_of(p.begin(), p.end(), [&](Vec v) { return v.x == p[0].x && v.y == p[0].y; }))) {
      // A point: round caps give a dot, the others nothing.
      if (cap == PS_ENDCAP_ROUND && !closed) AddDisc(out, p[0], hw);
      return;
    }
    size_t segs = closed ? n : n - 1;
    for (size_t i = 0; i < segs; ++i) Segment(p[i], p[(i + 1) % n], !closed && i == 0, !closed && i + 1 == segs);
    // Closed figures join at every vertex, wrapping around; open ones join only at the interior
    // vertices 1 .. n-2.
    for (size_t i = closed ? 0 : 1; i < (closed ? n : n - 1); ++i) {
      // Skip repeated points to find the neighbours of a join.
      Vec prev = p[(i + n - 1) % n], next = p[(i + 1) % n];
      Join(prev, p[i], next);
    }
  }
};

// Cuts a figure into dashes: lengths alternate on, off, ... in 28.4 units.
std::vector<std::vector<Vec>> Dashes(const std::vector<Vec>& p, bool closed, const std::vector<double>& pattern) {
  std::vector<std::vector<Vec>> out;
  // A pattern whose total is not positive cannot advance, so the figure is returned whole as one
  // undashed piece.
  double total = 0;
  for (double v : pattern) total += v;
  if (total <= 0) return {p};
  std::vector<Vec> pts = p;
  // Repeating the start makes the closing edge one more segment to cut.
  if (closed && !p.empty()) pts.push_back(p.front());
  size_t idx = 0;
  // left is what remains of the current pattern entry; the walk starts in the first entry, which
  // is on, at the figure's start.
  double left = pattern[0];
  bool on = true;
  std::vector<Vec> cur;
  if (!pts.empty()) cur.push_back(pts[0]);
  for (size_t i = 0; i + 1 < pts.size(); ++i) {
    Vec a = pts[i], b = pts[i + 1];
    double l = Len(b - a), pos = 0;
    // Cuts wherever the current entry ends inside this segment: an on entry ends its dash at m,
    // and an off entry starts a new dash there. Example: pattern {48, 16} on a 100-unit segment
    // cuts at 48 (dash ends) and at 64 (dash starts), then carries left = 48 - 36 = 12 into the
    // next segment.
    while (l - pos > left) {
      pos += left;
      Vec m = a + (b - a) * (pos / l);
      if (on) {
        cur.push_back(m);
        out.push_back(cur);
        cur.clear();
      } else {
        cur = {m};
      }
      on = !on;
      idx = (idx + 1) % pattern.size();
      left = pattern[idx];
    }
    left -= l - pos;
    if (on) cur.push_back(b);
  }
  // A dash still open at the end is kept unless it is a single point.
  if (on && cur.size() > 1) out.push_back(cur);
  return out;
}

}  // namespace

Polygons StrokeOutline(const std::vector<FixPoint>& points, bool closed, double width, DWORD style,
                       const std::vector<DWORD>& dashes) {
  Widener w;
  // The pen width in pixels becomes a half-width in 28.4 units: width 3 gives hw = 24.
  w.hw = width * 16 / 2;
  w.cap = style & PS_ENDCAP_MASK;
  w.join = style & PS_JOIN_MASK;
  std::vector<Vec> p;
  for (FixPoint f : points) {
    // Consecutive equal points are dropped, and so is a final copy of the start on a closed
    // figure, so that such points never form a segment of the figure.
    if (!p.empty() && p.back().x == f.x && p.back().y == f.y) continue;
    p.push_back({static_cast<double>(f.x), static_cast<double>(f.y)});
  }
  if (closed && p.size() > 1 && p.back().x == p.front().x && p.back().y == p.front().y) p.pop_back();
  std::vector<double> pattern;
  // Stock styles are multiples of the pen width: after the scaling below, PS_DASH at width 2 is on
  // 96 units, off 32.
  switch (style & PS_STYLE_MASK) {
    case PS_DASH: pattern = {3, 1}; break;
    case PS_DOT: pattern = {1, 1}; break;
    case PS_DASHDOT: pattern = {3, 1, 1, 1}; break;
    case PS_DASHDOTDOT: pattern = {3, 1, 1, 1, 1, 1}; break;
    default: break;
  }
  for (double& v : pattern) v *= width * 16;
  if ((style & PS_STYLE_MASK) == PS_USERSTYLE) {
    // User lengths are in pixels and are not scaled by the width. An odd count is repeated once so
    // that on and off keep alternating: {3, 1, 2} becomes on 3, off 1, on 2, off 3, on 1, off 2.
    for (DWORD d : dashes) pattern.push_back(static_cast<double>(d) * 16);
    if (pattern.size() % 2) pattern.insert(pattern.end(), pattern.begin(), pattern.end());
  }
  if (pattern.empty()) {
    w.Figure(p, closed);
  } else {
    // Each dash is stroked as an open figure, so the dashes of a closed figure get caps too.
    for (const auto& dash : Dashes(p, closed, pattern)) w.Figure(dash, false);
  }
  return std::move(w.out);
}

void FlattenBezier(FixPoint p0, FixPoint p1, FixPoint p2, FixPoint p3, std::vector<FixPoint>& out) {
  // Segment count from the second differences (Wang's bound) for a
  // deviation of at most a quarter pixel.
  auto sq = [](double v) { return v * v; };
  double ddx = std::fmax(std::fabs(p0.x - 2.0 * p1.x + p2.x), std::fabs(p1.x - 2.0 * p2.x + p3.x));
  double ddy = std::fmax(std::fabs(p0.y - 2.0 * p1.y + p2.y), std::fabs(p1.y - 2.0 * p2.y + p3.y));
  double m = std::sqrt(sq(ddx) + sq(ddy));
  double tol = 4;  // 28.4 units
  // Example: second differences ddx = 640 and ddy = 0 give m = 640 and n = ceil(sqrt(0.75 * 640 /
  // 4)) = ceil(10.95) = 11 segments. The clamp keeps a straight curve at one segment and a very
  // large one at 512.
  int n = static_cast<int>(std::ceil(std::sqrt(0.75 * m / tol)));
  n = std::clamp(n, 1, 512);
  // Emits the inner points at t = i / n. p0 is not emitted, and p3 is appended as given rather
  // than evaluated, so curves chained end to start share exact points.
  for (int i = 1; i < n; ++i) {
    double t = static_cast<double>(i) / n, u = 1 - t;
    // The Bernstein weights of the cubic.
    double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    Vec v{a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y};
    out.push_back(ToFix(v));
  }
  out.push_back(p3);
}

}  // namespace gdi
