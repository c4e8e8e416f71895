// The point and normal on the segment that ends at a node.
#include <gtest/gtest.h>

#include <cmath>

#include "model/geometry/spline.h"
#include "model/geometry/weights.h"
#include "model/glyph/viewport.h"
#include "model/outline/contour.h"

namespace {

// Master m's points are the listed ones shifted by (1000 m, 0).
void Add(CONTOUR& c, uint16_t header, std::initializer_list<SHORTPOINT> points) {
  NODE_BUFFER b;
  b.node.header = header;
  int32_t j = 0;
  for (const SHORTPOINT& p : points) {
    for (int32_t m = 0; m < c.masterCount; m++)
      b.points[j * c.masterCount + m] = SHORTPOINT(p.x + 1000 * m, p.y);
    j++;
  }
  ASSERT_NE(c.AddNode(b.Node()), nullptr);
}

// Contour 1: a closed square corner with a curve back up (nodes 0-2).
// Contour 2: a quadratic run of two off-curve points (nodes 3-6).
// Contour 3: a short line for the rounding of halves (nodes 7-8).
void Build(CONTOUR& c) {
  Add(c, nMOVE, {{0, 0}});
  Add(c, nLINE, {{100, 0}});
  Add(c, nCURVE, {{0, 100}, {100, 50}, {50, 100}});
  Add(c, nMOVE, {{200, 0}});
  Add(c, nOFF, {{300, 0}});
  Add(c, nOFF, {{300, 100}});
  Add(c, nLINE, {{200, 100}});
  Add(c, nMOVE, {{0, 0}});
  Add(c, nLINE, {{-5, 3}});
}

TEST(ContourSegmentPoint, PointsByNodePartAndT) {
  CONTOUR c(2);
  Build(c);
  VIEWPORT view(0, nullptr, 0, nullptr, 0, 0);
  struct Case {
    int32_t node, part;
    double t;
    SHORTPOINT want;
  } cases[] = {
      {2, 0, 1.0, {0, 100}},     // the node's own point
      {2, 2, 1.0, {50, 100}},    // t = 1 with part 2: its second control point
      {2, 0, 0.5, {69, 69}},     // on the cubic (68.75, 68.75)
      {2, 3, 0.5, {50, 50}},     // part 3: the chord, not the curve
      {1, 0, 0.25, {25, 0}},     // a line
      {0, 0, 0.25, {0, 75}},     // a move node: the closing segment from node 2
      {0, 3, 0.5, {0, 50}},      // ... and its chord
      {4, 0, 0.5, {275, 12}},    // quadratic (200,0) (300,0) (300,50): y 12.5 rounds down
      {5, 0, 0.5, {275, 87}},    // from the implied midpoint (300,50) to (200,100): y 87.5
      {8, 0, 0.5, {-3, 1}},      // (-2.5, 1.5): halves go down
      {9, 0, 0.5, {0, 0}},       // past the last node
      {-1, 0, 0.5, {0, 0}},
  };
  for (const Case& k : cases) {
    SHORTPOINT out(77, 77);
    c.GetSegmentPoint(out, &view, k.node, k.part, k.t, nullptr);
    EXPECT_EQ(out, k.want) << "node " << k.node << " part " << k.part << " t " << k.t;
  }
}

TEST(ContourSegmentPoint, ViewMasterAndBlend) {
  CONTOUR c(2);
  Build(c);
  VIEWPORT second(1, nullptr, 0, nullptr, 0, 0);
  SHORTPOINT out;
  EXPECT_EQ(c.GetSegmentPoint(out, &second, 1, 0, 0.25, nullptr), SHORTPOINT(1025, 0));
  WEIGHTVECTOR weights(2);
  weights.SetEqual();
  VIEWPORT blend(-1, &weights, 0, nullptr, 0, 0);
  EXPECT_EQ(c.GetSegmentPoint(out, &blend, 1, 0, 0.25, nullptr), SHORTPOINT(525, 0));
}

TEST(ContourSegmentPoint, UnitNormals) {
  CONTOUR c(1);
  Build(c);
  VIEWPORT view(0, nullptr, 0, nullptr, 0, 0);
  double n[2] = {9, 9};
  SHORTPOINT out;
  // The closing chord runs down from (0, 100) to (0, 0): normal (dy, -dx).
  c.GetSegmentPoint(out, &view, 0, 3, 0.5, n);
  EXPECT_DOUBLE_EQ(n[0], -1.0);
  EXPECT_DOUBLE_EQ(n[1], 0.0);
  // At its start the cubic leaves (100, 0) straight up toward (100, 50).
  c.GetSegmentPoint(out, &view, 2, 0, 0.0, n);
  EXPECT_NEAR(n[0], 1.0, 1e-12);
  EXPECT_NEAR(n[1], 0.0, 1e-12);
  // The quadratic leaves (200, 0) toward +x.
  c.GetSegmentPoint(out, &view, 4, 0, 0.0, n);
  EXPECT_NEAR(n[0], 0.0, 1e-12);
  EXPECT_NEAR(n[1], -1.0, 1e-12);
  EXPECT_NEAR(std::hypot(n[0], n[1]), 1.0, 1e-12);
}

TEST(ContourSplineSegment, RefusesWhatFormsNoQuadratic) {
  CONTOUR c(1);
  Add(c, nMOVE, {{0, 0}});
  Add(c, nOFF, {{10, 0}});
  Add(c, nCURVE, {{0, 10}, {5, 5}, {5, 5}});
  Add(c, nMOVE, {{0, 0}});
  Add(c, nOFF, {{50, 0}});
  SHORTSPLINE s;
  EXPECT_EQ(c.GetSplineSegment(s, 0, 0), 0);  // first node
  EXPECT_EQ(c.GetSplineSegment(s, 1, 0), 0);  // ends in a curve
  EXPECT_EQ(c.GetSplineSegment(s, 2, 0), 0);  // not off-curve
  // The outline's last node closes on its contour's move node.
  ASSERT_EQ(c.GetSplineSegment(s, 4, 0), 1);
  EXPECT_EQ(s, SHORTSPLINE({0, 0}, {50, 0}, {0, 0}));
  // No quadratic: the node's own point.
  VIEWPORT view(0, nullptr, 0, nullptr, 0, 0);
  SHORTPOINT out;
  EXPECT_EQ(c.GetSegmentPoint(out, &view, 1, 0, 0.5, nullptr), SHORTPOINT(10, 0));
}

}  // namespace
