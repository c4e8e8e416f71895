// Reading feature code as the OpenType panel does: the tag a block names,
// the word at the cursor, reserved keywords, searching, class definitions
// from the font, and the colours of a line.
#include "panels/feature_code.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/base/strings.h"
#include "model/font/font.h"

namespace {

TEST(FeatureCode, TagOfTheFirstFeatureBlock) {
  struct Case {
    const char* text;
    bool found;
    const char* tag;
  } cases[] = {
      {"feature liga {", true, "liga"},
      {"  feature\tss01{sub a by b;} ss01;", true, "ss01"},
      {"feature kern;", true, "kern"},
      {"feature ab {", true, "ab"},
      {"feature ligat {", false, ""},            // five characters: no tag
      {"# feature liga\nfeature smcp {", true, "smcp"},  // comments are passed over
      {"featurex liga {", false, ""},            // not the whole word
      {"feature", false, ""},                    // nothing after it
      {"lookup feature {", false, ""},
      {"", false, ""},
  };
  for (const Case& c : cases) {
    std::string tag = "unchanged";
    EXPECT_EQ(FeatureTagOfText(c.text, &tag), c.found) << c.text;
    if (c.found) EXPECT_EQ(tag, c.tag) << c.text;
  }
  // A zero byte ends the text.
  std::string tag;
  EXPECT_FALSE(FeatureTagOfText(std::string_view("x\0feature liga {", 16), &tag));
}

TEST(FeatureCode, WordAroundAPosition) {
  const std::string line = "sub [a.sc b]' by @caps-x;";
  struct Case {
    int32_t at;
    const char* word;
    int32_t start;
  } cases[] = {
      {0, "sub", 0},    {2, "sub", 0},   {3, "sub", 0},  {4, "", 4},     {5, "a.sc", 5},   {8, "a.sc", 5},
      {10, "b", 10},    {17, "@caps", 17}, {22, "@caps", 17}, {23, "x", 23}, {24, "x", 23},
      {25, "", 0},      {-1, "", 0},     {400, "", 0},
  };
  for (const Case& c : cases) {
    int32_t start = -7;
    EXPECT_EQ(WordAtPosition(line, c.at, &start), c.word) << c.at;
    EXPECT_EQ(start, c.start) << c.at;
  }
  // The line ends at its line end.
  EXPECT_EQ(WordAtPosition("ab\ncd", 3, nullptr), "");
}

TEST(FeatureCode, ReservedKeywordsInAnyCase) {
  for (const char* word : {"sub", "SUB", "Feature", "excludedflt", "lookupflag", "nameid", "anon"})
    EXPECT_TRUE(IsReservedKeyword(word)) << word;
  for (const char* word : {"a", "liga", "subs", "@sub", "languagesystem", ""})
    EXPECT_FALSE(IsReservedKeyword(word)) << word;
  // Only the first 61 characters count.
  EXPECT_FALSE(IsReservedKeyword(std::string(61, 'a') + "sub"));
}

TEST(FeatureCode, SearchesWithCaseAndWholeWordFlags) {
  const std::string text = "sub A by A.sc; @A A_b xA A";
  struct Case {
    const char* what;
    uint32_t flags;
    int32_t from;
    int32_t at;
  } cases[] = {
      {"A", kFindMatchCase, 0, 4},
      {"a", 0, 0, 4},
      {"a", kFindMatchCase, 0, -1},
      {"A", kFindMatchCase | kFindWholeWord, 5, 9},  // A.sc counts; @A, A_b and xA do not
      {"A.sc", kFindWholeWord, 0, 9},
      {"sub", kFindWholeWord, 1, -1},
      {"", 0, 0, -1},
      {"A", 0, 400, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(FindInCode(text, c.what, c.flags, c.from), c.at) << c.what << " " << c.flags;
  EXPECT_EQ(FindInCode(text, "A", kFindMatchCase | kFindWholeWord, 10), 25);
  EXPECT_EQ(FindInCode("b", "bb", 0), -1);
}

TEST(FeatureCode, ClassesBecomeClassDefinitions) {
  FONT font;
  for (const char* text : {"_A: A' Agrave,Aacute", ".sc: a.sc;b.sc", ": nameless", "empty:", "caps:  B\tC "}) {
    char* copy = StrDup(text);
    font.classes.Append(&copy, 1);
  }
  EXPECT_EQ(ClassesAsFeatureCode(font), "@_A = [A Agrave Aacute];\n@.sc = [a.sc b.sc];\n@caps = [B C];\n");
}

TEST(FeatureCode, LineColours) {
  struct Run {
    std::string text;
    COLORREF color;
    bool operator==(const Run&) const = default;
  };
  const auto colour = [](const std::string& line) {
    std::vector<RichColorRun> runs;
    ColorFeatureCodeLine(line, &runs);
    std::vector<Run> out;
    for (const RichColorRun& r : runs) out.push_back({line.substr(size_t(r.start), size_t(r.length)), r.color});
    return out;
  };
  EXPECT_EQ(colour("pos @caps a -20; # kern it"),
            (std::vector<Run>{{"pos", kCodeKeyword}, {"@caps", kCodeClass}, {"-20", kCodeNumber}, {"# kern it", kCodeComment}}));
  EXPECT_EQ(colour("featureNames { name \"Alt #1\"; };"),
            (std::vector<Run>{{"\"Alt #1\"", kCodeString}}));
  // Numbers inside names are not numbers; a string left open runs to the end.
  EXPECT_EQ(colour("sub a1 by b2 \"open"), (std::vector<Run>{{"sub", kCodeKeyword}, {"by", kCodeKeyword}, {"\"open", kCodeString}}));
  EXPECT_TRUE(colour("").empty());
}

}  // namespace
