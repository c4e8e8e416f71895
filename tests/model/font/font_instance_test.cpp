// FONT::GenerateInstance: names of a named instance, the weight word from
// the weight axis, and the glyphs and hinting values blended at the weights
// while the source keeps its masters.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "model/base/strings.h"
#include "model/font/font.h"
#include "model/font/mm_design_space.h"
#include "model/font/tt_info.h"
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

// TrueType zones and stems made from the first master's values follow the
// instance's blended values; an instance at the first master, and lists
// edited since they were made, keep what the source has.
TEST(FontInstance, TrueTypeZonesAndStemsFollowTheBlend) {
  auto twoMasters = [] {
    auto font = TwoMasters("Sans MM");
    font->info.blue_values_num = 4;
    font->info.other_blues_num = 2;
    font->info.stem_snap_h_num = 2;
    font->info.stem_snap_v_num = 1;
    PS_HINTING& a = font->hinting_sets.masters[0];
    PS_HINTING& b = font->hinting_sets.masters[1];
    const int32_t blues[2][4] = {{-10, 0, 500, 510}, {-20, 0, 540, 560}};
    const int32_t others[2][2] = {{-210, -200}, {-250, -230}};
    for (int32_t k = 0; k < 4; k++) a.blue_values[k] = blues[0][k], b.blue_values[k] = blues[1][k];
    for (int32_t k = 0; k < 2; k++) a.other_blues[k] = others[0][k], b.other_blues[k] = others[1][k];
    a.stem_snap_h[0] = 60, a.stem_snap_h[1] = 80, a.stem_snap_v[0] = 70;
    b.stem_snap_h[0] = 100, b.stem_snap_h[1] = 120, b.stem_snap_v[0] = 130;
    font->ttinfo.MakeZones(a, font->info);
    auto addStem = [&](EXARRAY<TT_STEM>& list, int32_t width, char axis) {
      TT_STEM stem;
      stem.Init(width, 1000);
      std::snprintf(stem.name, sizeof stem.name, "%c: %d", axis, int(width));
      list.Append(&stem, 1);
    };
    addStem(font->ttinfo.hstem_data, 60, 'Y');
    addStem(font->ttinfo.hstem_data, 80, 'Y');
    addStem(font->ttinfo.vstem_data, 70, 'X');
    return font;
  };
  struct Case {
    const char* what;
    double position;
    int edit;  // 0 none, 1 a top zone moved, 2 a stem named by the user, 3 a stem widened
    int16_t topPosition, topWidth, bottomPosition, bottomWidth, otherPosition, otherWidth;
    int32_t hstem0, hstem1, vstem0;
    const char* hstem0Name;
  };
  const Case cases[] = {
      {"halfway", 0.5, 0, 520, 15, 0, 15, -215, 15, 80, 100, 100, "Y: 80"},
      {"at the first master", 0.0, 0, 500, 10, 0, 10, -200, 10, 60, 80, 70, "Y: 60"},
      {"top zone edited: top kept, the rest follows", 0.5, 1, 490, 10, 0, 15, -215, 15, 80, 100, 100, "Y: 80"},
      {"stem named by the user: name kept", 0.5, 2, 520, 15, 0, 15, -215, 15, 80, 100, 100, "stem"},
      {"stem widened: stems kept", 0.5, 3, 520, 15, 0, 15, -215, 15, 66, 80, 100, "Y: 60"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto font = twoMasters();
    TT_INFO& tt = font->ttinfo;
    ASSERT_EQ(1, tt.top_zones.count);
    ASSERT_EQ(2, tt.bottom_zones.count);
    ASSERT_EQ(2, tt.hstem_data.count);
    ASSERT_EQ(1, tt.vstem_data.count);
    if (c.edit == 1) tt.top_zones.data[0].position = 490;
    if (c.edit == 2) std::snprintf(tt.hstem_data.data[0].name, sizeof tt.hstem_data.data[0].name, "stem");
    if (c.edit == 3) tt.hstem_data.data[0].width = 66;
    FONT* made = nullptr;
    ASSERT_EQ(1, font->GenerateInstance(&made, At(c.position), 1, nullptr));
    std::unique_ptr<FONT> instance(made);
    const TT_INFO& out = instance->ttinfo;
    EXPECT_EQ(c.topPosition, out.top_zones.data[0].position);
    EXPECT_EQ(c.topWidth, out.top_zones.data[0].width);
    EXPECT_EQ(c.bottomPosition, out.bottom_zones.data[0].position);
    EXPECT_EQ(c.bottomWidth, out.bottom_zones.data[0].width);
    EXPECT_EQ(c.otherPosition, out.bottom_zones.data[1].position);
    EXPECT_EQ(c.otherWidth, out.bottom_zones.data[1].width);
    EXPECT_STREQ(tt.top_zones.data[0].name, out.top_zones.data[0].name);
    EXPECT_EQ(c.hstem0, out.hstem_data.data[0].width);
    EXPECT_EQ(c.hstem1, out.hstem_data.data[1].width);
    EXPECT_EQ(c.vstem0, out.vstem_data.data[0].width);
    EXPECT_STREQ(c.hstem0Name, out.hstem_data.data[0].name);
    // The pixel sizes belong to the width the stem has.
    TT_STEM expected;
    expected.Init(out.hstem_data.data[1].width, 1000);
    EXPECT_EQ(expected.ppm2, out.hstem_data.data[1].ppm2);
    EXPECT_EQ(expected.ppm6, out.hstem_data.data[1].ppm6);
    // The source keeps its own.
    EXPECT_EQ(c.edit == 3 ? 66 : 60, tt.hstem_data.data[0].width);
  }
}

// Without a name the instance takes the weight word of its position: a
// font of "All" weights is "Bold" past its bold threshold, else "Normal".
// The word goes into the instance; the source keeps its own.
TEST(FontInstance, UnnamedInstanceWeightWord) {
  struct Case {
    const char* weight;
    double position;
    const char* expected;
  };
  const Case cases[] = {
      {nullptr, 0.5, "Normal"}, {"Light", 0.9, "Light"}, {"all", 0.75, "Bold"},
      {"All", 0.25, "Normal"},  {"All", 0.6, "Bold"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.weight != nullptr ? c.weight : "none") + " at " + std::to_string(c.position));
    auto font = TwoMasters("Sans MM");
    StrAssign(&font->info.weight, c.weight);
    font->hinting_sets.masters[1].force_bold = 1;
    font->hinting_sets.force_bold_threshold = 0.5;
    EXPECT_STREQ(font->InstanceWeightName(At(c.position)), c.expected);
    FONT* made = nullptr;
    ASSERT_EQ(1, font->GenerateInstance(&made, At(c.position), 1, nullptr));
    std::unique_ptr<FONT> instance(made);
    EXPECT_STREQ(instance->info.weight, c.expected);
    EXPECT_STREQ(font->info.weight, c.weight);
    EXPECT_FALSE(instance->modified);
  }
}

}  // namespace
