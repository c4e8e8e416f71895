/*
 * These tests cover ParseFeatureText, which splits feature-file text into an optional prefix and
 * one text per "feature" block with its tag. They also check that WriteFeaturesWithTag output
 * reads back to the same prefix, tags and texts. Parse runs the parser on a fresh OT_DATA and
 * copies its results into strings that gtest can compare. The cases cover stored line ends (CR LF
 * becomes LF, and the final one is dropped), comments, nested "feature" statements in aalt,
 * missing closers and damaged or hostile bytes.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "model/layout/ot_data.h"

namespace {

struct Parsed {
  std::string prefix;  // "<none>" when absent
  std::vector<std::string> tags;
  std::vector<std::string> texts;
};

// The parser owns all its storage, so Parse copies the results out before data goes out of scope.
Parsed Parse(const std::string& text) {
  OT_DATA data;
  ParseFeatureText(&data, text.data(), int32_t(text.size()));
  Parsed result;
  result.prefix = data.prefix_text ? data.prefix_text : "<none>";
  for (int32_t i = 0; i < data.feature_texts.count; i++) {
    // A tag holds up to four characters and need not end in a zero byte, so strnlen limits the
    // read. A "longtag" block is stored as "long".
    result.tags.emplace_back(data.feature_texts.data[i]->tag, strnlen(data.feature_texts.data[i]->tag, 4));
    // A null text is recorded as "" so it can still be compared.
    result.texts.emplace_back(data.feature_texts.data[i]->text ? data.feature_texts.data[i]->text : "");
  }
  return result;
}

struct Case {
  const char* name;
  const char* input;
  const char* prefix;
  std::vector<std::string> tags;
  std::vector<std::string> texts;
};

// In the expected texts, comments and blank lines between blocks belong to the block before them.
// A "feature" word inside a block, as in aalt's list, starts nothing. Without its closer, a block
// runs to the end of the input.
TEST(ParseFeatureText, SplitsPrefixAndBlocks) {
  const std::vector<Case> cases = {
      {"starts with feature", "feature liga { sub f i by fi; } liga;\n", "<none>", {"liga"},
       {"feature liga { sub f i by fi; } liga;"}},
      {"blank prefix dropped", "\n \t\r\nfeature kern { pos a b -10; } kern;", "<none>", {"kern"},
       {"feature kern { pos a b -10; } kern;"}},
      {"prefix and two blocks, CR LF", "languagesystem DFLT dflt;\r\n\r\nfeature liga {\r\n sub f i by fi;\r\n} liga;\r\nfeature kern {\r\n pos a b -10;\r\n} kern;\r\n",
       "languagesystem DFLT dflt;", {"liga", "kern"},
       {"feature liga {\n sub f i by fi;\n} liga;", "feature kern {\n pos a b -10;\n} kern;"}},
      {"comment line is no block", "# feature smcp\nfeature liga {} liga;", "# feature smcp", {"liga"},
       {"feature liga {} liga;"}},
      {"one-word comment then feature", "#x\nfeature liga {} liga;", "#x", {"liga"}, {"feature liga {} liga;"}},
      {"aalt list does not split", "feature aalt {\n  feature salt;\n  feature smcp;\n} aalt;\nfeature salt {} salt;",
       "<none>", {"aalt", "salt"}, {"feature aalt {\n  feature salt;\n  feature smcp;\n} aalt;", "feature salt {} salt;"}},
      {"comment between blocks stays with the first", "feature a1 {} a1;\n# about b\nfeature b1 {} b1;", "<none>",
       {"a1", "b1"}, {"feature a1 {} a1;\n# about b", "feature b1 {} b1;"}},
      {"missing closing runs to the end", "feature liga { sub f i by fi;\nfeature kern {} kern;", "<none>", {"liga"},
       {"feature liga { sub f i by fi;\nfeature kern {} kern;"}},
      {"long tag ends at next feature", "feature longtag { x; } longtag;\nfeature kern {} kern;", "<none>",
       {"long", "kern"}, {"feature longtag { x; } longtag;", "feature kern {} kern;"}},
      {"no feature at all", "@x = [a b];", "@x = [a b];", {}, {}},
      // A "feature" word without a tag starts no block: a feature text
      // without a tag could not be written back.
      {"feature as last word", "abc feature", "abc feature", {}, {}},
      {"feature as last word after a block", "feature a1 {} a1;\nfeature", "<none>", {"a1"},
       {"feature a1 {} a1;\nfeature"}},
      // Control characters end words, as stored texts lose them at their end.
      {"control characters delimit words", "feature x\x01\x02{} x\x01\x02\nfeature y {} y;", "<none>", {"x", "y"},
       {"feature x\x01\x02{} x", "feature y {} y;"}},
  };
  for (const Case& c : cases) {
    Parsed p = Parse(c.input);
    EXPECT_EQ(c.prefix, p.prefix) << c.name;
    EXPECT_EQ(c.tags, p.tags) << c.name;
    EXPECT_EQ(c.texts, p.texts) << c.name;
  }
}

TEST(ParseFeatureText, WriteAndParseRoundTrip) {
  const std::string input =
      "languagesystem DFLT dflt;\nlanguagesystem latn dflt;\n\n"
      "feature liga {\n  sub f i by fi;\n} liga;\n\n"
      "feature kern {\n  pos A V -80;\n} kern;\n"
      "feature smcp {\n  sub a by a.sc;\n} smcp;\n";
  OT_DATA first;
  ParseFeatureText(&first, input.data(), int32_t(input.size()));
  // The prefix is the two languagesystem lines, followed by three blocks.
  ASSERT_EQ(3, first.feature_texts.count);
  std::string written;
  first.WriteFeaturesWithTag(written, "");
  // The written file ends the prefix and each text with CR LF. Blank lines between the parts are
  // gone, and the LFs inside each part stay.
  EXPECT_EQ(
      "languagesystem DFLT dflt;\nlanguagesystem latn dflt;\r\n"
      "feature liga {\n  sub f i by fi;\n} liga;\r\n"
      "feature kern {\n  pos A V -80;\n} kern;\r\n"
      "feature smcp {\n  sub a by a.sc;\n} smcp;\r\n",
      written);

  // Reading the written text and writing it again gives the same bytes
  // (line ends aside), however often it is done.
  OT_DATA second;
  ParseFeatureText(&second, written.data(), int32_t(written.size()));
  std::string again;
  // A null tag filter writes everything, as "" does, so the two writes must match.
  second.WriteFeaturesWithTag(again, nullptr);
  EXPECT_EQ(written, again);

  std::string withoutKern;
  // Naming a tag leaves that feature's text out, here kern, and keeps the others.
  second.WriteFeaturesWithTag(withoutKern, "kern");
  EXPECT_EQ(std::string::npos, withoutKern.find("pos A V"));
  EXPECT_NE(std::string::npos, withoutKern.find("a.sc"));
}

// Writing what was read and reading it again gives the same prefix and
// feature texts, however the input was damaged.
TEST(ParseFeatureText, WrittenTextReadsBackTheSame) {
  // Damaged inputs include a bare "feature", control and high bytes, a comment swallowing a
  // "feature" word, tags longer than four characters and a lone CR before the next block.
  const std::vector<std::string> inputs = {
      "abc feature",
      "feature",
      "feature a1 {} a1;\n\x01\nfeature",
      "feature x\x01{} x\x01\nfeature y {} y;\x02",
      "pre\x03\n\x04" "feature ab {} ab #c\x05\n\x06" "feature cd\t{} cd",
      "\x7f\x80 feature feature { } feature feature x",
      "#only a comment feature x",
      "feature abcdefg { feature a; } abcdefg;\rfeature a {} a",
  };
  for (const std::string& input : inputs) {
    Parsed first = Parse(input);
    OT_DATA data;
    // A second parse of the same input supplies the OT_DATA to write, since Parse keeps only
    // strings.
    ParseFeatureText(&data, input.data(), int32_t(input.size()));
    std::string written;
    data.WriteFeaturesWithTag(written, "");
    Parsed second = Parse(written);
    EXPECT_EQ(first.prefix, second.prefix) << input;
    EXPECT_EQ(first.tags, second.tags) << input;
    EXPECT_EQ(first.texts, second.texts) << input;
  }
}

TEST(ParseFeatureText, NoPrefixWritesAnEmptyLineFirst) {
  OT_DATA data;
  std::string out;
  data.WriteFeaturesWithTag(out, "");
  // With neither a prefix nor any text, the output is just the CR LF that an empty prefix would
  // end with.
  EXPECT_EQ("\r\n", out);
}

TEST(ParseFeatureText, HostileInput) {
  OT_DATA data;
  // A null model, null text or negative length must add nothing.
  ParseFeatureText(nullptr, "feature", 7);
  ParseFeatureText(&data, nullptr, 7);
  ParseFeatureText(&data, "feature liga", -5);
  EXPECT_EQ(0, data.feature_texts.count);
  // Stops at a zero byte and never reads past length.
  const char bytes[] = {'f', 'e', 'a', 't', 'u', 'r', 'e', ' ', 'a', 0, 'f', 'e', 'a', 't', 'u', 'r', 'e', ' ', 'b'};
  // The zero byte at index 9 ends the input, so the second "feature b" is never read.
  ParseFeatureText(&data, bytes, int32_t(sizeof bytes));
  ASSERT_EQ(1, data.feature_texts.count);
  EXPECT_STREQ("feature a", data.feature_texts.data[0]->text);
  // Many feature words, stray comments, high bytes and control characters.
  std::string big;
  // Every third piece is a "feature" word followed by control, high and comment bytes. The test
  // asks only that some texts come out and that parsing ends.
  for (int i = 0; i < 20000; i++) big += (i % 3 == 0) ? "feature\x01\xff#" : "feature a {} a;\r";
  OT_DATA many;
  ParseFeatureText(&many, big.data(), int32_t(big.size()));
  EXPECT_GT(many.feature_texts.count, 0);
}

}  // namespace
