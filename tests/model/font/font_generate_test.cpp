// Glyphs built from recipes: accents by anchors and by alignment, ligatures
// with kerning in both directions, missing parts, suffixed copies, alias
// recipes, and numbers beyond the component data's limits.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/data/data_lines.h"
#include "model/data/glyph_data_tables.h"
#include "model/font/font.h"
#include "model/glyph/anchors.h"
#include "model/glyph/attachments.h"
#include "model/glyph/glyph.h"
#include "tests/model/font/font_measure_fixture.h"

namespace {

using measure_test::AddBoxGlyph;
using measure_test::MakeFont;

void AddAnchor(GLYPH* g, const char* name, int32_t x, int32_t y) {
  if (g->anchors == nullptr) g->anchors = std::make_unique<GLYPH_ANCHORS>();
  OTANCHOR a;
  std::strncpy(a.name, name, OTANCHOR::kNameChars);
  for (auto& p : a.positions) p = {x, y};
  g->anchors->anchors.Append(&a, 1);
}

// A 1000-unit font: A (uppercase box 0..600 wide, 0..700 high, advance
// 600), grave and acute (boxes at 50..150 x 550..650, advance 200), cedilla
// (a box below the baseline), f and l (advances 300 and 250), a (a box).
// x-height 500, caps height 700.
std::unique_ptr<FONT> MakeAccentFont(int32_t masters = 1) {
  auto font = MakeFont(masters);
  for (int32_t m = 0; m < masters; m++) {
    font->hinting_sets.masters[m].x_height = 500;
    font->hinting_sets.masters[m].cap_height = 700;
  }
  AddBoxGlyph(*font, "A", {{0, 0, 600, 700}}, 600, 0x41);
  AddBoxGlyph(*font, "grave", {{50, 550, 150, 650}}, 200, 0x60);
  AddBoxGlyph(*font, "acute", {{50, 550, 150, 650}}, 200, 0xB4);
  AddBoxGlyph(*font, "cedilla", {{40, -200, 160, 0}}, 200, 0xB8);
  AddBoxGlyph(*font, "f", {{0, 0, 280, 700}}, 300, 0x66);
  AddBoxGlyph(*font, "l", {{0, 0, 200, 700}}, 250, 0x6C);
  AddBoxGlyph(*font, "a", {{20, 0, 380, 500}}, 400, 0x61);
  return font;
}

int32_t IndexOf(const FONT& font, const char* name) {
  int32_t index = -1;
  font.FindGlyph(name, &index, 0);
  return index;
}

struct PLACED {
  int32_t glyph;
  int32_t x, y;
};

std::vector<PLACED> Placed(const FONT& font, const GLYPH* g, int32_t m = 0) {
  std::vector<PLACED> out;
  if (g->components == nullptr) return out;
  for (int32_t c = 0; c < g->components->count; c++) {
    const SEACDATA& s = g->components->data[c];
    out.push_back({s.glyphIndex, s.shift[m].x, s.shift[m].y});
  }
  (void)font;
  return out;
}

void ExpectPlaced(const std::vector<PLACED>& got, const std::vector<PLACED>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); i++) {
    SCOPED_TRACE(i);
    EXPECT_EQ(got[i].glyph, want[i].glyph);
    EXPECT_EQ(got[i].x, want[i].x);
    EXPECT_EQ(got[i].y, want[i].y);
  }
}

