// Automatic spacing and kerning: the rasterizer's operations on small drawn
// glyphs, and font-wide runs over DejaVu Sans (undo, cancel, the profile
// cache).
#include "render/auto_spacing.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "formats/truetype/tt_import.h"
#include "model/font/font.h"
#include "model/font/undo_buffer.h"
#include "model/glyph/glyph.h"
#include "render/glyph_rasterizer.h"
#include "tests/render/glyph_test_util.h"
#include "tests/support/options_guard.h"

namespace {

constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// A box glyph from x0 to x1 and y0 to y1.
std::unique_ptr<GLYPH> Box(int x0, int y0, int x1, int y1, int advance) {
  const std::string a = "M " + std::to_string(x0) + " " + std::to_string(y0);
  const std::string b = "L " + std::to_string(x0) + " " + std::to_string(y1);
  const std::string c = "L " + std::to_string(x1) + " " + std::to_string(y1);
  const std::string d = "L " + std::to_string(x1) + " " + std::to_string(y0);
  return MakeTestGlyph({a.c_str(), b.c_str(), c.c_str(), d.c_str()}, advance);
}

SHORTRECT Bounds(const CONTOUR& c) {
  SHORTRECT r;
  r.SetEmpty();
  c.GetBounds(&r, 0);
  return r;
}

// A list of owned glyphs as a font's glyph list.
struct GLYPHS {
  std::vector<std::unique_ptr<GLYPH>> owned;
  GLYPH_LIST list;
  int32_t Add(std::unique_ptr<GLYPH> g) {
    GLYPH* raw = g.get();
    owned.push_back(std::move(g));
    list.Append(&raw, 1);
    return list.count - 1;
  }
};

int32_t Pair(const GLYPH& g, int32_t right, int32_t master = 0) {
  const int32_t p = g.FindKerningPair(right);
  if (p < 0) return 22222;
  return g.kernValues->data[p * g.kernValues->multiplicity + master];
}

TEST(AutoSpacing, WhiteWeightZeroSetsTheTargetsExactly) {
  auto g = Box(100, 0, 300, 700, 500);
  AUTOMETRICS_PARAMS p;
  p.left = 50;
  p.right = 60;
  EXPECT_EQ(GLYPH_RASTERIZER(g.get()).AutoSpacing(p, 0, nullptr), 1);
  EXPECT_EQ(Bounds(*g).left, 50);
  EXPECT_EQ(Bounds(*g).right, 250);
  EXPECT_EQ(g->advance[0].x, 310);
  EXPECT_TRUE(g->modified);
}

TEST(AutoSpacing, ToleranceAndEmptyCases) {
  struct Case {
    const char* name;
    bool empty;
    int32_t advance;
    double tolerance;
    int32_t result;
    int32_t advanceAfter;
  };
  // The box sits at 100 .. 300; targets 50 and 60 change 50 + 140 = 190
  // units of an advance of 500 (0.38).
  const Case cases[] = {
      {"below the tolerance: unchanged", false, 500, 0.5, 0, 500},
      {"above the tolerance: changed", false, 500, 0.3, 1, 310},
      {"advance 0: the change counts as 0", false, 0, 0.1, 0, 0},
      {"advance 0, no tolerance: changed", false, 0, 0.0, 1, 310},
      {"no nodes: nothing to do", true, 500, 0.0, 1, 500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto g = c.empty ? std::make_unique<GLYPH>(1) : Box(100, 0, 300, 700, c.advance);
    g->advance[0].x = int16_t(c.advance);
    AUTOMETRICS_PARAMS p;
    p.left = 50;
    p.right = 60;
    p.keep_tolerance = c.tolerance;
    EXPECT_EQ(GLYPH_RASTERIZER(g.get()).AutoSpacing(p, 0, nullptr), c.result);
    EXPECT_EQ(g->advance[0].x, c.advanceAfter);
  }
}

TEST(AutoSpacing, WhiteOfASideShrinksItsTarget) {
  // A right triangle: its left side slants, so the left profile has white
  // (about half the box), its right side is straight.
  auto g = MakeTestGlyph({"M 100 0", "L 500 0", "L 500 800"}, 700);
  AUTOMETRICS_PARAMS p;
  p.left = 80;
  p.right = 80;
  p.inflate = 0.3;  // wl about 0.15: (0.15 / 0.3)^2 = 0.25 of the target
  EXPECT_EQ(GLYPH_RASTERIZER(g.get()).AutoSpacing(p, 0, nullptr), 1);
  EXPECT_NEAR(Bounds(*g).left, 20, 2);
  // The straight right side: rows that end in ink have a margin of -1,
  // which can only grow the target a little.
  EXPECT_NEAR(g->advance[0].x - Bounds(*g).right, 80, 2);
  auto h = MakeTestGlyph({"M 100 0", "L 500 0", "L 500 800"}, 700);
  p.inflate = 1.0;  // wl about 0.5, above 0.3: no left sidebearing
  EXPECT_EQ(GLYPH_RASTERIZER(h.get()).AutoSpacing(p, 0, nullptr), 1);
  EXPECT_EQ(Bounds(*h).left, 0);
}

TEST(AutoSpacing, OneRowHighGlyphHasNoWhiteToWeigh) {
  // Half scale makes it one row: zero area, the targets stand.
  auto g = Box(100, 0, 300, 1, 500);
  AUTOMETRICS_PARAMS p;
  p.left = 40;
  p.right = 30;
  p.inflate = 1.0;
  EXPECT_EQ(GLYPH_RASTERIZER(g.get()).AutoSpacing(p, 0, nullptr), 1);
  EXPECT_EQ(Bounds(*g).left, 40);
  EXPECT_EQ(g->advance[0].x, 270);
}

TEST(AutoSpacing, MaskBeingEditedStaysInFront) {
  auto g = Box(100, 0, 300, 700, 500);
  g->SwapWithMask(0);  // the real outline goes behind an empty mask
  ASSERT_EQ(g->maskEditing, 1);
  AUTOMETRICS_PARAMS p;
  p.left = 10;
  p.right = 20;
  EXPECT_EQ(GLYPH_RASTERIZER(g.get()).AutoSpacing(p, 0, nullptr), 1);
  EXPECT_EQ(g->maskEditing, 1);
  EXPECT_EQ(g->nodeCount, 0);
  ASSERT_NE(g->mask, nullptr);
  EXPECT_EQ(Bounds(*g->mask).left, 10);
  EXPECT_EQ(g->advance[0].x, 230);
}

TEST(AutoKern, BringsFacingBoxesToTheDistance) {
  GLYPHS glyphs;
  const int32_t a = glyphs.Add(Box(100, 0, 300, 700, 400));  // 100 of white on the right
  const int32_t b = glyphs.Add(Box(50, 0, 250, 700, 300));   // 50 on the left
  AUTOKERN_PARAMS p;
  p.distance = 100;
  EXPECT_EQ(GLYPH_RASTERIZER(glyphs.list.data[a]).AutoKern(b, p, 0, &glyphs.list), 1);
  // The gap of 150 brought to 100, within the half-scale pixels.
  EXPECT_NEAR(Pair(*glyphs.list.data[a], b), -50, 6);
}

TEST(AutoKern, PairRules) {
  struct Case {
    const char* name;
    int32_t distance;
    int32_t allowPositive;
    int32_t smallest;
    double tolerance;
    int32_t existing;  // 22222: none
    int32_t result;
    int32_t lo, hi;    // the pair's value after, 22222 for none
  };
  const Case cases[] = {
      {"new pair, no tolerance", 100, 0, 0, 0.0, 22222, 1, -56, -44},
      {"a tolerance never makes a new pair", 100, 0, 0, 0.01, 22222, 0, 22222, 22222},
      {"positive not allowed: 0", 300, 0, 0, 0.0, 22222, 1, 0, 0},
      {"positive allowed", 300, 1, 0, 0.0, 22222, 1, 144, 156},
      {"smaller than the smallest: 0", 100, 0, 80, 0.0, 22222, 1, 0, 0},
      {"existing close to the new value stays", 100, 0, 0, 0.5, -40, 0, -40, -40},
      {"existing far from the new value changes", 100, 0, 0, 0.5, -400, 1, -56, -44},
      {"waiting pair with a tolerance goes", 100, 0, 0, 0.5, KERNING_TO_MEASURE, 0, 22222, 22222},
      {"waiting pair is measured", 100, 0, 0, 0.0, KERNING_TO_MEASURE, 1, -56, -44},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GLYPHS glyphs;
    const int32_t a = glyphs.Add(Box(100, 0, 300, 700, 400));
    const int32_t b = glyphs.Add(Box(50, 0, 250, 700, 300));
    GLYPH* g = glyphs.list.data[a];
    if (c.existing != 22222) g->SetKerningPair(b, c.existing, 0, 0, nullptr);
    AUTOKERN_PARAMS p;
    p.distance = c.distance;
    p.allow_positive = c.allowPositive;
    p.smallest = c.smallest;
    p.keep_tolerance = c.tolerance;
    EXPECT_EQ(GLYPH_RASTERIZER(g).AutoKern(b, p, 0, &glyphs.list), c.result);
    EXPECT_GE(Pair(*g, b), c.lo);
    EXPECT_LE(Pair(*g, b), c.hi);
  }
}

TEST(AutoKern, MasksBeingEditedMeasureTheRealOutlines) {
  GLYPHS plain, masked;
  for (GLYPHS* set : {&plain, &masked}) {
    set->Add(Box(100, 0, 300, 700, 400));
    set->Add(MakeTestGlyph({"M 50 0", "L 250 700", "L 250 0"}, 300));
  }
  for (int32_t i = 0; i < 2; i++) masked.list.data[i]->SwapWithMask(0);
  AUTOKERN_PARAMS p;
  p.distance = 100;
  EXPECT_EQ(GLYPH_RASTERIZER(plain.list.data[0]).AutoKern(1, p, 0, &plain.list), 1);
  EXPECT_EQ(GLYPH_RASTERIZER(masked.list.data[0]).AutoKern(1, p, 0, &masked.list), 1);
  EXPECT_EQ(Pair(*masked.list.data[0], 1), Pair(*plain.list.data[0], 1));
  for (int32_t i = 0; i < 2; i++) {
    EXPECT_EQ(masked.list.data[i]->maskEditing, 1);
    EXPECT_EQ(masked.list.data[i]->nodeCount, 0);
  }
}

TEST(AutoKern, UnmeasurablePairsLoseTheWaitingValue) {
  struct Case {
    const char* name;
    int32_t index;  // the right glyph: 1 empty, 2 high above, 5 outside
    int32_t result;
  };
  const Case cases[] = {
      {"right glyph without nodes", 1, 1},
      {"no rows in common", 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GLYPHS glyphs;
    glyphs.Add(Box(100, 0, 300, 700, 400));
    glyphs.Add(std::make_unique<GLYPH>(1));
    glyphs.Add(Box(100, 1000, 300, 1400, 400));
    GLYPH* g = glyphs.list.data[0];
    g->SetKerningPair(c.index, KERNING_TO_MEASURE, 0, 0, nullptr);
    g->SetKerningPair(2 - (c.index == 2), -30, 0, 0, nullptr);  // another pair stays
    AUTOKERN_PARAMS p;
    p.distance = 100;
    EXPECT_EQ(GLYPH_RASTERIZER(g).AutoKern(c.index, p, 0, &glyphs.list), c.result);
    EXPECT_EQ(g->FindKerningPair(c.index), -1);
    EXPECT_EQ(g->kernPairs.count, 1);
  }
  GLYPHS glyphs;
  glyphs.Add(Box(100, 0, 300, 700, 400));
  AUTOKERN_PARAMS p;
  EXPECT_EQ(GLYPH_RASTERIZER(glyphs.list.data[0]).AutoKern(5, p, 0, &glyphs.list), 0);
  EXPECT_EQ(GLYPH_RASTERIZER(glyphs.list.data[0]).AutoKern(-1, p, 0, &glyphs.list), 0);
}

TEST(AutoKern, ProfileCacheGivesTheSameValuesAndRendersOnce) {
  GLYPHS glyphs;
  const int32_t a = glyphs.Add(MakeTestGlyph({"M 100 0", "L 300 700", "L 500 0"}, 600));
  const int32_t b = glyphs.Add(MakeTestGlyph({"M 100 0", "L 100 700", "L 500 700", "L 500 0"}, 600));
  GLYPHS plain;
  plain.Add(MakeTestGlyph({"M 100 0", "L 300 700", "L 500 0"}, 600));
  plain.Add(MakeTestGlyph({"M 100 0", "L 100 700", "L 500 700", "L 500 0"}, 600));
  GLYPH_PROFILE_CACHE cache;
  AUTOKERN_PARAMS p;
  p.distance = 60;
  for (int32_t right : {a, b}) {
    GLYPH_RASTERIZER(glyphs.list.data[a]).AutoKern(right, p, 0, &glyphs.list, &cache);
    GLYPH_RASTERIZER(plain.list.data[a]).AutoKern(right, p, 0, &plain.list);
    EXPECT_EQ(Pair(*glyphs.list.data[a], right), Pair(*plain.list.data[a], right));
  }
  EXPECT_EQ(cache.Count(), 2);
}

TEST(GetProfileStrings, EmptyWithoutOutlineAndWithinCapacity) {
  auto empty = std::make_unique<GLYPH>(1);
  char left[8] = "xxxxxxx", right[8] = "xxxxxxx";
  EXPECT_EQ(GLYPH_RASTERIZER(empty.get()).GetProfileStrings(0, nullptr, left, 8, right, 8, 4, 1, nullptr, 700, 0), 1);
  EXPECT_STREQ(left, "");
  EXPECT_STREQ(right, "");
  // A triangle: its left string climbs, its right one falls; 350 rows of
  // step 4 need 88 characters, the capacity cuts them at 7.
  auto g = MakeTestGlyph({"M 100 0", "L 500 0", "L 500 700"}, 600);
  EXPECT_EQ(GLYPH_RASTERIZER(g.get()).GetProfileStrings(0, nullptr, left, 8, right, 8, 4, 1, nullptr, 700, 0), 1);
  EXPECT_EQ(std::strlen(left), 7u);
  EXPECT_STREQ(right, "!!!!!!!");
  EXPECT_LT(left[0], left[6]);
}

// ---- Whole runs over DejaVu Sans ----

class DejaVuRuns : public testing::Test {
 protected:
  void SetUp() override {
    TT_IMPORTER importer(kDejaVu);
    FONT* raw = nullptr;
    if (importer.ImportFont(&raw, nullptr, TTI_DECOMPOSE) != 0 || raw == nullptr) GTEST_SKIP() << "no DejaVu Sans";
    font.reset(raw);
  }
  int32_t Index(const char* name) {
    int32_t index = -1;
    font->FindGlyph(name, &index);
    return index;
  }
  GLYPH* Glyph(const char* name) { return font->GetGlyph(Index(name)); }
  std::unique_ptr<FONT> font;
  OptionsGuard options;
};

TEST_F(DejaVuRuns, SpacingWithoutWhiteWeightHitsTheTargets) {
  const char* names[] = {"A", "H", "O", "V", "T", "o", "n", "g", "period", "Aacute", "ampersand", "zero"};
  std::vector<int32_t> list;
  for (const char* n : names) list.push_back(Index(n));
  AUTOMETRICS_PARAMS p;
  p.left = 37;
  p.right = 53;
  const SPACING_RUN_RESULT r = AutoSpaceGlyphs(font.get(), list, p, 0, nullptr);
  EXPECT_FALSE(r.cancelled);
  EXPECT_EQ(r.changed, int32_t(list.size()));
  for (const char* n : names) {
    SCOPED_TRACE(n);
    GLYPH* g = Glyph(n);
    ASSERT_NE(g, nullptr);
    SHORTRECT box;
    g->GetBoundingBox(0, box, font->glyphs, 0.0, 0);
    EXPECT_EQ(box.left, 37);
    EXPECT_EQ(g->advance[0].x - box.right, 53);
  }
}

TEST_F(DejaVuRuns, SpacingIsOneUndoStep) {
  std::vector<int32_t> list = {Index("H"), Index("O"), Index("n")};
  std::map<int32_t, int32_t> before;
  for (int32_t i : list) before[i] = font->GetGlyph(i)->advance[0].x;
  AUTOMETRICS_PARAMS p;
  p.left = 10;
  p.right = 10;
  ASSERT_EQ(AutoSpaceGlyphs(font.get(), list, p, 0, nullptr).changed, 3);
  ASSERT_NE(font->undo, nullptr);
  uint16_t changes = 0;
  EXARRAY<int32_t> others;
  std::unique_ptr<GLYPH> restored(font->undo->Undo(font.get(), font->GetGlyph(list[0]), list[0], &changes, &others));
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(restored->advance[0].x, before[list[0]]);
  ASSERT_EQ(others.count, 2);
  for (int32_t k = 0; k < others.count; k++) EXPECT_EQ(font->GetGlyph(others.data[k])->advance[0].x, before[others.data[k]]);
}

TEST_F(DejaVuRuns, CancelledSpacingPutsEveryGlyphBack) {
  std::vector<int32_t> list = {Index("H"), Index("O"), Index("n"), Index("o")};
  std::vector<int32_t> before;
  for (int32_t i : list) before.push_back(font->GetGlyph(i)->advance[0].x);
  AUTOMETRICS_PARAMS p;
  p.left = 10;
  p.right = 10;
  const SPACING_RUN_RESULT r =
      AutoSpaceGlyphs(font.get(), list, p, 0, [](int32_t done, int32_t) { return done < 2; });
  EXPECT_TRUE(r.cancelled);
  for (size_t k = 0; k < list.size(); k++) EXPECT_EQ(font->GetGlyph(list[k])->advance[0].x, before[k]);
  for (int32_t i : list) EXPECT_FALSE(font->undo->CanUndo(i));
}

// The measure sees only rows both glyphs reach, with each side's bays
// filled up to the line between its top and bottom sixths: T's white under
// its bar and L's over its foot count mostly as filled, so "To" and "LT"
// come out about as tight as "HH" (a few units either way), while the
// diagonals of "AV" meet far closer.
TEST_F(DejaVuRuns, DiagonalPairsKernTighterThanStems) {
  AUTOKERN_PARAMS p;
  p.distance = font->GetGlyph(Index("H"))->advance[0].x / 10;
  const std::vector<std::pair<const char*, const char*>> names = {{"A", "V"}, {"T", "o"}, {"L", "T"}, {"H", "H"}};
  std::vector<KERN_PAIR_INDEXES> pairs;
  for (auto& [l, r] : names) pairs.push_back({Index(l), Index(r)});
  const SPACING_RUN_RESULT result = AutoKernPairs(font.get(), pairs, p, 0, nullptr);
  EXPECT_FALSE(result.cancelled);
  auto value = [&](const char* l, const char* r) {
    const int32_t v = Pair(*Glyph(l), Index(r));
    return v == 22222 ? 0 : v;
  };
  const int32_t hh = value("H", "H");
  EXPECT_LT(hh, 0);  // the distance is below the stems' own white
  EXPECT_LT(value("A", "V"), hh - 30);
  EXPECT_NEAR(value("T", "o"), hh, -hh / 20);
  EXPECT_NEAR(value("L", "T"), hh, -hh / 20);
}

TEST_F(DejaVuRuns, CancelHalfwayLeavesNoWaitingValue) {
  // Every pair of a dozen capitals and lowercase letters waits for its
  // measure, as after a metrics import.
  const char* names[] = {"A", "V", "T", "o", "L", "Y", "a", "e", "period", "space", "W", "comma"};
  for (const char* l : names)
    for (const char* r : names) Glyph(l)->SetKerningPair(Index(r), KERNING_TO_MEASURE, 0, 0, nullptr);
  const int32_t total = int32_t(std::size(names) * std::size(names));
  AUTOKERN_PARAMS p;
  p.distance = 60;
  const SPACING_RUN_RESULT r =
      AutoKernUnmeasured(font.get(), p, 0, [&](int32_t done, int32_t all) {
        EXPECT_EQ(all, total);
        return done < all / 2;
      });
  EXPECT_TRUE(r.cancelled);
  for (int32_t i = 0; i < font->GlyphCount(); i++) {
    const GLYPH* g = font->GetGlyph(i);
    if (g == nullptr || g->kernValues == nullptr) continue;
    for (int32_t k = 0; k < g->kernValues->count * g->kernValues->multiplicity; k++)
      ASSERT_NE(g->kernValues->data[k], KERNING_TO_MEASURE) << g->name;
  }
  // Undone: none of the waiting pairs stays.
  for (const char* l : names) EXPECT_EQ(Glyph(l)->FindKerningPair(Index("V")), -1) << l;
}

TEST_F(DejaVuRuns, CompletedRunMeasuresWaitingPairsAndDropsTheUnmeasurable) {
  Glyph("A")->SetKerningPair(Index("V"), KERNING_TO_MEASURE, 0, 0, nullptr);
  Glyph("A")->SetKerningPair(Index("space"), KERNING_TO_MEASURE, 0, 0, nullptr);  // no nodes
  Glyph("A")->SetKerningPair(Index("H"), -12, 0, 0, nullptr);                      // kept as it is
  AUTOKERN_PARAMS p;
  p.distance = 60;
  const SPACING_RUN_RESULT r = AutoKernUnmeasured(font.get(), p, 0, nullptr);
  EXPECT_FALSE(r.cancelled);
  EXPECT_LT(Pair(*Glyph("A"), Index("V")), -50);
  EXPECT_EQ(Glyph("A")->FindKerningPair(Index("space")), -1);
  EXPECT_EQ(Pair(*Glyph("A"), Index("H")), -12);
  EXPECT_TRUE(font->kerning_modified);
}

}  // namespace

namespace {

TEST_F(DejaVuRuns, KerningIsOneUndoStepOfTheChangedGlyphsOnly) {
  const int32_t a = Index("A"), t = Index("T"), h = Index("H");
  Glyph("H")->SetKerningPair(Index("O"), -2, 0, 0, nullptr);
  AUTOKERN_PARAMS p;
  p.distance = 60;
  const int32_t av = Pair(*Glyph("A"), Index("V")), to = Pair(*Glyph("T"), Index("o"));
  std::vector<KERN_PAIR_INDEXES> pairs = {{a, Index("V")}, {t, Index("o")}};
  ASSERT_EQ(AutoKernPairs(font.get(), pairs, p, 0, nullptr).changed, 2);
  ASSERT_NE(Pair(*Glyph("A"), Index("V")), av);
  ASSERT_NE(Pair(*Glyph("T"), Index("o")), to);
  // A pair whose new value is within the tolerance: H is not touched.
  p.keep_tolerance = 1e9;
  EXPECT_EQ(AutoKernPairs(font.get(), {{h, Index("O")}}, p, 0, nullptr).changed, 0);
  EXPECT_FALSE(font->undo->CanUndo(h));
  EXPECT_EQ(Pair(*Glyph("H"), Index("O")), -2);
  // Undoing A's step takes T back with it.
  uint16_t changes = 0;
  EXARRAY<int32_t> others;
  std::unique_ptr<GLYPH> restored(font->undo->Undo(font.get(), Glyph("A"), a, &changes, &others));
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(Pair(*restored, Index("V")), av);
  ASSERT_EQ(others.count, 1);
  EXPECT_EQ(others.data[0], t);
  EXPECT_EQ(Pair(*Glyph("T"), Index("o")), to);
}

}  // namespace
