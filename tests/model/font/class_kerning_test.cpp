// Class kerning expansion, compression and glyph roles on a small font: a
// left class (A, Agrave) keyed A, a right class (V, W) keyed V.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "model/base/strings.h"
#include "model/font/class_kerning.h"
#include "tests/model/font/font_fixture.h"

using font_test::MakeGlyph;

namespace {

// Indices of the six glyphs in the order ClassFont appends them, so A is glyph 0 and O glyph 5.
enum { A, AGRAVE, V, W, T, O };

// Glyphs A Agrave V W T O (A carries U+0041, Agrave U+00C0), the two
// classes and their flags, and the pairs given as (left, right, values).
std::unique_ptr<FONT> ClassFont(const std::vector<std::tuple<int32_t, int32_t, int32_t>>& pairs,
                                int32_t masters = 1) {
  auto font = std::make_unique<FONT>(0);
  const std::pair<const char*, int32_t> glyphs[] = {{"A", 0x41}, {"Agrave", 0xC0}, {"V", 0x56},
                                                    {"W", 0x57},  {"T", 0x54},      {"O", 0x4F}};
  for (const auto& [name, code] : glyphs) {
    GLYPH* g = MakeGlyph(name, {code});
    font->glyphs->Append(&g, 1);
  }
  font->InvalidateNameIndex();
  // Only masters == 2 defines an axis; the axes tests show one axis gives two masters.
  if (masters == 2) font->DefineAxis("Weight");
  // Class 0 is the left class keyed A and class 1 the right class keyed V, the key being the
  // member marked with an apostrophe.
  for (const char* text : {"_left: A' Agrave", "_right: V' W"}) {
    char* copy = StrDup(text);
    font->classes.Append(&copy, 1);
  }
  EXARRAY<CLASS_KERNING_FLAGS> records;
  // One flags record per class, in class order; the two differ only in their second and third
  // fields, which the Overlaps cases set both to 1 for classes flagged on both sides.
  CLASS_KERNING_FLAGS left{0, 1, 0, -1, 0, 0}, right{0, 0, 1, -1, 0, 0};
  records.Append(&left, 1);
  records.Append(&right, 1);
  font->SetClassFlags(records);
  // Each pair is stored on its left glyph with the right glyph's index and the value.
  for (const auto& [l, r, v] : pairs) font->GetGlyph(l)->SetKerningPair(r, v, 0, 1, nullptr);
  return font;
}

// Expands the class kerning into explicit pairs and returns them keyed by (left, right) with the
// first master's value; an empty Unicode list is passed as a null pointer with count 0.
std::map<std::pair<int32_t, int32_t>, int32_t> Expand(const FONT& font, uint32_t flags = 0, int32_t most = 0,
                                                      const std::vector<int32_t>& unicodes = {},
                                                      EXPAND_REPORT* report = nullptr) {
  std::vector<KERN_PAIR_RECORD> records;
  ExpandClassKerning(font, records, flags, most, unicodes.empty() ? nullptr : unicodes.data(),
                     int32_t(unicodes.size()), nullptr, 0, report);
  std::map<std::pair<int32_t, int32_t>, int32_t> out;
  for (const KERN_PAIR_RECORD& r : records) {
    // Each expanded pair must appear once; a repeat fails the test here.
    EXPECT_EQ(out.count({r.left, r.right}), 0u) << "a pair twice";
    out[{r.left, r.right}] = r.values[0];
  }
  return out;
}

using Pairs = std::map<std::pair<int32_t, int32_t>, int32_t>;

}  // namespace