TEST(GenerateGlyph, AccentsByAlignmentRules) {
  auto font = MakeAccentFont();
  const int32_t A = IndexOf(*font, "A"), grave = IndexOf(*font, "grave"), cedilla = IndexOf(*font, "cedilla");
  struct Case {
    const char* recipe;
    const char* name;
    std::vector<PLACED> want;
  } cases[] = {
      // Centred on A's advance ((600 - 50 - 150) / 2) and raised by caps
      // height minus x-height: a lowercase accent above half the x-height.
      {"A+grave=Agrave", "Agrave", {{A, 0, 0}, {grave, 200, 200}}},
      {"A+~grave=Ax", "Ax", {{A, 0, 0}, {grave, 200, 0}}},
      {"A+~-200cedilla=Acedilla", "Acedilla", {{A, 0, 0}, {cedilla, 200, -200}}},
      // The cedilla lies below half the x-height: not raised.
      {"A+cedilla", "A+cedilla", {{A, 0, 0}, {cedilla, 200, 0}}},
      {"A+<grave", "A+<grave", {{A, 0, 0}, {grave, -50, 200}}},
      {"A+<30grave", "A+<30grave", {{A, 0, 0}, {grave, -80, 200}}},
      {"A+>grave", "A+>grave", {{A, 0, 0}, {grave, 450, 200}}},
      {"A+|25^10grave", "A+|25^10grave", {{A, 0, 0}, {grave, 25, 210}}},
      // Several accents each start centred, with no shift.
      {"A+<grave+grave", "A+<grave+grave", {{A, 0, 0}, {grave, -50, 200}, {grave, 200, 200}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.recipe);
    std::unique_ptr<GLYPH> g(font->GenerateGlyph(c.recipe, nullptr, 0, 1, nullptr));
    ASSERT_NE(g, nullptr);
    EXPECT_STREQ(g->name, c.name);
    ExpectPlaced(Placed(*font, g.get()), c.want);
    // Accents never change the width: the base's advance.
    EXPECT_EQ(g->advance[0].x, 600);
  }
}

TEST(GenerateGlyph, AnchorsWinOverModifiers) {
  auto font = MakeAccentFont(2);
  AddAnchor(font->GetGlyph(IndexOf(*font, "A")), "top", 300, 720);
  AddAnchor(font->GetGlyph(IndexOf(*font, "grave")), "_top", 100, 500);
  std::unique_ptr<GLYPH> g(font->GenerateGlyph("A+<^300grave=Agrave", nullptr, 0, 1, nullptr));
  ASSERT_NE(g, nullptr);
  for (int32_t m = 0; m < 2; m++) {
    SCOPED_TRACE(m);
    ExpectPlaced(Placed(*font, g.get(), m), {{0, 0, 0}, {1, 200, 220}});
  }
  // An accent whose box lies low asks for "_bottom": without one it falls
  // back to the caller's anchor name, then to the accent's own anchors.
  AddAnchor(font->GetGlyph(IndexOf(*font, "A")), "bottom", 300, 0);
  AddAnchor(font->GetGlyph(IndexOf(*font, "cedilla")), "_ogonek", 10, 10);
  AddAnchor(font->GetGlyph(IndexOf(*font, "cedilla")), "_bottom", 100, 0);
  g.reset(font->GenerateGlyph("A+cedilla", nullptr, 0, 1, nullptr));
  ExpectPlaced(Placed(*font, g.get()), {{0, 0, 0}, {3, 200, 0}});
  // acute lacks "_top": the caller's anchor name comes before the accent's
  // own anchors, which are tried in order.
  AddAnchor(font->GetGlyph(IndexOf(*font, "A")), "ogonek", 510, 5);
  AddAnchor(font->GetGlyph(IndexOf(*font, "A")), "x", 1000, 1000);
  AddAnchor(font->GetGlyph(IndexOf(*font, "acute")), "_x", 0, 0);
  AddAnchor(font->GetGlyph(IndexOf(*font, "acute")), "_ogonek", 10, 10);
  g.reset(font->GenerateGlyph("A+acute", nullptr, 0, 1, "_ogonek"));
  ExpectPlaced(Placed(*font, g.get()), {{0, 0, 0}, {2, 500, -5}});
  g.reset(font->GenerateGlyph("A+acute", nullptr, 0, 1, "_missing"));
  ExpectPlaced(Placed(*font, g.get()), {{0, 0, 0}, {2, 1000, 1000}});
}

TEST(GenerateGlyph, LigaturesWithKerningInBothDirections) {
  auto font = MakeAccentFont();
  const int32_t f = IndexOf(*font, "f"), l = IndexOf(*font, "l");
  font->GetGlyph(f)->SetKerningPair(f, -20, 0, 1, nullptr);
  font->GetGlyph(f)->SetKerningPair(l, 10, 0, 1, nullptr);

  std::unique_ptr<GLYPH> g(font->GenerateGlyph("f_f_l=ffl", nullptr, 0, 1, nullptr));
  ASSERT_NE(g, nullptr);
  EXPECT_STREQ(g->name, "ffl");
  ExpectPlaced(Placed(*font, g.get()), {{f, 0, 0}, {f, 280, 0}, {l, 590, 0}});
  EXPECT_EQ(g->advance[0].x, 300 + 300 + 250 - 20 + 10);

  // Right to left: what is built moves right by each new part's advance
  // plus the kerning, which does not enter the width.
  g.reset(font->GenerateGlyph("f_l", nullptr, 1, 1, nullptr));
  ExpectPlaced(Placed(*font, g.get()), {{f, 260, 0}, {l, 0, 0}});
  EXPECT_EQ(g->advance[0].x, 550);

  // Without flag 1 the parts become one outline.
  g.reset(font->GenerateGlyph("f_l", nullptr, 0, 0, nullptr));
  EXPECT_TRUE(g->components == nullptr || g->components->count == 0);
  ASSERT_EQ(g->nodeCount, 8);
  SHORTRECT box;
  g->GetBoundingBox(0, box, font->glyphs, 0.0, 0);
  EXPECT_EQ(box.left, 0);
  EXPECT_EQ(box.right, 310 + 200);
}

TEST(GenerateGlyph, MissingPartsCopiesAndSuffixes) {
  auto font = MakeAccentFont();
  const int32_t grave = IndexOf(*font, "grave"), a = IndexOf(*font, "a");

  // A missing base: the accents alone, with the first accent's width.
  std::unique_ptr<GLYPH> g(font->GenerateGlyph("Q+grave+nothing=Qgrave", nullptr, 0, 1, nullptr));
  ASSERT_NE(g, nullptr);
  ExpectPlaced(Placed(*font, g.get()), {{grave, 0, 0}});
  EXPECT_EQ(g->advance[0].x, 200);

  // A suffixed name starts as the plain glyph's outline; without the plain
  // glyph it is an empty glyph of that name.
  g.reset(font->GenerateGlyph("a.sc", nullptr, 0, 1, nullptr));
  ASSERT_NE(g, nullptr);
  EXPECT_STREQ(g->name, "a.sc");
  EXPECT_EQ(g->nodeCount, font->GetGlyph(a)->nodeCount);
  EXPECT_EQ(g->advance[0].x, 400);
  EXPECT_TRUE(g->components == nullptr);
  g.reset(font->GenerateGlyph("x.sc", nullptr, 0, 1, nullptr));
  ASSERT_NE(g, nullptr);
  EXPECT_STREQ(g->name, "x.sc");
  EXPECT_EQ(g->nodeCount, 0);
  EXPECT_TRUE(g->components == nullptr || g->components->count == 0);

  // An existing glyph's own name makes nothing without flag 2; another
  // name copies it.
  EXPECT_EQ(font->GenerateGlyph("a", nullptr, 0, 1, nullptr), nullptr);
  g.reset(font->GenerateGlyph("a=a.alt", nullptr, 0, 1, nullptr));
  ASSERT_NE(g, nullptr);
  EXPECT_STREQ(g->name, "a.alt");
  EXPECT_EQ(g->nodeCount, 4);
  EXPECT_EQ(font->GenerateGlyph(nullptr, nullptr, 0, 1, nullptr), nullptr);
  // A name of sixteen or more control characters is no name: nothing is
  // copied past the glyph's short-name storage.
  const std::string controls(23, '\x17');
  g.reset(font->GenerateGlyph(controls.c_str(), nullptr, 0, 2, nullptr));
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->name, nullptr);
  EXPECT_EQ(g->unicode, 0);

  // "%" decomposes the finished glyph.
  g.reset(font->GenerateGlyph("A+grave%=Agrave", nullptr, 0, 1, nullptr));
  ASSERT_NE(g, nullptr);
  EXPECT_STREQ(g->name, "Agrave");
  EXPECT_TRUE(g->components == nullptr || g->components->count == 0);
  EXPECT_EQ(g->nodeCount, 8);

  // A quoted name may hold the separators.
  AddBoxGlyph(*font, "a_b+c", {{0, 0, 10, 10}}, 123);
  g.reset(font->GenerateGlyph("'a_b+c'+grave", "ab", 0, 1, nullptr));
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->advance[0].x, 123);
  ASSERT_EQ(Placed(*font, g.get()).size(), 2u);
}

