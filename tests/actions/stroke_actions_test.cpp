// The stroke and weight actions: texts, the bold action's heights and
// hints, outline versions, parallel paths and the blend with the mask.
#include <algorithm>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "actions/core/action_base.h"
#include "actions/stroke/stroke_actions.h"
#include "model/glyph/glyph.h"
#include "model/glyph/hints.h"
#include "model/outline/node.h"
#include "tests/actions/action_text_cases.h"
#include "tests/actions/typed_action.h"
#include "tests/model/glyph/glyph_fixture.h"

namespace {

using glyph_test::AddSquare;


struct Extent {
  int32_t x0, x1, y0, y1;
};
// Top and bottom are sorted with min and max, so y0 is the lower edge whatever order the box keeps
// them in.
Extent ExtentOf(const GLYPH& g, int32_t m) {
  const SHORTRECT box = action_test::Box(g, m);
  return {box.left, box.right, std::min(box.top, box.bottom), std::max(box.top, box.bottom)};
}

// A one-master rectangle from (x0, 0) to (x1, h), counterclockwise.
std::unique_ptr<GLYPH> Rectangle(int32_t x0, int32_t x1, int32_t h) {
  auto g = std::make_unique<GLYPH>(1);
  g->AddNode(glyph_test::Node(1, nMOVE, x0, 0).Node());
  g->AddNode(glyph_test::Node(1, nLINE, x1, 0).Node());
  g->AddNode(glyph_test::Node(1, nLINE, x1, h).Node());
  g->AddNode(glyph_test::Node(1, nLINE, x0, h).Node());
  // The advance lies 100 past the right edge. The int16_t cast needs x1 + 100 to fit in 16 bits.
  g->advance[0] = SHORTPOINT(int16_t(x1 + 100), 0);
  return g;
}

// Each row gives the action, the text read (null for the defaults), the text written back and the
// description. Reals are cut toward zero (30.7 becomes 30). Sizes are clamped to ±16000 and blend
// to 1000, and flags out of range are replaced. A bold text with four fields is read as the
// defaults.
TEST(StrokeActions, TextsAndDescriptions) {
  CheckTextCases({
      {kActionBold, nullptr, "20 20 1 0 0", "Bold (20, 20) K"},
      {kActionBold, "30.7 -5 0 1 1", "30 -5 0 1 1", "Outline (30, -5) R"},
      {kActionBold, "1e9 -1e9 2 0 7", "16000 -16000 1 0 0", "Bold (16000, -16000) K"},
      {kActionBold, "1 2 3 4", "20 20 1 0 0", "Bold (20, 20) K"},  // four fields: refused
      {kActionParallel, nullptr, "10 10 2 1 0", "Parallel [10,10] BC "},
      {kActionParallel, "5 -7 0 0 1", "5 -7 0 0 1", "Parallel [5,-7] LOR"},
      {kActionParallel, "5 7 9 1 0", "5 7 2 1 0", "Parallel [5,7] BC "},
      {kActionExpand, nullptr, "40 0 100 0 0 0", "Expand [40,0,100] 0, 0, 0"},
      {kActionExpand, "30 45 50 9 7 -1", "30 45 50 6 3 0", "Expand [30,45,50] 6, 3, 0"},
      {kActionBlend, "25.9", "25", "Blend 25"},
      {kActionBlend, "99999", "1000", "Blend 1000"},
  });
}

// The default weight of 20 on each side adds 40 to the height, so capitals scale by 700/740 and
// lowercase by 500/540. With "20 -350" the height becomes 0 and no factor exists, unless
// keepDimensions is cleared, which gives 1.
TEST(StrokeActions, BoldKeepsTheHeightByCapitalOrLowercaseFactors) {
  ACTION_BOLD bold(nullptr);
  double capital = 0, lowercase = 0;
  ASSERT_TRUE(bold.ScaleFactors(nullptr, 0, capital, lowercase));
  EXPECT_DOUBLE_EQ(capital, 700.0 / 740.0);
  EXPECT_DOUBLE_EQ(lowercase, 500.0 / 540.0);
  bold.ParseParams("20 -350 1 0 0");  // a height plus twice the weight of 0
  EXPECT_FALSE(bold.ScaleFactors(nullptr, 0, capital, lowercase));
  bold.keepDimensions = 0;
  ASSERT_TRUE(bold.ScaleFactors(nullptr, 0, capital, lowercase));
  EXPECT_EQ(capital, 1.0);
}

TEST(StrokeActions, BoldWidensAndStaysOnTheBaseline) {
  auto g = Rectangle(100, 400, 700);
  // Third field 1 keeps the dimensions: the 80..420 stroke is scaled by 700/740 about x 250, so
  // the left edge is 250 - 170 × 0.946 ≈ 89, and the bottom stays on 0.
  ASSERT_EQ(MakeAction(kActionBold, "20 20 1 0 0")->Apply(g.get(), nullptr, -1), 1);
  const Extent e = ExtentOf(*g, 0);
  EXPECT_EQ(e.y0, 0);
  EXPECT_NEAR(e.y1, 700, 1);
  // 80 .. 420 scaled by 700 / 740 about 250.
  EXPECT_NEAR(e.x0, 89, 1);
  EXPECT_NEAR(e.x1, 411, 1);

  auto plain = Rectangle(100, 400, 700);
  // Third field 0 leaves the stroke unscaled, 20 out on every side.
  ASSERT_EQ(MakeAction(kActionBold, "20 20 0 0 0")->Apply(plain.get(), nullptr, -1), 1);
  const Extent p = ExtentOf(*plain, 0);
  EXPECT_EQ(p.x0, 80);
  EXPECT_EQ(p.x1, 420);
  EXPECT_EQ(p.y0, -20);
  EXPECT_EQ(p.y1, 720);
}

TEST(StrokeActions, BoldRefusesWhatCannotBeScaledAndChangesNothing) {
  auto g = Rectangle(100, 400, 700);
  // A weight of -400 makes the height 700 - 800, below 0, so Apply returns 0 and the rectangle is
  // left as it was. An empty glyph is refused with the defaults too.
  EXPECT_EQ(MakeAction(kActionBold, "20 -400 1 0 0")->Apply(g.get(), nullptr, -1), 0);
  const Extent e = ExtentOf(*g, 0);
  EXPECT_EQ(e.x0, 100);
  EXPECT_EQ(e.y1, 700);
  GLYPH empty(1);
  EXPECT_EQ(MakeAction(kActionBold, nullptr)->Apply(&empty, nullptr, -1), 0);
}

TEST(StrokeActions, OutlineVersionHoldsTheReversedGlyphAndTheStroke) {
  auto g = Rectangle(100, 400, 700);
  const bool clockwise = g->IsTopmostContourClockwise(0);
  // With fifth field 1 the glyph holds at least two contours: its own, reversed, first and then
  // the stroke. The extent matches the plain bold one.
  ASSERT_EQ(MakeAction(kActionBold, "20 20 0 0 1")->Apply(g.get(), nullptr, -1), 1);
  int32_t contours = 0;
  for (int32_t i = 0; i < g->nodeCount; ++i) contours += g->GetNode(i)->IsType(nMOVE) ? 1 : 0;
  EXPECT_GE(contours, 2);
  const Extent e = ExtentOf(*g, 0);
  EXPECT_EQ(e.x0, 80);
  EXPECT_EQ(e.y1, 720);
  // The glyph's own contour, reversed, comes first.
  GLYPH first(1);
  // The rectangle's four nodes, copied so their direction can be tested alone.
  first.AppendNodes(g.get(), 0, 4);
  EXPECT_NE(first.IsTopmostContourClockwise(0), clockwise);
}

// The first value widens vertical stems and the second horizontal ones: the stem at 200, 80 wide,
// becomes 185, 110 wide. Ghost hints of width -20 and -21 move out by 10, the top one up and the
// bottom one down.
TEST(StrokeActions, BoldHintsWidenAndGhostHintsMove) {
  GLYPH g(1);
  g.hints = std::make_unique<GLYPH_HINTS>(1);
  const SHINT rows[3] = {SHINT(700, -20), SHINT(0, -21), SHINT(100, -30)};
  g.hints->horizontalHints->Append(rows, 3);
  const SHINT stem(200, 80);
  g.hints->verticalHints->Append(&stem, 1);
  ACTION_BOLD bold(nullptr);
  bold.ParseParams("15 10 1 0 0");
  bold.AdjustHints(&g, 0);
  EXPECT_EQ(g.hints->horizontalHints->At(0)->position, 710);  // ghost -20: up
  EXPECT_EQ(g.hints->horizontalHints->At(1)->position, -10);  // ghost -21: down
  EXPECT_EQ(g.hints->horizontalHints->At(2)->position, 60);   // 100 - 30, then -10
  EXPECT_EQ(g.hints->horizontalHints->At(2)->width, 50);
  EXPECT_EQ(g.hints->verticalHints->At(0)->position, 185);
  EXPECT_EQ(g.hints->verticalHints->At(0)->width, 110);
}

// The test does not fix which third field gives which side. It only needs one result 10 outside
// the 0..100 square and the other 10 inside.
TEST(StrokeActions, ParallelSidesLieOnEitherSide) {
  auto left = Rectangle(0, 100, 100);
  auto right = Rectangle(0, 100, 100);
  ASSERT_EQ(MakeAction(kActionParallel, "10 10 0 0 1")->Apply(left.get(), nullptr, -1), 1);
  ASSERT_EQ(MakeAction(kActionParallel, "10 10 1 0 1")->Apply(right.get(), nullptr, -1), 1);
  const Extent a = ExtentOf(*left, 0);
  const Extent b = ExtentOf(*right, 0);
  ASSERT_GT(left->nodeCount, 0);
  ASSERT_GT(right->nodeCount, 0);
  // One side lies outside the square, the other inside.
  const bool leftOutside = a.x0 < b.x0;
  const Extent& outer = leftOutside ? a : b;
  const Extent& inner = leftOutside ? b : a;
  EXPECT_EQ(outer.x0, -10);
  EXPECT_EQ(outer.x1, 110);
  EXPECT_EQ(inner.x0, 10);
  EXPECT_EQ(inner.x1, 90);
}

// The rectangle reaches 200 and its mask reaches 100. Amount 0 gives the mask, 100 gives the glyph
// and 50 lands halfway, at 150. Without a mask blend returns 0, and expand with its defaults also
// refuses the bare rectangle.
TEST(StrokeActions, BlendWithTheMaskByAmount) {
  struct Case {
    const char* amount;
    int32_t right;
  } cases[] = {{"0", 100}, {"100", 200}, {"50", 150}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.amount);
    auto g = Rectangle(0, 200, 200);
    g->mask = std::make_unique<CONTOUR>(1);
    AddSquare(*g->mask, 0, 0, 100);
    ASSERT_EQ(MakeAction(kActionBlend, c.amount)->Apply(g.get(), nullptr, -1), 1);
    EXPECT_EQ(ExtentOf(*g, 0).x1, c.right);
  }
  auto bare = Rectangle(0, 200, 200);
  EXPECT_EQ(MakeAction(kActionBlend, nullptr)->Apply(bare.get(), nullptr, -1), 0);
  EXPECT_EQ(MakeAction(kActionExpand, nullptr)->Apply(bare.get(), nullptr, -1), 0);
}

}  // namespace
