// Merging fonts: the flags on name and Unicode clashes, marks, components
// and kerning following their glyphs, units per em and master counts.
#include "outline/font/merge_fonts.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "tests/model/font/font_measure_fixture.h"

namespace {

using measure_test::AddBoxGlyph;
using measure_test::MakeFont;

std::vector<std::string> Names(const FONT& f) {
  std::vector<std::string> out;
  for (int32_t i = 0; i < f.GlyphCount(); i++) out.push_back(f.GetGlyph(i)->name);
  return out;
}

SHORTRECT Bounds(const GLYPH* g) {
  SHORTRECT r;
  g->GetBoundingBox(0, r, nullptr, 0.0, 0);
  return r;
}

// Target: A (U+0041, box to 100), B. Source: A (U+0041, box to 200), C.
struct Fonts {
  std::unique_ptr<FONT> target = MakeFont(1);
  std::unique_ptr<FONT> source = MakeFont(1);
  Fonts() {
    AddBoxGlyph(*target, "A", {{0, 0, 100, 100}}, 500, 0x41);
    AddBoxGlyph(*target, "B", {{0, 0, 100, 100}});
    AddBoxGlyph(*source, "A", {{0, 0, 200, 200}}, 500, 0x41);
    AddBoxGlyph(*source, "C", {{0, 0, 300, 300}});
  }
};

TEST(MergeFonts, NameAndUnicodeClashesByFlag) {
  struct Case {
    uint32_t flags;
    std::vector<std::string> names;
    int32_t unicodeOfGlyph0, unicodeOfGlyph2;  // 0xFFFF: none
    int16_t rightOfGlyph0;
  };
  const Case cases[] = {
      // No flag: the incoming glyph is renamed rather than doubling a name.
      {0, {"A", "B", "A.001", "C"}, 0x41, 0x41, 100},
      {mfOVERLAP_IGNORE, {"A", "B", "A", "C"}, 0x41, 0x41, 100},
      {mfOVERLAP_SKIP, {"A", "B", "C"}, 0x41, 0xFFFF, 100},
      {mfOVERLAP_RENAME_SOURCE, {"A", "B", "A.001", "C"}, 0x41, 0xFFFF, 100},
      {mfOVERLAP_RENAME_DEST, {"A.001", "B", "A", "C"}, 0xFFFF, 0x41, 100},
      {mfOVERLAP_REPLACE, {"A", "B", "C"}, 0x41, 0xFFFF, 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    Fonts f;
    EXPECT_EQ(MergeFonts(*f.target, *f.source, c.flags), 0);
    EXPECT_EQ(Names(*f.target), c.names);
    EXPECT_EQ(f.target->GetGlyph(0)->GetUnicode(0), c.unicodeOfGlyph0);
    if (c.names.size() > 3) EXPECT_EQ(f.target->GetGlyph(2)->GetUnicode(0), c.unicodeOfGlyph2);
    EXPECT_EQ(Bounds(f.target->GetGlyph(0)).right, c.rightOfGlyph0);
    // The source is not changed.
    EXPECT_EQ(Names(*f.source), (std::vector<std::string>{"A", "C"}));
    EXPECT_EQ(Bounds(f.source->GetGlyph(0)).right, 200);
  }
}

TEST(MergeFonts, MarksShowWhatCameAndWhatClashed) {
  Fonts f;
  f.target->GetGlyph(1)->mark = 5;
  MergeFonts(*f.target, *f.source, mfMARK_RESULT | mfOVERLAP_RENAME_SOURCE);
  ASSERT_EQ(f.target->GlyphCount(), 4);
  EXPECT_EQ(f.target->GetGlyph(0)->mark, 170);
  EXPECT_EQ(f.target->GetGlyph(1)->mark, 0);
  EXPECT_EQ(f.target->GetGlyph(2)->mark, 80);
  EXPECT_EQ(f.target->GetGlyph(3)->mark, 80);
}

TEST(MergeFonts, ComponentsAndKerningFollowTheirGlyphs) {
  Fonts f;
  // Source: D uses A as a component and kerns with C and with A.
  GLYPH* d = AddBoxGlyph(*f.source, "D", {});
  d->components = std::make_unique<EXARRAY<SEACDATA>>();
  SEACDATA component;
  component.glyphIndex = 0;
  d->components->Append(&component, 1);
  const int16_t values[2] = {-50, -60};
  const int32_t rights[2] = {1, 0};
  d->AppendKerningPairs(rights, values, 2);
  // With A skipped, D's component is decomposed and the pair on A goes.
  MergeFonts(*f.target, *f.source, mfOVERLAP_SKIP);
  ASSERT_EQ(Names(*f.target), (std::vector<std::string>{"A", "B", "C", "D"}));
  const GLYPH* merged = f.target->GetGlyph(3);
  EXPECT_TRUE(merged->components == nullptr || merged->components->count == 0);
  EXPECT_EQ(Bounds(merged).right, 200);
  ASSERT_EQ(merged->kernPairs.count, 1);
  EXPECT_EQ(merged->kernPairs.data[0], 2);
  // Replacing A instead: the component and the pair point at A's place.
  Fonts g;
  GLYPH* d2 = AddBoxGlyph(*g.source, "D", {});
  d2->components = std::make_unique<EXARRAY<SEACDATA>>();
  d2->components->Append(&component, 1);
  d2->AppendKerningPairs(rights, values, 2);
  MergeFonts(*g.target, *g.source, mfOVERLAP_REPLACE);
  const GLYPH* merged2 = g.target->GetGlyph(3);
  ASSERT_NE(merged2->components, nullptr);
  ASSERT_EQ(merged2->components->count, 1);
  EXPECT_EQ(merged2->components->data[0].glyphIndex, 0);
  ASSERT_EQ(merged2->kernPairs.count, 2);
  EXPECT_EQ(merged2->kernPairs.data[0], 2);
  EXPECT_EQ(merged2->kernPairs.data[1], 0);
}

TEST(MergeFonts, ScalesToTheTargetUnitsAndFitsMasterCounts) {
  auto target = MakeFont(2, 1000);
  auto source = MakeFont(1, 2048);
  AddBoxGlyph(*source, "E", {{0, 0, 2048, 1024}});
  auto wide = MakeFont(4, 1000);
  AddBoxGlyph(*wide, "F", {{0, 0, 100, 100}});
  EXPECT_EQ(MergeFonts(*target, *source, 0), 0);
  ASSERT_EQ(target->GlyphCount(), 1);
  const GLYPH* e = target->GetGlyph(0);
  EXPECT_EQ(e->masterCount, 2);
  for (int32_t m = 0; m < 2; m++) {
    SHORTRECT r;
    e->GetBoundingBox(m, r, nullptr, 0.0, 0);
    EXPECT_EQ(r.right, 1000) << m;
    EXPECT_EQ(r.bottom, 500) << m;
  }
  // Four masters cannot go into two: refused and counted.
  EXPECT_EQ(MergeFonts(*target, *wide, 0), 1);
  EXPECT_EQ(target->GlyphCount(), 1);
}

}  // namespace
