// FONT::GenerateInstance: names of a named instance, the weight word from
// the weight axis, and the glyphs and hinting values blended at the weights
// while the source keeps its masters.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "model/base/strings.h"
#include "model/font/font.h"
#include "model/font/mm_design_space.h"
#include "model/glyph/glyph.h"
#include "tests/model/font/font_measure_fixture.h"

namespace {

// A two-master font on a weight axis mapped 0 to 1000.
std::unique_ptr<FONT> TwoMasters(const char* family) {
  auto font = measure_test::MakeFont(2, 1000);
  StrAssign(&font->info.family_name, family);
  MM_DESIGN_SPACE& space = *font->design_space;
  space.map_size[0] = 2;
  space.design_map[0][0] = {0.0, 0.0};
  space.design_map[0][1] = {1000.0, 1.0};
  measure_test::AddBoxGlyph(*font, "A", {{10, 0, 590, 700}, {50, 0, 701, 801}}, 600, 0x41);
  font->GetGlyph(0)->advance[1] = SHORTPOINT(801, 0);
  font->hinting_sets.masters[0].cap_height = 700;
  font->hinting_sets.masters[1].cap_height = 800;
  return font;
}

WEIGHTVECTOR At(double position) {
  WEIGHTVECTOR w(2);
  w.x[0] = w.y[0] = 1.0 - position;
  w.x[1] = w.y[1] = position;
  return w;
}

TEST(FontInstance, NamedInstances) {
  struct Case {
    const char* family;
    const char* name;
    double position;
    const char* familyOut;
    const char* fullName;
    const char* fontName;
    const char* weight;
    int32_t weightCode;
  };
  const Case cases[] = {
      {"Sans MM", "Bold", 0.5, "Sans", "Sans Bold", "Sans-Bold", "Medium", 500},
      {"Sans's Font", "Light Italic", 0.0, "Sans's Font", "Sans's Font Light Italic", "SanssFont-LightItalic",
       "Thin", 100},
      // 612.5 on the weight axis: truncated to 612, the DemiBold class.
      {"Serif", "", 0.6125, "Serif", "Serif", "Serif", "DemiBold", 600},
      {"MM", "X", 0.5, "MM", "MM X", "MM-X", "Medium", 500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.family) + " / " + c.name);
    auto font = TwoMasters(c.family);
    FONT* made = nullptr;
    ASSERT_EQ(1, font->GenerateInstance(&made, At(c.position), 1, c.name));
    std::unique_ptr<FONT> instance(made);
    EXPECT_STREQ(c.familyOut, instance->info.family_name);
    EXPECT_STREQ(c.familyOut, instance->info.menu_name);
    EXPECT_STREQ(c.fullName, instance->info.full_name);
    EXPECT_STREQ(c.fontName, instance->info.font_name);
    // An empty text is kept as none.
    EXPECT_STREQ(c.name[0] != 0 ? c.name : nullptr, instance->info.style_name);
    EXPECT_STREQ(c.weight, instance->info.weight);
    EXPECT_EQ(c.weightCode, instance->info.weight_code);
  }
}

TEST(FontInstance, GlyphsAndHintingValuesAreTheBlend) {
  auto font = TwoMasters("Sans MM");
  StrAssign(&font->info.font_name, "SansMM");
  const WEIGHTVECTOR weights = At(0.75);
  FONT* made = nullptr;
  ASSERT_EQ(1, font->GenerateInstance(&made, weights, 1, nullptr));
  std::unique_ptr<FONT> instance(made);
  // Unnamed: the names stay.
  EXPECT_STREQ("Sans MM", instance->info.family_name);
  EXPECT_STREQ("SansMM", instance->info.font_name);
  EXPECT_EQ(1, instance->design_space->master_count);
  EXPECT_EQ(1, instance->info.weight_vector.count);
  ASSERT_EQ(1, instance->GlyphCount());
  const GLYPH* a = instance->GetGlyph(0);
  ASSERT_EQ(1, a->masterCount);
  std::unique_ptr<GLYPH> blend(GLYPH::ConstructFromMaster(font->GetGlyph(0), -1, &weights));
  ASSERT_EQ(blend->nodeCount, a->nodeCount);
  for (int32_t i = 0; i < a->nodeCount; i++) {
    SCOPED_TRACE(i);
    EXPECT_EQ(blend->GetNode(i)->Point(1, 0, 0).x, a->GetNode(i)->Point(1, 0, 0).x);
    EXPECT_EQ(blend->GetNode(i)->Point(1, 0, 0).y, a->GetNode(i)->Point(1, 0, 0).y);
  }
  EXPECT_EQ(751, a->advance[0].x);
  EXPECT_EQ(775, instance->hinting_sets.masters[0].cap_height);
  // The source keeps its masters; a slot that holds a font is refused.
  EXPECT_EQ(2, font->GetGlyph(0)->masterCount);
  EXPECT_EQ(0, font->GenerateInstance(&made, weights, 1, nullptr));
}

}  // namespace
