// Automatic kerning and metrics classes: small drawn fonts for each rule,
// DejaVu Sans for the shapes and scripts of a real font.
#include "render/auto_classes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "formats/truetype/tt_import.h"
#include "model/base/strings.h"
#include "model/font/class_flags.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "tests/render/glyph_test_util.h"
#include "tests/support/options_guard.h"

namespace {

// Outlines over 0 .. 700 between x 100 and 500.
constexpr std::initializer_list<const char*> kBox = {"M 100 0", "L 100 700", "L 500 700", "L 500 0"};
// A triangle whose left edge is vertical at x 100 like the box's, with a slanted right edge, so it
// matches kBox on its left side only.
constexpr std::initializer_list<const char*> kStraightLeft = {"M 100 0", "L 100 700", "L 500 0"};
// The mirror of kStraightLeft: its vertical edge is at x 500 on the right, so it matches kBox on
// its right side only.
constexpr std::initializer_list<const char*> kStraightRight = {"M 100 0", "L 500 700", "L 500 0"};
// Slanted on both sides, so it shares neither side with the box or the straight triangles.
constexpr std::initializer_list<const char*> kPeak = {"M 100 0", "L 300 700", "L 500 0"};

// One glyph to build: an outline for MakeTestGlyph, an advance, and a unicode that is set only
// when above 0.
struct GLYPH_SPEC {
  const char* name;
  int32_t unicode;
  std::initializer_list<const char*> outline;
  int32_t advance;
};

// Builds a one-master font of 1000 units per em, cap height 700 and x height 500, appending glyphs
// in spec order so a spec's position is its glyph index; each glyph is released from its
// unique_ptr before Append so it is not freed at the end of the loop body.
std::unique_ptr<FONT> MakeFont(const std::vector<GLYPH_SPEC>& specs) {
  auto font = std::make_unique<FONT>(0);
  font->info.upm = 1000;
  font->hinting_sets.masters[0].cap_height = 700;
  font->hinting_sets.masters[0].x_height = 500;
  font->hinting_sets.masters[0].ascender = 750;
  font->hinting_sets.masters[0].descender = -250;
  for (const GLYPH_SPEC& s : specs) {
    GLYPH* g = MakeTestGlyph(s.outline, s.advance).release();
    g->SetName(s.name, 0);
    if (s.unicode > 0) g->SetUnicode(s.unicode, 0);
    font->glyphs->Append(&g, 1);
  }
  return font;
}

// Copies the class strings in the font's stored order, each of the form name, colon, members, with
// a quote after the key glyph.
std::vector<std::string> Classes(const FONT& font) {
  std::vector<std::string> out;
  for (int32_t i = 0; i < font.classes.count; i++) out.push_back(font.classes.data[i]);
  return out;
}

// Turns a class's flags into text: L and R for the kerning sides, then lsb, rsb and width each
// followed by a space, in that fixed order; both flag arrays are indexed by the class's position
// from FindClass, and a negative position gives "missing".
std::string Flags(const FONT& font, const char* name) {
  const int32_t c = font.FindClass(name);
  if (c < 0) return "missing";
  EXARRAY<CLASS_KERNING_FLAGS> k;
  EXARRAY<CLASS_METRICS_FLAGS> m;
  font.GetClassFlags(&k);
  font.GetClassMetricsFlags(&m);
  std::string out;
  if (k.data[c].left) out += "L";
  if (k.data[c].right) out += "R";
  if (m.data[c].lsb) out += "lsb ";
  if (m.data[c].rsb) out += "rsb ";
  if (m.data[c].width) out += "width ";
  return out;
}

// Default options with metrics classes off, so only the "_" kerning classes are made.
AUTO_CLASS_OPTIONS KerningOnly() {
  AUTO_CLASS_OPTIONS o;
  o.makeMetricsClasses = false;
  return o;
}

// With both kinds switched off no class is added even though A and B match; a null font also
// returns 0.
TEST(AutoClasses, NothingAskedForDoesNothing) {
  auto font = MakeFont({{"A", 'A', kBox, 600}, {"B", 'B', kBox, 600}});
  AUTO_CLASS_OPTIONS o;
  o.makeKerningClasses = false;
  o.makeMetricsClasses = false;
  EXPECT_EQ(GenerateAutoClasses(font.get(), o), 0);
  EXPECT_EQ(font->classes.count, 0);
  EXPECT_EQ(GenerateAutoClasses(nullptr, AUTO_CLASS_OPTIONS()), 0);
}

TEST(AutoClasses, SidesGroupSeparatelyAndASecondClassOfAGlyphIsNumbered) {
  // A and B share their left side, A and C their right side.
  auto font = MakeFont({{"A", 'A', kBox, 600}, {"B", 'B', kStraightLeft, 600}, {"C", 'C', kStraightRight, 600}});
  // A sits in both runs, so its second class cannot reuse the name "_A" and takes a number.
  EXPECT_EQ(GenerateAutoClasses(font.get(), KerningOnly()), 2);
  // Byte order: "_A1:" before "_A:".
  EXPECT_EQ(Classes(*font), (std::vector<std::string>{"_A1: A' C", "_A: A' B"}));
  EXPECT_EQ(Flags(*font, "_A"), "R");   // from the left sides: the class stands on a pair's right
  // The right-side run of A and C stands on a pair's left, hence L.
  EXPECT_EQ(Flags(*font, "_A1"), "L");
}

TEST(AutoClasses, ARunFoundOnBothSidesIsOneClassWithBothFlags) {
  auto font = MakeFont({{"A", 'A', kBox, 600}, {"B", 'B', kBox, 600}, {"C", 'C', kPeak, 600}});
  // A and B match on both sides and C on neither, so the left and right runs are the same set and
  // merge into one class.
  EXPECT_EQ(GenerateAutoClasses(font.get(), KerningOnly()), 1);
  EXPECT_EQ(Classes(*font), (std::vector<std::string>{"_A: A' B"}));
  EXPECT_EQ(Flags(*font, "_A"), "LR");
}

TEST(AutoClasses, BothSidesOnlyKeepsOnlyClassesFoundOnBothSides) {
  struct Case {
    const char* name;
    std::vector<GLYPH_SPEC> glyphs;
    std::vector<std::string> classes;
  };
  const Case cases[] = {
      {"left side only", {{"A", 'A', kBox, 600}, {"B", 'B', kStraightLeft, 600}}, {}},
      {"both sides", {{"A", 'A', kBox, 600}, {"B", 'B', kBox, 600}, {"C", 'C', kPeak, 600}}, {"_A: A' B"}},
      {"a left run that differs on the right", {{"A", 'A', kBox, 600}, {"B", 'B', kBox, 600}, {"C", 'C', kStraightLeft, 600}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto font = MakeFont(c.glyphs);
    AUTO_CLASS_OPTIONS o = KerningOnly();
    // A run is kept only if the same members also group on the other side: B matching only A's
    // left side, or C breaking the right-side run, leaves no class.
    o.bothSidesOnly = true;
    GenerateAutoClasses(font.get(), o);
    EXPECT_EQ(Classes(*font), c.classes);
  }
}

TEST(AutoClasses, ScriptsDoNotMixButTheCommonGroupJoins) {
  struct Case {
    const char* name;
    bool mayMix;
    std::vector<std::string> classes;
  };
  const Case cases[] = {
      {"scripts kept apart", false, {"_endash: endash' A"}},
      {"scripts may mix", true, {"_A: A' endash uni0410"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Latin A, Cyrillic A (group 9) and an en dash (the common group 0),
    // all of one left side; their right sides all differ.
    auto font = MakeFont({{"uni0410", 0x0410, kStraightLeft, 600},
                          {"A", 'A', kBox, 610},
                          {"endash", 0x2013, {"M 100 0", "L 100 700", "L 300 0"}, 500}});
    AUTO_CLASS_OPTIONS o = KerningOnly();
    // Kept apart, the Latin and Cyrillic A cannot share a class but the en dash of the common
    // group may join one of them; when mixing is allowed all three form one class keyed by A.
    o.scriptsMayMix = c.mayMix;
    GenerateAutoClasses(font.get(), o);
    EXPECT_EQ(Classes(*font), c.classes);
  }
}

TEST(AutoClasses, GlyphsWithoutScriptTakePartInNoClassWhileScriptsMayNotMix) {
  // U+2200 (mathematical operators) is of no group.
  auto font = MakeFont({{"forall", 0x2200, kBox, 600}, {"uni2201", 0x2201, kBox, 600}});
  // With scripts kept apart the two glyphs of no group form no class despite identical boxes;
  // allowing mixing lets them group.
  EXPECT_EQ(GenerateAutoClasses(font.get(), KerningOnly()), 0);
  AUTO_CLASS_OPTIONS o = KerningOnly();
  o.scriptsMayMix = true;
  EXPECT_EQ(GenerateAutoClasses(font.get(), o), 1);
}

TEST(AutoClasses, IdenticalWidthsOnly) {
  auto font = MakeFont({{"A", 'A', kBox, 600}, {"B", 'B', kBox, 600}, {"C", 'C', kBox, 650}});
  AUTO_CLASS_OPTIONS o = KerningOnly();
  // C has the same outline but an advance of 650, so it is left out of A and B's class.
  o.identicalWidthsOnly = true;
  GenerateAutoClasses(font.get(), o);
  EXPECT_EQ(Classes(*font), (std::vector<std::string>{"_A: A' B"}));
}

TEST(AutoClasses, SmallCapsAndLowercaseMeasuredUpToTheXHeight) {
  struct Case {
    const char* name;
    bool adjust;
    std::vector<std::string> classes;
  };
  const Case cases[] = {{"up to the caps height", false, {}}, {"adjusted", true, {"_l: l' o"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Alike up to the x height (500), "l" rising to 700 on a slant.
    auto font = MakeFont({{"l", 'l', {"M 100 0", "L 100 500", "L 300 700", "L 500 500", "L 500 0"}, 600},
                          {"o", 'o', {"M 100 0", "L 100 500", "L 500 500", "L 500 0"}, 600}});
    AUTO_CLASS_OPTIONS o = KerningOnly();
    o.bothSidesOnly = true;
    // Unadjusted, the sides are compared up to the cap height, where l's slanted peak differs from
    // o's flat top; adjusted, only up to the x height of 500, where both are the same box.
    o.adjustSmallCapsAndLowercase = c.adjust;
    GenerateAutoClasses(font.get(), o);
    EXPECT_EQ(Classes(*font), c.classes);
  }
}

TEST(AutoClasses, MetricsClassFlagsFollowTheWidths) {
  struct Case {
    const char* name;
    int32_t widthB;
    std::string flags;
  };
  // The flags follow only whether A and B have the same width: 600 and 600 give lsb and width, 600
  // and 620 give lsb and rsb; C matches only on its left side and stays out.
  const Case cases[] = {{"equal widths", 600, "lsb width "}, {"different widths", 620, "lsb rsb "}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto font = MakeFont({{"A", 'A', kBox, 600}, {"B", 'B', kBox, c.widthB}, {"C", 'C', kStraightLeft, 600}});
    AUTO_CLASS_OPTIONS o;
    o.makeKerningClasses = false;
    EXPECT_EQ(GenerateAutoClasses(font.get(), o), 1);
    EXPECT_EQ(Classes(*font), (std::vector<std::string>{".A: A' B"}));
    EXPECT_EQ(Flags(*font, ".A"), c.flags);
  }
}

TEST(AutoClasses, ClassListEndsInByteOrderWithOldClassesKept) {
  auto font = MakeFont({{"A", 'A', kBox, 600}, {"B", 'B', kBox, 600}});
  for (const char* text : {"zeta: A", "_Z: A B", "alpha: B"}) {
    char* copy = StrDup(text);
    font->classes.Append(&copy, 1);
  }
  // The older classes stay, and the new ".A" and "_A" are merged in so the list ends in byte
  // order: "." (0x2E) before "_" (0x5F) before lowercase letters.
  GenerateAutoClasses(font.get(), AUTO_CLASS_OPTIONS());
  EXPECT_EQ(Classes(*font),
            (std::vector<std::string>{".A: A' B", "_A: A' B", "_Z: A B", "alpha: B", "zeta: A"}));
  EXPECT_EQ(Flags(*font, "_A"), "LR");
  // Each glyph's list of the classes it keys: A keys ".A", "_A" and "_Z".
  EXPECT_EQ(font->GetGlyph(0)->classes.count, 3);
}

TEST(AutoClasses, NamesStayUniquePastAHundredTakenNumbers) {
  auto font = MakeFont({{"A", 'A', kBox, 600}, {"B", 'B', kBox, 600}});
  // n runs 0 to 100, taking "_A" and "_A1" through "_A100", 101 names, so the new class must reach
  // "_A101".
  for (int32_t n = 0; n <= 100; n++) {
    const std::string text = "_A" + (n == 0 ? std::string() : std::to_string(n)) + ": B";
    char* copy = StrDup(text.c_str());
    font->classes.Append(&copy, 1);
  }
  EXPECT_EQ(GenerateAutoClasses(font.get(), KerningOnly()), 1);
  EXPECT_GE(font->FindClass("_A101"), 0);
  std::set<std::string> names;
  // Each class name, cut at its colon, must be new to the set; insert returns false in second on a
  // duplicate.
  for (const std::string& text : Classes(*font)) EXPECT_TRUE(names.insert(text.substr(0, text.find(':'))).second) << text;
}

TEST(AutoClasses, SameClassesWhateverTheGlyphOrder) {
  // Records of one side string from three groups, in every glyph order:
  // the order is a strict one, so the classes do not depend on it.
  std::vector<GLYPH_SPEC> specs = {{"A", 'A', kBox, 600},          {"B", 'B', kBox, 600},
                                   {"uni0410", 0x410, kBox, 600},  {"uni0412", 0x412, kBox, 600},
                                   {"endash", 0x2013, kBox, 600},  {"emdash", 0x2014, kBox, 600},
                                   {"uni0391", 0x391, kBox, 600},  {"C", 'C', kStraightLeft, 600}};
  // Starting from the identity order makes next_permutation walk all orders; 8 glyphs have 40320,
  // so the cap of 200 runs bounds the test.
  std::vector<size_t> order(specs.size());
  for (size_t i = 0; i < order.size(); i++) order[i] = i;
  std::vector<std::string> first;
  int32_t runs = 0;
  do {
    std::vector<GLYPH_SPEC> shuffled;
    for (size_t i : order) shuffled.push_back(specs[i]);
    auto font = MakeFont(shuffled);
    GenerateAutoClasses(font.get(), AUTO_CLASS_OPTIONS());
    if (runs == 0) first = Classes(*font);
    // Every later order must give exactly the class list of the first.
    ASSERT_EQ(Classes(*font), first);
    runs++;
  } while (std::next_permutation(order.begin(), order.end()) && runs < 200);
  EXPECT_FALSE(first.empty());
}

// ---- DejaVu Sans ----

class DejaVuClasses : public testing::Test {
 protected:
  // Imports DejaVu Sans from its system path; a nonzero result or a null font skips the test
  // instead of failing it.
  void SetUp() override {
    TT_IMPORTER importer("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    FONT* raw = nullptr;
    if (importer.ImportFont(&raw, nullptr, TTI_DECOMPOSE) != 0 || raw == nullptr) GTEST_SKIP() << "no DejaVu Sans";
    font.reset(raw);
  }
  std::unique_ptr<FONT> font;
  OptionsGuard options;
};

// The script of a member by its first Unicode value: 1 Latin, 7 Greek,
// 9 Cyrillic, 0 any other.
int32_t Script(const FONT& font, const std::string& name) {
  // If GetGlyph gives null, u is 0xFFFF, which lies in no range, so the result is 0; uni0410
  // (0x410) gives 9 and "A" (0x41) gives 1.
  int32_t index = -1;
  font.FindGlyph(name.c_str(), &index);
  const GLYPH* g = font.GetGlyph(index);
  const int32_t u = g != nullptr ? g->GetUnicode(0) : 0xFFFF;
  if (u < 0x250) return 1;
  if (u >= 0x370 && u < 0x400) return 7;
  if (u >= 0x400 && u < 0x500) return 9;
  return 0;
}

// Splits the text after the first colon at spaces and quotes, so "_A: A' B" gives A and B; empty
// pieces are dropped, the appended space flushes the last name, and text without a colon is split
// whole because npos + 1 wraps to 0.
std::vector<std::string> Members(const std::string& text) {
  std::vector<std::string> out;
  std::string rest = text.substr(text.find(':') + 1), name;
  for (char ch : rest + " ") {
    if (ch == ' ' || ch == '\'') {
      if (!name.empty()) out.push_back(name);
      name.clear();
    } else {
      name += ch;
    }
  }
  return out;
}

TEST_F(DejaVuClasses, ShapesGroupAndScriptsStayApart) {
  const int32_t added = GenerateAutoClasses(font.get(), AUTO_CLASS_OPTIONS());
  // A real font should give more than 20 classes, sorted with "." metrics names first and "_"
  // kerning names last.
  EXPECT_GT(added, 20);
  const std::vector<std::string> classes = Classes(*font);
  EXPECT_TRUE(std::is_sorted(classes.begin(), classes.end()));
  EXPECT_EQ(classes.front()[0], '.');
  EXPECT_EQ(classes.back()[0], '_');
  EXARRAY<CLASS_KERNING_FLAGS> flags;
  font->GetClassFlags(&flags);
  bool oqLeft = false;
  for (size_t i = 0; i < classes.size(); i++) {
    SCOPED_TRACE(classes[i]);
    const std::vector<std::string> m = Members(classes[i]);
    auto has = [&](const char* n) { return std::find(m.begin(), m.end(), n) != m.end(); };
    // The flag array is indexed like the class list, so flags.data[i] belongs to classes[i]; an R
    // flag marks a run found on the glyphs' left sides, here O and Q together.
    if (classes[i][0] == '_' && has("O") && has("Q") && flags.data[i].right) oqLeft = true;
    // O and H must never share a class.
    EXPECT_FALSE(has("O") && has("H"));
    std::set<int32_t> scripts;
    for (const std::string& n : m)
      if (Script(*font, n) != 0) scripts.insert(Script(*font, n));
    // Members of group 0 are not counted, so a class may mix them with one script but never hold
    // two scripts.
    EXPECT_LE(scripts.size(), 1u);
  }
  EXPECT_TRUE(oqLeft);
}

}  // namespace
