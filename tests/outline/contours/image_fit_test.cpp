// Fitting the background image's rectangle to the glyph.
#include <gtest/gtest.h>

#include <string>

#include "model/glyph/glyph.h"
#include "tests/model/iterators/outline_builder.h"

namespace {

using namespace iterator_test;

// An image of w x h pixels, all paper but the ink rectangle (x1..x2, rows
// y1..y2 from the top; none when x1 < 0).
void MakeImage(GLYPH& g, int32_t w, int32_t h, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  g.image.Create(w, h);
  g.image.Fill(1);
  for (int32_t y = y1; x1 >= 0 && y <= y2; y++) g.image.FillSpan(x1, y, x2, 0);
}

TEST(FitImage, TheInkCoversTheGlyph) {
  struct Case {
    const char* name;
    bool outline;
    int32_t w, h, x1, y1, x2, y2;
    int32_t height;
    SHORTRECT expected;  // left, bottom, right, top
  } cases[] = {
      // No ink, no outline: the whole height is the caps height, at the origin.
      {"no ink on an empty glyph", false, 11, 21, -1, 0, 0, 0, 700, {0, 0, 350, 700}},
      // One pixel high: its one row spans the height, not a division by zero.
      {"one pixel high", false, 5, 1, -1, 0, 0, 0, 700, {0, 0, 2800, 0}},
      // Box 100..300 x 0..200; ink 10 wide, 5 high: the width decides (20).
      {"wide ink scales by the width", true, 21, 11, 0, 0, 10, 5, 700, {100, -100, 500, 100}},
      // Ink 2..4 x rows 2..6 (4 high, 2 wide): the height decides (50).
      {"tall ink scales by the height", true, 11, 11, 2, 2, 4, 6, 700, {0, -200, 500, 300}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    GLYPH g(1);
    if (k.outline) {
      M(g, 100, 0);
      L(g, 300, 0);
      L(g, 300, 200);
      L(g, 100, 200);
    }
    MakeImage(g, k.w, k.h, k.x1, k.y1, k.x2, k.y2);
    g.FitImage(0, nullptr, k.height);
    EXPECT_EQ(g.imageRect.left, k.expected.left);
    EXPECT_EQ(g.imageRect.top, k.expected.top);
    EXPECT_EQ(g.imageRect.right, k.expected.right);
    EXPECT_EQ(g.imageRect.bottom, k.expected.bottom);
  }
}

TEST(FitImage, ComponentsCountAsAnOutlineAndNoImageChangesNothing) {
  auto base = std::make_unique<GLYPH>(1);
  M(*base, 0, 0);
  L(*base, 200, 0);
  L(*base, 200, 200);
  L(*base, 0, 200);
  GLYPH_LIST glyphs;
  GLYPH* entry = base.get();
  glyphs.Append(&entry, 1);
  GLYPH g(1);
  g.components = std::make_unique<EXARRAY<SEACDATA>>();
  SEACDATA component;
  component.glyphIndex = 0;
  component.shift[0] = SHORTPOINT(50, 0);
  g.components->Append(&component, 1);
  MakeImage(g, 11, 11, 0, 0, 10, 10);  // ink everywhere: 10 x 10
  g.FitImage(0, &glyphs, 700);
  EXPECT_EQ(g.imageRect, SHORTRECT(50, 0, 250, 200));

  GLYPH empty(1);
  const SHORTRECT before = empty.imageRect;
  empty.FitImage(0, nullptr, 700);
  EXPECT_EQ(empty.imageRect, before);
}

}  // namespace
