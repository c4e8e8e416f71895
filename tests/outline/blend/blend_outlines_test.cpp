// Blending outlines drawn without regard to each other.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/geometry/rect.h"
#include "outline/blend/blend_outlines.h"
#include "outline/blend/contour_match.h"
#include "tests/outline/overlap/overlap_fixture.h"

using overlap_test::AddNodes;
using overlap_test::Circle;
using overlap_test::Rect;
using overlap_test::RectCw;

namespace {

// Builds a contour with the given number of masters and fills every master from the path text
// through the fixture's AddNodes.
std::unique_ptr<CONTOUR> Make(const std::string& text, int32_t masters = 1) {
  auto c = std::make_unique<CONTOUR>(masters);
  AddNodes(*c, text, masters);
  return c;
}

// "x,y" of point 0 of every node in the master.
std::vector<std::string> Points(const CONTOUR& c, int32_t master) {
  std::vector<std::string> out;
  const NODE* node = c.GetNode(0);
  // Stops after nodeCount steps rather than at an end marker, passing the contour's master count
  // to Next on each step.
  for (int32_t i = 0; i < c.nodeCount; ++i, node = node->Next(c.masterCount)) {
    const SHORTPOINT p = node->Point(c.masterCount, 0, master);
    out.push_back(std::to_string(p.x) + "," + std::to_string(p.y));
  }
  return out;
}

// Fills a local box from GetBounds for a single master, so tests can compare the edges of one
// master at a time.
SHORTRECT Box(const CONTOUR& c, int32_t master) {
  SHORTRECT box;
  c.GetBounds(&box, master);
  return box;
}

// Blending a shape with an identical copy must give back the first shape's points in the same
// order at every ratio, so no start node moves. This holds for one rectangle, a rectangle with a
// counter, and a circle.
TEST(BlendOutlines, AnIdenticalCopyGivesTheSameShapeAtAnyRatioAndKeepsItsStarts) {
  for (const std::string& shape : {Rect(0, 0, 200, 100), Rect(0, 0, 300, 300) + RectCw(100, 100, 200, 200),
                                   Circle(100, 100, 90)}) {
    SCOPED_TRACE(shape);
    for (double ratio : {0.0, 0.3, 1.0}) {
      const auto a = Make(shape);
      auto b = Make(shape);
      int32_t ok = 0;
      const auto blend = BlendGlyphsUniform(ok, a.get(), b.get(), 0, 0, ratio);
      EXPECT_EQ(ok, 1);
      ASSERT_NE(blend, nullptr);
      EXPECT_EQ(Points(*blend, 0), Points(*a, 0));
      // The second outline is rewritten in place as well: afterwards its master 0 lists the same
      // points as the first.
      EXPECT_EQ(Points(*b, 0), Points(*a, 0));
    }
  }
}

// The second rectangle spans -100..400 by 0..300 and the first 0..200 by 0..100. At rx 0.5 and ry
// 0, left is 0 + 0.5 * (-100 - 0) = -50 and right is 200 + 0.5 * 200 = 300, while y stays at
// 0..100. At ry 0.5, bottom is 100 + 0.5 * 200 = 200.
TEST(BlendOutlines, RatiosPerAxisAndTheTwoEnds) {
  const auto a = Make(Rect(0, 0, 200, 100));
  struct Case {
    double rx, ry;
    SHORTRECT box;
  } cases[] = {
      {0.0, 0.0, SHORTRECT(0, 0, 200, 100)},
      {1.0, 1.0, SHORTRECT(-100, 0, 400, 300)},
      {0.5, 0.0, SHORTRECT(-50, 0, 300, 100)},
      {0.0, 0.5, SHORTRECT(0, 0, 200, 200)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.rx) + " " + std::to_string(c.ry));
    // Rebuilt on each pass because every blend rewrites it.
    auto b = Make("M 400 0, L 400 300, L -100 300, L -100 0,");  // other start, same direction
    int32_t ok = 0;
    const auto blend = BlendGlyphs(ok, a.get(), b.get(), 0, 0, c.rx, c.ry);
    ASSERT_EQ(ok, 1);
    ASSERT_NE(blend, nullptr);
    const SHORTRECT box = Box(*blend, 0);
    EXPECT_EQ(box.left, c.box.left);
    EXPECT_EQ(box.top, c.box.top);
    EXPECT_EQ(box.right, c.box.right);
    EXPECT_EQ(box.bottom, c.box.bottom);
    // The second outline's master now holds the first outline.
    EXPECT_EQ(Points(*b, 0), Points(*a, 0));
  }
}

