// The largest font there is, sorted by name through the one renumbering path
// and then saved and read again: every kerning pair and component still
// names the glyph it named before the sort (the undo records are the model
// test's, tests/model/font/font_sort_test.cpp), the class and feature texts
// (which name glyphs) are untouched, and the file read back equals the font.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "files/native/vfb_font.h"
#include "model/base/strings.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/layout/ot_data.h"
#include "model/layout/ot_object.h"
#include "tests/files/native/font_compare.h"
#include "tests/files/native/rich_font.h"
#include "tests/support/temp_files.h"

namespace {

// Glyph count and modulus for every kerning and component target, so targets stay in 0..65534 and
// the last glyph wraps to glyph 0.
constexpr int32_t kGlyphs = 65535;

// 7919 shares no factor with 65535 (3·5·17·257), so every index gets a distinct name, in an order
// unlike the indices: i=1 gives g07919, i=9 gives 71271 % 65535 = g05736.
std::string ScrambledName(int32_t i) {
  char name[32];
  std::snprintf(name, sizeof name, "g%05d", int32_t((int64_t(i) * 7919) % kGlyphs));
  return name;
}

TEST(SortedFullFont, ReferencesFollowTheSortAndTheFileReadsBackEqual) {
  FONT font(1);
  font.info.upm = 1000;
  StrAssign(&font.info.font_name, "Full");
  font.glyphs->Reserve(kGlyphs);
  for (int32_t i = 0; i < kGlyphs; i++) {
    GLYPH* g = new GLYPH(1);
    g->SetName(ScrambledName(i).c_str(), 0);
    g->advance[0] = SHORTPOINT(int16_t(100 + i % 500), 0);
    if (i % 5 == 0) rich_font::AddShape(*g, i % 300, 0);
    // Each glyph kerns with the next one, with a value of 1 to 100, so every kerning target moves
    // when the glyphs are sorted.
    g->SetKerningPair((i + 1) % kGlyphs, int16_t(i % 100 + 1), 0, 1, nullptr);
    if (i % 3 == 0) {
      SEACDATA part;
      // Every third glyph gets one component, naming the glyph seven places on.
      part.glyphIndex = (i + 7) % kGlyphs;
      g->components = std::make_unique<EXARRAY<SEACDATA>>();
      g->components->Append(&part, 1);
    }
    font.glyphs->Append(&g, 1);
  }
  // Names were set while glyphs were appended, so name lookups must not rely on the index built
  // before.
  font.InvalidateNameIndex();
  // Class texts name glyphs by name and must come through the sort word for word.
  const char* classes[] = {"_left: g00001 g65534", "digits: g00010 g00011 g00012"};
  for (const char* text : classes) {
    char* copy = StrDup(text);
    font.classes.Append(&copy, 1);
  }
  font.layout = new OT_DATA();
  const char features[] = "languagesystem DFLT dflt;\r\nfeature kern {\r\n  pos g00001 g65534 -50;\r\n} kern;\r\n";
  ParseFeatureText(font.layout, features, int32_t(sizeof features - 1));

  auto nameOf = [&](int32_t i) { return std::string(font.GetGlyph(i)->name); };
  // Names of the targets before the sort, indexed by the old position of each glyph.
  std::vector<std::string> kernBefore(kGlyphs), partBefore(kGlyphs);
  for (int32_t i = 0; i < kGlyphs; i++) {
    kernBefore[size_t(i)] = nameOf(font.GetGlyph(i)->kernPairs.data[0]);
    if (font.GetGlyph(i)->components) partBefore[size_t(i)] = nameOf(font.GetGlyph(i)->components->data[0].glyphIndex);
  }
  auto featureTexts = [&]() {
    std::string all = font.layout->prefix_text != nullptr ? font.layout->prefix_text : "";
    for (int32_t k = 0; k < font.layout->feature_texts.count; ++k)
      all += std::string("|") + (font.layout->feature_texts.data[k]->text ? font.layout->feature_texts.data[k]->text : "");
    return all;
  };
  const std::string featuresBefore = featureTexts();
  // The check after the sort only means something if the feature text really names a glyph.
  ASSERT_NE(std::string::npos, featuresBefore.find("g65534"));

  const std::vector<int32_t> order = font.NameOrder();
  ASSERT_TRUE(font.SortGlyphs(order.data(), kGlyphs));
  for (int32_t i = 0; i < kGlyphs; i++) {
    const GLYPH* g = font.GetGlyph(i);
    // order[i] is the old index of the glyph that now sits at i, so the sorted glyph is compared
    // with the names recorded for its old place.
    const int32_t old = order[size_t(i)];
    ASSERT_EQ(nameOf(g->kernPairs.data[0]), kernBefore[size_t(old)]) << i;
    if (g->components) ASSERT_EQ(nameOf(g->components->data[0].glyphIndex), partBefore[size_t(old)]) << i;
  }
  EXPECT_STREQ("_left: g00001 g65534", font.classes.data[0]);
  EXPECT_EQ(featuresBefore, featureTexts());

  test_files::TempFolder folder;
  const std::string path = folder.Path() + "full.vfb";
  // The sorted font is written and read back to check that the renumbered references survive the
  // file format.
  ASSERT_EQ(kSaveFontOk, SaveFontFile(path.c_str(), &font));
  FONT* read = nullptr;
  ASSERT_EQ(kReadFontOk, ReadFontFile(path.c_str(), &read));
  std::unique_ptr<FONT> back(read);
  ASSERT_EQ(kGlyphs, back->GlyphCount());
  font_compare::ExpectSameFont(font, *back);
}

}  // namespace
