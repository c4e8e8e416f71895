// The "kern" feature made from a font's kerning (checked by compiling it
// with feaLib and flattening the result) and the kerning read back from the
// kern lookups of real fonts (against fontTools).
#include "model/layout/kern_feature.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "model/base/strings.h"
#include "model/font/class_kerning.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/layout/ot_data.h"
#include "model/layout/ot_object.h"
#include "model/layout/aat_kern.h"
#include "tests/model/layout/layout_fixture.h"
#include "tests/support/temp_files.h"

namespace {

using PairMap = std::map<std::pair<std::string, std::string>, int>;

std::string RunCommand(const std::string& command) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  ::pclose(pipe);
  return out;
}

std::string Helper(const std::string& arguments) {
  return RunCommand(std::string(QUORVIN_PYTHON) + " " + QUORVIN_SOURCE_DIR + "/tests/model/layout/kern_pairs.py " + arguments);
}

PairMap ParsePairs(const std::string& text) {
  PairMap pairs;
  std::istringstream in(text);
  std::string left, right;
  int value;
  while (in >> left >> right >> value) pairs[{left, right}] = value;
  return pairs;
}

// Every non-zero master-0 pair of the font, by glyph names.
PairMap FontPairs(const FONT& font) {
  PairMap pairs;
  for (int32_t i = 0; i < font.GlyphCount(); i++) {
    const GLYPH* glyph = font.GetGlyph(i);
    for (int32_t p = 0; p < glyph->kernPairs.count; p++) {
      const int32_t v = glyph->GetKerningValue(p, 0, nullptr);
      const GLYPH* right = font.GetGlyph(glyph->kernPairs.data[p]);
      if (v != 0 && right != nullptr) pairs[{glyph->name, right->name}] = v;
    }
  }
  return pairs;
}

void AddClass(FONT& font, const char* text) {
  char* copy = StrDup(text);
  font.classes.Append(&copy, 1);
}

// Class flags for the font's classes: left and right as given per class.
void SetFlags(FONT& font, const std::vector<std::pair<int, int>>& leftRight) {
  EXARRAY<CLASS_KERNING_FLAGS> records;
  font.GetClassFlags(&records);
  for (size_t i = 0; i < leftRight.size() && int32_t(i) < records.count; i++) {
    records.data[i].left = leftRight[i].first;
    records.data[i].right = leftRight[i].second;
  }
  font.SetClassFlags(records);
}

void Kern(FONT& font, const char* left, const char* right, int value) {
  int32_t l = -1, r = -1;
  ASSERT_TRUE(font.FindGlyph(left, &l) && font.FindGlyph(right, &r)) << left << " " << right;
  font.GetGlyph(l)->SetKerningPair(r, value, 0, 1, nullptr);
}

std::string MakeText(FONT& font) {
  EXARRAY<CLASS_KERNING_FLAGS> flags;
  font.GetClassFlags(&flags);
  std::unique_ptr<OT_FEATURE_INFO> feature = MakeKernFeature(&font, &flags, 0, nullptr);
  return feature != nullptr && feature->text != nullptr ? feature->text : "";
}

int CountOf(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) n++;
  return n;
}

// ---- Reading the kern lookups of real fonts ----

struct RealFont {
  const char* name;
  const char* path;
};

class KernFeatureRead : public ::testing::TestWithParam<RealFont> {};

