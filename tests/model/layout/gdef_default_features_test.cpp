// The GDEF table made from the glyphs' layout records and the default
// feature texts made from glyph names, both read back by fontTools and
// passed through ots-sanitize.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "model/font/font.h"
#include "model/glyph/anchors.h"
#include "model/glyph/glyph.h"
#include "model/layout/default_features.h"
#include "model/layout/ot_data.h"
#include "model/layout/ot_object.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_files.h"

namespace {

using namespace test_files;

// A font of n glyphs g0 .. gn-1 without outlines.
std::unique_ptr<FONT> NamedFont(const std::vector<std::string>& names) {
  auto font = std::make_unique<FONT>(0);
  for (const std::string& name : names) {
    GLYPH* glyph = new GLYPH(1);
    glyph->SetName(name.c_str(), 0);
    font->glyphs->Append(&glyph, 1);
  }
  font->InvalidateNameIndex();
  return font;
}

std::unique_ptr<FONT> NumberedFont(int32_t count) {
  std::vector<std::string> names;
  for (int32_t i = 0; i < count; ++i) names.push_back(i == 0 ? ".notdef" : "g" + std::to_string(i));
  return NamedFont(names);
}

// Returns the glyph's layout record, making an empty one on first use, so a test can set a class
// or carets on any glyph without checking first.
GLYPH_ANCHORS& RecordOf(FONT& font, int32_t index) {
  GLYPH* glyph = font.GetGlyph(index);
  if (!glyph->anchors) glyph->anchors = std::make_unique<GLYPH_ANCHORS>();
  return *glyph->anchors;
}

// n caret values give the record n+1 components, and the values then fill the carets in order; for
// example {300, 600} makes a three-part ligature with carets at 300 and 600.
void SetCarets(FONT& font, int32_t index, std::vector<int16_t> values) {
  GLYPH_ANCHORS& record = RecordOf(font, index);
  record.SetComponentCount(int32_t(values.size()) + 1, 1000);
  for (size_t k = 0; k < values.size(); ++k) record.carets.data[k].value = values[k];
}

// Writes the table bytes to a temporary file and returns what the Python checker prints in its
// "gdef" mode for that many glyphs: lines such as "class 5-9 1", "caret 20 300 600" and, last,
// "ots ok".
std::string ReadBack(const std::vector<uint8_t>& table, int32_t glyphs) {
  TempFolder folder;
  const std::string path = folder.Path() + "GDEF.bin";
  WriteFile(path, std::string(table.begin(), table.end()));
  return test_run::RunProgram({QUORVIN_PYTHON, QUORVIN_SOURCE_DIR "/tests/model/layout/check_gdef_features.py", "gdef",
                               path, std::to_string(glyphs)})
      .out;
}

// Big-endian 16-bit read at a byte offset; for example bytes 0, 1 give 1, the major version
// checked below.
uint16_t At16(const std::vector<uint8_t>& b, size_t at) { return uint16_t(b[at] << 8 | b[at + 1]); }

// The ligature-only example: a 12-byte header (mark attachment offset 0),
// the caret list at 12, 38 bytes in all.
TEST(BuildGDEF, LigatureCaretsOnly) {
  // 21 glyphs so that glyph 20, the one given carets, is the last id.
  auto font = NumberedFont(21);
  SetCarets(*font, 20, {300, 600});
  // Part mask 4 asks only for the ligature caret list, so the class definition offset at bytes 4-5
  // stays 0 and only the caret list offset at bytes 8-9 is set, to 12.
  const std::vector<uint8_t> gdef = OT_DATA::BuildGDEF(font.get(), 4);
  // Offsets inside the list count from its own start: coverage at 6, the ligature at 12. The
  // ligature's caret offsets 6 and 10 count from the ligature; each caret is (format 1,
  // coordinate), 0x012C = 300 and 0x0258 = 600. Total 12 + 6 + 6 + 6 + 8 = 38.
  const std::vector<uint8_t> expected = {0, 1, 0, 0, 0, 0, 0, 0, 0, 12, 0, 0,    // header
                                         0, 6, 0, 1, 0, 12,                      // list: coverage, count, offset
                                         0, 1, 0, 1, 0, 20,                      // coverage
                                         0, 2, 0, 6, 0, 10,                      // ligature: count, offsets
                                         0, 1, 0x01, 0x2C, 0, 1, 0x02, 0x58};   // (1, 300), (1, 600)
  EXPECT_EQ(gdef, expected);
  EXPECT_EQ(ReadBack(gdef, 21), "caret 20 300 600\nots ok\n");
}

TEST(BuildGDEF, ClassRangesAndEdges) {
  struct Case {
    const char* name;
    std::vector<std::pair<int32_t, int16_t>> classes;  // glyph, class
    int32_t parts;
    bool withCarets;
    const char* readBack;  // null: no table
    size_t size;
  };
  // From the case sizes, the class definition takes 4 bytes plus 6 per run, and one glyph with one
  // caret takes 20 bytes of caret list. Mask 1 selects classes, 4 carets, 5 both, and 2 alone
  // gives an empty table.
  const Case cases[] = {
      {"a run and a single mark", {{5, 1}, {6, 1}, {7, 1}, {8, 1}, {9, 1}, {10, 3}}, 5, false,
       "class 5-9 1\nclass 10-10 3\nots ok\n", 12 + 4 + 12},
      {"an unclassified glyph splits a run", {{5, 1}, {7, 1}}, 1, false, "class 5-5 1\nclass 7-7 1\nots ok\n",
       12 + 4 + 12},
      {"classes and carets", {{4, 2}, {20, 3}}, 5, true, "class 4-4 2\nclass 20-20 3\ncaret 4 250\nots ok\n",
       12 + 4 + 12 + 8 + 6 + 6},
      {"carets not asked for", {{4, 2}}, 1, true, "class 4-4 2\nots ok\n", 12 + 4 + 6},
      {"classes not asked for", {{4, 2}}, 4, true, "caret 4 250\nots ok\n", 12 + 20},
      {"no class run: its 4 bytes stay as padding", {}, 5, true, "caret 4 250\nots ok\n", 12 + 20 + 4},
      {"nothing classified", {}, 5, false, nullptr, 0},
      {"no part asked", {{5, 1}}, 2, true, nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // 24 glyphs in each case, so glyphs 4, 10 and 20 all exist.
    auto font = NumberedFont(24);
    for (const auto& [glyph, glyphClass] : c.classes) RecordOf(*font, glyph).glyphClass = glyphClass;
    // One caret on glyph 4 makes it a two-part ligature; the checker reports it as "caret 4 250".
    if (c.withCarets) SetCarets(*font, 4, {250});
    const std::vector<uint8_t> gdef = OT_DATA::BuildGDEF(font.get(), c.parts);
    EXPECT_EQ(gdef.size(), c.size);
    // A null readBack means the table must be empty, which the size check above already covers.
    if (c.readBack == nullptr) continue;
    EXPECT_EQ(At16(gdef, 0), 1);
    EXPECT_EQ(At16(gdef, 10), 0);  // no mark attachment class definition
    EXPECT_EQ(ReadBack(gdef, 24), c.readBack);
  }
  // A null font also gives an empty table.
  EXPECT_TRUE(OT_DATA::BuildGDEF(nullptr, 5).empty());
}

// Glyph ids are the export order's.
TEST(BuildGDEF, ExportOrder) {
  auto font = NumberedFont(6);
  RecordOf(*font, 5).glyphClass = 3;
  // The order gives the font's glyph index for each exported id. Glyph 5 is third... it is at
  // position 1, so it becomes id 1 and the checker, told of 4 glyphs, sees class 3 on glyph 1.
  const int32_t order[] = {0, 5, 1, 2};
  const std::vector<uint8_t> gdef = OT_DATA::BuildGDEF(font.get(), 1, order, 4);
  EXPECT_EQ(ReadBack(gdef, 4), "class 1-1 3\nots ok\n");
}

// Returns the stored text of the feature with this tag. It returns "(none)" when the font has no
// layout data or when FindFeatureInfo gives a negative index, meaning no such feature.
std::string Feature(const FONT& font, const char* tag) {
  if (font.layout == nullptr) return "(none)";
  const int32_t at = font.layout->FindFeatureInfo(tag);
  if (at < 0) return "(none)";
  std::string text;
  font.layout->WriteFeature(text, at);
  return text;
}

// Digit glyph names in numeric order. The expected ordn class lists them from one to nine with
// zero last.
std::vector<std::string> Digits() {
  return {"zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"};
}

TEST(BuildDefaultFeatures, TextsFromGlyphNames) {
  struct Case {
    const char* name;
    std::vector<std::string> glyphs;
    const char* tag;
    const char* text;
    int32_t count;
  };
  std::vector<std::string> ordinals = Digits();
  // Adds the glyphs the ordn rules use: ordmasculine replaces o after a figure, or after a figure
  // and a period.
  ordinals.insert(ordinals.end(), {"ordmasculine", "period", "o"});
  const Case cases[] = {
      {"capitals", {"A", "B", "Eth"}, "cpsp",
       "@UPPERCASE = [A B Eth ];\nfeature cpsp {\n pos @UPPERCASE <7 0 14 0>;\n} cpsp;\n", 1},
      {"one fraction", {"slash", "one", "two", "onehalf"}, "frac",
       "@SLASH = [slash];\nfeature frac {\n sub one' @SLASH' two' by onehalf;\n} frac;\n", 1},
      {"three slashes", {"slash", "fraction", "uni2215", "one", "two", "onehalf"}, "frac",
       "@SLASH = [slash fraction uni2215];\nfeature frac {\n sub one' @SLASH' two' by onehalf;\n} frac;\n", 1},
      {"f-i group with others", {"f", "i", "l", "fi", "fl"}, "liga",
       "feature liga {\n sub f i by fi;\n lookup NOFI {\n sub f l by fl;\n } NOFI;\n language TRK exclude_dflt;\n"
       " lookup NOFI;\n} liga;\n",
       1},
      {"f-i group only", {"f", "i", "fi"}, "liga",
       "feature liga {\n sub f i by fi;\n language TRK exclude_dflt;\n} liga;\n", 1},
      {"other ligatures only", {"f", "l", "ff", "ffl"}, "liga",
       "feature liga {\n sub f f l by ffl;\n sub f f by ff;\n} liga;\n", 1},
      {"ordinals", ordinals, "ordn",
       "@FIGURES = [one two three four five six seven eight nine zero ];\nfeature ordn {\n"
       " sub @FIGURES o' by ordmasculine;\n sub @FIGURES period o' by ordmasculine;\n} ordn;\n",
       1},
      {"nothing matches", {"x", "y"}, "liga", "(none)", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto font = NamedFont(c.glyphs);
    // The return value is the number of feature texts made; the "nothing matches" case expects 0.
    EXPECT_EQ(BuildDefaultFeatures(font.get()), c.count);
    // The stored text is written back without its last line feed.
    std::string want = c.text;
    if (c.count > 0 && !want.empty() && want.back() == '\n') want.pop_back();
    EXPECT_EQ(Feature(*font, c.tag), want);
    if (c.count == 0) {
      // When nothing matches, no layout object is made at all, not an empty one.
      EXPECT_EQ(font->layout, nullptr);
      continue;
    }
    // The text compiles with feaLib onto a font of those glyphs and the
    // result passes ots-sanitize.
    TempFolder folder;
    std::string all;
    font->layout->WriteFeaturesWithTag(all, "");
    // The two languagesystem lines come before the features so the text compiles as a whole file.
    WriteFile(folder.Path() + "f.fea", "languagesystem DFLT dflt;\nlanguagesystem latn dflt;\n" + all);
    std::vector<std::string> argv = {QUORVIN_PYTHON, QUORVIN_SOURCE_DIR "/tests/model/layout/check_gdef_features.py",
                                     "fea", folder.Path() + "f.fea"};
    // The glyph names follow the file path, so the checker builds its font from exactly these
    // glyphs.
    argv.insert(argv.end(), c.glyphs.begin(), c.glyphs.end());
    const test_run::RunResult run = test_run::RunProgram(argv);
    // The checker must report the tested tag among the compiled features.
    EXPECT_NE(run.out.find(std::string("features ") + c.tag), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("ots ok"), std::string::npos) << run.out;
  }
}

TEST(BuildDefaultFeatures, AllFourInOrderAndNeverTwice) {
  std::vector<std::string> glyphs = Digits();
  glyphs.insert(glyphs.end(), {"A", "slash", "percent", "f", "i", "fi", "ordfeminine", "a"});
  auto font = NamedFont(glyphs);
  // Capitals, slash, f-i and ordinal glyphs are all present, so all four default features are
  // made.
  EXPECT_EQ(BuildDefaultFeatures(font.get()), 4);
  ASSERT_NE(font->layout, nullptr);
  const char* tags[] = {"cpsp", "frac", "liga", "ordn"};
  // Texts are stored in the order cpsp, frac, liga, ordn; only the four tag bytes are compared.
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(std::memcmp(font->layout->feature_texts.data[i]->tag, tags[i], 4), 0);
  // With a slash and percent, frac also gets a rule that turns zero / zero into percent.
  EXPECT_NE(Feature(*font, "frac").find(" sub zero' @SLASH' zero' by percent;\n"), std::string::npos);
  // A font that has feature texts is left alone.
  EXPECT_EQ(BuildDefaultFeatures(font.get()), 0);
  // The second call leaves the four stored texts as they were, adding none.
  EXPECT_EQ(font->layout->feature_texts.count, 4);
  // A null font makes no features.
  EXPECT_EQ(BuildDefaultFeatures(nullptr), 0);
}

}  // namespace
