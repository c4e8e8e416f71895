#include "model/fitting/merge_nodes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "model/outline/contour.h"
#include "model/outline/node.h"

namespace {

using IP = __POINT<int32_t, int32_t>;

// Appends a node whose points are given for master 0; master m holds them
// times m + 1.
void Add(CONTOUR& c, uint16_t header, std::initializer_list<IP> points) {
  NODE_BUFFER b;
  b->Set(c.masterCount, header, nullptr);
  int32_t j = 0;
  for (const IP& p : points) {
    for (int32_t m = 0; m < c.masterCount; m++)
      b->Point(c.masterCount, j, m) = SHORTPOINT(p.x * (m + 1), p.y * (m + 1));
    j++;
  }
  ASSERT_NE(c.AddNode(b.Node()), nullptr);
}

IP Point(const CONTOUR& c, int32_t node, int32_t j, int32_t m = 0) {
  SHORTPOINT p = c.GetNode(node)->Point(c.masterCount, j, m);
  return IP(p.x, p.y);
}

std::vector<uint8_t> Bytes(const CONTOUR& c) { return std::vector<uint8_t>(c.data, c.data + c.used); }

TEST(MergeNodesToCurve, RunsThatAreNoRunChangeNothing) {
  CONTOUR c;
  Add(c, nMOVE, {{0, 0}});
  Add(c, nLINE, {{100, 0}});
  Add(c, nLINE, {{100, 100}});
  const std::vector<uint8_t> before = Bytes(c);
  const int32_t runs[][2] = {{1, 1}, {2, 1}, {-1, 2}, {3, 5}, {-5, -1}};
  for (const auto& r : runs) {
    EXPECT_EQ(MergeNodesToCurve(c, r[0], r[1], 1, 1), 1);
    EXPECT_EQ(Bytes(c), before) << r[0] << ".." << r[1];
  }
  // A contour in its error state takes no new node, so it loses none.
  c.error = CONTOUR_NO_MEMORY;
  EXPECT_EQ(MergeNodesToCurve(c, 0, 2, 0, 0), 1);
  EXPECT_EQ(Bytes(c), before);
}

TEST(MergeNodesToCurve, HalvesOfACurveInEveryMaster) {
  CONTOUR c(2);
  Add(c, nMOVE, {{0, 0}});
  Add(c, nCURVE, {{293, 707}, {0, 276}, {112, 526}});
  Add(c, nCURVE, {{1000, 1000}, {474, 888}, {724, 1000}});
  EXPECT_EQ(MergeNodesToCurve(c, 0, 2, 0, 0), 1);
  ASSERT_EQ(c.nodeCount, 2);
  EXPECT_EQ(c.GetNode(1)->header, nCURVE);
  for (int32_t m = 0; m < 2; m++) {
    const int32_t k = m + 1;
    EXPECT_EQ(Point(c, 1, 0, m), IP(1000 * k, 1000 * k)) << m;
    EXPECT_EQ(Point(c, 1, 1, m), IP(0, 552 * k)) << m;
    EXPECT_EQ(Point(c, 1, 2, m), IP(448 * k, 1000 * k)) << m;
  }
}

// Quadratic points count as straight pieces to their point.
TEST(MergeNodesToCurve, QuadraticPointIsAStraightPiece) {
  CONTOUR c;
  Add(c, nMOVE, {{0, 0}});
  Add(c, nOFF, {{150, 0}});
  Add(c, nLINE | nSELECTED | nSMOOTH, {{300, 0}});
  MergeNodesToCurve(c, 0, 2, 0, 0);
  ASSERT_EQ(c.nodeCount, 2);
  EXPECT_EQ(c.GetNode(1)->header, nCURVE) << "no flags are carried over";
  EXPECT_EQ(Point(c, 1, 0), IP(300, 0));
  EXPECT_EQ(Point(c, 1, 1), IP(100, 0));
  EXPECT_EQ(Point(c, 1, 2), IP(200, 0));
}

// An arch between two vertical lines: kept tangents make both handles
// vertical, so the merged node continues smoothly into its neighbours.
TEST(MergeNodesToCurve, KeptTangentsContinueIntoTheNeighbours) {
  for (int32_t keep = 0; keep < 4; keep++) {
    CONTOUR c;
    Add(c, nMOVE, {{0, 0}});
    Add(c, nLINE, {{0, 100}});
    Add(c, nCURVE, {{60, 200}, {0, 140}, {20, 200}});
    Add(c, nCURVE, {{200, 100}, {150, 200}, {200, 160}});
    Add(c, nLINE, {{200, 0}});
    MergeNodesToCurve(c, 1, 3, keep & 1, keep & 2);
    ASSERT_EQ(c.nodeCount, 4);
    const IP p0 = Point(c, 1, 0), p1 = Point(c, 2, 1), p2 = Point(c, 2, 2), p3 = Point(c, 2, 0);
    EXPECT_EQ(p0, IP(0, 100));
    EXPECT_EQ(p3, IP(200, 100));
    EXPECT_EQ(p1.x == 0, (keep & 1) != 0) << p1.x;
    EXPECT_EQ(p2.x == 200, (keep & 2) != 0) << p2.x;
    EXPECT_GT(p1.y, 100);
    EXPECT_GT(p2.y, 100);
    EXPECT_EQ(Point(c, 3, 0), IP(200, 0));
  }
}

// Where the tangents come from: a move node's predecessor is its contour's
// last node; a curve node supplies its own second control point; a
// following curve node its first control point; past the contour's last
// node the outline goes on to the move node.
TEST(MergeNodesToCurve, TangentSources) {
  {
    CONTOUR c;
    Add(c, nMOVE, {{0, 0}});
    Add(c, nLINE, {{100, 100}});
    Add(c, nLINE, {{200, 0}});
    Add(c, nLINE, {{300, -100}});
    Add(c, nLINE, {{0, -100}});
    MergeNodesToCurve(c, 0, 2, 1, 1);
    ASSERT_EQ(c.nodeCount, 4);
    // Arriving at the move from (0, -100): straight up.
    EXPECT_EQ(Point(c, 1, 1).x, 0);
    EXPECT_GT(Point(c, 1, 1).y, 0);
    // Going on toward (300, -100): the end handle lies on that line, up to
    // rounding, pointing back.
    IP h = Point(c, 1, 2) - IP(200, 0);
    EXPECT_LE(std::abs(h.x * -100 - h.y * 100), 100 * 2) << h.x << ", " << h.y;
    EXPECT_LT(h.x, -10);
  }
  {
    CONTOUR c;
    Add(c, nMOVE, {{0, 0}});
    Add(c, nCURVE, {{100, 0}, {0, 50}, {50, 0}});
    Add(c, nLINE, {{200, 100}});
    Add(c, nLINE, {{300, 100}});
    Add(c, nCURVE, {{400, 0}, {300, 200}, {400, 50}});
    MergeNodesToCurve(c, 1, 3, 1, 1);
    ASSERT_EQ(c.nodeCount, 4);
    // From the curve node's second control point (50, 0) to its end: along x.
    EXPECT_EQ(Point(c, 2, 1).y, 0);
    EXPECT_NE(Point(c, 2, 1).x, 100);
    // Toward the next curve's first control point (300, 200): straight up.
    EXPECT_EQ(Point(c, 2, 2).x, 300);
  }
  {
    CONTOUR c;
    Add(c, nMOVE, {{0, 0}});
    Add(c, nLINE, {{100, 0}});
    Add(c, nLINE, {{200, 100}});
    Add(c, nLINE, {{300, 300}});
    MergeNodesToCurve(c, 1, 3, 0, 1);
    ASSERT_EQ(c.nodeCount, 3);
    // After the last node the outline goes back to (0, 0).
    IP h = Point(c, 2, 2) - IP(300, 300);
    EXPECT_EQ(h.x, h.y);
    EXPECT_LT(h.x, 0);
  }
}

// A run that reaches into the next contour stays in its own: the next
// contour keeps its move node and its nodes.
TEST(MergeNodesToCurve, RunIsLimitedToItsContour) {
  CONTOUR c(2);
  Add(c, nMOVE, {{0, 0}});
  Add(c, nLINE, {{100, 0}});
  Add(c, nLINE, {{200, 50}});
  Add(c, nLINE, {{300, 0}});
  Add(c, nMOVE, {{500, 500}});
  Add(c, nLINE, {{600, 500}});
  Add(c, nLINE, {{600, 600}});
  const std::vector<uint8_t> second(c.data + (reinterpret_cast<uint8_t*>(c.GetNode(4)) - c.data),
                                    c.data + c.used);
  EXPECT_EQ(MergeNodesToCurve(c, 1, 6, 1, 1), 1);
  ASSERT_EQ(c.nodeCount, 6);
  EXPECT_EQ(c.CountContours(-1), 2);
  EXPECT_EQ(c.GetNode(2)->header, nCURVE);
  EXPECT_EQ(Point(c, 2, 0), IP(300, 0));
  EXPECT_EQ(Point(c, 2, 0, 1), IP(600, 0));
  const std::vector<uint8_t> after(c.data + (reinterpret_cast<uint8_t*>(c.GetNode(3)) - c.data),
                                   c.data + c.used);
  EXPECT_EQ(after, second);
  // A run that starts on the last node of a contour has nothing to merge.
  const std::vector<uint8_t> before = Bytes(c);
  MergeNodesToCurve(c, 2, 4, 0, 0);
  EXPECT_EQ(Bytes(c), before);
}

}  // namespace
