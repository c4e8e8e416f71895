/*
 * Tests how glyphs compare outlines: SameOutline against a copy placed elsewhere and then altered,
 * and TrueTypeOutlineChecksum against a copy altered in one respect at a time. Build gives both
 * sides the same five nodes, a four-node square and then a curve node, so each case differs only
 * in what it changes.
 */
#include <gtest/gtest.h>

#include <functional>

#include "model/glyph/glyph.h"
#include "tests/model/glyph/glyph_fixture.h"

namespace {

using glyph_test::AddSquare;

// A two-master square at (x, y) with a curve node closing it.
void Build(GLYPH& g, int32_t x, int32_t y) {
  AddSquare(g, x, y, 100);
  // The curve node takes the glyph's own master count so it fits any glyph Build is given; it
  // becomes node 4, the one the control-point cases edit.
  g.AddNode(glyph_test::Node(g.masterCount, nCURVE, x, y + 50).Node());
}

TEST(GlyphSameOutline, ComparesOffsetsFromTheFirstPoint) {
  struct Case {
    const char* what;
    std::function<void(GLYPH&)> change;  // applied to the moved copy
    int32_t expected;
  };
  const Case cases[] = {
      {"moved only", [](GLYPH&) {}, 1},
      {"one point off by one in x",
       [](GLYPH& g) { g.GetNode(2)->Point(2, 0, 1).x += 1; }, 1},
      {"one control point off by one in y",
       [](GLYPH& g) { g.GetNode(4)->Point(2, 2, 0).y -= 1; }, 1},
      {"one point off by one in x and y",
       [](GLYPH& g) {
         g.GetNode(2)->Point(2, 0, 1).x += 1;
         g.GetNode(2)->Point(2, 0, 1).y += 1;
       },
       0},
      {"one point off by two", [](GLYPH& g) { g.GetNode(1)->Point(2, 0, 0).x += 2; }, 0},
      {"other node type",
       [](GLYPH& g) { g.GetNode(1)->header = uint16_t((g.GetNode(1)->header & 0xff00) | nOFF); }, 0},
      {"fewer nodes",
       [](GLYPH& g) {
         g.Clear();
         AddSquare(g, 100, -40, 100);
       },
       0},
  };
  // The base stays at (0, 0) while each copy sits at (100, -40), so a match can only come from
  // comparing offsets, not absolute points.
  GLYPH base(2);
  Build(base, 0, 0);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    GLYPH moved(2);
    Build(moved, 100, -40);
    k.change(moved);
    // Both directions must agree. A difference of one in a single coordinate still counts as the
    // same; one in both coordinates, or two in one, does not.
    EXPECT_EQ(base.SameOutline(&moved), k.expected);
    EXPECT_EQ(moved.SameOutline(&base), k.expected);
  }
}

TEST(GlyphSameOutline, EmptyOrOtherMastersDiffer) {
  GLYPH empty1(1), empty2(1);
  // Two empty glyphs are not the same outline, nor are glyphs of different master counts, nor a
  // null other.
  EXPECT_EQ(empty1.SameOutline(&empty2), 0);
  GLYPH one(1), two(2);
  AddSquare(one, 0, 0, 10);
  AddSquare(two, 0, 0, 10);
  EXPECT_EQ(one.SameOutline(&two), 0);
  EXPECT_EQ(one.SameOutline(nullptr), 0);
}

}  // namespace

namespace {

TEST(GlyphOutlineChecksum, FollowsWhatATrueTypeRecordIsMadeOf) {
  struct Case {
    const char* what;
    std::function<void(GLYPH&)> change;
    bool same;
  };
  const Case cases[] = {
      {"nothing", [](GLYPH&) {}, true},
      {"selection and connection bits", [](GLYPH& g) { g.GetNode(1)->header |= nSELECTED | nSMOOTH; }, true},
      {"a point of master 1", [](GLYPH& g) { g.GetNode(1)->Point(2, 0, 1).x += 5; }, true},
      {"a point of master 0", [](GLYPH& g) { g.GetNode(1)->Point(2, 0, 0).x += 1; }, false},
      {"a control point", [](GLYPH& g) { g.GetNode(4)->Point(2, 1, 0).y += 1; }, false},
      {"a node type", [](GLYPH& g) { g.GetNode(2)->header = uint16_t((g.GetNode(2)->header & 0xff00) | nOFF); }, false},
      {"a component",
       [](GLYPH& g) {
         g.components = std::make_unique<EXARRAY<SEACDATA>>();
         SEACDATA c;
         c.glyphIndex = 3;
         g.components->Append(&c, 1);
       },
       false},
  };
  GLYPH base(2);
  Build(base, 0, 0);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    GLYPH other(2);
    Build(other, 0, 0);
    k.change(other);
    // No case may give a checksum of zero.
    EXPECT_NE(other.TrueTypeOutlineChecksum(), 0u);
    // Selection and connection bits and master 1 points leave the checksum alone; master 0 points,
    // control points, node types and components change it.
    EXPECT_EQ(base.TrueTypeOutlineChecksum() == other.TrueTypeOutlineChecksum(), k.same);
  }
}

}  // namespace