TEST_P(KernFeatureRead, GivesThePairsOfTheKernLookupsScaled) {
  const RealFont& f = GetParam();
  const std::string file = test_files::ReadFile(f.path);
  ASSERT_FALSE(file.empty()) << f.path;
  FONT font;
  std::istringstream order(Helper(std::string("order ") + f.path));
  std::string name;
  // Each new glyph is checked against the names before it: a scan is
  // cheaper than rebuilding the sorted index thousands of times.
  font.use_name_index = 0;
  while (order >> name) font.NewGlyph(name.c_str());
  font.use_name_index = 1;
  ASSERT_GT(font.GlyphCount(), 100);
  // The font's own units per em differ from the table's: values scale.
  font.info.upm = 1000;
  font.ttinfo.head_units_per_em = uint16_t(std::stoi(RunCommand(std::string(QUORVIN_PYTHON) +
      " -c \"from fontTools.ttLib import TTFont; print(TTFont('" + f.path + "')['head'].unitsPerEm)\"")));
  ASSERT_EQ(2048, font.ttinfo.head_units_per_em);

  // The GPOS table's bytes, from the table directory.
  std::vector<uint8_t> gpos;
  const auto u16 = [&](size_t at) { return uint32_t(uint8_t(file[at])) << 8 | uint8_t(file[at + 1]); };
  for (uint32_t i = 0; i < u16(4); i++) {
    const size_t record = 12 + 16 * i;
    if (std::memcmp(file.data() + record, "GPOS", 4) != 0) continue;
    const uint32_t offset = u16(record + 8) << 16 | u16(record + 10);
    const uint32_t length = u16(record + 12) << 16 | u16(record + 14);
    gpos.assign(file.begin() + offset, file.begin() + offset + length);
  }
  ASSERT_FALSE(gpos.empty());
  OT_DATA data;
  ASSERT_EQ(0, data.ReadTable(1, gpos.data(), uint32_t(gpos.size()), &font));
  ReadKernFeature(&font, &data, nullptr, nullptr);

  const PairMap expected = ParsePairs(Helper(std::string("pairs ") + f.path + " 1000"));
  ASSERT_GT(expected.size(), 100u);
  const PairMap got = FontPairs(font);
  EXPECT_EQ(expected.size(), got.size());
  int mismatches = 0;
  for (const auto& [pair, value] : expected) {
    auto it = got.find(pair);
    const int have = it == got.end() ? 0 : it->second;
    if (have != value && mismatches++ < 10)
      ADD_FAILURE() << pair.first << " " << pair.second << ": " << have << " instead of " << value;
  }
  EXPECT_EQ(0, mismatches);
}

