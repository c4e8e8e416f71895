// Metrics templates: the file's sections, the template class a glyph
// takes (its font class, its category, "#default") and the texts of
// glyphs and pairs.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "model/base/strings.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "views/metrics/metrics_templates.h"

namespace {

// Every readable text must start with this header; text after the header on the same line is
// accepted, as the first case below shows.
const std::string kHead = "%%QUORVIN METRICS TEMPLATE\n";

// Each class as "names|pattern" ("-" for no pattern).
std::vector<std::string> Classes(const METRICS_TEMPLATES& set) {
  std::vector<std::string> out;
  for (const auto& c : set.classes) {
    std::string s;
    // Names are joined with commas and no leading comma.
    for (const std::string& n : c->names) s += (s.empty() ? "" : ",") + n;
    // "-" tells a class stored without any pattern line apart from one with an empty pattern.
    out.push_back(s + "|" + (c->hasPattern ? c->pattern : "-"));
  }
  return out;
}

TEST(MetricsTemplates, Sections) {
  // Together the cases fix the reader's rules: keywords match without regard to case, a lone CR
  // also ends a line, a keyword followed by a blank counts as a name, a class closed before
  // %%TEMPLATE is dropped, only the first word of a name line is kept and each name only once,
  // only the first pattern line is kept with its leading blanks, and %%END or the end of the text
  // closes reading.
  struct Case {
    const char* name;
    std::string text;
    bool read;
    std::vector<std::string> classes;
  } cases[] = {
      {"header continued on its line", "%%QUORVIN METRICS TEMPLATE v2\r\n%%CLASS_BEGIN\r\nA\r\n%%TEMPLATE\r\nx@x\r\n%%CLASS_END\r\n",
       true, {"A|x@x"}},
      {"no header", "%%CLASS_BEGIN\nA\n%%TEMPLATE\nx@x\n%%CLASS_END\n", false, {}},
      {"empty", "", false, {}},
      {"keywords without case, blank lines", kHead + "\n\n%%class_begin\r\rA\n%%template\n\nx@x\n%%class_end\n", true,
       {"A|x@x"}},
      {"a keyword with a trailing blank is a name", kHead + "%%CLASS_BEGIN\n%%TEMPLATE \n%%TEMPLATE\nx@x\n%%END\n", true,
       {"%%TEMPLATE|x@x"}},
      {"closed without a template: dropped", kHead + "%%CLASS_BEGIN\nA\n%%CLASS_END\n", true, {}},
      {"second begin before the template ignored",
       kHead + "%%CLASS_BEGIN\nA\n%%CLASS_BEGIN\nB\n%%TEMPLATE\nx@x\n%%CLASS_END\n", true, {"A,B|x@x"}},
      {"only the first pattern line", kHead + "%%CLASS_BEGIN\nA\n%%TEMPLATE\n  x@x\ny@y\n%%CLASS_END\n", true,
       {"A|  x@x"}},
      {"first word once", kHead + "%%CLASS_BEGIN\n  A B\nA\n\tC\n%%TEMPLATE\nx@x\n", true, {"A,C|x@x"}},
      {"stored without a pattern line", kHead + "%%CLASS_BEGIN\nA\n%%TEMPLATE\n%%CLASS_END\n", true, {"A|-"}},
      {"end stops reading", kHead + "%%CLASS_BEGIN\nA\n%%TEMPLATE\nx@x\n%%END\n%%CLASS_BEGIN\nB\n%%TEMPLATE\ny\n", true,
       {"A|x@x"}},
      {"a NUL ends its line's text", kHead + std::string("%%CLASS_BEGIN\nA\0B\n%%TEMPLATE\nx@x\n", 33), true,
       {"A|x@x"}},
  };
  // A fresh set for each case keeps classes from an earlier text out of the result.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    METRICS_TEMPLATES set;
    // Read takes an explicit length, so the NUL case passes all 33 literal bytes, including the
    // NUL a char* constructor would stop at.
    EXPECT_EQ(set.Read(c.text.data(), c.text.size()), c.read);
    EXPECT_EQ(Classes(set), c.classes);
  }
  // A long name is cut.
  METRICS_TEMPLATES set;
  // There is no %%CLASS_END here: a class still open at the end of the text is kept.
  const std::string text = kHead + "%%CLASS_BEGIN\n" + std::string(300, 'n') + "\n%%TEMPLATE\nx\n";
  ASSERT_TRUE(set.Read(text.data(), text.size()));
  ASSERT_EQ(set.classes.size(), 1u);
  // The 300-character name is cut to exactly kMaxName characters.
  EXPECT_EQ(set.classes[0]->names[0].size(), METRICS_TEMPLATES::kMaxName);
}

