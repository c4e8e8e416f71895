// Blending two fonts: the ends of the amount reproduce the sources, kerning
// pairs by the names of the right glyphs, the second font's units per em
// scale every measure, masks of the destination stay, and the two-master
// build puts each font in its master.
#include "outline/font/blend_fonts.h"

#include <gtest/gtest.h>

#include <memory>

#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "tests/model/font/font_measure_fixture.h"

namespace {

using measure_test::AddBoxGlyph;
using measure_test::MakeFont;

// Returns the box of master m. The remaining GetBoundingBox arguments are fixed at null and zero.
SHORTRECT Bounds(const GLYPH* g, int32_t m = 0) {
  SHORTRECT r;
  g->GetBoundingBox(m, r, nullptr, 0.0, 0);
  return r;
}

// Gives nullptr unless FindGlyph succeeds and yields a non-negative index, so tests can check that
// a glyph is absent.
const GLYPH* Named(const FONT& f, const char* name) {
  int32_t i = -1;
  return f.FindGlyph(name, &i) && i >= 0 ? f.GetGlyph(i) : nullptr;
}

// Starts at -1 and returns whatever FindGlyph leaves, ignoring its result.
int32_t Index(const FONT& f, const char* name) {
  int32_t i = -1;
  f.FindGlyph(name, &i);
  return i;
}

// Returns 0 when the left glyph has no pair with the right one. The left glyph must exist, because
// it is dereferenced unchecked.
int32_t Kern(const FONT& f, const char* left, const char* right, int32_t m = 0) {
  const GLYPH* g = Named(f, left);
  const int32_t p = g->FindKerningPair(Index(f, right));
  return p < 0 ? 0 : g->GetKerningValue(p, m, nullptr);
}

// First: A (box 100..300, advance 500), V (kerning A-V -40). Second, glyphs
// in the other order: V, A (box 200..600, advance 900, kerning A-V -120).
struct Sources {
  std::unique_ptr<FONT> first = MakeFont(1);
  std::unique_ptr<FONT> second = MakeFont(1);
  // The second font's units per em are set before any glyph is added; the default of 1000 leaves
  // its measures unscaled.
  explicit Sources(int32_t secondUpm = 1000) {
    second->info.upm = uint16_t(secondUpm);
    GLYPH* a1 = AddBoxGlyph(*first, "A", {{100, 0, 300, 400}}, 500, 0x41);
    AddBoxGlyph(*first, "V", {{0, 0, 100, 100}});
    AddBoxGlyph(*second, "V", {{0, 0, 100, 100}});
    GLYPH* a2 = AddBoxGlyph(*second, "A", {{200, 0, 600, 800}}, 900, 0x41);
    // V is glyph 1 in the first font and glyph 0 in the second, so pairing kerning by index
    // instead of by name would fail here.
    a1->SetKerningPair(Index(*first, "V"), -40, 0, 1, nullptr);
    a2->SetKerningPair(Index(*second, "V"), -120, 0, 1, nullptr);
  }
};

struct EndCase {
  double amount;
  SHORTRECT box;
  int32_t advance;
  int32_t kern;
};

// At 0.5 every measure is the midpoint. The box becomes 100 + 50 = 150 by 300 + 150 = 450 by 400 +
// 200 = 600. The advance is (500 + 900) / 2 = 700 and the kerning is (-40 - 120) / 2 = -80.
TEST(BlendFonts, AtZeroAndHundredPercentEqualsTheSources) {
  const EndCase cases[] = {
      {0.0, SHORTRECT(100, 0, 300, 400), 500, -40},
      {1.0, SHORTRECT(200, 0, 600, 800), 900, -120},
      {0.5, SHORTRECT(150, 0, 450, 600), 700, -80},
  };
  for (const EndCase& c : cases) {
    SCOPED_TRACE(c.amount);
    Sources s;
    auto dest = MakeFont(1);
    BLEND_FONTS_OPTIONS o;
    o.rx = o.ry = c.amount;
    const BLEND_FONTS_RESULT r = BlendFonts(*s.first, *s.second, *dest, o, nullptr);
    EXPECT_EQ(0, r.failed);
    const GLYPH* a = Named(*dest, "A");
    ASSERT_NE(nullptr, a);
    EXPECT_EQ(c.box, Bounds(a));
    EXPECT_EQ(c.advance, a->advance[0].x);
    EXPECT_EQ(0x41, a->GetUnicode(0));
    EXPECT_EQ(100, a->mark);
    // The right glyph is found by name, whatever its index in each font.
    EXPECT_EQ(c.kern, Kern(*dest, "A", "V"));
    // Neither source changed.
    EXPECT_EQ(SHORTRECT(100, 0, 300, 400), Bounds(Named(*s.first, "A")));
    EXPECT_EQ(SHORTRECT(200, 0, 600, 800), Bounds(Named(*s.second, "A")));
  }
}

// At 2000 units the second font's measures are halved before blending. Its box of 200..600 by 800
// becomes 100..300 by 400, its advance 900 becomes 450, and its kerning -120 becomes -60; at
// amount 1 these are the results.
TEST(BlendFonts, SecondFontOfOtherUnitsIsScaledInEveryMeasure) {
  Sources s(2000);
  auto dest = MakeFont(1);
  BLEND_FONTS_OPTIONS o;
  o.rx = o.ry = 1.0;
  BlendFonts(*s.first, *s.second, *dest, o, nullptr);
  const GLYPH* a = Named(*dest, "A");
  ASSERT_NE(nullptr, a);
  EXPECT_EQ(SHORTRECT(100, 0, 300, 400), Bounds(a));
  EXPECT_EQ(450, a->advance[0].x);
  EXPECT_EQ(-60, Kern(*dest, "A", "V"));
}

TEST(BlendFonts, OpenDestinationKeepsItsMaskAndUnpairedGlyphs) {
  Sources s;
  auto dest = MakeFont(1);
  GLYPH* own = AddBoxGlyph(*dest, "A", {{0, 0, 50, 50}}, 300);
  own->mask = std::make_unique<CONTOUR>(1);
  own->mask->AppendNodes(own, 0, 2);
  AddBoxGlyph(*dest, "Z", {{0, 0, 70, 70}}, 333);
  BLEND_FONTS_OPTIONS o;
  o.rx = o.ry = 0.5;
  // Only A is a target. Z has no counterpart in the sources, and V does not exist in the
  // destination yet.
  EXPECT_EQ(std::vector<int32_t>({Index(*dest, "A")}), BlendFontsTargets(*s.first, *s.second, *dest, o));
  BlendFonts(*s.first, *s.second, *dest, o, nullptr);
  const GLYPH* a = Named(*dest, "A");
  EXPECT_EQ(SHORTRECT(150, 0, 450, 600), Bounds(a));
  ASSERT_NE(nullptr, a->mask);
  EXPECT_EQ(2, a->mask->nodeCount);
  const GLYPH* z = Named(*dest, "Z");
  EXPECT_EQ(SHORTRECT(0, 0, 70, 70), Bounds(z));
  EXPECT_EQ(333, z->advance[0].x);
  // A new destination glyph holds both sources in its mask for comparison.
  const GLYPH* v = Named(*dest, "V");
  ASSERT_NE(nullptr, v);
  ASSERT_NE(nullptr, v->mask);
  // Two four-node boxes, one from each source.
  EXPECT_EQ(8, v->mask->nodeCount);
}

// The selection is indexed by destination glyph, so only V (index 1) is blended. Both sources draw
// V as the same 0..100 box, so the result does not depend on the amount. No glyph is added.
TEST(BlendFonts, SelectedScopeLeavesOtherDestinationGlyphs) {
  Sources s;
  auto dest = MakeFont(1);
  AddBoxGlyph(*dest, "A", {{0, 0, 50, 50}}, 300);
  AddBoxGlyph(*dest, "V", {{0, 0, 60, 60}}, 300);
  const std::vector<bool> selected = {false, true};
  BLEND_FONTS_OPTIONS o;
  o.selected = &selected;
  BlendFonts(*s.first, *s.second, *dest, o, nullptr);
  EXPECT_EQ(SHORTRECT(0, 0, 50, 50), Bounds(Named(*dest, "A")));
  EXPECT_EQ(SHORTRECT(0, 0, 100, 100), Bounds(Named(*dest, "V")));
  EXPECT_EQ(2, dest->GlyphCount());
}

TEST(BlendFonts, DeclaredCompatibleButDifferentFailsAndKeepsTheOutline) {
  Sources s;
  // A triangle in the second font cannot pair node for node with a box.
  GLYPH* a2 = const_cast<GLYPH*>(Named(*s.second, "A"));
  // Removing one node leaves a triangle, which cannot pair with the first font's four-node box.
  a2->DeleteNode(3);
  auto dest = MakeFont(1);
  AddBoxGlyph(*dest, "A", {{0, 0, 50, 50}}, 300);
  BLEND_FONTS_OPTIONS o;
  o.compatible = true;
  EXPECT_EQ(1, BlendFonts(*s.first, *s.second, *dest, o, nullptr).failed);
  // The failed glyph keeps its previous destination outline.
  EXPECT_EQ(SHORTRECT(0, 0, 50, 50), Bounds(Named(*dest, "A")));
}

TEST(BlendFonts, CancelStopsBeforeTheNextGlyph) {
  Sources s;
  auto dest = MakeFont(1);
  BLEND_FONTS_OPTIONS o;
  const BLEND_FONTS_RESULT r =
      BlendFonts(*s.first, *s.second, *dest, o, [](int32_t done, int32_t) { return done < 1; });
  EXPECT_TRUE(r.cancelled);
  EXPECT_NE(nullptr, Named(*dest, "A"));
  EXPECT_EQ(nullptr, Named(*dest, "V"));
}

// With two destination masters and buildMasters set, master 0 holds the first font and master 1
// the second, including advances and per-master kerning.
TEST(BlendFonts, TwoMasterBuildPutsEachFontInItsMaster) {
  Sources s;
  auto dest = MakeFont(2);
  BLEND_FONTS_OPTIONS o;
  o.buildMasters = true;
  BlendFonts(*s.first, *s.second, *dest, o, nullptr);
  const GLYPH* a = Named(*dest, "A");
  ASSERT_NE(nullptr, a);
  ASSERT_EQ(2, a->masterCount);
  EXPECT_EQ(SHORTRECT(100, 0, 300, 400), Bounds(a, 0));
  EXPECT_EQ(SHORTRECT(200, 0, 600, 800), Bounds(a, 1));
  EXPECT_EQ(500, a->advance[0].x);
  EXPECT_EQ(900, a->advance[1].x);
  EXPECT_EQ(-40, Kern(*dest, "A", "V", 0));
  EXPECT_EQ(-120, Kern(*dest, "A", "V", 1));
}

// Creates an empty box glyph and attaches components whose glyph indices are looked up by name in
// the same font. Only shift[0] is set.
void AddComposite(FONT& f, const char* name, std::vector<std::pair<const char*, SHORTPOINT>> parts) {
  GLYPH* g = AddBoxGlyph(f, name, {});
  g->components = std::make_unique<EXARRAY<SEACDATA>>();
  for (const auto& [base, shift] : parts) {
    SEACDATA c;
    c.glyphIndex = Index(f, base);
    c.shift[0] = shift;
    g->components->Append(&c, 1);
  }
}

// The expected shifts are midpoints: a's (0,0) and (10,0) give (5,0), and acute's (100,500) and
// (200,600) give (150,550). So the default options blend halfway, and components pair by name, not
// by position.
TEST(BlendFonts, ComponentsPairByTheirGlyphsNames) {
  // The second font lists its glyphs and the components in another order.
  auto first = MakeFont(1);
  AddBoxGlyph(*first, "a", {{0, 0, 100, 100}});
  AddBoxGlyph(*first, "acute", {{0, 0, 50, 50}});
  AddComposite(*first, "aacute", {{"a", SHORTPOINT(0, 0)}, {"acute", SHORTPOINT(100, 500)}});
  auto second = MakeFont(1);
  AddBoxGlyph(*second, "acute", {{0, 0, 50, 50}});
  AddBoxGlyph(*second, "a", {{0, 0, 100, 100}});
  AddComposite(*second, "aacute", {{"acute", SHORTPOINT(200, 600)}, {"a", SHORTPOINT(10, 0)}});
  auto dest = MakeFont(1);
  BLEND_FONTS_OPTIONS o;
  BlendFonts(*first, *second, *dest, o, nullptr);
  const GLYPH* g = Named(*dest, "aacute");
  ASSERT_NE(nullptr, g);
  EXPECT_EQ(100, g->mark);  // no outline of its own: blended
  ASSERT_NE(nullptr, g->components);
  ASSERT_EQ(2, g->components->count);
  // "a" sorts first (the shorter name); each points to the destination's glyph.
  EXPECT_EQ(Index(*dest, "a"), g->components->data[0].glyphIndex);
  EXPECT_EQ(SHORTPOINT(5, 0), g->components->data[0].shift[0]);
  EXPECT_EQ(Index(*dest, "acute"), g->components->data[1].glyphIndex);
  EXPECT_EQ(SHORTPOINT(150, 550), g->components->data[1].shift[0]);
}

}  // namespace
