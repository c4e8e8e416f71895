// The stroking brushes: growth, the flat brush's runs, the round brush's
// dot, capsule and strokes.

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <string>
#include <vector>

#include "model/iterators/simple_iterator.h"
#include "model/outline/contour.h"
#include "model/outline/node.h"
#include "outline/stroke/brushes.h"

namespace {

using P = __POINT<int32_t, int32_t>;

// Writes each node of master 0 as "M x y", "L x y" or "C x1 y1 x2 y2 x y", joined by ';'. Any node
// that is neither a move nor a line is written as a curve, with its two handles before its end
// point.
std::string Text(const CONTOUR& c) {
  std::string s;
  for (int32_t i = 0; i < c.nodeCount; i++) {
    const NODE* n = c.GetNode(i);
    auto p = [&](int32_t j) {
      const SHORTPOINT q = n->Point(1, j, 0);
      return std::to_string(q.x) + " " + std::to_string(q.y);
    };
    if (!s.empty()) s += ";";
    // A move is written as "M" whether or not it carries nOPEN, so open and closed contours read
    // alike here.
    if (n->IsType(nMOVE)) s += "M " + p(0);
    else if (n->IsType(nLINE)) s += "L " + p(0);
    else s += "C " + p(1) + " " + p(2) + " " + p(0);
  }
  return s;
}

// The signed area of each contour of the flattened outline (y up,
// counter-clockwise positive); the flattened points go to `all` when given.
std::vector<double> Areas(const CONTOUR& c, std::vector<P>* all = nullptr) {
  std::vector<double> out;
  std::vector<P> pts;
  // The points go to `all` before the size check, so contours of one or two points still count
  // towards a bounding box but give no area. The shoelace sum is twice the signed area: the unit
  // square (0,0), (1,0), (1,1), (0,1) sums to 2, giving +1.
  auto flush = [&]() {
    if (all != nullptr) all->insert(all->end(), pts.begin(), pts.end());
    if (pts.size() < 3) return;
    double a = 0;
    for (size_t i = 0; i < pts.size(); i++) {
      const P& p = pts[i];
      // The modulo wraps the last point back to the first, so the polygon closes without a
      // repeated closing point.
      const P& q = pts[(i + 1) % pts.size()];
      a += double(p.x) * q.y - double(q.x) * p.y;
    }
    out.push_back(a / 2);
  };
  for (int32_t i = 0; i < c.nodeCount; i++) {
    const NODE* n = c.GetNode(i);
    const SHORTPOINT q = n->Point(1, 0, 0);
    // A move ends the contour before it; the move's own point is then pushed below as the first
    // point of the new one.
    if (n->IsType(nMOVE)) {
      flush();
      pts.clear();
    } else if (n->IsType(nCURVE)) {
      // Each curve is flattened into 15 inner samples at j/16, rounded to integers, and its end
      // point is pushed below. pts.back() is the previous on-curve point, so a curve must never
      // open a contour.
      const CURVE k(pts.back(), P(n->Point(1, 1, 0).x, n->Point(1, 1, 0).y),
                    P(n->Point(1, 2, 0).x, n->Point(1, 2, 0).y), P(q.x, q.y));
      for (int32_t j = 1; j < 16; j++) {
        const auto d = k.PointAt(j / 16.0);
        pts.emplace_back(int32_t(std::lround(d.x)), int32_t(std::lround(d.y)));
      }
    }
    pts.emplace_back(q.x, q.y);
  }
  // The last contour has no move after it, so it is flushed here.
  flush();
  return out;
}

// Each step moves 3 in x and 0 or 4 in y, a distance of exactly 5, so lengths run up to 5 × 2499 =
// 12495. The last half-width is 10 + 2499 % 3 = 10.
TEST(BaseBrush, GrowsPastAThousandSamplesWithRunningLengths) {
  FLAT_BRUSH b;
  b.Begin(P(0, 0), 10);
  for (int32_t i = 1; i < 2500; i++) b.Add(P(i * 3, (i % 2) * 4), 10 + i % 3);
  ASSERT_EQ(b.samples.size(), 2500u);
  EXPECT_EQ(b.samples.back(), P(7497, 4));
  EXPECT_EQ(b.profile[1].length, 5);  // rnd(distance (3, 4))
  EXPECT_EQ(b.profile.back().length, 5 * 2499);
  EXPECT_EQ(b.profile.back().halfWidth, 10 + 2499 % 3);
}

// With nib (0.6, 0.8), a half-width of 10 puts the nib ends at ±(6, 8) about (0, 0), and 20 puts
// them at (88, -16) and (112, 16) about (100, 0). The outline goes start minus, end minus, end
// plus, start plus. A lone sample writes no contour.
TEST(FlatBrush, FlatLineIsTheQuadrilateralOfTheNibEnds) {
  FLAT_BRUSH b;
  b.nibX = 0.6;
  b.nibY = 0.8;
  b.Begin(P(0, 0), 10);
  b.Add(P(100, 0), 20);
  CONTOUR out(1);
  SIMPLE_ITERATOR it(&out);
  EXPECT_EQ(b.Outline(&it), 1);
  EXPECT_EQ(Text(out), "M -6 -8;L 88 -16;L 112 16;L 6 8");
  FLAT_BRUSH one;
  one.Begin(P(0, 0), 10);
  EXPECT_EQ(one.Outline(&it), 0);
}

// The nib points straight up, so its ends sit at y ± half-width. The path runs right and then back
// left across the nib's line, and that reversal is what splits it into two runs.
TEST(FlatBrush, DoublingBackAcrossTheNibSplitsTheStroke) {
  FLAT_BRUSH b;
  b.nibX = 0;
  b.nibY = 1;
  b.Begin(P(0, 0), 20);
  for (int32_t x = 20; x <= 200; x += 20) b.Add(P(x, x / 10), 20);
  for (int32_t x = 180; x >= 0; x -= 20) b.Add(P(x, 100 + x / 10), 5);  // narrower: ignored inside a run
  CONTOUR out(1);
  SIMPLE_ITERATOR it(&out);
  ASSERT_EQ(b.Outline(&it), 1);
  const std::vector<double> areas = Areas(out);
  ASSERT_EQ(areas.size(), 2u);
  // Both runs in one direction of rotation, each about 200 long and 40 high
  // (the first sample's half-width, 20, for the whole run).
  EXPECT_EQ(areas[0] > 0, areas[1] > 0);
  for (double a : areas) EXPECT_NEAR(std::fabs(a), 200 * 40, 200 * 40 * 0.1);
}

// In these cases, caps 3 gives round ends and 0 gives flat ends, and a single point with caps 1
// writes nothing.
TEST(RoundBrush, DotAndCapsule) {
  struct Case {
    const char* name;
    std::vector<P> points;
    std::vector<int32_t> widths;
    int32_t caps;
    const char* want;  // nullptr: nothing written
  };
  const Case cases[] = {
      {"dot", {P(0, 0)}, {10}, 3, "M 10 0;C 10 14 -10 14 -10 0;C -10 -14 10 -14 10 0"},
      {"dot with a flat end", {P(0, 0)}, {10}, 1, nullptr},
      {"capsule of the mean half-width", {P(0, 0), P(100, 0)}, {8, 12}, 3,
       "M 0 -10;L 100 -10;C 114 -10 114 10 100 10;L 0 10;C -14 10 -14 -10 0 -10"},
      {"rectangle with flat ends", {P(0, 0), P(100, 0)}, {10, 10}, 0, "M 0 -10;L 100 -10;L 100 10;L 0 10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ROUND_BRUSH b;
    b.caps = c.caps;
    b.Begin(c.points[0], c.widths[0]);
    for (size_t i = 1; i < c.points.size(); i++) b.Add(c.points[i], c.widths[i]);
    CONTOUR out(1);
    SIMPLE_ITERATOR it(&out);
    it.straightCheck = 0;
    const int32_t wrote = b.Outline(&it);
    // For an empty case, both the returned count and the output must be zero.
    if (c.want == nullptr) {
      EXPECT_EQ(wrote, 0);
      EXPECT_EQ(out.nodeCount, 0);
      continue;
    }
    EXPECT_EQ(wrote, 1);
    EXPECT_EQ(Text(out), c.want);
  }
}

// An L of two 300-unit legs with half-width 15. The expected area is length × width, 600 × 30 =
// 18000, plus one whole circle of radius 15 from the two half caps, about 707. The 8% slack, 1440,
// covers the corner and the flattening.
TEST(RoundBrush, StrokeWithATurnIsOneClosedOutlineAroundIt) {
  ROUND_BRUSH b;
  b.Begin(P(0, 0), 15);
  for (int32_t x = 10; x <= 300; x += 10) b.Add(P(x, 0), 15);
  for (int32_t y = 10; y <= 300; y += 10) b.Add(P(300, y), 15);
  CONTOUR out(1);
  SIMPLE_ITERATOR it(&out);
  ASSERT_EQ(b.Outline(&it), 1);
  EXPECT_EQ(out.CountContours(-1), 1);
  std::vector<P> pts;
  const std::vector<double> areas = Areas(out, &pts);
  // The path's box grown by the half-width, the round caps included.
  int32_t left = 1 << 30, right = -left, bottom = left, top = -left;
  for (const P& p : pts) {
    left = std::min(left, p.x);
    right = std::max(right, p.x);
    bottom = std::min(bottom, p.y);
    top = std::max(top, p.y);
  }
  EXPECT_NEAR(left, -15, 2);
  EXPECT_NEAR(right, 315, 2);
  EXPECT_NEAR(bottom, -15, 2);
  EXPECT_NEAR(top, 315, 2);
  ASSERT_EQ(areas.size(), 1u);
  EXPECT_NEAR(std::fabs(areas[0]), 600 * 30 + M_PI * 15 * 15, 600 * 30 * 0.08);
}

// Radii are interpolated linearly between profile entries and clamped at both ends. Length 50 lies
// halfway from 10 to 20, giving 15. Length 250 lies halfway from 20 to 0, giving 10. Lengths
// before 0 keep 10, and lengths past 300 keep 0.
TEST(RoundBrush, RadiusAlongTheProfile) {
  const std::vector<BASE_BRUSH::PROFILE_ENTRY> p = {{0, 10}, {100, 20}, {200, 20}, {300, 0}};
  struct Case {
    int32_t length, radius;
  };
  const Case cases[] = {{-5, 10}, {0, 10}, {50, 15}, {100, 20}, {250, 10}, {299, 1}, {400, 0}};  // 20 - 19.8, truncated
  for (const Case& c : cases) EXPECT_EQ(ROUND_BRUSH::RadiusAt(p, c.length), c.radius) << c.length;
}

}  // namespace