TEST(ClassKerning, ExpansionCases) {
  struct Case {
    const char* what;
    std::vector<std::tuple<int32_t, int32_t, int32_t>> pairs;
    Pairs expected;
  };
  // In the second case Agrave–W keeps its own -20 while the other three member pairs take the
  // class value -80; T and O, in no class, expand only across the other side's class.
  const Case cases[] = {
      {"class by class", {{A, V, -80}}, {{{A, V}, -80}, {{A, W}, -80}, {{AGRAVE, V}, -80}, {{AGRAVE, W}, -80}}},
      {"a real pair wins over the class pair",
       {{A, V, -80}, {AGRAVE, W, -20}},
       {{{A, V}, -80}, {{A, W}, -80}, {{AGRAVE, V}, -80}, {{AGRAVE, W}, -20}}},
      {"glyph by class", {{T, V, -60}}, {{{T, V}, -60}, {{T, W}, -60}}},
      {"class by glyph", {{A, O, -30}}, {{{A, O}, -30}, {{AGRAVE, O}, -30}}},
      {"a zero class pair gives nothing", {{A, V, 0}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto font = ClassFont(c.pairs);
    EXPECT_EQ(Expand(*font), c.expected);
  }
}

// A real pair of 0 suppresses the class pair it stands for.
TEST(ClassKerning, RealZeroPairSuppresses) {
  auto font = ClassFont({{A, V, -80}});
  // Append the zero pair directly: the option may drop zero pairs on set.
  GLYPH* agrave = font->GetGlyph(AGRAVE);
  const int32_t right = V;
  const int16_t zero = 0;
  // The zero pair Agrave–V hides the class value for that one combination, so three of the four
  // class pairs remain.
  agrave->AppendKerningPairs(&right, &zero, 1);
  EXPECT_EQ(Expand(*font), (Pairs{{{A, V}, -80}, {{A, W}, -80}, {{AGRAVE, W}, -80}}));
}

TEST(ClassKerning, FilterAndLimit) {
  // Six pairs result: four from the A–V class pair, plus T–O and O–T.
  auto font = ClassFont({{A, V, -80}, {T, O, -10}, {O, T, -200}});
  // A, V, W, T and O pass; Agrave does not.
  EXPECT_EQ(Expand(*font, 0x02, 0, {0x41, 0x56, 0x57, 0x54, 0x4F}),
            (Pairs{{{A, V}, -80}, {{A, W}, -80}, {{T, O}, -10}, {{O, T}, -200}}));
  EXPAND_REPORT report;
  // With flag 0x10 and a limit of 2, O–T at -200 and one -80 pair stay; T–O would be the map's
  // first key if its -10 were kept, so the begin() check shows it was not.
  const Pairs limited = Expand(*font, 0x10, 2, {}, &report);
  ASSERT_EQ(limited.size(), 2u);
  EXPECT_EQ(limited.at({O, T}), -200);
  EXPECT_EQ(limited.begin()->second, -80);  // one of the four -80 pairs
  EXPECT_EQ(report.dropped, 4);  // six pairs, two kept
}

// Expansion then compression gives back the class kerning with its
// exceptions.
TEST(ClassKerning, ExpansionThenCompressionGivesBackTheClassKerning) {
  // Two masters, with the class pair A–V, the exception Agrave–W and the glyph-by-class pair T–V.
  auto font = ClassFont({{A, V, -80}, {AGRAVE, W, -20}, {T, V, -60}}, 2);
  std::vector<KERN_PAIR_RECORD> records;
  ExpandClassKerning(*font, records, 0, 0, nullptr, 0, nullptr, 0);
  // All kerning is cleared and rebuilt from the expanded records with both masters' values, so
  // compression starts from explicit pairs only.
  for (int32_t g = 0; g < font->GlyphCount(); g++) font->GetGlyph(g)->ClearKerning();
  for (const KERN_PAIR_RECORD& r : records) {
    const int16_t values[2] = {int16_t(r.values[0]), int16_t(r.values[1])};
    font->GetGlyph(r.left)->SetKerningPair(r.right, values[0], 0, 0, values);
  }
  // Compression must fold the member pairs back and leave exactly the three original entries.
  CompressClassKerning(*font, 1);
  Pairs left;
  for (int32_t g = 0; g < font->GlyphCount(); g++) {
    const GLYPH* glyph = font->GetGlyph(g);
    for (int32_t p = 0; p < glyph->kernPairs.count; p++)
      left[{g, glyph->kernPairs.data[p]}] = glyph->GetKerningValue(p, 0, nullptr);
  }
  EXPECT_EQ(left, (Pairs{{{A, V}, -80}, {{AGRAVE, W}, -20}, {{T, V}, -60}}));
}

TEST(ClassKerning, CompressionWithAndWithoutTheEqualValuesRule) {
  // Flag 0 and flag 1 are each tried on a fresh font.
  for (uint32_t flags : {0u, 1u}) {
    SCOPED_TRACE(flags);
    auto font = ClassFont({}, 2);
    const int16_t key[2] = {-80, -90};
    const int16_t member[2] = {-80, -70};  // differs in the second master
    font->GetGlyph(A)->SetKerningPair(V, key[0], 0, 0, key);
    font->GetGlyph(AGRAVE)->SetKerningPair(V, member[0], 0, 0, member);
    CompressClassKerning(*font, flags);
    // With flag 1 Agrave's pair stays, as it differs from A's in the second master; with flag 0 it
    // is removed even so. A's own pair stays either way.
    EXPECT_EQ(font->GetGlyph(AGRAVE)->kernPairs.count, flags == 1 ? 1 : 0);
    EXPECT_EQ(font->GetGlyph(A)->kernPairs.count, 1);
  }
}

TEST(ClassKerning, GlyphRoles) {
  auto font = ClassFont({});
  const std::vector<uint8_t> roles = GetGlyphClassRoles(*font, nullptr);
  // The keys A and V get 0x04 and 0x08, the members Agrave and W get 0x01 and 0x02, and T and O,
  // in no class, get 0.
  EXPECT_EQ(roles, (std::vector<uint8_t>{0x04, 0x01, 0x08, 0x02, 0, 0}));
  FONT plain(0);
  // A font with no classes gives an empty vector, not one of zeros.
  EXPECT_TRUE(GetGlyphClassRoles(plain, nullptr).empty());
}

namespace {

// Overlaps of left classes and of right classes, over the classes of the
// fixture and extra ones that share its members.
TEST(ClassKerning, Overlaps) {
  struct Case {
    const char* name;
    std::vector<const char*> extra;  // appended classes, all flagged both sides
    std::vector<std::tuple<int32_t, int32_t, int32_t>> pairs;
    // Class indices: 0 is _left, 1 is _right and 2 the first extra class; -1 means no overlap and
    // no glyph.
    int32_t leftEarlier, leftLater, leftGlyph;
    int32_t rightEarlier, rightLater, rightGlyph;
  } cases[] = {
      {"no sharing", {}, {{A, V, -40}}, -1, -1, -1, -1, -1, -1},
      {"a left class whose key has no pair takes no part", {"_t: T' Agrave"}, {{A, V, -40}}, -1, -1, -1, -1, -1, -1},
      {"two left classes share Agrave", {"_t: T' Agrave"}, {{A, V, -40}, {T, O, -5}}, 0, 2, AGRAVE, -1, -1, -1},
      {"a glyph twice in one class; W in two right classes", {"_o: O' W O"}, {{A, O, -9}, {O, V, 3}}, 2, 2, O, 1,
       2, W},
      {"two right classes share W; V is a right glyph", {"_w: W' T"}, {{A, V, -40}, {T, W, 7}}, -1, -1, -1, 1, 2, W},
      {"sides apart: left and right classes sharing glyphs", {}, {{A, V, -40}, {V, A, 8}}, -1, -1, -1, -1, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto font = ClassFont(c.pairs);
    EXARRAY<CLASS_KERNING_FLAGS> records;
    // The fixture's two records are fetched first so each extra class's record lines up with its
    // class index.
    font->GetClassFlags(&records);
    for (const char* text : c.extra) {
      char* copy = StrDup(text);
      font->classes.Append(&copy, 1);
      CLASS_KERNING_FLAGS both{0, 1, 1, -1, 0, 0};
      records.Append(&both, 1);
    }
    // In "two left classes share Agrave", _left (0) and _t (2) both have key pairs (A–V, T–O) and
    // both hold Agrave; in "a glyph twice", _o repeats O, so class 2 is both earlier and later.
    const CLASS_OVERLAP left = FindFirstSideOverlap(*font, records);
    EXPECT_EQ(c.leftEarlier, left.earlier);
    EXPECT_EQ(c.leftLater, left.later);
    EXPECT_EQ(c.leftGlyph, left.glyph);
    // In "two right classes share W", _right (1) and _w (2) both hold W, and _w's key W is the
    // right glyph of T–W.
    const CLASS_OVERLAP right = FindSecondSideOverlap(*font, records);
    EXPECT_EQ(c.rightEarlier, right.earlier);
    EXPECT_EQ(c.rightLater, right.later);
    EXPECT_EQ(c.rightGlyph, right.glyph);
  }
}

}  // namespace