// A program-wide alias table for one test.
class AliasScope {
 public:
  explicit AliasScope(const std::string& text) {
    DATA_LINES lines;
    SplitDataLines(reinterpret_cast<const uint8_t*>(text.data()), text.size(), DATA_TABLE_MAX_LINE, lines, nullptr);
    table_.Parse(lines, nullptr);
    previous_ = CurrentAliasTable();
    SetCurrentAliasTable(&table_);
  }
  ~AliasScope() { SetCurrentAliasTable(previous_); }

 private:
  ALIAS_TABLE table_;
  const ALIAS_TABLE* previous_;
};

TEST(GenerateGlyph, AliasRecipes) {
  auto font = MakeAccentFont();
  AliasScope aliases("%%QUORVIN ALIASES\nAgrave Z+grave\nAgrave A+grave\nAacute A+acute\nff f_f\n");
  char recipe[64];
  ASSERT_TRUE(font->FindAliasRecipe("Agrave", recipe, sizeof recipe));
  EXPECT_STREQ(recipe, "A+grave");  // the first whose parts all exist
  ASSERT_TRUE(font->FindAliasRecipe("Agrave", recipe, 4));
  EXPECT_STREQ(recipe, "A+g");
  EXPECT_FALSE(font->FindAliasRecipe("Ccedilla", recipe, sizeof recipe));
  EXPECT_TRUE(font->AliasPartsExist("A+^<grave"));
  EXPECT_FALSE(font->AliasPartsExist("A+Z"));
  EXPECT_FALSE(font->AliasPartsExist(""));

  std::unique_ptr<GLYPH> g(font->GenerateGlyph("Agrave", nullptr, 0, 1, nullptr));
  ASSERT_NE(g, nullptr);
  EXPECT_STREQ(g->name, "Agrave");
  EXPECT_EQ(Placed(*font, g.get()).size(), 2u);
  g.reset(font->GenerateGlyph("ff", nullptr, 0, 1, nullptr));
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->advance[0].x, 600);
  // With flag 2 an existing glyph yields to its alias recipe.
  AddBoxGlyph(*font, "Aacute", {{0, 0, 1, 1}}, 1);
  g.reset(font->GenerateGlyph("Aacute", nullptr, 0, 3, nullptr));
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(Placed(*font, g.get()).size(), 2u);
  EXPECT_EQ(g->advance[0].x, 600);
}