TEST(BlendOutlines, BlendedPointsTruncateTowardZero) {
  const CURVE f(__POINT<int32_t, int32_t>(-5, 5), {0, 0}, {0, 0}, {1, 1});
  const CURVE g(__POINT<int32_t, int32_t>(0, 0), {0, 0}, {0, 0}, {2, 2});
  // A floor would give -3 for x, while truncation gives -2. The two rules differ only on negative
  // fractions, which is why a negative start point is used.
  const CURVE b = BlendCurve(f, g, 0.46, 0.46);
  EXPECT_EQ(b.p0.x, -2);  // -2.7
  EXPECT_EQ(b.p0.y, 2);   // 2.7
  EXPECT_EQ(b.p3.x, 1);   // 1.46
}

TEST(BlendOutlines, ANegativeRatioOnlyRewritesTheSecondOutlineCompatibly) {
  const auto a = Make(Rect(0, 0, 200, 100));
  // Two masters, wider, starting elsewhere, with an extra node on the
  // bottom edge.
  auto b = Make("M 300 0, L 300 160, L 0 160, L 0 0, L 150 0,", 2);
  int32_t ok = 0;
  // Both ratios of -1 produce no blend, yet ok is still 1 and the second outline keeps two
  // masters: master 1 gets the first outline's geometry.
  const auto blend = BlendGlyphs(ok, a.get(), b.get(), 0, 1, -1, -1);
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(blend, nullptr);
  ASSERT_EQ(b->masterCount, 2);
  // Master 1 now holds the first outline's geometry, master 0 its own, cut
  // at the same places.
  const SHORTRECT one = Box(*b, 1), zero = Box(*b, 0);
  EXPECT_EQ(one.left, 0);
  EXPECT_EQ(one.right, 200);
  EXPECT_EQ(one.bottom, 100);
  EXPECT_EQ(zero.right, 300);
  EXPECT_EQ(zero.bottom, 160);
  // Both masters now start at the node at 0,0, not at 300,0 where the text began.
  EXPECT_EQ(Points(*b, 1).front(), "0,0");
  EXPECT_EQ(Points(*b, 0).front(), "0,0");
}

TEST(BlendOutlines, ContoursOfTheSecondOutlineFollowTheFirstsOrder) {
  // An "o" against a wider "o" drawn counter first.
  const auto a = Make(Rect(0, 0, 100, 100) + RectCw(30, 30, 70, 70));
  // Two masters: master 1 takes the first outline, master 0 keeps its own.
  auto b = Make(RectCw(60, 30, 240, 70) + Rect(0, 0, 300, 100), 2);
  int32_t ok = 0;
  const auto blend = BlendGlyphsUniform(ok, a.get(), b.get(), 0, 1, 0.5);
  ASSERT_EQ(ok, 1);
  CONTOUR_LIST parts, none;
  // Matching the outline against itself returns its contours in their current order, since the
  // first list keeps the first outline's order.
  MatchContours(parts, none, b.get(), b.get(), 0, 0);
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_EQ(Box(*parts[0], 0).right, 300);  // the outer contour first now
  EXPECT_EQ(Box(*parts[1], 0).right, 240);
  ASSERT_NE(blend, nullptr);
  // The outer contours give a right edge of (100 + 300) / 2 = 200.
  EXPECT_EQ(Box(*blend, 0).right, 200);
}

TEST(BlendOutlines, OutlinesThatDoNotPairStayAsTheyWere) {
  const auto a = Make(Rect(0, 0, 100, 100));
  auto b = Make(Rect(0, 0, 100, 100) + Rect(200, 0, 300, 100));
  const auto before = Points(*b, 0);
  // ok starts at 1, so the expected 0 proves the call wrote it.
  int32_t ok = 1;
  const auto blend = BlendGlyphsUniform(ok, a.get(), b.get(), 0, 0, 0.5);
  EXPECT_EQ(ok, 0);
  ASSERT_NE(blend, nullptr);
  EXPECT_EQ(blend->nodeCount, 0);
  EXPECT_EQ(Points(*b, 0), before);
  // With a negative ratio the unpaired case returns no contour at all.
  EXPECT_EQ(BlendGlyphsUniform(ok, a.get(), b.get(), 0, 0, -1), nullptr);
}

}  // namespace
