#include <gtest/gtest.h>

#include <memory>

#include "model/glyph/glyph.h"
#include "model/options/options.h"
#include "tests/support/options_guard.h"

namespace {

void Add(CONTOUR& c, uint16_t header, int32_t x, int32_t y) {
  NODE_BUFFER b;
  SHORTPOINT pts[2] = {SHORTPOINT(x, y), SHORTPOINT(x + 10, y)};  // master 1 ten units right
  b->Set(c.masterCount, header, pts);
  ASSERT_NE(c.AddNode(b.Node()), nullptr);
}

// A rectangle 100..400 x 0..700.
void Rectangle(CONTOUR& c) {
  Add(c, nMOVE, 100, 0);
  Add(c, nLINE, 400, 0);
  Add(c, nLINE, 400, 700);
  Add(c, nLINE, 100, 700);
}

struct Extent {
  int32_t result;
  int32_t left;
  int32_t right;
};

Extent Measure(const GLYPH& g, int32_t master, int32_t y, const GLYPH_LIST* glyphs) {
  Extent e{0, -7, -7};
  e.result = g.GetExtentAtHeight(master, y, &e.left, &e.right, glyphs);
  return e;
}

TEST(GlyphExtent, OutlinesAndOpenContours) {
  GLYPH g(2);
  Rectangle(g);
  // An open stroke across y 300 at x -300 and 900.
  Add(g, uint16_t(nMOVE | nOPEN), -300, 100);
  Add(g, nLINE, -300, 500);
  Add(g, nLINE, 900, 500);
  Add(g, nLINE, 900, 100);
  GLYPH empty(1);
  struct Case {
    const GLYPH* glyph;
    int32_t notFillOpen;
    int32_t master;
    int32_t y;
    Extent expected;
  } cases[] = {
      {&g, 1, 0, 300, {1, 100, 400}},
      {&g, 1, 1, 300, {1, 110, 410}},
      // With the option clear the stroke widens the extent.
      {&g, 0, 0, 300, {1, -300, 900}},
      {&g, 1, 0, 700, {1, 100, 400}},   // on a horizontal edge
      {&g, 1, 0, 701, {0, -7, -7}},
      {&g, 1, 2, 300, {0, -7, -7}},     // no such master
      {&empty, 1, 0, 0, {0, -7, -7}},   // nothing to meet, also at 0
      {&empty, 0, 0, 0, {0, -7, -7}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.notFillOpen) + " " + std::to_string(k.y));
    OptionsGuard options;
    options->EditNotFillOpen = k.notFillOpen;
    Extent e = Measure(*k.glyph, k.master, k.y, nullptr);
    EXPECT_EQ(e.result, k.expected.result);
    EXPECT_EQ(e.left, k.expected.left);
    EXPECT_EQ(e.right, k.expected.right);
  }
}

TEST(GlyphExtent, ComponentsCountWithTheGlyphList) {
  OptionsGuard options;
  options->EditNotFillOpen = 1;
  auto base = std::make_unique<GLYPH>(2);
  Rectangle(*base);
  GLYPH_LIST glyphs;
  GLYPH* entry = base.get();
  glyphs.Append(&entry, 1);

  // Made only of the rectangle moved 1000 units right.
  GLYPH composite(2);
  composite.components = std::make_unique<EXARRAY<SEACDATA>>();
  SEACDATA component;
  component.glyphIndex = 0;
  component.shift[0] = SHORTPOINT(1000, 0);
  component.shift[1] = SHORTPOINT(1000, 0);
  composite.components->Append(&component, 1);

  Extent e = Measure(composite, 0, 300, &glyphs);
  EXPECT_EQ(e.result, 1);
  EXPECT_EQ(e.left, 1100);
  EXPECT_EQ(e.right, 1400);
  EXPECT_EQ(Measure(composite, 1, 300, &glyphs).right, 1410);
  // The glyph itself is not decomposed by measuring.
  EXPECT_EQ(composite.nodeCount, 0);
  EXPECT_EQ(composite.components->count, 1);
  // Without the list the components are not seen.
  EXPECT_EQ(Measure(composite, 0, 300, nullptr).result, 0);

  // Own outline and component together.
  Rectangle(composite);
  e = Measure(composite, 0, 300, &glyphs);
  EXPECT_EQ(e.left, 100);
  EXPECT_EQ(e.right, 1400);
}

// The extent between two heights: pieces inside the band count whole,
// pieces crossing it where they cross its lines.
TEST(GlyphBandExtent, BandsOutlinesAndComponents) {
  auto base = std::make_unique<GLYPH>(2);
  Rectangle(*base);
  // A slanted open stroke from (-300, -100) to (900, 500).
  Add(*base, uint16_t(nMOVE | nOPEN), -300, -100);
  Add(*base, nLINE, 900, 500);
  GLYPH_LIST glyphs;
  GLYPH* entry = base.get();
  glyphs.Append(&entry, 1);
  GLYPH composite(2);
  composite.components = std::make_unique<EXARRAY<SEACDATA>>();
  SEACDATA component;
  component.glyphIndex = 0;
  component.shift[0] = SHORTPOINT(1000, 0);
  component.shift[1] = SHORTPOINT(1000, 0);
  composite.components->Append(&component, 1);
  struct Case {
    const char* name;
    const GLYPH* glyph;
    const GLYPH_LIST* list;
    int32_t notFillOpen;
    int32_t master;
    int16_t y0, y1;
    SHORTRECT expected;  // empty: nothing crosses
  } cases[] = {
      {"rectangle only", base.get(), nullptr, 1, 0, 600, 200, SHORTRECT(100, 200, 400, 600)},
      {"second master", base.get(), nullptr, 1, 1, 200, 600, SHORTRECT(110, 200, 410, 600)},
      // The stroke crosses y 200 at x 300 and y 400 at x 700.
      {"open stroke counts", base.get(), nullptr, 0, 0, 200, 400, SHORTRECT(100, 200, 700, 400)},
      {"above everything", base.get(), nullptr, 0, 0, 800, 900, SHORTRECT()},
      {"only the stroke", base.get(), nullptr, 0, 0, -100, -50, SHORTRECT(-300, -100, -200, -50)},
      {"only the stroke, skipped", base.get(), nullptr, 1, 0, -100, -50, SHORTRECT()},
      {"components through the list", &composite, &glyphs, 1, 0, 100, 300, SHORTRECT(1100, 100, 1400, 300)},
      {"components without the list", &composite, nullptr, 1, 0, 100, 300, SHORTRECT()},
  };
  for (Case& k : cases) {
    SCOPED_TRACE(k.name);
    OptionsGuard options;
    options->EditNotFillOpen = k.notFillOpen;
    if (k.expected == SHORTRECT()) k.expected.SetEmpty();
    SHORTRECT out(1, 2, 3, 4);
    k.glyph->GetBandExtent(k.master, out, k.list, k.y0, k.y1, 0);
    EXPECT_EQ(out, k.expected);
  }
}

}  // namespace
