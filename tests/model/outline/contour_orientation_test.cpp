// Contour directions by nesting.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "model/glyph/glyph.h"
#include "model/outline/contour_orientation.h"
#include "tests/model/iterators/outline_builder.h"

namespace {

using namespace iterator_test;

// A square of side s at (x, y), counter-clockwise (y up) unless cw.
void Square(CONTOUR& c, int32_t x, int32_t y, int32_t s, bool cw = false, uint16_t mark = 0) {
  M(c, x, y, mark);
  if (cw) {
    L(c, x, y + s);
    L(c, x + s, y + s);
    L(c, x + s, y);
  } else {
    L(c, x + s, y);
    L(c, x + s, y + s);
    L(c, x, y + s);
  }
}

// Each contour's direction in master 0: 'c' clockwise, 'a' counter-clockwise.
std::string Directions(const CONTOUR& c) {
  std::string out;
  for (int32_t i = 0; i < c.nodeCount; i++)
    if (c.GetNode(i)->IsType(nMOVE)) out += c.isContourClockwise(i, 0) ? 'c' : 'a';
  return out;
}

TEST(CorrectContourDirections, NestingDecides) {
  struct Case {
    const char* name;
    std::function<void(CONTOUR&)> build;
    int32_t outerClockwise;
    std::string expected;
  } cases[] = {
      {"one square, clockwise asked", [](CONTOUR& c) { Square(c, 0, 0, 100); }, 1, "c"},
      {"one square, counter-clockwise asked", [](CONTOUR& c) { Square(c, 0, 0, 100); }, 0, "a"},
      {"a square in a square",
       [](CONTOUR& c) {
         Square(c, 0, 0, 300);
         Square(c, 100, 100, 100);
       },
       1, "ca"},
      {"three nested alternate",
       [](CONTOUR& c) {
         Square(c, 200, 200, 100);
         Square(c, 0, 0, 500);
         Square(c, 100, 100, 300, true);
       },
       1, "cca"},
      {"nested three deep with an outer one beside",
       [](CONTOUR& c) {
         Square(c, 0, 0, 900);
         Square(c, 100, 100, 700, true);
         Square(c, 300, 300, 300);
         Square(c, 2000, 0, 100);
       },
       1, "cacc"},
      {"side by side both outer",
       [](CONTOUR& c) {
         Square(c, 0, 0, 100);
         Square(c, 200, 0, 100, true);
       },
       0, "aa"},
      {"a marked contour stays but still nests",
       [](CONTOUR& c) {
         Square(c, 0, 0, 300, false, nOPEN);
         Square(c, 100, 100, 100, true);
       },
       1, "aa"},
      // Its first point lies inside the large square, its middle point not.
      {"first point inside, middle outside: not nested",
       [](CONTOUR& c) {
         Square(c, 0, 0, 300);
         Square(c, 250, 250, 100);
       },
       1, "cc"},
      // A lone move node flattens to nothing: the contours after it still
      // meet their own shapes.
      {"a lone move node before nested squares",
       [](CONTOUR& c) {
         M(c, 5000, 5000);
         Square(c, 0, 0, 300);
         Square(c, 100, 100, 100);
       },
       1, "aca"},
      {"curves count by their shape",
       [](CONTOUR& c) {
         M(c, 0, 0);
         C(c, 100, -50, 200, -50, 300, 0);
         L(c, 300, 300);
         L(c, 0, 300);
         Square(c, 100, 100, 50, true);
       },
       1, "ca"},
  };
  for (const Case& k : cases) {
    for (int32_t masters : {1, 2}) {
      SCOPED_TRACE(std::string(k.name) + ", masters " + std::to_string(masters));
      GLYPH g(masters);
      k.build(g);
      CorrectContourDirections(&g, k.outerClockwise);
      EXPECT_EQ(Directions(g), k.expected);
    }
  }
  CorrectContourDirections(nullptr, 1);
}

// Reversing an earlier contour whose node count changes leaves the later
// contours found at their own first nodes, and references follow.
TEST(CorrectContourDirections, ReversalsThatChangeNodeCounts) {
  GLYPH g(1);
  // A closed contour whose last node lies on its start: reversing it may
  // change its node count.
  M(g, 0, 0);
  L(g, 0, 300);
  L(g, 300, 300);
  L(g, 300, 0);
  L(g, 0, 0);
  Square(g, 100, 100, 100, true);
  g.handleNode = 6;
  const SHORTPOINT handled = g.GetNode(6)->Point(1, 0, 0);
  CorrectContourDirections(&g, 0);
  EXPECT_EQ(Directions(g), "ac");
  ASSERT_GE(g.handleNode, 0);
  EXPECT_EQ(g.GetNode(g.handleNode)->Point(1, 0, 0), handled);
}

}  // namespace
