// Master operations on whole outlines: matching all masters to one, a
// master taken from another glyph or from the mask, the mask taken from
// another glyph.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "model/glyph/glyph.h"
#include "tests/model/iterators/outline_builder.h"
#include "tests/support/options_guard.h"

namespace {

using namespace iterator_test;

// A square of the given side at (x, y) in every master, master m moved by
// (10 m, 0).
void Square(CONTOUR& c, int32_t x, int32_t y, int32_t side) {
  const int32_t pts[4][2] = {{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}};
  for (int32_t i = 0; i < 4; i++) {
    NODE_BUFFER b;
    b->Set(c.masterCount, i == 0 ? nMOVE : nLINE, nullptr);
    for (int32_t m = 0; m < c.masterCount; m++) b->Point(c.masterCount, 0, m) = SHORTPOINT(pts[i][0] + 10 * m, pts[i][1]);
    c.AddNode(b.Node());
  }
}

std::vector<uint8_t> Bytes(const CONTOUR& c) { return std::vector<uint8_t>(c.data, c.data + c.used); }

TEST(MatchMasters, StartsFollowTheReference) {
  GLYPH one(1);
  Square(one, 0, 0, 100);
  EXPECT_EQ(one.MatchMasters(0), 2);

  GLYPH g(2);
  Square(g, 0, 0, 100);
  Square(g, 300, 0, 50);
  EXPECT_EQ(g.MatchMasters(0), 2);  // already matching
  // Master 1 of the first square starts one node later.
  const SHORTPOINT shifted[4] = {{110, 0}, {110, 100}, {10, 100}, {10, 0}};
  for (int32_t i = 0; i < 4; i++) g.GetNode(i)->Point(2, 0, 1) = shifted[i];
  EXPECT_EQ(g.MatchMasters(0), 1);
  ASSERT_EQ(g.nodeCount, 8);
  for (int32_t i = 0; i < 8; i++) {
    SCOPED_TRACE(i);
    const SHORTPOINT a = g.GetNode(i)->Point(2, 0, 0), b = g.GetNode(i)->Point(2, 0, 1);
    EXPECT_EQ(b.x - a.x, 10);
    EXPECT_EQ(b.y, a.y);
  }
  EXPECT_EQ(g.MatchMasters(5), 0);  // no such master
}

TEST(MaskToMaster, ACompatibleMaskBecomesTheMaster) {
  for (int32_t maskMetrics : {0, 1}) {
    SCOPED_TRACE(maskMetrics);
    OptionsGuard options;
    options->MaskMetrics = maskMetrics;
    GLYPH g(2);
    Square(g, 0, 0, 100);
    g.advance[1].x = 500;
    g.mask = std::make_unique<CONTOUR>(1);
    Square(*g.mask, 0, 0, 300);
    g.maskMetrics[1] = SHORTPOINT(777, 0);
    EXPECT_EQ(g.MaskToMaster(1, 0x01), 1);
    EXPECT_EQ(g.GetNode(2)->Point(2, 0, 1), SHORTPOINT(300, 300));
    EXPECT_EQ(g.GetNode(2)->Point(2, 0, 0), SHORTPOINT(100, 100));
    EXPECT_EQ(g.advance[1].x, maskMetrics ? 777 : 500);
  }
}

// A mask that cannot become the master stays the mask, the outline stays
// as it was, and the answer says so.
TEST(MaskToMaster, ARefusedMaskIsKeptAndReported) {
  GLYPH g(2);
  Square(g, 0, 0, 100);
  g.mask = std::make_unique<CONTOUR>(1);
  M(*g.mask, 0, 0);
  L(*g.mask, 100, 0);
  L(*g.mask, 50, 80);  // a triangle: not compatible with the square
  g.maskMetrics[0] = SHORTPOINT(640, 0);
  const std::vector<uint8_t> outline = Bytes(g), mask = Bytes(*g.mask);
  EXPECT_EQ(g.MaskToMaster(1, 0x01 | 0x04), 0);
  EXPECT_EQ(Bytes(g), outline);
  ASSERT_NE(g.mask, nullptr);
  EXPECT_EQ(g.mask->masterCount, 1);
  EXPECT_EQ(Bytes(*g.mask), mask);
  EXPECT_EQ(g.maskMetrics[0], SHORTPOINT(640, 0));
  EXPECT_EQ(g.mark, 245);

  GLYPH none(2);
  Square(none, 0, 0, 100);
  EXPECT_EQ(none.MaskToMaster(1, 0x01), 0);
}

TEST(AssignMaster, AMasterTakesAnotherGlyphScaled) {
  GLYPH g(2);
  Square(g, 0, 0, 100);
  GLYPH source(1);
  Square(source, 0, 0, 400);
  source.advance[0] = SHORTPOINT(600, 0);
  EXPECT_EQ(g.AssignMaster(&source, 1, nullptr, 0.5, 0x01), 1);
  EXPECT_EQ(g.GetNode(2)->Point(2, 0, 1), SHORTPOINT(200, 200));
  EXPECT_EQ(g.GetNode(2)->Point(2, 0, 0), SHORTPOINT(100, 100));
  EXPECT_EQ(g.advance[1].x, 300);
  EXPECT_EQ(source.GetNode(2)->Point(1, 0, 0), SHORTPOINT(400, 400));  // the source is not touched
}

TEST(AssignMask, TheMaskTakesAnotherGlyph) {
  GLYPH source(2);
  Square(source, 0, 0, 100);
  source.advance[0] = SHORTPOINT(200, 0);
  source.advance[1] = SHORTPOINT(300, 0);
  {
    SCOPED_TRACE("same master count");
    GLYPH g(2);
    g.AssignMask(&source, nullptr, 2.0);
    ASSERT_NE(g.mask, nullptr);
    EXPECT_EQ(g.mask->GetNode(2)->Point(2, 0, 1), SHORTPOINT(220, 200));
    EXPECT_EQ(g.maskMetrics[1], SHORTPOINT(600, 0));
  }
  {
    SCOPED_TRACE("another master count takes the first master");
    GLYPH g(4);
    g.AssignMask(&source, nullptr, 1.0);
    ASSERT_NE(g.mask, nullptr);
    EXPECT_EQ(g.mask->masterCount, 4);
    for (int32_t m = 0; m < 4; m++) EXPECT_EQ(g.mask->GetNode(2)->Point(4, 0, m), SHORTPOINT(100, 100));
    EXPECT_EQ(g.maskMetrics[3], SHORTPOINT(200, 0));
  }
  {
    SCOPED_TRACE("no source clears the mask");
    GLYPH g(2);
    g.AssignMask(&source, nullptr, 1.0);
    g.AssignMask(nullptr, nullptr, 1.0);
    EXPECT_EQ(g.mask, nullptr);
  }
}

}  // namespace
