// Change Weight on small outlines: offsetting, fitting among masters,
// scaling back and the reference heights of smart scaling.
#include "outline/stroke/change_weight.h"

#include <gtest/gtest.h>

#include <vector>

#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "tests/outline/edit/outline_fixture.h"

namespace {

using edit_test::Add;

// A counter-clockwise box from (x0, y0) to (x1, y1); master k adds 1000 k to x.
void Box(GLYPH& g, int16_t x0, int16_t y0, int16_t x1, int16_t y1) {
  Add(g, nMOVE, {{x0, y0}});
  Add(g, nLINE, {{x1, y0}});
  Add(g, nLINE, {{x1, y1}});
  Add(g, nLINE, {{x0, y1}});
}

SHORTRECT Bounds(const GLYPH& g, int32_t m) {
  SHORTRECT r;
  g.GetBoundingBox(m, r, nullptr, 0.0, 0);
  return r;
}

CHANGE_WEIGHT_SETTINGS Plain(int32_t amount) {
  CHANGE_WEIGHT_SETTINGS s;
  s.amount = amount;
  s.keepHeight = s.keepWidth = s.smartScaling = 0;
  return s;
}

TEST(ChangeWeight, NothingForAmountZeroOrTooFewNodes) {
  GLYPH g(1);
  Box(g, 100, 100, 300, 300);
  EXPECT_EQ(ChangeGlyphWeight(&g, nullptr, Plain(0), 0).glyph, nullptr);
  GLYPH dot(1);
  Add(dot, nMOVE, {{0, 0}});
  EXPECT_EQ(ChangeGlyphWeight(&dot, nullptr, Plain(40), 0).glyph, nullptr);
  EXPECT_EQ(ChangeGlyphWeight(nullptr, nullptr, Plain(40), 0).glyph, nullptr);
  EXPECT_EQ(ChangeGlyphWeight(&g, nullptr, Plain(40), 1).glyph, nullptr);
}

TEST(ChangeWeight, OffsetsEveryContourByHalfTheAmount) {
  struct Case {
    int32_t amount;
    bool clockwise;  // the box drawn the other way round: corrected first
    SHORTRECT want;
  };
  const Case cases[] = {
      {40, false, {80, 80, 320, 320}},
      {40, true, {80, 80, 320, 320}},
      {-40, false, {120, 120, 280, 280}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.amount);
    GLYPH g(1);
    Box(g, 100, 100, 300, 300);
    if (c.clockwise) g.ReverseAllContours(nullptr);
    std::vector<uint8_t> before(g.data, g.data + g.used);
    CHANGE_WEIGHT_RESULT r = ChangeGlyphWeight(&g, nullptr, Plain(c.amount), 0);
    ASSERT_NE(r.glyph, nullptr);
    EXPECT_EQ(r.fitted, 1);
    const SHORTRECT b = Bounds(*r.glyph, 0);
    EXPECT_EQ(b.left, c.want.left);
    EXPECT_EQ(b.top, c.want.top);
    EXPECT_EQ(b.right, c.want.right);
    EXPECT_EQ(b.bottom, c.want.bottom);
    // The glyph given is not changed.
    EXPECT_EQ(std::vector<uint8_t>(g.data, g.data + g.used), before);
  }
}

TEST(ChangeWeight, PlainScalingBackKeepsTheBox) {
  GLYPH g(1);
  Box(g, 100, 0, 300, 600);
  CHANGE_WEIGHT_SETTINGS s = Plain(40);
  s.keepHeight = s.keepWidth = 1;
  CHANGE_WEIGHT_RESULT r = ChangeGlyphWeight(&g, nullptr, s, 0);
  ASSERT_NE(r.glyph, nullptr);
  const SHORTRECT b = Bounds(*r.glyph, 0);
  EXPECT_NEAR(b.left, 100, 1);
  EXPECT_NEAR(b.top, 0, 1);
  EXPECT_NEAR(b.right, 300, 1);
  EXPECT_NEAR(b.bottom, 600, 1);
  EXPECT_EQ(r.shift[0], SHORTPOINT(20, 20));
}

TEST(ChangeWeight, OneMasterOfTwoChangesAndTheOtherKeepsItsShape) {
  GLYPH g(2);
  Box(g, 100, 100, 300, 300);
  CHANGE_WEIGHT_RESULT r = ChangeGlyphWeight(&g, nullptr, Plain(40), 1);
  ASSERT_NE(r.glyph, nullptr);
  ASSERT_EQ(r.fitted, 1);
  const SHORTRECT b0 = Bounds(*r.glyph, 0), b1 = Bounds(*r.glyph, 1);
  EXPECT_EQ(b0.left, 100);
  EXPECT_EQ(b0.right, 300);
  EXPECT_EQ(b0.bottom, 300);
  EXPECT_EQ(b1.left, 1080);
  EXPECT_EQ(b1.right, 1320);
  EXPECT_EQ(b1.bottom, 320);
  // Every master for -1, each from its own shape.
  CHANGE_WEIGHT_RESULT all = ChangeGlyphWeight(&g, nullptr, Plain(40), -1);
  ASSERT_NE(all.glyph, nullptr);
  EXPECT_EQ(Bounds(*all.glyph, 0).left, 80);
  EXPECT_EQ(Bounds(*all.glyph, 1).left, 1080);
}

TEST(ChangeWeight, SmartScalingUsesTheCapHeightOrItsStandIn) {
  // A capital 700 high made 40 bolder: shifted up by 20 and scaled about
  // the baseline by cap / (cap + 40). A cap height of 1000 with 1000 units
  // per em is over a quarter from 700, so 700 stands in and the top comes
  // back to 700; a cap height of 560 is kept: 740 x 560 / 600.
  struct Case {
    uint16_t capHeight;
    int32_t wantTop;
  };
  for (const Case& c : {Case{1000, 700}, Case{560, 691}}) {
    SCOPED_TRACE(c.capHeight);
    FONT font(0);
    font.info.upm = 1000;
    font.hinting_sets.masters[0].cap_height = c.capHeight;
    font.hinting_sets.masters[0].x_height = 500;
    GLYPH g(1);
    g.SetName("H", 0);
    Box(g, 100, 0, 300, 700);
    CHANGE_WEIGHT_SETTINGS s;
    s.amount = 40;
    CHANGE_WEIGHT_RESULT r = ChangeGlyphWeight(&g, &font, s, 0);
    ASSERT_NE(r.glyph, nullptr);
    EXPECT_NEAR(Bounds(*r.glyph, 0).bottom, c.wantTop, 1);
    EXPECT_NEAR(Bounds(*r.glyph, 0).top, 0, 1);
  }
}

}  // namespace
