// Nodes at the extremes of a glyph's curves.
#include <gtest/gtest.h>

#include <vector>

#include "model/glyph/glyph.h"
#include "tests/outline/edit/outline_fixture.h"

namespace {

using edit_test::Add;
using edit_test::Pt;
using edit_test::Types;

std::vector<uint8_t> Bytes(const CONTOUR& c) { return std::vector<uint8_t>(c.data, c.data + c.used); }

TEST(AddExtremes, CutsAnArchAtItsTopInEveryMaster) {
  // Master 1 lies 1000 units to the right.
  GLYPH g(2);
  Add(g, nMOVE, {{0, 0}});
  Add(g, nCURVE, {{100, 0}, {0, 100}, {100, 100}});
  g.handleNode = 1;
  ASSERT_EQ(g.AddExtremes(0, 0.2), 1);
  EXPECT_EQ(Types(g), "MCC");
  for (int32_t m = 0; m < 2; m++) {
    EXPECT_EQ(Pt(g, 1, 0, m), SHORTPOINT(50 + 1000 * m, 75)) << m;
    EXPECT_EQ(Pt(g, 2, 0, m), SHORTPOINT(100 + 1000 * m, 0)) << m;
  }
  // The top is smooth and horizontal.
  EXPECT_EQ(Pt(g, 1, 2, 0).y, 75);
  EXPECT_EQ(Pt(g, 2, 1, 0).y, 75);
}

TEST(AddExtremes, NothingToCutAnswersZero) {
  GLYPH g(1);
  Add(g, nMOVE, {{0, 0}});
  Add(g, nCURVE, {{100, 100}, {10, 50}, {50, 90}});
  Add(g, nLINE, {{100, 0}});
  EXPECT_EQ(g.AddExtremes(0, 0.2), 0);
  EXPECT_EQ(Types(g), "MCL");
  // A master outside the glyph changes nothing either.
  const std::vector<uint8_t> before = Bytes(g);
  EXPECT_EQ(g.AddExtremes(3, 0.2), 0);
  EXPECT_EQ(Bytes(g), before);
}

TEST(AddExtremes, MastersThatDoNotMatchAreRefused) {
  // A line of length 0 in master 0 only: the rebuilt masters differ in
  // node count, so nothing changes rather than one master's shape taking
  // over the other.
  GLYPH g(2);
  Add(g, nMOVE, {{0, 0}});
  Add(g, nLINE, {{0, 0}});
  Add(g, nCURVE, {{100, 0}, {0, 100}, {100, 100}});
  g.GetNode(1)->Point(2, 0, 1) = SHORTPOINT(1000, 50);
  const std::vector<uint8_t> before = Bytes(g);
  EXPECT_EQ(g.AddExtremes(0, 0.2), 0);
  EXPECT_EQ(Bytes(g), before);
}

}  // namespace