class MetricsTemplateTexts : public ::testing::Test {
 protected:
  // Glyph indexes 0 to 6 are A, a, b, one, a.sc, period and Aacute; the cases below refer to them
  // by number.
  void SetUp() override {
    const struct {
      const char* name;
      int32_t code;
    } glyphs[] = {{"A", 'A'}, {"a", 'a'}, {"b", 'b'}, {"one", '1'}, {"a.sc", 'a'}, {"period", '.'}, {"Aacute", 0xC1}};
    for (const auto& s : glyphs) {
      GLYPH* g = new GLYPH(1);
      g->SetName(s.name, 0);
      g->AddUnicode(s.code);
      font.glyphs->Append(&g, 1);
    }
    // Appending bypasses the name index, so it is invalidated before any lookup by name.
    font.InvalidateNameIndex();
    // The font class "_ACC" holds Aacute and matches the template class of the same name.
    char* cls = StrDup("_ACC: Aacute");
    font.classes.Append(&cls, 1);
  }
  void Load(const std::string& body) {
    const std::string text = kHead + body;
    ASSERT_TRUE(set.Read(text.data(), text.size()));
  }
  std::string Name(int32_t i) const {
    const int32_t c = set.ChooseClass(font, i);
    // A negative class means no template applies, shown as "none".
    return c < 0 ? "none" : set.classes[size_t(c)]->names[0];
  }
  FONT font{0};
  METRICS_TEMPLATES set;
};

TEST_F(MetricsTemplateTexts, ChoosingTheClass) {
  // There is no #uppercase or #figures class here, so A, one and period fall to #default.
  Load("%%CLASS_BEGIN\n#smallcaps\n%%TEMPLATE\ns@s\n%%CLASS_BEGIN\n#lowercase\n%%TEMPLATE\nn@n\n"
       "%%CLASS_BEGIN\n_ACC\n%%TEMPLATE\nH@H\n%%CLASS_BEGIN\n#default\n%%TEMPLATE\nd@d\n%%END\n");
  struct Case {
    int32_t glyph;
    const char* expected;
  } cases[] = {
      {0, "#default"},   // uppercase without "#uppercase": the default, not a later category
      {1, "#lowercase"}, {4, "#smallcaps"},  // the suffix first, whatever its value
      {6, "_ACC"},                           // its font class before its category
      {3, "#default"},   {5, "#default"},  {99, "none"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.glyph);
    EXPECT_EQ(Name(c.glyph), c.expected);
  }
}

TEST_F(MetricsTemplateTexts, GlyphAndPairTexts) {
  // Each '@' is replaced by the glyph as "/name". Here the uppercase pattern holds a second line
  // after the escaped \n.
  Load("%%CLASS_BEGIN\n#lowercase\n%%TEMPLATE\nnn@nn\n%%CLASS_BEGIN\n#uppercase\n%%TEMPLATE\nHH@HH\\nOO@OO\n"
       "%%CLASS_BEGIN\n#figures\n%%TEMPLATE\n00@00\n%%END\n");
  struct Case {
    int32_t left, right;
    const char* expected;
  } cases[] = {
      {1, -1, "nn/ann"},
      {1, 2, "nn/a/bnn"},                   // one class: the pair in its pattern
      {1, 3, "nn/a/one00"},                 // one-line patterns: left context, pair, right context
      {0, 1, "HH/A/ann"},                   // the right pattern has one place only
      {3, 0, "00/one/AHH\\n"},              // the left's context, the right's first line
      {5, 1, ""},                           // no class: no text
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.left << " " << c.right);
    std::string out;
    // A negative right index selects the single-glyph text; otherwise the pair text is asked for.
    const bool made = c.right < 0 ? set.GlyphText(&out, font, c.left) : set.PairText(&out, font, c.left, c.right);
    // The call reports success exactly when it produced a non-empty text; period has no class and
    // gets neither.
    EXPECT_EQ(made, c.expected[0] != 0);
    EXPECT_EQ(out, c.expected);
  }
}

TEST(MetricsTemplates, LoadFromTheDataFolder) {
  const std::filesystem::path root = std::filesystem::temp_directory_path() / "quorvin_templates_test";
  std::filesystem::remove_all(root);
  std::filesystem::create_directories(root / "program" / "data");
  // A folder named Metrics.txt in the user data folder is passed over, so the program's file is
  // loaded.
  std::filesystem::create_directories(root / "user" / "data" / "Metrics.txt");  // a folder does not count
  std::ofstream(root / "program" / "data" / "Metrics.txt")
      << kHead << "%%CLASS_BEGIN\n#default\n%%TEMPLATE\nx@x\n%%END\n";
  // An empty file name still finds data/Metrics.txt under the program folder.
  EXPECT_TRUE(LoadMetricsTemplate((root / "user").string(), (root / "program").string(), ""));
  EXPECT_EQ(MetricsTemplates().classes.size(), 1u);
  // A failed load leaves the global template set empty instead of keeping the classes loaded
  // before.
  EXPECT_FALSE(LoadMetricsTemplate((root / "user").string(), (root / "none").string(), "Metrics.txt"));
  EXPECT_TRUE(MetricsTemplates().classes.empty());
  std::filesystem::remove_all(root);
}

}  // namespace
