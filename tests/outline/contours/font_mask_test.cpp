// Masks of a font's glyphs from another font by glyph names.
#include <gtest/gtest.h>

#include <memory>

#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "outline/font/font_mask.h"
#include "tests/model/font/font_measure_fixture.h"

namespace {

using measure_test::AddBoxGlyph;
using measure_test::MakeFont;

GLYPH* Find(FONT& font, const char* name) {
  int32_t index = -1;
  return font.FindGlyph(name, &index, 0) ? font.glyphs->data[index] : nullptr;
}

SHORTPOINT MaskCorner(const GLYPH* g) { return g->mask->GetNode(2)->Point(g->mask->masterCount, 0, 0); }

// Source at 1000 units: A, B (U+0042, also used by the target), E (U+0045),
// and D, a composite of a glyph that does not exist.
std::unique_ptr<FONT> Source() {
  auto source = MakeFont(1, 1000);
  AddBoxGlyph(*source, "A", {{0, 0, 100, 100}}, 600);
  AddBoxGlyph(*source, "B", {{0, 0, 50, 50}}, 700, 0x42);
  AddBoxGlyph(*source, "E", {{0, 0, 10, 10}}, 800, 0x45);
  GLYPH* d = AddBoxGlyph(*source, "D", {}, 500);
  d->components = std::make_unique<EXARRAY<SEACDATA>>();
  SEACDATA missing;
  missing.glyphIndex = 99;
  d->components->Append(&missing, 1);
  return source;
}

TEST(AssignFontMask, WholeFontScalesAndAddsTheMissingGlyphs) {
  auto source = Source();
  auto target = MakeFont(1, 2048);
  AddBoxGlyph(*target, "A", {{0, 0, 1, 1}});
  GLYPH* c = AddBoxGlyph(*target, "C", {{0, 0, 1, 1}}, 500, 0x42);
  c->mask = std::make_unique<CONTOUR>(1);
  int32_t calls = 0;
  ASSERT_EQ(AssignFontMask(*target, source.get(), nullptr, ASSIGN_MASK_WHOLE_FONT, nullptr, 0,
                           [&](int32_t, int32_t total) {
                             EXPECT_EQ(total, 4);
                             return ++calls > 0;
                           }),
            1);
  EXPECT_EQ(calls, 4);
  GLYPH* a = Find(*target, "A");
  ASSERT_NE(a->mask, nullptr);
  EXPECT_EQ(MaskCorner(a), SHORTPOINT(205, 205));  // 100 x 2048 / 1000, rounded
  EXPECT_EQ(a->maskMetrics[0].x, 1229);
  EXPECT_EQ(Find(*target, "C")->mask, nullptr);  // no source of its name
  GLYPH* b = Find(*target, "B");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->nodeCount, 0);
  ASSERT_NE(b->mask, nullptr);
  EXPECT_EQ(MaskCorner(b), SHORTPOINT(102, 102));
  EXPECT_EQ(b->advance[0].x, 700);
  EXPECT_EQ(b->unicode, 0);  // U+0042 is C's already
  GLYPH* e = Find(*target, "E");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->unicode, 0x45);
  // D decomposes to nothing: added, without a mask.
  GLYPH* d = Find(*target, "D");
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->mask, nullptr);
}

TEST(AssignFontMask, SelectionAndRefusals) {
  auto source = Source();
  auto target = MakeFont(1, 1000);
  AddBoxGlyph(*target, "A", {{0, 0, 1, 1}});
  GLYPH* c = AddBoxGlyph(*target, "C", {{0, 0, 1, 1}});
  c->mask = std::make_unique<CONTOUR>(1);
  ASSERT_EQ(AssignFontMask(*target, source.get(), nullptr, 0, nullptr, 0, nullptr), 1);
  EXPECT_EQ(target->glyphs->count, 2);  // nothing added
  ASSERT_NE(Find(*target, "A")->mask, nullptr);
  EXPECT_EQ(MaskCorner(Find(*target, "A")), SHORTPOINT(100, 100));
  EXPECT_EQ(Find(*target, "C")->mask, nullptr);

  // A source of two masters without weights for a font of one: refused.
  auto two = MakeFont(2, 1000);
  AddBoxGlyph(*two, "A", {{0, 0, 300, 300}, {0, 0, 400, 400}});
  EXPECT_EQ(AssignFontMask(*target, two.get(), nullptr, 0, nullptr, 0, nullptr), 0);
  EXPECT_EQ(MaskCorner(Find(*target, "A")), SHORTPOINT(100, 100));
  EXPECT_EQ(AssignFontMask(*target, nullptr, nullptr, 0, nullptr, 0, nullptr), 0);
  // With weights, the blend.
  WEIGHTVECTOR half(2);
  half.SetEqual();
  ASSERT_EQ(AssignFontMask(*target, two.get(), &half, 0, nullptr, 0, nullptr), 1);
  EXPECT_EQ(MaskCorner(Find(*target, "A")), SHORTPOINT(350, 350));
}

}  // namespace