// Shifts and scales are parsed with a bound, cut to the component data's
// range and reported with the place in the entry.
TEST(GenerateGlyph, NumbersBeyondTheLimitsAreCutAndReported) {
  auto font = MakeAccentFont();
  const int32_t grave = IndexOf(*font, "grave");
  struct Case {
    const char* recipe;
    int32_t x, y;
    double scale;
    uint32_t reason;
    int32_t at;
  } cases[] = {
      {"A+|99999999999999999999999999grave", 32767, 200, 1.0, kRecipeShiftOutOfRange, 2},
      {"A+|-40000grave", -32768, 200, 1.0, kRecipeShiftOutOfRange, 2},
      {"A+~32767|5grave", 5, 32767, 1.0, 0, -1},
      {"A+~32768grave", 200, 32767, 1.0, kRecipeShiftOutOfRange, 2},
      {"A+|0*99999999999999grave", 0, 200, 100.0, kRecipeScaleOutOfRange, 4},
      {"A+|0*250grave", 0, 200, 2.5, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.recipe);
    RECIPE_PROBLEM problem;
    std::unique_ptr<GLYPH> g(font->GenerateGlyph(c.recipe, nullptr, 0, 1, nullptr, &problem));
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(g->components->count, 2);
    const SEACDATA& s = g->components->data[1];
    EXPECT_EQ(s.glyphIndex, grave);
    EXPECT_EQ(s.shift[0].x, c.x);
    EXPECT_EQ(s.shift[0].y, c.y);
    EXPECT_DOUBLE_EQ(s.scale[0].x, c.scale);
    EXPECT_EQ(problem.reason, c.reason);
    EXPECT_EQ(problem.at, c.at);
  }
  RECIPE_PROBLEM problem{kRecipeShiftOutOfRange, 2};
  const std::string text = RecipeProblemText("A+|99999grave", problem);
  EXPECT_NE(text.find("\"A+|99999grave\""), std::string::npos) << text;
  EXPECT_NE(text.find(" 3 "), std::string::npos) << text;
}

TEST(GenerateGlyph, SameOutlineAndAnchorShift) {
  auto font = MakeAccentFont(2);
  std::unique_ptr<GLYPH> probe(new GLYPH(2));
  probe->Assign(font->GetGlyph(IndexOf(*font, "acute")));
  probe->OffsetNodes(0, SHORTPOINT(5, 7), 0, -1);
  probe->OffsetNodes(1, SHORTPOINT(-3, 0), 0, -1);
  SHORTPOINT offsets[2];
  // grave comes first and has the same box as acute.
  EXPECT_EQ(font->FindSameOutline(probe.get(), -1, offsets), IndexOf(*font, "grave"));
  EXPECT_EQ(offsets[0].x, 5);
  EXPECT_EQ(offsets[0].y, 7);
  EXPECT_EQ(offsets[1].x, -3);
  EXPECT_EQ(font->FindSameOutline(probe.get(), IndexOf(*font, "grave"), nullptr), IndexOf(*font, "acute"));
  std::unique_ptr<GLYPH> empty(new GLYPH(2));
  EXPECT_EQ(font->FindSameOutline(empty.get(), -1, nullptr), -1);

  GLYPH* A = font->GetGlyph(IndexOf(*font, "A"));
  GLYPH* grave = font->GetGlyph(IndexOf(*font, "grave"));
  AddAnchor(A, "top", 30000, -30000);
  AddAnchor(grave, "_top", -30000, 30000);
  SHORTPOINT shifts[2];
  EXPECT_FALSE(font->AnchorShift(A, grave, "top", shifts, 2));  // no "_"
  ASSERT_TRUE(font->AnchorShift(A, grave, "_top", shifts, 2));
  EXPECT_EQ(shifts[1].x, 32767);
  EXPECT_EQ(shifts[1].y, -32768);
}

}  // namespace
