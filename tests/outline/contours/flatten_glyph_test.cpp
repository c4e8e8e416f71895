// Flattening a glyph into polygons.
#include "outline/contours/flatten_glyph.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "model/geometry/rect.h"
#include "model/glyph/glyph.h"
#include "model/glyph/viewport.h"
#include "model/options/options.h"
#include "tests/outline/edit/outline_fixture.h"
#include "tests/support/options_guard.h"

namespace {

using edit_test::Add;
using LP = __POINT<int32_t, int32_t>;

// Flatten's output: result is FlattenGlyph's return value, total the number of points written, and
// counts one entry per polygon when several were made.
struct Flat {
  int32_t result = 0;
  int32_t total = 0;
  std::vector<LP> points;
  std::vector<int32_t> counts;
};

// Uses a viewport built from zeros and an optional area. FlattenGlyph writes the point total
// through the pointer in params and fills the point and count buffers.
Flat Flatten(GLYPH& g, uint16_t flags, const LONGRECT* area = nullptr) {
  VIEWPORT view(0, nullptr, 0, nullptr, 0, 0);
  Flat f;
  FLATTEN_PARAMS params(&g, &view, area, &f.total, 0.0, flags, nullptr, nullptr);
  FLATTEN_POINTS points;
  FLATTEN_COUNTS counts;
  f.result = FlattenGlyph(params, points, counts);
  // Points are copied up to total, not result, because with several polygons result counts
  // polygons. For example, two squares give result 2 and total 9.
  if (f.result > 0) f.points.assign(points.get(), points.get() + f.total);
  // The counts buffer stays null for a single polygon, so an empty counts vector means result is
  // that polygon's point count.
  if (counts != nullptr) f.counts.assign(counts.get(), counts.get() + f.result);
  return f;
}

// Adds one 100-unit square as a move node and three lines. moveBits such as nOPEN go onto the move
// node only.
void Square(GLYPH& g, int32_t x, uint16_t moveBits = 0) {
  Add(g, uint16_t(nMOVE | moveBits), {{int16_t(x), 0}});
  Add(g, nLINE, {{int16_t(x + 100), 0}});
  Add(g, nLINE, {{int16_t(x + 100), 100}});
  Add(g, nLINE, {{int16_t(x), 100}});
}

TEST(FlattenGlyph, PolygonsAndTheirCounts) {
  GLYPH one(1);
  Square(one, 0);
  Flat f = Flatten(one, 0);
  // Four nodes plus the start repeated at the end gives 5.
  EXPECT_EQ(f.result, 5);  // closed back to the start
  EXPECT_TRUE(f.counts.empty());
  EXPECT_EQ(f.points.back(), LP(0, 0));

  GLYPH two(1);
  Square(two, 0, nOPEN);  // not closed back
  Square(two, 500);
  Add(two, nLINE, {{500, 0}});  // ends on its start: no repeat
  f = Flatten(two, 0);
  // The open square gives 4 points. The closed one gives 5: a move, three lines, and the line back
  // to (500, 0), with no start repeated after it.
  EXPECT_EQ(f.result, 2);
  EXPECT_EQ(f.counts, (std::vector<int32_t>{4, 5}));
  EXPECT_EQ(f.total, 9);

  // An empty glyph gives -1.
  EXPECT_EQ(Flatten(*std::make_unique<GLYPH>(1), 0).result, -1);
}

TEST(FlattenGlyph, ALoneMoveNodeMakesNoPolygon) {
  GLYPH before(1);
  Add(before, nMOVE, {{7, 7}});
  Square(before, 0);
  Flat f = Flatten(before, 0);
  // The lone move before the square is dropped from both the points and the total.
  EXPECT_EQ(f.result, 5);
  EXPECT_EQ(f.total, 5);
  EXPECT_EQ(f.points.front(), LP(0, 0));

  GLYPH after(1);
  Square(after, 0);
  Add(after, nMOVE, {{7, 7}});
  f = Flatten(after, 0);
  EXPECT_EQ(f.result, 5);
  EXPECT_EQ(f.total, 6);  // the point stays, in no polygon
  EXPECT_EQ(f.points.back(), LP(7, 7));

  // Kept as a polygon of its own with the single-point flag.
  f = Flatten(before, FLATTEN_KEEP_SINGLE);
  // The lone move becomes a one-point polygon of its own, ahead of the square's 5.
  EXPECT_EQ(f.counts, (std::vector<int32_t>{1, 5}));
}

TEST(FlattenGlyph, QuadraticRunMeetsAtTheMidpoint) {
  GLYPH g(1);
  Add(g, nMOVE | nOPEN, {{0, 0}});
  Add(g, nOFF, {{100, 100}});
  Add(g, nOFF, {{200, 100}});
  Add(g, nLINE, {{300, 0}});
  const Flat f = Flatten(g, 0);
  ASSERT_GT(f.result, 3);
  // The two off-curve points (100,100) and (200,100) meet at their implied on-curve midpoint
  // (150,100).
  EXPECT_NE(std::find(f.points.begin(), f.points.end(), LP(150, 100)), f.points.end());
  EXPECT_EQ(f.points.back(), LP(300, 0));
}

TEST(FlattenGlyph, SkippingOpenContoursFollowsTheOption) {
  GLYPH g(1);
  Square(g, 0, nOPEN);
  Square(g, 500);
  OptionsGuard guard;
  OPTIONS& options = *guard;
  options.EditNotFillOpen = 1;
  Flat f = Flatten(g, FLATTEN_SKIP_OPEN);
  // With the option set, the open square is skipped and only the closed one's 5 points remain.
  // Cleared, both squares are kept as 2 polygons.
  EXPECT_EQ(f.result, 5);
  EXPECT_EQ(f.points.front(), LP(500, 0));
  options.EditNotFillOpen = 0;
  f = Flatten(g, FLATTEN_SKIP_OPEN);
  EXPECT_EQ(f.result, 2);
}

TEST(FlattenGlyph, CurvesOutsideTheAreaOrStraightGiveTheirEndOnly) {
  GLYPH g(1);
  Add(g, nMOVE | nOPEN, {{0, 0}});
  Add(g, nCURVE, {{300, 0}, {100, 0}, {200, 0}});  // straight, evenly spaced
  Add(g, nCURVE, {{300, 300}, {500, 100}, {500, 200}});
  EXPECT_EQ(Flatten(g, FLATTEN_ADAPTIVE).points[1], LP(300, 0));
  EXPECT_GT(Flatten(g, FLATTEN_ADAPTIVE).result, 4);
  LONGRECT area;
  area.Set(1000, 1000, 2000, 2000);
  // The area lies far from the outline, so each curve gives only its end point: the start plus two
  // ends makes 3.
  EXPECT_EQ(Flatten(g, 0, &area).result, 3);
  EXPECT_GT(Flatten(g, 0).result, 4);
}

TEST(FlattenGlyph, AdaptiveHalvingReachesTheWholeCurve) {
  // A quarter circle: rounding makes tiny pieces that never meet the
  // tolerance, and they must not use up the halvings of the rest.
  GLYPH g(1);
  Add(g, nMOVE | nOPEN, {{0, 0}});
  // The control points sit at about 0.552 of the radius, which approximates a quarter circle from
  // (0,0) to (1000,1000).
  Add(g, nCURVE, {{1000, 1000}, {0, 552}, {448, 1000}});
  const Flat f = Flatten(g, FLATTEN_ADAPTIVE);
  ASSERT_GT(f.result, 10);
  for (size_t i = 1; i < f.points.size(); i++) {
    const double gap = std::hypot(f.points[i].x - f.points[i - 1].x, f.points[i].y - f.points[i - 1].y);
    EXPECT_LT(gap, 100.0) << i;
  }
}

TEST(FlattenGlyph, ThousandsOfContoursAreAllKept) {
  GLYPH g(1);
  for (int32_t i = 0; i < 3000; i++) {
    Add(g, nMOVE, {{int16_t(i), 0}});
    Add(g, nLINE, {{int16_t(i), 10}});
    Add(g, nLINE, {{int16_t(i + 1), 10}});
  }
  const Flat f = Flatten(g, 0);
  // Each three-node contour closes with its start repeated, so 4 points, and the last one starts
  // at (2999, 0).
  ASSERT_EQ(f.result, 3000);
  EXPECT_EQ(f.counts.back(), 4);
  EXPECT_EQ(f.points.back(), LP(2999, 0));
}

}  // namespace