INSTANTIATE_TEST_SUITE_P(Fonts, KernFeatureRead,
                         ::testing::Values(RealFont{"DejaVuSans", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"},
                                           RealFont{"LiberationSans",
                                                    "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf"}),
                         [](const ::testing::TestParamInfo<RealFont>& info) { return std::string(info.param.name); });

// A kern feature of 1000 units per em read into a font of 2048: x advance
// -50 becomes -102 (rounded half up), and a class rule becomes the pair of
// the classes' first glyphs, replacing a glyph pair of the same glyphs.
TEST(KernFeature, ReadScalesAndClassRulesOverrideGlyphRules) {
  layout_test::Fixture fixture("A,B,V,W,X,Y",
                               "@L = [A B];\n@R = [V W];\n"
                               "feature kern {\n  pos A V -50;\n  pos X Y -25;\n  subtable;\n"
                               "  pos @L @R -30;\n} kern;\n");
  ASSERT_TRUE(fixture.made);
  FONT font;
  layout_test::AddGlyphs(font, {"A", "B", "V", "W", "X", "Y"});
  font.info.upm = 2048;
  font.ttinfo.head_units_per_em = 1000;
  OT_DATA data;
  ASSERT_EQ(0, data.ReadTable(1, fixture.gpos.data(), uint32_t(fixture.gpos.size()), &font));
  Kern(font, "B", "W", 7);  // a pair the feature does not mention stays
  ReadKernFeature(&font, &data, nullptr, nullptr);
  const PairMap expected = {{{"A", "V"}, -61}, {{"X", "Y"}, -51}, {{"B", "W"}, 7}};
  EXPECT_EQ(expected, FontPairs(font));
}

// ---- Making the feature ----

// A font with three kerning classes, class kerning and exceptions: the
// feature compiled by feaLib kerns every glyph pair as the font does, the
// exceptions winning over their classes.
TEST(KernFeature, MadeFeatureCompilesToTheFontsKerning) {
  const std::vector<const char*> names = {"A", "Aacute", "Agrave", "T", "V", "W", "o", "e", "period", "H"};
  FONT font;
  layout_test::AddGlyphs(font, names);
  AddClass(font, "_A: A' Aacute Agrave");
  AddClass(font, "_V: V' W");
  AddClass(font, "_o: o' e");
  SetFlags(font, {{1, 0}, {0, 1}, {0, 1}});
  Kern(font, "A", "V", -80);      // class against class
  Kern(font, "A", "T", -50);      // left class against glyph
  Kern(font, "T", "o", -60);      // glyph against right class
  Kern(font, "Aacute", "V", -20); // a member against a class
  Kern(font, "Agrave", "T", -10); // a member against a glyph
  Kern(font, "period", "H", 15);  // glyph against glyph
  Kern(font, "H", "period", 0);   // a zero pair
  font.kerning_modified = 1;
  const std::string text = MakeText(font);
  EXPECT_EQ(0, font.kerning_modified);

  std::string fea;
  font.WriteFeatureClasses(fea);
  fea += text;
  std::string list;
  for (const char* n : names) list += std::string(list.empty() ? "" : ",") + n;
  layout_test::Fixture fixture(list, fea);
  ASSERT_TRUE(fixture.made) << fea;
  const PairMap expected = {
      {{"A", "V"}, -80},      {{"A", "W"}, -80},      {{"Aacute", "V"}, -20}, {{"Aacute", "W"}, -20},
      {{"Agrave", "V"}, -80}, {{"Agrave", "W"}, -80}, {{"A", "T"}, -50},      {{"Aacute", "T"}, -50},
      {{"Agrave", "T"}, -10}, {{"T", "o"}, -60},      {{"T", "e"}, -60},      {{"period", "H"}, 15}};
  const PairMap flat = ParsePairs(Helper("flat " + fixture.FontPath()));
  EXPECT_EQ(expected, flat) << fea;
  // Expanding the class kerning into glyph pairs gives the same pair set
  // as flattening the compiled feature.
  std::vector<KERN_PAIR_RECORD> expanded;
  ExpandClassKerning(font, expanded, 0, 0, nullptr, 0, nullptr, 0);
  PairMap pairs;
  for (const KERN_PAIR_RECORD& p : expanded)
    if (p.values[0] != 0) pairs[{font.GetGlyph(p.left)->name, font.GetGlyph(p.right)->name}] = p.values[0];
  EXPECT_EQ(flat, pairs);
}

TEST(KernFeature, MakeWithoutFontGivesNone) { EXPECT_EQ(nullptr, MakeKernFeature(nullptr, nullptr, 0, nullptr)); }

TEST(KernFeature, WithoutClassesOneLinePerNonZeroPair) {
  FONT font;
  layout_test::AddGlyphs(font, {"A", "V", "T"});
  Kern(font, "A", "V", -40);
  Kern(font, "V", "A", -35);
  Kern(font, "T", "A", 0);
  EXPECT_EQ("feature kern {\n   pos A V -40;\n   pos V A -35;\n} kern;", MakeText(font));
}

TEST(KernFeature, GlyphPairsSplitAfter5000) {
  FONT font;
  std::vector<std::string> names;
  for (int i = 0; i < 71; i++) names.push_back("g" + std::to_string(i));
  for (const std::string& n : names) font.NewGlyph(n.c_str());
  int made = 0;
  for (int l = 0; l < 71 && made < 5001; l++)
    for (int r = 0; r < 71 && made < 5001; r++, made++) font.GetGlyph(l)->SetKerningPair(r, -1 - (made % 50), 0, 1, nullptr);
  const std::string text = MakeText(font);
  ASSERT_EQ(1, CountOf(text, "subtable;"));
  EXPECT_EQ(5000, CountOf(text.substr(0, text.find("subtable;")), "   pos "));
  EXPECT_EQ(1, CountOf(text.substr(text.find("subtable;")), "   pos "));
}

// A left class _A (A and Aacute, key A) kerned with V: a member kerned with
// V on its own leaves the class line to the remaining members.
TEST(KernFeature, MemberExceptionsReduceTheClassLine) {
  struct Case {
    const char* name;
    bool memberPair;
    const char* expected;
  } cases[] = {
      {"exception", true, "feature kern {\n   pos Aacute V -20;\n   pos A V -50;\n   subtable;\n} kern;"},
      {"class", false, "feature kern {\n   enum pos @_A V -50;\n   subtable;\n} kern;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FONT font;
    layout_test::AddGlyphs(font, {"A", "Aacute", "V"});
    AddClass(font, "_A: A' Aacute");
    SetFlags(font, {{1, 0}});
    Kern(font, "A", "V", -50);
    if (c.memberPair) Kern(font, "Aacute", "V", -20);
    EXPECT_EQ(c.expected, MakeText(font));
  }
}

TEST(KernFeature, ClassPairsSplitOnlyWhereTheLeftClassChanges) {
  FONT font;
  font.NewGlyph("L1");
  font.NewGlyph("L2");
  AddClass(font, "_L1: L1'");
  AddClass(font, "_L2: L2'");
  std::vector<std::pair<int, int>> flags = {{1, 0}, {1, 0}};
  for (int i = 0; i < 1300; i++) {
    const std::string n = "r" + std::to_string(i);
    font.NewGlyph(n.c_str());
    AddClass(font, ("_" + n + ": " + n + "'").c_str());
    flags.push_back({0, 1});
  }
  SetFlags(font, flags);
  for (int i = 0; i < 1300; i++) Kern(font, "L1", ("r" + std::to_string(i)).c_str(), -5);
  Kern(font, "L2", "r0", -7);
  const std::string text = MakeText(font);
  ASSERT_EQ(1, CountOf(text, "subtable;"));
  EXPECT_NE(std::string::npos, text.find("   pos @_L1 @_r1299 -5;\n   subtable;\n   pos @_L2 @_r0 -7;\n"));
}

TEST(KernFeature, WriteKernFeatureOnlyWithMasterZeroPairs) {
  FONT font;
  layout_test::AddGlyphs(font, {"A", "V"});
  std::string out;
  WriteKernFeature(&font, out);
  EXPECT_EQ("", out);
  Kern(font, "A", "V", -40);
  WriteKernFeature(&font, out);
  EXPECT_EQ("feature kern {\n   pos A V -40;\n} kern;\n", out);
}

// The left flag of "_space" is withheld when it is kerned, as a class of
// more than 100 glyphs, against at most 3 glyphs.
TEST(KernFeature, SpaceClassLeftFlag) {
  struct Case {
    const char* name;
    int rights;
    int left;
  } cases[] = {{"two", 2, 0}, {"five", 5, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string list = "space";
    std::string members = "space";
    for (int i = 0; i < 199; i++) {
      list += ",s" + std::to_string(i);
      members += " s" + std::to_string(i);
    }
    std::string rights;
    for (int i = 0; i < c.rights; i++) {
      list += ",t" + std::to_string(i);
      rights += std::string(i ? " " : "") + "t" + std::to_string(i);
    }
    layout_test::Fixture fixture(list, "@S = [" + members + "];\n@T = [" + rights + "];\nfeature kern {\n  pos @S @T -20;\n} kern;\n");
    ASSERT_TRUE(fixture.made);
    FONT font;
    std::istringstream names(list);
    for (std::string n; std::getline(names, n, ',');) font.NewGlyph(n.c_str());
    OT_DATA data;
    ASSERT_EQ(0, data.ReadTable(1, fixture.gpos.data(), uint32_t(fixture.gpos.size()), &font));
    data.CollectClasses();
    ASSERT_GE(data.FindClass("_space"), 0);
    AddClass(font, ("_space: " + members).c_str());
    SetKernClassFlags(&font, &data, true);
    EXPECT_GT(font.class_flags.size(), 0u);
    EXPECT_EQ(c.left, [&] {
      EXARRAY<CLASS_KERNING_FLAGS> records;
      font.GetClassFlags(&records);
      return records.data[0].left;
    }());
  }
}

// The plain form: every non-zero master-0 pair, sorted, in lookups of at
// most about 64,000 bytes; the language system only at the start.
TEST(KernFeature, PlainFeatureSortedInSizedLookups) {
  FONT font;
  layout_test::AddGlyphs(font, {"A", "V", "T", "o"});
  Kern(font, "T", "o", -60);
  Kern(font, "A", "V", -40);
  Kern(font, "A", "T", -30);
  Kern(font, "V", "A", 0);
  std::string out;
  WritePlainKernFeature(&font, out, 0);
  EXPECT_EQ("", out);
  WritePlainKernFeature(&font, out, 3);
  EXPECT_EQ("languagesystem latn dflt;\nfeature kern {\nlookup kern0 {\npos A V -40;\npos A T -30;\n"
            "pos T o -60;\n} kern0;\n} kern;\n",
            out);
  std::string appended = "# classes\n";
  WritePlainKernFeature(&font, appended, 3);
  EXPECT_EQ(0u, appended.find("# classes\nfeature kern {\n"));

  // 16,000 pairs of one left glyph: 32 + 6 + 4 per pair bytes, so a new
  // lookup (an extension) after 15,990 pairs.
  FONT big;
  big.use_name_index = 0;
  for (int i = 0; i < 16001; i++) big.NewGlyph(("g" + std::to_string(i)).c_str());
  big.use_name_index = 1;
  std::vector<int32_t> rights;
  std::vector<int16_t> values;
  for (int i = 1; i <= 16000; i++) {
    rights.push_back(i);
    values.push_back(-1);
  }
  big.GetGlyph(0)->AppendKerningPairs(rights.data(), values.data(), int32_t(rights.size()));
  std::string text;
  WritePlainKernFeature(&big, text, 16000);
  EXPECT_EQ(1, CountOf(text, "lookup kern0 {\n"));
  EXPECT_EQ(1, CountOf(text, "lookup kern1 useExtension {\n"));
  const size_t split = text.find("} kern0;");
  ASSERT_NE(std::string::npos, split);
  EXPECT_EQ(15990, CountOf(text.substr(0, split), "\npos "));
}

// With an AAT kerning reader and tuple indexes, each master takes the
// table's value of its tuple.
TEST(KernFeature, ReadPerMasterFromTheKernTable) {
  layout_test::Fixture fixture("A,V", "feature kern {\n  pos A V -50;\n} kern;\n");
  ASSERT_TRUE(fixture.made);
  FONT font;
  layout_test::AddGlyphs(font, {"A", "V"});
  ASSERT_NE(0, font.DefineAxis("Weight"));
  OT_DATA data;
  ASSERT_EQ(0, data.ReadTable(1, fixture.gpos.data(), uint32_t(fixture.gpos.size()), &font));
  // Two format 0 subtables, tuples 0 and 1, with the variation bit.
  const uint8_t table[] = {0, 1, 0, 0, 0, 0, 0, 2,
                           0, 0, 0, 22, 0x20, 0, 0, 0, 0, 1, 0, 6, 0, 0, 0, 0, 0, 0, 0, 1, 0xFF, 0xE2,
                           0, 0, 0, 22, 0x20, 0, 0, 1, 0, 1, 0, 6, 0, 0, 0, 0, 0, 0, 0, 1, 0xFF, 0x9C};
  AATKerningReader reader;
  reader.SetData(table, sizeof table);
  int32_t made = 0;
  ASSERT_EQ(2, reader.Read(&font, &data, 1, &made));
  EXARRAY<int32_t> tuples;
  const int32_t map[] = {0, 1};
  tuples.Append(map, 2);
  ReadKernFeature(&font, &data, &reader, &tuples);
  const GLYPH* a = font.GetGlyph(0);
  const int32_t pair = a->FindKerningPair(1);
  ASSERT_GE(pair, 0);
  EXPECT_EQ(-30, a->GetKerningValue(pair, 0, nullptr));
  EXPECT_EQ(-100, a->GetKerningValue(pair, 1, nullptr));
}

TEST(KernFeature, SetKernClassFlagsWithoutKeepLeavesTheFont) {
  layout_test::Fixture fixture("A,B,C,D,V,W", "@L = [A B C D];\n@R = [V W];\nfeature kern {\n  pos @L @R -20;\n} kern;\n");
  ASSERT_TRUE(fixture.made);
  FONT font;
  layout_test::AddGlyphs(font, {"A", "B", "C", "D", "V", "W"});
  OT_DATA data;
  ASSERT_EQ(0, data.ReadTable(1, fixture.gpos.data(), uint32_t(fixture.gpos.size()), &font));
  data.CollectClasses();
  const uint8_t before[] = {1, 2, 3};
  font.class_flags.Assign(before, sizeof before);
  SetKernClassFlags(&font, &data, false);
  ASSERT_EQ(3u, font.class_flags.size());
  EXPECT_EQ(0, std::memcmp(before, font.class_flags.data(), 3));
}

}  // namespace
