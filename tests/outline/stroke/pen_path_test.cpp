// Brush stroke outlines: the 19-vertex pen, its envelope and the outlines
// the pen leaves along paths and contours.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "model/geometry/curve.h"
#include "model/geometry/rounding.h"
#include "model/outline/contour.h"
#include "model/outline/node.h"
#include "outline/stroke/pen_path.h"

namespace {

using P = __POINT<int32_t, int32_t>;

// The test turns each vertex back by 90 − angle degrees and checks that (x / 160, y / (160 b))
// lies on the unit circle within 1%. So with a = 10 the long semi-axis is 160, and b scales the
// short one.
TEST(PenShape, NineteenVerticesOnTheTurnedEllipse) {
  struct Case {
    const char* name;
    double a, b, angle;
    P vertex0;
  };
  const Case cases[] = {
      {"circle, nib up", 10, 1, 90, P(160, 0)},
      {"half as round, angle 0: the long axis upright", 10, 0.5, 0, P(0, 160)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PEN_SHAPE pen(c.a, c.b, c.angle);
    ASSERT_EQ(pen.vertices.size(), 19u);
    EXPECT_EQ(pen.vertices[0], c.vertex0);
    // The shoelace sum walks the vertices through Next, which must wrap from 18 back to 0; a
    // positive total means counter-clockwise.
    double area = 0;
    for (int32_t i = 0; i < 19; i++) {
      const P& p = pen.vertices[size_t(i)];
      const P& q = pen.vertices[size_t(pen.Next(i))];
      area += double(p.x) * q.y - double(q.x) * p.y;
      // Back in the pen's own frame the vertex lies on the ellipse.
      const double t = (90 - c.angle) * M_PI / 180;
      const double x = p.x * std::cos(t) + p.y * std::sin(t), y = -p.x * std::sin(t) + p.y * std::cos(t);
      const double ax = 160, by = 160 * c.b;
      EXPECT_NEAR(std::hypot(x / ax, y / by), 1.0, 0.01) << i;
    }
    EXPECT_GT(area, 0);  // counter-clockwise
  }
}

// The start index only seeds the search. For each start tried, travelling in direction (1, 0) must
// land on a vertex with the lowest y.
TEST(PenShape, SupportVertexFollowsTheDirectionFromAnyStart) {
  const PEN_SHAPE pen(10, 1, 90);
  for (int32_t start : {0, 5, 9, 14, 18}) {
    SCOPED_TRACE(start);
    // Travelling right, the right side is below: the lowest vertex.
    const int32_t v = pen.SupportVertex(1, __POINT<double, double>(1, 0), start);
    for (const P& q : pen.vertices) EXPECT_LE(pen.vertices[size_t(v)].y, q.y);
  }
}

// The outline's box after flattening, in font units.
struct BOX {
  // Each side starts at ±2^30, so the first point replaces it; an empty contour leaves these
  // values as they are.
  int32_t left = 1 << 30, bottom = 1 << 30, right = -(1 << 30), top = -(1 << 30);
};
// Curves are flattened into 15 rounded samples, as in the outline's own frame. prev carries the
// last on-curve point, so the outline must begin with a move.
BOX Box(const CONTOUR& c) {
  BOX b;
  P prev;
  for (int32_t i = 0; i < c.nodeCount; i++) {
    const NODE* n = c.GetNode(i);
    const P q(n->Point(1, 0, 0).x, n->Point(1, 0, 0).y);
    std::vector<P> pts{q};
    if (n->IsType(nCURVE)) {
      const CURVE k(prev, P(n->Point(1, 1, 0).x, n->Point(1, 1, 0).y), P(n->Point(1, 2, 0).x, n->Point(1, 2, 0).y), q);
      for (int32_t j = 1; j < 16; j++) pts.push_back(RoundToPoint(k.PointAt(j / 16.0)));
    }
    for (const P& p : pts) {
      b.left = std::min(b.left, p.x);
      b.right = std::max(b.right, p.x);
      b.bottom = std::min(b.bottom, p.y);
      b.top = std::max(b.top, p.y);
    }
    prev = q;
  }
  return b;
}

// For the pen (10, 1, 90), the expected boxes show a reach of 10 units: a click gives a dot
// spanning 40 to 60. Round ends add 10 past each end of a line, and flat ends stop at the end
// points.
TEST(PenPath, DotAndStraightStrokes) {
  struct Case {
    const char* name;
    std::vector<P> points;
    int32_t flags;
    int32_t contours;
    BOX box;
  };
  const Case cases[] = {
      {"a click: a dot of the pen", {P(50, 50)}, PEN_FIT_CURVES, 1, {40, 40, 60, 60}},
      {"a click with both ends flat: nothing", {P(50, 50)}, PEN_FIT_CURVES | PEN_FLAT_START | PEN_FLAT_END, 0, {}},
      {"a line with round ends", {P(0, 0), P(100, 0)}, PEN_FIT_CURVES, 1, {-10, -10, 110, 10}},
      {"a line with flat ends", {P(0, 0), P(100, 0)}, PEN_FIT_CURVES | PEN_FLAT_START | PEN_FLAT_END, 1,
       {0, -10, 100, 10}},
  };
  const PEN_SHAPE pen(10, 1, 90);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PEN_PATH path;
    path.LoadPoints(c.points.data(), int32_t(c.points.size()));
    CONTOUR out(1);
    path.BuildOutline(&out, pen, c.flags);
    // The count is multiplied by whether any node was written, so an empty output counts as 0
    // contours.
    EXPECT_EQ(out.CountContours(-1) * (out.nodeCount > 0), c.contours);
    if (c.contours == 0) continue;
    const BOX b = Box(out);
    EXPECT_NEAR(b.left, c.box.left, 1);
    EXPECT_NEAR(b.right, c.box.right, 1);
    EXPECT_NEAR(b.bottom, c.box.bottom, 1);
    EXPECT_NEAR(b.top, c.box.top, 1);
  }
}

// The expected ends show that loaded points are scaled by 16: (1000, 0) comes back at x = 16000,
// and the jitter of 2 becomes 32. Inner points must stay at least √26 apart and carry the value
// 1024.
TEST(PenPath, SmoothKeepsTheEndsAndSpacesThePoints) {
  PEN_PATH path;
  std::vector<P> pts;
  for (int32_t x = 0; x <= 90; x += 3) pts.emplace_back(x * 2, (x % 6) ? 2 : 0);  // jittery
  pts.emplace_back(1000, 0);  // a long leg
  path.LoadPoints(pts.data(), int32_t(pts.size()));
  path.Smooth();
  ASSERT_GE(path.points.size(), 3u);
  EXPECT_EQ(path.points.front().x, 0);
  EXPECT_EQ(path.points.back().x, 16000);
  EXPECT_EQ(path.points.back().y, 0);
  for (size_t i = 1; i + 1 < path.points.size(); i++) {
    const double dx = path.points[i].x - path.points[i - 1].x, dy = path.points[i].y - path.points[i - 1].y;
    EXPECT_GE(dx * dx + dy * dy, 26) << i;
    EXPECT_EQ(path.points[i].value, 1024);
    EXPECT_LT(std::abs(path.points[i].y), 40) << i;  // the jitter of 32 smoothed away, not grown
  }
}

// There are 21 evenly spaced points. The five factors spread along the length, so point 10 at half
// length gets 0.5, i.e. 512 of 1024, and the first point gets 0.
TEST(PenPath, WidthProfileStartsInAPoint) {
  PEN_PATH path;
  std::vector<P> pts;
  for (int32_t x = 0; x <= 400; x += 20) pts.emplace_back(x, 0);
  path.LoadPoints(pts.data(), int32_t(pts.size()));
  const double grow[5] = {0, 0.3, 0.5, 0.7, 1};
  path.SetWidths(grow, 5);
  EXPECT_EQ(path.points.front().value, 0);
  EXPECT_EQ(path.points[10].value, 512);  // half way: 0.5
  EXPECT_EQ(path.points.back().value, 1024);
}

// The side segments (0,0)–(100,0) and (90,-10)–(90,10) cross at (90, 0). With orientation 1, the
// points between them are replaced by that crossing, marked with value 1, and the new last index
// is returned: 7 points become 4, and the last index is 3.
TEST(PenPath, SmallLoopOfTheSideIsCutOut) {
  // A side running right that crosses itself in a small loop below.
  std::vector<PEN_POINT> e = {{0, 0, 0}, {100, 0, 0}, {120, -20, 0}, {100, -40, 0}, {90, -10, 0}, {90, 10, 0}, {200, 10, 0}};
  const int32_t last = PEN_PATH::RemoveLoops(e, 0, 6, 1);
  EXPECT_EQ(last, 3);
  ASSERT_EQ(e.size(), 4u);
  EXPECT_EQ(e[1].x, 90);
  EXPECT_EQ(e[1].y, 0);
  EXPECT_EQ(e[1].value, 1);
  // The other orientation leaves it.
  std::vector<PEN_POINT> f = {{0, 0, 0}, {100, 0, 0}, {120, -20, 0}, {100, -40, 0}, {90, -10, 0}, {90, 10, 0}, {200, 10, 0}};
  EXPECT_EQ(PEN_PATH::RemoveLoops(f, 0, 6, 0), 6);
}

// Each group of six points shrinks to three: its start, the crossing at (200k + 90, 0) and (200k +
// 90, 10). With the final point, the last index is 6000.
TEST(PenPath, EveryLoopOfALongSideIsCut) {
  // 2000 small loops along a side running right, each of the same shape.
  std::vector<PEN_POINT> e;
  for (int32_t k = 0; k < 2000; k++) {
    const int32_t x = 200 * k;
    for (PEN_POINT p : {PEN_POINT{x, 0, 0}, PEN_POINT{x + 100, 0, 0}, PEN_POINT{x + 120, -20, 0},
                        PEN_POINT{x + 100, -40, 0}, PEN_POINT{x + 90, -10, 0}, PEN_POINT{x + 90, 10, 0}})
      e.push_back(p);
  }
  e.push_back(PEN_POINT{400000, 10, 0});
  const int32_t last = PEN_PATH::RemoveLoops(e, 0, int32_t(e.size()) - 1, 1);
  EXPECT_EQ(last, 2000 * 3);
  ASSERT_EQ(e.size(), size_t(last) + 1);
  for (int32_t k = 0; k < 2000; k++) {
    EXPECT_EQ(e[size_t(3 * k + 1)].x, 200 * k + 90) << k;
    EXPECT_EQ(e[size_t(3 * k + 1)].y, 0) << k;
  }
}

// A width of 20 with roundness 1000 makes a round pen reaching 10 units. The square is closed (it
// has no nOPEN), so it yields an outer and an inner contour, and the outer box reaches -10 and
// 210.
TEST(ExpandStrokePen, ClosedContourGivesTwoContoursOpenOneTapered) {
  PAINT_BRUSH_SETTINGS s;
  s.width = 20;
  s.roundness = 1000;
  CONTOUR square(1);
  for (P p : {P(0, 0), P(200, 0), P(200, 200), P(0, 200)}) {
    NODE_BUFFER b;
    b->Set(1, square.nodeCount == 0 ? nMOVE : nLINE, nullptr);
    b->Point(1, 0, 0) = SHORTPOINT(p.x, p.y);
    square.AddNode(b.Node());
  }
  auto out = ExpandStrokePen(square, 0, &s, 1);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(out->CountContours(-1), 2);
  const BOX b = Box(*out);
  EXPECT_NEAR(b.left, -10, 2);
  EXPECT_NEAR(b.top, 210, 2);

  CONTOUR line(1);
  NODE_BUFFER m;
  m->Set(1, uint16_t(nMOVE | nOPEN), nullptr);
  m->Point(1, 0, 0) = SHORTPOINT(0, 0);
  line.AddNode(m.Node());
  // The same buffer is reset by Set for the second node before it is added.
  m->Set(1, nLINE, nullptr);
  m->Point(1, 0, 0) = SHORTPOINT(400, 0);
  line.AddNode(m.Node());
  s.body = 3;  // tapers to nothing at the end
  s.cap = 0;
  auto tapered = ExpandStrokePen(line, 0, &s, 1);
  ASSERT_NE(tapered, nullptr);
  EXPECT_EQ(tapered->CountContours(-1), 1);
  const BOX t = Box(*tapered);
  EXPECT_NEAR(t.top, 10, 2);
  EXPECT_NEAR(t.bottom, -10, 2);
}

}  // namespace
